// Where the programs find their data, where they write, and which registry
// store they work on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/programfolders.h"
#include "platform/storechoice.h"
#include "support/file_modes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hv::test {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

std::string Slash(const fs::path& p) { return p.string() + "/"; }

TEST(ProgramFolders, DataLiesBesideTheProgramOrInTheInstalledShareFolder) {
  TTempDir dir;
  const fs::path build = dir.path() / "build/bin";
  Touch(build / "english.lng");
  const fs::path prefix = dir.path() / "usr";
  fs::create_directories(prefix / "bin");
  Touch(prefix / "share/hivetrimmer/english.lng");
  const fs::path bare = dir.path() / "bare";
  fs::create_directories(bare);

  const struct {
    fs::path exe;
    std::string folder;
    bool installed;
  } cases[] = {
      {build, Slash(build), false},
      {prefix / "bin", Slash((prefix / "share/hivetrimmer").lexically_normal()), true},
      {bare, Slash(bare), false},  // the program runs without its data
  };
  for (const auto& c : cases) {
    const TDataFolder data = DataFolderFor(Slash(c.exe));
    EXPECT_EQ(data.folder, c.folder) << c.exe;
    EXPECT_EQ(data.installed, c.installed) << c.exe;
  }
}

TEST(ProgramFolders, TheRunningProgramFindsTheBuildFolder) {
  // The tests run from the build, where the packs lie beside the programs.
  const TDataFolder data = DataFolderFor(std::string(HV_BIN_DIR) + "/");
  EXPECT_FALSE(data.installed);
  EXPECT_TRUE(fs::exists(data.folder + "english.lng"));
  EXPECT_FALSE(ExecutableFolder().empty());
}

TEST(ProgramFolders, UserFoldersFollowTheXdgRules) {
#ifdef _WIN32
  // Windows keeps them in the user's local and roaming application data;
  // an absolute XDG_* folder still wins.
  TScopedEnv local("LOCALAPPDATA", "C:\\Users\\someone\\AppData\\Local");
  TScopedEnv roaming("APPDATA", "C:\\Users\\someone\\AppData\\Roaming");
  const struct {
    const char* data;
    const char* config;
    std::string userData;
    std::string storeList;
  } cases[] = {
      {"D:/xdg/data", "D:\\xdg\\config", "D:/xdg/data/hivetrimmer/", "D:\\xdg\\config/hivetrimmer/registry-stores"},
      {nullptr, nullptr, "C:\\Users\\someone\\AppData\\Local/hivetrimmer/",
       "C:\\Users\\someone\\AppData\\Roaming/hivetrimmer/registry-stores"},
      {"relative", "/rooted/but/no/drive", "C:\\Users\\someone\\AppData\\Local/hivetrimmer/",
       "C:\\Users\\someone\\AppData\\Roaming/hivetrimmer/registry-stores"},
  };
#else
  TScopedEnv home("HOME", "/home/someone");
  const struct {
    const char* data;
    const char* config;
    std::string userData;
    std::string storeList;
  } cases[] = {
      {"/xdg/data", "/xdg/config", "/xdg/data/hivetrimmer/", "/xdg/config/hivetrimmer/registry-stores"},
      {nullptr, nullptr, "/home/someone/.local/share/hivetrimmer/",
       "/home/someone/.config/hivetrimmer/registry-stores"},
      // A relative folder is ignored, as the XDG rules say.
      {"relative", "relative", "/home/someone/.local/share/hivetrimmer/",
       "/home/someone/.config/hivetrimmer/registry-stores"},
  };
#endif
  for (const auto& c : cases) {
    TScopedEnv data("XDG_DATA_HOME", c.data);
    TScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(UserDataFolder(), c.userData);
    EXPECT_EQ(StoreListFile(), c.storeList);
  }
}

