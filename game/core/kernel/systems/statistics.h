// The game statistics as the players' turn records them: the order players
// are out in and their population.
// Contract: main (game) thread. GAME STATE. The game state's own provider
// (StateStatistics) counts into each player's statistics record
// (game/player/gamestats.h); alone, a module under test gets the stand-in
// (StatisticsStandIn), which ranks a defeated player out and keeps the
// belief extremes but counts nothing else.
#pragma once

#include <cstdint>

class GPlayer;
class GameThing;
class Abode;

class StatisticsSystem {
 public:
  virtual ~StatisticsSystem() = default;

  // The statistics' counter of population gained with towns.
  virtual void AddPopulationGainedWithTowns(GPlayer& player, int32_t population) = 0;

  // ---- the statistics ----
  // Ranks the player out in the game statistics (`GameStats::RecordDefeat`
  // with no leaving flag).
  virtual void RecordPlayerOut(GPlayer& player) = 0;

  virtual void TrackPopulation(GPlayer& player, int32_t first, int32_t second) = 0;

  // ---- what the villagers and the temple count ----
  // A villager's death of a cause (its owner and killer player records, or
  // null), for the advisers.
  virtual void NoteVillagerDeath(GameThing* owner, GameThing* killer, int32_t cause) = 0;
  // A sacrifice counted for the killer's player.
  virtual void CountSacrifice(GameThing* killer) = 0;
  // A town's record of a villager's death: one more death for the town's
  // owner and one more person killed for the killer's player (the neutral
  // player when the killer is none or no player).
  virtual void CountTownDeath(GameThing* owner, GameThing* killer) = 0;
  // A baby born to a mother of the player.
  virtual void CountBirth(GameThing* owner) = 0;
  // Food a town's villagers ate and wood its builders put into buildings,
  // counted for the town's owner.
  virtual void CountFoodEaten(GameThing* owner, float amount) = 0;
  virtual void CountWoodUsed(GameThing* owner, float amount) = 0;
  // A building of the player's towns finished (the player's record sorts it
  // into its group by the abode's kind flags).
  virtual void CountBuildingBuilt(GPlayer& player, Abode* abode) = 0;
  // A settled building broke down to damaged by the player's hand.
  virtual void CountBuildingDestroyed(GPlayer& player) = 0;
  // Prayer a player's worship site granted.
  virtual void AddPrayerStatistic(int32_t player, float amount) = 0;
  // One more sample of a town's happiness (0..1, may fall below) for its
  // owner's player record.
  virtual void AddHappinessSample(GameThing* owner, float happiness) = 0;
  // A player's total belief over all towns (0..7), every ten turns.
  virtual void RecordTotalBelief(int32_t player, float total) = 0;
};
