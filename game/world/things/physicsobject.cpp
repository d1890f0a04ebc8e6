/*
 * Carries things through the air and lets them hit, bounce and settle: one PhysicsObject record
 * ties a game thing to a rigid body, and each game's state holds the list of them. Start makes a
 * flying record and StartForObject a resting one for a neighbour that may be struck; UpdateAll
 * then runs the bodies through twenty sub-steps a turn, writes their placement back to the things
 * and reports hits, sounds and landings. Records leave by swapping the last one into the gap, so
 * their order changes and the walks that remove must allow for it. Saving goes through ArchiveAll;
 * a load is held aside until ApplyLoaded puts it on live records.
 */
#include "game/world/things/physicsobject.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/magic/reaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/gmap.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

// A map cell is 65536 map units and 10 world units wide, so a world unit is 6553.6 map units.
// World x 12.34 gives 80871.4, which lies in cell 80871 >> 16 = 1. kMapToWorld is the exact
// inverse, 10 / 65536.
constexpr float kWorldToMap = 6553.6f;
constexpr float kMapToWorld = 0.000152587890625f;
constexpr int32_t kGrowStep = 16;
constexpr int32_t kSubSteps = 20;
constexpr int32_t kVisitedCells = 512;
constexpr int32_t kPreviewSamples = 15;
constexpr float kDisplacementThreshold = 0.0001f;

// A pair of things that has just made its impact effects; ImpactEffects keeps the pair quiet while
// it is listed. A null `second` stands for the ground.
struct RecentImpact {
  Object* first;
  Object* second;
  int32_t turnsLeft;
};

// A trial flight outside the record list: it has a body of its own, so the thing itself is not
// moved by it. `samples` has one place more than kPreviewSamples because place 0 holds the start.
struct Preview {
  bool active = false;
  Object* thing = nullptr;
  TW3DPhysicsBody body;
  TW3DMatrix start{};
  TW3DMatrix samples[kPreviewSamples + 1] = {};
  int32_t sampleCount = 0;
  int32_t cursor = 0;
};

constexpr int8_t kImpactA[33] = {21, 24, 20, 20, 20, 20, 20, 19, 19, 19, 19, 20, 25, 22, 22, 22, 22,
                                 22, 30, 25, 35, 31, 24, 23, 24, 25, 25, 21, 21, 21, 33, 34, 42};
constexpr int8_t kImpactB[33] = {11, 14, 10, 10, 10, 10, 10, 9,  9,  9,  9,  10, 15, 12, 12, 12, 12,
                                 12, 20, 15, 23, 19, 14, 13, 14, 15, 15, 16, 18, 17, 21, 22, 24};

// ---- the ground the bodies stand on ----

class LandscapePhysicsGround final : public TW3DPhysicsGround {
 public:
  float Height(float x, float z) const override {
    // World to map units, truncated toward zero as the engine converts.
    return LandscapeHeightAt(static_cast<int32_t>(x * kWorldToMap), static_cast<int32_t>(z * kWorldToMap));
  }
  // Central differences over a span of 0.2 give the slope, and the y part is that same span, so
  // the vector needs only normalising. Flat ground gives (0, 0.2, 0) and so (0, 1, 0); ground
  // rising 1 for 1 along x gives (-0.2, 0.2, 0), about (-0.707, 0.707, 0).
  void Normal(float x, float z, TW3DVector* out) const override {
    // The slope of the height rule across a tenth of a unit each way.
    constexpr float d = 0.1f;
    const float hx0 = Height(x - d, z), hx1 = Height(x + d, z);
    const float hz0 = Height(x, z - d), hz1 = Height(x, z + d);
    TW3DVector n{-(hx1 - hx0), 2.0f * d, -(hz1 - hz0)};
    n.Normalise();
    out->Set(n.x, n.y, n.z);
  }
  bool IsSeaCell(int32_t cellX, int32_t cellZ) const override {
    // Whatever lies off the 512 by 512 grid counts as sea, and so does a cell the landscape cannot
    // give.
    if (cellX < 0 || cellZ < 0 || cellX >= 512 || cellZ >= 512) return true;
    LandscapeCell cell;
    if (!LandscapeCellAt(static_cast<uint32_t>(cellX), static_cast<uint32_t>(cellZ), &cell)) return true;
    return cell.altitude == 0;
  }
};
struct PhysicsRecordState {
  // The records, each its own block so a body never moves while others point
  // at it; `g_capacity` grows by 16 as the array's would.
  std::vector<PhysicsObject*> records;
  // The room the array is taken to have, counted apart from the vector's own capacity. It decides
  // play: UpdateAll wakes neighbours only while there are fewer records than this, so it is saved
  // with the game and must be the same on every machine.
  int32_t capacity = 0;
  // True during the sub-steps and the hit reports that follow. Start then rebuilds a resting
  // record in place, and StopForObject refuses, because either would otherwise swap records under
  // a running walk.
  bool updateRunning = false;
  RecentImpact recent[kRecentImpactLimit];
  int32_t recentCount = 0;
  PhysicsRipple ripples[kRippleCount];
  int32_t rippleCount = 0;
  Preview preview;
  LandscapePhysicsGround landscapeGround;
  PhysicsRecordState() = default;
  PhysicsRecordState(const PhysicsRecordState&) = delete;
  PhysicsRecordState& operator=(const PhysicsRecordState&) = delete;
  // The bodies' ground is this game's landscape while it is installed: a
  // game's state that goes takes it down, or the next game's bodies would
  // meet a ground that is no more.
  ~PhysicsRecordState() {
    if (TW3DPhysicsGetGround() == &landscapeGround) TW3DPhysicsSetGround(nullptr);
  }
};
const PerGame<PhysicsRecordState> kPerGame;

// ---- helpers ----

TW3DMatrix FromDisplay(const DisplayMatrix& d) {
  // Both layouts keep the three axes as rows; here they lie flat in m[0..8], with the position in
  // m[9..11]. Element m[4] is therefore the y part of the second axis, and m[10] the height.
  TW3DMatrix m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i * 3 + j] = d.row[i][j];
  m.m[9] = d.t[0];
  m.m[10] = d.t[1];
  m.m[11] = d.t[2];
  return m;
}

void ToDisplay(const TW3DMatrix& m, DisplayMatrix* d) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d->row[i][j] = m.m[i * 3 + j];
  d->t[0] = m.m[9];
  d->t[1] = m.m[10];
  d->t[2] = m.m[11];
}

float GroundAt(float x, float z) { return kPerGame->landscapeGround.Height(x, z); }

