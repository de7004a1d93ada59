/*
 * Converts text between an ANSI code page, UTF-16 and UTF-8 with ICU, and upper-cases ANSI text.
 * The code page comes from the HIVETRIMMER_CODEPAGE environment variable when ICU knows that name,
 * otherwise windows-1252. Each thread keeps one converter, reopened when that name changes. Its
 * callbacks carry bytes the code page leaves undefined to U+0000..U+00FF and back, so such bytes
 * survive a round trip on single-byte code pages. The Exact functions convert, convert back and
 * refuse any result that differs.
 */
#include "platform/codepage.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace hv {

namespace {

constexpr const char* kDefaultCodePage = "windows-1252";

// Deleter for unique_ptr, so a converter is closed when it is replaced or when its thread ends.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Undefined single bytes become U+0000..U+00FF of the same number.
void ToUnicodeKeepByte(const void*, UConverterToUnicodeArgs* args, const char* codeUnits,
                       int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
  // Only unassigned, illegal and irregular input (the reasons up to UCNV_IRREGULAR) is handled;
  // reset, close and clone calls return untouched. Sequences longer than one byte get ICU's normal
  // substitution.
  if (reason > UCNV_IRREGULAR || length != 1) {
    if (reason <= UCNV_IRREGULAR) UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
    return;
  }
  // The cast through unsigned char keeps, for example, byte 0x81 as U+0081 instead of a
  // sign-extended value. The error code must be cleared before writing, or the conversion would
  // stop at this byte.
  const UChar ch = static_cast<unsigned char>(codeUnits[0]);
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &ch, 1, 0, err);
}

// The reverse: U+0080..U+009F that the code page lacks become that byte.
void FromUnicodeKeepControl(const void*, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                            int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                            UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  // Only for single-byte code pages: U+0081 becomes byte 0x81 again, the reverse of
  // ToUnicodeKeepByte. On multi-byte code pages these characters are substituted like the rest.
  if (codePoint >= 0x80 && codePoint <= 0x9F && ucnv_getMaxCharSize(args->converter) == 1) {
    const char byte = static_cast<char>(codePoint);
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, &byte, 1, 0, err);
    return;
  }
  // Any other character the code page lacks becomes the substitution byte "?" set in
  // OpenConverter.
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

ConverterPtr OpenConverter(const std::string& name) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name.c_str(), &err));
  // A null result makes Converter throw.
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(conv.get(), ToUnicodeKeepByte, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(conv.get(), FromUnicodeKeepControl, nullptr, nullptr, nullptr, &err);
  // UpperCaseByte tests for this "?" to tell that a character has no byte.
  ucnv_setSubstChars(conv.get(), "?", 1, &err);
  return conv;
}

// One converter per thread, reopened when the code page setting changes.
UConverter* Converter() {
  // A UConverter holds conversion state, so each thread has its own instead of sharing one.
  thread_local std::string openName;
  thread_local ConverterPtr conv;
  const std::string wanted = AnsiCodePageName();
  // The code page name is read on every call, so a changed environment variable takes effect at
  // the next conversion on this thread.
  if (!conv || openName != wanted) {
    conv = OpenConverter(wanted);
    openName = wanted;
    // With conv left null, the next call tries to open the converter again instead of reusing a
    // failed one.
    if (!conv) throw std::runtime_error("cannot open the code page converter " + wanted);
  }
  return conv.get();
}

}  // namespace

std::string AnsiCodePageName() {
  thread_local std::string checkedName;
  thread_local bool checkedOk = false;
  // An unset or empty variable gives the default without probing.
  const char* env = std::getenv("HIVETRIMMER_CODEPAGE");
  if (!env || !*env) return kDefaultCodePage;
  // A name is probed only when it differs from the last one checked on this thread, so the warning
  // is printed once per new value.
  if (checkedName != env) {
    checkedName = env;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* probe = ucnv_open(env, &err);
    checkedOk = U_SUCCESS(err);
    if (probe) ucnv_close(probe);
    if (!checkedOk)
      std::fprintf(stderr, "HIVETRIMMER_CODEPAGE: unknown code page \"%s\", using %s\n", env,
                   kDefaultCodePage);
  }
  return checkedOk ? checkedName : kDefaultCodePage;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  if (ansi.empty()) return {};
  UConverter* conv = Converter();
  ucnv_resetToUnicode(conv);
  // First guess: two UTF-16 units per byte plus two. On overflow ICU still returns the length it
  // needs, and the conversion is redone into exactly n+1 units.
  std::u16string out(ansi.size() * 2 + 2, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            ansi.data(), static_cast<int32_t>(ansi.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n) + 1, u'\0');
    err = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv);
    n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      ansi.data(), static_cast<int32_t>(ansi.size()), &err);
  }
  // A failure gives an empty string, the same as empty input.
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  UConverter* conv = Converter();
  ucnv_resetFromUnicode(conv);
  // The maximum bytes per character times the number of units, plus four, is enough for any
  // output.
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(conv)) + 4, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()),
                              static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  const std::u16string wide = AnsiToUtf16(ansi);
  if (wide.empty()) return {};
  // One UTF-16 unit never takes more than three UTF-8 bytes; a surrogate pair takes four for two
  // units.
  std::string out(wide.size() * 3 + 1, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n,
                     reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                     0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

// For a single-byte code page the UTF-8 of all 256 bytes is computed once, so Append needs no
// converter call per byte.
TAnsiToUtf8::TAnsiToUtf8() : singleByte_(ucnv_getMaxCharSize(Converter()) == 1) {
  if (!singleByte_) return;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    bytes_[static_cast<std::size_t>(b)] = AnsiToUtf8(std::string_view(&byte, 1));
  }
  asciiItself_ = true;
  // asciiItself_ stays true only when every byte 1..0x7F turns into itself, which lets Append copy
  // those bytes directly.
  for (int b = 1; b < 0x80; ++b)
    if (bytes_[static_cast<std::size_t>(b)] != std::string(1, static_cast<char>(b))) asciiItself_ = false;
}

