/*
 * Wires the find dialog: Find Next emits Find only when there is a text, Cancel rejects, and
 * Options reads the current choices for whoever handles Find. kTexts pairs widget object names
 * with interface text numbers, which ApplyTexts fills in from the language pack.
 */
#include "shell/finddialog.h"

#include "lang/lang.h"
#include "lang/textnumbers.h"
#include "shell/interfacetexts.h"
#include "ui_finddialog.h"
#include "widgets/qttext.h"

namespace hv {

namespace {

constexpr TInterfaceText kTexts[] = {
    {"FindDialog1", kTxtFindCaption},
    {"LabelFindText", kTxtFindWhat},
    {"CBWholeWord", kTxtMatchWholeWord},
    {"CBMatchCase", kTxtMatchCase},
    {"GBDirection", kTxtDirection},
    {"RBUp", kTxtUp},
    {"RBDown", kTxtDown},
    {"ButFindNext", kTxtFindNext},
    {"ButCancel", kTxtCancel},
};

}  // namespace

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFindDialog>()) {
  // setupUi must run first, since the connections below use the widgets it creates.
  ui_->setupUi(this);
  // As in the system's find dialog, there is nothing to find without a text.
  connect(ui_->EditFindText, &QLineEdit::textChanged, this,
          [this](const QString& text) { ui_->ButFindNext->setEnabled(!text.isEmpty()); });
  connect(ui_->ButFindNext, &QPushButton::clicked, this, &TFindDialog::FindNext);
  connect(ui_->ButCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::ApplyTexts(const TLang& lang) {
  ApplyInterfaceTexts(*this, kTexts, [&lang](int k) { return ToQt(lang.InterfaceText(k)); });
}

TFindOptions TFindDialog::Options() const {
  TFindOptions options;
  options.text = FromQt(ui_->EditFindText->text());
  // Down unless Up is checked, so a dialog with neither button checked searches down.
  options.down = !ui_->RBUp->isChecked();
  options.wholeWord = ui_->CBWholeWord->isChecked();
  options.matchCase = ui_->CBMatchCase->isChecked();
  return options;
}

void TFindDialog::FindNext() {
  // Applies the button's rule to every other caller of FindNext as well.
  if (ui_->EditFindText->text().isEmpty()) return;
  emit Find();
}

}  // namespace hv
