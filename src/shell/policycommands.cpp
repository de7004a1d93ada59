/*
 * Runs the policy template import. The user picks a folder or .admx files, the files are found, a
 * text language is chosen and a version for new items is taken. The templates are then imported
 * into a fresh tree under a splash, and that tree is combined into the open catalogue. Each step
 * returns early on a cancel or an error; errors pass through CutMessage, with UTF-8 texts
 * converted to ANSI. On success the open-dialog folder, the status count and the selection are
 * refreshed, and a summary of policies read, entries added and policies skipped is shown.
 */
#include "shell/policycommands.h"

#include <optional>
#include <vector>

#include "core/datafile.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "platform/codepage.h"
#include "policy/policyimport.h"
#include "policy/templatefiles.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
constexpr const char* kTemplateFilter = "Policy templates (*.admx)|*.admx|Any file (*.*)|*.*";

// Only ASCII letters are lowered and other bytes stay as they are, so language names compare
// case-insensitively only in their ASCII letters.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The caption without its "&" and "...", as a dialog title.
std::string DialogTitle(std::string caption) {
  // For example, "&Import policy templates..." becomes "Import policy templates"; trailing dots
  // and spaces are removed together.
  std::erase(caption, '&');
  while (!caption.empty() && (caption.back() == '.' || caption.back() == ' ')) caption.pop_back();
  return caption;
}

// The language offered first: the pack's own, else en-US, else the first.
std::size_t PreferredLanguage(const std::vector<std::string>& languages, const std::string& packLanguage) {
  // The pack's language is searched across the whole list before en-US is. An empty pack language
  // is skipped, and 0 is returned when neither matches.
  for (const std::string& wanted : {packLanguage, std::string("en-US")})
    for (std::size_t i = 0; i < languages.size(); ++i)
      if (!wanted.empty() && Lower(languages[i]) == Lower(wanted)) return i;
  return 0;
}
}  // namespace

TPolicyImportCommand::TPolicyImportCommand(TCommandContext context, std::string title, std::string packLanguage)
    : c_(std::move(context)), title_(DialogTitle(std::move(title))), packLanguage_(std::move(packLanguage)) {}

std::vector<std::string> TPolicyImportCommand::ChooseInputs() {
  // A whole PolicyDefinitions folder, or templates picked one by one.
  const TMsgResult how =
      c_.Dialogs.MessageBox(TMsgKind::Confirmation, c_.Msg(kMsgFolderOrFiles), TMsgButtons::YesNoCancel);
  if (how == TMsgResult::Yes) {
    if (const auto folder = c_.Dialogs.SelectFolder(title_, c_.Files.OpenDialogDir)) return {*folder};
  } else if (how == TMsgResult::No) {
    TFileDialogOptions o;
    o.title = title_;
    o.filter = kTemplateFilter;
    o.initialDir = c_.Files.OpenDialogDir;
    o.fileMustExist = true;
    return c_.Dialogs.OpenFiles(o);
  }
  return {};
}

std::optional<std::string> TPolicyImportCommand::ChooseLanguage(const std::vector<std::string>& files) {
  const std::vector<std::string> languages = policy::TemplateLanguages(files);
  if (languages.empty()) {
    c_.Dialogs.ShowError(CutMessage(c_.Msg(kMsgNoLanguage) + " " + FolderOf(files.front())));
    return std::nullopt;
  }
  const std::size_t preferred = PreferredLanguage(languages, packLanguage_);
  // With a single language no question is asked, and preferred is then 0 whether or not it
  // matched.
  if (languages.size() == 1) return languages[preferred];
  const std::optional<std::size_t> answer =
      c_.Dialogs.ChooseItem(title_, c_.Msg(kMsgChooseLanguage), languages, preferred);
  // An index outside the list counts as a cancel.
  if (!answer || *answer >= languages.size()) return std::nullopt;
  return languages[*answer];
}

void TPolicyImportCommand::Execute() {
  const std::vector<std::string> inputs = ChooseInputs();
  if (inputs.empty()) return;

  std::vector<std::string> files;
  std::string error;
  if (!policy::FindAdmxFiles(inputs, files, &error)) {
    c_.Dialogs.ShowError(CutMessage(c_.Msg(kMsgImportFailed) + " " + Utf8ToAnsi(error)));
    return;
  }
  const std::optional<std::string> language = ChooseLanguage(files);
  if (!language) return;
  // Imported records are new items: they get the version a new item gets.
  const std::optional<std::string> version = c_.Tree.NextItemVersion(&error);
  if (!version) {
    c_.Dialogs.ShowError(CutMessage(error));
    return;
  }

  policy::TImportOptions options;
  options.language = *language;
  options.version = *version;
  TDataTree imported;
  policy::TImportResult r;
  {
    // The splash covers both the import and the combine. The catalogue is combined only when the
    // whole import succeeded, so after a failure CombineTree is never called.
    TBusyScope splash(c_.Window.Splash(), kMsgImportingSplash);
    r = policy::ImportPolicyTemplates(files, options, imported);
    if (r.ok) CombineTree(c_.Tree, imported);
  }
  if (!r.ok) {
    c_.Dialogs.ShowError(CutMessage(c_.Msg(kMsgImportFailed) + " " + Utf8ToAnsi(r.error)));
    return;
  }
  // The next folder or file dialog opens where the first of these templates was found.
  c_.Files.OpenDialogDir = FolderOf(files.front());
  c_.Window.ShowStatusCount();
  c_.Window.SelectNode(c_.Tree.First());
  std::string summary = c_.Msg(kMsgPoliciesRead) + " " + std::to_string(r.policiesRead) + "\r" +
                        c_.Msg(kMsgEntriesAdded) + " " + std::to_string(r.entriesWritten) + "\r" +
                        c_.Msg(kMsgPoliciesSkipped) + " " + std::to_string(r.PoliciesSkipped());
  // The first reason says what kind of thing was left out; hvtool admx lists them all.
  if (!r.skipped.empty()) summary += "\r" + Utf8ToAnsi(r.skipped.front());
  c_.Dialogs.ShowInfo(CutMessage(summary));
}

}  // namespace hv
