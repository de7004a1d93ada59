/*
 * Reads the text of a Wine registry file into a THiveDocument and writes a document back out as
 * text. TReader reads in one pass: NextLine cuts the text into lines, and Run sorts each line by
 * its first non-blank character. It passes key, value and option lines to KeyLine, ValueLine and
 * OptionLine, which build the tree under doc->root through the current key key_. A key's time is
 * settled only when the next key line comes or the text ends (FinishKey), so a "#time=" line after
 * the key line takes precedence. Writing walks the tree depth first, header lines first.
 */
#include "platform/hive/hivefile.h"

#include <cstdio>

#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

// The first line must equal this exactly; nothing else, not even trailing blanks, is accepted
// there.
constexpr std::string_view kVersionLine = "WINE REGISTRY Version 2";
// The value types that get a text form of their own; every other type is read and written as
// "hex(n):" bytes.
constexpr uint32_t kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4, kRegMultiSz = 7;

// Newline is not a blank: NextLine has already split the text at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Called only after IsHexDigit has accepted c.
unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

std::size_t SkipBlanks(std::string_view s, std::size_t p) {
  while (p < s.size() && IsBlank(s[p])) ++p;
  return p;
}

bool OnlyBlanksFrom(std::string_view s, std::size_t p) { return SkipBlanks(s, p) == s.size(); }

// Up to maxDigits hex digits at s[p]; at least one.
bool ReadHex(std::string_view s, std::size_t& p, int maxDigits, uint64_t* value) {
  uint64_t v = 0;
  int n = 0;
  while (p < s.size() && IsHexDigit(s[p]) && n < maxDigits) {
    v = v * 16 + HexValue(s[p++]);
    ++n;
  }
  *value = v;
  return n > 0 && !(p < s.size() && IsHexDigit(s[p]));
}

// Defined after Run; FinishKey and OptionLine call it.
void SetTimeUpwards(THiveKey* key, uint64_t t);

class TReader {
 public:
  TReader(std::string_view text, THiveDocument* doc, TParseError* error)
      : text_(text), doc_(doc), error_(error) {}

  bool Run();

 private:
  bool NextLine();
  bool Fail(std::string message) {
    error_->line = lineNo_;
    error_->message = std::move(message);
    return false;
  }
  bool KeyLine(std::string_view line, std::size_t p);
  bool ValueLine(std::string_view line, std::size_t p);
  bool OptionLine(std::string_view line, std::size_t p);
  bool HexData(std::string_view line, std::size_t p, std::string* data);
  void FinishKey();

  std::string_view text_;
  // Offset of the first unread byte; past the end once the last line is taken.
  std::size_t next_ = 0;
  // The current line without its line end; HexData also advances it when a value continues.
  std::string_view line_;
  std::size_t lineNo_ = 0;
  THiveDocument* doc_;
  TParseError* error_;
  // The key that value and option lines go to; null until the first key line, and again after
  // FinishKey.
  THiveKey* key_ = nullptr;
  uint64_t keyTime_ = 0;  // from the key line, used unless "#time=" set one
  bool keyTimeGiven_ = false;
};

