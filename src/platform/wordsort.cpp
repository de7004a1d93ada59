#include "platform/wordsort.h"

#include "platform/codepage.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace hv {
namespace {

// ---------------------------------------------------------------------------
// Weights of one character.
//
// A character gives collation elements (a letter, digit or symbol each; æ, ß
// and the like give two), a mark that adds to the element before it, a
// weight for the final pass only (hyphens, apostrophe, control codes), or
// nothing at all.
//
// A primary weight is a group byte followed by the group's payload, so that
// groups sort as: symbols, digits, Latin letters, other letters, the rest.

constexpr uint8_t kGroupSymbol = 0x10;       // payload: rank in kSymbolOrder
constexpr uint8_t kGroupOtherSymbol = 0x11;  // payload: code point
constexpr uint8_t kGroupDigit = 0x20;        // payload: DigitRank
constexpr uint8_t kGroupLatin = 0x30;        // payload: 0 for a .. 25 for z
constexpr uint8_t kGroupOtherLetter = 0x31;  // payload: code point of the lower case
constexpr uint8_t kGroupOther = 0x40;        // payload: code point

bool IsWideGroup(uint8_t group) {
  return group == kGroupOtherSymbol || group == kGroupOtherLetter || group == kGroupOther;
}

constexpr uint32_t Primary(uint8_t group, uint32_t payload) {
  return static_cast<uint32_t>(group) << 24 | (payload & 0xFFFFFF);
}

// Key bytes of the later passes. Every weight byte is above the 0x01 that
// ends a pass, so a shorter pass sorts first.
constexpr uint8_t kPassEnd = 0x01;
constexpr uint8_t kNoDiacritic = 2;
constexpr uint8_t kLowerCase = 2;  // also digits, symbols and letters without case
constexpr uint8_t kUpperCase = 3;

// Diacritic values, in the order the accents sort on the same letter
// (a á à â ä ã å); several marks on one letter add up.
enum Mark : uint8_t {
  kMarkVariant = 1,  // compatibility forms: ª º ¹ and the no-break space
  kMarkAcute = 2,
  kMarkGrave = 3,
  kMarkCircumflex = 4,
  kMarkDiaeresis = 5,
  kMarkTilde = 6,
  kMarkRing = 7,
  kMarkStroke = 8,  // ø ł đ ð: letters with a stroke that Unicode does not decompose
  kMarkCedilla = 9,
  kMarkCaron = 10,
  kMarkOgonek = 11,
  kMarkDotAbove = 12,
  kMarkDoubleAcute = 13,
  kMarkBreve = 14,
  kMarkMacron = 15,
  kMarkHook = 16,  // ƒ
  kMarkCommaBelow = 17,
  kMarkDotBelow = 18,
  kMarkHookAbove = 19,
  kMarkHorn = 20,
  kMarkDotless = 21,  // ı
  kMarkOther = 22,    // further combining marks: kMarkOther + (code point & 31)
};

// Weights of the final pass; lower sorts first at the same position.
enum Special : uint8_t {
  kSpecialSoftHyphen = 2,
  kSpecialControl = 3,
  kSpecialApostrophe = 4,
  kSpecialHyphen = 5,
  kSpecialEnDash = 6,
  kSpecialEmDash = 7,
};

struct Element {
  uint32_t primary = 0;
  uint8_t diacritic = kNoDiacritic;
  uint8_t letterCase = kLowerCase;
};

struct CharWeights {
  enum class Kind : uint8_t { kNone, kElements, kMark, kSpecial };
  static constexpr std::size_t kMaxElements = 4;

  Kind kind = Kind::kNone;
  uint8_t value = 0;  // kMark: the mark; kSpecial: the final-pass weight
  uint8_t count = 0;
  std::array<Element, kMaxElements> elements{};

