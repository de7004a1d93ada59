// TFormMain: which menu item, button and event runs which handler, and the
// handlers that hand their command to its group.
#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

#include "lang/textnumbers.h"
#include "shell/eventhook.h"
#include "shell/filecommands.h"
#include "shell/finddialog.h"
#include "shell/formadd.h"
#include "shell/listingcommands.h"
#include "shell/mainform.h"
#include "shell/maintainercommands.h"
#include "shell/policycommands.h"
#include "shell/recentfilesmenu.h"
#include "shell/searchcommands.h"
#include "shell/storecommands.h"
#include "shell/treedragfeedback.h"
#include "shell/treeedit_rules.h"
#include "shell/treeeditcommands.h"
#include "shell/treehistory.h"
#include "shell/treemodel.h"
#include "ui_mainform.h"
#include "widgets/qttext.h"

namespace hv {

namespace {

// Menu items and toolbar buttons of one command share its handler.
struct TCommandBinding {
  // The object name, from the form file, that ConnectCommands looks up with findChild.
  const char* action;
  // The handler takes no arguments, so one table row connects straight to QAction::triggered.
  void (TFormMain::*handler)();
};
// A command with both a menu item and a toolbar button appears twice, once per object name, with
// the same handler.
constexpr TCommandBinding kCommands[] = {
    {"MISave", &TFormMain::MISaveClick},
    {"SBSave", &TFormMain::MISaveClick},
    {"MILoad", &TFormMain::MILoadClick},
    {"SBLoad", &TFormMain::MILoadClick},
    {"MICombine", &TFormMain::MICombineClick},
    {"MISavetree", &TFormMain::MISavetreeClick},
    {"miSaveSubtree", &TFormMain::MISavetreeClick},
    {"MISaveAsText", &TFormMain::MISaveAsTextClick},
    {"MILoadFormText", &TFormMain::MILoadFormTextClick},
    {"MICombineFromText", &TFormMain::MICombineFromTextClick},
    {"MISavetreeastext", &TFormMain::MISavetreeastextClick},
    {"miSaveSubtreeAsText", &TFormMain::MISavetreeastextClick},
    {"MIListAllItems", &TFormMain::miListAllItemsToTextFileClick},
    {"miListAllItemsToHTMFile", &TFormMain::miListAllItemsToHTMFileClick},
    {"miViewdescriptionofallkeys", &TFormMain::miViewdescriptionofallkeysClick},
    {"miViewLiveState", &TFormMain::miViewLiveStateClick},
    {"MIConvertForTranslate", &TFormMain::MIConvertfortranslateClick},
    {"MIConvertAfterTranslate", &TFormMain::MIConvertaftertranslateClick},
    {"MIChckForExisting", &TFormMain::MIChck_for_existing_parameters_in_this_Windows_version_and_markClick},
    {"MIExit", &TFormMain::MIExitClick},
    {"SBExit", &TFormMain::MIExitClick},
    {"MenuItemDel", &TFormMain::MenuItemDelClick},
    {"miDelete", &TFormMain::MenuItemDelClick},
    {"MISortalphabetically", &TFormMain::MISortalphabeticallyClick},
    {"miSortalphabetically1", &TFormMain::MISortalphabeticallyClick},
    {"MIModify", &TFormMain::ButGoClick},
    {"SBModify", &TFormMain::ButGoClick},
    {"MIDeletekeyparameter", &TFormMain::ButDelParClick},
    {"SBDelPar", &TFormMain::ButDelParClick},
    {"MIUndoRegistryChange", &TFormMain::MIUndoRegistryChangeClick},
    {"MIDeletesubkey", &TFormMain::ButDelKeyClick},
    {"SBDelKey", &TFormMain::ButDelKeyClick},
    {"miInsertfilepathandname", &TFormMain::ButInsFileClick},
    {"miInsertdirectorypath", &TFormMain::ButInsDirClick},
    {"miRunRegedit", &TFormMain::miRunRegeditClick},
    {"SBRunRegedit", &TFormMain::miRunRegeditClick},
    {"miImportPolicyTemplates", &TFormMain::miImportPolicyTemplatesClick},
    {"MIConfiguration", &TFormMain::MIConfigurationClick},
    {"SBConfiguration", &TFormMain::MIConfigurationClick},
    {"MIRegistryStore", &TFormMain::MIRegistryStoreClick},
    {"MIHelpTopic", &TFormMain::MIHelpTopicClick},
    {"SBHelpTopic", &TFormMain::MIHelpTopicClick},
    {"MIAbout", &TFormMain::MIAboutClick},
    {"SBAbout", &TFormMain::MIAboutClick},
};

// The desktop's keys for the commands that have one, shown in the menus;
// the usual key where the desktop defines none (Quit on some).
struct TKeyBinding {
  // The action whose shortcuts AssignKeys sets.
  const char* action;
  QKeySequence::StandardKey key;
  // This key is put first when the desktop's list lacks it, so the menus show it.
  QKeyCombination usual;
};
constexpr TKeyBinding kStandardKeys[] = {
    {"MILoad", QKeySequence::Open, Qt::CTRL | Qt::Key_O},
    {"MISave", QKeySequence::Save, Qt::CTRL | Qt::Key_S},
    {"MIFindTheme", QKeySequence::Find, Qt::CTRL | Qt::Key_F},
    {"MIFindNext", QKeySequence::FindNext, QKeyCombination(Qt::Key_F3)},
    {"MIHelpTopic", QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1)},
    {"MIRefresh", QKeySequence::Refresh, QKeyCombination(Qt::Key_F5)},
    {"MIExit", QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
    {"MIUndo", QKeySequence::Undo, Qt::CTRL | Qt::Key_Z},
    // Ctrl+Y as well as the desktop's own, which users of other desktops press.
    {"MIRedo", QKeySequence::Redo, Qt::CTRL | Qt::Key_Y},
};

// Handlers that are told which of their items was chosen.
constexpr const char* kAddCommands[] = {"MenuItemAdd", "MenuItemAddsubitem", "MenuItemCh",
                                        "miAddMainItem", "miAddSubItem",       "miChange"};
// MIFindClick tells the search mode from which of these items sent it.
constexpr const char* kFindCommands[] = {"MIFindTheme", "MIFindKey", "MIFindPar", "SBFindTheme", "SBFindKey", "SBFindPar"};

}  // namespace

TCommandContext TFormMain::Context() {
  // Each call builds a new context. Its members refer to the window's own tree, history, dialogs,
  // files and program folder, so every group works on the same state.
  return {tree_, *history_, dialogs_, [this](int k) { return Msg(k); }, files_, *this, programDir_};
}

void TFormMain::CreateCommandGroups() {
  fileCommands_ = std::make_unique<TFileCommands>(Context());
  // The editor and the sort option are handed over as callbacks, so a changed AlphSorted counts
  // from the next edit.
  treeEditCommands_ = std::make_unique<TTreeEditCommands>(
      Context(), *model_,
      [this](const std::string& theme, const std::string& version) { return ExecuteEntryEditor(theme, version); },
      [this] { return settings_.Options.AlphSorted; });
  searchCommands_ = std::make_unique<TSearchCommands>(Context());
  // The output folder is passed as a callback, so it is made and read only when a listing is
  // written.
  listingCommands_ = std::make_unique<TListingCommands>(
      Context(), [this] { return OutputDir(); }, shellLauncher);
  // The inspector comes through a getter, because StoreSwitched replaces inspector_ and a stored
  // reference would go stale.
  maintainerCommands_ = std::make_unique<TMaintainerCommands>(
      Context(), [this]() -> TEntryInspector& { return *inspector_; }, versionSource);
  storeCommands_ = std::make_unique<TStoreCommands>(Context(), [this] { StoreSwitched(); });
  // The recent-file items are placed in the File menu relative to MIExit. Their stored list is
  // loaded later, in FormShow.
  recentFiles_ = std::make_unique<TRecentFilesMenu>(*ui_->MIFile, ui_->MIExit, dialogs_, lang_);
  // The two groups call each other through these callbacks: choosing a recent file loads it, and
  // each data file used joins the list.
  recentFiles_->OnOpen = [this](const std::string& file) { return fileCommands_->LoadFile(file); };
  fileCommands_->OnDataFileUsed = [this](const std::string& file) { recentFiles_->Add(file); };
}

void TFormMain::ConnectCommands() {
  // Pointer-to-member handlers let one loop wire the whole table.
  for (const TCommandBinding& b : kCommands)
    connect(findChild<QAction*>(b.action), &QAction::triggered, this, b.handler);
  for (const char* name : kAddCommands) {
    QAction* a = findChild<QAction*>(name);
    // The lambda keeps the action, so MenuItemAddClick can tell Add, Add subitem and Change apart.
    connect(a, &QAction::triggered, this, [this, a] { MenuItemAddClick(a); });
  }
  for (const char* name : kFindCommands) {
    QAction* a = findChild<QAction*>(name);
    connect(a, &QAction::triggered, this, [this, a] { MIFindClick(a); });
  }
  ConnectTreeHistory();
  connect(ui_->MIFindNext, &QAction::triggered, this, &TFormMain::MIFindNextClick);
  connect(ui_->MIRefresh, &QAction::triggered, this, &TFormMain::TreeView1Click);
  // This starts in-place editing of the current node. The new text comes back through
  // model_->OnEdited below.
  connect(ui_->miRename, &QAction::triggered, this, [this] { ui_->TreeView1->edit(ui_->TreeView1->currentIndex()); });
  // These run just before each menu opens: maintainer items are shown or hidden, the registry undo
  // item is enabled or not, and the recent stores are rebuilt.
  connect(ui_->MIFile, &QMenu::aboutToShow, this, &TFormMain::MIFileClick);
  connect(ui_->MIActions, &QMenu::aboutToShow, this, &TFormMain::UpdateUndoRegistryChange);
  connect(ui_->MIOption, &QMenu::aboutToShow, this, &TFormMain::MIOptionClick);

  connect(ui_->Splitter1, &QSplitter::splitterMoved, this, &TFormMain::Splitter1Moved);
  QTreeView* tree = ui_->TreeView1;
  connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
    // A right click selects the node under the mouse first.
    const QModelIndex index = tree->indexAt(at);
    // A right click on empty space keeps the current node and still opens the menu.
    if (index.isValid()) SelectNode(model_->Node(index));
    popupMenu_->popup(tree->viewport()->mapToGlobal(at));
  });
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TreeView1CurrentChanged(); });
  connect(tree, &QAbstractItemView::clicked, this, [this] {
    // A click on the node already shown reads its live state again.
    if (!clickMovedSelection_) TreeView1Click();
  });
  connect(ui_->SBRootKeyDown, &QToolButton::clicked, this, &TFormMain::SBRootKeyDownClick);
  connect(ui_->SBParDown, &QToolButton::clicked, this, &TFormMain::SBParDownClick);
  connect(rootKeyMenu_, &QMenu::triggered, this, &TFormMain::miRtKeyClick);
  model_->OnEdited = [this](TTreeNode* node, const QString& text) { TreeView1Edited(node, text); };

  // The search must never continue at a node that has left the tree.
  connect(model_.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex& parent, int first, int last) {
            for (int row = first; row <= last; ++row)
              searchCommands_->NodeRemoving(model_->Node(model_->index(row, 0, parent)));
          });
  // A reset drops every node at once, so the search is told in one call instead of per node.
  connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { searchCommands_->TreeReset(); });
}

