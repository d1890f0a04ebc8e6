// How an animal moves: its steering velocity (a target's pull, herding with
// its flock, a random wander, all within one turn's speed budget), its
// limited turn with the body's roll, its step with the climb towards a
// raised destination, and the turning circles it cannot reach into.
// Speeds are map units a turn, headings 2048 to a turn (the sine table).
#include <cstdlib>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/flock.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLowestFlight = 2.0f;

int32_t Cos16(int32_t heading, int32_t length) {
  return static_cast<int32_t>((static_cast<int64_t>(SineTable[(heading & 0x7FF) + 512]) * length) >> 16);
}
int32_t Sin16(int32_t heading, int32_t length) {
  return static_cast<int32_t>((static_cast<int64_t>(SineTable[heading & 0x7FF]) * length) >> 16);
}
int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The heading of a map-unit offset.
int32_t HeadingOf(int32_t dx, int32_t dz) { return AngleFromDelta(dx, dz) & 0x7FF; }

}  // namespace

int32_t Animal::MaxTurnOf() const {
  GAnimalInfo* k = Kind();
  return k != nullptr ? animalrecord::MaxTurn(*k) : 0;
}

bool Animal::AddWithinBudget(AnimalVelocity& v, int32_t ix, int32_t iz) const {
  const int32_t s = speed;
  const int32_t budget = s - Larger(std::abs(v.x), std::abs(v.z));
  if (budget < 1) return true;
  int32_t d = Larger(std::abs(ix), std::abs(iz));
  if (d > budget) d = budget;
  // Scaled by d over the speed (not over the increment's own size).
  v.x += static_cast<int32_t>(static_cast<int64_t>(ix) * d / s);
  v.z += static_cast<int32_t>(static_cast<int64_t>(iz) * d / s);
  return d == budget;
}

bool Animal::Herd(AnimalVelocity& v) const {
  const int32_t s = speed;
  if (s - Larger(std::abs(v.x), std::abs(v.z)) < 1) return true;
  Flock* f = GetFlock();
  if (f == nullptr) return false;
  const Living* nearest = nullptr;
  float nearestDistance = 0.0f;
  int64_t sumX = 0;
  int64_t sumZ = 0;
  int32_t others = 0;
  for (Living* m : f->Members()) {
    if (m == this) continue;
    const float d = position.Distance(m->position);
    if (nearest == nullptr || d < nearestDistance) {
      nearest = m;
      nearestDistance = d;
    }
    sumX += m->position.x;
    sumZ += m->position.z;
    ++others;
  }
  if (others == 0) return false;
  // Cohesion: a fifth of the speed towards the others' middle.
  const MapCoords middle(static_cast<int32_t>(sumX / others), static_cast<int32_t>(sumZ / others), 0.0f);
  const int32_t towards = HeadingOf(middle.x - position.x, middle.z - position.z);
  const int32_t fifth = s / 5;
  if (AddWithinBudget(v, Cos16(towards, fifth), Sin16(towards, fifth))) return true;
  // Spacing from the nearest, axis by axis: closer when farther than the
  // spacing, away when nearer.
  const float spacing = static_cast<float>(f->spacing);
  auto axis = [&](int32_t mapDelta) {
    const float world = MapUnitsToWorld(mapDelta);
    const float size = world < 0.0f ? -world : world;
    if (size > spacing) return Sign(mapDelta) * (fifth * 8 / 5);
    if (size < spacing) return -Sign(mapDelta) * (2 * fifth);
    return 0;
  };
  if (AddWithinBudget(v, axis(nearest->position.x - position.x), axis(nearest->position.z - position.z))) return true;
  // Alignment: three fifths of the nearest's pace.
  const int32_t share = 3 * s / 5;
  return AddWithinBudget(v, static_cast<int32_t>(static_cast<int64_t>(nearest->velocityX) * share / s),
                         static_cast<int32_t>(static_cast<int64_t>(nearest->velocityZ) * share / s));
}

