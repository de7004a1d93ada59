// The Wine registry file format: what the writer produces, what the reader
// accepts and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/hive/hivefile.h"
#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

// Reads a file from the hive folder of the test data directory as raw bytes. A missing file gives
// an empty string, which the callers catch with ASSERT_FALSE.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(HV_TEST_DATA_DIR) + "/hive/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a byte string from integers, casting each one to a single char.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// Appends a NUL code unit before converting, because string values are stored with their
// terminating NUL.
std::string Utf16Z(std::u16string_view text) { return Utf16ToBytes(std::u16string(text) + u'\0'); }

// A hive with one key holding one value, as the writer writes it.
std::string OneValueFile(const THiveValue& v) {
  THiveDocument doc = NewHiveDocument("REGISTRY\\\\Machine", "win64");
  THiveKey* key = doc.root->AddSubkey(u"Software", 0)->AddSubkey(u"Test", 0);
  // A fixed modification time keeps the header and key line equal to kHeader and kKeyLine, so only
  // the value line differs from case to case.
  key->SetModified(0x1dd8a3c72f7124cull);
  key->SetValue(v.name, v.type, v.data);
  return FormatHive(doc);
}

// Inside the file a backslash in a key path is written doubled, so kKeyLine names the key Test
// under Software.
constexpr const char* kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
constexpr const char* kKeyLine = "\n[Software\\\\Test] 1797082012\n#time=1dd8a3c72f7124c\n";

TEST(HiveFormat, WineFileReadAndWrittenBackIsIdentical) {
  const std::string text = ReadFixture("wine_sample.reg");
  ASSERT_FALSE(text.empty());
  THiveDocument doc;
  TParseError err;
  ASSERT_TRUE(ParseHive(text, &doc, &err)) << err.line << ": " << err.message;
  // Reading and then writing must reproduce the fixture byte for byte, so any change to the
  // writer's order or escaping shows up here.
  EXPECT_EQ(FormatHive(doc), text);
  // The link key's wrapped hex data and the escaped names came through intact.
  const THiveKey* link = doc.root->FindSubkey(u"software")->FindSubkey(u"CLASSES")->FindSubkey(u"wow6432node")
                             ->FindSubkey(u"AppId");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsLink());
  // The link value's hex data, wrapped over several lines in the file, is joined back into one
  // byte string.
  EXPECT_EQ(BytesToUtf16(link->FindValue(u"SymbolicLinkValue")->data), u"\\Registry\\Machine\\Software\\Classes\\AppId");
  const THiveKey* sorted = doc.root->FindSubkey(u"Software")->FindSubkey(u"HvSort");
  ASSERT_NE(sorted, nullptr);
  EXPECT_NE(sorted->FindSubkey(u"a[x]"), nullptr);
  EXPECT_NE(sorted->FindSubkey(u"\u00e4PFEL"), nullptr);
  // The default value is found under the empty name.
  EXPECT_EQ(sorted->FindValue(u"")->data, Utf16Z(u"tab\t\u00e9\"\\\\x"));
}

