// Load and save of data files: 10,000 and 100,000 records, as 100
// categories of N entries and as one flat level, binary and text, and the
// JSON dump of a loaded tree.
//
// Every load figure is a pair with reading the same bytes without parsing;
// the counters give the ratios so that one run shows them:
//   read_x   load (or dump) time ÷ time to read the same file
//   binary_x text load ÷ binary load of the same catalogue
//   scale    100,000-record load ÷ 10,000-record load of the same shape
//            (10 is linear)
//   tree_MiB heap the loaded tree holds
// Ratios are of the thread's CPU time, so that other work on a shared
// machine does not move them; the files are read from the page cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ctime>
#include <malloc.h>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "core/arena.h"
#include "core/datafile.h"
#include "core/textfile.h"
#include "core/treejson.h"

namespace {

using hv::TDataTree;
using hv::TRegItem;

std::unique_ptr<TRegItem> MakeEntry(const std::string& theme, const std::string& path) {
  auto item = std::make_unique<TRegItem>();
  item->Theme = theme;
  item->Path = path;
  item->Version = "4";
  item->RootKey = "HKEY_CURRENT_USER";
  item->Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
  item->Parameter = "Value" + theme;
  item->Kind = hv::rvkInteger;
  item->Systems = hv::sysWin95 | hv::sysWin98;
  item->SetComment("Controls whether the setting named " + theme +
                   " is on. 0 turns it off, 1 turns it on; the change applies after the next logon.");
  return item;
}

// flat: one level of n entries; otherwise 100 categories of n/100 entries.
void Build(TDataTree& tree, int n, bool flat) {
  tree.SetSortType(hv::stNone);
  if (flat) {
    for (int i = 0; i < n; ++i) tree.AddMainItem(MakeEntry("Entry " + std::to_string(n - i), "\\"));
  } else {
    const int perCategory = n / 100;
    for (int c = 0; c < 100; ++c) {
      auto category = std::make_unique<TRegItem>();
      category->Theme = "Category " + std::to_string(c);
      hv::TTreeNode* node = tree.AddMainItem(std::move(category));
      for (int i = 0; i < perCategory - 1; ++i) {
        auto entry = MakeEntry("Entry " + std::to_string(perCategory - i), "");
        tree.AddSubItem(node, entry);
      }
    }
  }
  tree.SetSortType(hv::stText);
}

std::map<std::tuple<int, bool, bool>, std::string> gFixtures;

// The same catalogue as a binary or a text data file, written once per run.
std::string FixtureFile(int n, bool flat, bool text = false) {
  auto& name = gFixtures[{n, flat, text}];
  if (name.empty()) {
    name = (std::filesystem::temp_directory_path() /
            ("hvbench-" + std::to_string(getpid()) + "-" + std::to_string(n) + (flat ? "-flat" : "-tree") +
             (text ? ".txt" : ".hvt")))
               .string();
    TDataTree tree;
    Build(tree, n, flat);
    const bool ok = text ? hv::SaveTextFile(tree, name).ok() : hv::SaveDataFile(tree, name).ok();
    if (!ok) std::abort();
  }
  return name;
}

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& run) {
  const double start = CpuNow();
  run();
  return CpuNow() - start;
}

// The median of a few runs: the machine may be busy with other work.
double MedianSeconds(const std::function<void()>& run, int runs = 5) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Seconds(run));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void ReadFile(const std::string& file) {
  static std::vector<char> buffer(1 << 16);
  std::FILE* f = std::fopen(file.c_str(), "rb");
  std::size_t total = 0, got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += got;
  std::fclose(f);
  benchmark::DoNotOptimize(total);
}

// A whole load as a program does it: the tree is made, loaded and freed.
void LoadOnce(const std::string& file, bool text) {
  TDataTree tree;
  const bool ok = text ? hv::LoadTextFile(tree, false, file).ok() : hv::LoadDataFile(tree, false, file).ok();
  if (!ok) std::abort();
  benchmark::DoNotOptimize(tree.Count());
}

