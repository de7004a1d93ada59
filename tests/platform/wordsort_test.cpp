#include "platform/wordsort.h"

#include "platform/reference_data.h"
#include "support/wine_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hv {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// "61 2D 62" for a text, so that failures show the bytes.
std::string Hex(const std::string& text) {
  std::string out;
  char buf[4];
  for (const unsigned char c : text) {
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

std::vector<std::string> HexAll(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(Hex(t));
  return out;
}

std::vector<std::string> StableWordSort(std::vector<std::string> texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return WordSortCompare(a, b) < 0; });
  return texts;
}

// The bytes of the single-byte reference files: 01..FF without LF and CR,
// ascending, which is also the order in which lstrcmpA saw them.
std::vector<std::string> ByteTexts(const std::string& before, const std::string& after) {
  std::vector<std::string> texts;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') texts.push_back(before + static_cast<char>(b) + after);
  return texts;
}

class WordSort : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("HIVETRIMMER_CODEPAGE"); }
  void TearDown() override { unsetenv("HIVETRIMMER_CODEPAGE"); }
};

TEST_F(WordSort, EverySingleByteSortsAsLstrcmpA) {
  std::vector<std::string> reference;
  HV_READ_REFERENCE_OR_SKIP("word-sort-single.txt", reference);
  ASSERT_EQ(reference.size(), 253u);
  EXPECT_EQ(HexAll(StableWordSort(ByteTexts("", ""))), HexAll(reference));
}

TEST_F(WordSort, EveryByteBetweenLettersSortsAsLstrcmpA) {
  std::vector<std::string> reference;
  HV_READ_REFERENCE_OR_SKIP("word-sort-context.txt", reference);
  ASSERT_EQ(reference.size(), 253u);
  EXPECT_EQ(HexAll(StableWordSort(ByteTexts("a", "b"))), HexAll(reference));
}

// The words file does not say in which order lstrcmpA was given the words,
// so texts it found equal may stand in any order there. We check every
// neighbour instead: each must sort strictly before the next, except the
// pairs below, which spell the same letters (ß is ss, œ is oe) and compare
// equal.
TEST_F(WordSort, WordsSortAsLstrcmpA) {
  std::vector<std::string> reference;
  HV_READ_REFERENCE_OR_SKIP("word-sort-words.txt", reference);
  ASSERT_EQ(reference.size(), 92u);

  const std::set<std::pair<std::string, std::string>> equalNeighbours = {
      {"\xDF", "ss"}, {"stra\xDF" "e", "strasse"}, {"\x9Cuvre", "oeuvre"}};

  for (std::size_t i = 0; i + 1 < reference.size(); ++i) {
    const std::string& a = reference[i];
    const std::string& b = reference[i + 1];
    const int expected = equalNeighbours.count({a, b}) ? 0 : -1;
    EXPECT_EQ(WordSortCompare(a, b), expected) << Hex(a) << " vs " << Hex(b);
  }

  // Sorted from byte order, the equal pairs stay in byte order.
  std::vector<std::string> inByteOrder = reference;
  std::sort(inByteOrder.begin(), inByteOrder.end());
  std::vector<std::string> expected = reference;
  for (std::size_t i = 0; i + 1 < expected.size(); ++i)
    if (equalNeighbours.count({expected[i], expected[i + 1]}) && expected[i + 1] < expected[i])
      std::swap(expected[i], expected[i + 1]);
  EXPECT_EQ(HexAll(StableWordSort(inByteOrder)), HexAll(expected));
}

TEST_F(WordSort, IssueExampleOrder) {
  const std::vector<std::string> ordered = {
      "_x", "1x", "a", "A", "ab", "a'b", "a-b", "b", "B", "coop", "co-op", "Coop",
      "ea", "\xE9" "a", "Eb", "net work", "network", "Network", "x1"};
  std::vector<std::string> shuffled(ordered.rbegin(), ordered.rend());
  std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
  EXPECT_EQ(StableWordSort(shuffled), ordered);
}

TEST_F(WordSort, Rules) {
  struct Case {
    std::string a, b;
    int order;
    const char* why;
  };
  const Case cases[] = {
      {"a b", "ab", -1, "a blank counts, and sorts before letters"},
      {"a b", "a-b", -1, "the hyphen is passed over, the blank is not"},
      {"a!b", "a0b", -1, "punctuation before digits"},
      {"a9b", "aab", -1, "digits before letters"},
      {"Zeta", "z\xE8ta", -1, "the accent decides before case"},
      {"co-op", "Coop", -1, "case decides before the hyphen"},
      {"ab", "a'b", -1, "a text without the apostrophe first"},
      {"a'b", "a-b", -1, "apostrophe before hyphen"},
      {"a-b", "a\x96" "b", -1, "hyphen before en dash"},
      {"ab-", "a-b", -1, "the later a hyphen stands, the earlier its text sorts"},
      {"a-b", "-ab", -1, "the later a hyphen stands, the earlier its text sorts"},
      {"a b", "a\xA0" "b", -1, "the no-break space just after the blank"},
      {"\xE6", "ae", 0, "ae ligature is a and e"},
      {"\xC6", "AE", 0, "AE ligature is A and E"},
      {"\xDF", "ss", 0, "sharp s is ss"},
      {"\x9C", "oe", 0, "oe ligature is o and e"},
      {"\xFE", "th", 0, "thorn is t and h"},
      {"\x01", "\x1F", 0, "control codes weigh the same"},
      {"", "\x01", -1, "control codes weigh in the last pass"},
      {"ab", "a\x01" "b", -1, "control codes weigh in the last pass"},
      {"\xAD", "\x01", -1, "the soft hyphen weighs least"},
      {"\x81", "\x8D", 0, "undefined bytes weigh the same"},
      {std::string("ab\0cd", 5), "ab", 0, "a zero byte ends the text"},
      {"", "", 0, "empty texts are equal"},
      {"", " ", -1, "the empty text first"},
  };
  // Under Wine, lstrcmpA tells control codes and undefined bytes apart;
  // Windows does not (see the README's table of Wine's differences).
  const std::set<std::string> wineDiffers = {"control codes weigh the same", "undefined bytes weigh the same"};
  for (const auto& c : cases) {
    if (test::RunningUnderWine() && wineDiffers.count(c.why)) continue;
    EXPECT_EQ(WordSortCompare(c.a, c.b), c.order) << Hex(c.a) << " vs " << Hex(c.b) << ": " << c.why;
    EXPECT_EQ(WordSortCompare(c.b, c.a), -c.order) << Hex(c.b) << " vs " << Hex(c.a) << ": " << c.why;
  }
}

