/*
 * Implements TDialogs with Qt. Each call builds a modal Qt dialog, parented to the owner window
 * when it is shown, runs it, and maps the answer back to the program's enums, indexes and strings.
 * The file dialogs share Prepare for the title, filters, folder and file name, and their filters
 * are translated from "Desc|patterns" pairs by QtNameFilters. A cancel comes back as none or as an
 * empty list.
 */
#include "shell/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "shell/passworddlg.h"
#include "widgets/qttext.h"

namespace hv {

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = ToQt(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A description that already shows its patterns keeps its own wording.
    out << (parts[i].contains('(') ? parts[i] + " [" + patterns + "]" : parts[i] + " (" + patterns + ")");
  }
  return out;
}

QWidget* TQtDialogs::ShownOwner() const { return owner_ && owner_->isVisible() ? owner_ : nullptr; }

TMsgResult TQtDialogs::MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                                  const std::string& caption) {
  QMessageBox box(ShownOwner());
  // An empty caption takes the application's display name.
  box.setWindowTitle(caption.empty() ? QApplication::applicationDisplayName() : ToQt(caption));
  box.setText(ToQt(text));
  switch (kind) {
    case TMsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
    case TMsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Any other result, such as the Ok button or closing the box without a button, maps to Ok for an
  // Ok-only box and to Cancel otherwise.
  switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    default: return buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel;
  }
}

namespace {

void Prepare(QFileDialog& dialog, const TFileDialogOptions& o) {
  dialog.setWindowTitle(ToQt(o.title));
  const QStringList filters = QtNameFilters(o.filter);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1; 0, or an index past the list, keeps Qt's first filter.
  if (o.filterIndex >= 1 && o.filterIndex <= filters.size()) dialog.selectNameFilter(filters[o.filterIndex - 1]);
  if (!o.initialDir.empty()) dialog.setDirectory(FileNameToQt(o.initialDir));
  if (!o.fileName.empty()) dialog.selectFile(FileNameToQt(o.fileName));
}

}  // namespace

std::optional<std::string> TQtDialogs::OpenFile(const TFileDialogOptions& o) {
  QFileDialog dialog(ShownOwner());
  Prepare(dialog, o);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(o.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // An accepted dialog with no selection is still treated as none.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileNameFromQt(dialog.selectedFiles().front());
}

std::vector<std::string> TQtDialogs::OpenFiles(const TFileDialogOptions& o) {
  QFileDialog dialog(ShownOwner());
  Prepare(dialog, o);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  std::vector<std::string> chosen;
  // A cancel gives an empty list, which ChooseInputs also reads as a cancel.
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(FileNameFromQt(file));
  return chosen;
}

std::optional<std::size_t> TQtDialogs::ChooseItem(const std::string& caption, const std::string& prompt,
                                                  const std::vector<std::string>& items, std::size_t current) {
  QStringList list;
  for (const std::string& item : items) list << ToQt(item);
  bool ok = false;
  // The list is not editable, so the chosen text is one of the items. Its index is looked up by
  // text, so with duplicate items the index of the first is returned.
  const QString chosen = QInputDialog::getItem(ShownOwner(), ToQt(caption), ToQt(prompt), list,
                                               static_cast<int>(current < items.size() ? current : 0), false, &ok);
  if (!ok) return std::nullopt;
  const qsizetype index = list.indexOf(chosen);
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

std::optional<std::string> TQtDialogs::SaveFile(const TFileDialogOptions& o) {
  // The dialog is shown again after a missing folder or a declined creation, until the user picks
  // an acceptable file or cancels.
  for (;;) {
    QFileDialog dialog(ShownOwner());
    Prepare(dialog, o);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before replacing unless told not to.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.overwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    const QFileInfo info(chosen);
    if (o.pathMustExist && !info.absoluteDir().exists()) {
      MessageBox(TMsgKind::Warning, FromQt(info.absolutePath()) + ": the folder does not exist.", TMsgButtons::Ok);
      continue;
    }
    if (o.createPrompt && !info.exists() &&
        MessageBox(TMsgKind::Confirmation, FromQt(chosen) + " does not exist. Create the file?",
                   TMsgButtons::YesNo) != TMsgResult::Yes)
      continue;
    return FileNameFromQt(chosen);
  }
}

std::optional<std::string> TQtDialogs::SelectFolder(const std::string& title, const std::string& initialDir) {
  // Qt returns an empty string on cancel, which becomes none.
  const QString dir = QFileDialog::getExistingDirectory(ShownOwner(), ToQt(title), FileNameToQt(initialDir));
  if (dir.isEmpty()) return std::nullopt;
  return FileNameFromQt(dir);
}

std::optional<std::string> TQtDialogs::AskPassword(const std::string& caption, const std::string& prompt) {
  // The owner is passed even when it is hidden, unlike the other dialogs; RunPasswordPrompt does
  // its own centring on the primary screen.
  return RunPasswordPrompt(caption, prompt, owner_);
}

}  // namespace hv
