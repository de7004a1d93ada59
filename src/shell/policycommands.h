#pragma once
// "Tools > Import policy templates...": Group Policy templates (a
// PolicyDefinitions folder or chosen .admx files, in one of the languages
// beside them) combined into the open catalogue as "Combine" does.
#include <string>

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

  TCommandContext c_;
  std::string title_;
  std::string packLanguage_;
};

}  // namespace hv
