/*
 * Hands out keyed blocks whose user addresses can later be checked for life, and saves and puts
 * back a store's bookkeeping. Alloc adds 4 bytes for the key, lets AllocBlock choose between a
 * pool element and the free list, then stamps the key and marks the block's first and last
 * granule. Free and GetKey both go through LiveBlock, and Free checks the caller's size against
 * those marks before FreeBlock takes the memory back. A snapshot is itself a HeapStore tied to its
 * store by source_, and TakeSnapshot must run before RestoreSnapshot.
 */
#include "twlib/memory/heapstore.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/twlog/tw_assert.h"
#include "twlib/memory/twalloc.h"

namespace {

// While set, every keyed block comes from the free list. One switch for all
// stores; the first snapshot clears it for good.
bool g_poolsOff = true;

constexpr std::uint32_t kBitsPerWord = 64;

// size must not be 0, which would wrap. A size of 20 gives slot 2, elements of 24 bytes and 341 of
// them in a chunk.
std::uint32_t PoolSlot(std::uint32_t size) { return (size - 1) / 8; }
std::uint32_t PoolElementSize(std::uint32_t slot) { return 8 * (slot + 1); }
std::uint32_t PoolElementCount(std::uint32_t elementSize) {
  return HeapWithPools::kChunkElementBytes / elementSize;
}

}  // namespace

// ---- HeapWithPools ----------------------------------------------------------

HeapWithPools::HeapWithPools() {
  for (auto& p : pools_) p = kNil;
}

HeapWithPools::HeapWithPools(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue)
    : Heap(memory, base, size, thirdValue) {
  for (auto& p : pools_) p = kNil;
}

void HeapWithPools::Reset() {
  Heap::Reset();
  for (auto& p : pools_) p = kNil;
}

// Pops the head of the first chunk that has a free element. No count needs updating: the next free
// element already holds the number that is out once it becomes the head.
std::uint32_t HeapWithPools::PoolElementFromChunks(std::uint32_t slot) {
  for (std::uint32_t chunk = pools_[slot]; chunk != kNil; chunk = Load32(chunk)) {
    const std::uint32_t head = Load32(chunk + 4);
    if (head != kNil) {
      Store32(chunk + 4, Load32(head));
      return head;
    }
  }
  return kNil;
}

std::uint8_t* HeapWithPools::AllocBlock(std::uint32_t size) {
  if (g_poolsOff || size >= kPoolLimit) return static_cast<std::uint8_t*>(AllocRaw(size));
  const std::uint32_t slot = PoolSlot(size);
  const std::uint32_t s = PoolElementSize(slot);
  const std::uint32_t n = PoolElementCount(s);

  std::uint32_t element = PoolElementFromChunks(slot);
  if (element != kNil) return base_ + element;

  auto* chunkAddress = static_cast<std::uint8_t*>(AllocRaw(8 + n * s));
  if (!chunkAddress) return static_cast<std::uint8_t*>(AllocRaw(s));  // the element on its own
  const std::uint32_t chunk = OffsetOf(chunkAddress);
  const std::uint32_t area = chunk + 8;
  // The head is the last element; each element links the one below it.
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t e = area + i * s;
    Store32(e, i == 0 ? kNil : e - s);
    // With n = 32, the last element starts as head with 0 out, and the first holds 31, true once
    // the other 31 have gone.
    Store32(e + 4, n - 1 - i);
  }
  Store32(chunk, kNil);
  Store32(chunk + 4, area + (n - 1) * s);
  if (pools_[slot] == kNil) {
    pools_[slot] = chunk;
  } else {
    std::uint32_t last = pools_[slot];
    while (Load32(last) != kNil) last = Load32(last);
    Store32(last, chunk);
  }
  return base_ + PoolElementFromChunks(slot);
}

