// hvtool list, translate, mark, find and report: the window's catalogue
// commands for scripts, each running the very code the window runs.
#include <cstdio>
#include <optional>

#include "app/hvtool/commands.h"
#include "app/hvtool/data_files.h"
#include "app/hvtool/options.h"
#include "core/datafile.h"
#include "core/listing.h"
#include "core/textfile.h"
#include "core/translation.h"
#include "core/treesearch.h"
#include "platform/codepage.h"
#include "platform/osversion.h"
#include "registry/inspection.h"
#include "registry/livereport.h"
#include "registry/versioncheck.h"
#include "settings/settingsstore.h"

namespace hv::tool {
namespace {

// Exit status of translate when the merge succeeded but its lines do not match, kept apart from 0
// so that scripts can tell this case.
constexpr int kStatusMismatch = 3;

// The captions from the top down to node, joined by "\", in UTF-8.
std::string CaptionPath(const TTreeNode* node) {
  std::string path;
  // Each step prepends the parent's caption: for C under B under A the path goes C, B\C, A\B\C;
  // the conversion to UTF-8 happens once, on the whole ANSI string.
  for (; node; node = node->Parent()) path = path.empty() ? node->Caption() : node->Caption() + "\\" + path;
  return AnsiToUtf8(path);
}

bool Load(TDataTree& tree, const std::string& file, std::string* error) {
  // Text or binary reading follows the file's name, not its content.
  return LoadCatalogue(tree, false, file, IsTextName(file), error);
}

// Opens the store of --registry (given to the command or before it).
bool OpenRegistry(const TParsedArgs& a, std::string* error) {
  // Without --registry the folder is left as it is, and the store opens from there.
  if (const auto folder = a.Value("--registry")) SetRegistryFolder(*folder);
  return OpenRegistryOption(error);
}

}  // namespace

int List(const Args& args) {
  constexpr const char* kUsage = "usage: hvtool list FILE (--text OUT | --htm OUT)";
  std::string error;
  const auto a = ParseArgs(args, {"--text", "--htm"}, {}, &error);
  if (!a) return Fail(error);
  // Has("--text") == Has("--htm") holds for both or neither, so exactly one output form is
  // required.
  if (a->positional.size() != 1 || a->Has("--text") == a->Has("--htm")) return Fail(kUsage);
  TDataTree tree;
  if (!Load(tree, a->positional[0], &error)) return Fail(error);
  const TFileResult r =
      a->Has("--text") ? WriteItemList(tree, *a->Value("--text")) : WriteItemPage(tree, *a->Value("--htm"));
  if (!r.ok()) return Fail(r.reason);
  return 0;
}

int Translate(const Args& args) {
  constexpr const char* kUsage = "usage: hvtool translate split|merge SOURCE";
  std::string error;
  const auto a = ParseArgs(args, {}, {}, &error);
  if (!a) return Fail(error);
  // Exactly an action and a source; any action word other than split or merge prints the usage.
  if (a->positional.size() != 2 || (a->positional[0] != "split" && a->positional[0] != "merge")) return Fail(kUsage);
  const std::string& source = a->positional[1];
  if (a->positional[0] == "split") {
    const TTranslationResult r = ConvertForTranslate(source);
    if (!r.ok) return Fail(r.reason);
    std::printf("%s: %zu blocks, %zu lines to translate\n", TranslationFileName(source).c_str(), r.blocks,
                r.translatedLines);
    return 0;
  }
  const TTranslationResult r = ConvertAfterTranslate(source);
  if (!r.ok) return Fail(r.reason);
  std::printf("%s: %zu blocks merged\n", MergedFileName(source).c_str(), r.blocks);
  // The merged file is already written; a line mismatch only adds a warning on stderr and the
  // distinct exit status.
  if (r.LinesMatch()) return 0;
  std::fprintf(stderr, "hvtool: warning: %s\n",
               AnsiToUtf8(TranslationMismatchText(r, PackMessage(kMsgTranslationMismatch))).c_str());
  return kStatusMismatch;
}

int Mark(const Args& args) {
  constexpr const char* kUsage = "usage: hvtool [--registry DIR] mark FILE OUT [--system \"MAJOR MINOR BUILD PLATFORM\"]";
  std::string error;
  const auto a = ParseArgs(args, {"--system", "--registry"}, {}, &error);
  if (!a) return Fail(error);
  if (a->positional.size() != 2) return Fail(kUsage);
  if (!OpenRegistry(*a, &error)) return Fail("mark: " + error);
  std::string system;
  if (const auto given = a->Value("--system")) {
    system = *given;
  } else {
    // Without --system the string comes from the running system's version; if that cannot be read,
    // the command fails instead of marking against nothing.
    const std::optional<TOSVersionInfo> info = GetVersionExA();
    if (!info) return Fail("mark: the running system's version cannot be told");
    system = SystemString(*info);
  }
  TDataTree tree;
  if (!Load(tree, a->positional[0], &error)) return Fail(error);
  TNTRegistry registry;
  TEntryInspector inspector(registry, PackMessage);
  // Marks entries in the loaded tree against the system string and the system strings stored in
  // settings; the marked tree is then saved to OUT.
  const TVersionCheckResult r = CheckAndMarkEntries(tree, inspector, system, ReadStoredSystemStrings(kSettingsKey));
  const std::string& out = a->positional[1];
  // OUT's format follows its own name, so a text file can be marked into a binary one and back.
  const TFileResult saved = IsTextName(out) ? SaveTextFile(tree, out) : SaveDataFile(tree, out);
  if (!saved.ok()) return Fail(saved.reason);
  std::printf("%s\n%zu nodes checked, %zu entries marked\n", system.c_str(), r.checked, r.marked);
  return 0;
}

int Find(const Args& args) {
  constexpr const char* kUsage =
      "usage: hvtool find FILE (--caption | --key | --parameter) TEXT [--whole-word] [--match-case] [--up] "
      "[--from A\\B\\C]";
  std::string error;
  const auto a = ParseArgs(args, {"--caption", "--key", "--parameter", "--from"},
                           {"--whole-word", "--match-case", "--up"}, &error);
  if (!a) return Fail(error);
  // Summing the flags as integers counts the modes given; exactly one must be.
  const int modes = a->Has("--caption") + a->Has("--key") + a->Has("--parameter");
  if (a->positional.size() != 1 || modes != 1) return Fail(kUsage);
  const TSearchMode mode = a->Has("--caption") ? TSearchMode::Category
                           : a->Has("--key")   ? TSearchMode::Key
                                               : TSearchMode::Parameter;
  const std::string utf8 = *a->Value(a->Has("--caption") ? "--caption" : a->Has("--key") ? "--key" : "--parameter");
  // Captions are held in the ANSI code page, so a search text that it cannot hold exactly is
  // refused instead of being searched in a lossy form.
  const std::optional<std::string> text = Utf8ToAnsiExact(utf8);
  if (!text) return Fail("the search text \"" + utf8 + "\" cannot be held by the code page " + AnsiCodePageName());

  TDataTree tree;
  if (!Load(tree, a->positional[0], &error)) return Fail(error);
  TFindOptions options;
  options.text = *text;
  options.down = !a->Has("--up");
  options.wholeWord = a->Has("--whole-word");
  options.matchCase = a->Has("--match-case");

  // The walk starts at the selected node: the given one, else the first in
  // the walk's direction.
  TTreeNode* selected = nullptr;
  if (const auto from = a->Value("--from")) {
    // --from is a caption path such as A\B\C, resolved against the tree; an unknown path fails.
    selected = FindByCaptions(tree, *from);
    if (!selected) return Fail("no node \"" + *from + "\" in " + a->positional[0]);
  } else if (options.down) {
    selected = tree.First();
  } else {
    // Walking pre-order to the end leaves selected on the last node, where an upward search
    // begins; on an empty tree it stays null.
    for (TTreeNode* n = tree.First(); n; n = tree.NextInPreOrder(n)) selected = n;
  }
  TTreeSearch search(tree);
  search.Start(mode, selected);
  std::size_t found = 0;
  // Each find selects its node, as the window does, and the next press
  // goes on from there; the walk ends at the tree's end without wrapping.
  for (TTreeSearch::TResult r = search.FindNext(options, selected); r.found;
       r = search.FindNext(options, selected)) {
    selected = r.found;
    std::printf("%s\n", CaptionPath(r.found).c_str());
    ++found;
  }
  // Status 1 when nothing matched, 0 when at least one node was printed.
  return found ? 0 : 1;
}

int Report(const Args& args) {
  constexpr const char* kUsage = "usage: hvtool [--registry DIR] report FILE --htm OUT";
  std::string error;
  const auto a = ParseArgs(args, {"--htm", "--registry"}, {}, &error);
  if (!a) return Fail(error);
  // --htm is required; there is no other output form.
  if (a->positional.size() != 1 || !a->Has("--htm")) return Fail(kUsage);
  if (!OpenRegistry(*a, &error)) return Fail("report: " + error);
  TDataTree tree;
  if (!Load(tree, a->positional[0], &error)) return Fail(error);
  TNTRegistry registry;
  TEntryInspector inspector(registry, PackMessage);
  // The report is collected from the live registry through the inspector, then written to the
  // --htm file.
  const TLiveReport report = CollectLiveReport(tree, inspector);
  const TFileResult r = WriteLiveReport(report, PackMessage, *a->Value("--htm"));
  if (!r.ok()) return Fail(r.reason);
  // Prints the entry count and how many entries have their value set, only their key, or neither.
  std::printf("%zu entries: %zu with their value set, %zu with their key only, %zu with neither\n",
              report.entries.size(), report.valueSet, report.keyOnly, report.neither);
  return 0;
}

}  // namespace hv::tool
