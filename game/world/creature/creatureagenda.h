// The creature's sub-action agenda: the 32 steps its current action runs
// through, each a sub-action number with its argument, look and face.
// Contract: main (game) thread; the creature embeds its agenda. GAME STATE:
// saved with the creature.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

// Sub-action numbers the creature queues itself.
inline constexpr int32_t kSubActionMoveToPos = 1;
inline constexpr int32_t kSubActionTransportedByTeleport = 120;
inline constexpr int32_t kSubActionStopControlledByTeleport = 121;
// Argument kinds: none, a point, a point and a float.
inline constexpr int32_t kSubArgumentNone = 0;
inline constexpr int32_t kSubArgumentPoint = 1;
inline constexpr int32_t kSubArgumentPointAndFloat = 2;
// Look callbacks: none, the sub-action's point (not while moving near it).
inline constexpr int32_t kLookNone = 0;
inline constexpr int32_t kLookAtSubActionPointNear = 1;

struct CreatureSubAction {
  int32_t kind = 0;
  int32_t argumentKind = kSubArgumentNone;
  TW3DVector point{};  // world units
  float value = 0.0f;
  int32_t look = kLookNone;
  int32_t faceExpression = -1;  // -1: no face callback
  int32_t faceMilliseconds = 0;
};

// Stand-in: the agenda holds and saves its steps; nothing runs them but the creature's own teleport steps (see
// Creature::RunTeleportSteps). Replaced by: the creature mind's sub-action runner (CreatureSubActionAgenda).
class CreatureSubActionAgenda {
 public:
  static constexpr int32_t kSlots = 32;
  // False (and nothing added) when the 32 slots are full.
  bool Add(const CreatureSubAction& step) {
    if (count >= kSlots) return false;
    slots[count++] = step;
    return true;
  }
  void Clear() { count = 0; }
  // The first step goes; the others move up.
  void PopFront() {
    if (count == 0) return;
    for (int32_t i = 1; i < count; ++i) slots[i - 1] = slots[i];
    --count;
  }

  CreatureSubAction slots[kSlots];
  int32_t count = 0;
};
