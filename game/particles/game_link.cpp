/*
 * Holds one link slot per game, which answers what the particle system asks of the game, and falls
 * back to a built-in standard link while none is installed. It also defines the default answers
 * that need the kernel's game data or landscape.
 */
#include "game/particles/game_link.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"

namespace {

struct ParticleLinkState {
  PSysGameLink standard;
  PSysGameLink* link = nullptr;
};
const PerGame<ParticleLinkState> kPerGame;

}  // namespace

int32_t PSysGameLink::GameTurn() {
  const GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

int PSysGameLink::SpellEvent(GameThing*, const PSysSpellEvent&) { return 1; }

int32_t PSysGameLink::AmbientSoundType(const MapCoords& position) {
  // The cell number is the upper 16 bits. A negative coordinate becomes 32768 or more after the
  // unsigned cast, so the single upper-bound test rejects it too.
  const uint32_t row = static_cast<uint32_t>(position.x) >> 16;
  const uint32_t column = static_cast<uint32_t>(position.z) >> 16;
  if (row >= 512 || column >= 512) return 6;
  LandscapeCell cell;
  if (!LandscapeCellAt(row, column, &cell)) return 6;
  if ((cell.flags & kLandCellWater) != 0) return 7;
  return 1;
}

PSysGameLink& PSysGame() { return kPerGame->link != nullptr ? *kPerGame->link : kPerGame->standard; }

void PSysSetGameLink(PSysGameLink* link) { kPerGame->link = link; }
