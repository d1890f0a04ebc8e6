/*
 * Keeps the weather values per game and hands out a changeable reference.
 */
#include "game/world/weather/worldweathervalues.h"

#include "game/core/kernel/gameworldstate.h"

namespace {
const PerGame<WorldWeatherValues> kPerGame;
}  // namespace

WorldWeatherValues& TheWorldWeatherValues() { return *kPerGame; }