void TAnsiToUtf8::Append(std::string_view ansi, std::string& out) const {
  // Multi-byte characters cannot be converted byte by byte, so the whole text goes through
  // AnsiToUtf8.
  if (!singleByte_) {
    out += AnsiToUtf8(ansi);
    return;
  }
  for (const char c : ansi) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (asciiItself_ && b < 0x80 && b != 0) out += c;
    else out += bytes_[b];
  }
}

std::string Utf8ToAnsi(std::string_view utf8) {
  if (utf8.empty()) return {};
  // UTF-16 never needs more units than the UTF-8 text has bytes.
  std::u16string wide(utf8.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()), &n,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  wide.resize(static_cast<size_t>(n));
  return Utf16ToAnsi(wide);
}

bool IsValidUtf8(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    // U8_NEXT gives a negative code point for an ill-formed sequence.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return std::nullopt;
  std::string ansi = Utf8ToAnsi(utf8);
  // For example, in windows-1252 "é" becomes byte 0xE9 and back again, but a character with no
  // byte becomes "?", whose UTF-8 differs, so the result is nothing.
  if (AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

bool Utf16ToAnsiExact(std::u16string_view text, std::string* ansi) {
  // The way back shows whatever was substituted on the way there.
  std::string out = Utf16ToAnsi(text);
  if (AnsiToUtf16(out) != text) return false;
  *ansi = std::move(out);
  return true;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string* text) {
  text->clear();
  if (utf8.empty()) return true;
  std::u16string wide(utf8.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  // Without a substitution character, ill-formed UTF-8 fails here and gives false instead of
  // U+FFFD.
  u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()), &n, utf8.data(),
                static_cast<int32_t>(utf8.size()), &err);
  if (U_FAILURE(err)) return false;
  wide.resize(static_cast<size_t>(n));
  *text = std::move(wide);
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  std::string out(text.size() * 3 + 1, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

namespace {

// The upper case of one byte of a single-byte code page: the byte itself
// unless the character's upper case is one character of the code page.
char UpperCaseByte(char c) {
  // Example in windows-1252: byte 0xE9 becomes U+00E9, upper case U+00C9, then byte 0xC9. Bytes
  // that do not convert to exactly one unit keep their own value.
  const std::u16string wide = AnsiToUtf16(std::string_view(&c, 1));
  if (wide.size() != 1) return c;
  const UChar32 up = u_toupper(wide[0]);
  // A code point above 0xFFFF cannot be held in one char16_t, so the byte stays as it is.
  if (up == wide[0] || up > 0xFFFF) return c;
  const std::string back = Utf16ToAnsi(std::u16string(1, static_cast<char16_t>(up)));
  // When the upper case has no byte, the conversion gives "?", and the original byte is kept.
  return back.size() == 1 && back != "?" ? back[0] : c;
}

// The upper case of every byte, built once per thread and code page; null
// for multi-byte code pages.
const std::array<char, 256>* SingleByteUpperCase() {
  thread_local std::string tableCodePage;
  thread_local std::array<char, 256> table{};
  thread_local bool singleByte = false;
  std::string wanted = AnsiCodePageName();
  // The empty name marks the first call on this thread. The table is rebuilt only when the code
  // page name changes.
  if (tableCodePage.empty() || tableCodePage != wanted) {
    singleByte = ucnv_getMaxCharSize(Converter()) == 1;
    if (singleByte)
      for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = UpperCaseByte(static_cast<char>(b));
    tableCodePage = std::move(wanted);
  }
  return singleByte ? &table : nullptr;
}

}  // namespace

std::string AnsiUpperCase(std::string_view ansi) {
  if (const std::array<char, 256>* table = SingleByteUpperCase()) {
    std::string out(ansi.size(), '\0');
    std::transform(ansi.begin(), ansi.end(), out.begin(),
                   [table](char c) { return (*table)[static_cast<unsigned char>(c)]; });
    return out;
  }
  // Multi-byte code pages: convert the whole text and map simple upper case.
  std::u16string wide = AnsiToUtf16(ansi);
  for (char16_t& ch : wide) {
    const UChar32 up = u_toupper(ch);
    if (up <= 0xFFFF) ch = static_cast<char16_t>(up);
  }
  return Utf16ToAnsi(wide);
}

}  // namespace hv

namespace hv {

bool AnsiCodePageIsMultiByte() { return ucnv_getMaxCharSize(Converter()) > 1; }

char16_t UnicodeLowerCase(char16_t c) {
  // Surrogate halves are returned as they are, as is any character whose lower case lies above
  // 0xFFFF.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 low = u_tolower(c);
  return low <= 0xFFFF ? static_cast<char16_t>(low) : c;
}

}  // namespace hv
