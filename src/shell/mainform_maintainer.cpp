// TFormMain: the maintainer commands of "Text files" — the translation
// conversion of a text data file and the version check that marks which
// entries exist on the running system.
#include <QAction>

#include <optional>
#include <string>

#include "core/translation.h"
#include "registry/versioncheck.h"
#include "shell/mainform.h"

namespace hv {

namespace {
constexpr const char* kTranslationFilter = "Txt files (*.txt)|*.txt";

// The open dialog as the load commands use it, started in the program folder.
std::optional<std::string> ChooseTextDataFile(TDialogs& dialogs, const std::string& programDir) {
  TFileDialogOptions o;
  o.filter = kTranslationFilter;
  o.initialDir = programDir;
  o.fileMustExist = true;
  return dialogs.OpenFile(o);
}
}  // namespace

void TFormMain::MIConvertfortranslateClick() {
  const std::optional<std::string> source = ChooseTextDataFile(dialogs_, programDir_);
  if (!source) return;
  const TTranslationResult r = ConvertForTranslate(*source);
  if (!r.ok) dialogs_.ShowError(r.reason);
}

void TFormMain::MIConvertaftertranslateClick() {
  // The source file is chosen, not its translation: FILE.1 is read beside it.
  const std::optional<std::string> source = ChooseTextDataFile(dialogs_, programDir_);
  if (!source) return;
  const TTranslationResult r = ConvertAfterTranslate(*source);
  if (!r.ok) {
    dialogs_.ShowError(r.reason);
  } else if (!r.LinesMatch()) {
    // Written all the same, but a cut or padded translation must not pass
    // for a good one.
    dialogs_.MessageBox(TMsgKind::Warning, TranslationMismatchText(r, Msg(kMsgTranslationMismatch)), TMsgButtons::Ok);
  }
}

void TFormMain::MIChck_for_existing_parameters_in_this_Windows_version_and_markClick() {
  const std::optional<TOSVersionInfo> info = versionSource ? versionSource() : GetVersionExA();
  if (!info) return;
  const std::string systemString = SystemString(*info);
  // The whole instructions: the example the user copies comes last.
  dialogs_.MessageBox(TMsgKind::Information, SystemParametersText(*info), TMsgButtons::Ok);

  const TStoredSystemStrings stored = ReadStoredSystemStrings(kSettingsKey);
  try {
    CheckAndMarkEntries(tree_, *inspector_, systemString, stored);
  } catch (const ERegistryException& e) {
    // Entries checked before this one keep their marks.
    ReportException(e);
  }
  // The inspection showed each entry in turn; the view and the current entry
  // that "Modify registry" writes by must describe the selected node again.
  TreeView1Click();
}

}  // namespace hv
