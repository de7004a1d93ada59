#pragma once
// The binary data file: a header record, then one 1582-byte TRegItem image
// per node, parents before children.
#include <string>

#include "core/busynotice.h"
#include "core/datatree.h"
#include "lang/textnumbers.h"

namespace hv {

enum class TFileStatus {
  Ok,
  OpenFailed,  // the system refused the file; Reason() says why
  ReadFailed,  // empty, short or unreadable content: pack message M6
  WriteFailed, // the system refused a write; Reason() says why
};

struct TFileResult {
  TFileStatus status = TFileStatus::Ok;
  std::string reason;  // the system's reason, for OpenFailed and WriteFailed
  bool ok() const { return status == TFileStatus::Ok; }
};

// Writes the whole tree (subtree null) or the subtree of that node with its
// ancestor chain. The target is replaced only by a complete file. Saving the
// whole tree clears Modified.
TFileResult SaveDataFile(TDataTree& tree, const std::string& fileName, const TTreeNode* subtree = nullptr);

// Replaces the tree (combine false) or merges the file into it. On success
// Modified is cleared after a load and set after a combine; a read failure
// leaves an empty tree, also when combining.
TFileResult LoadDataFile(TDataTree& tree, bool combine, const std::string& fileName,
                         TBusyNotice* busy = nullptr);

// Where a record read from a data file goes: under the node its Path names,
// over a namesake's record, or at the top level (binary and text readers).
void PlaceReadRecord(TDataTree& tree, std::unique_ptr<TRegItem> item);
// The same for a record given by its texts and type word (see AppendRecord).
void PlaceReadRecord(TDataTree& tree, const TDataTree::TRecordTexts& texts, uint16_t typeWord);

// Merges every record of from into tree in pre-order, placed as a combined
// data file's records are (PlaceReadRecord), and sets Modified: "Combine"
// with a catalogue that is already in memory.
void CombineTree(TDataTree& tree, const TDataTree& from);

// The save command's name rule: ".hvt" is added when the name holds no ".".
std::string WithDefaultExtension(const std::string& fileName, const std::string& extension = ".hvt");

}  // namespace hv
