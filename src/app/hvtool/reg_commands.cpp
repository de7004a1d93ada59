// hvtool reg: query, add, delete, import and export registry keys and
// values with the options, type names and output layout of the Windows reg
// command, on the registry store (--registry DIR, else the default store).
// Names and text are Unicode end to end: arguments and output in UTF-8,
// the registry through its "W" calls, never through the ANSI code page.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/textrules.h"
#include "app/hvtool/commands.h"
#include "platform/codepage.h"
#include "platform/hive/hivetext.h"
#include "registry/keypath.h"
#include "registry/ntregistry.h"
#include "registry/regchanges.h"
#include "registry/regerror.h"
#include "registry/regfile_export.h"
#include "registry/regfile_import.h"
#include "registry/registry_access.h"
#include "registry/rootkeys.h"

namespace hv::tool {
namespace {

// Holds the folder named by --registry in a function-local static shared by SetRegistryFolder,
// OpenRegistryOption and Reg; an empty string means the default store.
std::string& RegistryFolderOption() {
  static std::string folder;
  return folder;
}

// Printed through Fail whenever the key, or the value asked for, does not exist.
constexpr const char* kNotFound = "The system was unable to find the specified registry key or value.";
constexpr const char* kDone = "The operation completed successfully.\n";

// One reg type name and its numeric type; several names may share one type.
struct TypeName {
  const char* name;
  uint32_t type;
};

// REG_DWORD_LITTLE_ENDIAN is another name of REG_DWORD; the first name of
// a type is the one shown.
constexpr TypeName kTypeNames[] = {
    {"REG_NONE", kREG_NONE},
    {"REG_SZ", kREG_SZ},
    {"REG_EXPAND_SZ", kREG_EXPAND_SZ},
    {"REG_BINARY", kREG_BINARY},
    {"REG_DWORD", kREG_DWORD},
    {"REG_DWORD_LITTLE_ENDIAN", kREG_DWORD},
    {"REG_DWORD_BIG_ENDIAN", kREG_DWORD_BIG_ENDIAN},
    {"REG_LINK", kREG_LINK},
    {"REG_MULTI_SZ", kREG_MULTI_SZ},
    {"REG_RESOURCE_LIST", 8},
    {"REG_FULL_RESOURCE_DESCRIPTOR", 9},
    {"REG_RESOURCE_REQUIREMENTS_LIST", 10},
    {"REG_QWORD", kREG_QWORD},
    {"REG_QWORD_LITTLE_ENDIAN", kREG_QWORD},
};

// Changes ASCII letters only; other bytes, UTF-8 included, pass through unchanged.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The first table entry with the type wins, so kREG_DWORD shows as REG_DWORD. A type not in the
// table prints as hex, so 20 prints as "0x14".
std::string TypeNameOf(uint32_t type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(type));
  return buffer;
}

// Matches case-insensitively by upper-casing the given name, so "reg_qword_little_endian" gives
// kREG_QWORD; an unknown name gives nullopt.
std::optional<uint32_t> TypeFromName(const std::string& name) {
  for (const TypeName& t : kTypeNames)
    if (Upper(name) == t.name) return t.type;
  return std::nullopt;
}

// KEY as given: ROOT\path with ROOT short or full, in any letter case.
struct KeyArg {
  // Stays kInvalidRootKey until ParseKey recognises the root.
  RegHandle root = kInvalidRootKey;
  std::u16string path;  // normal form
  // The root's name joined with the path by JoinKeyName, then converted to UTF-8 for messages and
  // listings.
  std::string Full() const {
    const std::string root = RootKeyName(this->root);
    return Utf16ToUtf8(JoinKeyName(std::u16string(root.begin(), root.end()), path));
  }
};

// Text from an argument: UTF-8 that is not valid is refused, never replaced.
std::optional<std::u16string> Wide(const std::string& utf8, const char* what, std::string* error) {
  // Converts to UTF-16; on failure, *error names what was given, for example "the key name is not
  // valid UTF-8".
  std::u16string text;
  if (!Utf8ToUtf16(utf8, &text)) {
    *error = std::string("the ") + what + " is not valid UTF-8";
    return std::nullopt;
  }
  return text;
}

// As Windows' reg reads a key: one trailing "\" is dropped, an empty name
// elsewhere is left out (Wine's registry skips it), but a root followed by
// "\" alone, a path ending in "\\" or one starting with "\" is refused.
std::optional<KeyArg> ParseKey(const std::string& text, std::string* error) {
  const std::optional<std::u16string> wide = Wide(text, "key name", error);
  if (!wide) return std::nullopt;
  // The root is the text before the first backslash, or the whole name when there is no backslash.
  const std::size_t slash = wide->find(u'\\');
  std::string rootName;
  KeyArg key;
  // A root part that the ANSI code page cannot hold exactly leaves root invalid, which ends in the
  // error below.
  if (Utf16ToAnsiExact(wide->substr(0, slash), &rootName)) key.root = RootKeyFromAnyName(rootName, true);
  if (key.root == kInvalidRootKey) {
    *error = "invalid key name \"" + text + "\": it must begin with HKLM, HKCU, HKCR, HKU or HKCC";
    return std::nullopt;
  }
  // A bare root such as "HKLM" gives an empty path, meaning the root key itself.
  if (slash == std::u16string::npos) return key;
  std::u16string path = wide->substr(slash + 1);
  // "HKCU\Software\" gives "Software". "HKCU\" leaves an empty path and is refused. "HKCU\\x"
  // starts with a backslash, and "HKCU\a\\" still ends with one after the single drop, so both are
  // refused.
  if (!path.empty() && path.back() == u'\\') path.pop_back();
  if (path.empty() || path.front() == u'\\' || path.back() == u'\\') {
    *error = "invalid key name \"" + text + "\"";
    return std::nullopt;
  }
  key.path = NormalKeyPath(path);
  return key;
}

// The options of one subcommand: positional arguments, then /switches
// (any letter case; "-v" works as "/v"). A word that is not a known switch
// is positional, so file names beginning with "/" are fine.
struct Options {
  // Words that are not a known switch, kept in their order.
  std::vector<std::string> positional;
  std::optional<std::string> v, t, d, sep;
  // Flags set by their switch; repeating one is not an error.
  bool ve = false, va = false, s = false, f = false, y = false, regedit4 = false;
};

// With separatorS, "/s" takes a value (the REG_MULTI_SZ separator of reg
// add) instead of being the recursion flag of reg query.
std::optional<Options> ParseOptions(const Args& args, std::size_t first, const std::vector<std::string>& allowed,
                                    std::string* error, bool separatorS = false) {
  // Parsing starts at index first, which skips the subcommand name in args[0].
  Options o;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string sw;
    // A word needs a '/' or '-' and at least one more character to count as a switch. The rest is
    // upper-cased and must be one of allowed, so "/x" outside allowed stays positional.
    if (a.size() >= 2 && (a[0] == '/' || a[0] == '-')) {
      const std::string name = Upper(a.substr(1));
      for (const std::string& known : allowed)
        if (name == known) sw = known;
    }
    if (sw.empty()) {
      o.positional.push_back(a);
      continue;
    }
    // Takes the next word as the value. A second value for /v, /t, /d or /s is an error, and so is
    // such a switch standing last.
    auto value = [&](std::optional<std::string>& into) {
      if (into) {
        *error = "the option /" + sw + " is given twice";
        return false;
      }
      if (i + 1 >= args.size()) {
        *error = "the option /" + sw + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (sw == "V") ok = value(o.v);
    else if (sw == "T") ok = value(o.t);
    else if (sw == "D") ok = value(o.d);
    else if (sw == "S" && separatorS) ok = value(o.sep);
    else if (sw == "VE") o.ve = true;
    else if (sw == "VA") o.va = true;
    else if (sw == "S") o.s = true;
    else if (sw == "F") o.f = true;
    else if (sw == "Y") o.y = true;
    else if (sw == "REGEDIT4") o.regedit4 = true;
    if (!ok) return std::nullopt;
  }
  return o;
}

// Asks on stdout and reads the answer from stdin: yes or y goes on;
// anything else, end of input included, is no.
bool Confirm(const std::string& question) {
  // The question ends in " (Yes/No)? " and is flushed before reading, so it shows even when stdout
  // is buffered.
  std::fputs((question + " (Yes/No)? ").c_str(), stdout);
  std::fflush(stdout);
  std::string answer;
  const bool got = static_cast<bool>(std::getline(std::cin, answer));
  // A typed answer ends the line itself; a piped one does not show.
  if (!got || !::isatty(0)) std::fputs("\n", stdout);
  std::fflush(stdout);
  if (!got) return false;
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  answer = Upper(answer);
  return answer == "Y" || answer == "YES";
}

int Cancelled() { return Fail("the operation was cancelled"); }

// An empty name is the key's default value.
std::string ValueLabel(const std::u16string& name) { return name.empty() ? "(Default)" : Utf16ToUtf8(name); }

std::string HexText(std::string_view data) { return HexByteText(data); }

// Reads the bytes from last to first, so the bytes 2A 01 00 00 give 0x12A.
uint64_t LittleEndian(std::string_view data) {
  uint64_t value = 0;
  for (std::size_t i = data.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(data[i]);
  return value;
}

// The data as reg query shows it, in UTF-8 (string types are UTF-16LE).
std::string DataText(uint32_t type, const std::string& data) {
  switch (type) {
    case kREG_SZ:
    case kREG_EXPAND_SZ: {
      // String data stops at the first UTF-16 NUL; without one, the whole data is shown.
      const std::u16string text = hive::BytesToUtf16(data);
      return Utf16ToUtf8(std::u16string_view(text).substr(0, text.find(u'\0')));
    }
    case kREG_MULTI_SZ: {
      const std::u16string text = hive::BytesToUtf16(data);
      std::u16string_view rest(text);
      while (!rest.empty() && rest.back() == u'\0') rest.remove_suffix(1);
      std::string out;
      std::size_t start = 0;
      for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != u'\0') continue;
        if (start) out += "\\0";
        out += Utf16ToUtf8(rest.substr(start, i - start));
        start = i + 1;
      }
      return out;
    }
    case kREG_DWORD:
    case kREG_DWORD_BIG_ENDIAN:
    case kREG_QWORD:
      // Data of the expected width (8 bytes for REG_QWORD, 4 for the others) prints as a hex
      // number, so the bytes 2A 00 00 00 print as "0x2a". Any other length falls back to hex
      // bytes.
      if (data.size() == (type == kREG_QWORD ? 8u : 4u)) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(LittleEndian(data)));
        return buffer;
      }
      return HexText(data);
    default:
      return HexText(data);
  }
}

