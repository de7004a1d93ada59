// hvtool encode: the coded form of a text, as the start-up password stores it.
// hvtool setup: the installer's step that the program never takes itself.
#include <cstdio>
#include <optional>

#include "core/textrules.h"
#include "app/hvtool/commands.h"
#include "platform/codepage.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "settings/textcoding.h"

namespace hv::tool {
namespace {

std::optional<std::string> FromHex(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) { return HexByteText(bytes); }

}  // namespace

int Encode(const Args& args) {
  const bool hex = !args.empty() && args[0] == "--hex";
  const std::size_t first = hex ? 1 : 0;
  if (args.size() != first + 2) return Fail("usage: hvtool encode KEY TEXT | hvtool encode --hex KEYHEX TEXTHEX");
  std::optional<std::string> key;
  std::optional<std::string> text;
  if (hex) {
    key = FromHex(args[first]);
    if (!key) return Fail("KEYHEX \"" + args[first] + "\" is not an even number of hexadecimal digits");
    text = FromHex(args[first + 1]);
    if (!text) return Fail("TEXTHEX \"" + args[first + 1] + "\" is not an even number of hexadecimal digits");
  } else {
    key = Utf8ToAnsiExact(args[first]);
    if (!key) return Fail("KEY is not UTF-8 text that the code page " + AnsiCodePageName() + " can hold");
    text = Utf8ToAnsiExact(args[first + 1]);
    if (!text) return Fail("TEXT is not UTF-8 text that the code page " + AnsiCodePageName() + " can hold");
  }
  EncodeText(*key, *text);
  std::printf("%s\n", ToHex(*text).c_str());
  return 0;
}

// The start-up password key must exist before the program's first start;
// made here with the password switched off. An existing key, with whatever
// password it holds, is left alone.
int Setup(const Args& args) {
  std::string folder;
  if (args.size() == 2 && args[0] == "--registry") folder = args[1];
  else if (!args.empty()) return Fail("usage: hvtool setup [--registry DIR]");
  std::string error;
  if (!(folder.empty() ? OpenDefaultRegistry(&error) : UseRegistryFolder(folder, &error))) return Fail(error);
  try {
    const bool created = InstallStartupPasswordKey();
    std::printf("HKEY_LOCAL_MACHINE\\%s in %s: %s\n", kPasswordKey, RegistryFolder().c_str(),
                created ? "created, start-up password switched off" : "present, left unchanged");
  } catch (const ERegistryException& e) {
    return Fail(std::string(e.what()) + " (registry store " + RegistryFolder() + ")");
  }
  return 0;
}

}  // namespace hv::tool
