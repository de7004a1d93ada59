// The tree view over a large catalogue: loading 100,000 records into a tree
// that a QTreeView shows, and walking every row as the view would. The load
// reports view_x: its time ÷ the same load into a tree no view shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/datafile.h"
#include "shell/treemodel.h"

namespace {

using hv::TDataTree;

std::string WriteCatalogue(int categories, int perCategory) {
  TDataTree tree;
  tree.SetSortType(hv::stNone);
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
