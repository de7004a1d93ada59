#pragma once
// The entry editor without its widgets: how its fields start, how OK turns
// them into a record, the list of known keys kept in "ComKeys.str", and the
// key field's completion. Texts are ANSI bytes unless a name says UTF-16.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/regitem.h"

namespace hv {

// The root key list of the editor, in the order it offers them.
inline constexpr std::array<const char*, 6> kEditorRootKeys = {
    "HKEY_CLASSES_ROOT",  "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
    "HKEY_USERS",         "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

inline constexpr const char* kKeyListFileName = "ComKeys.str";

// What the main window offers one use of the editor.
struct TEntryEditorSource {
  std::string RootKey;    // ERootKey, as it stands
  std::string Key;        // EKey, as it stands (the user may have typed in it)
  std::string Parameter;  // EditPar, as it stands
  uint16_t TypeWord = 0;  // the current entry's, Kind following the live value
  std::string Comment;    // the current entry's four pieces joined
};

// How the fields start.
struct TEntryEditorStart {
  std::size_t RootKeyIndex = 0;  // into kEditorRootKeys
  uint8_t Kind = rvkNone;        // the type button checked; rvkNone checks none
  uint8_t Systems = 0;           // the system boxes ticked (the four bits only)
  std::string Comment;
};
TEntryEditorStart EntryEditorStart(std::string_view incomingTheme, const TEntryEditorSource& source);

// What the fields hold when OK is pressed.
struct TEntryEditorFields {
  std::string Theme;      // EditThm, as typed
  bool IsNode = false;    // "As an empty node"
  std::string Version;    // LVersion
  std::string RootKey;    // the root key selected
  std::string Key;        // the key field, as typed
  std::string Parameter;  // EditPar, as typed
  bool String = false;    // RBString checked
  bool Binary = false;    // RBBinary checked; neither means Integer (DWORD)
  uint8_t Systems = 0;    // the boxes ticked
  std::string Comment;    // the memo, lines ended by CR LF
};

// A field OK needs and finds empty: the caption, or an entry's key or
// comment. The first in the order the dialog shows them; None when OK can
// go on.
enum class TEntryEditorField { None, Theme, Key, Comment };
TEntryEditorField MissingEntryField(const TEntryEditorFields& fields);

// The record OK accepts (Path left empty; the tree sets it), or none when
// a field it needs is missing (MissingEntryField).
std::optional<TRegItem> BuildEntryRecord(const TEntryEditorFields& fields);

// The memo holds at most as many characters as the four comment pieces.
inline constexpr std::size_t kMemoCommentLimit = TRegItem::kCommentCapacity;

// Stored comments separate lines by CR LF, the memo's text by LF alone.
std::string CommentToMemo(std::string_view comment);
std::string MemoToComment(std::string_view memo);

// The known keys, one per line of "ComKeys.str".
class TKeyList {
 public:
  std::vector<std::string> Items;

  // The lines of a file's bytes: ended by CR LF, a lone CR or a lone LF;
  // a last line without its end counts. Any bytes are taken as they are.
  static std::vector<std::string> ParseLines(std::string_view bytes);
  // Each item followed by CR LF.
  std::string Text() const;

  // Reads the file; a missing or unreadable file gives an empty list.
  void Load(const std::string& fileName);
  // Reads the shipped list, then adds the keys of the user's own copy that
  // it lacks: the user keeps the keys added before, and a newer shipped
  // list still brings its own. One file when both names are the same.
  void LoadMerged(const std::string& shipped, const std::string& own);
  // Replaces or creates the file. False with the reason when it cannot.
  bool Save(const std::string& fileName, std::string* error = nullptr) const;

  // Whether an item equals key, letter case ignored by the locale's rules.
  bool Contains(std::string_view key) const;
  // Appends key and saves the list, unless the list has it already. A key
  // holds no line break: any it carries is dropped so that it stays one
  // line. False with the reason when the file cannot be written.
  bool AddAndSave(std::string_view key, const std::string& fileName, std::string* error = nullptr);
};

// The completion of a typed text: the first item that begins with it, the
// letters a to z compared without case (no other character), and what
// follows that beginning.
struct TCompletion {
  std::size_t Item = 0;
  std::u16string Rest;
};
std::optional<TCompletion> FindCompletion(const std::vector<std::u16string>& items, std::u16string_view typed);

}  // namespace hv
