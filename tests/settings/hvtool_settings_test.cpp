// hvtool setup, black-box: run against a store in a temporary folder.
#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "settings/startuppassword.h"
#include "support/run_program.h"

namespace hv {
namespace {

using namespace std::string_literals;

class HvtoolSetupTest : public test::RegistryTest {
 protected:
  // Runs hvtool setup as a separate process, with the HIVETRIMMER_REGISTRY variable naming the
  // fixture's folder as its store.
  test::RunResult RunSetup() {
    return test::RunProgram("hvtool", {"setup"}, {}, {"HIVETRIMMER_REGISTRY=" + dir_.path().string()});
  }
};

TEST_F(HvtoolSetupTest, CreatesTheMissingKeyAndNeverChangesIt) {
  const test::RunResult first = RunSetup();
  ASSERT_EQ(first.status, 0) << first.err;
  // The output says whether the key was created; the values are then read back from the same
  // folder as raw stored bytes.
  EXPECT_NE(first.out.find("created"), std::string::npos) << first.out;
  const auto onOff = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, "BarTen");
  EXPECT_EQ(onOff.type, kREG_DWORD);
  EXPECT_EQ(onOff.data, "\x7C\x01\0\0"s);  // 380
  const auto password = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, "LastFile");
  EXPECT_EQ(password.type, kREG_SZ);
  EXPECT_EQ(password.data, "\0"s);

  // A changed value must survive a second run, which reports the key as left unchanged.
  Put(kHKEY_LOCAL_MACHINE, kPasswordKey, "BarTen", kREG_DWORD, "\xF0\0\0\0"s);  // 240
  const test::RunResult second = RunSetup();
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("left unchanged"), std::string::npos) << second.out;
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, "BarTen").data, "\xF0\0\0\0"s);
}

TEST_F(HvtoolSetupTest, DamagedStoreIsReported) {
  ASSERT_EQ(RunSetup().status, 0);
  // After this process's backend is reset, system.reg is overwritten with text that is no registry
  // file. Setup must then fail and name the file in its error.
  ResetRegistryBackend();
  { std::ofstream(dir_.File("system.reg"), std::ios::binary) << "not a registry file\n"; }
  const test::RunResult r = RunSetup();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("system.reg"), std::string::npos) << r.err;
}

TEST_F(HvtoolSetupTest, RegistryFolderMayBeNamed) {
  // Here the folder is given by --registry and no environment is passed.
  const test::RunResult r = test::RunProgram("hvtool", {"setup", "--registry", dir_.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, "BarTen").data, "\x7C\x01\0\0"s);
}

TEST_F(HvtoolSetupTest, RefusesOtherArguments) {
  // Any argument after setup fails, with the usage text on standard error.
  const test::RunResult r = test::RunProgram("hvtool", {"setup", "extra"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("usage: hvtool setup"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hv
