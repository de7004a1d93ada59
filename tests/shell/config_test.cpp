// The configuration dialog on real widgets, offscreen: its texts, what it
// shows when it opens, OK and Cancel, and the "Configuration" command's
// password write, against a fresh temporary store.
#include "shell/formconfig.h"

#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "registry/reginifile.h"
#include "registry/regedit_open.h"
#include "settings/desktopassociation.h"
#include "settings/filetypes.h"
#include "settings/startuppassword.h"
#include "settings/textcoding.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "support/find_widget.h"
#include "support/qt_app.h"
#include "support/run_program.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs the text through EncodeText with kPasswordCodeKey and returns the result; the parameter is
// taken by value, so the caller's string stays as it was, and tests compare stored password data
// against this coded form.
std::string Coded(std::string text) {
  EncodeText(kPasswordCodeKey, text);
  return text;
}

// Types text into the field key by key, as the keyboard delivers it.
void Type(QLineEdit* field, const QString& text) {
  // Each character becomes one KeyPress with Qt::Key_unknown and the character as the event's
  // text, so the field inserts exactly that character whatever key code it would have; no release
  // events are sent.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

// One snapshot of the password key: the raw password data, its registry type and the switch
// integer, compared whole through the defaulted == so a test can assert that nothing in the key
// changed.
struct TPasswordValues {
  std::string LastFile;  // as stored, with its terminating NUL
  // kREG_NONE and BarTen 0 are what a snapshot keeps when the key cannot be opened, so a missing
  // key compares unequal to any written state.
  uint32_t LastFileType = kREG_NONE;
  int32_t BarTen = 0;
  bool operator==(const TPasswordValues&) const = default;
};

class ConfigTest : public test::TWindowTest {
 protected:
  // The base fixture's set-up runs first; the German pack is then copied so
  // SelectLanguage("Deutsch") finds it.
  void SetUp() override {
    TWindowTest::SetUp();
    CopyPacks({"deutsch.lng"});
  }

  // A started main window (no catalogue: its one information box is
  // dropped), given the password when one is asked.
  std::unique_ptr<TFormMain> Start(std::optional<std::string> password = std::nullopt) {
    // The answer is queued before the form exists, because FormShow asks for the password during
    // start when the switch is on.
    if (password) dialogs.passwordAnswers.push_back(*password);
    auto form = std::make_unique<TFormMain>(dialogs, TFormMainOptions{ProgramDir(), {}, {}});
    EXPECT_TRUE(form->FormShow());
    // Start-up messages are dropped, so each test sees only the messages its own steps cause.
    dialogs.messages.clear();
    return form;
  }

  // dynamic_cast on a reference throws std::bad_cast if the registry in use is not a THiveStore;
  // tests use it to mark keys read-only.
  static THiveStore& Store() { return dynamic_cast<THiveStore&>(Registry()); }

  static TPasswordValues PasswordValues() {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    TPasswordValues v;
    // A key that cannot be opened read-only yields the default snapshot instead of a test failure.
    if (!reg.OpenKeyReadOnly(kPasswordKey)) return v;
    reg.ReadData(kPasswordValueName, v.LastFileType, v.LastFile);
    v.BarTen = reg.ReadInteger(kPasswordSwitchName);
    return v;
  }
  static void PutSwitch(int32_t number) {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    // ASSERT_TRUE inside a void helper ends only this helper on failure; the calling test goes on.
    ASSERT_TRUE(reg.OpenKey(kPasswordKey, false));
    reg.WriteInteger(kPasswordSwitchName, number);
  }
  // Reads the named value from the settings key's unnamed section, with "<missing>" as default so
  // an absent value differs from an empty one.
  static std::string Setting(const char* name) {
    TRegIniFile ini(kSettingsKey);
    return ini.ReadString("", name, "<missing>");
  }
  // Gives the default value of a key under HKEY_CLASSES_ROOT, or "<missing>" when the key cannot
  // be opened, so a removed association shows up as such.
  static std::string ClassesDefault(const std::string& key) {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(key)) return "<missing>";
    return reg.ReadString("");
  }

  // Runs the "Configuration" command; script acts on the dialog once it is
  // shown modally and must close it.
  void Configure(TFormMain& form, const std::function<void(TFormConfig&)>& script, QAction* command = nullptr) {
    bool acted = false;
    // The command shows the dialog modally and returns only once it is closed, so the script is
    // queued with a zero timer and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<TFormConfig*>(QApplication::activeModalWidget());
      if (!dlg) {
        ADD_FAILURE() << "no configuration dialog is shown";
        // Any other modal widget is closed so the nested loop ends and the test cannot hang.
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
        return;
      }
      acted = true;
      script(*dlg);
      // A script that leaves the dialog open would keep the modal loop running; reject ends it
      // after the failure is recorded.
      if (dlg->isVisible()) {
        ADD_FAILURE() << "the script left the dialog open";
        dlg->reject();
      }
    });
    // Given a QAction, the command goes through it, so its connection to the handler is tested
    // too; otherwise the handler is called directly.
    if (command)
      command->trigger();
    else
      form.MIConfigurationClick();
    // False here means the queued lambda never found a configuration dialog.
    EXPECT_TRUE(acted);
  }

  // Text number k from the form's currently selected pack, for messages and interface captions.
  std::string Msg(TFormMain& form, int k) { return form.Lang1().MessageText(k); }
  std::string Interface(TFormMain& form, int k) { return form.Lang1().InterfaceText(k); }

};

