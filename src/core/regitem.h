#pragma once
// The fixed record of one data tree node, and its 1582-byte file image.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/textrules.h"

namespace hv {

class TArena;

enum TRegValueKind : uint8_t { rvkNone = 0, rvkString = 1, rvkBinary = 2, rvkInteger = 3 };

// TSystemSet bits, stored in Systems.
enum TSystemBit : uint8_t { sysWin95 = 1, sysWin98 = 2, sysNT4 = 4, sysWin2000 = 8 };

struct TRegItem;

// One text field of a TRegItem: a text of fixed capacity that cuts every
// assignment silently. The characters live in the record's one block, so a
// record costs at most two allocations whatever its texts, and a catalogue of
// many records stays small.
//
// A field belongs to its record: it cannot be copied on its own (take str()
// or a view), and a view of it lasts until that record's texts change.
template <std::size_t Capacity>
class TRegItemText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  TRegItemText(const TRegItemText&) = delete;
  // Copies the text, never the owner.
  TRegItemText& operator=(const TRegItemText& other) {
    assign(other.view());
    return *this;
  }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  TRegItemText& operator=(const T& text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text);

  std::string_view view() const;
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  bool operator==(const TRegItemText& other) const { return view() == other.view(); }
  friend bool operator==(const TRegItemText& field, std::string_view text) { return field.view() == text; }

 private:
  friend struct TRegItem;
  // The owner and the field's place in file order in one word: a record is
  // aligned to 16 bytes, which leaves the low four bits of its address free.
  TRegItemText(TRegItem* owner, uint8_t slot) : owner_(reinterpret_cast<std::uintptr_t>(owner) | slot) {}
  TRegItem* Owner() const { return reinterpret_cast<TRegItem*>(owner_ & ~std::uintptr_t{15}); }
  std::size_t Slot() const { return owner_ & 15; }
  std::uintptr_t owner_;
};

struct alignas(16) TRegItem {
  static constexpr std::size_t kImageSize = 1582;
  static constexpr std::size_t kCommentPieces = 4;
  static constexpr std::size_t kCommentPieceSize = 254;
  static constexpr std::size_t kCommentCapacity = kCommentPieces * kCommentPieceSize;

  // The text fields in file order; their capacities.
  static constexpr std::size_t kTextCount = 10;
  static constexpr std::array<std::size_t, kTextCount> kTextCapacity = {254, 70, 5, 25, 150, 50, 254, 254, 254, 254};

  TRegItem() = default;
  TRegItem(const TRegItem& other);
  TRegItem(TRegItem&& other) noexcept;
  TRegItem& operator=(const TRegItem& other);
  TRegItem& operator=(TRegItem&& other) noexcept;
  ~TRegItem();

  TRegItemText<254> Path{this, 0};
  TRegItemText<70> Theme{this, 1};
  TRegItemText<5> Version{this, 2};
  TRegItemText<25> RootKey{this, 3};
  TRegItemText<150> Key{this, 4};
  TRegItemText<50> Parameter{this, 5};
  uint8_t Kind = rvkNone;
  uint8_t Systems = 0;
  TRegItemText<254> Comment1{this, 6};
  TRegItemText<254> Comment2{this, 7};
  TRegItemText<254> Comment3{this, 8};
  TRegItemText<254> Comment4{this, 9};
  static_assert(kTextCount <= 16);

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

  // The text of field slot (file order), and all texts at once, each cut to
  // its capacity: one allocation for a whole record. The texts may view
  // this record's own.
  std::string_view Text(std::size_t slot) const;
  std::array<std::string_view, kTextCount> Texts() const;
  void SetTexts(const std::array<std::string_view, kTextCount>& texts);
  // The same with the block carved from arena, which must outlive this
  // record: how a tree keeps the records it reads. Moving such a record
  // copies its texts, so that no other record depends on the arena.
  void SetTexts(const std::array<std::string_view, kTextCount>& texts, TArena& arena);

  bool operator==(const TRegItem& other) const;

 private:
  template <std::size_t>
  friend class TRegItemText;
  std::size_t Offset(std::size_t slot) const;
  void SetText(std::size_t slot, std::string_view text);
  // Lengths cut to the capacities and their total.
  static std::size_t CutLengths(const std::array<std::string_view, kTextCount>& texts,
                                std::array<uint8_t, kTextCount>& lengths);
  void FillBlock(char* block, const std::array<std::string_view, kTextCount>& texts,
                 const std::array<uint8_t, kTextCount>& lengths, bool inArena);
  // A block of this record's own holding a copy of other's texts (null when they are empty).
  static char* CopyBlock(const TRegItem& other);

  char* block_ = nullptr;
  std::array<uint8_t, kTextCount> lengths_{};
  bool inArena_ = false;  // block_ belongs to an arena, not to this record
};

template <std::size_t Capacity>
void TRegItemText<Capacity>::assign(std::string_view text) {
  Owner()->SetText(Slot(), text.substr(0, Capacity));
}

template <std::size_t Capacity>
std::string_view TRegItemText<Capacity>::view() const {
  return Owner()->Text(Slot());
}

template <std::size_t Capacity>
std::size_t TRegItemText<Capacity>::size() const {
  return Owner()->lengths_[Slot()];
}

using TRegItemImage = std::array<uint8_t, TRegItem::kImageSize>;

// Bytes past each text's length are zero.
TRegItemImage EncodeRegItem(const TRegItem& item);
// A length byte above a field's capacity reads as the capacity.
TRegItem DecodeRegItem(const uint8_t* image);
// The same into an existing record, reusing nothing of its old texts.
void DecodeRegItem(const uint8_t* image, TRegItem& item);
// An image's texts, each cut to its capacity, viewing the image; and its
// type word: a record read without making one.
std::array<std::string_view, TRegItem::kTextCount> RegItemImageTexts(const uint8_t* image);
uint16_t RegItemImageTypeWord(const uint8_t* image);

}  // namespace hv
