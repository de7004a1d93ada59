#pragma once
// "Tools > Import policy templates...": Group Policy templates (a
// PolicyDefinitions folder or chosen .admx files, in one of the languages
// beside them) combined into the open catalogue as "Combine" does.
#include <optional>
#include <string>
#include <vector>

#include "shell/commandcontext.h"

namespace hv {

class TPolicyImportCommand {
 public:
  // title is the command's caption; packLanguage the template language the
  // pack prefers (offered first).
  TPolicyImportCommand(TCommandContext context, std::string title, std::string packLanguage);

  void Execute();

 private:
  // The templates the user picks: a folder or files; empty when cancelled.
  std::vector<std::string> ChooseInputs();
  // The language of the templates' texts: the only one, or the one the user
  // chooses (the pack's offered first); none when there is none or cancelled.
  std::optional<std::string> ChooseLanguage(const std::vector<std::string>& files);

  TCommandContext c_;
  std::string title_;
  std::string packLanguage_;
};

}  // namespace hv
