#pragma once
// The maintainer commands of "Text files": the translation conversion of a
// text data file (before and after translating) and the check that marks
// which entries exist on the running system.
#include <functional>

#include "platform/osversion.h"
#include "registry/inspection.h"
#include "shell/commandcontext.h"

namespace hv {

class TMaintainerCommands {
 public:
  // inspector gives the entry view's inspector (it changes with the store);
  // versionSource is read at each check (the system's own when empty).
  TMaintainerCommands(TCommandContext context, std::function<TEntryInspector&()> inspector,
                      const TOSVersionSource& versionSource)
      : c_(std::move(context)), inspector_(std::move(inspector)), versionSource_(versionSource) {}

  void ConvertForTranslate();
  // The source file is chosen, not its translation: FILE.1 is read beside it.
  void ConvertAfterTranslate();
  void CheckExistingParameters();

 private:
  std::optional<std::string> ChooseTextDataFile();

  TCommandContext c_;
  std::function<TEntryInspector&()> inspector_;
  const TOSVersionSource& versionSource_;
};

}  // namespace hv
