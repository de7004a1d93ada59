/*
 * Builds .reg file text from registry values and key names in the form that the reader reads back.
 * Small helpers make the single pieces: escaped text, key lines, dword text and hex lists.
 * ValueLine chooses the form for a whole value line and refuses a value that the format could not
 * give back unchanged. RegValueLine then lowers the case of the hex digits for version 5.
 * RegKeyLineFor checks key names in the same way, and EncodeRegText turns the finished text into
 * file bytes.
 */
#include "registry/regfile_writer.h"

#include <cstdio>

#include "core/textrules.h"
#include "platform/codepage.h"
#include "platform/hive/hivetext.h"
#include "registry/keypath.h"

namespace hv {
namespace {

bool IsStringType(uint32_t type) { return type == kREG_SZ || type == kREG_EXPAND_SZ || type == kREG_MULTI_SZ; }

// Widens each byte on its own, which keeps the text only for ASCII, such as the snprintf and hex
// text used here.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string HexTypeData(uint32_t win32Type, std::string_view data) {
  char prefix[24];
  // The type is written in lower-case hex: 7 gives "hex(7):".
  std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(win32Type));
  return Ascii(prefix) + Ascii(RegHexBytes(data));
}

std::string CodePageProblem() {
  return "it holds characters that the ANSI code page (" + AnsiCodePageName() +
         ") cannot hold, and REGEDIT4 files carry text only in that code page";
}

// The converted text is thrown away; only whether the conversion succeeds counts.
bool FitsCodePage(std::u16string_view text) {
  std::string ansi;
  return Utf16ToAnsiExact(text, &ansi);
}

}  // namespace

std::string RegEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";  // a raw line end would break the line
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

std::u16string RegEscape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\\') out += u"\\\\";
    else if (c == u'"') out += u"\\\"";
    else if (c == u'\n') out += u"\\n";
    else if (c == u'\r') out += u"\\r";
    else out.push_back(c);
  }
  return out;
}

std::string NormaliseRegKeyPath(std::string_view path) {
  const std::string normal = NormalKeyPath(path);
  return normal.empty() ? normal : "\\" + normal;
}

std::string RegKeyLine(std::string_view rootName, std::string_view path, bool deletion) {
  std::string line = "[";
  if (deletion) line += "-";
  line.append(rootName);
  line += NormaliseRegKeyPath(path);
  line += "]";
  return line;
}

std::u16string RegKeyLine(std::u16string_view rootName, std::u16string_view path, bool deletion) {
  std::u16string line = u"[";
  if (deletion) line += u"-";
  line += JoinKeyName(rootName, NormalKeyPath(path));
  line += u"]";
  return line;
}

std::string RegValueNamePart(std::string_view name) {
  if (name.empty()) return "@=";
  return "\"" + RegEscape(name) + "\"=";
}

std::string RegStringData(std::string_view text) { return "\"" + RegEscape(text) + "\""; }

std::string RegDwordData(uint32_t value) {
  char buffer[16];
  // Eight upper-case digits: 26 gives "dword:0000001A".
  std::snprintf(buffer, sizeof buffer, "dword:%08X", static_cast<unsigned>(value));
  return buffer;
}

std::string RegHexBytes(std::string_view bytes) { return HexByteText(bytes, ','); }

