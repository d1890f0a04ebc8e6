/*
 * Makes bonfires, arrows and furniture, and saves bonfires and writes their set-up lines. Each
 * Create builds the thing first and sets up its display afterwards; an arrow is then put in flight
 * with a velocity worked out from its start and target. A null record yields no arrow or
 * furniture, while a bonfire takes its record from a fixed table entry.
 */
#include "game/world/features/bonfire.h"

#include <cstdio>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/things/particlecontainer.h"

Bonfire::Bonfire(const MapCoords& at, float temperature, float newAngle, float newScale)
    : Rock(at, &MobileStaticInfoTable()[kRecord], nullptr, nullptr, newAngle, newScale), strength(temperature) {
  GParticleContainer::CreateSpotVisualFor(at, kFireVisual, 1.0f, -1, this);
}

Bonfire* Bonfire::Create(const MapCoords& at, float temperature, float newAngle, float newScale) {
  auto* made = new (__FILE__, __LINE__) Bonfire(at, temperature, newAngle, newScale);
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

void Bonfire::Archive(GameArchive& ar) {
  // Before the scenery's format a bonfire was a mobile static with its
  // strength after it.
  if (!ar.Since(kSaveFormatScenery)) {
    MobileStatic::Archive(ar);
    ar.Field(strength);
    return;
  }
  // The current layout has no strength: a bonfire loaded from it keeps the default 0.
  Rock::Archive(ar);
  ar.Field(reserved);
}

int Bonfire::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // A thing already visited in this writing pass adds no second line.
  if (MarkVisited() == 0) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[192];
  std::snprintf(line, sizeof line, "CREATE_BONFIRE(%s, %f, %f, %f)\n", where, static_cast<double>(GetTemperature()),
                static_cast<double>(GetAngle()), static_cast<double>(GetScale()));
  *out += line;
  return 0;
}

void Arrow::LaunchVelocity(const MapCoords& from, const MapCoords& target, float out[3]) {
  constexpr float kUnit = 10.0f / 65536.0f;
  const float h0 = LandscapeHeightAt(from.x, from.z) + from.height;
  const float h1 = LandscapeHeightAt(target.x, target.z) + target.height;
  out[0] = static_cast<float>(target.x - from.x) * kUnit / 2.0f;
  // In two seconds gravity takes 0.5 x 9.81 x 4 = 19.62 off the height, so the climb is raised by
  // that before halving. Between equal heights the upward speed is 9.81; a target 65536 map units
  // away along x is 10 world units, so 5 a second.
  out[1] = (h1 - h0 + 19.62f) / 2.0f;
  out[2] = static_cast<float>(target.z - from.z) * kUnit / 2.0f;
}

Arrow* Arrow::Create(const MapCoords& at, GArrowInfo* record, const MapCoords& target, GameThing* newShooter) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) Arrow(at, record, newShooter);
  if (made == nullptr) return nullptr;
  made->InitDisplay(at);
  float velocity[3];
  LaunchVelocity(at, target, velocity);
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  made->StartFlight(velocity, spin, nullptr, 1, nullptr);
  return made;
}

Furniture* Furniture::Create(const MapCoords& at, GFurnitureInfo* record) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) Furniture(at, record);
  if (made != nullptr) made->InitDisplay(at);
  return made;
}
