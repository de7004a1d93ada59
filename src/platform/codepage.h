#pragma once
// Conversion between the ANSI code page (the byte encoding of every catalogue
// text, registry name and pack text) and Unicode.
//
// The code page is an ICU converter name: HIVETRIMMER_CODEPAGE when set and
// known to ICU, else "windows-1252". In a Windows build it is the system's
// ANSI code page ("windows-" and its number), or the one HIVETRIMMER_CODEPAGE
// names ("windows-1251", "cp932", "Shift_JIS", ...), converted by Windows. Bytes the code page leaves undefined
// map to the control character of the same number (as Windows does for
// 1252), so single-byte texts survive a round trip unchanged. Characters the
// code page cannot hold become "?".
#include <optional>
#include <string>
#include <string_view>

namespace hv {

std::string AnsiCodePageName();

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// True when utf8 is well-formed UTF-8 (what arguments and UTF-8 files must be).
bool IsValidUtf8(std::string_view utf8);
// The ANSI form of utf8 without substitution: none when utf8 is not valid
// UTF-8 or holds a character the code page cannot hold.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8);

// The locale-aware upper case of an ANSI text, as the Windows CharUpperA
// gives it: each character is upper-cased on its own when the result is one
// character of the code page; otherwise it stays as it is.
std::string AnsiUpperCase(std::string_view ansi);

// True when a character of the code page may take more than one byte.
bool AnsiCodePageIsMultiByte();

// The simple lower case of one UTF-16 unit (itself when it has none or when
// that lies outside the basic plane); registry names compare by it.
char16_t UnicodeLowerCase(char16_t c);

// UTF-8 and UTF-16 without a code page in between. Utf8ToUtf16 is false for
// malformed UTF-8; Utf16ToUtf8 writes U+FFFD for a lone surrogate.
bool Utf8ToUtf16(std::string_view utf8, std::u16string* out);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace hv
