/*
 * Carves blocks out of one owned memory block and threads the free ones into a doubly linked list
 * kept in their own first 12 bytes. Create gets the memory, builds the object and calls Reset,
 * which must run before the first allocation because the constructor leaves the list empty.
 * AllocRaw searches from the head, merges neighbours only when that search fails, and then
 * searches once more; FreeRaw just appends to the tail. Alloc and Free wrap this pair with a
 * stored size.
 */
#include "twlib/memory/heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "twlib/memory/twalloc.h"

// Being noexcept, a null return makes the new expression skip the constructor and yield null,
// which is what Create tests for.
void* Heap::operator new(std::size_t bytes) noexcept { return TWAlloc(bytes, __FILE__, __LINE__); }

void Heap::operator delete(void* object) noexcept { TWFree(object, __FILE__, __LINE__); }

Heap::Heap(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue)
    : base_(base), size_(size), baseBlock_(base), thirdValue_(thirdValue), memory_(memory), untouched_(true) {}

Heap::~Heap() { TWFree(memory_, __FILE__, __LINE__); }

// The caller's size is changed in place, even on failure: 100 becomes 96. The two pointers are
// written only on success.
bool Heap::AllocateMemory(std::uint32_t* size, void** memory, std::uint8_t** base) {
  *size -= *size % kGrain;
  if (*size < kMinRawBlock) return false;
  // Four bytes of slack put the base 4 past an 8-byte boundary (TWAlloc
  // gives at least 8-byte alignment), so user bytes 4 into a block align.
  void* raw = TWAlloc(std::size_t{*size} + kGrain, __FILE__, __LINE__);
  if (!raw) return false;
  *memory = raw;
  *base = static_cast<std::uint8_t*>(raw) + 4;
  return true;
}

Heap* Heap::Create(std::uint32_t size, std::int32_t thirdValue) {
  void* memory = nullptr;
  std::uint8_t* base = nullptr;
  if (!AllocateMemory(&size, &memory, &base)) return nullptr;
  Heap* heap = new Heap(memory, base, size, thirdValue);
  if (!heap) {
    TWFree(memory, __FILE__, __LINE__);
    return nullptr;
  }
  heap->Reset();
  return heap;
}

std::uint32_t Heap::RawSize(std::uint32_t size) {
  if (size < kMinRawBlock) return kMinRawBlock;
  // Above 0xFFFFFFF8, adding 7 would wrap to a tiny size. An ordinary request of 17 gives 24.
  if (size > 0xFFFFFFFFu - (kGrain - 1)) return 0xFFFFFFFFu;  // never fits
  return (size + kGrain - 1) & ~(kGrain - 1);
}

std::uint32_t Heap::Load32(std::uint32_t offset) const {
  std::uint32_t value;
  std::memcpy(&value, base_ + offset, sizeof value);
  return value;
}

void Heap::Store32(std::uint32_t offset, std::uint32_t value) { std::memcpy(base_ + offset, &value, sizeof value); }

void Heap::Reset() {
  if (!base_) return;
  if (!untouched_) std::memset(base_, 0, size_);
  untouched_ = false;
  firstFree_ = lastFree_ = kNil;
  freeBlockCount_ = 0;
  listOperations_ = 1;
  // Append below brings freeBlockCount_ to 1 while this stays 0, and both later move together, so
  // this remains freeBlockCount_ minus 1. With an empty list it wraps to 0xFFFFFFFF, which Dump
  // prints as -1.
  freeCounter_ = 0;
  baseBlock_ = base_;
  Store32(0, size_);
  Append(0);
}

void* Heap::UserPointer(void* block) const { return block; }

void Heap::Unlink(std::uint32_t block) {
  const std::uint32_t next = Load32(block + 4);
  const std::uint32_t prev = Load32(block + 8);
  if (prev == kNil) firstFree_ = next;
  else Store32(prev + 4, next);
  if (next == kNil) lastFree_ = prev;
  else Store32(next + 8, prev);
  --freeBlockCount_;
}

void Heap::Append(std::uint32_t block) {
  Store32(block + 4, kNil);
  Store32(block + 8, lastFree_);
  if (lastFree_ == kNil) firstFree_ = block;
  else Store32(lastFree_ + 4, block);
  lastFree_ = block;
  ++freeBlockCount_;
}

std::uint32_t Heap::FindFit(std::uint32_t size) const {
  for (std::uint32_t b = firstFree_; b != kNil; b = Load32(b + 4)) {
    const std::uint32_t have = Load32(b);
    // A remainder must hold the 12-byte header. With sizes in steps of 8, a request for 24 refuses
    // a 32-byte block, which would leave 8, but takes one of 40, which leaves 16. Testing have
    // first keeps the subtraction from wrapping.
    if (have == size || (have >= kMinFreeRemainder && have - kMinFreeRemainder >= size)) return b;
  }
  return kNil;
}

