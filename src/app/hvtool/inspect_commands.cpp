// hvtool inspect: what the entry view shows for each node of a data file,
// read from the live registry by the same inspection the window runs.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/hvtool/commands.h"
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

bool IsTextName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".txt";
}

// The language packs beside the program, as the window finds them.
std::string ProgramDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec || exe.empty() ? std::string() : exe.parent_path().string() + "/";
}

// The node reached from the top by the captions of "A\B\C" (UTF-8).
TTreeNode* FindByCaptions(const TDataTree& tree, const std::string& captions) {
  TTreeNode* node = nullptr;
  std::string_view rest = captions;
  do {
    const std::size_t sep = rest.find('\\');
    node = tree.FindChildByCaption(node, Utf8ToAnsi(rest.substr(0, sep)));
    if (!node) return nullptr;
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
  } while (!rest.empty());
  return node;
}

std::string Text(std::string_view ansi) { return JsonQuote(AnsiToUtf8(ansi)); }

std::string EntryJson(const TRegItem& record, const TEntryInspector& inspector, const std::string& error) {
  const TEntryViewState& v = inspector.View();
  std::string out = "{\"path\": " + Text(record.Path);
  out += ", \"theme\": " + Text(record.Theme);
  out += ", \"rootkey\": " + Text(record.RootKey);
  out += ", \"key\": " + Text(record.Key);
  out += ", \"parameter\": " + Text(record.Parameter);
  out += ", \"status\": " + Text(v.Status);
  out += ", \"type\": " + Text(v.TypeCaption);
  out += ", \"value\": " + Text(v.Value);
  out += std::string(", \"hex\": ") + (v.Hex ? "true" : "false");
  out += ", \"kind\": " + std::to_string(inspector.CurrentEntry().Kind);
  if (!error.empty()) out += ", \"error\": " + Text(error);
  out += '}';
  return out;
}

}  // namespace

int Inspect(const Args& args) {
  std::string error;
  const std::optional<Options> o = Parse(args, &error);
  if (!o) return Fail(error);
  if (!OpenRegistryOption(&error)) return Fail("inspect: " + error);

  TDataTree tree;
  const bool text = o->text ? *o->text : IsTextName(o->file);
  const TFileResult loaded = text ? LoadTextFile(tree, false, o->file) : LoadDataFile(tree, false, o->file);
  if (!loaded.ok())
    return Fail(loaded.status == TFileStatus::ReadFailed ? o->file + ": not a valid data file" : loaded.reason);

  std::vector<TTreeNode*> nodes;
  if (o->entry) {
    TTreeNode* node = FindByCaptions(tree, *o->entry);
    if (!node) return Fail("no node \"" + *o->entry + "\" in " + o->file);
    nodes.push_back(node);
  } else {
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
  std::string out = "[";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string failure;
    try {
      inspector.Refresh(nodes[i]->Item());
    } catch (const ERegistryException& e) {
      failure = e.what();  // the window reports it in an error box and goes on
    }
    out += i ? ",\n  " : "\n  ";
    out += EntryJson(nodes[i]->Item() ? *nodes[i]->Item() : kNoRecord, inspector, failure);
  }
  out += nodes.empty() ? "]\n" : "\n]\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace hv::tool