  void Add(const Element& e) {
    kind = Kind::kElements;
    if (count < kMaxElements) elements[count++] = e;
  }
  void AddMark(uint8_t mark) {
    if (count > 0) elements[count - 1].diacritic = AddDiacritic(elements[count - 1].diacritic, mark);
  }
  static uint8_t AddDiacritic(uint8_t diacritic, uint8_t mark) {
    return static_cast<uint8_t>(std::min(255, diacritic + mark));
  }
};

// Punctuation and symbols in their sort order; each sorts before the digits.
// Hyphens and the apostrophe are not here: they only weigh in the final pass.
constexpr char16_t kSymbolOrder[] = {
    u' ',    u'\t',   u'\n',   u'\v',   u'\f',   u'\r',   u'!',    u'"',    u'#',    u'$',
    u'%',    u'&',    u'(',    u')',    u'*',    u',',    u'.',    u'/',    u':',    u';',
    u'?',    u'@',    u'[',    u'\\',   u']',    u'^',    u'_',    u'`',    u'{',    u'|',
    u'}',    u'~',    u'\u00A1', u'\u00A6', u'\u00A8', u'\u00AF', u'\u00B4', u'\u00B8', u'\u00BF',
    u'\u02DC', u'\u2018', u'\u2019', u'\u201A', u'\u201C', u'\u201D', u'\u201E', u'\u2039',
    u'\u203A', u'\u00A2', u'\u00A3', u'\u00A4', u'\u00A5', u'\u20AC', u'+',    u'<',    u'=',
    u'>',    u'\u00B1', u'\u00AB', u'\u00BB', u'\u00D7', u'\u00F7', u'\u00A7', u'\u00A9',
    u'\u00AC', u'\u00AE', u'\u00B0', u'\u00B5', u'\u00B6', u'\u00B7', u'\u2026', u'\u2020',
    u'\u2021', u'\u2022', u'\u2030',
};
// The C1 control codes (U+0080..U+009F) share the rank after the last symbol.
constexpr uint8_t kC1ControlRank = std::size(kSymbolOrder);

// Forms of a listed symbol that sort right after it.
struct SymbolVariant {
  char16_t variant, symbol;
};
constexpr SymbolVariant kSymbolVariants[] = {
    {u'\u00A0', u' '},  // no-break space
    {u'\u02C6', u'^'},  // modifier letter circumflex
};

// Letters that sort as two letters.
struct Expansion {
  char16_t ch;
  char letters[3];
  bool variant;
};
constexpr Expansion kExpansions[] = {
    {u'\u00C6', "AE", false}, {u'\u00E6', "ae", false}, {u'\u0152', "OE", false},
    {u'\u0153', "oe", false}, {u'\u00DF', "ss", false}, {u'\u00DE', "TH", false},
    {u'\u00FE', "th", false}, {u'\u2122', "TM", true},
};

// Letters that carry their mark inside the letter, so Unicode does not
// decompose them.
struct AttachedMark {
  char16_t ch;
  char base;
  Mark mark;
};
constexpr AttachedMark kAttachedMarks[] = {
    {u'\u00D0', 'D', kMarkStroke}, {u'\u00F0', 'd', kMarkStroke}, {u'\u0110', 'D', kMarkStroke},
    {u'\u0111', 'd', kMarkStroke}, {u'\u00D8', 'O', kMarkStroke}, {u'\u00F8', 'o', kMarkStroke},
    {u'\u0141', 'L', kMarkStroke}, {u'\u0142', 'l', kMarkStroke}, {u'\u0126', 'H', kMarkStroke},
    {u'\u0127', 'h', kMarkStroke}, {u'\u0166', 'T', kMarkStroke}, {u'\u0167', 't', kMarkStroke},
    {u'\u0191', 'F', kMarkHook},   {u'\u0192', 'f', kMarkHook},   {u'\u0131', 'i', kMarkDotless},
};

struct CombiningMark {
  char16_t ch;
  Mark mark;
};
constexpr CombiningMark kCombiningMarks[] = {
    {u'\u0300', kMarkGrave},     {u'\u0301', kMarkAcute},       {u'\u0302', kMarkCircumflex},
    {u'\u0303', kMarkTilde},     {u'\u0304', kMarkMacron},      {u'\u0306', kMarkBreve},
    {u'\u0307', kMarkDotAbove},  {u'\u0308', kMarkDiaeresis},   {u'\u0309', kMarkHookAbove},
    {u'\u030A', kMarkRing},      {u'\u030B', kMarkDoubleAcute}, {u'\u030C', kMarkCaron},
    {u'\u031B', kMarkHorn},      {u'\u0323', kMarkDotBelow},    {u'\u0326', kMarkCommaBelow},
    {u'\u0327', kMarkCedilla},   {u'\u0328', kMarkOgonek},
};

uint8_t SpecialWeight(UChar32 c) {
  switch (c) {
    case 0x00AD: return kSpecialSoftHyphen;
    case u'\'': return kSpecialApostrophe;
    case u'-':
    case 0x2010:  // hyphen
    case 0x2011:  // non-breaking hyphen
      return kSpecialHyphen;
    case 0x2013: return kSpecialEnDash;
    case 0x2014: return kSpecialEmDash;
    default: break;
  }
  // The C0 control codes other than the white space, and DEL.
  if ((c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x1F) || c == 0x7F) return kSpecialControl;
  return 0;
}

int SymbolRank(UChar32 c) {
  for (std::size_t i = 0; i < std::size(kSymbolOrder); ++i)
    if (kSymbolOrder[i] == c) return static_cast<int>(i);
  return -1;
}

Element SymbolElement(int rank, uint8_t mark = 0) {
  Element e;
  e.primary = Primary(kGroupSymbol, static_cast<uint32_t>(rank));
  e.diacritic = CharWeights::AddDiacritic(kNoDiacritic, mark);
  return e;
}

// Digits leave room for the vulgar fractions between 0 and 1.
uint32_t DigitRank(int digit) { return static_cast<uint32_t>(digit) * 4; }

Element DigitElement(UChar32 c, int digit) {
  Element e;
  e.primary = Primary(kGroupDigit, DigitRank(digit));
  if (c < u'0' || c > u'9') e.diacritic = CharWeights::AddDiacritic(kNoDiacritic, kMarkVariant);
  return e;
}

Element LetterElement(UChar32 c) {
  Element e;
  const UChar32 lower = u_tolower(c);
  e.primary = (lower >= u'a' && lower <= u'z') ? Primary(kGroupLatin, static_cast<uint32_t>(lower - u'a'))
                                                : Primary(kGroupOtherLetter, static_cast<uint32_t>(lower));
  if (u_isupper(c) || u_istitle(c)) e.letterCase = kUpperCase;
  return e;
}

uint8_t CombiningMarkValue(UChar32 c) {
  for (const auto& m : kCombiningMarks)
    if (m.ch == c) return m.mark;
  return static_cast<uint8_t>(kMarkOther + (c & 31));
}

bool IsMark(int8_t category) {
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
         category == U_COMBINING_SPACING_MARK;
}

bool IsLetterOrNumber(int8_t category) {
  return (category >= U_UPPERCASE_LETTER && category <= U_OTHER_LETTER) ||
         (category >= U_DECIMAL_DIGIT_NUMBER && category <= U_OTHER_NUMBER);
}

bool IsPunctuationOrSymbol(int8_t category) {
  return (category >= U_SPACE_SEPARATOR && category <= U_PARAGRAPH_SEPARATOR) ||
         (category >= U_DASH_PUNCTUATION && category <= U_OTHER_SYMBOL) ||
         category == U_INITIAL_PUNCTUATION || category == U_FINAL_PUNCTUATION;
}

const UNormalizer2* CanonicalForm() {
  static const UNormalizer2* const form = [] {
    UErrorCode err = U_ZERO_ERROR;
    return unorm2_getNFDInstance(&err);
  }();
  return form;
}

const UNormalizer2* CompatibleForm() {
  static const UNormalizer2* const form = [] {
    UErrorCode err = U_ZERO_ERROR;
    return unorm2_getNFKDInstance(&err);
  }();
  return form;
}

// The full decomposition of c, empty when it has none.
std::u16string Decomposition(const UNormalizer2* form, UChar32 c) {
  if (!form) return {};
  UChar buffer[32];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = unorm2_getDecomposition(form, c, buffer, 32, &err);
  if (U_FAILURE(err) || n <= 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(n));
}

CharWeights WeightsOf(UChar32 c);

// Letters, digits and marks of a decomposition, one after the other.
void AddSequence(std::u16string_view text, CharWeights& w) {
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    const CharWeights part = WeightsOf(c);
    if (part.kind == CharWeights::Kind::kMark) w.AddMark(part.value);
    for (uint8_t k = 0; k < part.count; ++k) w.Add(part.elements[k]);
  }
}

