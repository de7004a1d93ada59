/*
 * Gives the entry editor its start values and checks and builds its record, converts comment line
 * ends between CR LF and LF, keeps the known-key list file and finds key completions.
 * EntryEditorStart splits the shown entry's type word: low byte the kind, high byte the systems.
 * BuildEntryRecord first asks MissingEntryField, so the two always agree on which fields are
 * enough. TKeyList reads through ParseLines and writes Text through TSafeFileWriter, and
 * AddAndSave takes its append back when the save fails, so Items keeps matching the file.
 */
#include "shell/entryeditor_rules.h"

#include <algorithm>
#include <cstdio>

#include "core/textrules.h"
#include "platform/codepage.h"
#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv {

TEntryEditorStart EntryEditorStart(std::string_view incomingTheme, const TEntryEditorSource& source) {
  TEntryEditorStart start;
  // A new item starts as a String entry unless the entry shown says otherwise.
  if (incomingTheme.empty()) start.Kind = rvkString;
  // The comparison is exact, case included; a root key not in the list leaves index 0,
  // HKEY_CLASSES_ROOT.
  for (std::size_t i = 0; i < kEditorRootKeys.size(); ++i) {
    if (source.RootKey == kEditorRootKeys[i]) {
      start.RootKeyIndex = i;
      break;
    }
  }
  // TypeWord 0x0302, for example, splits into the kind byte 0x02 and the systems byte 0x03.
  const uint8_t kind = static_cast<uint8_t>(source.TypeWord & 0xFF);
  // A kind outside rvkString..rvkInteger keeps what was set above: rvkString for a new item,
  // otherwise rvkNone, so no type button is checked.
  if (kind >= rvkString && kind <= rvkInteger) start.Kind = kind;
  const uint8_t systems = static_cast<uint8_t>(source.TypeWord >> 8);
  // With no system bit set, only Win95 is ticked; otherwise bits outside the four boxes are masked
  // away.
  start.Systems = systems == 0 ? uint8_t(sysWin95) : uint8_t(systems & (sysWin95 | sysWin98 | sysNT4 | sysWin2000));
  start.Comment = source.Comment;
  return start;
}

TEntryEditorField MissingEntryField(const TEntryEditorFields& fields) {
  // The caption and key are checked after Trim, the comment as it stands, so a comment of spaces
  // only passes.
  if (Trim(fields.Theme).empty()) return TEntryEditorField::Theme;
  // A category needs nothing more; an entry a key, and it must say what it does.
  if (fields.IsNode) return TEntryEditorField::None;
  if (Trim(fields.Key).empty()) return TEntryEditorField::Key;
  if (fields.Comment.empty()) return TEntryEditorField::Comment;
  return TEntryEditorField::None;
}

std::optional<TRegItem> BuildEntryRecord(const TEntryEditorFields& fields) {
  if (MissingEntryField(fields) != TEntryEditorField::None) return std::nullopt;
  TRegItem item;
  item.Theme = Trim(fields.Theme);
  item.Version = fields.Version;
  item.SetComment(fields.Comment);
  // A category has no location and no type.
  if (fields.IsNode) return item;
  item.RootKey = fields.RootKey;
  item.Key = Trim(fields.Key);
  item.Parameter = Trim(fields.Parameter);
  item.Systems = fields.Systems;
  // String wins when both flags are set; with neither, the entry is an Integer.
  item.Kind = fields.String ? rvkString : fields.Binary ? rvkBinary : rvkInteger;
  return item;
}

std::string CommentToMemo(std::string_view comment) {
  std::string memo;
  memo.reserve(comment.size());
  for (std::size_t i = 0; i < comment.size(); ++i) {
    // Only a CR directly followed by LF is dropped, and a lone CR stays: "a\r\nb\r" becomes
    // "a\nb\r".
    if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') continue;
    memo += comment[i];
  }
  return memo;
}

std::string MemoToComment(std::string_view memo) {
  std::string comment;
  // Leaves room for one added CR per sixteen characters before the string has to grow.
  comment.reserve(memo.size() + memo.size() / 16);
  for (const char c : memo) {
    // "a\nb" becomes "a\r\nb".
    if (c == '\n') comment += '\r';
    comment += c;
  }
  return comment;
}

// ---------------------------------------------------------------- TKeyList

std::vector<std::string> TKeyList::ParseLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // A CR LF pair ends one line, not two, and empty lines are kept: "a\r\n\nb" gives "a", "" and
    // "b".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A terminator at the very end adds no empty last line.
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string TKeyList::Text() const {
  std::string text;
  for (const std::string& item : Items) text += item + "\r\n";
  return text;
}

void TKeyList::Load(const std::string& fileName) {
  // Cleared first, so a failed read leaves the list empty, not stale.
  Items.clear();
  // A missing or unreadable list only means no completion.
  std::string bytes;
  if (ReadPlainFile(fileName, kSmallFileLimit, &bytes, nullptr)) Items = ParseLines(bytes);
}

void TKeyList::LoadMerged(const std::string& shipped, const std::string& own) {
  Load(shipped);
  // With one file, the keys from Load are already the whole list.
  if (own == shipped) return;
  TKeyList added;
  added.Load(own);
  // Contains ignores case, so a user key differing only in case is skipped; repeats within the
  // user's own file collapse too, since each added key joins Items before the next check.
  for (std::string& key : added.Items)
    if (!Contains(key)) Items.push_back(std::move(key));
}

bool TKeyList::Save(const std::string& fileName, std::string* error) const {
  TSafeFileWriter writer;
  if (!writer.Open(fileName) || !writer.Write(Text()) || !writer.Commit()) {
    if (error) *error = writer.Error();
    return false;
  }
  return true;
}

bool TKeyList::Contains(std::string_view key) const {
  // Both sides are upper-cased on every comparison, so each call costs one pass over the whole
  // list.
  const std::string wanted = AnsiUpperCase(key);
  return std::any_of(Items.begin(), Items.end(),
                     [&](const std::string& item) { return AnsiUpperCase(item) == wanted; });
}

bool TKeyList::AddAndSave(std::string_view key, const std::string& fileName, std::string* error) {
  std::string line;
  // Breaks are removed before the duplicate check, so "a\r\nb" is both compared and stored as
  // "ab".
  for (const char c : key)
    if (c != '\r' && c != '\n') line += c;
  if (Contains(line)) return true;
  Items.push_back(line);
  if (Save(fileName, error)) return true;
  // The list keeps matching the file.
  Items.pop_back();
  return false;
}

// ---------------------------------------------------------------- completion

namespace {
// Only a to z are mapped; any other letter, accented ones included, must match exactly.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
}  // namespace

std::optional<TCompletion> FindCompletion(const std::vector<std::u16string>& items, std::u16string_view typed) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::u16string& item = items[i];
    // An item shorter than the typed text cannot begin with it.
    if (item.size() < typed.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < typed.size() && match; ++k) match = AsciiUpper(item[k]) == AsciiUpper(typed[k]);
    // The first match in list order wins: items "HKEY" and "Hive" with "h" typed give item 0, rest
    // "KEY"; an empty typed text gives the first item whole.
    if (match) return TCompletion{i, item.substr(typed.size())};
  }
  return std::nullopt;
}

}  // namespace hv
