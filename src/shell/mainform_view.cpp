// TFormMain: the entry view. TEntryInspector decides what it shows and which
// registry commands apply; this file copies that onto the controls and
// wires the tree, the key field and the two pickers to it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <exception>

#include "registry/rootkeys.h"
#include "shell/filedrag.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "shell/treemodel.h"
#include "widgets/icons.h"

namespace hv {

void TFormMain::CreateEntryView() {
  registry_ = std::make_unique<TNTRegistry>();
  inspector_ = std::make_unique<TEntryInspector>(*registry_, [this](int k) { return Msg(k); });

  // Drawn once and kept: the parameter list's value pictures and the root
  // key menu's check mark.
  strReg_ = ToolbarIcon("string-value");
  binReg_ = ToolbarIcon("binary-value");
  rgdt_ = ToolbarIcon("registry");
  for (QAction* item : PMRootKey->actions()) item->setIcon(rgdt_);

  TreeView1->installEventFilter(this);
  TreeView1->viewport()->installEventFilter(this);
  EKey->installEventFilter(this);
  connect(TreeView1, &QAbstractItemView::clicked, this, [this] {
    // A click on the node already shown reads its live state again.
    if (!clickMovedSelection_) TreeView1Click();
  });
  connect(SBRootKeyDown, &QToolButton::clicked, this, &TFormMain::SBRootKeyDownClick);
  connect(SBParDown, &QToolButton::clicked, this, &TFormMain::SBParDownClick);
  connect(PMRootKey, &QMenu::triggered, this, &TFormMain::miRtKeyClick);
  ShowEntryView(true);
}

void TFormMain::ReportException(const std::exception& e) { dialogs_.ShowError(e.what()); }

void TFormMain::ShowEntryView(bool fields) {
  const TEntryViewState& v = inspector_->View();
  if (fields) {
    ERootKey->setText(ToQt(v.RootKey));
    EKey->setText(ToQt(v.Key));
    EditPar->setText(ToQt(v.Parameter));
    LSystem->setText(ToQt(v.Systems));
    MemoComment->setPlainText(ToQt(v.Comment));
    StatusPanel1->setText(ToQt(v.NodePath));
  }
  LabelStat->setText(ToQt(v.Status));
  PanelTypeVal->setText(ToQt(v.TypeCaption));
  EditValue->setText(ToQt(v.Value));
  CBHex->setChecked(v.Hex);

  const TEntryCommands& c = v.Commands;
  MIModify->setEnabled(c.Modify);
  SBModify->setEnabled(c.Modify);
  MIDeletekeyparameter->setEnabled(c.DeleteParameter);
  SBDelPar->setEnabled(c.DeleteParameter);
  MIDeletesubkey->setEnabled(c.DeleteSubkey);
  SBDelKey->setEnabled(c.DeleteSubkey);
  SBParDown->setEnabled(c.ParameterList);
  SBRootKeyDown->setEnabled(c.RootKeyList);
  miInsertfilepathandname->setEnabled(c.InsertPath);
  miInsertdirectorypath->setEnabled(c.InsertPath);
  EditValue->setAcceptDrops(c.InsertPath);
  FileDrag1->SetEnableDrop(c.InsertPath);
}

void TFormMain::TreeView1Click() {
  refreshPending_ = false;
  const TTreeNode* node = Selected();
  try {
    inspector_->Refresh(node ? node->Item() : nullptr);
  } catch (const ERegistryException& e) {
    ShowEntryView(true);
    ReportException(e);
    return;
  }
  if (inspector_->View().Commands.Modify) EditValue->setEnabled(true);
  ShowEntryView(true);
}

bool TFormMain::Inspect(std::string_view root, std::string_view key, std::string_view parameter) {
  const TTreeNode* node = Selected();
  bool exists = false;
  try {
    exists = inspector_->Inspect(root, key, parameter, node ? node->Item() : nullptr);
  } catch (const ERegistryException& e) {
    ShowEntryView(false);
    ReportException(e);
    return false;
  }
  ShowEntryView(false);
  return exists;
}

bool TFormMain::FindEntryByLocation(std::string_view root, std::string_view key, std::string_view parameter) {
  TTreeNode* node = FindNodeByLocation(tree_, root, key, parameter);
  if (!node) {
    MemoComment->clear();
    return false;
  }
  SelectNode(node);
  TreeView1->setFocus();
  return true;
}

void TFormMain::TreeView1CurrentChanged() {
  refreshPending_ = true;
  if (treeMouseDown_) {
    // A click shows the node at once; its release need not read it again.
    clickMovedSelection_ = true;
    TreeView1Click();
    return;
  }
  if (treeKeyDown_) return;  // TreeView1KeyUp shows it when the key is released
  // Moved by a command or by the model: shown once the command is done,
  // unless the command has shown it itself meanwhile.
  QTimer::singleShot(0, this, [this] {
    if (refreshPending_) TreeView1Click();
  });
}

void TFormMain::TreeView1KeyUp(QKeyEvent* event) {
  // A key that moved the selection (type-ahead, Shift with an arrow) must
  // not leave the view on the node it left.
  const bool moved = refreshPending_;
  const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) &&
                     QApplication::mouseButtons() == Qt::NoButton;
  bool navigation = false;
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      navigation = true;
      break;
    default:
      break;
  }
  if ((plain && navigation) || moved) TreeView1Click();
}