void HeapWithPools::FreeBlock(std::uint8_t* blockAddress, std::uint32_t size) {
  if (g_poolsOff || size >= kPoolLimit) {
    FreeRaw(blockAddress, size);
    return;
  }
  const std::uint32_t slot = PoolSlot(size);
  const std::uint32_t s = PoolElementSize(slot);
  const std::uint32_t n = PoolElementCount(s);
  const std::uint32_t block = OffsetOf(blockAddress);

  std::uint32_t previous = kNil;
  for (std::uint32_t chunk = pools_[slot]; chunk != kNil; previous = chunk, chunk = Load32(chunk)) {
    const std::uint32_t area = chunk + 8;
    if (block < area || block - area >= n * s) continue;
    const std::uint32_t oldHead = Load32(chunk + 4);
    const std::uint32_t count = oldHead == kNil ? n : Load32(oldHead + 4);
    Store32(block, oldHead);
    Store32(block + 4, count - 1);
    Store32(chunk + 4, block);
    if (count - 1 == 0) {
      // No element of the chunk is out: the chunk goes back to the heap.
      const std::uint32_t next = Load32(chunk);
      if (previous == kNil) pools_[slot] = next;
      else Store32(previous, next);
      // The next link had to be read first, because FreeRaw writes its header over the chunk's
      // first words.
      FreeRaw(base_ + chunk, 8 + n * s);
    }
    return;
  }
  // Blocks made while the pools were off end here too. Their raw size comes out the same from s as
  // from size: 20 and 24 both give 24.
  FreeRaw(blockAddress, s);  // an element that was given out on its own
}

// ---- HeapStore --------------------------------------------------------------

HeapStore::HeapStore() = default;

HeapStore::HeapStore(void* memory, std::uint8_t* base, std::uint32_t size, std::int32_t thirdValue)
    : UniqueKeyHeap(memory, base, size, thirdValue) {}

HeapStore* HeapStore::Create(std::uint32_t size, std::int32_t thirdValue) {
  void* memory = nullptr;
  std::uint8_t* base = nullptr;
  if (!AllocateMemory(&size, &memory, &base)) return nullptr;
  auto* store = new HeapStore(memory, base, size, thirdValue);  // from TWAlloc; null on failure
  if (!store) {
    TWFree(memory, __FILE__, __LINE__);
    return nullptr;
  }
  // One bit per granule, rounded up to whole words: 1000 bytes are 125 granules and need 2 words.
  const std::size_t words = (size / kGrain + kBitsPerWord - 1) / kBitsPerWord;
  try {
    store->liveStarts_.assign(words, 0);
    store->liveEnds_.assign(words, 0);
  } catch (const std::bad_alloc&) {
    delete store;  // frees the memory block too
    return nullptr;
  }
  // Reset clears the bit vectors but does not size them, so they must have their length by now.
  store->Reset();
  return store;
}

void HeapStore::Reset() {
  HeapWithPools::Reset();
  nextKey_ = 1;
  std::fill(liveStarts_.begin(), liveStarts_.end(), 0);
  std::fill(liveEnds_.begin(), liveEnds_.end(), 0);
}

void* HeapStore::UserPointer(void* block) const { return static_cast<std::uint8_t*>(block) + 4; }

bool HeapStore::PoolsInUse() { return !g_poolsOff; }

// Unlike RawSize this has no 16-byte minimum: 8-byte pool elements lie side by side, and a longer
// extent would mark the neighbour's granule.
std::uint32_t HeapStore::RecordedExtent(std::uint32_t size) { return (size + kGrain - 1) & ~(kGrain - 1); }

bool HeapStore::BitSet(const std::vector<std::uint64_t>& bits, std::uint32_t granule) const {
  const std::size_t word = granule / kBitsPerWord;
  return word < bits.size() && ((bits[word] >> (granule % kBitsPerWord)) & 1u) != 0;
}

void HeapStore::SetBit(std::vector<std::uint64_t>& bits, std::uint32_t granule, bool on) {
  const std::uint64_t mask = std::uint64_t{1} << (granule % kBitsPerWord);
  if (on) bits[granule / kBitsPerWord] |= mask;
  else bits[granule / kBitsPerWord] &= ~mask;
}

