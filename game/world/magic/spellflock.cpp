/*
 * Runs a spell that releases animals over many turns and steers them as one flock. The start
 * stores the cast source and makes the flock. In each turn Process first drops a dead flock and
 * moves the spell to its leader, then raises the running total of births due, lets Birth make
 * animals until the count reaches it, and ends in FlockTurn for shields and the base step. The two
 * kinds share all of this and differ in species, scale, effects and how an animal sets off. Births
 * draw from the synchronised generator, so the order of those calls is part of the game state.
 */
#include "game/world/magic/spellflock.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/things/particlecontainer.h"

namespace {

constexpr uint32_t kTurnMilliseconds = 100;
constexpr float kEpsilon = 0.0001f;
constexpr int32_t kWalkMode = 31;
constexpr int32_t kFlockState = 44;
constexpr int32_t kBirthSpotVisual = 9;
// Every flock of the game starts with these two sizes.
constexpr uint16_t kSpellFlockSize = 80;

GameWorld& World() { return CurrentGame().World(); }

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector out{0, 0, 0};
  at.ToWorld(&out);
  return out;
}

// A map position with height 0 converts to a world point on the ground, so its y is the ground
// height there.
float GroundAt(const MapCoords& at) {
  TW3DVector ground{0, 0, 0};
  MapCoords(at.x, at.z, 0.0f).ToWorld(&ground);
  return ground.y;
}

// Moves a map position by a world offset cell-wise: the cell becomes the
// truncation of (cell x 10 + offset) / 10, the fraction within it stays.
int32_t MoveCellwise(int32_t coordinate, float offset) {
  // A cell is 65536 map units or 10 world units. From 5.5 cells an offset of 25 gives (50 + 25) /
  // 10 = 7.5, cut to 7, and the kept half makes 7.5 cells: a move of 20, not 25.
  const int32_t cell = coordinate >> 16;
  const int32_t fraction = coordinate & 0xFFFF;
  const auto moved = static_cast<int32_t>((static_cast<float>(cell) * 10.0f + offset) / 10.0f);
  return static_cast<int32_t>(static_cast<uint32_t>(moved) << 16) | fraction;
}

// A horizontal vector normalised, (1, 0, 0) when it is shorter than the root
// of epsilon.
void Flatten(float* x, float* z) {
  const float length2 = *x * *x + *z * *z;
  // The squared length is compared, so the fallback starts below a length of 0.01; it also keeps
  // the division from meeting zero.
  if (length2 < kEpsilon) {
    *x = 1.0f;
    *z = 0.0f;
    return;
  }
  const float inverse = 1.0f / std::sqrt(length2);
  *x *= inverse;
  *z *= inverse;
}

}  // namespace

// ---------------------------------------------------------------- both kinds

int32_t SpellFlock::AnimalCount() {
  // Both record kinds keep the count in their first word. Any other record, or none, gives 0, and
  // then Process makes no births.
  const GMagicInfo* info = GetMagicInfo();
  if (const auto* flying = dynamic_cast<const GMagicFlockFlyingInfo*>(info)) return flying->own.I32(0);
  if (const auto* ground = dynamic_cast<const GMagicFlockGroundInfo*>(info)) return ground->own.I32(0);
  return 0;
}

// The offsets used here are 4 for the alignment threshold, 8 for the spacing and 12 for the
// wolves' corridor.
float SpellFlock::WordFloat(int32_t offset) {
  const GMagicInfo* info = GetMagicInfo();
  if (const auto* flying = dynamic_cast<const GMagicFlockFlyingInfo*>(info)) return flying->own.F32(offset);
  if (const auto* ground = dynamic_cast<const GMagicFlockGroundInfo*>(info)) return ground->own.F32(offset);
  return 0.0f;
}

int32_t SpellFlock::GetMaxAnimals() {
  // Halves round away from zero: 15 animals with a boost of 1.5 give 22.5, so 23.
  return static_cast<int32_t>(std::lround(static_cast<float>(AnimalCount()) * GetBoostFactor()));
}

float SpellFlock::GetSpacing() { return WordFloat(8); }

