// The ANSI code page on Windows: the system's own (GetACP), or the one
// HIVETRIMMER_CODEPAGE names, converted by MultiByteToWideChar and
// WideCharToMultiByte; upper-casing by CharUpperBuffA as the program's
// callers of CharUpperA would get it.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"

namespace hv {
namespace {

struct TNamedCodePage {
  const char* name;
  UINT number;
};

// Names other than "windows-N" and "cpN" that the ICU build accepts too.
constexpr TNamedCodePage kAliases[] = {
    {"shift_jis", 932}, {"sjis", 932},     {"gbk", 936},   {"gb2312", 936},
    {"big5", 950},      {"euc-kr", 949},   {"utf-8", CP_UTF8}, {"us-ascii", 20127},
    {"iso-8859-1", 28591}, {"latin1", 28591},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The number a name stands for; 0 when it names none.
UINT CodePageNumber(const std::string& name) {
  const std::string low = Lower(name);
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    const std::string p(prefix);
    if (low.size() > p.size() && low.compare(0, p.size(), p) == 0 &&
        low.find_first_not_of("0123456789", p.size()) == std::string::npos && low.size() - p.size() <= 5)
      return static_cast<UINT>(std::stoul(low.substr(p.size())));
  }
  for (const TNamedCodePage& alias : kAliases)
    if (low == alias.name) return alias.number;
  return 0;
}

// The code page in use: HIVETRIMMER_CODEPAGE when Windows knows it, else the
// system's ANSI code page.
UINT CurrentCodePage() {
  thread_local std::string checkedName;
  thread_local UINT checkedNumber = 0;
  const char* env = std::getenv("HIVETRIMMER_CODEPAGE");
  if (!env || !*env) return ::GetACP();
  if (checkedName != env) {
    checkedName = env;
    const UINT number = CodePageNumber(env);
    checkedNumber = number != 0 && ::IsValidCodePage(number) ? number : 0;
    if (checkedNumber == 0)
      std::fprintf(stderr, "HIVETRIMMER_CODEPAGE: unknown code page \"%s\", using windows-%u\n", env, ::GetACP());
  }
  return checkedNumber ? checkedNumber : ::GetACP();
}

bool IsMultiByte(UINT codePage) {
  CPINFO info{};
  return ::GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
}

std::u16string ToWide(UINT codePage, std::string_view bytes, DWORD flags, bool* ok) {
  *ok = true;
  if (bytes.empty()) return {};
  const int n = ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return {};
  }
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string FromWide(UINT codePage, std::u16string_view text) {
  if (text.empty()) return {};
  // No best fit: a character the code page lacks becomes "?", not a
  // look-alike, so a round trip shows what was lost.
  const DWORD flags = codePage == CP_UTF8 || codePage == 20127 || codePage >= 50000 ? 0 : WC_NO_BEST_FIT_CHARS;
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int n = ::WideCharToMultiByte(codePage, flags, wide, static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(codePage, flags, wide, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::string AnsiCodePageName() { return "windows-" + std::to_string(CurrentCodePage()); }

std::u16string AnsiToUtf16(std::string_view ansi) {
  bool ok = true;
  return ToWide(CurrentCodePage(), ansi, 0, &ok);
}

std::string Utf16ToAnsi(std::u16string_view text) { return FromWide(CurrentCodePage(), text); }

bool Utf8ToUtf16(std::string_view utf8, std::u16string* out) {
  bool ok = true;
  *out = ToWide(CP_UTF8, utf8, MB_ERR_INVALID_CHARS, &ok);
  return ok;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  // Windows writes U+FFFD for a lone surrogate itself.
  return FromWide(CP_UTF8, text);
}

std::string AnsiToUtf8(std::string_view ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }

std::string Utf8ToAnsi(std::string_view utf8) {
  // Malformed sequences become U+FFFD here, and so "?" in the code page.
  bool ok = true;
  return Utf16ToAnsi(ToWide(CP_UTF8, utf8, 0, &ok));
}

bool IsValidUtf8(std::string_view utf8) {
  bool ok = true;
  ToWide(CP_UTF8, utf8, MB_ERR_INVALID_CHARS, &ok);
  return ok;
}

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return std::nullopt;
  std::string ansi = Utf8ToAnsi(utf8);
  if (AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

bool AnsiCodePageIsMultiByte() { return IsMultiByte(CurrentCodePage()); }

bool Utf16ToAnsiExact(std::u16string_view text, std::string* ansi) {
  // The way back shows whatever was substituted on the way there.
  std::string out = Utf16ToAnsi(text);
  if (AnsiToUtf16(out) != text) return false;
  *ansi = std::move(out);
  return true;
}

TAnsiToUtf8::TAnsiToUtf8() : singleByte_(!AnsiCodePageIsMultiByte()) {
  if (!singleByte_) return;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    bytes_[static_cast<std::size_t>(b)] = AnsiToUtf8(std::string_view(&byte, 1));
  }
  asciiItself_ = true;
  for (int b = 1; b < 0x80; ++b)
    if (bytes_[static_cast<std::size_t>(b)] != std::string(1, static_cast<char>(b))) asciiItself_ = false;
}

void TAnsiToUtf8::Append(std::string_view ansi, std::string& out) const {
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

char16_t UnicodeLowerCase(char16_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  wchar_t w = static_cast<wchar_t>(c);
  ::CharLowerBuffW(&w, 1);
  return static_cast<char16_t>(w);
}

std::string AnsiUpperCase(std::string_view ansi) {
  const UINT codePage = CurrentCodePage();
  if (codePage == ::GetACP()) {
    // The system's code page: CharUpperBuffA itself.
    std::string out(ansi);
    if (!out.empty()) ::CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
    return out;
  }
  if (!IsMultiByte(codePage)) {
    // Another single-byte code page: each byte on its own, kept unless its
    // upper case is one character of that code page.
    std::string out(ansi);
    for (char& c : out) {
      bool ok = true;
      std::u16string wide = ToWide(codePage, std::string_view(&c, 1), 0, &ok);
      if (wide.size() != 1) continue;
      wchar_t w = static_cast<wchar_t>(wide[0]);
      ::CharUpperBuffW(&w, 1);
      if (w == static_cast<wchar_t>(wide[0])) continue;
      const std::string back = FromWide(codePage, std::u16string(1, static_cast<char16_t>(w)));
      if (back.size() == 1 && back != "?") c = back[0];
    }
    return out;
  }
  std::u16string wide = AnsiToUtf16(ansi);
  if (!wide.empty()) ::CharUpperBuffW(reinterpret_cast<wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()));
  return Utf16ToAnsi(wide);
}

}  // namespace hv
