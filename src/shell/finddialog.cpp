#include "shell/finddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/qttext.h"

namespace hv {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FindDialog1");
  setWindowTitle("Find");
  setModal(false);

  auto* label = new QLabel("Fi&nd what:", this);
  EditFindText = new QLineEdit(this);
  EditFindText->setObjectName("EditFindText");
  label->setBuddy(EditFindText);

  CBWholeWord = new QCheckBox("Match &whole word only", this);
  CBWholeWord->setObjectName("CBWholeWord");
  CBMatchCase = new QCheckBox("Match &case", this);
  CBMatchCase->setObjectName("CBMatchCase");

  auto* direction = new QGroupBox("Direction", this);
  RBUp = new QRadioButton("&Up", direction);
  RBUp->setObjectName("RBUp");
  RBDown = new QRadioButton("&Down", direction);
  RBDown->setObjectName("RBDown");
  RBDown->setChecked(true);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(RBUp);
  directionRow->addWidget(RBDown);

  ButFindNext = new QPushButton("&Find Next", this);
  ButFindNext->setObjectName("ButFindNext");
  ButFindNext->setDefault(true);
  ButFindNext->setEnabled(false);
  ButCancel = new QPushButton("Cancel", this);
  ButCancel->setObjectName("ButCancel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(EditFindText, 0, 1, 1, 2);
  auto* checks = new QVBoxLayout;
  checks->addStretch();
  checks->addWidget(CBWholeWord);
  checks->addWidget(CBMatchCase);
  grid->addLayout(checks, 1, 0, 1, 2);
  grid->addWidget(direction, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ButFindNext);
  buttons->addWidget(ButCancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 3, 2, 1);
  grid->setColumnStretch(1, 1);

  // As in the system's find dialog, there is nothing to find without a text.
  connect(EditFindText, &QLineEdit::textChanged, this,
          [this](const QString& text) { ButFindNext->setEnabled(!text.isEmpty()); });
  connect(ButFindNext, &QPushButton::clicked, this, &TFindDialog::FindNext);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFindOptions TFindDialog::Options() const {
  TFindOptions options;
  options.text = FromQt(EditFindText->text());
  options.down = !RBUp->isChecked();
  options.wholeWord = CBWholeWord->isChecked();
  options.matchCase = CBMatchCase->isChecked();
  return options;
}

void TFindDialog::FindNext() {
  if (EditFindText->text().isEmpty()) return;
  emit Find();
}

}  // namespace hv
