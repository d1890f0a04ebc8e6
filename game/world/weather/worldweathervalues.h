// The world's seven weather values: the signed bytes a weather system made
// over the whole land copies into its block (temperature, rain, snow, the
// overcast heat, wind x, wind z, the snow level), which the internet
// weather reads, sets from a weather kind and puts back.
//
// Contract: main (game) thread. GAME STATE, per game. Only a single-player
// game's internet weather writes them (a multiplayer game never changes
// them), so every machine of a networked game keeps the defaults.
#pragma once

#include <cstdint>

struct WorldWeatherValues {
  static constexpr int kCount = 7;
  int8_t values[kCount] = {10, 100, 0, 100, 10, 0, 0};
};

WorldWeatherValues& TheWorldWeatherValues();
