#pragma once
// Taking changes back from the day's backup file, one command at a time.
// Every command that changes the registry opens a TUndoStep: each record it
// puts in front of the backup file then follows a comment line naming the
// step ("; hivetrimmer step ..."), which importers skip. The newest step's
// records are the lines from the first such line to the next; records
// without one (older files, other programs) are a step each.
#include <string>
#include <string_view>
#include <vector>

#include "lang/textnumbers.h"
#include "platform/regbackend.h"

namespace hv {

// "backup_MM_DD_YYYY.reg" for the given date, and for today's local date.
std::string BackupFileName(int year, int month, int day);
std::string BackupFileNameForToday();

inline constexpr std::string_view kUndoStepMarker = "; hivetrimmer step ";

// While one is alive (per thread), the records written belong to one step.
class TUndoStep {
 public:
  TUndoStep();
  ~TUndoStep();
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;
  // The marker line of the step open now, or empty.
  static std::string CurrentMarker();

 private:
  std::string previous_;
};

// The backup file's steps, newest first.
struct TUndoStepText {
  std::string marker;   // its marker line, empty for an unmarked record
  std::string records;  // its record lines, each ended by CR LF
};
struct TUndoSteps {
  std::vector<TUndoStepText> steps;
};
TUndoSteps SplitUndoSteps(std::string_view fileText);

// Whether the file holds a record to take back (false for a missing file).
bool HasUndoRecord(const std::string& fileName);

struct TUndoResult {
  bool ok = false;
  std::size_t undone = 0;  // steps taken back
  std::string error;       // why nothing was taken back
};

// Applies the newest `steps` steps (all of them when steps is 0) to
// registry as one change, and only once that succeeded replaces the file
// with the steps left, still importable by any registry editor. A failure
// leaves the registry and the file as they were.
TUndoResult UndoSteps(const std::string& fileName, RegistryBackend& registry, std::size_t steps);

}  // namespace hv