bool AddListedCharacter(UChar32 c, CharWeights& w) {
  if (const int rank = SymbolRank(c); rank >= 0) {
    w.Add(SymbolElement(rank));
    return true;
  }
  for (const auto& v : kSymbolVariants)
    if (v.variant == c) {
      w.Add(SymbolElement(SymbolRank(v.symbol), kMarkVariant));
      return true;
    }
  if (c >= 0x80 && c <= 0x9F) {
    w.Add(SymbolElement(kC1ControlRank));
    return true;
  }
  if (c >= 0xBC && c <= 0xBE) {  // ¼ ½ ¾
    Element e;
    e.primary = Primary(kGroupDigit, DigitRank(0) + static_cast<uint32_t>(c - 0xBB));
    w.Add(e);
    return true;
  }
  for (const auto& x : kExpansions)
    if (x.ch == c) {
      for (const char* p = x.letters; *p; ++p) w.Add(LetterElement(static_cast<unsigned char>(*p)));
      if (x.variant) w.elements[0].diacritic = CharWeights::AddDiacritic(kNoDiacritic, kMarkVariant);
      return true;
    }
  for (const auto& a : kAttachedMarks)
    if (a.ch == c) {
      w.Add(LetterElement(static_cast<unsigned char>(a.base)));
      w.AddMark(a.mark);
      return true;
    }
  return false;
}

