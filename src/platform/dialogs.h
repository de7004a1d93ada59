#pragma once
// Every message box, file dialog, folder dialog and the password prompt go
// through this one interface: the program's is made of Qt dialogs, tests
// answer from a script. Texts are ANSI bytes, as everywhere below the GUI.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hv {

enum class TMsgKind { Information, Error, Warning, Confirmation };
// YesNoDefaultNo: a question whose careless Enter must not do it (deleting).
enum class TMsgButtons { Ok, YesNo, YesNoCancel, YesNoDefaultNo };
enum class TMsgResult { Ok, Yes, No, Cancel };

struct TFileDialogOptions {
  std::string title;
  // "Description|pattern|Description|pattern", patterns separated by ";".
  std::string filter;
  int filterIndex = 1;  // 1-based, as the filter's pairs are counted
  std::string initialDir;
  std::string fileName;
  bool overwritePrompt = false;  // ask before replacing an existing file
  bool createPrompt = false;     // ask before creating a new file
  bool pathMustExist = false;
  bool fileMustExist = false;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  virtual TMsgResult MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                                const std::string& caption = {}) = 0;
  // The chosen file name, or none when cancelled.
  virtual std::optional<std::string> OpenFile(const TFileDialogOptions& options) = 0;
  virtual std::optional<std::string> SaveFile(const TFileDialogOptions& options) = 0;
  // Several existing files chosen at once; empty when cancelled.
  virtual std::vector<std::string> OpenFiles(const TFileDialogOptions& options) = 0;
  virtual std::optional<std::string> SelectFolder(const std::string& title, const std::string& initialDir) = 0;
  // One of items, current preselected: its index, or none when cancelled.
  virtual std::optional<std::size_t> ChooseItem(const std::string& caption, const std::string& prompt,
                                                const std::vector<std::string>& items, std::size_t current) = 0;
  // The typed password, or none when the prompt was cancelled.
  virtual std::optional<std::string> AskPassword(const std::string& caption, const std::string& prompt) = 0;

  // Shorthands for the common boxes.
  void ShowInfo(const std::string& text) { MessageBox(TMsgKind::Information, text, TMsgButtons::Ok); }
  void ShowError(const std::string& text) { MessageBox(TMsgKind::Error, text, TMsgButtons::Ok); }
  bool Confirm(const std::string& text, TMsgButtons buttons = TMsgButtons::YesNo) {
    return MessageBox(TMsgKind::Confirmation, text, buttons) == TMsgResult::Yes;
  }
};

}  // namespace hv
