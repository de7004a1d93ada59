// Importing template folders: the fixture folder (two templates that refer
// to each other), languages, encodings, the ways files are named, and the
// faults that stop an import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "platform/codepage.h"
#include "policy/policy_fixture.h"
#include "policy/policyimport.h"
#include "policy/templatefiles.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv::test {
namespace {

namespace fs = std::filesystem;
using policy::ImportPolicyTemplates;
using policy::TImportOptions;
using policy::TImportResult;

// Messages and comments are checked by the parts that matter rather than whole, so every check
// goes through this substring test.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Puts a newline after each line, so one Contains call can search all skipped or warning lines,
// and a failed check prints them all.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Sets only the language; every other import option keeps its default. Each input may be a folder
// or a single .admx file.
TImportResult Import(TDataTree& tree, std::vector<std::string> inputs, const std::string& language = "en-US") {
  TImportOptions o;
  o.language = language;
  return ImportPolicyTemplates(inputs, o, tree);
}

// One expected leaf of the catalogue: the captions leading to it, the registry place it records,
// its value kind and a part its comment must contain. An empty commentPart always matches, because
// find of an empty string returns 0.
struct ExpectedEntry {
  std::string path;  // captions from the top
  std::string root;
  std::string key;
  std::string parameter;
  uint8_t kind;
  std::string commentPart;
};

// The counts tie together: of nine policies read, seven are imported, one is skipped for setting
// no value and one as faulty (7 + 1 + 1 = 9). Seven policies give seventeen entries because a
// policy of both classes, lists and elements each add entries of their own, as the table below
// shows.
TEST(PolicyImport, TheFixtureFolderBecomesACatalogue) {
  TDataTree tree;
  const TImportResult r = Import(tree, {kPolicyFolder});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files, 2u);
  EXPECT_EQ(r.policiesRead, 9u);
  EXPECT_EQ(r.policiesImported, 7u);
  EXPECT_EQ(r.entriesWritten, 17u);
  EXPECT_EQ(r.skippedNoValue, 1u);
  EXPECT_EQ(r.skippedFaulty, 1u);

