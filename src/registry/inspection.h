#pragma once
// The entry view without its widgets: what it shows for the selected node
// and for the live registry at a location, which registry commands it
// enables, and the current entry whose Kind follows the live value. The
// main window copies this state onto its controls; hvtool inspect prints it.
#include <functional>
#include <string>
#include <string_view>

#include "core/datatree.h"
#include "core/regitem.h"
#include "lang/textnumbers.h"
#include "registry/ntregistry.h"

namespace hv {

// The commands whose enabled state the entry view decides.
struct TEntryCommands {
  bool Modify = false;           // MIModify, SBModify
  bool DeleteParameter = false;  // MIDeletekeyparameter, SBDelPar
  bool DeleteSubkey = false;     // MIDeletesubkey, SBDelKey
  bool ParameterList = false;    // SBParDown
  bool RootKeyList = false;      // SBRootKeyDown
  bool InsertPath = false;       // the two insert commands and the file drop on the value field
  bool operator==(const TEntryCommands&) const = default;
};

// What the entry view's controls hold. Texts are ANSI.
struct TEntryViewState {
  std::string RootKey;      // ERootKey
  std::string Key;          // EKey
  std::string Parameter;    // EditPar
  std::string Status;       // LabelStat: the key status
  std::string TypeCaption;  // PanelTypeVal
  std::string Value;        // EditValue
  bool Hex = false;         // CBHex: clear at start-up, changed only by showing a value
  std::string Systems;      // LSystem
  std::string Comment;      // MemoComment
  std::string NodePath;     // the status bar's second panel: Path followed by Theme
  TEntryCommands Commands;
};

class TEntryInspector {
 public:
  using TMessageText = std::function<std::string(int)>;

  // registry is the window's shared registry object; messageText gives the
  // language pack's message texts.
  TEntryInspector(TNTRegistry& registry, TMessageText messageText);

  const TEntryViewState& View() const { return view_; }
  // RootKey, Key, Parameter, type word and comment of the node last shown;
  // its Kind follows the live value of the last inspection.
  const TRegItem& CurrentEntry() const { return current_; }

  // The refresh for the selected node's record (null: nothing selected).
  // The record takes the live Kind; nothing else of it changes.
  void Refresh(TRegItem* selected);

  // Reads the live state at root\key, parameter: key status, type and
  // value, and the commands that apply. target (the selected node's record,
  // or the entry being checked; may be null) takes the live Kind when it
  // names this very location. True when the parameter exists. Raises
  // ERegistryException when a String or Integer value cannot be read.
  bool Inspect(std::string_view root, std::string_view key, std::string_view parameter, TRegItem* target);

 private:
  void ShowKind(uint8_t kind);

  TNTRegistry& registry_;
  TMessageText messageText_;
  TEntryViewState view_;
  TRegItem current_;
};

// The first node in display order (each node before its children) whose
// RootKey, Key and Parameter equal the texts given after locale-aware
// upper-casing of both sides; null when none does.
TTreeNode* FindNodeByLocation(const TDataTree& tree, std::string_view root, std::string_view key,
                              std::string_view parameter);

}  // namespace hv
