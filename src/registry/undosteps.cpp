/*
 * Groups the backup file's records into undo steps and takes the newest ones back. A TUndoStep
 * sets a thread-local marker line, which the record writer reads through CurrentMarker, so the
 * records written while it lives share one marker. SplitUndoSteps reads those markers back newest
 * first, and each unmarked record becomes its own step. UndoSteps joins the chosen steps into one
 * REGEDIT4 text and applies it, and only then rewrites the file with the remaining steps.
 */
#include "registry/undosteps.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/textrules.h"
#include "platform/plainfile.h"
#include "platform/safefile.h"
#include "registry/regfile_import.h"
#include "registry/regfile_reader.h"
#include "registry/regfile_writer.h"
#include "registry/undorecord.h"

namespace hv {
namespace {

// The marker of the innermost live TUndoStep on this thread, or empty when none is open.
thread_local std::string currentMarker;

// Unique across the program's runs and every process writing the same file.
std::string NewStepName() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  char name[64];
  // Joins microseconds since the epoch, the process id and a per-process counter with dashes. The
  // counter separates steps that one process begins in the same microsecond.
  std::snprintf(name, sizeof name, "%lld-%d-%u", micros, static_cast<int>(::getpid()), ++counter);
  return name;
}

bool IsMarker(std::string_view line) { return line.starts_with(kUndoStepMarker); }
bool IsBlank(std::string_view line) { return Trim(line).empty(); }

}  // namespace

std::string BackupFileName(int year, int month, int day) {
  char name[48];
  std::snprintf(name, sizeof name, "backup_%02d_%02d_%04d.reg", month, day, year);
  return name;
}

std::string BackupFileNameForToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return BackupFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Each step saves the marker it replaces and the destructor restores it, so nested steps unwind in
// order.
TUndoStep::TUndoStep() : previous_(currentMarker) { currentMarker = std::string(kUndoStepMarker) + NewStepName(); }
TUndoStep::~TUndoStep() { currentMarker = previous_; }
std::string TUndoStep::CurrentMarker() { return currentMarker; }

TUndoSteps SplitUndoSteps(std::string_view fileText) {
  const std::vector<std::string_view> lines = BackupLines(fileText);
  std::size_t i = 0;
  while (i < lines.size() && !IsBackupHeaderLine(lines[i])) ++i;
  // With no header, i stops at lines.size(), so this steps past the end and a headerless file
  // yields no steps.
  ++i;  // the lines after the (first) header
  TUndoSteps result;
  while (i < lines.size()) {
    while (i < lines.size() && IsBlank(lines[i])) ++i;
    if (i >= lines.size()) break;
    TUndoStepText step;
    std::string stepText;
    if (IsMarker(lines[i])) {
      // A marked step runs to the next marker line of another step.
      step.marker = std::string(lines[i]);
      // Lines equal to this step's own marker are dropped, so a repeat of it further down neither
      // ends nor splits the step.
      while (i < lines.size() && !(IsMarker(lines[i]) && lines[i] != step.marker)) {
        if (lines[i] != step.marker) stepText.append(lines[i]).append(kRegLineEnd);
        ++i;
      }
    } else {
      // An unmarked record runs to the next blank line.
      while (i < lines.size() && !IsBlank(lines[i]) && !IsMarker(lines[i]))
        stepText.append(lines[i++]).append(kRegLineEnd);
    }
    // Joined files repeat the header; it is no part of a step.
    for (std::string_view line : BackupLines(stepText))
      if (!IsBackupHeaderLine(line) && !IsBlank(line)) step.records.append(line).append(kRegLineEnd);
    // A step left with only header and blank lines is not kept.
    if (!step.records.empty()) result.steps.push_back(std::move(step));
  }
  return result;
}

bool HasUndoRecord(const std::string& fileName) {
  std::string text, error;
  return ReadPlainFile(fileName, kRegFileLimit, &text, &error) && !SplitUndoSteps(text).steps.empty();
}

TUndoResult UndoSteps(const std::string& fileName, RegistryBackend& registry, std::size_t steps) {
  TUndoResult result;
  std::string text;
  if (!ReadPlainFile(fileName, kRegFileLimit, &text, &result.error)) return result;
  const TUndoSteps all = SplitUndoSteps(text);
  if (all.steps.empty()) {
    result.error = fileName + " holds no change to take back";
    return result;
  }
  // Zero or too many means all of them: with 5 steps, 0 or 7 gives 5, and 2 gives 2.
  const std::size_t count = steps == 0 || steps > all.steps.size() ? all.steps.size() : steps;

  std::string undo(kRegedit4Header);
  undo.append(kRegLineEnd);
  // All chosen steps form one text, so a parse error in any of them stops the undo before
  // ApplyRegFile runs.
  for (std::size_t k = 0; k < count; ++k) undo.append(kRegLineEnd).append(all.steps[k].records);
  TRegFile file;
  TRegFileError error;
  if (!ParseRegFile(undo, fileName, &file, &error) || !ApplyRegFile(file, fileName, registry, &error)) {
    result.error = error.Text();
    return result;
  }

  // The registry is back; now the steps taken go from the file. The rest
  // keeps its markers and stays importable.
  std::string rest(kRegedit4Header);
  rest.append(kRegLineEnd);
  for (std::size_t k = count; k < all.steps.size(); ++k) {
    rest.append(kRegLineEnd);
    // Each kept step gets its marker back, so a later split groups its records the same way.
    if (!all.steps[k].marker.empty()) rest.append(all.steps[k].marker).append(kRegLineEnd);
    rest.append(all.steps[k].records);
  }
  TSafeFileWriter out;
  if (!out.Open(fileName) || !out.Write(rest) || !out.Commit()) {
    // undone still reports the steps applied, while ok stays false.
    result.error = out.Error() + " (the registry change was made; the backup file still lists it)";
    result.undone = count;
    return result;
  }
  result.ok = true;
  result.undone = count;
  return result;
}

}  // namespace hv