// Heap bytes in use by what is not waiting for reuse: large blocks are
// mapped apart from the heap and count too, and chunks that released trees
// left for the next one do not (a tree that takes them makes them count).
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) - static_cast<double>(hv::TArena::SpareBytes());
}

// Runs the benchmark loop over run(), and gives its mean time per iteration.
double TimedLoop(benchmark::State& state, const std::function<void()>& run) {
  double total = 0;
  for (auto _ : state) total += Seconds(run);
  return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

void BM_ReadBytes(benchmark::State& state) {
  const std::string file = FixtureFile(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) ReadFile(file);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_Load(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool flat = state.range(1) != 0;
  const std::string file = FixtureFile(n, flat);
  const double read = MedianSeconds([&] { ReadFile(file); });
  const double load = TimedLoop(state, [&] { LoadOnce(file, false); });
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
  state.counters["read_x"] = load / read;
  if (n > 10000) {
    const std::string small = FixtureFile(10000, flat);
    state.counters["scale"] = load / MedianSeconds([&] { LoadOnce(small, false); });
  }
  // The heap a loaded tree holds, measured outside the timed runs.
  const double before = HeapInUse();
  {
    TDataTree tree;
    hv::LoadDataFile(tree, false, file);
    state.counters["tree_MiB"] = (HeapInUse() - before) / (1024.0 * 1024.0);
  }
}

void BM_LoadText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool flat = state.range(1) != 0;
  const std::string file = FixtureFile(n, flat, true);
  const std::string binary = FixtureFile(n, flat);
  const double read = MedianSeconds([&] { ReadFile(file); });
  const double load = TimedLoop(state, [&] { LoadOnce(file, true); });
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
  state.counters["read_x"] = load / read;
  state.counters["binary_x"] = load / MedianSeconds([&] { LoadOnce(binary, false); }, 3);
  if (n > 10000) {
    const std::string small = FixtureFile(10000, flat, true);
    state.counters["scale"] = load / MedianSeconds([&] { LoadOnce(small, true); });
  }
}

// hvtool dump in process: load the binary file and write its JSON to /dev/null.
void BM_Dump(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool flat = state.range(1) != 0;
  const std::string file = FixtureFile(n, flat);
  const double read = MedianSeconds([&] { ReadFile(file); });
  std::FILE* sink = std::fopen("/dev/null", "wb");
  const double dump = TimedLoop(state, [&] {
    TDataTree tree;
    if (!hv::LoadDataFile(tree, false, file).ok()) std::abort();
    if (!hv::WriteTreeJson(tree, sink)) std::abort();
  });
  std::fclose(sink);
  state.counters["read_x"] = dump / read;
}

void BM_Save(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TDataTree tree;
  Build(tree, n, state.range(1) != 0);
  const std::string file = FixtureFile(n, state.range(1) != 0) + ".out";
  for (auto _ : state) {
    if (!hv::SaveDataFile(tree, file).ok()) state.SkipWithError("save failed");
  }
  std::filesystem::remove(file);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n + 1) * 1582);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"records", "flat"});
  for (int n : {10000, 100000})
    for (int flat : {0, 1}) b->Args({n, flat});
  b->Unit(benchmark::kMillisecond);
}

void ReadShapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"records", "flat", "text"});
  for (int text : {0, 1})
    for (int n : {10000, 100000})
      for (int flat : {0, 1}) b->Args({n, flat, text});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadBytes)->Apply(ReadShapes);
BENCHMARK(BM_Load)->Apply(Shapes);
BENCHMARK(BM_LoadText)->Apply(Shapes);
BENCHMARK(BM_Dump)->Apply(Shapes);
BENCHMARK(BM_Save)->Apply(Shapes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The fixtures live in the temporary folder only for this run.
  for (const auto& [shape, file] : gFixtures) std::filesystem::remove(file);
  return 0;
}