  // Caption prefix and registry key shared by most of the expected entries.
  const std::string E = "Fabrikam Suite\\Contoso Editor\\";
  const std::string K = "Software\\Policies\\Contoso\\Editor";
  const ExpectedEntry expected[] = {
      // A category of another file, found through its namespace; supported-on text from that file.
      {"Fabrikam Suite\\Show tips at start-up", "HKEY_LOCAL_MACHINE", "Software\\Policies\\Fabrikam\\Suite",
       "ShowTips", rvkInteger, "Shows a tip each time a program of the suite starts. Supported on: Fabrikam Suite 2.0 or later."},
      // Decimal enabled and disabled values; the explanation's blank lines folded.
      {"Fabrikam Suite\\Contoso Editor\\Files and folders\\Turn on automatic saving", "HKEY_LOCAL_MACHINE",
       K, "AutoSave", rvkInteger,
       "Saves open documents every few minutes. If you enable this policy setting, documents are saved "
       "automatically. Enabled: 1. Disabled: 0. Supported on: Fabrikam Suite 2.0 or later."},
      // User class, string and delete values.
      {E + "Use the dark theme", "HKEY_CURRENT_USER", K, "Theme", rvkString,
       "Enabled: \"dark\". Disabled: deleted. Supported on: Contoso Editor 5 or later."},
      // Both: one entry for each root, the second made unique.
      {E + "Turn off telemetry", "HKEY_LOCAL_MACHINE", K, "NoTelemetry", rvkInteger, "Enabled: 1."},
      {E + "Turn off telemetry (2)", "HKEY_CURRENT_USER", K, "NoTelemetry", rvkInteger, "Enabled: 1."},
      // Enabled and disabled lists, under their default key.
      {E + "Configure the proxy: UseProxy", "HKEY_LOCAL_MACHINE", K + "\\Proxy", "UseProxy",
       rvkInteger, "Enabled: 1. Disabled: 0."},
      {E + "Configure the proxy: Mode", "HKEY_LOCAL_MACHINE", K + "\\Proxy", "Mode", rvkString,
       "Enabled: \"manual\"."},
      // Every element kind, labelled from the presentation.
      {E + "Editor options: Show the ruler", "HKEY_CURRENT_USER", K + "\\Options", "ShowRuler",
       rvkInteger, "Checked: 1. Unchecked: 0."},
      {E + "Editor options: Open tabs at most", "HKEY_CURRENT_USER", K + "\\Options", "MaxTabs",
       rvkInteger, "A number from 1 to 64."},
      {E + "Editor options: Delay in seconds", "HKEY_CURRENT_USER", K + "\\Options", "Delay",
       rvkString, "stored as text."},
      {E + "Editor options: Cache size in bytes", "HKEY_CURRENT_USER", K + "\\Options",
       "CacheBytes", rvkInteger, "64-bit number (QWORD)"},
      {E + "Editor options: Document folder", "HKEY_CURRENT_USER", K + "\\Options", "Folder",
       rvkString, "Expandable text (REG_EXPAND_SZ) of at most 200 characters."},
      {E + "Editor options: Banner lines", "HKEY_CURRENT_USER", K + "\\Options", "Banner",
       rvkString, "Multi-string value (REG_MULTI_SZ)"},
      {E + "Editor options: Mode", "HKEY_CURRENT_USER", K + "\\Options", "Mode", rvkInteger,
       "Items: Fast = 1, Safe = 2."},
      {E + "Editor options: Spelling language", "HKEY_CURRENT_USER", K + "\\Spelling",
       "Language", rvkString, "Items: English = \"en\", German = \"de\"."},
      {E + "Editor options: Servers", "HKEY_CURRENT_USER", K + "\\Servers", "Server1", rvkString,
       "List of values in this key, named Server1, Server2 and so on."},
      // A category whose parent is in no template read: under a node named after its file.
      {"contoso.admx\\Sharing\\Allow sharing", "HKEY_LOCAL_MACHINE", K, "AllowSharing", rvkInteger, ""},
  };
  // Each entry must exist at its path with the stated root, key, value name and kind, version "4"
  // and the comment part. Shape prints the whole tree when a path is not found.
  for (const ExpectedEntry& e : expected) {
    SCOPED_TRACE(e.path);
    const TTreeNode* node = NodeAt(tree, e.path);
    ASSERT_TRUE(node) << Shape(tree);
    const TRegItem& item = *node->Item();
    EXPECT_EQ(item.RootKey.str(), e.root);
    EXPECT_EQ(item.Key.str(), e.key);
    EXPECT_EQ(item.Parameter.str(), e.parameter);
    EXPECT_EQ(item.Kind, e.kind);
    EXPECT_EQ(item.Version.str(), "4");
    EXPECT_TRUE(Contains(item.Comment(), e.commentPart)) << item.Comment();
    // Policy entries are leaves: nothing is ever nested under one.
    EXPECT_EQ(node->ChildCount(), 0u);
  }
  // Categories carry their explanation; every node is either a category or one of the entries above.
  EXPECT_EQ(NodeAt(tree, "Fabrikam Suite\\Contoso Editor")->Item()->Comment(), "Settings of the Contoso Editor.");
  // 17 entries plus 5 category nodes: the suite, the editor under it, its files-and-folders
  // category, the node named after the file and the sharing category under that node.
  EXPECT_EQ(tree.Count(), 17u + 5u);

  // What was left out is reported with its file and line (the .admx has a byte order mark and CR LF).
  const std::string skipped = Joined(r.skipped);
  // The line numbers count lines of the .admx itself: the byte order mark does not shift them, and
  // CR LF counts as one line break.
  EXPECT_TRUE(Contains(skipped, "contoso.admx:75: policy Reset: sets no registry value")) << skipped;
  EXPECT_TRUE(Contains(skipped, "contoso.admx:78: policy Broken: string $(string.NotThere) not found")) << skipped;
  // A missing parent is only a warning. The category is kept and placed under the node named after
  // its file.
  EXPECT_TRUE(Contains(Joined(r.warnings), "contoso.admx:21: category Sharing: parent category "
                                           "windows:WindowsComponents not found"))
      << Joined(r.warnings);
}

// The language is given in lower case and still finds the language folder. Captions come from that
// folder's .adml and are converted into the code page.
TEST(PolicyImport, TextsComeFromTheChosenLanguageInTheCodePage) {
  TDataTree tree;
  const TImportResult r = Import(tree, {kPolicyFolder}, "de-de");  // letter case of the folder ignored
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(NodeAt(tree, "Fabrikam Suite\\Contoso Editor\\Dateien und Ordner\\Automatisches Speichern einschalten"));
  // "Cachegröße" in windows-1252.
  EXPECT_TRUE(NodeAt(tree, "Fabrikam Suite\\Contoso Editor\\Editor-Optionen: Cachegr\xF6\xDF" "e in Bytes"))
      << Shape(tree);
  // The languages are reported in the folders' own letter case, here de-DE before en-US.
  EXPECT_EQ(policy::TemplateLanguages({kPolicyFolder + "/contoso.admx", kPolicyFolder + "/fabrikam.admx"}),
            (std::vector<std::string>{"de-DE", "en-US"}));
}

