#include "registry/applycommands.h"

#include <optional>
#include <utility>

#include "core/regitem.h"
#include "core/textrules.h"
#include "registry/inspection.h"
#include "registry/rootkeys.h"
#include "registry/undorecord.h"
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

RegHandle TApplyCommands::UseRoot(const std::string& rootText) {
  // Other commands use the shared object too: its root and current key are
  // whatever they left.
  const RegHandle root = RootKeyFromName(rootText);
  registry_.SetRootKey(root);
  registry_.CloseKey();
  return root;
}

void TApplyCommands::Modify(const TEntryLocation& at, std::string_view fieldText, uint8_t kind, bool hex) {
  const std::string backup = BackupPath();
  const std::string where = at.RootKey + at.Key;
  TKeyCloser closer(registry_);
  std::string error;

  RegHandle root = UseRoot(at.RootKey);
  while (!registry_.OpenKey(at.Key, false)) {
    if (!dialogs_.Confirm(CutMessage(Msg(kMsgCreateKey) + ": " + where))) return;
    if (!registry_.OpenKey(at.Key, true)) {
      Error(Msg(kMsgCreateKeyFailed) + " " + where);
      return;
    }
    // Undoing the creation deletes the key again; the key stays created
    // when this record cannot be written.
    if (!WriteUndoRecord(backup, "-" + RootKeyName(root), at.Key, TValueDataType::String, "", "", &error)) {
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
  if (!dialogs_.Confirm(CutMessage(Msg(kMsgDeleteParameter) + " \"" + at.Parameter + "\"? " + Msg(kMsgUndoLabel) + ": " +
                            backupName_)))
    return;
  {
    TKeyCloser closer(registry_);
    const RegHandle root = UseRoot(at.RootKey);
    if (!registry_.OpenKey(at.Key, false)) {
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
  // Deleting the root key's whole content is never meant by this command.
  if (NamesRootKey(at.Key)) return;
  if (!dialogs_.Confirm(CutMessage(Msg(kMsgDeleteKey) + " \"" + at.Key + "\"?"))) return;
  {
    // An object of its own: the deletion walks the subtree with its current key.
    TNTRegistry own(std::shared_ptr<RegistryBackend>(std::shared_ptr<void>(), &registry_.Backend()));
    own.SetRootKey(RootKeyFromName(at.RootKey));
    if (!own.DeleteKey(at.Key)) Error(Msg(kMsgDeleteKeyFailed));
  }
  view_.Inspect(at);
}

}  // namespace hv
