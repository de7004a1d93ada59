// Importing a folder of Group Policy templates: 5,000 policies in 10 .admx
// files with their en-US .adml, a mix of single values, lists and elements
// with explanations of a few hundred characters, as real templates have.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/datafile.h"
#include "policy/policyimport.h"

namespace {

namespace fs = std::filesystem;
// The default namespace carried by the root element of both the .admx and the .adml.
constexpr const char* kNs = "xmlns=\"http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions\"";

// Returns the policy element for the .admx. It also appends the policy's display and help strings,
// and for the element shape its presentation, to the .adml text passed in. For example f=2, i=17
// gives id P2_17, class User, a single value and category C7.
std::string Policy(int f, int i, std::string& strings, std::string& presentations) {
  const std::string id = "P" + std::to_string(f) + "_" + std::to_string(i);
  strings += "<string id=\"" + id + "\">Configure setting number " + std::to_string(i) + " of product " +
             std::to_string(f) + "</string>\n<string id=\"" + id + "_Help\">";
  // Six copies of the sentence give explanations of a few hundred characters.
  for (int s = 0; s < 6; ++s)
    strings += "If you enable this policy setting, the program behaves in the way described here.\n  ";
  strings += "</string>\n";
  // The class cycles with i % 3: Both, Machine, User.
  std::string p = "<policy name=\"" + id + "\" class=\"" + (i % 3 == 0 ? "Both" : i % 3 == 1 ? "Machine" : "User") +
                  "\" displayName=\"$(string." + id + ")\" explainText=\"$(string." + id +
                  "_Help)\" presentation=\"$(presentation." + id + ")\" key=\"Software\\Policies\\Bench\\Product" +
                  std::to_string(f) + "\"";
  // Of every five policies, shapes 0–2 are single values with enabled and disabled decimals, 3 is
  // an enabled list of two items, and 4 has decimal, text and enum elements. For 500 per file that
  // makes 300, 100 and 100.
  const int shape = i % 5;
  if (shape < 3) {
    p += " valueName=\"Value" + std::to_string(i) + "\">\n<parentCategory ref=\"C" + std::to_string(i % 10) +
         "\"/><supportedOn ref=\"SUPPORTED\"/>"
         "<enabledValue><decimal value=\"1\"/></enabledValue><disabledValue><decimal value=\"0\"/></disabledValue>";
  } else if (shape == 3) {
    // C(i % 10) always names one of the ten categories every file defines.
    p += ">\n<parentCategory ref=\"C" + std::to_string(i % 10) +
         "\"/><enabledList><item valueName=\"A" + std::to_string(i) + "\"><value><decimal value=\"1\"/></value></item>"
         "<item valueName=\"B" + std::to_string(i) + "\"><value><string>on</string></value></item></enabledList>";
  } else {
    p += ">\n<parentCategory ref=\"C" + std::to_string(i % 10) + "\"/><elements>"
         "<decimal id=\"D\" valueName=\"Number" + std::to_string(i) + "\" maxValue=\"100\"/>"
         "<text id=\"T\" valueName=\"Text" + std::to_string(i) + "\"/>"
         "<enum id=\"E\" valueName=\"Mode" + std::to_string(i) + "\">"
         "<item displayName=\"$(string.Low)\"><value><decimal value=\"1\"/></value></item>"
         "<item displayName=\"$(string.High)\"><value><decimal value=\"2\"/></value></item></enum></elements>";
    // Only the element shape gets a presentation. Its refIds D, T and E match the element ids
    // above.
    presentations += "<presentation id=\"" + id + "\"><decimalTextBox refId=\"D\">Number:</decimalTextBox>"
                     "<textBox refId=\"T\"><label>Text:</label></textBox><dropdownList refId=\"E\">Mode:</dropdownList>"
                     "</presentation>\n";
  }
  return p + "</policy>\n";
}

// A temporary folder of files x perFile policies, made once.
const std::string& Templates(int files, int perFile) {
  // The folder is made on the first call; later calls return it whatever their arguments. Both
  // benchmarks pass the same ones.
  static std::string folder;
  if (!folder.empty()) return folder;
  folder = (fs::temp_directory_path() / ("hvbench-admx-" + std::to_string(getpid()))).string();
  fs::create_directories(folder + "/en-US");
  for (int f = 0; f < files; ++f) {
    // Low, High and SUPPORTED are the strings the enum items and supportedOn refer to, so each
    // .adml must define them.
    std::string policies, strings = "<string id=\"Low\">Low</string><string id=\"High\">High</string>"
                                    "<string id=\"SUPPORTED\">Version 2 or later</string>\n",
                          presentations, categories;
    for (int c = 0; c < 10; ++c) {
      categories += "<category name=\"C" + std::to_string(c) + "\" displayName=\"$(string.C" + std::to_string(c) +
                    ")\"/>";
      strings += "<string id=\"C" + std::to_string(c) + "\">Area " + std::to_string(c) + "</string>\n";
    }
    for (int i = 0; i < perFile; ++i) policies += Policy(f, i, strings, presentations);
    const std::string name = "product" + std::to_string(f);
    // The .admx gets a leading byte-order mark and CRLF line ends while the .adml gets neither, so
    // the import reads both forms. The target namespace differs per file.
    std::ofstream(folder + "/" + name + ".admx")
        << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<policyDefinitions revision=\"1.0\" "
           "schemaVersion=\"1.0\" "
        << kNs << "><policyNamespaces><target prefix=\"p\" namespace=\"Bench.Product" << f
        << "\"/></policyNamespaces><resources minRequiredRevision=\"1.0\"/><supportedOn><definitions>"
           "<definition name=\"SUPPORTED\" displayName=\"$(string.SUPPORTED)\"/></definitions></supportedOn><categories>"
        << categories << "</categories><policies>\r\n" << policies << "</policies></policyDefinitions>\r\n";
    std::ofstream(folder + "/en-US/" + name + ".adml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<policyDefinitionResources revision=\"1.0\" schemaVersion=\"1.0\" "
        << kNs << "><displayName>b</displayName><description>b</description><resources><stringTable>\n"
        << strings << "</stringTable><presentationTable>" << presentations
        << "</presentationTable></resources></policyDefinitionResources>\n";
  }
  return folder;
}

// The import of the folder, as hvtool admx and the window run it.
void BM_ImportFolder(benchmark::State& state) {
  // 5,000 policies over 10 files is 500 per file.
  const std::string& folder = Templates(10, static_cast<int>(state.range(0)) / 10);
  std::size_t entries = 0;
  for (auto _ : state) {
    hv::TDataTree tree;
    const hv::policy::TImportResult r = hv::policy::ImportPolicyTemplates({folder}, {}, tree);
    // The import must succeed and bring in every generated policy; anything else marks the run as
    // failed.
    if (!r.ok || r.policiesImported != static_cast<std::size_t>(state.range(0))) state.SkipWithError("import failed");
    // Kept from the last iteration for the counter; every iteration imports the same folder.
    entries = r.entriesWritten;
  }
  state.counters["policies"] = static_cast<double>(state.range(0));
  state.counters["entries"] = static_cast<double>(entries);
}

// The import combined into a catalogue that already holds the same entries.
void BM_ImportAndCombine(benchmark::State& state) {
  const std::string& folder = Templates(10, static_cast<int>(state.range(0)) / 10);
  // Filled once before the loop. Each iteration then imports a fresh tree and combines it into
  // this same catalogue, so only the import and the combine are timed.
  hv::TDataTree catalogue;
  hv::policy::ImportPolicyTemplates({folder}, {}, catalogue);
  for (auto _ : state) {
    hv::TDataTree tree;
    hv::policy::ImportPolicyTemplates({folder}, {}, tree);
    hv::CombineTree(catalogue, tree);
  }
}

BENCHMARK(BM_ImportFolder)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAndCombine)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The templates live in the temporary folder only for this run.
  std::error_code ec;
  // Rebuilds the path Templates used. The error_code overload keeps a failed removal from throwing
  // at exit.
  fs::remove_all(fs::temp_directory_path() / ("hvbench-admx-" + std::to_string(getpid())), ec);
  return 0;
}
