// The birds: cruising at their species' height, the leader's wander to a
// new place and height that the flock follows in formation, the landing on
// perches ranked round the flock's target, the sleep the leader counts down,
// the straight-way test of a place to fly to, and the fall of a dying bird.
#include <cstdint>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/animalstates.h"
#include "game/world/animals/flock.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"

namespace {

constexpr int32_t kSleepTurns = 200;
constexpr float kApproachSlowDown = 6.0f;
constexpr int32_t kLandingCellsLeader = 100;
constexpr int32_t kLandingCells = 50;
constexpr float kLandingSpread = 10.0f;
constexpr float kFallLift = 5.0f;
constexpr int32_t kMapCells = 512;

// The member's place in the flock's list (0 for the first), or -1.
int32_t IndexIn(Flock* f, const Living* living) {
  const auto& members = f->Members();
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i] == living) return static_cast<int32_t>(i);
  return -1;
}

bool IsPerchKind(int32_t type) { return type == 0 || type == 6 || type == 8 || type == 21; }

int32_t CosOf(int32_t angle, int32_t length) {
  return static_cast<int32_t>((static_cast<int64_t>(SineTable[(angle & 0x7FF) + 512]) * length) >> 16);
}
int32_t SinOf(int32_t angle, int32_t length) {
  return static_cast<int32_t>((static_cast<int64_t>(SineTable[angle & 0x7FF]) * length) >> 16);
}

}  // namespace

Dove::Dove(const MapCoords& at, GAnimalInfo* kind, uint32_t age) : Animal(at, kind, age) {
  bodyRoll.Reset(0.0f);
  if (kind != nullptr) {
    position.height = animalrecord::StageScale(*kind, 0);
    SetSpeedMapUnits(animalrecord::WalkSpeed(*kind));
  }
}

float Dove::GetCruiseHeight() {
  Flock* f = GetFlock();
  if (f != nullptr && f->flightHeight != 0.0f) return f->flightHeight;
  GAnimalInfo* k = Kind();
  return k != nullptr ? animalrecord::StageScale(*k, 0) : 0.0f;
}

// A bird's walk flies: the state it is in goes on, and the one queued is
// taken on arrival.
int32_t Dove::SetMovingState(int32_t /*movementKind*/, int32_t wanted) {
  if (AnimalStateRowOf(wanted) == nullptr) return kStateEnterFailed;
  if (!AnimalLeaveAllows(this, GetEffectiveState(), wanted)) return kStateRefused;
  SetStateByte(1, static_cast<uint8_t>(wanted));
  return 1;
}

int32_t Dove::Decide() {
  Flock* f = GetFlock();
  if (f == nullptr) return 1;
  Living* leader = f->Leader();
  if (leader == this) {
    if (ActOnNeeds() != kAnimalStarted) {
      SetState(kAnimalStateWander);
      StepWander();
    }
    return 1;
  }
  if (leader == nullptr) return 1;
  const MapCoords to = FindFreeSpot(leader->position, 0.0f, static_cast<float>(f->spacing));
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  WalkTo(to, kAnimalStateDecide);
  SetStateByte(0, static_cast<uint8_t>(f->memberState));
  return 1;
}

// The leader takes off for a new place and height; the flock follows in
// formation (member state 45, phase 3) and decides on arrival.
int32_t Dove::StepWander() {
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  if (k == nullptr || f == nullptr) return 1;
  SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  MapCoords to = FindFreeSpot(f->position, static_cast<float>(animalrecord::RoamDistance(*k)),
                              static_cast<float>(f->radius));
  const float spread = animalrecord::BirdSpread(*k);
  float height = destination.height + spread - GameFloatRand(2.0f * spread, __FILE__, __LINE__);
  const float cruise = GetCruiseHeight();
  if (!(height > cruise + animalrecord::BirdLow(*k) && height < cruise + animalrecord::BirdHigh(*k))) height = cruise;
  to.height = height;
  WalkTo(to, kAnimalStateDecide);
  SetStateByte(0, 44);
  f->memberState = 45;
  f->flightPhase = 3;
  f->arrivalState = kAnimalStateDecide;
  return StepFlyOff();
}

int32_t Dove::StepFlyOff() {
  Flock* f = GetFlock();
  if (f != nullptr && f->Leader() == this && f->memberState == 45 && ActOnNeeds() == kAnimalStarted) return 1;
  const int32_t step = StepTowardsDestination();
  if (step == kStepArrived) {
    if (f != nullptr) SetStateByte(0, static_cast<uint8_t>(f->arrivalState));
    return step;
  }
  GAnimalInfo* k = Kind();
  if (k != nullptr && position.Distance(destination) < kApproachSlowDown)
    SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  return step;
}