void AddLetterOrNumber(UChar32 c, CharWeights& w) {
  if (const std::u16string parts = Decomposition(CanonicalForm(), c); !parts.empty()) {
    AddSequence(parts, w);  // é: e and its accent
    return;
  }
  if (const std::u16string parts = Decomposition(CompatibleForm(), c); !parts.empty()) {
    AddSequence(parts, w);  // ª ¹ ﬁ: the plain letters, marked as a variant
    if (w.count > 0) w.elements[0].diacritic = CharWeights::AddDiacritic(w.elements[0].diacritic, kMarkVariant);
    return;
  }
  if (const int digit = u_charDigitValue(c); digit >= 0) {
    w.Add(DigitElement(c, digit));
    return;
  }
  if (u_isalpha(c)) {
    w.Add(LetterElement(c));
    return;
  }
  Element e;
  e.primary = Primary(kGroupOtherSymbol, static_cast<uint32_t>(c));  // other numbers
  w.Add(e);
}

void AddPunctuationOrSymbol(UChar32 c, CharWeights& w) {
  // Full-width and other compatibility forms of a listed symbol sort beside it.
  const std::u16string parts = Decomposition(CompatibleForm(), c);
  if (parts.size() == 1)
    if (const int rank = SymbolRank(parts[0]); rank >= 0) {
      w.Add(SymbolElement(rank, kMarkVariant));
      return;
    }
  Element e;
  e.primary = Primary(kGroupOtherSymbol, static_cast<uint32_t>(c));
  w.Add(e);
}

CharWeights WeightsOf(UChar32 c) {
  CharWeights w;
  if (c == 0) return w;
  if (const uint8_t special = SpecialWeight(c)) {
    w.kind = CharWeights::Kind::kSpecial;
    w.value = special;
    return w;
  }
  if (AddListedCharacter(c, w)) return w;

  const auto category = static_cast<int8_t>(u_charType(c));
  if (IsMark(category)) {
    w.kind = CharWeights::Kind::kMark;
    w.value = CombiningMarkValue(c);
  } else if (category == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    // Zero-width and format characters weigh nothing.
  } else if (category == U_CONTROL_CHAR) {
    w.kind = CharWeights::Kind::kSpecial;
    w.value = kSpecialControl;
  } else if (IsLetterOrNumber(category)) {
    AddLetterOrNumber(c, w);
  } else if (IsPunctuationOrSymbol(category)) {
    AddPunctuationOrSymbol(c, w);
  } else {
    Element e;
    e.primary = Primary(kGroupOther, static_cast<uint32_t>(c));
    w.Add(e);
  }
  return w;
}

// ---------------------------------------------------------------------------
// The key: primary weights, 01, diacritics, 01, cases, 01, then the final
// pass as (position, weight) triples. A final-pass position counts the
// elements before it, stored inverted as Windows does: the later a hyphen
// stands, the earlier its text sorts.

// A character's weights as the bytes it adds to each pass.
struct EncodedChar {
  static constexpr std::size_t kMaxPrimaryBytes = CharWeights::kMaxElements * 4;

