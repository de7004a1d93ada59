// TFormMain: the "Configuration" command and the settings it stores.
#include "settings/configuration.h"
#include "shell/formconfig.h"
#include "core/textrules.h"
#include "shell/mainform.h"

namespace hv {

void TFormMain::SaveSettings() {
  // What the options hold as the default data file is the current one from
  // now on: the configuration dialog may have set another path.
  files_.CurrentDataFile = settings_.Options.DefaultDAT;
  settings_.SaveSettings(CurrentGeometry(), CurrentToolbars(), Docks());
}

void TFormMain::MIConfigurationClick() {
  TFormConfig FormConfig(*this);
  FormConfig.exec();
  if (!FormConfig.CommitMark()) return;

  const TConfigFields fields = FormConfig.Fields();
  auto error = [this](int message, int hint) { dialogs_.ShowError(CutMessage(Msg(message) + "\r" + Msg(hint))); };
  switch (WriteStartupPassword(*registry_, fields.PasswordOn, PasswordToStore(fields))) {
    case TPasswordWrite::Written:
      break;
    case TPasswordWrite::WriteFailed:
      error(kMsgPasswordWriteFailed, kMsgPasswordWriteFailedHint);
      break;
    case TPasswordWrite::KeyMissing:
      // The program never creates this key; without it the next start cannot
      // check the password, so the program ends through the normal shutdown.
      error(kMsgPasswordKeyMissing, kMsgPasswordKeyMissingHint);
      close();
      break;
  }
}

}  // namespace hv
