/*
 * Gives game objects zeroed blocks from the game heap and takes them back. Single objects rely on
 * the size the delete-expression passes in, while arrays carry their own size in a header before
 * the first element. Both paths can log the call and report to the leak tracker, which must be
 * given the same address at allocation and at deletion.
 */
#include "game/core/kernel/base.h"

#include <cstring>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/local/debuglog.h"
#include "game/core/local/leaklog.h"
#include "twlib/memory/heapstore.h"
#include "twlib/memory/memoryleak.h"

namespace {

struct BaseCountState {
  uint32_t allocationCount = 0;
};
const PerGame<BaseCountState> kPerGame;

int32_t CurrentGameTurn() {
  const GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

void* TakeFromHeap(std::size_t size) {
  HeapStore* heap = GetGameHeap();
  // The bound keeps the cast to 32 bits below from losing high bits.
  if (heap == nullptr || size > UINT32_MAX - kBaseArrayHeader) return nullptr;
  return heap->Alloc(static_cast<uint32_t>(size));
}

void ReturnToHeap(void* block, std::size_t size) {
  HeapStore* heap = GetGameHeap();
  if (heap != nullptr && block != nullptr) heap->Free(block, static_cast<uint32_t>(size));
}

uint32_t Load32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

Base::~Base() { state = 1; }

// Because the destructor is virtual, operator delete receives the full derived size, matching the
// size allocated; the caller must not touch the object afterwards.
void Base::Delete() { delete this; }

void Base::Remove(bool) { Delete(); }

void* Base::operator new(std::size_t size, const char* file, int line) noexcept {
  if (GameLogActive(GameLog::Memory)) {
    GameLogPrintf(GameLog::Memory, "GT: %d, File:%s, Line:%d ", CurrentGameTurn(), file, line);
    GameLogPrintf(GameLog::Memory, "GT: %d, Base->new(%d)\nstack %s\n", CurrentGameTurn(), static_cast<int>(size),
                  GetCurrentStackString());
  }
  void* block = TakeFromHeap(size);
  if (block == nullptr) return nullptr;
  // The fill comes before the constructor, which then overwrites just the members it sets.
  std::memset(block, 0, size);
  ++kPerGame->allocationCount;
  if (GameLeakRecording()) GameLeakTracker()->AddAllocation(file, line, block, static_cast<uint32_t>(size));
  return block;
}

void* Base::operator new[](std::size_t size, const char* file, int line) noexcept {
  if (GameLogActive(GameLog::Memory)) {
    GameLogPrintf(GameLog::Memory, "GT array: %d, File:%s, Line:%d ", CurrentGameTurn(), file, line);
    GameLogPrintf(GameLog::Memory, "Base new[] called Game Turn %d Size %d\nStack %s\n", CurrentGameTurn(),
                  static_cast<int>(size), GetCurrentStackString());
  }
  auto* block = static_cast<uint8_t*>(TakeFromHeap(size + kBaseArrayHeader));
  if (block == nullptr) return nullptr;
  // For 24 bytes of elements the heap is asked for 32: the size word holds 32, the fill clears the
  // 28 bytes after it, and the caller gets block + 8.
  const uint32_t sizeWord = static_cast<uint32_t>(size) + kBaseArrayHeader;
  std::memcpy(block, &sizeWord, 4);
  std::memset(block + 4, 0, kBaseArrayHeader - 4 + size);
  if (GameLeakRecording()) GameLeakTracker()->AddAllocation(file, line, block, sizeWord);
  return block + kBaseArrayHeader;
}

void Base::operator delete(void* block, std::size_t size) noexcept {
  if (GameLogActive(GameLog::Memory)) {
    GameLogPrintf(GameLog::Memory, "GT: %d Base delete called Size %d \nStack %s\n", CurrentGameTurn(),
                  static_cast<int>(size), GetCurrentStackString());
  }
  // Reported before the block goes back, while its address can't yet belong to a new allocation.
  if (block != nullptr && GameLeakRecording()) GameLeakTracker()->AddDeletion(block);
  ReturnToHeap(block, size);
}

// The passed size is used just for the log: the header's size word, which counts the header too,
// says how much to free.
void Base::operator delete[](void* block, std::size_t size) noexcept {
  if (GameLogActive(GameLog::Memory)) {
    GameLogPrintf(GameLog::Memory, "Base delete[] called Game Turn %d Size %d \nStack %s\n", CurrentGameTurn(),
                  static_cast<int>(size), GetCurrentStackString());
  }
  if (block == nullptr) return;
  auto* start = static_cast<uint8_t*>(block) - kBaseArrayHeader;
  // Only a live block has a trustworthy size word.
  if (HeapBlockOwner(start) == 0) return;
  if (GameLeakRecording()) GameLeakTracker()->AddDeletion(start);
  ReturnToHeap(start, Load32(start));
}

uint32_t BaseArraySizeWord(const void* array) {
  return Load32(static_cast<const uint8_t*>(array) - kBaseArrayHeader);
}

uint32_t BaseAllocationCount() { return kPerGame->allocationCount; }
