// The game heap's per-size pools (switched on by a snapshot at start-up).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twlib/memory/heapstore.h"

namespace {

constexpr std::uint32_t kGameHeapSize = 12582912;

struct StoreDeleter {
  void operator()(HeapStore* s) const { delete s; }
};
using StorePtr = std::unique_ptr<HeapStore, StoreDeleter>;

class HeapStorePools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first snapshot of any store turns the pools on for every store.
    StorePtr scratch(HeapStore::Create(64, 1000));
    HeapStore snapshot;
    snapshot.SetSource(scratch.get());
    snapshot.TakeSnapshot();
    ASSERT_TRUE(HeapStore::PoolsInUse());
    store_.reset(HeapStore::Create(kGameHeapSize, 1000));
    ASSERT_TRUE(store_);
  }
  std::uint32_t Off(const void* p) const { return store_->OffsetOf(p); }
  StorePtr store_;
};

TEST_F(HeapStorePools, SizesPickTheirPoolOrTheFreeList) {
  // user size, element size of its pool (0: the free list, block rounded to 8)
  struct Case {
    std::uint32_t size;
    std::uint32_t element;
  };
  const Case cases[] = {{0, 8},     {4, 8},     {5, 16},  {12, 16}, {13, 24}, {100, 104},
                        {244, 248}, {251, 256}, {252, 0}, {300, 0}};
  for (const Case& c : cases) {
    store_->Reset();
    void* first = store_->Alloc(c.size);
    void* second = store_->Alloc(c.size);
    ASSERT_TRUE(first && second) << c.size;
    const std::uint32_t block = c.element ? c.element : ((c.size + 4 + 7) & ~7u);
    // A new chunk (or the free-list block) sits at the high end of the heap;
    // its head element is the chunk's last, the next one just below it.
    EXPECT_EQ(Off(first), kGameHeapSize - block + 4) << c.size;
    EXPECT_EQ(Off(first) - Off(second), block) << c.size;
    const std::uint32_t chunkBytes = c.element ? 8 + (8192 / c.element) * c.element : 2 * block;
    EXPECT_EQ(store_->UsedMemory(), chunkBytes) << c.size;
    EXPECT_EQ(store_->GetKey(second), 2u);
  }
}

TEST_F(HeapStorePools, ChunkReturnsWhenItsLastElementIsFreed) {
  const std::uint32_t size = 248;  // 252 with the key: pool of 256-byte elements, 32 a chunk
  std::vector<void*> blocks;
  for (int i = 0; i < 33; ++i) blocks.push_back(store_->Alloc(size));
  for (void* p : blocks) ASSERT_NE(p, nullptr);
  const std::uint32_t chunkBytes = 8 + 32 * 256;
  EXPECT_EQ(store_->UsedMemory(), 2 * chunkBytes);

  // A freed element is the next one given (under a new key).
  void* middle = blocks[10];
  store_->Free(middle, size);
  EXPECT_EQ(store_->GetKey(middle), 0u) << "the free element's link must not read as a key";
  void* again = store_->Alloc(size);
  EXPECT_EQ(again, middle);
  EXPECT_EQ(store_->GetKey(again), 34u);

  // The second chunk holds only the 33rd block: freeing it returns the
  // chunk although the first chunk precedes it in the pool.
  store_->Free(blocks[32], size);
  EXPECT_EQ(store_->UsedMemory(), chunkBytes);
  for (int i = 0; i < 32; ++i) store_->Free(blocks[i], size);
  EXPECT_EQ(store_->UsedMemory(), 0u);
  // A new request makes a new chunk again.
  void* fresh = store_->Alloc(size);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(store_->GetKey(fresh), 35u);
}

TEST_F(HeapStorePools, ElementOnItsOwnWhenNoChunkFits) {
  StorePtr small(HeapStore::Create(64, 1000));  // no room for an 8200-byte chunk
  ASSERT_TRUE(small);
  void* p = small->Alloc(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(small->OffsetOf(p), 64u - 16 + 4) << "a lone element still takes a 16-byte block";
  small->Free(p, 0);
  EXPECT_EQ(small->FreeMemory(), 64u);
  EXPECT_EQ(small->GetKey(p), 0u);
}

TEST_F(HeapStorePools, WrongSizeIsRefusedForPoolElements) {
  int reports = 0;
  TWAssertSetTestHook(
      [](const char*, const char*, const char*, int, const char*, void* context) {
        ++*static_cast<int*>(context);
        return TW_ASSERT_CORRECT;
      },
      &reports);
  void* a = store_->Alloc(20);  // 24-byte pool
  void* b = store_->Alloc(20);
  ASSERT_TRUE(a && b);
  store_->Free(b, 60);    // another pool: refused
  store_->Free(b, 44);    // two elements' worth: refused
  store_->Free(b, 12);    // a smaller pool: refused
  TWAssertSetTestHook(nullptr, nullptr);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(store_->GetKey(a), 1u);
  EXPECT_EQ(store_->GetKey(b), 2u);
  store_->Free(b, 17);  // same element size: accepted
  EXPECT_EQ(store_->GetKey(b), 0u);
}

}  // namespace
