/*
 * Carries out two totem commands from the dispatcher. Each handler casts the command's thing to
 * the class it serves, reads a height or level from the record and gives up before changing
 * anything if the cast fails or the number is not finite.
 */
#include "game/core/state/totemcommands.h"

#include <algorithm>
#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/gamecontext.h"
#include "game/world/people/totemstatue.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"

namespace {

// Where a row's value starts in the record. The move row's value is a position whose height lies 8
// further on, at 24.
constexpr uint32_t kValueAt = 16;

void StatueHeightRow(const CheckedCommand& c, void*) {
  auto* statue = dynamic_cast<TotemStatue*>(c.thing);
  if (statue == nullptr) return;
  const float raw = c.record->Float(kValueAt);
  // Must come before the clamp, which would let a NaN through; finite values are then limited, so
  // 1.7 becomes 1.
  if (!std::isfinite(raw)) return;
  const float h = std::clamp(raw, 0.0f, 1.0f);
  if (Town* town = statue->GetTown()) {
    if (h > 0.0f) {
      if (GPlayer* player = town->GetPlayer()) CurrentGame().Creatures().CreatureDesire(player, 0, 0.5f, statue->position);
    }
    town->SetWorshipLevel(h);
  } else {
    statue->SetTargetHeight(h);
  }
  statue->handHeight = statue->GetHeight();
}

void TotemMoveRow(const CheckedCommand& c, void*) {
  auto* totem = dynamic_cast<Totem*>(c.thing);
  if (totem == nullptr) return;
  const float height = c.record->Float(kValueAt + 8);
  if (!std::isfinite(height)) return;
  // Tested first because a puzzle totem is also a Totem and would otherwise take the plain path
  // below.
  if (auto* puzzleTotem = dynamic_cast<PuzzleTotem*>(totem)) {
    // A puzzle totem's level is the step its height shows; its puzzle reads
    // the level at its next turn.
    puzzleTotem->SetLevelFraction(puzzleTotem->LevelForHeight(height));
    // The height is kept exactly as sent, unlike the plain totem's, which is recomputed from its
    // level.
    puzzleTotem->position.height = height;
    puzzleTotem->grabPosition = puzzleTotem->position;
    return;
  }
  const float level = totem->LevelForHeight(height);
  totem->SetLevel(level);
  totem->position.height = totem->HeightForLevel(level);
  // Copied last, so that the grab position includes the height just set.
  totem->grabPosition = totem->position;
}

}  // namespace

void InstallTotemCommands(CommandDispatcher& dispatcher) {
  dispatcher.SetHandler(kCmdTotemHeight, &StatueHeightRow, nullptr);
  dispatcher.SetHandler(kCmdMoveTotem, &TotemMoveRow, nullptr);
}
