// The weather's display: hands the engine's weather drawing the game's
// weather cells and storms, and runs its frame steps inside the world pass.
//
// Contract: main thread. Local-only: the engine reads the cells through the
// grid's peek, which computes a stale cell into a copy, so drawing (and the
// camera that decides what is drawn) never changes what a game-side weather
// query answers. The source object is this module's own.
#pragma once

#include <cstdint>

#include "tw3dlib/weather/weather.h"

class GameWeatherSource : public TW3DWeather::Source {
 public:
  void RainAndSnowAt(const TW3DVector& p, int* rain, int* snow) override;
  void Storms(std::vector<TW3DWeather::StormView>* out) override;
  TW3DVector WindAt(const TW3DVector& p) override;
};

namespace WeatherDisplay {
// Opens the engine's weather (rain, snow, glow) on the game's source, once
// (a second land load keeps it), with the rain's splashes going to the splash
// particles and the storms' lightning flashes lighting the screen glow (the
// flash hooks are local-only: they touch only the drawing's flash strength);
// Close undoes it.
void Open(int colourDepth);
void Close();
GameWeatherSource& Source();
// Before the ground pass: the frame step (flash and storm stamps queued).
void Frame(int32_t frameMs, float hour);
// After the ground pass: with the weather debug view on, the storms'
// outlines and the wind arrows; then rain and snow over the visible blocks.
void Precipitation();
}  // namespace WeatherDisplay