bool HeapStore::AnyStartIn(std::uint32_t first, std::uint32_t last) const {
  while (first <= last) {
    const std::uint32_t bit = first % kBitsPerWord;
    const std::uint32_t span = std::min<std::uint32_t>(kBitsPerWord - bit, last - first + 1);
    // A full word is a separate case because shifting a 64-bit value by 64 is undefined. Granules
    // 60 to 130 are tested as spans of 4, 64 and 3.
    const std::uint64_t mask = span == kBitsPerWord ? ~std::uint64_t{0} : ((std::uint64_t{1} << span) - 1) << bit;
    if (liveStarts_[first / kBitsPerWord] & mask) return true;
    first += span;
  }
  return false;
}

std::uint32_t HeapStore::LiveBlock(const void* user) const {
  const auto address = reinterpret_cast<std::uintptr_t>(user);
  if (address < 4) return kNil;
  const void* block = reinterpret_cast<const void*>(address - 4);
  if (!Contains(block)) return kNil;
  const std::uint32_t offset = OffsetOf(block);
  // The bit is tested before the key is read, since a word that starts no live block may hold
  // anything.
  if (offset % kGrain != 0 || !BitSet(liveStarts_, offset / kGrain)) return kNil;
  const std::uint32_t key = Load32(offset);
  if (key == 0 || key >= nextKey_) return kNil;
  return offset;
}

void* HeapStore::Alloc(std::uint32_t size) {
  // Stopping here keeps the key from wrapping to 0, the mark of a freed block. size_ is at most
  // 0xFFFFFFF8, so adding 4 cannot wrap either.
  if (size > size_ || nextKey_ == 0xFFFFFFFFu) return nullptr;  // too large; keys used up
  const std::uint32_t total = size + 4;
  std::uint8_t* block = AllocBlock(total);
  if (!block) return nullptr;
  const std::uint32_t offset = OffsetOf(block);
  Store32(offset, nextKey_++);
  SetBit(liveStarts_, offset / kGrain, true);
  // For 20 user bytes at offset 1000, total is 24: granule 125 is marked as start and 127 as end.
  SetBit(liveEnds_, (offset + RecordedExtent(total)) / kGrain - 1, true);
  return block + 4;
}

void HeapStore::Free(void* user, std::uint32_t size) {
  const std::uint32_t offset = LiveBlock(user);
  if (offset == kNil) return;
  // The size must name exactly this block: its last granule marked as a
  // block end and no other block starting inside it.
  bool sizeMatches = size <= size_ - offset - 4;
  std::uint32_t last = 0;
  if (sizeMatches) {
    const std::uint32_t first = offset / kGrain;
    last = (offset + RecordedExtent(size + 4)) / kGrain - 1;
    // A 20-byte block at offset 1000 ends in granule 127, and sizes 17 to 20 all lead there. Size
    // 21 leads to 128, which is no end or belongs to a block starting inside the range.
    sizeMatches = BitSet(liveEnds_, last) && (last == first || !AnyStartIn(first + 1, last));
  }
  TW_ASSERT("HeapStore", sizeMatches, "HeapStore::Free: size does not match the block", return;);
  if (!sizeMatches) return;  // an answer to go on must not free the wrong extent either
  // Must come before FreeBlock, which reuses this word for a free header or a pool link.
  Store32(offset, 0);
  SetBit(liveStarts_, offset / kGrain, false);
  SetBit(liveEnds_, last, false);
  FreeBlock(base_ + offset, size + 4);
}

std::uint32_t HeapStore::GetKey(const void* user) const {
  const std::uint32_t offset = LiveBlock(user);
  return offset == kNil ? 0 : Load32(offset);
}

char* HeapStore::Dump(char* buffer, std::size_t capacity) const {
  if (!buffer || capacity == 0) return buffer;
  Heap::Dump(buffer, capacity);
  const std::size_t used = std::strlen(buffer);
  std::snprintf(buffer + used, capacity - used, "UniqueKey: %d\n", static_cast<int>(nextKey_));
  return buffer;
}

