/*
 * Turns the bytes of a .reg file into a TRegFile of operations and warnings, without touching the
 * registry. ParseRegFile picks the encoding and the format: a leading FF FE byte order mark means
 * UTF-16LE and version 5, and anything else is read as ANSI code page text and REGEDIT4. It then
 * splits the text into lines, checks the header and hands the lines to Parser. Parser walks the
 * lines with a cursor (line_, pos_) and remembers the key from the last creating key line, so that
 * value lines know their key. A fault is thrown as ParseFault and comes back as a TRegFileError
 * that names the file and the line.
 */
#include "registry/regfile_reader.h"

#include <optional>

#include "platform/codepage.h"
#include "platform/hive/hivetext.h"
#include "platform/plainfile.h"
#include "registry/keypath.h"
#include "registry/rootkeys.h"

namespace hv {
namespace {

// The two header lines are compared after leading blanks are skipped, so any text after a header
// makes the line something other than a header.
constexpr std::u16string_view kHeader4 = u"REGEDIT4";
constexpr std::u16string_view kHeader5 = u"Windows Registry Editor Version 5.00";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Gives -1 for anything that is not a hex digit, so the digit loops below also stop on the '\0'
// that Peek returns at the end of a line.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsStringType(uint32_t type) { return type == kREG_SZ || type == kREG_EXPAND_SZ || type == kREG_MULTI_SZ; }

std::u16string_view SkipLeadingBlanks(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

bool IsHeader(std::u16string_view line) {
  line = SkipLeadingBlanks(line);
  return line == kHeader4 || line == kHeader5;
}

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

// Thrown inside the parser only; becomes a TRegFileError.
struct ParseFault {
  int line;
  std::string message;
};

class Parser {
 public:
  Parser(std::vector<std::u16string> lines, TRegFileFormat format) : lines_(std::move(lines)) {
    file_.format = format;
  }

  // Run is meant to be called once, because it moves file_ out. index_ is a member so that
  // NextContinuationLine can advance it, and the loop's ++index_ then moves past the last
  // continuation line used.
  TRegFile Run() {
    // Line 1 is the header, checked by the caller.
    for (index_ = 1; index_ < lines_.size(); ++index_) ParseLine();
    return std::move(file_);
  }

 private:
  int LineNumber() const { return static_cast<int>(index_) + 1; }
  // The fault unwinds out of Run and is caught in ParseRegFile, so one bad line ends the whole
  // parse and no operations are returned.
  [[noreturn]] void Fail(const std::string& message) const { throw ParseFault{LineNumber(), message}; }
  void Warn(const std::string& message) { file_.warnings.push_back({LineNumber(), message}); }

  void SkipBlanks() {
    while (pos_ < line_->size() && IsBlank((*line_)[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= line_->size(); }
  // Returning '\0' at the end cannot be mistaken for a character, because ParseLine and
  // NextContinuationLine refuse lines that hold a NUL.
  char16_t Peek() const { return AtEnd() ? u'\0' : (*line_)[pos_]; }
  // Matches case-sensitively: "DWORD:1a" does not match "dword:" and ends in the unknown-data
  // fault. When the word is longer than the text that remains, it simply does not match.
  bool Take(std::u16string_view word) {
    if (line_->compare(pos_, word.size(), word) != 0) return false;
    pos_ += word.size();
    return true;
  }
  // After a complete item only blanks and a comment may follow.
  void ExpectLineEnd(const char* after) {
    SkipBlanks();
    if (!AtEnd() && Peek() != u';') Fail(std::string("unexpected text after ") + after);
  }

  void ParseLine() {
    line_ = &lines_[index_];
    pos_ = 0;
    // This check is what lets Peek use '\0' to mean the end of the line.
    if (line_->find(u'\0') != std::u16string::npos) Fail("the line holds a NUL character");
    SkipBlanks();
    // Blank lines and comments produce no operation and no warning.
    if (AtEnd() || Peek() == u';' || Peek() == u'#') return;
    if (Peek() == u'[') return ParseKey();
    if (Peek() == u'@' || Peek() == u'"') return ParseValue();
    // Another file's header (files joined into one) means nothing more.
    if (IsHeader(*line_)) return;
    Warn("line skipped: not a [key] line, a value line or a comment (Wine's regedit skips it too)");
  }

  void ParseKey() {
    // rfind makes a ']' inside the name part of the name. For example, "[HKEY_CURRENT_USER\a]b]"
    // gives the name "HKEY_CURRENT_USER\a]b".
    const std::size_t close = line_->rfind(u']');
    if (close == std::u16string::npos || close < pos_) Fail("the key name has no closing ']'");
    std::u16string_view inner = std::u16string_view(*line_).substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    SkipBlanks();
    if (!AtEnd() && Peek() != u';') Warn("text after the key name's ']' skipped");
    // The '-' counts only right after '['; "[ -X]" is read as a key named " -X".
    const bool deletion = !inner.empty() && inner.front() == u'-';
    if (deletion) inner.remove_prefix(1);

    // The root name is everything before the first '\', or the whole name when there is no '\'.
    const std::size_t slash = inner.find(u'\\');
    const std::u16string_view rootName = inner.substr(0, slash);
    std::string ansiRoot;
    // A root name that does not convert exactly to the ANSI code page is treated as an unknown
    // root.
    const RegHandle root =
        Utf16ToAnsiExact(rootName, &ansiRoot) ? RootKeyFromAnyName(ansiRoot, false) : kInvalidRootKey;
    if (root == kInvalidRootKey) Fail("unknown root key \"" + Utf8(rootName) + "\"");
    const std::u16string_view path =
        slash == std::u16string_view::npos ? std::u16string_view() : inner.substr(slash + 1);
    // Wine's registry cannot open a path that starts with "\" below a root.
    if (!path.empty() && path.front() == u'\\') Fail("the key path starts with '\\' after the root key");

    TRegFileOp op;
    op.kind = deletion ? TRegFileOp::Kind::DeleteKey : TRegFileOp::Kind::CreateKey;
    op.line = LineNumber();
    op.root = root;
    op.path = NormalKeyPath(path);
    // "[-HKEY_CURRENT_USER]" has an empty path after normalising, so it fails here.
    if (deletion && op.path.empty()) Fail("a root key cannot be deleted");
    // A deleting key line clears the current key, so value lines after it fail until a creating
    // key line sets a key again.
    if (deletion) {
      haveKey_ = false;
    } else {
      haveKey_ = true;
      keyRoot_ = root;
      keyPath_ = op.path;
    }
    file_.ops.push_back(std::move(op));
  }

  // At the opening quote; leaves pos_ after the closing one.
  std::u16string ParseQuoted(const char* what) {
    ++pos_;
    std::u16string text;
    while (true) {
      if (AtEnd()) Fail(std::string("the ") + what + " has no closing '\"'");
      // Escapes are decoded as the text is read. For example, a\qb gives "aqb" with a warning.
      char16_t c = (*line_)[pos_++];
      if (c == u'"') return text;
      if (c == u'\\') {
        if (AtEnd()) Fail(std::string("the ") + what + " has no closing '\"'");
        const char16_t e = (*line_)[pos_++];
        switch (e) {
          case u'\\': c = u'\\'; break;
          case u'"': c = u'"'; break;
          case u'n': c = u'\n'; break;
          case u'r': c = u'\r'; break;
          // Fail never returns, so this case cannot fall through to default.
          case u'0': Fail(std::string("the escape \\0 in the ") + what + " cannot be imported");
          default:
            Warn("unknown escape sequence \\" + Utf8(std::u16string(1, e)) + " in the " + what +
                 " read as \"" + Utf8(std::u16string(1, e)) + "\", as Wine's regedit reads it");
            c = e;
        }
      }
      text.push_back(c);
    }
  }

  void ParseValue() {
    // The start line is taken before ParseHexBytes can move index_ onto continuation lines, so the
    // operation points at the line where the value begins.
    const int startLine = LineNumber();
    if (!haveKey_) Fail("a value line must follow a [key] line that does not delete its key");
    std::u16string name;
    if (Peek() == u'@') {
      ++pos_;
    } else {
      name = ParseQuoted("value name");
    }
    SkipBlanks();
    if (Peek() != u'=') Fail("expected '=' after the value name");
    ++pos_;
    SkipBlanks();

    TRegFileOp op;
    op.line = startLine;
    op.root = keyRoot_;
    op.path = keyPath_;
    op.name = std::move(name);
    op.kind = TRegFileOp::Kind::SetValue;
    if (Peek() == u'-') {
      ++pos_;
      ExpectLineEnd("'-'");
      op.kind = TRegFileOp::Kind::DeleteValue;
    } else if (Peek() == u'"') {
      op.type = kREG_SZ;
      std::u16string text = ParseQuoted("string");
      // The closing NUL is stored as part of the data. For example, "hi" becomes the UTF-16LE
      // bytes of 'h', 'i' and a NUL.
      text.push_back(u'\0');
      op.data = hive::Utf16ToBytes(text);
      ExpectLineEnd("the string");
    } else if (Take(u"dword:")) {
      SkipBlanks();
      uint32_t value = 0;
      int digits = 0;
      // For "dword:1a" the loop gives value 0x1A from 2 digits. A ninth digit fails before it is
      // shifted in, so the value cannot overflow.
      for (int d; (d = HexDigit(Peek())) >= 0; ++pos_, ++digits) {
        if (digits == 8) Fail("dword: takes at most 8 hex digits");
        value = value << 4 | static_cast<uint32_t>(d);
      }
      if (digits == 0) Fail("dword: needs 1 to 8 hex digits");
      ExpectLineEnd("the dword value");
      op.type = kREG_DWORD;
      // Stored low byte first: 0x1A becomes 1a 00 00 00.
      for (int i = 0; i < 4; ++i) op.data.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    } else if (Take(u"hex:")) {
      op.type = kREG_BINARY;
      op.data = ParseHexBytes();
    } else if (Take(u"hex(")) {
      uint32_t type = 0;
      int digits = 0;
      for (int d; (d = HexDigit(Peek())) >= 0; ++pos_, ++digits) {
        if (digits == 8) Fail("the type number of hex(N): has at most 8 hex digits");
        type = type << 4 | static_cast<uint32_t>(d);
      }
      if (digits == 0 || !Take(u"):")) Fail("expected hex(N): with N the type as a hex number");
      op.type = type;
      op.data = ParseHexBytes();
      // Only types 1, 2 and 7 are changed; the bytes of every other type are kept as written.
      if (IsStringType(type)) op.data = StringTypeData(std::move(op.data));
    } else {
      Fail("unknown value data: expected \"text\", dword:, hex:, hex(N): or -");
    }
    file_.ops.push_back(std::move(op));
  }

  // hex(1), hex(2) and hex(7) data as Wine's regedit stores it: given a
  // closing NUL when it lacks one, and in a REGEDIT4 file converted from
  // the ANSI code page.
  std::string StringTypeData(std::string bytes) const {
    // Empty data stays empty and gets no NUL.
    if (bytes.empty()) return bytes;
    if (file_.format == TRegFileFormat::Version5) {
      if (bytes.size() % 2) Fail("UTF-16 string data must have an even number of bytes");
      // The last two bytes are checked as one UTF-16 NUL. For example, 41 00 becomes 41 00 00 00.
      if (bytes[bytes.size() - 1] != '\0' || bytes[bytes.size() - 2] != '\0') bytes.append(2, '\0');
      return bytes;
    }
    // In REGEDIT4 the bytes are ANSI text: one NUL byte is added when it is missing, and the whole
    // text is then converted to UTF-16LE bytes.
    if (bytes.back() != '\0') bytes.push_back('\0');
    return hive::Utf16ToBytes(AnsiToUtf16(bytes));
  }

  // One byte of a hex list: 1 or more hex digits (a "0x" before them
  // allowed) of a value up to ff.
  char HexByte() {
    // The "0x" is skipped only when a hex digit follows it, so a bare "0x" reads as the byte 0
    // followed by a stray 'x'.
    if (Peek() == u'0' && pos_ + 1 < line_->size() && ((*line_)[pos_ + 1] == u'x' || (*line_)[pos_ + 1] == u'X') &&
        pos_ + 2 < line_->size() && HexDigit((*line_)[pos_ + 2]) >= 0)
      pos_ += 2;
    if (HexDigit(Peek()) < 0) Fail("expected a hex byte (such as 0a) in the hex data");
    unsigned value = 0;
    // Leading zeros are allowed, so "000a" gives 10. "100" fails on its third digit, because 0x100
    // is larger than 0xFF.
    for (int d; (d = HexDigit(Peek())) >= 0; ++pos_) {
      value = value * 16 + static_cast<unsigned>(d);
      if (value > 0xFF) Fail("a hex byte is larger than ff");
    }
    return static_cast<char>(value);
  }

  // Byte list after "hex:" or "hex(N):", following continuation lines.
  std::string ParseHexBytes() {
    std::string bytes;
    SkipBlanks();
    // "hex:" with nothing after it gives zero bytes of data.
    if (AtEnd() || Peek() == u';') return bytes;
    while (true) {
      bytes.push_back(HexByte());
      // Blanks are not skipped before this check, so "0a ,0b" fails at the blank.
      if (Peek() != u',') {
        ExpectLineEnd("the hex data (bytes are separated by ',' with no blank before it)");
        return bytes;
      }
      ++pos_;
      SkipBlanks();
      if (Peek() == u'\\') {
        ++pos_;
        ExpectLineEnd("'\\'");
        NextContinuationLine();
      } else if (AtEnd() || Peek() == u';') {
        return bytes;  // a trailing comma
      }
    }
  }

  // The next line with hex bytes; blank lines and comments between are skipped.
  void NextContinuationLine() {
    while (true) {
      // A ",\" on the file's last line has nothing left to continue with.
      if (index_ + 1 >= lines_.size()) Fail("the file ends after a line continued with '\\'");
      line_ = &lines_[++index_];
      pos_ = 0;
      if (line_->find(u'\0') != std::u16string::npos) Fail("the line holds a NUL character");
      SkipBlanks();
      if (AtEnd() || Peek() == u';') continue;
      // Once blank and comment lines are skipped, the next line must start with hex bytes.
      if (HexDigit(Peek()) < 0) Fail("expected hex bytes to continue the line before");
      return;
    }
  }

  std::vector<std::u16string> lines_;
  TRegFile file_;
  std::size_t index_ = 0;
  // Points into lines_, which is never resized while parsing, so the pointer stays valid.
  const std::u16string* line_ = nullptr;
  std::size_t pos_ = 0;
  // Set by a creating key line and cleared by a deleting one; keyRoot_ and keyPath_ mean something
  // only while this is true.
  bool haveKey_ = false;
  RegHandle keyRoot_ = 0;
  std::u16string keyPath_;
};

// Lines end with CR LF, LF or CR.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  // "a\r\nb\rc" gives "a", "b" and "c": CR LF ends one line, not two. "\n\n" gives an empty line
  // between the two line ends.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Keeps a last line that has no line end.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

std::string TRegFileError::Text() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

bool ParseRegFile(std::string_view bytes, const std::string& fileName, TRegFile* out, TRegFileError* error) {
  auto fail = [&](int line, std::string message) {
    if (error) *error = TRegFileError{fileName, line, std::move(message)};
    return false;
  };
  std::u16string text;
  // Only the FF FE byte order mark selects UTF-16LE; there is no detection of UTF-8 or big-endian
  // text.
  const bool utf16 =
      bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
  if (utf16) {
    if (bytes.size() % 2) return fail(0, "the UTF-16 text ends in the middle of a character");
    // The two bytes of the byte order mark are dropped before the text is decoded.
    text = hive::BytesToUtf16(bytes.substr(2));
  } else {
    text = AnsiToUtf16(bytes);
  }

  std::vector<std::u16string> lines = SplitLines(text);
  const std::u16string_view header =
      lines.empty() ? std::u16string_view() : SkipLeadingBlanks(std::u16string_view(lines[0]));
  // Either header goes with either encoding; the encoding alone says how
  // the text and hex(1), hex(2) and hex(7) data are read, as in Wine.
  const TRegFileFormat format = utf16 ? TRegFileFormat::Version5 : TRegFileFormat::Regedit4;
  if (header != kHeader4 && header != kHeader5)
    return fail(1, "not a registry file: the first line must be \"REGEDIT4\" or "
                   "\"Windows Registry Editor Version 5.00\"");

  try {
    TRegFile file = Parser(std::move(lines), format).Run();
    // out is written only after the whole file has parsed.
    if (out) *out = std::move(file);
    return true;
  } catch (const ParseFault& fault) {
    return fail(fault.line, fault.message);
  }
}

bool ReadRegFile(const std::string& fileName, TRegFile* out, TRegFileError* error) {
  std::string bytes;
  std::string reason;
  if (!ReadPlainFile(fileName, kRegFileLimit, &bytes, &reason)) {
    if (error) *error = TRegFileError{fileName, 0, ReasonWithoutName(reason, fileName)};
    return false;
  }
  return ParseRegFile(bytes, fileName, out, error);
}

}  // namespace hv
