// hvtool apply, delete-value, delete-key and undo: "Modify registry", the two
// delete commands and taking changes back, run by the window's own classes
// on one entry of a catalogue, with their undo records in the backup file.
#include <cstdio>
#include <optional>

#include "app/hvtool/commands.h"
#include "app/hvtool/console_dialogs.h"
#include "app/hvtool/data_files.h"
#include "app/hvtool/options.h"
#include "platform/codepage.h"
#include "platform/programfolders.h"
#include "registry/applycommands.h"
#include "registry/inspection.h"
#include "registry/registry_access.h"
#include "registry/undosteps.h"

namespace hv::tool {
namespace {

// --backup FILE, else the day's backup file where the window writes it.
std::string BackupPath(const TParsedArgs& a) {
  // An explicit --backup wins; otherwise the day's backup file name is joined directly onto the
  // output folder of the program data folder, with no separator added here.
  if (const auto given = a.Value("--backup")) return *given;
  return OutputFolderFor(ProgramDataFolder()) + BackupFileNameForToday();
}

// Splits at the last '/' and keeps the slash on the folder part: "out/b.reg" gives {"out/",
// "b.reg"}, and "b.reg" gives {"", "b.reg"}. A backslash is not treated as a separator here.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

enum class TChange { Modify, DeleteValue, DeleteKey };

// Loads FILE, selects the entry as the window would (so the live type
// decides the kind) and runs the command on its location.
int RunOnEntry(const Args& args, TChange change) {
  std::string error;
  // --entry, --value, --backup and --registry each take a value, and --hex and --create-key are
  // switches; ParseArgs refuses any other --word.
  const auto a = ParseArgs(args, {"--entry", "--value", "--backup", "--registry"}, {"--hex", "--create-key"}, &error);
  if (!a) return Fail(error);
  const bool modify = change == TChange::Modify;
  // Exactly one positional word (the data file) and --entry are required. The test modify !=
  // Has("--value") refuses both apply without --value and a delete command that was given one.
  if (a->positional.size() != 1 || !a->Has("--entry") || modify != a->Has("--value"))
    return Fail(modify ? "usage: hvtool [--registry DIR] apply FILE --entry A\\B\\C --value TEXT [--hex] "
                         "[--create-key] [--backup BACKUP]"
                       : "usage: hvtool [--registry DIR] delete-value|delete-key FILE --entry A\\B\\C [--backup BACKUP]");
  // The folder is recorded before OpenRegistryOption runs, so that call opens this store instead
  // of the default one.
  if (const auto folder = a->Value("--registry")) SetRegistryFolder(*folder);
  if (!OpenRegistryOption(&error)) return Fail(error);

  TDataTree tree;
  const std::string& file = a->positional[0];
  // Text or binary is chosen by the .txt extension alone.
  if (!LoadCatalogue(tree, false, file, IsTextName(file), &error)) return Fail(error);
  TTreeNode* node = FindByCaptions(tree, *a->Value("--entry"));
  if (!node) return Fail("no node \"" + *a->Value("--entry") + "\" in " + file);
  TRegItem* item = node->Item();
  // A node with no record, or whose record lacks a root key or a key, is refused as a category
  // before anything is opened or changed.
  if (!item || item->RootKey.empty() || item->Key.empty()) return Fail("\"" + *a->Value("--entry") + "\" is a category");
  std::optional<std::string> value;
  if (modify) {
    // The value is converted exactly into the ANSI code page, so text that the code page cannot
    // hold fails here instead of writing a substituted character.
    value = Utf8ToAnsiExact(*a->Value("--value"));
    if (!value) return Fail("the value text cannot be held by the code page " + AnsiCodePageName());
  }

  TNTRegistry registry;
  TEntryInspector inspector(registry, PackMessage);
  // Questions raised by the commands are answered Yes for both deletes, and for apply only when
  // --create-key is given. Any other question is answered No, which makes Failed() true.
  TConsoleDialogs dialogs(change != TChange::Modify || a->Has("--create-key"));
  TEntryViewHooks view;
  // The hooks capture inspector and item by reference; they stay valid because commands is
  // destroyed with them when this function returns.
  view.Inspect = [&](const TEntryLocation& at) { inspector.Inspect(at.RootKey, at.Key, at.Parameter, item); };
  view.Refresh = [&] { inspector.Refresh(item); };
  const auto [folder, name] = SplitPath(BackupPath(*a));
  TApplyCommands commands(registry, dialogs, PackMessage, folder, name, view);
  try {
    // Refreshing first reads the live entry, so the CurrentEntry().Kind handed to Modify is the
    // type the registry holds now, as it is in the window.
    inspector.Refresh(item);
    const TEntryLocation at{item->RootKey.str(), item->Key.str(), item->Parameter.str()};
    switch (change) {
      case TChange::Modify:
        commands.Modify(at, *value, inspector.CurrentEntry().Kind, a->Has("--hex"));
        break;
      case TChange::DeleteValue: commands.DeleteParameter(at); break;
      case TChange::DeleteKey: commands.DeleteSubkey(at); break;
    }
  } catch (const ERegistryException& e) {
    return Fail(AnsiToUtf8(e.what()));
  }
  // A registry exception ends in Fail (exit 1). Otherwise the exit is 1 only if a dialog showed an
  // error or a question was answered No.
  return dialogs.Failed() ? 1 : 0;
}

}  // namespace

int Apply(const Args& args) { return RunOnEntry(args, TChange::Modify); }
int DeleteValue(const Args& args) { return RunOnEntry(args, TChange::DeleteValue); }
int DeleteKey(const Args& args) { return RunOnEntry(args, TChange::DeleteKey); }

int Undo(const Args& args) {
  std::string error;
  const auto a = ParseArgs(args, {"--backup", "--steps", "--registry"}, {"--all"}, &error);
  if (!a) return Fail(error);
  std::size_t steps = 1;
  if (const auto n = a->Value("--steps")) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(n->c_str(), &end, 10);
    // An empty text, trailing non-digits ("3x" leaves end pointing at 'x') and 0 are all refused.
    if (n->empty() || *end || parsed == 0) return Fail("--steps wants a number of 1 or more, not \"" + *n + "\"");
    steps = static_cast<std::size_t>(parsed);
  }
  // Undo takes no positional words, and --steps and --all cannot be given together.
  if (!a->positional.empty() || (a->Has("--steps") && a->Has("--all")))
    return Fail("usage: hvtool [--registry DIR] undo [--backup BACKUP] [--steps N | --all]");
  // --all reaches UndoSteps as a step count of 0.
  if (a->Has("--all")) steps = 0;
  if (const auto folder = a->Value("--registry")) SetRegistryFolder(*folder);
  if (!OpenRegistryOption(&error)) return Fail(error);
  const TUndoResult r = UndoSteps(BackupPath(*a), Registry(), steps);
  if (!r.ok) return Fail(r.error);
  // Prints "1 change taken back" or "2 changes taken back".
  std::printf("%zu change%s taken back\n", r.undone, r.undone == 1 ? "" : "s");
  return 0;
}

}  // namespace hv::tool
