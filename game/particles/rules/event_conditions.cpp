/*
 * Answers yes-or-no questions about a running effect: the age, flags or manager signals of a
 * collection, or the age, frame, speed, alpha and surroundings of one atom. Collection conditions
 * answer through TestCollection and atom conditions through TestAtom; both kinds bind their
 * settings in DeclareProperties, so a test reads values filled in beforehand. Frame tests share
 * FramePassesTest, hierarchy tests share DeflectedUpFrom, and the height tests share GroundUnder.
 * RegisterEventConditions ties each class name to its factory. When a link such as the manager or
 * parent atom is absent, the test that needs it answers false.
 */
#include "game/particles/rules/event_conditions.h"

#include <cmath>

#include "game/particles/class_registry.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/target_list.h"
#include "game/world/gmap.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"

// Turns a world distance into fixed-point map units, where 10 world units make one cell of 65536.
// For example 25.0 gives 163840, which is two and a half cells. The fraction is cut off towards
// zero.
int32_t ConditionMapUnits(float world) {
  const double v = static_cast<double>(world) * 65536.0 * 0.1;
  // Written as a negated range so that NaN, which fails both comparisons, is caught as well.
  // Converting such a value to int32_t would be undefined, so INT32_MIN stands for "no valid
  // position".
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

namespace {

float GroundUnder(const TW3DVector& p) { return LandscapeHeightAt(ConditionMapUnits(p.x), ConditionMapUnits(p.z)); }

// Looks at the atom itself first, then climbs through its collection to the parent atom, and so on
// up. One deflected ancestor is enough. The depth cap also ends the walk if the links ever form a
// loop, and the answer is then false.
bool DeflectedUpFrom(const AtomCore* atom) {
  // Bounded by the depth of any real tree.
  for (int depth = 0; atom != nullptr && depth < 1024; ++depth) {
    if ((atom->atomFlags & kAtomDeflected) != 0) return true;
    const AtomCollection* c = atom->collection;
    if (c == nullptr || c->parentAtom == nullptr) return false;
    atom = c->parentAtom;
  }
  return false;
}

}  // namespace

bool FramePassesTest(const AtomCore* atom, int32_t startFrame, int32_t stopFrame) {
  // At least 1, because fmod with a zero divisor gives NaN.
  const float n = static_cast<float>(atom->frameCount > 0 ? atom->frameCount : 1);
  // Folds a frame number that has run past the end back into the animation: frame 13.7 of 8 leaves
  // 5.7, tested as frame 5. A negative frame keeps its sign.
  const float r = std::fmod(atom->frame, n);
  // An infinite or NaN frame has no finite remainder and counts as frame 0, which also keeps the
  // integer conversion defined.
  const int32_t f = std::isfinite(r) ? static_cast<int32_t>(r) : 0;
  // A limit of -1 leaves that end open, and with both at -1 every frame from 0 up passes.
  // Otherwise both ends are included. The range does not wrap, so start 6 with stop 2 passes
  // nothing.
  if (stopFrame == -1) return f >= startFrame;
  if (startFrame == -1) return f <= stopFrame;
  return startFrame <= f && f <= stopFrame;
}

// As in the other conditions here, the base class declares its properties first, and each own
// property is bound to the address of the member that the test reads.
void EventConditionCollectionDelay::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
  map.AddFloatProperty("DelayTime", &delayTime, 0, 100);
}
// Strictly greater: at an age exactly equal to the delay the answer is still false.
bool EventConditionCollectionDelay::TestCollection(AtomCollection* c) { return c->GetAge() > delayTime; }

void EventConditionCollectionLimitedTime::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
}
bool EventConditionCollectionLimitedTime::TestCollection(AtomCollection* c) {
  const float age = c->GetAge();
  // The start is included and the stop is not, so windows of 2 to 5 and 5 to 8 never both hold at
  // age 5. A stop at or before the start gives a condition that is never true.
  return startTime <= age && age < stopTime;
}

void EventConditionTrueOnCloseDown::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
}
bool EventConditionTrueOnCloseDown::TestCollection(AtomCollection* c) {
  return c->manager != nullptr && c->manager->HasSignal(kSignalCloseDown);
}

void EventConditionTrueWhenEnabled::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
}
bool EventConditionTrueWhenEnabled::TestCollection(AtomCollection* c) {
  return c->manager != nullptr && c->manager->HasSignal(kSignalEnabled);
}

void EC_CollectionShouldBeEmitting::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
}
bool EC_CollectionShouldBeEmitting::TestCollection(AtomCollection* c) {
  return (c->collectionFlags & kCollectionEmitting) != 0;
}

void EC_DeflectionInCollectionsHierarchy::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
}
bool EC_DeflectionInCollectionsHierarchy::TestCollection(AtomCollection* c) {
  // Starts at the parent atom, so deflected atoms inside this collection itself do not count. A
  // collection without a parent gives false.
  return c->parentAtom != nullptr && DeflectedUpFrom(c->parentAtom);
}