int32_t NearestInt(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

// The orientation of a rotation built as tilts over a turn about y
// (BuildPlacementMatrix): pitch, angle and roll, from the unit rows.
void OrientationOf(const TW3DMatrix& world, float* pitch, float* angle, float* roll) {
  const float* m = world.m;
  *roll = GameAsin(m[1]);
  *pitch = GameAtan2(-m[7], m[4]);
  *angle = GameAtan2(m[2], m[0]);
}

// The thing follows its body: orientation and position (height as an
// offset above the ground there).
void PlaceFromBody(Object* thing, const TW3DVector& at) {
  // The height is measured from the ground under the rounded map position, not under `at`, so that
  // ground plus height at the stored place gives back at.y. UpdateAll rebuilds a resting body's
  // place by the same sum.
  MapCoords to(NearestInt(at.x * kWorldToMap), NearestInt(at.z * kWorldToMap), 0.0f);
  to.height = at.y - GroundAt(static_cast<float>(to.x) * kMapToWorld, static_cast<float>(to.z) * kMapToWorld);
  thing->position = to;
}

void OrientFromBody(Object* thing, const TW3DPhysicsBody& body) {
  float pitch = 0.0f, angle = 0.0f, roll = 0.0f;
  OrientationOf(body.world, &pitch, &angle, &roll);
  thing->SetOrientation(pitch, angle, roll);
}

bool IsActiveThing(Object* thing) { return thing != nullptr && thing->IsActive() != 0; }

// The cells (row, column) of the square of half-side r about a world point,
// clamped onto the map.
void CellRange(const TW3DVector& at, float r, int32_t* x0, int32_t* z0, int32_t* x1, int32_t* z1) {
  // Shifting by 16 turns map units into a cell number. A body at x 25 with r 8 spans 17 to 33,
  // which is cells 1 to 3. A square wholly off the map still yields the border cells, so the range
  // is never empty for r of 0 or more.
  auto clampCell = [](float world) {
    int32_t c = static_cast<int32_t>(world * kWorldToMap) >> 16;
    if (world < 0.0f) c = 0;
    if (c < 0) c = 0;
    if (c > 511) c = 511;
    return c;
  };
  *x0 = clampCell(at.x - r);
  *x1 = clampCell(at.x + r);
  *z0 = clampCell(at.z - r);
  *z1 = clampCell(at.z + r);
}

// The array's room grows by 16 when it is full.
void GrowIfFull() {
  auto& own = *kPerGame;
  // Room grows only when the count has reached it: 0 records with room 0 give 16, and 16 with room
  // 16 give 32. A second call straight after does nothing, so Start and NewRecord may both ask.
  if (static_cast<int32_t>(own.records.size()) == own.capacity) own.capacity += kGrowStep;
}

PhysicsObject* NewRecord() {
  GrowIfFull();
  auto* record = new PhysicsObject();
  kPerGame->records.push_back(record);
  return record;
}

// The last record takes the place of the one that goes, so indexes into the list do not survive
// this call. A walk that removes must look at the same index again instead of stepping on. The
// body's buffers are released by hand before the record is deleted.
void RemoveRecordAt(size_t index) {
  auto& own = *kPerGame;
  PhysicsObject* gone = own.records[index];
  own.records[index] = own.records.back();
  own.records.pop_back();
  // No record keeps naming the one that goes (a save would write an index
  // past the array, and a load refuse it).
  for (PhysicsObject* r : own.records)
    if (r->collided == gone) r->collided = nullptr;
  gone->body.FreeBuffers();
  delete gone;
}

// Answers the list's size when the record is not in it, null included; StopForObject relies on
// that for a thing without a body.
size_t IndexOf(const PhysicsObject* record) {
  auto& own = *kPerGame;
  for (size_t i = 0; i < own.records.size(); ++i)
    if (own.records[i] == record) return i;
  return own.records.size();
}

// Builds the body from the thing's display placement, scale and mesh half height, then lets the
// thing set its own constants and points. A thing without a display gets the identity placement
// and mesh 0. The old body is overwritten, so a record that had buffers must have freed them
// before, as Start does.
void BuildBody(PhysicsObject* record, Object* thing) {
  InstallPhysicsGround();
  DisplayObject* display = thing->GetDisplayObject();
  TW3DMatrix placement;
  placement.SetIdentity();
  if (display != nullptr) placement = FromDisplay(display->matrix);
  const MeshBounds& mesh = display != nullptr ? display->Mesh() : MeshListEntry(0);
  record->body = TW3DPhysicsBody{};
  record->body.Init(placement, thing->GetScale(), mesh.halfExtent[1]);
  thing->SetupPhysicsBody(&record->body);
}

void AddRipple(const TW3DPhysicsBody& body, int32_t ageLimit) {
  auto& own = *kPerGame;
  // The first free slot is taken, and when none is free the ripple is simply not made. The count
  // is kept by hand beside the slots' `inUse` marks.
  for (PhysicsRipple& r : own.ripples) {
    if (r.inUse != 0) continue;
    const TW3DVector at = body.Position();
    r.x = at.x;
    r.start = 0.1f;
    r.z = at.z;
    r.inUse = 1;
    r.age = 0.0f;
    r.size = 2.0f * body.radius;
    r.grow = 0.0f;
    r.alpha = 1.0f;
    r.fade = 1.0f;
    // A body of radius 0 gets 0 here, where the division would give infinity.
    r.inverseRadius = body.radius > 0.0f ? 1.0f / body.radius : 0.0f;
    r.ageLimit = ageLimit;
    r.link = -1;
    ++own.rippleCount;
    return;
  }
}

// A villager and a pushed body pass through each other, whichever of the two is asked about first.
// PlaceNewBody and the sub-steps both use this test, so a new body is not lifted out of something
// it could not hit.
bool PairMayTouch(const PhysicsObject* a, const PhysicsObject* b) {
  if (a->kind == kPhysicsKindVillager && (b->flags & kPhysicsPushed) != 0) return false;
  if (b->kind == kPhysicsKindVillager && (a->flags & kPhysicsPushed) != 0) return false;
  return true;
}

bool SpheresOverlap(const TW3DPhysicsBody& a, const TW3DPhysicsBody& b) {
  const TW3DVector pa = a.Position(), pb = b.Position();
  const float dx = pa.x - pb.x, dy = pa.y - pb.y, dz = pa.z - pb.z;
  // Compared as squares, which saves the root. The test is strict: radii 1 and 2 with centres 3
  // apart give 9 > 9, so bodies that just touch do not overlap.
  const float reach = a.radius + b.radius;
  return reach * reach > dx * dx + dy * dy + dz * dz;
}

// Every thing of a cell, fixed list first, then mobile list.
template <typename F>
void ForEachInCell(MapCell* cell, F&& f) {
  if (cell == nullptr) return;
  for (Object* o = cell->fixedHead; o != nullptr;) {
    // The next thing is fetched before the call, since the callback may unlink the present one
    // from the cell.
    Object* next = o->GetNextInCell(cell);
    f(o);
    o = next;
  }
  for (Object* o = cell->mobileHead; o != nullptr;) {
    Object* next = o->GetNextInCell(cell);
    f(o);
    o = next;
  }
}

// One sub-step of a body alone, in the order UpdateAll uses: prepare, gather forces, answer
// contacts, integrate. No other body is looked at, so a previewed path runs straight through the
// things in its way.
void StepBody(TW3DPhysicsBody& body) {
  body.PrepareStep();
  body.ApplyEnvironment();
  body.ApplyContactForces();
  body.Integrate();
}

void ClearLinksTo(Object* stopped) {
  // Only a movable static thing ends the links here: once it has stopped, bodies that were told to
  // ignore it may strike it again. For other things the link stays until their deletion clears it.
  if (stopped == nullptr || stopped->IsMovableStatic() == 0) return;
  for (PhysicsObject* r : kPerGame->records) {
    if (r->ignoredObject == stopped) r->ignoredObject = nullptr;
  }
}

}  // namespace

namespace {
struct ThrowerKeyState {
  PhysicsThrowerKeys* throwerKeys = nullptr;
};
const PerGame<ThrowerKeyState> kThrowerKeys;
}  // namespace

