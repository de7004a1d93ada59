// The entry editor's rules without its widgets: the start of the fields,
// the record OK builds, the known keys list and the completion.
#include "shell/entryeditor_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Reads in binary, so the line ends the key list writes are compared byte for byte.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The type word keeps the kind in its low byte and the systems in its high byte. For example,
// 0x0602 gives kind 2 (Binary) and systems 0x06 (Win98 and NT4).
TEST(EntryEditorStart, FieldsFollowTheIncomingThemeAndTheEntryShown) {
  const struct {
    const char* theme;
    const char* rootKey;
    uint16_t typeWord;
    std::size_t rootIndex;
    uint8_t kind;
    uint8_t systems;
  } cases[] = {
      // An add over a category: String and Win95 only.
      {"", "", 0x0000, 0, rvkString, sysWin95},
      // A change of a category: no type; a set of no systems shows as Win95.
      {"Network", "", 0x0000, 0, rvkNone, sysWin95},
      // The entry's own kind and systems.
      {"", "HKEY_LOCAL_MACHINE", 0x0602, 2, rvkBinary, sysWin98 | sysNT4},
      {"Speed", "HKEY_DYN_DATA", 0x0F03, 5, rvkInteger, 0x0F},
      // Root key names match exactly; anything else keeps the first.
      {"Speed", "hkey_local_machine", 0x0101, 0, rvkString, sysWin95},
      {"Speed", "HKEY_USERS ", 0x0101, 0, rvkString, sysWin95},
      // Unknown kinds check nothing (an add still starts as String); bits
      // beyond the four systems are not shown.
      {"Speed", "HKEY_USERS", 0x1007, 3, rvkNone, 0},
      {"", "HKEY_USERS", 0xF207, 3, rvkString, sysWin98},
  };
  for (const auto& c : cases) {
    // Only the root key, type word and comment are set. The comment must come back unchanged in
    // every case.
    TEntryEditorSource source;
    source.RootKey = c.rootKey;
    source.TypeWord = c.typeWord;
    source.Comment = "text";
    const TEntryEditorStart start = EntryEditorStart(c.theme, source);
    SCOPED_TRACE(std::string(c.theme) + "/" + c.rootKey + "/" + std::to_string(c.typeWord));
    // The index is the root key's position in the editor's list: HKEY_LOCAL_MACHINE 2, HKEY_USERS
    // 3, HKEY_DYN_DATA 5. A name that matches none of them exactly gives 0.
    EXPECT_EQ(start.RootKeyIndex, c.rootIndex);
    EXPECT_EQ(start.Kind, c.kind);
    EXPECT_EQ(start.Systems, c.systems);
    EXPECT_EQ(start.Comment, "text");
  }
}

// A complete, valid entry that each test changes only where it checks something.
TEntryEditorFields EntryFields() {
  TEntryEditorFields f;
  f.Theme = "Speed";
  f.Version = "4";
  f.RootKey = "HKEY_CURRENT_USER";
  f.Key = "Software\\Test";
  f.Parameter = "Rate";
  f.String = true;
  f.Systems = sysWin95 | sysWin2000;
  f.Comment = "line 1\r\nline 2";
  return f;
}

