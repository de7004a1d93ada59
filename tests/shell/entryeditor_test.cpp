// The entry editor and its completing key field on real widgets, offscreen.
#include "shell/formadd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lang/lang_fixture.h"
#include "lang/textnumbers.h"
#include "shell/lkcombobox.h"
#include "widgets/qttext.h"
#include "support/find_widget.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so CR LF pairs come back unchanged; a file that does not
// exist yields an empty string because the stream reads nothing.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Passes the edit's text through FromQt so it can be compared with std::string expectations.
std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

class EntryEditorTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary program folder holding a copy of the built English pack, and
  // the language is loaded from that folder before any form exists; test::App() runs first so a
  // QApplication is there before widgets are made.
  EntryEditorTest() : lang(std::make_shared<test::TMemoryChoiceStore>()) {
    test::App();
    lang.ProgramDir = ProgramDir();
    fs::copy_file(fs::path(HV_BIN_DIR) / "english.lng", dir.path() / "english.lng");
    lang.LoadLanguage();
  }

  // The same folder string is passed as both folder arguments of the form, so the key list
  // ComKeys.str is read from and written to the temporary folder only.
  std::string ProgramDir() const { return dir.path().string() + "/"; }
  std::string KeyFile() const { return dir.File("ComKeys.str"); }
  // Writes the key list raw, so each test controls its exact bytes and CR LF line ends.
  void WriteKeys(const std::string& bytes) const { std::ofstream(KeyFile(), std::ios::binary) << bytes; }

  // The editor as an add over the given entry view, shown without a modal loop.
  std::unique_ptr<TFormAdd> Open(TEntryEditorSource source, const std::string& theme = "",
                                 const std::string& version = "4") {
    // show() rather than a modal loop keeps the test in control: a button click then decides
    // visibility and Accepted() at once. Theme and Version are set before showing; the default
    // version "4" is what EntryFieldsBecomeTheRecord later finds in the record.
    auto form = std::make_unique<TFormAdd>(lang, dialogs, ProgramDir(), ProgramDir(), std::move(source));
    form->Theme = theme;
    form->Version = version;
    form->show();
    return form;
  }

  // An entry filled in completely.
  static void FillEntry(TFormAdd& f) {
    // Fills caption, key and comment, the three fields OK insists on, so a test can blank exactly
    // one of them and see only that refusal.
    test::Widget<QLineEdit>(f, "EditThm")->setText("Speed");
    test::Widget<QComboBox>(f, "ComboBoxKey")->setEditText("Software\\Test");
    test::Widget<QPlainTextEdit>(f, "MemoComment")->setPlainText("What it does");
  }

  // The temporary folder, the language loaded from it, and the scripted dialogs whose messages
  // list records what the form reports.
  test::TTempDir dir;
  TLang lang;
  test::TScriptedDialogs dialogs;
};

// The pack written below replaces the copied English one: it has 95 interface texts, text k
// reading "Tk", so every caption shows which number the form asked for, e.g. the title ends in T59
// and Label6 shows text 7.
TEST_F(EntryEditorTest, CaptionsComeFromThePackByNumber) {
  // A pack whose every interface text names its number.
  std::string pack = "Program=Hivetrimmer\r\nLanguage=English\r\n\r\n[Interface]\r\nI0=95\r\n";
  // Produces the lines I1=T1 through I95=T95, each ended with CR LF.
  for (int k = 1; k <= 95; ++k) pack += "I" + std::to_string(k) + "=T" + std::to_string(k) + "\r\n";
  pack += "[Messages]\r\nM0=1\r\nM1=x\r\n";
  std::ofstream(dir.File("english.lng"), std::ios::binary | std::ios::trunc) << pack;
  // The form reads its captions when it is constructed, so the pack must be loaded first.
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);

  TFormAdd f(lang, dialogs, ProgramDir(), ProgramDir(), {});
  // The title joins the pack's Program name and text 59 with " - ".
  EXPECT_EQ(f.windowTitle(), "Hivetrimmer - T59");
  // Group boxes show their caption as a title, the other controls as text.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Label1", "T60"},      {"Label2", "T61"},         {"Label3", "T62"},     {"Label4", "T63"},
      {"Label5", "T64"},      {"Label6", "T7"},          {"GBoxType", " T66 "}, {"ButOk", "T72"},
      {"ButCancel", "T73"},   {"ChBoxIsNode", "T69"},    {"GBSystem", " T93 "}, {"LabelV", "T95"},
      {"RBString", "String"}, {"RBBinary", "Binary"},    {"RBInteger", "Integer (DWORD)"},
  };
  // Group boxes are read through their title property and show the text padded with one space on
  // each side (" T66 "); the three radio captions do not come from the pack and stay fixed.
  for (const auto& c : cases) {
    const QWidget* w = test::Widget<QWidget>(f, c.name);
    EXPECT_EQ(w->property(qobject_cast<const QGroupBox*>(w) ? "title" : "text").toString(), c.expected) << c.name;
  }
}

