// The packs installed beside the programs: every text the program asks for
// is there, in both languages, in the ANSI code page with Windows line ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "core/textrules.h"
#include "lang/lang.h"
#include "lang/lang_fixture.h"
#include "platform/codepage.h"

namespace hv::test {
namespace {

// Every message number the program shows.
const int kMessagesUsed[] = {
    1,                                                    // label before the backup file name
    4, 5, 6, 7, 8, 9, 10,                                 // start-up and shutdown
    15, 16, 17,                                           // tree editing, status count
    18, 21, 22, 23, 24,                                   // entry view
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  // applying and deleting
    39, 40, 41, 42,                                       // password write
    43, 44, 45, 46,                                       // search
    47,                                                   // help page
    48, 49, 50,                                           // configuration dialog
    51, 52, 53, 54,                                       // duplicate entry question
    55, 56, 57, 58, 59,                                   // splash lines, dialog caption, key page
    60, 61, 62, 63, 64, 65, 66, 67,                       // policy template import
    68,                                                   // translation file that does not fit
    69, 70, 71, 72, 73, 74, 75, 76, 77, 78,               // live state page
    79, 80, 81, 82,                                       // choosing the registry store
    83,                                                   // registry change taken back
    90, 91, 92,                                           // entry editor: a field it needs is empty
    93, 94, 95, 96, 97, 98,                               // start-up password check
    105,                                                  // recent file no longer there
};

// Every interface text number a window uses.
const int kInterfaceUsed[] = {
    2,  3,  4,  5,  6,  7,  8,  10, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 55,
    59, 60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
    84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101,
    110, 111, 112, 113, 114, 115, 116, 117,  // find dialog
    118, 119, 120, 121, 122, 123, 124,       // about box
    125,                                     // password prompt
    102, 103, 104, 105, 106,  // undo and redo of tree edits, rename, find next, refresh
};

const std::string kBinDir = HV_BIN_DIR;

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads one shipped pack as the program would, with that language chosen.
std::unique_ptr<TLang> LoadShipped(const std::string& language) {
  auto store = std::make_shared<TMemoryChoiceStore>();
  store->Store(language);
  auto lang = std::make_unique<TLang>(store);
  lang->ProgramDir = kBinDir + "/";
  EXPECT_EQ(lang->LoadLanguage(), kLangLoaded) << lang->LastError();
  EXPECT_GE(lang->CurrentLanguageIndex(), 0) << language << " is not listed";
  return lang;
}

struct Shipped {
  const char* file;
  const char* language;
};

void PrintTo(const Shipped& shipped, std::ostream* out) { *out << shipped.file; }

class ShippedPack : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedPack, IsAPackOfThisProgram) {
  TLang lang(nullptr);
  EXPECT_EQ(lang.ReadPackHeader(kBinDir + "/" + GetParam().file), GetParam().language);
}

TEST_P(ShippedPack, DefinesEveryTextTheProgramAsksFor) {
  const auto lang = LoadShipped(GetParam().language);
  EXPECT_EQ(lang->LoadedFile(), kBinDir + "/" + GetParam().file);
  for (int k : kMessagesUsed) {
    EXPECT_NE(lang->MessageText(k), "") << "M" << k;
    EXPECT_NE(lang->MessageText(k), kLangErrorText) << "M" << k;
  }
  for (int k : kInterfaceUsed) {
    EXPECT_NE(lang->InterfaceText(k), "") << "I" << k;
    EXPECT_NE(lang->InterfaceText(k), kLangErrorText) << "I" << k;
  }
  // Panel1 has no hint; the numbers no window uses are there but empty.
  for (int k : {1, 9, 11, 12, 16, 24, 54, 56, 57, 58, 65}) EXPECT_EQ(lang->InterfaceText(k), "") << "I" << k;
}

TEST_P(ShippedPack, HasWindowsLineEnds) {
  const std::string bytes = ReadBytes(kBinDir + "/" + GetParam().file);
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
}

// The value field shows M24 in place of a long binary value, and "Modify
// registry" reads the field back: the text must not pass as a value.
TEST_P(ShippedPack, LongBinaryNoticeIsNoValue) {
  const auto lang = LoadShipped(GetParam().language);
  const std::string notice = lang->MessageText(24);
  EXPECT_FALSE(ParseIntegerText(Trim(notice)).has_value());
  EXPECT_NE(notice.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack,
                         ::testing::Values(Shipped{"english.lng", "English"}, Shipped{"deutsch.lng", "Deutsch"}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(ShippedPacks, GermanIsATranslationInTheAnsiCodePage) {
  const auto english = LoadShipped("English");
  const auto german = LoadShipped("Deutsch");
  for (int k : kMessagesUsed) EXPECT_NE(german->MessageText(k), english->MessageText(k)) << "M" << k;
  EXPECT_EQ(AnsiToUtf8(german->InterfaceText(3)), "Schl\xC3\xBCsselstatus");
  EXPECT_EQ(AnsiToUtf8(german->InterfaceText(53)), "\xC3\x9C&ber");
}

}  // namespace
}  // namespace hv::test
