#pragma once
// The value field's text: how a live registry value is shown by its type,
// and how the field is read back by the entry's kind for writing. A Binary
// value goes through the field only up to 4 bytes: longer ones are not
// shown, and a write always stores exactly 4 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/regitem.h"
#include "core/textrules.h"
#include "registry/ntregistry.h"

namespace hv {

inline constexpr int kBinaryFieldSize = 4;

// "String", "Binary", "Integer (DWORD)"; null for a kind outside 1..3.
const char* KindCaption(uint8_t kind);

// The kind a live type is shown under; rvkNone for Unknown.
uint8_t KindOfDataType(TValueDataType type);

// "Win95 +" for an empty set; otherwise the words of the set bits in the
// order 1, 2, 4, 8 ("Win95 +", "Win98", "NT4", "W2000") joined by ", ".
std::string SystemsText(uint8_t systems);

// A live value as the value field shows it.
struct TShownValue {
  TValueDataType type = TValueDataType::Unknown;
  uint8_t kind = rvkNone;    // the kind the type shows under; rvkNone for Unknown
  std::string text;          // the field's text
  bool notShown = false;     // a Binary value too long or unreadable: the field shows a message instead
  std::optional<bool> hex;   // the Hex box's new state; none leaves it as it was
};

// Reads the existing value name of registry's current key. A String or
// Integer value that cannot be read raises ERegistryException; a Binary
// value that cannot be read comes back notShown.
TShownValue ShowLiveValue(TNTRegistry& registry, std::string_view name);

// What the field's text writes.
struct TFieldValue {
  TValueDataType type = TValueDataType::Unknown;  // Unknown: the kind writes nothing
  std::string text;                               // String: without surrounding blanks
  int32_t integer = 0;                            // Integer
  std::array<uint8_t, kBinaryFieldSize> bytes{};  // Binary, in stored order
};

// The field's text read by kind (and, for Binary, by the Hex box). Nothing
// when the text fails the kind's rule; a kind outside 1..3 gives type Unknown.
std::optional<TFieldValue> ReadValueField(std::string_view text, uint8_t kind, bool hex);

// Writes value under name in registry's current key: REG_SZ (REG_EXPAND_SZ
// for ExpandString), REG_DWORD or a REG_BINARY of exactly 4 bytes; Unknown
// writes nothing. Raises
// ERegistryException when the write fails.
void WriteFieldValue(TNTRegistry& registry, std::string_view name, const TFieldValue& value);

// The error a rejected field text is reported with: the message text (the
// pack's), a blank and the field text without surrounding blanks, cut to 255.
std::string ConversionErrorText(std::string_view message, std::string_view fieldText);

}  // namespace hv
