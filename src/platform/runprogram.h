#pragma once
// Runs a helper program of the desktop (xdg-mime and the like) and waits for
// it: no shell, standard input empty, standard error dropped.
#include <string>
#include <vector>

namespace hv {

struct TProgramRun {
  bool started = false;  // false: not found on PATH or not executable
  int status = -1;       // the exit status; -1 when it did not exit normally
  std::string out;       // what it wrote to standard output
};

// argv[0] is looked up on PATH.
TProgramRun RunAndWait(const std::vector<std::string>& argv);

}  // namespace hv