// For each language the pack is selected and the texts reapplied before a fresh dialog is built,
// and every caption is compared with the pack's text by number.
TEST_F(ConfigTest, TextsComeFromThePack) {
  auto form = Start();
  for (const char* language : {"English", "Deutsch"}) {
    SCOPED_TRACE(language);
    ASSERT_EQ(form->Lang1().SelectLanguage(language), 1);
    form->ApplyInterfaceTexts();
    TFormConfig dlg(*form);
    auto I = [&](int k) { return Interface(*form, k); };
    // The title is the program name, a dash and message 57 of the pack.
    EXPECT_EQ(FromQt(dlg.windowTitle()), "Hivetrimmer - " + Msg(*form, 57));
    EXPECT_EQ(FromQt(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->text()), I(67) + " \".hvt\" " + I(68));
    // Both group box titles carry one space on each side of the pack text.
    EXPECT_EQ(FromQt(test::Widget<QGroupBox>(dlg, "GBFileLoad")->title()), " " + I(70) + " ");
    EXPECT_EQ(FromQt(test::Widget<QGroupBox>(dlg, "GBPassw")->title()), " " + I(74) + " ");
    // Object name to interface text number; the "text" property is read so tool buttons, push
    // buttons, labels and check boxes are checked the same way.
    const std::pair<const char*, int> captions[] = {
        {"SBBrowse", 71}, {"ButOk", 72},    {"ButCancel", 73},   {"Label2", 75},     {"Label3", 76},  {"ChBoxPEn", 77},
        {"CBSorted", 78}, {"CBSplashScr", 79}, {"CBLoadFile", 80}, {"SBStartUp", 2}, {"SBCommon", 4}};
    for (const auto& [name, k] : captions)
      EXPECT_EQ(FromQt(test::Widget<QWidget>(dlg, name)->property("text").toString()), I(k)) << "I" << k;
  }
  // Deutsch was selected last, so this shows the German pack's text was really used.
  EXPECT_EQ(Interface(*form, 67), "Die HvTrimmer-Dateiendung");
}

