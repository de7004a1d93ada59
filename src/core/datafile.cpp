#include "core/datafile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv {
namespace {

bool WriteRecord(TSafeFileWriter& out, const TRegItem& item) {
  const TRegItemImage image = EncodeRegItem(item);
  return out.Write(image.data(), image.size());
}

bool WriteSubtreeRecords(TSafeFileWriter& out, const TDataTree& tree, const TTreeNode* node) {
  // Pre-order of node's descendants, without recursion depth limits.
  for (const TTreeNode* n = tree.NextInPreOrder(node); n && node->IsAncestorOf(n); n = tree.NextInPreOrder(n))
    if (n->Item() && !WriteRecord(out, *n->Item())) return false;
  return true;
}

// Leaves the sort mode stText on every way out of a load, and lets views
// see the whole load as one change.
class TUnsortedScope {
 public:
  explicit TUnsortedScope(TDataTree& tree) : tree_(tree) {
    tree_.BeginUpdate();
    tree_.SetSortType(stNone);
  }
  ~TUnsortedScope() {
    tree_.SetSortType(stText);
    tree_.EndUpdate();
  }
  TUnsortedScope(const TUnsortedScope&) = delete;
  TUnsortedScope& operator=(const TUnsortedScope&) = delete;

 private:
  TDataTree& tree_;
};

}  // namespace

std::string WithDefaultExtension(const std::string& fileName, const std::string& extension) {
  return fileName.find('.') == std::string::npos ? fileName + extension : fileName;
}

TFileResult SaveDataFile(TDataTree& tree, const std::string& fileName, const TTreeNode* subtree) {
  TSafeFileWriter out;
  if (!out.Open(fileName)) return {TFileStatus::WriteFailed, out.Error()};

  TRegItem header;
  header.Version = tree.DataVersion;
  bool ok = WriteRecord(out, header);

  if (ok && !subtree) {
    for (const TTreeNode* n = tree.First(); ok && n; n = tree.NextInPreOrder(n))
      if (n->Item()) ok = WriteRecord(out, *n->Item());
  } else if (ok) {
    std::vector<const TTreeNode*> chain;
    for (const TTreeNode* a = subtree->Parent(); a; a = a->Parent()) chain.insert(chain.begin(), a);
    for (const TTreeNode* a : chain)
      if (ok && a->Item()) ok = WriteRecord(out, *a->Item());
    if (ok && subtree->Item()) ok = WriteRecord(out, *subtree->Item());
    if (ok) ok = WriteSubtreeRecords(out, tree, subtree);
  }
  if (!ok || !out.Commit()) return {TFileStatus::WriteFailed, out.Error()};
  if (!subtree) tree.Modified = false;
  return {};
}

void PlaceReadRecord(TDataTree& tree, const TDataTree::TRecordTexts& texts, uint16_t typeWord) {
  TTreeNode* parent = tree.FindParentByPath(texts[0].substr(0, TRegItem::kTextCapacity[0]));
  // A namesake under a parent takes the record; at the top level the first
  // namesake stays untouched.
  TTreeNode* namesake = tree.AppendRecordUnlessNamesake(parent, texts, typeWord);
  if (namesake && parent) tree.SetRecord(namesake, texts, typeWord);
}

void PlaceReadRecord(TDataTree& tree, std::unique_ptr<TRegItem> item) {
  PlaceReadRecord(tree, item->Texts(), item->TypeWord());
}

void CombineTree(TDataTree& tree, const TDataTree& from) {
  {
    TUnsortedScope unsorted(tree);
    for (const TTreeNode* n = from.First(); n; n = from.NextInPreOrder(n))
      if (const TRegItem* item = n->Item()) PlaceReadRecord(tree, item->Texts(), item->TypeWord());
  }
  tree.Modified = true;
}

TFileResult LoadDataFile(TDataTree& tree, bool combine, const std::string& fileName, TBusyNotice* busy) {
  TBusyScope splash(busy, kMsgLoadingSplash);
  TFileResult result;
  {
    TUnsortedScope unsorted(tree);
    if (!combine) tree.Clear();

    std::string reason;
    TFilePtr file = OpenPlainFile(fileName, kDataFileLimit, &reason);
    if (!file) {
      if (!combine) tree.Modified = false;  // the tree was cleared: nothing to save over a file
      return {TFileStatus::OpenFailed, reason};
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);

    TRegItemImage image;
    if (std::fread(image.data(), 1, image.size(), file.get()) != image.size()) {
      result.status = TFileStatus::ReadFailed;
    } else {
      tree.SetDataVersion(DecodeRegItem(image.data()).Version.view());
      // Many records a read: each is decoded straight from the buffer.
      constexpr std::size_t kRecordsPerRead = 128;
      std::vector<uint8_t> buffer(kRecordsPerRead * TRegItem::kImageSize);
      for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        const std::size_t whole = got / TRegItem::kImageSize;
        for (std::size_t i = 0; i < whole; ++i) {
          const uint8_t* image = buffer.data() + i * TRegItem::kImageSize;
          PlaceReadRecord(tree, RegItemImageTexts(image), RegItemImageTypeWord(image));
        }
        if (got == buffer.size()) continue;
        // A short read: the end of the file, which must fall between records, or an error.
        if (got % TRegItem::kImageSize != 0 || std::ferror(file.get())) result.status = TFileStatus::ReadFailed;
        break;
      }
    }
    // Nothing read from a failed file stays in the tree.
    if (!result.ok()) tree.Clear();
  }
  // After a failed read the tree is empty: never offer to save that over a file.
  tree.Modified = result.ok() ? combine : false;
  return result;
}

}  // namespace hv
