/*
 * Draws whales smoothly between two places: the turn copies the current place into the previous
 * one, and the drawing blends them by the turn's fraction. A whale must therefore be moved after
 * its ProcessTurn, or both places coincide and it jumps. The spout timer is kept outside the
 * whales and shared by them.
 */
#include "game/world/things/whale.h"

#include "game/core/kernel/gameunits.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/globallists.h"
#include "game/world/things/thinglists.h"

namespace {

ThingList& Listed() { return TheGlobalLists().nodes[kGlobalListWhale]; }

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector p{};
  at.ToWorld(&p);
  return p;
}

// The account is the drawing's: frames differ from machine to machine.
int32_t g_spoutAccount = 0;

}  // namespace

Whale::Whale(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float heading, float newScale)
    : MobileObject(at, record, newOwner, heading, newScale) {
  previous = at;
  lastHeading = heading;
}

Whale* Whale::Create(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float heading, float newScale) {
  auto* whale = new (__FILE__, __LINE__) Whale(at, record, newOwner, heading, newScale);
  if (whale == nullptr) return nullptr;
  Listed().PushFront(whale);
  // Drawn at twice its scale. Doubled here, once, rather than by every
  // display set-up: a loaded whale sets its display up again and would
  // otherwise grow with every load.
  whale->SetScale(whale->GetScale() * 2.0f);
  whale->InitDisplay(at);
  return whale;
}

void Whale::ProcessAll() {
  StepListed(Listed(), [](GameThing* thing) {
    if ((thing->flags & kThingRemoved) == 0) static_cast<Whale*>(thing)->ProcessTurn();
  });
}

int Whale::ProcessTurn() {
  previous = position;
  return 1;
}

// At t = 0 this is the previous place and at t = 1 the current one; from 100 to 104 on an axis, t
// = 0.25 gives 101.
TW3DVector Whale::DrawnPosition(float t) const {
  const TW3DVector a = WorldOf(previous), b = WorldOf(position);
  return TW3DVector{t * b.x + (1.0f - t) * a.x, t * b.y + (1.0f - t) * a.y, t * b.z + (1.0f - t) * a.z};
}

// Height is left out, so only movement over the ground turns the whale.
float Whale::DrawnHeading() {
  if (previous.x != position.x || previous.z != position.z) {
    const TW3DVector a = WorldOf(previous), b = WorldOf(position);
    lastHeading = TW3DVector{b.x - a.x, 0.0f, b.z - a.z}.GetHeading();
  }
  return lastHeading;
}

void Whale::InitDisplay(const MapCoords& at) {
  MobileObject::InitDisplay(at);
  displayWord = 0;
  lastHeading = 0.0f;
}

// A second call stops at the flag; the whale leaves the list before the base removal.
void Whale::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Listed().RemoveAll(this);
  MobileObject::Remove(deleteNow);
}

void Whale::AfterLoad() {
  MobileObject::AfterLoad();
  // Without this the first drawn frames would slide in from a stale place.
  previous = position;
}

// The account is tested before this frame is added. With 20 ms frames, calls find 0, 20, 40, then
// 60: the fourth blows, keeps 10 and leaves 30. Exactly 50 does not blow.
bool WhaleSpoutStep(int32_t frameMs) {
  bool blows = false;
  if (g_spoutAccount > 50) {
    g_spoutAccount %= 50;
    blows = true;
  }
  g_spoutAccount += frameMs;
  return blows;
}

void ResetWhaleSpouts() { g_spoutAccount = 0; }