AnimalVelocity Animal::Steer(const MapCoords* aim, int32_t inner, int32_t outer) {
  AnimalVelocity v;
  const int32_t s = speed;
  bool full = false;
  if (aim != nullptr) {
    const int32_t r = static_cast<int32_t>(position.Distance(*aim));
    int32_t pull = 0;  // 1 towards, -1 away
    if (r > outer) pull = 1;
    else if (r < inner) pull = -1;
    if (pull != 0) {
      int32_t h = HeadingOf(aim->x - position.x, aim->z - position.z);
      if (pull < 0) h = (h + 1024) & 0x7FF;
      const int32_t strength = s * 9 / 10;
      full = AddWithinBudget(v, Cos16(h, strength), Sin16(h, strength));
    }
  }
  if (!full) full = Herd(v);
  if (!full) {
    const int32_t most = MaxTurnOf();
    const int32_t swing = most > 0 ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(most), __FILE__, __LINE__)) - most / 2 : 0;
    const int32_t h = (heading + swing) & 0x7FF;
    AddWithinBudget(v, Cos16(h, s), Sin16(h, s));
  }
  velocityX = v.x;
  velocityZ = v.z;
  if (v.x != 0 || v.z != 0) TurnTo(HeadingOf(v.x, v.z));
  return v;
}

void Animal::TurnTo(int32_t wanted) {
  wanted &= 0x7FF;
  const int32_t diff = ((wanted - heading + 1024) & 0x7FF) - 1024;
  const int32_t d = std::abs(diff);
  const int32_t side = Sign(diff);
  if (d == 0) {
    SetHeadingIndex(wanted);
    bodyRoll.SetTarget(0.0f, 0.0f, GetBankFactor());
    return;
  }
  const int32_t most = MaxTurnOf();
  int32_t c = d;
  if (most <= 0) {
    c = 0;  // a kind that cannot turn keeps its heading
  } else if (most < d) {
    MapCoords headedFor = destination;
    if (auto* source = dynamic_cast<GameThingWithPos*>(reactingTo)) headedFor = source->position;
    const float distance = position.Distance(headedFor);
    const float radius = TurningRadius();
    if (distance >= radius) {
      c = most;
    } else {
      c = d - static_cast<int32_t>(static_cast<float>(most) * distance / radius);
      if (c > d) c = d;
    }
  }
  const int32_t turn = c * side;
  const float bank = GetBankFactor();
  float roll = GetTurnFactor() * GetSpeed() * static_cast<float>(c) * kPi / 1024.0f;
  if (side < 0) roll = -roll;
  if (bank < SmoothFloat::kMinimumDuration) bodyRoll.Reset(roll);
  else bodyRoll.SetTarget(roll, 0.0f, bank);
  SetHeadingIndex((heading + turn) & 0x7FF);
}

float Animal::TurningRadius() const {
  const int32_t most = MaxTurnOf();
  if (most <= 0) return 0.0f;
  const float radians = static_cast<float>(most) * kPi / 1024.0f;
  return 2.0f * MapUnitsToWorld(speed) / radians;
}

int32_t Animal::StepTowardsDestination() {
  GAnimalInfo* k = Kind();
  const float climb = k != nullptr ? animalrecord::ClimbRate(*k) : 0.0f;
  auto towards = [climb](float from, float to) {
    if (from > to + climb) return from - climb;
    if (from < to - climb) return from + climb;
    return from;
  };
  if (destination.height >= kLowestFlight) {
    float a = LandscapeHeightAt(position.x, position.z) + position.height;
    const float b = LandscapeHeightAt(destination.x, destination.z) + destination.height;
    const int32_t step = HugStep();
    const int32_t answer = movementState == kHugArriving ? kStepArrived : step;
    a = towards(a, b);
    const float above = a - LandscapeHeightAt(position.x, position.z);
    position.height = above < kLowestFlight ? kLowestFlight : above;
    return answer;
  }
  position.height = towards(position.height, destination.height);
  const int32_t step = HugStep();
  return movementState == kHugArriving ? kStepArrived : step;
}

// Measured in map units, the circles' centres and radius rounded alike, so a
// point a radius from a centre is exactly on the circle (and counts inside).
bool Animal::CanReach(const MapCoords& p) const {
  const float radius = TurningRadius();
  if (radius <= 0.0f) return true;  // no turning limit the record gives
  const auto r = static_cast<int64_t>(radius * 65536.0f / 10.0f + 0.5f);
  for (int32_t side : {512, -512}) {
    const int32_t a = (heading + side) & 0x7FF;
    const int64_t cx = static_cast<int64_t>(position.x) + Cos16(a, static_cast<int32_t>(r));
    const int64_t cz = static_cast<int64_t>(position.z) + Sin16(a, static_cast<int32_t>(r));
    const int64_t dx = p.x - cx;
    const int64_t dz = p.z - cz;
    if (dx * dx + dz * dz <= r * r) return false;
  }
  return true;
}