TEST_F(EntryEditorTest, AddOverACategoryStartsAsAStringEntryForWin95) {
  // Two lines in the key list give two items in the key combo.
  WriteKeys("Software\\Classes\r\nControl Panel\\Desktop\r\n");
  TEntryEditorSource category;
  category.Comment = "About\r\nnetworks";
  auto f = Open(category, "", "13");

  EXPECT_EQ(f->windowTitle(), "Hivetrimmer - Add/Change");
  EXPECT_FALSE(f->Accepted());
  EXPECT_EQ(test::Widget<QLabel>(*f, "LVersion")->text(), "13");
  EXPECT_EQ(Text(test::Widget<QLineEdit>(*f, "EditThm")), "");
  EXPECT_FALSE(test::Widget<QCheckBox>(*f, "ChBoxIsNode")->isChecked());
  // Six root keys, the first selected, and not editable, so only a listed root key can be chosen.
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxRtKey")->count(), 6);
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxRtKey")->currentText(), "HKEY_CLASSES_ROOT");
  EXPECT_FALSE(test::Widget<QComboBox>(*f, "ComboBoxRtKey")->isEditable());
  // The known keys are offered, but setting the field completes nothing.
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxKey")->count(), 2);
  // Items keep the file's order: the second line becomes item 1.
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxKey")->itemText(1), "Control Panel\\Desktop");
  // The key field starts empty although items exist; loading the list selects none of them.
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxKey")->currentText(), "");
  EXPECT_EQ(Text(test::Widget<QLineEdit>(*f, "EditPar")), "");
  EXPECT_TRUE(test::Widget<QRadioButton>(*f, "RBString")->isChecked());
  // Opened with an empty theme over this category, the editor checks String and only the Win95
  // box.
  EXPECT_TRUE(test::Widget<QCheckBox>(*f, "ChB95")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(*f, "ChB98")->isChecked() ||
               test::Widget<QCheckBox>(*f, "ChBNT4")->isChecked() ||
               test::Widget<QCheckBox>(*f, "ChB2000")->isChecked());
  // The comment's CR LF shows as a single newline in the memo.
  EXPECT_EQ(test::Widget<QPlainTextEdit>(*f, "MemoComment")->toPlainText(), "About\nnetworks");
  EXPECT_EQ(f->focusWidget(), test::Widget<QLineEdit>(*f, "EditThm"));
}

