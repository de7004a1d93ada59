#pragma once
// Undo records in the day's backup file: a REGEDIT4 file whose newest
// record stands first, so that importing it undoes the changes newest
// first. A record is the header, an empty line, a key line, a value line
// (none for a key record) and an empty line. Every new record replaces the
// file safely: a crash or a full disk leaves the old file as it was.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regbackend.h"
#include "registry/ntregistry.h"

namespace hv {

// The data text that, written with type String, deletes the value on import.
inline constexpr std::string_view kDeletionMarker = "-";

// A "REGEDIT4" line, in any letter case and with surrounding blanks.
bool IsBackupHeaderLine(std::string_view line);
// A backup file's lines without their line ends (CR LF or LF).
std::vector<std::string_view> BackupLines(std::string_view text);

// The value line of a record: "@=" or "\"name\"=" (escaped), then the data
// by type: String and ExpandString a quoted escaped text (the deletion
// marker bare), Integer the decimal text as dword:0000001A, Binary the text
// of bytes ("0A,1B,2C") after "hex:". Unknown has no value line (empty).
// False when an Integer text is no number.
bool UndoValueLine(TValueDataType type, std::string_view dataText, std::string_view valueName, std::string* line);

// The record's lines joined, each ended by CR LF; an empty value line is
// left out when leaveOutEmpty is set (as when the record goes in front of
// older ones).
std::string UndoRecordText(std::string_view keyLine, std::string_view valueLine, bool leaveOutEmpty);

// Puts the record in front of fileName: the new record, then every line of
// the old file after its first "REGEDIT4" line (all of it when it has
// none). Creates the file when it is missing. False with *error stating
// the system's reason when the file cannot be read or replaced (a
// read-only backup file included); the file is then unchanged.
bool PrependUndoRecord(const std::string& fileName, std::string_view keyLine, std::string_view valueLine,
                       std::string* error);
// The same for a record of several lines (each ended by CR LF), put after
// the header and its empty line.
bool PrependUndoLines(const std::string& fileName, std::string_view lines, std::string* error);

// rootName "-" + a root name writes a key record, which deletes the key on
// import; it has no value line. False only when the file cannot be written
// (*error says why).
bool WriteUndoRecord(const std::string& fileName, std::string_view rootName, std::string_view keyPath,
                     TValueDataType type, std::string_view dataText, std::string_view valueName,
                     std::string* error);

enum class TExportResult {
  Written,        // the live value is recorded
  NoValue,        // the key or the value cannot be read: nothing written
  FileFailed,     // the backup file cannot be written (*error says why)
  NotRecordable,  // no REGEDIT4 line gives the value back exactly (*error says why)
};

// Records the live value of rootName\keyPath, valueName as it is stored
// (read through the registry's "W" calls), so that importing the record,
// with our import or Wine's regedit, restores the same type and bytes: a
// plain string, DWORD or binary value in the forms above, anything else (an
// expandable string, a multi-string, a string with an embedded NUL) by its
// type number and bytes. Text beyond the ANSI code page, and string data
// without its closing NUL, cannot be carried by a REGEDIT4 file: such a
// value is not recorded. backend is the current registry when null.
TExportResult ExportValue(const std::string& fileName, std::string_view rootName, std::string_view keyPath,
                          std::string_view valueName, std::string* error,
                          std::shared_ptr<RegistryBackend> backend = nullptr);

// The undo record of a change to valueName in registry's current key
// (opened at rootName\keyPath): the old value when there is one (exported
// from the same registry), else the deletion marker. False when the file
// cannot be written or the old value cannot be recorded exactly (*error
// says why); nothing is written then.
bool RecordOldValue(const std::string& fileName, TNTRegistry& registry, std::string_view rootName,
                    std::string_view keyPath, std::string_view valueName, std::string* error);

// The most a subtree record may hold: a larger subtree is not recorded.
inline constexpr std::size_t kMaxSubtreeRecord = 64u << 20;

// The undo record of deleting rootName\keyPath with its subtree: every key,
// value, type and data below it, in the exact forms of ExportValue, so that
// importing the record brings the subtree back. False with *error when the
// subtree cannot be read, holds something a REGEDIT4 file cannot carry, is
// larger than kMaxSubtreeRecord, or the file cannot be written; nothing is
// written then.
bool RecordSubtree(const std::string& fileName, RegistryBackend& registry, std::string_view rootName,
                   std::string_view keyPath, std::string* error);

}  // namespace hv
