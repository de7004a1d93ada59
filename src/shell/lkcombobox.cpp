/*
 * An editable combo box with its own prefix completion. The constructor drops Qt's completer and
 * insertion policy and filters key presses on the box and on its line edit. Each key press is
 * stored as a Windows virtual key code in lastKey_. Only user edits reach TextEdited. It refuses
 * after Backspace or Delete, asks FindCompletion for the rest of the first matching item, lets
 * OnComplete change or veto that rest, then appends it and selects it.
 */
#include "shell/lkcombobox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

#include "shell/entryeditor_rules.h"

namespace hv {

namespace {
constexpr uint16_t kVkBack = 8;
constexpr uint16_t kVkDelete = 46;

// Copies the UTF-16 code units unchanged; the length is the count of code units, not of
// characters.
std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
}  // namespace

TLkComboBox::TLkComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // The completion is this control's own; the list never grows by typing.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  installEventFilter(this);
  WatchLineEdit();
}

void TLkComboBox::WatchLineEdit() {
  // The line edit exists because setEditable(true) ran first. UniqueConnection keeps a repeated
  // call from connecting TextEdited twice.
  if (QLineEdit* edit = lineEdit()) {
    edit->installEventFilter(this);
    // Only the user's changes: texts set by the program never complete.
    connect(edit, &QLineEdit::textEdited, this, &TLkComboBox::TextEdited, Qt::UniqueConnection);
  }
}

uint16_t TLkComboBox::VirtualKey(int qtKey) {
  // Digits and letters map to their ASCII codes: Key_C gives 'A' + 2 = 67. Function keys count up
  // from 112: F3 gives 112 + 2 = 114.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint16_t>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return kVkBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return kVkDelete;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // An unmapped key gives 0, which is neither Back nor Delete, so it never blocks completion.
    default: return 0;
  }
}

bool TLkComboBox::eventFilter(QObject* watched, QEvent* event) {
  // Key presses reach the combo box and its edit part; either records the key.
  if (event->type() == QEvent::KeyPress && (watched == this || watched == lineEdit()))
    lastKey_ = VirtualKey(static_cast<QKeyEvent*>(event)->key());
  // The event is never consumed; the base filter decides as usual.
  return QComboBox::eventFilter(watched, event);
}

void TLkComboBox::TextEdited(const QString& text) {
  if (!Complete || !isEditable()) return;
  // After a deletion the shortened text stays as typed, so the removed rest is not added back.
  if (lastKey_ == kVkBack || lastKey_ == kVkDelete) return;
  // With MinLengthComplete at 0, any length qualifies; an empty list has nothing to complete from.
  if (text.size() < MinLengthComplete || count() == 0) return;

  std::vector<std::u16string> items;
  items.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) items.push_back(ToU16(itemText(i)));
  const std::optional<TCompletion> found = FindCompletion(items, ToU16(text));
  if (!found) return;

  QString rest = QString::fromStdU16String(found->Rest);
  bool doComplete = true;
  // The hook gets rest by reference, so any change it makes is what gets appended.
  if (OnComplete) OnComplete(this, lastKey_, rest, doComplete);
  if (!doComplete) return;
  QLineEdit* edit = lineEdit();
  const QString completed = text + rest;
  // setText is a program change and emits no textEdited, so this does not run TextEdited again.
  edit->setText(completed);
  // Example: typed "Sof" with rest "tware" gives "Software", selected from 3 for 5 characters, so
  // the next typed character replaces the rest.
  edit->setSelection(static_cast<int>(text.size()), static_cast<int>(completed.size() - text.size()));
}

}  // namespace hv
