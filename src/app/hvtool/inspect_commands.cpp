// hvtool inspect: what the entry view shows for each node of a data file,
// read from the live registry by the same inspection the window runs.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/hvtool/commands.h"
#include "app/hvtool/data_files.h"
#include "core/datafile.h"
#include "core/textfile.h"
#include "core/treejson.h"
#include "lang/lang.h"
#include "platform/codepage.h"
#include "registry/inspection.h"
#include "registry/ntregistry.h"

namespace hv::tool {
namespace {

constexpr const char* kUsage = "usage: hvtool [--registry DIR] inspect FILE [--entry A\\B\\C] [--text|--binary]";

struct Options {
  std::string file;
  std::optional<std::string> entry;
  std::optional<bool> text;  // none: by the extension
};

// --registry is applied at once through SetRegistryFolder while parsing. Any other word starting
// with "--" is refused, and both a second positional word and a missing file get the usage text.
std::optional<Options> Parse(const Args& args, std::string* error) {
  Options o;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--entry" || a == "--registry") {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return std::nullopt;
      }
      if (a == "--entry") o.entry = args[++i];
      else SetRegistryFolder(args[++i]);
    } else if (a == "--text" || a == "--binary") {
      // The later of --text and --binary wins.
      o.text = a == "--text";
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      *error = "unknown option " + a;
      return std::nullopt;
    } else if (!haveFile) {
      o.file = a;
      haveFile = true;
    } else {
      *error = kUsage;
      return std::nullopt;
    }
  }
  if (!haveFile) {
    *error = kUsage;
    return std::nullopt;
  }
  return o;
}

// Builds one JSON object per node: the record's fields, then the view's status, type caption,
// value and Hex state, and the kind of the current entry. "error" appears only when the refresh
// failed.
std::string EntryJson(const TRegItem& record, const TEntryInspector& inspector, const std::string& error) {
  const TEntryViewState& v = inspector.View();
  std::string out = "{\"path\": " + JsonText(record.Path);
  out += ", \"theme\": " + JsonText(record.Theme);
  out += ", \"rootkey\": " + JsonText(record.RootKey);
  out += ", \"key\": " + JsonText(record.Key);
  out += ", \"parameter\": " + JsonText(record.Parameter);
  out += ", \"status\": " + JsonText(v.Status);
  out += ", \"type\": " + JsonText(v.TypeCaption);
  out += ", \"value\": " + JsonText(v.Value);
  out += std::string(", \"hex\": ") + (v.Hex ? "true" : "false");
  out += ", \"kind\": " + std::to_string(inspector.CurrentEntry().Kind);
  if (!error.empty()) out += ", \"error\": " + JsonText(error);
  out += '}';
  return out;
}

}  // namespace

int Inspect(const Args& args) {
  std::string error;
  const std::optional<Options> o = Parse(args, &error);
  if (!o) return Fail(error);
  // The store is opened after parsing, so that a --registry recorded during Parse selects it.
  if (!OpenRegistryOption(&error)) return Fail("inspect: " + error);

  TDataTree tree;
  // --text or --binary overrides the extension test.
  const bool text = o->text ? *o->text : IsTextName(o->file);
  if (!LoadCatalogue(tree, false, o->file, text, &error)) return Fail(error);

  std::vector<TTreeNode*> nodes;
  if (o->entry) {
    TTreeNode* node = FindByCaptions(tree, *o->entry);
    if (!node) return Fail("no node \"" + *o->entry + "\" in " + o->file);
    nodes.push_back(node);
  } else {
    // Without --entry, every node is taken, in pre-order from the first.
    for (TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node)) nodes.push_back(node);
  }

  TLang lang;
  lang.ProgramDir = ProgramDirectory();
  lang.LoadLanguage();
  TNTRegistry registry;
  TEntryInspector inspector(registry, [&lang](int k) { return lang.MessageText(k); });

  // One view selecting each node in turn, as a user walking down the tree
  // sees it: the Hex box keeps its state where an inspection leaves it.
  static const TRegItem kNoRecord;
  // Nodes without a record are printed with the fields of this default record.
  std::string out = "[";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string failure;
    try {
      inspector.Refresh(nodes[i]->Item());
    } catch (const ERegistryException& e) {
      failure = e.what();  // the window reports it in an error box and goes on
    }
    // The first object starts on its own line, and each later one follows a comma.
    out += i ? ",\n  " : "\n  ";
    out += EntryJson(nodes[i]->Item() ? *nodes[i]->Item() : kNoRecord, inspector, failure);
  }
  // An empty node list prints "[]".
  out += nodes.empty() ? "]\n" : "\n]\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The exit status is 0 even when refreshes failed; each failure shows in its own object's
  // "error" field.
  return 0;
}

}  // namespace hv::tool
