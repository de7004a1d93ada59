// The mapping rules on small templates held in memory: one bad policy among
// good ones, captions, comments, categories, merged values.
#include <gtest/gtest.h>

#include "core/tree_fixture.h"
#include "policy/policy_fixture.h"
#include "policy/policytext.h"

namespace hv::test {
namespace {

using policy::TImportResult;

// The same substring check as in the import tests, kept local to this file.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A valid policy and its string, added to every case to show that one bad policy does not stop the
// others. It yields the entry "Good one" under the category caption "Tests".
const std::string kGood = PolicyText("Good", "valueName=\"Good\"");
const std::string kGoodString = "<string id=\"Good\">Good one</string>";

TEST(PolicyRules, OneBadPolicyIsSkippedWithItsLineAndTheOthersStay) {
  // One character more than the 150 the key warning names.
  const std::string longKey(151, 'k');
  struct Case {
    const char* what;
    std::string policy;  // the bad policy, on line 7 of the file
    std::string strings;
    std::string skipReason;  // empty: skipped for setting no value
    // Expected warning; when empty, warnings are not checked.
    std::string warning = {};
  };
  const Case cases[] = {
      {"unknown class",
       "<policy name=\"Bad\" class=\"Computer\" displayName=\"$(string.Bad)\" key=\"K\" valueName=\"V\"/>\n", "",
       "unknown class \"Computer\""},
      {"no class", "<policy name=\"Bad\" displayName=\"$(string.Bad)\" key=\"K\" valueName=\"V\"/>\n", "", "no class"},
      {"no name", "<policy class=\"User\" displayName=\"$(string.Bad)\" key=\"K\" valueName=\"V\"/>\n", "",
       "a policy without a name"},
      {"display name not in the .adml", PolicyText("Unnamed", "valueName=\"V\""), "",
       "string $(string.Unnamed) not found in en-US/test.adml"},
      {"explanation not in the .adml", PolicyText("Bad", "valueName=\"V\" explainText=\"$(string.Nope)\""), "",
       "string $(string.Nope) not found"},
      {"presentation not in the .adml",
       PolicyText("Bad", "presentation=\"$(presentation.Nope)\"", "<elements><text id=\"T\" valueName=\"T\"/></elements>"),
       "", "presentation $(presentation.Nope) not found"},
      {"enum item name not in the .adml",
       PolicyText("Bad", "", "<elements><enum id=\"E\" valueName=\"E\"><item displayName=\"$(string.Nope)\">"
                             "<value><decimal value=\"1\"/></value></item></enum></elements>"),
       "", "string $(string.Nope) of an item of enum E not found"},
      {"unknown element", PolicyText("Bad", "", "<elements><colour id=\"C\" valueName=\"C\"/></elements>"), "",
       "unknown element <colour>"},
      {"element without a value name", PolicyText("Bad", "", "<elements><text id=\"T\"/></elements>"), "",
       "element T names no registry value"},
      {"element without an id", PolicyText("Bad", "", "<elements><text valueName=\"T\"/></elements>"), "",
       "an element <text> has no id"},
      {"unknown value", PolicyText("Bad", "valueName=\"V\"", "<enabledValue><qword value=\"1\"/></enabledValue>"), "",
       "unknown value <qword>"},
      {"empty value", PolicyText("Bad", "valueName=\"V\"", "<enabledValue/>"), "", "<enabledValue> holds no value"},
      {"no registry value", PolicyText("Bad", ""), "", ""},
      {"no registry value in elements either", PolicyText("Bad", "", "<elements/>"), "", ""},
      {"key longer than the record holds",
       "<policy name=\"Bad\" class=\"Machine\" displayName=\"$(string.Bad)\" key=\"" + longKey +
           "\" valueName=\"V\"><parentCategory ref=\"Cat\"/></policy>\n",
       "", "none of its values can be kept", "key longer than 150 characters"},
      {"value name longer than the record holds", PolicyText("Bad", "valueName=\"" + std::string(51, 'v') + "\""), "",
       "none of its values can be kept", "value name longer than 50 characters"},
      {"value name the code page cannot carry", PolicyText("Bad", "valueName=\"\xE5\x90\x8D\""), "",
       "none of its values can be kept", "not in the code page"},
      {"no key",
       "<policy name=\"Bad\" class=\"Machine\" displayName=\"$(string.Bad)\" valueName=\"V\">"
       "<parentCategory ref=\"Cat\"/></policy>\n",
       "",
       "none of its values can be kept", "no registry key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDataTree tree;
    // The "Good" and "Bad" strings are always present, so only the string a case leaves out on
    // purpose is missing. c.strings can add more.
    const std::string strings = kGoodString + "<string id=\"Bad\">Bad one</string>" + c.strings;
    const TImportResult r = ImportTexts(tree, AdmxText(c.policy + kGood), AdmlText(strings));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.policiesRead, 2u);
    EXPECT_EQ(r.policiesImported, 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    // An empty skipReason selects the no-value counter; any other reason counts as faulty. Either
    // way exactly one of the two counters is 1.
    const bool noValue = c.skipReason.empty();
    EXPECT_EQ(r.skippedNoValue, noValue ? 1u : 0u);
    EXPECT_EQ(r.skippedFaulty, noValue ? 0u : 1u);
    EXPECT_TRUE(Contains(r.skipped[0], "test.admx:7: policy ")) << r.skipped[0];
    EXPECT_TRUE(Contains(r.skipped[0], noValue ? "sets no registry value" : c.skipReason)) << r.skipped[0];
    // Only the cases about record limits, the code page or a missing key name a warning, and each
    // must produce exactly one.
    if (!c.warning.empty()) {
      ASSERT_EQ(r.warnings.size(), 1u);
      EXPECT_TRUE(Contains(r.warnings[0], c.warning)) << r.warnings[0];
    }
    // Whatever the fault, the tree holds only the category with the good entry.
    EXPECT_EQ(Shape(tree), "Tests(Good one)");
  }
}

// Captions are cut to 70 characters. Later equal captions get " (2)", " (3)", with their text cut
// to 66 characters so that 66 + 4 = 70. A backslash, which separates captions in paths, becomes a
// slash. Runs of white space fold to one space, and a blank display name falls back to the
// policy's name.
TEST(PolicyRules, CaptionsFitAndStayUniqueAmongSiblings) {
  const std::string longName(100, 'N');
  std::string policies, strings;
  for (int i = 0; i < 3; ++i) {
    const std::string id = "Long" + std::to_string(i);
    policies += PolicyText(id, "valueName=\"" + id + "\"");
    strings += "<string id=\"" + id + "\">" + longName + "</string>";
  }
  // The policy named "Tests" shows that an entry may share its category's caption.
  policies += PolicyText("Slash", "valueName=\"S\"") + PolicyText("Nameless", "valueName=\"N\"") +
              PolicyText("Tests", "valueName=\"T\"", "");
  strings += "<string id=\"Slash\">On\\Off \n\t switch</string><string id=\"Nameless\"> </string>"
             "<string id=\"Tests\">Tests</string>";
  TDataTree tree;
  const TImportResult r = ImportTexts(tree, AdmxText(policies), AdmlText(strings));
  ASSERT_TRUE(r.ok) << r.error;
  // One entry for each of the six policies; none is lost to a caption clash.
  EXPECT_EQ(r.entriesWritten, 6u);
  const TTreeNode* cat = NodeAt(tree, "Tests");
  ASSERT_TRUE(cat);
  const std::string n70(70, 'N'), n66(66, 'N');
  // FindChildByCaption takes a non-const node, hence the cast.
  for (const std::string& caption : {n70, n66 + " (2)", n66 + " (3)", std::string("On/Off switch"),
                                     std::string("Nameless"), std::string("Tests")})
    EXPECT_TRUE(tree.FindChildByCaption(const_cast<TTreeNode*>(cat), caption)) << caption << "\n" << Shape(tree);
}

// An explanation far longer than the record is cut so that the value facts still fit after it.
TEST(PolicyRules, CommentsKeepTheValuesWhenTheExplanationIsLong) {
  std::string longText;
  while (longText.size() < 2000) longText += "This setting explains itself at length. ";
  TDataTree tree;
  const TImportResult r =
      ImportTexts(tree,
                  AdmxText(PolicyText("Long", "valueName=\"V\" explainText=\"$(string.Long_Help)\"",
                                      "<enabledValue><decimal value=\"7\"/></enabledValue>")),
                  AdmlText("<string id=\"Long\">Long</string><string id=\"Long_Help\">" + longText + "</string>"));
  ASSERT_TRUE(r.ok) << r.error;
  const std::string comment = NodeAt(tree, "Tests\\Long")->Item()->Comment();
  // The comment must fill nearly all the record: at most kCommentCapacity and within 20 characters
  // of it.
  EXPECT_LE(comment.size(), TRegItem::kCommentCapacity);
  EXPECT_GT(comment.size(), TRegItem::kCommentCapacity - 20);
  // The explanation is cut at a word's end and marked; the value follows.
  const std::string tail = "... Enabled: 7.";
  ASSERT_TRUE(comment.ends_with(tail)) << comment;
  const std::string kept = comment.substr(0, comment.size() - tail.size());
  // The kept text is an exact prefix of the explanation, and the next character of the explanation
  // is a space, so the cut falls at a word's end.
  EXPECT_TRUE(longText.starts_with(kept));
  EXPECT_EQ(longText[kept.size()], ' ') << kept;
  EXPECT_TRUE(comment.starts_with("This setting explains itself"));
}

// ComposeComment trims and folds the explanation, then joins it, the facts and the supported-on
// text with single spaces. "Supported on: ... ." is added only when that text is non-empty.
TEST(PolicyRules, ComposedCommentsAndTheirCuts) {
  using policy::ComposeComment;
  EXPECT_EQ(ComposeComment("  Does\r\n  things. ", {"Enabled: 1.", "Disabled: 0."}, "Version 2"),
            "Does things. Enabled: 1. Disabled: 0. Supported on: Version 2.");
  // Empty parts add no separators, so empty input gives an empty comment.
  EXPECT_EQ(ComposeComment("", {}, ""), "");
  EXPECT_EQ(ComposeComment("Caf\xC3\xA9", {}, ""), "Caf\xE9");  // into the code page
  // Facts that alone fill the record are cut at the end, visibly.
  const std::string items(1100, 'i');
  const std::string cut = ComposeComment("Explained.", {items}, "");
  EXPECT_EQ(cut.size(), TRegItem::kCommentCapacity);
  EXPECT_TRUE(cut.starts_with("Explained. iii"));
  EXPECT_TRUE(cut.ends_with("i...")) << cut.substr(cut.size() - 10);
  // The result keeps limit - 3 characters and adds "...": "abcdef" cut to 5 gives "ab...". A text
  // already within the limit is returned unchanged.
  EXPECT_EQ(policy::CutWithEllipsis("abcdef", 5), "ab...");
  EXPECT_EQ(policy::CutWithEllipsis("abcde", 5), "abcde");
  // FoldLabel trims and folds white space and drops a trailing colon, which is how presentation
  // labels become parts of captions.
  EXPECT_EQ(policy::FoldLabel("  Open tabs\r\n at most:  "), "Open tabs at most");
}

// A and B name each other as parents; B's ref uses the file's own prefix test:, which resolves
// like a bare name. Cat and Cat2 share a caption, and Odd reuses that caption but has a parent
// nobody defines.
TEST(PolicyRules, CategoriesThatLoopOrShareACaption) {
  const std::string categories =
      "<category name=\"A\" displayName=\"$(string.A)\"><parentCategory ref=\"B\"/></category>"
      "<category name=\"B\" displayName=\"$(string.B)\"><parentCategory ref=\"test:A\"/></category>"
      "<category name=\"Cat\" displayName=\"$(string.Cat)\"/>"
      "<category name=\"Cat2\" displayName=\"$(string.Cat)\"/>"          // same caption: one node
      "<category name=\"Plain\" displayName=\"Plain text name\"/>"        // a literal name stands for itself
      "<category name=\"NoText\" displayName=\"$(string.Missing)\"/>"     // named by its name, with a warning
      "<category name=\"Odd\" displayName=\"$(string.Cat)\"><parentCategory ref=\"nope:X\"/></category>";
  const std::string policies = PolicyText("Good", "valueName=\"Good\"") +
                               "<policy name=\"InA\" class=\"User\" displayName=\"$(string.InA)\" key=\"K\" "
                               "valueName=\"V\"><parentCategory ref=\"A\"/></policy>\n"
                               "<policy name=\"InCat2\" class=\"User\" displayName=\"$(string.InCat2)\" key=\"K\" "
                               "valueName=\"W\"><parentCategory ref=\"Cat2\"/></policy>\n";
  const std::string strings = kGoodString +
                              "<string id=\"A\">Alpha</string><string id=\"B\">Beta</string>"
                              "<string id=\"InA\">In alpha</string><string id=\"InCat2\">In the second</string>";
  TDataTree tree;
  const TImportResult r = ImportTexts(tree, AdmxText(policies, categories), AdmlText(strings));
  ASSERT_TRUE(r.ok) << r.error;
  // The loop is broken at B, which is placed under the file's node with A beneath it. Cat and Cat2
  // become one top node holding both their policies. Odd, though also captioned Tests, is a
  // separate node under the file's node. Categories without policies still appear.
  EXPECT_EQ(Shape(tree), "NoText,Plain text name,test.admx(Beta(Alpha(In alpha)),Tests),Tests(Good one,In the second)");
  std::string warnings;
  for (const std::string& w : r.warnings) warnings += w + "\n";
  EXPECT_TRUE(Contains(warnings, "category B: parent category test:A leads back to itself")) << warnings;
  EXPECT_TRUE(Contains(warnings, "category Odd: parent category nope:X not found; placed under test.admx"));
  EXPECT_TRUE(Contains(warnings, "category NoText: string $(string.Missing) not found"));
}

// Value names compare without letter case: MODE in the enabled list merges with the policy's own
// Mode into one entry. Other values become entries captioned "policy: value name", or "policy:
// label" for elements named in the presentation.
TEST(PolicyRules, AValueNamedTwiceIsOneEntryWithEverythingSaidOfIt) {
  const std::string policy = PolicyText(
      "Mix", "valueName=\"Mode\" presentation=\"$(presentation.Mix)\"",
      "<enabledList><item valueName=\"MODE\"><value><decimal value=\"5\"/></value></item>"
      "<item key=\"Software\\Other\" valueName=\"Extra\"><value><delete/></value></item></enabledList>"
      "<elements><boolean id=\"Flag\" valueName=\"Flag\"><trueList>"
      "<item valueName=\"FlagCopy\"><value><string>yes</string></value></item></trueList></boolean>"
      "<enum id=\"Level\" valueName=\"Level\"><item displayName=\"$(string.Low)\"><value><string>low</string></value>"
      "<valueList><item valueName=\"LowExtra\"><value><decimal value=\"3\"/></value></item></valueList></item></enum>"
      "</elements>");
  const std::string presentation = "<presentation id=\"Mix\"><checkBox refId=\"Flag\">Flag it</checkBox>"
                                   "<dropdownList refId=\"Level\">Level:</dropdownList></presentation>";
  TDataTree tree;
  const TImportResult r = ImportTexts(
      tree, AdmxText(policy), AdmlText("<string id=\"Mix\">Mixed</string><string id=\"Low\">Low</string>", presentation));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Shape(tree), "Tests(Mixed,Mixed: Extra,Mixed: Flag it,Mixed: FlagCopy,Mixed: Level,Mixed: LowExtra)");
  const TRegItem& mode = *NodeAt(tree, "Tests\\Mixed")->Item();
  EXPECT_EQ(mode.Parameter.str(), "Mode");
  EXPECT_EQ(mode.Kind, rvkInteger);  // the list's decimal tells the kind the policy's own value left open
  // The merged entry's comment holds only the list's fact, since the policy has no explanation.
  EXPECT_EQ(mode.Comment(), "Enabled: 5.");
  const TRegItem& extra = *NodeAt(tree, "Tests\\Mixed: Extra")->Item();
  EXPECT_EQ(extra.Key.str(), "Software\\Other");
  // The only value written here is a delete, yet the entry's kind is integer.
  EXPECT_EQ(extra.Kind, rvkInteger);
  EXPECT_EQ(extra.Comment(), "Enabled: deleted.");
  // A value from a boolean's true list is described as Checked, with its string quoted.
  EXPECT_EQ(NodeAt(tree, "Tests\\Mixed: FlagCopy")->Item()->Comment(), "Checked: \"yes\".");
  EXPECT_EQ(NodeAt(tree, "Tests\\Mixed: Flag it")->Item()->Comment(), "Checked: 1. Unchecked: 0.");
  EXPECT_EQ(NodeAt(tree, "Tests\\Mixed: Level")->Item()->Kind, rvkString);
  // A value from an enum item's value list is described with that item's display name.
  EXPECT_EQ(NodeAt(tree, "Tests\\Mixed: LowExtra")->Item()->Comment(), "With Low: 3.");
}

// Rebuilds the template with each element in a prefixed namespace and expects the same tree as
// unprefixed.
TEST(PolicyRules, ElementNamesMayCarryANamespacePrefix) {
  std::string admx = AdmxText(kGood);
  // The same document with every element in a prefixed namespace.
  std::string prefixed;
  for (std::size_t i = 0; i < admx.size(); ++i) {
    prefixed += admx[i];
    // Opening tags get "pd:" after the '<', except the XML declaration. Closing tags get "/pd:",
    // and ++i skips the original slash so it is not copied twice.
    if (admx[i] == '<' && i + 1 < admx.size() && admx[i + 1] != '?' && admx[i + 1] != '/') prefixed += "pd:";
    if (admx[i] == '<' && i + 1 < admx.size() && admx[i + 1] == '/') prefixed += "/pd:", ++i;
  }
  const std::size_t ns = prefixed.find("xmlns=");
  // Turns the default namespace declaration ("xmlns=", six characters) into a declaration of the
  // pd prefix, so the elements are in the namespace only through that prefix.
  prefixed.replace(ns, 6, "xmlns:pd=");
  TDataTree tree;
  const TImportResult r = ImportTexts(tree, prefixed, AdmlText(kGoodString));
  ASSERT_TRUE(r.ok) << r.error << "\n" << prefixed;
  EXPECT_EQ(Shape(tree), "Tests(Good one)");
}

}  // namespace
}  // namespace hv::test