// The form's options are set to non-default values before the dialog is built, so the controls can
// be seen to follow them.
TEST_F(ConfigTest, OpeningFillsTheControlsWithoutCountingAsAChange) {
  PutSwitch(kPasswordOn);
  // With the switch on, start asks for the password; the empty answer is queued for that prompt.
  auto form = Start("");
  ASSERT_TRUE(form->PasswordEnabled());
  form->Settings().Options.AlphSorted = true;
  form->Settings().Options.ShowSplash = false;
  form->Settings().Options.LoadOnStartUp = false;
  form->Settings().Options.RegisterExt = true;  // stale: no association exists
  form->move(120, 90);

  TFormConfig dlg(*form);
  dlg.show();
  // Size equal to both minimum and maximum means the dialog cannot be resized.
  EXPECT_EQ(dlg.size(), dlg.minimumSize());  // fixed
  EXPECT_EQ(dlg.size(), dlg.maximumSize());
  // Placed at the main window's position plus (80, 70): with the form at (120, 90) the dialog
  // opens at (200, 160).
  EXPECT_EQ(dlg.pos(), form->pos() + QPoint(80, 70));
  EXPECT_EQ(test::Widget<QStackedWidget>(dlg, "Notebook1")->currentWidget(), test::Widget<QWidget>(dlg, "StartUp"));
  EXPECT_EQ(FileNameFromQt(test::Widget<QLineEdit>(dlg, "EditDefDATFile")->text()), ProgramDir() + "default.hvt");
  EXPECT_TRUE(test::Widget<QCheckBox>(dlg, "ChBoxPEn")->isChecked());
  for (QLineEdit* field : {test::Widget<QLineEdit>(dlg, "EditPs1"), test::Widget<QLineEdit>(dlg, "EditPs2")}) {
    // With a password set, both fields show ten X characters instead of it, which also fills their
    // ten-character limit.
    EXPECT_EQ(field->text(), "XXXXXXXXXX");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maxLength(), 10);
  }
  EXPECT_TRUE(test::Widget<QCheckBox>(dlg, "CBSorted")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBSplashScr")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBLoadFile")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
  EXPECT_FALSE(form->Settings().Options.RegisterExt);
  // Filling the controls on opening, including the RegisterExt correction, leaves ChangeMark
  // unset.
  EXPECT_FALSE(dlg.ChangeMark());

  test::Widget<QToolButton>(dlg, "SBCommon")->click();
  EXPECT_EQ(test::Widget<QStackedWidget>(dlg, "Notebook1")->currentWidget(), test::Widget<QWidget>(dlg, "Common"));
  test::Widget<QToolButton>(dlg, "SBStartUp")->click();
  EXPECT_EQ(test::Widget<QStackedWidget>(dlg, "Notebook1")->currentWidget(), test::Widget<QWidget>(dlg, "StartUp"));
  test::Widget<QCheckBox>(dlg, "CBSorted")->click();  // options other than these do not count
  EXPECT_FALSE(dlg.ChangeMark());
  // Only the association check box sets ChangeMark here.
  test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
  EXPECT_TRUE(dlg.ChangeMark());
  // keyClicks on a field already at maxLength inserts nothing.
  QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), "more than ten characters");
  EXPECT_EQ(test::Widget<QLineEdit>(dlg, "EditPs1")->text(), "XXXXXXXXXX");  // full already
  dlg.reject();

  // With the switch off, start asks nothing, so no answer is queued, and the dialog opens with the
  // box unchecked and both fields empty.
  PutSwitch(kPasswordOff);
  auto off = Start();
  TFormConfig empty(*off);
  empty.show();
  EXPECT_FALSE(test::Widget<QCheckBox>(empty, "ChBoxPEn")->isChecked());
  EXPECT_EQ(test::Widget<QLineEdit>(empty, "EditPs1")->text(), "");
  EXPECT_EQ(test::Widget<QLineEdit>(empty, "EditPs2")->text(), "");
  empty.reject();
}

// OK with the placeholder text left in the fields must not rewrite any password value; a rewrite
// would put the dialog's own switch number in place of 241.
TEST_F(ConfigTest, OkWithPasswordUntouchedWritesNoPasswordValues) {
  PutSwitch(241);  // on, and not the number the dialog writes
  auto form = Start("");
  // Taken after start, so only the dialog's own writes can change it.
  const TPasswordValues before = PasswordValues();
  Configure(*form, [](TFormConfig& dlg) { test::Widget<QPushButton>(dlg, "ButOk")->click(); });
  EXPECT_EQ(PasswordValues(), before);
  // On failure the stream shows the text of the unexpected message.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_TRUE(form->PasswordEnabled());
}