float SpellFlock::GetUpkeep() {
  const GMagicEffectInfo* row = GetEffectInfo();
  if (row == nullptr) return 0.0f;
  // The cost follows the animals the spell holds now, not the number made: 10 held at 0.5 each
  // plus a share of 2 is 7.
  return static_cast<float>(ObjectCount()) * row->PowerPerAction() + row->PowerShareRate();
}

bool SpellFlock::FollowsInterface(GameThing* status) {
  if (made < GetMaxAnimals() && handCast != 0 && status != nullptr && status->GetPlayer() == owner) return true;
  return Spell::FollowsInterface(status);
}

// World units become map units by 65536 / 10 = 6553.6, so x 25 is 163840, or 2.5 cells. The height
// is kept relative to the ground: y 30 over ground at 12 gives 18.
void SpellFlock::TakeOrigin(MapCoords* at, float* height) {
  *at = MapCoords(static_cast<int32_t>(castSource.origin.x * 6553.6f), static_cast<int32_t>(castSource.origin.z * 6553.6f));
  *height = castSource.origin.y - GroundAt(*at);
}

int SpellFlock::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                                const CastSource& source) {
  // TakeOrigin reads castSource, so it must be stored first. The origin taken here is the point
  // from which the first turn's births are spread.
  castSource = source;
  TakeOrigin(&origin, &originHeight);
  // The flock may be null; the later steps test for that, and animals born without one head for
  // their own formation points.
  flock = Flock::Create(at, World().PlayerNumber(owner), 0);
  if (flock != nullptr) flock->radius = flock->spacing = kSpellFlockSize;
  return Spell::StartAtPosition(spellCaster, at, parameters, source);
}

bool SpellFlock::GetFormationPoint(const MapCoords& birthOrigin, MapCoords* out) {
  const TW3DVector from = WorldOf(sourcePosition);
  float dx = 0.0f, dz = 0.0f;
  // Without a hand the stream points from the cast origin toward the spell's present position;
  // with one it follows the cast direction.
  if (handCast == 0) {
    dx = from.x - castSource.origin.x;
    dz = from.z - castSource.origin.z;
  } else {
    dx = castSource.direction.x;
    dz = castSource.direction.z;
  }
  Flatten(&dx, &dz);
  // Birth has already counted this animal, so the first has made = 1 and takes the negative side;
  // the sides then alternate.
  float sign = made % 2 == 0 ? 1.0f : -1.0f;
  if (handCast != 0) {
    const TW3DVector birth = WorldOf(birthOrigin);
    float sx = birth.x - from.x, sz = birth.z - from.z;
    Flatten(&sx, &sz);
    // The cross product tells which side of the direction the birth point lies on, and the animal
    // fans out to that side. Within 0.1 of the line the alternating side stands.
    const float c = sz * dx - sx * dz;
    if (c > 0.1f) sign = 1.0f;
    else if (c < -0.1f) sign = -1.0f;
  }
  const int32_t most = GetMaxAnimals();
  // The fan opens as the count grows: with a fan angle of 2 and 12 animals at most, the 6th turns
  // by 1 radian and the 12th by 2.
  const float angle = most != 0 ? GetFanAngle() * static_cast<float>(made) * sign / static_cast<float>(most) : 0.0f;
  const float c = GameCos(angle), s = GameSin(angle);
  const float tx = dx * c - dz * s, tz = dx * s + dz * c;
  float step = GetSpacing();
  *out = birthOrigin;
  // At least one distance is tried, each measured afresh from the birth point. A spacing of 50
  // tries 50, 25 and 12.5, then gives up because 6.25 is not above 10.
  do {
    out->x = MoveCellwise(birthOrigin.x, tx * step);
    out->z = MoveCellwise(birthOrigin.z, tz * step);
    step *= 0.5f;
  } while (out->IsOnMap() == 0 && step > 10.0f);
  return out->IsOnMap() != 0;
}

