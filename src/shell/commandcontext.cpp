/*
 * Shows a numbered pack message, a space and a file name as an error box.
 */
#include "shell/commandcontext.h"

#include "core/textrules.h"

namespace hv {

void TCommandContext::ShowFileError(int message, const std::string& fileName) const {
  Dialogs.ShowError(CutMessage(Msg(message) + " " + fileName));
}

}  // namespace hv
