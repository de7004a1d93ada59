#pragma once
// TFormMain: the main window. It owns the data tree, the catalogue state,
// the language pack component, the settings and the dialogs' entry point,
// lays out its widgets from mainform.ui and hands each command to the group
// that does it (filecommands.h, treeeditcommands.h, searchcommands.h,
// listingcommands.h, maintainercommands.h, storecommands.h,
// policycommands.h, registry/applycommands.h). Its widgets are its own:
// tests find them by object name.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datatree.h"
#include "lang/lang.h"
#include "platform/dialogs.h"
#include "platform/osversion.h"
#include "platform/shellopen.h"
#include "registry/inspection.h"
#include "registry/ntregistry.h"
#include "settings/settingsstore.h"
#include "shell/commandcontext.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;

namespace Ui {
class TFormMain;
}

namespace hv {

class TAboutGRDBoxDlg;
class TApplyCommands;
class TBusyNotice;
class TDataTreeModel;
struct TEntryLocation;
class TEventHook;
class TFileCommands;
class TFileDrag;
class TFindDialog;
class TFormAdd;
class TListingCommands;
class TMaintainerCommands;
class TQtTranslations;
class TRecentFilesMenu;
class TSearchCommands;
class TSplashGradient;
class TStoreCommands;
class TTreeDragFeedback;
class TTreeEditCommands;
class TTreeHistory;

struct TFormMainOptions {
  std::string programDir;         // with a trailing separator
  std::vector<std::string> args;  // command-line arguments as the system gave them
  // Where the program writes (backup files, added keys, the page of all
  // keys); empty: the program folder when the user may write it, else the
  // user's own data folder.
  std::string outputDir;
};

class TFormMain : public QMainWindow, private TCatalogueWindow {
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
  const std::string& CurrentDataFile() const { return files_.CurrentDataFile; }
  bool MaintainerMode() const { return maintainer_; }
  // How documents are opened (the desktop's when empty); tests put their own.
  TShellLauncher shellLauncher;
  TTreeNode* Selected() const override;
  void SelectNode(TTreeNode* node) override;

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
  // Opens the list of the key's parameters ("ParameterList"), which deletes
  // itself once closed.
  void SBParDownClick();
  void miParDownClick(QAction* item);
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
  // --- the registry store (storecommands.h) ---
  void MIRegistryStoreClick();
  bool UseRegistryStore(const std::string& folder);
  // Lists the stores chosen before in "Options" ("RecentStore" items).
  void MIOptionClick();
  // --- item listings (listingcommands.h) ---
  void miListAllItemsToTextFileClick();  // MIListAllItems, a maintainer command
  void miListAllItemsToHTMFileClick();
  void miViewdescriptionofallkeysClick();
  void miViewLiveStateClick();
  // --- policy templates (policycommands.h) ---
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
  const std::string& OpenDialogDir() const { return files_.OpenDialogDir; }
  // --- search (searchcommands.h) ---
  // The three find commands; sender is the menu item or button chosen.
  void MIFindClick(QObject* sender);
  void FindDialog1Find();
  void FindDialog1Close();
  // "Find next" (F3).
  void MIFindNextClick();
  // --- tree editing (treeeditcommands.h) ---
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
  // --- maintainer commands (maintainercommands.h) ---
  void MIConvertfortranslateClick();
  void MIConvertaftertranslateClick();
  void MIChck_for_existing_parameters_in_this_Windows_version_and_markClick();
  // Where the version check learns the running system's version (the
  // system's own when empty); tests put their own.
  TOSVersionSource versionSource;

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose

 private:
  // mainform_layout.cpp: what the form file cannot say.
  void CompleteLayout();
  QMenu* NewMenu(const char* name, std::initializer_list<const char*> actions);
  // mainform_commands.cpp
  void ConnectCommands();
  void AssignKeys();
  void ConnectTreeHistory();
  // Undo (true) or redo of the newest tree edit, then the views follow.
  void TreeHistoryStep(bool undo);
  void WatchEvents();
  void CreateCommandGroups();
  TCommandContext Context();
  // mainform_texts.cpp
  void BuildLanguagesMenu();