void SpellFlock::Birth(const Births& kind, float oldDue) {
  // Last turn's origin must be copied before TakeOrigin overwrites it, since births are placed by
  // the hand's movement between the two.
  const MapCoords previous = origin;
  const float previousHeight = originHeight;
  TakeOrigin(&origin, &originHeight);
  // The fraction of a birth carries over in due: at 1.2 a turn, the first turn makes 2 animals and
  // the second, with due at 2.4, makes 1. Afterwards made is at least due, so a turn that adds
  // nothing skips the loop and its division by due - oldDue.
  while (static_cast<float>(made) < due) {
    // Counted before the checks below, so a birth that fails one is used up rather than retried,
    // and each continue still brings the loop nearer its end.
    ++made;
    const float f = (static_cast<float>(made) - oldDue) / (due - oldDue);
    const MapCoords unjittered(
        previous.x + static_cast<int32_t>(std::lround(static_cast<float>(origin.x - previous.x) * f)),
        previous.z + static_cast<int32_t>(std::lround(static_cast<float>(origin.z - previous.z) * f)),
        kind.onGround ? 0.0f : previousHeight + (originHeight - previousHeight) * f);
    MapCoords birth = unjittered;
    // Two separate statements fix the order of the draws, x before z. Both come before the map
    // check, so a rejected birth uses them up too.
    const float jx = GameFloatRand(0.2f, __FILE__, __LINE__) - 0.1f;
    const float jz = GameFloatRand(0.2f, __FILE__, __LINE__) - 0.1f;
    birth.x = static_cast<int32_t>((static_cast<float>(birth.x) * (10.0f / 65536.0f) + jx) * 6553.6f);
    birth.z = static_cast<int32_t>((static_cast<float>(birth.z) * (10.0f / 65536.0f) + jz) * 6553.6f);
    if (birth.IsOnMap() == 0) continue;
    // Influence is tested at the spell's position, which is the leader's once there is one, not at
    // the birth point.
    if (handCast != 0 && World().HasInfluenceAt(owner, sourcePosition) == 0) continue;
    MapCoords formation;
    if (!GetFormationPoint(birth, &formation)) continue;
    formation.height = kind.onGround ? 0.0f : animalrecord::StageScale(*kind.species, 0);
    Animal* animal = Animal::CreateInFlock(birth, kind.species, nullptr, flock, 0);
    if (animal == nullptr) continue;
    animal->SetPosition(birth);
    Newborn(animal, birth, formation);
    animal->SetHeadingIndex(MapAngle(birth, formation));
    AddObject(animal);
    // Stand-in: the game's new-objects flag is not raised (the interface's pick list is rebuilt each frame
    // from the map). Replaced by: the game's new-objects flag.
    if (flock != nullptr && flock->Leader() == animal) {
      // The animal that leads the flock raises the spell's event at its own position, and it alone
      // is sent to the formation point while a flock exists.
      SpellEvent event;
      event.kind = kSpellEventAtPosition;
      event.position = WorldOf(animal->position);
      event.velocity = animal->GetVelocity();
      ApplyEvent(event);
      SetOff(animal, unjittered, formation, true);
      flock->arrivalState = 45;
      flock->memberState = 43;
      flock->flightPhase = 3;
    } else {
      // Followers head for where the leader is at their birth; their own formation point then
      // serves for the heading and for the check that it is on the map.
      SetOff(animal, unjittered, flock != nullptr ? flock->GetLeaderPos() : formation, false);
    }
  }
}

// A flock emptied and removed since the last turn is forgotten before any
// animal would join it.
void SpellFlock::DropGoneFlock() {
  if (flock != nullptr && flock->IsActive() == 0) flock = nullptr;
}

