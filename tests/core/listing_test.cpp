// The item listings: the text list and the HTM page.
#include "core/listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../support/temp_dir.h"

namespace hv {
namespace {

// A record with only Theme and Path set. Neither listing writes such a record as an entry.
std::unique_ptr<TRegItem> Category(const std::string& theme, const std::string& path) {
  auto item = std::make_unique<TRegItem>();
  item->Theme = theme;
  item->Path = path;
  return item;
}

// A complete entry record. The defaults give a String value named "Value" with the comment "Note".
std::unique_ptr<TRegItem> Entry(const std::string& theme, const std::string& path, uint8_t kind = rvkString,
                                const std::string& parameter = "Value", const std::string& comment = "Note") {
  auto item = std::make_unique<TRegItem>();
  item->Theme = theme;
  item->Path = path;
  item->Version = "7";
  item->RootKey = "HKEY_CURRENT_USER";
  item->Key = "Software\\Test";
  item->Parameter = parameter;
  item->Kind = kind;
  item->Systems = sysWin95 | sysWin2000;
  item->SetComment(comment);
  return item;
}

// Reads in binary mode so that "\r\n" line ends are compared byte for byte.
std::string ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping occurrences are counted.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The opening lines every item page starts with. All pages use CRLF line ends.
const std::string kHead =
    "<html>\r\n<head>\r\n<title>Contents of Hivetrimmer data file</title>\r\n</head>\r\n<body>\r\n"
    "<H1><font color=\"#004000\">Contents of Hivetrimmer file</font></H1>\r\n";

// One entry's table has three rows: its Path, its Theme and its comment.
std::string Table(const std::string& path, const std::string& theme, const std::string& comment) {
  return "<table border=\"2\" width=\"100%\">\r\n"
         " <tr><td colspan=\"2\" align=\"left\"><font color=\"#004000\"><b>" + path + "</b></font></td></tr>\r\n"
         " <tr><td colspan=\"2\" align=\"left\"><font color=\"#004000\"><b>" + theme + "</b></font></td></tr>\r\n"
         " <tr>\r\n"
         "  <td align=\"left\" width=\"10%\"><b>Comment</b></td>\r\n"
         "  <td align=\"left\">" + comment + "</td>\r\n"
         " </tr>\r\n"
         "</table>\r\n"
         "<br>\r\n";
}

// The header of category n carries the anchor that index link "#n" points to.
std::string Header(int n, const std::string& path) {
  const std::string k = std::to_string(n);
  return "<A NAME=\"" + k + "\"></A>\r\n<HR width=\"50%\"><div align=\"center\"><b>" + k + "&nbsp;&nbsp;" + path +
         "</b></div><BR>\r\n";
}

// ItemListText writes one block for each entry in depth-first display order, so Beta under Alpha
// comes before Top, and categories give no block. A block has the Path line, the Theme after one
// space, five indented fields and an empty line. An empty parameter prints as "(Default)", and a
// comment is written as stored, CR LF and tags included.
TEST(ItemListTest, EntryLinesInDisplayOrderWithoutCategories) {
  TDataTree tree;
  TTreeNode* net = tree.AppendNode(nullptr, "Network", Category("Network", "\\"));
  tree.AppendNode(net, "Zeta", Entry("Zeta", "Network\\", rvkInteger, "", "Line one"));
  TTreeNode* alpha = tree.AppendNode(net, "Alpha", Entry("Alpha", "Network\\", rvkBinary, "Data", ""));
  tree.AppendNode(alpha, "Beta", Entry("Beta", "Network\\Alpha\\", rvkString, "Name", "x<b>\r\ny"));
  tree.AppendNode(nullptr, "Top", Entry("Top", "\\", rvkString, "Top", "c"));

  EXPECT_EQ(ItemListText(tree),
            "Network\\\r\n Zeta\r\n"
            "   Root      : HKEY_CURRENT_USER\r\n   Subkey    : Software\\Test\r\n"
            "   Parameter : (Default)\r\n   Type      : Integer (DWORD)\r\n   Comment   : Line one\r\n\r\n"
            "Network\\\r\n Alpha\r\n"
            "   Root      : HKEY_CURRENT_USER\r\n   Subkey    : Software\\Test\r\n"
            "   Parameter : Data\r\n   Type      : Binary\r\n   Comment   : \r\n\r\n"
            "Network\\Alpha\\\r\n Beta\r\n"
            "   Root      : HKEY_CURRENT_USER\r\n   Subkey    : Software\\Test\r\n"
            "   Parameter : Name\r\n   Type      : String\r\n   Comment   : x<b>\r\ny\r\n\r\n"
            "\\\r\n Top\r\n"
            "   Root      : HKEY_CURRENT_USER\r\n   Subkey    : Software\\Test\r\n"
            "   Parameter : Top\r\n   Type      : String\r\n   Comment   : c\r\n\r\n");
}

TEST(ItemListTest, KindsOutsideTheThreeTypesHaveNoTypeLine) {
  // For a kind outside the three known ones the Type line is left out, and Comment follows
  // Parameter directly.
  for (const uint8_t kind : {uint8_t{0}, uint8_t{4}, uint8_t{255}}) {
    TDataTree tree;
    tree.AppendNode(nullptr, "E", Entry("E", "\\", kind));
    const std::string text = ItemListText(tree);
    EXPECT_EQ(text.find("Type"), std::string::npos) << int(kind);
    EXPECT_NE(text.find("   Parameter : Value\r\n   Comment   : Note\r\n"), std::string::npos) << int(kind);
  }
}

// 600 characters of comment become pieces of 254, 254 and 92. Each continuation line is indented
// 15 spaces so that it lines up under the text after "   Comment   : ".
TEST(ItemListTest, LongCommentContinuesOnIndentedLines) {
  const std::string comment = std::string(254, 'a') + std::string(254, 'b') + std::string(92, 'c');
  TDataTree tree;
  tree.AppendNode(nullptr, "E", Entry("E", "\\", rvkString, "P", comment));
  const std::string text = ItemListText(tree);
  const std::string indent(15, ' ');
  EXPECT_NE(text.find("   Comment   : " + std::string(254, 'a') + "\r\n" + indent + std::string(254, 'b') + "\r\n" +
                      indent + std::string(92, 'c') + "\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(Occurrences(text, "\r\n"), 10u);  // seven fixed lines, two continuations, the empty line

  const std::string page = ItemPageText(tree);
  // The page puts the whole comment in one cell, unsplit.
  EXPECT_NE(page.find("  <td align=\"left\">" + comment + "</td>\r\n"), std::string::npos);
}

TEST(ItemListTest, OnlyCategoriesGiveEmptyListAndPageWithoutTables) {
  TDataTree tree;
  TTreeNode* a = tree.AppendNode(nullptr, "A", Category("A", "\\"));
  tree.AppendNode(a, "B", Category("B", "A\\"));
  tree.AppendNode(nullptr, "C", nullptr);  // a node without a record is no entry either
  EXPECT_EQ(ItemListText(tree), "");
  // The item count takes in every node, categories and the node without a record included, so it
  // is 3. The category count takes in only the distinct paths of entries, so it is 0.
  EXPECT_EQ(ItemPageText(tree), kHead + "<BR><b>File contains 3 items in 0 categories</b>\r\n"
                                        "<BR><HR><BR>\r\n</body>\r\n</html>\r\n");
}

TEST(ItemPageTest, EmptyTreeGivesHeadAndZeroCounts) {
  TDataTree tree;
  EXPECT_EQ(ItemPageText(tree), kHead + "<BR><b>File contains 0 items in 0 categories</b>\r\n"
                                        "<BR><HR><BR>\r\n</body>\r\n</html>\r\n");
}

// Entries are grouped by Path regardless of letter case. The first spelling seen, "Network\\",
// names the group, while Three's table still shows its own "network\\". The two groups are
// numbered 1 and 2 in the order they are first seen, which is why the count is 6 items in 2
// categories.
TEST(ItemPageTest, WholePageWithIndexAnchorsAndTables) {
  TDataTree tree;
  TTreeNode* net = tree.AppendNode(nullptr, "Network", Category("Network", "\\"));
  tree.AppendNode(net, "One", Entry("One", "Network\\", rvkString, "P", "first"));
  tree.AppendNode(net, "Two", Entry("Two", "Network\\", rvkString, "P", "sec"));
  TTreeNode* lower = tree.AppendNode(nullptr, "network", Category("network", "\\"));
  tree.AppendNode(lower, "Three", Entry("Three", "network\\", rvkString, "P", "third"));
  tree.AppendNode(nullptr, "Top", Entry("Top", "\\", rvkBinary, "P", "top"));

  EXPECT_EQ(ItemPageText(tree),
            kHead + "<BR><b>File contains 6 items in 2 categories</b>\r\n"
                    "<BR>1&nbsp;&nbsp;<A HREF=\"#1\">Network\\</A>\r\n"
                    "<BR>2&nbsp;&nbsp;<A HREF=\"#2\">\\</A>\r\n"
                    "<BR><HR><BR>\r\n" +
                Header(1, "Network\\") + Table("Network\\", "One", "first") + Table("Network\\", "Two", "sec") +
                Table("network\\", "Three", "third") + Header(2, "\\") + Table("\\", "Top", "top") +
                "</body>\r\n</html>\r\n");
}

TEST(ItemPageTest, CategoryCaseIsFoldedBeyondAscii) {
  // Letter case is compared by the code page's upper case, not ASCII only.
  TDataTree tree;
  tree.AppendNode(nullptr, "a", Entry("a", "\xE4nderung\\"));  // "änderung" in windows-1252
  tree.AppendNode(nullptr, "b", Entry("b", "\xC4NDERUNG\\"));  // "ÄNDERUNG"
  const std::string page = ItemPageText(tree);
  // The two paths fall into one category, which gets one anchor and is named after the first
  // spelling.
  EXPECT_NE(page.find("in 1 categories"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "<A NAME="), 1u);
  EXPECT_NE(page.find("<A HREF=\"#1\">\xE4nderung\\</A>"), std::string::npos);
}

TEST(ListingFileTest, WritersReplaceTheFileWithTheListing) {
  test::TTempDir dir;
  TDataTree tree;
  tree.AppendNode(nullptr, "E", Entry("E", "\\"));
  const std::string list = dir.File("items");
  const std::string page = dir.File("items.htm");
  std::ofstream(list) << "old content that is longer than nothing";
  std::ofstream(page) << "old";

  // The shorter new listings must replace the longer old content completely.
  EXPECT_TRUE(WriteItemList(tree, list).ok());
  EXPECT_TRUE(WriteItemPage(tree, page).ok());
  EXPECT_EQ(ReadAll(list), ItemListText(tree));
  EXPECT_EQ(ReadAll(page), ItemPageText(tree));
  // Nothing but the two listings is left in the folder: no work file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(ListingFileTest, UnwritableTargetReportsTheReasonAndKeepsNothing) {
  test::TTempDir dir;
  TDataTree tree;
  tree.AppendNode(nullptr, "E", Entry("E", "\\"));
  // One target lies in a folder that does not exist, and the other is what dir.File("") names.
  // Each writer must fail with a reason and leave nothing behind in the folder.
  for (const std::string& target : {dir.File("missing/items.txt"), dir.File("")}) {
    const TFileResult list = WriteItemList(tree, target);
    EXPECT_FALSE(list.ok()) << target;
    EXPECT_FALSE(list.reason.empty()) << target;
    const TFileResult page = WriteItemPage(tree, target);
    EXPECT_FALSE(page.ok()) << target;
    EXPECT_FALSE(page.reason.empty()) << target;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace hv
