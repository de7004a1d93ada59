/*
 * Choose asks for a folder, starting at the one in use, and passes it to Use. Use classifies the
 * folder, asks or refuses according to its kind, then switches the registry store and finally runs
 * the switched callback. Folder names go into messages through Utf8ToAnsi, matching the messages'
 * code page.
 */
#include "shell/storecommands.h"

#include "core/textrules.h"
#include "lang/textnumbers.h"
#include "platform/codepage.h"
#include "platform/storechoice.h"
#include "registry/registry_access.h"
#include "settings/registrystore.h"

namespace hv {

namespace {
std::string Quoted(const std::string& folder) { return "\"" + Utf8ToAnsi(folder) + "\""; }
}  // namespace

void TStoreCommands::Choose() {
  const std::optional<std::string> folder = c_.Dialogs.SelectFolder(c_.Msg(kMsgChooseStore), RegistryFolder());
  if (folder) Use(*folder);
}

bool TStoreCommands::Use(const std::string& folder) {
  switch (ClassifyStoreFolder(folder)) {
    case TStoreFolderKind::WinePrefix:
    case TStoreFolderKind::Store:
      break;
    // Only an empty folder needs consent; Wine prefixes and existing stores go straight to the
    // switch.
    case TStoreFolderKind::Empty:
      if (!c_.Dialogs.Confirm(CutMessage(Quoted(folder) + " " + c_.Msg(kMsgMakeNewStore)))) return false;
      break;
    case TStoreFolderKind::Other:
      c_.Dialogs.ShowError(CutMessage(Quoted(folder) + " " + c_.Msg(kMsgNotAStore)));
      return false;
  }
  std::string error;
  if (!SwitchRegistryStore(folder, &error)) {
    c_.Dialogs.ShowError(
        CutMessage(c_.Msg(kMsgCannotUseStore) + " " + Quoted(folder) + "\r" + Utf8ToAnsi(error)));
    return false;
  }
  // Reached only after a successful switch; every refusal or failure returns false before the
  // callback runs.
  switched_();
  return true;
}

std::vector<TStoreCommands::TRecentStore> TStoreCommands::RecentStores() const {
  const std::string current = RegistryFolder();
  std::vector<TRecentStore> stores;
  // Current marks the entry whose folder string equals the one in use exactly.
  for (const std::string& folder : hv::RecentStores()) stores.push_back({folder, folder == current});
  return stores;
}

}  // namespace hv
