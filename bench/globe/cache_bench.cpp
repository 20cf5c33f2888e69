// The time of a lookup in the tile disk cache "cache.dat": a small cache against caches of 64 MiB,
// of tiles of a usual size (about 20 KiB) and of very small records (the most index entries 64 MiB
// can hold). A lookup should cost the same whatever the cache holds.
//
//   Contains: the index alone; Load: the index, opening the file and reading the record's lengths
//   (no picture is decoded).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "globe/CacheList.h"

namespace {

// Keys of neighbouring tiles, block by block over a few levels, as a user's travels leave them.
SCacheEntry KeyOf(int i) {
  SCacheEntry k;
  k.level = 5 + i % 5;
  k.x = 1000 + (i / 5) % 64;
  k.y = 500 + (i / 5) / 64;
  k.type = SCacheEntry::kTypeTile;
  k.combi = 2;
  return k;
}

struct SCacheFile {
  std::string dir;
  std::string path;
  int records = 0;
  std::unique_ptr<CCacheList> cache;
};

std::vector<std::unique_ptr<SCacheFile>> made;

// A cache file of about totalBytes in records of recordBytes, made once per shape.
SCacheFile& CacheOf(long long totalBytes, int recordBytes) {
  for (auto& m : made) {
    if (m->records == static_cast<int>(totalBytes / recordBytes)) return *m;
  }
  auto c = std::make_unique<SCacheFile>();
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/terrax-cache-bench-XXXXXX";
  c->dir = mkdtemp(&templ[0]) ? templ : std::string("/tmp");
  c->path = c->dir + "/cache.dat";
  c->records = static_cast<int>(totalBytes / recordBytes);
  FILE* f = std::fopen(c->path.c_str(), "wb");
  std::vector<unsigned char> record(static_cast<size_t>(recordBytes), 'p');
  const uint32_t length = static_cast<uint32_t>(recordBytes);
  const uint32_t jpeg = length - CCacheList::kHeaderSize - 8;
  for (int i = 0; f && i < c->records; ++i) {
    for (int b = 0; b < 4; ++b) record[b] = static_cast<unsigned char>(length >> (8 * b));
    KeyOf(i).Store(record.data() + 4);
    for (int b = 0; b < 4; ++b) record[36 + b] = static_cast<unsigned char>(jpeg >> (8 * b));
    for (int b = 0; b < 4; ++b) record[40 + b] = 0;
    std::fwrite(record.data(), 1, record.size(), f);
  }
  if (f) std::fclose(f);
  c->cache = std::make_unique<CCacheList>();
  c->cache->Init(c->path.c_str());
  made.push_back(std::move(c));
  return *made.back();
}

void Shape(benchmark::State& state, SCacheFile& c) {
  state.counters["records"] = c.cache->Count();
  state.counters["MiB"] = static_cast<double>(c.records) * state.range(1) / (1 << 20);
}

void BM_Contains(benchmark::State& state) {
  SCacheFile& c = CacheOf(state.range(0), static_cast<int>(state.range(1)));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.cache->Contains(KeyOf(i)));
    i = (i + 7919) % c.records;
  }
  Shape(state, c);
}

void BM_Load(benchmark::State& state) {
  SCacheFile& c = CacheOf(state.range(0), static_cast<int>(state.range(1)));
  CDebug log;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.cache->Load(KeyOf(i), nullptr, nullptr, log));
    i = (i + 7919) % c.records;
  }
  Shape(state, c);
}

void BM_Miss(benchmark::State& state) {
  SCacheFile& c = CacheOf(state.range(0), static_cast<int>(state.range(1)));
  SCacheEntry missing = KeyOf(0);
  missing.combi = 7;
  for (auto _ : state) benchmark::DoNotOptimize(c.cache->Contains(missing));
  Shape(state, c);
}

// {total bytes, bytes per record}: a small cache; 64 MiB of tiles; 64 MiB of tiny records.
void Shapes(benchmark::internal::Benchmark* b) {
  b->Args({64 * 20480, 20480})->Args({64ll << 20, 20480})->Args({64ll << 20, 200});
}

BENCHMARK(BM_Contains)->Apply(Shapes);
BENCHMARK(BM_Miss)->Apply(Shapes);
BENCHMARK(BM_Load)->Apply(Shapes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (auto& c : made) {
    std::remove(c->path.c_str());
    rmdir(c->dir.c_str());
  }
  return 0;
}
