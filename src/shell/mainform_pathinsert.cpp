// TFormMain: filling the value field with a path, chosen in a dialog or
// dropped on the window.
#include <QLineEdit>

#include "platform/winepath.h"
#include "registry/registry_access.h"
#include "shell/filecommands.h"
#include "shell/filedrag.h"
#include "shell/mainform.h"
#include "ui_mainform.h"
#include "widgets/qttext.h"

namespace hv {

namespace {
constexpr const char* kAnyFileFilter = "Any file (*.*)|*.*";
constexpr const char* kSelectDirectory = "Select Directory";

// The value goes into the registry of the store in use: on a Wine prefix it
// names the file as the prefix's programs do.
QString PathForValue(const std::string& path) { return FileNameToQt(PathForStore(RegistryFolder(), path)); }
}  // namespace

void TFormMain::FileDrag1Drop(TFileDrag* sender) {
  // Several names go into the field as one list; the view is not refreshed,
  // so the text stays until the user applies or moves on.
  QStringList values;
  for (const std::string& name : sender->NameWithPath()) values << PathForValue(name);
  ui_->EditValue->setText(values.join(';'));
}

void TFormMain::ButInsFileClick() {
  // The load commands' open dialog, with its options and last folder.
  TFileDialogOptions o = fileCommands_->DataFileDialog(false, false);
  o.filter = kAnyFileFilter;
  if (const std::optional<std::string> chosen = dialogs_.OpenFile(o)) ui_->EditValue->setText(PathForValue(*chosen));
}

void TFormMain::ButInsDirClick() {
  if (const std::optional<std::string> chosen = dialogs_.SelectFolder(kSelectDirectory, programDir_))
    ui_->EditValue->setText(PathForValue(*chosen));
}

}  // namespace hv