// Turning the password on with matching entries writes the coded text plus a NUL as REG_SZ and the
// on switch; a later start then prompts once and accepts it.
TEST_F(ConfigTest, SwitchingThePasswordOnAndOff) {
  auto form = Start();
  ASSERT_FALSE(form->PasswordEnabled());
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), "abc");
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs2"), "abc");
    test::Widget<QPushButton>(dlg, "ButOk")->click();
    EXPECT_TRUE(dlg.CommitMark());
  });
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_TRUE(form->PasswordEnabled());
  // The trailing NUL is part of the raw data that PasswordValues reads.
  EXPECT_EQ(PasswordValues(), (TPasswordValues{Coded("abc") + '\0', kREG_SZ, kPasswordOn}));

  // The next start asks for it, and takes it.
  auto next = Start("abc");
  // The fixture's dialogs are shared by all forms, so the count covers both starts; only the
  // second prompted.
  EXPECT_EQ(dialogs.passwordPrompts, 1);

  // Only the check box clicked twice: the stored password stays.
  Configure(*next, [](TFormConfig& dlg) {
    // Two clicks leave the box checked and set CommitMark, yet the stored password and switch stay
    // as they were.
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
    EXPECT_TRUE(dlg.CommitMark());
  });
  EXPECT_EQ(PasswordValues(), (TPasswordValues{Coded("abc") + '\0', kREG_SZ, kPasswordOn}));

  // Unchecking alone writes an empty REG_SZ, only its NUL, together with the off switch.
  Configure(*next, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  EXPECT_FALSE(next->PasswordEnabled());
  EXPECT_EQ(PasswordValues(), (TPasswordValues{"\0"s, kREG_SZ, kPasswordOff}));
  auto third = Start();
  // Still one: the third start did not prompt.
  EXPECT_EQ(dialogs.passwordPrompts, 1);  // not asked again
}

// A coded password whose first code is zero is stored as REG_BINARY without an added NUL, and only
// the full password lets a later start succeed.
TEST_F(ConfigTest, PasswordWhoseCodedFormHoldsCodeZeroStillOpens) {
  auto form = Start();
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    // Type is used so the Latin-1 character reaches the field as given.
    Type(test::Widget<QLineEdit>(dlg, "EditPs1"), QString::fromLatin1("\xF6x"));
    Type(test::Widget<QLineEdit>(dlg, "EditPs2"), QString::fromLatin1("\xF6x"));
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // Checks this test's premise for the code key in use; without a leading zero the case would not
  // be covered.
  ASSERT_EQ(Coded("\xF6x")[0], '\0');
  // Unlike the REG_SZ case, no NUL is appended here.
  EXPECT_EQ(PasswordValues(), (TPasswordValues{Coded("\xF6x"), kREG_BINARY, kPasswordOn}));
  // The empty answer and the one-character prefix must both be refused, so the comparison cannot
  // stop at the leading zero code.
  for (const char* typed : {"", "\xF6", "\xF6x"}) {
    dialogs.passwordAnswers.push_back(std::string(typed));
    // A new form for each answer, so each FormShow runs the start-up prompt once.
    TFormMain next(dialogs, TFormMainOptions{ProgramDir(), {}, {}});
    EXPECT_EQ(next.FormShow(), std::string(typed) == "\xF6x") << typed;
  }
}

// Each refused pair shows one error box, keeps the dialog open and leaves the password, options
// and settings untouched.
TEST_F(ConfigTest, RefusedPasswordsKeepTheDialogOpen) {
  PutSwitch(241);
  auto form = Start("");
  const TPasswordValues before = PasswordValues();
  struct Case {
    const char* ps1;
    const char* ps2;
    int message;
  };
  // Empty first entry gives message 48 whatever the second is; differing entries, including only
  // in case, give message 50.
  for (const Case& c : {Case{"", "", 48}, Case{"", "abc", 48}, Case{"abc", "abd", 50}, Case{"abc", "ABC", 50}}) {
    SCOPED_TRACE(testing::Message() << c.ps1 << "/" << c.ps2);
    dialogs.messages.clear();
    Configure(*form, [&](TFormConfig& dlg) {
      // An option change that a refused OK must neither take over nor save.
      test::Widget<QCheckBox>(dlg, "CBSorted")->click();
      // With the switch on the fields start with the X placeholders, so they are cleared before
      // typing.
      test::Widget<QLineEdit>(dlg, "EditPs1")->clear();
      test::Widget<QLineEdit>(dlg, "EditPs2")->clear();
      QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), c.ps1);
      QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs2"), c.ps2);
      test::Widget<QPushButton>(dlg, "ButOk")->click();
      // After a refused OK the dialog is still open and CommitMark unset; Cancel then closes it so
      // Configure's own checks pass.
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_FALSE(dlg.CommitMark());
      test::Widget<QPushButton>(dlg, "ButCancel")->click();
    });
    // Exactly one box per refused OK, as messages were cleared before each case.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
    // The two message texts are joined by a carriage return in one box.
    EXPECT_EQ(dialogs.LastText(), Msg(*form, c.message) + "\r" + Msg(*form, 49));
    EXPECT_EQ(PasswordValues(), before);
    EXPECT_FALSE(form->Settings().Options.AlphSorted);  // nothing taken over
    EXPECT_EQ(Setting("AlphSorted"), "<missing>");      // nor saved
  }
}

