// Taking the program out of the desktop's default applications again: only
// what xdg-mime default put there goes.
#include <gtest/gtest.h>

#include "settings/desktopassociation.h"

namespace hv {
namespace {

// Each case pairs a whole defaults text with the exact text WithoutDefault must return. Only
// kDesktopFileName goes, only under [Default Applications] and only for exactly this type. Every
// line it does not touch stays byte for byte.
TEST(DesktopAssociation, RemovingTakesOutExactlyOurDefault) {
  const std::string type = "application/x-hivetrimmer-catalogue";
  // A line left with no entries is dropped whole. A line left with one entry loses its trailing
  // semicolon, while one left with several keeps it. A key written with blanks around '=' still
  // matches; a longer type such as type + "-old" does not.
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"ours alone", "[Default Applications]\n" + type + "=hivetrimmer.desktop\ntext/plain=ed.desktop\n",
       "[Default Applications]\ntext/plain=ed.desktop\n"},
      {"ours among others", "[Default Applications]\n" + type + "=other.desktop;hivetrimmer.desktop;last.desktop;\n",
       "[Default Applications]\n" + type + "=other.desktop;last.desktop;\n"},
      {"ours and one other", "[Default Applications]\n" + type + "=hivetrimmer.desktop;other.desktop;\n",
       "[Default Applications]\n" + type + "=other.desktop\n"},
      {"another program's default", "[Default Applications]\n" + type + "=other.desktop\n",
       "[Default Applications]\n" + type + "=other.desktop\n"},
      {"another section", "[Added Associations]\n" + type + "=hivetrimmer.desktop;\n",
       "[Added Associations]\n" + type + "=hivetrimmer.desktop;\n"},
      {"a type that begins like ours", "[Default Applications]\n" + type + "-old=hivetrimmer.desktop\n",
       "[Default Applications]\n" + type + "-old=hivetrimmer.desktop\n"},
      {"no line end at the end, nothing of ours", "[Default Applications]\ntext/plain=ed.desktop",
       "[Default Applications]\ntext/plain=ed.desktop"},
      {"blanks and comments kept", "# mine\n\n[Default Applications]\n" + type + " = hivetrimmer.desktop\n\n[X]\na=b\n",
       "# mine\n\n[Default Applications]\n\n[X]\na=b\n"},
  };
  // The case name is streamed into each failure so a failing row can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(WithoutDefault(c.before, type, kDesktopFileName), c.after) << c.name;
}

// DefaultsOf reads only the first line for the type in [Default Applications] and splits it at
// semicolons, dropping the empty piece after a trailing one. A later duplicate line, another
// section or empty text give nothing more.
TEST(DesktopAssociation, TheDefaultIsTheFirstLineOfTheDefaultsSection) {
  const std::string type = "application/x-hivetrimmer-catalogue";
  using Apps = std::vector<std::string>;
  EXPECT_EQ(DefaultsOf("[Default Applications]\n" + type + "=a.desktop;b.desktop;\n", type), (Apps{"a.desktop", "b.desktop"}));
  EXPECT_EQ(DefaultsOf("[Default Applications]\n" + type + "=a.desktop\n" + type + "=b.desktop\n", type),
            Apps{"a.desktop"});
  EXPECT_EQ(DefaultsOf("[Added Associations]\n" + type + "=a.desktop;\n", type), Apps{});
  EXPECT_EQ(DefaultsOf("", type), Apps{});
}

}  // namespace
}  // namespace hv