TEST(BuildEntryRecord, AnEntryTakesEveryFieldTrimmedAndCut) {
  TEntryEditorFields f = EntryFields();
  // Leading and trailing spaces, tabs and CR are trimmed from the caption, key and parameter
  // before they are stored.
  f.Theme = "  Network \t";
  f.Key = " \tSoftware\\Test  ";
  f.Parameter = "  Rate\r";
  const std::optional<TRegItem> item = BuildEntryRecord(f);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Theme.str(), "Network");
  EXPECT_EQ(item->Version.str(), "4");
  EXPECT_EQ(item->RootKey.str(), "HKEY_CURRENT_USER");
  EXPECT_EQ(item->Key.str(), "Software\\Test");
  EXPECT_EQ(item->Parameter.str(), "Rate");
  EXPECT_EQ(item->TypeWord(), (sysWin95 | sysWin2000) << 8 | rvkString);
  EXPECT_EQ(item->Comment(), "line 1\r\nline 2");
  // The builder leaves the path empty. Paths in the tree come from where the node is placed.
  EXPECT_TRUE(item->Path.empty());

  // Over-long fields are cut to their limits: caption 70, key 150, parameter 50, version 5
  // characters.
  f.Theme = std::string(80, 'T');
  f.Key = std::string(200, 'K');
  f.Parameter = std::string(60, 'P');
  f.Version = "123456";
  const std::optional<TRegItem> cut = BuildEntryRecord(f);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->Theme.str(), std::string(70, 'T'));
  EXPECT_EQ(cut->Key.str(), std::string(150, 'K'));
  EXPECT_EQ(cut->Parameter.str(), std::string(50, 'P'));
  EXPECT_EQ(cut->Version.str(), "12345");
}

TEST(BuildEntryRecord, TypeButtonsAndSystems) {
  const struct {
    bool string, binary;
    uint8_t systems;
    uint16_t word;
  } cases[] = {
      {true, false, 0, 0x0001},
      {false, true, sysNT4, 0x0402},
      {false, false, 0x0F, 0x0F03},  // no button checked counts as Integer (DWORD)
  };
  for (const auto& c : cases) {
    TEntryEditorFields f = EntryFields();
    f.String = c.string;
    f.Binary = c.binary;
    f.Systems = c.systems;
    const std::optional<TRegItem> item = BuildEntryRecord(f);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->TypeWord(), c.word);
  }
}

TEST(BuildEntryRecord, MissingCaptionKeyOrCommentRefusesAndIsNamed) {
  using enum TEntryEditorField;
  const struct {
    const char* what;
    void (*change)(TEntryEditorFields&);
    TEntryEditorField missing;  // None: accepted
  } cases[] = {
      {"blank caption", [](TEntryEditorFields& f) { f.Theme = " \t\r\n "; }, Theme},
      {"blank key", [](TEntryEditorFields& f) { f.Key = "   "; }, Key},
      {"no comment", [](TEntryEditorFields& f) { f.Comment.clear(); }, Comment},
      {"blank comment counts", [](TEntryEditorFields& f) { f.Comment = " "; }, None},
      {"empty parameter is the default value", [](TEntryEditorFields& f) { f.Parameter = " "; }, None},
      // The first missing field in the order the dialog shows them.
      {"caption, key and comment missing",
       [](TEntryEditorFields& f) {
         f.Theme.clear();
         f.Key.clear();
         f.Comment.clear();
       },
       Theme},
      {"key and comment missing",
       [](TEntryEditorFields& f) {
         f.Key.clear();
         f.Comment.clear();
       },
       Key},
      // A category needs neither key nor comment.
      {"category without comment",
       [](TEntryEditorFields& f) {
         f.IsNode = true;
         f.Key.clear();
         f.Comment.clear();
       },
       None},
      {"category without caption",
       [](TEntryEditorFields& f) {
         f.IsNode = true;
         f.Theme.clear();
       },
       Theme},
  };
  for (const auto& c : cases) {
    TEntryEditorFields f = EntryFields();
    c.change(f);
    EXPECT_EQ(BuildEntryRecord(f).has_value(), c.missing == None) << c.what;
    EXPECT_EQ(MissingEntryField(f), c.missing) << c.what;
  }
}

TEST(BuildEntryRecord, ACategoryDropsLocationAndType) {
  TEntryEditorFields f = EntryFields();
  // Checking the category box clears the root key, key, parameter and type word, but keeps the
  // caption, version and comment.
  f.IsNode = true;
  const std::optional<TRegItem> item = BuildEntryRecord(f);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Theme.str(), "Speed");
  EXPECT_EQ(item->Version.str(), "4");
  EXPECT_TRUE(item->RootKey.empty());
  EXPECT_TRUE(item->Key.empty());
  EXPECT_TRUE(item->Parameter.empty());
  EXPECT_EQ(item->TypeWord(), 0);
  EXPECT_EQ(item->Comment(), "line 1\r\nline 2");
}

