// The listing commands of the main window: the text list (a maintainer
// command), the HTM page and the page of all keys opened through the shell.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/listing.h"
#include "core/tree_fixture.h"
#include "platform/shellopen.h"
#include "registry/ntregistry.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fixture for the listing commands: each test starts the window itself, because which commands are
// offered depends on how the window was started, and shellRequests keeps every request the window
// made to open a file.
class ListingTest : public test::TWindowTest {
 protected:
  // A window with a category holding two entries; maintainer: started with the switch.
  void StartWithCatalogue(bool maintainer) {
    // With maintainer set, the window is created with the extra start-up argument that the test
    // names as the maintainer switch; otherwise it gets no arguments.
    form = maintainer ? Create({"!\xC3\x85"}) : Create();
    ASSERT_TRUE(form->FormShow());
    // Messages raised while showing the window are cleared, so each test sees only the messages
    // its own commands produced.
    dialogs.messages.clear();
    // One category at the root path holding two entries: the tree then counts three items in one
    // category, which the HTM page's summary line checks.
    auto category = std::make_unique<TRegItem>();
    category->Theme = "Network";
    category->Path = "\\";
    TTreeNode* net = form->Tree().AddMainItem(std::move(category));
    for (const char* theme : {"Timeout", "Retries"}) {
      auto item = test::Entry(theme);
      ASSERT_TRUE(form->Tree().AddSubItem(net, item));
    }
  }

  // The shell requests made, answered with code.
  void RecordShell(int code) {
    // Stands in for the real shell: each request is recorded and the given code is returned, so no
    // page is really opened, and a failure code such as kShellNoAssociation drives the error path.
    form->shellLauncher = [this, code](const TShellRequest& r) {
      shellRequests.push_back(r);
      return code;
    };
  }

  std::vector<TShellRequest> shellRequests;
};

TEST_F(ListingTest, HtmListingAsksForTheFileAndWritesThePage) {
  StartWithCatalogue(false);
  ASSERT_TRUE(Widget<QAction>(*form, "miListAllItemsToHTMFile")->isEnabled());
  // The answer has no extension; the page is expected under the same name with .htm appended, and
  // the bare name must never be written.
  const std::string chosen = programDir.File("page");
  dialogs.fileAnswers.push_back(chosen);
  Widget<QAction>(*form, "miListAllItemsToHTMFile")->trigger();

  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  const TFileDialogOptions& o = dialogs.fileDialogs.front();
  EXPECT_EQ(o.filter, "HTM files (*.htm)|*.htm");
  EXPECT_EQ(o.initialDir, ProgramDir());
  EXPECT_TRUE(o.overwritePrompt);
  EXPECT_TRUE(o.createPrompt);
  EXPECT_TRUE(o.pathMustExist);
  EXPECT_TRUE(dialogs.messages.empty());
  // The file must equal ItemPageText byte for byte; three items are the category plus its two
  // entries.
  const std::string page = ReadAll(chosen + ".htm");
  EXPECT_EQ(page, ItemPageText(form->Tree()));
  EXPECT_NE(page.find("File contains 3 items in 1 categories"), std::string::npos);
  EXPECT_FALSE(fs::exists(chosen));
  // Writing a listing must not mark the catalogue as changed.
  EXPECT_FALSE(form->Tree().Modified);
}

TEST_F(ListingTest, ListingsOfAnEmptyTreeAskNothingAndWriteNothing) {
  // Started with the maintainer switch so that the text list is offered too; with an empty tree
  // neither listing may open a file dialog or show a message.
  form = Create({"!\xC3\x85"});
  ASSERT_TRUE(form->FormShow());
  dialogs.messages.clear();
  ASSERT_TRUE(form->Tree().Empty());
  Widget<QAction>(*form, "miListAllItemsToHTMFile")->trigger();
  Widget<QAction>(*form, "MIListAllItems")->trigger();
  EXPECT_TRUE(dialogs.fileDialogs.empty());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ListingTest, CancelledDialogWritesNothing) {
  StartWithCatalogue(true);
  // One cancelled answer for each dialog; afterwards the program folder may hold only .lng files,
  // so neither listing wrote anything.
  dialogs.fileAnswers.push_back(std::nullopt);
  dialogs.fileAnswers.push_back(std::nullopt);
  Widget<QAction>(*form, "miListAllItemsToHTMFile")->trigger();
  Widget<QAction>(*form, "MIListAllItems")->trigger();
  EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_TRUE(dialogs.messages.empty());
  for (const auto& f : fs::directory_iterator(programDir.path()))
    EXPECT_EQ(f.path().extension(), ".lng") << f.path();
}

