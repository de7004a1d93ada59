#pragma once
// The item listings of "File": every item to a text file (a maintainer
// command), to an HTM page, the page of all key descriptions and the page
// of every entry's live state, the last two opened through the desktop.
#include <functional>
#include <string>

#include "platform/shellopen.h"
#include "shell/commandcontext.h"

namespace hv {

class TListingCommands {
 public:
  // outputDir gives the folder the program writes to (made when missing);
  // launcher is how pages are opened, read at each command.
  TListingCommands(TCommandContext context, std::function<std::string()> outputDir, const TShellLauncher& launcher)
      : c_(std::move(context)), outputDir_(std::move(outputDir)), launcher_(launcher) {}

  // Refused (silently) unless maintainer is set.
  void ListToTextFile(bool maintainer);
  void ListToHtmFile();
  void ViewDescriptionOfAllKeys();
  void ViewLiveState();

 private:
  TFileDialogOptions ListingDialog(const char* filter) const;
  // Opens the page written to the output folder, or says it could not.
  void OpenPage(const char* page);

  TCommandContext c_;
  std::function<std::string()> outputDir_;
  const TShellLauncher& launcher_;
};

}  // namespace hv
