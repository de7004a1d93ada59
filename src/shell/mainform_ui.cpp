// TFormMain: the controls, menus and toolbar, with their built-in English
// texts (the language pack replaces them by number).
#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/mainform.h"
#include "shell/treemodel.h"
#include "widgets/icons.h"

namespace hv {

// Every action is owned by the window, so Qt deletes it with the window; the object name is the
// one kTexts lists for the action's pack text.
QAction* TFormMain::NewAction(const char* name, const QString& caption) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  return action;
}

// Builds the splitter, the entry panel's grid, the status bar and the root key menu; model_ is
// made over tree_ here, so it exists only after this has run.
void TFormMain::CreateControls() {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName("Splitter1");
  // Neither pane can be dragged to zero width, so the tree and the panel stay reachable.
  Splitter1->setChildrenCollapsible(false);

  TreeView1 = new QTreeView(Splitter1);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setUniformRowHeights(true);  // fast with very many nodes
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Renaming starts with the platform's edit key or a click on an already selected node; a
  // double-click does not start editing.
  TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // The view emits customContextMenuRequested instead of showing a menu of its own, so the window
  // decides which menu to pop up.
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A node is moved by dragging it onto another node; the window makes the
  // move, so the view draws no drop position between nodes.
  TreeView1->setDragDropMode(QAbstractItemView::DragDrop);
  TreeView1->setDropIndicatorShown(false);
  TreeView1->setMinimumWidth(160);
  model_ = new TDataTreeModel(tree_, this);
  model_->SetIcons(ToolbarIcon("category"), ToolbarIcon("entry"));
  TreeView1->setModel(model_);

  Panel3 = new QWidget(Splitter1);
  Panel3->setObjectName("Panel3");
  Panel3->setMinimumWidth(240);
  // Three columns: labels in 0, fields in 1, buttons and the Hex box in 2; only column 1 has a
  // stretch, so extra width goes to the fields.
  auto* grid = new QGridLayout(Panel3);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);

  // Where the value lives: root key and key.
  Panel1 = new QWidget(Panel3);
  Panel1->setObjectName("Panel1");
  auto* keyRow = new QHBoxLayout(Panel1);
  keyRow->setContentsMargins(0, 0, 0, 0);
  keyRow->setSpacing(0);
  ERootKey = new QLineEdit(Panel1);
  ERootKey->setObjectName("ERootKey");
  // Read-only: the root key changes only through the root key menu, which copies an action's
  // caption into this field.
  ERootKey->setReadOnly(true);
  // Held between 170 and 200 pixels, so EKey, added with stretch 1, takes the rest of the row.
  ERootKey->setMinimumWidth(170);
  ERootKey->setMaximumWidth(200);
  SBRootKeyDown = new QToolButton(Panel1);
  SBRootKeyDown->setObjectName("SBRootKeyDown");
  SBRootKeyDown->setIcon(ToolbarIcon("down"));
  SBRootKeyDown->setToolTip("Select root key...");
  EKey = new QLineEdit(Panel1);
  EKey->setObjectName("EKey");
  keyRow->addWidget(ERootKey);
  keyRow->addWidget(SBRootKeyDown);
  keyRow->addSpacing(4);
  keyRow->addWidget(EKey, 1);
  // Row 0 spans all three columns, so the key row is as wide as the panel.
  grid->addWidget(Panel1, 0, 0, 1, 3);

  Label5 = new QLabel("Parameter:", Panel3);
  Label5->setObjectName("Label5");
  EditPar = new QLineEdit(Panel3);
  EditPar->setObjectName("EditPar");
  EditPar->setToolTip("Parameter");
  SBParDown = new QToolButton(Panel3);
  SBParDown->setObjectName("SBParDown");
  SBParDown->setIcon(ToolbarIcon("down"));
  SBParDown->setToolTip("List all parameters...");
  // Made without a parent; addLayout below gives it to the grid, which owns it from then on.
  auto* parRow = new QHBoxLayout;
  parRow->setSpacing(0);
  parRow->addWidget(EditPar, 1);
  parRow->addWidget(SBParDown);
  grid->addWidget(Label5, 1, 0);
  grid->addLayout(parRow, 1, 1, 1, 2);

  // Row 2, under the parameter field only, leaving the label column empty.
  Label1 = new QLabel("(this field should be blank for (Default) parameter)", Panel3);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  QFont small = Label1->font();
  // Nine tenths of the label's point size: for example, 10 pt becomes 9 pt.
  small.setPointSizeF(small.pointSizeF() * 0.9);
  Label1->setFont(small);
  // Drawn in the palette's placeholder colour, so the hint stands back from the fields.
  Label1->setForegroundRole(QPalette::PlaceholderText);
  grid->addWidget(Label1, 2, 1, 1, 2);

  LabelType = new QLabel("Type:", Panel3);
  LabelType->setObjectName("LabelType");
  // A label framed as a sunken panel: it shows the type, which the user cannot edit.
  PanelTypeVal = new QLabel(Panel3);
  PanelTypeVal->setObjectName("PanelTypeVal");
  PanelTypeVal->setToolTip("Parameter type");
  PanelTypeVal->setFrameShape(QFrame::StyledPanel);
  PanelTypeVal->setFrameShadow(QFrame::Sunken);
  // As tall as a line edit's preferred height, so row 3 lines up with the rows around it.
  PanelTypeVal->setMinimumHeight(EditPar->sizeHint().height());
  grid->addWidget(LabelType, 3, 0);
  grid->addWidget(PanelTypeVal, 3, 1, 1, 2);

  LabelVal = new QLabel("Value:", Panel3);
  LabelVal->setObjectName("LabelVal");
  EditValue = new QLineEdit(Panel3);
  EditValue->setObjectName("EditValue");
  EditValue->setToolTip("Drop file or folder to set path as parameter");
  CBHex = new QCheckBox("Hex", Panel3);
  CBHex->setObjectName("CBHex");
  CBHex->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the value's form; never edited
  // Skipped by Tab as well as by the mouse.
  CBHex->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(LabelVal, 4, 0);
  grid->addWidget(EditValue, 4, 1);
  grid->addWidget(CBHex, 4, 2);

  // The key status, in bold, across the whole of row 5; its text comes from the inspector's view.
  LabelStat = new QLabel(Panel3);
  LabelStat->setObjectName("LabelStat");
  LabelStat->setToolTip("Key status");
  QFont bold = LabelStat->font();
  bold.setBold(true);
  LabelStat->setFont(bold);
  grid->addWidget(LabelStat, 5, 0, 1, 3);

  LSys = new QLabel("System:", Panel3);
  LSys->setObjectName("LSys");
  LSystem = new QLabel(Panel3);
  LSystem->setObjectName("LSystem");
  grid->addWidget(LSys, 6, 0);
  grid->addWidget(LSystem, 6, 1, 1, 2);

  MemoComment = new QPlainTextEdit(Panel3);
  MemoComment->setObjectName("MemoComment");
  MemoComment->setReadOnly(true);
  MemoComment->setToolTip("Comment");
  grid->addWidget(MemoComment, 7, 0, 1, 3);
  // Row 7 takes all spare height, so the comment grows with the window while the rows above keep
  // their size.
  grid->setRowStretch(7, 1);

  Splitter1->addWidget(TreeView1);
  Splitter1->addWidget(Panel3);
  // Extra width is split one part to the tree and two to the panel: 300 spare pixels give 100 and
  // 200.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 2);
  setCentralWidget(Splitter1);

  StatusPanel0 = new QLabel(this);
  StatusPanel0->setObjectName("StatusPanel0");
  StatusPanel0->setMinimumWidth(160);
  StatusPanel1 = new QLabel(this);
  StatusPanel1->setObjectName("StatusPanel1");
  // StatusPanel1, with stretch 1, takes the free width; both normal panels may be hidden by
  // temporary status messages, while the permanent StatusStore at the right stays visible.
  statusBar()->addWidget(StatusPanel0);
  statusBar()->addWidget(StatusPanel1, 1);
  StatusStore = new QLabel(this);
  StatusStore->setObjectName("StatusStore");
  statusBar()->addPermanentWidget(StatusStore);

  // Only the six root key names, as captions with no data; a choice is read from the action's
  // caption.
  PMRootKey = new QMenu(this);
  PMRootKey->setObjectName("PMRootKey");
  for (const char* root : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                           "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"})
    PMRootKey->addAction(root);
}

