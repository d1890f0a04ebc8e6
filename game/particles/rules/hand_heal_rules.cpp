/*
 * Steps the heal and sprinkle effects by placing their atoms anew on each update. The sprinkle
 * rule makes its atom on a collection's first update, then pulls the collection's atoms to the
 * capped cast position. The chakra rule first turns queued targets into atoms, then walks its
 * atoms to follow, fade or remove them. A per-game list links the two halves: an object enters it
 * when its atom gets data and leaves when that data is destroyed, which keeps an object from being
 * taken twice. The in-hand rule keeps no data and works from the collection's age alone.
 */
#include "game/particles/rules/hand_heal_rules.h"

#include <algorithm>
#include <vector>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/world/things/object.h"

namespace {

constexpr float kSprinkleHeightLimit = 58.0f;

struct HealingListState {
  std::vector<const GameThing*> objects;  // newest first
};
const PerGame<HealingListState> kPerGame;

// Scales a world coordinate to the integer units the landscape query takes, so 10.0 gives 65536.
// Converting an out-of-range double to int is undefined in C++, so the range is tested first; the
// negated test also catches NaN, and both cases give INT32_MIN.
int32_t MapUnitsOf(float world) {
  const double v = static_cast<double>(world) * 6553.6;
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Compares pointers only and never reads the object, so it also works for one that is no longer
// active. An object not in the list changes nothing.
void RemoveFromHealingList(const GameThing* object) {
  auto& list = kPerGame->objects;
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// Not held: the object's hand bit clear.
bool IsHeld(GameThingWithPos* object) { return (object->mapFlags & kObjectInHand) != 0; }

}  // namespace

int32_t HealingListCount() { return static_cast<int32_t>(kPerGame->objects.size()); }

bool IsInHealingList(const GameThing* object) {
  const auto& list = kPerGame->objects;
  return std::find(list.begin(), list.end(), object) != list.end();
}

// ---------------------------------------------------------------------------
// UR_HandSprinkle

void UR_HandSprinkle::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatArrayProperty(
      "KeyPoints", [this] { return keyPoints.Get(); }, [this](const std::vector<float>& v) { keyPoints.Set(v); });
  map.AddFloatProperty("InitSpeedYHumanPlayerCasting", &initSpeedYHumanPlayerCasting, -20, 10);
  map.AddFloatProperty("HeightToRaise", &heightToRaise, 0, 10);
  map.AddFloatProperty("AngleToRaise", &angleToRaise, 0, 10);
  map.AddFloatProperty("TotalTime", &totalTime, 0, 10);
  map.AddFloatProperty("FracToCloseDownOn", &fracToCloseDownOn, 0, 1);
  map.AddBoolProperty("ClampHand", &clampHand);
}

// An empty string means valid. The base rule's message wins, and the curve is checked only when
// the base finds nothing.
std::string UR_HandSprinkle::Validate() const {
  const std::string f = AtomCreateRule::Validate();
  return f.empty() ? keyPoints.Check("KeyPoints") : f;
}

bool UR_HandSprinkle::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  if (m == nullptr) return true;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  d->elapsed += PSysStepSeconds();
  TW3DVector cast = m->GetCastPosition();
  const float ground = LandscapeHeightAt(MapUnitsOf(cast.x), MapUnitsOf(cast.z));
  // Caps the height above ground, not the absolute height: with ground at 12, a cast at 100 comes
  // down to 70. A lower cast is left as it is. This must come before WorldToFrame, since the
  // ground height is in world coordinates.
  if (cast.y - ground > kSprinkleHeightLimit) cast.y = ground + kSprinkleHeightLimit;
  const TW3DVector at = c->WorldToFrame(cast);
  if (d->firstUpdate != 0) {
    // The flag is saved with the collection, so a loaded effect does not make a second atom.
    d->firstUpdate = 0;
    // The local hand's raise belongs to the machine whose hand holds the
    // spell; nothing of it is game state, and the hand's raising gesture is
    // not built: no hand is raised.
    if (creator == nullptr) return false;
    if (AtomCore* atom = AtomCore::NewAtom()) {
      c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      atom->renderParticle = creator->CreateRenderParticle(atom);
      atom->position = at;
    }
  }
  const float k = PSysStepInverse();
  const float lift = m->IsSpellFromPlayer() ? initSpeedYHumanPlayerCasting : 0.0f;
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    // The velocity needs the old position, so it is set before the position is overwritten. An
    // atom made in this update already stands at the target, so it gets the lift alone.
    atom->velocity.Set(0.0f, (at.y - atom->position.y) * k + lift, 0.0f);
    atom->position = at;
  }
  return true;
}