void TFormMain::AssignKeys() {
  for (const TKeyBinding& b : kStandardKeys) {
    // For example, for Redo on a desktop that lists only Ctrl+Shift+Z, the list becomes {Ctrl+Y,
    // Ctrl+Shift+Z}.
    QList<QKeySequence> keys = QKeySequence::keyBindings(b.key);
    if (!keys.contains(QKeySequence(b.usual))) keys.prepend(QKeySequence(b.usual));
    // The lookup gives the action named in the table row, from the form file.
    findChild<QAction*>(b.action)->setShortcuts(keys);
  }

  // Delete and F2 act on the tree only: in a text field they edit the text.
  // The tree itself deletes on Delete; the menus show the key.
  for (QAction* a : {ui_->MenuItemDel, ui_->miDelete, ui_->miRename}) {
    a->setShortcut(a == ui_->miRename ? QKeySequence(Qt::Key_F2) : QKeySequence(QKeySequence::Delete));
    // With WidgetShortcut, a key fires only while the widget the action is added to has focus, so
    // Delete and F2 in a line edit stay text editing.
    a->setShortcutContext(Qt::WidgetShortcut);
    // Holding the key down must not delete or open one node after another.
    a->setAutoRepeat(false);
  }
  // Adding the action to the tree makes F2 work while the tree has focus.
  ui_->TreeView1->addAction(ui_->miRename);
}

