#include "lang/lang.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/textrules.h"
#include "platform/codepage.h"
#include "platform/plainfile.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Packs are a few kilobytes; anything this big is not one, and reading it
// whole would only waste memory.
constexpr std::uintmax_t kMaxPackBytes = 16u * 1024u * 1024u;

std::string Cut(std::string_view text) { return std::string(text.substr(0, kLangTextMax)); }

bool ReadWholeFile(const std::string& fileName, std::string* data, std::string* error) {
  std::string reason;
  if (ReadPlainFile(fileName, kMaxPackBytes, data, &reason)) return true;
  *error = ReasonWithoutName(reason, fileName);
  return false;
}

// Lines end at CR LF, LF or CR.
std::vector<std::string_view> SplitLines(std::string_view data) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.push_back(data.substr(start, i - start));
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < data.size()) lines.push_back(data.substr(start));
  return lines;
}

// Name look-up over "name=text" lines: names without regard to case, the
// first line of a name counts, the text is everything after the first "=".
using TNameIndex = std::unordered_map<std::string, std::string>;

TNameIndex IndexPlainList(const std::vector<std::string_view>& lines) {
  TNameIndex index;
  for (std::string_view line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    index.try_emplace(AnsiUpperCase(line.substr(0, eq)), Cut(line.substr(eq + 1)));
  }
  return index;
}

std::optional<std::string> Find(const TNameIndex& index, std::string_view name) {
  const auto it = index.find(AnsiUpperCase(name));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

// The number of a name made of prefix and a plain decimal number ("M17"),
// as the look-up by "M" followed by the number would find it.
std::optional<std::size_t> NumberOfName(const std::string& upperName, char prefix) {
  if (upperName.size() < 2 || upperName.size() > 11 || upperName[0] != prefix) return std::nullopt;
  if (upperName[1] == '0' && upperName.size() > 2) return std::nullopt;
  std::size_t n = 0;
  for (std::size_t i = 1; i < upperName.size(); ++i) {
    const char c = upperName[i];
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// Fills texts from the names prefix0 .. prefix<count> of index. The count
// line itself is entry 0. A count below 0 leaves the list empty.
void FillTexts(const TNameIndex& index, char prefix, int32_t count, TPackTexts& texts) {
  texts.Clear();
  if (count < 0) return;
  texts.SetCount(static_cast<std::size_t>(count) + 1);
  for (const auto& [name, text] : index) {
    const auto n = NumberOfName(name, prefix);
    if (n && *n <= static_cast<std::size_t>(count)) texts.Set(*n, text);
  }
}

// Reads the count line prefix0 of index; false with *error when it is
// missing or no number.
bool ReadCount(const TNameIndex& index, char prefix, bool missingIsZero, int32_t* count, std::string* error) {
  const std::string name = std::string(1, prefix) + "0";
  const auto text = Find(index, name);
  if (!text) {
    if (missingIsZero) {
      *count = 0;
      return true;
    }
    *error = "the line \"" + name + "\" (the highest " + (prefix == 'I' ? "interface text" : "message") +
             " number) is missing";
    return false;
  }
  const auto n = ParseIntegerText(*text);
  if (!n) {
    *error = "the line \"" + name + "\" holds \"" + *text + "\", which is not a number";
    return false;
  }
  *count = *n;
  return true;
}

// The sectioned layout, read as the Windows profile functions read it:
// "[section]" headings, "name=value" lines with blanks around name and value
// dropped, sections and names without regard to case, the first one counts.
std::unordered_map<std::string, TNameIndex> IndexSections(const std::vector<std::string_view>& lines) {
  std::unordered_map<std::string, TNameIndex> sections;
  TNameIndex* current = nullptr;
  for (std::string_view line : lines) {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const std::size_t close = trimmed.find(']');
      const std::size_t length = close == std::string::npos ? std::string::npos : close - 1;
      current = &sections[AnsiUpperCase(Trim(std::string_view(trimmed).substr(1, length)))];
      continue;
    }
    const std::size_t eq = trimmed.find('=');
    if (!current || eq == std::string::npos) continue;
    const std::string_view view(trimmed);
    current->try_emplace(AnsiUpperCase(Trim(view.substr(0, eq))), Cut(Trim(view.substr(eq + 1))));
  }
  return sections;
}

bool ReadSection(const std::unordered_map<std::string, TNameIndex>& sections, const std::string& section,
                 char prefix, TPackTexts& texts, std::string* error) {
  static const TNameIndex kEmpty;
  const auto it = sections.find(AnsiUpperCase(section));
  const TNameIndex& index = it == sections.end() ? kEmpty : it->second;
  int32_t count = 0;
  if (!ReadCount(index, prefix, true, &count, error)) {
    *error = "section [" + section + "]: " + *error;
    return false;
  }
  FillTexts(index, prefix, count, texts);
  texts.SetMissingText(" ");
  return true;
}

bool EndsWithSeparator(const std::string& dir) {
  return !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
}

// dir followed by name; a separator is put between them when dir lacks one.
std::string JoinDir(const std::string& dir, const std::string& name) {
  if (dir.empty() || EndsWithSeparator(dir)) return dir + name;
  return dir + static_cast<char>(fs::path::preferred_separator) + name;
}

std::string FileNamePart(const std::string& fileName) {
  const std::size_t sep = fileName.find_last_of("/\\");
  return sep == std::string::npos ? fileName : fileName.substr(sep + 1);
}

// "*" followed by ext, matched without regard to case as the Windows file
// search does.
bool MatchesExtension(const std::string& fileName, const std::string& ext) {
  if (fileName.size() < ext.size()) return false;
  return AnsiUpperCase(std::string_view(fileName).substr(fileName.size() - ext.size())) == AnsiUpperCase(ext);
}

}  // namespace

const std::string& TPackTexts::At(std::size_t k) const {
  const auto it = texts_.find(k);
  return it == texts_.end() ? missing_ : it->second;
}

void TPackTexts::Clear() {
  count_ = 0;
  missing_.clear();
  texts_.clear();
}

TLang::TLang(std::shared_ptr<TLangChoiceStore> store) : store_(std::move(store)) {}

std::string TLang::InterfaceText(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= interfaceTexts_.Count()) return kLangErrorText;
  return interfaceTexts_.At(static_cast<std::size_t>(k));
}

