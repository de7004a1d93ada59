#include "shell/maintainercommands.h"

#include <optional>
#include <string>

#include "core/translation.h"
#include "lang/textnumbers.h"
#include "registry/versioncheck.h"
#include "settings/settingsstore.h"

namespace hv {

namespace {
constexpr const char* kTranslationFilter = "Txt files (*.txt)|*.txt";
}  // namespace

// The open dialog as the load commands use it, started in the program folder.
std::optional<std::string> TMaintainerCommands::ChooseTextDataFile() {
  TFileDialogOptions o;
  o.filter = kTranslationFilter;
  o.initialDir = c_.ProgramDir;
  o.fileMustExist = true;
  return c_.Dialogs.OpenFile(o);
}

void TMaintainerCommands::ConvertForTranslate() {
  const std::optional<std::string> source = ChooseTextDataFile();
  if (!source) return;
  const TTranslationResult r = hv::ConvertForTranslate(*source);
  if (!r.ok) c_.Dialogs.ShowError(r.reason);
}

void TMaintainerCommands::ConvertAfterTranslate() {
  const std::optional<std::string> source = ChooseTextDataFile();
  if (!source) return;
  const TTranslationResult r = hv::ConvertAfterTranslate(*source);
  if (!r.ok) {
    c_.Dialogs.ShowError(r.reason);
  } else if (!r.LinesMatch()) {
    // Written all the same, but a cut or padded translation must not pass
    // for a good one.
    c_.Dialogs.MessageBox(TMsgKind::Warning, TranslationMismatchText(r, c_.Msg(kMsgTranslationMismatch)),
                          TMsgButtons::Ok);
  }
}

void TMaintainerCommands::CheckExistingParameters() {
  const std::optional<TOSVersionInfo> info = versionSource_ ? versionSource_() : GetVersionExA();
  if (!info) return;
  const std::string systemString = SystemString(*info);
  // The whole instructions: the example the user copies comes last.
  c_.Dialogs.MessageBox(TMsgKind::Information, SystemParametersText(*info), TMsgButtons::Ok);

  const TStoredSystemStrings stored = ReadStoredSystemStrings(kSettingsKey);
  try {
    CheckAndMarkEntries(c_.Tree, inspector_(), systemString, stored);
  } catch (const ERegistryException& e) {
    // Entries checked before this one keep their marks.
    c_.Dialogs.ShowError(e.what());
  }
  // The inspection showed each entry in turn; the view and the current entry
  // that "Modify registry" writes by must describe the selected node again.
  c_.Window.ShowSelected();
}

}  // namespace hv
