// Filling the value field with a path: the two insert commands and files
// dropped on the main window through TFileDrag.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "shell/filedrag.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

class PathInsertTest : public test::TWindowTest {
 protected:
  // Each test starts the form and writes the live values that decide whether path insertion is
  // allowed: a DWORD "Dword" of 5 and a string "Text" of "old".
  void SetUp() override {
    TWindowTest::SetUp();
    StartForm();
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteInteger("Dword", 5);
    writer.WriteString("Text", "old");
  }

  // Adds a main entry at path "\\" with the given stored kind.
  TTreeNode* AddEntry(const std::string& parameter, uint8_t kind) {
    auto item = test::Entry(parameter, "\\");
    item->Kind = kind;
    return form->Tree().AddMainItem(std::move(item));
  }

  // A drag of these local names (or of mime as given) entering the value
  // field and dropped there; whether the enter was accepted.
  bool DragAndDrop(QWidget* target, QMimeData& mime) {
    // Both events aim at the target's centre; a refused enter means no drop is sent and false is
    // returned.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  // Turns each name into a local file URL, the form a file drag carries its names in.
  static void SetFiles(QMimeData& mime, const std::vector<std::string>& names) {
    QList<QUrl> urls;
    for (const std::string& n : names) urls << QUrl::fromLocalFile(FileNameToQt(n));
    mime.setUrls(urls);
  }
  // Both insert actions and the drag helper's drop switch must agree; any mismatch is reported,
  // and the drop state is returned.
  bool InsertEnabled() const {
    EXPECT_EQ(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled(), Widget<QAction>(*form, "miInsertdirectorypath")->isEnabled());
    EXPECT_EQ(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled(), Widget<TFileDrag>(*form, "FileDrag1")->EnableDrop());
    return Widget<TFileDrag>(*form, "FileDrag1")->EnableDrop();
  }
  std::string Value() const { return FromQt(Widget<QLineEdit>(*form, "EditValue")->text()); }
};

TEST_F(PathInsertTest, EnabledOnlyForStringEntriesOrStringValues) {
  // Insertion is allowed when the stored kind is string or the live value is a string; "Missing"
  // has no live value, so only its stored kind counts.
  struct Case {
    const char* name;
    uint8_t kind;
    bool enabled;
  } cases[] = {
      {"Missing", rvkString, true},     // stored type String
      {"Text", rvkInteger, true},       // the live value is a string
      {"Dword", rvkInteger, false},     // neither
      {"Missing", rvkBinary, false},
  };
  for (const Case& c : cases) {
    form->SelectNode(AddEntry(c.name, c.kind));
    EXPECT_EQ(InsertEnabled(), c.enabled) << c.name << " " << int(c.kind);
  }
  // A node with a theme and no parameter is a category, and insertion stays off for it.
  auto category = std::make_unique<TRegItem>();
  category->Theme = "Group";
  category->Path = "\\";
  form->SelectNode(form->Tree().AddMainItem(std::move(category)));
  EXPECT_FALSE(InsertEnabled());
}

TEST_F(PathInsertTest, DroppedFilesAndFolderFillTheValueField) {
  TTreeNode* entry = AddEntry("Text", rvkString);
  form->SelectNode(entry);
  ASSERT_TRUE(InsertEnabled());
  const std::string dir = programDir.path().string();
  QMimeData mime;
  // A plain file, a file name with two dots and a folder given with a trailing slash.
  SetFiles(mime, {dir + "/a.txt", dir + "/archive.tar.gz", dir + "/sub/"});
  ASSERT_TRUE(DragAndDrop(Widget<QLineEdit>(*form, "EditValue"), mime));

  // The value joins the paths with ";" and drops the folder's trailing slash.
  EXPECT_EQ(Value(), dir + "/a.txt;" + dir + "/archive.tar.gz;" + dir + "/sub");
  const TFileDrag& drag = *Widget<TFileDrag>(*form, "FileDrag1");
  EXPECT_EQ(drag.FileCount(), 3);
  EXPECT_EQ(drag.NameOnly(), (std::vector<std::string>{"a.txt", "archive.tar.gz", "sub"}));
  // The extension is everything after the first dot of the bare name, so "archive.tar.gz" gives
  // "tar.gz" and "sub" gives an empty string.
  EXPECT_EQ(drag.Extension(), (std::vector<std::string>{"txt", "tar.gz", ""}));
  // The view is not refreshed: the selection and the catalogue stay as they were.
  EXPECT_EQ(form->Selected(), entry);
  EXPECT_FALSE(form->Tree().Modified);

  // A drop anywhere on the window counts, and replaces the field.
  QMimeData one;
  SetFiles(one, {dir});
  // The tree's viewport is a second target, and the new drop replaces the field rather than adding
  // to it.
  ASSERT_TRUE(DragAndDrop(Widget<QTreeView>(*form, "TreeView1")->viewport(), one));
  EXPECT_EQ(Value(), dir);
  EXPECT_EQ(Widget<TFileDrag>(*form, "FileDrag1")->FileCount(), 1);
}

TEST_F(PathInsertTest, DropIsRefusedWhileDisabled) {
  form->SelectNode(AddEntry("Dword", rvkInteger));
  ASSERT_FALSE(InsertEnabled());
  const std::string before = Value();
  QMimeData mime;
  SetFiles(mime, {programDir.File("a.txt")});
  // With the drop switch off both targets refuse the enter, the field keeps its text and the
  // helper records no files.
  EXPECT_FALSE(DragAndDrop(Widget<QLineEdit>(*form, "EditValue"), mime));
  EXPECT_FALSE(DragAndDrop(Widget<QTreeView>(*form, "TreeView1")->viewport(), mime));
  EXPECT_EQ(Value(), before);
  EXPECT_EQ(Widget<TFileDrag>(*form, "FileDrag1")->FileCount(), 0);
}

TEST_F(PathInsertTest, DragsWithoutLocalFilesAreLeftToTheWidgets) {
  form->SelectNode(AddEntry("Text", rvkString));
  int drops = 0;
  // OnDrop counts drops; a web URL and plain text carry no local file, so it never runs, and
  // DragAndDrop's result is not checked.
  Widget<TFileDrag>(*form, "FileDrag1")->OnDrop = [&](TFileDrag*) { ++drops; };
  QMimeData web;
  web.setUrls({QUrl("https://example.org/x")});
  DragAndDrop(Widget<QLineEdit>(*form, "EditValue"), web);
  QMimeData text;
  text.setText("plain");
  DragAndDrop(Widget<QLineEdit>(*form, "EditValue"), text);
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(Widget<TFileDrag>(*form, "FileDrag1")->FileCount(), 0);
}

TEST_F(PathInsertTest, InsertFileUsesTheOpenDialogAndKeepsFieldOnCancel) {
  form->SelectNode(AddEntry("Text", rvkString));
  const std::string before = Value();
  // An empty answer cancels the dialog and leaves the field as it was.
  dialogs.fileAnswers.push_back(std::nullopt);
  Widget<QAction>(*form, "miInsertfilepathandname")->trigger();
  EXPECT_EQ(Value(), before);

  // A name with a blank goes into the field as it is, with no quoting.
  const std::string chosen = programDir.File("file name.exe");
  dialogs.fileAnswers.push_back(chosen);
  Widget<QAction>(*form, "miInsertfilepathandname")->trigger();
  EXPECT_EQ(Value(), chosen);
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  const TFileDialogOptions& o = dialogs.fileDialogs.back();
  EXPECT_EQ(o.filter, "Any file (*.*)|*.*");
  EXPECT_EQ(o.initialDir, form->OpenDialogDir());
  EXPECT_TRUE(o.fileMustExist);
  // The dialog's folder is the load commands' and does not follow the choice.
  EXPECT_EQ(form->OpenDialogDir(), ProgramDir());
  EXPECT_FALSE(form->Tree().Modified);
}

TEST_F(PathInsertTest, InsertDirectorySetsTheChosenFolder) {
  form->SelectNode(AddEntry("Text", rvkString));
  const std::string before = Value();
  dialogs.folderAnswers.push_back(std::nullopt);
  Widget<QAction>(*form, "miInsertdirectorypath")->trigger();
  EXPECT_EQ(Value(), before);
  const std::string folder = programDir.path().string();
  dialogs.folderAnswers.push_back(folder);
  Widget<QAction>(*form, "miInsertdirectorypath")->trigger();
  EXPECT_EQ(Value(), folder);
  EXPECT_TRUE(dialogs.messages.empty());
}

// On a Wine prefix the value names the file as the prefix's programs do; the
// private store (every test above) keeps POSIX names.
TEST_F(PathInsertTest, OnAWinePrefixPathsTakeTheirWindowsForm) {
  // The registry store is laid out as a Wine prefix: drive_c, plus dosdevices links from c: to
  // drive_c and from z: to the file system root.
  const fs::path prefix = registryDir.path();
  ASSERT_TRUE(fs::exists(prefix / "system.reg"));
  fs::create_directories(prefix / "drive_c/users/me");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
  fs::create_directory_symlink("/", prefix / "dosdevices/z:");
  std::string outside = programDir.path().string();
  // The program folder lies outside drive_c, so its expected form goes through Z:, e.g. /tmp/p
  // becomes Z:\tmp\p.
  for (char& c : outside) c = c == '/' ? '\\' : c;
  outside = "Z:" + outside;
  form->SelectNode(AddEntry("Text", rvkString));

  dialogs.fileAnswers.push_back((prefix / "drive_c/users/me/setup file.exe").string());
  Widget<QAction>(*form, "miInsertfilepathandname")->trigger();
  EXPECT_EQ(Value(), "C:\\users\\me\\setup file.exe");

  dialogs.folderAnswers.push_back(programDir.path().string());
  Widget<QAction>(*form, "miInsertdirectorypath")->trigger();
  EXPECT_EQ(Value(), outside);

  QMimeData mime;
  SetFiles(mime, {(prefix / "drive_c/users").string(), programDir.File("a.txt")});
  ASSERT_TRUE(DragAndDrop(Widget<QLineEdit>(*form, "EditValue"), mime));
  // Dropped names are converted one by one and joined by ";".
  EXPECT_EQ(Value(), "C:\\users;" + outside + "\\a.txt");
  // The names the drop gave stay as the desktop gave them.
  EXPECT_EQ(Widget<TFileDrag>(*form, "FileDrag1")->NameWithPath()[1], programDir.File("a.txt"));
}

// A plain QObject owner cannot take drops, so enabling is ignored and EnableDrop stays false.
TEST(FileDragTest, OwnerThatIsNoWindowNeverAcceptsDrops) {
  test::App();
  QObject owner;
  TFileDrag drag(&owner);
  drag.SetEnableDrop(true);
  EXPECT_FALSE(drag.EnableDrop());
}

TEST(FileDragTest, ListsAreFilledAnewAtEachDrop) {
  test::App();
  QWidget owner;
  auto* drag = new TFileDrag(&owner);
  drag->SetEnableDrop(true);
  // Enabling drops on a widget owner turns on its acceptDrops, and disabling turns it off again.
  EXPECT_TRUE(owner.acceptDrops());
  std::vector<int> counts;
  drag->OnDrop = [&](TFileDrag* sender) { counts.push_back(sender->FileCount()); };
  // A name of over 300 characters with two dots shows that no length limit cuts it and that its
  // extension is "a.b".
  const std::string longName = "/" + std::string(300, 'x') + ".a.b";
  drag->Drop({"/d/one", "noslash.txt", longName});
  EXPECT_EQ(drag->NameWithPath(), (std::vector<std::string>{"/d/one", "noslash.txt", longName}));
  EXPECT_EQ(drag->NameOnly(), (std::vector<std::string>{"one", "noslash.txt", longName.substr(1)}));
  EXPECT_EQ(drag->Extension(), (std::vector<std::string>{"", "txt", "a.b"}));
  // A second drop replaces all three lists, and a backslash also separates the folder from the
  // name.
  drag->Drop({"C:\\Dir\\x.y"});
  EXPECT_EQ(drag->NameOnly(), std::vector<std::string>{"x.y"});
  // OnDrop runs after the lists are filled, so it sees 3 and then 1.
  EXPECT_EQ(counts, (std::vector<int>{3, 1}));
  drag->SetEnableDrop(false);
  EXPECT_FALSE(owner.acceptDrops());
}

}  // namespace
}  // namespace hv