// One value line as reg query lays it out: name, type and data, each after four spaces.
void PrintValue(const std::u16string& name, uint32_t type, const std::string& data) {
  std::printf("    %s    %s    %s\n", ValueLabel(name).c_str(), TypeNameOf(type).c_str(), DataText(type, data).c_str());
}

struct Value {
  std::u16string name;
  uint32_t type = kREG_NONE;
  std::string data;
};

// Closes a handle however a command ends.
struct HandleCloser {
  // Zero means no handle was opened, so nothing is closed.
  RegHandle handle = 0;
  ~HandleCloser() {
    if (handle) Registry().CloseKey(handle);
  }
};

// The values (all, or only the one asked for, whose name ignores letter
// case) and subkeys of an open key.
void ReadKey(RegHandle key, const std::optional<std::u16string>& only, std::vector<Value>* values,
             std::vector<std::u16string>* subkeys) {
  RegistryBackend& reg = Registry();
  // Indices are enumerated from 0 until the first call that does not succeed.
  for (uint32_t i = 0;; ++i) {
    Value v;
    if (reg.EnumValueW(key, i, &v.name) != kERROR_SUCCESS) break;
    if (only && !hive::NamesEqual(v.name, *only)) continue;
    if (reg.QueryValueW(key, v.name, &v.type, &v.data, nullptr) != kERROR_SUCCESS) continue;  // removed meanwhile
    values->push_back(std::move(v));
  }
  for (uint32_t i = 0;; ++i) {
    std::u16string name;
    if (reg.EnumKeyW(key, i, &name) != kERROR_SUCCESS) break;
    subkeys->push_back(std::move(name));
  }
}

