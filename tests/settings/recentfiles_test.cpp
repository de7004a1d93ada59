// The list of data files opened last and how the settings keep it.
#include "settings/recentfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "registry_fixture.h"
#include "settings/settingsstore.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// The recent list's key sits below the settings key; the tests below read and write it under
// HKEY_CURRENT_USER.
const std::string kRecentKey = std::string(kSettingsKey) + "\\" + kRecentFilesSubkey;

class RecentFilesTest : public test::RegistryTest {
 protected:
  void SetUp() override {
    test::RegistryTest::SetUp();
    // The temporary folder is made canonical so expected names match the canonical names the list
    // stores, even where the folder path itself runs through a symlink.
    files_ = fs::canonical(dir_.path()) / "files";
    fs::create_directories(files_ / "sub");
  }
  // A data file that exists, by its canonical name.
  std::string Made(const std::string& name) {
    // Writes one byte so the file exists and its name can be resolved.
    std::ofstream(files_ / name) << "x";
    return (files_ / name).string();
  }
  std::vector<std::string> ValueNames() {
    TNTRegistry reg;
    std::vector<std::string> names;
    if (reg.OpenKeyReadOnly(kRecentKey)) reg.GetValueNames(names);
    // Sorted, so checks do not depend on the order the store lists values in.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path files_;
};

TEST_F(RecentFilesTest, NewestFirstEachOnceAndEightAtMost) {
  TRecentFiles recent;
  std::vector<std::string> made;
  // Ten files go into a list of kLimit entries: the two oldest, made[0] and made[1], drop off,
  // leaving made[9] down to made[2].
  for (int i = 0; i < 10; ++i) {
    made.push_back(Made("f" + std::to_string(i) + ".hvt"));
    recent.Add(made.back());
  }
  ASSERT_EQ(recent.Files().size(), TRecentFiles::kLimit);
  EXPECT_EQ(recent.Files().front(), made[9]);
  EXPECT_EQ(recent.Files().back(), made[2]);

  recent.Add(made[5]);  // opened again: to the front, nothing lost
  EXPECT_EQ(recent.Files().size(), TRecentFiles::kLimit);
  EXPECT_EQ(recent.Files()[0], made[5]);
  EXPECT_EQ(recent.Files()[1], made[9]);
  EXPECT_EQ(std::count(recent.Files().begin(), recent.Files().end(), made[5]), 1);
  EXPECT_EQ(recent.Files().back(), made[2]);

  // An empty name is ignored and leaves the order as it was.
  recent.Add("");
  EXPECT_EQ(recent.Files()[0], made[5]);
}

TEST_F(RecentFilesTest, OneFileUnderAnyOfItsNamesIsOneEntry) {
  const std::string file = Made("a.hvt");
  fs::create_symlink(file, files_ / "link.hvt");
  fs::create_directory_symlink(files_, dir_.path() / "linked");
  // Dot segments, a symlink to the file and a symlinked folder all resolve to file, so adding an
  // alias moves the one entry to the front instead of adding another.
  const std::string aliases[] = {
      (files_ / "./a.hvt").string(),
      (files_ / "sub/../a.hvt").string(),
      (files_ / "link.hvt").string(),
      (dir_.path() / "linked/a.hvt").string(),
      (files_ / "sub/../sub/../a.hvt").string(),
  };
  for (const std::string& alias : aliases) {
    TRecentFiles recent;
    recent.Add(Made("other.hvt"));
    recent.Add(file);
    recent.Add(Made("third.hvt"));
    recent.Add(alias);
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{file, (files_ / "third.hvt").string(),
                                                        (files_ / "other.hvt").string()}))
        << alias;
    // Removing by an alias takes out the same entry, so removing by the canonical name afterwards
    // finds nothing and returns false.
    EXPECT_TRUE(recent.Remove(alias)) << alias;
    EXPECT_EQ(recent.Files().size(), 2u) << alias;
    EXPECT_FALSE(recent.Remove(file)) << alias;
  }
}

TEST_F(RecentFilesTest, AFileThatIsGoneKeepsItsNameAndCanBeRemoved) {
  TRecentFiles recent;
  const std::string gone = (files_ / "gone/x.hvt").string();
  // A name that cannot be resolved is still normalised by its text alone: gone/../gone collapses
  // to gone.
  recent.Add((files_ / "gone/../gone/x.hvt").string());
  EXPECT_EQ(recent.Files(), std::vector<std::string>{gone});
  EXPECT_TRUE(recent.Remove(gone));
  EXPECT_TRUE(recent.Files().empty());
}

TEST_F(RecentFilesTest, TheSettingsKeepTheListAsItIs) {
  TRecentFiles recent;
  // Names in the file system's encoding (UTF-8 here), beyond ASCII too.
  const std::string names[] = {"plain.hvt", "with space.hvt", "Schl\xc3\xbcssel \xc3\x90\xc5\xbf.hvt",
                               "x\xe2\x82\xac.hvt"};
  for (const std::string& name : names) recent.Add(Made(name));
  // Save writes one value per entry, named from File1 upward.
  recent.Save();
  EXPECT_EQ(ValueNames(), (std::vector<std::string>{"File1", "File2", "File3", "File4"}));

  TRecentFiles loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Files(), recent.Files());

  // A shorter list leaves no stale entries behind.
  loaded.Remove(loaded.Files()[1]);
  loaded.Remove(loaded.Files()[1]);
  loaded.Save();
  EXPECT_EQ(ValueNames(), (std::vector<std::string>{"File1", "File2"}));
  TRecentFiles again;
  again.Load();
  EXPECT_EQ(again.Files(), loaded.Files());
}

TEST_F(RecentFilesTest, StoredValuesThatAreNoFileNamesArePassedOver) {
  const std::string a = Made("a.hvt"), b = Made("b.hvt"), c = Made("c.hvt");
  // File2 and File8 are missing, File3 is empty, File4 and File7 are not strings, and File6 names
  // a again. Load passes over each without stopping, so only a and b are kept. File9 lies beyond
  // the names Load reads.
  PutString(kHKEY_CURRENT_USER, kRecentKey, "File1", a);
  PutString(kHKEY_CURRENT_USER, kRecentKey, "File3", "");
  Put(kHKEY_CURRENT_USER, kRecentKey, "File4", kREG_DWORD, std::string("\x01\0\0\0", 4));
  PutString(kHKEY_CURRENT_USER, kRecentKey, "File5", b);
  PutString(kHKEY_CURRENT_USER, kRecentKey, "File6", (files_ / "sub/../a.hvt").string());  // a again
  Put(kHKEY_CURRENT_USER, kRecentKey, "File7", kREG_BINARY, "\xff\xfe");
  PutString(kHKEY_CURRENT_USER, kRecentKey, "File9", c);  // beyond the list
  TRecentFiles recent;
  recent.Load();
  EXPECT_EQ(recent.Files(), (std::vector<std::string>{a, b}));
}

TEST_F(RecentFilesTest, NoStoredListIsAnEmptyOne) {
  TRecentFiles recent;
  recent.Add(Made("a.hvt"));
  // Load replaces the list in memory, so the entry added before is gone when nothing is stored.
  recent.Load();
  EXPECT_TRUE(recent.Files().empty());
}

}  // namespace
}  // namespace hv
