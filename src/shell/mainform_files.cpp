// TFormMain: the binary data file commands (save, save subtree, load, combine).
#include <QAction>

#include "core/datafile.h"
#include "shell/mainform.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
constexpr int kMsgCannotRead = 6;
constexpr const char* kSaveFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat";
constexpr const char* kOpenFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat|Any file (*.*)|*.*";
}  // namespace

TFileDialogOptions TFormMain::DataFileDialog(bool save) const {
  TFileDialogOptions o;
  if (save) {
    o.filter = kSaveFilter;
    o.initialDir = saveDialogDir_;
    o.overwritePrompt = true;
    o.createPrompt = true;
    o.pathMustExist = true;
  } else {
    o.filter = kOpenFilter;
    o.initialDir = openDialogDir_;
    o.fileMustExist = true;
  }
  return o;
}

bool TFormMain::SaveCommand(const TTreeNode* subtree) {
  if (tree_.Empty()) return false;
  const std::optional<std::string> chosen = dialogs_.SaveFile(DataFileDialog(true));
  if (!chosen) return false;
  const std::string fileName = WithDefaultExtension(*chosen);
  saveDialogDir_ = FolderOf(fileName);
  const TFileResult r = SaveDataFile(tree_, fileName, subtree);
  if (!r.ok()) {
    dialogs_.ShowError(r.reason);
    return false;
  }
  return true;
}

void TFormMain::MISaveClick() { SaveCommand(nullptr); }

void TFormMain::MISavetreeClick() {
  // Without a selected node there is no subtree to write.
  if (const TTreeNode* node = Selected()) SaveCommand(node);
}

bool TFormMain::LoadCommand(bool combine) {
  const std::optional<std::string> chosen = dialogs_.OpenFile(DataFileDialog(false));
  if (!chosen) return false;
  const TFileResult r =
      LoadDataFile(tree_, combine, *chosen, Splash());
  ShowStatusCount();
  if (r.status == TFileStatus::OpenFailed) {
    dialogs_.ShowError(r.reason);
    TreeView1Click();
    return false;
  }
  if (!r.ok()) {
    ShowMessageFileError(kMsgCannotRead, *chosen);
    TreeView1Click();
    return false;
  }
  currentDataFile_ = *chosen;
  settings_.Options.DefaultDAT = *chosen;
  openDialogDir_ = FolderOf(*chosen);
  SelectNode(tree_.First());
  return true;
}

void TFormMain::MILoadClick() { LoadCommand(false); }
void TFormMain::MICombineClick() { LoadCommand(true); }

}  // namespace hv
