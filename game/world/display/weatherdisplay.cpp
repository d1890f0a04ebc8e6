#include "game/world/display/weatherdisplay.h"

#include <algorithm>

#include "game/world/display/splashes.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "tw3dlib/camera/camera.h"

namespace {
GameWeatherSource g_source;

// Rain splashes on the ground: the splash particles' sheet, grown to the
// splash's size over their life.
void RainSplash(const TW3DVector& at, float size, uint32_t colour) {
  TheSplashes().Create(at.x, at.y, at.z, size, 0.0f, 1.0f, 48, colour, 0);
}

// A lightning flash lights the picture: the screen glow follows the flash
// strength, set by the flash's scale (0.5 small, 1.0 big).
void SmallFlash() { TW3DWeather::FlashStrength() = std::max(TW3DWeather::FlashStrength(), 0.5f); }
void BigFlash() { TW3DWeather::FlashStrength() = 1.0f; }
}  // namespace

void GameWeatherSource::RainAndSnowAt(const TW3DVector& p, int* rain, int* snow) {
  const WeatherCell c = TW3DWeather::PeekAt(p);
  *rain = c.rain;
  *snow = c.snow;
}

TW3DVector GameWeatherSource::WindAt(const TW3DVector& p) {
  // As the game's wind query answers, read through the peek.
  const WeatherCell c = TW3DWeather::PeekSmoothAt(p);
  return {static_cast<float>(c.windX) * 0.125f, 0.0f, static_cast<float>(c.windZ) * 0.125f};
}

void GameWeatherSource::Storms(std::vector<TW3DWeather::StormView>* out) {
  for (const TW3DStorm* s = TW3DStorm::Head(); s != nullptr; s = s->Next()) {
    if (s->endingCounter != 0) continue;
    TW3DWeather::StormView v;
    v.key = reinterpret_cast<uintptr_t>(s);
    v.currentInner = s->currentInnerRadius;
    v.cloudCount = s->params.cloudCount;
    v.x = s->current.x;
    v.z = s->current.z;
    v.innerRadius = s->params.innerRadius;
    v.outerRadius = s->params.outerRadius;
    v.currentIntensity = s->currentIntensity;
    v.cloudHeight = s->params.cloudHeight;
    v.fallSpeed = s->params.fallSpeed;
    v.darkness = s->params.darkness;
    v.flashState = s->flash.state;
    v.flashTime = s->flash.time;
    v.flashScale = s->flash.scale;
    v.flashPosition = s->flash.position;
    out->push_back(v);
  }
}

namespace WeatherDisplay {

void Open(int colourDepth) {
  if (TW3DWeather::IsOpen()) return;  // a second land load keeps it
  TW3DWeather::SetSource(&g_source);
  TW3DWeather::SetSplashFunction(RainSplash);
  TW3DStorm::SetSmallFlashHook(SmallFlash);
  TW3DStorm::SetBigFlashHook(BigFlash);
  TW3DWeather::Open(TW3DWeather::kGlowFeature | TW3DWeather::kSnowFeature | TW3DWeather::kRainFeature, colourDepth);
}

void Close() {
  TW3DWeather::Close();
  TW3DWeather::SetSource(nullptr);
  TW3DWeather::SetSplashFunction(nullptr);
  TW3DStorm::SetSmallFlashHook(nullptr);
  TW3DStorm::SetBigFlashHook(nullptr);
}

GameWeatherSource& Source() { return g_source; }

void Frame(int32_t frameMs, float hour) {
  TW3DWeather::UpdateSun(hour);
  TW3DWeather::UpdateFrame(static_cast<float>(frameMs) * 0.001f, TW3DCamera::Get().eye);
  TW3DWeather::DrawAllClouds(1);
}

void Precipitation() {
  // The debug view: the storms' outlines, then the wind arrows.
  TW3DWeather::DrawStormOutlines();
  TW3DWeather::DrawWindArrows(TW3DCamera::Get().eye);
  TW3DWeather::DrawPrecipitation(TW3DCamera::Get().eye);
  // The ground is drawn: the glow samples it for the end of the frame.
  TW3DWeather::SampleScreen();
}

}  // namespace WeatherDisplay