void SetPhysicsThrowerKeys(PhysicsThrowerKeys* keys) { kThrowerKeys->throwerKeys = keys; }
PhysicsThrowerKeys* ThePhysicsThrowerKeys() { return kThrowerKeys->throwerKeys; }
PhysicsThrower* PhysicsThrowerOnBehalfOf(GPlayer* player) {
  // The keys object is only pointed to, not owned. Without one, no thrower is found for a player,
  // and ArchiveAll writes -1 for each thrower.
  PhysicsThrowerKeys* keys = kThrowerKeys->throwerKeys;
  return keys != nullptr && player != nullptr ? keys->ThrowerOnBehalfOf(player) : nullptr;
}

PhysicsRipple* PhysicsRipples() { return kPerGame->ripples; }
bool AddPhysicsRipple(const PhysicsRipple& ripple) {
  auto& own = *kPerGame;
  for (PhysicsRipple& r : own.ripples) {
    if (r.inUse != 0) continue;
    // The slot takes the caller's values, but `inUse` is forced to 1, or the next ripple could
    // take the same slot. False means that no slot was free.
    r = ripple;
    r.inUse = 1;
    ++own.rippleCount;
    return true;
  }
  return false;
}
int32_t PhysicsRippleCount() { return kPerGame->rippleCount; }
void ClearPhysicsRipples() {
  auto& own = *kPerGame;
  for (PhysicsRipple& r : own.ripples) r = PhysicsRipple{};
  own.rippleCount = 0;
}

// Materials outside 0 to 32 get the same number as material 0, here 21 and in the second table 11.
int32_t ImpactSoundA(int32_t material) { return material >= 0 && material <= 32 ? kImpactA[material] : 21; }
int32_t ImpactSoundB(int32_t material) { return material >= 0 && material <= 32 ? kImpactB[material] : 11; }

void InstallPhysicsGround() {
  // A ground that is already installed stays, so a caller may put in another one before the first
  // body is built.
  if (TW3DPhysicsGetGround() == nullptr) TW3DPhysicsSetGround(&kPerGame->landscapeGround);
}

int32_t PhysicsObject::Count() { return static_cast<int32_t>(kPerGame->records.size()); }
int32_t PhysicsObject::Capacity() { return kPerGame->capacity; }
PhysicsObject* PhysicsObject::At(int32_t index) {
  return index >= 0 && index < Count() ? kPerGame->records[static_cast<size_t>(index)] : nullptr;
}
int32_t PhysicsObject::RecentImpactCount() { return kPerGame->recentCount; }
bool PhysicsObject::UpdateRunning() { return kPerGame->updateRunning; }

GPlayer* PhysicsObject::GetThrowerPlayer(const PhysicsObject* record) {
  return record != nullptr && record->thrower != nullptr ? record->thrower->GetThrowerPlayer() : nullptr;
}

PhysicsObject* PhysicsObject::FindForObject(Object* thing) {
  // Records can hold a null thing for a while, after a deletion or a fall out of the world. The
  // null test keeps a null argument from finding one of those.
  for (PhysicsObject* r : kPerGame->records)
    if (r->object == thing && thing != nullptr) return r;
  return nullptr;
}

Object* PhysicsObject::FindMatching(int (*predicate)(Object*, void*, void*), void* argument, void* data) {
  for (PhysicsObject* r : kPerGame->records)
    if (r->object != nullptr && predicate(r->object, argument, data) != 0) return r->object;
  return nullptr;
}

// Puts a thing in flight and returns its record, or null when it cannot be thrown, never flies or
// is flying already. A resting record is replaced or rebuilt, so a thing keeps to one record.
// PlaceNewBody is a separate call that clears the new body of its neighbours.
PhysicsObject* PhysicsObject::Start(Object* thing, const TW3DVector& velocity, const TW3DVector& spin,
                                    Object* ignored, PhysicsThrower* thrower) {
  if (thing == nullptr || thing->CanBeThrown() == 0 || (thing->mapFlags & kObjectNeverFlies) != 0) return nullptr;
  GrowIfFull();
  PhysicsObject* record = FindForObject(thing);
  if (record != nullptr) {
    if (record->body.resting == 0) return nullptr;  // already flying
    if (kPerGame->updateRunning) {
      // The update walks the array by index (a resting thing asked to fly
      // again by its own step): the record is made afresh in its place, so
      // the walk neither skips nor repeats a record.
      record->body.FreeBuffers();
    } else {
      // Otherwise the resting record goes (the last moving into its place)
      // and the flight is a new last record.
      RemoveRecordAt(IndexOf(record));
      record = nullptr;
    }
  }
  if (record == nullptr) record = NewRecord();
  BuildBody(record, thing);
  // The spin through the inverse inertia, in world axes.
  const TW3DPhysicsBody& b = record->body;
  const float* r = b.world.m;
  // The spin is projected on the body's axes, multiplied by the matrix as a row vector, and summed
  // back along the axes into world space. With unit axes and an identity matrix it comes out as it
  // went in.
  const TW3DVector local{r[0] * spin.x + r[1] * spin.y + r[2] * spin.z, r[3] * spin.x + r[4] * spin.y + r[5] * spin.z,
                         r[6] * spin.x + r[7] * spin.y + r[8] * spin.z};
  const float* ii = b.inverseInertia.m;
  const TW3DVector turned{local.x * ii[0] + local.y * ii[3] + local.z * ii[6],
                          local.x * ii[1] + local.y * ii[4] + local.z * ii[7],
                          local.x * ii[2] + local.y * ii[5] + local.z * ii[8]};
  record->body.angularMomentum.Set(turned.x * r[0] + turned.y * r[3] + turned.z * r[6],
                                   turned.x * r[1] + turned.y * r[4] + turned.z * r[7],
                                   turned.x * r[2] + turned.y * r[5] + turned.z * r[8]);
  TW3DVector v = velocity;
  const float len2 = v.Dot(v);
  // The whole vector is shortened, so the direction of the throw is kept. With limit L, a velocity
  // of (3L, 0, 4L) has length 5L and becomes (0.6L, 0, 0.8L).
  if (len2 > kPhysicsSpeedLimit * kPhysicsSpeedLimit && len2 != 0.0f) {
    const float k = kPhysicsSpeedLimit / std::sqrt(len2);
    v = TW3DVector{v.x * k, v.y * k, v.z * k};
  }
  record->body.velocity = v;
  record->body.speed = std::sqrt(v.Dot(v));
  record->object = thing;
  record->ignoredObject = ignored;
  record->thrower = thrower;
  record->collided = nullptr;
  record->displacement.Set(0.0f, 0.0f, 0.0f);
  record->impactSpeed = 0.0f;
  record->body.resting = 0;
  record->kind = thing->IsVillager() != 0 ? kPhysicsKindVillager : kPhysicsKindOrdinary;
  record->flags = kPhysicsAwake | (thing->KeepsAwake() != 0 ? kPhysicsKeepsAwake : 0u);
  record->displayCopy.SetIdentity();
  return record;
}

// Makes a resting record without looking for an existing one, so callers ask FindForObject first.
// A second record for the same thing would never be found, because that search stops at the first
// match.
PhysicsObject* PhysicsObject::StartForObject(Object* thing) {
  PhysicsObject* record = NewRecord();
  // A resting thing's display placement is the drawing's between turns (a
  // walker's follows it only in the frames drawn): its body starts from the
  // placement its own fields give, alike on every machine and after a load.
  if (DisplayObject* display = thing->GetDisplayObject()) thing->BuildDisplayMatrix(&display->matrix);
  BuildBody(record, thing);
  record->body.velocity.Set(0.0f, 0.0f, 0.0f);
  record->body.angularMomentum.Set(0.0f, 0.0f, 0.0f);
  record->object = thing;
  record->ignoredObject = nullptr;
  record->thrower = nullptr;
  record->collided = nullptr;
  record->displacement.Set(0.0f, 0.0f, 0.0f);
  record->body.resting = 1;
  record->impactSpeed = 0.0f;
  record->kind = thing->IsVillager() != 0 ? kPhysicsKindVillager : kPhysicsKindOrdinary;
  record->flags = kPhysicsAwake | (thing->KeepsAwake() != 0 ? kPhysicsKeepsAwake : 0u);
  record->displayCopy.SetIdentity();
  return record;
}

