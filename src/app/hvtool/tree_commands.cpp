// hvtool dump, convert and combine: load and write data files.
#include <cstdio>
#include <optional>

#include "app/hvtool/commands.h"
#include "app/hvtool/data_files.h"
#include "core/datafile.h"
#include "core/textfile.h"
#include "core/treejson.h"
#include "platform/codepage.h"

namespace hv::tool {
namespace {

// ByExtension lets IsTextName pick text or binary for each file name on its own; Text and Binary
// force one form for every file the command reads or writes.
enum class Format { ByExtension, Binary, Text };

struct Options {
  Format format = Format::ByExtension;
  std::vector<std::string> positional;
  std::vector<std::string> combine;
  std::optional<std::string> subtree;
};

bool UsesText(Format format, const std::string& name) {
  return format == Format::Text || (format == Format::ByExtension && IsTextName(name));
}

// Options may come anywhere among the file names, and the last of --text or --binary wins. A
// repeated --subtree keeps its last value, while each --combine adds one more file in order. Only
// a leading "--" marks an option, so "-" or "-x" counts as a file name.
std::optional<Options> Parse(const Args& args, std::string* error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--text") o.format = Format::Text;
    else if (a == "--binary") o.format = Format::Binary;
    else if (a == "--combine" || a == "--subtree") {
      // An option at the end of the list has no value to take, so parsing stops with an error
      // instead of reading past the arguments.
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return std::nullopt;
      }
      (a == "--combine" ? o.combine.push_back(args[++i]) : void(o.subtree = args[++i]));
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      *error = "unknown option " + a;
      return std::nullopt;
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

// Loads or combines one file; on failure a message naming file and reason.
bool Load(TDataTree& tree, bool combine, const std::string& name, Format format, std::string* error) {
  return LoadCatalogue(tree, combine, name, UsesText(format, name), error);
}

bool Save(TDataTree& tree, const std::string& name, const TTreeNode* subtree, Format format, std::string* error) {
  // A null subtree writes the whole tree; otherwise only the node found by Convert is written.
  const TFileResult r = UsesText(format, name) ? SaveTextFile(tree, name, subtree) : SaveDataFile(tree, name, subtree);
  if (!r.ok()) *error = r.reason;
  return r.ok();
}

}  // namespace

// The first file is loaded fresh, then each --combine file is merged into it in the order given.
// The first failure ends the command with that file's message.
int Dump(const Args& args) {
  std::string error;
  const auto o = Parse(args, &error);
  if (!o) return Fail(error);
  if (o->positional.size() != 1) return Fail("usage: hvtool dump FILE [--combine OTHER]...");
  TDataTree tree;
  if (!Load(tree, false, o->positional[0], o->format, &error)) return Fail(error);
  for (const std::string& other : o->combine)
    if (!Load(tree, true, other, o->format, &error)) return Fail(error);
  // Streamed: the JSON is many times the tree's size.
  if (!WriteTreeJson(tree, stdout) || std::fflush(stdout) != 0) return Fail("dump: cannot write the output");
  return 0;
}

int Convert(const Args& args) {
  std::string error;
  const auto o = Parse(args, &error);
  if (!o) return Fail(error);
  // Convert merges nothing, so a --combine here is a usage error and not silently ignored.
  if (o->positional.size() != 2 || !o->combine.empty())
    return Fail("usage: hvtool convert IN OUT [--subtree A\\B\\C]");
  const std::string& in = o->positional[0];
  const std::string& out = o->positional[1];
  TDataTree tree;
  if (!Load(tree, false, in, o->format, &error)) return Fail(error);
  const TTreeNode* subtree = nullptr;
  if (o->subtree) {
    subtree = FindByCaptions(tree, *o->subtree);
    if (!subtree) return Fail(in + ": no node " + *o->subtree);
  }
  if (!Save(tree, out, subtree, o->format, &error)) return Fail(error);
  return 0;
}

// OUT comes first but is written last: "combine out.dat a.dat b.txt" loads a.dat, merges b.txt,
// then saves out.dat, each file's form judged by its own name.
int Combine(const Args& args) {
  std::string error;
  const auto o = Parse(args, &error);
  if (!o) return Fail(error);
  if (o->positional.size() < 3 || !o->combine.empty()) return Fail("usage: hvtool combine OUT BASE OTHER...");
  TDataTree tree;
  if (!Load(tree, false, o->positional[1], o->format, &error)) return Fail(error);
  for (std::size_t i = 2; i < o->positional.size(); ++i)
    if (!Load(tree, true, o->positional[i], o->format, &error)) return Fail(error);
  if (!Save(tree, o->positional[0], nullptr, o->format, &error)) return Fail(error);
  return 0;
}

}  // namespace hv::tool
