/*
 * Tests the layer that opens documents through the shell. ShellErrorText turns a launcher code
 * into message text. OpenDocument builds a TShellRequest, hands it to a launcher callback, and
 * shows one error box when the code is 32 or less. DesktopOpen runs an opener program for a
 * request and maps its outcome onto the same codes. The OpenDocument tests pass a lambda as the
 * launcher so they can pick the code directly. The DesktopOpenTest fixture instead writes a shell
 * script as the opener, and the last test joins both paths.
 */
#include "platform/shellopen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::TScriptedDialogs;
using test::TTempDir;

TEST(ShellErrorText, EveryShellCodeHasItsMessage) {
  const std::vector<std::pair<int, std::string>> table = {
      {0, "The operating system is out of memory or resources"},
      {2, "The specified file was not found"},
      {3, "The specified path was not found"},
      {5, "Windows 95 only: The operating system denied access to the specified file"},
      {8, "Windows 95 only: There was not enough memory to complete the operation"},
      {11, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)"},
      {26, "A sharing violation occurred"},
      {27, "The filename association is incomplete or invalid"},
      {28, "The DDE transaction could not be completed because the request timed out"},
      {29, "The DDE transaction failed"},
      {30, "The DDE transaction could not be completed because other DDE transactions were being processed"},
      {31, "There is no application associated with the given filename extension"},
      {32, "Windows 95 only: The specified dynamic-link library was not found"},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(ShellErrorText(code), text) << code;
  // Codes missing from the table, such as 33 and 42, give an empty text rather than a generic one.
  EXPECT_EQ(ShellErrorText(33), "");
  EXPECT_EQ(ShellErrorText(42), "");
}

// Each code comes back from the launcher; a failure shows exactly one error
// box with the code's text, success shows nothing.
TEST(OpenDocument, ReportsTheLaunchersCode) {
  // This runs every code in the table plus 33, 42 and 1000, so both sides of the boundary are
  // covered.
  for (const int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32, 33, 42, 1000}) {
    TScriptedDialogs dialogs;
    const bool ok = OpenDocument(dialogs, "open", "/x/HvTrim.HTM", "", [code](const TShellRequest&) { return code; });
    // The boundary lies between 32 and 33: code 32 fails and 33 succeeds. Code 0 is a failure too,
    // and its box shows the out-of-memory text.
    if (code > 32) {
      EXPECT_TRUE(ok) << code;
      EXPECT_TRUE(dialogs.messages.empty()) << code;
    } else {
      EXPECT_FALSE(ok) << code;
      ASSERT_EQ(dialogs.messages.size(), 1u) << code;
      EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
      EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::Ok);
      EXPECT_EQ(dialogs.messages[0].text, ShellErrorText(code));
    }
  }
}

