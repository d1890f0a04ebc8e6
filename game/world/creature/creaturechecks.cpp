// The small checks the creature's turn runs: whether it dies of its state,
// how it answers fire, the periodic release of actions imposed on it, its
// favourite activities and the size link to the local player's creature;
// and the counters its statistics show.
#include <algorithm>
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/animals/animal.h"
#include "game/world/creature/creature.h"
#include "game/world/people/villager.h"

namespace {

// Help 30's variants: a death by life, energy and exhaustion.
constexpr int32_t kDeathStage = 5;
constexpr int32_t kDesireFire = 15;
constexpr int32_t kDesireReleased = 33;
constexpr int32_t kActionDrinkFromTheSea = 55;
constexpr int32_t kTurnsPerSecond = 10;
constexpr int32_t kReleaseTurns = 15 * kTurnsPerSecond;
constexpr int32_t kFavouriteSeconds = 10;
constexpr int32_t kPercentTextTurns = 100;

int32_t Turn() {
  const GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

void Creature::CheckDeath() {
  if (developmentStage < kDeathStage || (mapFlags & kCreatureLockedFlag) != 0) return;
  // Stand-in: the help the death offers (30, variants 3, 1 and 5) goes to no adviser. Replaced by: the
  // creature's help.
  if (GetLife() <= 0.0f) {
    checks.lastDeathCause = 3;
    Die();
  } else if (physique.energy <= 0.0f) {
    checks.lastDeathCause = 1;
    Die();
  } else if (physique.exhaustion >= 1.0f) {
    checks.lastDeathCause = 5;
    Die();
  }
}

void Creature::CheckFire() {
  if (checks.fireResponse != 0 || (mapFlags & kCreatureLockedFlag) != 0 || mind.forced != 0 || IsFighting() != 0)
    return;
  if (IsOnFire() != 0) {
    SetSpeed(GetAlternateSpeed());
    // Stand-in: no creature has magic charges yet, so it never may cast magic water (action 240); it runs to
    // drink from the sea. Replaced by: the mind's magic charges and casting rule.
    if (CurrentGame().Leash().LeashHolder(this) != nullptr) CurrentGame().Leash().DetachCreature(this);
    // The plan names the creature itself as the fire desire's object: every
    // desire needs one while the desires' records do not say which go
    // without, and a plan without it is not valid, so the run would be
    // forced afresh every turn and never get to the sea.
    ForceAction(kDesireFire, this, kActionDrinkFromTheSea, mind.selfBelief, nullptr, 1, 1);
    if (mind.plan.IsValid() && agenda.count > 0 && agenda.current < agenda.count && agenda.part < 3) {
      mind.forced = 1;
      checks.fireResponse = 1;
    }
    return;
  }
  if (GetLife() < 0.4f) {
    SetOnlyDesire(kDesireFire, 10.0f, 0);
    checks.fireResponse = 1;
    return;
  }
  // Stand-in: a burning town within 150 is put out only with magic water, which no creature can cast yet.
  // Replaced by: the mind's magic charges and the towns' burning objects.
}

void Creature::CheckRelease() {
  if (holdSwitch != 0) return;
  if (++releaseCounter <= kReleaseTurns) return;
  releaseCounter = 0;
  mind.forced = 0;
  mind.forcedBeside = 0;
  // Desire 33 held down for 60 seconds (the desires' suppression by the
  // lowest desire's level).
  mind.desires.Suppress(kDesireReleased, 1.0f);
}

void Creature::UpdateFavourites() {
  const int32_t now = Turn();
  if (now - checks.favouritesTurn <= kFavouriteSeconds * kTurnsPerSecond) return;
  if (IsPlayerLookingAtMe() == nullptr) return;
  if (body.releasePassed != 0) {
    const int32_t d = CurrentAction();
    const bool held = std::any_of(checks.favourites.begin(), checks.favourites.end(),
                                  [d](const CreatureFavourite& f) { return f.action == d; });
    if (held || d < 0) return;
    const float age = static_cast<float>(physique.age);
    const float ageFactor = age < 30.0f ? 1.0f : (age < 100.0f ? 0.9f : 0.8f);
    // Stand-in: the action balance records carry no base value yet: 1. Replaced by: CreatureActionInfo's value.
    const float base = 1.0f;
    const float score = Clamp01(base) * Clamp01(mind.plan.priorities[CreaturePlan::kPriorities - 1]) * ageFactor;
    const int32_t capacity = std::max<int32_t>(favouritesCapacity, 0);
    if (capacity == 0) return;
    if (static_cast<int32_t>(checks.favourites.size()) >= capacity) {
      auto lowest = checks.favourites.begin();
      for (auto it = checks.favourites.begin(); it != checks.favourites.end(); ++it)
        if (it->score < lowest->score) lowest = it;
      if (!(lowest->score < score)) return;
      checks.favourites.erase(lowest);
    }
    checks.favourites.push_back({score, d, physique.age});
    // Stand-in: the temple's creature room is not built: its favourites display gets no line. Replaced by: the
    // creature room.
  }
  checks.favouritesTurn = now;
}

void Creature::FollowLocalCreatureSize() {
  if (checks.sizeLinkOn == 0) return;
  // The player's creature of a single-player game is the first player's,
  // the same on every machine (the local player is never game state); a
  // game of more than one human player has no such link.
  constexpr int32_t kPlayers = 8;
  constexpr int32_t kHumanPlayerKind = 1;
  constexpr float kLargestLinkedScale = 2.0f;
  GameWorld& world = CurrentGame().World();
  int32_t humans = 0;
  for (int32_t p = 0; p < kPlayers; ++p)
    if (GPlayer* player = world.PlayerRecord(p); player != nullptr && world.PlayerKind(player) == kHumanPlayerKind)
      ++humans;
  if (humans > 1) return;
  GPlayer* first = world.PlayerRecord(0);
  Creature* followed = first != nullptr ? world.PlayerCreature(first) : nullptr;
  if (followed == nullptr || followed == this) return;
  const float wanted = std::min(checks.sizeLinkFactor * followed->physique.scale, kLargestLinkedScale);
  physique.scale += (wanted - physique.scale) * 0.5f;
}

int Creature::CountKill(GameThing* victim) {
  if (victim == nullptr) return -4;
  if (victim->AsCreature() != nullptr) {
    ++statistics[kStatCreaturesKilled];
    return 0;
  }
  if (dynamic_cast<Villager*>(victim) != nullptr) {
    ++statistics[kStatPeopleKilled];
    return 0;
  }
  if (dynamic_cast<Animal*>(victim) != nullptr) {
    ++statistics[kStatAnimalsKilled];
    return 0;
  }
  return 1;
}

int Creature::CountMushroom(Object* object) {
  // Stand-in: no thing answers the mushroom test yet, so none is counted. Replaced by: the mushrooms' test.
  (void)object;
  return 0;
}

int Creature::ShowPercentText(float fraction) {
  const int32_t now = Turn();
  if (now - checks.percentTextTurn < kPercentTextTurns) return 0;
  checks.percentTextTurn = now;
  // Stand-in: the floating text ("%.0f%%" over the head) has no text spinner to show it. Replaced by: the
  // world's floating text.
  (void)fraction;
  return 1;
}

void Creature::ArchiveChecks(GameArchive& ar) {
  int32_t count = static_cast<int32_t>(checks.favourites.size());
  ar.Count(count, kCreatureFavouritesMax, "creature favourites");
  if (ar.Reading()) checks.favourites.assign(static_cast<std::size_t>(ar.Ok() ? count : 0), CreatureFavourite{});
  for (CreatureFavourite& f : checks.favourites) {
    ar.Field(f.score);
    ar.Field(f.action);
    ar.Field(f.age);
  }
  for (int32_t* v : {&checks.favouritesTurn, &checks.fireResponse, &checks.percentTextTurn, &checks.sizeLinkOn,
                     &checks.lastDeathCause, &leashFollowTimer, &walkLimitMs})
    ar.Field(*v);
  ar.Thing(walkTarget);
  ar.Coords(walkPoint);
  ar.Field(checks.sizeLinkFactor);
}
