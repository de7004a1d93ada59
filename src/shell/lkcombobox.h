#pragma once
// TLkComboBox: an editable combo box that completes the typed text from its
// list. Each time the user changes the text, the first item that begins
// with it (letters a to z compared without case) supplies the rest, which
// is appended and selected, so that the next typed character replaces it.
// Deleting (Backspace or Delete) never completes, so that it does not bring
// back what was just removed.
#include <QComboBox>

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace hv {

class TLkComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TLkComboBox(QWidget* parent = nullptr);

  bool Complete = true;
  // Completion starts only when the text has at least this many characters.
  uint16_t MinLengthComplete = 0;
  // May change the text to be appended or refuse the completion. Key is
  // the last key's virtual key code.
  std::function<void(TLkComboBox* sender, uint16_t key, QString& completeWith, bool& doComplete)> OnComplete;

  // The virtual key code of the most recent key pressed in the control (0: none yet).
  uint16_t LastKey() const { return lastKey_; }

  // The Windows virtual key code of a Qt key (0 for a key without one).
  static uint16_t VirtualKey(int qtKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextEdited(const QString& text);
  void WatchLineEdit();

  uint16_t lastKey_ = 0;
};

// The name the entry editor's form knows it by.
using TLookComboBox = TLkComboBox;

}  // namespace hv
