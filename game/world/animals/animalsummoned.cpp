// The animals miracles summon: birds that fade in and out, and wolves that
// run home along a corridor, hunt only the prey inside it and fade away at
// its end. The miracle steps their fade each turn (UpdateFade).
#include <cstdint>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/gameunits.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"

namespace {

constexpr float kTurnSeconds = 0.1f;
constexpr int32_t kDyingTurns = 20;
constexpr float kOpaque = 255.0f;
constexpr float kHomeReach = 30.0f;
constexpr int32_t kPlayerSlots = 8;

float WorldX(const MapCoords& p) { return MapUnitsToWorld(p.x); }
float WorldZ(const MapCoords& p) { return MapUnitsToWorld(p.z); }

// Eases the fade to 0 over the seconds (at once below a millisecond), unless
// it is fading already.
void FadeOut(SmoothFloat& fade, float seconds) {
  if (fade.target == 0.0f) return;
  fade.SetTarget(0.0f, 0.0f, seconds);
}

// One turn of the fade; true once it is gone.
bool StepFade(SmoothFloat& fade) {
  fade.Update(kTurnSeconds);
  return fade.value <= 0.0f;
}

void ArchiveFade(GameArchive& ar, SmoothFloat& fade) {
  uint8_t bytes[SmoothFloat::kSavedSize];
  fade.Save(bytes);
  ar.Bytes(bytes, sizeof bytes);
  if (ar.Reading()) fade.Load(bytes);
}

}  // namespace

// ---- summoned birds ----

SpellDove::SpellDove(const MapCoords& at, GAnimalInfo* kind, uint32_t age) : Dove(at, kind, age) {
  fade.Reset(kOpaque);
}

int SpellDove::Kill() {
  StartFading(static_cast<float>(kDyingTurns) * kTurnSeconds);
  return 1;
}

void SpellDove::StartFading(float seconds) { FadeOut(fade, seconds); }

int SpellDove::UpdateFade() {
  if (StepFade(fade)) Remove(false);
  return 1;
}

void SpellDove::Archive(GameArchive& ar) {
  Dove::Archive(ar);
  if (ar.Since(kSaveFormatAnimalBehaviour)) ArchiveFade(ar, fade);
}

// ---- summoned wolves ----

SpellWolf::SpellWolf(const MapCoords& at, GAnimalInfo* kind, uint32_t /*age*/)
    : Lion(at, kind, kind != nullptr ? animalrecord::GrowthStages(*kind) + 1 : 1) {
  fade.Reset(kOpaque);
  if (kind != nullptr) hunger = static_cast<int16_t>(animalrecord::HungerPeriod(*kind));
}

void SpellWolf::SetCorridor(const MapCoords& start, const MapCoords& end, float width) {
  float tx = WorldX(end) - WorldX(start);
  float tz = WorldZ(end) - WorldZ(start);
  const float length2 = tx * tx + tz * tz;
  if (length2 < 0.0001f) {
    tx = 0.0f;
    tz = 1.0f;
  } else {
    const float inv = TableInvSqrt(length2);
    tx *= inv;
    tz *= inv;
  }
  normalX = tz;
  normalY = 0.0f;
  normalZ = -tx;
  offset = -(normalX * WorldX(start) + normalZ * WorldZ(start));
  halfWidth = width;
  home = end;
  destination = end;
  ReturnHome();
}

int SpellWolf::CanTarget(GameThing* thing) {
  if (fade.target == 0.0f) return 0;
  auto* object = dynamic_cast<Object*>(thing);
  Living* living = object != nullptr ? object->AsLiving() : nullptr;
  if (living == nullptr || (living->livingFlags & kLivingCaught) != 0) return 0;
  Animal* animal = AsAnimal(living);
  const int32_t effective = animal != nullptr ? animal->GetEffectiveState() : living->stateRecord[0];
  if (effective == 14 || effective == 15 || effective == 17 || effective == 18) return 0;
  const float px = WorldX(living->position);
  const float pz = WorldZ(living->position);
  const float across = normalX * px + normalZ * pz + offset;
  if ((across < 0.0f ? -across : across) > halfWidth) return 0;
  // Along the corridor (t = (-n.z, n.x)) from the wolf's cell to the prey.
  const float wx = static_cast<float>(position.CellRow()) * 10.0f;
  const float wz = static_cast<float>(position.CellColumn()) * 10.0f;
  const float along = -normalZ * (px - wx) + normalX * (pz - wz);
  if (along < -halfWidth) return 0;
  return CanReach(living->position) ? 1 : 0;
}

int32_t SpellWolf::StepWalkAround() {
  AnimalWalkStep();
  GAnimalInfo* k = Kind();
  if (k != nullptr && hunger >= animalrecord::HungerPeriod(*k)) LookForFood();
  if (position.Distance(home) <= kHomeReach) Kill();
  return 1;
}

int32_t SpellWolf::Decide() {
  ReturnHome();
  return 1;
}

int32_t SpellWolf::StepGraze() {
  ReturnHome();
  return 1;
}

void SpellWolf::GiveUpHunt() {
  target = nullptr;
  foodPlace = MapCoords();
  ReturnHome();
}

// Home at the run speed of its size (a tenth over), walking round what is in
// the way; dying there.
void SpellWolf::ReturnHome() {
  GAnimalInfo* k = Kind();
  if (k != nullptr) speed = static_cast<uint16_t>(static_cast<float>(animalrecord::RunSpeed(*k)) * GetScale() * 1.1f);
  if (SetMovingState(kAnimalStateWalkAround, kAnimalStateDie) == 1) SetDestination(home);
}

int SpellWolf::Kill() {
  StartFading(static_cast<float>(kDyingTurns) * kTurnSeconds);
  return 1;
}

void SpellWolf::StartFading(float seconds) { FadeOut(fade, seconds); }

int SpellWolf::UpdateFade() {
  if (StepFade(fade)) Remove(false);
  return 1;
}

void SpellWolf::Archive(GameArchive& ar) {
  Lion::Archive(ar);
  if (!ar.Since(kSaveFormatAnimalBehaviour)) return;
  ar.Field(home.x);
  ar.Field(home.z);
  ar.Field(home.height);
  ar.Field(normalX);
  ar.Field(normalY);
  ar.Field(normalZ);
  ar.Field(offset);
  ar.Field(halfWidth);
  ArchiveFade(ar, fade);
  // The owner by its player number (-1: none).
  int32_t number = -1;
  if (!ar.Reading()) {
    for (int32_t i = 0; i < kPlayerSlots && owner != nullptr; ++i)
      if (CurrentGame().World().PlayerRecord(i) == owner) number = i;
  }
  ar.Field(number);
  if (ar.Reading()) owner = number >= 0 && number < kPlayerSlots ? CurrentGame().World().PlayerRecord(number) : nullptr;
}