void TFormMain::ConnectTreeHistory() {
  QUndoStack& stack = history_->Stack();
  // QUndoStack reports only changes of canUndo and canRedo, so the items start disabled to match
  // an empty stack.
  ui_->MIUndo->setEnabled(false);
  ui_->MIRedo->setEnabled(false);
  connect(&stack, &QUndoStack::canUndoChanged, ui_->MIUndo, &QAction::setEnabled);
  connect(&stack, &QUndoStack::canRedoChanged, ui_->MIRedo, &QAction::setEnabled);
  connect(ui_->MIUndo, &QAction::triggered, this, [this] { TreeHistoryStep(true); });
  connect(ui_->MIRedo, &QAction::triggered, this, [this] { TreeHistoryStep(false); });
}

void TFormMain::TreeHistoryStep(bool undo) {
  QUndoStack& stack = history_->Stack();
  // A shortcut can arrive when there is nothing to step; this returns before any refresh.
  if (undo ? !stack.canUndo() : !stack.canRedo()) return;
  if (undo) stack.undo();
  else stack.redo();
  // An undo or redo can add or remove nodes, so the count and the entry view are refreshed.
  ShowStatusCount();
  TreeView1Click();
}

void TFormMain::MIFindNextClick() {
  // Goes on with the search under way; without one, starts a category search.
  if (findDialog_ && findDialog_->isVisible()) FindDialog1Find();
  else MIFindClick(ui_->MIFindTheme);
}

