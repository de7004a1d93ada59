#pragma once
// Pictograms of the tool bar, the entry view's buttons, the tree and the
// parameter list. The style's own icon is taken where it has a fitting one
// (open, save, folders); the rest are drawn here as vectors, so they
// are sharp at every size.
//
// Names: "load", "save", "modify", "delete-parameter", "delete-key",
// "find-key", "find-category", "find-parameter", "configuration", "about",
// "help", "exit", "regedit", "down" (also "root-key-down",
// "parameter-down"), "category" (closed and, in its On state, open),
// "entry", "string-value", "binary-value", "registry".
#include <QIcon>

#include <string_view>
#include <vector>

namespace hv {

// The icon of that name; a null icon for an unknown name.
QIcon ToolbarIcon(std::string_view name);

// Every name ToolbarIcon knows, aliases left out.
const std::vector<std::string_view>& ToolbarIconNames();

// The same icons always drawn here, never taken from the style: for tests
// and for a style whose icons do not fit.
QIcon DrawnIcon(std::string_view name);

}  // namespace hv
