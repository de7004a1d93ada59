#include "core/regitem.h"

#include <algorithm>
#include <cstring>

namespace hv {
namespace {

// Where each text's length byte stands in the file image.
constexpr std::array<std::size_t, TRegItem::kTextCount> kImageOffset = [] {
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

}  // namespace

// ------------------------------------------------------------ the texts --

TRegItem::TRegItem(const TRegItem& other) : Kind(other.Kind), Systems(other.Systems) {
  const std::size_t total = other.Offset(kTextCount);
  if (total) {
    block_.reset(new char[total]);
    std::memcpy(block_.get(), other.block_.get(), total);
  }
  lengths_ = other.lengths_;
}

TRegItem::TRegItem(TRegItem&& other) noexcept
    : Kind(other.Kind), Systems(other.Systems), block_(std::move(other.block_)), lengths_(other.lengths_) {
  other.lengths_ = {};
}

TRegItem& TRegItem::operator=(const TRegItem& other) {
  if (this != &other) {
    TRegItem copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TRegItem& TRegItem::operator=(TRegItem&& other) noexcept {
  if (this != &other) {
    Kind = other.Kind;
    Systems = other.Systems;
    block_ = std::move(other.block_);
    lengths_ = other.lengths_;
    other.lengths_ = {};
  }
  return *this;
}

std::size_t TRegItem::Offset(std::size_t slot) const {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < slot; ++i) offset += lengths_[i];
  return offset;
}

std::string_view TRegItem::Text(std::size_t slot) const {
  if (!lengths_[slot]) return {};
  return std::string_view(block_.get() + Offset(slot), lengths_[slot]);
}

void TRegItem::SetText(std::size_t slot, std::string_view text) {
  if (text.size() == lengths_[slot]) {
    // Same length: in place (memmove, as text may be this very field).
    if (!text.empty()) std::memmove(block_.get() + Offset(slot), text.data(), text.size());
    return;
  }
  std::array<std::string_view, kTextCount> texts;
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = i == slot ? text : Text(i);
  SetTexts(texts);
}

void TRegItem::SetTexts(const std::array<std::string_view, kTextCount>& texts) {
  std::array<uint8_t, kTextCount> lengths;
  std::size_t total = 0;
  for (std::size_t i = 0; i < kTextCount; ++i) {
    lengths[i] = static_cast<uint8_t>(std::min(texts[i].size(), kTextCapacity[i]));
    total += lengths[i];
  }
  // The new block is complete before the old one goes: texts may view it.
  std::unique_ptr<char[]> block(total ? new char[total] : nullptr);
  char* out = block.get();
  for (std::size_t i = 0; i < kTextCount; ++i) {
    if (lengths[i]) std::memcpy(out, texts[i].data(), lengths[i]);
    out += lengths[i];
  }
  block_ = std::move(block);
  lengths_ = lengths;
}

bool TRegItem::operator==(const TRegItem& other) const {
  if (Kind != other.Kind || Systems != other.Systems || lengths_ != other.lengths_) return false;
  const std::size_t total = Offset(kTextCount);
  return total == 0 || std::memcmp(block_.get(), other.block_.get(), total) == 0;
}

std::string TRegItem::Comment() const {
  // The four pieces stand one after the other in the block.
  const std::size_t from = Offset(6);
  const std::size_t to = Offset(kTextCount);
  return from == to ? std::string() : std::string(block_.get() + from, to - from);
}

void TRegItem::SetComment(std::string_view text) {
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
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = (i >= 3) ? from.Text(i) : Text(i);
  SetTexts(texts);
  SetTypeWord(from.TypeWord());
}

// ------------------------------------------------------------ the image --

TRegItemImage EncodeRegItem(const TRegItem& item) {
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

void DecodeRegItem(const uint8_t* image, TRegItem& item) {
  std::array<std::string_view, TRegItem::kTextCount> texts;
  for (std::size_t slot = 0; slot < TRegItem::kTextCount; ++slot) {
    const uint8_t* field = image + kImageOffset[slot];
    texts[slot] = std::string_view(reinterpret_cast<const char*>(field + 1),
                                   std::min<std::size_t>(field[0], TRegItem::kTextCapacity[slot]));
  }
  item.SetTexts(texts);
  item.Kind = image[kKindOffset];
  item.Systems = image[kKindOffset + 1];
}

TRegItem DecodeRegItem(const uint8_t* image) {
  TRegItem item;
  DecodeRegItem(image, item);
  return item;
}

}  // namespace hv
