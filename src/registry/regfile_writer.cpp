#include "core/textrules.h"
#include "registry/regfile_writer.h"

#include <cstdio>

#include "platform/safefile.h"
#include "registry/regerror.h"
#include "registry/rootkeys.h"

namespace hv {
namespace {

std::string HexTypeData(uint32_t win32Type, std::string_view data) {
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(win32Type));
  return prefix + RegHexBytes(data);
}

// Closes a handle however the export ends.
struct HandleCloser {
  RegistryBackend& registry;
  RegHandle handle;
  ~HandleCloser() { registry.CloseKey(handle); }
};

bool ExportKey(RegistryBackend& registry, RegHandle key, const std::string& rootName, const std::string& path,
               std::string* text, std::string* error) {
  RegKeyInfo info;
  long rc = registry.QueryInfoKey(key, &info);
  if (rc != kERROR_SUCCESS) {
    *error = RegKeyLine(rootName, path) + ": " + RegFailureText(registry, rc);
    return false;
  }
  text->append(RegKeyLine(rootName, path)).append(kRegLineEnd);
  for (uint32_t i = 0; i < info.values; ++i) {
    std::string name, data;
    uint32_t type = kREG_NONE;
    rc = registry.EnumValue(key, i, &name);
    if (rc == kERROR_NO_MORE_ITEMS) break;  // removed meanwhile by another program
    if (rc == kERROR_SUCCESS) rc = registry.QueryValue(key, name, &type, &data, nullptr);
    if (rc != kERROR_SUCCESS) {
      *error = RegKeyLine(rootName, path) + " value " + RegValueNamePart(name) + " " + RegFailureText(registry, rc);
      return false;
    }
    text->append(RegValueLine(name, type, data)).append(kRegLineEnd);
  }
  text->append(kRegLineEnd);
  for (uint32_t i = 0; i < info.subKeys; ++i) {
    std::string name;
    rc = registry.EnumKey(key, i, &name);
    if (rc == kERROR_NO_MORE_ITEMS) break;
    RegHandle sub = 0;
    if (rc == kERROR_SUCCESS) rc = registry.OpenKey(key, name, kKEY_READ, &sub);
    if (rc != kERROR_SUCCESS) {
      *error = RegKeyLine(rootName, path + "\\" + name) + ": " + RegFailureText(registry, rc);
      return false;
    }
    HandleCloser closer{registry, sub};
    if (!ExportKey(registry, sub, rootName, path + "\\" + name, text, error)) return false;
  }
  return true;
}

}  // namespace

std::string RegEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";  // a raw line end would break the line
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

std::string NormaliseRegKeyPath(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.front() != '\\') out.insert(out.begin(), '\\');
  while (out.size() > 1 && out.back() == '\\') out.pop_back();
  return out;
}

std::string RegKeyLine(std::string_view rootName, std::string_view path, bool deletion) {
  std::string line = "[";
  if (deletion) line += "-";
  line.append(rootName);
  line += NormaliseRegKeyPath(path);
  line += "]";
  return line;
}

std::string RegValueNamePart(std::string_view name) {
  if (name.empty()) return "@=";
  return "\"" + RegEscape(name) + "\"=";
}

std::string RegStringData(std::string_view text) { return "\"" + RegEscape(text) + "\""; }

std::string RegDwordData(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "dword:%08X", static_cast<unsigned>(value));
  return buffer;
}

std::string RegHexBytes(std::string_view bytes) { return HexByteText(bytes, ','); }

std::string RegValueLine(std::string_view name, uint32_t win32Type, std::string_view data) {
  std::string line = RegValueNamePart(name);
  switch (win32Type) {
    case kREG_SZ: {
      // A quoted string holds one line of text and implies its closing NUL;
      // anything else would not come back the same.
      const std::string_view text = data.empty() ? data : data.substr(0, data.size() - 1);
      if (!data.empty() && data.back() == '\0' && text.find_first_of(std::string_view("\0\r\n", 3)) == text.npos)
        return line + RegStringData(text);
      break;
    }
    case kREG_DWORD:
      if (data.size() == 4) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
        return line + RegDwordData(value);
      }
      break;
    case kREG_BINARY:
      return line + "hex:" + RegHexBytes(data);
    default:
      break;
  }
  return line + HexTypeData(win32Type, data);
}

std::string RegDeleteValueLine(std::string_view name) { return RegValueNamePart(name) + "-"; }

bool ExportRegKeyText(RegistryBackend& registry, RegHandle root, std::string_view path, std::string* text,
                      std::string* error) {
  std::string why;
  const std::string rootName = RootKeyName(root);
  if (rootName.empty()) {
    if (error) *error = "unknown root key";
    return false;
  }
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  RegHandle key = 0;
  const long rc = registry.OpenKey(root, path, kKEY_READ, &key);
  if (rc != kERROR_SUCCESS) {
    if (error) *error = RegKeyLine(rootName, path) + ": " + RegFailureText(registry, rc);
    return false;
  }
  HandleCloser closer{registry, key};
  std::string out;
  out.append(kRegedit4Header).append(kRegLineEnd).append(kRegLineEnd);
  if (!ExportKey(registry, key, rootName, std::string(path), &out, &why)) {
    if (error) *error = why;
    return false;
  }
  *text = std::move(out);
  return true;
}

bool ExportRegKey(RegistryBackend& registry, RegHandle root, std::string_view path, const std::string& fileName,
                  std::string* error) {
  std::string text;
  if (!ExportRegKeyText(registry, root, path, &text, error)) return false;
  TSafeFileWriter writer;
  if (!writer.Open(fileName) || !writer.Write(text) || !writer.Commit()) {
    if (error) *error = writer.Error();
    return false;
  }
  return true;
}

}  // namespace hv
