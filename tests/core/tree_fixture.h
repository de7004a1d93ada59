/*
 * Builds test records whose fields are filled from the caption and fixed defaults, adds them to a
 * data tree, and renders a tree's shape as captions. Entry gives each record its registry fields
 * so that tests need set only what differs; AddSub wraps it for child nodes; Shape recurses
 * through the children.
 */
#pragma once
// Small helpers to build and inspect data trees in tests.
#include <memory>
#include <string>

#include "core/datatree.h"

namespace hv::test {

// The parameter repeats the theme, and the comment is "About " followed by the theme.
inline std::unique_ptr<TRegItem> Entry(const std::string& theme, const std::string& path = "",
                                       const std::string& key = "Software\\Test") {
  auto item = std::make_unique<TRegItem>();
  item->Theme = theme;
  item->Path = path;
  item->Version = "4";
  item->RootKey = "HKEY_CURRENT_USER";
  item->Key = key;
  item->Parameter = theme;
  item->Kind = rvkString;
  item->Systems = sysWin95 | sysNT4;
  item->SetComment("About " + theme);
  return item;
}

inline TTreeNode* AddSub(TDataTree& tree, TTreeNode* parent, const std::string& theme) {
  auto item = Entry(theme);
  return tree.AddSubItem(parent, item);
}

// "A(B(C),D)" form of the tree's shape, captions only.
inline std::string Shape(const TDataTree& tree, const TTreeNode* node = nullptr) {
  std::string out;
  // Siblings are separated by commas, and a node with children is followed by their shape in
  // parentheses.
  for (std::size_t i = 0; i < tree.ChildCountOf(node); ++i) {
    const TTreeNode* child = tree.ChildOf(node, i);
    if (i) out += ',';
    out += child->Caption();
    if (child->ChildCount()) out += "(" + Shape(tree, child) + ")";
  }
  return out;
}

}  // namespace hv::test
