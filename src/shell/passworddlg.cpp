#include "shell/passworddlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/qttext.h"

namespace hv {

TPasswordPrompt::TPasswordPrompt(QWidget* parent) : QDialog(parent) {
  setObjectName("FormPasswordDlg");
  setWindowTitle("Password Dialog");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setModal(true);

  Label1 = new QLabel("Enter password:", this);
  Label1->setObjectName("Label1");
  Password = new QLineEdit(this);
  Password->setObjectName("Password");
  Password->setEchoMode(QLineEdit::Password);
  Password->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // "*"
  Label1->setBuddy(Password);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Password);
  layout->addStretch();
  layout->addLayout(buttons);
  setFixedSize(233, 93);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    answer_ = true;
    accept();
  });
  // Escape and the close box reject the dialog as well.
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    answer_ = false;
    reject();
  });
}

std::optional<std::string> RunPasswordPrompt(const std::string& caption, const std::string& prompt,
                                             QWidget* parent) {
  TPasswordPrompt dlg(parent);
  dlg.setWindowTitle(ToQt(caption));
  if (!prompt.empty()) dlg.Label1->setText(ToQt(prompt));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dlg.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dlg.move(frame.topLeft());
  }
  dlg.exec();
  if (!dlg.Answer()) return std::nullopt;
  return FromQt(dlg.Password->text());
}

}  // namespace hv
