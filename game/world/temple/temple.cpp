/*
 * Runs the live temples' steps in player order and holds the link from the running game to its
 * record of temples. Turns and prayer are separate passes, so the caller can place them at
 * different points of a game turn.
 */
#include "game/world/temple/temple.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/temple/citadel.h"

namespace {

// The game's temples, bound in the game's world (null: none), so two games
// side by side each find their own.
struct TemplesBinding {
  Temples* temples = nullptr;
};
const PerGame<TemplesBinding> kBound;

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

void Temples::ProcessTurns() {
  for (Citadel* c : byPlayer)
    if (IsLive(c)) c->ProcessTurn();
}

void Temples::ProcessWorshipSites() {
  for (Citadel* c : byPlayer)
    if (IsLive(c)) c->ProcessWorshipSites();
}

void Temples::Clear() {
  // The loop takes each pointer by reference; a copy would leave the array unchanged. The citadels
  // themselves are not deleted.
  for (Citadel*& c : byPlayer) c = nullptr;
  boltSample = 0;
  sparkSample = 0;
}

void BindTemples(Temples* temples) { kBound->temples = temples; }
Temples* BoundTemples() { return kBound->temples; }

const char* TempleSetupPlayerName(int32_t player) {
  static const char* const kNames[kTemplePlayers] = {"PLAYER_ONE",  "PLAYER_TWO",   "PLAYER_THREE", "PLAYER_FOUR",
                                                     "PLAYER_FIVE", "PLAYER_SIX",   "PLAYER_SEVEN", "NEUTRAL"};
  return kNames[player >= 0 && player < kTemplePlayers ? player : kTemplePlayers - 1];
}
