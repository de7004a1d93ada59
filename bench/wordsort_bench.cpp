// Word-sort keys and comparisons on captions like a catalogue's.
#include "platform/wordsort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Captions of two to five words, with the odd accent, hyphen and digit.
std::vector<std::string> Captions(std::size_t count) {
  // Some words carry bytes outside ASCII; one literal is split after its escapes because the
  // following e, itself a hex digit, would otherwise be read into the last escape.
  static const char* const kWords[] = {
      "Show",     "hidden",  "files",   "Desktop", "Start",       "menu",     "Control", "Panel",
      "Explorer", "Network", "drive",   "Windows", "re-enable",   "Caf\xE9",  "Gr\xF6\xDF" "e",
      "Task",     "bar",     "icons",   "don't",   "Print",       "Manager",  "Font",    "cache",
      "logon",    "Screen",  "saver",   "Mouse",   "\xC4nderung", "Internet", "Proxy",   "95",
      "NT",       "2000",    "XP",      "(all)",   "user's",      "Shortcut", "arrow",   "Recycle"};
  std::vector<std::string> captions;
  captions.reserve(count);
  uint32_t state = 12345;
  // A linear congruential generator with a fixed seed, wrapping modulo 2^32 in uint32_t, so every
  // run builds the same captions; callers take the top bits (>> 16) because the low bits of such a
  // generator repeat with short periods.
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (std::size_t i = 0; i < count; ++i) {
    std::string caption;
    // 2 plus a value in 0..3, so each caption has two to five words.
    const int words = 2 + static_cast<int>((next() >> 16) % 4);
    for (int w = 0; w < words; ++w) {
      if (w) caption += ' ';
      caption += kWords[(next() >> 16) % std::size(kWords)];
    }
    captions.push_back(std::move(caption));
  }
  return captions;
}

void BM_WordSortKey(benchmark::State& state) {
  const auto captions = Captions(1000);
  std::size_t i = 0;
  for (auto _ : state) {
    // i cycles through all 1000 captions, so every caption is measured in turn.
    benchmark::DoNotOptimize(hv::WordSortKey(captions[i]));
    i = (i + 1) % captions.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordSortKey);

void BM_WordSortCompare(benchmark::State& state) {
  const auto captions = Captions(1000);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hv::WordSortCompare(captions[i], captions[i + 1]));
    // Modulo size - 1 keeps i + 1 in range: with 1000 captions i runs 0..998, comparing 998 with
    // 999, then wrapping to compare 0 with 1.
    i = (i + 1) % (captions.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordSortCompare);

// What sorting one level of the data tree costs: a key per caption, then a
// stable sort on the keys.
void BM_SortCaptionsByKey(benchmark::State& state) {
  const auto captions = Captions(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(captions.size());
    // Each key carries its caption's index and the sort compares keys only, so captions with equal
    // keys keep their input order.
    for (std::size_t i = 0; i < captions.size(); ++i) keyed.emplace_back(hv::WordSortKey(captions[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keyed.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortCaptionsByKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