TEST(BuildEntryRecord, CommentIsCutIntoItsFourPieces) {
  TEntryEditorFields f = EntryFields();
  std::string text;
  // 1100 letters go into four pieces of 254 characters. That keeps the first 1016, and the last 84
  // are dropped.
  for (int i = 0; i < 1100; ++i) text += static_cast<char>('a' + i % 26);
  f.Comment = text;
  const std::optional<TRegItem> item = BuildEntryRecord(f);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Comment1.str(), text.substr(0, 254));
  EXPECT_EQ(item->Comment2.str(), text.substr(254, 254));
  EXPECT_EQ(item->Comment3.str(), text.substr(508, 254));
  EXPECT_EQ(item->Comment4.str(), text.substr(762, 254));
}

TEST(MemoText, LineBreaksConvertBothWays) {
  EXPECT_EQ(CommentToMemo("a\r\nb\r\n\r\nc"), "a\nb\n\nc");
  EXPECT_EQ(MemoToComment("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
  // A lone CR (a piece cut between CR and LF elsewhere) is kept as it is.
  EXPECT_EQ(CommentToMemo("a\rb"), "a\rb");
}

// CR, LF and CRLF each end a line. A break at the very end adds no empty line, CR CR gives an
// empty line between, and every other byte, NUL and 0xFF included, is kept.
TEST(KeyList, LinesOfAnyBytes) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\r\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"x\0y\xFF\r\n"s, {"x\0y\xFF"s}},
  };
  // The s literal keeps the embedded NUL, which a plain C string would cut.
  for (const auto& c : cases) EXPECT_EQ(TKeyList::ParseLines(c.bytes), c.lines) << c.bytes;
}

TEST(KeyList, LoadsMissingOrOddFilesWithoutFailing) {
  test::TTempDir dir;
  TKeyList list;
  // A missing file still replaces what the list held, leaving it empty.
  list.Items = {"stale"};
  list.Load(dir.File("none.str"));
  EXPECT_TRUE(list.Items.empty());

  // A folder in the file's place reads as nothing.
  fs::create_directory(dir.path() / "folder.str");
  list.Load(dir.File("folder.str"));
  EXPECT_TRUE(list.Items.empty());

  std::string bytes;
  // Arbitrary bytes that contain every line-break form. Load must give exactly what ParseLines
  // gives for them.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  std::ofstream(dir.File("noise.str"), std::ios::binary) << bytes;
  list.Load(dir.File("noise.str"));
  EXPECT_EQ(list.Items, TKeyList::ParseLines(bytes));
}

TEST(KeyList, NewKeysAreAppendedOnceWhateverTheirCase) {
  test::TTempDir dir;
  const std::string file = dir.File("ComKeys.str");
  TKeyList list;
  list.Load(file);
  // Each key is written to the file on its own line, ending in CRLF.
  ASSERT_TRUE(list.AddAndSave("Software\\Classes", file));
  EXPECT_EQ(ReadAll(file), "Software\\Classes\r\n");

  // Letter case is ignored, also beyond ASCII (windows-1252 e acute).
  ASSERT_TRUE(list.AddAndSave("software\\classes", file));
  ASSERT_TRUE(list.AddAndSave("Caf\xE9", file));
  ASSERT_TRUE(list.AddAndSave("CAF\xC9", file));
  EXPECT_EQ(ReadAll(file), "Software\\Classes\r\nCaf\xE9\r\n");
  EXPECT_TRUE(list.Contains("SOFTWARE\\CLASSES"));
  EXPECT_FALSE(list.Contains("Software"));

  // A key stays one line.
  ASSERT_TRUE(list.AddAndSave("Two\r\nLines", file));
  TKeyList again;
  again.Load(file);
  EXPECT_EQ(again.Items, (std::vector<std::string>{"Software\\Classes", "Caf\xE9", "TwoLines"}));
}

