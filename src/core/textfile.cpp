#include "core/textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/plainfile.h"
#include "platform/safefile.h"
#include "core/textrules.h"

namespace hv {
namespace {

constexpr int kCtrlZ = 0x1A;
constexpr std::size_t kLinesPerBlock = 12;

// ---------------------------------------------------------------- writing --

// A field goes out as one line: a CR would end the line early and a Ctrl-Z
// would end the file for every reader, so neither may stand inside a field.
// Comment pieces lose their LF as well, so that their lines run together.
void AppendLine(std::string& out, std::string_view text, bool dropLineFeeds = false) {
  static constexpr char kDropped[] = {'\r', kCtrlZ, '\n'};
  const std::string_view dropped(kDropped, dropLineFeeds ? 3 : 2);
  if (text.find_first_of(dropped) == std::string_view::npos) {
    out.append(text).append("\r\n");
    return;
  }
  for (const char c : text) {
    if (c == '\r' || c == kCtrlZ || (dropLineFeeds && c == '\n')) continue;
    out += c;
  }
  out += "\r\n";
}

void AppendBlock(std::string& out, std::size_t counter, const TRegItem& item) {
  AppendLine(out, std::to_string(counter));
  AppendLine(out, item.Path);
  AppendLine(out, item.Theme);
  AppendLine(out, item.Version);
  AppendLine(out, item.RootKey);
  AppendLine(out, item.Key);
  AppendLine(out, item.Parameter);
  AppendLine(out, std::to_string(item.TypeWord()));
  AppendLine(out, item.Comment1, true);
  AppendLine(out, item.Comment2, true);
  AppendLine(out, item.Comment3, true);
  AppendLine(out, item.Comment4, true);
}

std::string_view ThemeOf(const TTreeNode* node) {
  return node->Item() ? node->Item()->Theme.view() : std::string_view(node->Caption());
}

// The ancestors' themes from the top down, each followed by "\"; "\" alone
// for a top-level node.
std::string PathFromAncestors(const TTreeNode* node) {
  std::vector<const TTreeNode*> chain;
  for (const TTreeNode* a = node->Parent(); a; a = a->Parent()) chain.push_back(a);
  if (chain.empty()) return "\\";
  std::string path;
  for (auto a = chain.rbegin(); a != chain.rend(); ++a) path.append(ThemeOf(*a)) += '\\';
  return path;
}

class TBlockWriter {
 public:
  explicit TBlockWriter(TSafeFileWriter& out) : out_(out) {}

  bool Header(const std::string& dataVersion) {
    TRegItem header;
    header.Version = dataVersion;
    AppendBlock(buffer_, 0, header);
    return Drain(false);
  }

  // Nodes without a record write nothing and take no number.
  bool Node(const TTreeNode* node) {
    TRegItem* item = node->Item();
    if (!item) return true;
    // Writing repairs a stale Path: the node keeps the value written.
    item->Path = PathFromAncestors(node);
    AppendBlock(buffer_, ++counter_, *item);
    return Drain(false);
  }

  bool Finish() { return Drain(true); }

 private:
  bool Drain(bool all) {
    if (buffer_.empty() || (!all && buffer_.size() < (1u << 16))) return true;
    const bool ok = out_.Write(buffer_);
    buffer_.clear();
    return ok;
  }

  TSafeFileWriter& out_;
  std::string buffer_;
  std::size_t counter_ = 0;
};

// ---------------------------------------------------------------- reading --

struct TIntegerLine {
  std::optional<int32_t> value;
  bool empty = true;  // the line held no character at all
};

// The integer text rule allows any number of leading blanks and leading
// zeros; each run is folded to one character, which gives the rule the same
// answer while any valid number then fits in a few characters.
class TIntegerFolder {
 public:
  void Feed(char c) {
    result_.empty = false;
    if (state_ == Blanks) {
      if (c == ' ') {
        if (text_.empty()) text_ += c;
        return;
      }
      state_ = Sign;
    }
    if (state_ == Sign) {
      state_ = Zeros;
      if (c == '+' || c == '-' || c == '$') {
        text_ += c;
        return;
      }
    }
    if (state_ == Zeros) {
      if (c == '0') {
        if (!zeroKept_) text_ += c;
        zeroKept_ = true;
        return;
      }
      state_ = Digits;
    }
    if (text_.size() < kLongestFolded) text_ += c;
    else tooLong_ = true;
  }

