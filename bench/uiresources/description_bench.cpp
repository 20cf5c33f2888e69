// Reading, laying out and hovering a generated description of about 300 resources.
#include "tests/uiresources/describe_sample.h"
#include "uiresources/Z3DResourceListImpl.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Lives at namespace scope because Setup stores its address in Lib(), which still uses it after
// Setup has returned.
SZ3DHostBlock gHost;

// Builds the description on the first call and returns the same string afterwards, so the
// benchmarks all read identical text.
const std::string& Sample() {
  static const std::string d = z3dsample::Description(7);
  return d;
}

void Setup() {
  z3d::gTraceEnabled = false;
  gHost.mWidth = 1024;
  gHost.mHeight = 768;
  z3d::Lib().host = &gHost;
}

void BM_ReadDescription(benchmark::State& state) {
  Setup();
  size_t resources = 0;
  for (auto _ : state) {
    // A new list each round, so its construction and destruction are timed with the reading.
    // Lib().list has to be pointed at it again each time.
    z3d::CZ3DResourceList list;
    z3d::Lib().list = &list;
    list.ReadFromBuffer("bench/main.r3d", Sample());
    resources = list.mResources.size();
    benchmark::DoNotOptimize(list.mRoot);
  }
  state.counters["resources"] = static_cast<double>(resources);
}
BENCHMARK(BM_ReadDescription)->Unit(benchmark::kMicrosecond);

void BM_LayoutTree(benchmark::State& state) {
  Setup();
  z3d::CZ3DResourceList list;
  z3d::Lib().list = &list;
  list.ReadFromBuffer("bench/main.r3d", Sample());
  // Reading was done before the loop, so only the repeated Adjust of one tree is timed.
  for (auto _ : state) {
    list.Adjust();
    benchmark::DoNotOptimize(list.mRoot);
  }
  state.counters["resources"] = static_cast<double>(list.mResources.size());
}
BENCHMARK(BM_LayoutTree)->Unit(benchmark::kMicrosecond);

// One mouse move: the layout of the drawing (without drawing) and the hit walk.
void BM_HoverAt(benchmark::State& state) {
  Setup();
  z3d::CZ3DResourceList list;
  z3d::Lib().list = &list;
  list.ReadFromBuffer("bench/main.r3d", Sample());
  int i = 0;
  for (auto _ : state) {
    // Steps the point across x 40 to 939 and y 24 to 283, inside the 1024 by 768 host: i = 25
    // gives x = 65, y = 89.
    benchmark::DoNotOptimize(list.HoverAt(40 + (i * 37) % 900, 24 + (i * 13) % 260));
    ++i;
  }
  state.counters["resources"] = static_cast<double>(list.mResources.size());
}
BENCHMARK(BM_HoverAt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