std::uint32_t HeapStore::CountLiveFrom(std::uint32_t key) const {
  std::uint32_t count = 0;
  for (std::size_t w = 0; w < liveStarts_.size(); ++w) {
    // Dropping the lowest set bit each time runs the loop once per live block. Bit 3 of word 1 is
    // granule 67, offset 536.
    for (std::uint64_t bits = liveStarts_[w]; bits != 0; bits &= bits - 1) {
      const auto granule = static_cast<std::uint32_t>(w * kBitsPerWord + static_cast<unsigned>(std::countr_zero(bits)));
      if (Load32(granule * kGrain) >= key) ++count;
    }
  }
  return count;
}

void HeapStore::TakeSnapshot() {
  HeapStore* store = source_;
  if (!store || store == this) return;
  nextKey_ = store->nextKey_;
  // The snapshot points at the store's memory without owning it; its own memory_ stays null.
  base_ = store->base_;
  size_ = store->size_;
  listOperations_ = store->listOperations_;
  freeCounter_ = store->freeCounter_;
  baseBlock_ = store->baseBlock_;
  thirdValue_ = store->thirdValue_;
  extraWord_ = store->extraWord_;
  // This size lives in the heap's memory, and allocations from the first free block shrink it in
  // place, so it has to be saved separately.
  savedFirstSize_ = store->firstFree_ == kNil ? 0 : store->Load32(store->firstFree_);
  std::memcpy(pools_, store->pools_, sizeof pools_);
  firstFree_ = store->firstFree_;
  lastFree_ = store->lastFree_;
  freeBlockCount_ = store->freeBlockCount_;
  liveStarts_ = store->liveStarts_;
  liveEnds_ = store->liveEnds_;
  g_poolsOff = false;
}

void HeapStore::RestoreSnapshot() {
  HeapStore* store = source_;
  if (!store || store == this || store->base_ != base_ || store->size_ != size_) return;
  // Has to precede RestoreLiveRecord, which compares keys with the restored nextKey_.
  store->nextKey_ = nextKey_;
  store->listOperations_ = listOperations_;
  store->freeCounter_ = freeCounter_;
  store->baseBlock_ = baseBlock_;
  store->thirdValue_ = thirdValue_;
  store->extraWord_ = extraWord_;
  std::memcpy(store->pools_, pools_, sizeof pools_);
  store->firstFree_ = firstFree_;
  store->lastFree_ = lastFree_;
  store->freeBlockCount_ = freeBlockCount_;
  store->RestoreLiveRecord(liveStarts_, liveEnds_);
  // Blocks freed since the snapshot were appended behind the old tail; ending the list here cuts
  // them off.
  if (lastFree_ != kNil) store->Store32(lastFree_ + 4, kNil);
  // If the first block had shrunk from 1000 to 976, writing 1000 back reclaims the 24 bytes handed
  // out since.
  if (firstFree_ != kNil) store->Store32(firstFree_, savedFirstSize_);
}

void HeapStore::RestoreLiveRecord(const std::vector<std::uint64_t>& starts, const std::vector<std::uint64_t>& ends) {
  // Live now is live at the snapshot and not freed since: blocks made after
  // the snapshot are gone with it. A block freed after the snapshot and whose
  // memory went out again under a newer key is dropped too (its memory is not
  // in the restored free list, so it can never be handed out again).
  const std::size_t words = std::min(starts.size(), liveStarts_.size());
  for (std::size_t w = 0; w < words; ++w) {
    liveStarts_[w] &= starts[w];
    liveEnds_[w] &= ends[w];
  }
  for (std::size_t w = 0; w < words; ++w) {
    // Walks a copy of the word, so clearing bits in the record does not disturb the loop.
    for (std::uint64_t bits = liveStarts_[w]; bits != 0; bits &= bits - 1) {
      const auto granule = static_cast<std::uint32_t>(w * kBitsPerWord + static_cast<unsigned>(std::countr_zero(bits)));
      const std::uint32_t key = Load32(granule * kGrain);
      if (key != 0 && key < nextKey_) continue;
      SetBit(liveStarts_, granule, false);
      for (std::uint32_t g = granule; g < size_ / kGrain; ++g) {
        if (BitSet(liveEnds_, g)) {
          SetBit(liveEnds_, g, false);
          break;
        }
      }
    }
  }
}
