#pragma once
// The program's dialogs: Qt message boxes, file and folder dialogs, and the
// password prompt, behind the injectable TDialogs interface.
#include <QString>

#include "platform/dialogs.h"

class QWidget;

namespace hv {

class TQtDialogs : public TDialogs {
 public:
  explicit TQtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  TMsgResult MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                        const std::string& caption = {}) override;
  std::optional<std::string> OpenFile(const TFileDialogOptions& options) override;
  std::optional<std::string> SaveFile(const TFileDialogOptions& options) override;
  std::vector<std::string> OpenFiles(const TFileDialogOptions& options) override;
  std::optional<std::size_t> ChooseItem(const std::string& caption, const std::string& prompt,
                                        const std::vector<std::string>& items, std::size_t current) override;
  std::optional<std::string> SelectFolder(const std::string& title, const std::string& initialDir) override;
  std::optional<std::string> AskPassword(const std::string& caption, const std::string& prompt) override;

 private:
  // The window the dialogs stand over; none while it is not shown (at
  // start-up), so that they centre on the screen instead of over a window
  // that is not placed yet.
  QWidget* ShownOwner() const;

  QWidget* owner_;
};

// "Desc|*.a;*.b|Desc2|*.c" as Qt name filters ("Desc (*.a *.b)").
QStringList QtNameFilters(const std::string& filter);

}  // namespace hv
