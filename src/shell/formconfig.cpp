/*
 * A dialog for the settings options, the start-up password and the data file association, all read
 * from and written back through the main window. The constructor builds the controls, puts on the
 * pack's texts and wires the handlers. The first show fills the controls from OpenConfiguration.
 * OK collects Fields(), checks the passwords with PasswordFieldsError and hands the fields and the
 * change mark to TakeOverConfiguration. It then applies that call's password switch and
 * association decision, saves the settings and accepts. changeMark_, passwordTyped_ and
 * commitMark_ are the state the handlers share with the caller.
 */
#include "shell/formconfig.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "settings/desktopassociation.h"
#include "settings/filetypes.h"
#include "shell/interfacetexts.h"
#include "shell/mainform.h"
#include "ui_formconfig.h"
#include "widgets/icons.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

constexpr const char* kBrowseFilter = "HvTrimmer files|*.hvt";

constexpr TInterfaceText kTexts[] = {
    {"GBFileLoad", kTxtDefaultDataFile, TTextRole::Framed},
    {"SBBrowse", kTxtBrowse},
    {"ButOk", kTxtOk},
    {"ButCancel", kTxtCancel},
    {"GBPassw", kTxtPasswordGroup, TTextRole::Framed},
    {"Label2", kTxtPassword},
    {"Label3", kTxtPasswordConfirmation},
    {"ChBoxPEn", kTxtEnablePassword},
    {"CBSorted", kTxtSortTree},
    {"CBSplashScr", kTxtShowSplash},
    {"CBLoadFile", kTxtLoadDefaultFile},
    {"SBStartUp", kTxtStartupPage},
    {"SBCommon", kTxtCommonPage},
};

}  // namespace

