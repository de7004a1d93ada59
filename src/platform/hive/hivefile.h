#pragma once
// Reading and writing one Wine registry file ("WINE REGISTRY Version 2").
//
// The writer produces what Wine's own writer produces, byte for byte, so a
// file read and written back unchanged stays identical. The reader is strict:
// anything that is not part of the format gives an error with its line
// number instead of being skipped. It accepts the harmless variations Wine
// accepts: CR LF line ends, blank lines, leading blanks, ";" comment lines,
// blanks around "=", a key line without its time, "str:" for REG_SZ, hex
// bytes of one digit, a trailing comma, a key or value given twice (merged,
// the later value wins), and "#" option lines Wine does not know (kept).
// Comment lines after the first key are dropped on writing, as Wine does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hive/hivekey.h"

namespace hv::hive {

// Deeper trees are refused, as Windows refuses them; it also keeps every
// walk over a tree safely recursive.
inline constexpr std::size_t kMaxKeyDepth = 512;

struct THiveDocument {
  // The lines before the first key, as read (the version line, the ";;"
  // comment, "#arch=..."); rewritten unchanged.
  std::vector<std::string> header;
  std::unique_ptr<THiveKey> root;
};

// A new, empty hive whose header names its place (e.g. "REGISTRY\\Machine",
// as in the file) and the architecture ("win64"; empty for none).
THiveDocument NewHiveDocument(std::string_view place, std::string_view arch);

// "win32", "win64" or empty, from the header's "#arch=" line.
std::string HiveArch(const THiveDocument& doc);

struct TParseError {
  std::size_t line = 0;
  std::string message;
};
bool ParseHive(std::string_view text, THiveDocument* doc, TParseError* error);

std::string FormatHive(const THiveDocument& doc);

}  // namespace hv::hive
