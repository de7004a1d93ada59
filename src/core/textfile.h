#pragma once
// The text data file: the catalogue as blocks of 12 lines, one line per
// TRegItem field, so that it can be read, edited and translated outside the
// program. The first block is the header; each further block is one node.
#include <string>

#include "core/busynotice.h"
#include "core/datafile.h"
#include "core/datatree.h"

namespace hv {

// Writes the whole tree (subtree null) or the subtree of that node with its
// ancestor chain, in the binary writer's order. Each node written gets its
// Path recomputed from its ancestors and stored back. The target is replaced
// only by a complete file. Modified does not change.
TFileResult SaveTextFile(TDataTree& tree, const std::string& fileName, const TTreeNode* subtree = nullptr);

// Replaces the tree (combine false) or merges the file into it, placing each
// record as the binary reader does. On success Modified is cleared after a
// load and set after a combine; bad input leaves an empty tree, also when
// combining, with ReadFailed and a description of the fault in reason.
TFileResult LoadTextFile(TDataTree& tree, bool combine, const std::string& fileName,
                         TBusyNotice* busy = nullptr);

}  // namespace hv
