#pragma once
// What the main window's command groups share: the catalogue, the dialogs,
// the pack's messages, the open file and where the file dialogs start, and
// the few things they ask of the window once they have changed something.
// The groups need no widget; the window implements TCatalogueWindow.
#include <functional>
#include <string>

#include "core/busynotice.h"
#include "core/datatree.h"
#include "platform/dialogs.h"

namespace hv {

class TTreeHistory;

// The file the catalogue came from and where the file dialogs start.
struct TCatalogueFiles {
  std::string CurrentDataFile;
  std::string OpenDialogDir;
  std::string SaveDialogDir;
};

class TCatalogueWindow {
 public:
  virtual ~TCatalogueWindow() = default;
  virtual TTreeNode* Selected() const = 0;
  // Selects node and shows its entry.
  virtual void SelectNode(TTreeNode* node) = 0;
  // Gives the tree the keyboard focus.
  virtual void FocusTree() = 0;
  // The entry view shows the selected node again, read from the registry.
  virtual void ShowSelected() = 0;
  // The status bar's node count.
  virtual void ShowStatusCount() = 0;
  // The splash notice for long operations; none when switched off.
  virtual TBusyNotice* Splash() const = 0;
  // The title names the current data file and marks unsaved changes.
  virtual void ShowCatalogueState() = 0;
};

struct TCommandContext {
  using TMessageText = std::function<std::string(int)>;

  TDataTree& Tree;
  // Every edit of the tree goes through it, so that it can be undone.
  TTreeHistory& History;
  TDialogs& Dialogs;
  TMessageText MessageText;
  TCatalogueFiles& Files;
  TCatalogueWindow& Window;
  std::string ProgramDir;  // with a trailing separator

  std::string Msg(int number) const { return MessageText(number); }
  // A pack message followed by a file name, as an error box.
  void ShowFileError(int message, const std::string& fileName) const;
};

}  // namespace hv
