// The engine-wide allocation pair.
//
// Contract: any thread (the C run-time heap is thread-safe). The caller owns
// the block until it hands it to TWFree. Not game state by itself: game
// objects live in the game heap (heapstore.h), never here.
#pragma once

#include <cstddef>

// A zero-filled block of `size` bytes, or null. The source file and line name
// the caller for diagnostics and are otherwise unused.
void* TWAlloc(std::size_t size, const char* file, int line);
// Returns a block from TWAlloc; null is allowed.
void TWFree(void* block, const char* file, int line);
