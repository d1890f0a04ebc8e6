// The 3-D engine's one allocator: every engine block carries a guard word before and after its
// data, and the engine counts live blocks and bytes so that blocks never given back are reported
// at shutdown.
//
// Contract: game thread only (no lock). Blocks are owned by whoever took them; the allocator owns
// nothing and frees nothing on its own. Local-only: never part of the game state.
#pragma once

#include <cstddef>
#include <cstdint>

class TW3DMem {
 public:
  // Size bytes of uninitialised memory, or null when the C heap refuses. Opens the allocator
  // (clearing the counts) when it is not open yet.
  static void* Alloc(uint32_t size);
  // Null or a call before the allocator opened: nothing. Damaged guards are reported (the block
  // is freed all the same).
  static void Free(void* data);
  // A byte copy of a length-prefixed block (its first u32 is its own total length, word included).
  static void* Duplicate(const void* block);

  // Explicit open at engine start: a second open reports "Already Open!" and keeps the counts.
  static void Open();
  // The shutdown report: nothing when every block came back.
  static void Report();

  static bool IsOpen();
  static int32_t LiveBlocks();
  static int32_t LiveBytes();

  // Member-call forms: frees the object the call is made on (which lives in engine memory).
  void FreeThunk() { Free(this); }
  void FreeThunk2() { Free(this); }
  void FreeThunk3() { Free(this); }

  static constexpr uint32_t kGuard = 0x51627384u;
  static constexpr uint32_t kOverhead = 12;
};
