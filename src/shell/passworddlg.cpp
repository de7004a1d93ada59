#include "shell/passworddlg.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "ui_passworddlg.h"
#include "widgets/qttext.h"

namespace hv {

TPasswordPrompt::TPasswordPrompt(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TPasswordPrompt>()) {
  ui_->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Qt's standard buttons, in the language of Qt's translation in use; the
  // system's names for them.
  QPushButton* ok = ui_->ButtonBox->button(QDialogButtonBox::Ok);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  ui_->ButtonBox->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  // The designed size, unless the texts need more.
  setFixedSize(layout()->minimumSize().expandedTo(QSize(233, 93)));

  connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, [this] {
    answer_ = true;
    accept();
  });
  // Escape and the close box reject the dialog as well.
  connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, [this] {
    answer_ = false;
    reject();
  });
}

TPasswordPrompt::~TPasswordPrompt() = default;

void TPasswordPrompt::SetPrompt(const std::string& prompt) { ui_->Label1->setText(ToQt(prompt)); }

std::string TPasswordPrompt::Typed() const { return FromQt(ui_->Password->text()); }

std::optional<std::string> RunPasswordPrompt(const std::string& caption, const std::string& prompt,
                                             QWidget* parent) {
  TPasswordPrompt dlg(parent);
  dlg.setWindowTitle(ToQt(caption));
  if (!prompt.empty()) dlg.SetPrompt(prompt);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dlg.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dlg.move(frame.topLeft());
  }
  dlg.exec();
  if (!dlg.Answer()) return std::nullopt;
  return dlg.Typed();
}

}  // namespace hv
