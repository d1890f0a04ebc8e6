// StatisticsStandIn: the stand-in of StatisticsSystem (game/core/kernel/systems/statistics.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/statistics.h"
// Stand-in: a villager's death tells the advisers nothing (no help text or script is named for the advisers' killing,
// loss, lost-worshipper, small-town or killed-by-another-god messages; the alignment hears of it from the villager);
// alone (a test of one module) a defeated player is ranked out and the belief extremes kept, and nothing else is
// counted. Replaced by: the advisers' notices of a death.
class StatisticsStandIn : public StatisticsSystem {
 public:
  void AddPopulationGainedWithTowns(GPlayer& /*player*/, int32_t /*population*/) override {}
  void RecordPlayerOut(GPlayer& player) override;
  void TrackPopulation(GPlayer& /*player*/, int32_t /*first*/, int32_t /*second*/) override {}
  void NoteVillagerDeath(GameThing* /*owner*/, GameThing* /*killer*/, int32_t /*cause*/) override {}
  void CountSacrifice(GameThing* /*killer*/) override {}
  void CountTownDeath(GameThing* /*owner*/, GameThing* /*killer*/) override {}
  void CountBirth(GameThing* /*owner*/) override {}
  void CountFoodEaten(GameThing* /*owner*/, float /*amount*/) override {}
  void CountWoodUsed(GameThing* /*owner*/, float /*amount*/) override {}
  void CountBuildingBuilt(GPlayer& /*player*/, Abode* /*abode*/) override {}
  void CountBuildingDestroyed(GPlayer& /*player*/) override {}
  void AddPrayerStatistic(int32_t /*player*/, float /*amount*/) override {}
  void AddHappinessSample(GameThing* /*owner*/, float /*happiness*/) override {}
  // The player's game statistics keep it.
  void RecordTotalBelief(int32_t player, float total) override;
};
