#pragma once
// Item listings: the entries of the data tree written out for reading, as a
// plain text list or as an HTM page. Nothing reads them back. Categories
// (records with an empty RootKey) are left out; entries come in display
// order. Field texts go out as stored, without escaping.
#include <string>

#include "core/datafile.h"
#include "core/datatree.h"

namespace hv {

// The text list: per entry its Path, Theme, root, subkey, parameter, type and
// comment lines, then an empty line; lines end in CR LF.
std::string ItemListText(const TDataTree& tree);

// The HTM page: head, count line, an index of the entries' categories (their
// distinct Paths, letter case ignored), then one table per entry.
std::string ItemPageText(const TDataTree& tree);

// Write the listing to fileName, replacing any file of that name only once
// the new one is complete.
TFileResult WriteItemList(const TDataTree& tree, const std::string& fileName);
TFileResult WriteItemPage(const TDataTree& tree, const std::string& fileName);

}  // namespace hv
