#pragma once
// The start-up password prompt (passworddlg.ui): a small fixed dialog with
// the component's caption, the prompt ("Enter password:"), a masked field,
// OK and Cancel.
// The start-up check reaches it through TDialogs::AskPassword.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TPasswordPrompt;
}

namespace hv {

class TPasswordPrompt : public QDialog {
  Q_OBJECT

 public:
  explicit TPasswordPrompt(QWidget* parent = nullptr);
  ~TPasswordPrompt() override;

  // The label above the field; ANSI text.
  void SetPrompt(const std::string& prompt);
  // The typed text in the ANSI code page.
  std::string Typed() const;
  // True only after OK; closing the window in any other way is a cancel.
  bool Answer() const { return answer_; }

 private:
  std::unique_ptr<Ui::TPasswordPrompt> ui_;
  bool answer_ = false;
};

// Shows the prompt modally, centred on the screen. The typed text in the
// ANSI code page, or none when the user did not press OK. caption and
// prompt are ANSI texts.
std::optional<std::string> RunPasswordPrompt(const std::string& caption, const std::string& prompt,
                                             QWidget* parent = nullptr);

}  // namespace hv
