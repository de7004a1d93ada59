/*
 * Tests the process-wide registry choice. UseRegistryFolder switches the store that
 * default-constructed TNTRegistry objects use. OpenDefaultRegistry opens the folder named by the
 * HIVETRIMMER_REGISTRY environment variable. A store that fails to open is reported through
 * RegistryOpenError and does not replace the current one. The fixture resets both the backend and
 * the variable after each test, because both are global to the process.
 */
#include "registry/registry_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

// Each test leaves the process registry as it found it: unchosen.
class RegistryAccess : public ::testing::Test {
 protected:
  // Without this reset, a store chosen by one test would carry over into the next.
  void TearDown() override {
    ResetRegistryBackend();
    unsetenv("HIVETRIMMER_REGISTRY");
  }
  test::TTempDir dir_;
};

TEST_F(RegistryAccess, RegistryObjectsUseTheChosenStore) {
  ASSERT_TRUE(UseRegistryFolder(dir_.File("a"), nullptr));
  EXPECT_EQ(RegistryFolder(), dir_.File("a"));
  {
    // This object is default-constructed, so it takes whichever store was chosen last, here folder
    // "a".
    TNTRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Chosen", true));
    reg.WriteString("v", "a");
  }
  ASSERT_TRUE(UseRegistryFolder(dir_.File("b"), nullptr));
  TNTRegistry reg;
  // Folder "b" is a separate store, so the key written into "a" cannot be seen here.
  EXPECT_FALSE(reg.KeyExists("Software\\Chosen"));

  std::string error;
  auto store = OpenHiveStore(dir_.File("a"), &error);
  ASSERT_TRUE(store) << error;
  // Opening "a" directly moves the unique_ptr into the shared_ptr backend and shows that the
  // earlier write persisted there.
  TNTRegistry direct(std::shared_ptr<RegistryBackend>(std::move(store)));
  ASSERT_TRUE(direct.OpenKey("Software\\Chosen", false));
  EXPECT_EQ(direct.ReadString("v"), "a");
}

TEST_F(RegistryAccess, TheDefaultStoreIsOpenedOnFirstUse) {
  setenv("HIVETRIMMER_REGISTRY", dir_.File("default").c_str(), 1);
  // Resetting clears any chosen store, so OpenDefaultRegistry opens the folder that the variable
  // now names.
  ResetRegistryBackend();
  // The "stale" text checks that a successful open clears the error output.
  std::string error = "stale";
  EXPECT_TRUE(OpenDefaultRegistry(&error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(RegistryFolder(), dir_.File("default"));
  TNTRegistry reg;
  EXPECT_TRUE(reg.OpenKey("Software\\FirstUse", true));
}

TEST_F(RegistryAccess, AStoreThatCannotBeOpenedIsReportedAndRefusesEveryCall) {
  const std::string folder = dir_.File("damaged");
  {
    std::string error;
    // Opening once lays out the store folder; the store object is released at the end of the
    // block.
    ASSERT_TRUE(OpenHiveStore(folder, &error)) << error;
  }
  // user.reg is overwritten with text the hive parser rejects, which damages the store.
  std::ofstream(folder + "/user.reg", std::ios::trunc) << "not a registry file\n";
  setenv("HIVETRIMMER_REGISTRY", folder.c_str(), 1);
  ResetRegistryBackend();

  std::string error;
  EXPECT_FALSE(OpenDefaultRegistry(&error));
  EXPECT_NE(error, "");
  EXPECT_EQ(RegistryOpenError(), error);
  EXPECT_EQ(RegistryFolder(), "");
  TNTRegistry reg;  // usable, but every open fails
  EXPECT_FALSE(reg.OpenKey("Software", true));
  // Where OpenKey reports failure by returning false, CreateKey throws instead.
  EXPECT_THROW(reg.CreateKey("Software"), ERegistryException);

  // A store that fails to open is not chosen; the current one stays.
  EXPECT_FALSE(UseRegistryFolder(folder, &error));
  EXPECT_NE(error, "");
  ASSERT_TRUE(UseRegistryFolder(dir_.File("good"), &error)) << error;
  EXPECT_FALSE(UseRegistryFolder(folder, &error));
  EXPECT_EQ(RegistryFolder(), dir_.File("good"));
  // After the failed UseRegistryFolder call, RegistryOpenError stays empty. It describes the
  // current store, not the latest attempt.
  EXPECT_EQ(RegistryOpenError(), "");
  // The failed opens must not have rewritten the damaged file.
  std::ifstream kept(folder + "/user.reg");
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "not a registry file");  // never written over
}

}  // namespace
}  // namespace hv
