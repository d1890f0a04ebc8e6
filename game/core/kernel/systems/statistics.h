// The game statistics as the players' turn records them: the order players
// are out in and their population.
// Contract: main (game) thread. GAME STATE. The statistics record
// (game/player/gamestats.h) is built; the rest is not: the game state
// installs the stand-in (StatisticsStandIn), which ranks a defeated player
// out in the game statistics and keeps no population counts.
#pragma once

#include <cstdint>

class GPlayer;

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
};
