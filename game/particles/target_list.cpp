/*
 * Keeps an effect's targets, both fixed points and things, and draws the particle system's random
 * numbers. Each game has its own selected random source, and with none selected the draws give 0
 * without touching a generator. NextPosition cycles through positions and then objects as one
 * sequence, while the Pop calls take from the back of a list. A thing's place is looked up when
 * asked for, not when it is added.
 */
#include "game/particles/target_list.h"

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/game_link.h"

namespace {

constexpr float kRandScale = 1.0f / 65535.0f;

struct TargetSourceState {
  int source = 0;  // 0 null, 1 synchronised, 2 quick
};
const PerGame<TargetSourceState> kPerGame;

}  // namespace

namespace PSysRandomSource {
void SelectSynchronised() { kPerGame->source = 1; }
void SelectQuick() { kPerGame->source = 2; }
void SelectNull() { kPerGame->source = 0; }
int Selected() { return kPerGame->source; }
}  // namespace PSysRandomSource

float PSysRandFloat(float x) {
  switch (kPerGame->source) {
    case 1: return static_cast<float>(GameRand(65535, "PSys3d", 1019)) * kRandScale * x;
    case 2: return static_cast<float>(GameQuickRand(65535)) * kRandScale * x;
    default: return 0.0f;
  }
}

// With no source selected this gives a. If b is below a the span is negative and the result runs
// downward from a.
float PSysRandRange(float a, float b) { return a + PSysRandFloat(b - a); }

int32_t PSysRandInt(int32_t n) {
  // Returns before drawing, so a count of 0 or less uses up no random number and never becomes a
  // huge unsigned range.
  if (n <= 0) return 0;
  switch (kPerGame->source) {
    case 1: return static_cast<int32_t>(GameRand(static_cast<uint32_t>(n), "PSys3d", 1024));
    case 2: return static_cast<int32_t>(GameQuickRand(static_cast<uint32_t>(n)));
    default: return 0;
  }
}

void PSysRandInUnitSphere(TW3DVector* out) {
  if (kPerGame->source == 0) {
    // Every draw would be 0, giving (-1, -1, -1) for ever.
    out->Set(0, 0, 0);
    return;
  }
  // Points of the cube are redrawn until one falls inside the sphere, so the number of draws used
  // varies, three for each try.
  do {
    out->x = PSysRandFloat(2.0f) - 1.0f;
    out->y = PSysRandFloat(2.0f) - 1.0f;
    out->z = PSysRandFloat(2.0f) - 1.0f;
  } while (out->x * out->x + out->y * out->y + out->z * out->z > 1.0f);
}

TW3DVector TargetWorldPosition(GameThing* thing) {
  auto* p = dynamic_cast<GameThingWithPos*>(thing);
  if (p == nullptr) return TW3DVector{0, 0, 0};
  // Stored x and z are scaled so that 65536 makes 10 units, but the land query takes them
  // unscaled. The thing's height is added to the land's.
  return TW3DVector{static_cast<float>(p->position.x) * 0.000152587890625f,
                    LandscapeHeightAt(p->position.x, p->position.z) + p->position.height,
                    static_cast<float>(p->position.z) * 0.000152587890625f};
}

namespace {

template <typename T>
void AppendGrowing(std::vector<T>& v, const T& item) {
  // The reserve may move the storage, so item must not be an element of v.
  if (v.size() == v.capacity()) v.reserve(v.capacity() + 10);
  v.push_back(item);
}

}  // namespace

void PSysTargetList::Init() {
  objects.clear();
  positions.clear();
  cursor = 0;
}

void PSysTargetList::Free() {
  // Swapping with an empty vector gives the memory back, where Init's clear keeps it for reuse.
  std::vector<Entry>().swap(objects);
  std::vector<TW3DVector>().swap(positions);
}

// The returned reference holds only until the list next changes. A null object is accepted, but
// the next Refresh drops it.
PSysTargetList::Entry& PSysTargetList::AddObject(GameThing* object) {
  Entry e;
  e.object = object;
  e.stamp = object != nullptr ? PSysGame().GameTurn() : 0;
  AppendGrowing(objects, e);
  return objects.back();
}

int32_t PSysTargetList::AddPosition(const TW3DVector& position) {
  AppendGrowing(positions, position);
  return PositionCount();
}

void PSysTargetList::Refresh() {
  const int32_t turn = PSysGame().GameTurn();
  std::size_t i = 0;
  while (i < objects.size()) {
    Entry& e = objects[i];
    if (e.object != nullptr && e.object->IsActive() == 1) {
      e.stamp = turn;
      ++i;
    } else {
      // The next entry slides into slot i, so i is not advanced.
      objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

TW3DVector PSysTargetList::NextPosition() {
  const int32_t n = Count();
  if (n == 0) return TW3DVector{0, 0, 0};
  // Steps before reading: after Init, three targets come out as 1, 2, 0. Taking the remainder by
  // the current count keeps the cursor in range after the list shrinks.
  cursor = (cursor + 1) % n;
  if (cursor < 0) cursor += n;
  if (cursor < PositionCount()) return positions[static_cast<std::size_t>(cursor)];
  return TargetWorldPosition(objects[static_cast<std::size_t>(cursor - PositionCount())].object);
}

// Uses up the positions before any object. With both lists empty the result is the origin, the
// same as for a target placed there.
TW3DVector PSysTargetList::PopPosition() {
  if (!positions.empty()) return PopPositionOnly();
  if (!objects.empty()) return TargetWorldPosition(PopObject());
  return TW3DVector{0, 0, 0};
}

TW3DVector PSysTargetList::PopPositionOnly() {
  if (positions.empty()) return TW3DVector{0, 0, 0};
  const TW3DVector p = positions.back();
  positions.pop_back();
  return p;
}

GameThing* PSysTargetList::PopObject() {
  if (objects.empty()) return nullptr;
  GameThing* t = objects.back().object;
  objects.pop_back();
  return t;
}

// The entry is removed even when the thing has no position and null is returned.
GameThingWithPos* PSysTargetList::PopObjectWithPosition() { return dynamic_cast<GameThingWithPos*>(PopObject()); }

GameThing* PSysTargetList::FirstObject() const { return objects.empty() ? nullptr : objects.front().object; }

GameThingWithPos* PSysTargetList::FirstObjectWithPosition() const {
  return dynamic_cast<GameThingWithPos*>(FirstObject());
}
