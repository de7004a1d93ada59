// TFormMain: creation, start-up, shutdown and the window's own commands.
#include "shell/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "core/busynotice.h"
#include "core/datafile.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "platform/programfolders.h"
#include "platform/shellopen.h"
#include "registry/regedit_open.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/placement_rules.h"
#include "shell/recentfilesmenu.h"
#include "shell/startup_rules.h"
#include "shell/treemodel.h"
#include "version.h"
#include "widgets/aboutbox.h"
#include "widgets/qttext.h"
#include "widgets/splash.h"

namespace hv {

namespace {
constexpr QSize kDesignedSize(820, 560);
}  // namespace

TFormMain::TFormMain(TDialogs& dialogs, TFormMainOptions options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), settings_(options.programDir) {
  // FormCreate
  setObjectName("FormMain");
  programDir_ = settings_.ProgDir();
  outputDir_ = options.outputDir.empty() ? OutputFolderFor({programDir_, false}) : options.outputDir;
  args_ = std::move(options.args);
  maintainer_ = !args_.empty() && IsMaintainerSwitch(Utf8ToAnsi(args_.front()));
  backupFileName_ = BackupFileNameForToday();

  CreateControls();
  CreateMenus();
  CreateToolbar();
  recentFiles_ = new TRecentFilesMenu(*MIFile, MIExit, dialogs_, lang_);
  recentFiles_->OnOpen = [this](const std::string& file) { return LoadChosenFile(file, false, false); };
  SplashGradient = new TSplashGradient(this);
  splash_ = std::make_unique<TSplashNotice>(*SplashGradient, [this](int k) { return Msg(k); });
  AboutBox = new TAboutGRDBoxDlg(this);
  CreateFileDrag();  // before the entry view, which sets EnableDrop
  CreateEntryView();

  // Nothing is shown yet: the first entry enables what applies to it.
  EditValue->setAcceptDrops(false);
  miInsertfilepathandname->setEnabled(false);
  miInsertdirectorypath->setEnabled(false);
  SBRootKeyDown->setEnabled(false);
  SBParDown->setEnabled(false);

  lang_.ProgramDir = programDir_;
  ApplyInterfaceTexts();
  BuildLanguagesMenu(miLanguages1);

  {
    TBusyScope splash(Splash(), kMsgStarting);
  }
  currentDataFile_ = programDir_ + kDefaultDataFileName;
  EditValue->clear();
  FillAboutBox();
  setWindowTitle(kProgramCaption);
  resize(kDesignedSize);

  ConnectCommands();
  ShowStatusCount();
}

TFormMain::~TFormMain() = default;

// Menu items and toolbar buttons of one command share its handler.
void TFormMain::ConnectCommands() {
  auto on = [this](QAction* action, void (TFormMain::*handler)()) {
    connect(action, &QAction::triggered, this, handler);
  };
  // Files
  for (QAction* a : {MISave, SBSave}) on(a, &TFormMain::MISaveClick);
  for (QAction* a : {MILoad, SBLoad}) on(a, &TFormMain::MILoadClick);
  on(MICombine, &TFormMain::MICombineClick);
  for (QAction* a : {MISavetree, miSaveSubtree}) on(a, &TFormMain::MISavetreeClick);
  on(MISaveAsText, &TFormMain::MISaveAsTextClick);
  on(MILoadFormText, &TFormMain::MILoadFormTextClick);
  on(MICombineFromText, &TFormMain::MICombineFromTextClick);
  for (QAction* a : {MISavetreeastext, miSaveSubtreeAsText}) on(a, &TFormMain::MISavetreeastextClick);
  on(MIListAllItems, &TFormMain::miListAllItemsToTextFileClick);
  on(miListAllItemsToHTMFile, &TFormMain::miListAllItemsToHTMFileClick);
  on(miViewdescriptionofallkeys, &TFormMain::miViewdescriptionofallkeysClick);
  on(miViewLiveState, &TFormMain::miViewLiveStateClick);
  on(MIConvertForTranslate, &TFormMain::MIConvertfortranslateClick);
  on(MIConvertAfterTranslate, &TFormMain::MIConvertaftertranslateClick);
  on(MIChckForExisting, &TFormMain::MIChck_for_existing_parameters_in_this_Windows_version_and_markClick);
  for (QAction* a : {MIExit, SBExit}) on(a, &TFormMain::MIExitClick);
  connect(MIFile, &QMenu::aboutToShow, this, &TFormMain::MIFileClick);

  // The data tree
  for (QAction* a : {MenuItemAdd, MenuItemAddsubitem, MenuItemCh, miAddMainItem, miAddSubItem, miChange})
    connect(a, &QAction::triggered, this, [this, a] { MenuItemAddClick(a); });
  for (QAction* a : {MenuItemDel, miDelete}) on(a, &TFormMain::MenuItemDelClick);
  for (QAction* a : {MISortalphabetically, miSortalphabetically1}) on(a, &TFormMain::MISortalphabeticallyClick);
  SetUpTreeEditing();

  // The registry
  for (QAction* a : {MIModify, SBModify}) on(a, &TFormMain::ButGoClick);
  for (QAction* a : {MIDeletekeyparameter, SBDelPar}) on(a, &TFormMain::ButDelParClick);
  on(MIUndoRegistryChange, &TFormMain::MIUndoRegistryChangeClick);
  connect(MIActions, &QMenu::aboutToShow, this, &TFormMain::UpdateUndoRegistryChange);
  for (QAction* a : {MIDeletesubkey, SBDelKey}) on(a, &TFormMain::ButDelKeyClick);
  on(miInsertfilepathandname, &TFormMain::ButInsFileClick);
  on(miInsertdirectorypath, &TFormMain::ButInsDirClick);
  for (QAction* a : {MIFindTheme, MIFindKey, MIFindPar, SBFindTheme, SBFindKey, SBFindPar})
    connect(a, &QAction::triggered, this, [this, a] { MIFindClick(a); });
  for (QAction* a : {miRunRegedit, SBRunRegedit}) on(a, &TFormMain::miRunRegeditClick);
  on(miImportPolicyTemplates, &TFormMain::miImportPolicyTemplatesClick);

  // Options and help
  for (QAction* a : {MIConfiguration, SBConfiguration}) on(a, &TFormMain::MIConfigurationClick);
  on(MIRegistryStore, &TFormMain::MIRegistryStoreClick);
  connect(MIOption, &QMenu::aboutToShow, this, &TFormMain::MIOptionClick);
  for (QAction* a : {MIHelpTopic, SBHelpTopic}) on(a, &TFormMain::MIHelpTopicClick);
  for (QAction* a : {MIAbout, SBAbout}) on(a, &TFormMain::MIAboutClick);

  // The window
  connect(Splitter1, &QSplitter::splitterMoved, this, &TFormMain::Splitter1Moved);
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A right click selects the node under the mouse first.
    const QModelIndex index = TreeView1->indexAt(at);
    if (index.isValid()) SelectNode(model_->Node(index));
    PopupMenu->popup(TreeView1->viewport()->mapToGlobal(at));
  });
  connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { TreeView1CurrentChanged(); });
}

