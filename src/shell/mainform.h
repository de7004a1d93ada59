#pragma once
// TFormMain: the main window. It owns the data tree, the catalogue state,
// the language pack component, the settings and the dialogs' entry point,
// and binds them to the widgets. Rules that need no widget live in plain
// classes (startup_rules, the settings store, the data files).
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datatree.h"
#include "core/treesearch.h"
#include "lang/lang.h"
#include "platform/dialogs.h"
#include "platform/osversion.h"
#include "platform/shellopen.h"
#include "registry/inspection.h"
#include "registry/ntregistry.h"
#include "settings/settingsstore.h"

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class QActionGroup;

namespace hv {

class TDataTreeModel;
class TBusyNotice;
class TSplashGradient;
class TAboutGRDBoxDlg;
class TFindDialog;
class TApplyCommands;
class TFormAdd;
class TFileDrag;
class TRecentFilesMenu;

struct TFormMainOptions {
  std::string programDir;         // with a trailing separator
  std::vector<std::string> args;  // command-line arguments as the system gave them
  // Where the program writes (backup files, added keys, the page of all
  // keys); empty: the program folder when the user may write it, else the
  // user's own data folder.
  std::string outputDir;
};

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  // FormCreate runs here.
  TFormMain(TDialogs& dialogs, TFormMainOptions options, QWidget* parent = nullptr);
  ~TFormMain() override;

  // The start-up steps run when the window is first shown. False when the
  // program must end (a failed start-up password): the window is then
  // closed without ever having been visible.
  bool FormShow();

  // --- state other parts of the program read ---
  TDataTree& Tree() { return tree_; }
  TLang& Lang1() { return lang_; }
  TSettingsStore& Settings() { return settings_; }
  const std::string& ProgramDir() const { return programDir_; }
  const std::string& BackupFile() const { return backupFileName_; }
  // The folder the program writes to, with a trailing separator; made when
  // missing (the user's data folder on first use).
  std::string OutputDir() const;
  const std::string& CurrentDataFile() const { return currentDataFile_; }
  bool MaintainerMode() const { return maintainer_; }
  // How documents are opened (the desktop's when empty); tests put their own.
  TShellLauncher shellLauncher;
  TTreeNode* Selected() const;
  void SelectNode(TTreeNode* node);

  // --- handlers (the system's names) ---
  void MIExitClick();
  void MIFileClick();
  void MIHelpTopicClick();
  void miRunRegeditClick();
  void MISaveClick();
  void MISavetreeClick();
  void MILoadClick();
  void MICombineClick();
  void MISaveAsTextClick();
  void MISavetreeastextClick();
  void MILoadFormTextClick();
  void MICombineFromTextClick();
  void ApplyInterfaceTexts();
  void BuildLanguagesMenu(QMenu* parent);
  void LanguageItemClick(QAction* item);
  void TreeView1Click();
  void Splitter1Moved();