// Gives a newly placed body its surroundings: things in the cells it covers that can be woken get
// resting records, then the body is raised until it is clear of the bodies it may touch. `record`
// stays valid while records are added, since the list holds pointers to separate blocks.
void PhysicsObject::PlaceNewBody(PhysicsObject** recordInOut) {
  PhysicsObject* record = *recordInOut;
  GMap* map = TheGameMap();
  if (map != nullptr) {
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    CellRange(record->body.Position(), record->body.radius, &x0, &z0, &x1, &z1);
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        ForEachInCell(map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z)), [&](Object* o) {
          if (o == record->ignoredObject || o == record->object) return;
          if (o->CanBeWoken(record->object) == 0 || FindForObject(o) != nullptr || o->GetDisplayObject() == nullptr) return;
          StartForObject(o);
        });
      }
    }
  }
  // Lift the body out of the bodies it overlaps.
  for (int pass = 0; pass < 64; ++pass) {
    float deepest = 0.0f;
    for (PhysicsObject* other : kPerGame->records) {
      if (other == record || !PairMayTouch(record, other)) continue;
      if (!SpheresOverlap(record->body, other->body)) continue;
      const float down = record->body.GetMaxPenetration(other->body, TW3DVector{0.0f, -1.0f, 0.0f});
      const float up = record->body.GetMaxPenetration(other->body, TW3DVector{0.0f, 1.0f, 0.0f});
      const float depth = down > up ? down : up;
      if (depth > deepest) deepest = depth;
    }
    if (deepest <= 0.001f) break;
    record->body.world.m[10] += deepest;
    // previousWorld takes the lifted placement too, so the two agree as they do at the start of a
    // turn, and PrepareStep readies the body at its new height for the next measurement.
    record->body.previousWorld = record->body.world;
    record->body.PrepareStep();
  }
  *recordInOut = record;
}

// Takes a thing out of physics outside the update and returns the thing that now stands there,
// which may be another one if Land replaced it. Null means that it had no record or that the
// update is running. The thing is placed from its body first, because Land works on the thing's
// own position.
Object* PhysicsObject::StopForObject(Object* thing, int land, int landArgument) {
  auto& own = *kPerGame;
  if (own.updateRunning) return nullptr;
  const size_t index = IndexOf(FindForObject(thing));
  if (index >= own.records.size()) return nullptr;
  PhysicsObject* record = own.records[index];
  Object* now = thing;
  OrientFromBody(now, record->body);
  PlaceFromBody(now, record->body.Position());
  if (DisplayObject* display = now->GetDisplayObject()) now->BuildDisplayMatrix(&display->matrix);
  if (land != 0) {
    Object* replaced = now->Land(record, landArgument);
    if (replaced != nullptr) now = replaced;
    if ((record->flags & kPhysicsTestRestOnLand) != 0 && now->position.IsLand() != 0) now->OnRestOnLand();
  }
  CurrentGame().Reactions().RemoveReactions(now, 9);
  now->mapFlags = static_cast<uint16_t>(now->mapFlags & ~kMapFlagInFlight);
  // Orientation and display are set a second time because `now` may be the replacement, which has
  // not been given the body's turn yet.
  OrientFromBody(now, record->body);
  if (DisplayObject* display = now->GetDisplayObject()) now->BuildDisplayMatrix(&display->matrix);
  RemoveRecordAt(index);
  ClearLinksTo(now);
  return now;
}

void PhysicsObject::Step(PhysicsObject* record) {
  if (record != nullptr) StepBody(record->body);
}

void PhysicsObject::ForgetObject(Object* thing) { ClearLinksTo(thing); }

// Clears every pointer to a thing that is going away: records, recent impacts and the preview. The
// record itself stays with a null thing until the next UpdateAll prunes it, so this may be called
// in the middle of an update without shifting the list.
void PhysicsObject::OnObjectDeleted(Object* thing) {
  auto& own = *kPerGame;
  for (PhysicsObject* r : own.records) {
    if (r->object == thing) r->object = nullptr;
    if (r->ignoredObject == thing) r->ignoredObject = nullptr;
  }
  for (int32_t i = 0; i < own.recentCount; ++i) {
    if (own.recent[i].first == thing) own.recent[i].first = nullptr;
    if (own.recent[i].second == thing) own.recent[i].second = nullptr;
  }
  if (own.preview.thing == thing) StopPreview();
}

// Shows and sounds one impact, with `other` null for the ground. Nothing happens for a movable
// static thing against a building, when the recent list is full, when the pair is still listed in
// either order, or when either side's material is 31.
void PhysicsObject::ImpactEffects(PhysicsObject* record, const TW3DVector& at, Object* other, int32_t severity) {
  auto& own = *kPerGame;
  Object* flying = record->object;
  if (flying != nullptr && flying->IsMovableStatic() != 0 && other != nullptr && other->IsBuilding() != 0) return;
  if (own.recentCount >= kRecentImpactLimit) return;
  for (int32_t i = 0; i < own.recentCount; ++i) {
    const RecentImpact& r = own.recent[i];
    if ((r.first == flying && r.second == other) || (r.first == other && r.second == flying)) return;
  }
  const int32_t materialA = flying != nullptr ? flying->GetImpactMaterial() : 27;
  if (materialA == 31) return;
  int32_t materialB = other != nullptr ? other->GetImpactMaterial() : 27;
  if (materialB == 31) return;
  if (materialB == 27) {
    uint32_t colour = 0x50806040u;
    const int32_t cx = NearestInt(at.x * 0.1f), cz = NearestInt(at.z * 0.1f);
    LandscapeCell cell;
    const bool onGrid = cx >= 0 && cz >= 0 && cx < 512 && cz < 512;
    // A hit off the grid or on a cell lower than 3 counts as water: it changes the second material
    // from 27 to 29, and so the second sound from 16 to 17, and adds a splash and a ripple.
    if (!onGrid || !LandscapeCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz), &cell) ||
        cell.altitude < 3) {
      materialB = 29;
      colour = 0x28c8f0f4u;
      CurrentGame().Display().WaterSplash(at);
      AddRipple(record->body, 63);
    }
    const TW3DVector ground{at.x, GroundAt(at.x, at.z), at.z};
    float width = 2.0f * record->body.radius;
    if (width > 5.0f) width = 5.0f;
    for (int i = 0; i < 6; ++i) {
      TW3DVector to = ground;
      to.x += static_cast<float>(static_cast<int32_t>(GameQuickRand(201)) - 100) * 0.02f;
      to.y += static_cast<float>(static_cast<int32_t>(GameQuickRand(201)) - 100) * 0.02f;
      to.z += static_cast<float>(static_cast<int32_t>(GameQuickRand(201)) - 100) * 0.02f;
      CurrentGame().Display().AddLine(ground, to, colour, width);
    }
  }
  const int32_t soundA = ImpactSoundA(materialA);
  const int32_t soundB = ImpactSoundB(materialB);
  if (materialA == 11 && severity == 1) severity = 2;
  CurrentGame().Sound().PlayImpact(flying, severity, soundA, soundB, soundA != 22);
  // Two turns are given, but UpdateAll takes one off at the end of this same turn. The pair is
  // therefore quiet for the rest of this turn and all of the next, and may sound again in the one
  // after.
  own.recent[own.recentCount++] = RecentImpact{flying, other, 2};
}