TEST_F(EntryEditorTest, FieldsStartFromTheEntryViewAsItStands) {
  TEntryEditorSource entry;
  entry.RootKey = "HKEY_USERS";
  entry.Key = "Soft";  // typed, a prefix of a known key: not completed
  entry.Parameter = "Rate";
  // The type word carries the systems in its high byte and the kind in its low byte: here NT4 and
  // Windows 2000 with Binary, as the checks below confirm.
  entry.TypeWord = (sysNT4 | sysWin2000) << 8 | rvkBinary;
  WriteKeys("Software\\Classes\r\n");
  auto f = Open(entry, "Speed", "7");
  EXPECT_EQ(Text(test::Widget<QLineEdit>(*f, "EditThm")), "Speed");
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxRtKey")->currentText(), "HKEY_USERS");
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxKey")->currentText(), "Soft");
  EXPECT_EQ(Text(test::Widget<QLineEdit>(*f, "EditPar")), "Rate");
  EXPECT_TRUE(test::Widget<QRadioButton>(*f, "RBBinary")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(*f, "ChB95")->isChecked() || test::Widget<QCheckBox>(*f, "ChB98")->isChecked());
  EXPECT_TRUE(test::Widget<QCheckBox>(*f, "ChBNT4")->isChecked() &&
              test::Widget<QCheckBox>(*f, "ChB2000")->isChecked());

  // A root key text in another letter case keeps the first name.
  entry.RootKey = "hkey_users";
  // The root key is matched by exact text; "hkey_users" finds no item, so the combo stays on item
  // 0, HKEY_CLASSES_ROOT.
  EXPECT_EQ(test::Widget<QComboBox>(*Open(entry, "Speed"), "ComboBoxRtKey")->currentText(), "HKEY_CLASSES_ROOT");
}