// The third path reaches the second file again through "..". Files are therefore told apart by
// their normalised path, and naming them one by one builds the same tree as naming the folder.
TEST(PolicyImport, FilesNamedOneByOneAndTwiceCountOnce) {
  TDataTree byFolder, byFiles;
  ASSERT_TRUE(Import(byFolder, {kPolicyFolder}).ok);
  const TImportResult r = Import(byFiles, {kPolicyFolder + "/fabrikam.admx", kPolicyFolder + "/contoso.admx",
                                           kPolicyFolder + "/../policy/contoso.admx"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files, 2u);
  EXPECT_EQ(Shape(byFiles), Shape(byFolder));
}

// Given alone, this template cannot resolve references into the other one. Its top category lands
// under the node named after the file, and the supported-on text is dropped with a warning rather
// than failing the import.
TEST(PolicyImport, ATemplateAloneKeepsWhatItsMissingNeighbourWouldHaveHeld) {
  TDataTree tree;
  const TImportResult r = Import(tree, {kPolicyFolder + "/contoso.admx"});
  ASSERT_TRUE(r.ok) << r.error;
  const TTreeNode* saving = NodeAt(tree, "contoso.admx\\Contoso Editor\\Files and folders\\Turn on automatic saving");
  ASSERT_TRUE(saving) << Shape(tree);
  // The supported-on text lives in the other template: left out, said once.
  EXPECT_FALSE(Contains(saving->Item()->Comment(), "Supported on"));
  EXPECT_TRUE(Contains(Joined(r.warnings), "supported-on definition fabrikam:SUPPORTED_Suite2 not found"));
  EXPECT_TRUE(Contains(Joined(r.warnings), "parent category fabrikam:Suite not found"));
}

// The fixture copied into a temporary folder, to be changed by a test.
class PolicyFolderTest : public ::testing::Test {
 protected:
  // Copies the whole fixture, language folders included, into the test's own temporary folder. A
  // test may call SetUp again to get a fresh copy.
  void SetUp() override { fs::copy(kPolicyFolder, dir.path(), fs::copy_options::recursive); }
  std::string File(const std::string& name) const { return dir.File(name); }
  // Writes raw bytes, creating any missing folders, so a test can replace a fixture file or add a
  // new one in any encoding.
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  TTempDir dir;
};

TEST_F(PolicyFolderTest, Utf16TemplatesReadLikeUtf8Ones) {
  TDataTree expected;
  // The unchanged copy is imported first to give the shape the UTF-16 files must reproduce.
  ASSERT_TRUE(Import(expected, {dir.path().string()}).ok);
  // Both files of a template in UTF-16 with a byte order mark, little- and big-endian.
  struct Case {
    const char* file;
    const char* order;
    std::string mark;
  };
  const Case cases[] = {{"contoso.admx", "UTF-16LE", "\xFF\xFE"}, {"en-US/contoso.adml", "UTF-16BE", "\xFE\xFF"}};
  for (const Case& c : cases) {
    // Assumes both files start with the three-byte UTF-8 mark; substr(3) drops it before the text
    // is re-encoded.
    std::string utf8 = ReadWholeFile(File(c.file)).substr(3);  // without the UTF-8 mark
    const std::u16string wide = AnsiToUtf16(Utf8ToAnsi(utf8));  // the fixture's texts are all in windows-1252
    std::string bytes = c.mark;
    for (const char16_t ch : wide) {
      // Each UTF-16 unit is split into its two bytes and written low byte first or high byte
      // first, matching the mark placed in front.
      const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>(ch >> 8);
      bytes += std::string(c.order) == "UTF-16LE" ? std::string{lo, hi} : std::string{hi, lo};
    }
    Write(c.file, bytes);
  }
  TDataTree tree;
  const TImportResult r = Import(tree, {dir.path().string()});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Shape(tree), Shape(expected));
  // Line numbers found in UTF-16 must be the same as those found in the UTF-8 copy.
  EXPECT_TRUE(Contains(Joined(r.skipped), "contoso.admx:75: policy Reset")) << "lines counted in UTF-16 too";
}

