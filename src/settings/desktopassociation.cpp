/*
 * Manages the user's default application for the catalogue MIME type in mimeapps.list.
 * WalkDefaults parses the lines of the "[Default Applications]" section. WithoutDefault and
 * DefaultsOf apply it to file text without touching disk, and RemoveDesktopDefault and
 * IsDesktopDefault read the user's file and use them. Setting the default goes through xdg-mime.
 * The last three functions combine this with the class-key association from filetypes.
 */
#include "settings/desktopassociation.h"

#include <string_view>
#include <vector>

#include "platform/plainfile.h"
#include "platform/programfolders.h"
#include "platform/runprogram.h"
#include "platform/safefile.h"
#include "settings/filetypes.h"

namespace hv {
namespace {

// Trailing carriage returns are also cut, so lines from CRLF files compare equal.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty lines in the middle are kept, but a final newline adds no empty line; since WalkDefaults
// appends "\n" to each line, "a\nb" comes back as "a\nb\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Hands the applications of each mimeType line of the "[Default
// Applications]" section to visit; where visit changes them and says so,
// the line is rewritten from the items left, or dropped when none are.
template <typename Visit>
std::string WalkDefaults(const std::string& text, const std::string& mimeType, Visit visit, bool* touched) {
  std::string result;
  bool inDefaults = false;
  for (const std::string& line : Lines(text)) {
    const std::string_view t = Trimmed(line);
    // Any section header changes the state, and only the exact trimmed header turns it on.
    if (!t.empty() && t.front() == '[') inDefaults = t == "[Default Applications]";
    const std::size_t eq = t.find('=');
    // The key is trimmed but compared case-sensitively.
    if (inDefaults && eq != std::string_view::npos && Trimmed(t.substr(0, eq)) == mimeType) {
      std::vector<std::string> items;
      std::string_view rest = t.substr(eq + 1);
      while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        // Empty items, such as those from ";;", are dropped.
        if (const std::string_view item = Trimmed(rest.substr(0, semi)); !item.empty()) items.emplace_back(item);
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      }
      // An unchanged line is copied verbatim, including its spacing.
      if (!visit(items)) {
        result += line + "\n";
        continue;
      }
      *touched = true;
      // A line with no applications left is dropped entirely.
      if (items.empty()) continue;
      std::string kept;
      for (const std::string& item : items) kept += item + ";";
      // A single application is written without the list's closing ";", as xdg-mime does.
      if (items.size() == 1) kept.pop_back();
      // A rewritten line loses the spacing it had around the key.
      result += mimeType + "=" + kept + "\n";
      continue;
    }
    result += line + "\n";
  }
  return result;
}

std::string UserMimeAppsList() { return XdgConfigHome() + "/mimeapps.list"; }

}  // namespace

std::string WithoutDefault(const std::string& text, const std::string& mimeType, const std::string& desktopFile) {
  bool touched = false;
  const std::string result = WalkDefaults(
      text, mimeType,
      [&](std::vector<std::string>& items) { return std::erase(items, desktopFile) > 0; }, &touched);
  // Untouched text is returned as it came, so callers can detect a change by comparing strings.
  return touched ? result : text;
}

std::vector<std::string> DefaultsOf(const std::string& text, const std::string& mimeType) {
  std::vector<std::string> found;
  bool touched = false;
  WalkDefaults(
      text, mimeType,
      [&](std::vector<std::string>& items) {
        // Returning false means no line is rewritten; the walk only collects.
        if (found.empty()) found = items;  // the first line counts, as xdg-mime reads it
        return false;
      },
      &touched);
  return found;
}

void SetDesktopDefault() { RunAndWait({"xdg-mime", "default", kDesktopFileName, kCatalogueMimeType}); }

void RemoveDesktopDefault() {
  const std::string file = UserMimeAppsList();
  std::string text;
  if (!ReadPlainFile(file, kSmallFileLimit, &text, nullptr)) return;
  const std::string changed = WithoutDefault(text, kCatalogueMimeType, kDesktopFileName);
  // The file is written only when something was removed.
  if (changed == text) return;
  TSafeFileWriter writer;
  // Commit runs only after both Open and Write succeed.
  if (writer.Open(file) && writer.Write(changed)) writer.Commit();
}

bool IsDesktopDefault() {
  std::string text;
  if (!ReadPlainFile(UserMimeAppsList(), kSmallFileLimit, &text, nullptr)) return false;
  const std::vector<std::string> defaults = DefaultsOf(text, kCatalogueMimeType);
  // Only the first listed application counts as the default.
  return !defaults.empty() && defaults.front() == kDesktopFileName;
}

void RegisterAssociation(const std::string& programFile) {
  RegisterDataFileType(programFile);
  SetDesktopDefault();
}

void RemoveAssociation() {
  UnregisterDataFileType();
  RemoveDesktopDefault();
}

// Either half alone makes the association count as present.
bool IsAssociated() { return IsDataFileTypeRegistered() || IsDesktopDefault(); }

}  // namespace hv