void TFormMain::WatchEvents() {
  QTreeView* tree = ui_->TreeView1;
  // A node dragged over the tree shows where it would go, and where not.
  dragFeedback_ = new TTreeDragFeedback(
      *tree, [this](const QDropEvent& event) { return TreeView1DragOver(event.source()); },
      [this](const QDropEvent&, const QModelIndex& target) { return CanMoveOnto(Selected(), model_->Node(target)); });
  // The hooks are kept in eventHooks_, which the header declares last so they are destroyed first.
  eventHooks_.push_back(std::make_unique<TEventHook>(*tree, [this](QEvent* e) { return TreeView1Event(e); }));
  eventHooks_.push_back(
      std::make_unique<TEventHook>(*tree->viewport(), [this](QEvent* e) { return TreeViewportEvent(e); }));
  eventHooks_.push_back(std::make_unique<TEventHook>(*ui_->EKey, [this](QEvent* e) { return EKeyEvent(e); }));
}

// --- files ---
void TFormMain::MISaveClick() { fileCommands_->Save(nullptr, false); }
// A null node means the whole tree; the flag picks the text format.
void TFormMain::MISaveAsTextClick() { fileCommands_->Save(nullptr, true); }
void TFormMain::MISavetreeClick() {
  // Without a selected node there is no subtree to write.
  if (const TTreeNode* node = Selected()) fileCommands_->Save(node, false);
}
void TFormMain::MISavetreeastextClick() {
  if (const TTreeNode* node = Selected()) fileCommands_->Save(node, true);
}
// The first flag is set by the two combine commands, the second by the two text commands.
void TFormMain::MILoadClick() { fileCommands_->Load(false, false); }
void TFormMain::MICombineClick() { fileCommands_->Load(true, false); }
void TFormMain::MILoadFormTextClick() { fileCommands_->Load(false, true); }
void TFormMain::MICombineFromTextClick() { fileCommands_->Load(true, true); }

