#pragma once
// The table of undo cases: each a change through the window's commands to a
// value or key in a known old state. Imported back, the day's backup file
// must leave the whole registry as it was before; a change that cannot be
// recorded exactly must be refused before anything changes. Shared by the
// test with our own import and the one with Wine's regedit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/regitem.h"
#include "platform/hive/hivefile.h"
#include "platform/regbackend.h"
#include "registry/applycommands.h"
#include "support/scripted_dialogs.h"

namespace hv::test {

// UTF-16LE bytes of a literal, NULs included.
template <std::size_t N>
std::string Utf16Data(const char16_t (&text)[N]) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    bytes.push_back(static_cast<char>(text[i] & 0xFF));
    bytes.push_back(static_cast<char>(text[i] >> 8));
  }
  return bytes;
}

struct TUndoCase {
  enum TAction { Modify, DeleteParameter, DeleteSubkey };
  const char* label;
  TAction action;
  const char* key;        // below HKEY_CURRENT_USER, as typed in the window
  const char* parameter;
  // The old state: a value of this type and data (none when absent), put
  // below HKEY_CURRENT_USER\ oldKey (the key, in normal form).
  bool present;
  const char16_t* oldKey;
  uint32_t type;
  std::string data;
  bool refused;  // no exact record possible: the command changes nothing
};