void Heap::Coalesce() {
  // Every run of free blocks adjacent in memory becomes its lowest block,
  // which keeps its place in the list: the same result as merging each block
  // into the free block that ends where it starts, but in n log n, not n^2.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;  // offset, size
  try {
    blocks.reserve(freeBlockCount_);
  } catch (const std::bad_alloc&) {
    return;  // no room to sort: the allocation fails as it would without a merge
  }
  for (std::uint32_t b = firstFree_; b != kNil; b = Load32(b + 4)) blocks.emplace_back(b, Load32(b));
  std::sort(blocks.begin(), blocks.end());
  std::size_t head = 0;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    auto& run = blocks[head];
    // run.second already includes earlier merges, so three touching blocks collapse in one pass:
    // (0,16), (16,24), (40,16) end as (0,56).
    if (run.first + run.second == blocks[i].first) {
      run.second += blocks[i].second;
      Store32(run.first, run.second);
      Unlink(blocks[i].first);
      --freeCounter_;
    } else {
      head = i;
    }
  }
}

void* Heap::AllocRaw(std::uint32_t size) {
  if (!base_ || size > size_) return nullptr;
  size = RawSize(size);
  std::uint32_t block = FindFit(size);
  if (block == kNil) {
    Coalesce();
    block = FindFit(size);
    if (block == kNil) return nullptr;
  }
  ++listOperations_;
  const std::uint32_t have = Load32(block);
  if (have == size) {
    Unlink(block);
    --freeCounter_;
    return base_ + block;
  }
  // The high end goes out; the free block keeps its place in the list.
  Store32(block, have - size);
  // From a free block at offset 0 with 1024 bytes, a request for 20 takes 24: the block shrinks to
  // 1000 and base_ + 1000 is returned. Links and free counts stay as they are.
  return base_ + block + (have - size);
}

// The block must be out and the size its own, as only the address range is checked. The free
// header overwrites the block's first 12 bytes, and merging waits until AllocRaw needs it.
void Heap::FreeRaw(void* block, std::uint32_t size) {
  if (!Contains(block)) return;
  const std::uint32_t offset = OffsetOf(block);
  size = RawSize(size);
  ++freeCounter_;
  ++listOperations_;
  Store32(offset, size);
  Append(offset);
}

void* Heap::Alloc(std::uint32_t size) {
  if (size > size_) return nullptr;
  auto* block = static_cast<std::uint8_t*>(AllocRaw(size + 4));
  if (!block) return nullptr;
  const std::uint32_t total = size + 4;
  std::memcpy(block, &total, sizeof total);
  return block + 4;
}

void Heap::Free(void* user) {
  if (!user) return;
  const auto address = reinterpret_cast<std::uintptr_t>(user) - 4;
  if (!Contains(reinterpret_cast<const void*>(address))) return;
  const std::uint32_t offset = static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(base_));
  const std::uint32_t total = Load32(offset);
  if (total < 4 || total > size_ - offset) return;  // not a header of ours
  FreeRaw(base_ + offset, total);
}

bool Heap::Contains(const void* address) const {
  if (!base_) return false;
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const auto b = reinterpret_cast<std::uintptr_t>(base_);
  // Leaving out the last 4 bytes lets a 32-bit word be read at an accepted address without passing
  // the end.
  return a >= b && a - b < std::uintptr_t{size_} - 4;
}

std::uint32_t Heap::OffsetOf(const void* address) const {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(base_));
}

void* Heap::AddressOf(std::uint32_t offset) const {
  if (!base_ || offset >= size_) return nullptr;
  return base_ + offset;
}

// Sums list blocks only, so free elements inside a derived class's pool chunks count as used.
std::uint32_t Heap::FreeMemory() const {
  std::uint32_t total = 0;
  for (std::uint32_t b = firstFree_; b != kNil; b = Load32(b + 4)) total += Load32(b);
  return total;
}

std::uint32_t Heap::UsedMemory() const { return size_ - FreeMemory(); }

// No merge happens here, so a request above this figure can still succeed once AllocRaw has joined
// neighbours.
std::uint32_t Heap::LargestFree() const {
  std::uint32_t largest = 0;
  for (std::uint32_t b = firstFree_; b != kNil; b = Load32(b + 4)) largest = std::max(largest, Load32(b));
  return largest;
}

char* Heap::Dump(char* buffer, std::size_t capacity) const {
  if (!buffer || capacity == 0) return buffer;
  std::snprintf(buffer, capacity,
                "\nMemoryPool: %p, Size: %d FreeMemory: %d MemoryUsed: %d FreeListCount: %d\n"
                "Allocates: %d Dealocates: %d Largest: %d\n",
                static_cast<const void*>(base_), static_cast<int>(size_), static_cast<int>(FreeMemory()),
                static_cast<int>(UsedMemory()), static_cast<int>(freeBlockCount_), static_cast<int>(listOperations_),
                static_cast<int>(freeCounter_), static_cast<int>(LargestFree()));
  return buffer;
}