TEST_F(ConfigTest, CancelTakesNothingOver) {
  auto form = Start();
  const TSettingsOptions before = form->Settings().Options;
  // Every kind of control is changed before the dialog is closed without OK.
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "CBSorted")->click();
    test::Widget<QCheckBox>(dlg, "CBLoadFile")->click();
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), "abc");
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs2"), "abc");
    test::Widget<QLineEdit>(dlg, "EditDefDATFile")->setText("/elsewhere/other.hvt");
    dlg.reject();  // the close box
  });
  EXPECT_EQ(form->Settings().Options.AlphSorted, before.AlphSorted);
  EXPECT_EQ(form->Settings().Options.LoadOnStartUp, before.LoadOnStartUp);
  EXPECT_EQ(form->CurrentDataFile(), ProgramDir() + "default.hvt");
  EXPECT_FALSE(form->PasswordEnabled());
  EXPECT_EQ(PasswordValues().BarTen, kPasswordOff);
  EXPECT_FALSE(IsDataFileTypeRegistered());
}

TEST_F(ConfigTest, OkTakesTheOptionsOverAndStoresTheSettings) {
  auto form = Start();
  // Set after start, so the snapshot reflects the key as it stands before OK.
  PutSwitch(kPasswordOff);
  const TPasswordValues before = PasswordValues();
  Configure(
      *form,
      [](TFormConfig& dlg) {
        test::Widget<QCheckBox>(dlg, "CBSorted")->click();
        test::Widget<QCheckBox>(dlg, "CBSplashScr")->click();
        test::Widget<QCheckBox>(dlg, "CBLoadFile")->click();
        test::Widget<QLineEdit>(dlg, "EditDefDATFile")->setText("/elsewhere/other.hvt");
        test::Widget<QPushButton>(dlg, "ButOk")->click();
        // No password change, so CommitMark stays unset.
        EXPECT_FALSE(dlg.CommitMark());
      },
      Widget<QAction>(*form, "SBConfiguration"));
  const TSettingsOptions& o = form->Settings().Options;
  EXPECT_TRUE(o.AlphSorted);
  EXPECT_FALSE(o.ShowSplash);
  EXPECT_FALSE(o.LoadOnStartUp);
  EXPECT_EQ(o.DefaultDAT, "/elsewhere/other.hvt");
  EXPECT_EQ(form->CurrentDataFile(), "/elsewhere/other.hvt");  // the shutdown prompt's file too
  EXPECT_EQ(Setting("AlphSorted"), "1");
  EXPECT_EQ(Setting("ShowSplash"), "0");
  EXPECT_EQ(Setting("LoadOnStartUp"), "0");
  EXPECT_EQ(Setting("DefaultDAT"), "/elsewhere/other.hvt");
  // OK stores the main window's width along with the options.
  EXPECT_EQ(Setting("Width"), std::to_string(form->width()));
  // Neither the association nor the password values were touched.
  EXPECT_EQ(ClassesDefault(".hvt"), "<missing>");
  EXPECT_EQ(PasswordValues(), before);
}