TEST(KeyList, TheUsersCopyIsMergedOverTheShippedList) {
  test::TTempDir dir;
  const std::string shipped = dir.File("shipped.str");
  const std::string own = dir.File("own.str");
  std::ofstream(shipped, std::ios::binary) << "Software\\A\r\nSoftware\\B\r\n";
  TKeyList list;
  // A missing user copy is read as empty, so only the shipped keys load.
  list.LoadMerged(shipped, own);  // no copy of the user's yet
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Software\\A", "Software\\B"}));
  // A new key goes to the user's copy, with the shipped ones.
  ASSERT_TRUE(list.AddAndSave("Software\\Mine", own));
  EXPECT_EQ(ReadAll(shipped), "Software\\A\r\nSoftware\\B\r\n");
  // A newer shipped list still brings its keys; the user's stay, once each.
  std::ofstream(shipped, std::ios::binary) << "Software\\A\r\nSoftware\\C\r\n";
  TKeyList again;
  again.LoadMerged(shipped, own);
  // Shipped keys come first in their file's order, then the user's keys not already listed. A
  // appears once, and B stays through the user's copy.
  EXPECT_EQ(again.Items,
            (std::vector<std::string>{"Software\\A", "Software\\C", "Software\\B", "Software\\Mine"}));
  // One folder for both: one file.
  TKeyList same;
  // With the same path for both, the file is read once, so no key is doubled.
  same.LoadMerged(own, own);
  EXPECT_EQ(same.Items, (std::vector<std::string>{"Software\\A", "Software\\B", "Software\\Mine"}));
}

TEST(KeyList, AFileThatCannotBeWrittenIsReportedAndNotListed) {
  test::TTempDir dir;
  fs::create_directory(dir.path() / "ComKeys.str");
  TKeyList list;
  std::string error;
  // A folder in the file's place makes the save fail. The error names the file, and the refused
  // key is not kept in the list.
  EXPECT_FALSE(list.AddAndSave("Software\\New", dir.File("ComKeys.str"), &error));
  EXPECT_NE(error.find("ComKeys.str"), std::string::npos) << error;
  EXPECT_TRUE(list.Items.empty());
}

TEST(Completion, FirstItemBeginningWithTheTextAsciiCaseIgnored) {
  const std::vector<std::u16string> items = {u"Control Panel\\Desktop", u"Software\\Classes", u"Software\\Wine",
                                             u"\u00E9t\u00E9", u"ab"};
  const struct {
    std::u16string typed;
    std::optional<std::size_t> item;
    std::u16string rest;
  } cases[] = {
      {u"soft", 1, u"ware\\Classes"},
      {u"SOFTWARE\\w", 2, u"ine"},
      {u"", 0, u"Control Panel\\Desktop"},
      {u"Software\\Classes", 1, u""},
      {u"x", std::nullopt, u""},
      {u"abc", std::nullopt, u""},  // longer than the item
      {u"\u00E9", 3, u"t\u00E9"},
      {u"\u00C9", std::nullopt, u""},  // only a to z are compared without case
  };
  for (const auto& c : cases) {
    // FindCompletion gives the first item that begins with the typed text, comparing a to z
    // without case, and Rest is what follows that many characters. An empty typed text matches the
    // first item in full.
    const std::optional<TCompletion> found = FindCompletion(items, c.typed);
    ASSERT_EQ(found.has_value(), c.item.has_value());
    if (!found) continue;
    EXPECT_EQ(found->Item, *c.item);
    EXPECT_EQ(found->Rest, c.rest);
  }
  // With no items there is nothing to complete, even for empty text.
  EXPECT_FALSE(FindCompletion({}, u""));
}

}  // namespace
}  // namespace hv