void PhysicsObject::DeleteFlyingThings() {
  auto& own = *kPerGame;
  for (size_t i = 0; i < own.records.size(); ++i) {
    Object* thing = own.records[i]->object;
    if (thing != nullptr && thing->IsInMap() == 0 && (thing->mapFlags & kMapFlagInFlight) != 0) {
      // The record lets go before the thing is removed, so it is not left naming a thing that is
      // gone. The empty record waits for the next update's pruning.
      own.records[i]->object = nullptr;
      thing->Remove(true);
    }
  }
}

// Runs one turn for all bodies. The order matters: dead records go first, moving bodies then wake
// what they may reach, sleepers are dropped only after that, and the sub-steps run on the list
// that is left. Hits are judged once, from the whole turn's motion.
void PhysicsObject::UpdateAll() {
  auto& own = *kPerGame;
  InstallPhysicsGround();
  // 1. Prune and prepare.
  for (size_t i = 0; i < own.records.size();) {
    PhysicsObject* r = own.records[i];
    // A thing with no life left gains 0.01 a turn here; once the value is above 1, the sub-steps
    // may stop it in the water.
    if (r->object != nullptr && r->object->GetLife() < 0.01f) r->body.buoyancyDivisor += 0.01f;
    if (!IsActiveThing(r->object)) {
      // The last record now sits at `i`, so the index stays where it is.
      RemoveRecordAt(i);
      continue;
    }
    r->body.previousWorld = r->body.world;
    r->displacement.Set(0.0f, 0.0f, 0.0f);
    // Contact partners are bare pointers to other records' bodies. Clearing them each turn keeps
    // one from outliving its record and makes the hit report speak of this turn only.
    r->body.contactPartner = nullptr;
    ++i;
  }
  // 2. The preview restarts from its body; a gone thing ends it.
  if (own.preview.active) {
    if (IsActiveThing(own.preview.thing)) {
      own.preview.start = own.preview.body.world;
      own.preview.cursor = 0;
    } else {
      StopPreview();
    }
  }
  // 3. Awake flags.
  for (PhysicsObject* r : own.records) {
    CountSync(kSyncPhysics);
    // A resting record loses its flag here and is dropped in stage 5 unless a moving neighbour
    // sets it again in stage 4. One made in stage 4 starts awake, so it lasts at least this turn.
    // Things that keep awake are never put to sleep here.
    if ((r->flags & kPhysicsAwake) != 0) {
      if (r->body.resting != 0 && (r->flags & kPhysicsKeepsAwake) == 0) r->flags &= ~kPhysicsAwake;
    } else if (r->body.resting == 0) {
      r->flags |= kPhysicsAwake;
    }
  }
  // 4. Wake the neighbours of moving bodies (only while the array has room).
  GMap* map = TheGameMap();
  if (map != nullptr) {
    std::vector<uint32_t> visited;
    visited.reserve(kVisitedCells);
    // The count is fixed before the walk, so records added by the waking are not walked in turn.
    // They rest, and would wake nobody anyway.
    const size_t moving = own.records.size();
    for (size_t i = 0; i < moving; ++i) {
      PhysicsObject* r = own.records[i];
      if (r->body.resting != 0) continue;
      // The speed adds a tenth of itself to the reach, so a fast body wakes things before it gets
      // to them: speed 30 and radius 2 reach 5 units.
      const float reach = r->body.speed * 0.1f + r->body.radius;
      int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
      CellRange(r->body.Position(), reach, &x0, &z0, &x1, &z1);
      for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t z = z0; z <= z1; ++z) {
          const uint32_t key = static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(z);
          bool seen = false;
          for (uint32_t v : visited) seen = seen || v == key;
          if (seen) continue;
          // Cells past the 512th are not remembered and may be visited again. That repeats work
          // but makes no double records, since a thing that has one is found and only flagged.
          if (static_cast<int32_t>(visited.size()) < kVisitedCells) visited.push_back(key);
          ForEachInCell(map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z)), [&](Object* o) {
            // Waking never enlarges the room: with 13 records and room for 16, at most three more
            // things get bodies. Which ones depends on the order of records, cells and things, so
            // that order must be alike on every machine.
            if (static_cast<int32_t>(own.records.size()) >= own.capacity) return;
            if (PhysicsObject* existing = FindForObject(o)) {
              existing->flags |= kPhysicsAwake;
            } else if (o->GetDisplayObject() != nullptr && o->HasDisplayObject() != 0) {
              StartForObject(o);
            }
          });
        }
      }
    }
  }
  // 5. Drop the sleepers.
  for (size_t i = 0; i < own.records.size();) {
    if ((own.records[i]->flags & kPhysicsAwake) == 0) {
      RemoveRecordAt(i);
      continue;
    }
    ++i;
  }
  // 6. Twenty sub-steps.
  own.updateRunning = true;
  TW3DVector camera{0.0f, 0.0f, 0.0f};
  const bool haveCamera = CurrentGame().Camera().CameraPosition(&camera);
  for (int32_t step = 0; step < kSubSteps; ++step) {
    // All bodies are prepared before any pair is tested, so no pair mixes a body of this sub-step
    // with one of the last. Contact forces and motion follow in separate passes for the same
    // reason.
    for (PhysicsObject* r : own.records) {
      r->body.PrepareStep();
      r->body.ApplyEnvironment();
    }
    for (PhysicsObject* a : own.records) {
      if (a->object == nullptr || a->object->CollidesWithBodies() == 0 || (a->flags & kPhysicsNoBodyCollide) != 0)
        continue;
      for (PhysicsObject* b : own.records) {
        if (b == a) continue;
        // Two resting bodies are passed over unless the landscape stopped one of them. Other pairs
        // come up twice, once from each side, and a side that does not collide is skipped only as
        // `a`.
        if (a->body.resting != 0 && b->body.resting != 0 && a->body.stoppedByLandscape == 0 &&
            b->body.stoppedByLandscape == 0)
          continue;
        if (!PairMayTouch(a, b)) continue;
        if (a->ignoredObject == b->object || b->ignoredObject == a->object) continue;
        if (SpheresOverlap(a->body, b->body)) a->body.CollideWithBody(b->body);
      }
    }
    for (PhysicsObject* r : own.records) r->body.ApplyContactForces();
    // Walked by index because Land or a new flight may add records, which can move the vector's
    // storage. `r` and `body` stay good, as each record is its own block.
    for (size_t i = 0; i < own.records.size(); ++i) {
      PhysicsObject* r = own.records[i];
      TW3DPhysicsBody& body = r->body;
      const float vy = body.velocity.y;
      const TW3DVector before = body.Position();
      int32_t event = body.Integrate();
      Object* thing = r->object;
      // A record that lost its thing earlier in the turn still moves its body but has nothing to
      // place or report.
      if (thing == nullptr) continue;
      const TW3DVector at = body.Position();
      if (body.resting == 0 && at.y < body.radius * 0.5f) {
        if (body.buoyancyDivisor > 1.0f && thing->StopsInWater() != 0) {
          body.velocity.Set(0.0f, 0.0f, 0.0f);
          body.angularMomentum.Set(0.0f, 0.0f, 0.0f);
          event = kIntegrateCameToRest;
        }
        // The product is negative only when the vertical speed changed sign in this sub-step, as
        // from -3 to 1, so a ripple comes at each turn of the bobbing. A body stopped just above
        // has speed 0 and makes none.
        if (body.velocity.y * vy < 0.0f) AddRipple(body, 48);
      }
      if (haveCamera) {
        auto d2 = [&](const TW3DVector& p) {
          const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
          return dx * dx + dy * dy + dz * dz;
        };
        // Sounds once as the thing comes within 10 units of the camera from outside, and only
        // above a speed of 20; both are compared as squares.
        if (d2(at) < 100.0f && d2(before) >= 100.0f && body.velocity.Dot(body.velocity) > 400.0f) {
          CurrentGame().Sound().PlayFlyBy();
        }
      }
      if (event == kIntegrateMoved) {
        OrientFromBody(thing, body);
        PlaceFromBody(thing, at);
      } else if (event == kIntegrateCameToRest) {
        // Links to the thing are cleared while `thing` is still the one that flew, since Land may
        // put another in its place.
        ForgetObject(thing);
        OrientFromBody(thing, body);
        TW3DVector rest = at;
        if (thing->IsVillager() == 0) {
          TW3DMatrix m;
          body.GetWorldMatrix(&m);
          rest.Set(m.m[9], m.m[10], m.m[11]);
        }
        PlaceFromBody(thing, rest);
        // Multi-cell things link into the cells their display placement covers.
        if (DisplayObject* display = thing->GetDisplayObject()) thing->BuildDisplayMatrix(&display->matrix);
        Object* now = thing->Land(r, 1);
        if (now == nullptr) now = thing;  // a landing that answers nothing keeps the thing
        r->object = now;
        body.shadowTexture = nullptr;
        OrientFromBody(now, body);
        body.resting = 1;
        if (DisplayObject* display = now->GetDisplayObject()) now->BuildDisplayMatrix(&display->matrix);
      } else if (event == kIntegrateWoken) {
        if (thing->CanBeThrown() != 0 && (thing->mapFlags & kObjectNeverFlies) == 0) {
          // Start finds the record at rest and, the update running, makes it
          // afresh in its own place.
          const float zero[3] = {0.0f, 0.0f, 0.0f};
          thing->StartFlight(zero, zero, nullptr, 1, nullptr);
        }
      } else if (event == kIntegrateFellOut) {
        // The record is not removed here, because the swap would put the last body in a place this
        // walk has passed and it would miss its step. It stays without a thing until the next
        // turn.
        if (thing->IsActive() != 0) {
          r->object = nullptr;
          // Removed, its block freed with the other removals: whoever still
          // names it this turn (a creature that threw it) lets it go first.
          thing->Remove(false);
        }
        continue;
      }
      // Sums the velocity of each sub-step for the hit report below; despite its name,
      // `displacement` is not yet a distance.
      if (body.accumulate != 0) r->displacement.AddInPlace(body.velocity);
    }
  }
  // 7. After the last sub-step.
  if (own.preview.active) ++own.preview.cursor;
  for (size_t i = 0; i < own.records.size(); ++i) {
    PhysicsObject* r = own.records[i];
    TW3DPhysicsBody& body = r->body;
    body.force.Set(0.0f, 0.0f, 0.0f);
    body.torque.Set(0.0f, 0.0f, 0.0f);
    Object* thing = r->object;
    if (thing == nullptr) continue;
    // m[4] is the cosine of the tilt from upright, so below 0.98 the tree leans more than about
    // 11.5 degrees. The kind changes at once, which keeps the sound to a single time; a tree no
    // taller than 10 changes kind in silence.
    if (r->kind == kPhysicsKindFallingTree && body.world.m[4] < 0.98f) {
      if (thing->GetDisplayHeight() > 10.0f) CurrentGame().Sound().SoundTag(31 + static_cast<int32_t>(GameQuickRand(1)), thing->position);
      r->kind = kPhysicsKindTiltedTree;
    }
    if (body.resting != 0) {
      TW3DVector at;
      // A resting body follows its thing, which other code may have moved: map position and height
      // give the world place, and the centre of mass, turned by the body's axes and scaled, is
      // added because the body is positioned by that centre.
      at.x = static_cast<float>(thing->position.x) * kMapToWorld;
      at.z = static_cast<float>(thing->position.z) * kMapToWorld;
      at.y = GroundAt(at.x, at.z) + thing->position.height;
      const float* m = body.world.m;
      const TW3DVector& c = body.centreOfMass;
      at.x += (c.x * m[0] + c.y * m[3] + c.z * m[6]) * body.scale;
      at.y += (c.x * m[1] + c.y * m[4] + c.z * m[7]) * body.scale;
      at.z += (c.x * m[2] + c.y * m[5] + c.z * m[8]) * body.scale;
      body.SetPosition(at);
    }
    const float d2 = r->displacement.Dot(r->displacement);
    if (d2 > kDisplacementThreshold) {
      // A twentieth of the sum is the mean velocity over the sub-steps: twenty steps at speed 4
      // add up to 80, which gives 4 again.
      const float v = std::sqrt(d2) * 0.05f;
      r->impactSpeed = v;
      r->collided = nullptr;
      if (body.contactPartner != nullptr) {
        // Bodies are matched by address, which works because records never move in memory.
        for (PhysicsObject* o : own.records) {
          if (&o->body == body.contactPartner) r->collided = o;
        }
        // Blame travels along: a body nobody threw takes the thrower of the one it met, so what it
        // knocks over next is laid to the same thrower.
        if (r->collided != nullptr && r->thrower == nullptr) r->thrower = r->collided->thrower;
      }
      // The impact threshold: a drop of half a unit (1/2 g t^2 with g 9.81).
      constexpr float kImpactThreshold = 0.5f;
      // Without a struck body, the mean speed must exceed 0.5 * 4.905 = 2.4525 for an impact;
      // against another body, any motion past the threshold above is enough.
      if (body.resting == 0 && (r->collided != nullptr || kImpactThreshold * 4.905f < v)) {
        // Speed against weight. A massless kind gives +infinity (v is above
        // 0 here, so never NaN), the limit of ever lighter things: severity 1.
        // Only the impact sound hears the severity; no game state keeps it.
        const float q = v / (thing->GetMassFactor() * 9.81f);
        // Severity falls as the speed grows against the weight. With a mass factor of 1, speed 10
        // gives q 1.02 and severity 3, speed 20 gives 2.04 and severity 2, and speed 30 gives 3.06
        // and severity 1.
        const int32_t severity = q < 1.25f ? 3 : (q <= 3.0f ? 2 : 1);
        ImpactEffects(r, body.Position(), r->collided != nullptr ? r->collided->object : nullptr, severity);
      }
      thing->HitBy(r, 0);
      const bool noticed = (r->flags & kPhysicsHandThrow) != 0 && r->thrower != nullptr &&
                           (thing->AsLiving() != nullptr || thing->IsCreatureToy() != 0) && thing->IsTreeLike() == 0;
      if (noticed) CurrentGame().Creatures().NoticeAction(r->thrower->GetThrowerPlayer(), r->thrower, 15, thing);
      if (r->collided != nullptr && r->collided->object != nullptr) {
        CurrentGame().Scripts().NoteHit(thing, r->collided->object);
        if (noticed) CurrentGame().Creatures().NoticeAction(r->thrower->GetThrowerPlayer(), r->thrower, 16, thing);
      }
    }
  }
  // 8. The recent impacts age.
  own.updateRunning = false;
  int32_t kept = 0;
  for (int32_t i = 0; i < own.recentCount; ++i) {
    own.recent[i].turnsLeft -= 1;
    // The survivors are moved down in place and keep their order; `kept` never passes `i`, so
    // nothing unread is overwritten.
    if (own.recent[i].turnsLeft > 0) own.recent[kept++] = own.recent[i];
  }
  own.recentCount = kept;
}