// One key of reg query: its values (all, or only the one asked for) and,
// with recurse, every subkey below. Returns the number of values shown.
int QueryKey(const KeyArg& key, const std::optional<std::u16string>& only, bool recurse) {
  std::vector<Value> values;
  std::vector<std::u16string> subkeys;
  {
    HandleCloser closer;
    const long rc = Registry().OpenKeyW(key.root, key.path, kKEY_READ, &closer.handle);
    if (rc != kERROR_SUCCESS) {
      // A symbolic link whose target is gone, or a key removed meanwhile.
      std::fprintf(stderr, "hvtool: reg query: %s skipped: %s\n", key.Full().c_str(),
                   RegFailureText(Registry(), rc).c_str());
      // The unreadable key counts no values, and its siblings are still listed.
      return 0;
    }
    ReadKey(closer.handle, only, &values, &subkeys);
  }
  int shown = 0;
  // With a value filter, a key where nothing matched prints nothing, not even its name.
  if (!only || !values.empty()) {
    std::printf("%s\n", key.Full().c_str());
    for (const Value& v : values) PrintValue(v.name, v.type, v.data);
    shown = static_cast<int>(values.size());
    // A blank line follows each key that showed values, and every key of a recursive listing.
    if (!values.empty() || recurse) std::printf("\n");
  }
  for (const std::u16string& sub : subkeys) {
    KeyArg child = key;
    // At a root, the child's path is the subkey name alone, with no leading backslash.
    child.path = key.path.empty() ? sub : key.path + u"\\" + sub;
    if (recurse) {
      shown += QueryKey(child, only, true);
    } else if (!only) {
      std::printf("%s\n", child.Full().c_str());
    }
  }
  return shown;
}