void TFormMain::EKeyKeyUp() { Inspect(FromQt(ERootKey->text()), FromQt(EKey->text()), FromQt(EditPar->text())); }

void TFormMain::EKeyMouseUp() { EKeyKeyUp(); }

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == TreeView1) {
    if (type == QEvent::KeyPress) {
      treeKeyDown_ = true;
    } else if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      treeKeyDown_ = false;
      TreeView1KeyUp(static_cast<QKeyEvent*>(event));
    } else if (type == QEvent::FocusOut && treeKeyDown_) {
      // The key's release goes elsewhere: show what the key selected now.
      treeKeyDown_ = false;
      if (refreshPending_) TreeView1Click();
    }
  } else if (watched == TreeView1->viewport()) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      treeMouseDown_ = true;
      clickMovedSelection_ = false;
    } else if (type == QEvent::MouseButtonRelease) {
      treeMouseDown_ = false;
    }
  } else if (watched == EKey) {
    if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) EKeyKeyUp();
    else if (type == QEvent::MouseButtonRelease) EKeyMouseUp();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormMain::SBRootKeyDownClick() { PMRootKey->popup(ERootKey->mapToGlobal(ERootKey->rect().bottomLeft())); }

void TFormMain::miRtKeyClick(QAction* item) {
  ERootKey->setText(item->text());
  const std::string root = FromQt(ERootKey->text());
  const std::string key = FromQt(EKey->text());
  const std::string parameter = FromQt(EditPar->text());
  if (!FindEntryByLocation(root, key, parameter)) Inspect(root, key, parameter);
}

void TFormMain::SBParDownClick() {
  if (parameterList_) parameterList_->hide();  // one list at a time

  // The names and their types are read at once; the key is not kept open
  // while the list is shown.
  std::vector<std::string> names;
  std::vector<TValueDataType> types;
  {
    TNTRegistry registry;
    registry.SetRootKey(RootKeyFromName(FromQt(ERootKey->text())));
    if (!registry.OpenKey(FromQt(EKey->text()), false)) return;
    registry.GetValueNames(names);
    for (const std::string& name : names) types.push_back(registry.GetDataType(name));
  }
  if (names.empty()) return;

  auto* menu = new QMenu(this);
  menu->setObjectName("ParameterList");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool text = types[i] == TValueDataType::String || types[i] == TValueDataType::ExpandString;
    QAction* item = menu->addAction(text ? strReg_ : binReg_, names[i].empty() ? QString("(Default)") : ToQt(names[i]));
    // The name itself, exactly as stored: the caption of the default value is no name.
    item->setData(QByteArray(names[i].data(), static_cast<qsizetype>(names[i].size())));
    connect(item, &QAction::triggered, this, [this, item] { miParDownClick(item); });
  }
  // Gone once closed, chosen or not; the choice is handled before the
  // deferred deletion runs.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  parameterList_ = menu;
  menu->popup(EditPar->mapToGlobal(EditPar->rect().bottomLeft()));
}

void TFormMain::miParDownClick(QAction* item) {
  // The default value is chosen by an empty field, not by its caption.
  const QByteArray name = item->data().toByteArray();
  const std::string parameter(name.constData(), static_cast<std::size_t>(name.size()));
  EditPar->setText(ToQt(parameter));
  const std::string root = FromQt(ERootKey->text());
  const std::string key = FromQt(EKey->text());
  if (!FindEntryByLocation(root, key, parameter)) Inspect(root, key, parameter);
}

}  // namespace hv
