// The tree view over a large catalogue: loading 100,000 records into a tree
// that a QTreeView shows, and walking every row as the view would. The load
// reports view_x: its time ÷ the same load into a tree no view shows.
//
// The window's start with a catalogue: as in the window, the tree's model
// and a shown view are there before the load (made untimed: an empty
// window costs the same whatever it will show); timed are the load, the
// first node selected and scrolled to, and the view laid out and painted.
// hvtool_x is that time ÷ hvtool's load of the same file (a fresh tree
// loaded), both the thread's CPU time, so that other work on a shared
// machine does not move them. The catalogue is written unsorted, as
// hvtool_bench's is not, so that the load sorts every level.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/datafile.h"
#include "shell/treemodel.h"

namespace {

using hv::TDataTree;

// categories 0: one flat level of perCategory records.
std::string WriteCatalogue(int categories, int perCategory) {
  TDataTree tree;
  tree.SetSortType(hv::stNone);
  for (int i = 0; categories == 0 && i < perCategory; ++i) {
    auto entry = std::make_unique<hv::TRegItem>();
    entry->Theme = "Entry " + std::to_string(perCategory - i);
    entry->RootKey = "HKEY_CURRENT_USER";
    entry->Key = "Software\\Bench";
    entry->Kind = hv::rvkString;
    tree.AddMainItem(std::move(entry));
  }
  for (int c = 0; c < categories; ++c) {
    auto category = std::make_unique<hv::TRegItem>();
    category->Theme = "Category " + std::to_string(c);
    hv::TTreeNode* node = tree.AddMainItem(std::move(category));
    for (int i = 0; i < perCategory; ++i) {
      auto entry = std::make_unique<hv::TRegItem>();
      entry->Theme = "Entry " + std::to_string(perCategory - i);
      entry->RootKey = "HKEY_CURRENT_USER";
      entry->Key = "Software\\Bench";
      entry->Kind = hv::rvkString;
      tree.AddSubItem(node, entry);
    }
  }
  const std::string file =
      (std::filesystem::temp_directory_path() / ("hvbench-view-" + std::to_string(getpid()) + ".hvt")).string();
  if (!hv::SaveDataFile(tree, file).ok()) std::abort();
  return file;
}

// A load replaces the tree under a live view: one model reset.
void BM_LoadIntoShownTree(benchmark::State& state) {
  const std::string file = WriteCatalogue(100, static_cast<int>(state.range(0)) / 100);
  using Clock = std::chrono::steady_clock;
  // The same load (over a loaded tree, as in the view) without a view: median of 5.
  std::vector<double> plain;
  {
    TDataTree bare;
    for (int i = 0; i < 6; ++i) {
      const auto start = Clock::now();
      if (!hv::LoadDataFile(bare, false, file).ok()) std::abort();
      if (i > 0) plain.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  std::sort(plain.begin(), plain.end());
  TDataTree tree;
  hv::TDataTreeModel model(tree);
  QTreeView view;
  view.setUniformRowHeights(true);
  view.setModel(&model);
  view.resize(400, 600);
  view.show();
  double shown = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!hv::LoadDataFile(tree, false, file).ok()) state.SkipWithError("load failed");
    QApplication::processEvents();  // the view lays itself out again
    shown += std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::filesystem::remove(file);
  state.counters["nodes"] = static_cast<double>(tree.Count());
  state.counters["view_x"] = shown / static_cast<double>(state.iterations()) / plain[plain.size() / 2];
}

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// run's CPU time; after() runs untimed (what goes out of scope there is freed).
double CpuSeconds(const std::function<std::function<void()>()>& run) {
  const double start = CpuNow();
  const std::function<void()> after = run();
  const double seconds = CpuNow() - start;
  after();
  return seconds;
}

double MedianOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_WindowStart(benchmark::State& state) {
  const bool flat = state.range(0) != 0;
  const std::string file = flat ? WriteCatalogue(0, 100000) : WriteCatalogue(100, 999);
  std::vector<double> loads, starts;
  // hvtool's load, taken in turn with the start (first every other time) so
  // that both see the same machine and the same state of the heap: a fresh
  // tree, the file loaded; the tree goes untimed.
  auto hvtoolLoad = [&] {
    loads.push_back(CpuSeconds([&] {
      auto tree = std::make_shared<TDataTree>();
      if (!hv::LoadDataFile(*tree, false, file).ok()) std::abort();
      return [tree] {};
    }));
  };
  for (auto _ : state) {
    if (starts.size() % 2 == 0) hvtoolLoad();
    auto tree = std::make_shared<TDataTree>();
    auto model = std::make_shared<hv::TDataTreeModel>(*tree);
    auto view = std::make_shared<QTreeView>();
    view->setUniformRowHeights(true);
    view->setModel(model.get());
    view->resize(400, 600);
    view->show();
    QApplication::processEvents();
    const double seconds = CpuSeconds([&] {
      if (!hv::LoadDataFile(*tree, false, file).ok()) std::abort();
      const QModelIndex first = model->IndexOf(tree->First());
      view->setCurrentIndex(first);
      view->scrollTo(first);
      QApplication::processEvents();
      return [&] {
        view.reset();
        model.reset();
        tree.reset();
      };
    });
    state.SetIterationTime(seconds);
    starts.push_back(seconds);
    if (starts.size() % 2 == 0) hvtoolLoad();
  }
  std::filesystem::remove(file);
  state.counters["hvtool_x"] = MedianOf(starts) / MedianOf(loads);
}

// Every index and caption, as a view walking the whole tree asks for them.
void BM_WalkEveryRow(benchmark::State& state) {
  const std::string file = WriteCatalogue(100, static_cast<int>(state.range(0)) / 100);
  TDataTree tree;
  hv::TDataTreeModel model(tree);
  if (!hv::LoadDataFile(tree, false, file).ok()) std::abort();
  std::filesystem::remove(file);
  for (auto _ : state) {
    std::size_t characters = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
      const QModelIndex top = model.index(r, 0);
      for (int c = 0; c < model.rowCount(top); ++c)
        characters += static_cast<std::size_t>(model.data(model.index(c, 0, top)).toString().size());
    }
    benchmark::DoNotOptimize(characters);
  }
}

BENCHMARK(BM_LoadIntoShownTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowStart)->ArgName("flat")->Arg(0)->Arg(1)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkEveryRow)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