std::string TLang::MessageText(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= messageTexts_.Count()) return kLangErrorText;
  return messageTexts_.At(static_cast<std::size_t>(k));
}

std::optional<std::string> TLang::ReadPackHeader(const std::string& fileName) const {
  std::string data, error;
  if (!ReadWholeFile(fileName, &data, &error)) return std::nullopt;
  const TNameIndex index = IndexPlainList(SplitLines(data));
  const auto program = Find(index, "Program");
  if (!program || program->empty() || *program != ProgramName) return std::nullopt;
  auto language = Find(index, "Language");
  if (!language || language->empty()) return std::nullopt;
  return language;
}

bool TLang::ScanPacks(const std::string& folder, std::vector<std::string>& names,
                      std::vector<std::string>& paths) {
  names.clear();
  paths.clear();
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    std::error_code typeError;
    if (MatchesExtension(fileName, LangExt) && it->is_regular_file(typeError)) {
      const std::string path = JoinDir(folder, fileName);
      if (auto name = ReadPackHeader(path)) {
        names.push_back(std::move(*name));
        paths.push_back(path);
      }
    }
    if (ProcessMessages) ProcessMessages();
  }
  return !names.empty();
}

std::optional<std::string> TLang::ReadStoredLanguage() const {
  if (!store_) return std::nullopt;
  auto name = store_->ReadChoice(RootKey, IniKey, RegParameter);
  if (name) *name = Cut(*name);
  return name;
}

int TLang::FindLanguages(std::vector<std::string>& paths, std::vector<std::string>& names) {
  ScanPacks(ProgramDir, names, paths);
  const std::string wanted = ReadStoredLanguage().value_or(DefaultLangName);
  const std::string wantedUpper = AnsiUpperCase(wanted);
  for (std::size_t p = 0; p < names.size(); ++p) {
    if (AnsiUpperCase(names[p]) == wantedUpper) {
      DefaultLangName = wanted;
      DefaultLangFile = paths[p];
      return static_cast<int>(p);
    }
  }
  return -1;
}

bool TLang::ReadPack(const std::string& fileName, TPackTexts& interfaceTexts, TPackTexts& messageTexts,
                     std::string* error) const {
  if (LangCoded) {
    *error = "coded language packs are not supported";
    return false;
  }
  std::string data;
  if (!ReadWholeFile(fileName, &data, error)) return false;
  const std::vector<std::string_view> lines = SplitLines(data);
  if (AsIniFile) {
    const auto sections = IndexSections(lines);
    return ReadSection(sections, Section1, 'I', interfaceTexts, error) &&
           ReadSection(sections, Section2, 'M', messageTexts, error);
  }
  const TNameIndex index = IndexPlainList(lines);
  int32_t messageCount = 0, interfaceCount = 0;
  if (!ReadCount(index, 'M', false, &messageCount, error) || !ReadCount(index, 'I', false, &interfaceCount, error))
    return false;
  FillTexts(index, 'M', messageCount, messageTexts);
  FillTexts(index, 'I', interfaceCount, interfaceTexts);
  return true;
}

int TLang::LoadLanguage() {
  lastError_.clear();
  const std::string previousName = DefaultLangName;
  const std::string previousFile = DefaultLangFile;

  currentLanguageIndex_ = FindLanguages(languageFiles_, languageNames_);
  // A language that is not found falls back to the default file in the
  // program directory, taken without checking whose pack it is.
  const std::string pack =
      currentLanguageIndex_ >= 0 ? DefaultLangFile : JoinDir(ProgramDir, FileNamePart(DefaultLangFile));

  std::error_code ec;
  if (!fs::exists(pack, ec)) {
    lastError_ = "no language pack: " + pack + " does not exist";
    return kLangNoPack;
  }

  // Read into fresh lists first: a pack that cannot be used changes nothing.
  TPackTexts interfaceTexts, messageTexts;
  std::string error;
  if (!ReadPack(pack, interfaceTexts, messageTexts, &error)) {
    lastError_ = pack + ": " + error;
    DefaultLangName = previousName;
    DefaultLangFile = previousFile;
    currentLanguageIndex_ = -1;
    for (std::size_t p = 0; p < languageFiles_.size() && !loadedFile_.empty(); ++p) {
      if (languageFiles_[p] == loadedFile_) {
        currentLanguageIndex_ = static_cast<int>(p);
        break;
      }
    }
    return kLangBadPack;
  }
  interfaceTexts_ = std::move(interfaceTexts);
  messageTexts_ = std::move(messageTexts);
  loadedFile_ = pack;
  return kLangLoaded;
}

int TLang::SelectLanguage(const std::string& name) {
  lastError_.clear();
  std::string error = "no place to store the language choice";
  const bool stored = store_ && store_->WriteChoice(IniKey, RegParameter, name, &error);
  DefaultLangName = name;
  if (!stored) {
    lastError_ = "cannot store the language choice: " + error;
    return 0;
  }
  return 1;
}

}  // namespace hv