TEST(HiveFormat, EveryValueSyntaxWrittenAndReadBack) {
  // The 40 bytes wrap after 22 items: "long"=hex: is 11 characters and 22 items of "5a," add 66,
  // which passes 76 at 77. The other 18 bytes go on the continuation line.
  const std::string longData(40, '\x5a');
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const struct {
    THiveValue value;
    std::string line;
  } cases[] = {
      {{u"", 1, Utf16Z(u"plain")}, "@=\"plain\"\n"},
      {{u"sz", 1, Utf16Z(u"")}, "\"sz\"=\"\"\n"},
      {{u"escapes", 1, Utf16Z(u"q\"b\\t\tr\rn\ne\x1b" u"a\ab\bv\vf\f")},
       "\"escapes\"=\"q\\\"b\\\\t\\tr\\rn\\ne\\ea\\ab\\bv\\vf\\f\"\n"},
      {{u"nul inside", 1, Utf16Z(std::u16string(u"a\0b", 3))}, "\"nul inside\"=\"a\\0b\"\n"},
      {{u"octal", 1, Utf16Z(u"\x01" u"5\x01x\x1f")}, "\"octal\"=\"\\0015\\1x\\37\"\n"},
      {{u"non-ascii", 1, Utf16Z(u"\u00e9a\u00e9z\u20ac")}, "\"non-ascii\"=\"\\x00e9a\\xe9z\\x20ac\"\n"},
      {{u"del", 1, Utf16Z(u"\x7f")}, "\"del\"=\"\x7f\"\n"},
      {{u"q\"uote\\", 1, Utf16Z(u"x")}, "\"q\\\"uote\\\\\"=\"x\"\n"},
      {{u"n\u00e4me", 1, Utf16Z(u"x")}, "\"n\\xe4me\"=\"x\"\n"},
      {{u"expand", 2, Utf16Z(u"%PATH%;c")}, "\"expand\"=str(2):\"%PATH%;c\"\n"},
      {{u"multi", 7, Utf16Z(std::u16string(u"a\0b\0", 4))}, "\"multi\"=str(7):\"a\\0b\\0\"\n"},
      {{u"dword", 4, Bytes({0x1a, 0, 0, 0})}, "\"dword\"=dword:0000001a\n"},
      {{u"dword max", 4, Bytes({0xff, 0xff, 0xff, 0xff})}, "\"dword max\"=dword:ffffffff\n"},
      {{u"short dword", 4, Bytes({1, 2, 3})}, "\"short dword\"=hex(4):01,02,03\n"},
      {{u"binary", 3, Bytes({0x0a, 0x1b, 0x2c})}, "\"binary\"=hex:0a,1b,2c\n"},
      {{u"empty binary", 3, ""}, "\"empty binary\"=hex:\n"},
      {{u"qword", 11, Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})},
       "\"qword\"=hex(b):88,77,66,55,44,33,22,11\n"},
      {{u"none", 0, Bytes({0x61, 0})}, "\"none\"=hex(0):61,00\n"},
      {{u"big endian", 5, Bytes({0, 0, 0, 0x1a})}, "\"big endian\"=hex(5):00,00,00,1a\n"},
      {{u"high type", 0xffff0007u, Bytes({3, 0, 0, 0})}, "\"high type\"=hex(ffff0007):03,00,00,00\n"},
      // Strings that do not end in a NUL (or are cut in a code unit) are kept as bytes.
      {{u"sz without nul", 1, Bytes({0x61, 0})}, "\"sz without nul\"=hex(1):61,00\n"},
      {{u"odd sz", 2, Bytes({0x61, 0, 0})}, "\"odd sz\"=hex(2):61,00,00\n"},
      {{u"long", 3, longData},
       // Wrapped where Wine wraps: past 76 characters, two blanks on.
       "\"long\"=hex:" + repeat("5a,", 22) + "\\\n  " + repeat("5a,", 17) + "5a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = OneValueFile(c.value);
    // The written file must match exactly, and reading it back must give the same name, type and
    // data.
    EXPECT_EQ(text, kHeader + std::string(kKeyLine) + c.line);
    THiveDocument doc;
    TParseError err;
    ASSERT_TRUE(ParseHive(text, &doc, &err)) << err.line << ": " << err.message;
    const THiveValue* back = doc.root->FindSubkey(u"Software")->FindSubkey(u"Test")->FindValue(c.value.name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, c.value.name);
    EXPECT_EQ(back->type, c.value.type);
    EXPECT_EQ(back->data, c.value.data);
  }
}

