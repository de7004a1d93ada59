#pragma once
// The small text pieces of a Wine registry file: string escapes exactly as
// Wine writes and reads them, and the case-insensitive name order Wine keeps
// its keys and values in (and writes them in).
#include <cstddef>
#include <string>
#include <string_view>

namespace hv::hive {

// Appends text with Wine's escapes: "\\" and the two characters of quotes
// get a backslash; control characters become \a \b \t \n \v \f \r \e or an
// octal escape; anything above 127 becomes \x and its UTF-16 code unit (four
// digits when a hex digit follows). `quotes` holds up to two characters.
// Every character is written, a NUL at the end too: names have no
// terminator, so such a NUL is part of the name. String data is passed
// without its terminating NUL (the closing quote stands for it). Returns the
// number of characters appended.
std::size_t AppendEscaped(std::string& out, std::u16string_view text, std::string_view quotes);

// Reads escaped text from in[pos] up to the first unescaped `end`; on success
// pos is just past `end`. Fails (with *error set) when `end` never comes or
// when a byte outside ASCII appears: Wine writes pure ASCII, and it would
// read such a byte as garbage.
bool ParseEscaped(std::string_view in, std::size_t& pos, char end, std::u16string* out, std::string* error);

// Wine's order and equality for key and value names: code unit by code unit
// after simple lower-casing, a shorter name first when one is the start of
// the other.
char16_t FoldCase(char16_t c);
int CompareNames(std::u16string_view a, std::u16string_view b);
inline bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNames(a, b) == 0;
}

// UTF-16 text as the little-endian bytes of registry data, and back (a
// trailing odd byte is dropped, as Windows does when it converts such data).
std::string Utf16ToBytes(std::u16string_view text);
std::u16string BytesToUtf16(std::string_view bytes);

}  // namespace hv::hive
