#pragma once
// Writing .reg files: the pieces of a record and whole value lines, in the
// two forms the registry editor imports. REGEDIT4 is text in the ANSI code
// page (the backup files' form); version 5 is UTF-16LE with a byte order
// mark, which carries every name and text. Lines end with CR LF, hex digits
// are upper case.
//
// A value line must give back exactly the value it was written from when
// our import or Wine's regedit reads it. Where the form cannot do that, the
// writer says so rather than write something else.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/regbackend.h"
#include "registry/regfile_reader.h"

namespace hv {

inline constexpr std::string_view kRegedit4Header = "REGEDIT4";
inline constexpr std::u16string_view kVersion5Header = u"Windows Registry Editor Version 5.00";
inline constexpr std::string_view kRegLineEnd = "\r\n";

// Every "\" doubled, then a "\" put before every double quote; a line feed
// or carriage return becomes \n or \r.
std::string RegEscape(std::string_view text);
std::u16string RegEscape(std::u16string_view text);

// The key path in normal form with a "\" in front; empty for the root.
std::string NormaliseRegKeyPath(std::string_view path);

// "[" + rootName + normalised path + "]"; a deletion record puts "-"
// before the root name.
std::string RegKeyLine(std::string_view rootName, std::string_view path, bool deletion = false);
std::u16string RegKeyLine(std::u16string_view rootName, std::u16string_view path, bool deletion = false);

// "@=" for the default value, else "\"name\"=" with the name escaped.
std::string RegValueNamePart(std::string_view name);

// Data parts.
std::string RegStringData(std::string_view text);  // "\"text\"", escaped
std::string RegDwordData(uint32_t value);          // dword:0000001A
std::string RegHexBytes(std::string_view bytes);   // 0A,1B,2C (empty for no bytes)

// The value line for data as stored (string types in UTF-16LE), in the
// plainest form that gives it back exactly: a REG_SZ of one text with its
// closing NUL as a quoted string, a REG_DWORD of 4 bytes as dword:,
// REG_BINARY as hex:, anything else as hex(N): bytes. False with *why when
// the format cannot carry the value: string data of an odd size or without
// its closing NUL (every import adds one), and in REGEDIT4 a name or text
// that the ANSI code page cannot hold (every import reads REGEDIT4 text,
// hex(1), hex(2) and hex(7) data included, in that code page).
bool RegValueLine(TRegFileFormat format, std::u16string_view name, uint32_t win32Type, std::string_view data,
                  std::u16string* line, std::string* why);

// "\"name\"=-" (or "@=-"): deletes the value on import.
std::string RegDeleteValueLine(std::string_view name);

// A key line fit for the format: false with *why for a name that the
// format cannot carry (a line end in it, or in REGEDIT4 a character beyond
// the code page).
bool RegKeyLineFor(TRegFileFormat format, std::u16string_view rootName, std::u16string_view path, bool deletion,
                   std::u16string* line, std::string* why);

// The file's bytes for text made of such lines: REGEDIT4 in the ANSI code
// page, version 5 as UTF-16LE with its byte order mark. The header is not
// added here. False when REGEDIT4 text holds a character beyond the code
// page.
bool EncodeRegText(TRegFileFormat format, std::u16string_view text, std::string* bytes);

}  // namespace hv