TEST(HiveFormat, KeysAndValuesAreWrittenInWinesOrder) {
  THiveDocument doc = NewHiveDocument("REGISTRY\\\\Machine", "");
  THiveKey* top = doc.root->AddSubkey(u"Top", 1);
  // The order Wine 8 wrote these names in: lower-cased code units, shorter first.
  const std::vector<std::u16string> wineOrder = {u"_u", u"a1", u"a[x]", u"A_b", u"AB", u"Zed", u"zz~", u"\u00c4pfel"};
  // Keys and values are added in reverse, so the expected order can only come from the sorting and
  // not from the order of insertion.
  for (auto it = wineOrder.rbegin(); it != wineOrder.rend(); ++it) {
    top->AddSubkey(*it, 1);
    top->SetValue(*it, 4, Bytes({0, 0, 0, 0}));
  }
  // A name that differs only in case finds the existing key, so the count stays at the eight
  // names.
  top->AddSubkey(u"ab", 1);  // the same key as "AB"
  ASSERT_EQ(top->Subkeys().size(), wineOrder.size());
  for (std::size_t i = 0; i < wineOrder.size(); ++i) {
    EXPECT_EQ(top->Subkeys()[i]->Name(), wineOrder[i]);
    EXPECT_EQ(top->Values()[i].name, wineOrder[i]);
  }
  const std::string text = FormatHive(doc);
  // The written text keeps the same order. Brackets in names are written escaped, and non-ASCII
  // code units are written as \x escapes.
  EXPECT_LT(text.find("[Top\\\\a\\[x\\]]"), text.find("[Top\\\\A_b]"));
  EXPECT_LT(text.find("[Top\\\\zz~]"), text.find("[Top\\\\\\xc4pfel]"));
}

TEST(HiveFormat, KeysHoldingOnlySubkeysAreImplied) {
  THiveDocument doc = NewHiveDocument("REGISTRY\\\\Machine", "win64");
  THiveKey* leaf = doc.root->AddSubkey(u"A", 0)->AddSubkey(u"B", 0)->AddSubkey(u"C", 0);
  leaf->SetModified(kFileTimeOf1970 + 5 * kFileTimePerSecond);
  const std::string text = FormatHive(doc);
  // A and A\B hold no values, only a subkey, so no line is written for either of them.
  EXPECT_EQ(text.find("[A]"), std::string::npos);
  EXPECT_EQ(text.find("[A\\\\B]"), std::string::npos);
  // The number on the key line is the time in whole seconds since 1970, so 1970 plus five seconds
  // writes 5, while #time holds the full value in hex.
  EXPECT_NE(text.find("\n[A\\\\B\\\\C] 5\n#time=19db1ded8397080\n"), std::string::npos);

  THiveDocument back;
  TParseError err;
  ASSERT_TRUE(ParseHive(text, &back, &err));
  const THiveKey* a = back.root->FindSubkey(u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FindSubkey(u"b"), nullptr);
  EXPECT_NE(a->FindSubkey(u"b")->FindSubkey(u"c"), nullptr);
  // Implied keys take the time of the key that implies them, as in Wine.
  EXPECT_EQ(a->Modified(), kFileTimeOf1970 + 5 * kFileTimePerSecond);

  // An empty hive is written as its top key, which Wine reads back as such.
  THiveDocument empty = NewHiveDocument("REGISTRY\\\\User\\\\.Default", "win64");
  // A time of exactly 1970 gives 0 on the line of the empty top key [].
  empty.root->SetModified(kFileTimeOf1970);
  EXPECT_EQ(FormatHive(empty),
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n#arch=win64\n"
            "\n[] 0\n#time=19db1ded53e8000\n");
}