std::string TFormMain::OutputDir() const {
  // A failure shows up as the writer's own error naming the file.
  MakeFolder(outputDir_, nullptr);
  return outputDir_;
}

std::string TFormMain::Msg(int number) const { return lang_.MessageText(number); }

TBusyNotice* TFormMain::Splash() const { return settings_.Options.ShowSplash ? splash_.get() : nullptr; }

void TFormMain::FillAboutBox() {
  AboutBox->SetCaption(FromQt(MIAbout->text().remove('&')));
  AboutBox->SetProductName("Hivetrimmer");
  AboutBox->SetVersion(kVersionLine);
  const std::string help = programDir_ + "HELP/HvTrim.HTM";
  const std::string store = RegistryFolder();
  AboutBox->SetComments({{"A catalogue of documented registry settings.", ""},
                         {FromQt(MIHelpTopic->text().remove('&')) + ": " + help, "file://" + help},
                         {lang_.InterfaceText(kTxtRegistryStore) + ": " + store, store.empty() ? "" : "file://" + store}});
}

void TFormMain::MIAboutClick() { AboutBox->Execute(); }

void TFormMain::ShowMessageFileError(int message, const std::string& fileName) {
  dialogs_.ShowError(CutMessage(Msg(message) + " " + fileName));
}

void TFormMain::ShowStatusCount() {
  StatusPanel0->setText(ToQt(Msg(kMsgNodeCount) + " " + std::to_string(tree_.Count())));
}