// Codes up to 32 without a text of their own are still failures.
TEST(OpenDocument, UnlistedShellErrorIsAFailure) {
  for (const int code : {1, 4, 12, 25}) {
    TScriptedDialogs dialogs;
    EXPECT_FALSE(OpenDocument(dialogs, "open", "/x/a.htm", "", [code](const TShellRequest&) { return code; }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A failing code with no text of its own still gets a box, and the box carries the number,
    // e.g. code 4 gives a text containing "(error 4)".
    EXPECT_NE(dialogs.messages[0].text.find("(error " + std::to_string(code) + ")"), std::string::npos);
  }
}

TEST(OpenDocument, PassesFileParametersAndFolderOrABareFolderAlone) {
  struct Case {
    std::string name;
    std::string params;
    std::string wantParams;
    std::string wantDir;
  };
  // wantDir is the name cut just after its last slash or backslash, whichever comes later, so
  // "C:\Prog/mixed\a.htm" gives "C:\Prog/mixed\". A name ending in a separator is a folder, which
  // gets neither parameters nor directory. A name with no separator, or an address with a scheme,
  // gets no directory.
  const std::vector<Case> cases = {
      {"/opt/hv/HELP/HvTrim.HTM", "-x", "-x", "/opt/hv/HELP/"},
      {"C:\\Prog\\HELP\\HvTrim.HTM", "-x", "-x", "C:\\Prog\\HELP\\"},
      {"C:\\Prog/mixed\\a.htm", "", "", "C:\\Prog/mixed\\"},
      {"readme.htm", "-x", "-x", ""},
      {"/opt/hv/", "-x", "", ""},
      {"C:\\Prog\\", "-x", "", ""},
      {"mailto:someone@example.org", "", "", ""},
      {"http://example.org/page.htm", "", "", ""},
  };
  for (const auto& c : cases) {
    TScriptedDialogs dialogs;
    TShellRequest seen;
    EXPECT_TRUE(OpenDocument(dialogs, "open", c.name, c.params, [&](const TShellRequest& r) {
      seen = r;
      // Returning success means OpenDocument shows no box. The lambda captures seen by reference,
      // so the test can inspect the request afterwards.
      return kShellSuccess;
    }));
    EXPECT_EQ(seen.operation, "open") << c.name;
    EXPECT_EQ(seen.file, c.name) << c.name;
    EXPECT_EQ(seen.parameters, c.wantParams) << c.name;
    EXPECT_EQ(seen.directory, c.wantDir) << c.name;
  }
}

// The desktop launcher, with a stand-in opener script that records its
// argument and working folder and exits with a chosen status.
class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.path() / "docs" / "HELP");
    std::ofstream(tmp_.File("docs/HELP/HvTrim.HTM")) << "<html></html>";
  }

  // An opener that records "$1" and its folder, then exits with status (or
  // stays running when status is negative).
  std::string Opener(int status) {
    const std::string path = tmp_.File("opener.sh");
    std::ofstream out(path);
    // The script writes "$1" and its working folder as two lines in the record file. Recorded
    // reads those lines back, and the file's mere existence tells OpenerRan that the script was
    // started.
    out << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$(pwd)\" > '" << Record() << "'\n";
    if (status < 0)
      out << "exec sleep 3\n";
    else
      out << "exit " << status << "\n";
    out.close();
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string Record() const { return tmp_.File("opened.txt"); }
  bool OpenerRan() const { return fs::exists(Record()); }
  std::vector<std::string> Recorded() const {
    std::ifstream in(Record());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Open(const std::string& name, int status, const std::string& op = "open") {
    TDesktopOpenOptions options;
    options.program = Opener(status);
    // The long settling time makes DesktopOpen wait for the script's exit status. Without it, the
    // status would not be mapped, because a still-running opener counts as success.
    options.settle = std::chrono::seconds(60);  // these openers exit at once
    return DesktopOpen(MakeShellRequest(op, name, ""), options);
  }

  TTempDir tmp_;
};

TEST_F(DesktopOpenTest, OpensAnExistingFileInItsFolder) {
  const std::string help = tmp_.File("docs/HELP/HvTrim.HTM");
  EXPECT_EQ(Open(help, 0), kShellSuccess);
  const auto rec = Recorded();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0], help);
  // Both paths are made canonical so that a temporary folder reached through links still compares
  // equal to what pwd printed.
  EXPECT_EQ(fs::canonical(rec[1]), fs::canonical(tmp_.path() / "docs" / "HELP"));
}

TEST_F(DesktopOpenTest, FindsAWindowsStyleNameByItsSlashedForm) {
  const std::string name = tmp_.File("docs") + "\\HELP\\HvTrim.HTM";
  EXPECT_EQ(Open(name, 0), kShellSuccess);
  const auto rec = Recorded();
  ASSERT_FALSE(rec.empty());
  // A backslashed name is looked up in its slashed form, and the opener receives that slashed
  // form.
  EXPECT_EQ(rec[0], tmp_.File("docs/HELP/HvTrim.HTM"));
}

TEST_F(DesktopOpenTest, OpensABareFolder) {
  EXPECT_EQ(Open(tmp_.File("docs") + "/", 0), kShellSuccess);
  const auto rec = Recorded();
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(rec[0], tmp_.File("docs") + "/");
}

