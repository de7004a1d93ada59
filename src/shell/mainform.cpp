// TFormMain: creation, start-up, shutdown and the window's own commands.
#include "shell/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <filesystem>

#include "core/datafile.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "platform/programfolders.h"
#include "registry/regedit_open.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/eventhook.h"
#include "shell/filecommands.h"
#include "shell/filedrag.h"
#include "shell/finddialog.h"
#include "shell/listingcommands.h"
#include "shell/maintainercommands.h"
#include "shell/placement_rules.h"
#include "shell/qttranslations.h"
#include "shell/recentfilesmenu.h"
#include "shell/searchcommands.h"
#include "shell/startup_rules.h"
#include "shell/storecommands.h"
#include "shell/treedragfeedback.h"
#include "shell/treeeditcommands.h"
#include "shell/treehistory.h"
#include "shell/treemodel.h"
#include "ui_mainform.h"
#include "version.h"
#include "widgets/aboutbox.h"
#include "widgets/qttext.h"
#include "widgets/splash.h"

namespace hv {

// The constructor's steps depend on each other in order. setupUi must come before anything reads a
// widget. CompleteLayout must come before the splash notice, which dereferences splashGradient_.
// The language pack is located before any text is applied. The command groups are made before
// ConnectCommands wires signals whose lambdas call them.
TFormMain::TFormMain(TDialogs& dialogs, TFormMainOptions options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ui_(std::make_unique<Ui::TFormMain>()), settings_(options.programDir) {
  // FormCreate
  programDir_ = settings_.ProgDir();
  // An empty outputDir from the options means the folder is chosen here from the program folder,
  // with OutputFolderFor.
  outputDir_ = options.outputDir.empty() ? OutputFolderFor({programDir_, false}) : options.outputDir;
  args_ = std::move(options.args);
  // Maintainer mode needs a first argument that is the maintainer switch, after UTF-8 to ANSI
  // conversion; no arguments means it is off. In that mode the first argument is the switch, not a
  // file to load.
  maintainer_ = !args_.empty() && IsMaintainerSwitch(Utf8ToAnsi(args_.front()));
  // The name is fixed once per window, and BackupFile() returns it to the apply and undo commands.
  backupFileName_ = BackupFileNameForToday();

  ui_->setupUi(this);
  // This is taken straight after setupUi, before settings resize anything, so ApplyGeometry can
  // fall back on the size the form file gives.
  designedSize_ = size();
  model_ = std::make_unique<TDataTreeModel>(tree_);
  history_ = std::make_unique<TTreeHistory>(tree_);
  // Each change of the modified flag redraws the title, so its "*" follows unsaved tree edits.
  history_->OnModifiedChanged = [this](bool) { ShowCatalogueState(); };
  CompleteLayout();
  // The texts are looked up through Msg on each call, so they follow the language chosen later.
  splash_ = std::make_unique<TSplashNotice>(*splashGradient_, [this](int k) { return Msg(k); });
  CreateEntryView();

  // The pack's folder must be known before ApplyInterfaceTexts and BuildLanguagesMenu read the
  // pack.
  lang_.ProgramDir = programDir_;
  qtTranslations_ = std::make_unique<TQtTranslations>();
  ApplyInterfaceTexts();
  BuildLanguagesMenu();

  {
    // The braces limit the scope object to this block. With ShowSplash off, Splash() gives
    // nullptr.
    TBusyScope splash(Splash(), kMsgStarting);
  }
  // This is only a default: FormShow passes it to LoadSettings as DefaultDAT and takes back
  // whatever the settings hold.
  files_.CurrentDataFile = programDir_ + kDefaultDataFileName;
  ui_->EditValue->clear();
  FillAboutBox();

  // rootKeyMenu_ and popupMenu_ from CompleteLayout, and the groups made here, must exist before
  // ConnectCommands uses them.
  CreateCommandGroups();
  ConnectCommands();
  AssignKeys();
  WatchEvents();
  ShowStatusCount();
  ShowCatalogueState();
}

TFormMain::~TFormMain() {
  // The widgets are deleted by QWidget's destructor, after this class's
  // members are gone: nothing they send on the way out may reach this part
  // of the window. The event hooks go with the members.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // model_ is made without a parent here, so the findChildren loop above does not reach it and its
  // connections are cut separately.
  model_->disconnect(this);
  // These callbacks capture this. Clearing them keeps a late edit, history change or drop from
  // calling into the window while it is being torn down.
  model_->OnEdited = nullptr;
  history_->OnModifiedChanged = nullptr;
  fileDrag_->OnDrop = nullptr;
}

std::string TFormMain::OutputDir() const {
  // A failure shows up as the writer's own error naming the file.
  MakeFolder(outputDir_, nullptr);
  return outputDir_;
}

std::string TFormMain::Msg(int number) const { return lang_.MessageText(number); }

// With the option off, callers get nullptr instead of the notice.
TBusyNotice* TFormMain::Splash() const { return settings_.Options.ShowSplash ? splash_.get() : nullptr; }

void TFormMain::FillAboutBox() {
  // The caption is the menu item's text with its mnemonic marks removed; for example "&About"
  // gives "About".
  aboutBox_->SetCaption(FromQt(ui_->MIAbout->text().remove('&')));
  aboutBox_->SetProductName("Hivetrimmer");
  aboutBox_->SetVersion(kVersionLine);
  const std::string help = programDir_ + "HELP/HvTrim.HTM";
  const std::string store = RegistryFolder();
  auto I = [this](int k) { return lang_.InterfaceText(k); };
  aboutBox_->SetSystemInfoTitle(I(kTxtSystemInformation));
  aboutBox_->SetSystemFactLabels({I(kTxtOperatingSystem), I(kTxtVersion), I(kTxtProcessor), I(kTxtPhysicalMemory),
                                  I(kTxtAvailableMemory), I(kTxtFreeOn), I(kTxtCore), I(kTxtCores)});
  aboutBox_->SetOkText(I(kTxtOk));
  aboutBox_->SetComments({{I(kTxtAboutBody), ""},
                          {FromQt(ui_->MIHelpTopic->text().remove('&')) + ": " + help, "file://" + help},
                          {lang_.InterfaceText(kTxtRegistryStore) + ": " + store, store.empty() ? "" : "file://" + store}});
}

void TFormMain::MIAboutClick() { aboutBox_->Execute(); }

void TFormMain::ShowRegistryStore() {
  const std::string folder = RegistryFolder();
  statusStore_->setText(ToQt(lang_.InterfaceText(kTxtRegistryStore) + ": ") + FileNameToQt(folder));
  statusStore_->setToolTip(FileNameToQt(folder));
  // The about box also names the store folder, so it is refilled with the status field.
  FillAboutBox();
}

void TFormMain::ShowStatusCount() {
  // For example, a tree of 42 nodes shows the node-count message followed by " 42".
  statusCount_->setText(ToQt(Msg(kMsgNodeCount) + " " + std::to_string(tree_.Count())));
}

TTreeNode* TFormMain::Selected() const { return model_->Node(ui_->TreeView1->currentIndex()); }

void TFormMain::SelectNode(TTreeNode* node) {
  // A node that is null or not in the model gives an invalid index. setCurrentIndex then clears
  // the current item, and only a valid index is scrolled to.
  const QModelIndex index = model_->IndexOf(node);
  ui_->TreeView1->setCurrentIndex(index);
  if (index.isValid()) ui_->TreeView1->scrollTo(index);
  // This always runs, so the entry view follows even when no node ends up selected.
  TreeView1Click();
}

void TFormMain::FocusTree() { ui_->TreeView1->setFocus(); }

void TFormMain::ShowCatalogueState() {
  // Qt shows "[*]" as "*" while the window is modified, else nothing.
  const std::string file = std::filesystem::path(files_.CurrentDataFile).filename().string();
  setWindowTitle(QString(kProgramCaption) + " - " + FileNameToQt(file) + "[*]");
  setWindowModified(tree_.Modified);
}

bool TFormMain::StartupPasswordAccepted() {
  TOnLoadPassword OnLoadPassword1(dialogs_);
  OnLoadPassword1.Caption = Msg(kMsgPasswordCaption);
  OnLoadPassword1.Texts = {.Prompt = lang_.InterfaceText(kTxtEnterPassword),
                           .ConfigurationError = Msg(kMsgConfigurationError) + "\r" + Msg(kMsgReinstall),
                           .IncorrectPassword = Msg(kMsgIncorrectPassword) + "\r" + Msg(kMsgTryAgain),
                           .NotEntered = Msg(kMsgPasswordNotEntered) + "\r" + Msg(kMsgClosingSession)};
  OnLoadPassword1.RegistryKey = kPasswordKey;
  OnLoadPassword1.RegParamEnablePass = kPasswordValueName;
  OnLoadPassword1.RegParamPassword = kPasswordSwitchName;
  OnLoadPassword1.ValueDisablePass = kPasswordOff;
  // This is read before Execute, so the configuration dialog knows the switch even after a wrong
  // or missing password.
  passwordEnabled_ = OnLoadPassword1.PasswordEnabled();
  return OnLoadPassword1.Execute();
}

bool TFormMain::FormShow() {
  // 1. The start-up password; a failure ends the program unseen.
  if (!StartupPasswordAccepted()) {
    // The window is moved below the screen before closing, so it does not appear.
    move(x(), 3000);
    // This makes closeEvent accept without FormClose, so no save question is asked before the
    // program ends.
    closingAllowed_ = true;
    close();
    return false;
  }

  // 2. Settings. Nothing stored yet (a first start) leaves the place to
  // ApplyGeometry.
  TWindowGeometry geometry;
  // The geometry and toolbar values start from the current layout. Anything the stored settings
  // lack keeps these values after LoadSettings.
  geometry.Splitter = CurrentGeometry().Splitter;
  std::vector<TToolbarPlacement> toolbars = CurrentToolbars();
  // The constructor's default is offered as DefaultDAT, so it survives when nothing is stored, and
  // the stored one replaces it otherwise.
  settings_.Options.DefaultDAT = files_.CurrentDataFile;
  settings_.LoadSettings(geometry, toolbars, Docks());
  files_.CurrentDataFile = settings_.Options.DefaultDAT;
  recentFiles_->Load();
  ApplyGeometry(geometry);
  ApplyToolbars(toolbars);

  // 3. Nothing to modify before an entry is shown.
  ui_->MIModify->setEnabled(false);
  ui_->SBModify->setEnabled(false);

  // 4.-6. The start-up file.
  const TStartupFile startup =
      ChooseStartupFile(args_, maintainer_, files_.CurrentDataFile, settings_.Options.LoadOnStartUp);
  if (startup.load) {
    // The file named on the command line is the one the user works on.
    files_.CurrentDataFile = startup.file;
    // A file is added to the recent list only when it loaded, came from the command line, and the
    // program is not in maintainer mode, where the first argument is the switch.
    if (fileCommands_->LoadStartupFile(startup.file) && !args_.empty() && !maintainer_)
      recentFiles_->Add(startup.file);  // named on the command line, it joins the recent files
  }

  // 7. The dialogs start in the current data file's folder.
  files_.OpenDialogDir = files_.SaveDialogDir = FolderOf(files_.CurrentDataFile);

  // 8.-10.
  SelectNode(tree_.First());
  ui_->LabelStat->setText(ToQt(Msg(kMsgKeyStatusStart)));
  ui_->EKey->clear();
  Splitter1Moved();
  ShowCatalogueState();
  return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // Once closingAllowed_ is set, the save question is skipped. Otherwise, SaveBeforeExit returning
  // false ignores the event and keeps the window open.
  if (closingAllowed_ || FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TFormMain::FormClose() { return fileCommands_->SaveBeforeExit(); }

void TFormMain::MIExitClick() {
  // The settings are written before close(), so they are stored even if the save question then
  // cancels the close.
  settings_.Options.DefaultDAT = files_.CurrentDataFile;
  settings_.SaveSettings(CurrentGeometry(), CurrentToolbars(), Docks());
  close();
}

void TFormMain::MIFileClick() {
  // The visibility is set each time the File menu is about to show, so these four items appear
  // only in maintainer mode.
  for (QAction* a : {ui_->MIListAllItems, ui_->MIConvertForTranslate, ui_->MIConvertAfterTranslate,
                     ui_->MIChckForExisting})
    a->setVisible(maintainer_);
}

void TFormMain::MIHelpTopicClick() {
  const std::string helpFile = programDir_ + "HELP/HvTrim.HTM";
  if (!OpenDocument(dialogs_, "open", helpFile, "", shellLauncher))
    dialogs_.ShowError(CutMessage(Msg(kMsgHelpFailed) + " " + helpFile));
}

void TFormMain::miRunRegeditClick() {
  // For example, "HKEY_CURRENT_USER" and "Software\App" give "HKEY_CURRENT_USER\Software\App". The
  // parameter is passed separately.
  const std::string path = FromQt(ui_->ERootKey->text()) + "\\" + FromQt(ui_->EKey->text());
  if (OpenInRegedit(path, FromQt(ui_->EditPar->text())) != TRegeditResult::Started)
    dialogs_.ShowError(kUnableToOpenRegedit);
}

void TFormMain::Splitter1Moved() {
  // The entry view's fields follow the panel's width through its layout;
  // what the settings keep is that width.
}

TWindowGeometry TFormMain::CurrentGeometry() const {
  TWindowGeometry g;
  // The normal geometry is stored, so a maximized window comes back at its unmaximized size and
  // place. geometry() is the fallback while normalGeometry() is invalid.
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  g.Left = r.left();
  g.Top = r.top();
  g.Width = r.width();
  g.Height = r.height();
  const QList<int> sizes = ui_->Splitter1->sizes();
  // The right pane's width is kept only when Panel3 has a width and the splitter has exactly two
  // panes; otherwise the designed width is stored.
  g.Splitter = ui_->Panel3->width() > 0 && sizes.size() == 2 ? sizes[1] : kDesignedSplitterWidth;
  return g;
}

void TFormMain::ApplyGeometry(const TWindowGeometry& g) {
  TScreenAreas areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) areas.primary = primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) areas.screens.push_back(screen->availableGeometry());
  // The frame is not known before the window is first shown.
  const int titleBar =
      std::max(geometry().top() - frameGeometry().top(), style()->pixelMetric(QStyle::PM_TitleBarHeight));
  setGeometry(PlaceMainWindow(g, areas, designedSize_, titleBar));
  if (g.Splitter > 0) {
    const int total = std::max(ui_->Splitter1->width(), width());
    // The left pane gets the rest, but at least 160. For example, a total of 900 and a stored 300
    // give {600, 300}, while a stored 800 gives {160, 800}.
    ui_->Splitter1->setSizes({std::max(160, total - g.Splitter), g.Splitter});
  }
}

std::vector<TDockInfo> TFormMain::Docks() const { return {{"Dock1", true}}; }

std::vector<TToolbarPlacement> TFormMain::CurrentToolbars() const {
  const QToolBar* toolbar = ui_->Toolbar;
  TToolbarPlacement p;
  p.Name = "Toolbar";
  // A hidden window reports its toolbar as not visible, so before the window is shown the toolbar
  // counts as shown.
  p.Visible = toolbar->isVisible() || !isVisible();
  p.Floating = toolbar->isFloating();
  p.DockedTo = p.Floating ? std::string() : "Dock1";
  const QRect r = toolbar->geometry();
  if (p.Floating) {
    p.FloatLeft = r.left();
    p.FloatTop = r.top();
    // QRect's right() is left + width - 1, so 1 is added to store the outer edge. For example,
    // left 10 and width 200 give right 209 and FloatRight 210.
    p.FloatRight = r.right() + 1;
    p.FloatBottom = r.bottom() + 1;
    p.FloatRightX = r.width();
  }
  return {p};
}

void TFormMain::ApplyToolbars(const std::vector<TToolbarPlacement>& toolbars) {
  for (const TToolbarPlacement& p : toolbars) {
    // Entries for any other name are skipped; this window has one toolbar.
    if (p.Name != "Toolbar") continue;
    // Qt docks a toolbar itself; what carries over is whether it is shown.
    ui_->Toolbar->setVisible(p.Visible);
  }
}

}  // namespace hv