void UR_HandSprinkle::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
  ar.Field(elapsed);
}

// ---------------------------------------------------------------------------
// UR_HealSpellChakra

void UR_HealSpellChakra::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddBoolProperty("ScalePropObjectSize", &scalePropObjectSize);
  map.AddBoolProperty("TakeCentrePos", &takeCentrePos);
  map.AddSoundActionProperty("SoundHeal", &soundHeal);
  map.AddFloatProperty("SoundSpacing", &soundSpacing, 0, 1);
  map.AddFloatProperty("ScaleRadius", &scaleRadius, 0, 50);
  map.AddFloatProperty("ScaleHeight", &scaleHeight, 0, 50);
  map.AddFloatProperty("MaxAlpha", &maxAlpha, 0, 255);
  map.AddIntegerProperty("SpecularColorR", &specularColorR, 0, 255);
  map.AddIntegerProperty("SpecularColorG", &specularColorG, 0, 255);
  map.AddIntegerProperty("SpecularColorB", &specularColorB, 0, 255);
  map.AddFloatProperty("AtomAgeMaxAlpha", &atomAgeMaxAlpha, 0, 5);
  map.AddFloatProperty("AtomAgeZeroAlpha", &atomAgeZeroAlpha, 0, 5);
}

// With the default ages 1 and 3, age 0.5 gives 0.5, age 2 gives 1 - 1/2 = 0.5, and age 3 or more
// gives 0. A peak age of 0 never divides by zero, because a non-negative age then takes the
// falling branch.
float UR_HealSpellChakra::Strength(float a) const {
  float f = a < atomAgeMaxAlpha ? a / atomAgeMaxAlpha
                                : 1.0f - (a - atomAgeMaxAlpha) / (atomAgeZeroAlpha - atomAgeMaxAlpha);
  if (!(f > 0.0f)) f = 0.0f;  // NaN of equal ages too
  return f < 1.0f ? f : 1.0f;
}

TW3DVector UR_HealSpellChakra::HealPosition(GameThingWithPos* object, float height) const {
  TW3DVector p = TargetWorldPosition(object);
  if (takeCentrePos) p.y += 0.5f * height;
  return p;
}

void UR_HealSpellChakra::RingUpdate(AtomCollection* ring, AtomData* d) const {
  if (ring->atomCount == 0 || ring->atoms == nullptr) {
    // An empty ring ends the heal only after the first update; before that it may simply not have
    // been filled yet.
    if (d->firstUpdate == 0) d->done = 1;
    return;
  }
  // One strength drives both the ring's alpha and the object's highlight, so they rise and fall
  // together. At strength 0.5 a maxAlpha of 255 gives alpha 127, and a red of 200 gives 100.
  const float f = Strength(ring->GetAge());
  const auto alpha = static_cast<int32_t>(f * maxAlpha);
  if (d->object != nullptr) {
    const auto r = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(specularColorR) * f) & 0xFF);
    const auto g = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(specularColorG) * f) & 0xFF);
    const auto b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(specularColorB) * f) & 0xFF);
    PSysGame().SetHighlightColour(d->object, 0xFF000000u | (r << 16) | (g << 8) | b);
  }
  for (AtomCore* a = ring->atoms; a != nullptr; a = a->next) a->SetAlpha(alpha);
}

