// hvtool lang: the language packs the program would find and load.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/hvtool/commands.h"
#include "lang/lang.h"
#include "app/hvtool/data_files.h"
#include "platform/codepage.h"

namespace hv::tool {
namespace {

// Adds '/' unless the folder already ends in '/' or '\': "packs" becomes "packs/", and an empty
// string stays empty.
std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

struct TextNumber {
  bool message = false;
  int number = 0;
};

// "M17" or "I5", either case.
std::optional<TextNumber> ParseTextNumber(const std::string& text) {
  // "m17" gives message 17 and "i5" gives interface text 5. "M" alone, "M17x", "I+5", "I-5" and
  // numbers too large for an int are refused.
  if (text.size() < 2) return std::nullopt;
  TextNumber t;
  const char kind = text[0];
  if (kind == 'M' || kind == 'm') t.message = true;
  else if (kind != 'I' && kind != 'i') return std::nullopt;
  const char* first = text.data() + 1;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, t.number);
  if (ec != std::errc() || end != last || *first == '-' || *first == '+') return std::nullopt;
  return t;
}

}  // namespace

int Lang(const Args& args) {
  std::optional<std::string> dir;
  std::optional<std::string> textArg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dir" || a == "--text") {
      if (i + 1 >= args.size()) return Fail(a + " needs a value");
      (a == "--dir" ? dir : textArg) = args[++i];
    } else {
      return Fail("usage: hvtool lang [--dir DIR] [--text M<number>|I<number>]");
    }
  }
  std::optional<TextNumber> wanted;
  if (textArg) {
    wanted = ParseTextNumber(*textArg);
    if (!wanted) return Fail("--text wants M or I followed by a number, not \"" + *textArg + "\"");
  }

  TLang lang;
  // ProgramDir is set before the folder check, and only a folder given with --dir is checked; the
  // default folder is not.
  lang.ProgramDir = WithSeparator(dir ? *dir : ProgramDirectory());
  if (dir && !std::filesystem::is_directory(*dir))
    return Fail(*dir + (std::filesystem::exists(*dir) ? " is not a folder" : ": no such folder"));

  const int result = lang.LoadLanguage();
  // The pack list is printed before the load result is checked, so it still appears when loading
  // fails.
  if (!wanted) {
    const auto& names = lang.LanguageNames();
    const auto& files = lang.LanguageFiles();
    if (names.empty()) std::printf("no language packs in %s\n", lang.ProgramDir.c_str());
    for (std::size_t p = 0; p < names.size(); ++p) {
      // "*" marks the pack whose index is the current language.
      const bool current = static_cast<int>(p) == lang.CurrentLanguageIndex();
      std::printf("%s %s\t%s\n", current ? "*" : " ", AnsiToUtf8(names[p]).c_str(), files[p].c_str());
    }
  }
  if (result != kLangLoaded) return Fail(lang.LastError());
  if (!wanted) {
    std::printf("loads: %s%s\n", lang.LoadedFile().c_str(),
                lang.CurrentLanguageIndex() < 0 ? " (fallback: no pack for the chosen language)" : "");
    return 0;
  }
  const std::string text = wanted->message ? lang.MessageText(wanted->number) : lang.InterfaceText(wanted->number);
  const std::string utf8 = AnsiToUtf8(text) + "\n";
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}

}  // namespace hv::tool
