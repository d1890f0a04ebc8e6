#include "game/script/interaction.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

struct InteractionState {
  ScriptInteractionTarget* target = nullptr;
};
const PerGame<InteractionState> kPerGame;

struct LevelRow {
  InterfaceInteraction::Bits bits;
  uint8_t orBits;
  int64_t mask;
  bool pitchPair;
  float hand;
  int32_t first, second;
};

constexpr InterfaceInteraction::Bits kClear = InterfaceInteraction::kBitsCleared;
constexpr InterfaceInteraction::Bits kAdd = InterfaceInteraction::kBitsAdded;

// Levels 0 to 15; level 9 is never applied (its row is unused).
const LevelRow kLevels[16] = {
    {kClear, 0, 0x1BF, false, 1800.0f, 1, 1},
    {kAdd, 6, 8, true, 75.0f, 1, 0},
    {kAdd, 6, 8, true, 1800.0f, 1, 0},
    {kAdd, 6, 2, false, 1800.0f, 1, 0},
    {kAdd, 6, 24, false, 1800.0f, 1, 0},
    {kAdd, 6, 36, false, 1800.0f, 1, 0},
    {kClear, 0, 2, false, 1800.0f, 1, 0},
    {kClear, 0, 38, false, 1800.0f, 1, 0},
    {kAdd, 6, 0, false, -1.0f, 0, 0},
    {InterfaceInteraction::kBitsUnchanged, 0, -1, false, -1.0f, -1, -1},
    {kAdd, 6, 10, true, 1800.0f, 1, 0},
    {kAdd, 6, 1, false, 1800.0f, 1, 0},
    {kAdd, 4, 0, false, -1.0f, 0, 0},
    {kAdd, 6, 26, false, 1800.0f, 1, 0},
    {kAdd, 6, 27, false, 1800.0f, 1, 0},
    {kAdd, 6, 63, false, 1800.0f, 1, 0},
};

}  // namespace

bool InterfaceInteractionRow(uint32_t level, InterfaceInteraction* out) {
  if (level == 9 || level > 15) return false;
  const LevelRow& r = kLevels[level];
  out->bits = r.bits;
  out->orBits = r.orBits;
  out->cameraMask = r.mask;
  out->pitchPair = r.pitchPair;
  out->handRange = r.hand;
  out->keysUnrestricted = r.first;
  out->cameraJumpsAllowed = r.second;
  return true;
}

void SetScriptInteractionTarget(ScriptInteractionTarget* target) { kPerGame->target = target; }

void ApplyInterfaceInteraction(uint32_t level) {
  auto& own = *kPerGame;
  InterfaceInteraction row;
  if (own.target == nullptr || !InterfaceInteractionRow(level, &row)) return;
  own.target->ApplyInteraction(row);
}
