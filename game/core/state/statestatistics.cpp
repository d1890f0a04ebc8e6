#include "game/core/state/statestatistics.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/gamestats.h"
#include "game/player/player.h"
#include "game/world/people/people.h"

namespace {

GameStats* StatsOf(GPlayer* player) { return player != nullptr ? player->GetGameStats() : nullptr; }

// The record of the player a thing stands for: a player record itself, else
// none (a town's owner and a killer are player records when they are any).
GameStats* StatsOfThing(GameThing* thing) { return StatsOf(thing != nullptr ? thing->AsPlayer() : nullptr); }

// Food and wood arrive as whole amounts; a fraction left over is dropped
// rather than rounded up into a unit nobody used.
uint32_t WholeAmount(float amount) { return amount > 0.0f ? static_cast<uint32_t>(amount) : 0u; }

}  // namespace

void StateStatistics::AddPopulationGainedWithTowns(GPlayer& player, int32_t population) {
  if (GameStats* s = StatsOf(&player); s != nullptr && population > 0) s->converted += static_cast<uint32_t>(population);
}

void StateStatistics::TrackPopulation(GPlayer& player, int32_t first, int32_t second) {
  if (GameStats* s = StatsOf(&player); s != nullptr && first >= 0 && second >= 0)
    s->RecordPopulation(static_cast<uint32_t>(first), static_cast<uint32_t>(second));
}

void StateStatistics::CountSacrifice(GameThing* killer) {
  if (GameStats* s = StatsOfThing(killer)) ++s->sacrifices;
}

void StateStatistics::CountTownDeath(GameThing* owner, GameThing* killer) {
  if (GameStats* s = StatsOfThing(owner)) ++s->deaths;
  GPlayer* by = killer != nullptr ? killer->AsPlayer() : nullptr;
  if (by == nullptr) by = CurrentGame().World().PlayerRecord(kPeopleNeutralPlayer);
  if (GameStats* s = StatsOf(by)) ++s->peopleKilled;
}

void StateStatistics::CountBirth(GameThing* owner) {
  if (GameStats* s = StatsOfThing(owner)) ++s->births;
}

void StateStatistics::CountFoodEaten(GameThing* owner, float amount) {
  if (GameStats* s = StatsOfThing(owner)) s->foodEaten += WholeAmount(amount);
}

void StateStatistics::CountWoodUsed(GameThing* owner, float amount) {
  if (GameStats* s = StatsOfThing(owner)) s->woodUsed += WholeAmount(amount);
}

void StateStatistics::CountBuildingBuilt(GPlayer& player, Abode* abode) {
  if (GameStats* s = StatsOf(&player)) s->RecordBuildingBuilt(abode);
}

void StateStatistics::CountBuildingDestroyed(GPlayer& player) {
  if (GameStats* s = StatsOf(&player)) ++s->buildingsDestroyed;
}

void StateStatistics::AddPrayerStatistic(int32_t player, float amount) {
  if (GameStats* s = StatsOf(CurrentGame().World().PlayerRecord(player)); s != nullptr && amount > 0.0f)
    s->chants += amount;
}

void StateStatistics::AddHappinessSample(GameThing* owner, float happiness) {
  if (GameStats* s = StatsOfThing(owner)) {
    s->satisfactionSum += happiness;
    ++s->satisfactionCount;
  }
}
