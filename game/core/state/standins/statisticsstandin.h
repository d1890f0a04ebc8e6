// StatisticsStandIn: the stand-in of StatisticsSystem (game/core/kernel/systems/statistics.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/statistics.h"

// Stand-in: a defeated player is ranked out in the game statistics; no population counts, no villager death,
// sacrifice, prayer or town happiness counted. Replaced by: the statistics' remaining counts.
class StatisticsStandIn : public StatisticsSystem {
 public:
  void AddPopulationGainedWithTowns(GPlayer& /*player*/, int32_t /*population*/) override {}
  void RecordPlayerOut(GPlayer& player) override;
  void TrackPopulation(GPlayer& /*player*/, int32_t /*first*/, int32_t /*second*/) override {}
  void NoteVillagerDeath(GameThing* /*owner*/, GameThing* /*killer*/, int32_t /*cause*/) override {}
  void CountSacrifice(GameThing* /*killer*/) override {}
  void AddPrayerStatistic(int32_t /*player*/, float /*amount*/) override {}
  void AddHappinessSample(GameThing* /*owner*/, float /*happiness*/) override {}
  // The player's game statistics keep it.
  void RecordTotalBelief(int32_t player, float total) override;
};
