/*
 * Keeps a record's ten texts end to end in one char block, with lengths_ giving each text's
 * length, so a slot's start is the sum of the lengths before it. The block is either owned (new[])
 * or carved from an arena (inArena_). Copying or moving a record whose block sits in an arena
 * copies the texts into an owned block. Any change of a text's length rebuilds the whole block
 * through SetTexts, CutLengths and FillBlock. The file image has a fixed layout of one length byte
 * plus the field's capacity per text, with Kind and Systems after Parameter, and EncodeRegItem and
 * DecodeRegItem convert between the two.
 */
#include "core/regitem.h"

#include <algorithm>
#include <cstring>

#include "core/arena.h"

namespace hv {
namespace {

// Where each text's length byte stands in the file image.
constexpr std::array<std::size_t, TRegItem::kTextCount> kImageOffset = [] {
  // Worked layout: the slots start at 0, 255, 326, 332, 358 and 509. Kind and Systems sit at 560
  // and 561, and Comment1 to Comment4 start at 562, 817, 1072 and 1327, so the last ends at 1582.
  std::array<std::size_t, TRegItem::kTextCount> offsets{};
  std::size_t at = 0;
  for (std::size_t slot = 0; slot < TRegItem::kTextCount; ++slot) {
    offsets[slot] = at;
    at += TRegItem::kTextCapacity[slot] + 1;
    if (slot == 5) at += 2;  // Kind and Systems follow Parameter
  }
  return offsets;
}();
constexpr std::size_t kKindOffset = kImageOffset[5] + TRegItem::kTextCapacity[5] + 1;
static_assert(kKindOffset == 560);
static_assert(kImageOffset[TRegItem::kTextCount - 1] + TRegItem::kTextCapacity.back() + 1 == TRegItem::kImageSize);

// Copies one short text (a field holds at most 254 bytes). A plain memcpy of
// a length the compiler knows to be small becomes a string instruction whose
// start-up costs more than the copy; this moves the bytes in a few
// overlapping word moves, never touching a byte outside either range.
inline void CopyText(char* out, const char* in, std::size_t n) {
  // For n = 20, the loop copies bytes 0–15, then one more 16-byte move covers bytes 4–19,
  // overlapping what was already written.
  if (n >= 16) {
    std::size_t at = 0;
    for (; at + 16 <= n; at += 16) std::memcpy(out + at, in + at, 16);
    if (at < n) std::memcpy(out + n - 16, in + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

}  // namespace

// ------------------------------------------------------------ the texts --

char* TRegItem::CopyBlock(const TRegItem& other) {
  const std::size_t total = other.Offset(kTextCount);
  // Empty texts give a null block. That is sound because Text and Texts never touch the block for
  // zero lengths.
  if (!total) return nullptr;
  char* block = new char[total];
  std::memcpy(block, other.block_, total);
  return block;
}

TRegItem::TRegItem(const TRegItem& other)
    : Kind(other.Kind), Systems(other.Systems), block_(CopyBlock(other)), lengths_(other.lengths_) {}

// A block in an arena is copied rather than taken: the arena may go before
// the record that would take it.
TRegItem::TRegItem(TRegItem&& other) noexcept
    : Kind(other.Kind), Systems(other.Systems), lengths_(other.lengths_) {
  if (other.inArena_) {
    block_ = CopyBlock(other);
  } else {
    block_ = other.block_;
    other.block_ = nullptr;
  }
  // The source is left reading as all empty. An arena block it still points at is not freed,
  // because its destructor skips arena blocks.
  other.lengths_ = {};
}

TRegItem::~TRegItem() {
  if (!inArena_) delete[] block_;
}

TRegItem& TRegItem::operator=(const TRegItem& other) {
  if (this != &other) {
    // The copy is built completely before *this changes, so a failed allocation leaves the target
    // as it was.
    TRegItem copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TRegItem& TRegItem::operator=(TRegItem&& other) noexcept {
  if (this != &other) {
    // The new block is secured before the old one is freed. The result is always owned, hence
    // inArena_ becomes false.
    char* block = other.inArena_ ? CopyBlock(other) : other.block_;
    if (!other.inArena_) other.block_ = nullptr;
    if (!inArena_) delete[] block_;
    block_ = block;
    inArena_ = false;
    Kind = other.Kind;
    Systems = other.Systems;
    lengths_ = other.lengths_;
    other.lengths_ = {};
  }
  return *this;
}

std::size_t TRegItem::Offset(std::size_t slot) const {
  std::size_t offset = 0;
  // For example, lengths 3, 0, 2 put slot 2 at offset 3. Offset(kTextCount) is the block's total
  // size.
  for (std::size_t i = 0; i < slot; ++i) offset += lengths_[i];
  return offset;
}

std::string_view TRegItem::Text(std::size_t slot) const {
  // A zero length returns an empty view without reading block_, which may be null.
  if (!lengths_[slot]) return {};
  return std::string_view(block_ + Offset(slot), lengths_[slot]);
}

std::array<std::string_view, TRegItem::kTextCount> TRegItem::Texts() const {
  std::array<std::string_view, kTextCount> texts;
  const char* at = block_;
  for (std::size_t i = 0; i < kTextCount; ++i) {
    // One running pointer avoids recomputing Offset for each slot. Empty texts get null data.
    texts[i] = std::string_view(lengths_[i] ? at : nullptr, lengths_[i]);
    at += lengths_[i];
  }
  return texts;
}

void TRegItem::SetText(std::size_t slot, std::string_view text) {
  if (text.size() == lengths_[slot]) {
    // Same length: in place (memmove, as text may be this very field).
    if (!text.empty()) std::memmove(block_ + Offset(slot), text.data(), text.size());
    return;
  }
  // A change of length needs the other texts moved. Their views still point into the old block,
  // which FillBlock frees only after copying.
  std::array<std::string_view, kTextCount> texts;
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = i == slot ? text : Text(i);
  SetTexts(texts);
}

std::size_t TRegItem::CutLengths(const std::array<std::string_view, kTextCount>& texts,
                                 std::array<uint8_t, kTextCount>& lengths) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < kTextCount; ++i) {
    // The cast is safe in range because every capacity is at most 254, so each length fits in a
    // byte.
    lengths[i] = static_cast<uint8_t>(std::min(texts[i].size(), kTextCapacity[i]));
    total += lengths[i];
  }
  return total;
}

void TRegItem::FillBlock(char* block, const std::array<std::string_view, kTextCount>& texts,
                         const std::array<uint8_t, kTextCount>& lengths, bool inArena) {
  // The new block is complete before the old one goes: texts may view it.
  char* out = block;
  for (std::size_t i = 0; i < kTextCount; ++i) {
    CopyText(out, texts[i].data(), lengths[i]);
    out += lengths[i];
  }
  if (!inArena_) delete[] block_;
  block_ = block;
  inArena_ = inArena;
  lengths_ = lengths;
}

void TRegItem::SetTexts(const std::array<std::string_view, kTextCount>& texts) {
  std::array<uint8_t, kTextCount> lengths;
  const std::size_t total = CutLengths(texts, lengths);
  FillBlock(total ? new char[total] : nullptr, texts, lengths, false);
}

void TRegItem::SetTexts(const std::array<std::string_view, kTextCount>& texts, TArena& arena) {
  std::array<uint8_t, kTextCount> lengths;
  const std::size_t total = CutLengths(texts, lengths);
  // inArena is set only for a non-empty block; a null block counts as owned, and delete[] of null
  // does nothing.
  FillBlock(total ? static_cast<char*>(arena.Allocate(total)) : nullptr, texts, lengths, total != 0);
}

bool TRegItem::operator==(const TRegItem& other) const {
  if (Kind != other.Kind || Systems != other.Systems || lengths_ != other.lengths_) return false;
  const std::size_t total = Offset(kTextCount);
  // The lengths are already equal, so one memcmp over the shared total compares all ten texts.
  return total == 0 || std::memcmp(block_, other.block_, total) == 0;
}

std::string TRegItem::Comment() const {
  // The four pieces stand one after the other in the block.
  const std::size_t from = Offset(6);
  const std::size_t to = Offset(kTextCount);
  return from == to ? std::string() : std::string(block_ + from, to - from);
}

void TRegItem::SetComment(std::string_view text) {
  // Piece i is the text from i*254, at most 254 characters long. For example, 300 characters give
  // pieces of 254 and 46 and two empty ones.
  auto piece = [&](std::size_t index) {
    const std::size_t start = index * kCommentPieceSize;
    return start < text.size() ? text.substr(start, kCommentPieceSize) : std::string_view();
  };
  std::array<std::string_view, kTextCount> texts;
  for (std::size_t i = 0; i < 6; ++i) texts[i] = Text(i);
  for (std::size_t i = 0; i < kCommentPieces; ++i) texts[6 + i] = piece(i);
  SetTexts(texts);
}

void TRegItem::AssignEntryFields(const TRegItem& from) {
  std::array<std::string_view, kTextCount> texts;
  // Slots 3 and up (RootKey, Key, Parameter and the comments) come from `from`; Path, Theme and
  // Version stay.
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = (i >= 3) ? from.Text(i) : Text(i);
  SetTexts(texts);
  SetTypeWord(from.TypeWord());
}

// ------------------------------------------------------------ the image --

TRegItemImage EncodeRegItem(const TRegItem& item) {
  // Zero-initialised, so every byte past a text's length and every unused byte stays zero.
  TRegItemImage image{};
  for (std::size_t slot = 0; slot < TRegItem::kTextCount; ++slot) {
    const std::string_view text = item.Text(slot);
    image[kImageOffset[slot]] = static_cast<uint8_t>(text.size());
    if (!text.empty()) std::memcpy(&image[kImageOffset[slot] + 1], text.data(), text.size());
  }
  image[kKindOffset] = item.Kind;
  image[kKindOffset + 1] = item.Systems;
  return image;
}

std::array<std::string_view, TRegItem::kTextCount> RegItemImageTexts(const uint8_t* image) {
  std::array<std::string_view, TRegItem::kTextCount> texts;
  for (std::size_t slot = 0; slot < TRegItem::kTextCount; ++slot) {
    const uint8_t* field = image + kImageOffset[slot];
    // The view points into the image itself, so the image must outlive it. An oversized length
    // byte is capped at the field's capacity.
    texts[slot] = std::string_view(reinterpret_cast<const char*>(field + 1),
                                   std::min<std::size_t>(field[0], TRegItem::kTextCapacity[slot]));
  }
  return texts;
}

uint16_t RegItemImageTypeWord(const uint8_t* image) {
  // Kind is the low byte and Systems the high byte. For example, Kind 3 with Systems 5 gives
  // 0x0503 = 1283.
  return static_cast<uint16_t>(image[kKindOffset + 1] << 8 | image[kKindOffset]);
}

void DecodeRegItem(const uint8_t* image, TRegItem& item) {
  // SetTexts without an arena gives the record an owned block, replacing whatever it held.
  item.SetTexts(RegItemImageTexts(image));
  item.SetTypeWord(RegItemImageTypeWord(image));
}

TRegItem DecodeRegItem(const uint8_t* image) {
  TRegItem item;
  DecodeRegItem(image, item);
  return item;
}

}  // namespace hv
