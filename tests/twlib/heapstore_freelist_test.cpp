// The game heap with the pools off (no snapshot is ever taken in this
// program): placement from the free list, keys, liveness against hostile
// addresses and the refusal of a wrong free size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twlib/memory/heap.h"
#include "twlib/memory/heapstore.h"

namespace {

constexpr std::uint32_t kGameHeapSize = 12582912;

struct StoreDeleter {
  void operator()(HeapStore* s) const { delete s; }
};
using StorePtr = std::unique_ptr<HeapStore, StoreDeleter>;

StorePtr MakeStore(std::uint32_t size) { return StorePtr(HeapStore::Create(size, 1000)); }

std::uint32_t Off(const HeapStore& s, const void* p) { return s.OffsetOf(p); }

// Counts assertion reports and answers "apply the correction".
struct AssertCounter {
  int count = 0;
  std::string lastMessage;
  static int Hook(const char*, const char* message, const char*, int, const char*, void* context) {
    auto* self = static_cast<AssertCounter*>(context);
    ++self->count;
    self->lastMessage = message;
    return TW_ASSERT_CORRECT;
  }
  AssertCounter() { TWAssertSetTestHook(&Hook, this); }
  ~AssertCounter() { TWAssertSetTestHook(nullptr, nullptr); }
};

TEST(HeapStoreFreeList, FreshStoreDump) {
  ASSERT_FALSE(HeapStore::PoolsInUse());
  auto store = MakeStore(kGameHeapSize);
  ASSERT_TRUE(store);
  char text[512];
  const std::string dump = store->Dump(text, sizeof text);
  EXPECT_NE(dump.find("FreeListCount: 1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("FreeMemory: 12582912 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("MemoryUsed: 0 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("UniqueKey: 1\n"), std::string::npos) << dump;
  // A dump into a short buffer is cut, never overrun.
  char small[16];
  EXPECT_EQ(std::strlen(store->Dump(small, sizeof small)), sizeof small - 1);
}

TEST(HeapStoreFreeList, PlacementTakesTheHighEndInOrder) {
  auto store = MakeStore(kGameHeapSize);
  ASSERT_TRUE(store);
  // size asked, expected block offset (user address - 4); each block lies
  // just below the one before. Sizes round to 8 bytes (key included) and a
  // block is at least 16 bytes.
  struct Case {
    std::uint32_t size;
    std::uint32_t blockOffset;
  };
  const Case cases[] = {
      {100, kGameHeapSize - 104},        // the very end of the memory block
      {60, kGameHeapSize - 104 - 64},    // just below it
      {0, kGameHeapSize - 168 - 16},     // a key alone still takes 16 bytes
      {13, kGameHeapSize - 184 - 24},    // 17 bytes round up to 24
      {1000, kGameHeapSize - 208 - 1008},
  };
  std::uint32_t key = 1;
  for (const Case& c : cases) {
    void* p = store->Alloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_EQ(Off(*store, p) - 4, c.blockOffset) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << "user bytes must be 8-byte aligned";
    EXPECT_EQ(store->GetKey(p), key++);
  }
  EXPECT_EQ(store->FreeBlockCount(), 1u);
  EXPECT_EQ(store->UsedMemory(), 1216u);
}

TEST(HeapStoreFreeList, FitNeedsExactSizeOrTwelveBytesToSpare) {
  std::unique_ptr<Heap> heap(Heap::Create(64, 1000));
  ASSERT_TRUE(heap);
  EXPECT_EQ(heap->AllocRaw(56), nullptr) << "8 bytes left would be under a free block's 12";
  EXPECT_EQ(heap->AllocRaw(65), nullptr);
  void* whole = heap->AllocRaw(60);  // rounds to the 8-byte grain: 64
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole, heap->Base()) << "an exact fit takes the block whole";
  EXPECT_EQ(heap->FreeBlockCount(), 0u);
  EXPECT_EQ(heap->FreeMemory(), 0u);
  heap->FreeRaw(whole, 60);
  void* part = heap->AllocRaw(48);
  EXPECT_EQ(part, heap->Base() + 16);
  EXPECT_EQ(heap->LargestFree(), 16u);
}

TEST(HeapStoreFreeList, SizedHeapBlocksAndMerging) {
  std::unique_ptr<Heap> heap(Heap::Create(4096, 1000));
  ASSERT_TRUE(heap);
  void* a = heap->Alloc(1020);  // 1024 with its header
  void* b = heap->Alloc(1020);
  void* c = heap->Alloc(2044);  // the rest, exactly
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(heap->FreeMemory(), 0u);
  EXPECT_EQ(heap->Alloc(1), nullptr);
  heap->Free(a);
  heap->Free(b);
  EXPECT_EQ(heap->FreeBlockCount(), 2u);
  // Neither free block alone fits; merging the two (adjacent) does.
  void* ab = heap->Alloc(2044);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(heap->FreeBlockCount(), 0u);
  heap->Free(nullptr);
  int outside = 0;
  heap->Free(&outside);  // not ours: ignored
  EXPECT_EQ(heap->FreeMemory(), 0u);
  char text[512];
  const std::string dump = heap->Dump(text, sizeof text);
  EXPECT_NE(dump.find("Size: 4096 FreeMemory: 0 MemoryUsed: 4096 FreeListCount: 0"), std::string::npos) << dump;
}

TEST(HeapStoreFreeList, MergeJoinsOnlyNeighboursAndKeepsCounts) {
  std::unique_ptr<Heap> heap(Heap::Create(4096, 1000));
  ASSERT_TRUE(heap);
  void* a = heap->Alloc(1020);  // highest
  void* b = heap->Alloc(1020);
  void* c = heap->Alloc(1020);
  void* d = heap->Alloc(1020);  // lowest
  ASSERT_TRUE(a && b && c && d);
  heap->Free(b);
  heap->Free(d);
  heap->Free(a);  // a and b touch; d lies apart
  void* ab = heap->Alloc(2044);  // fits only once a and b are merged
  EXPECT_EQ(ab, b);
  EXPECT_EQ(heap->FreeBlockCount(), 1u);
  EXPECT_EQ(heap->FreeMemory(), 1024u);
  char text[512];
  const std::string dump = heap->Dump(text, sizeof text);
  // 1 at reset + 5 allocations + 3 frees; 3 frees - 1 merge - 2 exact fits (d, ab).
  EXPECT_NE(dump.find("Allocates: 9 Dealocates: 0 Largest: 1024"), std::string::npos) << dump;
  heap->Free(c);
  heap->Free(ab);
}

TEST(HeapStoreFreeList, KeysAfterFreeAndReuse) {
  auto store = MakeStore(64);  // room for exactly two 32-byte blocks
  ASSERT_TRUE(store);
  void* first = store->Alloc(28);
  void* second = store->Alloc(28);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(store->GetKey(first), 1u);
  EXPECT_EQ(store->GetKey(second), 2u);
  EXPECT_EQ(store->Alloc(4), nullptr) << "full";

  store->Free(first, 28);
  EXPECT_EQ(store->GetKey(first), 0u);
  const std::uint32_t freeAfterOne = store->FreeMemory();
  store->Free(first, 28);  // a second free changes nothing
  EXPECT_EQ(store->FreeMemory(), freeAfterOne);
  EXPECT_EQ(store->FreeBlockCount(), 1u);

  void* again = store->Alloc(28);
  EXPECT_EQ(again, first) << "the same memory goes out again";
  EXPECT_EQ(store->GetKey(again), 3u) << "under a new key";
  EXPECT_FALSE(store->KeyMatches(first, 1));
  EXPECT_TRUE(store->KeyMatches(again, 3));
  EXPECT_EQ(store->NextKey(), 4u);

  store->Reset();
  EXPECT_EQ(store->GetKey(second), 0u);
  EXPECT_EQ(store->NextKey(), 1u);
}

TEST(HeapStoreFreeList, HostileAddressesAreNotLive) {
  auto store = MakeStore(4096);
  ASSERT_TRUE(store);
  auto* a = static_cast<std::uint8_t*>(store->Alloc(100));
  auto* b = static_cast<std::uint8_t*>(store->Alloc(100));
  ASSERT_TRUE(a && b);
  store->Free(b, 100);
  // Forge small keys in the middle of a live block and in free memory, on
  // and off the block grid: none of them may pass as a block.
  const std::uint32_t forged = 1;
  std::memcpy(a + 12, &forged, 4);
  std::memcpy(store->Base() + 64, &forged, 4);
  std::memcpy(store->Base() + 69, &forged, 4);

  const std::uint32_t aOff = store->OffsetOf(a);
  const std::uint32_t hostile[] = {
      0, 1, 4, 68, 73,        // in free memory; 68 is on the grid with a forged key
      aOff + 16, aOff + 1,    // inside a live block; off the grid
      store->OffsetOf(b),     // freed
      4092, 4096, 0x7FFFFFFF, 0xFFFFFFFF,  // the last word and beyond the heap
  };
  for (std::uint32_t off : hostile) {
    void* p = store->AddressOf(off);
    EXPECT_EQ(store->GetKey(p), 0u) << "offset " << off;
    EXPECT_FALSE(store->KeyMatches(p, 1)) << "offset " << off;
    store->Free(p, 100);  // ignored, not live
  }
  EXPECT_EQ(store->AddressOf(4096), nullptr);
  EXPECT_EQ(store->AddressOf(0xFFFFFFFF), nullptr);
  EXPECT_EQ(store->GetKey(nullptr), 0u);
  EXPECT_EQ(store->GetKey(store->AddressOf(aOff)), 1u) << "the real block still answers";
}

TEST(HeapStoreFreeList, WrongFreeSizeIsRefused) {
  auto store = MakeStore(4096);
  ASSERT_TRUE(store);
  void* high = store->Alloc(100);
  void* low = store->Alloc(100);  // just below `high`
  ASSERT_TRUE(high && low);
  const std::uint32_t freeBefore = store->FreeMemory();

  AssertCounter asserts;
  // 104 bytes with the key; anything that rounds elsewhere is refused,
  // including an extent that would swallow the neighbour above.
  const std::uint32_t wrong[] = {60, 92, 108, 204, 3000, 0xFFFFFFF0};
  for (std::uint32_t size : wrong) {
    store->Free(low, size);
    EXPECT_EQ(store->GetKey(low), 2u) << size;
    EXPECT_EQ(store->FreeMemory(), freeBefore) << size;
  }
  EXPECT_EQ(asserts.count, static_cast<int>(std::size(wrong)));
  EXPECT_NE(asserts.lastMessage.find("size"), std::string::npos);

  store->Free(low, 97);  // the same 8-byte grain as 100: accepted
  EXPECT_EQ(store->GetKey(low), 0u);
  EXPECT_EQ(store->GetKey(high), 1u);
  EXPECT_EQ(store->FreeMemory(), freeBefore + 104);
  EXPECT_EQ(asserts.count, static_cast<int>(std::size(wrong)));
}

TEST(HeapStoreFreeList, CreateRefusesUnusableSizes) {
  EXPECT_EQ(HeapStore::Create(8, 1000), nullptr);
  EXPECT_EQ(Heap::Create(0, 1000), nullptr);
  auto store = MakeStore(0x50000);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Size(), 0x50000u);
  EXPECT_EQ(store->ThirdValue(), 1000);
  EXPECT_EQ(store->Alloc(0x50000), nullptr);
  EXPECT_EQ(store->Alloc(0xFFFFFFFF), nullptr);
}

}  // namespace
