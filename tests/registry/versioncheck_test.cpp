// The version check without widgets: system strings, stored strings in the
// settings key, and the marking of every entry whose parameter exists, on a
// fresh store.
#include "registry/versioncheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tree_fixture.h"
#include "registry/reginifile.h"
#include "registry/valuetext.h"
#include "store_fixture.h"

namespace hv {
namespace {

using namespace std::string_literals;

// Settings key that holds the stored system strings: Store writes into it and
// ReadStoredSystemStrings reads it back.
constexpr const char* kKey = "Software\\Qorvin Works\\HvTrimmer";

// Version info shared by the string tests. Only SystemParametersText uses its service pack text.
TOSVersionInfo Win2000() { return {5, 0, 2195, 2, "Service Pack 4"}; }

// Only the four numbers appear, each in unsigned decimal. The third case shows 4294967295 printed
// whole, not as a negative number.
TEST(SystemString, FourNumbersJoinedByBlanks) {
  EXPECT_EQ(SystemString(Win2000()), "5 0 2195 2");
  EXPECT_EQ(SystemString({4, 10, 67766446, 1, ""}), "4 10 67766446 1");
  EXPECT_EQ(SystemString({4294967295u, 0, 0, 0, ""}), "4294967295 0 0 0");
}

TEST(SystemString, TheInstructionsNameTheFiguresAndTheExample) {
  // After the first line each separator is a newline followed by a carriage return, not the usual
  // reverse order. The example line repeats what SystemString gives for the same info.
  EXPECT_EQ(SystemParametersText(Win2000()),
            "System parameters:\ndwMajorVersion: 5"
            "\n\rdwMinorVersion: 0"
            "\n\rdwBuildNumber: 2195"
            "\n\rdwPlatformId: 2"
            "\n\rszCSDVersion: Service Pack 4"
            "\n\rIf you do know the type of your system, enter first 4 parameters divided by space"
            "\n\rinto the registry HvTrim entry to one of the next apropriate parameters: Win95, Win98, NT4 or Win2000;"
            "\n\rExample: 5 0 2195 2"
            "\n\rThen press OK");
  // The service pack text ends at its first NUL.
  TOSVersionInfo info = Win2000();
  // The s suffix keeps the embedded NUL and the bytes after it in the std::string. A plain literal
  // would already stop at the NUL and prove nothing.
  info.szCSDVersion = "SP1\0garbage"s;
  EXPECT_NE(SystemParametersText(info).find("szCSDVersion: SP1\n\r"), std::string::npos);
}

// The cases trace this rule: a zero systems byte first becomes sysWin95 and a non-zero one is
// kept. Then the bit of each stored string equal to the system string is added. The comparison is
// exact, so a leading or trailing blank or another build number never matches.
TEST(MarkedSystems, StartsFromWin95AndAddsEveryExactMatch) {
  const std::string sys = "5 0 2195 2";
  struct Case {
    const char* name;
    uint8_t systems;
    TStoredSystemStrings stored;  // Win95, Win98, NT4, Win2000
    uint8_t expected;
  };
  const std::vector<Case> cases = {
      {"nothing stored, no bits", 0, {}, sysWin95},
      {"nothing stored, bits kept", sysWin98 | sysWin2000, {}, sysWin98 | sysWin2000},
      {"NT4 stored", sysWin95, {"", "", sys, ""}, sysWin95 | sysNT4},
      {"NT4 stored, no bits yet", 0, {"", "", sys, ""}, sysWin95 | sysNT4},
      {"two names, both bits", sysWin98, {"", sys, "", sys}, sysWin98 | sysWin2000},
      {"trailing blank", 0, {"", "", "", sys + " "}, sysWin95},
      {"leading blank", 0, {"", "", "", " " + sys}, sysWin95},
      {"another build", 0, {"", "", "", "5 0 2196 2"}, sysWin95},
      {"already set bit", sysWin2000, {"", "", "", sys}, sysWin2000},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkedSystems(c.systems, sys, c.stored), c.expected) << c.name;
  // Empty stored strings never match, not even an empty system string.
  EXPECT_EQ(MarkedSystems(0, "", {}), sysWin95);
}

// Fixture on a fresh store. SetUp writes a string, a DWORD and a REG_MULTI_SZ value under
// Software\Test, then builds the registry and inspector that the checks read through.
class VersionCheckTest : public test::StoreTest {
 protected:
  void SetUp() override {
    test::StoreTest::SetUp();
    TNTRegistry writer(store());
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "text");
    writer.WriteInteger("Count", 7);
    // The ""s literal keeps the inner NULs. This value is of no kind the entries know, and a later
    // test relies on that.
    writer.WriteData("Multi", kREG_MULTI_SZ, "a\0b\0\0"s);
    reg_ = std::make_unique<TNTRegistry>(store());
    // Msg turns a message number k into "M" followed by k, so no message texts are needed.
    inspector_ = std::make_unique<TEntryInspector>(*reg_, Msg);
  }
  static std::string Msg(int k) { return "M" + std::to_string(k); }