bool TReader::NextLine() {
  // A text ending in "\n" yields no extra empty line: after "a\n" next_ is 2, equal to the size,
  // so the second call returns false.
  if (next_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', next_);
  if (end == std::string_view::npos) end = text_.size();
  line_ = text_.substr(next_, end - next_);
  next_ = end + 1;
  ++lineNo_;
  // All CRs before the line end go: one kept at the end of a header or option
  // line could not be written back, as it would read as part of the line end.
  while (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  return true;
}

bool TReader::Run() {
  doc_->header.clear();
  // The root starts with time 0, which SetTimeUpwards reads as "no time yet", so the first
  // finished key can fill it.
  doc_->root = std::make_unique<THiveKey>(std::u16string(), nullptr, 0);
  if (!NextLine()) {
    lineNo_ = 1;
    return Fail("empty file: not a Wine registry file");
  }
  if (line_ != kVersionLine)
    return Fail("not a Wine registry file: the first line must be \"" + std::string(kVersionLine) + "\"");
  doc_->header.emplace_back(line_);
  bool inHeader = true;
  while (NextLine()) {
    const std::string_view line = line_;
    if (line.find('\0') != std::string_view::npos) return Fail("NUL byte in the line");
    const std::size_t p = SkipBlanks(line, 0);
    const char c = p < line.size() ? line[p] : '\0';
    // c is '\0' for a blank line. Blank and ";" lines are kept only in the header; after the first
    // key they are dropped.
    if (c == ';' || c == '\0') {
      if (inHeader) doc_->header.emplace_back(line);
      continue;
    }
    // Only non-comment lines are checked, so header comments may hold any byte.
    for (char b : line)
      if (static_cast<unsigned char>(b) > 127) return Fail("byte outside ASCII");
    if (c == '[') {
      inHeader = false;
      if (!KeyLine(line, p + 1)) return false;
    } else if (c == '@' || c == '"') {
      if (!key_) return Fail("value before the first key");
      if (!ValueLine(line, p)) return false;
    } else if (c == '#') {
      if (inHeader) {
        // The architecture is checked only in the header; a "#arch=" line after a key is an
        // ordinary key option.
        if (line.substr(p).starts_with("#arch=")) {
          const std::string_view arch = line.substr(p + 6);
          if (arch != "win32" && arch != "win64") return Fail("unknown architecture \"" + std::string(arch) + "\"");
        }
        doc_->header.emplace_back(line);
      } else if (!OptionLine(line, p)) {
        return false;
      }
    } else {
      return Fail("unrecognised line");
    }
  }
  FinishKey();
  // Trailing blank header lines go because AppendKey starts each key with its own "\n"; keeping
  // them would add a blank line on every rewrite. The version line always stays.
  while (doc_->header.size() > 1 && doc_->header.back().find_first_not_of(" \t\v\f") == std::string::npos)
    doc_->header.pop_back();
  // The root has a time already if any key was finished, since SetTimeUpwards climbs to it; only a
  // file with no key lines reaches this with root time 0.
  if (!doc_->root->Modified()) doc_->root->SetModified(FileTimeNow());
  return true;
}

// As Wine does: the first time given to a key also goes to the keys above it
// that have none yet (those only implied so far).
void SetTimeUpwards(THiveKey* key, uint64_t t) {
  // Stops at the first key that already has a time. A key given twice keeps its first time, and a
  // "#time=" line, applied before FinishKey, is not overwritten by the key line's seconds.
  for (THiveKey* k = key; k && !k->Modified(); k = k->Parent()) k->SetModified(t);
}

void TReader::FinishKey() {
  if (!key_) return;
  // A key with neither a key-line time nor "#time=" gets the current time.
  SetTimeUpwards(key_, keyTimeGiven_ ? keyTime_ : FileTimeNow());
  key_ = nullptr;
}

bool TReader::KeyLine(std::string_view line, std::size_t p) {
  FinishKey();
  std::u16string path;
  std::string why;
  if (!ParseEscaped(line, p, ']', &path, &why)) return Fail("malformed key: " + why);
  p = SkipBlanks(line, p);
  keyTimeGiven_ = false;
  // After the path only blanks or a decimal count of seconds since 1970 may follow. At most 11
  // digits are read, and the value must fit 32 bits; "] 1" gives 1 * kFileTimePerSecond +
  // kFileTimeOf1970.
  if (p < line.size()) {
    uint64_t seconds = 0;
    std::size_t digits = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 11) {
      seconds = seconds * 10 + static_cast<uint64_t>(line[p++] - '0');
      ++digits;
    }
    if (!digits || seconds > 0xFFFFFFFFull || !OnlyBlanksFrom(line, p))
      return Fail("malformed key: unexpected text after \"]\"");
    keyTime_ = seconds * kFileTimePerSecond + kFileTimeOf1970;
    keyTimeGiven_ = true;
  }
  THiveKey* key = doc_->root.get();
  std::size_t depth = 0;
  // An empty path "[]" names the root itself.
  if (!path.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t sep = path.find(u'\\', start);
      const std::u16string_view part =
          std::u16string_view(path).substr(start, sep == std::u16string::npos ? std::u16string::npos : sep - start);
      // A leading, trailing or doubled separator gives an empty part and fails.
      if (part.empty()) return Fail("malformed key: empty name in the key path");
      if (++depth > kMaxKeyDepth) return Fail("malformed key: the key path is too deep");
      // Creates missing keys with time 0 (no time yet) or returns existing ones, so a key given
      // twice is merged.
      key = key->AddSubkey(part, 0);
      if (sep == std::u16string::npos) break;
      start = sep + 1;
    }
  }
  key_ = key;
  return true;
}

