// The camera's help counters: twelve control-use counters (five devices,
// four collisions, three errors) that record when the player used each
// camera control, so the help system can judge how well the controls are
// mastered; the help clock they read; and the fade of help items.
// Contract: main (game) thread; module-wide state. LOCAL-ONLY.
#pragma once

#include <cstdint>

#include "game/core/local/helpclock.h"

inline constexpr int kControlCounters = 12;
inline constexpr int kCounterTimestamps = 64;

struct ControlUseCounter {
  uint8_t ringIndex = 0;
  uint8_t stored = 0;
  uint8_t usedThisStep = 0;
  int32_t timestamps[kCounterTimestamps] = {};

  float SecondsSinceLastUse();
  float UsesPerSecond();
};

// Counters 0..4 devices, 5..8 collisions, 9..11 errors.
ControlUseCounter& ControlCounter(int index);
void RecordControlUse(int index);
// Codes 0x300 + i: help event 25 + i and a use of every device in the mask;
// 0x200 + i collision i; 0x100 + i error i.
void RecordControlEvent(int32_t code, uint32_t deviceMask);
void ResetControlCounters();
// Once a turn, from the advisers' turn step: a use counts again.
void ClearControlUseFlags();

// A fading help value (the part of a help bubble that is not drawing).
struct HelpItemFade {
  float start = 0.0f, end = 0.0f, fadeTime = 0.0f, current = 0.0f, elapsed = 0.0f;
  // Advances and answers the alpha byte (0..255) of the bubble's colours.
  uint32_t Update(float dt);
};
