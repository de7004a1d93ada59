#pragma once
// TFindDialog: the modeless find dialog. It holds the search text and the
// options and says when find-next is pressed (Find) or the dialog goes away
// (QDialog::finished); the window that owns it does the searching. One
// instance keeps its text and options from one opening to the next.
#include <QDialog>

#include "core/treesearch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hv {

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDialog(QWidget* parent = nullptr);

  // The dialog's text (ANSI) and options as a search reads them.
  TFindOptions Options() const;
  // A press of find-next; nothing happens while there is no text to find.
  void FindNext();

  QLineEdit* EditFindText = nullptr;
  QCheckBox* CBWholeWord = nullptr;
  QCheckBox* CBMatchCase = nullptr;
  QRadioButton* RBUp = nullptr;
  QRadioButton* RBDown = nullptr;
  QPushButton* ButFindNext = nullptr;
  QPushButton* ButCancel = nullptr;

 signals:
  void Find();
};

}  // namespace hv
