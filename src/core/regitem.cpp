#include "core/regitem.h"

#include <algorithm>
#include <cstring>

namespace hv {
namespace {

template <std::size_t N>
void PutText(uint8_t*& out, const TFixedText<N>& field) {
  out[0] = static_cast<uint8_t>(field.size());
  std::memcpy(out + 1, field.str().data(), field.size());
  out += N + 1;
}

template <std::size_t N>
void GetText(const uint8_t*& in, TFixedText<N>& field) {
  const std::size_t length = std::min<std::size_t>(in[0], N);
  field = std::string_view(reinterpret_cast<const char*>(in + 1), length);
  in += N + 1;
}

}  // namespace

std::string TRegItem::Comment() const {
  return Comment1.str() + Comment2.str() + Comment3.str() + Comment4.str();
}

void TRegItem::SetComment(std::string_view text) {
  auto piece = [&](std::size_t index) {
    const std::size_t start = index * kCommentPieceSize;
    return start < text.size() ? text.substr(start, kCommentPieceSize) : std::string_view();
  };
  Comment1 = piece(0);
  Comment2 = piece(1);
  Comment3 = piece(2);
  Comment4 = piece(3);
}

void TRegItem::AssignEntryFields(const TRegItem& from) {
  RootKey = from.RootKey;
  Key = from.Key;
  Parameter = from.Parameter;
  SetTypeWord(from.TypeWord());
  Comment1 = from.Comment1;
  Comment2 = from.Comment2;
  Comment3 = from.Comment3;
  Comment4 = from.Comment4;
}

TRegItemImage EncodeRegItem(const TRegItem& item) {
  TRegItemImage image{};
  uint8_t* out = image.data();
  PutText(out, item.Path);
  PutText(out, item.Theme);
  PutText(out, item.Version);
  PutText(out, item.RootKey);
  PutText(out, item.Key);
  PutText(out, item.Parameter);
  *out++ = item.Kind;
  *out++ = item.Systems;
  PutText(out, item.Comment1);
  PutText(out, item.Comment2);
  PutText(out, item.Comment3);
  PutText(out, item.Comment4);
  return image;
}

TRegItem DecodeRegItem(const uint8_t* image) {
  TRegItem item;
  const uint8_t* in = image;
  GetText(in, item.Path);
  GetText(in, item.Theme);
  GetText(in, item.Version);
  GetText(in, item.RootKey);
  GetText(in, item.Key);
  GetText(in, item.Parameter);
  item.Kind = *in++;
  item.Systems = *in++;
  GetText(in, item.Comment1);
  GetText(in, item.Comment2);
  GetText(in, item.Comment3);
  GetText(in, item.Comment4);
  return item;
}

}  // namespace hv
