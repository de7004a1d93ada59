#pragma once
// The recent data files under "File": eight items, RecentFile0 ..
// RecentFile7, above a given item of the menu, showing the list newest first
// and hidden while unused. Choosing one opens that file; one that is gone
// is taken off the list with a message.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "settings/recentfiles.h"

class QAction;
class QMenu;

namespace hv {

class TDialogs;
class TLang;

class TRecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  // The items go into menu (which owns them) before `before`, with a
  // separator after them. Whoever makes this object owns it; once it is
  // gone, the items do nothing.
  TRecentFilesMenu(QMenu& menu, QAction* before, TDialogs& dialogs, const TLang& lang);

  // Reads the list from the settings.
  void Load();
  // A data file was opened or saved: it goes first, in the settings too.
  void Add(const std::string& file);
  const std::vector<std::string>& Files() const { return files_.Files(); }

  // Opens the file chosen; true when it was loaded.
  std::function<bool(const std::string& file)> OnOpen;
  // What choosing item i does.
  void Open(std::size_t i);

 private:
  void ShowFiles();

  TRecentFiles files_;
  std::vector<QAction*> items_;
  QAction* separator_ = nullptr;
  TDialogs& dialogs_;
  const TLang& lang_;
};

}  // namespace hv
