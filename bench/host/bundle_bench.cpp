// Serving from the real embedded bundle: one request for the largest script, and every file once.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bundle/serve.hpp"

namespace {

using lumora::bundle::embedded_table;
using lumora::bundle::Entry;
using lumora::bundle::serve_asset;

// Times serve_asset on the table embedded in the program in two ways: repeatedly for one script,
// and in passes over all keys where one iteration is the whole bundle. The script is the entry
// with the greatest size among keys ending in .js, the earlier one on a tie, and it is picked
// before timing starts.
const Entry& largest_script() {
  const auto& entries = embedded_table().entries;
  const Entry* best = nullptr;
  for (const auto& e : entries) {
    if (e.key.ends_with(".js") && (!best || e.size > best->size)) best = &e;
  }
  return *best;
}

void BM_ServeLargestScript(benchmark::State& state) {
  const Entry& script = largest_script();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto asset = serve_asset(embedded_table(), script.key);
    // Overwritten rather than summed: it holds the size of one answer, which the label shows and
    // the throughput below multiplies by the iteration count.
    bytes = asset->body.size();
    benchmark::DoNotOptimize(asset);
  }
  state.SetLabel(std::string(script.key) + " (" + std::to_string(bytes) + " bytes), goal < 1.5 ms");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ServeLargestScript)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ServeWholeBundle(benchmark::State& state) {
  const auto& entries = embedded_table().entries;
  for (auto _ : state) {
    for (const auto& e : entries) benchmark::DoNotOptimize(serve_asset(embedded_table(), e.key));
  }
  state.SetLabel(std::to_string(entries.size()) + " files, goal < 10 ms");
}
BENCHMARK(BM_ServeWholeBundle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