  // --- the entry view (mainform_view.cpp) ---
  // The shared registry object of the entry view and the registry commands.
  TNTRegistry& NTRegistry() { return *registry_; }
  // The entry last shown, its Kind following the live value.
  const TRegItem& CurrentEntry() const { return inspector_->CurrentEntry(); }
  // Reads the live state at that location into the view; true when the
  // parameter exists. A registry error is reported in an error box.
  bool Inspect(std::string_view root, std::string_view key, std::string_view parameter);
  bool FindEntryByLocation(std::string_view root, std::string_view key, std::string_view parameter);
  void TreeView1KeyUp(QKeyEvent* event);
  void EKeyKeyUp();
  void EKeyMouseUp();
  void SBRootKeyDownClick();
  void miRtKeyClick(QAction* item);
  void SBParDownClick();
  void miParDownClick(QAction* item);
  // The parameter list while it is open; it deletes itself once closed.
  QMenu* ParameterList() const { return parameterList_; }
  // --- applying and deleting (mainform_apply.cpp) ---
  void ButGoClick();      // "Modify registry"
  void ButDelParClick();  // "Delete key parameter"
  void ButDelKeyClick();  // "Delete subkey"
  // "Actions > Undo last registry change": takes the newest change recorded
  // in the day's backup file back; enabled while the file holds one.
  void MIUndoRegistryChangeClick();
  void UpdateUndoRegistryChange();
  void MIAboutClick();
  // --- configuration (mainform_config.cpp) ---
  void MIConfigurationClick();
  // --- the registry store (mainform_store.cpp) ---
  // "Options > Registry store...": a folder dialog, then UseRegistryStore.
  void MIRegistryStoreClick();
  // Works on the store in folder from now on, after checking what the folder
  // is (an empty one becomes a new store after a question); the shown entry
  // is inspected again. False when refused or not wanted.
  bool UseRegistryStore(const std::string& folder);
  // The stores chosen before, as "Options" lists them when it opens.
  void MIOptionClick();
  // --- item listings (mainform_listing.cpp) ---
  void miListAllItemsToTextFileClick();  // MIListAllItems, a maintainer command
  void miListAllItemsToHTMFileClick();
  void miViewdescriptionofallkeysClick();
  // "File > View live state of all entries": every entry's live value on a page.
  void miViewLiveStateClick();
  // --- policy templates (mainform_policy.cpp) ---
  void miImportPolicyTemplatesClick();
  // --- path insertion and file drop (mainform_pathinsert.cpp) ---
  void ButInsFileClick();
  void ButInsDirClick();
  void FileDrag1Drop(TFileDrag* sender);
  // Stores the options, taking their DefaultDAT as the current data file,
  // with the window's geometry and toolbars.
  void SaveSettings();
  // Whether the start-up password is switched on: read at start-up, then
  // set by the configuration dialog.
  bool PasswordEnabled() const { return passwordEnabled_; }
  void SetPasswordEnabled(bool on) { passwordEnabled_ = on; }
  TDialogs& Dialogs() { return dialogs_; }
  // Where the open dialog starts.
  const std::string& OpenDialogDir() const { return openDialogDir_; }
  // --- search (mainform_search.cpp) ---
  // The three find commands; sender is the menu item or button chosen.
  void MIFindClick(QObject* sender);
  void FindDialog1Find();
  void FindDialog1Close();
  // --- tree editing (mainform_edit.cpp) ---
  // Add main item, Add subitem and Change; item is the menu item chosen.
  void MenuItemAddClick(QAction* item);
  void MenuItemDelClick();
  void MISortalphabeticallyClick();
  // The in-place label editing of node ended with text.
  void TreeView1Edited(TTreeNode* node, const QString& text);
  // Whether a drag from source may be dropped on the tree.
  bool TreeView1DragOver(const QObject* source) const;
  // The selected node dropped at that point of the tree's viewport.
  void TreeView1DragDrop(const QPoint& at);
  // Tests drive the modal entry editor through this: called once the editor
  // is shown, inside its modal loop; it must close the editor.
  std::function<void(TFormAdd&)> EntryEditorHook;
  // --- maintainer commands (mainform_maintainer.cpp) ---
  void MIConvertfortranslateClick();
  void MIConvertaftertranslateClick();
  void MIChck_for_existing_parameters_in_this_Windows_version_and_markClick();
  // Where the version check learns the running system's version (the
  // system's own when empty); tests put their own.
  TOSVersionSource versionSource;

  // --- controls (named as the system names them) ---
  QTreeView* TreeView1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel1 = nullptr;
  QLineEdit* ERootKey = nullptr;
  QToolButton* SBRootKeyDown = nullptr;
  QLineEdit* EKey = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* EditPar = nullptr;
  QToolButton* SBParDown = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LabelType = nullptr;
  QLabel* PanelTypeVal = nullptr;
  QLabel* LabelVal = nullptr;
  QLineEdit* EditValue = nullptr;
  QCheckBox* CBHex = nullptr;
  QLabel* LabelStat = nullptr;
  QLabel* LSys = nullptr;
  QLabel* LSystem = nullptr;
  QPlainTextEdit* MemoComment = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QToolBar* Toolbar = nullptr;
  TSplashGradient* SplashGradient = nullptr;
  TAboutGRDBoxDlg* AboutBox = nullptr;
  TFindDialog* FindDialog1 = nullptr;  // made by the first find command
  TFileDrag* FileDrag1 = nullptr;      // files dropped on the window

  // Menus and their items.
  QMenu* MIFile = nullptr;
  QMenu* MITextfiles = nullptr;
  QMenu* Datatree1 = nullptr;
  QMenu* MIActions = nullptr;
  QMenu* miTools = nullptr;
  QMenu* MIOption = nullptr;
  QMenu* miLanguages1 = nullptr;
  QMenu* MIHelp = nullptr;
  QMenu* PopupMenu = nullptr;
  QMenu* PMRootKey = nullptr;

