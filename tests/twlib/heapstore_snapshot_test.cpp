// The game heap's snapshot: taken once after start-up (pools still off),
// restored at the end of every game. Runs alone in its program because the
// first snapshot switches the pools on for the whole process.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "twlib/memory/heapstore.h"

namespace {

struct StoreDeleter {
  void operator()(HeapStore* s) const { delete s; }
};

std::string DumpOf(const HeapStore& s) {
  char text[512];
  return s.Dump(text, sizeof text);
}

struct GameRun {
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> keys;
};

// One game's allocations: pool blocks, a free-list block, a free, and the
// free of a start-up block.
GameRun PlayGame(HeapStore& store, void* startupBlock) {
  GameRun run;
  const std::uint32_t sizes[] = {0, 500, 100, 20, 20};
  std::vector<void*> blocks;
  for (std::uint32_t size : sizes) {
    void* p = store.Alloc(size);
    EXPECT_NE(p, nullptr);
    blocks.push_back(p);
    run.offsets.push_back(store.OffsetOf(p));
    run.keys.push_back(store.GetKey(p));
  }
  store.Free(blocks[2], 100);
  store.Free(startupBlock, 40);  // made with the pools off, freed with them on
  EXPECT_EQ(store.GetKey(startupBlock), 0u);
  return run;
}

TEST(HeapStoreSnapshot, RestoreReturnsToTheEndOfStartUp) {
  ASSERT_FALSE(HeapStore::PoolsInUse());
  std::unique_ptr<HeapStore, StoreDeleter> store(HeapStore::Create(12582912, 1000));
  ASSERT_TRUE(store);
  void* a = store->Alloc(100);
  void* b = store->Alloc(40);
  void* c = store->Alloc(8);
  ASSERT_TRUE(a && b && c);
  const std::string atSnapshot = DumpOf(*store);

  HeapStore snapshot;
  snapshot.SetSource(store.get());
  snapshot.TakeSnapshot();
  EXPECT_TRUE(HeapStore::PoolsInUse());

  const GameRun first = PlayGame(*store, b);
  EXPECT_EQ(first.keys, (std::vector<std::uint32_t>{4, 5, 6, 7, 8}));
  EXPECT_NE(DumpOf(*store), atSnapshot);

  snapshot.RestoreSnapshot();
  EXPECT_EQ(DumpOf(*store), atSnapshot);
  EXPECT_EQ(store->NextKey(), 4u);
  EXPECT_EQ(store->GetKey(a), 1u);
  EXPECT_EQ(store->GetKey(c), 3u);
  EXPECT_EQ(store->GetKey(b), 0u) << "freed during the game, stays freed";
  for (std::uint32_t off : first.offsets) EXPECT_EQ(store->GetKey(store->AddressOf(off)), 0u) << off;

  // The next game names its objects exactly as the first did.
  // (b is already dead, so its free is ignored this time.)
  const GameRun second = PlayGame(*store, b);
  EXPECT_EQ(second.offsets, first.offsets);
  EXPECT_EQ(second.keys, first.keys);

  snapshot.RestoreSnapshot();
  EXPECT_EQ(DumpOf(*store), atSnapshot);
}

}  // namespace
