#pragma once
// TFindDialog: the modeless find dialog (finddialog.ui). It holds the search
// text and the options and says when find-next is pressed (Find) or the
// dialog goes away (QDialog::finished); the window that owns it does the
// searching. One instance keeps its text and options from one opening to
// the next.
#include <QDialog>
#include <memory>

#include "core/treesearch.h"

namespace Ui {
class TFindDialog;
}

namespace hv {

class TLang;

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDialog(QWidget* parent = nullptr);
  ~TFindDialog() override;

  // The captions from the language pack; again after a language switch.
  void ApplyTexts(const TLang& lang);

  // The dialog's text (ANSI) and options as a search reads them.
  TFindOptions Options() const;
  // A press of find-next; nothing happens while there is no text to find.
  void FindNext();

 signals:
  void Find();

 private:
  std::unique_ptr<Ui::TFindDialog> ui_;
};

}  // namespace hv