// True when the key opens for reading; the handle is closed on return.
bool KeyExists(const KeyArg& key) {
  HandleCloser closer;
  return Registry().OpenKeyW(key.root, key.path, kKEY_READ, &closer.handle) == kERROR_SUCCESS;
}

int Query(const Args& args) {
  std::string error;
  // Query accepts /v, /ve and /s, and here /s is the recursion flag.
  const std::optional<Options> o = ParseOptions(args, 1, {"V", "VE", "S"}, &error);
  if (!o) return Fail("reg query: " + error);
  if (o->positional.size() != 1 || (o->v && o->ve))
    return Fail("reg query: usage: reg query KEY [/v NAME | /ve] [/s]");
  const std::optional<KeyArg> key = ParseKey(o->positional[0], &error);
  if (!key) return Fail("reg query: " + error);

  std::optional<std::u16string> only;
  if (o->v) {
    only = Wide(*o->v, "value name", &error);
    if (!only) return Fail("reg query: " + error);
  }
  // /ve asks for the default value, whose name is empty.
  if (o->ve) only = std::u16string();

  // A single value without /s: a missing key or a missing value fails with kNotFound and exit 1.
  if (only && !o->s) {
    // One value of one key, shown with its name as stored.
    std::vector<Value> values;
    std::vector<std::u16string> subkeys;
    {
      HandleCloser closer;
      if (Registry().OpenKeyW(key->root, key->path, kKEY_READ, &closer.handle) != kERROR_SUCCESS) return Fail(kNotFound);
      ReadKey(closer.handle, only, &values, &subkeys);
    }
    if (values.empty()) return Fail(kNotFound);
    std::printf("\n%s\n", key->Full().c_str());
    // Prints the name as enumerated, which may differ in letter case from the name given.
    PrintValue(values[0].name, values[0].type, values[0].data);
    std::printf("\n");
    return 0;
  }
  // The key itself must exist before the listing starts.
  if (!KeyExists(*key)) return Fail(kNotFound);
  std::printf("\n");
  const int shown = QueryKey(*key, only, o->s);
  if (only) {
    // With /v or /ve, a match count closes the listing, and no match gives exit 1.
    std::printf("End of search: %d match(es) found.\n", shown);
    return shown ? 0 : 1;
  }
  return 0;
}