// Menus appear in the order they are added: File, Data tree, Actions, Tools, Options, Help.
void TFormMain::CreateMenus() {
  // &File
  MIFile = menuBar()->addMenu("&File");
  MIFile->setObjectName("MIFile");
  MISave = NewAction("MISave", "&Save to file ...");
  MILoad = NewAction("MILoad", "&Load from file ...");
  MICombine = NewAction("MICombine", "&Combine with file ...");
  MIFile->addAction(MISave);
  MIFile->addAction(MILoad);
  MIFile->addAction(MICombine);
  MIFile->addSeparator();
  MITextfiles = MIFile->addMenu("&Text files");
  MITextfiles->setObjectName("MITextfiles");
  MISaveAsText = NewAction("MISaveAsText", "&Save to text file...");
  MILoadFormText = NewAction("MILoadFormText", "&Load from text file...");
  MICombineFromText = NewAction("MICombineFromText", "&Combine with text file ...");
  // These four have no row in kTexts, so the table gives them no pack text; their object names
  // differ from the member names.
  MIListAllItems = NewAction("MIListallitemstofile", "L&ist all items to file");
  MIConvertForTranslate = NewAction("MIConvertfortranslate", "Convert for translate");
  MIConvertAfterTranslate = NewAction("MIConvertaftertranslate", "Convert after translate");
  MIChckForExisting = NewAction("MIChck_for_existing_parameters_in_this_Windows_version_and_mark",
                                "Check for existing parameters in this Windows version and mark");
  for (QAction* a : {MISaveAsText, MILoadFormText, MICombineFromText, MIListAllItems, MIConvertForTranslate,
                     MIConvertAfterTranslate, MIChckForExisting})
    MITextfiles->addAction(a);
  // Added to File itself, after the Text files submenu.
  miListAllItemsToHTMFile = NewAction("miListAllItemsToHTMFile", "List all items to &HTM file");
  miViewdescriptionofallkeys = NewAction("miViewdescriptionofallkeys", "&View descriptions of all keys");
  MIFile->addAction(miListAllItemsToHTMFile);
  MIFile->addAction(miViewdescriptionofallkeys);
  miViewLiveState = NewAction("miViewLiveState", "View &live state of all entries");
  MIFile->addAction(miViewLiveState);
  MIFile->addSeparator();
  MIExit = NewAction("MIExit", "&Exit");
  MIFile->addAction(MIExit);

  // The tree's pop-up menu and the "&Data tree" menu hold the same commands.
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  Datatree1 = menuBar()->addMenu("&Data tree");
  Datatree1->setObjectName("Datatree1");
  // Two sets of actions for the same commands: the MenuItem* actions go to the pop-up menu and the
  // mi* actions to Data tree, with each pair given the same text number in kTexts.
  MenuItemAdd = NewAction("MenuItemAdd", "Add &main item");
  MenuItemAddsubitem = NewAction("MenuItemAddsubitem", "Add &subitem");
  MenuItemCh = NewAction("MenuItemCh", "&Change");
  MenuItemDel = NewAction("MenuItemDel", "&Delete");
  MISavetree = NewAction("MISavetree", "&Save subtree");
  MISavetreeastext = NewAction("MISavetreeastext", "Save subtree as &text");
  MISortalphabetically = NewAction("MISortalphabetically", "Sort &alphabetically");
  miAddMainItem = NewAction("miAddMainItem", "Add main item");
  miAddSubItem = NewAction("miAddSubItem", "Add subitem");
  miChange = NewAction("miChange", "Change");
  miDelete = NewAction("miDelete", "Delete");
  miSaveSubtree = NewAction("miSaveSubtree", "Save subtree");
  miSaveSubtreeAsText = NewAction("miSaveSubtreeAsText", "Save subtree as text");
  miSortalphabetically1 = NewAction("miSortalphabetically1", "Sort alphabetically");
  // A null pointer in the list stands for a separator.
  auto fill = [](QMenu* menu, std::initializer_list<QAction*> items) {
    for (QAction* a : items) {
      if (a) menu->addAction(a);
      else menu->addSeparator();
    }
  };
  fill(PopupMenu, {MenuItemAdd, MenuItemAddsubitem, nullptr, MenuItemCh, MenuItemDel, nullptr, MISavetree,
                   MISavetreeastext, nullptr, MISortalphabetically});
  fill(Datatree1, {miAddMainItem, miAddSubItem, nullptr, miChange, miDelete, nullptr, miSaveSubtree,
                   miSaveSubtreeAsText, nullptr, miSortalphabetically1});

  // &Actions
  MIActions = menuBar()->addMenu("&Actions");
  MIActions->setObjectName("MIActions");
  MIModify = NewAction("MIModify", "&Modify registry");
  MIDeletesubkey = NewAction("MIDeletesubkey", "Delete &subkey");
  MIDeletekeyparameter = NewAction("MIDeletekeyparameter", "Delete key pa&rameter");
  MIFindPar = NewAction("MIFindPar", "Find &parameter");
  MIFindKey = NewAction("MIFindKey", "Find &key");
  MIFindTheme = NewAction("MIFindTheme", "Find &category");
  miInsertfilepathandname = NewAction("miInsertfilepathandname", "Insert file path and &name");
  miInsertdirectorypath = NewAction("miInsertdirectorypath", "Insert &directory path");
  MIUndoRegistryChange = NewAction("MIUndoRegistryChange", "&Undo last registry change");
  // Registry commands first, then the three searches, then the two path inserts; MIFindClick tells
  // the searches apart by which action sent the click.
  fill(MIActions, {MIModify, MIDeletesubkey, MIDeletekeyparameter, MIUndoRegistryChange, nullptr, MIFindTheme, MIFindKey, MIFindPar,
                   nullptr, miInsertfilepathandname, miInsertdirectorypath});

  // &Tools
  miTools = menuBar()->addMenu("&Tools");
  miTools->setObjectName("miTools");
  miRunRegedit = NewAction("miRunRegedit", "Run &regedit.exe");
  miTools->addAction(miRunRegedit);
  miImportPolicyTemplates = NewAction("miImportPolicyTemplates", "Import &policy templates...");
  miTools->addAction(miImportPolicyTemplates);

  // &Options, with "Languages" after "&Configuration...".
  MIOption = menuBar()->addMenu("&Options");
  MIOption->setObjectName("MIOption");
  MIConfiguration = NewAction("MIConfiguration", "&Configuration...");
  MIOption->addAction(MIConfiguration);
  // The registry store, then the stores chosen before (filled as the menu opens).
  MIRegistryStore = NewAction("MIRegistryStore", "Registry &store...");
  MIOption->addAction(MIRegistryStore);
  // The separator action marks where the recent stores end: MIOptionClick inserts them before it,
  // between Registry store and Languages.
  recentStoresEnd_ = MIOption->addSeparator();
  // Filled by BuildLanguagesMenu with one item per language.
  miLanguages1 = MIOption->addMenu("Languages");
  miLanguages1->setObjectName("miLanguages1");
  languageGroup_ = new QActionGroup(this);
  // Exclusive: checking one language item unchecks the one checked before.
  languageGroup_->setExclusive(true);

  // &Help
  MIHelp = menuBar()->addMenu("&Help");
  MIHelp->setObjectName("MIHelp");
  MIHelpTopic = NewAction("MIHelpTopic", "&Help");
  MIAbout = NewAction("MIAbout", "&About");
  MIHelp->addAction(MIHelpTopic);
  MIHelp->addAction(MIAbout);
}