// Covers CRLF line ends, unknown header lines, leading blanks, blanks around "=", str:, hex items
// of one digit, continued hex with blanks around the commas, a dword of fewer than eight digits,
// and a key given twice.
TEST(HiveFormat, VariationsWineAcceptsAreRead) {
  const std::string text =
      "WINE REGISTRY Version 2\r\n"
      ";; comment\r\n"
      "#arch=win32\r\n"
      "#something=else\n"
      "\n"
      "  [Key\\\\One]\n"
      "#class=\"My \\\"class\\\"\"\n"
      "#future-option=1\n"
      "; a comment between values\n"
      "  \"spaced\" = \"v\"\n"
      "\"str\"=str:\"s\"\n"
      "\"short hex\"=hex:a,b,\n"
      "\"continued\"=hex:01,\\\n"
      "   02  ,  03\n"
      "\"dword\"=dword:1a\n"
      "\"dup\"=\"first\"\n"
      "\n"
      "[Key\\\\One] 7\n"
      "\"dup\"=\"second\"\n"
      "[Key\\\\Two] 5\n"
      "#time=1D8A3C72F7124C\n";
  THiveDocument doc;
  TParseError err;
  ASSERT_TRUE(ParseHive(text, &doc, &err)) << err.line << ": " << err.message;
  EXPECT_EQ(HiveArch(doc), "win32");
  const THiveKey* one = doc.root->FindSubkey(u"Key")->FindSubkey(u"One");
  ASSERT_NE(one, nullptr);
  // The class string is unescaped the same way as a value string.
  EXPECT_EQ(one->Class(), std::u16string(u"My \"class\""));
  EXPECT_EQ(one->FindValue(u"spaced")->data, Utf16Z(u"v"));
  EXPECT_EQ(one->FindValue(u"str")->type, 1u);
  // Hex items of a single digit and a trailing comma are accepted.
  EXPECT_EQ(one->FindValue(u"short hex")->data, Bytes({0x0a, 0x0b}));
  // A backslash at the end of a line continues the hex data on the next line, and blanks around
  // the items are ignored.
  EXPECT_EQ(one->FindValue(u"continued")->data, Bytes({1, 2, 3}));
  EXPECT_EQ(one->FindValue(u"dword")->data, Bytes({0x1a, 0, 0, 0}));
  // The second [Key\\One] section adds to the same key, and its "dup" replaces the one read first.
  EXPECT_EQ(one->FindValue(u"dup")->data, Utf16Z(u"second"));
  // The #time line takes precedence over the 5 on the key line, and its hex digits may be upper
  // case.
  EXPECT_EQ(doc.root->FindSubkey(u"Key")->FindSubkey(u"Two")->Modified(), 0x1D8A3C72F7124Cull);

  // Written back: LF only, the header and the unknown options kept, the
  // comment between values dropped (as Wine drops it).
  const std::string out = FormatHive(doc);
  EXPECT_EQ(out.find('\r'), std::string::npos);
  // rfind with position 0 can only match at the start, so this checks that the output begins with
  // the header as read, with the CRs removed.
  EXPECT_EQ(out.rfind("WINE REGISTRY Version 2\n;; comment\n#arch=win32\n#something=else\n", 0), 0u);
  // Unknown key options are written before #class.
  EXPECT_NE(out.find("#future-option=1\n#class=\"My \\\"class\\\"\"\n"), std::string::npos);
  EXPECT_EQ(out.find("a comment between values"), std::string::npos);
}

// The first difference between two trees, or empty when they hold the same.
std::string Difference(const THiveKey& a, const THiveKey& b, const std::string& path = "") {
  // Compares name, time, options, values and subkeys in that order and returns the first mismatch
  // with its path. Values and subkeys are paired by index, so a change of order counts as a
  // difference.
  if (a.Name() != b.Name()) return path + ": name";
  // Each UTF-16 code unit becomes one char; the path serves only the failure message.
  const std::string here = path + "\\" + std::string(a.Name().begin(), a.Name().end());
  if (a.Modified() != b.Modified()) return here + ": time";
  if (a.Class() != b.Class() || a.IsLink() != b.IsLink() || a.OtherOptions() != b.OtherOptions())
    return here + ": options";
  if (a.Values().size() != b.Values().size()) return here + ": value count";
  for (std::size_t i = 0; i < a.Values().size(); ++i) {
    const THiveValue &va = a.Values()[i], &vb = b.Values()[i];
    if (va.name != vb.name || va.type != vb.type || va.data != vb.data) return here + ": value " + std::to_string(i);
  }
  if (a.Subkeys().size() != b.Subkeys().size()) return here + ": subkey count";
  for (std::size_t i = 0; i < a.Subkeys().size(); ++i) {
    const std::string d = Difference(*a.Subkeys()[i], *b.Subkeys()[i], here);
    if (!d.empty()) return d;
  }
  return {};
}

