/*
 * Ties a missionary villager to a reaction that other living things can weigh, and ends the two
 * together. Create copies the villager's position and stores its player number, then raises the
 * reaction through MakeReaction. Each Update either copies the position again or calls Remove,
 * once the villager, its role or the reaction has lapsed. GetReactionWeight measures distance from
 * that copied position, so it is only as fresh as the last Update.
 */
#include "game/world/people/missionarycontrol.h"

#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/people/people.h"
#include "game/world/people/villager.h"
#include "game/world/things/livingreaction.h"

namespace {

constexpr int32_t kRoleMissionary = 7;

// Stand-in: the game's missionary factor is 1. Replaced by: the game's
// balance record (its missionary factor).
constexpr float kMissionaryFactor = 1.0f;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

// The player number must be set before MakeReaction, which looks the player up from it. A null
// missionary or a failed allocation gives null.
MissionaryControl* MissionaryControl::Create(Villager* missionary, int32_t player) {
  if (missionary == nullptr) return nullptr;
  auto* c = new (__FILE__, __LINE__) MissionaryControl();
  if (c == nullptr) return nullptr;
  c->position = missionary->position;
  c->missionary = missionary;
  c->playerNumber = player;
  c->MakeReaction();
  return c;
}

void MissionaryControl::MakeReaction() {
  GPlayer* player = GetPlayer();
  reaction = CurrentGame().Reactions().CreateReaction(this, kReactionKind, player);
}

// A number outside 0..kPeoplePlayers - 1, such as -1, gives null, and MakeReaction then passes no
// player on.
GPlayer* MissionaryControl::GetPlayer() {
  return playerNumber >= 0 && playerNumber < kPeoplePlayers ? CurrentGame().World().PlayerRecord(playerNumber)
                                                             : nullptr;
}

int32_t MissionaryControl::Update() {
  if (!Live(missionary) || !Live(reaction)) {
    Remove(false);
    return 0;
  }
  auto* record = dynamic_cast<ReactionRecord*>(reaction);
  if (missionary->IsActive() != 0 && missionary->discipleRole == kRoleMissionary && record != nullptr &&
      record->IsActive() != 0) {
    position = missionary->position;
    return 1;
  }
  // The reaction ended (the missionary goes back to its own life) or the
  // missionary changed its role or is gone: the carrier goes with its reaction.
  Remove(false);
  return 0;
}

void MissionaryControl::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Only a villager still in the missionary role is reset, so a role it has taken since is kept.
  if (Live(missionary) && missionary->discipleRole == kRoleMissionary) missionary->SetDisciple(0, 0);
  if (Live(reaction)) reaction->Remove(false);
  reaction = nullptr;
  missionary = nullptr;
  GameThingWithPos::Remove(deleteNow);
}

float MissionaryControl::GetStrength() {
  if (missionary == nullptr || missionary->Kind() == nullptr) return 0.0f;
  return kMissionaryFactor * missionary->Kind()->MissionaryStrength();
}

// The factors multiply, so a single zero cancels the pull: weight 2, falloff 0.5, strength 1 and
// reaction strength 3 give 3.
float MissionaryControl::GetReactionWeight(Living* living, GameThing* r) {
  if (living == nullptr || r == nullptr) return 0.0f;
  ReactionSystem& reactions = CurrentGame().Reactions();
  const float weight = reactions.ReactionWeight(living, r);
  const float falloff = reactions.ReactionFalloff(r, living->position.Distance(position));
  return weight * falloff * GetStrength() * static_cast<float>(living->ReactionStrength(r));
}

void MissionaryControl::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Thing(missionary);
  // Its reaction (an older file kept none: it is made again after loading).
  if (ar.Since(kSaveFormatReactions)) ar.Thing(reaction);
  else ar.UnusedThing();
  ar.Field(playerNumber);
  if (ar.Reading() && ar.Ok() && (playerNumber < -1 || playerNumber >= kPeoplePlayers))
    ar.Fail("a missionary's player " + std::to_string(playerNumber) + " is not a player");
}

// Runs after Archive has read playerNumber, which MakeReaction needs. With no missionary nothing
// is made, and the next Update removes the carrier.
void MissionaryControl::AfterLoad() {
  GameThingWithPos::AfterLoad();
  if (missionary != nullptr && reaction == nullptr) MakeReaction();
}
