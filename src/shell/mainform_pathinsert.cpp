// TFormMain: filling the value field with a path, chosen in a dialog or
// dropped on the window.
#include <QLineEdit>

#include "shell/filecommands.h"
#include "shell/filedrag.h"
#include "shell/mainform.h"
#include "ui_mainform.h"
#include "widgets/qttext.h"

namespace hv {

namespace {
constexpr const char* kAnyFileFilter = "Any file (*.*)|*.*";
constexpr const char* kSelectDirectory = "Select Directory";
}  // namespace

void TFormMain::FileDrag1Drop(TFileDrag* sender) {
  // Several names go into the field as one list; the view is not refreshed,
  // so the text stays until the user applies or moves on.
  std::string value;
  const std::vector<std::string>& names = sender->NameWithPath();
  for (std::size_t i = 0; i < names.size(); ++i) value += (i ? ";" : "") + names[i];
  ui_->EditValue->setText(FileNameToQt(value));
}

void TFormMain::ButInsFileClick() {
  // The load commands' open dialog, with its options and last folder.
  TFileDialogOptions o = fileCommands_->DataFileDialog(false, false);
  o.filter = kAnyFileFilter;
  if (const std::optional<std::string> chosen = dialogs_.OpenFile(o)) ui_->EditValue->setText(FileNameToQt(*chosen));
}

void TFormMain::ButInsDirClick() {
  if (const std::optional<std::string> chosen = dialogs_.SelectFolder(kSelectDirectory, programDir_))
    ui_->EditValue->setText(FileNameToQt(*chosen));
}

}  // namespace hv