// Writes the blended placement into the displays of flying things between turns. Resting things
// and bodies a full radius or more below height 0 are left alone. Only drawing data changes here,
// never the body's own placement.
void PhysicsObject::UpdateDisplays(float blend) {
  for (PhysicsObject* r : kPerGame->records) {
    if (r->object == nullptr || r->body.resting != 0 || r->body.world.m[10] <= -r->body.radius) continue;
    DisplayObject* display = r->object->GetDisplayObject();
    if (display == nullptr) continue;
    TW3DMatrix m;
    r->body.UpdateDisplay(&m, blend, display->kind == 2);
    ToDisplay(m, &display->matrix);
    r->displayCopy = m;
  }
}

// Begins a trial flight from the thing's display placement. The old preview is stopped first,
// which frees its body's buffers before Init builds the new one.
void PhysicsObject::StartPreview(Object* thing, const TW3DVector& velocity) {
  auto& own = *kPerGame;
  StopPreview();
  if (thing == nullptr) return;
  own.preview.thing = thing;
  DisplayObject* display = thing->GetDisplayObject();
  TW3DMatrix placement;
  placement.SetIdentity();
  if (display != nullptr) placement = FromDisplay(display->matrix);
  const MeshBounds& mesh = display != nullptr ? display->Mesh() : MeshListEntry(0);
  own.preview.body.Init(placement, thing->GetScale(), mesh.halfExtent[1]);
  thing->SetupPhysicsBody(&own.preview.body);
  own.preview.body.velocity = velocity;
  own.preview.start = own.preview.body.world;
  own.preview.sampleCount = 0;
  own.preview.cursor = 0;
  own.preview.active = true;
}

