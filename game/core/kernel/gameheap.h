// The game heap: the HeapStore that holds every object of a game, and the
// offset-and-key identity of its blocks. Each game has its own, in its world
// (gameworldstate.h); every function here answers for the bound world's.
// Contract: main (game) thread only. GAME STATE: a thing is named across the
// network and in weak references by its offset from the heap's base and its
// block's allocation key, so every machine must make the same game-heap
// allocations in the same order. Machine-local code (interface, sound,
// visuals) never allocates here. A world's heap is created before any
// object of its game, and destroyed after the last one.
//
// Size: the heap is 12 MB on a 32-bit build. On our 64-bit build every
// pointer in the objects it holds (the 512 x 512 map cells alone are two
// pointers each) is twice as wide and blocks keep an 8-byte grain, so the
// heap is scaled by the pointer width: 24 MB here. Every fraction of the heap
// that the game reasons about (free-space thresholds) scales by
// kGameHeapScale as well; the size is a constant of the build, so all
// machines running the same build agree.
#pragma once

#include <cstdint>
#include <string>

class HeapStore;

inline constexpr uint32_t kGameHeapScale = static_cast<uint32_t>(sizeof(void*) / 4);
inline constexpr uint32_t kGameHeapSize = 12582912u * kGameHeapScale;
inline constexpr int32_t kGameHeapThirdValue = 1000;

// Creates the bound world's heap (kGameHeapSize bytes unless a size is given); false
// when the memory cannot be had or a heap already exists.
bool CreateGameHeap(uint32_t size = kGameHeapSize);
// Destroys the bound world's heap; every offset and pointer into it is dead afterwards.
void DestroyGameHeap();
// Null before CreateGameHeap.
HeapStore* GetGameHeap();

// The session base: the heap as it stands once the game object is made (the
// program's start, before any session). A networked session starts from it
// on every machine, whatever each played before, so every machine's
// allocations give the same offsets and keys. (Taking the mark switches the
// heap's small-block pools on, for good, alike on every machine.)
void MarkGameHeapSessionBase();
// Returns the heap's bookkeeping to the mark: false (heap untouched, reason
// given) without a mark, or while a block made since the mark still lives.
bool ResetGameHeapToSessionBase(std::string* why);

// Offset of a pointer from the heap base; 0 for null and for any address
// outside the heap (an offset of 0 names no thing).
int32_t HeapOffsetOf(const void* pointer);
// Heap base + offset; null for offset 0, a negative offset or one past the heap.
void* HeapPointerOf(int32_t offset);
// The block's allocation key when the block at that user address is live, else 0.
uint32_t HeapBlockOwner(const void* pointer);
// HeapBlockOwner(HeapPointerOf(offset)).
uint32_t HeapKeyAt(int32_t offset);
// 1 when the block at that offset is live and carries exactly that key.
int HeapBlockIsLive(int32_t offset, uint32_t key);
// The object named by (offset, key), or null when the pair is stale.
void* HeapResolve(int32_t offset, uint32_t key);
