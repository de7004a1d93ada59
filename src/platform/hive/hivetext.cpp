/*
 * Converts registry names and strings between UTF-16 and the escaped ASCII form used in the text
 * files. It also compares names without regard to case and packs UTF-16 into little-endian bytes
 * and back. AppendEscaped writes the same escape forms that ParseEscaped reads. Each pads a hex or
 * octal escape to full width only when the next character is a digit that would otherwise be read
 * as part of it.
 */
#include "platform/hive/hivetext.h"

#include <cstdio>

#include "platform/codepage.h"

namespace hv::hive {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Assumes IsHexDigit already accepted c; any other letter gives a meaningless value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

// Returns how many characters were appended. quotes may name up to two characters that get a
// backslash in front of them.
std::size_t AppendEscaped(std::string& out, std::u16string_view text, std::string_view quotes) {
  // Index = control character; '.' = no letter escape, use octal.
  static constexpr char kEscapes[33] = ".......abtnvfr.............e....";
  const std::size_t start = out.size();
  char buf[16];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool hasNext = i + 1 < text.size();
    const char16_t next = hasNext ? text[i + 1] : 0;
    // Every code above 127, surrogates included, becomes a hex escape. For example, u"é1" gives
    // \x00e9 followed by 1, because the reader stops after four hex digits; u"é" alone gives \xe9.
    if (c > 127) {
      const bool hexFollows = hasNext && next < 128 && IsHexDigit(static_cast<char>(next));
      std::snprintf(buf, sizeof buf, hexFollows ? "\\x%04x" : "\\x%x", static_cast<unsigned>(c));
      out += buf;
    } else if (c < 32) {
      // The table is indexed by the control code.
      if (kEscapes[c] != '.') {
        out += '\\';
        out += kEscapes[c];
      } else {
        const bool octalFollows = hasNext && next >= '0' && next <= '7';
        // Padding to three digits matches the most the reader takes, so a following octal digit
        // stays separate.
        std::snprintf(buf, sizeof buf, octalFollows ? "\\%03o" : "\\%o", static_cast<unsigned>(c));
        out += buf;
      }
    } else {
      const char a = static_cast<char>(c);
      if (a == '\\' || (!quotes.empty() && a == quotes[0]) || (quotes.size() > 1 && a == quotes[1])) out += '\\';
      out += a;
    }
  }
  return out.size() - start;
}

// Reads from pos up to the end character. On success, pos moves past that character. On any
// failure pos is left unchanged and *out may hold a partial result.
bool ParseEscaped(std::string_view in, std::size_t& pos, char end, std::u16string* out, std::string* error) {
  out->clear();
  std::size_t p = pos;
  while (p < in.size() && in[p] != end) {
    const unsigned char ch = static_cast<unsigned char>(in[p++]);
    // Raw NUL or non-ASCII bytes are refused; such characters must arrive as escapes.
    if (ch == 0 || ch > 127) {
      *error = ch ? "byte outside ASCII in a quoted text" : "NUL byte in a quoted text";
      return false;
    }
    if (ch != '\\') {
      out->push_back(ch);
      continue;
    }
    if (p >= in.size()) {
      *error = "backslash at the end of the line";
      return false;
    }
    const char e = in[p++];
    switch (e) {
      case 'a': out->push_back(u'\a'); break;
      case 'b': out->push_back(u'\b'); break;
      case 'e': out->push_back(u'\x1b'); break;
      case 'f': out->push_back(u'\f'); break;
      case 'n': out->push_back(u'\n'); break;
      case 'r': out->push_back(u'\r'); break;
      case 't': out->push_back(u'\t'); break;
      case 'v': out->push_back(u'\v'); break;
      case 'x': {
        if (p >= in.size() || !IsHexDigit(in[p])) {
          out->push_back(u'x');  // Wine reads a bare \x as "x"
          break;
        }
        unsigned v = 0;
        // At most four hex digits are read. For example, \x12345 gives 0x1234 followed by '5', and
        // \x41g gives 'A' followed by 'g'.
        for (int n = 0; n < 4 && p < in.size() && IsHexDigit(in[p]); ++n) v = v * 16 + HexValue(in[p++]);
        out->push_back(static_cast<char16_t>(v));
        break;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        unsigned v = static_cast<unsigned>(e - '0');
        // At most three octal digits are read in all, so \101 gives 65 and the largest value,
        // 0777, fits in a char16_t.
        for (int n = 0; n < 2 && p < in.size() && in[p] >= '0' && in[p] <= '7'; ++n) v = v * 8 + (in[p++] - '0');
        out->push_back(static_cast<char16_t>(v));
        break;
      }
      default:
        if (static_cast<unsigned char>(e) > 127 || e == 0) {
          *error = "byte outside ASCII in a quoted text";
          return false;
        }
        out->push_back(static_cast<unsigned char>(e));  // \\ \" \[ \] and any other: the character itself
        break;
    }
  }
  if (p >= in.size()) {
    *error = std::string("missing closing ") + end;
    return false;
  }
  pos = p + 1;
  return true;
}

// ASCII is folded by arithmetic, lone surrogate halves are left as they are, and everything else
// goes through UnicodeLowerCase.
char16_t FoldCase(char16_t c) {
  if (c < 128) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;  // surrogates: compared as they are
  return UnicodeLowerCase(c);
}

// Returns the difference of the first pair of folded units that differ, otherwise puts the shorter
// name first. For example, "Abc" against "aBd" gives 'c'-'d' = -1, and "ab" against "ABC" gives
// -1.
int CompareNames(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int d = static_cast<int>(FoldCase(a[i])) - static_cast<int>(FoldCase(b[i]));
    if (d) return d;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Low byte first, two bytes per unit: u"A" becomes "A\0".
std::string Utf16ToBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::u16string BytesToUtf16(std::string_view bytes) {
  // An odd trailing byte is dropped: "\x41\x00\x42" gives u"A".
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

}  // namespace hv::hive
