// hvtool lang, run as a program on a pack folder and a fresh registry store.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv::test {
namespace {

// Fixture that runs the hvtool binary's lang subcommand against a pack folder and a registry store
// folder of its own, so no test touches the real registry or another test's packs.
class HvtoolLang : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) const {
    // Binary mode keeps the \r\n line ends and the raw non-ASCII bytes exactly as written, and
    // those are what the pack reader is tested on.
    std::ofstream(packs.File(name), std::ios::binary) << content;
  }
  RunResult Run(std::vector<std::string> args) const {
    // Putting "lang" in front lets each test pass only the subcommand's own options.
    args.insert(args.begin(), "lang");
    // HIVETRIMMER_REGISTRY points the program at this test's empty store folder, so no language
    // choice is stored and english.lng is the pack that loads.
    return RunProgram("hvtool", args, {}, {"HIVETRIMMER_REGISTRY=" + store.path().string()});
  }

  TTempDir packs;
  TTempDir store;
};

TEST_F(HvtoolLang, ListsThePacksAndWhichOneLoads) {
  Write("english.lng", "Program=Hivetrimmer\r\nLanguage=English\r\nI0=0\r\nM0=0\r\n");
  Write("deutsch.lng", "Program=Hivetrimmer\r\nLanguage=Deutsch\r\nI0=0\r\nM0=0\r\n");
  const RunResult r = Run({"--dir", packs.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The star marks the pack that loads and other packs get two blanks; a tab and the full path
  // follow the language name.
  EXPECT_NE(r.out.find("* English\t" + packs.File("english.lng") + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Deutsch\t" + packs.File("deutsch.lng") + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("loads: " + packs.File("english.lng") + "\n"), std::string::npos) << r.out;
}

TEST_F(HvtoolLang, PrintsOneTextInUtf8) {
  Write("english.lng", "Program=Hivetrimmer\r\nLanguage=English\r\nI0=5\r\nI5=Value:\r\nM0=17\r\nM17=Caf\xE9:\r\n");
  RunResult r = Run({"--dir", packs.path().string(), "--text", "M17"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The pack's single byte 0xE9 comes out as the two bytes 0xC3 0xA9, so the tool prints pack text
  // as UTF-8.
  EXPECT_EQ(r.out, "Caf\xC3\xA9:\n");
  // The text name is matched without regard to case.
  r = Run({"--dir", packs.path().string(), "--text", "i5"});
  EXPECT_EQ(r.out, "Value:\n");
  // I6 lies beyond the count given by I0=5, so the look-up answers the error text on stdout rather
  // than failing.
  r = Run({"--dir", packs.path().string(), "--text", "I6"});
  EXPECT_EQ(r.out, "Error in language pak\n");
}

TEST_F(HvtoolLang, ShippedPacksLoadFromTheProgramFolder) {
  // Without --dir the packs come from the folder of the hvtool program itself, and the shipped
  // English pack gives "Items:" for M17.
  const RunResult r = Run({"--text", "M17"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Items:\n");
}

TEST_F(HvtoolLang, FailuresAreReportedOnStderr) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  const std::string dir = packs.path().string();
  const std::vector<Case> cases = {
      {"no pack", {"--dir", dir}, "english.lng does not exist"},
      {"missing folder", {"--dir", packs.File("nowhere")}, "no such folder"},
      {"bad text number", {"--dir", dir, "--text", "X5"}, "--text wants"},
      {"option without value", {"--dir"}, "needs a value"},
  };
  // Each bad call must exit with status 1 and name its cause on stderr.
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
  // This pack has no M0 count line, so loading fails and the message names "M0".
  Write("english.lng", "Program=Hivetrimmer\r\nLanguage=English\r\nI1=no count\r\n");
  const RunResult r = Run({"--dir", dir, "--text", "I1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"M0\""), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hv::test