// --- listings and maintainer commands ---
void TFormMain::miListAllItemsToTextFileClick() { listingCommands_->ListToTextFile(maintainer_); }
void TFormMain::miListAllItemsToHTMFileClick() { listingCommands_->ListToHtmFile(); }
void TFormMain::miViewdescriptionofallkeysClick() { listingCommands_->ViewDescriptionOfAllKeys(); }
void TFormMain::miViewLiveStateClick() { listingCommands_->ViewLiveState(); }
void TFormMain::MIConvertfortranslateClick() { maintainerCommands_->ConvertForTranslate(); }
void TFormMain::MIConvertaftertranslateClick() { maintainerCommands_->ConvertAfterTranslate(); }
void TFormMain::MIChck_for_existing_parameters_in_this_Windows_version_and_markClick() {
  maintainerCommands_->CheckExistingParameters();
  history_->Update();  // marked entries are saved with the catalogue
}

// --- policy templates ---
void TFormMain::miImportPolicyTemplatesClick() {
  TPolicyImportCommand(Context(), lang_.InterfaceText(kTxtImportPolicyTemplates),
                       lang_.InterfaceText(kTxtTemplateLanguage))
      .Execute();
  history_->Update();  // imported entries are saved with the catalogue
}

// --- the registry store ---
void TFormMain::MIRegistryStoreClick() { storeCommands_->Choose(); }
bool TFormMain::UseRegistryStore(const std::string& folder) { return storeCommands_->Use(folder); }

void TFormMain::StoreSwitched() {
  // The window's registry object works on the store current when it was made.
  inspector_.reset();
  registry_ = std::make_unique<TNTRegistry>();
  inspector_ = std::make_unique<TEntryInspector>(*registry_, [this](int k) { return Msg(k); });
  ShowRegistryStore();
  // The entry view is read again, from the new store.
  TreeView1Click();
}

void TFormMain::MIOptionClick() {
  for (QAction* item : recentStoreItems_) {
    // The old items are removed and released with deleteLater rather than deleted at once, because
    // this runs from the menu's own aboutToShow.
    ui_->MIOption->removeAction(item);
    item->deleteLater();
  }
  recentStoreItems_.clear();
  for (const TStoreCommands::TRecentStore& store : storeCommands_->RecentStores()) {
    auto* item = new QAction(FileNameToQt(store.Folder), ui_->MIOption);
    item->setObjectName("RecentStore");
    item->setCheckable(true);
    item->setChecked(store.Current);
    // The folder is copied into the lambda, so each item keeps its own path after the store list
    // is gone.
    const std::string folder = store.Folder;
    connect(item, &QAction::triggered, this, [this, folder] { UseRegistryStore(folder); });
    // Each item goes before recentStoresEnd_, so the list stays above that item.
    ui_->MIOption->insertAction(recentStoresEnd_, item);
    recentStoreItems_.push_back(item);
  }
}

