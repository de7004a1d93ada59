// A language pack of any bytes, found, loaded and looked up.
#include <memory>

#include "fuzz_file.h"
#include "lang/lang.h"

namespace {

// The choice of language stays in memory: the fuzzer must not touch a registry.
class TNoStore : public hv::TLangChoiceStore {
 public:
  std::optional<std::string> ReadChoice(hv::TLangRootKey, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool WriteChoice(const std::string&, const std::string&, const std::string&, std::string*) override {
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = hv::fuzz::InputFile(data, size, "english.lng");
  hv::TLang lang(std::make_shared<TNoStore>());
  lang.ProgramDir = file.substr(0, file.size() - std::string("english.lng").size());
  if (lang.LoadLanguage() == hv::kLangLoaded) {
    for (int k = -1; k < 300; k += 7) {
      lang.InterfaceText(k);
      lang.MessageText(k);
    }
  }
  return 0;
}
