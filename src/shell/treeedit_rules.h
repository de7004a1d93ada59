#pragma once
// The tree editing commands' checks and messages, without the window.
#include <functional>
#include <string>
#include <string_view>

#include "core/datatree.h"
#include "lang/textnumbers.h"

namespace hv {

using TMessageText = std::function<std::string(int)>;

// The entry already in the tree at item's location (root key, key and
// parameter, letter case ignored by the locale's rules), first in display
// order; null for a category, which is never a duplicate.
TTreeNode* FindDuplicateEntry(const TDataTree& tree, const TRegItem& item);

// The question about adding item although duplicate-location entries exist,
// built from the values as entered.
std::string DuplicateEntryQuestion(const TMessageText& msg, const TRegItem& item);
// The question before deleting a node with its subtree.
std::string DeleteQuestion(const TMessageText& msg, std::string_view caption);
// The refusal of a subitem whose caption a child of the parent has already.
std::string SubItemRefusal(const TMessageText& msg, std::string_view theme);

// Whether dropping dragged onto target moves it: a drop on nothing, on the
// node itself or into its own subtree changes nothing.
bool CanMoveOnto(const TTreeNode* dragged, const TTreeNode* target);

}  // namespace hv