inline const std::vector<TUndoCase>& UndoCases() {
  using A = TUndoCase;
  static const std::vector<TUndoCase> cases = {
      {"string", A::Modify, "Software\\HvUndo\\T", "sz", true, u"Software\\HvUndo\\T", kREG_SZ, Utf16Data(u"caf\u00e9 \"q\" \\\0"), false},
      {"expandable string", A::Modify, "Software\\HvUndo\\T", "expand", true, u"Software\\HvUndo\\T", kREG_EXPAND_SZ, Utf16Data(u"%PATH%\0"), false},
      {"multi-string", A::Modify, "Software\\HvUndo\\T", "multi", true, u"Software\\HvUndo\\T", kREG_MULTI_SZ, Utf16Data(u"a\0b\0\0"), false},
      {"dword", A::Modify, "Software\\HvUndo\\T", "dword", true, u"Software\\HvUndo\\T", kREG_DWORD, std::string("\x1A\0\0\0", 4), false},
      {"binary", A::Modify, "Software\\HvUndo\\T", "binary", true, u"Software\\HvUndo\\T", kREG_BINARY, std::string("\x01\x02\x03\x04\x05", 5), false},
      {"qword", A::Modify, "Software\\HvUndo\\T", "qword", true, u"Software\\HvUndo\\T", kREG_QWORD, std::string("\1\2\3\4\5\6\7\x08", 8), false},
      {"none", A::Modify, "Software\\HvUndo\\T", "none", true, u"Software\\HvUndo\\T", kREG_NONE, "", false},
      {"embedded NUL", A::Modify, "Software\\HvUndo\\T", "nul", true, u"Software\\HvUndo\\T", kREG_SZ, Utf16Data(u"a\0b\0"), false},
      {"default value", A::Modify, "Software\\HvUndo\\T", "", true, u"Software\\HvUndo\\T", kREG_SZ, Utf16Data(u"dflt\0"), false},
      {"missing value", A::Modify, "Software\\HvUndo\\T", "absent", false, u"Software\\HvUndo\\T", 0, "", false},
      {"missing key", A::Modify, "Software\\HvUndo\\NewKey", "v", false, nullptr, 0, "", false},
      {"missing parent key", A::Modify, "Software\\HvUndo\\NewA\\NewB", "v", false, nullptr, 0, "", false},
      {"doubled backslash", A::Modify, "Software\\\\HvUndo\\\\Dbl", "v", true, u"Software\\HvUndo\\Dbl", kREG_SZ, Utf16Data(u"d\0"), false},
      {"doubled backslash, missing key", A::Modify, "Software\\HvUndo\\\\NewDbl\\", "v", false, nullptr, 0, "", false},
      {"delete parameter", A::DeleteParameter, "Software\\HvUndo\\T", "gone", true, u"Software\\HvUndo\\T", kREG_DWORD, std::string("\7\0\0\0", 4), false},
      {"delete subtree", A::DeleteSubkey, "Software\\HvUndo\\Tree", "", true, u"Software\\HvUndo\\Tree\\A\\B", kREG_EXPAND_SZ, Utf16Data(u"%X%\0"), false},
      // Beyond what a REGEDIT4 file carries: refused, nothing changes.
      {"data outside the code page", A::Modify, "Software\\HvUndo\\T", "ru", true, u"Software\\HvUndo\\T", kREG_SZ, Utf16Data(u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\0"), true},
      {"expandable data outside the code page", A::Modify, "Software\\HvUndo\\T", "ru2", true, u"Software\\HvUndo\\T", kREG_EXPAND_SZ, Utf16Data(u"%\u4e2d%\0"), true},
      {"string without its NUL", A::Modify, "Software\\HvUndo\\T", "open", true, u"Software\\HvUndo\\T", kREG_SZ, Utf16Data(u"ab"), true},
      {"key name outside the code page", A::DeleteSubkey, "Software\\HvUndo\\Far", "", true, u"Software\\HvUndo\\Far\\\u4e2d\u6587", kREG_SZ, Utf16Data(u"x\0"), true},
  };
  return cases;
}

// Puts every case's old state into the registry, with a few more values in
// the subtree that "delete subtree" deletes.
inline void PrepareUndoCases(RegistryBackend& registry) {
  auto put = [&](const std::u16string& key, const std::u16string& name, uint32_t type, const std::string& data) {
    RegHandle h = 0;
    ASSERT_EQ(registry.CreateKeyW(kHKEY_CURRENT_USER, key, kKEY_ALL_ACCESS, &h, nullptr), kERROR_SUCCESS);
    ASSERT_EQ(registry.SetValueW(h, name, type, data), kERROR_SUCCESS);
    registry.CloseKey(h);
  };
  for (const TUndoCase& c : UndoCases()) {
    if (!c.present) continue;
    const std::string p = c.parameter;
    put(c.oldKey, std::u16string(p.begin(), p.end()), c.type, c.data);
  }
  put(u"Software\\HvUndo\\Tree", u"", kREG_SZ, Utf16Data(u"top\0"));
  put(u"Software\\HvUndo\\Tree\\A", u"bin", kREG_BINARY, "\xFF");
  put(u"Software\\HvUndo\\Tree\\Empty", u"q", kREG_QWORD, std::string(8, '\x11'));
}

// Runs every case's command, answering Yes to every question. Refused
// cases must show an error and no note that the registry changed.
inline void RunUndoCases(TApplyCommands& commands, TScriptedDialogs& dialogs) {
  auto backupText = [&] {
    std::ifstream in(commands.BackupPath(), std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  for (const TUndoCase& c : UndoCases()) {
    SCOPED_TRACE(c.label);
    const std::string backupBefore = backupText();
    dialogs.messages.clear();
    dialogs.answers = {TMsgResult::Yes, TMsgResult::Yes};
    const TEntryLocation at{"HKEY_CURRENT_USER", c.key, c.parameter};
    switch (c.action) {
      case TUndoCase::Modify: commands.Modify(at, "new", rvkString, false); break;
      case TUndoCase::DeleteParameter: commands.DeleteParameter(at); break;
      case TUndoCase::DeleteSubkey: commands.DeleteSubkey(at); break;
    }
    ASSERT_FALSE(dialogs.messages.empty());
    const bool error = dialogs.messages.back().kind == TMsgKind::Error;
    EXPECT_EQ(error, c.refused) << dialogs.messages.back().text;
    if (c.refused) {
      EXPECT_EQ(backupText(), backupBefore);
    }
  }
}

// Every key of a hive file and every value, exactly (names, types, data
// bytes, symbolic links as links), read from the file itself.
inline void DumpKey(const hive::THiveKey& key, const std::string& path, std::string* out) {
  auto hex = [](std::string_view bytes) {
    std::string text;
    char b[4];
    for (unsigned char c : bytes) {
      std::snprintf(b, sizeof b, "%02x", c);
      text += b;
    }
    return text;
  };
  auto utf16 = [&](const std::u16string& s) {
    std::string bytes;
    for (char16_t c : s) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return hex(bytes);
  };
  *out += "[" + path + (key.IsLink() ? "] link\n" : "]\n");
  for (const hive::THiveValue& v : key.Values())
    *out += "[" + path + "] " + utf16(v.name) + "=" + std::to_string(v.type) + ":" + hex(v.data) + "\n";
  for (const auto& sub : key.Subkeys()) DumpKey(*sub, path + "\\" + utf16(sub->Name()), out);
}

// The whole registry in a store folder or Wine prefix: its three hive files.
inline std::string WholeRegistry(const std::string& folder) {
  std::string out;
  for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    hive::THiveDocument doc;
    hive::TParseError error;
    EXPECT_TRUE(hive::ParseHive(text, &doc, &error)) << name << ":" << error.line << ": " << error.message;
    if (doc.root) DumpKey(*doc.root, name, &out);
  }
  return out;
}

// The lines of a dump, with the values named in `ignored` left out (a value
// is named by its line up to "=").
inline std::set<std::string> DumpLines(const std::string& dump, const std::set<std::string>& ignored = {}) {
  std::set<std::string> lines;
  std::size_t start = 0;
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(start, end - start);
    if (!ignored.count(line.substr(0, line.find('=')))) lines.insert(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The values that differ between two dumps, by name.
inline std::set<std::string> ChangedValues(const std::string& a, const std::string& b) {
  const std::set<std::string> x = DumpLines(a), y = DumpLines(b);
  std::set<std::string> changed;
  for (const std::string& line : x)
    if (!y.count(line)) changed.insert(line.substr(0, line.find('=')));
  for (const std::string& line : y)
    if (!x.count(line)) changed.insert(line.substr(0, line.find('=')));
  return changed;
}

// Empty when the dumps agree (but for `ignored`); else the first lines that differ.
inline std::string DumpDifference(const std::string& expected, const std::string& actual,
                                  const std::set<std::string>& ignored = {}) {
  const std::set<std::string> x = DumpLines(expected, ignored), y = DumpLines(actual, ignored);
  std::string out;
  int shown = 0;
  for (const std::string& line : x)
    if (!y.count(line) && shown++ < 20) out += "- " + line + "\n";
  for (const std::string& line : y)
    if (!x.count(line) && shown++ < 40) out += "+ " + line + "\n";
  return out;
}

}  // namespace hv::test
