// Translation conversion: FILE.1 for the translator, FILE.2 merged back.
#include "core/translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "core/tree_fixture.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using Lines = std::vector<std::string>;
using test::Entry;

// Reads the whole file as raw bytes, and a file that cannot be opened reads as empty.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps CR LF and any other byte as given. The temporary stream is flushed and closed
// when the statement ends.
void WriteAll(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Ends every line with CR LF, the last one included, which is the form Split requires.
std::string Join(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// CR LF-ended lines; the last line must be ended too.
Lines Split(const std::string& bytes) {
  Lines lines;
  std::size_t from = 0;
  // Each CR LF ends one line, and from then moves past it, so after the loop from points at the
  // first byte of any unended rest.
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  // An empty file gives no lines and passes this check.
  EXPECT_EQ(from, bytes.size()) << "unterminated last line";
  return lines;
}

// One entry as twelve lines: counter, Path, Theme, Version "9", root key, key, parameter (the
// theme again), type word 1281, the comment, and three further empty comment lines.
Lines Block(const std::string& counter, const std::string& path, const std::string& theme, const std::string& key,
            const std::string& comment) {
  return {counter, path, theme, "9", "HKEY_CURRENT_USER", key, theme, "1281", comment, "", "", ""};
}

// The header and two entries, as the program writes them.
Lines SampleLines() {
  // The header has the same twelve-line shape, with "0" as its counter.
  Lines lines = {"0", "", "", "12", "", "", "", "0", "", "", "", ""};
  for (const Lines& b : {Block("1", "\\", "Net", "Software\\Net", "About Net"),
                         Block("2", "Net\\", "Speed", "Software\\Net\\Speed", "About Speed")})
    lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

class TranslationTest : public ::testing::Test {
 protected:
  test::TTempDir dir;  // first: the names below are made in it
  // The source, translation and merged files all lie in the one temporary folder and follow the .1
  // and .2 naming tested below.
  std::string source = dir.File("data.txt");
  std::string translation = dir.File("data.txt.1");
  std::string merged = dir.File("data.txt.2");
};

TEST_F(TranslationTest, NamesAppendToTheWholeName) {
  // .1 and .2 go after the whole name. A dot in a folder name, as in /a.b/noext, does not count as
  // an extension.
  EXPECT_EQ(TranslationFileName("/a/data.txt"), "/a/data.txt.1");
  EXPECT_EQ(MergedFileName("/a/data.txt"), "/a/data.txt.2");
  EXPECT_EQ(MergedFileName("/a.b/noext"), "/a.b/noext.2");
}

TEST_F(TranslationTest, TheTranslationFileHoldsTheTextLinesOfEachBlockInOrder) {
  WriteAll(source, Join(SampleLines()));
  const TTranslationResult r = ConvertForTranslate(source);
  ASSERT_TRUE(r.ok) << r.reason;
  // There are three blocks, the header and two entries. Seven of each block's twelve lines go to
  // the translator, so 3 × 7 = 21.
  EXPECT_EQ(r.blocks, 3u);
  EXPECT_EQ(r.translatedLines, 21u);
  const Lines expected = {
      "0", "", "", "", "", "", "",  // the header's counter and its empty text lines
      "1", "\\", "Net", "About Net", "", "", "",
      "2", "Net\\", "Speed", "About Speed", "", "", "",
  };
  EXPECT_EQ(Split(ReadAll(translation)), expected);
}

TEST_F(TranslationTest, ConvertingBackWithoutChangesGivesTheSourceFile) {
  // Built from a real tree, so the test follows the text data file's writer.
  TDataTree tree;
  tree.SetDataVersion("17");
  TTreeNode* top = tree.AddMainItem(Entry("Network"));
  test::AddSub(tree, top, "Speed");
  tree.AddMainItem(Entry("Display", "", "Control Panel\\Desktop"));
  // The source is the writer's own output, so the round trip is checked against the exact bytes
  // the writer produces.
  ASSERT_TRUE(SaveTextFile(tree, source).ok());
  const std::string original = ReadAll(source);

  ASSERT_TRUE(ConvertForTranslate(source).ok);
  const TTranslationResult r = ConvertAfterTranslate(source);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(r.LinesMatch());
  EXPECT_EQ(ReadAll(merged), original);
  EXPECT_EQ(ReadAll(source), original);  // the source itself is only read
}

TEST_F(TranslationTest, RegistryLinesComeFromTheSourceWhateverTheTranslatorDid) {
  const Lines sourceLines = SampleLines();
  WriteAll(source, Join(sourceLines));
  ASSERT_TRUE(ConvertForTranslate(source).ok);
  // A careless translator: every line of the translation file changed.
  Lines translated = Split(ReadAll(translation));
  // Prefixing T to every line shows in the merged file which lines came from the translation and
  // which from the source.
  for (std::string& line : translated) line = "T" + line;
  WriteAll(translation, Join(translated));

  ASSERT_TRUE(ConvertAfterTranslate(source).ok);
  const Lines out = Split(ReadAll(merged));
  ASSERT_EQ(out.size(), sourceLines.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    // This is the position inside the twelve-line block. kTranslatedLine marks the positions that
    // are taken from the translation file.
    const std::size_t line = i % 12;
    if (kTranslatedLine[line]) {
      EXPECT_EQ(out[i], "T" + sourceLines[i]) << "line " << i + 1;
    } else {
      EXPECT_EQ(out[i], sourceLines[i]) << "line " << i + 1;  // Version, root key, key, parameter, type word
    }
  }
}

TEST_F(TranslationTest, ATranslatedCommentLoadsIntoTheSameEntry) {
  WriteAll(source, Join(SampleLines()));
  ASSERT_TRUE(ConvertForTranslate(source).ok);
  Lines translated = Split(ReadAll(translation));
  // Index 17 is the third block's comment: 14 lines for the first two blocks, then counter, Path
  // and Theme before it.
  ASSERT_EQ(translated[17], "About Speed");
  translated[17] = "\xDC" "ber Geschwindigkeit";  // "Über", in the ANSI code page
  WriteAll(translation, Join(translated));
  ASSERT_TRUE(ConvertAfterTranslate(source).ok);

  Lines expected = SampleLines();
  // In the source the same comment lies at 24 + 8: two blocks of twelve lines, then the comment's
  // place inside its block.
  expected[24 + 8] = "\xDC" "ber Geschwindigkeit";
  EXPECT_EQ(Split(ReadAll(merged)), expected);

  TDataTree tree;
  // Loading shows that the merged file still parses and that the translated comment sits beside
  // the untouched key and type word.
  ASSERT_TRUE(LoadTextFile(tree, false, merged).ok());
  const TRegItem* speed = tree.First()->FirstChild()->Item();
  EXPECT_EQ(speed->Comment(), "\xDC" "ber Geschwindigkeit");
  EXPECT_EQ(speed->Key.str(), "Software\\Net\\Speed");
  EXPECT_EQ(speed->TypeWord(), 1281);
}

TEST_F(TranslationTest, AnExistingMergedFileIsReplacedAndTheTranslationFileKept) {
  WriteAll(source, Join(SampleLines()));
  // The old merged file is longer than the new output, so any stale tail would show if the file
  // were not fully replaced.
  WriteAll(merged, "old merged file, longer than the new one will be ... " + std::string(4000, 'x'));
  ASSERT_TRUE(ConvertForTranslate(source).ok);
  const std::string translationBytes = ReadAll(translation);
  ASSERT_TRUE(ConvertAfterTranslate(source).ok);
  EXPECT_EQ(ReadAll(merged), Join(SampleLines()));
  // The translation file is only read, never rewritten.
  EXPECT_EQ(ReadAll(translation), translationBytes);
  // Nothing left behind but the three files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST_F(TranslationTest, MissingFilesEndTheCommandWithTheSystemsReason) {
  TTranslationResult r = ConvertForTranslate(source);
  EXPECT_FALSE(r.ok);
  // The reason names the missing file and carries the system's error text.
  EXPECT_NE(r.reason.find(source), std::string::npos) << r.reason;
  EXPECT_NE(r.reason.find("No such file"), std::string::npos) << r.reason;
  // A failed conversion leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(translation));

  // The source is there, its translation is not.
  WriteAll(source, Join(SampleLines()));
  r = ConvertAfterTranslate(source);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find(translation), std::string::npos) << r.reason;
  EXPECT_FALSE(std::filesystem::exists(merged));
}

TEST_F(TranslationTest, AFolderThatRefusesTheNewFileIsReported) {
  WriteAll(source, Join(SampleLines()));
  // A folder in the way of the translation file cannot be replaced by it.
  std::filesystem::create_directory(translation);
  const TTranslationResult r = ConvertForTranslate(source);
  // The conversion fails, and the folder is left in place.
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_TRUE(std::filesystem::is_directory(translation));
}

TEST_F(TranslationTest, AShortTranslationFileLeavesEmptyLinesInItsPlaces) {
  const Lines sourceLines = SampleLines();
  WriteAll(source, Join(sourceLines));
  ASSERT_TRUE(ConvertForTranslate(source).ok);
  Lines translated = Split(ReadAll(translation));
  // Cut in the middle of the last block: its counter, Path and Theme remain.
  translated.resize(17);
  WriteAll(translation, Join(translated));

  const TTranslationResult r = ConvertAfterTranslate(source);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_FALSE(r.LinesMatch());
  // The last block's four comment lines are missing: 21 − 17 = 4.
  EXPECT_EQ(r.missingLines, 4u);
  EXPECT_EQ(r.translatedLines, 17u);
  EXPECT_EQ(r.neededLines, 21u) << "three blocks of seven translated lines";
  Lines expected = sourceLines;
  for (std::size_t i = 32; i < 36; ++i) expected[i] = "";  // the last block's comment lines
  EXPECT_EQ(Split(ReadAll(merged)), expected);
}

TEST_F(TranslationTest, BlocksTheTranslationFileDoesNotReachAreNotMerged) {
  WriteAll(source, Join(SampleLines()));
  // This translation holds only the header's seven translated lines.
  WriteAll(translation, Join({"0", "", "", "", "", "", ""}));
  const TTranslationResult r = ConvertAfterTranslate(source);
  ASSERT_TRUE(r.ok) << r.reason;
  // Only blocks that the translation reaches are merged. That gives one block, 21 − 7 = 14 lines
  // missing, and a merged file that ends after the header's twelve lines.
  EXPECT_EQ(r.blocks, 1u);
  EXPECT_EQ(r.missingLines, 14u);
  EXPECT_EQ(r.neededLines, 21u);
  const Lines sourceLines = SampleLines();
  EXPECT_EQ(Split(ReadAll(merged)), Lines(sourceLines.begin(), sourceLines.begin() + 12));
}

TEST_F(TranslationTest, ALongTranslationFileMakesBlocksTheLoaderSkips) {
  WriteAll(source, Join(SampleLines()));
  ASSERT_TRUE(ConvertForTranslate(source).ok);
  Lines translated = Split(ReadAll(translation));
  // These seven extra lines form a fourth block that has no block in the source.
  for (const char* extra : {"3", "Net\\", "Ghost", "About a ghost", "", "", ""}) translated.push_back(extra);
  WriteAll(translation, Join(translated));

  const TTranslationResult r = ConvertAfterTranslate(source);
  ASSERT_TRUE(r.ok) << r.reason;
  // The fourth block needs twelve source lines that do not exist, so the merged file has 4 × 12 =
  // 48 lines.
  EXPECT_EQ(r.sourceLinesMissing, 12u);
  const Lines out = Split(ReadAll(merged));
  ASSERT_EQ(out.size(), 48u);
  // Its registry lines, the type word among them, are empty: no record.
  EXPECT_EQ(out[36 + 7], "");
  TDataTree tree;
  ASSERT_TRUE(LoadTextFile(tree, false, merged).ok());
  // The loader skips the block that has empty registry lines, leaving the two entries.
  EXPECT_EQ(tree.Count(), 2u);
}

TEST_F(TranslationTest, AnyBytesGoThroughAsTheTextFileReaderSplitsThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string mergedBytes;  // after converting both ways without changes
  };
  // body.find("\r\n", 3) + 2 skips the header's first two lines, "0" and the empty one. The first
  // case puts its own bytes in their place.
  const std::string body = Join(SampleLines());
  const std::vector<Case> cases = {
      {"lone LF and binary bytes stay inside their line",
       "0\n\xFF\x01\x7F\r\n" + std::string("a\0b", 3) + "\r\n" + body.substr(body.find("\r\n", 3) + 2),
       "0\n\xFF\x01\x7F\r\n" + std::string("a\0b", 3) + "\r\n" + body.substr(body.find("\r\n", 3) + 2)},
      {"Ctrl-Z ends the file", body + "\x1A" + "after the end\r\n", body},
      {"a last line without its line end gets one", body + "3\r\nNet\\\r\nSlow", body + "3\r\nNet\\\r\nSlow\r\n"},
      {"one blank line after the last block", body + "\r\n", body + "\r\n"},
      {"a last block cut short", body + "3\r\nNet\\\r\nSlow\r\n9\r\n", body + "3\r\nNet\\\r\nSlow\r\n9\r\n"},
      {"CR alone ends a line and gets its LF", "0\r1\r\n", "0\r\n1\r\n"},
      {"an empty file", "", ""},
  };
  // Each case writes the bytes, converts forward and back without edits, and compares the merged
  // bytes. A lone CR or an unended last line gains its line end, and bytes after Ctrl-Z are
  // dropped; every other byte passes through unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(source, c.bytes);
    const TTranslationResult forward = ConvertForTranslate(source);
    ASSERT_TRUE(forward.ok) << forward.reason;
    const TTranslationResult back = ConvertAfterTranslate(source);
    ASSERT_TRUE(back.ok) << back.reason;
    EXPECT_TRUE(back.LinesMatch());
    EXPECT_EQ(ReadAll(merged), c.mergedBytes);
  }
}

}  // namespace
}  // namespace hv
