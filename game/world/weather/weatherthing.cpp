/*
 * Runs the map things that stand for a patch of weather, each holding a parameter block and a
 * pointer to the storm made from it. The Change methods edit the block and ApplyParams copies it
 * into the storm; ProcessTurn copies the storm's parameters back and moves the thing to where the
 * storm is. The storm list owns the storms and may delete one first, so the pointer is checked
 * against the list before use. A save stores the storm's place in the list, which
 * ResolveLoadedClouds turns back into a pointer.
 */
#include "game/world/weather/weatherthing.h"

#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gameunits.h"
#include "game/world/things/globallists.h"
#include "game/world/weather/climate.h"

namespace {

constexpr float kCloudSize = 500.0f;
// The weather record's six bytes follow its 24-byte name.
constexpr uint32_t kWeatherBytes = 24;

struct WeatherThingsState {
  bool skyWeatherPresent = false;
  WeatherThing::SkySwitch skySwitch = nullptr;
};
const PerGame<WeatherThingsState> kPerGame;

ThingList& Listed() { return TheGlobalLists().nodes[kGlobalListWeatherThing]; }

// Keeps the low 8 bits with no clamp: 200 becomes -56.
int8_t Byte(int32_t v) { return static_cast<int8_t>(v); }

// A wind byte from a heading component: x 8, truncated, within -127..127.
int8_t WindByte(float v) {
  // A heading of 1.5 gives 12, and 20 gives 160, held at 127. The negated test sends NaN to -127
  // before the integer conversion.
  const float scaled = v * 8.0f;
  if (!(scaled > -127.0f)) return -127;
  if (scaled > 127.0f) return 127;
  return static_cast<int8_t>(static_cast<int32_t>(scaled));
}

}  // namespace

TW3DVector WeatherThing::WorldPosition() const {
  TW3DVector p{};
  position.ToWorld(&p);
  return p;
}

// Null when memory is short or the list refuses the thing. A failed storm still returns the thing,
// with a null cloud.
WeatherThing* WeatherThing::Create(const MapCoords& at, GWeatherInfo* info, float inner, float outer,
                                   float duration) {
  auto* thing = new (__FILE__, __LINE__) WeatherThing();
  if (thing == nullptr) return nullptr;
  thing->position = at;
  if (!Listed().PushFront(thing)) {
    delete thing;
    return nullptr;
  }
  // Needs the position set above, as WorldPosition reads it.
  TW3DStormParams::InitAt(&thing->block, thing->WorldPosition(), inner, outer);
  thing->block.lifetime = duration;
  thing->block.size = kCloudSize;
  // Six 32-bit values at offsets 24 to 44 become the first six template bytes; with no record the
  // default template stays.
  if (info != nullptr)
    for (uint32_t i = 0; i < 6; ++i)
      thing->block.weatherTemplate[i] = Byte(info->own.I32(kWeatherBytes + 4 * i));
  thing->cloud = TW3DStorm::Create(thing->block);
  if (thing->cloud != nullptr) thing->block = thing->cloud->params;
  return thing;
}

// Forgets a storm that is ending or already deleted, so a null return means the thing has no
// working cloud.
TW3DStorm* WeatherThing::LiveCloud() {
  if (cloud != nullptr && TW3DStorm::FindActive(cloud) == nullptr) cloud = nullptr;
  return cloud;
}

// Copies the whole block, position included, but leaves the storm's age alone. If the storm is
// gone, a new one starts from the block at age 0.
void WeatherThing::ApplyParams() {
  if (LiveCloud() != nullptr) cloud->params = block;
  else cloud = TW3DStorm::Create(block);
  if (cloud == nullptr) return;
  const TW3DStormParams& p = cloud->params;
  // Both waits start afresh on each change of parameters. An interval of 5 to 15 starts from 5 and
  // adds a random part drawn for the span of 10.
  cloud->smallFlashCountdown =
      p.smallFlashInterval[0] + GameFloatRand(p.smallFlashInterval[1] - p.smallFlashInterval[0], __FILE__, __LINE__);
  cloud->bigFlashCountdown =
      p.bigFlashInterval[0] + GameFloatRand(p.bigFlashInterval[1] - p.bigFlashInterval[0], __FILE__, __LINE__);
}