TEST(ProgramFolders, WritesGoBesideTheProgramOnlyInAWritableBuildFolder) {
  TTempDir dir;
  TScopedEnv xdg("XDG_DATA_HOME", dir.File("xdg"));
  const std::string user = dir.File("xdg") + "/hivetrimmer/";
  const std::string build = Slash(dir.path() / "build");
  fs::create_directories(build);
  EXPECT_EQ(OutputFolderFor({build, false}), build);
  // Never into an installed data folder, even when this process may write it.
  EXPECT_EQ(OutputFolderFor({build, true}), user);
  EXPECT_EQ(OutputFolderFor({Slash(dir.path() / "missing"), false}), user);
  if (FileModesBindUs()) {
    fs::permissions(build, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(OutputFolderFor({build, false}), user);
    fs::permissions(build, fs::perms::owner_write, fs::perm_options::add);
  }
  // The user's folder is made on first use, with its parents.
  EXPECT_FALSE(fs::exists(user));
  std::string error;
  ASSERT_TRUE(MakeFolder(user, &error)) << error;
  EXPECT_TRUE(fs::is_directory(user));
  Touch(dir.path() / "file");
  EXPECT_FALSE(MakeFolder(dir.File("file"), &error));
  EXPECT_NE(error.find(dir.File("file")), std::string::npos) << error;
}

class StoreChoice : public ::testing::Test {
 protected:
  StoreChoice() {
    Touch(dir_.path() / "prefix/system.reg");
    fs::create_directories(dir_.path() / "prefix/drive_c");
    Touch(dir_.path() / "store/user.reg");
    fs::create_directories(dir_.path() / "plain");
  }
  std::string F(const char* name) const { return dir_.File(name); }

  TTempDir dir_;
  TScopedEnv data_{"XDG_DATA_HOME", dir_.File("data")};
  TScopedEnv config_{"XDG_CONFIG_HOME", dir_.File("config")};
  TScopedEnv registry_{"HIVETRIMMER_REGISTRY", nullptr};
  TScopedEnv wine_{"WINEPREFIX", nullptr};
};

TEST_F(StoreChoice, AFolderIsKnownByWhatItHolds) {
  EXPECT_TRUE(IsWinePrefixFolder(F("prefix")));
  EXPECT_TRUE(IsStoreFolder(F("prefix")));
  EXPECT_FALSE(IsWinePrefixFolder(F("store")));
  EXPECT_TRUE(IsStoreFolder(F("store")));
  EXPECT_FALSE(IsStoreFolder(F("plain")));
  EXPECT_FALSE(IsWinePrefixFolder(F("plain")));
  EXPECT_FALSE(IsWinePrefixFolder(""));
}

// A folder as the list keeps it: absolute and in the system's own form.
std::string Kept(const std::string& folder) { return fs::path(folder).lexically_normal().string(); }

TEST_F(StoreChoice, EachStepOfTheOrderWinsOverTheOnesAfterIt) {
  const std::string priv = F("data") + "/hivetrimmer/registry";
  auto resolved = [] {
    const TStoreResolution r = ResolveRegistryStore();
    return std::make_pair(r.folder, r.source);
  };
  EXPECT_EQ(resolved(), std::make_pair(priv, TStoreSource::Private));

  std::string error;
  ASSERT_TRUE(RememberStore(F("store"), &error)) << error;
  EXPECT_EQ(resolved(), std::make_pair(Kept(F("store")), TStoreSource::Chosen));
  {
    // A WINEPREFIX that is no Wine prefix (not made yet, or a typo) is passed over.
    TScopedEnv notPrefix("WINEPREFIX", F("plain"));
    EXPECT_EQ(resolved(), std::make_pair(Kept(F("store")), TStoreSource::Chosen));
  }
  TScopedEnv wine("WINEPREFIX", F("prefix"));
  EXPECT_EQ(resolved(), std::make_pair(F("prefix"), TStoreSource::WinePrefix));
  {
    TScopedEnv env("HIVETRIMMER_REGISTRY", F("anywhere"));
    EXPECT_EQ(resolved(), std::make_pair(F("anywhere"), TStoreSource::Environment));
  }
  // A chosen store whose folder is gone is not made anew in its place.
  ::unsetenv("WINEPREFIX");
  fs::remove_all(F("store"));
  EXPECT_EQ(resolved(), std::make_pair(priv, TStoreSource::Private));
}

TEST_F(StoreChoice, TheListKeepsTheNewestChoicesOnceEach) {
  std::string error;
  for (int i = 0; i < 10; ++i) fs::create_directories(dir_.path() / ("s" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(RememberStore(F(("s" + std::to_string(i)).c_str()), &error)) << error;
  // Named another way, the same folder moves to the front instead of coming twice.
  ASSERT_TRUE(RememberStore(F("s5") + "/../s5/", &error)) << error;
  const std::vector<std::string> expected = {Kept(F("s5")), Kept(F("s9")), Kept(F("s8")), Kept(F("s7")),
                                            Kept(F("s6")), Kept(F("s4")), Kept(F("s3")), Kept(F("s2"))};
  EXPECT_EQ(RecentStores(), expected);
}

}  // namespace
}  // namespace hv::test
