// Load and save of binary data files: 10,000 and 100,000 records, as 100
// categories of N entries and as one flat level. BM_ReadBytes reads the same
// files without parsing, as the yardstick for the load figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/datafile.h"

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

std::map<std::pair<int, bool>, std::string> gFixtures;

std::string FixtureFile(int n, bool flat) {
  auto& name = gFixtures[{n, flat}];
  if (name.empty()) {
    name = (std::filesystem::temp_directory_path() /
            ("hvbench-" + std::to_string(getpid()) + "-" + std::to_string(n) + (flat ? "-flat" : "-tree") + ".hvt"))
               .string();
    TDataTree tree;
    Build(tree, n, flat);
    if (!hv::SaveDataFile(tree, name).ok()) std::abort();
  }
  return name;
}

// Heap bytes in use: what the loaded tree holds, whatever malloc kept from earlier runs.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_Load(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool flat = state.range(1) != 0;
  const std::string file = FixtureFile(n, flat);
  std::size_t treeBytes = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    TDataTree tree;
    if (!hv::LoadDataFile(tree, false, file).ok()) state.SkipWithError("load failed");
    treeBytes = HeapInUse() - before;
    benchmark::DoNotOptimize(tree.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
  state.counters["tree_MiB"] = static_cast<double>(treeBytes) / (1024.0 * 1024.0);
}

void BM_ReadBytes(benchmark::State& state) {
  const std::string file = FixtureFile(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::size_t total = 0, got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += got;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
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

BENCHMARK(BM_ReadBytes)->Apply(Shapes);
BENCHMARK(BM_Load)->Apply(Shapes);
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