namespace {

bool ValueLine(TRegFileFormat format, std::u16string_view name, uint32_t win32Type, std::string_view data,
               std::u16string* line, std::string* why) {
  const bool ansi = format == TRegFileFormat::Regedit4;
  if (ansi && !FitsCodePage(name)) {
    *why = "the value name cannot be written: " + CodePageProblem();
    return false;
  }
  *line = name.empty() ? std::u16string(u"@=") : u"\"" + RegEscape(name) + u"\"=";
  // Only 4-byte data is written as dword:. A REG_DWORD of any other size falls through to
  // "hex(4):".
  if (win32Type == kREG_DWORD && data.size() == 4) {
    uint32_t value = 0;
    // The bytes are read low byte first: 1a 00 00 00 gives 0x1A.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    *line += Ascii(RegDwordData(value));
    return true;
  }
  if (win32Type == kREG_BINARY) {
    *line += u"hex:" + Ascii(RegHexBytes(data));
    return true;
  }
  if (!IsStringType(win32Type)) {
    *line += HexTypeData(win32Type, data);
    return true;
  }
  // String types: every import adds a closing NUL to data that lacks one,
  // and reads nothing but whole UTF-16 characters.
  if (data.size() % 2) {
    *why = "its data has an odd number of bytes, which no .reg file gives back";
    return false;
  }
  const std::u16string text = hive::BytesToUtf16(data);
  if (!text.empty() && text.back() != u'\0') {
    *why = "its data does not end with a NUL character, which every .reg import adds";
    return false;
  }
  if (ansi && !FitsCodePage(text)) {
    *why = "the data cannot be written: " + CodePageProblem();
    return false;
  }
  const std::u16string_view body = text.empty() ? std::u16string_view() : std::u16string_view(text).substr(0, text.size() - 1);
  // An empty REG_SZ is not quoted, because the reader would add a NUL to "" and give back 2 bytes
  // instead of 0. It goes out as "hex(1):" with no bytes, which the reader keeps empty.
  if (win32Type == kREG_SZ && !text.empty() && body.find(u'\0') == std::u16string_view::npos) {
    *line += u"\"" + RegEscape(body) + u"\"";
    return true;
  }
  // hex(N): REGEDIT4 holds the text's bytes in the code page, version 5
  // its UTF-16LE bytes.
  std::string bytes(data);
  // In REGEDIT4 the data is replaced by the ANSI form of the whole text, its NUL included, which
  // the reader converts back to UTF-16.
  if (ansi) Utf16ToAnsiExact(text, &bytes);
  *line += HexTypeData(win32Type, bytes);
  return true;
}

}  // namespace

bool RegValueLine(TRegFileFormat format, std::u16string_view name, uint32_t win32Type, std::string_view data,
                  std::u16string* line, std::string* why) {
  if (!ValueLine(format, name, win32Type, data, line, why)) return false;
  // Windows' reg export writes its numbers in lower case ("dword:0000001a",
  // "hex:0a,ff"); REGEDIT4 files are the backup file's undo records, whose
  // format has them in upper case.
  if (format == TRegFileFormat::Version5) {
    // The data starts after the quote, the escaped name, the quote and '=', which is 3 more than
    // the escaped name; "@=" is 2. For "a"=dword:0000001A it starts at 4, and the line becomes
    // dword:0000001a.
    const std::size_t dataStart = name.empty() ? 2 : RegEscape(name).size() + 3;
    // Quoted string data is skipped so that its text keeps its letter case.
    if (dataStart < line->size() && (*line)[dataStart] != u'"')
      for (std::size_t i = dataStart; i < line->size(); ++i)
        if ((*line)[i] >= u'A' && (*line)[i] <= u'F') (*line)[i] = static_cast<char16_t>((*line)[i] + 32);
  }
  return true;
}

std::string RegDeleteValueLine(std::string_view name) { return RegValueNamePart(name) + "-"; }

bool RegKeyLineFor(TRegFileFormat format, std::u16string_view rootName, std::u16string_view path, bool deletion,
                   std::u16string* line, std::string* why) {
  // Only the path is checked for line ends; rootName is used as given.
  if (path.find_first_of(u"\r\n") != std::u16string_view::npos) {
    *why = "a key name holds a line end, which a .reg file cannot carry";
    return false;
  }
  if (format == TRegFileFormat::Regedit4 && !FitsCodePage(path)) {
    *why = "a key name cannot be written: " + CodePageProblem();
    return false;
  }
  *line = RegKeyLine(rootName, path, deletion);
  return true;
}

bool EncodeRegText(TRegFileFormat format, std::u16string_view text, std::string* bytes) {
  if (format == TRegFileFormat::Regedit4) return Utf16ToAnsiExact(text, bytes);
  *bytes = "\xFF\xFE" + hive::Utf16ToBytes(text);
  return true;
}

}  // namespace hv