// The data of reg add /d for a type, as the registry stores it.
std::optional<std::string> DataFor(uint32_t type, const std::optional<std::string>& given, const std::string& separator,
                                   std::string* error) {
  const std::string text = given.value_or("");
  // Parses /d as decimal, or as hex when a 0x prefix has at least one character after it; "0x"
  // alone is read as decimal and fails on the x. No /d gives zeros. Overflow is refused before it
  // happens: for a DWORD, "4294967295" fits, but "4294967296" fails at its last digit because
  // 429496729 exceeds (4294967295 - 6) / 10 = 429496728.
  auto number = [&](uint64_t limit, int bytes) -> std::optional<std::string> {
    if (!given) return std::string(static_cast<std::size_t>(bytes), '\0');
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    uint64_t value = 0;
    bool ok = !digits.empty();
    for (const char c : digits) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      const uint64_t base = hex ? 16 : 10;
      if (d < 0 || value > (limit - static_cast<uint64_t>(d)) / base) {
        ok = false;
        break;
      }
      value = value * base + static_cast<uint64_t>(d);
    }
    if (!ok) {
      *error = "the option /d must be followed by a valid numeric value";
      return std::nullopt;
    }
    std::string data;
    // Stored little-endian, so 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < bytes; ++i) data.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return data;
  };

  switch (type) {
    case kREG_DWORD:
    case kREG_DWORD_BIG_ENDIAN:  // stored as REG_DWORD is, as the Windows reg command does
      return number(0xFFFFFFFFull, 4);
    case kREG_QWORD:
      return number(~0ull, 8);
    // Items are split at the separator, by default the two characters \0, so "a\0b" becomes a,
    // NUL, b, NUL and then a closing NUL, all in UTF-16LE. An empty /d gives the closing NUL
    // alone. An empty item, for example from a doubled or trailing separator, is refused.
    case kREG_MULTI_SZ: {
      std::string data;
      if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
          const std::size_t at = text.find(separator, start);
          const std::string item = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
          if (item.empty()) {
            *error = "the option /d must be followed by a valid string (no empty item in a REG_MULTI_SZ list)";
            return std::nullopt;
          }
          std::u16string wide;
          if (!Utf8ToUtf16(item, &wide)) {
            *error = "the option /d is not valid UTF-8";
            return std::nullopt;
          }
          data += hive::Utf16ToBytes(wide);
          data.append(2, '\0');
          if (at == std::string::npos) break;
          start = at + separator.size();
        }
      }
      data.append(2, '\0');
      return data;
    }
    case kREG_BINARY: {
      // Hex digits; an odd count reads as if it had a leading 0.
      std::string digits = text.size() % 2 ? "0" + text : text;
      std::string data;
      // "abc" reads as "0abc" and gives the bytes 0A BC; an empty /d gives no bytes.
      for (std::size_t i = 0; i < digits.size(); i += 2) {
        int pair = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
          const char c = digits[j];
          int d = -1;
          if (c >= '0' && c <= '9') d = c - '0';
          else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
          else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
          if (d < 0) {
            *error = "the option /d must be followed by a valid hexadecimal value";
            return std::nullopt;
          }
          pair = pair * 16 + d;
        }
        data.push_back(static_cast<char>(pair));
      }
      return data;
    }
    case kREG_SZ:
    case kREG_EXPAND_SZ:
    case kREG_NONE: {  // REG_NONE data is taken as a string, as the Windows reg command does
      // REG_NONE without /d stores no bytes, and REG_SZ or REG_EXPAND_SZ without /d store a lone
      // UTF-16 NUL. Text that is given is stored with its NUL terminator.
      if (type == kREG_NONE && !given) return std::string();
      std::u16string wide;
      if (!Utf8ToUtf16(text, &wide)) {
        *error = "the option /d is not valid UTF-8";
        return std::nullopt;
      }
      wide.push_back(u'\0');
      return hive::Utf16ToBytes(wide);
    }
    default:
      *error = "unsupported registry data type " + TypeNameOf(type);
      return std::nullopt;
  }
}