void WeatherThing::ChangeInnerOuter(float inner, float outer) {
  block.innerRadius = inner;
  block.outerRadius = outer;
  ApplyParams();
}

// Temperature is taken as it is, the next three as fractions: rain 0.5 is stored as 50.
void WeatherThing::ChangeWeather(float temperature, float rain, float snow, float heat, float fallSpeed) {
  block.weatherTemplate[0] = Byte(static_cast<int32_t>(temperature));
  block.weatherTemplate[1] = Byte(static_cast<int32_t>(rain * 100.0f));
  block.weatherTemplate[2] = Byte(static_cast<int32_t>(snow * 100.0f));
  block.weatherTemplate[3] = Byte(static_cast<int32_t>(heat * 100.0f));
  block.fallSpeed = fallSpeed;
  ApplyParams();
}

// The duration counts from the storm's start, not from this call: 60 given to a storm aged 70 ends
// it on its next turn.
void WeatherThing::ChangeTimeFade(float duration, float fade) {
  block.lifetime = duration;
  block.fadeTime = fade;
  ApplyParams();
}

void WeatherThing::ChangeCloud(float darkness, int32_t cloudCount, float height) {
  block.darkness = darkness;
  // The drawing holds 16 puffs at most.
  block.cloudCount = cloudCount < 0 ? 0 : cloudCount > 16 ? 16 : cloudCount;
  block.cloudHeight = height;
  ApplyParams();
}

// A high value of 0 turns that kind of flash off in the storm's turn.
void WeatherThing::ChangeLightning(float smallLow, float smallHigh, float bigLow, float bigHigh) {
  block.smallFlashInterval[0] = smallLow;
  block.smallFlashInterval[1] = smallHigh;
  block.bigFlashInterval[0] = bigLow;
  block.bigFlashInterval[1] = bigHigh;
  ApplyParams();
}

// Sets only the template's wind bytes; the storm's own target and moveSpeed stay as they are.
void WeatherThing::SetHeadingAndSpeed(const TW3DVector& heading) {
  block.weatherTemplate[4] = WindByte(heading.x);
  block.weatherTemplate[5] = WindByte(heading.z);
  ApplyParams();
}

// The height is left out, as a storm moves only in x and z.
void WeatherThing::SetTarget(const TW3DVector& point) {
  if (LiveCloud() == nullptr) return;
  cloud->target.x = point.x;
  cloud->target.z = point.z;
}

// Being const, it cannot clear the pointer through LiveCloud, so it makes the same check itself.
float WeatherThing::GetSpeed() const {
  return cloud != nullptr && TW3DStorm::FindActive(cloud) != nullptr ? cloud->moveSpeed : 0.0f;
}

float WeatherThing::GetPropertyValue() const {
  return cloud != nullptr && TW3DStorm::FindActive(cloud) != nullptr ? propertyValue : 0.0f;
}

// Without a live cloud the value is dropped.
void WeatherThing::SetPropertyValue(float value) {
  if (LiveCloud() != nullptr) propertyValue = value;
}

int WeatherThing::ProcessTurn() {
  if (LiveCloud() == nullptr) {
    // A thing whose storm has ended removes itself here, unless KeepsWithoutCloud says otherwise.
    if (KeepsWithoutCloud() == 0) Remove(false);
    return 0;
  }
  if (driftsWithWind != 0) {
    TW3DVector p = cloud->params.position;
    const LocalWeather here = GClimate::GetLocalWeather(p, 0);
    const float dx = static_cast<float>(here.windX) * 0.01f, dz = static_cast<float>(here.windZ) * 0.01f;
    // Position and target shift by the same amount, so the way left to the target is unchanged and
    // the storm does not pull back against the drift. Wind 50 moves both by 0.5 a turn.
    cloud->params.position.x += dx;
    cloud->params.position.z += dz;
    cloud->target.x += dx;
    cloud->target.z += dz;
  }
  // The thing stands where its cloud is, on the ground.
  position.x = WorldToMapUnits(cloud->params.position.x);
  position.z = WorldToMapUnits(cloud->params.position.z);
  position.height = 0.0f;
  held = (mapFlags & kMapFlagTakenByScript) != 0 ? 1 : 0;
  // Picks up the place the storm has moved to; without this the next ApplyParams would put it back
  // where it was.
  block = cloud->params;
  return 1;
}

