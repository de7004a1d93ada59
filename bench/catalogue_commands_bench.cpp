// The catalogue commands over large catalogues: the text list, the HTM page,
// the live-state report (inspecting every entry in a fresh store) and the
// find walk over every node. Each reports its time per record, so that one
// run of 10,000 and 100,000 records shows whether it grows linearly (the
// "scale" counter: the time for 100,000 over ten times that for 10,000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/datatree.h"
#include "core/listing.h"
#include "core/treesearch.h"
#include "platform/hivestore.h"
#include "registry/inspection.h"
#include "registry/livereport.h"
#include "registry/ntregistry.h"

namespace {

using hv::TDataTree;
using hv::TRegItem;

// 100 categories of n/100 entries each, half of them set in the store.
void Build(TDataTree& tree, int n) {
  tree.SetSortType(hv::stNone);
  for (int c = 0; c < 100; ++c) {
    auto category = std::make_unique<TRegItem>();
    category->Theme = "Category " + std::to_string(c);
    hv::TTreeNode* node = tree.AddMainItem(std::move(category));
    for (int i = 0; i < n / 100 - 1; ++i) {
      auto item = std::make_unique<TRegItem>();
      item->Theme = "Entry " + std::to_string(i);
      item->Version = "4";
      item->RootKey = "HKEY_CURRENT_USER";
      item->Key = "Software\\Bench\\Category" + std::to_string(c);
      item->Parameter = "Value" + std::to_string(i);
      item->Kind = hv::rvkString;
      item->SetComment("What the setting " + std::to_string(i) + " of category " + std::to_string(c) + " does.");
      tree.AddSubItem(node, item);
    }
  }
  tree.SetSortType(hv::stText);
}

// Made once per size, before any timing, in one transaction: value by value
// the hive would be rewritten 50,000 times.
std::shared_ptr<hv::RegistryBackend> Store(int n) {
  static std::map<int, std::shared_ptr<hv::THiveStore>> stores;
  auto& store = stores[n];
  if (store) return store;
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("hvbench-store-" + std::to_string(getpid()) + "-" + std::to_string(n)))
          .string();
  std::filesystem::create_directories(folder);
  std::string error;
  store = hv::OpenHiveStore(folder, &error);
  store->BeginTransaction();
  {
    hv::TNTRegistry reg(store);
    for (int c = 0; c < 100; ++c) {
      reg.OpenKey("\\Software\\Bench\\Category" + std::to_string(c), true);
      for (int i = 0; i < n / 100; i += 2) reg.WriteString("Value" + std::to_string(i), "set");
    }
  }
  store->CommitTransaction();
  return store;
}

const TDataTree& Catalogue(int n) {
  static std::map<int, std::unique_ptr<TDataTree>> trees;
  auto& tree = trees[n];
  if (!tree) {
    tree = std::make_unique<TDataTree>();
    Build(*tree, n);
  }
  return *tree;
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const std::function<void(int)>& run) {
  const int n = static_cast<int>(state.range(0));
  Catalogue(n);
  double total = 0;
  for (auto _ : state) total += Seconds([&] { run(n); });
  state.counters["us_per_record"] = total / static_cast<double>(state.iterations()) / n * 1e6;
  if (n > 10000) {
    Catalogue(10000);
    const double small = Seconds([&] { run(10000); });
    const double large = Seconds([&] { run(n); });
    state.counters["scale"] = large / (small * (n / 10000.0));
  }
}

void BM_ListText(benchmark::State& state) {
  Report(state, [](int n) { benchmark::DoNotOptimize(hv::ItemListText(Catalogue(n))); });
}
void BM_ListPage(benchmark::State& state) {
  Report(state, [](int n) { benchmark::DoNotOptimize(hv::ItemPageText(Catalogue(n))); });
}
void BM_LiveReport(benchmark::State& state) {
  Store(10000);
  Store(static_cast<int>(state.range(0)));
  Report(state, [](int n) {
    hv::TNTRegistry registry(Store(n));
    hv::TEntryInspector inspector(registry, [](int k) { return "M" + std::to_string(k); });
    const hv::TLiveReport report = hv::CollectLiveReport(Catalogue(n), inspector);
    benchmark::DoNotOptimize(hv::LiveReportPage(report, [](int k) { return "M" + std::to_string(k); }));
  });
}
void BM_FindEveryMatch(benchmark::State& state) {
  Report(state, [](int n) {
    const TDataTree& tree = Catalogue(n);
    hv::TTreeSearch search(tree);
    hv::TFindOptions options;
    options.text = "ENTRY 1";  // about one entry in nine matches
    hv::TTreeNode* selected = tree.First();
    search.Start(hv::TSearchMode::Category, selected);
    std::size_t found = 0;
    for (auto r = search.FindNext(options, selected); r.found; r = search.FindNext(options, selected)) {
      selected = r.found;
      ++found;
    }
    benchmark::DoNotOptimize(found);
  });
}

BENCHMARK(BM_ListText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveReport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryMatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
