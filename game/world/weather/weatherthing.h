// Weather things: game things that scripts place, each owning one cloud (a
// storm of the storm list, storm.h), that move it, change its parameter
// block and keep it across a save. The thing keeps a copy of its cloud's
// block: a cloud that has ended is made again from the copy when a script
// changes it.
//
// Contract: main (game) thread. GAME STATE: weather things are made by
// scripts and stepped by the game turn (after the climate's clouds), on the
// game's list of weather things (the global list 22, newest first); the
// clouds' lightning timers draw from the synchronized generator. The things
// belong to the game heap; their clouds to the storm list. Whether some
// weather thing has a live cloud is posted to the sky's switch hook, a local
// effect (none installed: nothing shows it).
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "game/world/weather/storm.h"
#include "tw3dlib/maths/vector.h"

class GWeatherInfo;

inline constexpr int32_t kWeatherThingSaveType = 67;

class WeatherThing : public GameThingWithPos {
 public:
  // The factory's load form: on no list.
  WeatherThing() = default;
  // Joins the front of the list, makes the block at the thing's world
  // position (inner and outer radius, duration, size 500 and the record's
  // six weather bytes) and its cloud; null when the game heap is full.
  static WeatherThing* Create(const MapCoords& at, GWeatherInfo* info, float inner, float outer, float duration);

  // The copy into the cloud, or a new cloud from the copy when it has none;
  // then the lightning timers are drawn afresh (the small, then the big).
  void ApplyParams();
  void ChangeInnerOuter(float inner, float outer);
  // Temperature in degrees; rain, snow and the overcast heat as shares
  // (x 100 into their bytes); the fall speed.
  void ChangeWeather(float temperature, float rain, float snow, float heat, float fallSpeed);
  void ChangeTimeFade(float duration, float fade);
  void ChangeCloud(float darkness, int32_t cloudCount, float height);
  // The two lightning ranges: small (sheet) low and high, big (fork) low and high.
  void ChangeLightning(float smallLow, float smallHigh, float bigLow, float bigHigh);
  // The wind bytes from the heading: x and z times 8, kept within -127..127.
  void SetHeadingAndSpeed(const TW3DVector& heading);
  // The cloud heads for the point (when it has a cloud).
  void SetTarget(const TW3DVector& point);
  void SetAffectedByWind(bool on) { driftsWithWind = on ? 1 : 0; }
  // The cloud's move speed; 0 without a cloud.
  float GetSpeed() const;
  // The cloud's property value (scripts' GET_PROPERTY and SET_PROPERTY); 0
  // without a cloud.
  float GetPropertyValue() const;
  void SetPropertyValue(float value);

  // The thing's own turn: 1 while it has a live cloud. A thing that lost its
  // cloud and does not keep without one removes itself.
  int ProcessTurn();
  // Every listed thing's turn, then the sky's switch request when whether
  // some thing has a live cloud changed.
  static void ProcessAll();
  // 0: a weather thing goes once its cloud has ended.
  virtual int KeepsWithoutCloud() { return 0; }

  void SetPosition(const MapCoords& at) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int32_t GetSaveType() override { return kWeatherThingSaveType; }
  const char* GetDebugName() override { return "WeatherThing:"; }
  int32_t GetKindNumber() override { return 15; }
  // After the storms of a save are read: each loaded thing's cloud is the
  // storm at its saved place; false (the file fails) for a place outside
  // the list.
  static bool ResolveLoadedClouds(GameArchive& ar);

  // The sky's switch request: 1 weather on, 2 off. LOCAL.
  using SkySwitch = void (*)(int32_t request);
  static void SetSkySwitch(SkySwitch hook);
  // Whether the sky was last told weather is present (per game).
  static bool SkyWeatherPresent();

  TW3DStormParams block;
  TW3DStorm* cloud = nullptr;
  int32_t driftsWithWind = 0;
  float propertyValue = 0.0f;
  // Bit 0x400 of the map flags, copied into the cloud's "held" word each turn.
  int32_t held = 0;

 private:
  TW3DVector WorldPosition() const;
  // The cloud if the storm list still has it live, else forgotten.
  TW3DStorm* LiveCloud();
  int32_t loadedCloudPlace_ = -1;
};