// Each fault must fail the whole import, name the file (and the line where there is one), and
// leave the target tree empty.
TEST_F(PolicyFolderTest, FaultsThatStopTheImportNameFileAndLine) {
  const std::string admx = File("contoso.admx");
  const std::string adml = File("en-US/contoso.adml");
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> inputs;
    std::string message;
  };
  const Case cases[] = {
      {"malformed .admx", [&] { Write("contoso.admx", AdmxText("<policy name=\"x\"></polic>\n")); },
       {dir.path().string()}, "contoso.admx:7: not well-formed XML"},
      {"malformed .adml", [&] { Write("en-US/contoso.adml", "<?xml version=\"1.0\"?>\n<a>\n<b></a>"); },
       {dir.path().string()}, "contoso.adml:3: not well-formed XML"},
      {"missing .adml", [&] { fs::remove(adml); }, {dir.path().string()}, admx + ": no en-US/contoso.adml beside it"},
      {"not a template", [&] { Write("contoso.admx", "<?xml version=\"1.0\"?>\r\n\r\n<html/>"); },
       {dir.path().string()}, "contoso.admx:3: not a policy definitions file"},
      {"not a resources file", [&] { Write("en-US/contoso.adml", "<policyDefinitions/>"); },
       {dir.path().string()}, "contoso.adml:1: not a policy resources file"},
      {"no namespace", [&] { Write("contoso.admx", "<policyDefinitions><policies/></policyDefinitions>"); },
       {dir.path().string()}, "no <target> namespace"},
      {"empty file", [&] { Write("contoso.admx", ""); }, {dir.path().string()}, "contoso.admx:1: not well-formed XML"},
      {"binary bytes", [&] { Write("contoso.admx", std::string("\x00\x01\xFF<\x00", 5)); }, {dir.path().string()},
       "contoso.admx:"},
      {"missing input", [] {}, {File("nothing-here")}, "nothing-here: no such file or folder"},
      {"folder without templates", [] {}, {File("en-US")}, "en-US: no policy templates (.admx files)"},
      {"a device given as a template", [&] { fs::create_symlink("/dev/null", File("odd.admx")); },
       {File("odd.admx")}, "odd.admx: not a plain file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, because earlier cases remove or overwrite fixture files.
    fs::remove_all(dir.path());
    fs::create_directory(dir.path());
    SetUp();
    c.change();
    TDataTree tree;
    // The tree holds an entry before the import. It must be empty afterwards, so a failed import
    // clears the target rather than keeping old or partial content.
    tree.AddMainItem(Entry("Old"));
    const TImportResult r = Import(tree, c.inputs);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Contains(r.error, c.message)) << r.error;
    EXPECT_TRUE(tree.Empty());
  }
}

TEST_F(PolicyFolderTest, ALanguageNamesOnlyAFolderBesideTheTemplates) {
  // The ".." makes this path resolve to an .adml lying directly beside the templates. That is the
  // file the languages ".", "en-US/.." or "" would point at, and all four must still fail.
  Write("x/../contoso.adml", "");  // an .adml above the language folders is never taken
  for (const char* language : {"..", ".", "en-US/..", ""}) {
    TDataTree tree;
    EXPECT_FALSE(Import(tree, {dir.path().string()}, language).ok) << language;
  }
}

// Same-named top-level nodes are shared and their children joined. A second combine replaces the
// matching entries instead of adding copies.
TEST(PolicyImport, CombiningTheImportKeepsTheCatalogueAndUpdatesAgain) {
  TDataTree imported;
  ASSERT_TRUE(Import(imported, {kPolicyFolder}).ok);
  TDataTree tree;
  tree.AddMainItem(Entry("Own entry"));
  TTreeNode* suite = tree.AddMainItem(Entry("Fabrikam Suite"));
  AddSub(tree, suite, "Hand-made");
  // Cleared so the next check shows that combining itself marks the tree as changed.
  tree.Modified = false;

  CombineTree(tree, imported);
  EXPECT_TRUE(tree.Modified);
  EXPECT_TRUE(NodeAt(tree, "Own entry"));
  EXPECT_TRUE(NodeAt(tree, "Fabrikam Suite\\Hand-made"));
  EXPECT_TRUE(NodeAt(tree, "Fabrikam Suite\\Contoso Editor\\Files and folders\\Turn on automatic saving"));
  // The top-level namesake stays as it was, as combining a data file leaves it.
  EXPECT_EQ(NodeAt(tree, "Fabrikam Suite")->Item()->Key.str(), "Software\\Test");
  const std::size_t count = tree.Count();
  // The two extra nodes are "Own entry" and "Hand-made".
  EXPECT_EQ(count, 2u + imported.Count());  // the shared top-level node counted once

  CombineTree(tree, imported);  // importing again updates in place
  // An unchanged count after the second combine shows no duplicates were added.
  EXPECT_EQ(tree.Count(), count);
}

}  // namespace
}  // namespace hv::test
