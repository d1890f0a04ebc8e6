// Base: the root of every game object and info record, and its allocation
// from the game heap.
// Contract: main (game) thread only. GAME STATE: every Base allocated with
// `new (__FILE__, __LINE__) T(...)` comes zero-filled from the game heap
// (gameheap.h) and is named by its heap offset and allocation key; only code
// that runs identically on every machine may allocate here. The allocation
// operators return null when the heap is full (they are noexcept, so the
// constructor is then skipped and the new-expression gives null).
#pragma once

#include <cstddef>
#include <cstdint>

class Base {
 public:
  Base() = default;
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;
  // Marks the object destroyed (state word 1).
  virtual ~Base();

  // Destroys the object and frees its block.
  virtual void Delete();
  // Default: Delete.
  virtual void Remove(bool deleteNow);

  static void* operator new(std::size_t size, const char* file, int line) noexcept;
  static void* operator new[](std::size_t size, const char* file, int line) noexcept;
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete[](void* block, std::size_t size) noexcept;

  // 0 from construction, 1 once destroyed; saved and loaded with every thing.
  int32_t state = 0;
};

// The array block header: a 32-bit size word (the requested size plus the
// header) and 4 spare bytes that keep the elements 8-byte aligned.
inline constexpr uint32_t kBaseArrayHeader = 8;

// The size word of an array block from Base::operator new[].
uint32_t BaseArraySizeWord(const void* array);

// Number of blocks allocated through Base::operator new (wraps at 2^32).
uint32_t BaseAllocationCount();
