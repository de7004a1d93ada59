/*
 * Runs one find-next step from the current selection, then either selects and focuses the hit or
 * reports the needle in a message chosen by search mode.
 */
#include "shell/searchcommands.h"

#include "core/textrules.h"
#include "lang/textnumbers.h"

namespace hv {

void TSearchCommands::FindNext(const TFindOptions& options) {
  const TTreeSearch::TResult result = search_.FindNext(options, c_.Window.Selected());
  if (result.found) {
    c_.Window.SelectNode(result.found);
    c_.Window.FocusTree();
    return;
  }
  // Category is the fallback for any mode other than Parameter and Key.
  int message = kMsgCategoryNotFound;
  if (search_.Mode() == TSearchMode::Parameter) message = kMsgParameterNotFound;
  else if (search_.Mode() == TSearchMode::Key) message = kMsgKeyNotFound;
  c_.Dialogs.ShowInfo(CutMessage(c_.Msg(message) + " \"" + result.needle + "\" " + c_.Msg(kMsgNotFoundEnd)));
}

}  // namespace hv
