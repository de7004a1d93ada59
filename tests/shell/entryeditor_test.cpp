// The entry editor and its completing key field on real widgets, offscreen.
#include "shell/formadd.h"

#include <gtest/gtest.h>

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
#include "shell/lkcombobox.h"
#include "widgets/qttext.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

class EntryEditorTest : public ::testing::Test {
 protected:
  EntryEditorTest() : lang(std::make_shared<test::TMemoryChoiceStore>()) {
    test::App();
    lang.ProgramDir = ProgramDir();
    fs::copy_file(fs::path(HV_BIN_DIR) / "english.lng", dir.path() / "english.lng");
    lang.LoadLanguage();
  }

  std::string ProgramDir() const { return dir.path().string() + "/"; }
  std::string KeyFile() const { return dir.File("ComKeys.str"); }
  void WriteKeys(const std::string& bytes) const { std::ofstream(KeyFile(), std::ios::binary) << bytes; }

  // The editor as an add over the given entry view, shown without a modal loop.
  std::unique_ptr<TFormAdd> Open(TEntryEditorSource source, const std::string& theme = "",
                                 const std::string& version = "4") {
    auto form = std::make_unique<TFormAdd>(lang, dialogs, ProgramDir(), ProgramDir(), std::move(source));
    form->Theme = theme;
    form->Version = version;
    form->show();
    return form;
  }

  // An entry filled in completely.
  static void FillEntry(TFormAdd& f) {
    f.EditThm->setText("Speed");
    f.ComboBoxKey->setEditText("Software\\Test");
    f.MemoComment->setPlainText("What it does");
  }

  test::TTempDir dir;
  TLang lang;
  test::TScriptedDialogs dialogs;
};