void PhysicsObject::StopPreview() {
  auto& own = *kPerGame;
  own.preview.body.FreeBuffers();
  own.preview.body = TW3DPhysicsBody{};
  own.preview.thing = nullptr;
  own.preview.active = false;
  own.preview.sampleCount = 0;
  own.preview.cursor = 0;
}

bool PhysicsObject::PreviewActive() { return kPerGame->preview.active; }
Object* PhysicsObject::PreviewThing() { return kPerGame->preview.thing; }

// Steps the preview body and keeps one placement for every 20 sub-steps, which is one turn of real
// flight. Sample 0 is the start, so asking for 15 fills 16 places. The body itself moves on, and
// UpdateAll takes the place it reached as the next start.
int32_t PhysicsObject::ComputePreviewPath(int32_t samples) {
  auto& own = *kPerGame;
  if (!own.preview.active) return 0;
  if (samples > kPreviewSamples) samples = kPreviewSamples;
  if (samples < 0) samples = 0;
  own.preview.samples[0] = own.preview.start;
  for (int32_t i = 1; i <= samples; ++i) {
    for (int32_t k = 0; k < kSubSteps; ++k) StepBody(own.preview.body);
    own.preview.samples[i] = own.preview.body.world;
  }
  own.preview.sampleCount = samples;
  own.preview.cursor = 0;
  return samples;
}

const TW3DMatrix& PhysicsObject::PreviewSample(int32_t index) {
  auto& own = *kPerGame;
  if (index < 0) index = 0;
  if (index > own.preview.sampleCount) index = own.preview.sampleCount;
  return own.preview.samples[index];
}

// Empties the list from its end, where removal shifts nothing. Room returns to 0, so the next
// record brings it to 16 as in a new game.
void PhysicsObject::ClearAll() {
  auto& own = *kPerGame;
  while (!own.records.empty()) RemoveRecordAt(own.records.size() - 1);
  own.records.shrink_to_fit();
  own.capacity = 0;
  own.recentCount = 0;
  own.updateRunning = false;
  StopPreview();
  ClearPhysicsRipples();
}

// ---- saved games ----

namespace {

// A record as saved: the things by reference, the body's changing state.
struct SavedRecord {
  Object* object = nullptr;
  Object* ignored = nullptr;
  // The struck record as an index into the saved list, -1 for none. The record may come later in
  // the file, so it is turned back into a pointer only when all of them exist.
  int32_t collided = -1;
  int32_t kind = 0;
  uint32_t flags = 0;
  float impactSpeed = 0.0f;
  TW3DMatrix world{}, previousWorld{}, objectMatrix{}, displayCopy{};
  TW3DVector velocity{}, angularMomentum{}, predictedCentre{}, constantForce{}, constantTorque{};
  float speed = 0.0f, buoyancyDivisor = 0.0f;
  int32_t restCounter = 0, contactCount = 0;
  uint8_t resting = 0, justBuilt = 0, inWater = 0;
  int32_t throwerKey = -1;
  // The contact state each point of the body carries from step to step:
  // the depth it first touched at, its friction anchor, its depth, its
  // contact point and its place (a body on the ground holds on by them; a
  // resting body keeps the place it came to rest at).
  struct Point {
    float firstDepth = 0.0f;
    TW3DVector anchor{};
    float depth = 0.0f;
    TW3DVector contact{};
    TW3DVector world{};
  };
  std::vector<Point> points;
};
struct LoadedPhysicsState {
  std::vector<SavedRecord> loaded;
  int32_t loadedCapacity = 0;
  std::vector<RecentImpact> loadedRecent;
};
const PerGame<LoadedPhysicsState> kLoaded;

// One record's fields in file order. The display placement is the drawing's
// (blended every frame): saved, never hashed.
void ArchiveRecord(GameArchive& ar, SavedRecord& s) {
  ar.Thing(s.object);
  ar.Thing(s.ignored);
  ar.Field(s.collided);
  ar.Field(s.kind);
  ar.Field(s.flags);
  ar.Field(s.impactSpeed);
  ar.Fields(s.world.m);
  ar.Fields(s.previousWorld.m);
  ar.Fields(s.objectMatrix.m);
  if (!ar.Hashing()) ar.Fields(s.displayCopy.m);
  for (TW3DVector* v : {&s.velocity, &s.angularMomentum, &s.predictedCentre, &s.constantForce, &s.constantTorque})
    ar.Vector(*v);
  ar.Field(s.speed);
  ar.Field(s.buoyancyDivisor);
  ar.Field(s.restCounter);
  ar.Field(s.contactCount);
  ar.Field(s.resting);
  ar.Field(s.justBuilt);
  ar.Field(s.inWater);
  ar.Field(s.throwerKey);
  // Older files end a record here. Its points then stay empty, and ApplyLoaded leaves the rebuilt
  // body's own contact state alone.
  if (!ar.Since(kSaveFormatContactPoints)) return;
  int32_t count = static_cast<int32_t>(s.points.size());
  // A point takes 44 bytes of the file.
  ar.Count(count, ar.EntryLimit(44), "a physics body's points");
  if (ar.Reading()) s.points.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, SavedRecord::Point{});
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    SavedRecord::Point& p = s.points[static_cast<size_t>(i)];
    ar.Field(p.firstDepth);
    ar.Vector(p.anchor);
    ar.Field(p.depth);
    ar.Vector(p.contact);
    ar.Vector(p.world);
  }
}

}  // namespace