// Reached only after a key line, so key_ is never null here.
bool TReader::OptionLine(std::string_view line, std::size_t p) {
  const std::string_view opt = line.substr(p);
  std::string why;
  if (opt.starts_with("#time=")) {
    std::size_t q = p + 6;
    uint64_t t = 0;
    if (!ReadHex(line, q, 16, &t) || !OnlyBlanksFrom(line, q)) return Fail("malformed #time line");
    SetTimeUpwards(key_, t);
  } else if (opt.starts_with("#class=")) {
    std::size_t q = p + 7;
    if (q >= line.size() || line[q] != '"') return Fail("malformed #class line");
    ++q;
    std::u16string cls;
    if (!ParseEscaped(line, q, '"', &cls, &why) || !OnlyBlanksFrom(line, q))
      return Fail("malformed #class line" + (why.empty() ? std::string() : ": " + why));
    key_->SetClass(std::move(cls));
  } else if (opt.substr(0, opt.find_last_not_of(" \t\v\f") + 1) == "#link") {
    key_->SetLink(true);
  } else {
    // Unknown options are kept from the "#" on, leading blanks dropped and trailing ones kept, so
    // they are written back as read.
    key_->OtherOptions().emplace_back(opt);
  }
  return true;
}

bool TReader::ValueLine(std::string_view line, std::size_t p) {
  std::u16string name;
  std::string why;
  // "@" and a quoted empty name both give the empty name, the default value.
  if (line[p] == '@') {
    ++p;
  } else {
    ++p;
    if (!ParseEscaped(line, p, '"', &name, &why)) return Fail("malformed value name: " + why);
  }
  p = SkipBlanks(line, p);
  if (p >= line.size() || line[p] != '=') return Fail("malformed value: \"=\" expected after the name");
  p = SkipBlanks(line, p + 1);
  const std::string_view rest = line.substr(p);

  uint32_t type = 0;
  std::string data;
  // tagLength reaches past the opening quote. The text gets a NUL appended before it becomes
  // bytes; AppendValue needs that NUL to write the value as a string again.
  auto stringData = [&](std::size_t tagLength, uint32_t t) {
    std::size_t q = p + tagLength;
    std::u16string text;
    if (!ParseEscaped(line, q, '"', &text, &why)) return Fail("malformed string value: " + why);
    if (!OnlyBlanksFrom(line, q)) return Fail("malformed string value: unexpected text after the closing quote");
    text.push_back(u'\0');
    data = Utf16ToBytes(text);
    type = t;
    return true;
  };
  if (rest.starts_with("\"")) {
    if (!stringData(1, kRegSz)) return false;
  } else if (rest.starts_with("str:\"")) {
    if (!stringData(5, kRegSz)) return false;
  } else if (rest.starts_with("str(2):\"")) {
    if (!stringData(8, kRegExpandSz)) return false;
  } else if (rest.starts_with("str(7):\"")) {
    if (!stringData(8, kRegMultiSz)) return false;
  } else if (rest.starts_with("dword:")) {
    std::size_t q = p + 6;
    uint64_t v = 0;
    if (!ReadHex(line, q, 8, &v) || !OnlyBlanksFrom(line, q)) return Fail("malformed dword value");
    // Stored little-endian: "dword:00000102" becomes the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    type = kRegDword;
  } else if (rest.starts_with("hex:")) {
    type = kRegBinary;
    if (!HexData(line, p + 4, &data)) return false;
  } else if (rest.starts_with("hex(")) {
    std::size_t q = p + 4;
    uint64_t t = 0;
    // The type is up to 8 hex digits, directly followed by "):".
    if (!ReadHex(line, q, 8, &t) || line.substr(q, 2) != "):") return Fail("malformed value type \"hex(...)\"");
    type = static_cast<uint32_t>(t);
    if (!HexData(line, q + 2, &data)) return false;
  } else {
    return Fail("unknown value type");
  }
  // SetValue replaces an earlier value of the same name, so the later line wins.
  key_->SetValue(name, type, std::move(data));
  return true;
}