// --- search ---
void TFormMain::ShowFindDialog() {
  // The dialog is made once, owned by the window, and reused by later searches. Its texts are
  // applied only at creation.
  if (!findDialog_) {
    findDialog_ = new TFindDialog(this);
    findDialog_->ApplyTexts(lang_);
    connect(findDialog_, &TFindDialog::Find, this, &TFormMain::FindDialog1Find);
    connect(findDialog_, &QDialog::finished, this, &TFormMain::FindDialog1Close);
  }
  // Each opening puts the dialog 100 pixels right of and 70 below the window's position.
  findDialog_->move(pos() + QPoint(100, 70));
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

void TFormMain::MIFindClick(QObject* sender) {
  // When CanStart refuses, neither the dialog nor a search is started.
  if (!searchCommands_->CanStart()) return;
  TSearchMode mode;
  if (sender == ui_->MIFindPar || sender == ui_->SBFindPar) mode = TSearchMode::Parameter;
  else if (sender == ui_->MIFindKey || sender == ui_->SBFindKey) mode = TSearchMode::Key;
  else if (sender == ui_->MIFindTheme || sender == ui_->SBFindTheme) mode = TSearchMode::Category;
  else return;
  ShowFindDialog();
  searchCommands_->Start(mode);
}

void TFormMain::FindDialog1Find() {
  // The dialog may not exist yet, when F3 or a Find signal comes before any find command.
  if (findDialog_) searchCommands_->FindNext(findDialog_->Options());
}

void TFormMain::FindDialog1Close() { searchCommands_->Close(); }

// --- tree editing ---
std::optional<TRegItem> TFormMain::ExecuteEntryEditor(const std::string& theme, const std::string& version) {
  // The editor starts from what the entry view shows now, typed text included.
  TEntryEditorSource source;
  source.RootKey = FromQt(ui_->ERootKey->text());
  source.Key = FromQt(ui_->EKey->text());
  source.Parameter = FromQt(ui_->EditPar->text());
  source.TypeWord = CurrentEntry().TypeWord();
  source.Comment = CurrentEntry().Comment();

  TFormAdd FormAdd(lang_, dialogs_, programDir_, OutputDir(), std::move(source), this);
  FormAdd.Theme = theme;
  FormAdd.Version = version;
  // The zero-delay timer runs only once exec() has started the editor's modal loop. With FormAdd
  // as its context, it is dropped if the editor is gone.
  if (EntryEditorHook) QTimer::singleShot(0, &FormAdd, [this, &FormAdd] { EntryEditorHook(FormAdd); });
  FormAdd.exec();
  // A cancelled editor gives no entry, and the tree edit command then has nothing to apply.
  if (!FormAdd.Accepted()) return std::nullopt;
  return FormAdd.Result();
}

void TFormMain::MenuItemAddClick(QAction* item) {
  // The two Change items edit the selected entry; the others add one, as a subitem only for the
  // two subitem items.
  if (item == ui_->MenuItemCh || item == ui_->miChange) treeEditCommands_->Change();
  else treeEditCommands_->Add(item == ui_->MenuItemAddsubitem || item == ui_->miAddSubItem);
}

void TFormMain::MenuItemDelClick() { treeEditCommands_->Delete(); }
void TFormMain::MISortalphabeticallyClick() { treeEditCommands_->SortAlphabetically(); }
void TFormMain::TreeView1Edited(TTreeNode* node, const QString& text) { treeEditCommands_->Rename(node, FromQt(text)); }

bool TFormMain::TreeView1DragOver(const QObject* source) const {
  // Only the tree's own nodes are moved by dropping; other drags are not ours.
  return source == ui_->TreeView1;
}

void TFormMain::TreeView1DragDrop(const QPoint& at) {
  // The node moved is the selected one, and the target is the node under the drop point.
  treeEditCommands_->Move(Selected(), model_->Node(ui_->TreeView1->indexAt(at)));
}

}  // namespace hv
