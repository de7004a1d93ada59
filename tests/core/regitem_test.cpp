/*
 * Tests TRegItem, a record of ten length-capped texts plus a Kind byte and a Systems byte, and its
 * fixed-size binary image. EncodeRegItem and DecodeRegItem are checked against exact byte offsets
 * and against length bytes that are too large. Other tests cover the comment split into four
 * pieces and the type word that packs the two bytes. Copies, moves and assignments between a
 * record's own fields must leave every other text alone. Records whose texts live in a TArena must
 * hand out copies that outlive the arena.
 */
#include "core/regitem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"

namespace hv {
namespace {

TEST(RegItemImage, FieldOffsetsAndZeroPadding) {
  TRegItem item;
  item.Path = "P\\";
  item.Theme = "Theme";
  item.Version = "12";
  item.RootKey = "HKEY_USERS";
  item.Key = "K";
  item.Parameter = "Par";
  item.Kind = rvkInteger;
  item.Systems = sysWin98 | sysWin2000;
  item.Comment1 = "c1";
  item.Comment4 = "c4";
  const TRegItemImage image = EncodeRegItem(item);
  ASSERT_EQ(image.size(), 1582u);
  struct Field {
    std::size_t offset;
    const char* text;
  };
  const Field fields[] = {{0, "P\\"},   {255, "Theme"}, {326, "12"}, {332, "HKEY_USERS"}, {358, "K"},
                          {509, "Par"}, {562, "c1"},    {817, ""},   {1072, ""},          {1327, "c4"}};
  for (const Field& f : fields) {
    EXPECT_EQ(image[f.offset], std::strlen(f.text)) << f.offset;
    EXPECT_EQ(std::memcmp(&image[f.offset + 1], f.text, std::strlen(f.text)), 0) << f.offset;
    // Only the first byte past each text is checked; it must be zero, not left over from earlier
    // data.
    EXPECT_EQ(image[f.offset + 1 + std::strlen(f.text)], 0) << "padding after " << f.offset;
  }
  EXPECT_EQ(image[560], rvkInteger);
  EXPECT_EQ(image[561], sysWin98 | sysWin2000);
  // The type word is Systems in the high byte and Kind in the low byte: 0x0A << 8 | 0x03 here.
  EXPECT_EQ(item.TypeWord(), 0x0A03);
  // Decoding gives back an equal record, so encode and decode are inverse for texts within
  // capacity.
  EXPECT_EQ(DecodeRegItem(image.data()), item);
}

// A length byte above the slot's capacity is clamped on decode instead of reading into the next
// field. A smaller length reads exactly that many bytes.
TEST(RegItemImage, LengthByteAboveCapacityReadsAsCapacity) {
  TRegItemImage image{};
  std::memset(image.data(), 'x', image.size());
  image[0] = 255;    // Path holds 254
  image[326] = 200;  // Version holds 5
  image[255] = 3;
  const TRegItem item = DecodeRegItem(image.data());
  EXPECT_EQ(item.Path.size(), 254u);
  EXPECT_EQ(item.Version.str(), "xxxxx");
  EXPECT_EQ(item.Theme.str(), "xxx");
}

// 1100 characters exceed the four pieces: 4 × 254 = 1016, so the last 84 are dropped and Comment()
// joins the first 1016.
TEST(RegItem, CommentIsCutIntoFourPiecesOf254) {
  std::string text;
  for (int i = 0; i < 1100; ++i) text.push_back(static_cast<char>('a' + i % 26));
  TRegItem item;
  item.SetComment(text);
  EXPECT_EQ(item.Comment1.str(), text.substr(0, 254));
  EXPECT_EQ(item.Comment2.str(), text.substr(254, 254));
  EXPECT_EQ(item.Comment4.str(), text.substr(762, 254));
  EXPECT_EQ(item.Comment(), text.substr(0, 1016));
  // A shorter comment must also clear the later pieces left over from the long one.
  item.SetComment("short");
  EXPECT_EQ(item.Comment(), "short");
  EXPECT_TRUE(item.Comment2.empty());
}

// 0xF109 splits into Kind 0x09 and Systems 0xF1, and TypeWord() rebuilds the same value even when
// the bits match no named kind or system.
TEST(RegItem, TypeWordKeepsUnknownBits) {
  TRegItem item;
  item.SetTypeWord(0xF109);
  EXPECT_EQ(item.Kind, 9);
  EXPECT_EQ(item.Systems, 0xF1);
  EXPECT_EQ(item.TypeWord(), 0xF109);
}

// Each text field owns its storage. A copy can change fields without touching the original. A
// field can be assigned from another field of the same record, from itself or from a view into
// itself.
TEST(RegItem, TextsStayApartThroughCopiesMovesAndSelfAssignment) {
  TRegItem a;
  a.Path = "Top\\";
  a.Theme = "Theme";
  a.Key = "Software\\Key";
  a.SetComment("comment");
  a.Kind = rvkString;

  TRegItem copy = a;
  copy.Theme = "Other theme, longer";
  copy.Key = "";
  EXPECT_EQ(a.Theme.str(), "Theme");
  EXPECT_EQ(a.Key.str(), "Software\\Key");
  EXPECT_EQ(copy.Path.str(), "Top\\");
  EXPECT_EQ(copy.Comment(), "comment");

  // A field assigned from a field of the same record, longer, shorter and
  // of the same length, and from itself.
  struct Case {
    const char* what;
    std::function<void(TRegItem&)> assign;
    std::function<void(const TRegItem&)> check;
  };
  // Version holds five characters, so copying Key into it gives "Softw". The substring-of-itself
  // case reads from the same buffer it overwrites.
  const Case cases[] = {
      {"longer, from a later field", [](TRegItem& r) { r.Version = r.Key; },
       [](const TRegItem& r) { EXPECT_EQ(r.Version.str(), "Softw"); }},
      {"longer, from an earlier field", [](TRegItem& r) { r.Comment4 = r.Path; },
       [](const TRegItem& r) { EXPECT_EQ(r.Comment4.str(), "Top\\"); }},
      {"shorter", [](TRegItem& r) { r.Key = r.Path; },
       [](const TRegItem& r) { EXPECT_EQ(r.Key.str(), "Top\\"); }},
      {"same length", [](TRegItem& r) { r.Theme = r.Comment1.view().substr(0, 5); },
       [](const TRegItem& r) { EXPECT_EQ(r.Theme.str(), "comme"); }},
      {"itself", [](TRegItem& r) { r.Key = r.Key; },
       [](const TRegItem& r) { EXPECT_EQ(r.Key.str(), "Software\\Key"); }},
      {"a part of itself", [](TRegItem& r) { r.Key = r.Key.view().substr(9); },
       [](const TRegItem& r) { EXPECT_EQ(r.Key.str(), "Key"); }},
      {"the entry fields of itself", [](TRegItem& r) { r.AssignEntryFields(r); },
       [](const TRegItem& r) { EXPECT_EQ(r.Key.str(), "Software\\Key"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of a, so no change leaks into the next case.
    TRegItem r = a;
    c.assign(r);
    c.check(r);
    // Everything else as it was.
    EXPECT_EQ(r.Path.str(), a.Path.str());
    EXPECT_EQ(r.Comment1.str(), "comment");
    EXPECT_EQ(r.Kind, rvkString);
  }

  // After a move, the destination still takes new assignments and keeps its other texts.
  TRegItem moved = std::move(copy);
  EXPECT_EQ(moved.Theme.str(), "Other theme, longer");
  moved.Parameter = "after the move";
  EXPECT_EQ(moved.Parameter.str(), "after the move");
  EXPECT_EQ(moved.Theme.str(), "Other theme, longer");

  // Equality covers every field, including each comment piece. One changed piece makes the records
  // differ, and the source stays unchanged.
  TRegItem assigned;
  assigned = a;
  EXPECT_EQ(assigned, a);
  assigned.Comment2 = "x";
  EXPECT_NE(assigned, a);
  EXPECT_EQ(a.Comment2.size(), 0u);
}

// Each case takes a record out of an arena-backed one, then destroys both the source and the
// arena. The taken record must still compare equal to a record that owns its texts.
TEST(RegItem, RecordsWithTextsInAnArenaLeaveItIntact) {
  // Texts kept in an arena stay with that arena: whatever takes them from
  // the record gets a copy, so everything below outlives the arena.
  const std::array<std::string_view, TRegItem::kTextCount> texts = {"Top\\", "Theme", "4",     "HKEY_CURRENT_USER", "Software\\Key",
                                             "Value", "one",   "two",   "",                  "four"};
  const std::string longTheme(100, 't');
  TRegItem expected;
  // expected owns its texts. kept, below, holds the same texts in the arena, and the two must
  // compare equal.
  expected.SetTexts(texts);
  expected.SetTypeWord(0x0203);

  struct Case {
    const char* what;
    // Takes what it needs from the record, whose texts are in the arena.
    std::function<std::unique_ptr<TRegItem>(TRegItem&)> take;
    std::function<void(TRegItem&)> expect;  // adjusts expected for the case
  };
  // Move and copy, by construction and by assignment, are each tried. The last case first replaces
  // one arena text with a longer one of the record's own.
  const Case cases[] = {
      {"move-constructed", [](TRegItem& r) { return std::make_unique<TRegItem>(std::move(r)); }, nullptr},
      {"move-assigned over a record of its own",
       [](TRegItem& r) {
         auto out = std::make_unique<TRegItem>();
         out->Theme = "old texts";
         *out = std::move(r);
         return out;
       },
       nullptr},
      {"copy-constructed", [](TRegItem& r) { return std::make_unique<TRegItem>(r); }, nullptr},
      {"copy-assigned",
       [](TRegItem& r) {
         auto out = std::make_unique<TRegItem>();
         *out = r;
         return out;
       },
       nullptr},
      {"changed to a longer text, then moved",
       [&](TRegItem& r) {
         r.Theme = longTheme;
         return std::make_unique<TRegItem>(std::move(r));
       },
       [&](TRegItem& e) { e.Theme = longTheme; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TRegItem> taken;
    std::unique_ptr<TRegItem> kept;  // a record that stays in the arena until it goes
    TRegItem want = expected;
    {
      auto arena = std::make_unique<TArena>();
      kept = std::make_unique<TRegItem>();
      kept->SetTexts(texts, *arena);
      kept->SetTypeWord(0x0203);
      ASSERT_EQ(*kept, expected);
      taken = c.take(*kept);
      // Only the case that changes the record before taking it adjusts want.
      if (c.expect) c.expect(want);
      kept.reset();  // its texts were the arena's: nothing to free
      arena.reset();
    }
    // Fresh blocks of the same size would take the arena's place.
    std::vector<std::unique_ptr<char[]>> reuse;
    // If a taken record still pointed into the freed arena, these 16 MiB of 'x' bytes would likely
    // show up in the comparisons below.
    for (int i = 0; i < 64; ++i) {
      reuse.emplace_back(new char[1 << 18]);
      std::memset(reuse.back().get(), 'x', 1 << 18);
    }
    EXPECT_EQ(*taken, want);
    EXPECT_EQ(taken->Path.str(), "Top\\");
    EXPECT_EQ(taken->Comment(), "onetwofour");
  }

  // A record whose texts move into the arena leaves its own block behind,
  // and one whose arena texts are replaced takes a block of its own.
  TArena arena;
  // record starts with its own texts. SetTexts moves them into the arena, two assignments then
  // give Key and the comment storage of their own, and the move carries this mix to other.
  TRegItem record = expected;
  record.SetTexts(texts, arena);
  EXPECT_EQ(record, expected);
  record.Key = "Software\\Other key, longer";
  record.SetComment("a new comment");
  TRegItem other = std::move(record);
  // Key and the comment were replaced by texts outside the arena, so other must still read them
  // after Release.
  arena.Release();
  EXPECT_EQ(other.Key.str(), "Software\\Other key, longer");
  EXPECT_EQ(other.Comment(), "a new comment");
  EXPECT_EQ(other.Theme.str(), "Theme");
}

// Ten 300-character texts are each cut to their own slot's capacity. Text(slot) indexes the ten
// fields in the same order as the capacities array.
TEST(RegItem, AssignmentsCutToEachCapacity) {
  const std::string longText(300, 'x');
  TRegItem item;
  item.SetTexts({longText, longText, longText, longText, longText, longText, longText, longText, longText,
                 longText});
  const std::size_t capacities[] = {item.Path.kCapacity,     item.Theme.kCapacity,    item.Version.kCapacity,
                                    item.RootKey.kCapacity,  item.Key.kCapacity,      item.Parameter.kCapacity,
                                    item.Comment1.kCapacity, item.Comment2.kCapacity, item.Comment3.kCapacity,
                                    item.Comment4.kCapacity};
  const std::size_t sizes[] = {item.Path.size(),     item.Theme.size(),    item.Version.size(), item.RootKey.size(),
                               item.Key.size(),      item.Parameter.size(), item.Comment1.size(),
                               item.Comment2.size(), item.Comment3.size(), item.Comment4.size()};
  for (std::size_t slot = 0; slot < TRegItem::kTextCount; ++slot) {
    EXPECT_EQ(sizes[slot], capacities[slot]) << slot;
    EXPECT_EQ(item.Text(slot), longText.substr(0, capacities[slot])) << slot;
  }
  // Direct assignment cuts the same way: Theme to 70 and the six-character Version to five. The
  // cut record still survives a trip through its image.
  item.Theme = longText;
  item.Version = std::string("123456");
  EXPECT_EQ(item.Theme.size(), 70u);
  EXPECT_EQ(item.Version.str(), "12345");
  EXPECT_EQ(DecodeRegItem(EncodeRegItem(item).data()), item);
}

}  // namespace
}  // namespace hv
