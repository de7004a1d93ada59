// hvtool admx, run as a user would: the summary, the file written, and
// failures that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/datafile.h"
#include "core/textfile.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using test::RunProgram;

// HV_TEST_DATA_DIR comes from the build. The policy folder holds the two templates used by every
// case.
const std::string kFolder = std::string(HV_TEST_DATA_DIR) + "/policy";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Three ways of naming the input, with the output path appended last. Each must give the same
// summary and a file that loads back with the same node count.
TEST(HvtoolAdmx, ImportsAFolderAndSaysWhatItTookAndLeft) {
  test::TTempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string out;
    bool text;
  };
  // text tells which loader reads the written file back, the text loader or the data-file loader.
  const Case cases[] = {
      {{"admx", kFolder, "--lang", "en-US"}, dir.File("policies.txt"), true},
      {{"admx", kFolder + "/contoso.admx", kFolder + "/fabrikam.admx"}, dir.File("policies.hvt"), false},
      {{"admx", "--text", kFolder}, dir.File("policies.cat"), true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(c.out);
    const auto r = RunProgram("hvtool", args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary lines end with "\n", so a count that has only these digits as a prefix does not
    // match.
    EXPECT_TRUE(Contains(r.out, "templates read: 2\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "policies read: 9\n"));
    EXPECT_TRUE(Contains(r.out, "entries written: 17\n"));
    // The two skipped policies are also named one line each, with file and line, as the next two
    // checks require.
    EXPECT_TRUE(Contains(r.out, "policies skipped: 2 (1 without registry value, 1 with faults)\n"));
    EXPECT_TRUE(Contains(r.out, "skipped: " + kFolder + "/contoso.admx:75: policy Reset: sets no registry value\n"));
    EXPECT_TRUE(Contains(r.out, "contoso.admx:78: policy Broken: string $(string.NotThere) not found"));
    EXPECT_TRUE(Contains(r.out, "warning: " + kFolder + "/contoso.admx:21: category Sharing"));
    TDataTree tree;
    // A load that fails stops this case before the count is checked.
    ASSERT_TRUE((c.text ? LoadTextFile(tree, false, c.out) : LoadDataFile(tree, false, c.out)).ok());
    EXPECT_EQ(tree.Count(), 22u);
  }
}

// Each failing call must exit with 1, print nothing on stdout and exactly one line on stderr, and
// leave out.hvt uncreated.
TEST(HvtoolAdmx, AFailureIsOneLineAndWritesNothing) {
  test::TTempDir dir;
  const std::string out = dir.File("out.hvt");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases cover a missing language file, a missing input, a missing output folder, too few
  // paths, an option without a value and an unknown option.
  const Case cases[] = {
      {{"admx", kFolder, "--lang", "fr-FR", out}, "contoso.admx: no fr-FR/contoso.adml beside it"},
      {{"admx", dir.File("none"), out}, "none: no such file or folder"},
      {{"admx", kFolder, dir.File("missing/out.hvt")}, "missing"},
      {{"admx", out}, "usage: hvtool admx"},
      {{"admx", kFolder, "--lang"}, "--lang needs a value"},
      {{"admx", kFolder, "--fast", out}, "unknown option --fast"},
  };
  for (const Case& c : cases) {
    const auto r = RunProgram("hvtool", c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // This is checked after every case, so a case writing out.hvt fails even if a later one does
    // not touch it.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace hv
