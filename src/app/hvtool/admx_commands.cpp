// hvtool admx: Group Policy templates imported into a data file.
#include <cstdio>

#include "app/hvtool/commands.h"
#include "app/hvtool/data_files.h"
#include "core/datafile.h"
#include "core/textfile.h"
#include "policy/policyimport.h"

namespace hv::tool {
namespace {

constexpr const char* kUsage = "usage: hvtool admx FOLDER_OR_ADMX... [--lang en-US] OUT [--text|--binary]";

void PrintSummary(const policy::TImportResult& r) {
  std::printf("templates read: %zu\n", r.files);
  std::printf("policies read: %zu\n", r.policiesRead);
  std::printf("policies imported: %zu\n", r.policiesImported);
  std::printf("entries written: %zu\n", r.entriesWritten);
  std::printf("policies skipped: %zu (%zu without registry value, %zu with faults)\n", r.PoliciesSkipped(),
              r.skippedNoValue, r.skippedFaulty);
  for (const std::string& line : r.skipped) std::printf("skipped: %s\n", line.c_str());
  for (const std::string& line : r.warnings) std::printf("warning: %s\n", line.c_str());
}

}  // namespace

// Options may come anywhere among the arguments; of the positional ones the last is OUT and the
// rest are the templates to import, so at least two are needed.
int Admx(const Args& args) {
  policy::TImportOptions options;
  std::vector<std::string> positional;
  enum { ByExtension, Text, Binary } format = ByExtension;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--lang") {
      // A trailing --lang with no value fails rather than being taken as OUT.
      if (i + 1 >= args.size()) return Fail("--lang needs a value");
      options.language = args[++i];
    } else if (a == "--text") {
      format = Text;
    } else if (a == "--binary") {
      format = Binary;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2) return Fail(kUsage);
  const std::string out = positional.back();
  positional.pop_back();

  TDataTree tree;
  // The imported items take the version that the fresh tree would hand out next.
  options.version = *tree.NextItemVersion();
  const policy::TImportResult r = policy::ImportPolicyTemplates(positional, options, tree);
  if (!r.ok) return Fail(r.error);
  // A later --text or --binary overrides an earlier one; with neither, IsTextName of OUT decides.
  const bool text = format == Text || (format == ByExtension && IsTextName(out));
  const TFileResult saved = text ? SaveTextFile(tree, out) : SaveDataFile(tree, out);
  if (!saved.ok()) return Fail(saved.reason);
  // The summary prints only after the file is saved, so a failed save reports nothing of the
  // import.
  PrintSummary(r);
  return 0;
}

}  // namespace hv::tool