// Checking the association box and OK writes the extension key, the icon and the open command
// under HKEY_CLASSES_ROOT; later openings show whatever state the keys are in.
TEST_F(ConfigTest, AssociationFollowsTheCheckBox) {
  auto form = Start();
  // The program path that the association keys are expected to name.
  const std::string program = FileNameFromQt(QCoreApplication::applicationFilePath());
  EXPECT_TRUE(Widget<QAction>(*form, "MIConfiguration")->isEnabled());
  EXPECT_TRUE(Widget<QAction>(*form, "SBConfiguration")->isEnabled());
  Configure(
      *form,
      [](TFormConfig& dlg) {
        test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
        test::Widget<QPushButton>(dlg, "ButOk")->click();
      },
      Widget<QAction>(*form, "MIConfiguration"));
  EXPECT_TRUE(form->Settings().Options.RegisterExt);
  EXPECT_EQ(Setting("RegisterExt"), "1");
  // The extension key's default names the program's class key.
  EXPECT_EQ(ClassesDefault(".hvt"), "HvTrimmer");
  EXPECT_EQ(ClassesDefault("HvTrimmer\\DefaultIcon"), program + ",1");
  EXPECT_EQ(ClassesDefault("HvTrimmer\\shell\\open\\command"), ShellCommandProgram(program) + " \"%1\"");

  // The dialog shows the live state: removed behind its back, it is unchecked.
  RemoveAssociation();
  // With the keys removed, the box opens unchecked and OK writes RegisterExt false.
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  EXPECT_FALSE(form->Settings().Options.RegisterExt);

  // Registered directly, the box opens checked; unchecking and OK removes both keys and stores
  // "0".
  RegisterDataFileType(program);
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_TRUE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // Both the extension key and the class key are gone.
  EXPECT_EQ(ClassesDefault(".hvt"), "<missing>");
  EXPECT_EQ(ClassesDefault("HvTrimmer"), "<missing>");
  EXPECT_EQ(Setting("RegisterExt"), "0");
}

TEST_F(ConfigTest, AssociationThatCannotBeWrittenShowsTheRealStateNextTime) {
  auto form = Start();
  // HKEY_CLASSES_ROOT's root is made read-only and XDG_CONFIG_HOME points below a regular file, so
  // neither place can take the association.
  ASSERT_EQ(Store().SetKeyReadOnly(kHKEY_CLASSES_ROOT, "", true), kERROR_SUCCESS);
  // Nor can the desktop's list be written: its folder would lie below a file.
  std::ofstream(xdgDir.File("file")) << "x";
  test::TScopedEnv config("XDG_CONFIG_HOME", xdgDir.File("file") + "/config");
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // The failed write shows no message.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  // The next opening shows the box unchecked, as nothing was written.
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QPushButton>(dlg, "ButCancel")->click();
  });
}