// Comma-separated hex bytes; a trailing "\" continues them on the next line.
bool TReader::HexData(std::string_view line, std::size_t p, std::string* data) {
  while (true) {
    p = SkipBlanks(line, p);
    if (p >= line.size()) return true;
    if (line[p] == '\\') {
      if (!OnlyBlanksFrom(line, p + 1)) return Fail("malformed hex data: text after \"\\\"");
      const std::size_t valueLine = lineNo_;
      if (!NextLine()) {
        // The error names the line holding the "\".
        lineNo_ = valueLine;
        return Fail("malformed hex data: the value continues past the end of the file");
      }
      line = line_;
      if (line.find('\0') != std::string_view::npos) return Fail("NUL byte in the line");
      for (char b : line)
        if (static_cast<unsigned char>(b) > 127) return Fail("byte outside ASCII");
      p = 0;
      continue;
    }
    uint64_t byte = 0;
    // One or two digits per byte; "abc" fails.
    if (!ReadHex(line, p, 2, &byte)) return Fail("malformed hex data");
    data->push_back(static_cast<char>(byte));
    p = SkipBlanks(line, p);
    // A comma before the line end is allowed, which accepts a trailing comma. A "\" directly after
    // a byte is accepted too.
    if (p < line.size() && line[p] == ',') ++p;
    else if (p < line.size() && line[p] != '\\') return Fail("malformed hex data: \",\" expected");
  }
}

// --- writing ---

void AppendPath(std::string& out, const THiveKey* key, const THiveKey* base) {
  // Recurses up to the key just below base, so names come out from the top down; base itself is
  // never written. The separator goes out as two backslashes, which the reader's escape decoding
  // turns back into one.
  if (key->Parent() && key->Parent() != base) {
    AppendPath(out, key->Parent(), base);
    out += "\\\\";
  }
  AppendEscaped(out, key->Name(), "[]");
}

