// HeapStore: the game heap. Every game object lives here.
//
// Contract: main (game) thread only; no locking. The store owns its memory;
// callers own the blocks they allocate until they free them. This is GAME
// STATE: objects are named across the network and in weak references by
// their offset from the store's base plus the block's 32-bit key, so which
// block an allocation returns must be the same on every machine for the same
// sequence of calls (it depends on nothing but that sequence).
//
// A block is a 32-bit key followed by the caller's bytes; the caller gets the
// address after the key (8-byte aligned). Keys count up from 1 in allocation
// order and are never given twice between resets or snapshot restores;
// freeing a block sets its key to 0. Blocks carry no size: the caller passes
// the size it allocated with again when it frees.
//
// Small blocks (key included, under 256 bytes) come from 32 per-size pools of
// 8 to 256 bytes once the first snapshot has been taken; before that, and for
// larger blocks, from the first-fit free list of Heap.
//
// Liveness: a user address is live only when it is exactly the user address
// of a block handed out by Alloc and not freed since, and its key is non-zero
// and below the next key. The store keeps a record of live block starts and
// ends beside the memory, so an offset read from a packet that lands inside
// another block, between blocks or off the 8-byte grid is never accepted,
// and a free with the wrong size is detected and refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "twlib/memory/heap.h"

// A heap whose small blocks come from per-size pools of 8 x (i + 1) bytes.
// A pool is a chain of chunks of 8 + n x s bytes (n = 8192 / s): the chunk's
// first word links the next chunk, its second word heads the chunk's chain of
// free elements; a free element holds the next free element and the number
// of the chunk's elements given out while it heads the chain.
class HeapWithPools : public Heap {
 public:
  static constexpr int kPoolCount = 32;
  // Blocks of this many bytes or more always come from the free list.
  static constexpr std::uint32_t kPoolLimit = 256;
  static constexpr std::uint32_t kChunkElementBytes = 8192;

  // Heap reset; the pools are emptied as well (their chunks are gone).
  void Reset() override;

 protected:
  HeapWithPools();
  HeapWithPools(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue);

  // A block of `size` bytes from its pool, or from the free list.
  std::uint8_t* AllocBlock(std::uint32_t size);
  // Returns a block of AllocBlock with the size it was asked with.
  void FreeBlock(std::uint8_t* block, std::uint32_t size);

  std::uint32_t pools_[kPoolCount];  // first chunk of each pool (offset) or kNil

 private:
  std::uint32_t PoolElementFromChunks(std::uint32_t slot);
};

// Adds the running allocation key.
class UniqueKeyHeap : public HeapWithPools {
 protected:
  using HeapWithPools::HeapWithPools;
  std::uint32_t nextKey_ = 1;
};

class HeapStore : public UniqueKeyHeap {
 public:
  // A new store over a new zero-filled memory block of `size` bytes (rounded
  // down to a multiple of 8), or null. The game makes one of 12,582,912 bytes
  // and one of 0x50000 bytes, both with third value 1000.
  static HeapStore* Create(std::uint32_t size, std::int32_t thirdValue);

  // An empty store without memory: the shape of a snapshot (SetSource, then
  // TakeSnapshot / RestoreSnapshot).
  HeapStore();

  // Heap reset; keys start again at 1 and no block is live.
  void Reset() override;
  // The block address + 4 (just past the key).
  void* UserPointer(void* block) const override;

  // `size` user bytes (not zero-filled) with the next key stamped before
  // them; null when the store has no room.
  void* Alloc(std::uint32_t size);
  // Frees a live block: clears its key and returns its memory. Nothing when
  // the address is not live. A size other than the one allocated with (to
  // the 8-byte grain) is reported through the assertion service and the
  // block is left as it is.
  void Free(void* user, std::uint32_t size);

  // The key of a live block, else 0 (any address, null included, is safe).
  std::uint32_t GetKey(const void* user) const;
  bool KeyMatches(const void* user, std::uint32_t key) const { return GetKey(user) == key; }
  std::uint32_t NextKey() const { return nextKey_; }
  // Live blocks whose key is `key` or above (made since the key was next).
  std::uint32_t CountLiveFrom(std::uint32_t key) const;

  // The heap report followed by "UniqueKey: %d\n".
  char* Dump(char* buffer, std::size_t capacity) const;

  // Snapshot operations, called on a snapshot object. The snapshot saves the
  // store's bookkeeping (not its memory); restoring it gives back the state
  // at the snapshot provided that, since then, blocks were only taken from
  // the first free block and freed blocks only appended to the free list.
  // The first TakeSnapshot switches the pools on for good, for all stores.
  void SetSource(HeapStore* store) { source_ = store; }
  void TakeSnapshot();
  void RestoreSnapshot();

  // False until the first snapshot: every block then comes from the free list.
  static bool PoolsInUse();

 private:
  HeapStore(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue);

  // The extent (8-byte grain) a block of `size` bytes is recorded with.
  static std::uint32_t RecordedExtent(std::uint32_t size);
  // The block offset of a live user address, or kNil.
  std::uint32_t LiveBlock(const void* user) const;
  bool BitSet(const std::vector<std::uint64_t>& bits, std::uint32_t granule) const;
  static void SetBit(std::vector<std::uint64_t>& bits, std::uint32_t granule, bool on);
  void RestoreLiveRecord(const std::vector<std::uint64_t>& starts, const std::vector<std::uint64_t>& ends);
  bool AnyStartIn(std::uint32_t firstGranule, std::uint32_t lastGranule) const;

  HeapStore* source_ = nullptr;      // snapshot: the store it belongs to
  std::uint32_t savedFirstSize_ = 0;  // snapshot: size of the store's first free block
  // One bit per 8-byte granule: the first and the last granule of each live block.
  std::vector<std::uint64_t> liveStarts_;
  std::vector<std::uint64_t> liveEnds_;
};
