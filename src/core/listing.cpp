/*
 * Builds two readable listings of the tree's entries, a CR LF text list and an HTML page. Both
 * walk the tree in pre-order through ForEachEntry, which passes on only nodes whose record has a
 * RootKey. The text list appends one block per entry straight to a string. The page first builds
 * its body while TCategories numbers each Path as it is first met, then writes the head, the
 * counts and the index, and appends the body after them. WriteWhole hands either string to
 * TSafeFileWriter as one write followed by a commit.
 */
#include "core/listing.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/safefile.h"
#include "platform/codepage.h"

namespace hv {
namespace {

constexpr const char* kEol = "\r\n";

// Nodes without a record, and records whose RootKey is empty (categories), are not entries and are
// skipped.
bool IsEntry(const TTreeNode* node) { return node->Item() && !node->Item()->RootKey.empty(); }

template <class Visit>
void ForEachEntry(const TDataTree& tree, Visit visit) {
  for (const TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node))
    if (IsEntry(node)) visit(*node->Item());
}

// Returns null for rvkNone or any other value, and then AppendListEntry leaves out the Type line
// altogether.
const char* KindWord(uint8_t kind) {
  switch (kind) {
    case rvkString:
      return "String";
    case rvkBinary:
      return "Binary";
    case rvkInteger:
      return "Integer (DWORD)";
    default:
      return nullptr;
  }
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kEol;
}

void AppendListEntry(std::string& out, const TRegItem& item) {
  Line(out, item.Path);
  Line(out, " " + item.Theme.str());
  Line(out, "   Root      : " + item.RootKey.str());
  Line(out, "   Subkey    : " + item.Key.str());
  // An empty Parameter is shown as "(Default)" rather than as a blank.
  Line(out, "   Parameter : " + (item.Parameter.empty() ? std::string("(Default)") : item.Parameter.str()));
  if (const char* kind = KindWord(item.Kind)) Line(out, std::string("   Type      : ") + kind);
  Line(out, "   Comment   : " + item.Comment1.str());
  // Each non-empty later comment piece gets its own line, indented 15 spaces so it lines up under
  // Comment1's text after "   Comment   : ".
  for (const std::string_view piece : {item.Comment2.view(), item.Comment3.view(), item.Comment4.view()})
    if (!piece.empty()) Line(out, std::string(15, ' ').append(piece));
  Line(out, "");
}

// The categories met so far, in order; Paths that differ only in letter
// case are one category, spelt as first met.
class TCategories {
 public:
  // The number of the Path's category, and whether it is new.
  std::pair<std::size_t, bool> Number(const std::string& path) {
    // try_emplace inserts only when the upper-cased Path is absent, offering size+1, so numbers
    // start at 1. For example, "Desktop" gets 1 and is new; a later "DESKTOP" finds the key,
    // returns 1 and false, and the index keeps "Desktop".
    const auto [at, isNew] = numbers_.try_emplace(AnsiUpperCase(path), paths_.size() + 1);
    if (isNew) paths_.push_back(path);
    return {at->second, isNew};
  }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::unordered_map<std::string, std::size_t> numbers_;  // by upper-cased Path
  std::vector<std::string> paths_;
};

void AppendPageEntry(std::string& body, TCategories& categories, const TRegItem& item) {
  const auto [number, isNew] = categories.Number(item.Path.str());
  // Only the first entry of a category writes its anchor and heading, so a later entry with the
  // same Path, even one that is not adjacent, adds only its table.
  if (isNew) {
    const std::string n = std::to_string(number);
    // The anchor's name is the bare category number, which the index's HREF "#n" targets.
    Line(body, "<A NAME=\"" + n + "\"></A>");
    Line(body, "<HR width=\"50%\"><div align=\"center\"><b>" + n + "&nbsp;&nbsp;" + item.Path.str() +
                   "</b></div><BR>");
  }
  Line(body, "<table border=\"2\" width=\"100%\">");
  Line(body, " <tr><td colspan=\"2\" align=\"left\"><font color=\"#004000\"><b>" + item.Path.str() +
                 "</b></font></td></tr>");
  Line(body, " <tr><td colspan=\"2\" align=\"left\"><font color=\"#004000\"><b>" + item.Theme.str() +
                 "</b></font></td></tr>");
  Line(body, " <tr>");
  Line(body, "  <td align=\"left\" width=\"10%\"><b>Comment</b></td>");
  Line(body, "  <td align=\"left\">" + item.Comment() + "</td>");
  Line(body, " </tr>");
  Line(body, "</table>");
  Line(body, "<br>");
}

// A failed open maps to OpenFailed, and a failed write or commit maps to WriteFailed, each
// carrying the writer's system reason. A default result means success.
TFileResult WriteWhole(const std::string& fileName, const std::string& content) {
  TSafeFileWriter out;
  if (!out.Open(fileName)) return {TFileStatus::OpenFailed, out.Error()};
  if (!out.Write(content) || !out.Commit()) return {TFileStatus::WriteFailed, out.Error()};
  return {};
}

}  // namespace

std::string ItemListText(const TDataTree& tree) {
  std::string out;
  ForEachEntry(tree, [&](const TRegItem& item) { AppendListEntry(out, item); });
  return out;
}

std::string ItemPageText(const TDataTree& tree) {
  // The index needs every category before the body: the body is assembled
  // first, in memory, so no work file is left anywhere.
  TCategories categories;
  std::string body;
  ForEachEntry(tree, [&](const TRegItem& item) { AppendPageEntry(body, categories, item); });

  std::string page;
  Line(page, "<html>");
  Line(page, "<head>");
  Line(page, "<title>Contents of Hivetrimmer data file</title>");
  Line(page, "</head>");
  Line(page, "<body>");
  Line(page, "<H1><font color=\"#004000\">Contents of Hivetrimmer file</font></H1>");
  // The item count comes from tree.Count(), while the category count is the number of distinct
  // Paths collected while the body was built.
  Line(page, "<BR><b>File contains " + std::to_string(tree.Count()) + " items in " +
                 std::to_string(categories.Paths().size()) + " categories</b>");
  // Index numbers are i+1, the same numbers TCategories handed out, so each link reaches its
  // anchor.
  for (std::size_t i = 0; i < categories.Paths().size(); ++i) {
    const std::string n = std::to_string(i + 1);
    Line(page, "<BR>" + n + "&nbsp;&nbsp;<A HREF=\"#" + n + "\">" + categories.Paths()[i] + "</A>");
  }
  Line(page, "<BR><HR><BR>");
  page += body;
  Line(page, "</body>");
  Line(page, "</html>");
  return page;
}

TFileResult WriteItemList(const TDataTree& tree, const std::string& fileName) {
  return WriteWhole(fileName, ItemListText(tree));
}

TFileResult WriteItemPage(const TDataTree& tree, const std::string& fileName) {
  return WriteWhole(fileName, ItemPageText(tree));
}

}  // namespace hv
