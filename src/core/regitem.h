#pragma once
// The fixed record of one data tree node, and its 1582-byte file image.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/textrules.h"

namespace hv {

enum TRegValueKind : uint8_t { rvkNone = 0, rvkString = 1, rvkBinary = 2, rvkInteger = 3 };

// TSystemSet bits, stored in Systems.
enum TSystemBit : uint8_t { sysWin95 = 1, sysWin98 = 2, sysNT4 = 4, sysWin2000 = 8 };

struct TRegItem {
  static constexpr std::size_t kImageSize = 1582;
  static constexpr std::size_t kCommentPieces = 4;
  static constexpr std::size_t kCommentPieceSize = 254;
  static constexpr std::size_t kCommentCapacity = kCommentPieces * kCommentPieceSize;

  TFixedText<254> Path;
  TFixedText<70> Theme;
  TFixedText<5> Version;
  TFixedText<25> RootKey;
  TFixedText<150> Key;
  TFixedText<50> Parameter;
  uint8_t Kind = rvkNone;
  uint8_t Systems = 0;
  TFixedText<254> Comment1;
  TFixedText<254> Comment2;
  TFixedText<254> Comment3;
  TFixedText<254> Comment4;

  // Systems * 256 + Kind.
  uint16_t TypeWord() const { return static_cast<uint16_t>(Systems << 8 | Kind); }
  void SetTypeWord(uint16_t word) {
    Kind = static_cast<uint8_t>(word & 0xFF);
    Systems = static_cast<uint8_t>(word >> 8);
  }

  // What an entry says of its registry place and of itself, leaving its
  // place in the tree alone: RootKey, Key, Parameter, the type word and the
  // comment (not Path, Theme or Version).
  void AssignEntryFields(const TRegItem& from);

  // The four pieces joined; setting cuts the text into the pieces, dropping
  // whatever passes character 1016.
  std::string Comment() const;
  void SetComment(std::string_view text);

  bool operator==(const TRegItem&) const = default;
};

using TRegItemImage = std::array<uint8_t, TRegItem::kImageSize>;

// Bytes past each text's length are zero.
TRegItemImage EncodeRegItem(const TRegItem& item);
// A length byte above a field's capacity reads as the capacity.
TRegItem DecodeRegItem(const uint8_t* image);

}  // namespace hv
