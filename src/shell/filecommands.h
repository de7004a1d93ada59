#pragma once
// The data file commands of "File" and "Data tree": save, load and combine,
// as binary (.hvt) and text data files, whole or as the selected subtree;
// the file loaded at start-up and the save offered before the program ends.
#include <functional>
#include <optional>
#include <string>

#include "shell/commandcontext.h"

namespace hv {

class TFileCommands {
 public:
  explicit TFileCommands(TCommandContext context) : c_(std::move(context)) {}

  // The open (save false) or save dialog of data files, binary or text.
  TFileDialogOptions DataFileDialog(bool save, bool text) const;

  // Writes the catalogue, or only subtree, to a file the user chooses. Only
  // a whole binary save clears Modified. False when nothing was written.
  bool Save(const TTreeNode* subtree, bool text);
  // Loads or combines a file the user chooses; the first node is selected.
  bool Load(bool combine, bool text);
  // The same for a file chosen otherwise (the recent files).
  bool LoadFile(const std::string& fileName, bool combine, bool text);
  // Called with each data file loaded or saved whole, binary, through the
  // file dialogs: the recent files.
  std::function<void(const std::string& fileName)> OnDataFileUsed;

  // The start-up file: loaded when it can be opened, else the user is told
  // that it is missing. True when it was loaded.
  bool LoadStartupFile(const std::string& fileName);
  // Before the program ends with unsaved changes: asks, and saves to the
  // current data file (with ".hvt") on Yes. False when the program must not
  // end (cancelled, or the save failed).
  bool SaveBeforeExit();

 private:
  TCommandContext c_;
};

}  // namespace hv
