#pragma once
// Writing .reg files in the REGEDIT4 form: text in the ANSI code page, lines
// ended by CR LF, hex digits in upper case. The pieces serve the backup
// file's undo records as well as whole exports.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/regbackend.h"

namespace hv {

inline constexpr std::string_view kRegedit4Header = "REGEDIT4";
inline constexpr std::string_view kRegLineEnd = "\r\n";

// Every "\" doubled, then a "\" put before every double quote; a line feed
// or carriage return (possible only in names here) becomes \n or \r.
std::string RegEscape(std::string_view text);

// A non-empty path gets a leading "\"; trailing "\" are removed while the
// path is longer than one character.
std::string NormaliseRegKeyPath(std::string_view path);

// "[" + rootName + normalised path + "]"; a deletion record puts "-"
// before the root name.
std::string RegKeyLine(std::string_view rootName, std::string_view path, bool deletion = false);

// "@=" for the default value, else "\"name\"=" with the name escaped.
std::string RegValueNamePart(std::string_view name);

// Data parts.
std::string RegStringData(std::string_view text);  // "\"text\"", escaped
std::string RegDwordData(uint32_t value);          // dword:0000001A
std::string RegHexBytes(std::string_view bytes);   // 0A,1B,2C (empty for no bytes)

// A whole value line for data as stored under a Win32 type. REG_SZ whose
// data is one line of text with its single closing NUL is written as a
// quoted string, REG_DWORD of 4 bytes as dword:, REG_BINARY as hex:, and
// anything else as hex(N): with the exact bytes, so that importing the
// line restores the value unchanged.
std::string RegValueLine(std::string_view name, uint32_t win32Type, std::string_view data);

// "\"name\"=-" (or "@=-"): deletes the value on import.
std::string RegDeleteValueLine(std::string_view name);

// Writes the key below root with its values and whole subtree as a REGEDIT4
// file, replacing fileName safely. False with *error saying why (the key is
// missing, cannot be read, or the file cannot be written).
bool ExportRegKey(RegistryBackend& registry, RegHandle root, std::string_view path, const std::string& fileName,
                  std::string* error);
// The same text, without writing a file.
bool ExportRegKeyText(RegistryBackend& registry, RegHandle root, std::string_view path, std::string* text,
                      std::string* error);

}  // namespace hv