  CharWeights::Kind kind = CharWeights::Kind::kNone;
  uint8_t value = 0;
  uint8_t elements = 0;
  uint8_t primaryLength = 0;
  std::array<char, kMaxPrimaryBytes> primary{};
  std::array<char, CharWeights::kMaxElements> diacritics{};
  std::array<char, CharWeights::kMaxElements> cases{};
};

EncodedChar Encode(const CharWeights& w) {
  EncodedChar e;
  e.kind = w.kind;
  e.value = w.value;
  e.elements = w.count;
  for (uint8_t i = 0; i < w.count; ++i) {
    const Element& element = w.elements[i];
    const auto group = static_cast<uint8_t>(element.primary >> 24);
    e.primary[e.primaryLength++] = static_cast<char>(group);
    if (IsWideGroup(group)) {
      e.primary[e.primaryLength++] = static_cast<char>((element.primary >> 16) & 0xFF);
      e.primary[e.primaryLength++] = static_cast<char>((element.primary >> 8) & 0xFF);
    }
    e.primary[e.primaryLength++] = static_cast<char>(element.primary & 0xFF);
    e.diacritics[i] = static_cast<char>(element.diacritic);
    e.cases[i] = static_cast<char>(element.letterCase);
  }
  return e;
}

// Upper bounds of what one character adds to a key.
constexpr std::size_t kMaxPrimaryPerChar = EncodedChar::kMaxPrimaryBytes;
constexpr std::size_t kMaxPassPerChar = CharWeights::kMaxElements;
constexpr std::size_t kSpecialBytes = 3;
constexpr std::size_t kMaxKeyPerChar = kMaxPrimaryPerChar + 2 * kMaxPassPerChar + kSpecialBytes;

class KeyWriter {
 public:
  // Writes into `key` from its start; `passes` holds the later passes until
  // Finish. Both only ever grow, so a thread's buffers stop allocating soon.
  KeyWriter(std::string& key, std::string& passes, std::size_t characters) : key_(key) {
    if (key.size() < characters * kMaxKeyPerChar + 3) key.resize(characters * kMaxKeyPerChar + 3);
    const std::size_t passBytes = characters * (2 * kMaxPassPerChar + kSpecialBytes);
    if (passes.size() < passBytes) passes.resize(passBytes);
    primary_ = key.data();
    diacritics_ = diacriticsBegin_ = passes.data();
    cases_ = casesBegin_ = diacriticsBegin_ + characters * kMaxPassPerChar;
    specials_ = specialsBegin_ = casesBegin_ + characters * kMaxPassPerChar;
  }

  void Add(const EncodedChar& c) {
    switch (c.kind) {
      case CharWeights::Kind::kNone: break;
      case CharWeights::Kind::kElements:
        // Whole fixed-size blocks copy fastest; the buffers have room for
        // the most any character adds, and the position moves by what counts.
        std::memcpy(primary_, c.primary.data(), c.primary.size());
        std::memcpy(diacritics_, c.diacritics.data(), c.diacritics.size());
        std::memcpy(cases_, c.cases.data(), c.cases.size());
        primary_ += c.primaryLength;
        diacritics_ += c.elements;
        cases_ += c.elements;
        elements_ += c.elements;
        break;
      case CharWeights::Kind::kMark:
        if (diacritics_ != diacriticsBegin_)
          diacritics_[-1] =
              static_cast<char>(CharWeights::AddDiacritic(static_cast<uint8_t>(diacritics_[-1]), c.value));
        break;
      case CharWeights::Kind::kSpecial: {
        const uint32_t position = 0xFFFF - std::min<uint32_t>(elements_, 0xFFFF);
        *specials_++ = static_cast<char>(position >> 8);
        *specials_++ = static_cast<char>(position & 0xFF);
        *specials_++ = static_cast<char>(c.value);
        break;
      }
    }
  }

  // Completes the key and returns its length.
  std::size_t Finish() {
    while (diacritics_ != diacriticsBegin_ && static_cast<uint8_t>(diacritics_[-1]) == kNoDiacritic)
      --diacritics_;
    while (cases_ != casesBegin_ && static_cast<uint8_t>(cases_[-1]) == kLowerCase) --cases_;
    char* out = primary_;
    *out++ = static_cast<char>(kPassEnd);
    out = std::copy(diacriticsBegin_, diacritics_, out);
    *out++ = static_cast<char>(kPassEnd);
    out = std::copy(casesBegin_, cases_, out);
    *out++ = static_cast<char>(kPassEnd);
    out = std::copy(specialsBegin_, specials_, out);
    return static_cast<std::size_t>(out - key_.data());
  }

