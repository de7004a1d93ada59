#include "registry/undorecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "core/textrules.h"
#include "platform/codepage.h"
#include "platform/plainfile.h"
#include "platform/safefile.h"
#include "registry/keypath.h"
#include "registry/regfile_export.h"
#include "registry/regfile_writer.h"
#include "registry/registry_access.h"
#include "registry/rootkeys.h"
#include "registry/undosteps.h"

namespace hv {
namespace {

std::string SystemReason(const std::string& fileName) { return fileName + ": " + std::strerror(errno); }

// The old file's lines behind its first header line, each ended by CR LF:
// its header and the empty line after it come from the new record. A file
// without a header is another program's text or damaged; it is kept whole
// rather than dropped.
std::string LinesAfterHeader(std::string_view old) {
  const std::vector<std::string_view> lines = BackupLines(old);
  std::size_t first = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsBackupHeaderLine(lines[i])) {
      first = i + 1;
      break;
    }
  }
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) out.append(lines[i]).append(kRegLineEnd);
  return out;
}

// The whole file, or false with *error (not for a missing file: *exists).
bool ReadWholeFile(const std::string& fileName, std::string* text, bool* exists, std::string* error) {
  int errorNumber = 0;
  *exists = ReadPlainFile(fileName, kRegFileLimit, text, error, &errorNumber);
  return *exists || errorNumber == ENOENT;
}

}  // namespace

bool IsBackupHeaderLine(std::string_view line) {
  const std::string trimmed = Trim(line);
  if (trimmed.size() != kRegedit4Header.size()) return false;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    char c = trimmed[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kRegedit4Header[i]) return false;
  }
  return true;
}

std::vector<std::string_view> BackupLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == text.npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool UndoValueLine(TValueDataType type, std::string_view dataText, std::string_view valueName, std::string* line) {
  std::string data;
  switch (type) {
    case TValueDataType::String:
    case TValueDataType::ExpandString:
      data = dataText == kDeletionMarker ? std::string(kDeletionMarker) : RegStringData(dataText);
      break;
    case TValueDataType::Integer: {
      const std::optional<int32_t> value = ParseIntegerText(dataText);
      if (!value) return false;
      data = RegDwordData(static_cast<uint32_t>(*value));
      break;
    }
    case TValueDataType::Binary:
      data = "hex:" + std::string(dataText);
      break;
    case TValueDataType::Unknown:
      line->clear();
      return true;
  }
  *line = RegValueNamePart(valueName) + data;
  return true;
}

std::string UndoRecordText(std::string_view keyLine, std::string_view valueLine, bool leaveOutEmpty) {
  std::string text;
  text.append(kRegedit4Header).append(kRegLineEnd);
  text.append(kRegLineEnd);
  text.append(keyLine).append(kRegLineEnd);
  if (!valueLine.empty() || !leaveOutEmpty) text.append(valueLine).append(kRegLineEnd);
  text.append(kRegLineEnd);
  return text;
}

namespace {

// record gives the new record's text, knowing whether the file exists.
bool PrependRecordText(const std::string& fileName, const std::function<std::string(bool)>& record,
                       std::string* error) {
  std::string old;
  bool exists = false;
  if (!ReadWholeFile(fileName, &old, &exists, error)) return false;
  if (exists) {
    // The file is replaced by renaming, which a read-only file would not
    // stop: honour the user's protection as writing in place would.
    std::FILE* probe = std::fopen(fileName.c_str(), "r+b");
    if (!probe) {
      *error = SystemReason(fileName);
      return false;
    }
    std::fclose(probe);
  }
  std::string text = record(exists);
  std::string older = exists ? LinesAfterHeader(old) : std::string();
  if (const std::string marker = TUndoStep::CurrentMarker(); !marker.empty()) {
    // The step's marker stands above its newest record: it moves up from
    // the record this command wrote before.
    // Every record text begins with the header and an empty line.
    const std::size_t afterHeader = kRegedit4Header.size() + 2 * kRegLineEnd.size();
    text.insert(afterHeader, marker + std::string(kRegLineEnd));
    const std::size_t first = older.find_first_not_of("\r\n");
    if (first != std::string::npos && older.compare(first, marker.size(), marker) == 0)
      older.erase(first, marker.size() + kRegLineEnd.size());
  }
  text += older;

  TSafeFileWriter writer;
  if (!writer.Open(fileName) || !writer.Write(text) || !writer.Commit()) {
    *error = writer.Error();
    return false;
  }
  return true;
}

std::string ValueLabel(std::string_view name) { return name.empty() ? "@" : "\"" + std::string(name) + "\""; }

}  // namespace

bool PrependUndoRecord(const std::string& fileName, std::string_view keyLine, std::string_view valueLine,
                       std::string* error) {
  return PrependRecordText(
      fileName, [&](bool exists) { return UndoRecordText(keyLine, valueLine, exists); }, error);
}