TEST_F(ListingTest, TextListIsOnlyForTheMaintainer) {
  StartWithCatalogue(false);
  // Opening the File menu decides which of its items are shown; without the switch the text list
  // stays hidden.
  form->MIFileClick();
  EXPECT_FALSE(Widget<QAction>(*form, "MIListAllItems")->isVisible());
  // Chosen some other way, the command still refuses.
  form->miListAllItemsToTextFileClick();
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(ListingTest, TextListKeepsANameWhosePathHoldsADotAndMovesTheSaveFolder) {
  StartWithCatalogue(true);
  form->MIFileClick();
  EXPECT_TRUE(Widget<QAction>(*form, "MIListAllItems")->isVisible());
  // A dot in the folder's name is enough for the chosen name to be kept exactly as given: the list
  // is written to "items" itself, and no "items.txt" appears.
  const fs::path folder = programDir.path() / "My.Lists";
  fs::create_directory(folder);
  const std::string chosen = (folder / "items").string();
  dialogs.fileAnswers.push_back(chosen);
  Widget<QAction>(*form, "MIListAllItems")->trigger();

  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "Txt files (*.txt)|*.txt|Any file (*.*)|*.*");
  EXPECT_EQ(dialogs.fileDialogs[0].initialDir, ProgramDir());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(fs::exists(chosen + ".txt"));
  const std::string list = ReadAll(chosen);
  EXPECT_EQ(list, ItemListText(form->Tree()));
  // The list begins with the category, whose path ends in a backslash, followed by each entry
  // indented by one space, with every line ending in \r\n; rfind from position 0 tests for a
  // prefix.
  EXPECT_EQ(list.rfind("Network\\\r\n Timeout\r\n", 0), 0u) << list;

  // The save dialog starts next time where the list went.
  dialogs.fileAnswers.push_back(std::nullopt);
  // The next save dialog starts in the folder the text list went to, written with a trailing
  // slash.
  Widget<QAction>(*form, "MISave")->trigger();
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[1].initialDir, folder.string() + "/");
}

TEST_F(ListingTest, TextListWithoutDotGetsTxtAndHtmLeavesSaveFolder) {
  StartWithCatalogue(true);
  const std::string chosen = programDir.File("items");
  dialogs.fileAnswers.push_back(chosen);
  Widget<QAction>(*form, "MIListAllItems")->trigger();
  // With no dot anywhere in the path, .txt is appended to the chosen name.
  EXPECT_EQ(ReadAll(chosen + ".txt"), ItemListText(form->Tree()));

  // The HTM listing does not move the save dialog's folder.
  const fs::path sub = programDir.path() / "sub";
  fs::create_directory(sub);
  dialogs.fileAnswers.push_back((sub / "p.htm").string());
  Widget<QAction>(*form, "miListAllItemsToHTMFile")->trigger();
  EXPECT_TRUE(fs::exists(sub / "p.htm"));
  dialogs.fileAnswers.push_back(std::nullopt);
  Widget<QAction>(*form, "MISave")->trigger();
  // Even after an HTM listing into sub, the save dialog still starts in the program folder.
  EXPECT_EQ(dialogs.fileDialogs.back().initialDir, ProgramDir());
}

TEST_F(ListingTest, UnwritableFileEndsWithTheSystemsReason) {
  StartWithCatalogue(true);
  // None of the folders on this path exists, so opening the file fails and the error message must
  // carry the system's own reason.
  const std::string missing = programDir.File("no/such/folder/list.txt");
  dialogs.fileAnswers.push_back(missing);
  Widget<QAction>(*form, "MIListAllItems")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_NE(dialogs.messages[0].text.find("No such file or directory"), std::string::npos)
      << dialogs.messages[0].text;
  dialogs.fileAnswers.push_back(programDir.File("no/page.htm"));
  Widget<QAction>(*form, "miListAllItemsToHTMFile")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].kind, TMsgKind::Error);
  // Both failed writes leave the tree as it was, still holding three items.
  EXPECT_EQ(form->Tree().Count(), 3u);
}

