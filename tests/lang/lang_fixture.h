#pragma once
// Shared set-up of the language pack tests: a program folder of its own and
// a choice store kept in memory.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "lang/lang.h"
#include "support/temp_dir.h"

namespace hv::test {

// Keeps the stored choice by root, key and value as the registry would;
// written names go under HKEY_CURRENT_USER.
class TMemoryChoiceStore : public TLangChoiceStore {
 public:
  std::optional<std::string> ReadChoice(TLangRootKey root, const std::string& key,
                                        const std::string& value) override {
    const auto it = values.find({root, key, value});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool WriteChoice(const std::string& key, const std::string& value, const std::string& name,
                   std::string* error) override {
    if (failWrites) {
      *error = "access denied";
      return false;
    }
    values[{lgHKCU, key, value}] = name;
    return true;
  }
  void Store(const std::string& name) {
    values[{lgHKCU, "Software\\Qorvin Works\\HvTrimmer\\Languages", "DefLang"}] = name;
  }

  std::map<std::tuple<TLangRootKey, std::string, std::string>, std::string> values;
  bool failWrites = false;
};

class LangTest : public ::testing::Test {
 protected:
  LangTest() : store(std::make_shared<TMemoryChoiceStore>()), lang(store) {
    lang.ProgramDir = dir.path().string() + "/";
  }

  // Writes a file into the program folder and returns its full path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream out(dir.File(name), std::ios::binary);
    out << content;
    return dir.File(name);
  }

  // A pack of this program with the given language and lines after the header.
  static std::string Pack(const std::string& language, const std::string& body) {
    return "Program=Hivetrimmer\r\nLanguage=" + language + "\r\n" + body;
  }

  TTempDir dir;
  std::shared_ptr<TMemoryChoiceStore> store;
  TLang lang;
};

}  // namespace hv::test