TEST_F(DesktopOpenTest, MissingFileOrFolderFailsBeforeStartingAnything) {
  EXPECT_EQ(Open(tmp_.File("docs/HELP/missing.htm"), 0), kShellFileNotFound);
  EXPECT_EQ(Open(tmp_.File("nowhere/HvTrim.HTM"), 0), kShellPathNotFound);
  EXPECT_EQ(Open(tmp_.File("nowhere") + "/", 0), kShellPathNotFound);
  // A trailing slash asks for a folder, so naming a file this way gives path not found rather than
  // file not found.
  EXPECT_EQ(Open(tmp_.File("docs/HELP/HvTrim.HTM") + "/", 0), kShellPathNotFound);  // a file is no folder
  EXPECT_EQ(Open("", 0), kShellFileNotFound);
  // Every failure above is decided before the opener starts, so no record file exists.
  EXPECT_FALSE(OpenerRan());
}

TEST_F(DesktopOpenTest, OpenersFailureStatusMapsOntoShellCodes) {
  const std::string help = tmp_.File("docs/HELP/HvTrim.HTM");
  // Of the exit statuses shown, only 2 has a code of its own; 1, 3 and 4 all become no
  // association.
  EXPECT_EQ(Open(help, 3), kShellNoAssociation);  // no tool for the job
  EXPECT_EQ(Open(help, 4), kShellNoAssociation);  // the action failed
  EXPECT_EQ(Open(help, 2), kShellFileNotFound);
  EXPECT_EQ(Open(help, 1), kShellNoAssociation);
}

TEST_F(DesktopOpenTest, MissingOpenerMeansNoApplication) {
  TDesktopOpenOptions options;
  options.program = tmp_.File("no-such-opener");
  EXPECT_EQ(DesktopOpen(MakeShellRequest("open", tmp_.File("docs/HELP/HvTrim.HTM"), ""), options),
            kShellNoAssociation);
  // A bare program name that cannot be found ends the same way as a missing absolute path.
  options.program = "hivetrimmer-no-such-opener-in-path";
  EXPECT_EQ(DesktopOpen(MakeShellRequest("open", tmp_.File("docs/HELP/HvTrim.HTM"), ""), options),
            kShellNoAssociation);
}

TEST_F(DesktopOpenTest, UnknownVerbMeansNoApplication) {
  // "print" is refused before any program starts, which the absent record file confirms.
  EXPECT_EQ(Open(tmp_.File("docs/HELP/HvTrim.HTM"), 0, "print"), kShellNoAssociation);
  EXPECT_FALSE(OpenerRan());
}

TEST_F(DesktopOpenTest, AddressGoesToTheOpenerUnchecked) {
  // An address is not checked for existence the way a file name is; it reaches the opener as
  // given.
  EXPECT_EQ(Open("mailto:someone@example.org", 0), kShellSuccess);
  const auto rec = Recorded();
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(rec[0], "mailto:someone@example.org");
}

// An opener that is still running after the settling time is the
// application itself: success, and the call does not wait for it.
TEST_F(DesktopOpenTest, StillRunningOpenerCountsAsStarted) {
  TDesktopOpenOptions options;
  options.program = Opener(-1);
  // The script sleeps for 3 seconds, far beyond the 200 ms settle, so success here means
  // DesktopOpen returned while the script was still running.
  options.settle = std::chrono::milliseconds(200);
  EXPECT_EQ(DesktopOpen(MakeShellRequest("open", tmp_.File("docs/HELP/HvTrim.HTM"), ""), options), kShellSuccess);
}

// The whole road: the desktop's failure reaches the user as the shell's text.
TEST_F(DesktopOpenTest, OpenDocumentShowsTheDesktopsFailure) {
  TScriptedDialogs dialogs;
  const std::string missing = tmp_.File("docs/HELP/missing.htm");
  // Here no code is chosen by hand: DesktopOpen's file-not-found result passes through
  // OpenDocument, which shows the text that ShellErrorText gives for code 2.
  EXPECT_FALSE(OpenDocument(dialogs, "open", missing, "", [](const TShellRequest& r) { return DesktopOpen(r); }));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The specified file was not found");
}

}  // namespace
}  // namespace hv
