/*
 * The listing commands of "File". The text file and the HTM page are written to a name the user
 * picks in a save dialog that starts in the program folder. The all-keys page and the live state
 * page are written into the output folder and then opened through OpenDocument with the stored
 * launcher. Any write failure or failed opening is reported with CutMessage through the context's
 * dialogs.
 */
#include "shell/listingcommands.h"

#include "core/datafile.h"
#include "core/listing.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "registry/inspection.h"
#include "registry/livereport.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
constexpr const char* kAllKeysPage = "allkeys.htm";
constexpr const char* kLiveStatePage = "livestate.htm";
constexpr const char* kListFilter = "Txt files (*.txt)|*.txt|Any file (*.*)|*.*";
constexpr const char* kPageFilter = "HTM files (*.htm)|*.htm";
}  // namespace

// Shared save dialog options: start in the program folder, ask before overwriting or creating a
// file, and require an existing path.
TFileDialogOptions TListingCommands::ListingDialog(const char* filter) const {
  TFileDialogOptions o;
  o.filter = filter;
  o.initialDir = c_.ProgramDir;
  o.overwritePrompt = true;
  o.createPrompt = true;
  o.pathMustExist = true;
  return o;
}

void TListingCommands::ListToTextFile(bool maintainer) {
  // A maintainer command: the menu hides it otherwise, and it refuses itself.
  if (!maintainer || c_.Tree.Empty()) return;
  const std::optional<std::string> chosen = c_.Dialogs.SaveFile(ListingDialog(kListFilter));
  if (!chosen) return;
  const std::string fileName = WithDefaultExtension(*chosen, ".txt");
  // The folder is remembered before the write, so it is kept even when the write then fails.
  c_.Files.SaveDialogDir = FolderOf(fileName);
  const TFileResult r = WriteItemList(c_.Tree, fileName);
  if (!r.ok()) c_.Dialogs.ShowError(CutMessage(r.reason));
}

void TListingCommands::ListToHtmFile() {
  if (c_.Tree.Empty()) return;
  const std::optional<std::string> chosen = c_.Dialogs.SaveFile(ListingDialog(kPageFilter));
  if (!chosen) return;
  const TFileResult r = WriteItemPage(c_.Tree, WithDefaultExtension(*chosen, ".htm"));
  if (!r.ok()) c_.Dialogs.ShowError(CutMessage(r.reason));
}

void TListingCommands::OpenPage(const char* page) {
  // outputDir_ is called on each opening, so the folder is read anew every time. A failure names
  // the page after the message.
  if (!OpenDocument(c_.Dialogs, "open", outputDir_() + page, "", launcher_))
    c_.Dialogs.ShowError(CutMessage(c_.Msg(kMsgPageNotOpened) + " " + page));
}

void TListingCommands::ViewDescriptionOfAllKeys() {
  // The same page writer as ListToHtmFile, but to a fixed name in the output folder, overwritten
  // on each call. An empty tree is not checked here.
  const TFileResult r = WriteItemPage(c_.Tree, outputDir_() + kAllKeysPage);
  if (!r.ok()) {
    c_.Dialogs.ShowError(CutMessage(r.reason));
    return;
  }
  OpenPage(kAllKeysPage);
}

void TListingCommands::ViewLiveState() {
  // A registry object and inspector of its own: the entry view keeps showing
  // the selected node.
  TNTRegistry registry;
  TEntryInspector inspector(registry, c_.MessageText);
  // The report is collected first and then written. A failed write leaves the page unopened.
  const TFileResult r =
      WriteLiveReport(CollectLiveReport(c_.Tree, inspector), c_.MessageText, outputDir_() + kLiveStatePage);
  if (!r.ok()) {
    c_.Dialogs.ShowError(CutMessage(r.reason));
    return;
  }
  OpenPage(kLiveStatePage);
}

}  // namespace hv
