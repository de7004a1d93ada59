#pragma once
// Small text rules shared by every subsystem: trimming, the integer text
// rule, and fixed-capacity text fields.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// Drops the characters of code 32 and below at both ends.
std::string Trim(std::string_view text);

// The program's integer text rule: optional leading blanks, then either an
// optional sign and decimal digits within the signed 32-bit range, or "$"
// and up to $FFFFFFFF in hex taken as a signed 32-bit pattern. Nothing may
// follow; the empty text fails.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// "'%s' is not a valid integer value" for a text that fails the rule.
std::string InvalidIntegerMessage(std::string_view text);

// A text shown or composed for a message box keeps at most this many characters.
inline constexpr std::size_t kMessageMax = 255;
std::string CutMessage(std::string text);

// Each byte as two upper-case hex digits, with separator between bytes
// when one is given ("0A,1B,2C").
std::string HexByteText(std::string_view bytes, char separator = 0);

// A length-prefixed text of fixed capacity: every assignment cuts silently.
template <std::size_t Capacity>
class TFixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  TFixedText() = default;
  // Implicit on purpose: the field behaves as a string that cuts.
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  TFixedText(const T& text) {  // NOLINT
    assign(text);
  }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  TFixedText& operator=(const T& text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) { text_.assign(text.substr(0, Capacity)); }
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  bool operator==(const TFixedText&) const = default;

 private:
  std::string text_;
};

}  // namespace hv
