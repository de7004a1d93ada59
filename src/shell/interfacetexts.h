#pragma once
// Interface texts put onto a window's objects from a table: which object
// (by object name), which pack text, and where the text goes. A form lists
// its texts once instead of setting them line by line.
#include <QString>

#include <functional>
#include <span>

class QObject;

namespace hv {

enum class TTextRole {
  Text,     // a label's, button's or action's text; a menu's or group box's title; a window's caption
  Framed,   // as Text, with a blank on either side (group box titles of the dialogs)
  ToolTip,  // a widget's tool tip; an action's tool tip and status tip
};

struct TInterfaceText {
  const char* object;  // object name below (or of) the root
  int number;          // interface text number (src/lang/textnumbers.h)
  TTextRole role = TTextRole::Text;
};

// Puts text(number) onto each listed object under root. An object that is
// missing is a fault of the table; it is skipped with a warning.
void ApplyInterfaceTexts(QObject& root, std::span<const TInterfaceText> table,
                         const std::function<QString(int)>& text);

}  // namespace hv
