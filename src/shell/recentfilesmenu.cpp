/*
 * Keeps a fixed row of menu actions in step with TRecentFiles. Each change to the list (Load, Add,
 * or a vanished file found in Open) is followed by ShowFiles, which relabels the items and shows
 * only as many as there are files. Add and the removal in Open also save the list, so the settings
 * follow each change at once.
 */
#include "shell/recentfilesmenu.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <system_error>

#include "core/textrules.h"
#include "lang/lang.h"
#include "lang/textnumbers.h"
#include "platform/dialogs.h"
#include "widgets/qttext.h"

namespace hv {

TRecentFilesMenu::TRecentFilesMenu(QMenu& menu, QAction* before, TDialogs& dialogs, const TLang& lang)
    : dialogs_(dialogs), lang_(lang) {
  // The kLimit items are made once here; later code only relabels, shows or hides them, so no
  // action is added or removed afterwards.
  for (std::size_t i = 0; i < TRecentFiles::kLimit; ++i) {
    auto* item = new QAction(&menu);
    item->setObjectName(QString("RecentFile%1").arg(i));
    item->setVisible(false);
    // i is captured by value: item i opens whatever file stands at place i when it is chosen, not
    // the file it showed when it was made.
    connect(item, &QAction::triggered, this, [this, i] { Open(i); });
    menu.insertAction(before, item);
    items_.push_back(item);
  }
  separator_ = menu.insertSeparator(before);
  separator_->setVisible(false);
}

void TRecentFilesMenu::Load() {
  files_.Load();
  ShowFiles();
}

void TRecentFilesMenu::Add(const std::string& file) {
  files_.Add(file);
  files_.Save();
  ShowFiles();
}

void TRecentFilesMenu::Open(std::size_t i) {
  // Items outnumber files whenever fewer than kLimit are recorded, so an index past the list does
  // nothing.
  if (i >= Files().size()) return;
  // A copy, not a reference, since Remove and Add below change the vector that Files() returns.
  const std::string file = Files()[i];
  std::error_code ec;
  // The error_code overload makes an unreadable path count as gone instead of throwing.
  if (!std::filesystem::exists(file, ec)) {
    files_.Remove(file);
    files_.Save();
    ShowFiles();
    // The name in the pack's code page, as the message is.
    dialogs_.ShowInfo(CutMessage(lang_.MessageText(kMsgRecentFileGone) + " " + FromQt(FileNameToQt(file))));
    return;
  }
  // Only a successful open moves the file back to the top; a failed one leaves the list as it was.
  if (OnOpen && OnOpen(file)) Add(file);
}

void TRecentFilesMenu::ShowFiles() {
  const std::vector<std::string>& files = Files();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const bool used = i < files.size();
    // "&" in a file name is no shortcut mark.
    items_[i]->setText(used ? QString("&%1 %2").arg(i + 1).arg(FileNameToQt(files[i]).replace('&', "&&")) : QString());
    items_[i]->setVisible(used);
  }
  separator_->setVisible(!files.empty());
}

}  // namespace hv
