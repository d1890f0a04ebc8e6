// The particle object pool and PSysBase, the base of every live particle
// object (managers, atoms, collections, rule data, render particles, the
// game-facing interface). Objects come from a process-wide small-object pool
// of five size classes (32, 64, 128, 256, 512 bytes) carved from 8180-byte
// blocks, so that the thousands of objects a running effect makes and drops
// each second cost a free-list pop and push.
//
// Contract: main thread only, no locks. Blocks are never given back while the
// program runs (the pool grows to its high-water mark); PSysPool::ReleaseAll
// frees them at exit, when no pooled object is alive. Every element is filled
// with 0xCD when handed out, so constructors set every field they rely on.
// A PSysBase is a GameThing (save type 0, debug name "##a_class:") but never
// lives in the game heap; particle objects are not named over the network.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/kernel/gamething.h"

// 0 when size >= 512 or the general heap is exhausted.
void* PSysPoolAlloc(std::size_t size);
void* PSysAlloc(std::size_t size, const char* file, int line);
// Gives a block of that class back (nothing for sizes of 512 and more).
void PSysFree(void* block, std::size_t size);

namespace PSysPool {
constexpr std::size_t kBlockBytes = 8180;
constexpr int kClasses = 5;
void Init();
// Frees every block (program end; no pooled object may be alive).
void ReleaseAll();
// Blocks taken for the size class of `size` so far (tests).
int32_t BlockCount(std::size_t size);
int32_t LiveCount();
}  // namespace PSysPool

class PSysBase : public GameThing {
 public:
  PSysBase() = default;
  // Marks the flags byte with bits 0 and 1 (value 3) so that a dying object
  // never looks live to code that still holds it.
  ~PSysBase() override;

  const char* GetDebugName() override { return "##a_class:"; }
  int32_t GetSaveType() override { return 0; }
  void Delete() override { delete this; }

  // Used by a failed load before deleting what it built: drops every link to
  // other particle objects without deleting them.
  virtual void ForgetLinks() {}

  static void* operator new(std::size_t size, const char* file, int line) noexcept;
  static void* operator new(std::size_t size) noexcept { return PSysAlloc(size, nullptr, 0); }
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void* block, const char*, int) noexcept;
};

#define PSYS_NEW new (__FILE__, __LINE__)
