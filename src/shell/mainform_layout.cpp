// TFormMain: what mainform.ui cannot say — the drawn icons, sizes that
// follow the font, the status bar's fields, the pop-up menus and the parts
// made of other classes (model, splash, about box, file drop).
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include "shell/filedrag.h"
#include "shell/mainform.h"
#include "shell/treemodel.h"
#include "ui_mainform.h"
#include "widgets/aboutbox.h"
#include "widgets/icons.h"
#include "widgets/splash.h"

namespace hv {

namespace {

// Which object shows which of the drawn icons.
struct TIconBinding {
  const char* object;
  const char* icon;
};
constexpr TIconBinding kIcons[] = {
    {"SBRootKeyDown", "down"},          {"SBParDown", "down"},
    {"SBLoad", "load"},                 {"SBSave", "save"},
    {"SBModify", "modify"},             {"SBDelPar", "delete-parameter"},
    {"SBDelKey", "delete-key"},         {"SBFindTheme", "find-category"},
    {"SBFindKey", "find-key"},          {"SBFindPar", "find-parameter"},
    {"SBRunRegedit", "regedit"},        {"SBConfiguration", "configuration"},
    {"SBHelpTopic", "help"},            {"SBAbout", "about"},
    {"SBExit", "exit"},
};

constexpr const char* kRootKeys[] = {"HKEY_CLASSES_ROOT",  "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                     "HKEY_USERS",         "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

void SetIcon(QObject* object, const QIcon& icon) {
  if (auto* action = qobject_cast<QAction*>(object)) action->setIcon(icon);
  else if (auto* button = qobject_cast<QAbstractButton*>(object)) button->setIcon(icon);
}

}  // namespace

// The tree's pop-up menu holds the same commands as "Data tree"; null names a separator.
QMenu* TFormMain::NewMenu(const char* name, std::initializer_list<const char*> actions) {
  auto* menu = new QMenu(this);
  menu->setObjectName(name);
  for (const char* action : actions) {
    if (action) menu->addAction(findChild<QAction*>(action));
    else menu->addSeparator();
  }
  return menu;
}

void TFormMain::CompleteLayout() {
  model_->SetIcons(ToolbarIcon("category"), ToolbarIcon("entry"));
  ui_->TreeView1->setModel(model_.get());
  for (const TIconBinding& b : kIcons) SetIcon(findChild<QObject*>(b.object), ToolbarIcon(b.icon));

  QFont small = ui_->Label1->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  ui_->Label1->setFont(small);
  ui_->Label1->setForegroundRole(QPalette::PlaceholderText);
  ui_->PanelTypeVal->setMinimumHeight(ui_->EditPar->sizeHint().height());
  ui_->CBHex->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the value's form; never edited

  auto statusLabel = [this](const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    return label;
  };
  statusCount_ = statusLabel("StatusPanel0");
  statusCount_->setMinimumWidth(160);
  statusPath_ = statusLabel("StatusPanel1");
  statusStore_ = statusLabel("StatusStore");
  statusBar()->addWidget(statusCount_);
  statusBar()->addWidget(statusPath_, 1);
  statusBar()->addPermanentWidget(statusStore_);

  rootKeyMenu_ = NewMenu("PMRootKey", {});
  for (const char* root : kRootKeys) rootKeyMenu_->addAction(ToolbarIcon("registry"), root);
  popupMenu_ = NewMenu("PopupMenu", {"MenuItemAdd", "MenuItemAddsubitem", nullptr, "MenuItemCh", "MenuItemDel",
                                     nullptr, "MISavetree", "MISavetreeastext", nullptr, "MISortalphabetically"});

  // The stores chosen before go between "Registry store..." and the separator above "Languages".
  const QList<QAction*> options = ui_->MIOption->actions();
  recentStoresEnd_ = options[options.indexOf(ui_->miLanguages1->menuAction()) - 1];
  languageGroup_ = new QActionGroup(this);
  languageGroup_->setExclusive(true);

  splashGradient_ = new TSplashGradient(this);
  aboutBox_ = new TAboutGRDBoxDlg(this);
  aboutBox_->setObjectName("AboutBox");
  fileDrag_ = new TFileDrag(this);
  fileDrag_->setObjectName("FileDrag1");
  fileDrag_->OnDrop = [this](TFileDrag* sender) { FileDrag1Drop(sender); };
}

}  // namespace hv
