// TFormMain: choosing the registry store, and the stores chosen before.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/codepage.h"
#include "platform/storechoice.h"
#include "registry/registry_access.h"
#include "settings/registrystore.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"

namespace hv {
namespace {
// Numbers into the language pack: the first names the interface text put before the store folder
// in the status bar, and the rest name messages passed to Msg.
constexpr int kTextRegistryStore = 100;
constexpr int kMsgNotAStore = 79;
constexpr int kMsgMakeNewStore = 80;
constexpr int kMsgCannotUseStore = 81;
constexpr int kMsgChooseStore = 82;

// Converts the UTF-8 folder with Utf8ToAnsi and wraps it in double quotes, so a path with spaces
// reads as one name inside a message.
std::string Quoted(const std::string& folder) { return "\"" + Utf8ToAnsi(folder) + "\""; }
}  // namespace

void TFormMain::MIRegistryStoreClick() {
  const std::optional<std::string> folder = dialogs_.SelectFolder(Msg(kMsgChooseStore), RegistryFolder());
  if (folder) UseRegistryStore(*folder);
}

// Returns true only once the store has changed; a refused, declined or failed switch leaves the
// store, the registry object and the view as they were.
bool TFormMain::UseRegistryStore(const std::string& folder) {
  switch (ClassifyStoreFolder(folder)) {
    case TStoreFolderKind::WinePrefix:
    case TStoreFolderKind::Store:
      break;
    // An empty folder becomes a new store only after the user agrees; declining returns false.
    case TStoreFolderKind::Empty:
      if (!dialogs_.Confirm(CutMessage(Quoted(folder) + " " + Msg(kMsgMakeNewStore)))) return false;
      break;
    case TStoreFolderKind::Other:
      dialogs_.ShowError(CutMessage(Quoted(folder) + " " + Msg(kMsgNotAStore)));
      return false;
  }
  std::string error;
  if (!SwitchRegistryStore(folder, &error)) {
    dialogs_.ShowError(CutMessage(Msg(kMsgCannotUseStore) + " " + Quoted(folder) + "\r" + Utf8ToAnsi(error)));
    return false;
  }
  // The window's registry object works on the store current when it was made.
  inspector_.reset();
  // inspector_ keeps a reference to *registry_, so it is dropped before registry_ is replaced and
  // built again afterwards, never left pointing at the old object.
  registry_ = std::make_unique<TNTRegistry>();
  inspector_ = std::make_unique<TEntryInspector>(*registry_, [this](int k) { return Msg(k); });
  // The status caption shows the new folder, and the selected node is read again from the new
  // store.
  ShowRegistryStore();
  TreeView1Click();
  return true;
}

void TFormMain::ShowRegistryStore() {
  const std::string folder = RegistryFolder();
  StatusStore->setText(ToQt(lang_.InterfaceText(kTextRegistryStore) + ": ") + FileNameToQt(folder));
  StatusStore->setToolTip(FileNameToQt(folder));
  FillAboutBox();
}

// Rebuilt each time: the old store items are removed and deleted later, then one checkable item
// per folder from RecentStores is inserted before recentStoresEnd_, in their order.
void TFormMain::MIOptionClick() {
  for (QAction* item : RecentStoreItems) {
    MIOption->removeAction(item);
    item->deleteLater();
  }
  RecentStoreItems.clear();
  const std::string current = RegistryFolder();
  for (const std::string& folder : RecentStores()) {
    auto* item = new QAction(FileNameToQt(folder), MIOption);
    item->setCheckable(true);
    item->setChecked(folder == current);
    // The folder is captured by value, so each item switches to its own folder.
    connect(item, &QAction::triggered, this, [this, folder] { UseRegistryStore(folder); });
    MIOption->insertAction(recentStoresEnd_, item);
    RecentStoreItems.push_back(item);
  }
}

}  // namespace hv
