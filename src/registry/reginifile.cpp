#include "registry/reginifile.h"

#include "core/textrules.h"
#include "registry/registry_access.h"

namespace hv {
namespace {

// Makes a section's handle current for one call; restores the previous key
// and closes the section handle however the call ends.
class SectionScope {
 public:
  SectionScope(TRegIniFile& reg, RegHandle section, RegHandle (TRegIniFile::*swap)(RegHandle))
      : reg_(reg), section_(section), swap_(swap), previous_((reg.*swap)(section)) {}
  ~SectionScope() {
    (reg_.*swap_)(previous_);
    reg_.Backend().CloseKey(section_);
  }
  SectionScope(const SectionScope&) = delete;
  SectionScope& operator=(const SectionScope&) = delete;

 private:
  TRegIniFile& reg_;
  RegHandle section_;
  RegHandle (TRegIniFile::*swap_)(RegHandle);
  RegHandle previous_;
};

}  // namespace

TRegIniFile::TRegIniFile(std::string_view path) : TRegIniFile(SharedRegistry(), path) {}

TRegIniFile::TRegIniFile(std::shared_ptr<RegistryBackend> backend, std::string_view path)
    : TNTRegistry(std::move(backend)) {
  OpenKey(path, true);
}

std::string TRegIniFile::ReadString(std::string_view section, std::string_view name,
                                    std::string_view defaultValue) {
  // Without the ini key open, a relative section would name a key of the
  // root itself; nothing there belongs to this file.
  if (!CurrentKey()) return std::string(defaultValue);
  const RegHandle key = GetKey(section);
  if (!key) return std::string(defaultValue);
  SectionScope scope(*this, key, &TRegIniFile::SwapCurrentKey);
  return ValueExists(name) ? ReadString(name) : std::string(defaultValue);
}

void TRegIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  // See ReadString: never write settings into the root key.
  if (!CurrentKey()) throw ERegistryException("Failed to create key " + std::string(section));
  CreateKey(section);
  const RegHandle key = GetKey(section);
  if (!key) return;
  SectionScope scope(*this, key, &TRegIniFile::SwapCurrentKey);
  WriteString(name, value);
}

int32_t TRegIniFile::ReadInteger(std::string_view section, std::string_view name, int32_t defaultValue) {
  std::string text = ReadString(section, name, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
  const std::optional<int32_t> value = ParseIntegerText(text);
  return value ? *value : defaultValue;
}

void TRegIniFile::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
  WriteString(section, name, std::to_string(value));
}

bool TRegIniFile::ReadBool(std::string_view section, std::string_view name, bool defaultValue) {
  return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
  WriteString(section, name, value ? "1" : "0");
}

}  // namespace hv