TTreeNode* TFormMain::Selected() const { return model_->Node(TreeView1->currentIndex()); }

void TFormMain::SelectNode(TTreeNode* node) {
  const QModelIndex index = model_->IndexOf(node);
  TreeView1->setCurrentIndex(index);
  if (index.isValid()) TreeView1->scrollTo(index);
  TreeView1Click();
}

bool TFormMain::FormShow() {
  // 1. The start-up password; a failure ends the program unseen.
  TOnLoadPassword OnLoadPassword1(dialogs_);
  OnLoadPassword1.Caption = Msg(kMsgPasswordCaption);
  OnLoadPassword1.RegistryKey = kPasswordKey;
  OnLoadPassword1.RegParamEnablePass = kPasswordValueName;
  OnLoadPassword1.RegParamPassword = kPasswordSwitchName;
  OnLoadPassword1.ValueDisablePass = kPasswordOff;
  passwordEnabled_ = OnLoadPassword1.PasswordEnabled();
  if (!OnLoadPassword1.Execute()) {
    move(x(), 3000);
    closingAllowed_ = true;
    close();
    return false;
  }

  // 2. Settings. Nothing stored yet (a first start) leaves the place to
  // ApplyGeometry.
  TWindowGeometry geometry;
  geometry.Splitter = CurrentGeometry().Splitter;
  std::vector<TToolbarPlacement> toolbars = CurrentToolbars();
  settings_.Options.DefaultDAT = currentDataFile_;
  settings_.LoadSettings(geometry, toolbars, Docks());
  currentDataFile_ = settings_.Options.DefaultDAT;
  recentFiles_->Load();
  ApplyGeometry(geometry);
  ApplyToolbars(toolbars);

  // 3. Nothing to modify before an entry is shown.
  MIModify->setEnabled(false);
  SBModify->setEnabled(false);

  // 4.-6. The start-up file.
  const TStartupFile startup =
      ChooseStartupFile(args_, maintainer_, currentDataFile_, settings_.Options.LoadOnStartUp);
  if (startup.load) {
    if (std::FILE* probe = std::fopen(startup.file.c_str(), "rb")) {
      std::fclose(probe);
      const TFileResult r =
          LoadDataFile(tree_, false, startup.file, Splash());
      ShowStatusCount();
      if (!r.ok()) ShowMessageFileError(kMsgCannotRead, startup.file);
      else if (!args_.empty() && !maintainer_) recentFiles_->Add(startup.file);  // named on the command line
    } else {
      dialogs_.ShowInfo(CutMessage(Msg(kMsgFileMissing) + " " + startup.file + " " + Msg(kMsgFileMissing2) + "\r" +
                                   Msg(kMsgFileMissing3)));
    }
  }

  // 7. The dialogs start in the current data file's folder.
  openDialogDir_ = saveDialogDir_ = FolderOf(currentDataFile_);

  // 8.-10.
  SelectNode(tree_.First());
  LabelStat->setText(ToQt(Msg(kMsgKeyStatusStart)));
  EKey->clear();
  Splitter1Moved();
  return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
  if (closingAllowed_ || FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TFormMain::FormClose() {
  if (!tree_.Modified) return true;
  currentDataFile_ = WithHvtExtension(currentDataFile_);
  const TMsgResult answer = dialogs_.MessageBox(TMsgKind::Confirmation,
                                                CutMessage(Msg(kMsgSaveBeforeExit) + " " + currentDataFile_ + "?"),
                                                TMsgButtons::YesNoCancel);
  if (answer == TMsgResult::Cancel) return false;
  if (answer == TMsgResult::Yes) {
    const TFileResult r = SaveDataFile(tree_, currentDataFile_);
    // A failed save is reported as any save; the window stays so nothing is lost.
    if (!r.ok()) {
      dialogs_.ShowError(r.reason);
      return false;
    }
  }
  return true;
}

void TFormMain::MIExitClick() {
  settings_.Options.DefaultDAT = currentDataFile_;
  settings_.SaveSettings(CurrentGeometry(), CurrentToolbars(), Docks());
  close();
}

void TFormMain::MIFileClick() {
  for (QAction* a : {MIListAllItems, MIConvertForTranslate, MIConvertAfterTranslate, MIChckForExisting})
    a->setVisible(maintainer_);
}

void TFormMain::MIHelpTopicClick() {
  const std::string helpFile = programDir_ + "HELP/HvTrim.HTM";
  if (!OpenDocument(dialogs_, "open", helpFile, "", shellLauncher))
    dialogs_.ShowError(CutMessage(Msg(kMsgHelpFailed) + " " + helpFile));
}

void TFormMain::miRunRegeditClick() {
  const std::string path = FromQt(ERootKey->text()) + "\\" + FromQt(EKey->text());
  if (OpenInRegedit(path, FromQt(EditPar->text())) != TRegeditResult::Started)
    dialogs_.ShowError(kUnableToOpenRegedit);
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  // FormResize: the key field reaches the right edge of its panel; the
  // panel's layout does that for every size.
  QMainWindow::resizeEvent(event);
}

void TFormMain::Splitter1Moved() {
  // The entry view's fields follow the panel's width through its layout;
  // what the settings keep is that width.
}

TWindowGeometry TFormMain::CurrentGeometry() const {
  TWindowGeometry g;
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  g.Left = r.left();
  g.Top = r.top();
  g.Width = r.width();
  g.Height = r.height();
  g.Splitter = Panel3->width() > 0 && Splitter1->sizes().size() == 2 ? Splitter1->sizes()[1] : kDesignedSplitterWidth;
  return g;
}

void TFormMain::ApplyGeometry(const TWindowGeometry& g) {
  TScreenAreas areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) areas.primary = primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) areas.screens.push_back(screen->availableGeometry());
  // The frame is not known before the window is first shown.
  const int titleBar = std::max(geometry().top() - frameGeometry().top(), style()->pixelMetric(QStyle::PM_TitleBarHeight));
  setGeometry(PlaceMainWindow(g, areas, kDesignedSize, titleBar));
  if (g.Splitter > 0) {
    const int total = std::max(Splitter1->width(), width());
    Splitter1->setSizes({std::max(160, total - g.Splitter), g.Splitter});
  }
}

std::vector<TDockInfo> TFormMain::Docks() const { return {{"Dock1", true}}; }

std::vector<TToolbarPlacement> TFormMain::CurrentToolbars() const {
  TToolbarPlacement p;
  p.Name = "Toolbar";
  p.Visible = Toolbar->isVisible() || !isVisible();
  p.Floating = Toolbar->isFloating();
  p.DockedTo = p.Floating ? std::string() : "Dock1";
  const QRect r = Toolbar->geometry();
  if (p.Floating) {
    p.FloatLeft = r.left();
    p.FloatTop = r.top();
    p.FloatRight = r.right() + 1;
    p.FloatBottom = r.bottom() + 1;
    p.FloatRightX = r.width();
  }
  return {p};
}

void TFormMain::ApplyToolbars(const std::vector<TToolbarPlacement>& toolbars) {
  for (const TToolbarPlacement& p : toolbars) {
    if (p.Name != "Toolbar") continue;
    // Qt docks a toolbar itself; what carries over is whether it is shown.
    Toolbar->setVisible(p.Visible);
  }
}

}  // namespace hv
