#include "core/regitem.h"

#include <gtest/gtest.h>

#include <cstring>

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
    EXPECT_EQ(image[f.offset + 1 + std::strlen(f.text)], 0) << "padding after " << f.offset;
  }
  EXPECT_EQ(image[560], rvkInteger);
  EXPECT_EQ(image[561], sysWin98 | sysWin2000);
  EXPECT_EQ(item.TypeWord(), 0x0A03);
  EXPECT_EQ(DecodeRegItem(image.data()), item);
}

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

TEST(RegItem, CommentIsCutIntoFourPiecesOf254) {
  std::string text;
  for (int i = 0; i < 1100; ++i) text.push_back(static_cast<char>('a' + i % 26));
  TRegItem item;
  item.SetComment(text);
  EXPECT_EQ(item.Comment1.str(), text.substr(0, 254));
  EXPECT_EQ(item.Comment2.str(), text.substr(254, 254));
  EXPECT_EQ(item.Comment4.str(), text.substr(762, 254));
  EXPECT_EQ(item.Comment(), text.substr(0, 1016));
  item.SetComment("short");
  EXPECT_EQ(item.Comment(), "short");
  EXPECT_TRUE(item.Comment2.empty());
}

TEST(RegItem, TypeWordKeepsUnknownBits) {
  TRegItem item;
  item.SetTypeWord(0xF109);
  EXPECT_EQ(item.Kind, 9);
  EXPECT_EQ(item.Systems, 0xF1);
  EXPECT_EQ(item.TypeWord(), 0xF109);
}

}  // namespace
}  // namespace hv
