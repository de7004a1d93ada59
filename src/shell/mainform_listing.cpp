// TFormMain: the item listings (text list, HTM page, the page of all keys).
#include <QAction>

#include "core/datafile.h"
#include "core/listing.h"
#include "core/textrules.h"
#include "registry/livereport.h"
#include "shell/mainform.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
// Writes listings of the tree's items: a text list or HTM page at a path the user chooses, and two
// pages with fixed names in the output folder that are then opened, one describing all keys and
// one reporting live registry state. Each command writes through a core writer returning a
// TFileResult and shows the cut reason when that fails; the two viewing commands also report a
// page the shell could not open.
constexpr int kMsgPageNotOpened = 59;
constexpr const char* kAllKeysPage = "allkeys.htm";
constexpr const char* kLiveStatePage = "livestate.htm";
constexpr const char* kListFilter = "Txt files (*.txt)|*.txt|Any file (*.*)|*.*";
constexpr const char* kPageFilter = "HTM files (*.htm)|*.htm";
}  // namespace

// Listing save dialogs always start in the program folder and ask before overwriting an existing
// file or creating a new one.
TFileDialogOptions TFormMain::ListingDialog(const char* filter) const {
  TFileDialogOptions o;
  o.filter = filter;
  o.initialDir = programDir_;
  o.overwritePrompt = true;
  o.createPrompt = true;
  o.pathMustExist = true;
  return o;
}

void TFormMain::miListAllItemsToTextFileClick() {
  // A maintainer command: the menu hides it otherwise, and it refuses itself.
  if (!maintainer_ || tree_.Empty()) return;
  const std::optional<std::string> chosen = dialogs_.SaveFile(ListingDialog(kListFilter));
  if (!chosen) return;
  const std::string fileName = WithDefaultExtension(*chosen, ".txt");
  // The chosen folder becomes the starting folder of the data file save dialog; this listing
  // dialog still starts in the program folder.
  saveDialogDir_ = FolderOf(fileName);
  const TFileResult r = WriteItemList(tree_, fileName);
  if (!r.ok()) dialogs_.ShowError(CutMessage(r.reason));
}

void TFormMain::miListAllItemsToHTMFileClick() {
  if (tree_.Empty()) return;
  const std::optional<std::string> chosen = dialogs_.SaveFile(ListingDialog(kPageFilter));
  if (!chosen) return;
  const TFileResult r = WriteItemPage(tree_, WithDefaultExtension(*chosen, ".htm"));
  if (!r.ok()) dialogs_.ShowError(CutMessage(r.reason));
}

void TFormMain::miViewdescriptionofallkeysClick() {
  // The name is fixed, so no dialog is shown and each view writes the same file.
  const std::string page = OutputDir() + kAllKeysPage;
  const TFileResult r = WriteItemPage(tree_, page);
  if (!r.ok()) {
    dialogs_.ShowError(CutMessage(r.reason));
    return;
  }
  // Opening is tried only once the page has been written.
  if (!OpenDocument(dialogs_, "open", page, "", shellLauncher))
    dialogs_.ShowError(CutMessage(Msg(kMsgPageNotOpened) + " " + kAllKeysPage));
}

void TFormMain::miViewLiveStateClick() {
  // A registry object and inspector of its own: the entry view keeps showing
  // the selected node.
  TNTRegistry registry;
  auto message = [this](int k) { return Msg(k); };
  TEntryInspector inspector(registry, message);
  const std::string page = OutputDir() + kLiveStatePage;
  const TFileResult r = WriteLiveReport(CollectLiveReport(tree_, inspector), message, page);
  if (!r.ok()) {
    dialogs_.ShowError(CutMessage(r.reason));
    return;
  }
  if (!OpenDocument(dialogs_, "open", page, "", shellLauncher))
    dialogs_.ShowError(CutMessage(Msg(kMsgPageNotOpened) + " " + kLiveStatePage));
}

}  // namespace hv
