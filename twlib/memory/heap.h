// Heap: a first-fit heap with a free list, inside one memory block.
//
// Contract: main thread only; no locking. The heap owns its memory block and
// frees it when destroyed. Placement is a pure function of the sequence of
// calls (never of addresses or timing), so a heap that holds game state names
// the same blocks on every machine.
//
// Layout inside the memory block. Every link is a 32-bit offset from the
// heap's base (kNil for none), so the layout is the same on every machine
// and independent of pointer width:
//   free block: u32 size (header included), u32 next free, u32 previous free.
// An allocation takes the high end of the first free block that fits.
//
// Sizes and alignment. Every raw block size is rounded up to a multiple of 8
// and to at least 16 bytes (a free block's 12-byte header must fit in any
// block that is ever freed), and the base lies 4 bytes past an 8-byte
// boundary. So every block starts at base + 8k and the address 4 bytes into
// it (where both the sized and the keyed blocks hand out their user bytes) is
// 8-byte aligned, as objects holding pointers and doubles need.
#pragma once

#include <cstddef>
#include <cstdint>

class Heap {
 public:
  static constexpr std::uint32_t kNil = 0xFFFFFFFFu;
  static constexpr std::uint32_t kGrain = 8;
  static constexpr std::uint32_t kMinFreeRemainder = 12;
  static constexpr std::uint32_t kMinRawBlock = 16;

  // A new heap over a new zero-filled memory block of `size` bytes (rounded
  // down to a multiple of 8), reset to one free block; null when the object
  // or the memory cannot be had.
  static Heap* Create(std::uint32_t size, std::int32_t thirdValue);

  virtual ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // Zeroes the memory and makes it one free block; counters restart. The
  // first reset of a new heap writes no zeros over its block, which is still
  // as zero-filled as TWAlloc gave it: untouched pages stay unmapped, so a
  // large heap costs the memory its game uses, not its size.
  virtual void Reset();
  // The address handed to the caller for a block (here the block itself).
  virtual void* UserPointer(void* block) const;

  // A block of `size` bytes (rounded as above) without header; null when
  // nothing fits even after merging adjacent free blocks.
  void* AllocRaw(std::uint32_t size);
  // A block with a 4-byte size header; returns the address after the header.
  void* Alloc(std::uint32_t size);
  // Returns a block from AllocRaw; `size` must be the size it was asked with.
  void FreeRaw(void* block, std::uint32_t size);
  // Returns a block from Alloc (null and foreign addresses are ignored).
  void Free(void* user);

  // base <= address < base + size - 4.
  bool Contains(const void* address) const;
  std::uint32_t OffsetOf(const void* address) const;
  // base + offset; null for an offset at or past the end of the heap.
  void* AddressOf(std::uint32_t offset) const;

  std::uint32_t FreeMemory() const;
  std::uint32_t UsedMemory() const;
  std::uint32_t LargestFree() const;
  // Writes the heap report into `buffer` (at most `capacity` bytes, always
  // terminated) and returns it.
  char* Dump(char* buffer, std::size_t capacity) const;

  std::uint8_t* Base() const { return base_; }
  std::uint32_t Size() const { return size_; }
  std::uint32_t FreeBlockCount() const { return freeBlockCount_; }
  std::uint32_t ListOperations() const { return listOperations_; }
  std::uint32_t FreeCounter() const { return freeCounter_; }
  std::int32_t ThirdValue() const { return thirdValue_; }

  // Class allocation through the engine allocator (TWAlloc / TWFree).
  static void* operator new(std::size_t bytes) noexcept;
  static void operator delete(void* object) noexcept;

 protected:
  // An empty heap with no memory (the shape of a snapshot).
  Heap() = default;
  // Takes ownership of `memory` (a TWAlloc block); `base` lies inside it.
  Heap(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue);

  // The raw size a request of `size` bytes really occupies.
  static std::uint32_t RawSize(std::uint32_t size);
  // Rounds `size` down to the grain and allocates the memory block for a
  // heap of that size; false when it is too small or cannot be had.
  static bool AllocateMemory(std::uint32_t* size, void** memory, std::uint8_t** base);

  std::uint32_t Load32(std::uint32_t offset) const;
  void Store32(std::uint32_t offset, std::uint32_t value);

  std::uint32_t FindFit(std::uint32_t size) const;
  void Coalesce();
  void Unlink(std::uint32_t block);
  void Append(std::uint32_t block);

  // Bookkeeping, in the order the snapshot copies it.
  std::uint32_t firstFree_ = kNil;
  std::uint32_t freeBlockCount_ = 0;
  std::uint32_t lastFree_ = kNil;
  std::uint8_t* base_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t listOperations_ = 0;
  std::uint32_t freeCounter_ = 0;
  std::uint8_t* baseBlock_ = nullptr;
  std::int32_t thirdValue_ = 0;
  std::int32_t extraWord_ = 0;

 private:
  void* memory_ = nullptr;  // owned; null in a snapshot
  bool untouched_ = false;  // the block is as TWAlloc gave it: all zeros
};
