#pragma once
// The three commands that change the live registry at the location the
// entry view shows: write the value field into the parameter (creating a
// missing key on request), delete the parameter, delete the key with its
// subtree. Each puts an undo record in front of the day's backup
// file before they change anything. The main window hands in the texts of
// its fields as they stand and is called back to show the new state.
#include <functional>
#include <string>
#include <string_view>

#include "lang/textnumbers.h"
#include "platform/dialogs.h"
#include "registry/ntregistry.h"

namespace hv {

// ERootKey, EKey and EditPar as they stand.
struct TEntryLocation {
  std::string RootKey;
  std::string Key;
  std::string Parameter;
};

// What the commands need of the entry view.
struct TEntryViewHooks {
  std::function<void(const TEntryLocation&)> Inspect;  // read the live state at the location
  std::function<void()> Refresh;                        // show the selected node again (TreeView1Click)
};

class TApplyCommands {
 public:
  using TMessageText = std::function<std::string(int)>;

  // registry is the window's shared registry object; backupFolder ends with
  // a separator and backupName is the day's backup file name.
  TApplyCommands(TNTRegistry& registry, TDialogs& dialogs, TMessageText messageText, std::string backupFolder,
                 std::string backupName, TEntryViewHooks view);

  std::string BackupPath() const { return backupFolder_ + backupName_; }

  // "Modify registry": fieldText is EditValue's text, kind the current
  // entry's Kind as the last inspection left it, hex the Hex box. A String
  // written over a live REG_EXPAND_SZ stays REG_EXPAND_SZ.
  void Modify(const TEntryLocation& at, std::string_view fieldText, uint8_t kind, bool hex);
  // "Delete key parameter".
  void DeleteParameter(const TEntryLocation& at);
  // "Delete subkey": puts a record of the whole subtree in front of the
  // backup file first, and refuses (with a message) a subtree that cannot be
  // recorded exactly. A key text that names the root key itself (empty, or
  // nothing but "\") is refused without a question.
  void DeleteSubkey(const TEntryLocation& at);

 private:
  std::string Msg(int number) const { return messageText_(number); }
  void Error(const std::string& text);
  // Points the shared object at the root named by the text, with no key open.
  RegHandle UseRoot(const std::string& rootText);
  // Empty when a change at the key could be made now; else the registry's
  // reason (a running Wine, a read-only key).
  std::string ChangeRefused(RegHandle root, const std::string& key);
  // The first key of the key text's path that does not exist, in normal form.
  std::string TopmostMissingKey(const std::string& key);

  TNTRegistry& registry_;
  TDialogs& dialogs_;
  TMessageText messageText_;
  std::string backupFolder_;
  std::string backupName_;
  TEntryViewHooks view_;
};

}  // namespace hv