TEST_F(EntryEditorTest, CaptionsComeFromThePackByNumber) {
  // A pack whose every interface text names its number.
  std::string pack = "Program=Hivetrimmer\r\nLanguage=English\r\n\r\n[Interface]\r\nI0=95\r\n";
  for (int k = 1; k <= 95; ++k) pack += "I" + std::to_string(k) + "=T" + std::to_string(k) + "\r\n";
  pack += "[Messages]\r\nM0=1\r\nM1=x\r\n";
  std::ofstream(dir.File("english.lng"), std::ios::binary | std::ios::trunc) << pack;
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);

  TFormAdd f(lang, dialogs, ProgramDir(), ProgramDir(), {});
  EXPECT_EQ(f.windowTitle(), "Hivetrimmer - T59");
  const struct {
    QString actual;
    const char* expected;
  } cases[] = {
      {f.Label1->text(), "T60"},       {f.Label2->text(), "T61"},      {f.Label3->text(), "T62"},
      {f.Label4->text(), "T63"},       {f.Label5->text(), "T64"},      {f.Label6->text(), "T7"},
      {f.GBoxType->title(), " T66 "},  {f.ButOk->text(), "T72"},       {f.ButCancel->text(), "T73"},
      {f.ChBoxIsNode->text(), "T69"},  {f.GBSystem->title(), " T93 "}, {f.LabelV->text(), "T95"},
      {f.RBString->text(), "String"},  {f.RBBinary->text(), "Binary"}, {f.RBInteger->text(), "Integer (DWORD)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(EntryEditorTest, AddOverACategoryStartsAsAStringEntryForWin95) {
  WriteKeys("Software\\Classes\r\nControl Panel\\Desktop\r\n");
  TEntryEditorSource category;
  category.Comment = "About\r\nnetworks";
  auto f = Open(category, "", "13");

  EXPECT_EQ(f->windowTitle(), "Hivetrimmer - Add/Change");
  EXPECT_FALSE(f->Accepted());
  EXPECT_EQ(f->LVersion->text(), "13");
  EXPECT_EQ(Text(f->EditThm), "");
  EXPECT_FALSE(f->ChBoxIsNode->isChecked());
  EXPECT_EQ(f->ComboBoxRtKey->count(), 6);
  EXPECT_EQ(f->ComboBoxRtKey->currentText(), "HKEY_CLASSES_ROOT");
  EXPECT_FALSE(f->ComboBoxRtKey->isEditable());
  // The known keys are offered, but setting the field completes nothing.
  EXPECT_EQ(f->ComboBoxKey->count(), 2);
  EXPECT_EQ(f->ComboBoxKey->itemText(1), "Control Panel\\Desktop");
  EXPECT_EQ(f->ComboBoxKey->currentText(), "");
  EXPECT_EQ(Text(f->EditPar), "");
  EXPECT_TRUE(f->RBString->isChecked());
  EXPECT_TRUE(f->ChB95->isChecked());
  EXPECT_FALSE(f->ChB98->isChecked() || f->ChBNT4->isChecked() || f->ChB2000->isChecked());
  EXPECT_EQ(f->MemoComment->toPlainText(), "About\nnetworks");
  EXPECT_EQ(f->focusWidget(), f->EditThm);
}

TEST_F(EntryEditorTest, FieldsStartFromTheEntryViewAsItStands) {
  TEntryEditorSource entry;
  entry.RootKey = "HKEY_USERS";
  entry.Key = "Soft";  // typed, a prefix of a known key: not completed
  entry.Parameter = "Rate";
  entry.TypeWord = (sysNT4 | sysWin2000) << 8 | rvkBinary;
  WriteKeys("Software\\Classes\r\n");
  auto f = Open(entry, "Speed", "7");
  EXPECT_EQ(Text(f->EditThm), "Speed");
  EXPECT_EQ(f->ComboBoxRtKey->currentText(), "HKEY_USERS");
  EXPECT_EQ(f->ComboBoxKey->currentText(), "Soft");
  EXPECT_EQ(Text(f->EditPar), "Rate");
  EXPECT_TRUE(f->RBBinary->isChecked());
  EXPECT_FALSE(f->ChB95->isChecked() || f->ChB98->isChecked());
  EXPECT_TRUE(f->ChBNT4->isChecked() && f->ChB2000->isChecked());

  // A root key text in another letter case keeps the first name.
  entry.RootKey = "hkey_users";
  EXPECT_EQ(Open(entry, "Speed")->ComboBoxRtKey->currentText(), "HKEY_CLASSES_ROOT");
}

TEST_F(EntryEditorTest, ChangingACategoryIntoAnEntryNeedsKeyAndComment) {
  TEntryEditorSource category;  // type word 0, no comment
  auto f = Open(category, "Network", "3");
  EXPECT_FALSE(f->ChBoxIsNode->isChecked());
  EXPECT_FALSE(f->RBString->isChecked() || f->RBBinary->isChecked() || f->RBInteger->isChecked());

  f->ButOk->click();  // no key
  EXPECT_TRUE(f->isVisible());
  f->ComboBoxKey->setEditText("Software\\Net");
  f->ButOk->click();  // no comment
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
  EXPECT_TRUE(dialogs.messages.empty());

  f->MemoComment->setPlainText("Now an entry");
  f->ButOk->click();
  EXPECT_FALSE(f->isVisible());
  ASSERT_TRUE(f->Accepted());
  const TRegItem& r = f->Result();
  EXPECT_EQ(r.Theme.str(), "Network");
  EXPECT_EQ(r.Version.str(), "3");
  EXPECT_EQ(r.RootKey.str(), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(r.Key.str(), "Software\\Net");
  EXPECT_EQ(r.Kind, rvkInteger);
  EXPECT_EQ(r.Systems, sysWin95);
  EXPECT_EQ(r.Comment(), "Now an entry");
}

TEST_F(EntryEditorTest, AsAnEmptyNodeDisablesTheEntryFieldsAndGivesACategory) {
  TEntryEditorSource entry;
  entry.RootKey = "HKEY_CURRENT_USER";
  entry.Key = "Software\\Test";
  entry.TypeWord = 0x0101;
  auto f = Open(entry, "");
  f->ChBoxIsNode->click();
  for (QWidget* w : std::initializer_list<QWidget*>{f->ComboBoxRtKey, f->ComboBoxKey, f->GBoxType, f->EditPar})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(f->GBSystem->isEnabled());
  EXPECT_TRUE(f->MemoComment->isEnabled());

  f->EditThm->setText("  Network  ");
  f->ChBNT4->setChecked(true);
  f->ButOk->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(f->Result().Theme.str(), "Network");
  EXPECT_TRUE(f->Result().RootKey.empty() && f->Result().Key.empty() && f->Result().Parameter.empty());
  EXPECT_EQ(f->Result().TypeWord(), 0);
  // A category teaches the key list nothing.
  EXPECT_FALSE(fs::exists(KeyFile()));

  auto g = Open(entry, "");
  g->ChBoxIsNode->click();
  g->ChBoxIsNode->click();
  for (QWidget* w : std::initializer_list<QWidget*>{g->ComboBoxRtKey, g->ComboBoxKey, g->GBoxType, g->EditPar})
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(EntryEditorTest, EntryFieldsBecomeTheRecord) {
  auto f = Open({}, "");
  FillEntry(*f);
  f->ComboBoxRtKey->setCurrentIndex(2);
  f->EditPar->setText("  Rate ");
  f->RBBinary->setChecked(true);
  f->ChB95->setChecked(false);  // no system at all
  f->MemoComment->setPlainText("line 1\nline 2");
  f->ButOk->click();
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
  f->EditThm->setText("   ");
  f->ButOk->click();
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
}

TEST_F(EntryEditorTest, CancelCloseBoxAndEscapeAcceptNothing) {
  auto f = Open({}, "");
  FillEntry(*f);
  QTest::keyClick(f->EditThm, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  QTest::keyClick(f->EditThm, Qt::Key_Return);  // no button answers Enter
  EXPECT_TRUE(f->isVisible());
  f->ButCancel->click();
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(f->Accepted());

  auto g = Open({}, "");
  FillEntry(*g);
  g->close();
  EXPECT_FALSE(g->Accepted());
  EXPECT_EQ(g->result(), QDialog::Rejected);
}

TEST_F(EntryEditorTest, TheMemoTakesNoMoreThanTheCommentHolds) {
  auto f = Open({}, "");
  f->MemoComment->clear();
  f->MemoComment->insertPlainText(QString(1100, 'c'));
  EXPECT_EQ(f->MemoComment->toPlainText(), QString(1016, 'c'));

  // A line break takes two characters (CR LF); a full memo takes no typing.
  f->MemoComment->setPlainText(QString(1010, 'a') + "\n" + "bbbb");
  EXPECT_EQ(f->MemoComment->toPlainText(), QString(1010, 'a') + "\nbbbb");
  QTest::keyClicks(f->MemoComment, "xyz");
  EXPECT_EQ(f->MemoComment->toPlainText(), QString(1010, 'a') + "\nbbbb");

  // Pasting in the middle keeps the text after the cursor and drops what does not fit.
  f->MemoComment->setPlainText(QString(1000, 'a') + "zz");
  QTextCursor cursor = f->MemoComment->textCursor();
  cursor.setPosition(500);
  f->MemoComment->setTextCursor(cursor);
  f->MemoComment->insertPlainText(QString(30, 'p'));
  EXPECT_EQ(f->MemoComment->toPlainText(), QString(500, 'a') + QString(14, 'p') + QString(500, 'a') + "zz");
}

TEST_F(EntryEditorTest, NewKeysAreRememberedInTheKeyList) {
  WriteKeys("Software\\Classes\r\n");
  auto f = Open({}, "");
  FillEntry(*f);
  f->ComboBoxKey->setEditText("software\\classes");  // known, in another case
  f->ButOk->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(f->Result().Key.str(), "software\\classes");
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Classes\r\n");

  auto g = Open({}, "");
  FillEntry(*g);
  g->ComboBoxKey->setEditText("  Software\\New");
  g->ButOk->click();
  ASSERT_TRUE(g->Accepted());
  EXPECT_EQ(g->Result().Key.str(), "Software\\New");
  // The list takes the field's text as it stands.
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Classes\r\n  Software\\New\r\n");
}

TEST_F(EntryEditorTest, AMissingKeyListIsCreated) {
  auto f = Open({}, "");
  EXPECT_EQ(f->ComboBoxKey->count(), 0);
  FillEntry(*f);
  f->ButOk->click();
  ASSERT_TRUE(f->Accepted());
  EXPECT_EQ(ReadAll(KeyFile()), "Software\\Test\r\n");
}

TEST_F(EntryEditorTest, AKeyListThatCannotBeWrittenKeepsTheDialogOpen) {
  fs::create_directory(KeyFile());  // nothing can replace a folder
  auto f = Open({}, "");
  FillEntry(*f);
  f->ButOk->click();
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->Accepted());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(dialogs.LastText().rfind("Cannot create file " + KeyFile(), 0), 0u) << dialogs.LastText();
}

TEST_F(EntryEditorTest, SitsBesideTheMainWindowAndScalesItsControls) {
  QWidget main;
  main.setGeometry(200, 150, 600, 400);
  main.show();
  TFormAdd f(lang, dialogs, ProgramDir(), ProgramDir(), {}, &main);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_EQ(f.pos(), QPoint(main.x() + 100, main.y()));
  EXPECT_EQ(f.size(), QSize(TFormAdd::kClientWidth, TFormAdd::kClientHeight));

  const QRect ok = f.ButOk->geometry();
  const QRect group = f.GBoxType->geometry();
  const QRect radio = f.RBInteger->geometry();
  f.resize(2 * TFormAdd::kClientWidth, 3 * TFormAdd::kClientHeight);
  QApplication::processEvents();
  EXPECT_EQ(f.ButOk->geometry(), QRect(ok.x() * 2, ok.y() * 3, ok.width() * 2, ok.height() * 3));
  EXPECT_EQ(f.GBoxType->geometry(), QRect(group.x() * 2, group.y() * 3, group.width() * 2, group.height() * 3));
  // Inside a group box, against the group box's new size.
  EXPECT_EQ(f.RBInteger->geometry(), QRect(radio.x() * 2, radio.y() * 3, radio.width() * 2, radio.height() * 3));
  f.resize(TFormAdd::kClientWidth, TFormAdd::kClientHeight);
  QApplication::processEvents();
  EXPECT_EQ(f.ButOk->geometry(), ok);
}

// ---------------------------------------------------------------- TLkComboBox

class LkComboBoxTest : public ::testing::Test {
 protected:
  LkComboBoxTest() {
    box.addItems({"Control Panel\\Desktop", "Software\\Classes", "Software\\Wine"});
    box.setEditText("");
    box.show();
  }
  QLineEdit* Edit() { return box.lineEdit(); }
  QApplication& app = test::App();  // before any widget: each test may run in a process of its own
  TLkComboBox box;
};

TEST_F(LkComboBoxTest, TypingCompletesFromTheFirstMatchingItem) {
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "software\\Classes");
  EXPECT_EQ(Edit()->selectedText(), "ware\\Classes");
  EXPECT_EQ(Edit()->selectionStart(), 4);
  // The next character replaces the appended part.
  QTest::keyClicks(&box, "x");
  EXPECT_EQ(box.currentText(), "softx");
  EXPECT_EQ(Edit()->selectedText(), "");
  EXPECT_EQ(box.LastKey(), 'X');
}

TEST_F(LkComboBoxTest, DeletingNeverCompletes) {
  QTest::keyClicks(&box, "soft");
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.currentText(), "soft");
  EXPECT_EQ(box.LastKey(), 8);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.currentText(), "sof");

  QTest::keyClick(&box, Qt::Key_Home);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.currentText(), "of");
  EXPECT_EQ(box.LastKey(), 46);
}