void WeatherThing::ProcessAll() {
  auto& own = *kPerGame;
  bool anyCloud = false;
  StepListed(Listed(), [&](GameThing* thing) {
    if ((thing->flags & kThingRemoved) != 0) return;
    if (static_cast<WeatherThing*>(thing)->ProcessTurn() != 0) anyCloud = true;
  });
  // The hook is called only on a change: 1 when a first cloud appears, 2 when the last one is
  // gone.
  if (anyCloud != own.skyWeatherPresent) {
    own.skyWeatherPresent = anyCloud;
    if (own.skySwitch != nullptr) own.skySwitch(anyCloud ? 1 : 2);
  }
}

void WeatherThing::SetSkySwitch(SkySwitch hook) { kPerGame->skySwitch = hook; }
bool WeatherThing::SkyWeatherPresent() { return kPerGame->skyWeatherPresent; }

void WeatherThing::SetPosition(const MapCoords& at) {
  position = at;
  if (LiveCloud() == nullptr) return;
  const TW3DVector p = WorldPosition();
  // All three are needed: the next turn starts from params.position, an old target would draw the
  // storm back, and current is what cells computed before that turn read.
  cloud->params.position = p;
  cloud->target = p;
  cloud->current = p;
}

void WeatherThing::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Listed().RemoveAll(this);
  // The storm is only marked, as its list deletes it after the ending count.
  if (LiveCloud() != nullptr) TW3DStorm::Finish(cloud);
  cloud = nullptr;
  GameThingWithPos::Remove(deleteNow);
}

void WeatherThing::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  TW3DStorm::ArchiveParams(ar, block);
  // The cloud by its place in the storm list, which keeps every field of it.
  int32_t place = ar.Reading() ? -1 : TW3DStorm::PlaceOf(cloud);
  // A storm that is ending but still listed keeps its place; one already deleted is not found and
  // is saved as no cloud.
  int32_t hasCloud = place >= 0 ? 1 : 0;
  ar.Field(hasCloud);
  if (hasCloud != 0) ar.Field(place);
  ar.Field(driftsWithWind);
  ar.Field(propertyValue);
  if (!ar.Reading() || !ar.Ok()) return;
  if (hasCloud > 1 || driftsWithWind < 0 || driftsWithWind > 1 || !std::isfinite(propertyValue)) {
    ar.Fail("a weather thing is damaged");
    return;
  }
  // The storm cannot be looked up yet, so the place waits in loadedCloudPlace_.
  cloud = nullptr;
  loadedCloudPlace_ = hasCloud != 0 ? place : -1;
  if (hasCloud != 0 && place < 0) ar.Fail("a weather thing's cloud names no storm");
}

// Call this once both the storms and the things have been read, since places are checked against
// the full list.
bool WeatherThing::ResolveLoadedClouds(GameArchive& ar) {
  if (!ar.Reading()) return ar.Ok();
  const int32_t storms = TW3DStorm::Count();
  bool ok = true;
  StepListed(Listed(), [&](GameThing* thing) {
    auto* weather = static_cast<WeatherThing*>(thing);
    // With 3 storms the places 0 to 2 are good and 3 fails the load. A place of -1 gives a null
    // cloud through At.
    if (weather->loadedCloudPlace_ >= storms) ok = false;
    else weather->cloud = TW3DStorm::At(weather->loadedCloudPlace_);
    weather->loadedCloudPlace_ = -1;
  });
  if (!ok) ar.Fail("a weather thing's cloud names no storm");
  return ar.Ok();
}
