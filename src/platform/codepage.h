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
#include <array>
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

// AnsiToUtf8 for many texts in a row (a whole catalogue), with the code page
// taken once, when it is made. A single-byte code page converts through a
// table of its 256 characters, each converted once as AnsiToUtf8 does it.
class TAnsiToUtf8 {
 public:
  TAnsiToUtf8();
  bool SingleByte() const { return singleByte_; }
  // The UTF-8 of one byte; only for a single-byte code page.
  const std::string& Byte(unsigned char b) const { return bytes_[b]; }
  void Append(std::string_view ansi, std::string& out) const;

 private:
  bool singleByte_ = false;
  bool asciiItself_ = false;  // bytes 1..127 are their ASCII characters
  std::array<std::string, 256> bytes_;
};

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

// True when a character of the code page may take more than one byte.
bool AnsiCodePageIsMultiByte();

// The simple lower case of one UTF-16 unit (itself when it has none or when
// that lies outside the basic plane); registry names compare by it.
char16_t UnicodeLowerCase(char16_t c);

}  // namespace hv