// Whatever order a file has, the writer gives Wine's order, and what it
// writes reads back to the same content and is written again unchanged.
TEST(HiveFormat, WrittenFilesReadBackToTheSameContent) {
  const std::string head = "WINE REGISTRY Version 2\n";
  // Each key in these cases is read with only 1 on its line and no #time line. It is written back
  // with this key line and a #time line derived from that 1.
  const std::string time = " 1\n#time=19db1ded5d71680\n";
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      // "K\0" is a key of its own beside "K": the NUL ending its name is written.
      {head + "[K\\\\c] 1\n[K\\0\\\\b] 1\n", head + "\n[K\\\\c]" + time + "\n[K\\0\\\\b]" + time},
      // Likewise a value name and a class ending in NUL; out of order in the file.
      {head + "[B] 1\n#class=\"c\\0\"\n\"v\\0\"=\"2\"\n\"V\"=\"1\"\n[a] 1\n",
       head + "\n[a]" + time + "\n[B]" + time + "#class=\"c\\0\"\n\"V\"=\"1\"\n\"v\\0\"=\"2\"\n"},
      // CRs before a line end belong to it, also on the lines kept as read.
      {head + ";; x\r\r\n\r\r\n[K] 1\r\r\n#opt\r\r\n#link\r\r\n", head + ";; x\n\n[K]" + time + "#opt\n#link\n"},
      // A key holding only subkeys still keeps an option Wine does not know.
      {head + "[K] 1\n#opt\n[K\\\\S] 1\n", head + "\n[K]" + time + "#opt\n\n[K\\\\S]" + time},
  };
  // Each case is read, written and compared with the expected text. It is then read again, with
  // the header and the whole tree compared through Difference, and written once more to show the
  // output does not change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    THiveDocument doc;
    TParseError err;
    ASSERT_TRUE(ParseHive(c.text, &doc, &err)) << err.line << ": " << err.message;
    const std::string written = FormatHive(doc);
    EXPECT_EQ(written, c.written);
    THiveDocument again;
    ASSERT_TRUE(ParseHive(written, &again, &err)) << err.line << ": " << err.message;
    EXPECT_EQ(again.header, doc.header);
    EXPECT_EQ(Difference(*again.root, *doc.root), "");
    EXPECT_EQ(FormatHive(again), written);
  }
}

TEST(HiveFormat, DamagedFilesAreRefusedWithTheirLine) {
  const std::string ok = "WINE REGISTRY Version 2\n;; x\n\n[K] 1\n";
  const struct {
    std::string text;
    std::size_t line;
    const char* message;
  } cases[] = {
      {"", 1, "empty file"},
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n", 1, "not a Wine registry file"},
      {"WINE REGISTRY Version 3\n", 1, "not a Wine registry file"},
      {"WINE REGISTRY Version 2 \n", 1, "not a Wine registry file"},
      {"WINE REGISTRY Version 2\n\"a\"=\"b\"\n", 2, "value before the first key"},
      {"WINE REGISTRY Version 2\n#arch=win16\n", 2, "unknown architecture"},
      {ok + "garbage\n", 5, "unrecognised line"},
      {ok + "[A\\\\B\n", 5, "malformed key"},
      {ok + "[A\\\\\\\\B]\n", 5, "empty name"},
      {ok + "[\\\\A]\n", 5, "empty name"},
      {ok + "[A] 12x\n", 5, "unexpected text"},
      {ok + "[A] 99999999999\n", 5, "unexpected text"},
      {ok + "#time=zz\n", 5, "#time"},
      {ok + "#class=nope\n", 5, "#class"},
      {ok + "\"a\"\n", 5, "\"=\" expected"},
      {ok + "\"a=\"b\"\n", 5, "\"=\" expected"},
      {ok + "\"a\"=\"unterminated\n", 5, "missing closing"},
      {ok + "\"a\"=\"x\" trailing\n", 5, "after the closing quote"},
      {ok + "\"a\"=\"x\\\n", 5, "backslash at the end"},
      {ok + "\"a\"=str(3):\"x\"\n", 5, "unknown value type"},
      {ok + "\"a\"=word:1\n", 5, "unknown value type"},
      {ok + "\"a\"=dword:\n", 5, "malformed dword"},
      {ok + "\"a\"=dword:xyz\n", 5, "malformed dword"},
      {ok + "\"a\"=dword:123456789\n", 5, "malformed dword"},
      {ok + "\"a\"=dword:1 2\n", 5, "malformed dword"},
      {ok + "\"a\"=hex:0a,zz\n", 5, "malformed hex"},
      {ok + "\"a\"=hex:0a,,0b\n", 5, "malformed hex"},
      {ok + "\"a\"=hex:100\n", 5, "malformed hex"},
      {ok + "\"a\"=hex:0a 0b\n", 5, "\",\" expected"},
      {ok + "\"a\"=hex(zz):00\n", 5, "hex(...)"},
      {ok + "\"a\"=hex(1:00\n", 5, "hex(...)"},
      {ok + "\"a\"=hex:0a,\\\n", 5, "past the end of the file"},
      {ok + "\"a\"=hex:0a,\\\n  0b,\\\n  zz\n", 7, "malformed hex"},
      {ok + "\"a\"=hex:0a,\\ x\n", 5, "text after"},
      {ok + "\"caf\xc3\xa9\"=\"x\"\n", 5, "outside ASCII"},
      {ok + "\"a\"=\"\xe9\"\n", 5, "outside ASCII"},
      {ok + std::string("\"a\"=\"x\0y\"\n", 11), 5, "NUL"},
      {ok + "\"a\"=hex:0a,\\\n\xff\n", 6, "outside ASCII"},
  };
  // Each refusal must set the line and a message that contains the given fragment.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    THiveDocument doc;
    TParseError err;
    EXPECT_FALSE(ParseHive(c.text, &doc, &err));
    EXPECT_EQ(err.line, c.line);
    EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
  }
}

