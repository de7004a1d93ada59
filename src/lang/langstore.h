#pragma once
// Where the language pack component keeps the user's choice of language:
// a string value in the registry. Kept apart from TLang so that the packs
// can be read and tested without a registry.
#include <memory>
#include <optional>
#include <string>

namespace hv {

// The root key under which the chosen language is read.
enum TLangRootKey { lgHKLM, lgHKCU, lgHKU };

class TLangChoiceStore {
 public:
  virtual ~TLangChoiceStore() = default;
  // The text of value under key below root, opened without creating it;
  // nothing when the key or the value is missing or cannot be read.
  virtual std::optional<std::string> ReadChoice(TLangRootKey root, const std::string& key,
                                                const std::string& value) = 0;
  // Writes name as the string value under key below HKEY_CURRENT_USER,
  // creating the key when missing. False with *error set on failure.
  virtual bool WriteChoice(const std::string& key, const std::string& value, const std::string& name,
                           std::string* error) = 0;
};

// The store the program uses: the process-wide registry.
std::shared_ptr<TLangChoiceStore> RegistryLangChoiceStore();

}  // namespace hv