  TIntegerLine Result() {
    if (!tooLong_ && !result_.empty) result_.value = ParseIntegerText(text_);
    return result_;
  }

 private:
  static constexpr std::size_t kLongestFolded = 32;
  enum { Blanks, Sign, Zeros, Digits } state_ = Blanks;
  std::string text_;
  bool tooLong_ = false, zeroKept_ = false;
  TIntegerLine result_;
};

// Lines as the file's readers see them: a line ends at CR, and one LF right
// after it belongs to that line end; any other LF is an ordinary character.
// A Ctrl-Z ends the file wherever it stands. Reading past the end gives
// empty lines. Lines are kept only up to what the caller can use, so a file
// without line ends costs no more memory than one line's capacity.
//
// The file is read in large pieces and each line found with memchr: a piece
// is cut at its first Ctrl-Z, after which nothing more is read.
class TLineSource {
 public:
  explicit TLineSource(std::FILE* file) : file_(file), buffer_(new char[kPieceSize]) {}

  bool AtEnd() { return !Fill(); }
  std::size_t LinesRead() const { return lines_; }
  // The system's reason when a read failed; such a failure looks like the
  // end of the file to the parser, so callers check this before believing it.
  int Error() const { return error_; }

  // The next line into line, cut to keep characters.
  void ReadLine(std::size_t keep, std::string& line) {
    line.clear();
    ForEachRun([&](const char* run, std::size_t n) {
      if (line.size() < keep) line.append(run, std::min(n, keep - line.size()));
    });
  }

  TIntegerLine ReadIntegerLine() {
    TIntegerFolder folder;
    ForEachRun([&](const char* run, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) folder.Feed(run[i]);
    });
    return folder.Result();
  }

 private:
  static constexpr std::size_t kPieceSize = 1 << 18;

  // Hands the line's characters over in runs (a line may span pieces), then
  // takes its line end.
  template <class Sink>
  void ForEachRun(Sink&& sink) {
    while (Fill()) {
      const char* start = buffer_.get() + pos_;
      const std::size_t available = length_ - pos_;
      const void* cr = std::memchr(start, '\r', available);
      const std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : available;
      if (n) sink(start, n);
      pos_ += n;
      if (cr) {
        ++pos_;
        if (Fill() && buffer_[pos_] == '\n') ++pos_;
        break;
      }
    }
    ++lines_;
  }

  // True when a character is there to read at pos_.
  bool Fill() {
    if (pos_ < length_) return true;
    if (ended_) return false;
    length_ = std::fread(buffer_.get(), 1, kPieceSize, file_);
    pos_ = 0;
    if (length_ == 0) {
      if (std::ferror(file_)) error_ = errno ? errno : EIO;
      ended_ = true;
      return false;
    }
    if (const void* ctrlZ = std::memchr(buffer_.get(), kCtrlZ, length_)) {
      length_ = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - buffer_.get());
      ended_ = true;  // nothing after it counts
    }
    return pos_ < length_;
  }

  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0, length_ = 0, lines_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// Lines 2 to 12 of one block, each cut to the capacity of its field. One
// holder serves every block, so its strings stop allocating soon.
struct TBlockRest {
  std::string path, theme, version, rootKey, key, parameter;
  std::optional<int32_t> type;
  std::string comments[TRegItem::kCommentPieces];
};

// False when the file ends after any of lines 1 to 11 of the block: only the
// twelfth line may be the last of the file.
bool ReadBlockRest(TLineSource& in, TBlockRest& b) {
  if (in.AtEnd()) return false;
  std::string* texts[] = {&b.path, &b.theme, &b.version, &b.rootKey, &b.key, &b.parameter};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    in.ReadLine(TRegItem::kTextCapacity[i], *texts[i]);
    if (in.AtEnd()) return false;
  }
  b.type = in.ReadIntegerLine().value;
  for (std::size_t i = 0; i < TRegItem::kCommentPieces; ++i) {
    if (in.AtEnd()) return false;
    in.ReadLine(TRegItem::kCommentPieceSize, b.comments[i]);
  }
  return true;
}

