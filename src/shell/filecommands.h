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
  // a whole binary save clears Modified; that file becomes the current data
  // file. False when nothing was written.
  bool Save(const TTreeNode* subtree, bool text);
  // Loads or combines a file the user chooses; the first node is selected.
  // A file that cannot be read whole leaves a combined-into catalogue as it was.
  bool Load(bool combine, bool text);
  // Loads fileName as Load does once a binary data file is chosen, unsaved
  // changes offered for saving first (the recent files).
  bool LoadFile(const std::string& fileName);
  // Called with each data file loaded or saved whole, binary, through the
  // file dialogs: the recent files.
  std::function<void(const std::string& fileName)> OnDataFileUsed;

  // The start-up file: loaded when it can be opened, else the user is told
  // that it is missing. True when it was loaded.
  bool LoadStartupFile(const std::string& fileName);
  // Before the program ends or another file replaces the catalogue, with
  // unsaved changes: asks, naming the current data file, and saves to it
  // (with ".hvt") on Yes. False when the program must not go on (cancelled,
  // or the save failed).
  bool SaveBeforeExit();

 private:
  // Load's work once the file is chosen.
  bool Read(const std::string& fileName, bool combine, bool text);
  // Whether fileName reads as a whole catalogue; the user is told why not.
  bool ReadableAsCatalogue(const std::string& fileName, bool text);
  TCommandContext c_;
};

}  // namespace hv