TFormConfig::TFormConfig(TFormMain& main) : QDialog(&main), ui_(std::make_unique<Ui::TFormConfig>()), main_(main) {
  ui_->setupUi(this);
  // Removes the title bar's context help button; the other window flags stay as they were.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The grey column with the two page buttons.
  QPalette grey = ui_->Panel2->palette();
  // The panel's Window role takes the palette's Mid colour, which gives the page button column its
  // grey.
  grey.setColor(QPalette::Window, grey.color(QPalette::Mid));
  ui_->Panel2->setPalette(grey);
  ui_->SBStartUp->setIcon(ToolbarIcon("load"));
  ui_->SBCommon->setIcon(ToolbarIcon("configuration"));
  // Caps both password edits at the same length, so Password1 and Password2 can never be longer
  // than kConfigPasswordMaxLength characters.
  for (QLineEdit* e : {ui_->EditPs1, ui_->EditPs2}) e->setMaxLength(kConfigPasswordMaxLength);
  ApplyTexts();
  // Not resizable, at the designed size unless the pack's texts need more.
  setFixedSize(layout()->minimumSize().expandedTo(QSize(366, 264)));

  connect(ui_->SBStartUp, &QToolButton::clicked, this, &TFormConfig::SBStartUpClick);
  connect(ui_->SBCommon, &QToolButton::clicked, this, &TFormConfig::SBCommonClick);
  connect(ui_->SBBrowse, &QToolButton::clicked, this, &TFormConfig::SBBrowseClick);
  connect(ui_->ButOk, &QPushButton::clicked, this, &TFormConfig::ButOkClick);
  // Cancel goes straight to reject. Fields never reaches TakeOverConfiguration, and commitMark_
  // keeps the false that FormShow gave it.
  connect(ui_->ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only what the user does counts as a change, never the filling of the
  // controls: hence "edited" and "clicked", not "changed".
  for (QLineEdit* e : {ui_->EditPs1, ui_->EditPs2})
    connect(e, &QLineEdit::textEdited, this, [this] {
      // Passed on as PasswordTyped, so the rules can tell passwords typed here from the values the
      // dialog was filled with.
      passwordTyped_ = true;
      MarkChange();
    });
  // Only these two boxes set the change mark. A click on CBSorted, CBSplashScr or CBLoadFile, or a
  // new default file name, leaves changeMark_ as it is.
  for (QCheckBox* b : {ui_->ChBoxPEn, ui_->CBRegisterExt})
    connect(b, &QCheckBox::clicked, this, [this] { MarkChange(); });
}

TFormConfig::~TFormConfig() = default;

void TFormConfig::ApplyTexts() {
  const TLang& lang = main_.Lang1();
  auto I = [&lang](int k) { return ToQt(lang.InterfaceText(k)); };
  ApplyInterfaceTexts(*this, kTexts, I);
  // The caption is the two pack texts with the extension between them, in quotes and with a blank
  // on each side.
  ui_->CBRegisterExt->setText(I(kTxtAssociateExtension) + " \"" + kDataFileExtension + "\" " +
                              I(kTxtAssociateExtensionEnd));
  setWindowTitle(ToQt("Hivetrimmer - " + lang.MessageText(kMsgConfigCaption)));
}

void TFormConfig::showEvent(QShowEvent* event) {
  // shown_ makes FormShow run only on the first show, before QDialog::showEvent, so the controls
  // are already filled when the window appears. A later show keeps what was edited.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TFormConfig::FormShow() {
  // Every opening starts on the start-up page.
  SBStartUpClick();
  // Placed 80 pixels right of and 70 below the main window's position.
  move(main_.pos() + QPoint(80, 70));
  commitMark_ = false;
  // The default data file is the current data file: the one last loaded,
  // unless a path was typed here before.
  TSettingsOptions& options = main_.Settings().Options;
  // Overwritten before OpenConfiguration reads the options, so the default file edit shows the
  // main window's current data file.
  options.DefaultDAT = main_.CurrentDataFile();
  const TConfigFields f = OpenConfiguration(options, main_.PasswordEnabled(), IsAssociated());
  ui_->EditDefDATFile->setText(FileNameToQt(f.DefaultDAT));
  ui_->ChBoxPEn->setChecked(f.PasswordOn);
  ui_->EditPs1->setText(ToQt(f.Password1));
  ui_->EditPs2->setText(ToQt(f.Password2));
  ui_->CBSorted->setChecked(f.AlphSorted);
  ui_->CBSplashScr->setChecked(f.ShowSplash);
  ui_->CBLoadFile->setChecked(f.LoadOnStartUp);
  ui_->CBRegisterExt->setChecked(f.RegisterExt);
  // Cleared after the filling, so that only later typing and clicks set these marks.
  passwordTyped_ = false;
  changeMark_ = false;
}

void TFormConfig::SBStartUpClick() {
  ui_->SBStartUp->setChecked(true);
  ui_->Notebook1->setCurrentWidget(ui_->StartUp);
}

void TFormConfig::SBCommonClick() {
  ui_->SBCommon->setChecked(true);
  ui_->Notebook1->setCurrentWidget(ui_->Common);
}

void TFormConfig::SBBrowseClick() {
  TFileDialogOptions o;
  o.filter = kBrowseFilter;
  o.initialDir = main_.OpenDialogDir();
  // The default data file may be one still to be saved: a new name is fine.
  const std::optional<std::string> chosen = main_.Dialogs().OpenFile(o);
  // A cancelled dialog leaves the edit unchanged; otherwise the edit shows the name
  // BrowsedDataFileName makes of the choice.
  if (chosen) ui_->EditDefDATFile->setText(FileNameToQt(BrowsedDataFileName(*chosen)));
}

TConfigFields TFormConfig::Fields() const {
  TConfigFields f;
  f.DefaultDAT = FileNameFromQt(ui_->EditDefDATFile->text());
  f.LoadOnStartUp = ui_->CBLoadFile->isChecked();
  f.ShowSplash = ui_->CBSplashScr->isChecked();
  f.AlphSorted = ui_->CBSorted->isChecked();
  f.RegisterExt = ui_->CBRegisterExt->isChecked();
  f.PasswordOn = ui_->ChBoxPEn->isChecked();
  f.Password1 = FromQt(ui_->EditPs1->text());
  f.Password2 = FromQt(ui_->EditPs2->text());
  f.PasswordTyped = passwordTyped_;
  return f;
}

void TFormConfig::ButOkClick() {
  const TConfigFields f = Fields();
  // A non-zero result is a message number. It is shown with the retry text after a "\r", and the
  // dialog stays open.
  if (const int error = PasswordFieldsError(f)) {
    const TLang& lang = main_.Lang1();
    main_.Dialogs().ShowError(
        CutMessage(lang.MessageText(error) + "\r" + lang.MessageText(kMsgPasswordRetry)));
    return;
  }
  // TakeOverConfiguration gets a local copy of the switch; whatever that call leaves in it is
  // written back to the main window.
  bool passwordEnabled = main_.PasswordEnabled();
  const TConfigCommit commit =
      TakeOverConfiguration(f, changeMark_, main_.Settings().Options, passwordEnabled);
  main_.SetPasswordEnabled(passwordEnabled);
  // Read by the caller through CommitMark() to decide whether the password values are written.
  commitMark_ = commit.WritePassword;
  switch (commit.Association) {
    case TConfigCommit::TAssociation::Register:
      // The association points at the running executable's own path.
      RegisterAssociation(FileNameFromQt(QCoreApplication::applicationFilePath()));
      break;
    case TConfigCommit::TAssociation::Remove:
      RemoveAssociation();
      break;
    case TConfigCommit::TAssociation::Keep:
      break;
  }
  // The settings are saved before accept(), so they are on disk by the time the caller sees the
  // result.
  main_.SaveSettings();
  accept();
}

}  // namespace hv
