// TFormMain: the entry view. TEntryInspector decides what it shows and which
// registry commands apply; this file copies that onto the controls and
// wires the tree, the key field and the two pickers to it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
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
#include "shell/treedragfeedback.h"
#include "shell/treemodel.h"
#include "ui_mainform.h"
#include "widgets/icons.h"
#include "widgets/qttext.h"

namespace hv {

void TFormMain::CreateEntryView() {
  registry_ = std::make_unique<TNTRegistry>();
  inspector_ = std::make_unique<TEntryInspector>(*registry_, [this](int k) { return Msg(k); });
  ShowEntryView(true);

  // Nothing is shown yet: the first entry enables what applies to it.
  ui_->EditValue->setAcceptDrops(false);
  ui_->miInsertfilepathandname->setEnabled(false);
  ui_->miInsertdirectorypath->setEnabled(false);
  ui_->SBRootKeyDown->setEnabled(false);
  ui_->SBParDown->setEnabled(false);
}

void TFormMain::ReportException(const std::exception& e) { dialogs_.ShowError(e.what()); }

void TFormMain::ShowEntryView(bool fields) {
  const TEntryViewState& v = inspector_->View();
  if (fields) {
    ui_->ERootKey->setText(ToQt(v.RootKey));
    ui_->EKey->setText(ToQt(v.Key));
    ui_->EditPar->setText(ToQt(v.Parameter));
    ui_->LSystem->setText(ToQt(v.Systems));
    ui_->MemoComment->setPlainText(ToQt(v.Comment));
    statusPath_->setText(ToQt(v.NodePath));
  }
  ui_->LabelStat->setText(ToQt(v.Status));
  ui_->PanelTypeVal->setText(ToQt(v.TypeCaption));
  ui_->EditValue->setText(ToQt(v.Value));
  ui_->CBHex->setChecked(v.Hex);

  const TEntryCommands& c = v.Commands;
  for (QAction* a : {ui_->MIModify, ui_->SBModify}) a->setEnabled(c.Modify);
  for (QAction* a : {ui_->MIDeletekeyparameter, ui_->SBDelPar}) a->setEnabled(c.DeleteParameter);
  for (QAction* a : {ui_->MIDeletesubkey, ui_->SBDelKey}) a->setEnabled(c.DeleteSubkey);
  ui_->SBParDown->setEnabled(c.ParameterList);
  ui_->SBRootKeyDown->setEnabled(c.RootKeyList);
  for (QAction* a : {ui_->miInsertfilepathandname, ui_->miInsertdirectorypath}) a->setEnabled(c.InsertPath);
  ui_->EditValue->setAcceptDrops(c.InsertPath);
  fileDrag_->SetEnableDrop(c.InsertPath);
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
  if (inspector_->View().Commands.Modify) ui_->EditValue->setEnabled(true);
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
    ui_->MemoComment->clear();
    return false;
  }
  SelectNode(node);
  FocusTree();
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
  const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) &&
                     QApplication::mouseButtons() == Qt::NoButton;
  // Insert and Delete edit the tree, as the pop-up menu's commands do.
  if (plain && event->key() == Qt::Key_Insert) MenuItemAddClick(ui_->MenuItemAddsubitem);
  else if (plain && event->key() == Qt::Key_Delete) MenuItemDelClick();

  // A key that moved the selection (type-ahead, Shift with an arrow) must
  // not leave the view on the node it left.
  const bool moved = refreshPending_;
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

bool TFormMain::TreeView1Event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The tree deletes when the key is released (above): the menus' Delete
    // shortcut must not delete once more when it is pressed.
    event->accept();
  } else if (type == QEvent::KeyPress) {
    treeKeyDown_ = true;
  } else if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
    treeKeyDown_ = false;
    TreeView1KeyUp(static_cast<QKeyEvent*>(event));
  } else if (type == QEvent::FocusOut && treeKeyDown_) {
    // The key's release goes elsewhere: show what the key selected now.
    treeKeyDown_ = false;
    if (refreshPending_) TreeView1Click();
  }
  return false;
}

bool TFormMain::TreeViewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      treeMouseDown_ = true;
      clickMovedSelection_ = false;
      return false;
    case QEvent::MouseButtonRelease:
      treeMouseDown_ = false;
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // Accepted, with the target highlighted, where a drop would move the
      // node; refused elsewhere, so the pointer says so.
      dragFeedback_->DragMove(*static_cast<QDragMoveEvent*>(event));
      return true;
    case QEvent::DragLeave:
      dragFeedback_->DragEnded();
      return false;
    case QEvent::Drop: {
      dragFeedback_->DragEnded();
      auto* drop = static_cast<QDropEvent*>(event);
      if (!TreeView1DragOver(drop->source())) return false;
      TreeView1DragDrop(drop->position().toPoint());
      // The window has moved the node; the view must not remove anything.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      return false;
  }
}

bool TFormMain::EKeyEvent(QEvent* event) {
  if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) EKeyKeyUp();
  else if (event->type() == QEvent::MouseButtonRelease) EKeyMouseUp();
  return false;
}

void TFormMain::EKeyKeyUp() {
  Inspect(FromQt(ui_->ERootKey->text()), FromQt(ui_->EKey->text()), FromQt(ui_->EditPar->text()));
}

void TFormMain::EKeyMouseUp() { EKeyKeyUp(); }

void TFormMain::SBRootKeyDownClick() {
  rootKeyMenu_->popup(ui_->ERootKey->mapToGlobal(ui_->ERootKey->rect().bottomLeft()));
}

void TFormMain::miRtKeyClick(QAction* item) {
  ui_->ERootKey->setText(item->text());
  const std::string root = FromQt(ui_->ERootKey->text());
  const std::string key = FromQt(ui_->EKey->text());
  const std::string parameter = FromQt(ui_->EditPar->text());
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
    registry.SetRootKey(RootKeyFromName(FromQt(ui_->ERootKey->text())));
    if (!registry.OpenKey(FromQt(ui_->EKey->text()), false)) return;
    registry.GetValueNames(names);
    for (const std::string& name : names) types.push_back(registry.GetDataType(name));
  }
  if (names.empty()) return;

  const QIcon textIcon = ToolbarIcon("string-value");
  const QIcon binaryIcon = ToolbarIcon("binary-value");
  auto* menu = new QMenu(this);
  menu->setObjectName("ParameterList");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool text = types[i] == TValueDataType::String || types[i] == TValueDataType::ExpandString;
    QAction* item =
        menu->addAction(text ? textIcon : binaryIcon, names[i].empty() ? QString("(Default)") : ToQt(names[i]));
    // The name itself, exactly as stored: the caption of the default value is no name.
    item->setData(QByteArray(names[i].data(), static_cast<qsizetype>(names[i].size())));
    connect(item, &QAction::triggered, this, [this, item] { miParDownClick(item); });
  }
  // Gone once closed, chosen or not; the choice is handled before the
  // deferred deletion runs.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  parameterList_ = menu;
  menu->popup(ui_->EditPar->mapToGlobal(ui_->EditPar->rect().bottomLeft()));
}

void TFormMain::miParDownClick(QAction* item) {
  // The default value is chosen by an empty field, not by its caption.
  const QByteArray name = item->data().toByteArray();
  const std::string parameter(name.constData(), static_cast<std::size_t>(name.size()));
  ui_->EditPar->setText(ToQt(parameter));
  const std::string root = FromQt(ui_->ERootKey->text());
  const std::string key = FromQt(ui_->EKey->text());
  if (!FindEntryByLocation(root, key, parameter)) Inspect(root, key, parameter);
}

}  // namespace hv
