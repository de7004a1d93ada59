// Whole hvtool processes on 100,000-record catalogues (100 categories and
// one flat level), each against `cat` of the same file into /dev/null:
//   load  hvtool convert of a one-node subtree: load, a tiny write, exit
//   dump  hvtool dump into /dev/null
// Counters: cat_x (the process's CPU time, user and system, ÷ cat's; CPU
// time, so that other work on a shared machine does not move it) and
// peak_MiB (the process's peak resident memory).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/datafile.h"

// Passed to posix_spawn so that each child inherits this process's environment.
extern char** environ;

namespace {

// Despite the comment on Spawn, seconds holds the child's user plus system CPU time from wait4,
// not wall time.
struct TRun {
  double seconds = 0;
  double peakMiB = 0;
};

// Runs argv with stdout into /dev/null; its wall time and peak memory.
TRun Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is redirected; the child's stderr still reaches the terminal.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so args[0] must be a path, as HV_HVTOOL and /bin/cat are.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  // Any spawn failure, signal or nonzero exit aborts the whole bench, so no benchmark reports a
  // run that did not finish.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  TRun run;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  run.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

// With five runs, the sorted times[2] is the median.
double MedianSeconds(const std::vector<std::string>& argv, int runs = 5) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Spawn(argv).seconds);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::map<bool, std::string> gFixtures;

std::string Fixture(bool flat) {
  std::string& name = gFixtures[flat];
  if (!name.empty()) return name;
  name = (std::filesystem::temp_directory_path() /
          ("hvbench-proc-" + std::to_string(getpid()) + (flat ? "-flat" : "-tree") + ".hvt"))
             .string();
  hv::TDataTree tree;
  tree.SetSortType(hv::stNone);
  // Either shape holds 100,000 records: flat has 100,000 top-level entries, while the tree has 100
  // categories of one category node plus 999 entries, 100 × 1,000.
  for (int c = 0; c < (flat ? 100000 : 100); ++c) {
    auto top = std::make_unique<hv::TRegItem>();
    top->Theme = (flat ? "Entry " : "Category ") + std::to_string(c);
    top->RootKey = "HKEY_CURRENT_USER";
    top->Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    top->SetComment("Controls whether this setting is on; the change applies after the next logon.");
    hv::TTreeNode* node = tree.AddMainItem(std::move(top));
    for (int i = 0; !flat && i < 999; ++i) {
      auto entry = std::make_unique<hv::TRegItem>();
      entry->Theme = "Entry " + std::to_string(i);
      entry->RootKey = "HKEY_CURRENT_USER";
      entry->Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
      entry->Parameter = "Value" + std::to_string(i);
      entry->Kind = hv::rvkInteger;
      entry->SetComment("Controls whether this setting is on. 0 turns it off, 1 turns it on.");
      tree.AddSubItem(node, entry);
    }
  }
  tree.SetSortType(hv::stText);
  if (!hv::SaveDataFile(tree, name).ok()) std::abort();
  return name;
}

void BM_Hvtool(benchmark::State& state) {
  const bool flat = state.range(0) != 0;
  const bool dump = state.range(1) != 0;
  const std::string file = Fixture(flat);
  // Written only by convert; it is removed after the loop.
  const std::string out = file + ".part.hvt";
  const std::vector<std::string> command =
      dump ? std::vector<std::string>{HV_HVTOOL, "dump", file}
           : std::vector<std::string>{HV_HVTOOL, "convert", file, out, "--subtree", flat ? "Entry 0" : "Category 0"};
  // cat's median is taken once per argument pair, outside the timed iterations.
  const double cat = MedianSeconds({"/bin/cat", file});
  double total = 0, peak = 0;
  for (auto _ : state) {
    const TRun run = Spawn(command);
    // Under UseManualTime this CPU time becomes the reported iteration time, so the millisecond
    // figures are CPU time too.
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    peak = std::max(peak, run.peakMiB);
  }
  std::filesystem::remove(out);
  // For example, a mean of 300 ms against a cat of 10 ms gives cat_x 30.
  state.counters["cat_x"] = total / static_cast<double>(state.iterations()) / cat;
  state.counters["peak_MiB"] = peak;
}

// Three iterations per shape, since each one spawns a whole process on a 100,000-record file.
BENCHMARK(BM_Hvtool)
    ->ArgNames({"flat", "dump"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the fixture files; the convert output was already removed in BM_Hvtool.
  for (const auto& [flat, file] : gFixtures) std::filesystem::remove(file);
  return 0;
}