  QAction *MISave = nullptr, *MILoad = nullptr, *MICombine = nullptr, *MISaveAsText = nullptr,
          *MILoadFormText = nullptr, *MICombineFromText = nullptr, *MIListAllItems = nullptr,
          *MIConvertForTranslate = nullptr, *MIConvertAfterTranslate = nullptr, *MIChckForExisting = nullptr,
          *miListAllItemsToHTMFile = nullptr, *miViewdescriptionofallkeys = nullptr, *miViewLiveState = nullptr, *MIExit = nullptr;
  QAction *MenuItemAdd = nullptr, *MenuItemAddsubitem = nullptr, *MenuItemCh = nullptr, *MenuItemDel = nullptr,
          *MISavetree = nullptr, *MISavetreeastext = nullptr, *MISortalphabetically = nullptr;
  QAction *miAddMainItem = nullptr, *miAddSubItem = nullptr, *miChange = nullptr, *miDelete = nullptr,
          *miSaveSubtree = nullptr, *miSaveSubtreeAsText = nullptr, *miSortalphabetically1 = nullptr;
  QAction *MIUndoRegistryChange = nullptr;
  QAction *MIModify = nullptr, *MIDeletesubkey = nullptr, *MIDeletekeyparameter = nullptr, *MIFindPar = nullptr,
          *MIFindKey = nullptr, *MIFindTheme = nullptr, *miInsertfilepathandname = nullptr,
          *miInsertdirectorypath = nullptr;
  QAction* miImportPolicyTemplates = nullptr;
  QAction* MIRegistryStore = nullptr;
  std::vector<QAction*> RecentStoreItems;  // one per store chosen before, in "Options"
  QLabel* StatusStore = nullptr;           // the store's folder
  QAction *miRunRegedit = nullptr, *MIConfiguration = nullptr, *MIHelpTopic = nullptr, *MIAbout = nullptr;
  // Toolbar buttons.
  QAction *SBLoad = nullptr, *SBSave = nullptr, *SBModify = nullptr, *SBDelPar = nullptr, *SBDelKey = nullptr,
          *SBFindKey = nullptr, *SBFindTheme = nullptr, *SBFindPar = nullptr, *SBConfiguration = nullptr,
          *SBAbout = nullptr, *SBHelpTopic = nullptr, *SBExit = nullptr, *SBRunRegedit = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;  // FormResize

 private:
  void CreateControls();
  void ConnectCommands();
  void CreateMenus();
  void CreateToolbar();
  QAction* NewAction(const char* name, const QString& caption);

  bool FormClose();  // false: the close is cancelled
  void ShowStatusCount();
  void FillAboutBox();
  void ShowRegistryStore();
  TBusyNotice* Splash() const;
  std::string Msg(int number) const;
  void ShowMessageFileError(int message, const std::string& fileName);
  bool LoadCommand(bool combine, bool text);
  bool LoadChosenFile(const std::string& chosen, bool combine, bool text);
  TFileDialogOptions ListingDialog(const char* filter) const;
  void CreateFileDrag();
  bool SaveCommand(const TTreeNode* subtree, bool text);
  TFileDialogOptions DataFileDialog(bool save, bool text) const;
  TWindowGeometry CurrentGeometry() const;
  void ApplyGeometry(const TWindowGeometry& geometry);
  std::vector<TToolbarPlacement> CurrentToolbars() const;
  void ApplyToolbars(const std::vector<TToolbarPlacement>& toolbars);
  std::vector<TDockInfo> Docks() const;
  void CreateEntryView();
  void ShowEntryView(bool fields);
  void TreeView1CurrentChanged();
  void ReportException(const std::exception& e);
  TApplyCommands ApplyCommands();
  void SetUpTreeEditing();
  std::optional<TRegItem> ExecuteEntryEditor(const std::string& theme, const std::string& version);
  void ChangeSelectedItem();
  void FinishTreeEdit();

  TDialogs& dialogs_;
  TDataTree tree_;
  TDataTreeModel* model_ = nullptr;
  TLang lang_;
  TSettingsStore settings_;
  std::string programDir_;
  std::string outputDir_;
  std::vector<std::string> args_;
  bool maintainer_ = false;
  std::string backupFileName_;
  std::string currentDataFile_;
  std::string openDialogDir_;
  std::string saveDialogDir_;
  QActionGroup* languageGroup_ = nullptr;
  QAction* recentStoresEnd_ = nullptr;
  TRecentFilesMenu* recentFiles_ = nullptr;  // the data files opened last, under "File"
  std::unique_ptr<TBusyNotice> splash_;
  bool closingAllowed_ = false;
  bool passwordEnabled_ = true;

  // The entry view.
  std::unique_ptr<TNTRegistry> registry_;
  std::unique_ptr<TEntryInspector> inspector_;
  QIcon strReg_, binReg_, rgdt_;
  QPointer<QMenu> parameterList_;
  bool refreshPending_ = false;  // the selection moved and the view does not show it yet
  bool treeKeyDown_ = false;
  bool treeMouseDown_ = false;
  bool clickMovedSelection_ = false;

  // The search; made with the find dialog.
  void CreateFindDialog();
  std::unique_ptr<TTreeSearch> search_;
};

}  // namespace hv