TEST_F(ConfigTest, AssociationMakesTheProgramTheDesktopDefaultAndUndoesExactlyThat) {
  // Skipped where xdg-mime cannot be run.
  if (FindProgramOnPath("xdg-mime").empty()) GTEST_SKIP() << "xdg-mime is not installed";
  // xdg-mime's answer for the catalogue type, with its trailing newline.
  auto desktopDefault = [] { return test::RunProgram("xdg-mime", {"query", "default", kCatalogueMimeType}).out; };
  // Installed as on a real system: our desktop file and another program for
  // the type, which the system makes the default; xdg-mime names only
  // applications whose program is on PATH.
  const fs::path applications = xdgDir.path() / "system/applications";
  // Applications folder below the test's XDG folder, holding the program's desktop file, a
  // competing one and a system default list naming the competitor.
  fs::create_directories(applications);
  fs::copy_file(fs::path(HV_TEST_DATA_DIR) / "../../data/desktop/hivetrimmer.desktop", applications / kDesktopFileName);
  std::ofstream(applications / "other.desktop") << "[Desktop Entry]\nType=Application\nName=Other\nExec=sh %f\n"
                                                   "MimeType=" << kCatalogueMimeType << ";\n";
  std::ofstream(applications / "mimeapps.list") << "[Default Applications]\n" << kCatalogueMimeType << "=other.desktop\n";
  // The build's binary folder is put first on PATH so the program named in the desktop file is
  // found.
  test::TScopedEnv withProgram("PATH", std::string(HV_BIN_DIR) + ":" + std::getenv("PATH"));
  // xdg-mime's own way, not that of the desktop the tests happen to run on.
  test::TScopedEnv noDesktop("XDG_CURRENT_DESKTOP", nullptr), noSession("DESKTOP_SESSION", nullptr),
      noKde("KDE_FULL_SESSION", nullptr), noGnome("GNOME_DESKTOP_SESSION_ID", nullptr);
  // The user's own defaults, which the association must leave as they are.
  const std::string list = xdgDir.File("config") + "/mimeapps.list";
  // The user's list holds an unrelated default that must come out unchanged, byte for byte.
  fs::create_directories(xdgDir.File("config"));
  const std::string users = "[Default Applications]\ntext/plain=ed.desktop\n";
  std::ofstream(list) << users;
  // Premise: before the association the competing program is the default.
  ASSERT_EQ(desktopDefault(), "other.desktop\n");

  auto form = Start();
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // OK with the box checked makes the program the desktop default and writes the extension key.
  EXPECT_EQ(desktopDefault(), "hivetrimmer.desktop\n");
  EXPECT_EQ(ClassesDefault(".hvt"), "HvTrimmer");

  // The desktop's default alone counts as the association too.
  UnregisterDataFileType();
  // Only the Wine keys were removed, yet the box opens checked from the desktop default alone.
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_TRUE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // Unchecking gives the default back to the competing program.
  EXPECT_EQ(desktopDefault(), "other.desktop\n");
  // The user's list is exactly as it was.
  EXPECT_EQ(test::ReadWholeFile(list), users);
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_FALSE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());
    test::Widget<QPushButton>(dlg, "ButCancel")->click();
  });

  // A default the user later gave another program is not taken away.
  Configure(*form, [](TFormConfig& dlg) {
    // Associated again before the user picks another program through xdg-mime.
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // The user's own choice of the other program as default.
  ASSERT_EQ(test::RunProgram("xdg-mime", {"default", "other.desktop", kCatalogueMimeType}).status, 0);
  const std::string chosenByUser = test::ReadWholeFile(list);
  // Unchecking now removes the extension key but leaves the user's list as the user last wrote it.
  Configure(*form, [](TFormConfig& dlg) {
    EXPECT_TRUE(test::Widget<QCheckBox>(dlg, "CBRegisterExt")->isChecked());  // the Wine keys are still there
    test::Widget<QCheckBox>(dlg, "CBRegisterExt")->click();
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  // The user's choice stays in place.
  EXPECT_EQ(test::ReadWholeFile(list), chosenByUser);
  EXPECT_EQ(ClassesDefault(".hvt"), "<missing>");
}

// Browse fills the field from the file dialog: a name without extension gets ".hvt", a name with
// another extension is kept, and a cancelled dialog leaves the field as it was.
TEST_F(ConfigTest, BrowseAppendsTheExtensionWhenTheNameHasNone) {
  auto form = Start();
  TFormConfig dlg(*form);
  dlg.show();
  // One queued answer per browse; nullopt stands for a cancelled file dialog.
  dialogs.fileAnswers = {"/data/catalogue"s, "/data/old.dat"s, std::nullopt};
  test::Widget<QToolButton>(dlg, "SBBrowse")->click();
  EXPECT_EQ(FileNameFromQt(test::Widget<QLineEdit>(dlg, "EditDefDATFile")->text()), "/data/catalogue.hvt");
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  // Filter and start folder are checked on the first file dialog only.
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "HvTrimmer files|*.hvt");
  EXPECT_EQ(dialogs.fileDialogs[0].initialDir, form->OpenDialogDir());
  test::Widget<QToolButton>(dlg, "SBBrowse")->click();
  EXPECT_EQ(FileNameFromQt(test::Widget<QLineEdit>(dlg, "EditDefDATFile")->text()), "/data/old.dat");
  test::Widget<QToolButton>(dlg, "SBBrowse")->click();  // cancelled
  EXPECT_EQ(FileNameFromQt(test::Widget<QLineEdit>(dlg, "EditDefDATFile")->text()), "/data/old.dat");
  // Browsing does not set ChangeMark.
  EXPECT_FALSE(dlg.ChangeMark());
  dlg.reject();
}

// With the password key read-only, OK saves the settings, shows one error box for the failed
// password write, leaves the key as it was and keeps the main window open.
TEST_F(ConfigTest, PasswordWriteFailureIsReportedAndTheProgramGoesOn) {
  auto form = Start();
  // Marked read-only in the store, so the dialog's password write fails.
  ASSERT_EQ(Store().SetKeyReadOnly(kHKEY_LOCAL_MACHINE, kPasswordKey, true), kERROR_SUCCESS);
  const TPasswordValues before = PasswordValues();
  // Shown first, so staying visible afterwards shows the program went on.
  form->show();
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "CBSorted")->click();
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), "abc");
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs2"), "abc");
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  // Message 39 and message 40 in one box.
  EXPECT_EQ(dialogs.LastText(), Msg(*form, 39) + "\r" + Msg(*form, 40));
  EXPECT_EQ(PasswordValues(), before);
  EXPECT_EQ(Setting("AlphSorted"), "1");  // saved before the password write
  // The main window is still shown.
  EXPECT_TRUE(form->isVisible());
}