TEST_F(LkComboBoxTest, CuttingTheWholeTextOffersTheFirstItem) {
  QTest::keyClicks(&box, "zz");
  Edit()->selectAll();
  QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box.currentText(), "Control Panel\\Desktop");
  EXPECT_EQ(Edit()->selectedText(), "Control Panel\\Desktop");
}

TEST_F(LkComboBoxTest, SwitchesAndTheOwnersSay) {
  box.Complete = false;
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "soft");

  box.setEditText("");
  box.Complete = true;
  box.MinLengthComplete = 3;
  QTest::keyClicks(&box, "so");
  EXPECT_EQ(box.currentText(), "so");
  QTest::keyClicks(&box, "f");
  EXPECT_EQ(box.currentText(), "software\\Classes");

  // The owner may change what is appended, or refuse it.
  box.setEditText("");
  box.MinLengthComplete = 0;
  uint16_t seenKey = 0;
  box.OnComplete = [&](TLkComboBox* sender, uint16_t key, QString& with, bool& doComplete) {
    EXPECT_EQ(sender, &box);
    seenKey = key;
    if (with.startsWith("ware")) with = "ware\\Mine";
    else doComplete = false;
  };
  QTest::keyClicks(&box, "soft");
  EXPECT_EQ(box.currentText(), "software\\Mine");
  EXPECT_EQ(seenKey, 'T');
  box.setEditText("");
  QTest::keyClicks(&box, "c");
  EXPECT_EQ(box.currentText(), "c");
}

TEST_F(LkComboBoxTest, AnEmptyListCompletesNothing) {
  TLkComboBox empty;
  empty.show();
  QTest::keyClicks(&empty, "abc");
  EXPECT_EQ(empty.currentText(), "abc");
  EXPECT_EQ(empty.count(), 0);  // typing never adds items
}

}  // namespace
}  // namespace hv