int Add(const Args& args) {
  std::string error;
  // Here /s takes the REG_MULTI_SZ separator, because separatorS is true.
  const std::optional<Options> o = ParseOptions(args, 1, {"V", "VE", "T", "S", "D", "F"}, &error, true);
  if (!o) return Fail("reg add: " + error);
  if (o->positional.size() != 1 || (o->v && o->ve))
    return Fail("reg add: usage: reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]");
  const std::optional<KeyArg> key = ParseKey(o->positional[0], &error);
  if (!key) return Fail("reg add: " + error);

  // REG_SZ unless /t names another type.
  uint32_t type = kREG_SZ;
  if (o->t) {
    const std::optional<uint32_t> t = TypeFromName(*o->t);
    if (!t) return Fail("reg add: unknown data type \"" + *o->t + "\"");
    type = *t;
  }
  // An explicit empty separator is refused; without /s, the separator is the literal \0.
  if (o->sep && o->sep->empty()) return Fail("reg add: the option /s needs a separator");
  // The data is built and checked before the key is touched, so a bad /d or /t changes nothing.
  const std::optional<std::string> data = DataFor(type, o->d, o->sep.value_or("\\0"), &error);
  if (!data) return Fail("reg add: " + error);
  // With none of /v, /ve, /t or /d, the key is only created.
  const bool setsValue = o->v || o->ve || o->t || o->d;
  std::u16string name;
  if (o->v) {
    const std::optional<std::u16string> given = Wide(*o->v, "value name", &error);
    if (!given) return Fail("reg add: " + error);
    name = *given;
  }

  RegistryBackend& reg = Registry();
  HandleCloser closer;
  // Any nonzero code from CreateKeyW is reported as a failure to create the key.
  if (long rc = reg.CreateKeyW(key->root, key->path, kKEY_ALL_ACCESS, &closer.handle, nullptr))
    return Fail("reg add: cannot create the key " + key->Full() + ": " + RegFailureText(reg, rc));
  if (setsValue) {
    const bool exists = reg.QueryValueW(closer.handle, name, nullptr, nullptr, nullptr) == kERROR_SUCCESS;
    // An existing value is overwritten only with /f or a Yes answer; a No answer ends with exit 1
    // and nothing set.
    if (!o->f && exists && !Confirm("Value " + ValueLabel(name) + " exists, overwrite")) return Cancelled();
    if (long rc = reg.SetValueW(closer.handle, name, type, *data))
      return Fail("reg add: cannot set the value " + ValueLabel(name) + " of " + key->Full() + ": " +
                  RegFailureText(reg, rc));
  }
  std::fputs(kDone, stdout);
  return 0;
}

