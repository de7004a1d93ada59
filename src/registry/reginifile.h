#pragma once
// TRegIniFile: INI-style access to one registry key. Subkeys are sections
// (the empty section is the key itself); integers and flags are stored as
// decimal text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "registry/ntregistry.h"

namespace hv {

class TRegIniFile : public TNTRegistry {
 public:
  // Root HKEY_CURRENT_USER; opens path, creating it when missing.
  explicit TRegIniFile(std::string_view path);
  TRegIniFile(std::shared_ptr<RegistryBackend> backend, std::string_view path);

  using TNTRegistry::ReadInteger;
  using TNTRegistry::ReadString;
  using TNTRegistry::WriteInteger;
  using TNTRegistry::WriteString;

  // The default when the section or the value is missing; raises
  // "Invalid data type for '%s'" for a value that is not a string.
  std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue);
  // Creates the section when missing; raises when it cannot be written.
  void WriteString(std::string_view section, std::string_view name, std::string_view value);
  // The stored text by the integer text rule, a leading "0x" read as "$";
  // the default when missing or not a number.
  int32_t ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue);
  void WriteInteger(std::string_view section, std::string_view name, int32_t value);
  bool ReadBool(std::string_view section, std::string_view name, bool defaultValue);
  void WriteBool(std::string_view section, std::string_view name, bool value);
};

}  // namespace hv
