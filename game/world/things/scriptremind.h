// DataForScriptRemind: what a living was doing when a script (or a state
// handler of its kind) took it over: its target, where it was going, its
// kind's own values and the state it comes back to. Handing the living back
// restores them and sends it on its way. Owned by its living (removed with
// it) and saved as the living's owned record.
// Contract: game thread. GAME STATE: lives in the game heap, read and
// written only inside the turn.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class Object;

inline constexpr int32_t kScriptRemindSaveType = 261;
// A remembered state that keeps a recorded destination of (0,0,0).
inline constexpr int32_t kScriptRemindKeepsOrigin = 200;
// The state a hand-over of the second kind remembers.
inline constexpr int32_t kScriptRemindSecondKind = 5;
// The animation index before any is recorded.
inline constexpr int32_t kScriptRemindNoAnimation = -2;

// The five values a kind keeps for scripts (a villager's pair and three
// words), carried as raw 32-bit words.
struct ScriptRemindValues {
  uint32_t pair[2] = {};
  uint32_t words[3] = {};
};

class DataForScriptRemind final : public GameThing {
 public:
  const char* GetDebugName() override { return "DataForScriptRemind:"; }
  int32_t GetSaveType() override { return kScriptRemindSaveType; }
  void Archive(GameArchive& ar) override;

  Object* target = nullptr;
  MapCoords destination;
  int32_t spare = 0;
  ScriptRemindValues values;
  int32_t animation = kScriptRemindNoAnimation;
  int32_t rememberedState = 0;
  GameThing* further = nullptr;
};