TEST_F(EntryEditorTest, ChangingACategoryIntoAnEntryNeedsKeyAndComment) {
  TEntryEditorSource category;  // type word 0, no comment
  // Theme "Network" and version "3" pass unchanged into the record checked below.
  auto f = Open(category, "Network", "3");
  EXPECT_FALSE(test::Widget<QCheckBox>(*f, "ChBoxIsNode")->isChecked());
  // Opened this way, no type button is checked at first.
  EXPECT_FALSE(test::Widget<QRadioButton>(*f, "RBString")->isChecked() ||
               test::Widget<QRadioButton>(*f, "RBBinary")->isChecked() ||
               test::Widget<QRadioButton>(*f, "RBInteger")->isChecked());

  // Each refused OK leaves the dialog visible and adds one message, so the two refusals give
  // exactly two messages, in order.
  test::Widget<QPushButton>(*f, "ButOk")->click();  // no key
  EXPECT_TRUE(f->isVisible());
  test::Widget<QComboBox>(*f, "ComboBoxKey")->setEditText("Software\\Net");
  test::Widget<QPushButton>(*f, "ButOk")->click();  // no comment
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
  // Each refusal said what was missing.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, lang.MessageText(kMsgEntryKeyMissing));
  EXPECT_EQ(dialogs.messages[1].text, lang.MessageText(kMsgCommentMissing));

  test::Widget<QPlainTextEdit>(*f, "MemoComment")->setPlainText("Now an entry");
  test::Widget<QPushButton>(*f, "ButOk")->click();
  EXPECT_FALSE(f->isVisible());
  ASSERT_TRUE(f->Accepted());
  const TRegItem& r = f->Result();
  EXPECT_EQ(r.Theme.str(), "Network");
  EXPECT_EQ(r.Version.str(), "3");
  EXPECT_EQ(r.RootKey.str(), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(r.Key.str(), "Software\\Net");
  // With no type button chosen, the record gets Integer, only Win95, and the first root key.
  EXPECT_EQ(r.Kind, rvkInteger);
  EXPECT_EQ(r.Systems, sysWin95);
  EXPECT_EQ(r.Comment(), "Now an entry");
}

TEST_F(EntryEditorTest, AsAnEmptyNodeDisablesTheEntryFieldsAndGivesACategory) {
  TEntryEditorSource entry;
  entry.RootKey = "HKEY_CURRENT_USER";
  entry.Key = "Software\\Test";
  // A nonzero type word, so the source opens as an entry rather than a category.
  entry.TypeWord = 0x0101;
  auto f = Open(entry, "");
  // Checking the node box disables root key, key, type group and parameter, while the system group
  // and the comment stay usable.
  test::Widget<QCheckBox>(*f, "ChBoxIsNode")->click();
  for (QWidget* w : std::initializer_list<QWidget*>{
           test::Widget<QComboBox>(*f, "ComboBoxRtKey"), test::Widget<QComboBox>(*f, "ComboBoxKey"),
           test::Widget<QGroupBox>(*f, "GBoxType"), test::Widget<QLineEdit>(*f, "EditPar")})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(test::Widget<QGroupBox>(*f, "GBSystem")->isEnabled());
  EXPECT_TRUE(test::Widget<QPlainTextEdit>(*f, "MemoComment")->isEnabled());

  // The padding around the caption is trimmed in the result.
  test::Widget<QLineEdit>(*f, "EditThm")->setText("  Network  ");
  test::Widget<QCheckBox>(*f, "ChBNT4")->setChecked(true);
  test::Widget<QPushButton>(*f, "ButOk")->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(f->Result().Theme.str(), "Network");
  // A category record has empty root key, key and parameter and type word 0, even though the
  // source had a key and NT4 was ticked.
  EXPECT_TRUE(f->Result().RootKey.empty() && f->Result().Key.empty() && f->Result().Parameter.empty());
  EXPECT_EQ(f->Result().TypeWord(), 0);
  // A category teaches the key list nothing.
  EXPECT_FALSE(fs::exists(KeyFile()));

  // Two clicks leave the box unchecked again, and all four entry fields must be enabled once more.
  auto g = Open(entry, "");
  test::Widget<QCheckBox>(*g, "ChBoxIsNode")->click();
  test::Widget<QCheckBox>(*g, "ChBoxIsNode")->click();
  for (QWidget* w : std::initializer_list<QWidget*>{
           test::Widget<QComboBox>(*g, "ComboBoxRtKey"), test::Widget<QComboBox>(*g, "ComboBoxKey"),
           test::Widget<QGroupBox>(*g, "GBoxType"), test::Widget<QLineEdit>(*g, "EditPar")})
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(EntryEditorTest, EntryFieldsBecomeTheRecord) {
  auto f = Open({}, "");
  FillEntry(*f);
  // Index 2 in the root list is HKEY_LOCAL_MACHINE.
  test::Widget<QComboBox>(*f, "ComboBoxRtKey")->setCurrentIndex(2);
  // The parameter is trimmed to "Rate" in the record.
  test::Widget<QLineEdit>(*f, "EditPar")->setText("  Rate ");
  test::Widget<QRadioButton>(*f, "RBBinary")->setChecked(true);
  // Unticking the only ticked system gives Systems 0, and OK still accepts it.
  test::Widget<QCheckBox>(*f, "ChB95")->setChecked(false);  // no system at all
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->setPlainText("line 1\nline 2");
  test::Widget<QPushButton>(*f, "ButOk")->click();
  ASSERT_TRUE(f->Accepted());
  const TRegItem& r = f->Result();
  EXPECT_EQ(r.RootKey.str(), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(r.Parameter.str(), "Rate");
  EXPECT_EQ(r.Kind, rvkBinary);
  EXPECT_EQ(r.Systems, 0);
  EXPECT_EQ(r.Version.str(), "4");
  EXPECT_EQ(r.Comment(), "line 1\r\nline 2");
}

TEST_F(EntryEditorTest, BlankCaptionKeepsTheDialogOpen) {
  auto f = Open({}, "");
  FillEntry(*f);
  // A caption of spaces counts as missing, exactly like an empty one.
  test::Widget<QLineEdit>(*f, "EditThm")->setText("   ");
  test::Widget<QPushButton>(*f, "ButOk")->click();
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
}

// OK never refuses without a word: it names the missing field, in the pack's
// language, and puts the cursor there.
TEST_F(EntryEditorTest, OkSaysWhichFieldIsMissingAndGoesThere) {
  // Each row blanks one field through a captureless lambda, which converts to the plain function
  // pointer held here, and names the expected message and the widget that should get the focus.
  const struct {
    const char* what;
    void (*empty)(TFormAdd&);
    int message;
    const char* field;
  } cases[] = {
      {"caption", [](TFormAdd& f) { test::Widget<QLineEdit>(f, "EditThm")->setText(" \t "); }, kMsgCaptionMissing,
       "EditThm"},
      {"key", [](TFormAdd& f) { test::Widget<QComboBox>(f, "ComboBoxKey")->setEditText("  "); }, kMsgEntryKeyMissing,
       "ComboBoxKey"},
      {"comment", [](TFormAdd& f) { test::Widget<QPlainTextEdit>(f, "MemoComment")->clear(); }, kMsgCommentMissing,
       "MemoComment"},
      {"caption of a category",
       [](TFormAdd& f) {
         // With the node box ticked first, the key no longer matters and only the caption is
         // checked.
         test::Widget<QCheckBox>(f, "ChBoxIsNode")->click();
         test::Widget<QLineEdit>(f, "EditThm")->clear();
       },
       kMsgCaptionMissing, "EditThm"},
  };
  // The German pack is copied as well, so both languages can be selected from the temporary
  // folder.
  fs::copy_file(fs::path(HV_BIN_DIR) / "deutsch.lng", dir.path() / "deutsch.lng");
  for (const char* pack : {"English", "Deutsch"}) {
    // SelectLanguage returns 1 for a pack found there. Expected texts come from lang.MessageText,
    // so the checks hold in whichever language is loaded.
    ASSERT_EQ(lang.SelectLanguage(pack), 1);
    ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
    for (const auto& c : cases) {
      // The dialogs fixture collects messages across forms, so it is cleared for each case to
      // count exactly one.
      dialogs.messages.clear();
      auto f = Open({}, "");
      FillEntry(*f);
      c.empty(*f);
      // The focus is moved elsewhere first, so the focus check proves that OK moved it.
      test::Widget<QLineEdit>(*f, "EditPar")->setFocus();
      test::Widget<QPushButton>(*f, "ButOk")->click();
      EXPECT_TRUE(f->isVisible()) << c.what;
      EXPECT_FALSE(f->Accepted()) << c.what;
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
      EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Warning);
      EXPECT_EQ(dialogs.messages[0].text, lang.MessageText(c.message)) << c.what;
      // A message that is neither empty nor the language error text shows the text really exists
      // in both packs.
      EXPECT_NE(dialogs.messages[0].text, "") << pack << " " << c.what;
      EXPECT_NE(dialogs.messages[0].text, kLangErrorText) << pack << " " << c.what;
      QWidget* field = test::Widget<QWidget>(*f, c.field);
      // The focus may land on a child, such as the editable combo's inner line edit, hence the
      // isAncestorOf alternative.
      EXPECT_TRUE(f->focusWidget() == field || field->isAncestorOf(f->focusWidget())) << c.what;
    }
  }
}

TEST_F(EntryEditorTest, CancelCloseBoxAndEscapeAcceptNothing) {
  auto f = Open({}, "");
  FillEntry(*f);
  // Escape in the caption field leaves the dialog open.
  QTest::keyClick(test::Widget<QLineEdit>(*f, "EditThm"), Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  QTest::keyClick(test::Widget<QLineEdit>(*f, "EditThm"), Qt::Key_Return);  // no button answers Enter
  EXPECT_TRUE(f->isVisible());
  // Only Cancel closes it, and nothing is accepted.
  test::Widget<QPushButton>(*f, "ButCancel")->click();
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(f->Accepted());

  auto g = Open({}, "");
  FillEntry(*g);
  // Closing through the window gives QDialog::Rejected.
  g->close();
  EXPECT_FALSE(g->Accepted());
  EXPECT_EQ(g->result(), QDialog::Rejected);
}

TEST_F(EntryEditorTest, TheMemoTakesNoMoreThanTheCommentHolds) {
  auto f = Open({}, "");
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->clear();
  // 1100 characters inserted at once are cut to 1016, the most the memo holds.
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->insertPlainText(QString(1100, 'c'));
  EXPECT_EQ(test::Widget<QPlainTextEdit>(*f, "MemoComment")->toPlainText(), QString(1016, 'c'));

  // A line break takes two characters (CR LF); a full memo takes no typing.
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->setPlainText(QString(1010, 'a') + "\n" + "bbbb");
  // 1010 letters, plus 2 for the CR LF, plus 4 letters makes 1016, so the memo is full and the
  // typed "xyz" is dropped.
  EXPECT_EQ(test::Widget<QPlainTextEdit>(*f, "MemoComment")->toPlainText(), QString(1010, 'a') + "\nbbbb");
  QTest::keyClicks(test::Widget<QPlainTextEdit>(*f, "MemoComment"), "xyz");
  EXPECT_EQ(test::Widget<QPlainTextEdit>(*f, "MemoComment")->toPlainText(), QString(1010, 'a') + "\nbbbb");

  // Pasting in the middle keeps the text after the cursor and drops what does not fit.
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->setPlainText(QString(1000, 'a') + "zz");
  // 1002 characters leave 14 free, so of the 30 pasted at position 500 only 14 go in, and the text
  // after the cursor stays.
  QTextCursor cursor = test::Widget<QPlainTextEdit>(*f, "MemoComment")->textCursor();
  cursor.setPosition(500);
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->setTextCursor(cursor);
  test::Widget<QPlainTextEdit>(*f, "MemoComment")->insertPlainText(QString(30, 'p'));
  EXPECT_EQ(test::Widget<QPlainTextEdit>(*f, "MemoComment")->toPlainText(),
            QString(500, 'a') + QString(14, 'p') + QString(500, 'a') + "zz");
}

TEST_F(EntryEditorTest, NewKeysAreRememberedInTheKeyList) {
  WriteKeys("Software\\Classes\r\n");
  auto f = Open({}, "");
  FillEntry(*f);
  // A known key typed in another letter case is not added again: the file is unchanged, while the
  // record keeps the typed case.
  test::Widget<QComboBox>(*f, "ComboBoxKey")->setEditText("software\\classes");  // known, in another case
  test::Widget<QPushButton>(*f, "ButOk")->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(f->Result().Key.str(), "software\\classes");
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Classes\r\n");

  auto g = Open({}, "");
  FillEntry(*g);
  // With leading spaces the record's key is trimmed, but the list file receives the field's
  // untrimmed text.
  test::Widget<QComboBox>(*g, "ComboBoxKey")->setEditText("  Software\\New");
  test::Widget<QPushButton>(*g, "ButOk")->click();
  ASSERT_TRUE(g->Accepted());
  EXPECT_EQ(g->Result().Key.str(), "Software\\New");
  // The list takes the field's text as it stands.
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Classes\r\n  Software\\New\r\n");
}

TEST_F(EntryEditorTest, AMissingKeyListIsCreated) {
  auto f = Open({}, "");
  // Without a list file the combo is empty; the first accepted key creates the file with one CR LF
  // line.
  EXPECT_EQ(test::Widget<QComboBox>(*f, "ComboBoxKey")->count(), 0);
  FillEntry(*f);
  test::Widget<QPushButton>(*f, "ButOk")->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Test\r\n");
}

TEST_F(EntryEditorTest, AKeyListThatCannotBeWrittenKeepsTheDialogOpen) {
  fs::create_directory(KeyFile());  // nothing can replace a folder
  auto f = Open({}, "");
  FillEntry(*f);
  test::Widget<QPushButton>(*f, "ButOk")->click();
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  // rfind at position 0 checks that the error text starts with "Cannot create file " followed by
  // the list's path.
  EXPECT_EQ(dialogs.LastText().rfind("Cannot create file " + KeyFile(), 0), 0u) << dialogs.LastText();
}

TEST_F(EntryEditorTest, SitsBesideTheMainWindowAndScalesItsControls) {
  QWidget main;
  main.setGeometry(200, 150, 600, 400);
  main.show();
  // The main window is passed as the parent widget, which places the editor relative to it.
  TFormAdd f(lang, dialogs, ProgramDir(), ProgramDir(), {}, &main);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // The editor opens 100 pixels right of the main window's left edge, at the same top.
  EXPECT_EQ(f.pos(), QPoint(main.x() + 100, main.y()));
  // The first size is exactly the designed client size.
  EXPECT_EQ(f.size(), QSize(TFormAdd::kClientWidth, TFormAdd::kClientHeight));

  const QRect ok = test::Widget<QPushButton>(f, "ButOk")->geometry();
  const QRect group = test::Widget<QGroupBox>(f, "GBoxType")->geometry();
  const QRect radio = test::Widget<QRadioButton>(f, "RBInteger")->geometry();
  // Doubling the width and tripling the height scales every control's rectangle by the same
  // factors, e.g. a button at x 10, y 20 moves to 20, 60.
  f.resize(2 * TFormAdd::kClientWidth, 3 * TFormAdd::kClientHeight);
  QApplication::processEvents();
  EXPECT_EQ(test::Widget<QPushButton>(f, "ButOk")->geometry(),
            QRect(ok.x() * 2, ok.y() * 3, ok.width() * 2, ok.height() * 3));
  EXPECT_EQ(test::Widget<QGroupBox>(f, "GBoxType")->geometry(),
            QRect(group.x() * 2, group.y() * 3, group.width() * 2, group.height() * 3));
  // Inside a group box, against the group box's new size.
  EXPECT_EQ(test::Widget<QRadioButton>(f, "RBInteger")->geometry(),
            QRect(radio.x() * 2, radio.y() * 3, radio.width() * 2, radio.height() * 3));
  // Back at the designed size the button's rectangle is exactly the original, so repeated resizes
  // do not drift.
  f.resize(TFormAdd::kClientWidth, TFormAdd::kClientHeight);
  QApplication::processEvents();
  EXPECT_EQ(test::Widget<QPushButton>(f, "ButOk")->geometry(), ok);
}

// However small the user makes it, the editor keeps every text whole, in
// either language; at its designed size the comment box shows more than
// three lines.
TEST_F(EntryEditorTest, TextsStayWholeAtTheSmallestSize) {
  fs::copy_file(fs::path(HV_BIN_DIR) / "deutsch.lng", dir.path() / "deutsch.lng");
  for (const char* language : {"English", "Deutsch"}) {
    ASSERT_EQ(lang.SelectLanguage(language), 1);
    ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
    TFormAdd f(lang, dialogs, ProgramDir(), ProgramDir(), {});
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_GE(f.width(), TFormAdd::kClientWidth) << language;
    EXPECT_GE(f.height(), TFormAdd::kClientHeight) << language;
    const auto* memo = test::Widget<QPlainTextEdit>(f, "MemoComment");
    // At the designed size the memo's viewport must fit more than three lines of its font.
    EXPECT_GT(memo->viewport()->height() / memo->fontMetrics().lineSpacing(), 3) << language;

    // A resize to 1×1 is clamped to the minimum size, which is what the text checks below measure.
    f.resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(f.size(), f.minimumSize()) << language;
    int texts = 0;
    for (const QWidget* w : f.findChildren<QWidget*>()) {
      // The controls of the form and of its group boxes, not their inner parts.
      if (w->parentWidget() != &f && !qobject_cast<const QGroupBox*>(w->parentWidget())) continue;
      const auto* label = qobject_cast<const QLabel*>(w);
      const auto* group = qobject_cast<const QGroupBox*>(w);
      // Group boxes are held to their minimum size hint; captioned labels and buttons must be at
      // least their full size hint in both directions.
      if (group) {
        EXPECT_GE(w->width(), group->minimumSizeHint().width()) << language << " " << w->objectName().toStdString();
      } else if ((label && !label->text().isEmpty()) || qobject_cast<const QAbstractButton*>(w)) {
        ++texts;
        EXPECT_GE(w->width(), w->sizeHint().width()) << language << " " << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->sizeHint().height()) << language << " " << w->objectName().toStdString();
      }
    }
    EXPECT_EQ(texts, 17) << language;  // 7 captioned labels; 10 buttons and boxes
  }
}

// ---------------------------------------------------------------- TLkComboBox

class LkComboBoxTest : public ::testing::Test {
 protected:
  LkComboBoxTest() {
    // Three items, with the edit text cleared so typing starts from an empty field.
    box.addItems({"Control Panel\\Desktop", "Software\\Classes", "Software\\Wine"});
    box.setEditText("");
    box.show();
  }
  QLineEdit* Edit() { return box.lineEdit(); }
  QApplication& app = test::App();  // before any widget: each test may run in a process of its own
  TLkComboBox box;
};

TEST_F(LkComboBoxTest, TypingCompletesFromTheFirstMatchingItem) {
  // "soft" matches the first item beginning with it, ignoring case, though Software\Wine would
  // match too; the typed letters keep their case, and the appended rest is selected from position
  // 4.
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "software\\Classes");
  EXPECT_EQ(Edit()->selectedText(), "ware\\Classes");
  EXPECT_EQ(Edit()->selectionStart(), 4);
  // The next character replaces the appended part.
  QTest::keyClicks(&box, "x");
  // The next letter replaces the selected rest; "softx" matches no item, so nothing is appended.
  EXPECT_EQ(box.currentText(), "softx");
  EXPECT_EQ(Edit()->selectedText(), "");
  // LastKey holds Qt's key code, which for a letter is its upper-case character.
  EXPECT_EQ(box.LastKey(), 'X');
}

TEST_F(LkComboBoxTest, DeletingNeverCompletes) {
  QTest::keyClicks(&box, "soft");
  // The first Backspace removes only the selected completion, leaving "soft", and does not
  // complete again.
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.currentText(), "soft");
  // LastKey records the code of a deletion key as well.
  EXPECT_EQ(box.LastKey(), 8);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.currentText(), "sof");

  QTest::keyClick(&box, Qt::Key_Home);
  // Home then Delete removes the first character, again without completing.
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.currentText(), "of");
  EXPECT_EQ(box.LastKey(), 46);
}