int Delete(const Args& args) {
  std::string error;
  const std::optional<Options> o = ParseOptions(args, 1, {"V", "VE", "VA", "F"}, &error);
  if (!o) return Fail("reg delete: " + error);
  // At most one of /v, /ve and /va may be given.
  if (o->positional.size() != 1 || (o->v ? 1 : 0) + (o->ve ? 1 : 0) + (o->va ? 1 : 0) > 1)
    return Fail("reg delete: usage: reg delete KEY [/v NAME | /ve | /va] [/f]");
  const std::optional<KeyArg> key = ParseKey(o->positional[0], &error);
  if (!key) return Fail("reg delete: " + error);
  const std::string full = key->Full();
  RegistryBackend& reg = Registry();

  if (!o->v && !o->ve && !o->va) {
    // An empty path means the root itself, which is refused.
    if (key->path.empty()) return Fail("reg delete: a root key cannot be deleted");
    if (!KeyExists(*key)) return Fail(kNotFound);
    if (!o->f && !Confirm("Permanently delete the registry key " + full)) return Cancelled();
    // The whole subtree goes as one change.
    TRegChangeSet changes(reg);
    long rc = changes.Begin();
    if (rc == kERROR_SUCCESS) rc = DeleteKeyTree(reg, key->root, key->path);
    if (rc == kERROR_SUCCESS) rc = changes.Commit();
    if (rc != kERROR_SUCCESS) return Fail("reg delete: cannot delete the key " + full + ": " + RegFailureText(reg, rc));
  } else {
    HandleCloser closer;
    // Full access is tried first and read access as a fallback, so a key that opens only for
    // reading is still found instead of being reported missing.
    if (reg.OpenKeyW(key->root, key->path, kKEY_ALL_ACCESS, &closer.handle) != kERROR_SUCCESS &&
        reg.OpenKeyW(key->root, key->path, kKEY_READ, &closer.handle) != kERROR_SUCCESS)
      return Fail(kNotFound);
    std::vector<std::u16string> names;
    // With /va, every name is collected before any is deleted, so the enumeration is finished
    // before the value list changes.
    if (o->va) {
      for (uint32_t i = 0;; ++i) {
        std::u16string name;
        if (reg.EnumValueW(closer.handle, i, &name) != kERROR_SUCCESS) break;
        names.push_back(std::move(name));
      }
    } else {
      std::u16string name;
      if (o->v) {
        const std::optional<std::u16string> given = Wide(*o->v, "value name", &error);
        if (!given) return Fail("reg delete: " + error);
        name = *given;
      }
      // A single named value, or the default value with /ve, must exist before the question is
      // asked.
      if (reg.QueryValueW(closer.handle, name, nullptr, nullptr, nullptr) != kERROR_SUCCESS) return Fail(kNotFound);
      names.push_back(std::move(name));
    }
    const std::string question = o->va ? "Delete all values under the registry key " + full
                                       : "Delete the registry value " + ValueLabel(names[0]);
    if (!o->f && !Confirm(question)) return Cancelled();
    for (const std::u16string& name : names) {
      const long rc = reg.DeleteValueW(closer.handle, name);
      // A value that is already gone counts as deleted.
      if (rc != kERROR_SUCCESS && rc != kERROR_FILE_NOT_FOUND)
        return Fail("reg delete: cannot delete the value " + ValueLabel(name) + " of " + full + ": " +
                    RegFailureText(reg, rc));
    }
  }
  std::fputs(kDone, stdout);
  return 0;
}

int Import(const Args& args) {
  // args[0] is "import", so exactly one file name must follow it.
  if (args.size() != 2) return Fail("reg import: usage: reg import FILE");
  TRegFileError error;
  std::vector<TRegFileWarning> warnings;
  const bool imported = ImportRegFile(args[1], &error, &warnings);
  // Lines skipped as Wine's regedit skips them: said, not fatal.
  for (const TRegFileWarning& w : warnings)
    std::fprintf(stderr, "hvtool: reg import: %s:%d: warning: %s\n", args[1].c_str(), w.line, w.message.c_str());
  if (!imported) return Fail("reg import: " + error.Text());
  std::fputs(kDone, stdout);
  return 0;
}