// With the password key deleted, turning the password on ends the program: one message is shown,
// the main window is hidden and the key is not created.
TEST_F(ConfigTest, MissingPasswordKeyEndsTheProgram) {
  auto form = Start();
  {
    // A scoped registry object, released before the dialog runs.
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.DeleteKey(kPasswordKey));
  }
  form->show();
  Configure(*form, [](TFormConfig& dlg) {
    test::Widget<QCheckBox>(dlg, "ChBoxPEn")->click();
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs1"), "abc");
    QTest::keyClicks(test::Widget<QLineEdit>(dlg, "EditPs2"), "abc");
    test::Widget<QPushButton>(dlg, "ButOk")->click();
  });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // Message 41 and message 42 in one box.
  EXPECT_EQ(dialogs.LastText(), Msg(*form, 41) + "\r" + Msg(*form, 42));
  // Hidden main window: the program has ended.
  EXPECT_FALSE(form->isVisible());
  TNTRegistry reg;
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists(kPasswordKey));  // never created
}

// The dialog keeps its designed size where the texts fit, and grows where
// a pack's texts need more: no caption is cut.
TEST_F(ConfigTest, EveryCaptionFitsInBothLanguages) {
  // For each language and page the dialog is grabbed to a PNG and every visible child except line
  // edits is checked for width and position.
  auto form = Start();
  // Screenshots go to a folder beside the binary folder, one per page and language.
  const fs::path folder = fs::path(HV_BIN_DIR).parent_path() / "screenshots";
  fs::create_directories(folder);
  for (const char* language : {"English", "Deutsch"}) {
    SCOPED_TRACE(language);
    ASSERT_EQ(form->Lang1().SelectLanguage(language), 1);
    form->ApplyInterfaceTexts();
    TFormConfig dlg(*form);
    dlg.show();
    // No smaller than 366 by 264 in either language; larger where the pack's texts need it.
    EXPECT_GE(dlg.width(), 366);
    EXPECT_GE(dlg.height(), 264);
    for (QToolButton* page :
         {test::Widget<QToolButton>(dlg, "SBStartUp"), test::Widget<QToolButton>(dlg, "SBCommon")}) {
      page->click();
      // Pending events are handled so the page switch and layout are done before the grab and the
      // size checks.
      QApplication::processEvents();
      const QPixmap shot = dlg.grab();
      EXPECT_TRUE(shot.save(QString::fromStdString(
          (folder / ("config_" + FromQt(page->objectName()) + "_" + language + ".png")).string())));
      // Only the page now shown is checked; line edits are skipped.
      for (QWidget* w : test::Widget<QStackedWidget>(dlg, "Notebook1")->currentWidget()->findChildren<QWidget*>()) {
        // Hidden widgets and line edits are skipped; their width is not checked.
        if (!w->isVisible() || qobject_cast<QLineEdit*>(w)) continue;
        EXPECT_GE(w->width(), w->sizeHint().width()) << FromQt(w->objectName());
        // The child's rectangle in dialog coordinates, so a widget cut off at any edge of the
        // dialog fails.
        const QRect inDialog(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        EXPECT_TRUE(dlg.rect().contains(inDialog)) << FromQt(w->objectName());
      }
    }
    dlg.reject();
  }
}

}  // namespace
}  // namespace hv