  // TCatalogueWindow
  void FocusTree() override;
  void ShowSelected() override { TreeView1Click(); }
  void ShowStatusCount() override;
  TBusyNotice* Splash() const override;
  void ShowCatalogueState() override;

  bool FormClose();  // false: the close is cancelled
  // Asks for the start-up password when it is switched on.
  bool StartupPasswordAccepted();
  void FillAboutBox();
  void ShowRegistryStore();
  void StoreSwitched();
  std::string Msg(int number) const;
  TWindowGeometry CurrentGeometry() const;
  void ApplyGeometry(const TWindowGeometry& geometry);
  std::vector<TToolbarPlacement> CurrentToolbars() const;
  void ApplyToolbars(const std::vector<TToolbarPlacement>& toolbars);
  std::vector<TDockInfo> Docks() const;
  void CreateEntryView();
  void ShowEntryView(bool fields);
  void TreeView1CurrentChanged();
  bool TreeView1Event(QEvent* event);
  bool TreeViewportEvent(QEvent* event);
  bool EKeyEvent(QEvent* event);
  void ReportException(const std::exception& e);
  TApplyCommands ApplyCommands();
  TEntryLocation FieldTexts() const;
  std::optional<TRegItem> ExecuteEntryEditor(const std::string& theme, const std::string& version);
  void ShowFindDialog();

  TDialogs& dialogs_;
  std::unique_ptr<Ui::TFormMain> ui_;
  // Made in code: pop-up menus and status bar fields have no place in the form file.
  QMenu* popupMenu_ = nullptr;
  QMenu* rootKeyMenu_ = nullptr;
  QLabel* statusCount_ = nullptr;  // StatusPanel0
  QLabel* statusPath_ = nullptr;   // StatusPanel1
  QLabel* statusStore_ = nullptr;  // StatusStore
  TSplashGradient* splashGradient_ = nullptr;
  TAboutGRDBoxDlg* aboutBox_ = nullptr;
  TFindDialog* findDialog_ = nullptr;  // made by the first find command
  TFileDrag* fileDrag_ = nullptr;      // files dropped on the window
  TTreeDragFeedback* dragFeedback_ = nullptr;  // a child of the tree: what a node dragged over it shows
  QActionGroup* languageGroup_ = nullptr;
  QAction* recentStoresEnd_ = nullptr;
  std::vector<QAction*> recentStoreItems_;
  QPointer<QMenu> parameterList_;
  QSize designedSize_;  // as the form file lays the window out

  TDataTree tree_;
  // Dies before the tree it observes.
  std::unique_ptr<TDataTreeModel> model_;
  std::unique_ptr<TTreeHistory> history_;
  TLang lang_;
  std::unique_ptr<TQtTranslations> qtTranslations_;  // Qt's own texts in the pack's language
  TSettingsStore settings_;
  std::string programDir_;
  std::string outputDir_;
  std::vector<std::string> args_;
  bool maintainer_ = false;
  std::string backupFileName_;
  TCatalogueFiles files_;
  std::unique_ptr<TBusyNotice> splash_;
  bool closingAllowed_ = false;
  bool passwordEnabled_ = true;

  // The entry view.
  std::unique_ptr<TNTRegistry> registry_;
  std::unique_ptr<TEntryInspector> inspector_;
  bool refreshPending_ = false;  // the selection moved and the view does not show it yet
  bool treeKeyDown_ = false;
  bool treeMouseDown_ = false;
  bool clickMovedSelection_ = false;

  // The command groups; they refer to the state above.
  std::unique_ptr<TFileCommands> fileCommands_;
  std::unique_ptr<TTreeEditCommands> treeEditCommands_;
  std::unique_ptr<TSearchCommands> searchCommands_;
  std::unique_ptr<TListingCommands> listingCommands_;
  std::unique_ptr<TMaintainerCommands> maintainerCommands_;
  std::unique_ptr<TStoreCommands> storeCommands_;
  std::unique_ptr<TRecentFilesMenu> recentFiles_;  // its items under "File"

  // Last, so they go first: no event reaches a window whose parts are gone.
  std::vector<std::unique_ptr<TEventHook>> eventHooks_;
};

}  // namespace hv
