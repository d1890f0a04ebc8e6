// The game heap against the C run-time heap: batches of allocations freed in
// reverse and in allocation order, for pool sizes and free-list sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "twlib/memory/heapstore.h"

namespace {

// Each timed iteration handles 1,000 blocks, either allocating and freeing them or looking up the
// keys of blocks already held. The game-heap benchmarks share one store, obtained through Store
// before anything is allocated, and each allocation benchmark has a malloc twin with the same
// sizes and freeing order. Blocks go back to the store with the size they were requested with, so
// that size must be known again when freeing.
constexpr int kBatch = 1000;
constexpr std::uint32_t kGameHeapSize = 12582912;

// A game-sized store with the pools on, as after start-up; emptied for each
// benchmark so that none inherits another's free list.
HeapStore& Store() {
  // The lambda runs once, on the first call; the store then lives until the process ends.
  static HeapStore* store = [] {
    HeapStore* s = HeapStore::Create(kGameHeapSize, 1000);
    HeapStore snapshot;
    snapshot.SetSource(s);
    snapshot.TakeSnapshot();
    return s;
  }();
  // Runs on every call, so blocks obtained before a call must not be used after it.
  store->Reset();
  return *store;
}

// A mix of object sizes: mostly small (pools), some large (free list).
std::uint32_t MixedSize(int i) {
  // The size depends only on the index, so freeing can recompute it instead of storing it. A batch
  // is 83 full cycles of 2,656 bytes plus the first four sizes, 220,592 bytes requested in all,
  // far below the heap's size.
  static const std::uint32_t sizes[] = {12, 28, 44, 60, 92, 124, 180, 240, 300, 520, 1020, 36};
  return sizes[i % 12];
}

void BM_HeapStoreAllocFree(benchmark::State& state) {
  HeapStore& store = Store();
  const auto size = static_cast<std::uint32_t>(state.range(0));
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = store.Alloc(size);
    benchmark::DoNotOptimize(blocks.data());
    // Last allocated, first freed; the index is signed so that the loop can end below zero.
    for (int i = kBatch - 1; i >= 0; --i) store.Free(blocks[i], size);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFree(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (int i = kBatch - 1; i >= 0; --i) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_HeapStoreMixedFifo(benchmark::State& state) {
  HeapStore& store = Store();
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = store.Alloc(MixedSize(i));
    benchmark::DoNotOptimize(blocks.data());
    for (int i = 0; i < kBatch; ++i) store.Free(blocks[i], MixedSize(i));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocMixedFifo(benchmark::State& state) {
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(MixedSize(i));
    benchmark::DoNotOptimize(blocks.data());
    for (int i = 0; i < kBatch; ++i) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_HeapStoreGetKey(benchmark::State& state) {
  HeapStore& store = Store();
  std::vector<void*> blocks(kBatch);
  // Allocated once outside the timing, so that only the lookups are measured; summing the keys
  // keeps their results in use.
  for (int i = 0; i < kBatch; ++i) blocks[i] = store.Alloc(MixedSize(i));
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (void* p : blocks) sum += store.GetKey(p);
    benchmark::DoNotOptimize(sum);
  }
  for (int i = 0; i < kBatch; ++i) store.Free(blocks[i], MixedSize(i));
  state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

BENCHMARK(BM_HeapStoreAllocFree)->Arg(8)->Arg(60)->Arg(248)->Arg(1020);
BENCHMARK(BM_MallocFree)->Arg(8)->Arg(60)->Arg(248)->Arg(1020);
BENCHMARK(BM_HeapStoreMixedFifo);
BENCHMARK(BM_MallocMixedFifo);
BENCHMARK(BM_HeapStoreGetKey);
