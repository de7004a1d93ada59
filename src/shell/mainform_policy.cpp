// TFormMain: "Tools > Import policy templates..." — Group Policy templates
// (a PolicyDefinitions folder or chosen .admx files, in one of the languages
// beside them) combined into the open catalogue as "Combine" does.
#include <QAction>

#include <optional>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "platform/codepage.h"
#include "policy/policyimport.h"
#include "policy/templatefiles.h"
#include "shell/mainform.h"
#include "shell/startup_rules.h"

namespace hv {

namespace {
constexpr const char* kTemplateFilter = "Policy templates (*.admx)|*.admx|Any file (*.*)|*.*";

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The caption without its "&" and "...", as a dialog title.
std::string DialogTitle(std::string caption) {
  std::erase(caption, '&');
  while (!caption.empty() && (caption.back() == '.' || caption.back() == ' ')) caption.pop_back();
  return caption;
}

// The language offered first: the pack's own, else en-US, else the first.
std::size_t PreferredLanguage(const std::vector<std::string>& languages, const std::string& packLanguage) {
  for (const std::string& wanted : {packLanguage, std::string("en-US")})
    for (std::size_t i = 0; i < languages.size(); ++i)
      if (!wanted.empty() && Lower(languages[i]) == Lower(wanted)) return i;
  return 0;
}
}  // namespace

void TFormMain::miImportPolicyTemplatesClick() {
  const std::string title = DialogTitle(lang_.InterfaceText(kTxtImportPolicyTemplates));
  // A whole PolicyDefinitions folder, or templates picked one by one.
  const TMsgResult how = dialogs_.MessageBox(TMsgKind::Confirmation, Msg(kMsgFolderOrFiles), TMsgButtons::YesNoCancel);
  std::vector<std::string> inputs;
  if (how == TMsgResult::Yes) {
    if (const auto folder = dialogs_.SelectFolder(title, openDialogDir_)) inputs.push_back(*folder);
  } else if (how == TMsgResult::No) {
    TFileDialogOptions o;
    o.title = title;
    o.filter = kTemplateFilter;
    o.initialDir = openDialogDir_;
    o.fileMustExist = true;
    inputs = dialogs_.OpenFiles(o);
  }
  if (inputs.empty()) return;

  std::vector<std::string> files;
  std::string error;
  if (!policy::FindAdmxFiles(inputs, files, &error)) {
    dialogs_.ShowError(CutMessage(Msg(kMsgImportFailed) + " " + Utf8ToAnsi(error)));
    return;
  }
  const std::vector<std::string> languages = policy::TemplateLanguages(files);
  if (languages.empty()) {
    dialogs_.ShowError(CutMessage(Msg(kMsgNoLanguage) + " " + FolderOf(files.front())));
    return;
  }
  std::size_t chosen = PreferredLanguage(languages, lang_.InterfaceText(kTxtTemplateLanguage));
  if (languages.size() > 1) {
    const std::optional<std::size_t> answer = dialogs_.ChooseItem(title, Msg(kMsgChooseLanguage), languages, chosen);
    if (!answer || *answer >= languages.size()) return;
    chosen = *answer;
  }
  // Imported records are new items: they get the version a new item gets.
  const std::optional<std::string> version = tree_.NextItemVersion(&error);
  if (!version) {
    dialogs_.ShowError(CutMessage(error));
    return;
  }

  policy::TImportOptions options;
  options.language = languages[chosen];
  options.version = *version;
  TDataTree imported;
  policy::TImportResult r;
  {
    TBusyScope splash(Splash(), kMsgImportingSplash);
    r = policy::ImportPolicyTemplates(files, options, imported);
    if (r.ok) CombineTree(tree_, imported);
  }
  if (!r.ok) {
    dialogs_.ShowError(CutMessage(Msg(kMsgImportFailed) + " " + Utf8ToAnsi(r.error)));
    return;
  }
  openDialogDir_ = FolderOf(files.front());
  ShowStatusCount();
  SelectNode(tree_.First());
  std::string summary = Msg(kMsgPoliciesRead) + " " + std::to_string(r.policiesRead) + "\r" +
                        Msg(kMsgEntriesAdded) + " " + std::to_string(r.entriesWritten) + "\r" +
                        Msg(kMsgPoliciesSkipped) + " " + std::to_string(r.PoliciesSkipped());
  // The first reason says what kind of thing was left out; hvtool admx lists them all.
  if (!r.skipped.empty()) summary += "\r" + Utf8ToAnsi(r.skipped.front());
  dialogs_.ShowInfo(CutMessage(summary));
}

}  // namespace hv