// Texts for the ordering checks: every reference line and then some.
std::vector<std::string> SampleTexts() {
  std::vector<std::string> texts = ByteTexts("", "");
  const auto context = ByteTexts("a", "b");
  texts.insert(texts.end(), context.begin(), context.end());
  std::vector<std::string> words;
  if (test::ReadReferenceLines("word-sort-words.txt", words)) texts.insert(texts.end(), words.begin(), words.end());
  for (const char* extra : {"", "-", "--", "a-", "-a", "a--b", "a'-b", "a-'b", "ab-", "\xC6r", "AEr", "aer",
                            "\xE6r", "a\xE6", "\xDF" "a", "ssa", "ss", "s\xDF", "x\x01y", "x\x01\x01y", "a\xADz"})
    texts.push_back(extra);
  return texts;
}

TEST_F(WordSort, KeysOrderAsTheComparison) {
  const auto texts = SampleTexts();
  std::vector<std::string> keys;
  for (const auto& t : texts) keys.push_back(WordSortKey(t));
  // Wine's sort key gives the soft hyphen a weight that its own comparison
  // does not: "\xAD" equals "" by lstrcmpA, but not by key.
  const bool wine = test::RunningUnderWine();
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = 0; j < texts.size(); ++j) {
      if (wine && (texts[i] == "\xAD" || texts[j] == "\xAD")) continue;
      const int byKey = Sign(keys[i].compare(keys[j]));
      ASSERT_EQ(byKey, WordSortCompare(texts[i], texts[j])) << Hex(texts[i]) << " vs " << Hex(texts[j]);
    }
}

TEST_F(WordSort, KeysOfManyTextsAreEachTextsKey) {
  const auto texts = SampleTexts();
  std::vector<std::string_view> views(texts.begin(), texts.end());
  views.push_back("");
  std::string bytes = "left over";
  std::vector<std::size_t> ends = {7};
  WordSortKeys(views, bytes, ends);
  ASSERT_EQ(ends.size(), views.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    const std::size_t from = i ? ends[i - 1] : 0;
    EXPECT_EQ(bytes.substr(from, ends[i] - from), WordSortKey(views[i])) << Hex(std::string(views[i]));
  }
}

TEST_F(WordSort, IsAConsistentOrdering) {
  const auto sorted = StableWordSort(SampleTexts());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ASSERT_EQ(WordSortCompare(sorted[i], sorted[i]), 0) << Hex(sorted[i]);
    for (std::size_t j = i + 1; j < sorted.size(); ++j) {
      const int forward = WordSortCompare(sorted[i], sorted[j]);
      ASSERT_LE(forward, 0) << Hex(sorted[i]) << " vs " << Hex(sorted[j]);
      ASSERT_EQ(WordSortCompare(sorted[j], sorted[i]), -forward) << Hex(sorted[j]) << " vs " << Hex(sorted[i]);
    }
  }
}

TEST_F(WordSort, FollowsTheCodePage) {
  setenv("HIVETRIMMER_CODEPAGE", "windows-1251", 1);
  // а А б ... е Е ё Ё ж: ё is е with a diaeresis; Latin letters come first.
  const std::vector<std::string> cyrillic = {"z", "\xE0", "\xC0", "\xE1", "\xE5", "\xC5", "\xB8", "\xA8", "\xE6", "\xFF"};
  EXPECT_EQ(HexAll(StableWordSort({cyrillic.rbegin(), cyrillic.rend()})), HexAll(cyrillic));
  const std::string keyIn1251 = WordSortKey("\xE0");

  // A multi-byte code page goes through Unicode character by character.
  setenv("HIVETRIMMER_CODEPAGE", "Shift_JIS", 1);
  const std::vector<std::string> mixed = {"_x", "1x", "a", "A", "a'b", "a-b", "b", "co-op", "Coop",
                                          "\x82\xA0",   // hiragana a
                                          "\x82\xA2"};  // hiragana i
  EXPECT_EQ(HexAll(StableWordSort({mixed.rbegin(), mixed.rend()})), HexAll(mixed));

  unsetenv("HIVETRIMMER_CODEPAGE");
  EXPECT_NE(WordSortKey("\xE0"), keyIn1251);  // E0 is à in 1252, а in 1251
}

}  // namespace
}  // namespace hv
