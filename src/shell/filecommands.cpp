#include "shell/filecommands.h"

#include <cstdio>

#include "core/datafile.h"
#include "core/textfile.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "shell/startup_rules.h"
#include "shell/treehistory.h"

namespace hv {

namespace {
constexpr const char* kSaveFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat";
constexpr const char* kOpenFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat|Any file (*.*)|*.*";
constexpr const char* kTextFilter = "Txt files (*.txt)|*.txt|Any file (*.*)|*.*";
}  // namespace

TFileDialogOptions TFileCommands::DataFileDialog(bool save, bool text) const {
  TFileDialogOptions o;
  if (save) {
    o.filter = text ? kTextFilter : kSaveFilter;
    o.initialDir = c_.Files.SaveDialogDir;
    o.overwritePrompt = true;
    o.createPrompt = true;
    o.pathMustExist = true;
  } else {
    o.filter = text ? kTextFilter : kOpenFilter;
    o.initialDir = c_.Files.OpenDialogDir;
    o.fileMustExist = true;
  }
  return o;
}

bool TFileCommands::Save(const TTreeNode* subtree, bool text) {
  if (c_.Tree.Empty()) return false;
  const std::optional<std::string> chosen = c_.Dialogs.SaveFile(DataFileDialog(true, text));
  if (!chosen) return false;
  const std::string fileName = WithDefaultExtension(*chosen, text ? ".txt" : ".hvt");
  c_.Files.SaveDialogDir = FolderOf(fileName);
  // Text files and subtrees leave Modified as it is; only a whole binary save clears it.
  const TFileResult r =
      text ? SaveTextFile(c_.Tree, fileName, subtree) : SaveDataFile(c_.Tree, fileName, subtree);
  if (!r.ok()) {
    c_.Dialogs.ShowError(r.reason);
    return false;
  }
  if (!text && !subtree) {
    // The catalogue now lives in that file: it is the one the user works on.
    c_.Files.CurrentDataFile = fileName;
    c_.History.Saved();
    c_.Window.ShowCatalogueState();
    if (OnDataFileUsed) OnDataFileUsed(fileName);
  }
  return true;
}

bool TFileCommands::ReadableAsCatalogue(const std::string& fileName, bool text) {
  TDataTree scratch;
  const TFileResult r = text ? LoadTextFile(scratch, false, fileName, nullptr)
                             : LoadDataFile(scratch, false, fileName, nullptr);
  if (r.status == TFileStatus::OpenFailed) c_.Dialogs.ShowError(r.reason);
  else if (!r.ok()) c_.ShowFileError(kMsgCannotRead, fileName);
  return r.ok();
}

bool TFileCommands::Load(bool combine, bool text) {
  // Loading replaces the catalogue: unsaved changes are offered for saving first.
  if (!combine && !SaveBeforeExit()) return false;
  const std::optional<std::string> chosen = c_.Dialogs.OpenFile(DataFileDialog(false, text));
  if (!chosen || !Read(*chosen, combine, text)) return false;
  if (!combine && !text && OnDataFileUsed) OnDataFileUsed(*chosen);
  return true;
}

bool TFileCommands::LoadFile(const std::string& fileName) {
  return SaveBeforeExit() && Read(fileName, false, false);
}

bool TFileCommands::Read(const std::string& fileName, bool combine, bool text) {
  if (text) c_.Files.OpenDialogDir = FolderOf(fileName);
  // A file that cannot be read whole must not take the open catalogue with
  // it, so a combine reads it once on its own first.
  if (combine && !ReadableAsCatalogue(fileName, text)) {
    c_.Window.ShowSelected();
    return false;
  }
  if (!combine) c_.History.Reset();
  TBusyNotice* splash = c_.Window.Splash();
  const TFileResult r = text ? LoadTextFile(c_.Tree, combine, fileName, splash)
                             : LoadDataFile(c_.Tree, combine, fileName, splash);
  c_.Window.ShowStatusCount();
  // A text file chosen for loading becomes the current data file whatever the
  // outcome, so the shutdown prompt offers its name with ".hvt". A combined
  // file never does: the catalogue still belongs to the file it came from.
  if (text && !combine) c_.Files.CurrentDataFile = fileName;
  // A read that failed halfway empties the tree (the file changed after it
  // was checked): nothing recorded before may come back into it.
  if (r.status == TFileStatus::ReadFailed) c_.History.Reset();
  if (combine) c_.History.Update();
  if (!combine && r.ok()) c_.Files.CurrentDataFile = fileName;
  c_.Window.ShowCatalogueState();
  if (r.status == TFileStatus::OpenFailed) {
    c_.Dialogs.ShowError(r.reason);
    c_.Window.ShowSelected();
    return false;
  }
  if (!r.ok()) {
    c_.ShowFileError(kMsgCannotRead, fileName);
    c_.Window.ShowSelected();
    return false;
  }
  c_.Files.OpenDialogDir = FolderOf(fileName);
  c_.Window.SelectNode(c_.Tree.First());
  return true;
}

bool TFileCommands::LoadStartupFile(const std::string& fileName) {
  std::FILE* probe = std::fopen(fileName.c_str(), "rb");
  if (!probe) {
    c_.Dialogs.ShowInfo(CutMessage(c_.Msg(kMsgFileMissing) + " " + fileName + " " + c_.Msg(kMsgFileMissing2) + "\r" +
                                   c_.Msg(kMsgFileMissing3)));
    return false;
  }
  std::fclose(probe);
  c_.History.Reset();
  const TFileResult r = LoadDataFile(c_.Tree, false, fileName, c_.Window.Splash());
  c_.Window.ShowStatusCount();
  if (!r.ok()) c_.ShowFileError(kMsgCannotRead, fileName);
  return r.ok();
}

bool TFileCommands::SaveBeforeExit() {
  if (!c_.Tree.Modified) return true;
  std::string& file = c_.Files.CurrentDataFile;
  file = WithHvtExtension(file);
  const TMsgResult answer = c_.Dialogs.MessageBox(
      TMsgKind::Confirmation, CutMessage(c_.Msg(kMsgSaveBeforeExit) + " " + file + "?"), TMsgButtons::YesNoCancel);
  if (answer == TMsgResult::Cancel) return false;
  if (answer == TMsgResult::Yes) {
    const TFileResult r = SaveDataFile(c_.Tree, file);
    // A failed save is reported as any save; the window stays so nothing is lost.
    if (!r.ok()) {
      c_.Dialogs.ShowError(r.reason);
      return false;
    }
    c_.History.Saved();
  }
  c_.Window.ShowCatalogueState();
  return true;
}

}  // namespace hv