  // The empty section name writes the value into kKey itself, where ReadStoredSystemStrings finds
  // it.
  void Store(const char* name, const std::string& value) {
    TRegIniFile ini(store(), kKey);
    ini.WriteString("", name, value);
  }

  // An entry of the key Software\Test with that parameter, kind and systems.
  TTreeNode* Add(TTreeNode* parent, const std::string& theme, const std::string& parameter, uint8_t kind,
                 uint8_t systems, const std::string& key = "Software\\Test") {
    auto item = test::Entry(theme, "", key);
    item->Parameter = parameter;
    item->Kind = kind;
    item->Systems = systems;
    if (!parent) return tree_.AddMainItem(std::move(item));
    return tree_.AddSubItem(parent, item);
  }

  TDataTree tree_;
  std::unique_ptr<TNTRegistry> reg_;
  std::unique_ptr<TEntryInspector> inspector_;
};

// A missing key reads as four empty strings and is created by the read. Stored text comes back
// verbatim, trailing blank included, and a non-string value reads as empty.
TEST_F(VersionCheckTest, StoredStringsAreReadFromTheSettingsKey) {
  // No key yet: all empty, and the key is there afterwards.
  EXPECT_EQ(ReadStoredSystemStrings(kKey, store()), TStoredSystemStrings{});
  EXPECT_TRUE(TNTRegistry(store()).KeyExists(kKey));

  Store("Win98", "4 10 2222 1");
  Store("Win2000", "5 0 2195 2 ");
  {
    // A value of another type holds no system string.
    TNTRegistry writer(store());
    ASSERT_TRUE(writer.OpenKey(kKey, false));
    writer.WriteInteger("NT4", 4);
  }
  const TStoredSystemStrings expected = {"", "4 10 2222 1", "", "5 0 2195 2 "};
  EXPECT_EQ(ReadStoredSystemStrings(kKey, store()), expected);
}

// Only entries whose key and parameter both exist are marked: a zero systems byte becomes sysWin95
// and set bits stay. marked counts keeps too, although its bits did not change.
TEST_F(VersionCheckTest, WithNothingStoredEveryExistingEntryGetsWin95) {
  TTreeNode* category = tree_.AddMainItem(std::make_unique<TRegItem>());
  category->Item()->Theme = "Category";
  TTreeNode* exists = Add(category, "Exists", "Name", rvkString, 0);
  TTreeNode* keeps = Add(category, "Keeps", "Count", rvkInteger, sysNT4 | sysWin2000);
  TTreeNode* noParameter = Add(category, "NoParameter", "Nothing", rvkString, 0);
  TTreeNode* noKey = Add(nullptr, "NoKey", "Name", rvkString, 0, "Software\\Missing");
  ASSERT_TRUE(exists && keeps && noParameter && noKey);

  const TVersionCheckResult r = CheckAndMarkEntries(tree_, *inspector_, "5 0 2195 2", {});
  EXPECT_EQ(r.marked, 2u);
  EXPECT_EQ(exists->Item()->Systems, sysWin95);
  EXPECT_EQ(keeps->Item()->Systems, sysNT4 | sysWin2000);
  EXPECT_EQ(noParameter->Item()->Systems, 0);
  EXPECT_EQ(noKey->Item()->Systems, 0);
  // TypeWord packs systems into the high byte and the kind into the low byte. For the category,
  // which has neither set, it is 0.
  EXPECT_EQ(category->Item()->TypeWord(), 0);
  EXPECT_TRUE(tree_.Modified);
}

// Modified is set only when at least one entry was marked.
TEST_F(VersionCheckTest, NothingExistingLeavesTheTreeUnmodified) {
  Add(nullptr, "NoParameter", "Nothing", rvkString, 0);
  Add(nullptr, "NoKey", "Name", rvkString, 0, "Software\\Missing");
  EXPECT_EQ(CheckAndMarkEntries(tree_, *inspector_, "5 0 2195 2", {}).marked, 0u);
  EXPECT_FALSE(tree_.Modified);
}

// Only the NT4 string matches. Each existing entry takes the kind of its live value in place of
// its stored one: Name is a string, Count an integer.
TEST_F(VersionCheckTest, AMatchingStoredStringAddsItsBitAndTheLiveKindIsTaken) {
  Store("NT4", "5 0 2195 2");
  Store("Win98", "5 0 2195 2 ");  // a trailing blank: no match
  TTreeNode* marked = Add(nullptr, "Marked", "Name", rvkBinary, sysWin95);
  TTreeNode* dword = Add(nullptr, "Dword", "Count", rvkString, 0);
  TTreeNode* multi = Add(nullptr, "Multi", "Multi", rvkBinary, sysWin2000);
  TTreeNode* missing = Add(nullptr, "Missing", "Nothing", rvkBinary, 0);

  CheckAndMarkEntries(tree_, *inspector_, "5 0 2195 2", ReadStoredSystemStrings(kKey, store()));
  // The systems byte was already non-zero, so sysWin95 stays and sysNT4 is added. The high byte is
  // then sysWin95 | sysNT4 and the low byte rvkString.
  EXPECT_EQ(marked->Item()->TypeWord(), (sysWin95 | sysNT4) << 8 | rvkString);
  EXPECT_EQ(SystemsText(marked->Item()->Systems), "Win95 +, NT4");
  EXPECT_EQ(dword->Item()->TypeWord(), (sysWin95 | sysNT4) << 8 | rvkInteger);
  // A value of no kind of ours: the entry keeps its own.
  EXPECT_EQ(multi->Item()->TypeWord(), (sysWin2000 | sysNT4) << 8 | rvkBinary);
  EXPECT_EQ(missing->Item()->TypeWord(), rvkBinary);
}

// Showing an entry beforehand does not make the check use that entry's kind. Each entry is read on
// its own, and the view ends on the last one checked.
TEST_F(VersionCheckTest, TheCheckedEntryTakesTheKindNotTheOneShown) {
  TTreeNode* shown = Add(nullptr, "Shown", "Name", rvkString, 0);
  Add(nullptr, "Dword", "Count", rvkString, 0);
  inspector_->Refresh(shown->Item());
  CheckAndMarkEntries(tree_, *inspector_, "1 2 3 4", {});
  EXPECT_EQ(shown->Item()->Kind, rvkString);
  // The view was left on the last entry checked; the caller refreshes.
  EXPECT_EQ(inspector_->CurrentEntry().Kind, rvkInteger);
}

TEST_F(VersionCheckTest, ARegistryErrorEndsTheCheckAtThatEntry) {
  {
    TNTRegistry writer(store());
    ASSERT_TRUE(writer.OpenKey("Software\\Test", false));
    // A REG_DWORD value of eight bytes. Reading it as the second entry throws.
    writer.WriteData("Long", kREG_DWORD, "\1\2\3\4\5\6\7\x08"s);
  }
  TTreeNode* before = Add(nullptr, "A", "Name", rvkString, 0);
  TTreeNode* broken = Add(nullptr, "B", "Long", rvkInteger, 0);
  TTreeNode* after = Add(nullptr, "C", "Count", rvkInteger, 0);
  // The exception stops the walk. The first entry keeps its mark and Modified stays set, the
  // broken and later entries stay at 0, and reg_ has no key left open.
  EXPECT_THROW(CheckAndMarkEntries(tree_, *inspector_, "1 2 3 4", {}), ERegistryException);
  EXPECT_EQ(before->Item()->Systems, sysWin95);
  EXPECT_EQ(broken->Item()->Systems, 0);
  EXPECT_EQ(after->Item()->Systems, 0);
  EXPECT_TRUE(tree_.Modified);
  EXPECT_EQ(reg_->CurrentKey(), 0u);  // no key left open
}

// A parent is checked before its children, so the grandchild is read last and its value 7 is what
// the view shows.
TEST_F(VersionCheckTest, EveryLevelIsCheckedInDisplayOrder) {
  TTreeNode* top = Add(nullptr, "Top", "Nothing", rvkString, 0);
  TTreeNode* child = Add(top, "Child", "Name", rvkString, 0);
  TTreeNode* grandchild = Add(child, "Grandchild", "Count", rvkString, 0);
  const TVersionCheckResult r = CheckAndMarkEntries(tree_, *inspector_, "1 2 3 4", {});
  // checked also counts Top, although its parameter is missing and it is not marked.
  EXPECT_EQ(r.checked, 3u);
  EXPECT_EQ(child->Item()->Systems, sysWin95);
  EXPECT_EQ(grandchild->Item()->Systems, sysWin95);
  EXPECT_EQ(grandchild->Item()->Kind, rvkInteger);
  // The last one checked is what the view shows.
  EXPECT_EQ(inspector_->View().Value, "7");
}

}  // namespace
}  // namespace hv