TEST_F(LkComboBoxTest, CuttingTheWholeTextOffersTheFirstItem) {
  QTest::keyClicks(&box, "zz");
  Edit()->selectAll();
  // Ctrl+X on the whole text empties the field, an empty text matches every item, and so the first
  // item is filled in and selected in full.
  QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box.currentText(), "Control Panel\\Desktop");
  EXPECT_EQ(Edit()->selectedText(), "Control Panel\\Desktop");
}

TEST_F(LkComboBoxTest, SwitchesAndTheOwnersSay) {
  // With Complete off, typing stays exactly as typed.
  box.Complete = false;
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "soft");

  box.setEditText("");
  box.Complete = true;
  // With a minimum of 3, "so" (2 characters) completes nothing, while "sof" reaches 3 and
  // completes.
  box.MinLengthComplete = 3;
  QTest::keyClicks(&box, "so");
  EXPECT_EQ(box.currentText(), "so");
  QTest::keyClicks(&box, "f");
  EXPECT_EQ(box.currentText(), "software\\Classes");

  // The owner may change what is appended, or refuse it.
  box.setEditText("");
  box.MinLengthComplete = 0;
  uint16_t seenKey = 0;
  // The handler gets the sender, the last key, and the text to append by reference; it may rewrite
  // that text or clear doComplete to refuse.
  box.OnComplete = [&](TLkComboBox* sender, uint16_t key, QString& with, bool& doComplete) {
    EXPECT_EQ(sender, &box);
    seenKey = key;
    if (with.startsWith("ware")) with = "ware\\Mine";
    else doComplete = false;
  };
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "software\\Mine");
  // The key passed along is the last one typed, as its upper-case code.
  EXPECT_EQ(seenKey, 'T');
  box.setEditText("");
  // "c" would append the rest of "Control Panel\Desktop", which the handler refuses.
  QTest::keyClicks(&box, "c");
  EXPECT_EQ(box.currentText(), "c");
}

TEST_F(LkComboBoxTest, AnEmptyListCompletesNothing) {
  // A box with no items never completes, and typing never adds items to it.
  TLkComboBox empty;
  empty.show();
  QTest::keyClicks(&empty, "abc");
  EXPECT_EQ(empty.currentText(), "abc");
  EXPECT_EQ(empty.count(), 0);  // typing never adds items
}

}  // namespace
}  // namespace hv
