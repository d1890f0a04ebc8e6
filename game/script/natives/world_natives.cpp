// Steering the world: ending the storms over an area, the land balance, the
// weather things' clouds, and sending a thing on its way.
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptmanage.h"
#include "game/world/animals/flock.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/weather/weatherthing.h"
#include "game/script/scriptdll.h"
#include "game/world/landload.h"
#include "game/world/weather/storm.h"

void Native_KILL_STORMS_IN_AREA() {
  const float radius = ScriptPopFloat();
  const float z = ScriptPopFloat();
  (void)ScriptPopFloat();  // the height plays no part
  const float x = ScriptPopFloat();
  // A storm whose own radius reaches the point ends even with radius 0.
  TW3DStorm::FinishNear(x, z, radius);
}

void Native_SET_LAND_BALANCE() {
  const float value = ScriptPopFloat();
  const float index = ScriptPopFloat();
  // A whole index; one outside the table's eight entries changes nothing.
  if (!(index > -1.0f && index < 8.0f)) return;
  SetGlobalLandBalance(static_cast<int32_t>(index), value);
}

// ---- weather things ----

namespace {

WeatherThing* PopWeatherThing() {
  return dynamic_cast<WeatherThing*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
}

}  // namespace

// On a flock: a non-zero outer becomes its radius, a non-zero inner its
// spacing (each truncated) and the calm its busy value; on a weather thing
// its inner and outer radii; anything else is left alone.
void Native_CHANGE_INNER_OUTER_PROPERTIES() {
  const float calm = ScriptPopFloat();
  const float outer = ScriptPopFloat();
  const float inner = ScriptPopFloat();
  GameThing* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  if (auto* flock = dynamic_cast<Flock*>(thing)) {
    // A script's value past what the field holds (or no number) is held to
    // the field, never converted out of range.
    auto distance = [](float v) {
      return static_cast<uint16_t>(!(v > 0.0f) ? 0 : v >= 65535.0f ? 65535 : static_cast<int32_t>(v));
    };
    if (outer != 0.0f) flock->radius = distance(outer);
    if (inner != 0.0f) flock->spacing = distance(inner);
    flock->busy = std::isfinite(calm) && std::fabs(calm) < 2.0e9f ? static_cast<int32_t>(calm) : 0;
  } else if (auto* w = dynamic_cast<WeatherThing*>(thing)) {
    w->ChangeInnerOuter(inner, outer);
  }
}

void Native_CHANGE_WEATHER_PROPERTIES() {
  const float fallSpeed = ScriptPopFloat();
  const float overcast = ScriptPopFloat();
  const float snow = ScriptPopFloat();
  const float rain = ScriptPopFloat();
  const float temperature = ScriptPopFloat();
  if (WeatherThing* w = PopWeatherThing()) w->ChangeWeather(temperature, rain, snow, overcast, fallSpeed);
}

void Native_CHANGE_LIGHTNING_PROPERTIES() {
  const float forkMax = ScriptPopFloat();
  const float forkMin = ScriptPopFloat();
  const float sheetMax = ScriptPopFloat();
  const float sheetMin = ScriptPopFloat();
  if (WeatherThing* w = PopWeatherThing()) w->ChangeLightning(sheetMin, sheetMax, forkMin, forkMax);
}

void Native_CHANGE_TIME_FADE_PROPERTIES() {
  const float fade = ScriptPopFloat();
  const float time = ScriptPopFloat();
  if (WeatherThing* w = PopWeatherThing()) w->ChangeTimeFade(time, fade);
}

void Native_CHANGE_CLOUD_PROPERTIES() {
  const float height = ScriptPopFloat();
  const float shade = ScriptPopFloat();
  const float clouds = ScriptPopFloat();
  // A count of puffs: whole, and nonsense reads as none.
  const int32_t count = clouds > 0.0f && clouds < 1000.0f ? static_cast<int32_t>(clouds) : 0;
  if (WeatherThing* w = PopWeatherThing()) w->ChangeCloud(shade, count, height);
}

void Native_SET_AFFECTED_BY_WIND() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const bool on = ScriptPop() != 0;
  if (auto* w = dynamic_cast<WeatherThing*>(thing)) w->SetAffectedByWind(on);
}

void Native_SET_HEADING_AND_SPEED() {
  // The statement compiles three angular values after the speed; the
  // heading and speed alone decide.
  for (int i = 0; i < 3; ++i) (void)ScriptPopFloat();
  const float speed = ScriptPopFloat();
  TW3DVector point{};
  point.z = ScriptPopFloat();
  point.y = ScriptPopFloat();
  point.x = ScriptPopFloat();
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  if (thing == nullptr) return;
  TW3DVector from{};
  thing->GetWorldPosition(&from);
  TW3DVector heading{point.x - from.x, point.y - from.y, point.z - from.z};
  const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y + heading.z * heading.z);
  if (length > 0.0f) {
    const float k = speed / length;
    heading = TW3DVector{heading.x * k, heading.y * k, heading.z * k};
  }
  if (auto* w = dynamic_cast<WeatherThing*>(thing)) {
    w->SetHeadingAndSpeed(heading);
    return;
  }
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return;
  if (PhysicsObject* record = PhysicsObject::FindForObject(object); record != nullptr && object->IsAirborne() != 0) {
    record->body.velocity = heading;
    return;
  }
  float spin[3];
  for (float& s : spin) s = (GameFloatRand(200.0f, __FILE__, __LINE__) - 100.0f) * 0.01f;
  const float velocity[3] = {heading.x, heading.y, heading.z};
  object->StartFlight(velocity, spin, nullptr, 1, nullptr);
}