TEST(HiveFormat, KeyPathsDeeperThanWindowsAllowsAreRefused) {
  std::string path = "K";
  for (std::size_t i = 1; i < kMaxKeyDepth; ++i) path += "\\\\K";
  const std::string head = "WINE REGISTRY Version 2\n";
  THiveDocument doc;
  TParseError err;
  EXPECT_TRUE(ParseHive(head + "[" + path + "]\n", &doc, &err));
  EXPECT_FALSE(ParseHive(head + "[" + path + "\\\\K]\n", &doc, &err));
  EXPECT_EQ(err.line, 2u);
}

// Any cut of a real file either reads or names a line inside the text read.
TEST(HiveFormat, TruncatedFilesNeverCrashTheReader) {
  const std::string text = ReadFixture("wine_sample.reg");
  ASSERT_FALSE(text.empty());
  // Cuts at every length from 0 to the full size, the empty text included.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string part = text.substr(0, cut);
    THiveDocument doc;
    TParseError err;
    if (!ParseHive(part, &doc, &err)) {
      const std::size_t lines = static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n')) + 1;
      EXPECT_GE(err.line, 1u);
      EXPECT_LE(err.line, lines) << "cut at " << cut;
    }
  }
}

// Damaged copies of a real file: each is read or refused with a line inside
// it, and whatever is read is written in a form that reads back the same.
TEST(HiveFormat, MutatedFilesAreReadOrRefusedCleanly) {
  const std::string text = ReadFixture("wine_sample.reg");
  ASSERT_FALSE(text.empty());
  // A fixed seed makes every run damage the file the same way, so a failing round can be repeated.
  std::mt19937 random(20240601);
  static const char kChars[] = "\\\"[]=,:@#;\n\r\0x0123456789abcdefhstr()dword \xff\x80";
  // Using sizeof minus one keeps the NUL inside the literal but drops the terminating one.
  const std::string interesting(kChars, sizeof kChars - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = text;
    // Each round makes one to three changes. A change is a replacement, an erase of one to eight
    // bytes, or an insertion of one character from the set above.
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes; ++c) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0: damaged[at] = interesting[random() % interesting.size()]; break;
        case 1: damaged.erase(at, 1 + random() % 8); break;
        default: damaged.insert(at, 1, interesting[random() % interesting.size()]); break;
      }
    }
    THiveDocument doc;
    TParseError err;
    if (!ParseHive(damaged, &doc, &err)) {
      const std::size_t lines = static_cast<std::size_t>(std::count(damaged.begin(), damaged.end(), '\n')) + 1;
      EXPECT_GE(err.line, 1u);
      EXPECT_LE(err.line, lines);
      continue;
    }
    const std::string written = FormatHive(doc);
    THiveDocument again;
    // Whatever the reader accepted must be written in a form that it reads again and that writes
    // back unchanged.
    ASSERT_TRUE(ParseHive(written, &again, &err)) << "round " << round << ", line " << err.line << ": " << err.message;
    EXPECT_EQ(FormatHive(again), written) << "round " << round;
  }
}

}  // namespace
}  // namespace hv::hive