void PlaceBlock(TDataTree& tree, const TBlockRest& b) {
  PlaceReadRecord(tree,
                  {b.path, b.theme, b.version, b.rootKey, b.key, b.parameter, b.comments[0], b.comments[1],
                   b.comments[2], b.comments[3]},
                  static_cast<uint16_t>(static_cast<uint32_t>(*b.type) & 0xFFFF));
}

std::string LineRef(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// Reads the header and every block into the tree. Returns the fault in the
// file, or nothing when it is sound.
std::optional<std::string> ReadBlocks(TDataTree& tree, TLineSource& in) {
  const TIntegerLine headerCounter = in.ReadIntegerLine();
  if (!headerCounter.value) return LineRef(1) + "the header's counter line is not an integer";
  TBlockRest header;
  if (!ReadBlockRest(in, header))
    return "the file ends inside the header (it has " + std::to_string(in.LinesRead()) + " of its " +
           std::to_string(kLinesPerBlock) + " lines)";
  if (!header.type) return LineRef(8) + "the header's type line is not an integer";
  tree.SetDataVersion(header.version);

  TBlockRest block;
  for (;;) {
    const std::size_t start = in.LinesRead() + 1;
    const TIntegerLine counter = in.ReadIntegerLine();
    // The end of the file, or one blank line before it, closes the file.
    if (counter.empty && in.AtEnd()) return std::nullopt;
    if (!counter.value) return LineRef(start) + "the counter line is not an integer";
    if (!ReadBlockRest(in, block)) return "the file ends inside the block that starts at line " + std::to_string(start);
    // A record whose type line is no integer is left out; the rest still loads.
    if (block.type) PlaceBlock(tree, block);
  }
}

}  // namespace

TFileResult SaveTextFile(TDataTree& tree, const std::string& fileName, const TTreeNode* subtree) {
  TSafeFileWriter out;
  if (!out.Open(fileName)) return {TFileStatus::WriteFailed, out.Error()};
  TBlockWriter writer(out);
  bool ok = writer.Header(tree.DataVersion);

  if (!subtree) {
    for (const TTreeNode* n = tree.First(); ok && n; n = tree.NextInPreOrder(n)) ok = writer.Node(n);
  } else {
    std::vector<const TTreeNode*> chain;
    for (const TTreeNode* a = subtree->Parent(); a; a = a->Parent()) chain.insert(chain.begin(), a);
    for (const TTreeNode* a : chain)
      if (ok) ok = writer.Node(a);
    if (ok) ok = writer.Node(subtree);
    for (const TTreeNode* n = tree.NextInPreOrder(subtree); ok && n && subtree->IsAncestorOf(n);
         n = tree.NextInPreOrder(n))
      ok = writer.Node(n);
  }
  if (!ok || !writer.Finish() || !out.Commit()) return {TFileStatus::WriteFailed, out.Error()};
  return {};
}

TFileResult LoadTextFile(TDataTree& tree, bool combine, const std::string& fileName, TBusyNotice* busy) {
  TBusyScope splash(busy, kMsgLoadingSplash);
  TFileResult result;
  tree.SetSortType(stNone);
  if (!combine) tree.Clear();

  std::string reason;
  TFilePtr file = OpenPlainFile(fileName, kDataFileLimit, &reason);
  if (!file) {
    result = {TFileStatus::OpenFailed, reason};
  } else {
    auto in = std::make_unique<TLineSource>(file.get());
    const std::optional<std::string> fault = ReadBlocks(tree, *in);
    if (in->Error()) result = {TFileStatus::ReadFailed, fileName + ": " + std::strerror(in->Error())};
    else if (fault) result = {TFileStatus::ReadFailed, *fault};
    file.reset();
    // Nothing read from a failed file stays in the tree.
    if (!result.ok()) tree.Clear();
  }
  tree.SetSortType(stText);

  if (result.ok()) {
    tree.Modified = combine;
  } else if (result.status == TFileStatus::ReadFailed || !combine) {
    // The tree is empty now: never offer to save that over a file.
    tree.Modified = false;
  }
  return result;
}

}  // namespace hv