int32_t Dove::StepFlyWithFlock() {
  Flock* f = GetFlock();
  if (f == nullptr || f->Leader() == this || GetAnimState() != f->memberState) {
    Decide();
    return 1;
  }
  int32_t step = 0;
  if (f->flightPhase == 2) {
    step = FollowLeader();
  } else if (f->flightPhase == 3) {
    step = KeepFormation();
  } else {
    return 0;
  }
  if (IsAnimFrameReached(1)) RefreshAnimationInTurn(false);
  return step;
}

// Follows the member the flock's cursor moves on to.
int32_t Dove::FollowLeader() {
  Flock* f = GetFlock();
  if (f == nullptr || f->MemberCount() == 0) return 0;
  f->cursor = (f->cursor + 1) % static_cast<uint32_t>(f->MemberCount());
  Living* followed = f->Members()[f->cursor];
  const int32_t step = StepTowardsDestination();
  if (step != kStepArrived && followed != nullptr) {
    WalkTo(followed->position, kAnimalStateDecide);
    SetStateByte(0, 45);
  }
  return step;
}

// On arrival, the bird's next place in the formation round the leader: rows
// behind it by the bird's place from the end of the list, alternate sides.
int32_t Dove::KeepFormation() {
  const int32_t step = StepTowardsDestination();
  if (step != kStepArrived) return step;
  Flock* f = GetFlock();
  Living* leader = f != nullptr ? f->Leader() : nullptr;
  if (leader == nullptr) return step;
  int32_t m = f->MemberCount() - IndexIn(f, this);
  int32_t b = 1;
  if (m >= 1) {
    b = 2;
    while (b * b <= m) ++b;
  }
  int32_t side = 1;
  if (m % 2 == 0) {
    m -= 1;
    side = -1;
  }
  const int32_t o = ((b * b - m) * side + 1) / 2;
  const int32_t r = b - 5;
  const int32_t toLeader = AngleFromDelta(leader->position.x - position.x, leader->position.z - position.z);
  const int32_t theta = (toLeader + 1024 + AngleFromDelta(r, o)) & 0x7FF;
  MapCoords to = leader->position;
  // 10 world units a step along each axis (1 cell = 10 world units = 65536).
  to.x += CosOf(theta, r * 65536);
  to.z += SinOf(theta, o * 65536);
  to.height = leader->position.height;
  WalkTo(to, kAnimalStateDecide);
  return step;
}

// Landing: the bird's rank in the flock picks a perch place among the
// objects round the target (trees and buildings, fixed objects first), else
// a place near the target.
int32_t Dove::StepLand() {
  Flock* f = GetFlock();
  if (f == nullptr) return 1;
  const MapCoords around = f->target;
  const int32_t k = f->MemberCount() - IndexIn(f, this) - 1;
  const int32_t cells = f->Leader() == this ? kLandingCellsLeader : kLandingCells;
  GMap* map = TheGameMap();
  Object* chosen = nullptr;
  int32_t place = 0;
  int32_t sum = 0;
  MapCoords at = around;
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t i = 0; i < cells && chosen == nullptr; ++i) {
    MapCell* cell = at.IsOnMap() != 0 && map != nullptr ? map->GetCell(at) : nullptr;
    for (Object* o = cell != nullptr ? cell->FindObject(-1, nullptr) : nullptr; o != nullptr && chosen == nullptr;
         o = cell->FindObject(-1, o)) {
      if (!IsPerchKind(o->GetObjectType())) continue;
      sum += o->PerchCount();
      if (k < sum) {
        chosen = o;
        place = sum - k - 1;
      }
    }
    const CellStep s = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{s.dx, s.dz});
  }
  MapCoords to;
  if (chosen != nullptr && chosen->PerchPlace(place, &to)) {
    perch = chosen;
    perchPlace = static_cast<uint8_t>(place);
    if (f->Leader() == this) f->target = chosen->position;
  } else {
    perch = nullptr;
    perchPlace = 0;
    to = FindFreeSpot(around, 0.0f, kLandingSpread);
    to.height = 0.0f;
  }
  WalkTo(to, f->arrivalState);
  SetStateByte(0, 44);
  return 1;
}