void EventConditionNever::DeclareProperties(PropertyMap& map) { TCollectionEventCondition::DeclareProperties(map); }

void EventConditionRandom::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
  map.AddFloatProperty("Freq", &freq, 0, 10);
}
bool EventConditionRandom::TestCollection(AtomCollection*) {
  // Scaling by the step length keeps the average rate about the same whatever the step. With a
  // step of 0.1 and a freq of 2 the threshold is 0.2. Each call draws anew, so two tests of one
  // collection in the same step can differ.
  return PSysRandFloat(1.0f) < PSysStepSeconds() * freq;
}

void EventConditionParentFrameTime::DeclareProperties(PropertyMap& map) {
  TCollectionEventCondition::DeclareProperties(map);
  map.AddIntegerProperty("StartFrame", &startFrame, -1, 255);
  map.AddIntegerProperty("StopFrame", &stopFrame, -1, 255);
}
bool EventConditionParentFrameTime::TestCollection(AtomCollection* c) {
  // Judges the frame of the atom that owns the collection, not the frames of the atoms in it.
  return c->parentAtom != nullptr && FramePassesTest(c->parentAtom, startFrame, stopFrame);
}

void EventConditionAtomDelay::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddFloatProperty("DelayTime", &delayTime, 0, 100);
}
bool EventConditionAtomDelay::TestAtom(AtomCore* a) { return a->GetAge() > delayTime; }

void EventConditionAtomLimitedTime::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
}
bool EventConditionAtomLimitedTime::TestAtom(AtomCore* a) {
  const float age = a->GetAge();
  return startTime <= age && age < stopTime;
}

void EventConditionFrameTime::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddIntegerProperty("StartFrame", &startFrame, -1, 255);
  map.AddIntegerProperty("StopFrame", &stopFrame, -1, 255);
}
bool EventConditionFrameTime::TestAtom(AtomCore* a) { return FramePassesTest(a, startFrame, stopFrame); }

void EventConditionAtomBelowSpeed::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddFloatProperty("CutOffSpeed", &cutOffSpeed, 0, 20);
}
bool EventConditionAtomBelowSpeed::TestAtom(AtomCore* a) {
  const TW3DVector& v = a->velocity;
  // Compares the full length of the velocity, vertical part included. A cut-off of 0 is never met,
  // since a length cannot be below zero.
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < cutOffSpeed;
}

void EventConditionAtomInUse::DeclareProperties(PropertyMap& map) { TAtomEventCondition::DeclareProperties(map); }
bool EventConditionAtomInUse::TestAtom(AtomCore* a) { return (a->atomFlags & kAtomInUse) != 0; }

void EventConditionAtomHasBeenDeflected::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
}
bool EventConditionAtomHasBeenDeflected::TestAtom(AtomCore* a) { return (a->atomFlags & kAtomDeflected) != 0; }

void EC_DeflectionInAtomsHierarchy::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
}
bool EC_DeflectionInAtomsHierarchy::TestAtom(AtomCore* a) { return DeflectedUpFrom(a); }

void EC_AtomAlphaAbove::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddIntegerProperty("AlphaValue", &alphaValue, 0, 255);
}
// Strictly above: with a value of 100, alpha 100 fails and 101 passes. The cast makes the
// comparison a signed one.
bool EC_AtomAlphaAbove::TestAtom(AtomCore* a) { return static_cast<int32_t>(a->Alpha()) > alphaValue; }

void EventConditionAtomBelowHeight::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddFloatProperty("CutOffHeight", &cutOffHeight, -20, 20);
}
bool EventConditionAtomBelowHeight::TestAtom(AtomCore* a) {
  const TW3DVector w = a->LocalToWorld(a->position);
  // Measures height over the ground below the atom, not absolute height, which is why the position
  // is taken to world space first. At y 12 over ground at 10 with a cut-off of 3 the result is -1,
  // so the test passes. A negative cut-off asks for an atom that far beneath the ground.
  return w.y - GroundUnder(w) - cutOffHeight < 0.0f;
}

void EventConditionAtomCloseWater::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
  map.AddFloatProperty("CutOffHeight", &cutOffHeight, -20, 20);
}
bool EventConditionAtomCloseWater::TestAtom(AtomCore* a) {
  // Once deflected, an atom no longer qualifies, wherever it is.
  if ((a->atomFlags & kAtomDeflected) != 0) return false;
  const TW3DVector w = a->LocalToWorld(a->position);
  if (!(w.y - GroundUnder(w) - cutOffHeight < 0.0f)) return false;
  const float fx = w.x * 0.1f, fz = w.z * 0.1f;
  // Off the map counts as water, so the answer is true there. The range is checked as floats
  // before the casts below, because converting an out-of-range or NaN float to an integer is
  // undefined. At 10 world units a cell, the 512 cells span 5120.
  if (!(fx > -1.0f && fx < 512.0f && fz > -1.0f && fz < 512.0f)) return true;
  const int32_t cx = static_cast<int32_t>(fx), cz = static_cast<int32_t>(fz);
  if (cx < 0 || cx > 511 || cz < 0 || cz > 511) return true;
  LandscapeCell cell;
  // A cell that cannot be read is treated like one off the map.
  if (!LandscapeCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz), &cell)) return true;
  return (cell.flags & kLandCellWater) != 0;
}