int SpellFlock::FlockTurn() {
  // The list is rebuilt each turn, so animals that are gone or dissolved drop out of it.
  std::vector<SeenAt> seen;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    Object* animal = ObjectAt(i);
    if (animal == nullptr || animal->IsActive() != 1) continue;
    TW3DVector now{0, 0, 0};
    animal->GetWorldPosition(&now);
    GameThing* defender = nullptr;
    const auto before = std::find_if(lastSeen.begin(), lastSeen.end(), [&](const SeenAt& s) { return s.animal == animal; });
    // An animal born this turn has no earlier sighting and so no path to test; its first shield
    // test comes next turn. A stopped spell tests none.
    if (stopped == 0 && before != lastSeen.end() &&
        CurrentGame().Particles().ShieldEntered(before->at, now, animal->GetRadius(), &defender)) {
      SpellEvent clash;
      clash.kind = kSpellEventClash;
      clash.position = now;
      clash.target = defender;
      // An answer of 0 from the clash event means the shield held, and the animal dissolves.
      // Otherwise it flies on, though the hit is shown either way.
      const int held = ApplyEvent(clash) == 0 ? 1 : 0;
      CurrentGame().Particles().ShieldHitAt(now, animal->GetRadius());
      if (held != 0) {
        animal->Dissolve();
        continue;
      }
    }
    seen.push_back(SeenAt{animal, now});
  }
  lastSeen = std::move(seen);
  // Runs after the positions are noted, so movement in this step counts toward the next turn's
  // shield test.
  const int answer = SpellWithObjects::Process();
  if (flock != nullptr && flock->IsActive() == 0) flock = nullptr;
  else if (flock != nullptr && flock->Leader() != nullptr) flock->position = flock->Leader()->position;
  return answer;
}

void SpellFlock::Archive(GameArchive& ar) {
  SpellWithObjects::Archive(ar);
  ar.Thing(flock);
  ar.Field(made);
  ar.Field(due);
  ar.Field(origin.x);
  ar.Field(origin.z);
  ar.Field(originHeight);
  ar.Field(reserved);
  // Saves from before this format end here, and an empty list only means that the first turn after
  // loading tests no shields.
  if (!ar.Since(kSaveFormatLightning)) return;
  if (!ar.Reading()) {
    // Only animals the spell still holds are written (a gone one is never
    // asked for again).
    std::vector<SeenAt> held;
    for (const SeenAt& s : lastSeen) {
      for (int32_t i = 0; i < ObjectCount(); ++i) {
        if (ObjectAt(i) == s.animal && s.animal->IsActive() == 1) {
          held.push_back(s);
          break;
        }
      }
    }
    // Saving trims the live list too. That changes no later turn, as FlockTurn looks up only
    // active animals the spell holds.
    lastSeen = std::move(held);
  }
  auto n = static_cast<int32_t>(lastSeen.size());
  ar.Count(n, 100000, "a flock's animals");
  // After a failed read the list is made empty, so the loop below does not run on a bad count.
  if (ar.Reading()) lastSeen.assign(static_cast<std::size_t>(ar.Ok() ? n : 0), SeenAt());
  for (SeenAt& s : lastSeen) {
    ar.Thing(s.animal);
    ar.Vector(s.at);
  }
}

// ---------------------------------------------------------------- flying

bool SpellFlockFlying::IsGood() {
  // Asked afresh at each use, so if the owner's alignment crosses the threshold while the flock
  // grows, later births change species.
  return CurrentGame().Alignment().PlayerAlignment(owner) >= WordFloat(4);
}

int32_t SpellFlockFlying::GetEffectNumber() { return IsGood() ? 124 : 125; }

int32_t FlockFlyingSeedGraphicKind(const GMagicInfo* info, float alignment) {
  // A null or different record fails the cast and gives 1.
  const auto* flying = dynamic_cast<const GMagicFlockFlyingInfo*>(info);
  return flying != nullptr && alignment >= flying->own.F32(4) ? 11 : 1;
}

int SpellFlockFlying::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                                      const CastSource& source) {
  const int started = SpellFlock::StartAtPosition(spellCaster, at, parameters, source);
  // The effect exists only on the casting machine, so no game state may depend on it.
  if (IsLocalCast()) {
    TW3DVector point = WorldOf(MapCoords(at.x, at.z, 0.0f));
    birthEffect = CurrentGame().Particles().CreateEffect(IsGood() ? 122 : 123, point, 1.0f);
    if (birthEffect != nullptr) CurrentGame().Particles().SetEffectPlayer(birthEffect, owner);
  }
  return started;
}

