/*
 * Helpers shared by the hvtool commands: choosing text or binary by file extension, loading a
 * catalogue with an error text for each kind of failure, walking captions down the tree, and
 * reading pack messages from a language pack that is loaded once.
 */
#include "app/hvtool/data_files.h"

#include <filesystem>
#include <string_view>

#include "core/datafile.h"
#include "core/textfile.h"
#include "lang/lang.h"
#include "platform/codepage.h"
#include "platform/programfolders.h"

namespace hv::tool {

bool IsTextName(const std::string& name) {
  // A name shorter than four characters cannot end in ".txt".
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".txt";
}

bool LoadCatalogue(TDataTree& tree, bool combine, const std::string& name, bool text, std::string* error) {
  const TFileResult r = text ? LoadTextFile(tree, combine, name) : LoadDataFile(tree, combine, name);
  if (r.ok()) return true;
  // Other failures carry the loader's own reason, while a read failure gets a message that names
  // the file.
  if (r.status != TFileStatus::ReadFailed) *error = r.reason;
  else if (text) *error = name + ": not a valid text data file: " + r.reason;
  else *error = name + ": not a complete data file (its length is no whole number of records)";
  return false;
}

TTreeNode* FindByCaptions(const TDataTree& tree, const std::string& captions) {
  TTreeNode* node = nullptr;
  std::string_view rest = captions;
  while (!rest.empty()) {
    const std::size_t sep = rest.find('\\');
    // A caption the code page cannot hold names no node; a stand-in "?"
    // could name a wrong one.
    const std::optional<std::string> caption = Utf8ToAnsiExact(rest.substr(0, sep));
    if (!caption) return nullptr;
    node = tree.FindChildByCaption(node, *caption);
    if (!node) return nullptr;
    // A trailing backslash ends the walk, so "A\" finds A; an empty captions string never enters
    // the loop and returns null.
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
  }
  return node;
}

std::string ProgramDirectory() { return ProgramDataFolder().folder; }

std::string PackMessage(int k) {
  static TLang lang;
  // The pack is loaded once, on the first call, and later calls reuse it.
  static const bool loaded = [] {
    lang.ProgramDir = ProgramDirectory();
    lang.LoadLanguage();
    return true;
  }();
  (void)loaded;
  return lang.MessageText(k);
}

}  // namespace hv::tool