void AppendValue(std::string& out, const THiveValue& v) {
  // count follows the length of the current output line for the wrapping below.
  char buf[32];
  std::size_t count;
  if (!v.name.empty()) {
    out += '"';
    count = 1 + AppendEscaped(out, v.name, "\"\"");
    out += "\"=";
    count += 2;
  } else {
    out += "@=";
    count = 2;
  }
  const std::size_t len = v.data.size();
  if (v.type == kRegSz || v.type == kRegExpandSz || v.type == kRegMultiSz) {
    // Only a whole UTF-16 text ending in NUL is written as a string.
    if (len >= 2 && len % 2 == 0 && v.data[len - 1] == 0 && v.data[len - 2] == 0) {
      if (v.type != kRegSz) {
        std::snprintf(buf, sizeof buf, "str(%x):", v.type);
        out += buf;
      }
      out += '"';
      const std::u16string text = BytesToUtf16(v.data);
      // The final NUL is dropped because the closing quote stands for it; stringData adds it back
      // on reading.
      AppendEscaped(out, std::u16string_view(text).substr(0, text.size() - 1), "\"\"");  // the NUL is the quote
      out += "\"\n";
      return;
    }
  } else if (v.type == kRegDword && len == 4) {
    uint32_t dw = 0;
    for (int i = 3; i >= 0; --i) dw = (dw << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
    std::snprintf(buf, sizeof buf, "dword:%08x\n", dw);
    out += buf;
    return;
  }
  if (v.type == kRegBinary) {
    out += "hex:";
    count += 4;
  } else {
    const int n = std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out += buf;
    count += static_cast<std::size_t>(n);
  }
  // Wrapped where Wine wraps: after a comma once the line passes 76 characters.
  for (std::size_t i = 0; i < len; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const unsigned char b = static_cast<unsigned char>(v.data[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    count += 2;
    if (i + 1 < len) {
      out += ',';
      if (++count > 76) {
        out += "\\\n  ";
        count = 2;
      }
    }
  }
  out += '\n';
}

void AppendKey(std::string& out, const THiveKey* key, const THiveKey* base) {
  // Keys holding only subkeys are implied by them; Wine leaves them out. One
  // with options Wine does not know is written, or they would be lost.
  if (!key->Values().empty() || key->Subkeys().empty() || key->Class() || key->IsLink() ||
      !key->OtherOptions().empty()) {
    char buf[64];
    out += "\n[";
    if (key != base) AppendPath(out, key, base);
    // The key line carries whole seconds since 1970, cut to 32 bits; the exact FILETIME goes on
    // the "#time=" line.
    const int64_t seconds =
        (static_cast<int64_t>(key->Modified()) - static_cast<int64_t>(kFileTimeOf1970)) /
        static_cast<int64_t>(kFileTimePerSecond);
    std::snprintf(buf, sizeof buf, "] %u\n", static_cast<unsigned>(static_cast<uint32_t>(seconds)));
    out += buf;
    // Written as two halves, the low one padded to 8 digits: 0x01D9ABCD12345678 gives
    // "#time=1d9abcd12345678".
    std::snprintf(buf, sizeof buf, "#time=%x%08x\n", static_cast<unsigned>(key->Modified() >> 32),
                  static_cast<unsigned>(key->Modified() & 0xFFFFFFFFu));
    out += buf;
    for (const std::string& o : key->OtherOptions()) out += o + "\n";
    if (key->Class()) {
      out += "#class=\"";
      AppendEscaped(out, *key->Class(), "\"\"");
      out += "\"\n";
    }
    if (key->IsLink()) out += "#link\n";
    for (const THiveValue& v : key->Values()) AppendValue(out, v);
  }
  for (const auto& sub : key->Subkeys()) AppendKey(out, sub.get(), base);
}

}  // namespace

THiveDocument NewHiveDocument(std::string_view place, std::string_view arch) {
  THiveDocument doc;
  // The blank line goes before "#arch=", and the root gets the current time.
  doc.header.emplace_back(kVersionLine);
  doc.header.push_back(";; All keys relative to " + std::string(place));
  if (!arch.empty()) {
    doc.header.emplace_back();
    doc.header.push_back("#arch=" + std::string(arch));
  }
  doc.root = std::make_unique<THiveKey>(std::u16string(), nullptr, FileTimeNow());
  return doc;
}

std::string HiveArch(const THiveDocument& doc) {
  for (const std::string& line : doc.header) {
    // Returns the rest of the first "#arch=" line as it stands; ParseHive has checked it only in
    // files it read.
    const std::size_t p = line.find_first_not_of(" \t\v\f");
    if (p != std::string::npos && line.compare(p, 6, "#arch=") == 0) return line.substr(p + 6);
  }
  return {};
}

bool ParseHive(std::string_view text, THiveDocument* doc, TParseError* error) {
  TReader reader(text, doc, error);
  if (reader.Run()) return true;
  // On failure the tree is replaced by an empty root, so no partial tree is left. The header keeps
  // what was read, and error holds the line and message.
  doc->root = std::make_unique<THiveKey>(std::u16string(), nullptr, FileTimeNow());
  return false;
}

std::string FormatHive(const THiveDocument& doc) {
  std::string out;
  // Each header line gets its "\n" here; every key adds its own leading one.
  for (const std::string& line : doc.header) out += line + "\n";
  AppendKey(out, doc.root.get(), doc.root.get());
  return out;
}

}  // namespace hv::hive
