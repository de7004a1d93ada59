#pragma once
// Conversion between the ANSI code page (the byte encoding of every catalogue
// text, registry name and pack text) and Unicode.
//
// The code page is an ICU converter name: HIVETRIMMER_CODEPAGE when set and
// known to ICU, else "windows-1252". Bytes the code page leaves undefined
// map to the control character of the same number (as Windows does for
// 1252), so single-byte texts survive a round trip unchanged. Characters the
// code page cannot hold become "?".
#include <string>
#include <string_view>

namespace hv {

std::string AnsiCodePageName();

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// Conversions that never substitute: false when the code page cannot hold
// a character of the text (or the UTF-8 is invalid).
bool Utf16ToAnsiExact(std::u16string_view text, std::string* ansi);
bool Utf8ToUtf16(std::string_view utf8, std::u16string* text);
// Unpaired surrogates become U+FFFD: this is for showing text only.
std::string Utf16ToUtf8(std::u16string_view text);

// The locale-aware upper case of an ANSI text, as the Windows CharUpperA
// gives it: each character is upper-cased on its own when the result is one
// character of the code page; otherwise it stays as it is.
std::string AnsiUpperCase(std::string_view ansi);

}  // namespace hv
