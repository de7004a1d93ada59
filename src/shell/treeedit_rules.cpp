/*
 * Builds the tree-edit messages from numbered texts, each passed through CutMessage, and holds two
 * tree checks: finding a duplicate entry and allowing a move.
 */
#include "shell/treeedit_rules.h"

#include "core/textrules.h"
#include "registry/inspection.h"

namespace hv {


TTreeNode* FindDuplicateEntry(const TDataTree& tree, const TRegItem& item) {
  // An item lacking a root key or key is treated as a category and never matched.
  if (item.RootKey.empty() || item.Key.empty()) return nullptr;
  return FindNodeByLocation(tree, item.RootKey, item.Key, item.Parameter);
}

std::string DuplicateEntryQuestion(const TMessageText& msg, const TRegItem& item) {
  // The "\r" characters split the question into lines: root key and key, then the parameter, then
  // the closing text.
  return CutMessage(msg(kMsgDuplicate1) + " [" + item.RootKey.str() + "] " + item.Key.str() + "\r" + msg(kMsgDuplicate2) +
               "  " + item.Parameter.str() + "  " + msg(kMsgDuplicate3) + "\r" + msg(kMsgDuplicate4));
}

std::string DeleteQuestion(const TMessageText& msg, std::string_view caption) {
  return CutMessage(msg(kMsgDeleteQuestion) + " \"" + std::string(caption) + "\"?");
}

std::string SubItemRefusal(const TMessageText& msg, std::string_view theme) {
  return CutMessage(msg(kMsgSubItemExists) + " " + std::string(theme));
}

bool CanMoveOnto(const TTreeNode* dragged, const TTreeNode* target) {
  // The ancestor test stops a node from being dropped into its own subtree, which would make it
  // its own ancestor.
  return dragged && target && dragged != target && !dragged->IsAncestorOf(target);
}

}  // namespace hv