void EventConditionAtomNearVillagers::DeclareProperties(PropertyMap& map) {
  TAtomEventCondition::DeclareProperties(map);
}
bool EventConditionAtomNearVillagers::TestAtom(AtomCore* a) {
  const MapCoords at(ConditionMapUnits(a->position.x), ConditionMapUnits(a->position.z), 0.0f);
  // The shift leaves the cell index: 163840 becomes 2. Casting to unsigned first turns a negative
  // coordinate into a large index, -65536 into 65535 for instance, so the single upper check below
  // rejects both sides of the map.
  const uint32_t row = static_cast<uint32_t>(at.x) >> 16, column = static_cast<uint32_t>(at.z) >> 16;
  if (row >= 512 || column >= 512) return false;
  GMap* map = TheGameMap();
  if (map == nullptr) return false;
  MapCell* cell = map->GetCell(at);
  if (cell == nullptr) return false;
  // Walks the objects of this one cell, passing the previous object to get the next. A villager
  // just across the cell border is not found, however close.
  for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o)) {
    if (PSysGame().IsVillager(o)) return true;
  }
  return false;
}

void EventConditionFireBallSteam::DeclareProperties(PropertyMap& map) { TAtomEventCondition::DeclareProperties(map); }
bool EventConditionFireBallSteam::TestAtom(AtomCore* a) {
  if ((a->atomFlags & kAtomDeflected) != 0) return false;
  // True only where there is some precipitation at the atom's world position; exactly zero does
  // not count.
  return PSysGame().PrecipitationAt(a->GetWorldPosition()) > 0.0f;
}

// A new condition class needs its own line here to be available through the registry, under the
// same kind as the rest. The name is given as a string apart from the template argument, so the
// compiler does not notice if the two disagree.
void RegisterEventConditions(ClassRegistry& r) {
  const auto k = PersistentClassKind::EventCondition;
  r.Register("EventConditionCollectionDelay", k, MakePersistent<EventConditionCollectionDelay>);
  r.Register("EventConditionTrueOnCloseDown", k, MakePersistent<EventConditionTrueOnCloseDown>);
  r.Register("EventConditionTrueWhenEnabled", k, MakePersistent<EventConditionTrueWhenEnabled>);
  r.Register("EC_DeflectionInAtomsHierarchy", k, MakePersistent<EC_DeflectionInAtomsHierarchy>);
  r.Register("EC_CollectionShouldBeEmitting", k, MakePersistent<EC_CollectionShouldBeEmitting>);
  r.Register("EC_DeflectionInCollectionsHierarchy", k, MakePersistent<EC_DeflectionInCollectionsHierarchy>);
  r.Register("EventConditionNever", k, MakePersistent<EventConditionNever>);
  r.Register("EventConditionCollectionLimitedTime", k, MakePersistent<EventConditionCollectionLimitedTime>);
  r.Register("EventConditionAtomDelay", k, MakePersistent<EventConditionAtomDelay>);
  r.Register("EventConditionAtomNearVillagers", k, MakePersistent<EventConditionAtomNearVillagers>);
  r.Register("EventConditionAtomLimitedTime", k, MakePersistent<EventConditionAtomLimitedTime>);
  r.Register("EventConditionRandom", k, MakePersistent<EventConditionRandom>);
  r.Register("EventConditionParentFrameTime", k, MakePersistent<EventConditionParentFrameTime>);
  r.Register("EventConditionFrameTime", k, MakePersistent<EventConditionFrameTime>);
  r.Register("EventConditionAtomBelowHeight", k, MakePersistent<EventConditionAtomBelowHeight>);
  r.Register("EC_AtomAlphaAbove", k, MakePersistent<EC_AtomAlphaAbove>);
  r.Register("EventConditionAtomCloseWater", k, MakePersistent<EventConditionAtomCloseWater>);
  r.Register("EventConditionFireBallSteam", k, MakePersistent<EventConditionFireBallSteam>);
  r.Register("EventConditionAtomInUse", k, MakePersistent<EventConditionAtomInUse>);
  r.Register("EventConditionAtomBelowSpeed", k, MakePersistent<EventConditionAtomBelowSpeed>);
  r.Register("EventConditionAtomHasBeenDeflected", k, MakePersistent<EventConditionAtomHasBeenDeflected>);
}