// Saves, hashes or reads all records and recent impacts. Reading does not touch the live records:
// the data waits in kLoaded until ApplyLoaded, and a failed read empties it again. False means
// that the archive is faulty.
bool PhysicsObject::ArchiveAll(GameArchive& ar) {
  auto& own = *kPerGame;
  if (ar.Reading()) {
    kLoaded->loaded.clear();
    kLoaded->loadedRecent.clear();
  }
  int32_t capacity = own.capacity;
  ar.Field(capacity);
  int32_t count = static_cast<int32_t>(own.records.size());
  // A record takes well over 100 bytes of the file.
  ar.Count(count, ar.EntryLimit(100), "the physics records");
  // The room must hold the records and may exceed them by 4096 at most: for 20 records, 20 to 4116
  // is accepted.
  if (ar.Reading() && ar.Ok() && (capacity < count || capacity > count + 4096)) {
    ar.Fail("the physics records' room is not theirs");
    return false;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    SavedRecord s;
    if (!ar.Reading()) {
      const PhysicsObject* r = own.records[static_cast<size_t>(i)];
      const TW3DPhysicsBody& b = r->body;
      s.object = r->object;
      s.ignored = r->ignoredObject;
      s.collided = r->collided != nullptr ? static_cast<int32_t>(IndexOf(r->collided)) : -1;
      s.kind = r->kind;
      s.flags = r->flags;
      s.impactSpeed = r->impactSpeed;
      s.world = b.world;
      s.previousWorld = b.previousWorld;
      s.objectMatrix = b.objectMatrix;
      s.displayCopy = r->displayCopy;
      s.velocity = b.velocity;
      s.angularMomentum = b.angularMomentum;
      s.predictedCentre = b.predictedCentre;
      s.constantForce = b.constantForce;
      s.constantTorque = b.constantTorque;
      s.speed = b.speed;
      s.buoyancyDivisor = b.buoyancyDivisor;
      s.restCounter = b.restCounter;
      s.contactCount = b.contactCount;
      s.resting = b.resting;
      s.justBuilt = b.justBuilt;
      s.inWater = b.inWater;
      for (const TW3DPhysicsPoint& p : b.points)
        s.points.push_back({p.firstDepth, p.anchor, p.depth, p.contact, p.worldPosition});
      // The thrower by its owner's key (-1: none, or not one a load can name).
      int32_t key = -1;
      if (r->thrower != nullptr && kThrowerKeys->throwerKeys != nullptr) key = kThrowerKeys->throwerKeys->KeyOfThrower(r->thrower);
      s.throwerKey = key < 0 ? -1 : key;
    }
    ArchiveRecord(ar, s);
    if (!ar.Reading()) continue;
    // A saved record must name a thing, because ApplyLoaded finds or builds its body by it, and
    // the index must fall within this list, as it is used there without another test.
    if (ar.Ok() && (s.object == nullptr || s.collided < -1 || s.collided >= count)) {
      ar.Fail("a physics record names no thing or another record outside the list");
      break;
    }
    if (ar.Ok() && s.throwerKey != -1 &&
        (s.throwerKey < 0 || kThrowerKeys->throwerKeys == nullptr || kThrowerKeys->throwerKeys->ThrowerOfKey(s.throwerKey) == nullptr)) {
      ar.Fail("a physics record names a thrower the game does not hold");
      break;
    }
    kLoaded->loaded.push_back(s);
  }
  int32_t recent = own.recentCount;
  ar.Count(recent, kRecentImpactLimit, "the recent impacts");
  for (int32_t i = 0; i < recent && ar.Ok(); ++i) {
    RecentImpact r = ar.Reading() ? RecentImpact{} : own.recent[i];
    ar.Thing(r.first);
    ar.Thing(r.second);
    ar.Field(r.turnsLeft);
    if (ar.Reading()) kLoaded->loadedRecent.push_back(r);
  }
  if (!ar.Reading()) return ar.Ok();
  if (!ar.Ok()) {
    kLoaded->loaded.clear();
    kLoaded->loadedRecent.clear();
    return false;
  }
  kLoaded->loadedCapacity = capacity;
  return true;
}

// Puts the state read by ArchiveAll onto live records, after the things themselves are loaded. The
// first pass finds or makes a record for each saved one; only then can the second turn saved
// indexes into pointers.
void PhysicsObject::ApplyLoaded() {
  auto& own = *kPerGame;
  // The things in flight made their records in their AfterLoad; resting
  // bodies are made here; then every record takes its saved state and place.
  std::vector<PhysicsObject*> order;
  for (const SavedRecord& s : kLoaded->loaded) {
    PhysicsObject* r = FindForObject(s.object);
    if (r == nullptr) r = StartForObject(s.object);
    order.push_back(r);
  }
  for (size_t i = 0; i < kLoaded->loaded.size(); ++i) {
    const SavedRecord& s = kLoaded->loaded[i];
    PhysicsObject* r = order[i];
    TW3DPhysicsBody& b = r->body;
    r->object = s.object;
    r->ignoredObject = s.ignored;
    r->collided = s.collided >= 0 ? order[static_cast<size_t>(s.collided)] : nullptr;
    r->thrower = s.throwerKey >= 0 && kThrowerKeys->throwerKeys != nullptr ? kThrowerKeys->throwerKeys->ThrowerOfKey(s.throwerKey) : nullptr;
    r->kind = s.kind;
    r->flags = s.flags;
    r->impactSpeed = s.impactSpeed;
    r->displayCopy = s.displayCopy;
    b.world = s.world;
    b.previousWorld = s.previousWorld;
    b.objectMatrix = s.objectMatrix;
    b.velocity = s.velocity;
    b.angularMomentum = s.angularMomentum;
    b.predictedCentre = s.predictedCentre;
    b.constantForce = s.constantForce;
    b.constantTorque = s.constantTorque;
    b.speed = s.speed;
    b.buoyancyDivisor = s.buoyancyDivisor;
    b.restCounter = s.restCounter;
    b.contactCount = s.contactCount;
    b.resting = s.resting;
    b.justBuilt = s.justBuilt;
    b.inWater = s.inWater;
    // The body is built again for its thing: the same points, which take
    // their saved contact state (a body built otherwise keeps its own).
    if (s.points.size() == b.points.size()) {
      for (size_t k = 0; k < s.points.size(); ++k) {
        TW3DPhysicsPoint& p = b.points[k];
        p.firstDepth = s.points[k].firstDepth;
        p.anchor = s.points[k].anchor;
        p.depth = s.points[k].depth;
        p.contact = s.points[k].contact;
        p.worldPosition = s.points[k].world;
      }
    }
  }
  // The saved order first; a record no saved one names (none in a whole
  // file) keeps its place after them.
  std::vector<PhysicsObject*> rest;
  for (PhysicsObject* r : own.records)
    if (std::find(order.begin(), order.end(), r) == order.end()) rest.push_back(r);
  // The saved order matters, since collisions, waking and integration all walk the list from the
  // front; another order would let a loaded game drift from the one that was saved.
  own.records = order;
  own.records.insert(own.records.end(), rest.begin(), rest.end());
  // The saved room replaces the one grown while records were being made, so the next update can
  // wake just as many neighbours as before the save. It is left out if it would not hold the list.
  if (kLoaded->loadedCapacity >= static_cast<int32_t>(own.records.size())) own.capacity = kLoaded->loadedCapacity;
  own.recentCount = 0;
  for (const RecentImpact& r : kLoaded->loadedRecent)
    if (own.recentCount < kRecentImpactLimit) own.recent[own.recentCount++] = r;
  kLoaded->loaded.clear();
  kLoaded->loadedRecent.clear();
}