bool PrependUndoLines(const std::string& fileName, std::string_view lines, std::string* error) {
  std::string record;
  record.append(kRegedit4Header).append(kRegLineEnd).append(kRegLineEnd).append(lines);
  return PrependRecordText(fileName, [&](bool) { return record; }, error);
}

bool WriteUndoRecord(const std::string& fileName, std::string_view rootName, std::string_view keyPath,
                     TValueDataType type, std::string_view dataText, std::string_view valueName,
                     std::string* error) {
  // A root name with "-" in front makes the key line a key record.
  const bool keyRecord = !rootName.empty() && rootName.front() == '-';
  std::string valueLine;
  if (!keyRecord && !UndoValueLine(type, dataText, valueName, &valueLine)) {
    *error = InvalidIntegerMessage(dataText);
    return false;
  }
  return PrependUndoRecord(fileName, RegKeyLine(rootName, keyPath), valueLine, error);
}

TExportResult ExportValue(const std::string& fileName, std::string_view rootName, std::string_view keyPath,
                          std::string_view valueName, std::string* error, std::shared_ptr<RegistryBackend> backend) {
  std::shared_ptr<RegistryBackend> registry = backend ? std::move(backend) : SharedRegistry();
  const RegHandle root = RootKeyFromName(rootName);
  if (root == kInvalidRootKey) return TExportResult::NoValue;
  // The window's names are ANSI, which UTF-16 holds exactly; the value is
  // read as stored, not as the ANSI calls would show it.
  const std::u16string path = NormalKeyPath(AnsiToUtf16(keyPath));
  const std::u16string name = AnsiToUtf16(valueName);
  std::u16string line;
  {
    RegHandle key = 0;
    if (registry->OpenKeyW(root, path, kKEY_READ, &key) != kERROR_SUCCESS) return TExportResult::NoValue;
    uint32_t type = kREG_NONE;
    std::string data;
    const long rc = registry->QueryValueW(key, name, &type, &data, nullptr);
    registry->CloseKey(key);
    if (rc != kERROR_SUCCESS) return TExportResult::NoValue;  // missing, or gone since it was looked at
    std::string why;
    if (!RegValueLine(TRegFileFormat::Regedit4, name, type, data, &line, &why)) {
      *error = "the backup file cannot record the old value " + ValueLabel(valueName) + " of " + std::string(rootName) +
               NormaliseRegKeyPath(keyPath) + " exactly (" + why + "), so nothing was changed";
      return TExportResult::NotRecordable;
    }
  }
  std::string valueLine;
  Utf16ToAnsiExact(line, &valueLine);  // checked by RegValueLine
  return PrependUndoRecord(fileName, RegKeyLine(rootName, keyPath), valueLine, error) ? TExportResult::Written
                                                                                       : TExportResult::FileFailed;
}

bool RecordOldValue(const std::string& fileName, TNTRegistry& registry, std::string_view rootName,
                    std::string_view keyPath, std::string_view valueName, std::string* error) {
  if (registry.ValueExists(valueName)) {
    // The export reads through the same registry.
    std::shared_ptr<RegistryBackend> same(std::shared_ptr<void>(), &registry.Backend());
    switch (ExportValue(fileName, rootName, keyPath, valueName, error, std::move(same))) {
      case TExportResult::Written: return true;
      case TExportResult::FileFailed:
      case TExportResult::NotRecordable: return false;
      case TExportResult::NoValue: break;  // gone meanwhile: then a change creates it anew
    }
  }
  return WriteUndoRecord(fileName, rootName, keyPath, TValueDataType::String, kDeletionMarker, valueName, error);
}

bool RecordSubtree(const std::string& fileName, RegistryBackend& registry, std::string_view rootName,
                   std::string_view keyPath, std::string* error) {
  const RegHandle root = RootKeyFromName(rootName);
  TRegExport subtree;
  std::string why;
  if (!ExportRegTree(registry, root, AnsiToUtf16(keyPath), TRegFileFormat::Regedit4, kMaxSubtreeRecord, &subtree,
                     &why)) {
    *error = "the backup file cannot record the subtree of " + std::string(rootName) + NormaliseRegKeyPath(keyPath) +
             " (" + why + "), so it was not deleted";
    return false;
  }
  // A key the record would not bring back must not go without a record.
  if (!subtree.warnings.empty()) {
    *error = "the backup file cannot record the subtree of " + std::string(rootName) + NormaliseRegKeyPath(keyPath) +
             " (" + subtree.warnings.front() + "), so it was not deleted";
    return false;
  }
  std::string lines;
  if (!EncodeRegText(TRegFileFormat::Regedit4, subtree.body, &lines)) {
    *error = "the backup file cannot record the subtree in the ANSI code page, so it was not deleted";
    return false;
  }
  return PrependUndoLines(fileName, lines, error);
}

}  // namespace hv