int Export(const Args& args) {
  std::string error;
  const std::optional<Options> o = ParseOptions(args, 1, {"Y", "REGEDIT4"}, &error);
  if (!o) return Fail("reg export: " + error);
  // The words are KEY then FILE, and /y and /regedit4 may stand anywhere among them.
  if (o->positional.size() != 2) return Fail("reg export: usage: reg export KEY FILE [/y] [/regedit4]");
  const std::optional<KeyArg> key = ParseKey(o->positional[0], &error);
  if (!key) return Fail("reg export: " + error);
  const std::string& file = o->positional[1];
  if (!KeyExists(*key)) return Fail(kNotFound);
  // With the error_code form, a path whose existence cannot be checked counts as absent, so no
  // question is asked.
  std::error_code ec;
  if (!o->y && std::filesystem::exists(file, ec) &&
      !Confirm("File " + file + " already exists. Overwrite the file"))
    return Cancelled();
  std::vector<std::string> warnings;
  // Version 5 unless /regedit4 is given.
  const TRegFileFormat format = o->regedit4 ? TRegFileFormat::Regedit4 : TRegFileFormat::Version5;
  const bool exported = ExportRegKey(Registry(), key->root, key->path, format, file, &warnings, &error);
  for (const std::string& w : warnings) std::fprintf(stderr, "hvtool: reg export: warning: %s\n", w.c_str());
  if (!exported) return Fail("reg export: " + error);
  std::fputs(kDone, stdout);
  return 0;
}

// Printed by Reg for no words, /?, --help or an unknown operation.
constexpr const char* kUsage =
    "usage: hvtool [--registry DIR] reg query KEY [/v NAME | /ve] [/s]\n"
    "       hvtool [--registry DIR] reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
    "       hvtool [--registry DIR] reg delete KEY [/v NAME | /ve | /va] [/f]\n"
    "       hvtool [--registry DIR] reg import FILE\n"
    "       hvtool [--registry DIR] reg export KEY FILE [/y] [/regedit4]\n"
    "KEY is ROOT\\path (HKLM, HKCU, HKCR, HKU, HKCC or a full root name); names and data are UTF-8.\n"
    "reg export writes \"Windows Registry Editor Version 5.00\" (UTF-16LE), as Windows does;\n"
    "/regedit4 writes REGEDIT4 (the backup files' form, ANSI code page) and refuses text it cannot hold.\n";

}  // namespace

// An empty folder returns to the default store.
void SetRegistryFolder(const std::string& folder) { RegistryFolderOption() = folder; }

// Opens the --registry folder only as an existing store, never as a new one.
bool OpenRegistryOption(std::string* error) {
  return RegistryFolderOption().empty() ? OpenDefaultRegistry(error)
                                        : UseExistingRegistryFolder(RegistryFolderOption(), error);
}

int Reg(const Args& given) {
  Args args = given;
  // --registry may also come after "reg".
  if (args.size() >= 2 && args[0] == "--registry") {
    SetRegistryFolder(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  // No words print the usage to stderr with exit 2; /? or --help print it to stdout with exit 0.
  if (args.empty() || args[0] == "/?" || args[0] == "--help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  int (*run)(const Args&) = nullptr;
  // The operation name is matched in any letter case, so "Query" works.
  const std::string sub = Upper(args[0]);
  if (sub == "QUERY") run = Query;
  else if (sub == "ADD") run = Add;
  else if (sub == "DELETE") run = Delete;
  else if (sub == "IMPORT") run = Import;
  else if (sub == "EXPORT") run = Export;
  if (!run) {
    std::fprintf(stderr, "hvtool: reg: unknown operation \"%s\"\n", args[0].c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::string error;
  // Makes the same choice as OpenRegistryOption, after taking any --registry that follows "reg".
  const bool opened = RegistryFolderOption().empty() ? OpenDefaultRegistry(&error)
                                                     : UseExistingRegistryFolder(RegistryFolderOption(), &error);
  if (!opened) return Fail("reg: " + error);
  // A registry exception from any operation ends in one Fail line, with its ANSI message converted
  // to UTF-8.
  try {
    return run(args);
  } catch (const ERegistryException& e) {
    return Fail("reg: " + AnsiToUtf8(e.what()));
  }
}

}  // namespace hv::tool