TEST_F(ListingTest, ViewDescriptionsWritesAllKeysAndOpensIt) {
  StartWithCatalogue(false);
  RecordShell(kShellSuccess);
  Widget<QAction>(*form, "miViewdescriptionofallkeys")->trigger();
  // This page always goes to allkeys.htm in the program folder without asking for a file, as the
  // empty fileDialogs check confirms.
  const std::string page = ProgramDir() + "allkeys.htm";
  EXPECT_EQ(ReadAll(page), ItemPageText(form->Tree()));
  ASSERT_EQ(shellRequests.size(), 1u);
  EXPECT_EQ(shellRequests[0].operation, "open");
  EXPECT_EQ(shellRequests[0].file, page);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(ListingTest, ViewLiveStateWritesEveryEntrysStateAndOpensIt) {
  StartWithCatalogue(false);
  TNTRegistry writer;
  // Timeout gets a value containing angle brackets, which the page must show escaped; Retries
  // finds this key but no value, as the message on its check says.
  ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
  writer.WriteString("Timeout", "30 <s>");
  writer.CloseKey();
  const std::string statusBefore = FromQt(form->findChild<QLabel*>("LabelStat")->text());
  RecordShell(kShellSuccess);
  Widget<QAction>(*form, "miViewLiveState")->trigger();
  const std::string page = ProgramDir() + "livestate.htm";
  const std::string html = ReadAll(page);
  EXPECT_NE(html.find("<h1>Live state of all entries</h1>"), std::string::npos);
  EXPECT_NE(html.find(">1 value set<"), std::string::npos);
  EXPECT_NE(html.find(">1 key present, value missing<"), std::string::npos) << "Retries: the key only";
  EXPECT_NE(html.find("30 &lt;s&gt;"), std::string::npos);
  ASSERT_EQ(shellRequests.size(), 1u);
  EXPECT_EQ(shellRequests[0].file, page);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  // Building the live-state page reads the registry but leaves the entry view's status label as it
  // was.
  EXPECT_EQ(FromQt(form->findChild<QLabel*>("LabelStat")->text()), statusBefore) << "the entry view is untouched";
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "miViewLiveState")->text()), "View &live state of all entries");
}

TEST_F(ListingTest, ViewDescriptionsOfAnEmptyTreeStillWritesThePage) {
  StartForm();
  RecordShell(kShellSuccess);
  Widget<QAction>(*form, "miViewdescriptionofallkeys")->trigger();
  const std::string page = ReadAll(ProgramDir() + "allkeys.htm");
  // Even an empty tree writes a complete page, with zero counts before the closing body tag, and
  // asks the shell to open it.
  EXPECT_NE(page.find("<BR><b>File contains 0 items in 0 categories</b>\r\n<BR><HR><BR>\r\n</body>"),
            std::string::npos)
      << page;
  EXPECT_EQ(shellRequests.size(), 1u);
}

TEST_F(ListingTest, ShellFailureShowsItsMessageThenPageMessage) {
  StartWithCatalogue(false);
  RecordShell(kShellNoAssociation);
  Widget<QAction>(*form, "miViewdescriptionofallkeys")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The shell's own failure text comes first, followed by the window's error naming the page.
  EXPECT_EQ(dialogs.messages[0].text, ShellErrorText(kShellNoAssociation));
  EXPECT_EQ(dialogs.messages[1].kind, TMsgKind::Error);
  // The second message is catalogue text 59 followed by the page's name; the next line pins its
  // English wording.
  EXPECT_EQ(dialogs.messages[1].text, Msg(59) + " allkeys.htm");
  EXPECT_EQ(dialogs.messages[1].text, "Could not open the page allkeys.htm");
}

}  // namespace
}  // namespace hv
