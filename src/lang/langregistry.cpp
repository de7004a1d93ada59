// The language choice kept in the registry, as the program stores it.
#include <exception>

#include "lang/lang.h"
#include "lang/langstore.h"
#include "registry/toolkit_registry.h"

namespace hv {
namespace {

// Maps the root setting to a registry handle; lgHKCU, and any value outside the three named ones,
// ends at HKEY_CURRENT_USER.
RegHandle RootHandle(TLangRootKey root) {
  switch (root) {
    case lgHKLM:
      return kHKEY_LOCAL_MACHINE;
    case lgHKU:
      return kHKEY_USERS;
    case lgHKCU:
      break;
  }
  return kHKEY_CURRENT_USER;
}

// Reads under whichever root TLang::RootKey names, but always writes under HKEY_CURRENT_USER. A
// choice stored by SelectLanguage is therefore read back only while RootKey is lgHKCU; with lgHKLM
// or lgHKU the read looks under another root.
class TRegistryLangChoiceStore : public TLangChoiceStore {
 public:
  std::optional<std::string> ReadChoice(TLangRootKey root, const std::string& key,
                                        const std::string& value) override {
    // Whatever cannot be read counts as no choice: the default language is
    // used instead.
    try {
      TRegistry reg;
      reg.SetRootKey(RootHandle(root));
      // The read-only open never creates the key, so a missing key or value simply means "no
      // choice".
      if (!reg.OpenKeyReadOnly(key)) return std::nullopt;
      if (!reg.ValueExists(value)) return std::nullopt;
      return reg.ReadString(value);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  bool WriteChoice(const std::string& key, const std::string& value, const std::string& name,
                   std::string* error) override {
    try {
      TRegistry reg;
      reg.SetRootKey(kHKEY_CURRENT_USER);
      // The second argument lets OpenKey create the key, so the first choice ever stored still
      // succeeds.
      if (!reg.OpenKey(key, true)) {
        *error = "cannot open or create the key HKEY_CURRENT_USER\\" + key;
        return false;
      }
      reg.WriteString(value, name);
      return true;
    } catch (const std::exception& e) {
      *error = e.what();
      return false;
    }
  }
};

}  // namespace

// Each call makes a new store; the default TLang constructor uses one.
std::shared_ptr<TLangChoiceStore> RegistryLangChoiceStore() { return std::make_shared<TRegistryLangChoiceStore>(); }

TLang::TLang() : store_(RegistryLangChoiceStore()) {}

}  // namespace hv
