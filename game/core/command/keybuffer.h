// The game's key buffer: keys from the window layer's keyboard hook wait
// here until the frame loop or the game turn runs them as key commands; and
// the keyboard and mouse hooks that fill it.
// Contract: main thread. The hooks run inside the window procedure; the
// buffer is read and emptied under the window layer's key-queue lock by
// whoever runs the queued commands. LOCAL: it holds this machine's input
// only, so its entries live in the process heap, never in the game heap
// (whose blocks every machine makes alike); key commands reach game state
// through the command packet.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"

inline constexpr uint16_t kKeyModShift = 0x10;
inline constexpr uint16_t kKeyModControl = 0x20;
inline constexpr uint16_t kKeyModAlt = 0x40;
// The game object's buffer size.
inline constexpr uint16_t kGameKeyBufferSize = 128;

struct GKeyInput {
  int32_t keyCode = 0;     // scan code, + 0x80 for an extended key
  uint16_t modifiers = 0;  // kKeyMod* bits
};

class GKeyBuffer : public Base {
 public:
  // Releases the entry array.
  ~GKeyBuffer() override;

  // Allocates `capacity` entries when no array exists yet (a second call
  // keeps the first array and its capacity); in every case empties the
  // buffer. True when an array exists.
  bool Create(uint16_t capacity);
  // False when full; else appends.
  bool Push(int32_t keyCode, uint16_t modifiers);
  // False when the last entry is the same key with the same modifiers;
  // else Push.
  bool PushUnique(int32_t keyCode, uint16_t modifiers);
  void Clear() { count = 0; }

  GKeyInput* entries = nullptr;
  uint16_t capacity = 0;
  uint16_t count = 0;
};

// GGame::RunQueuedKeyCommands: hands entries 0 .. count-1 (count read once)
// to the key-command handler (stopping early when a handler empties the
// buffer), then empties the buffer. The caller holds the
// key-queue lock.
using KeyCommandHandler = void (*)(int32_t keyCode, uint16_t modifiers, void* context);
void RunQueuedKeyCommands(GKeyBuffer* buffer, KeyCommandHandler handler, void* context);