int SpellFlockFlying::Process() {
  DropGoneFlock();
  // Done before the births, because the formation point and the influence test both read
  // sourcePosition.
  if (flock != nullptr && flock->Leader() != nullptr)
    sourcePosition = position = flock->Leader()->position;
  if (made >= GetMaxAnimals()) {
    if (birthEffect != nullptr) CurrentGame().Particles().StopEffect(birthEffect);
  } else {
    const float oldDue = due;
    // 12 births a second over 100 ms adds 1.2 a turn.
    due += GetBirthRate() * static_cast<float>(kTurnMilliseconds) * 0.001f;
    Births kind;
    kind.species = &AnimalInfoTable()[IsGood() ? kDove : kBat];
    Birth(kind, oldDue);
  }
  return FlockTurn();
}

void SpellFlockFlying::Newborn(Living* animal, const MapCoords& /*at*/, const MapCoords& /*formation*/) {
  // A cast scale of 1 gives animals from 2.8 up to 3.0.
  animal->SetScale(castSource.scale * 2.8f + GameFloatRand(0.2f, __FILE__, __LINE__));
  // Every effect-target step (1) of the record: each animal.
  AddEffectTarget(animal);
}

void SpellFlockFlying::SetOff(Living* animal, const MapCoords& /*from*/, const MapCoords& to, bool /*leader*/) {
  animal->WalkTo(to, kWalkMode);
  // Leader and followers are treated alike; the state is set after the walk has been ordered.
  animal->SetState(kFlockState);
}

void SpellFlockFlying::Draw() {
  SpellFlock::Draw();
  // Drawn at the spell's target, not at the moving flock.
  if (birthEffect != nullptr) CurrentGame().ParticleDrawing().DrawEffect(birthEffect, WorldOf(target));
}

void SpellFlockFlying::Remove(bool deleteNow) {
  // A second call returns here, so the effect is released and the base removal run once.
  if ((flags & kThingRemoved) != 0) return;
  if (birthEffect != nullptr) {
    GameThing* gone = birthEffect;
    birthEffect = nullptr;
    CurrentGame().Particles().ReleaseEffect(gone);
  }
  SpellFlock::Remove(deleteNow);
}

void SpellFlockFlying::Archive(GameArchive& ar) {
  SpellFlock::Archive(ar);
  // These words are only carried through the save; dropping one would shift what is read after it.
  ar.Field(reservedWords[0]);
  ar.Field(reservedWords[1]);
  ar.Field(reservedByte);
}

// ---------------------------------------------------------------- ground

int SpellFlockGround::Process() {
  DropGoneFlock();
  if (flock != nullptr && flock->Leader() != nullptr)
    sourcePosition = position = flock->Leader()->position;
  if (made < GetMaxAnimals()) {
    const float oldDue = due;
    due += GetBirthRate() * static_cast<float>(kTurnMilliseconds) * 0.001f;
    Births kind;
    kind.species = &AnimalInfoTable()[kWolf];
    // Puts both the birth point and the formation point at height 0.
    kind.onGround = true;
    Birth(kind, oldDue);
  }
  return FlockTurn();
}

void SpellFlockGround::Newborn(Living* animal, const MapCoords& at, const MapCoords& /*formation*/) {
  if (auto* wolf = dynamic_cast<SpellWolf*>(animal)) wolf->SetPlayer(owner);
  // A cast scale of 1 gives wolves from 1.5 up to 2.0.
  animal->SetScale(castSource.scale * 1.5f + GameFloatRand(0.5f, __FILE__, __LINE__));
  GParticleContainer::CreateSpotVisual(at, kBirthSpotVisual, 1.0f, nullptr);
  AddEffectTarget(animal);
}

void SpellFlockGround::SetOff(Living* animal, const MapCoords& from, const MapCoords& to, bool /*leader*/) {
  // The corridor starts at the birth point before jitter. Only a SpellWolf is set off here.
  if (auto* wolf = dynamic_cast<SpellWolf*>(animal)) wolf->SetCorridor(from, to, WordFloat(12));
}
