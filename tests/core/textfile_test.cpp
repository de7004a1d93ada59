/*
 * Tests LoadTextFile and SaveTextFile on a text catalogue of 12-line blocks. A header block comes
 * first, with the data version on its fourth line. Each later block holds one record: counter,
 * Path, Theme, Version, RootKey, Key, Parameter, type word and four comment lines. Helpers build
 * blocks as line vectors, join them with line ends, write them to a temporary folder and load them
 * into a TDataTree, whose shape is compared as a caption string. Cases cover line-end and Ctrl-Z
 * rules, error reasons, field cuts, combining into an existing tree, subtree writing next to the
 * binary writer, and the shipped default catalogue.
 */
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "core/tree_fixture.h"
#include "platform/codepage.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::Shape;

using Lines = std::vector<std::string>;

// Reads raw bytes with no line-end translation, so CR, LF and Ctrl-Z come back exactly as written.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is flushed and closed at the end of the statement, before the file is read
// back.
void WriteAll(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every line followed by eol.
std::string Join(const Lines& lines, const std::string& eol = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + eol;
  return out;
}

// Lets blocks be built as HeaderLines() + CategoryLines(...) + EntryLines(...).
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Lines HeaderLines(const std::string& version = "7") { return {"0", "", "", version, "", "", "", "0", "", "", "", ""}; }

// A category has no root key, key or parameter, and type 0. Its one comment line is "About " plus
// the theme.
Lines CategoryLines(const std::string& counter, const std::string& path, const std::string& theme) {
  return {counter, path, theme, "8", "", "", "", "0", "About " + theme, "", "", ""};
}

// The Parameter repeats the Theme. The default type 3075 is 0x0C03, which is Kind 3 with Systems
// 0x0C.
Lines EntryLines(const std::string& counter, const std::string& path, const std::string& theme,
                 const std::string& type = "3075") {
  return {counter, path, theme, "8", "HKEY_LOCAL_MACHINE", "System\\Tcp", theme, type, "About " + theme, "", "", ""};
}

// Header, the category Net and its entry Speed.
Lines SampleLines() { return HeaderLines() + CategoryLines("1", "\\", "Net") + EntryLines("2", "Net\\", "Speed"); }

// All lines of a text file as the reader splits them (CR LF ends).
Lines SplitLines(const std::string& bytes) {
  Lines lines;
  std::size_t start = 0;
  // Only CR LF splits here, while the reader also ends a line at a lone CR. Use this on files
  // written with CR LF throughout.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // Bytes after the last CR LF still count as a line, so a missing final line end shows up as one
  // extra line.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Logs each Show and Hide call in order, so a test can check how often and in which order the
// loader used the notice.
class BusyLog : public TBusyNotice {
 public:
  void Show(int message) override { log += "show" + std::to_string(message) + ";"; }
  void Hide() override { log += "hide;"; }
  std::string log;
};

class TextFileTest : public ::testing::Test {
 protected:
  // Writes the bytes to the named file in the temporary folder and returns its path. The same name
  // overwrites the earlier file.
  std::string Put(const std::string& bytes, const std::string& name = "in.txt") {
    const std::string file = dir.File(name);
    WriteAll(file, bytes);
    return file;
  }

  // A tree loaded from the sample, marked modified by hand.
  void LoadSample(TDataTree& t) {
    ASSERT_TRUE(LoadTextFile(t, false, Put(Join(SampleLines()), "sample.txt")).ok());
    // Loading clears Modified, so it is set again to see whether later calls keep it or clear it.
    t.Modified = true;
  }

  test::TTempDir dir;
};

// Each case loads one byte string into a tree marked modified. Every load must clear Modified. A
// successful load reads version 7. A failure reports ReadFailed with a reason and leaves the tree
// empty.
TEST_F(TextFileTest, LineRules) {
  const Lines sample = SampleLines();
  const std::string crlf = Join(sample);
  auto withBlock2Line = [&](std::size_t line, const std::string& text) {
    Lines l = sample;
    l[24 + line - 1] = text;
    return Join(l + EntryLines("3", "\\", "Other"));
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string shape;
  };
  // Counters accept leading blanks, a $ hex prefix, signs and leading zeros. A counter must fit a
  // signed 32-bit integer: 2147483648 is rejected.
  const Case cases[] = {
      {"CR LF line ends", crlf, true, "Net(Speed)"},
      {"CR alone ends a line", Join(sample, "\r"), true, "Net(Speed)"},
      {"LF alone is an ordinary character", Join(sample, "\n"), false, ""},
      {"last line without a line end", [&] {
         Lines l = sample;
         l.back() = "last";
         const std::string bytes = Join(l);
         return bytes.substr(0, bytes.size() - 2);
       }(),
       true, "Net(Speed)"},
      // An empty twelfth line without a line end is no line at all.
      {"empty last line without a line end", crlf.substr(0, crlf.size() - 2), false, ""},
      {"one blank line after the last block", crlf + "\r\n", true, "Net(Speed)"},
      {"two blank lines after the last block", crlf + "\r\n\r\n", false, ""},
      {"a line of blanks after the last block", crlf + "  \r\n", false, ""},
      {"a lone counter line after the last block", crlf + "3\r\n", false, ""},
      {"file ends after line 11 of a block", Join(Lines(sample.begin(), sample.end() - 1)), false, ""},
      {"file ends after line 2 of a block", Join(Lines(sample.begin(), sample.end() - 10)), false, ""},
      {"Ctrl-Z between blocks ends the file", Join(HeaderLines() + CategoryLines("1", "\\", "Net")) + "\x1A" +
                                                  Join(EntryLines("2", "Net\\", "Speed")),
       true, "Net"},
      {"Ctrl-Z inside a block cuts it short", Join(HeaderLines() + CategoryLines("1", "\\", "Net")) + "2\r\nNet\\\r\n\x1A" +
                                                  Join(Lines(sample.begin() + 26, sample.end())),
       false, ""},
      {"counters all 0", Join(HeaderLines() + CategoryLines("0", "\\", "Net") + EntryLines("0", "Net\\", "Speed")),
       true, "Net(Speed)"},
      {"counters in any integer form",
       Join(HeaderLines() + CategoryLines("  $1F", "\\", "Net") + EntryLines("-000000000000000000000000000000000000009",
                                                                              "Net\\", "Speed")),
       true, "Net(Speed)"},
      {"counter line not an integer", Join(HeaderLines() + CategoryLines("1a", "\\", "Net")), false, ""},
      {"counter line too large", Join(HeaderLines() + CategoryLines("2147483648", "\\", "Net")), false, ""},
      {"type line not an integer costs its record", withBlock2Line(8, "3075x"), true, "Net,Other"},
      {"type line beyond 32 bits costs its record", withBlock2Line(8, "4294967296"), true, "Net,Other"},
      {"empty type line costs its record", withBlock2Line(8, ""), true, "Net,Other"},
      {"header only", Join(HeaderLines()), true, ""},
      {"header in any integer forms", Join({" +0", "", "", "7", "", "", "", "$00", "", "", "", ""}), true, ""},
      {"header cut short", Join(Lines(sample.begin(), sample.begin() + 11)), false, ""},
      {"header counter not an integer", Join(Lines{"zero"} + Lines(sample.begin() + 1, sample.end())), false, ""},
      {"header type not an integer",
       Join(Lines(sample.begin(), sample.begin() + 7) + Lines{"-"} + Lines(sample.begin() + 8, sample.end())), false,
       ""},
      {"empty file", "", false, ""},
      {"nothing but a Ctrl-Z", "\x1A" + crlf, false, ""},
      {"binary noise", std::string("\0\x01\xFF\r\r\n\n\x1A", 8), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataTree t;
    t.Modified = true;
    const TFileResult r = LoadTextFile(t, false, Put(c.bytes));
    EXPECT_EQ(r.ok(), c.ok) << r.reason;
    EXPECT_EQ(Shape(t), c.shape);
    // Modified ends up false after success and failure alike.
    EXPECT_FALSE(t.Modified);
    if (c.ok) {
      EXPECT_EQ(t.DataVersion, "7");
    } else {
      EXPECT_EQ(r.status, TFileStatus::ReadFailed);
      EXPECT_FALSE(r.reason.empty());
    }
  }
}

TEST_F(TextFileTest, LinesAcrossLargeReadsAndACtrlZFarIn) {
  // A file larger than the pieces the reader takes at once (256 KiB),
  // shifted one byte at a time over a whole block's length, so that every
  // line end, a CR LF split between two reads, a 1000-character line and the
  // Ctrl-Z all fall on every position relative to those pieces. Whatever
  // follows the Ctrl-Z is no text data at all.
  char theme[16];
  // The theme is "E" plus five digits, so every block has the same byte length unless comment2 is
  // given.
  auto block = [&](int i, const std::string& comment2 = "") {
    std::snprintf(theme, sizeof theme, "E%05d", i);
    return Lines{"1", "\\", theme, "8", "HKEY_LOCAL_MACHINE", "System\\Tcp", theme, "3075", std::string("About ") + theme,
                 comment2, "", ""};
  };
  const std::size_t blockBytes = Join(block(0)).size();
  // Line ends sweep over the boundaries at 64, 128 and 256 KiB; the long
  // line spans the one at 512 KiB.
  const int blocks = static_cast<int>((1u << 19) / blockBytes) + 30;
  const int longLineBlock = static_cast<int>(((1u << 19) - 500) / blockBytes);
  std::snprintf(theme, sizeof theme, "E%05d", longLineBlock);
  const std::string longLineTheme = theme;
  std::string body;
  for (int i = 0; i < blocks; ++i) body += Join(block(i, i == longLineBlock ? std::string(1000, 'c') : ""));
  // If the text after the Ctrl-Z were read, its non-integer counter line would fail the load.
  body += "\x1A";
  body += "not a counter\r\n";
  for (std::size_t shift = 0; shift < blockBytes; ++shift) {
    Lines head = HeaderLines() + CategoryLines("1", "\\", "Pad");
    // Each iteration makes the Pad category's first comment line one byte longer, which shifts the
    // whole body by one byte. Across blockBytes shifts, every offset in a block meets every read
    // boundary. Only 254 'p's are kept.
    head[12 + 8] = std::string(300 + shift, 'p');  // the pad's first comment line
    TDataTree t;
    const TFileResult r = LoadTextFile(t, false, Put(Join(head) + body));
    ASSERT_TRUE(r.ok()) << "shift " << shift << ": " << r.reason;
    // Count is the Pad category plus one node per E block, all at the top level because every
    // block names the root path.
    ASSERT_EQ(t.Count(), static_cast<std::size_t>(blocks) + 1) << "shift " << shift;
    for (std::size_t i = 0; i < t.TopLevelCount(); ++i) {
      const TRegItem& item = *t.TopLevel(i)->Item();
      if (item.Theme.str() == "Pad") {
        ASSERT_EQ(item.Comment1.str(), std::string(254, 'p'));
        continue;
      }
      ASSERT_EQ(item.Theme.size(), 6u) << "shift " << shift << ", node " << i;
      ASSERT_EQ(item.Parameter.str(), item.Theme.str());
      ASSERT_EQ(item.Key.str(), "System\\Tcp");
      ASSERT_EQ(item.TypeWord(), 3075);
      ASSERT_EQ(item.Comment1.str(), "About " + item.Theme.str());
      // Only the long-line block has a second comment, cut to 254 of its 1000 characters.
      ASSERT_EQ(item.Comment2.str(), item.Theme.str() == longLineTheme ? std::string(254, 'c') : "");
    }
  }
}

TEST_F(TextFileTest, ReportsWhereTheFileIsBad) {
  struct Case {
    std::string bytes;
    std::string reason;
  };
  const Lines sample = SampleLines();
  const Case cases[] = {
      {Join(sample, "\n"), "line 1: the header's counter line is not an integer"},
      {Join(Lines(sample.begin(), sample.begin() + 5)), "the file ends inside the header (it has 5 of its 12 lines)"},
      {Join(sample) + "x\r\n", "line 37: the counter line is not an integer"},
      {Join(Lines(sample.begin(), sample.end() - 3)), "the file ends inside the block that starts at line 25"},
  };
  for (const Case& c : cases) {
    TDataTree t;
    EXPECT_EQ(LoadTextFile(t, false, Put(c.bytes)).reason, c.reason);
  }
}

TEST_F(TextFileTest, FieldsAreCutToTheirCapacities) {
  // Theme is 80 characters long, so the trailing digits are exactly what falls beyond the
  // 70-character Theme capacity.
  const std::string theme80 = std::string(70, 'T') + "0123456789";
  Lines block = {"1",
                 std::string(300, 'P'),
                 theme80,
                 "1234567",
                 std::string(30, 'R'),
                 std::string(160, 'K'),
                 std::string(60, 'N'),
                 "1",
                 std::string(254, 'a') + "cut",
                 std::string(300, 'b'),
                 "c",
                 std::string(255, 'd')};
  TDataTree t;
  // The header's version line is cut to five characters, the same as a record's Version.
  ASSERT_TRUE(LoadTextFile(t, false, Put(Join(HeaderLines("1234567") + block))).ok());
  EXPECT_EQ(t.DataVersion, "12345");
  ASSERT_EQ(t.Count(), 1u);
  const TTreeNode* node = t.First();
  const TRegItem& r = *node->Item();
  // The node's caption comes from the Theme after it has been cut.
  EXPECT_EQ(node->Caption(), std::string(70, 'T'));
  EXPECT_EQ(r.Theme.str(), std::string(70, 'T'));
  EXPECT_EQ(r.Path.str(), std::string(254, 'P'));
  EXPECT_EQ(r.Version.str(), "12345");
  EXPECT_EQ(r.RootKey.str(), std::string(25, 'R'));
  EXPECT_EQ(r.Key.str(), std::string(150, 'K'));
  EXPECT_EQ(r.Parameter.str(), std::string(50, 'N'));
  EXPECT_EQ(r.Comment1.str(), std::string(254, 'a'));
  EXPECT_EQ(r.Comment2.str(), std::string(254, 'b'));
  EXPECT_EQ(r.Comment3.str(), "c");
  EXPECT_EQ(r.Comment4.str(), std::string(254, 'd'));
}

TEST_F(TextFileTest, OddCharactersInsideLines) {
  // A lone LF belongs to its line, a Ctrl-Z ends the file even mid-line, and
  // bytes of the upper half pass unchanged.
  const Lines lines = HeaderLines() + CategoryLines("1", "\\", "Caf\xE9\nBar") +
                      EntryLines("2", "Caf\xE9\nBar\\", "Entry");
  TDataTree t;
  ASSERT_TRUE(LoadTextFile(t, false, Put(Join(lines))).ok());
  ASSERT_EQ(t.TopLevelCount(), 1u);
  EXPECT_EQ(t.First()->Caption(), "Caf\xE9\nBar");
  ASSERT_EQ(t.First()->ChildCount(), 1u);
  EXPECT_EQ(t.First()->Child(0)->Caption(), "Entry");

  // Ctrl-Z inside the fourth comment line of the last block keeps the head of that line.
  Lines cut = SampleLines();
  // The Ctrl-Z falls in the last line of the Speed block, so the block is still complete and only
  // the text after it is lost.
  cut.back() = "kept\x1A" "dropped";
  // t can be reused because a plain load clears the tree first.
  ASSERT_TRUE(LoadTextFile(t, false, Put(Join(cut))).ok());
  EXPECT_EQ(t.First()->Child(0)->Item()->Comment4.str(), "kept");
}

TEST_F(TextFileTest, TypeLineKeepsItsLow16Bits) {
  struct Case {
    const char* line;
    int kind;
    int systems;
  };
  // Only the low 16 bits of the parsed integer count, with Systems in the high byte and Kind in
  // the low byte. 70000 is 0x11170, which keeps 0x1170: Kind 0x70 = 112 and Systems 0x11 = 17. -1
  // keeps 0xFFFF. 65536 and -2147483648 keep 0.
  const Case cases[] = {
      {"70000", 112, 17}, {"769", 1, 3}, {"0", 0, 0}, {"-1", 255, 255}, {"$0301", 1, 3},
      {"  0003", 3, 0},   {"$FFFFFFFF", 255, 255}, {"65536", 0, 0}, {"-2147483648", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDataTree t;
    ASSERT_TRUE(LoadTextFile(t, false, Put(Join(HeaderLines() + EntryLines("1", "\\", "E", c.line)))).ok());
    ASSERT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.First()->Item()->Kind, c.kind);
    EXPECT_EQ(t.First()->Item()->Systems, c.systems);
  }
}

TEST_F(TextFileTest, FailedLoadClearsTheTreeAlsoWhenCombining) {
  // The bad file ends three lines into a fourth block.
  const std::string bad = Put(Join(SampleLines() + Lines{"3", "\\", "Half"}), "bad.txt");
  TDataTree t;
  LoadSample(t);
  BusyLog busy;
  // Even when combining, a read failure empties the tree and clears Modified. The busy notice
  // shows message 55 once and is hidden, and the sort type afterwards is stText.
  const TFileResult r = LoadTextFile(t, true, bad, &busy);
  EXPECT_EQ(r.status, TFileStatus::ReadFailed);
  EXPECT_TRUE(t.Empty());
  EXPECT_FALSE(t.Modified);
  EXPECT_EQ(busy.log, "show55;hide;");
  EXPECT_EQ(t.SortType(), stText);
}

// The two modes differ when the open fails. Combining returns before touching the tree, while a
// plain load has already emptied it. In both cases the reason names the file.
TEST_F(TextFileTest, OpenFailure) {
  const std::string missing = dir.File("missing.txt");
  TDataTree t;
  LoadSample(t);
  // Combining leaves the tree as it was.
  TFileResult r = LoadTextFile(t, true, missing);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  EXPECT_NE(r.reason.find("missing.txt"), std::string::npos);
  EXPECT_EQ(Shape(t), "Net(Speed)");
  EXPECT_TRUE(t.Modified);
  // Loading has cleared the tree before it opens the file.
  r = LoadTextFile(t, false, missing);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  EXPECT_TRUE(t.Empty());
  EXPECT_FALSE(t.Modified);
  // A folder opens but cannot be read: bad input, with the system's reason.
  LoadSample(t);
  r = LoadTextFile(t, false, dir.path().string());
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(t.Empty());
}

// Net(Speed) is loaded, then a file is combined into it: Net and Speed again, with a new comment
// on each, plus Latency under Net, Lost under a missing parent, and the top-level Apps.
TEST_F(TextFileTest, CombinePlacesRecordsAsTheBinaryReaderDoes) {
  TDataTree t;
  LoadSample(t);
  t.Modified = false;
  Lines other = HeaderLines("12") + CategoryLines("1", "\\", "Net") + EntryLines("2", "Net\\", "Speed", "769") +
                EntryLines("3", "Net\\", "Latency") + EntryLines("4", "Nowhere\\", "Lost") +
                CategoryLines("5", "\\", "Apps");
  // Indices 20 and 32 are the first comment lines of the second and third 12-line blocks, counting
  // from 0.
  other[20] = "New comment of Net";    // discarded: Net stands at the top level already
  other[32] = "New comment of Speed";  // overwrites the namesake's record
  // Combining sets Modified even though the tree was clean before, and DataVersion takes the
  // combined file's version.
  ASSERT_TRUE(LoadTextFile(t, true, Put(Join(other))).ok());
  EXPECT_TRUE(t.Modified);
  EXPECT_EQ(t.DataVersion, "12");
  // Every level is sorted again after the combine.
  EXPECT_EQ(Shape(t), "Apps,Lost,Net(Latency,Speed)");
  TTreeNode* net = t.FindChildByCaption(nullptr, "Net");
  EXPECT_EQ(net->Item()->Comment(), "About Net");
  const TTreeNode* speed = t.FindChildByCaption(net, "Speed");
  EXPECT_EQ(speed->Item()->Comment(), "New comment of Speed");
  // Speed's type word 769 is the one from the combined file.
  EXPECT_EQ(speed->Item()->TypeWord(), 769);
  // A record whose parent is missing keeps its stored Path.
  EXPECT_EQ(t.FindChildByCaption(nullptr, "Lost")->Item()->Path.str(), "Nowhere\\");

  // A plain load afterwards clears Modified.
  ASSERT_TRUE(LoadTextFile(t, false, Put(Join(SampleLines()))).ok());
  EXPECT_FALSE(t.Modified);
  EXPECT_EQ(Shape(t), "Net(Speed)");
}

// The writer takes each Path from the node's position, not from the stored record. It removes CR
// and LF from comments and numbers blocks from 1 after the header's 0. Speed's type 12 * 256 + 3
// is written as 3075.
TEST_F(TextFileTest, WriterFormat) {
  TDataTree t;
  t.DataVersion = "9";
  auto category = Entry("Net", "stale");
  category->RootKey = "";
  category->Key = "";
  category->Parameter = "";
  category->SetTypeWord(0);
  category->SetComment("Line one\r\nLine two\nthree\r");
  TTreeNode* net = t.AddMainItem(std::move(category));
  net->Item()->Path = "";  // stale: a top-level node is written as "\"
  TTreeNode* speed = AddSub(t, net, "Speed");
  speed->Item()->Path = "Old\\";
  speed->Item()->SetTypeWord(12 * 256 + 3);
  t.Modified = true;

  const std::string file = dir.File("out.txt");
  ASSERT_TRUE(SaveTextFile(t, file).ok());
  // Line breaks in comments are removed, not replaced, so the text runs together: "Line oneLine
  // twothree".
  const std::string expected = Join({"0", "", "", "9", "", "", "", "0", "", "", "", "",  //
                                     "1", "\\", "Net", "4", "", "", "", "0", "Line oneLine twothree", "", "", "",
                                     "2", "Net\\", "Speed", "4", "HKEY_CURRENT_USER", "Software\\Test", "Speed", "3075",
                                     "About Speed", "", "", ""});
  EXPECT_EQ(ReadAll(file), expected);
  // The computed paths are stored back; the comment in memory keeps its breaks.
  EXPECT_EQ(net->Item()->Path.str(), "\\");
  EXPECT_EQ(speed->Item()->Path.str(), "Net\\");
  EXPECT_EQ(net->Item()->Comment(), "Line one\r\nLine two\nthree\r");
  // Saving leaves Modified set.
  EXPECT_TRUE(t.Modified);

  // An empty tree writes the header alone, which loads back as an empty tree.
  TDataTree empty;
  ASSERT_TRUE(SaveTextFile(empty, file).ok());
  // A default TDataTree writes version 3 in its header.
  EXPECT_EQ(ReadAll(file), Join(HeaderLines("3")));
  ASSERT_TRUE(LoadTextFile(t, false, file).ok());
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(t.DataVersion, "3");
}

TEST_F(TextFileTest, WriterKeepsEveryFieldOnItsLine) {
  // A CR or a Ctrl-Z inside a field would break the block apart or end the
  // file early; they are left out so that the file reads back whole.
  TDataTree t;
  TTreeNode* top = t.AddMainItem(Entry("Top\rline"));
  auto item = Entry("Sub\x1A" "entry");
  item->SetComment("Ends\x1A here?");
  TTreeNode* sub = t.AddSubItem(top, item);
  ASSERT_NE(sub, nullptr);
  AddSub(t, sub, "Leaf");
  const std::string file = dir.File("odd.txt");
  ASSERT_TRUE(SaveTextFile(t, file).ok());
  TDataTree back;
  ASSERT_TRUE(LoadTextFile(back, false, file).ok());
  // The CR and the Ctrl-Z are missing from the captions, and the nesting by path still holds.
  EXPECT_EQ(Shape(back), "Topline(Subentry(Leaf))");
  EXPECT_EQ(back.First()->Child(0)->Item()->Comment(), "Ends here?");
}

TEST_F(TextFileTest, SubtreeWriterFollowsTheBinaryWriter) {
  // A(B(C(D,E),F),G), H, with a node without a record under C.
  TDataTree t;
  TTreeNode* a = t.AddMainItem(Entry("A"));
  TTreeNode* b = AddSub(t, a, "B");
  TTreeNode* c = AddSub(t, b, "C");
  AddSub(t, c, "D");
  TTreeNode* bare = t.AppendNode(c, "Bare", nullptr);
  t.AppendNode(bare, "Kid", Entry("Kid"));
  AddSub(t, c, "E");
  AddSub(t, b, "F");
  AddSub(t, a, "G");
  t.AddMainItem(Entry("H"));
  c->Item()->Path = "Somewhere\\Else\\";

  const std::string text = dir.File("sub.txt"), binary = dir.File("sub.hvt");
  // Saving C's subtree writes C's ancestors A and B first, then C's subtree in pre-order,
  // including Kid under the record-less Bare node. F, G and H are not written.
  ASSERT_TRUE(SaveTextFile(t, text, c).ok());
  ASSERT_TRUE(SaveDataFile(t, binary, c).ok());

  const Lines lines = SplitLines(ReadAll(text));
  ASSERT_EQ(lines.size() % 12, 0u);
  std::vector<std::string> textThemes, binaryThemes;
  // Block 0 is the header, so block n carries counter n. Bare writes no block, yet Kid's Path
  // still names it.
  for (std::size_t block = 1; block < lines.size() / 12; ++block) {
    EXPECT_EQ(lines[block * 12], std::to_string(block));  // counters run on, the bare node takes none
    textThemes.push_back(lines[block * 12 + 2] + " in " + lines[block * 12 + 1]);
  }
  const std::string image = ReadAll(binary);
  // Skips the first image-sized piece, just as the loop above skips the text header block, then
  // reads one record per image.
  for (std::size_t at = TRegItem::kImageSize; at + TRegItem::kImageSize <= image.size(); at += TRegItem::kImageSize) {
    const TRegItem r = DecodeRegItem(reinterpret_cast<const uint8_t*>(image.data() + at));
    binaryThemes.push_back(r.Theme.str() + " in " + r.Path.str());
  }
  // The binary file was written after the text file repaired C's Path.
  EXPECT_EQ(textThemes, binaryThemes);
  EXPECT_EQ(textThemes, (std::vector<std::string>{"A in \\", "B in A\\", "C in A\\B\\", "D in A\\B\\C\\",
                                                  "Kid in A\\B\\C\\Bare\\", "E in A\\B\\C\\"}));

  TDataTree back;
  ASSERT_TRUE(LoadTextFile(back, false, text).ok());
  // Kid's parent has no record, so nothing names it in the file: Kid lands at the top.
  EXPECT_EQ(Shape(back), "A(B(C(D,E))),Kid");
}

// Saves and reloads a whole tree. Shape, count and every record must match, except that the writer
// drops CR and LF from comments, so expected has them removed piece by piece.
TEST_F(TextFileTest, RoundTripOfTheWholeTree) {
  TDataTree t;
  t.DataVersion = "41";
  TTreeNode* net = t.AddMainItem(Entry("R\xE9seau"));
  TTreeNode* speed = AddSub(t, net, "Speed");
  // The CR LF at offset 300 falls in the second 254-character piece. SetComment keeps 1016
  // characters in total.
  speed->Item()->SetComment(std::string(300, 'x') + "\r\n" + std::string(800, 'y'));  // breaks and beyond 1016
  speed->Item()->SetTypeWord(0xF203);
  speed->Item()->Parameter = "";
  TTreeNode* mtu = AddSub(t, speed, "MTU");
  mtu->Item()->Version = "99999";
  AddSub(t, net, "Proxy");
  TTreeNode* desk = t.AddMainItem(Entry("Desktop"));
  AddSub(t, desk, "Wallpaper")->Item()->RootKey = "HKEY_USERS";
  t.AddMainItem(Entry("Empty"))->Item()->SetComment("");
  t.SortAll();  // as a load leaves it

  const std::string file = dir.File("round.txt");
  ASSERT_TRUE(SaveTextFile(t, file).ok());
  TDataTree back;
  ASSERT_TRUE(LoadTextFile(back, false, file).ok());
  EXPECT_EQ(back.DataVersion, "41");
  EXPECT_EQ(Shape(back), Shape(t));
  ASSERT_EQ(back.Count(), t.Count());
  // Both trees are walked in pre-order side by side. Sorting before saving makes the reloaded
  // order match.
  for (const TTreeNode *n = t.First(), *m = back.First(); n && m; n = t.NextInPreOrder(n), m = back.NextInPreOrder(m)) {
    SCOPED_TRACE(n->Caption());
    TRegItem expected = *n->Item();
    for (auto* piece : {&expected.Comment1, &expected.Comment2, &expected.Comment3, &expected.Comment4}) {
      std::string s = piece->str();
      std::erase(s, '\r');
      std::erase(s, '\n');
      *piece = s;
    }
    EXPECT_EQ(*m->Item(), expected);
  }

  // Saving what was loaded gives the same file again.
  const std::string again = dir.File("again.txt");
  // The reloaded comments no longer contain line breaks, so a second save is byte-for-byte
  // identical.
  ASSERT_TRUE(SaveTextFile(back, again).ok());
  EXPECT_EQ(ReadAll(again), ReadAll(file));
}

// Saving into a folder that does not exist fails as a write, gives a reason and leaves Modified
// set.
TEST_F(TextFileTest, WriteFailureIsReported) {
  TDataTree t;
  LoadSample(t);
  const TFileResult r = SaveTextFile(t, dir.File("no-such-folder/out.txt"));
  EXPECT_EQ(r.status, TFileStatus::WriteFailed);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_TRUE(t.Modified);
}

// ---------------------------------------------------------------- the default catalogue --

const std::set<std::string> kRootKeys = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS",        "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// Finds a file of the shipped data folder relative to the test data directory set at build time.
std::string DataFile(const std::string& name) { return std::string(HV_TEST_DATA_DIR) + "/../../data/" + name; }

// Categories, which have no root key, must have no key, parameter or type, and must have children.
// Entries must use a known root key and a key with no leading or trailing backslash. Each entry
// needs Kind 1 to 3, only the low four system bits, at least 60 comment characters and no
// children.
TEST(DefaultCatalogue, LoadsWithEveryEntryComplete) {
  const std::string file = DataFile("default.txt");
  TDataTree t;
  const TFileResult r = LoadTextFile(t, false, file);
  ASSERT_TRUE(r.ok()) << r.reason;

  // Every block becomes a node of its own: no namesakes overwrite each other.
  const Lines lines = SplitLines(ReadAll(file));
  EXPECT_EQ(lines.size() % 12, 0u);
  // One block fewer than the file holds, for the header.
  EXPECT_EQ(t.Count(), lines.size() / 12 - 1);

  std::size_t entries = 0;
  for (const TTreeNode* n = t.First(); n; n = t.NextInPreOrder(n)) {
    const TRegItem& r = *n->Item();
    SCOPED_TRACE(AnsiToUtf8(r.Path.str() + r.Theme.str()));
    // Stored paths name the node's place, so the file reads back as written.
    std::string path = "\\";
    // The expected Path is the ancestors' captions, each followed by a backslash. A top-level node
    // stores a single backslash.
    if (n->Parent()) {
      path.clear();
      for (const TTreeNode* a = n->Parent(); a; a = a->Parent()) path = a->Caption() + "\\" + path;
    }
    EXPECT_EQ(r.Path.str(), path);
    EXPECT_FALSE(r.Theme.empty());
    EXPECT_LE(r.Theme.size(), 70u);
    EXPECT_FALSE(r.Version.empty());
    if (r.RootKey.empty()) {
      EXPECT_TRUE(r.Key.empty());
      EXPECT_TRUE(r.Parameter.empty());
      EXPECT_EQ(r.TypeWord(), 0);
      EXPECT_GT(n->ChildCount(), 0u);
      continue;
    }
    ++entries;
    EXPECT_TRUE(kRootKeys.count(r.RootKey.str()));
    EXPECT_FALSE(r.Key.empty());
    EXPECT_NE(r.Key.str().front(), '\\');
    EXPECT_NE(r.Key.str().back(), '\\');
    EXPECT_GE(r.Kind, 1);
    EXPECT_LE(r.Kind, 3);
    EXPECT_EQ(r.Systems & ~0x0F, 0);  // Wine's own entries apply to none (wine_catalogue_test)
    EXPECT_GE(r.Comment().size(), 60u);
    EXPECT_EQ(n->ChildCount(), 0u);
  }
  EXPECT_GE(entries, 150u);
}

// The key list must hold exactly the keys the catalogue uses, compared in upper case, each once,
// and the file must end in CR LF.
TEST(DefaultCatalogue, KeyListHoldsTheKeysTheCatalogueUses) {
  TDataTree t;
  ASSERT_TRUE(LoadTextFile(t, false, DataFile("default.txt")).ok());
  std::set<std::string> used;
  for (const TTreeNode* n = t.First(); n; n = t.NextInPreOrder(n))
    if (!n->Item()->Key.empty()) used.insert(AnsiUpperCase(n->Item()->Key.str()));

  const std::string list = ReadAll(DataFile("ComKeys.str"));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
  std::set<std::string> listed;
  for (const std::string& key : SplitLines(list)) {
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find('\n'), std::string::npos);
    EXPECT_TRUE(listed.insert(AnsiUpperCase(key)).second) << "listed twice: " << key;
  }
  EXPECT_EQ(listed, used);
}

// The binary catalogue and key list built next to the programs must match the text sources, record
// for record and byte for byte.
TEST(DefaultCatalogue, BuiltBesideThePrograms) {
  const std::string built = std::string(HV_BIN_DIR) + "/default.hvt";
  TDataTree fromText, fromBuilt;
  ASSERT_TRUE(LoadTextFile(fromText, false, DataFile("default.txt")).ok());
  ASSERT_TRUE(LoadDataFile(fromBuilt, false, built).ok()) << built;
  EXPECT_EQ(fromBuilt.DataVersion, fromText.DataVersion);
  ASSERT_EQ(fromBuilt.Count(), fromText.Count());
  for (const TTreeNode *n = fromText.First(), *m = fromBuilt.First(); n && m;
       n = fromText.NextInPreOrder(n), m = fromBuilt.NextInPreOrder(m))
    EXPECT_EQ(*m->Item(), *n->Item()) << n->Caption();
  EXPECT_EQ(ReadAll(DataFile("ComKeys.str")), ReadAll(std::string(HV_BIN_DIR) + "/ComKeys.str"));
}

}  // namespace
}  // namespace hv
