/*
 * Unit tests of TLang on the per-test program folder and in-memory choice store from LangTest.
 * They cover the header rules of packs, scanning a folder for packs, loading the interface and
 * message lists with their counts, choosing which pack loads, and the sectioned layout.
 * LoadLanguage scans ProgramDir and loads the pack whose Language matches the stored choice, or
 * else english.lng, and InterfaceText and MessageText then read the lists it filled. A load that
 * fails leaves the texts of the previous load in place, and any look-up outside the loaded count
 * answers kError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "lang/lang.h"
#include "lang/lang_fixture.h"

namespace hv::test {
namespace {

// Text that every failed look-up answers, including look-ups made before anything has loaded.
const std::string kError = "Error in language pak";

// --- Pack header -----------------------------------------------------------

struct HeaderCase {
  const char* what;
  std::string content;
  // nullopt means the file is not accepted as a pack of this program.
  std::optional<std::string> language;
};

TEST_F(LangTest, PackHeaderRules) {
  // The Program value must match exactly, case included, and only the first Program line counts.
  // Key names match in any case, the value is everything after the first =, and a Language value
  // is cut to 255 characters. An empty first Language line rejects the pack even when a later one
  // is filled.
  const std::vector<HeaderCase> cases = {
      {"plain pack", "Program=Hivetrimmer\r\nLanguage=English\r\n", "English"},
      {"names in any case", "PROGRAM=Hivetrimmer\nlanguage=Deutsch\n", "Deutsch"},
      {"CR line ends, ANSI name", "Program=Hivetrimmer\rLanguage=Fran\xE7" "ais\r", "Fran\xE7" "ais"},
      {"no line end at the end", "Language=Dansk\r\nProgram=Hivetrimmer", "Dansk"},
      {"text after the first =", "Program=Hivetrimmer\nLanguage=A=B\n", "A=B"},
      {"long name cut", "Program=Hivetrimmer\nLanguage=" + std::string(300, 'x'), std::string(255, 'x')},
      {"program value in other case", "Program=hivetrimmer\nLanguage=English\n", std::nullopt},
      {"other program", "Program=Othertool\nLanguage=English\n", std::nullopt},
      {"program with trailing blank", "Program=Hivetrimmer \nLanguage=English\n", std::nullopt},
      {"blank before =", "Program =Hivetrimmer\nLanguage=English\n", std::nullopt},
      {"first Program line counts", "Program=Other\nProgram=Hivetrimmer\nLanguage=English\n", std::nullopt},
      {"program missing", "Language=English\n", std::nullopt},
      {"program empty", "Program=\nLanguage=English\n", std::nullopt},
      {"language missing", "Program=Hivetrimmer\n", std::nullopt},
      {"language empty", "Program=Hivetrimmer\nLanguage=\nLanguage=English\n", std::nullopt},
      {"empty file", "", std::nullopt},
      {"binary bytes", std::string("\0\xFF\xFE=\r\n\0Program", 14), std::nullopt},
  };
  for (const HeaderCase& c : cases) {
    // Every case overwrites the same x.lng, so no case sees another's content.
    EXPECT_EQ(lang.ReadPackHeader(Write("x.lng", c.content)), c.language) << c.what;
  }
  // A missing file and a folder with the .lng extension are both refused rather than raising an
  // error.
  EXPECT_EQ(lang.ReadPackHeader(dir.File("missing.lng")), std::nullopt);
  std::filesystem::create_directory(dir.File("folder.lng"));
  EXPECT_EQ(lang.ReadPackHeader(dir.File("folder.lng")), std::nullopt);
}

// --- Scanning --------------------------------------------------------------

TEST_F(LangTest, ScanListsEveryPackOfThisProgramWithItsPath) {
  Write("english.lng", Pack("English", ""));
  Write("deutsch.lng", Pack("Deutsch", ""));
  Write("FR.LNG", Pack("Fran\xE7" "ais", ""));  // the extension matches without regard to case
  Write("other.lng", "Program=Othertool\r\nLanguage=Other\r\n");
  Write("notes.txt", Pack("Text", ""));
  std::filesystem::create_directory(dir.File("sub.lng"));

  int entries = 0;
  // The callback runs for all six folder entries, including the folder and notes.txt, which are
  // not packs.
  lang.ProcessMessages = [&] { ++entries; };
  // The lists start with stale entries to show that ScanPacks replaces their contents rather than
  // appending to them.
  std::vector<std::string> names = {"stale"}, paths = {"stale"};
  ASSERT_TRUE(lang.ScanPacks(lang.ProgramDir, names, paths));
  EXPECT_EQ(entries, 6);  // once after every entry of the folder

  ASSERT_EQ(names.size(), paths.size());
  std::vector<std::pair<std::string, std::string>> found;
  for (std::size_t i = 0; i < names.size(); ++i) found.emplace_back(names[i], paths[i]);
  // Sorting makes the check independent of the order in which the folder is listed.
  std::sort(found.begin(), found.end());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Deutsch", dir.File("deutsch.lng")},
      {"English", dir.File("english.lng")},
      {"Fran\xE7" "ais", dir.File("FR.LNG")},
  };
  EXPECT_EQ(found, expected);
}

TEST_F(LangTest, ScanOfAFolderWithoutPacksEmptiesTheLists) {
  Write("other.lng", "Program=Othertool\r\nLanguage=Other\r\n");
  std::vector<std::string> names = {"stale"}, paths = {"stale"};
  // false when no pack of this program is found, and both lists are emptied.
  EXPECT_FALSE(lang.ScanPacks(lang.ProgramDir, names, paths));
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(paths.empty());
  // A folder that does not exist also answers false.
  EXPECT_FALSE(lang.ScanPacks(dir.File("no-such-folder"), names, paths));
}

// --- Counts and look-ups ---------------------------------------------------

TEST_F(LangTest, NumbersWithinTheCountWithoutALineAreEmptyAndBeyondItAnError) {
  // The plain layout reads the numbered names whether or not section lines are present.
  Write("english.lng", Pack("English",
                            "[Interface]\r\nI0=3\r\nI1=one\r\nI3=three\r\nI4=beyond the count\r\n"
                            "[Messages]\r\nM0=2\r\nm1=first\r\nM2=second\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.InterfaceText(1), "one");
  // I2 lies within the count of 3 but has no line, so it reads as empty and not as an error.
  EXPECT_EQ(lang.InterfaceText(2), "");
  EXPECT_EQ(lang.InterfaceText(3), "three");
  // I4 has a line, but the count I0=3 allows only numbers 0 to 3.
  EXPECT_EQ(lang.InterfaceText(4), kError);
  EXPECT_EQ(lang.InterfaceText(0), "3");  // the count line's own text
  EXPECT_EQ(lang.InterfaceText(-1), kError);
  // m1 is found although written in lower case.
  EXPECT_EQ(lang.MessageText(1), "first");
  EXPECT_EQ(lang.MessageText(2), "second");
  EXPECT_EQ(lang.MessageText(3), kError);
  // Each list holds its count plus the 0 entry: 3+1=4 interface texts and 2+1=3 messages.
  EXPECT_EQ(lang.InterfaceTexts().Count(), 4u);
  EXPECT_EQ(lang.MessageTexts().Count(), 3u);
}

TEST_F(LangTest, MessageCountMinusOneGivesNoMessages) {
  // A count of -1 leaves no entries at all, so even number 0 answers the error text.
  Write("english.lng", Pack("English", "I0=1\r\nI1=Caption\r\nM0=-1\r\nM1=never read\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  for (int k : {0, 1, 2, 58}) EXPECT_EQ(lang.MessageText(k), kError) << k;
  EXPECT_EQ(lang.InterfaceText(1), "Caption");
}

TEST_F(LangTest, HugeCountCostsNothing) {
  // I0 is the largest int, and M0 gives the same value in $ hex notation, which the count reader
  // accepts.
  Write("english.lng", Pack("English", "I0=2147483647\r\nI2000000000=far\r\nM0=$7FFFFFFF\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.InterfaceText(2000000000), "far");
  // 5 lies within the huge count and has no line, so it reads as empty.
  EXPECT_EQ(lang.InterfaceText(5), "");
  EXPECT_EQ(lang.MessageText(2147483647), "");
}

TEST_F(LangTest, TextLinesFollowTheLineRules) {
  const std::string longText(300, 'a');
  // \n, \r and \r\n all end a line here.
  Write("english.lng", Pack("English",
                            "I0=6\nI5=Value=x=y\rI1=\r\nI2=" + longText +
                                "\nI3=first\nI3=second\ni4=lower case name\n I6=blank before the name\n"
                                "M0=1\nM1=" +
                                std::string("caf\xE9") + "\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  // Only the first = splits the name from the text.
  EXPECT_EQ(lang.InterfaceText(5), "Value=x=y");
  EXPECT_EQ(lang.InterfaceText(1), "");
  // Texts are cut to 255 characters.
  EXPECT_EQ(lang.InterfaceText(2), longText.substr(0, 255));
  // When a number is repeated, the first line wins.
  EXPECT_EQ(lang.InterfaceText(3), "first");
  EXPECT_EQ(lang.InterfaceText(4), "lower case name");
  EXPECT_EQ(lang.InterfaceText(6), "");  // " I6" is another name
  // TLang keeps the pack's raw byte 0xE9 unchanged; only the hvtool output converts it to UTF-8.
  EXPECT_EQ(lang.MessageText(1), "caf\xE9");
}

TEST_F(LangTest, NothingLoadedAnswersTheErrorText) {
  EXPECT_EQ(lang.MessageText(1), kError);
  EXPECT_EQ(lang.InterfaceText(0), kError);
}

// --- Packs that cannot be used ---------------------------------------------

struct BadPackCase {
  const char* what;
  std::string body;
  const char* named;  // what the error names
};

TEST_F(LangTest, PackWithoutUsableCountIsRejectedAndThePreviousTextsStay) {
  // After each bad load the previous texts, DefaultLangFile and the current index must all stay as
  // they were.
  const std::string good = Pack("English", "I0=1\r\nI1=Old caption\r\nM0=1\r\nM1=Old message\r\n");
  const std::vector<BadPackCase> cases = {
      {"I0 missing", "M0=1\r\nM1=New\r\nI1=New\r\n", "I0"},
      {"M0 missing", "I0=1\r\nI1=New\r\nM1=New\r\n", "M0"},
      {"I0 not a number", "I0=ten\r\nI1=New\r\nM0=1\r\nM1=New\r\n", "I0"},
      {"M0 empty", "I0=1\r\nI1=New\r\nM0=\r\nM1=New\r\n", "M0"},
      {"M0 with a trailing blank", "I0=1\r\nI1=New\r\nM0=1 \r\nM1=New\r\n", "M0"},
      {"M0 out of range", "I0=1\r\nI1=New\r\nM0=99999999999\r\nM1=New\r\n", "M0"},
  };
  for (const BadPackCase& c : cases) {
    // The good pack is reloaded in each round so every case starts from a loaded state.
    Write("english.lng", good);
    ASSERT_EQ(lang.LoadLanguage(), kLangLoaded) << c.what;
    const std::string loadedFile = lang.DefaultLangFile;

    Write("english.lng", Pack("English", c.body));
    EXPECT_EQ(lang.LoadLanguage(), kLangBadPack) << c.what;
    EXPECT_NE(lang.LastError().find(c.named), std::string::npos) << c.what << ": " << lang.LastError();
    EXPECT_EQ(lang.InterfaceText(1), "Old caption") << c.what;
    EXPECT_EQ(lang.MessageText(1), "Old message") << c.what;
    EXPECT_EQ(lang.DefaultLangFile, loadedFile) << c.what;
    // English is the only pack listed, so it has index 0.
    EXPECT_EQ(lang.CurrentLanguageIndex(), 0) << c.what;
  }
}

TEST_F(LangTest, FirstPackWithoutCountLeavesNothingLoaded) {
  Write("english.lng", Pack("English", "I1=Caption\r\nM1=Message\r\n"));
  EXPECT_EQ(lang.LoadLanguage(), kLangBadPack);
  EXPECT_EQ(lang.InterfaceText(1), kError);
  EXPECT_EQ(lang.MessageText(1), kError);
  EXPECT_EQ(lang.CurrentLanguageIndex(), -1);
  // With nothing loaded, DefaultLangFile keeps the bare file name while LoadedFile stays empty.
  EXPECT_EQ(lang.DefaultLangFile, "english.lng");
  EXPECT_TRUE(lang.LoadedFile().empty());
}

TEST_F(LangTest, FallbackThatIsAFolderIsReported) {
  std::filesystem::create_directory(dir.File("english.lng"));
  // A folder named english.lng counts as a bad pack, and the error says so.
  EXPECT_EQ(lang.LoadLanguage(), kLangBadPack);
  EXPECT_NE(lang.LastError().find("folder"), std::string::npos) << lang.LastError();
}

TEST_F(LangTest, CodedPacksAreRefused) {
  Write("english.lng", Pack("English", "I0=0\r\nM0=0\r\n"));
  // With LangCoded set, a plain-text pack is refused and the error mentions "coded".
  lang.LangCoded = true;
  EXPECT_EQ(lang.LoadLanguage(), kLangBadPack);
  EXPECT_NE(lang.LastError().find("coded"), std::string::npos);
}

// --- Choosing the language -------------------------------------------------

TEST_F(LangTest, StoredNameChoosesThePackWithoutRegardToCase) {
  Write("a.lng", Pack("Deutsch", "I0=0\r\nM0=1\r\nM1=from a\r\n"));
  Write("b.lng", Pack("DEUTSCH", "I0=0\r\nM0=1\r\nM1=from b\r\n"));
  Write("english.lng", Pack("English", "I0=0\r\nM0=1\r\nM1=from english\r\n"));
  // The stored name is compared with the Language values without regard to case.
  store->Store("dEuTsCh");

  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  ASSERT_EQ(lang.LanguageNames().size(), 3u);
  // Both packs match; the one listed first wins.
  const auto first = std::find_if(lang.LanguageNames().begin(), lang.LanguageNames().end(),
                                  [](const std::string& n) { return n == "Deutsch" || n == "DEUTSCH"; });
  const int expected = static_cast<int>(first - lang.LanguageNames().begin());
  EXPECT_EQ(lang.CurrentLanguageIndex(), expected);
  // DefaultLangName keeps the spelling as stored, not the pack's spelling.
  EXPECT_EQ(lang.DefaultLangName, "dEuTsCh");
  EXPECT_EQ(lang.DefaultLangFile, lang.LanguageFiles()[expected]);
  EXPECT_EQ(lang.MessageText(1), lang.LanguageFiles()[expected] == dir.File("a.lng") ? "from a" : "from b");
}

TEST_F(LangTest, WithoutAStoredChoiceTheDefaultLanguageLoads) {
  Write("deutsch.lng", Pack("Deutsch", "I0=0\r\nM0=1\r\nM1=Deutsch\r\n"));
  // Without a choice, the pack whose Language is "english" in any case loads, even from a file not
  // named english.lng.
  Write("my-english.lng", Pack("english", "I0=0\r\nM0=1\r\nM1=English\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "English");
  EXPECT_EQ(lang.LanguageNames()[lang.CurrentLanguageIndex()], "english");
  EXPECT_EQ(lang.DefaultLangFile, dir.File("my-english.lng"));
}

TEST_F(LangTest, UnknownLanguageFallsBackToEnglishLngEvenWhenItIsNoPackOfOurs) {
  // english.lng belongs to another program, so it is left out of the list but still loads as the
  // last fallback.
  Write("english.lng", "Program=Othertool\r\nLanguage=English\r\nI0=0\r\nM0=1\r\nM1=fallback\r\n");
  Write("deutsch.lng", Pack("Deutsch", "I0=0\r\nM0=1\r\nM1=Deutsch\r\n"));
  store->Store("Fran\xE7" "ais");  // its pack has been deleted

  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "fallback");
  EXPECT_EQ(lang.CurrentLanguageIndex(), -1);  // no menu item is marked
  EXPECT_EQ(lang.LanguageNames(), std::vector<std::string>{"Deutsch"});
  EXPECT_EQ(lang.LoadedFile(), dir.File("english.lng"));
}

TEST_F(LangTest, NoPackFileAtAllKeepsTheTexts) {
  // With neither a matching pack nor english.lng present, the answer is kLangNoPack and nothing
  // loads.
  EXPECT_EQ(lang.LoadLanguage(), kLangNoPack);
  EXPECT_EQ(lang.MessageText(1), kError);

  Write("english.lng", Pack("English", "I0=1\r\nI1=Caption\r\nM0=1\r\nM1=Message\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  // The pack is removed after loading, so the next load finds no pack at all.
  std::filesystem::remove(dir.File("english.lng"));

  EXPECT_EQ(lang.LoadLanguage(), kLangNoPack);
  EXPECT_NE(lang.LastError().find("english.lng"), std::string::npos);
  EXPECT_EQ(lang.MessageText(1), "Message");
  EXPECT_EQ(lang.InterfaceText(1), "Caption");
  // The list and the index are reset even though the texts stay.
  EXPECT_TRUE(lang.LanguageNames().empty());
  EXPECT_EQ(lang.CurrentLanguageIndex(), -1);
}

TEST_F(LangTest, SelectedLanguageLoadsNextTime) {
  Write("english.lng", Pack("English", "I0=0\r\nM0=1\r\nM1=English\r\n"));
  Write("deutsch.lng", Pack("Deutsch", "I0=0\r\nM0=1\r\nM1=Deutsch\r\n"));
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "English");

  EXPECT_EQ(lang.SelectLanguage("Deutsch"), 1);
  EXPECT_EQ(lang.DefaultLangName, "Deutsch");
  EXPECT_EQ(lang.MessageText(1), "English");  // only the next load switches
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "Deutsch");
  EXPECT_EQ(lang.LanguageNames()[lang.CurrentLanguageIndex()], "Deutsch");
}

TEST_F(LangTest, ChoiceThatCannotBeStoredIsReported) {
  store->failWrites = true;
  // 0 means the write failed, yet the name is still taken for the current session.
  EXPECT_EQ(lang.SelectLanguage("Deutsch"), 0);
  EXPECT_NE(lang.LastError().find("access denied"), std::string::npos);
  EXPECT_EQ(lang.DefaultLangName, "Deutsch");
}

TEST_F(LangTest, StoredChoiceIsReadUnderTheConfiguredRootAndCut) {
  // A stored name is cut to 255 characters like a pack's Language value.
  store->Store(std::string(300, 'n'));
  EXPECT_EQ(lang.ReadStoredLanguage(), std::string(255, 'n'));
  lang.RootKey = lgHKLM;
  // The memory store writes only under HKEY_CURRENT_USER, so under lgHKLM nothing is found.
  EXPECT_EQ(lang.ReadStoredLanguage(), std::nullopt);
}

// --- Sectioned layout ------------------------------------------------------

TEST_F(LangTest, SectionedLayoutReadsEachListFromItsSection) {
  // In the sectioned layout, names and texts are trimmed around =, and each list reads only its
  // own section: M1 under [interface] and I2 under [Messages] are ignored.
  Write("english.lng", Pack("English",
                            "[interface]\r\nI0 = 3\r\n I1 = One \r\nI3=Three=3\r\nM1=not here\r\n"
                            "[Messages]\r\nM1=Message\r\nI2=not here\r\n"));
  // AsIniFile switches LoadLanguage to the sectioned layout.
  lang.AsIniFile = true;
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.InterfaceText(1), "One");
  EXPECT_EQ(lang.InterfaceText(2), " ");  // a missing text reads as a blank
  EXPECT_EQ(lang.InterfaceText(3), "Three=3");
  EXPECT_EQ(lang.InterfaceText(4), kError);
  // No count line: the count reads as 0.
  EXPECT_EQ(lang.MessageText(0), " ");
  // With a count of 0 only entry 0 exists, so 1 is an error.
  EXPECT_EQ(lang.MessageText(1), kError);
}

TEST_F(LangTest, SectionedCountThatIsNoNumberIsRejected) {
  // A count that is not a number rejects the pack, and the error names the section.
  Write("english.lng", Pack("English", "[Interface]\r\nI0=many\r\n[Messages]\r\nM0=0\r\n"));
  lang.AsIniFile = true;
  EXPECT_EQ(lang.LoadLanguage(), kLangBadPack);
  EXPECT_NE(lang.LastError().find("Interface"), std::string::npos) << lang.LastError();
}

}  // namespace
}  // namespace hv::test
