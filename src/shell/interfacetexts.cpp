/*
 * Sets a window's interface texts from a table. ApplyInterfaceTexts finds each entry's object by
 * name, gets its text from the callback and passes it to SetText or SetToolTip according to the
 * role. Those two pick the setter from the object's actual Qt class.
 */
#include "shell/interfacetexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QtGlobal>

namespace hv {

namespace {

// QMenu and QLabel are widgets too, so they must be tested before the last branch, which would
// otherwise set their window title. A plain QObject gets nothing.
void SetText(QObject& object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(&object)) action->setText(text);
  else if (auto* menu = qobject_cast<QMenu*>(&object)) menu->setTitle(text);
  else if (auto* label = qobject_cast<QLabel*>(&object)) label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(&object)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(&object)) group->setTitle(text);
  else if (auto* widget = qobject_cast<QWidget*>(&object)) widget->setWindowTitle(text);
}

// An object that is neither an action nor a widget is left unchanged.
void SetToolTip(QObject& object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(&object)) {
    action->setToolTip(text);
    action->setStatusTip(text);
  } else if (auto* widget = qobject_cast<QWidget*>(&object)) {
    widget->setToolTip(text);
  }
}

}  // namespace

void ApplyInterfaceTexts(QObject& root, std::span<const TInterfaceText> table,
                         const std::function<QString(int)>& text) {
  for (const TInterfaceText& entry : table) {
    // The root is matched by its own name first, because findChild searches only its descendants
    // and returns the first match.
    QObject* object = root.objectName() == QLatin1String(entry.object) ? &root
                                                                       : root.findChild<QObject*>(entry.object);
    if (!object) {
      qWarning("No object %s for interface text %d", entry.object, entry.number);
      continue;
    }
    switch (entry.role) {
      case TTextRole::Text: SetText(*object, text(entry.number)); break;
      // Example: the text "Password" becomes " Password ".
      case TTextRole::Framed: SetText(*object, " " + text(entry.number) + " "); break;
      case TTextRole::ToolTip: SetToolTip(*object, text(entry.number)); break;
    }
  }
}

}  // namespace hv
