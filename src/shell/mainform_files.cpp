// TFormMain: the data file commands, binary and text (save, save subtree,
// load, combine).
#include <QAction>

#include "core/datafile.h"
#include "core/textfile.h"
#include "lang/textnumbers.h"
#include "shell/mainform.h"
#include "shell/recentfilesmenu.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
constexpr const char* kSaveFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat";
constexpr const char* kOpenFilter = "HvTrimmer files|*.hvt|Old HvTrimmer files (*.dat)|*.dat|Any file (*.*)|*.*";
constexpr const char* kTextFilter = "Txt files (*.txt)|*.txt|Any file (*.*)|*.*";
}  // namespace

TFileDialogOptions TFormMain::DataFileDialog(bool save, bool text) const {
  TFileDialogOptions o;
  if (save) {
    o.filter = text ? kTextFilter : kSaveFilter;
    o.initialDir = saveDialogDir_;
    o.overwritePrompt = true;
    o.createPrompt = true;
    o.pathMustExist = true;
  } else {
    o.filter = text ? kTextFilter : kOpenFilter;
    o.initialDir = openDialogDir_;
    o.fileMustExist = true;
  }
  return o;
}

bool TFormMain::SaveCommand(const TTreeNode* subtree, bool text) {
  if (tree_.Empty()) return false;
  const std::optional<std::string> chosen = dialogs_.SaveFile(DataFileDialog(true, text));
  if (!chosen) return false;
  const std::string fileName = WithDefaultExtension(*chosen, text ? ".txt" : ".hvt");
  saveDialogDir_ = FolderOf(fileName);
  // Text files and subtrees leave Modified as it is; only a whole binary save clears it.
  const TFileResult r =
      text ? SaveTextFile(tree_, fileName, subtree) : SaveDataFile(tree_, fileName, subtree);
  if (!r.ok()) {
    dialogs_.ShowError(r.reason);
    return false;
  }
  if (!subtree && !text) recentFiles_->Add(fileName);
  return true;
}

void TFormMain::MISaveClick() { SaveCommand(nullptr, false); }
void TFormMain::MISaveAsTextClick() { SaveCommand(nullptr, true); }

void TFormMain::MISavetreeClick() {
  // Without a selected node there is no subtree to write.
  if (const TTreeNode* node = Selected()) SaveCommand(node, false);
}

void TFormMain::MISavetreeastextClick() {
  if (const TTreeNode* node = Selected()) SaveCommand(node, true);
}

bool TFormMain::LoadCommand(bool combine, bool text) {
  const std::optional<std::string> chosen = dialogs_.OpenFile(DataFileDialog(false, text));
  if (!chosen) return false;
  if (!LoadChosenFile(*chosen, combine, text)) return false;
  // The recent files are data files opened whole; choosing one loads it so.
  if (!combine && !text) recentFiles_->Add(*chosen);
  return true;
}

bool TFormMain::LoadChosenFile(const std::string& chosen, bool combine, bool text) {
  if (text) openDialogDir_ = FolderOf(chosen);
  const TFileResult r =
      text ? LoadTextFile(tree_, combine, chosen, Splash()) : LoadDataFile(tree_, combine, chosen, Splash());
  ShowStatusCount();
  // A text file chosen for loading becomes the current data file whatever the
  // outcome, so the shutdown prompt offers its name with ".hvt".
  if (text) currentDataFile_ = chosen;
  if (r.status == TFileStatus::OpenFailed) {
    dialogs_.ShowError(r.reason);
    TreeView1Click();
    return false;
  }
  if (!r.ok()) {
    ShowMessageFileError(kMsgCannotRead, chosen);
    TreeView1Click();
    return false;
  }
  currentDataFile_ = chosen;
  openDialogDir_ = FolderOf(chosen);
  SelectNode(tree_.First());
  return true;
}

void TFormMain::MILoadClick() { LoadCommand(false, false); }
void TFormMain::MICombineClick() { LoadCommand(true, false); }
void TFormMain::MILoadFormTextClick() { LoadCommand(false, true); }
void TFormMain::MICombineFromTextClick() { LoadCommand(true, true); }

}  // namespace hv