int32_t Dove::ActOnNeeds() {
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  if (k == nullptr || f == nullptr) return kAnimalNothing;
  const int32_t sleepPeriod = animalrecord::SleepPeriod(*k);
  MapCoords spot;
  if (HasNeeds() && sleepPeriod != 0 && sleepiness >= sleepPeriod && FindLandingSpot(&spot)) {
    StartLanding(spot);
    f->arrivalState = kAnimalStateSleep;
    sleepiness = 0;
    countdown = kSleepTurns;
    return kAnimalStarted;
  }
  if (f->dwellCounter < static_cast<uint32_t>(animalrecord::DwellTime(*k))) return kAnimalNothing;
  f->dwellCounter = 0;
  SetState(kAnimalStateWander);
  return kAnimalStarted;
}

void Dove::StartLanding(const MapCoords& at) {
  Flock* f = GetFlock();
  if (f == nullptr) return;
  f->target = at;
  f->memberState = 47;
  f->flightPhase = 7;
  SetState(47);
}

bool Dove::FindLandingSpot(MapCoords* out) {
  Flock* f = GetFlock();
  if (f == nullptr) return false;
  const auto spacing = static_cast<float>(f->spacing);
  *out = FindFreeSpot(position, spacing / 2.0f, spacing);
  return out->IsOnMap() != 0;
}

bool Dove::FindGrazingSpot(MapCoords* out) {
  Flock* f = GetFlock();
  const float radius = static_cast<float>(f != nullptr ? f->radius : Flock::kDefaultRadius);
  return FindFeedingCell(position, radius, out);
}

// The straight way from the place to the bird, square by 16-unit square,
// must stay over cells of the map whose landscape is there.
bool Dove::CanFlyTo(const MapCoords& at) {
  GMap* map = TheGameMap();
  const auto centre = [](int32_t mapUnits) {
    const auto world = static_cast<int32_t>(MapUnitsToWorld(mapUnits));
    return (world >= 0 ? world / 16 : (world - 15) / 16) * 16 + 8;
  };
  const int32_t px = centre(at.x);
  const int32_t pz = centre(at.z);
  const int32_t dx = centre(position.x) - px;
  const int32_t dz = centre(position.z) - pz;
  const int32_t a = dx < 0 ? -dx : dx;
  const int32_t b = dz < 0 ? -dz : dz;
  const int32_t sx = dx > 0 ? 1 : -1;
  const int32_t sz = dz > 0 ? 1 : -1;
  int32_t u = 0;
  int32_t w = 0;
  while (u < a || w < b) {
    const int32_t e = w * a - u * b;
    if (e == 0) {
      if (a > b) u += 16;
      else w += 16;
    } else if (e > 0) {
      u += 16;
    } else {
      w += 16;
    }
    const int32_t cx = (px + sx * u) / 10;
    const int32_t cz = (pz + sz * w) / 10;
    if (px + sx * u < 0 || pz + sz * w < 0 || cx >= kMapCells || cz >= kMapCells) return false;
    if (map != nullptr && map->GetCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz)) == nullptr) return false;
  }
  return true;
}

// Perched, the bird keeps to its place; on the ground it sits. The leader
// counts the flock's sleep down; the others take the flock's member state.
int32_t Dove::StepSleep() {
  MapCoords seat;
  if (perch != nullptr && perch->PerchPlace(perchPlace, &seat)) {
    SetPositionInCell(seat);
    position.height = seat.height;
  } else {
    position.height = 0.0f;
  }
  Flock* f = GetFlock();
  if (f == nullptr) return 1;
  if (f->Leader() == this) {
    f->memberState = kAnimalStateSleep;
    countdown = static_cast<int16_t>(countdown - 1);
    if (countdown <= 0) {
      SetState(kAnimalStateDecide);
      sleepiness = 0;
    }
    return 1;
  }
  if (f->memberState != kAnimalStateSleep) SetState(f->memberState);
  return 1;
}

// A dying bird drops: thrown along its heading at its speed, a little
// upwards, so that it falls.
int32_t Dove::StepDying() {
  const float along = static_cast<float>(speed) / 65536.0f * 10.0f * 10.0f;
  const float velocity[3] = {static_cast<float>(CosOf(heading, 65536)) / 65536.0f * along, kFallLift,
                             static_cast<float>(SinOf(heading, 65536)) / 65536.0f * along};
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  StartFlight(velocity, spin, nullptr, 1, nullptr);
  return Animal::StepDying();
}
