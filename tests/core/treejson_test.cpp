/*
 * Checks the JSON dump of a data tree. Every byte of every text field must come out as JsonText
 * renders it, in each code page that HIVETRIMMER_CODEPAGE selects. Streaming through WriteTreeJson
 * to a FILE must give exactly the text TreeToJson returns, also for a dump over one MiB, and it
 * must report failing writes.
 */
#include "core/treejson.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/tree_fixture.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

// A tree whose texts hold every byte, spread over every field, and a node
// without a record.
void FillWithEveryByte(TDataTree& tree) {
  tree.SetSortType(stNone);
  std::string all;
  // Bytes 1 to 255 come first and NUL comes last, so all holds 256 bytes and the NUL reaches only
  // the comment.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  all += '\0';
  auto item = test::Entry("every byte");
  item->Path = all.substr(0, 40);
  item->Version = all.substr(40, 5);
  item->RootKey = all.substr(45, 25);
  item->Key = all.substr(70, 100);
  item->Parameter = all.substr(170, 50);
  // The comment gets the bytes from 220 on and then all 256 once more.
  item->SetComment(all.substr(220) + all);
  TTreeNode* top = tree.AddMainItem(std::move(item));
  // A child with a null record, whose caption holds high bytes.
  tree.AppendNode(top, "no record \x80\xFF", nullptr);
  tree.DataVersion = "\x01\xE9";
}

std::string Streamed(const TDataTree& tree, const std::string& file) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  EXPECT_TRUE(WriteTreeJson(tree, out));
  std::fclose(out);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TreeJson, EveryTextAsJsonTextGivesItInEachCodePage) {
  // A Western, a Cyrillic, an EBCDIC (whose ASCII letters are other bytes)
  // and a multi-byte code page.
  for (const char* codePage : {"windows-1252", "windows-1251", "ibm-037", "shift_jis"}) {
    SCOPED_TRACE(codePage);
    setenv("HIVETRIMMER_CODEPAGE", codePage, 1);
    TDataTree tree;
    FillWithEveryByte(tree);
    const std::string json = TreeToJson(tree);
    const TRegItem& r = *tree.First()->Item();
    // Each text must follow its own JSON key directly, written as JsonText renders it; the data
    // version and the record-less caption open their objects.
    for (const auto& [name, text] : {std::pair<const char*, std::string_view>{"\"path\": ", r.Path},
                                     {"\"version\": ", r.Version},
                                     {"\"rootkey\": ", r.RootKey},
                                     {"\"key\": ", r.Key},
                                     {"\"parameter\": ", r.Parameter},
                                     {"\"comment\": [", r.Comment1},
                                     {", ", r.Comment4},
                                     {"{\"version\": ", tree.DataVersion},
                                     {"{\"caption\": ", tree.First()->Child(0)->Caption()}})
      EXPECT_NE(json.find(std::string(name) + JsonText(text)), std::string::npos) << name;
    test::TTempDir dir;
    EXPECT_EQ(Streamed(tree, dir.File("tree.json")), json);
  }
  // Unset so that later tests do not inherit the last code page.
  unsetenv("HIVETRIMMER_CODEPAGE");
}

TEST(TreeJson, StreamedDumpOfALargeTreeIsTheWholeText) {
  // Larger than any piece the writer holds back.
  TDataTree tree;
  tree.SetSortType(stNone);
  for (int i = 0; i < 2000; ++i) {
    TTreeNode* top = tree.AddMainItem(test::Entry("top " + std::to_string(i)));
    // The quote and the backslash in every child caption must be escaped.
    test::AddSub(tree, top, "child \"" + std::to_string(i) + "\"\\");
  }
  test::TTempDir dir;
  const std::string json = TreeToJson(tree);
  // Larger than 1u << 20 bytes, that is one MiB.
  EXPECT_GT(json.size(), 1u << 20);
  EXPECT_EQ(Streamed(tree, dir.File("large.json")), json);

  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full) {
    // Every write to /dev/full fails, so either the writer or the final flush must report it.
    // Where the device is absent, this check is skipped.
    EXPECT_FALSE(WriteTreeJson(tree, full) && std::fflush(full) == 0);
    std::fclose(full);
  }
}

}  // namespace
}  // namespace hv
