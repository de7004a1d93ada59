#include "shell/formconfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "settings/desktopassociation.h"
#include "settings/filetypes.h"
#include "shell/mainform.h"
#include "widgets/icons.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

constexpr const char* kBrowseFilter = "HvTrimmer files|*.hvt";

QToolButton* PageButton(QWidget* parent, const char* name, const char* caption, const char* icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setIcon(ToolbarIcon(icon));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setAutoRaise(true);
  b->setCheckable(true);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

QLineEdit* PasswordField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // "*"
  e->setMaxLength(kConfigPasswordMaxLength);
  return e;
}

}  // namespace

TFormConfig::TFormConfig(TFormMain& main) : QDialog(&main), main_(main) {
  setObjectName("FormConfig");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  CreateControls();
  ApplyTexts();
  // Not resizable, at the designed size unless the pack's texts need more.
  setFixedSize(layout()->minimumSize().expandedTo(QSize(366, 264)));

  connect(SBStartUp, &QToolButton::clicked, this, &TFormConfig::SBStartUpClick);
  connect(SBCommon, &QToolButton::clicked, this, &TFormConfig::SBCommonClick);
  connect(SBBrowse, &QToolButton::clicked, this, &TFormConfig::SBBrowseClick);
  connect(ButOk, &QPushButton::clicked, this, &TFormConfig::ButOkClick);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only what the user does counts as a change, never the filling of the
  // controls: hence "edited" and "clicked", not "changed".
  for (QLineEdit* e : {EditPs1, EditPs2})
    connect(e, &QLineEdit::textEdited, this, [this] {
      passwordTyped_ = true;
      MarkChange();
    });
  for (QCheckBox* b : {ChBoxPEn, CBRegisterExt}) connect(b, &QCheckBox::clicked, this, [this] { MarkChange(); });
}

void TFormConfig::CreateControls() {
  // The grey column with the two page buttons.
  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setAutoFillBackground(true);
  QPalette grey = Panel2->palette();
  grey.setColor(QPalette::Window, grey.color(QPalette::Mid));
  Panel2->setPalette(grey);
  Panel2->setFixedWidth(84);
  SBStartUp = PageButton(Panel2, "SBStartUp", "Startup", "load");
  SBCommon = PageButton(Panel2, "SBCommon", "Common", "configuration");
  auto* pages = new QButtonGroup(this);
  pages->addButton(SBStartUp);
  pages->addButton(SBCommon);
  auto* column = new QVBoxLayout(Panel2);
  column->setContentsMargins(4, 8, 4, 8);
  column->addWidget(SBStartUp);
  column->addWidget(SBCommon);
  column->addStretch();

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName("Notebook1");

  // Page "StartUp".
  PageStartUp = new QWidget(Notebook1);
  PageStartUp->setObjectName("StartUp");
  GBFileLoad = new QGroupBox(" Default HvTrim data file ", PageStartUp);
  GBFileLoad->setObjectName("GBFileLoad");
  CBLoadFile = new QCheckBox("Load default data file on startup", GBFileLoad);
  CBLoadFile->setObjectName("CBLoadFile");
  EditDefDATFile = new QLineEdit(GBFileLoad);
  EditDefDATFile->setObjectName("EditDefDATFile");
  SBBrowse = new QToolButton(GBFileLoad);
  SBBrowse->setObjectName("SBBrowse");
  SBBrowse->setText("Browse");
  SBBrowse->setAutoRaise(true);
  auto* fileGrid = new QGridLayout(GBFileLoad);
  fileGrid->setContentsMargins(6, 2, 6, 4);
  fileGrid->setVerticalSpacing(2);
  fileGrid->addWidget(CBLoadFile, 0, 0, 1, 2);
  fileGrid->addWidget(EditDefDATFile, 1, 0);
  fileGrid->addWidget(SBBrowse, 1, 1);

  CBSplashScr = new QCheckBox("Show splash screens", PageStartUp);
  CBSplashScr->setObjectName("CBSplashScr");

  GBPassw = new QGroupBox(" Password on execution ", PageStartUp);
  GBPassw->setObjectName("GBPassw");
  ChBoxPEn = new QCheckBox("Enable password on execution", GBPassw);
  ChBoxPEn->setObjectName("ChBoxPEn");
  Label2 = new QLabel("Password:", GBPassw);
  Label2->setObjectName("Label2");
  EditPs1 = PasswordField(GBPassw, "EditPs1");
  Label2->setBuddy(EditPs1);
  Label3 = new QLabel("Confirmation:", GBPassw);
  Label3->setObjectName("Label3");
  EditPs2 = PasswordField(GBPassw, "EditPs2");
  Label3->setBuddy(EditPs2);
  auto* passGrid = new QGridLayout(GBPassw);
  passGrid->setContentsMargins(6, 2, 6, 4);
  passGrid->setVerticalSpacing(2);
  passGrid->addWidget(ChBoxPEn, 0, 0, 1, 2);
  passGrid->addWidget(Label2, 1, 0);
  passGrid->addWidget(EditPs1, 1, 1);
  passGrid->addWidget(Label3, 2, 0);
  passGrid->addWidget(EditPs2, 2, 1);

  auto* startUp = new QVBoxLayout(PageStartUp);
  startUp->setContentsMargins(0, 0, 0, 0);
  startUp->setSpacing(4);
  startUp->addWidget(GBFileLoad);
  startUp->addWidget(CBSplashScr);
  startUp->addWidget(GBPassw);
  startUp->addStretch();

  // Page "Common".
  PageCommon = new QWidget(Notebook1);
  PageCommon->setObjectName("Common");
  CBSorted = new QCheckBox("Sort data tree alphabetically", PageCommon);
  CBSorted->setObjectName("CBSorted");
  CBRegisterExt = new QCheckBox("Associate HvTrimmer file extention with the program", PageCommon);
  CBRegisterExt->setObjectName("CBRegisterExt");
  auto* common = new QVBoxLayout(PageCommon);
  common->setContentsMargins(0, 4, 0, 0);
  common->addWidget(CBSorted);
  common->addWidget(CBRegisterExt);
  common->addStretch();

  Notebook1->addWidget(PageStartUp);
  Notebook1->addWidget(PageCommon);

  // The bottom strip.
  ButOk = new QPushButton("Ok", this);
  ButOk->setObjectName("ButOk");
  ButOk->setDefault(true);
  ButCancel = new QPushButton("Cancel", this);
  ButCancel->setObjectName("ButCancel");
  ButCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButOk);
  buttons->addWidget(ButCancel);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(8, 6, 8, 0);
  right->addWidget(Notebook1, 1);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(Panel2);
  top->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addLayout(top, 1);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(8, 0, 8, 0);
  strip->addLayout(buttons);
  layout->addLayout(strip);
}

