#include "registry/applycommands.h"

#include <optional>
#include <utility>

#include "core/regitem.h"
#include "core/textrules.h"
#include "platform/codepage.h"
#include "platform/hivestore.h"
#include "registry/inspection.h"
#include "registry/keypath.h"
#include "registry/regchanges.h"
#include "registry/rootkeys.h"
#include "registry/undorecord.h"
#include "registry/undosteps.h"
#include "registry/valuetext.h"

namespace hv {
namespace {

int WriteFailedMessage(TValueDataType type) {
  switch (type) {
    case TValueDataType::Binary: return kMsgWriteBinaryFailed;
    case TValueDataType::Integer: return kMsgWriteIntegerFailed;
    default: return kMsgWriteStringFailed;
  }
}

// An empty path, or one of "\" alone, names the root key itself.
bool NamesRootKey(std::string_view key) { return key.find_first_not_of('\\') == key.npos; }

// A key text as the commands open it with no key open: from the root, one
// leading "\" meaning just that.
std::u16string KeyBelowRoot(std::string_view key) {
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return AnsiToUtf16(key);
}

}  // namespace

TApplyCommands::TApplyCommands(TNTRegistry& registry, TDialogs& dialogs, TMessageText messageText,
                               std::string backupFolder, std::string backupName, TEntryViewHooks view)
    : registry_(registry),
      dialogs_(dialogs),
      messageText_(std::move(messageText)),
      backupFolder_(std::move(backupFolder)),
      backupName_(std::move(backupName)),
      view_(std::move(view)) {}

void TApplyCommands::Error(const std::string& text) { dialogs_.ShowError(CutMessage(text)); }

std::string TApplyCommands::ChangeRefused(RegHandle root, const std::string& key) {
  auto* store = dynamic_cast<THiveStore*>(&registry_.Backend());
  if (!store) return {};
  const long rc = store->CheckChange(root, KeyBelowRoot(key));
  // A path the registry cannot even name fails on its own, as before.
  if (rc != kERROR_LOCK_VIOLATION && rc != kERROR_ACCESS_DENIED) return {};
  return store->LastError();
}

std::string TApplyCommands::TopmostMissingKey(const std::string& key) {
  const std::u16string path = KeyBelowRoot(key);
  if (!path.empty() && path.front() == u'\\') return key;  // cannot be created anyway
  const std::u16string normal = NormalKeyPath(path);
  for (std::size_t end = 0; end != std::u16string::npos;) {
    end = normal.find(u'\\', end + 1);
    const std::string prefix = Utf16ToAnsi(normal.substr(0, end));
    if (!registry_.KeyExists("\\" + prefix)) return prefix;
  }
  return Utf16ToAnsi(normal);
}

RegHandle TApplyCommands::UseRoot(const std::string& rootText) {
  // Other commands use the shared object too: its root and current key are
  // whatever they left.
  const RegHandle root = RootKeyFromName(rootText);
  registry_.SetRootKey(root);
  registry_.CloseKey();
  return root;
}

void TApplyCommands::Modify(const TEntryLocation& at, std::string_view fieldText, uint8_t kind, bool hex) {
  const TUndoStep step;  // the records of one command are taken back together
  const std::string backup = BackupPath();
  const std::string where = at.RootKey + at.Key;
  TKeyCloser closer(registry_);
  std::string error;

  RegHandle root = UseRoot(at.RootKey);
  // Nothing is recorded for a change the registry would refuse (a running
  // Wine would also hold newer values than its files).
  if (const std::string refused = ChangeRefused(root, at.Key); !refused.empty()) {
    Error(where + ": " + refused);
    return;
  }
  while (!registry_.OpenKey(at.Key, false)) {
    if (!dialogs_.Confirm(CutMessage(Msg(kMsgCreateKey) + ": " + where))) return;
    // Undoing the creation deletes the topmost key that it makes.
    const std::string created = TopmostMissingKey(at.Key);
    if (!registry_.OpenKey(at.Key, true)) {
      Error(Msg(kMsgCreateKeyFailed) + " " + where);
      return;
    }
    // The key stays created when this record cannot be written.
    if (!WriteUndoRecord(backup, "-" + RootKeyName(root), created, TValueDataType::String, "", "", &error)) {
      Error(error);
      return;
    }
    root = UseRoot(at.RootKey);
  }

  // The old value (or its absence) is recorded before anything is written,
  // also when the field later proves unconvertible.
  if (!RecordOldValue(backup, registry_, RootKeyName(root), at.Key, at.Parameter, &error)) {
    Error(error);
    return;
  }

  std::optional<TFieldValue> value;
  // A Binary value too long for the field shows a message there, not its
  // bytes: that text must not replace the value with 4 bytes of its own.
  if (!(kind == rvkBinary && fieldText == Msg(kMsgBinaryNotShown))) value = ReadValueField(fieldText, kind, hex);
  if (!value || value->type == TValueDataType::Unknown) {
    // A kind outside the three cannot be written: saying the registry was
    // modified would be false.
    registry_.CloseKey();
    Error(ConversionErrorText(Msg(kMsgNotConvertible), fieldText));
    view_.Refresh();
    return;
  }
  // An expandable string keeps its type: written back as a plain string,
  // %USERPROFILE% and the like would silently stop expanding.
  if (value->type == TValueDataType::String && registry_.GetDataType(at.Parameter) == TValueDataType::ExpandString)
    value->type = TValueDataType::ExpandString;
  try {
    WriteFieldValue(registry_, at.Parameter, *value);
  } catch (const ERegistryException&) {
    registry_.CloseKey();
    Error(Msg(WriteFailedMessage(value->type)) + " \"" + Trim(fieldText) + "\" " + Msg(kMsgWriteTo) + " " + where +
          " par: " + at.Parameter);
    view_.Refresh();
    return;
  }
  registry_.CloseKey();
  view_.Inspect(at);
  // The backup file is named with its folder: it is not always beside the program.
  dialogs_.ShowInfo(CutMessage(Msg(kMsgRegistryModified) + " " + Msg(kMsgUndoLabel) + ": " + BackupPath()));
}

void TApplyCommands::DeleteParameter(const TEntryLocation& at) {
  const TUndoStep step;
  if (!dialogs_.Confirm(CutMessage(Msg(kMsgDeleteParameter) + " \"" + at.Parameter + "\"? " + Msg(kMsgUndoLabel) + ": " +
                            backupName_)))
    return;
  {
    TKeyCloser closer(registry_);
    const RegHandle root = UseRoot(at.RootKey);
    const std::string refused = ChangeRefused(root, at.Key);
    if (!refused.empty()) {
      Error(at.RootKey + at.Key + ": " + refused);
    } else if (!registry_.OpenKey(at.Key, false)) {
      Error(Msg(kMsgOpenKeyFailed));
    } else {
      std::string error;
      if (!RecordOldValue(BackupPath(), registry_, RootKeyName(root), at.Key, at.Parameter, &error))
        Error(error);  // no undo record: nothing is deleted
      else if (!registry_.DeleteValue(at.Parameter))
        Error(Msg(kMsgDeleteParameterFailed));
    }
  }
  view_.Inspect(at);
}

void TApplyCommands::DeleteSubkey(const TEntryLocation& at) {
  const TUndoStep step;
  // Deleting the root key's whole content is never meant by this command.
  if (NamesRootKey(at.Key)) return;
  if (!dialogs_.Confirm(CutMessage(Msg(kMsgDeleteKey) + " \"" + at.Key + "\"?"))) return;
  RegistryBackend& registry = registry_.Backend();
  const RegHandle root = RootKeyFromName(at.RootKey);
  const std::u16string path = KeyBelowRoot(at.Key);
  RegHandle key = 0;
  const bool exists = registry.OpenKeyW(root, path, kKEY_READ, &key) == kERROR_SUCCESS;
  if (exists) registry.CloseKey(key);
  std::string error;
  if (!exists) {
    Error(Msg(kMsgDeleteKeyFailed));
  } else if (const std::string refused = ChangeRefused(root, at.Key); !refused.empty()) {
    Error(at.RootKey + at.Key + ": " + refused);
  } else if (!RecordSubtree(BackupPath(), registry, RootKeyName(root), at.Key, &error)) {
    Error(error);  // no record: nothing is deleted
  } else {
    // The whole subtree goes as one change: all of it or, on failure, none.
    TRegChangeSet changes(registry);
    long rc = changes.Begin();
    if (rc == kERROR_SUCCESS) rc = DeleteKeyTree(registry, root, path);
    if (rc == kERROR_SUCCESS) rc = changes.Commit();
    if (rc != kERROR_SUCCESS) Error(Msg(kMsgDeleteKeyFailed));
  }
  view_.Inspect(at);
}

}  // namespace hv
