// The game statistics as the players' turn records them: the order players
// are out in and their population.
// Contract: main (game) thread. GAME STATE. The statistics record
// (game/player/gamestats.h) is built; the rest is not: the game state
// installs the stand-in (StatisticsStandIn), which ranks a defeated player
// out in the game statistics and keeps no population counts.
#pragma once

#include <cstdint>

class GPlayer;
class GameThing;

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
  // null): the owner's statistics and alignment, the advisers.
  virtual void NoteVillagerDeath(GameThing* owner, GameThing* killer, int32_t cause) = 0;
  // A sacrifice counted for the killer's player.
  virtual void CountSacrifice(GameThing* killer) = 0;
  // Prayer a player's worship site granted.
  virtual void AddPrayerStatistic(int32_t player, float amount) = 0;
  // One more sample of a town's happiness (0..1, may fall below) for its
  // owner's player record.
  virtual void AddHappinessSample(GameThing* owner, float happiness) = 0;
  // A player's total belief over all towns (0..7), every ten turns.
  virtual void RecordTotalBelief(int32_t player, float total) = 0;
};
