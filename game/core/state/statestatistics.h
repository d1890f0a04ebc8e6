// The game state's statistics (StatisticsSystem, game/core/kernel/systems/
// statistics.h): what the towns, villagers, buildings and worship sites
// report is counted into the player's statistics record (GameStats): births,
// deaths and people killed, people gained with towns, the villagers'
// satisfaction, food eaten, wood used, buildings built by group and broken,
// prayer granted (chants) and sacrifices. What a death tells the advisers is
// the stand-in's (StatisticsStandIn); the alignment hears of a death from
// the villager's dying (AlignmentSystem::DeathChange).
// Contract: main (game) thread. GAME STATE: the reports come from the turn's
// steps alike on every machine and the records are saved with their players.
// Made and installed by its game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/statisticsstandin.h"

class GameStats;

class StateStatistics final : public StatisticsStandIn {
 public:
  void AddPopulationGainedWithTowns(GPlayer& player, int32_t population) override;
  void TrackPopulation(GPlayer& player, int32_t first, int32_t second) override;
  void CountSacrifice(GameThing* killer) override;
  void CountTownDeath(GameThing* owner, GameThing* killer) override;
  void CountBirth(GameThing* owner) override;
  void CountFoodEaten(GameThing* owner, float amount) override;
  void CountWoodUsed(GameThing* owner, float amount) override;
  void CountBuildingBuilt(GPlayer& player, Abode* abode) override;
  void CountBuildingDestroyed(GPlayer& player) override;
  void AddPrayerStatistic(int32_t player, float amount) override;
  void AddHappinessSample(GameThing* owner, float happiness) override;
};
