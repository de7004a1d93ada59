/*
 * Keeps the read-only key list in memory in step with its file. Refresh parses the file only when
 * it changed on disk, and replaces keys_ only when every line parsed, so Covers and
 * CoveringAncestor answer from the last good read. Set refreshes first, builds the new list,
 * rewrites the whole file with a fixed header, and swaps keys_ in only after the write succeeded.
 */
#include "platform/hive/hivereadonly.h"

#include "platform/codepage.h"
#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

bool FromUtf8(std::string_view in, std::u16string* out) { return Utf8ToUtf16(in, out); }

std::string ToUtf8(std::u16string_view in) { return Utf16ToUtf8(in); }

}  // namespace

bool TReadOnlyKeys::Refresh(std::string* error) {
  if (!file_.ChangedOnDisk()) return true;
  std::string text;
  bool exists = false;
  if (!file_.Read(&text, &exists, error)) return false;
  std::vector<TKeyPath> keys;
  std::size_t lineNo = 0, pos = 0;
  // A last line without '\n' still counts: end becomes text.size(), and pos then passes the end,
  // which stops the loop.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == ';') continue;
    std::u16string wide;
    TKeyPath key;
    // An embedded NUL, bad UTF-8 or an unknown root fails the whole refresh and leaves the
    // previous keys_ in place.
    if (line.find('\0') != std::string_view::npos || !FromUtf8(line, &wide) || !ParseRootedPath(wide, &key)) {
      file_.Forget();
      *error = file_.Path() + ":" + std::to_string(lineNo) +
               ": not a registry key path (HKEY_LOCAL_MACHINE\\..., HKEY_CURRENT_USER\\..., "
               "HKEY_USERS\\.Default\\...)";
      return false;
    }
    keys.push_back(std::move(key));
  }
  keys_ = std::move(keys);
  return true;
}

bool TReadOnlyKeys::Covers(const TKeyPath& key) const {
  for (const TKeyPath& k : keys_)
    if (PathCovers(k, key)) return true;
  return false;
}

const TKeyPath* TReadOnlyKeys::CoveringAncestor(const TKeyPath& key) const {
  for (const TKeyPath& k : keys_)
    if (k.names.size() < key.names.size() && PathCovers(k, key)) return &k;
  return nullptr;
}

bool TReadOnlyKeys::Set(const TKeyPath& key, bool readOnly, std::string* error, int* errorNumber) {
  if (!Refresh(error)) {
    *errorNumber = 0;
    return false;
  }
  std::vector<TKeyPath> keys;
  bool present = false;
  // Adding keeps every entry. Removing drops the key and every listed key below it: removing
  // HKEY_LOCAL_MACHINE\Software also drops HKEY_LOCAL_MACHINE\Software\Policies but keeps
  // HKEY_LOCAL_MACHINE\System.
  for (const TKeyPath& k : keys_) {
    if (readOnly) {
      present = present || PathCovers(k, key);
      keys.push_back(k);
    } else if (!PathCovers(key, k)) {
      keys.push_back(k);
    }
  }
  // The key, or one above it, is already listed, so the file stays as it is.
  if (readOnly && present) return true;
  if (readOnly) keys.push_back(key);
  // Nothing was dropped, so nothing is written.
  if (!readOnly && keys.size() == keys_.size()) return true;
  std::string text =
      "; Keys that Hivetrimmer's registry store lets programs read but not change,\n"
      "; each with every key below it. One key per line.\n";
  for (const TKeyPath& k : keys) text += ToUtf8(RootedPathText(k)) + "\n";
  if (!file_.Replace(text, error, errorNumber)) return false;
  keys_ = std::move(keys);
  return true;
}

}  // namespace hv::hive
