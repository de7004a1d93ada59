#pragma once
// The window's dialogs answered on the command line: questions take the
// answer the command was given, messages go to stdout (information) or
// stderr (everything else) in UTF-8, and nothing ever waits for a person.
#include <string>

#include "platform/dialogs.h"

namespace hv::tool {

class TConsoleDialogs final : public TDialogs {
 public:
  explicit TConsoleDialogs(bool answerYes) : answerYes_(answerYes) {}

  TMsgResult MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                        const std::string& caption = {}) override;
  std::optional<std::string> OpenFile(const TFileDialogOptions&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const TFileDialogOptions&) override { return std::nullopt; }
  std::vector<std::string> OpenFiles(const TFileDialogOptions&) override { return {}; }
  std::optional<std::string> SelectFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<std::size_t> ChooseItem(const std::string&, const std::string&, const std::vector<std::string>&,
                                        std::size_t) override {
    return std::nullopt;
  }
  std::optional<std::string> AskPassword(const std::string&, const std::string&) override { return std::nullopt; }

  // An error was shown, or a question was answered No.
  bool Failed() const { return failed_; }

 private:
  bool answerYes_;
  bool failed_ = false;
};

}  // namespace hv::tool