 private:
  std::string& key_;
  char* primary_;
  char *diacritics_, *diacriticsBegin_;
  char *cases_, *casesBegin_;
  char *specials_, *specialsBegin_;
  uint32_t elements_ = 0;
};

// ---------------------------------------------------------------------------
// Weights per code page: a table of all 256 bytes for single-byte code pages
// (the common case, and the fast one); per character through Unicode for the
// others.

struct CodePageWeights {
  std::string name;
  bool singleByte = true;
  std::array<EncodedChar, 256> bytes{};
  std::unordered_map<UChar32, EncodedChar> cache;  // multi-byte code pages

  const EncodedChar& Of(UChar32 c) {
    auto it = cache.find(c);
    if (it == cache.end()) it = cache.emplace(c, Encode(WeightsOf(c))).first;
    return it->second;
  }
};

bool IsSingleByteCodePage(const std::string& name) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name.c_str(), &err);
  const bool single = U_SUCCESS(err) && ucnv_getMaxCharSize(conv) == 1;
  if (conv) ucnv_close(conv);
  return single;
}

CodePageWeights& CurrentWeights() {
  thread_local CodePageWeights weights;
  thread_local bool built = false;
  std::string name = AnsiCodePageName();
  if (built && name == weights.name) return weights;
  weights.name = std::move(name);
  weights.singleByte = IsSingleByteCodePage(weights.name);
  weights.cache.clear();
  if (weights.singleByte)
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const std::u16string wide = AnsiToUtf16(std::string_view(&byte, 1));
      weights.bytes[static_cast<std::size_t>(b)] =
          Encode(wide.size() == 1 && b != 0 ? WeightsOf(wide[0]) : CharWeights{});
    }
  built = true;
  return weights;
}

// Builds the key of `ansi` at the start of `key` and returns its length.
std::size_t BuildKey(std::string_view ansi, std::string& key, CodePageWeights& weights) {
  thread_local std::string passes;
  // lstrcmpA compares C strings: nothing after a zero byte counts.
  ansi = ansi.substr(0, ansi.find('\0'));
  if (weights.singleByte) {
    KeyWriter writer(key, passes, ansi.size());
    for (const char byte : ansi) writer.Add(weights.bytes[static_cast<unsigned char>(byte)]);
    return writer.Finish();
  }
  const std::u16string wide = AnsiToUtf16(ansi);
  KeyWriter writer(key, passes, wide.size());
  for (std::size_t i = 0; i < wide.size();) {
    UChar32 c;
    U16_NEXT(wide.data(), i, wide.size(), c);
    writer.Add(weights.Of(c));
  }
  return writer.Finish();
}

}  // namespace

std::string WordSortKey(std::string_view ansi) {
  thread_local std::string buffer;
  const std::size_t length = BuildKey(ansi, buffer, CurrentWeights());
  return std::string(buffer.data(), length);
}

void WordSortKeys(const std::vector<std::string_view>& texts, std::string& bytes, std::vector<std::size_t>& ends) {
  thread_local std::string buffer;
  CodePageWeights& weights = CurrentWeights();
  bytes.clear();
  ends.clear();
  ends.reserve(texts.size());
  for (const std::string_view text : texts) {
    const std::size_t length = BuildKey(text, buffer, weights);
    bytes.append(buffer.data(), length);
    ends.push_back(bytes.size());
  }
}

TWordSortKeyMaker::TWordSortKeyMaker() : weights_(&CurrentWeights()) {}

std::string_view TWordSortKeyMaker::operator()(std::string_view ansi) {
  const std::size_t length = BuildKey(ansi, buffer_, *static_cast<CodePageWeights*>(weights_));
  return std::string_view(buffer_.data(), length);
}

int WordSortCompare(std::string_view a, std::string_view b) {
  thread_local std::string bufferA, bufferB;
  CodePageWeights& weights = CurrentWeights();
  const std::size_t lengthA = BuildKey(a, bufferA, weights);
  const std::size_t lengthB = BuildKey(b, bufferB, weights);
  const int order = std::string_view(bufferA.data(), lengthA).compare(std::string_view(bufferB.data(), lengthB));
  return (order > 0) - (order < 0);
}

}  // namespace hv