bool UR_HealSpellChakra::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  if (m == nullptr) return true;
  // Empties the target queue. A target that is not an Object, has no display object or is already
  // being healed is dropped, not put back. A target queued twice is caught on its second pop,
  // because the list is filled inside this loop.
  while (m->targets.ObjectCount() > 0) {
    GameThingWithPos* popped = m->targets.PopObjectWithPosition();
    auto* obj = dynamic_cast<Object*>(popped);
    if (obj == nullptr || obj->HasDisplayObject() == 0 || IsInHealingList(obj)) continue;
    const float height = obj->GetDisplayHeight();
    const TW3DVector p = HealPosition(obj, height);
    if (m->GetSpell() != nullptr) {
      PSysSpellEvent event;
      event.kind = 5;
      event.position = p;
      event.value = 1.0f;
      event.extra = obj;
      m->SendSpellEvent(event);
    }
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) continue;
    // The sub-collections made here matter later: the first one is the ring that RingUpdate fades
    // and whose emptying ends the heal.
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    if (creator != nullptr) atom->renderParticle = creator->CreateRenderParticle(atom);
    if (AtomData* d = FindOrMakeAtomData<AtomData>(atom, this)) {
      d->object = obj;
      // Kept apart from object, which is cleared once the target goes inactive; the destructor
      // still needs this pointer to take the entry out of the list.
      d->registered = obj;
      d->turnStamp = PSysGame().GameTurn();
      kPerGame->objects.insert(kPerGame->objects.begin(), obj);
      d->radius = obj->GetRadius();
      d->height = height;
    }
    atom->position = p;
  }
  int32_t i = 0;
  for (AtomCore* atom = c->atoms; atom != nullptr; ++i) {
    // Read before the body, since the atom may be removed below.
    AtomCore* following = atom->next;
    auto* d = dynamic_cast<AtomData*>(atom->FindAtomData(this));
    if (d == nullptr) {
      atom = following;
      continue;
    }
    // Only the atom at the head of the collection sounds, once, and not at age 0. When the head is
    // removed, the next atom becomes eligible on a later update.
    if (i == 0 && d->soundPlayed == 0 && atom->GetAge() > 0.0f) {
      d->soundPlayed = 1;
      atom->AddSound(soundHeal);
    }
    if (d->object != nullptr) {
      if (d->object->IsActive() == 1) {
        d->turnStamp = PSysGame().GameTurn();
      } else {
        d->object = nullptr;
      }
    }
    // Picking the object up ends its heal just as losing it does; the atom is removed in this same
    // pass.
    if (d->object != nullptr && !IsHeld(d->object)) {
      atom->position = HealPosition(d->object, d->height);
      if (scalePropObjectSize) atom->baseScale = d->radius;
    } else {
      d->done = 1;
    }
    if (d->done == 0) {
      if (atom->subCollections == nullptr) return false;
      RingUpdate(atom->subCollections, d);
      // Cleared after RingUpdate, which has to see the flag still set on the first pass.
      d->firstUpdate = 0;
      if (d->done != 0) c->RemoveAtom(atom);
    } else {
      c->RemoveAtom(atom);
    }
    atom = following;
  }
  return true;
}

// Runs however the atom goes, so neither the list entry nor the glow outlives it. The highlight is
// cleared only on an object that is still active. After ForgetLinks both pointers are null and
// nothing outside is touched.
UR_HealSpellChakra::AtomData::~AtomData() {
  if (registered != nullptr) RemoveFromHealingList(registered);
  registered = nullptr;
  if (object != nullptr) {
    if (object->IsActive() == 1) {
      turnStamp = PSysGame().GameTurn();
      PSysGame().SetHighlightColour(object, 0);
    } else {
      object = nullptr;
    }
  }
}

void UR_HealSpellChakra::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(turnStamp);
  ParticleRef(ar, object);
  ar.Field(done);
  ar.Field(soundPlayed);
  ar.Field(firstUpdate);
  ar.Field(radius);
  ar.Field(height);
}

// ---------------------------------------------------------------------------
// UR_HealInHand

void UR_HealInHand::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("WiggleFreq", &wiggleFreq, 0, 5);
}

bool UR_HealInHand::ApplyToCollection(AtomCollection* c) {
  const TW3DVector o = c->GetOrigin();
  const float w = PSysSin(6.2831853f * wiggleFreq * c->GetAge());
  int32_t i = 0;
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next, ++i) {
    // Even and odd atoms swing in opposite phase. At frequency 1 and age 0.25 the sine is 1, so
    // even atoms stand at o and odd ones at -o; at age 0.5 all meet at zero. Positions come from
    // the age, not from the last position, so no error builds up.
    const float s = (i % 2 == 0 ? 1.0f : -1.0f) * w;
    atom->position.Set(s * o.x, s * o.y, s * o.z);
  }
  return true;
}
