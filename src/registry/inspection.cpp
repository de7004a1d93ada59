#include "registry/inspection.h"

#include <utility>

#include "platform/codepage.h"
#include "registry/rootkeys.h"
#include "registry/valuetext.h"

namespace hv {
namespace {

struct TUpperLocation {
  std::string root, key, parameter;
  TUpperLocation(std::string_view r, std::string_view k, std::string_view p)
      : root(AnsiUpperCase(r)), key(AnsiUpperCase(k)), parameter(AnsiUpperCase(p)) {}
  bool Names(const TRegItem& item) const {
    return AnsiUpperCase(item.Key) == key && AnsiUpperCase(item.Parameter) == parameter &&
           AnsiUpperCase(item.RootKey) == root;
  }
};

}  // namespace

TEntryInspector::TEntryInspector(TNTRegistry& registry, TMessageText messageText)
    : registry_(registry), messageText_(std::move(messageText)) {}

void TEntryInspector::ShowKind(uint8_t kind) {
  const char* caption = KindCaption(kind);
  view_.TypeCaption = caption ? std::string(caption) : messageText_(kMsgUnknownType);
  // Paths are text: inserting or dropping one makes sense only for a String.
  view_.Commands.InsertPath = kind == rvkString;
}

void TEntryInspector::Refresh(TRegItem* selected) {
  view_.Commands.Modify = false;
  view_.Comment.clear();
  view_.RootKey.clear();
  view_.Key.clear();
  view_.Parameter.clear();
  view_.Value.clear();
  view_.TypeCaption.clear();
  view_.Systems.clear();
  view_.Status.clear();
  // A category or no selection must not keep showing another node's path.
  view_.NodePath.clear();
  if (!selected) return;

  current_ = TRegItem();
  current_.AssignEntryFields(*selected);
  view_.Commands.InsertPath = false;
  view_.Commands.RootKeyList = false;
  view_.Commands.ParameterList = false;

  view_.Comment = current_.Comment();
  if (current_.RootKey.empty() || current_.Key.empty()) return;  // a category: its comment only

  registry_.SetRootKey(RootKeyFromName(current_.RootKey));
  view_.NodePath = selected->Path.str() + selected->Theme.str();
  view_.RootKey = current_.RootKey.str();
  view_.Key = current_.Key.str();
  view_.Parameter = current_.Parameter.str();
  view_.Commands.RootKeyList = true;
  view_.Systems = SystemsText(current_.Systems);
  ShowKind(current_.Kind);
  view_.Commands.Modify = true;
  Inspect(current_.RootKey, current_.Key, current_.Parameter, selected);
}

bool TEntryInspector::Inspect(std::string_view root, std::string_view key, std::string_view parameter,
                              TRegItem* target) {
  view_.Commands.DeleteParameter = false;
  view_.Commands.DeleteSubkey = false;
  view_.Commands.ParameterList = false;
  view_.Value.clear();

  const RegHandle rootKey = RootKeyFromName(root);
  registry_.SetRootKey(rootKey);
  if (rootKey == kInvalidRootKey) return false;  // the key status stays as it is

  registry_.CloseKey();  // the key text is taken from the root key
  TKeyCloser closer(registry_);
  if (!registry_.OpenKey(key, false)) {
    view_.Status = messageText_(kMsgKeyMissing);
    return false;
  }
  view_.Commands.DeleteSubkey = true;
  view_.Commands.ParameterList = true;
  if (!registry_.ValueExists(parameter)) {
    view_.Status = messageText_(kMsgParameterMissing);
    return false;
  }
  view_.Status = messageText_(kMsgParameterExists);
  view_.Commands.DeleteParameter = true;

  const TShownValue shown = ShowLiveValue(registry_, parameter);
  if (shown.kind == rvkNone) {
    // No kind of ours: the entry keeps its own.
    view_.TypeCaption = messageText_(kMsgUnknownType);
    view_.Commands.InsertPath = false;
    return true;
  }
  current_.Kind = shown.kind;
  ShowKind(shown.kind);
  view_.Value = shown.notShown ? messageText_(kMsgBinaryNotShown) : shown.text;
  if (shown.hex) view_.Hex = *shown.hex;
  // Only an entry of this very location follows its live type: a key typed
  // into the view must not change the type of the entry selected meanwhile.
  if (target && TUpperLocation(root, key, parameter).Names(*target)) target->Kind = shown.kind;
  return true;
}

TTreeNode* FindNodeByLocation(const TDataTree& tree, std::string_view root, std::string_view key,
                              std::string_view parameter) {
  const TUpperLocation wanted(root, key, parameter);
  for (TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node))
    if (const TRegItem* item = node->Item(); item && wanted.Names(*item)) return node;
  return nullptr;
}

}  // namespace hv