void TFormMain::CreateToolbar() {
  // Toolbar buttons are actions too, so ShowEntryView enables them in pairs with the matching menu
  // items.
  Toolbar = new QToolBar("Toolbar", this);
  Toolbar->setObjectName("Toolbar");
  Toolbar->setIconSize(QSize(24, 24));
  addToolBar(Qt::TopToolBarArea, Toolbar);
  // The hint serves as the action's text and as its tool tip; with the toolbar's default style
  // only the 24 by 24 icon is drawn.
  auto button = [this](const char* name, const char* icon, const char* hint) {
    QAction* a = NewAction(name, hint);
    a->setIcon(ToolbarIcon(icon));
    a->setToolTip(hint);
    Toolbar->addAction(a);
    return a;
  };
  SBLoad = button("SBLoad", "load", "Load from file..");
  SBSave = button("SBSave", "save", "Save to file...");
  Toolbar->addSeparator();
  SBModify = button("SBModify", "modify", "Modify registry");
  SBDelPar = button("SBDelPar", "delete-parameter", "Delete key parameter");
  SBDelKey = button("SBDelKey", "delete-key", "Delete subkey");
  Toolbar->addSeparator();
  // MIFindClick maps these to the search modes: SBFindTheme to categories, SBFindKey to keys and
  // SBFindPar to parameters.
  SBFindTheme = button("SBFindTheme", "find-category", "Find category");
  SBFindKey = button("SBFindKey", "find-key", "Find registry key");
  SBFindPar = button("SBFindPar", "find-parameter", "Find registry parameter");
  Toolbar->addSeparator();
  SBRunRegedit = button("SBRunRegedit", "regedit", "Run regedit.exe");
  SBConfiguration = button("SBConfiguration", "configuration", "Configuration");
  Toolbar->addSeparator();
  SBHelpTopic = button("SBHelpTopic", "help", "Help");
  SBAbout = button("SBAbout", "about", "About");
  SBExit = button("SBExit", "exit", "Exit");
}

}  // namespace hv
