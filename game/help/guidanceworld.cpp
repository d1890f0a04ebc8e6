#include "game/help/guidanceworld.h"

#include <algorithm>
#include <cmath>

#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/fixed.h"
#include "game/world/things/pot.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

bool GuidanceNearestTown(const People& people, const TW3DVector& focus, GuidanceTownView* out) {
  Town* best = nullptr;
  float bestDistance = 0.0f;
  for (Town* town : people.towns) {
    if (town == nullptr || town->centre == nullptr || town->Population() <= 0) continue;
    TW3DVector at;
    town->centre->position.ToWorld(&at);
    const float dx = at.x - focus.x, dy = at.y - focus.y, dz = at.z - focus.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (best == nullptr || distance < bestDistance) {
      best = town;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  *out = GuidanceTownView{};
  out->thing = reinterpret_cast<uintptr_t>(best);
  out->position = best->centre->position;
  out->distance = bestDistance;
  for (int32_t d = 0; d < kTownDesires; ++d) {
    out->strength[d] = best->desires.Total(d);
    out->level[d] = best->desires.desire[d];
  }
  return true;
}

bool GuidanceTownDesireNear(const People& people, const MapCoords& at, int32_t desire, float range, float* level) {
  if (!TownDesire::Valid(desire)) return false;
  TW3DVector from;
  at.ToWorld(&from);
  Town* best = nullptr;
  float bestDistance = range;
  for (Town* town : people.towns) {
    if (town == nullptr || town->centre == nullptr) continue;
    TW3DVector c;
    town->centre->position.ToWorld(&c);
    const float dx = c.x - from.x, dz = c.z - from.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < bestDistance) {
      best = town;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  *level = best->desires.desire[desire];
  return true;
}

int32_t GuidanceResourceType(const Object* thing) {
  const auto* pot = dynamic_cast<const Pot*>(thing);
  if (pot == nullptr) return 0;
  return pot->resourceKind == 0 ? 1 : pot->resourceKind == 1 ? 2 : 0;
}

HeartbeatView GuidanceHeartbeat(const People& people, int32_t player) {
  HeartbeatView view;
  int32_t own = 0, all = 0;
  for (Town* town : people.towns) {
    if (town == nullptr) continue;
    all += town->Population();
    if (town->OwnerNumber() != player) continue;
    own += town->Population();
    view.protection += town->desires.desire[kDesireProtection];
  }
  view.populationShare = all > 0 ? static_cast<float>(own) / static_cast<float>(all) : 0.0f;
  return view;
}

float GuidanceMoonPhase(float skyAngle) {
  float phase = std::fmod(skyAngle + kTwoPi / 2.0f, kTwoPi);
  if (phase < 0.0f) phase += kTwoPi;
  return phase;
}
