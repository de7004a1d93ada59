/*
 * Converts between live registry values and the text of one value field. ShowLiveValue reads a
 * value's type first, maps it to a kind with KindOfDataType, and renders it as text. A Binary
 * value that is too long or cannot be read is marked notShown instead. ReadValueField goes the
 * other way: it parses the field by kind and by the Hex box into a TFieldValue, which
 * WriteFieldValue then stores by its type. In both directions, Binary data travels through a fixed
 * four-byte array.
 */
#include "registry/valuetext.h"

#include <utility>

#include "core/textrules.h"

namespace hv {
namespace {

// Gives 0..15 for a hex digit in either case, and -1 for any other character, which ParseHexBytes
// treats as a rejection.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex byte text: at most 255 characters count, an odd length is padded with
// a 0 digit, every character must be a hex digit; the first four pairs are
// the bytes and missing ones are 0. Hex text is not trimmed.
std::optional<std::array<uint8_t, kBinaryFieldSize>> ParseHexBytes(std::string_view text) {
  std::string digits(text.substr(0, 255));
  // The pad goes after the last digit, so "abc" reads as the pairs ab and c0, giving bytes 0xAB,
  // 0xC0, 0, 0.
  if (digits.size() % 2) digits += '0';
  std::array<uint8_t, kBinaryFieldSize> bytes{};
  // Every pair is checked, even beyond the fourth, so a bad digit anywhere in the first 255
  // characters rejects the whole text.
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigit(digits[i]);
    const int low = HexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Pairs past kBinaryFieldSize pass the digit check but are dropped.
    if (i / 2 < bytes.size()) bytes[i / 2] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

}  // namespace

const char* KindCaption(uint8_t kind) {
  switch (kind) {
    case rvkString: return "String";
    case rvkBinary: return "Binary";
    case rvkInteger: return "Integer (DWORD)";
    default: return nullptr;
  }
}

uint8_t KindOfDataType(TValueDataType type) {
  switch (type) {
    case TValueDataType::String:
    case TValueDataType::ExpandString: return rvkString;
    case TValueDataType::Integer: return rvkInteger;
    case TValueDataType::Binary: return rvkBinary;
    case TValueDataType::Unknown: break;
  }
  return rvkNone;
}

std::string SystemsText(uint8_t systems) {
  // An empty set shows the same word as the sysWin95 bit alone.
  if (systems == 0) return "Win95 +";
  static constexpr std::pair<uint8_t, const char*> kWords[] = {
      {sysWin95, "Win95 +"}, {sysWin98, "Win98"}, {sysNT4, "NT4"}, {sysWin2000, "W2000"}};
  std::string text;
  // Words follow the table's order; for example, sysWin98 | sysWin2000 gives "Win98, W2000".
  for (const auto& [bit, word] : kWords) {
    if (!(systems & bit)) continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

TShownValue ShowLiveValue(TNTRegistry& registry, std::string_view name) {
  TShownValue shown;
  TRegDataInfo info;
  // The type read here decides which read call follows, so the value is read in the form it was
  // stored.
  registry.GetDataInfo(name, info);
  shown.type = info.RegData;
  shown.kind = KindOfDataType(shown.type);
  switch (shown.type) {
    case TValueDataType::String:
    case TValueDataType::ExpandString:
      shown.text = registry.ReadString(name);  // unexpanded, up to the first NUL
      shown.hex = false;
      break;
    case TValueDataType::Integer:
      shown.text = std::to_string(registry.ReadInteger(name));
      shown.hex = false;
      break;
    case TValueDataType::Binary: {
      // The size is checked before reading, so the fixed buffer below never has to hold more than
      // four bytes.
      if (info.DataSize > kBinaryFieldSize) {
        shown.notShown = true;
        break;
      }
      char buffer[kBinaryFieldSize] = {};
      int read = 0;
      try {
        read = registry.ReadBinaryData(name, buffer, kBinaryFieldSize);
      } catch (const ERegistryException&) {
        // Changed or vanished since the type was read: the view stays usable.
        shown.notShown = true;
        break;
      }
      // Only the bytes actually read are converted, so a two-byte value shows two bytes, not four.
      shown.text = HexByteText(std::string_view(buffer, static_cast<std::size_t>(read)));
      shown.hex = true;
      break;
    }
    // An Unknown type leaves the text empty, the kind rvkNone and hex unset, so the Hex box keeps
    // its state.
    case TValueDataType::Unknown:
      break;
  }
  return shown;
}

std::optional<TFieldValue> ReadValueField(std::string_view text, uint8_t kind, bool hex) {
  TFieldValue value;
  switch (kind) {
    case rvkString:
      value.type = TValueDataType::String;
      value.text = Trim(text);
      return value;
    case rvkInteger: {
      // Leading blanks are part of the integer rule; trailing ones are not.
      const std::optional<int32_t> number = ParseIntegerText(text);
      if (!number) return std::nullopt;
      value.type = TValueDataType::Integer;
      value.integer = *number;
      return value;
    }
    case rvkBinary: {
      value.type = TValueDataType::Binary;
      if (hex) {
        const auto bytes = ParseHexBytes(text);
        if (!bytes) return std::nullopt;
        value.bytes = *bytes;
        return value;
      }
      // Without Hex, the trimmed text is read as an integer and its 32 bits are stored low byte
      // first: 258 gives 02 01 00 00, and -1 gives FF FF FF FF.
      const std::optional<int32_t> number = ParseIntegerText(Trim(text));
      if (!number) return std::nullopt;
      const auto bits = static_cast<uint32_t>(*number);
      for (std::size_t i = 0; i < value.bytes.size(); ++i) value.bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
      return value;
    }
    default:
      // The type is still Unknown here, and WriteFieldValue skips it.
      return value;  // a kind the field cannot write: nothing to write
  }
}

void WriteFieldValue(TNTRegistry& registry, std::string_view name, const TFieldValue& value) {
  switch (value.type) {
    case TValueDataType::String:
      registry.WriteString(name, value.text);
      break;
    case TValueDataType::ExpandString:
      // The terminating NUL is appended explicitly for the raw write. ReadValueField never yields
      // ExpandString, so only values built elsewhere reach this case.
      registry.WriteData(name, kREG_EXPAND_SZ, value.text + '\0');
      break;
    case TValueDataType::Integer:
      registry.WriteInteger(name, value.integer);
      break;
    case TValueDataType::Binary:
      // Always four bytes, trailing zeros included, so a shorter stored value grows to four bytes
      // on write.
      registry.WriteBinaryData(name, value.bytes.data(), kBinaryFieldSize);
      break;
    case TValueDataType::Unknown:
      break;
  }
}

std::string ConversionErrorText(std::string_view message, std::string_view fieldText) {
  // Only the field text is trimmed; the message is used as given, with one blank between them.
  return CutMessage(std::string(message) + " " + Trim(fieldText));
}

}  // namespace hv