void TFormConfig::ApplyTexts() {
  const TLang& lang = main_.Lang1();
  auto I = [&lang](int k) { return ToQt(lang.InterfaceText(k)); };
  CBRegisterExt->setText(I(kTxtAssociateExtension) + " \"" + kDataFileExtension + "\" " + I(kTxtAssociateExtensionEnd));
  setWindowTitle(ToQt("Hivetrimmer - " + lang.MessageText(kMsgConfigCaption)));
  GBFileLoad->setTitle(" " + I(kTxtDefaultDataFile) + " ");
  SBBrowse->setText(I(kTxtBrowse));
  ButOk->setText(I(kTxtOk));
  ButCancel->setText(I(kTxtCancel));
  GBPassw->setTitle(" " + I(kTxtPasswordGroup) + " ");
  Label2->setText(I(kTxtPassword));
  Label3->setText(I(kTxtPasswordConfirmation));
  ChBoxPEn->setText(I(kTxtEnablePassword));
  CBSorted->setText(I(kTxtSortTree));
  CBSplashScr->setText(I(kTxtShowSplash));
  CBLoadFile->setText(I(kTxtLoadDefaultFile));
  SBStartUp->setText(I(kTxtStartupPage));
  SBCommon->setText(I(kTxtCommonPage));
}

void TFormConfig::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TFormConfig::FormShow() {
  SBStartUpClick();
  move(main_.pos() + QPoint(80, 70));
  commitMark_ = false;
  // The default data file is the current data file: the one last loaded,
  // unless a path was typed here before.
  TSettingsOptions& options = main_.Settings().Options;
  options.DefaultDAT = main_.CurrentDataFile();
  const TConfigFields f = OpenConfiguration(options, main_.PasswordEnabled(), IsAssociated());
  EditDefDATFile->setText(FileNameToQt(f.DefaultDAT));
  ChBoxPEn->setChecked(f.PasswordOn);
  EditPs1->setText(ToQt(f.Password1));
  EditPs2->setText(ToQt(f.Password2));
  CBSorted->setChecked(f.AlphSorted);
  CBSplashScr->setChecked(f.ShowSplash);
  CBLoadFile->setChecked(f.LoadOnStartUp);
  CBRegisterExt->setChecked(f.RegisterExt);
  passwordTyped_ = false;
  changeMark_ = false;
}

void TFormConfig::SBStartUpClick() {
  SBStartUp->setChecked(true);
  Notebook1->setCurrentWidget(PageStartUp);
}

void TFormConfig::SBCommonClick() {
  SBCommon->setChecked(true);
  Notebook1->setCurrentWidget(PageCommon);
}

void TFormConfig::SBBrowseClick() {
  TFileDialogOptions o;
  o.filter = kBrowseFilter;
  o.initialDir = main_.OpenDialogDir();
  // The default data file may be one still to be saved: a new name is fine.
  const std::optional<std::string> chosen = main_.Dialogs().OpenFile(o);
  if (chosen) EditDefDATFile->setText(FileNameToQt(BrowsedDataFileName(*chosen)));
}

TConfigFields TFormConfig::Fields() const {
  TConfigFields f;
  f.DefaultDAT = FileNameFromQt(EditDefDATFile->text());
  f.LoadOnStartUp = CBLoadFile->isChecked();
  f.ShowSplash = CBSplashScr->isChecked();
  f.AlphSorted = CBSorted->isChecked();
  f.RegisterExt = CBRegisterExt->isChecked();
  f.PasswordOn = ChBoxPEn->isChecked();
  f.Password1 = FromQt(EditPs1->text());
  f.Password2 = FromQt(EditPs2->text());
  f.PasswordTyped = passwordTyped_;
  return f;
}

void TFormConfig::ButOkClick() {
  const TConfigFields f = Fields();
  if (const int error = PasswordFieldsError(f)) {
    const TLang& lang = main_.Lang1();
    main_.Dialogs().ShowError(
        CutMessage(lang.MessageText(error) + "\r" + lang.MessageText(kMsgPasswordRetry)));
    return;
  }
  bool passwordEnabled = main_.PasswordEnabled();
  const TConfigCommit commit =
      TakeOverConfiguration(f, changeMark_, main_.Settings().Options, passwordEnabled);
  main_.SetPasswordEnabled(passwordEnabled);
  commitMark_ = commit.WritePassword;
  switch (commit.Association) {
    case TConfigCommit::TAssociation::Register:
      RegisterAssociation(FileNameFromQt(QCoreApplication::applicationFilePath()));
      break;
    case TConfigCommit::TAssociation::Remove:
      RemoveAssociation();
      break;
    case TConfigCommit::TAssociation::Keep:
      break;
  }
  main_.SaveSettings();
  accept();
}

}  // namespace hv
