#include "game/world/things/object.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/shadowblocks.h"

#include "game/world/things/particlecontainer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/world/gmap.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kMapToWorld = 0.000152587890625f;
constexpr uint32_t kFlightStateBytes = 72;

// The flight states of a load, in file order, consumed in the same order by
// the things' post-load steps. Every state is kept (not only the first 256):
// a thing whose state were dropped would stay flagged in flight with nothing
// to land it.
struct FlightState {
  float values[kFlightStateBytes / 4];
};
struct ObjectFlightState {
  std::vector<FlightState> flightStates;
  std::size_t flightStateRead = 0;
  // The mobile things of a load with their saved places in their cells.
  std::vector<std::pair<Object*, int32_t>> cellPlaces;
  // The things of a load on a fixed list that are not fixed things, with
  // their saved places in their cells' fixed lists.
  std::vector<std::pair<Object*, int32_t>> fixedPlaces;
};

// The thing's place in the cell list that starts at `head` (0 the head), -1
// when it is not on it.
int32_t PlaceInCellList(Object* thing, MapCell* cell, Object* head) {
  int32_t place = 0;
  for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell), ++place)
    if (o == thing) return place;
  return -1;
}

// The cell the thing stands in, null when it is not in the map.
MapCell* CellOf(Object* thing) {
  if ((thing->mapFlags & kMapFlagInMap) == 0) return nullptr;
  GMap* map = TheGameMap();
  return map != nullptr ? map->GetCell(thing->position) : nullptr;
}

// The thing's place in its cell's mobile list (0 the head), -1 when it is
// on no mobile list.
int32_t MobileCellPlace(Object* thing) {
  if (thing->OnFixedList()) return -1;
  MapCell* cell = CellOf(thing);
  return cell != nullptr ? PlaceInCellList(thing, cell, cell->mobileHead) : -1;
}

// A thing on a fixed list that is not a fixed thing: it joins the end of the
// list when linked (a fixed thing takes its place by its number).
bool JoinsFixedListAtEnd(Object* thing) { return thing->OnFixedList() && dynamic_cast<Fixed*>(thing) == nullptr; }

// The thing's place in its cell's fixed list (0 the head), -1 when it is not
// on one or is a fixed thing.
int32_t FixedCellPlace(Object* thing) {
  if (!JoinsFixedListAtEnd(thing)) return -1;
  MapCell* cell = CellOf(thing);
  return cell != nullptr ? PlaceInCellList(thing, cell, cell->fixedHead) : -1;
}

// Moves the thing, the last of its cell's fixed list, to the place given
// (the end when the list is shorter).
void MoveFromFixedEndTo(Object* thing, MapCell* cell, int32_t place) {
  Object* before = nullptr;
  for (Object* o = cell->fixedHead; o != nullptr && o != thing; o = o->GetNextInCell(cell)) before = o;
  if (before == nullptr || thing->GetNextInCell(cell) != nullptr) return;  // alone, or not the last
  Object* at = nullptr;  // the thing that will go before it; null: the head
  int32_t index = 0;
  for (Object* o = cell->fixedHead; o != thing && index < place; o = o->GetNextInCell(cell), ++index) at = o;
  if (at == before) return;
  before->SetNextInCell(nullptr, cell);
  if (at == nullptr) {
    thing->SetNextInCell(cell->fixedHead, cell);
    cell->fixedHead = thing;
  } else {
    thing->SetNextInCell(at->GetNextInCell(cell), cell);
    at->SetNextInCell(thing, cell);
  }
}

const PerGame<ObjectFlightState> kPerGame;

}  // namespace

int32_t SavedFlightStateCount() { return static_cast<int32_t>(kPerGame->flightStates.size() - kPerGame->flightStateRead); }
void ClearSavedFlightStates() {
  auto& own = *kPerGame;
  own.flightStates.clear();
  own.flightStates.shrink_to_fit();
  own.flightStateRead = 0;
  own.cellPlaces.clear();
  own.fixedPlaces.clear();
}

void RestoreLoadedCellOrder() {
  auto& places = kPerGame->cellPlaces;
  // Each cell's loaded things go in again from the last place to the first,
  // each at the head: the head ends with place 0, as it was saved.
  std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [thing, place] : places) {
    if ((thing->flags & kThingRemoved) != 0 || (thing->mapFlags & kMapFlagInMap) == 0 || thing->OnFixedList()) continue;
    thing->RemoveFromMap();
    thing->InsertInMap();
  }
  places.clear();
  // The things that join a fixed list at its end leave their cells, and go
  // in again from the first place to the last: each place before theirs is
  // then held as it was saved (the fixed things keep their order by number
  // among themselves whatever the order of linking).
  auto& fixed = kPerGame->fixedPlaces;
  std::stable_sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  auto live = [](Object* thing) {
    return (thing->flags & kThingRemoved) == 0 && (thing->mapFlags & kMapFlagInMap) != 0 && JoinsFixedListAtEnd(thing);
  };
  std::vector<std::pair<Object*, int32_t>> out;
  for (const auto& entry : fixed)
    if (live(entry.first)) out.push_back(entry);
  for (const auto& entry : out) entry.first->RemoveFromMap();
  GMap* map = TheGameMap();
  for (const auto& [thing, place] : out) {
    thing->InsertInMap();
    MapCell* cell = map != nullptr ? map->GetCell(thing->position) : nullptr;
    if (cell != nullptr && (thing->mapFlags & kMapFlagInMap) != 0) MoveFromFixedEndTo(thing, cell, place);
  }
  fixed.clear();
}

Object::Object() = default;

Object::Object(const MapCoords& at, GObjectInfo* record) {
  position = at;
  startPosition = at;
  SetLife(1.0f);
  info = record;
  angle = 0.0f;
  scale = 1.0f;
  GData* data = GetGameData();
  if (data != nullptr) uniqueId = data->nextObjectId++;
  UpdateMapListKind();
}

Object::~Object() {
  PhysicsObject::OnObjectDeleted(this);
  GParticleContainer::OnObjectDeleted(this);
  delete display;
  display = nullptr;
}

void Object::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The fire goes first, while its thing is whole (removing now deletes
  // the thing): it tells the thing and lets go of it.
  GameThing* attached = fire;
  if (attached != nullptr) attached->Remove(false);
  fire = nullptr;
  // Its reactions end with it.
  Reaction::RemoveAllFor(this);
  GameThingWithPos::Remove(deleteNow);
}

int32_t Object::GetObjectType() { return info != nullptr ? info->ObjectType() : -1; }
const char* Object::GetName() { return info != nullptr ? info->GetName() : ""; }

int Object::RemoveSelf() {
  Remove(true);
  return 1;
}

int Object::RemoveNow() {
  Remove(true);
  return 1;
}

int Object::RemoveLater() {
  Remove(false);
  return 1;
}

float Object::DistanceFrom(const MapCoords& point) { return MapDistance(point, position); }

int Object::Die(GPlayer*, float) {
  if ((flags & kThingRemoved) == 0) Remove(false);
  return 1;
}

void Object::SetScale(float value) {
  if (value != scale) SetOrientationAndScale(GetPitch(), GetAngle(), GetRoll(), value);
}

void Object::LeaveMap(bool) {
  if ((mapFlags & kMapFlagInMap) != 0) RemoveFromMap();
}

// ---- orientation ----

void Object::FaceTowards(const TW3DVector& point) {
  TW3DVector here;
  GetWorldPosition(&here);
  SetAngle(TWAtan2(point.x - here.x, point.z - here.z));
}

void Object::SetOrientation(float, float newAngle, float) {
  const bool wasIn = IsInMap() != 0;
  if (wasIn) RemoveFromMap();
  StoreAngle(newAngle);
  if (display != nullptr) {
    BuildDisplayMatrix(&display->matrix);
    display->scale = scale;
    display->angle = angle;
  }
  if (wasIn) InsertInMap();
}

void Object::SetOrientationAndScale(float, float newAngle, float, float newScale) {
  const bool wasIn = IsInMap() != 0;
  if (wasIn) RemoveFromMap();
  StoreAngle(newAngle);
  StoreScale(newScale);
  if (display != nullptr) {
    BuildDisplayMatrix(&display->matrix);
    display->scale = scale;
    display->angle = angle;
  }
  if (wasIn) InsertInMap();
}

void Object::SetAngle(float value) {
  if (value != GetAngle()) SetOrientation(GetPitch(), value, GetRoll());
}

// ---- map lists ----

// The link is only ever written by SetNextInCell, which takes an Object, so
// the plain cast is exact; a run-time type test here would cost every map
// walk for nothing.
Object* Object::GetNextInCell(MapCell*) { return static_cast<Object*>(nextInCell); }
void Object::SetNextInCell(Object* next, MapCell*) { nextInCell = next; }

Object* Object::GetNextInCellAt(const MapCoords& at) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  return cell != nullptr ? GetNextInCell(cell) : nullptr;
}

void Object::UpdateMapListKind() {
  if (IsFixedObjectType(GetObjectType())) {
    mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagListKind);
  } else {
    mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagListKind);
  }
}

void Object::InsertInMap() {
  // Linking a thing that is already in a cell list again would make the list
  // point at itself (a display set-up may run again on a placed thing).
  if ((mapFlags & kMapFlagInMap) != 0) return;
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(position) : nullptr;
  if (cell == nullptr) return;
  LinkIntoCell(cell);
  mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagInMap);
}

int Object::RemoveFromMap() {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(position) : nullptr;
  if (cell == nullptr) return 0;
  const int result = UnlinkFromCell(cell);
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInMap);
  return result;
}

void Object::LinkIntoCell(MapCell* cell) {
  if (cell == nullptr) return;
  if (OnFixedList()) {
    if (cell->fixedHead == nullptr) {
      cell->fixedHead = this;
    } else {
      Object* last = cell->fixedHead;
      for (Object* next = last->GetNextInCell(cell); next != nullptr; next = next->GetNextInCell(cell)) last = next;
      last->SetNextInCell(this, cell);
    }
  } else {
    prevInCell = nullptr;
    if (cell->mobileHead != nullptr) cell->mobileHead->prevInCell = this;
    SetNextInCell(cell->mobileHead, cell);
    cell->mobileHead = this;
  }
  if (display != nullptr && (display->flags & kDisplayCastsShadow) != 0) MarkShadowBlocks(this);
  MapSectorAdd(this, cell);
}

int Object::UnlinkFromCell(MapCell* cell) {
  if (cell == nullptr) return 0;
  if (OnFixedList()) {
    if (cell->fixedHead == this) {
      cell->fixedHead = GetNextInCell(cell);
    } else {
      for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell)) {
        if (at->GetNextInCell(cell) == this) {
          at->SetNextInCell(GetNextInCell(cell), cell);
          break;
        }
      }
    }
  } else {
    Object* next = GetNextInCell(cell);
    if (prevInCell == nullptr) {
      if (cell->mobileHead == this) cell->mobileHead = next;
      if (next != nullptr) next->prevInCell = nullptr;
    } else {
      prevInCell->SetNextInCell(next, cell);
      if (next != nullptr) next->prevInCell = prevInCell;
      prevInCell = nullptr;
    }
  }
  SetNextInCell(nullptr, cell);
  if (display != nullptr && (display->flags & kDisplayCastsShadow) != 0) MarkShadowBlocks(this);
  MapSectorRemove(this, cell);
  return 1;
}

int Object::IsInCellList(MapCell* cell) {
  if (cell == nullptr) return 0;
  for (Object* at = OnFixedList() ? cell->fixedHead : cell->mobileHead; at != nullptr; at = at->GetNextInCell(cell))
    if (at == this) return 1;
  return 0;
}

int Object::IsInOwnCell() {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(position) : nullptr;
  return cell != nullptr ? IsInCellList(cell) : 0;
}

int32_t Object::SetPositionInCell(const MapCoords& to) {
  if (to.CellRow() == position.CellRow() && to.CellColumn() == position.CellColumn()) {
    position = to;
    return kStayedInCell;
  }
  MoveInMap(to);
  return kChangedCell;
}

void Object::MoveInMap(const MapCoords& to) {
  // A thing in flight is out of the map and its physics places it: moved
  // (a flying walker's step), it must not join a cell list the physics will
  // not leave when it moves it on.
  const bool keepOut = IsInMap() == 0 && (mapFlags & kMapFlagInFlight) != 0;
  RemoveFromMap();
  SetPosition(to);
  if (!keepOut) InsertInMap();
}

// ---- life ----

bool Object::IsProtected() {
  if ((mapFlags & kObjectProtected) != 0) return true;
  return (mapFlags & kObjectInHand) != 0 && CurrentGame().Widescreen().FullyOn();
}

void Object::SetLife(float value) {
  if (value <= 0.01f && IsProtected()) return;
  life = value;
}

int Object::IsAlive() { return life > 0.0f && (flags & kThingRemoved) == 0 ? 1 : 0; }

float Object::ReduceLife(float amount, GPlayer*) {
  const float now = GetLife();
  SetLife(now >= amount ? now - amount : 0.0f);
  return GetLife();
}

float Object::AddLife(float amount) {
  const float now = GetLife();
  if (now + amount > 1.0f) amount = 1.0f - now;
  if (amount != 0.0f) SetLife(now + amount);
  return GetLife();
}

// ---- size ----

float Object::GetRadius() {
  if (display == nullptr) return 0.0f;
  const MeshBounds& mesh = display->Mesh();
  const float h = mesh.halfExtent[0] > mesh.halfExtent[2] ? mesh.halfExtent[0] : mesh.halfExtent[2];
  return scale * h;
}

float Object::GetMeshRadius() { return display != nullptr ? display->Mesh().radius : 0.0f; }

float Object::GetDisplayHeight() {
  if (display == nullptr) return 0.0f;
  return display->Mesh().halfExtent[1] * scale * 2.0f;
}

float Object::GetReachHeight() { return IsUpright() == 1 ? 0.75f * GetDisplayHeight() : GetRadius(); }

void Object::GetCentre(TW3DVector* out, float) {
  out->x = static_cast<float>(position.x) * kMapToWorld;
  out->z = static_cast<float>(position.z) * kMapToWorld;
  out->y = LandscapeHeightAt(position.x, position.z) + position.height + GetDisplayHeight() * 0.5f;
}

void Object::GetBoundingSphere(TW3DVector* centre, float* radius) {
  GetCentre(centre);
  const float r = GetRadius();
  const float h = GetDisplayHeight() * 0.5f;
  *radius = std::sqrt(r * r + h * h);
}

GameThingWithPos* Object::GetPickUpThing(GameThingWithPos* /*creature*/) {
  // The creature's own tests (its player, leash, reach and mass) come with
  // the creature; until then a thing in the map may be lifted as it is.
  return IsInMap() != 0 ? this : nullptr;
}

int Object::HasMoved() { return position.x != startPosition.x || position.z != startPosition.z ? 1 : 0; }

int Object::IsObstacleFor(Object* creature) {
  // Without a creature everything stands in the way; a thing under a tenth
  // of the creature's height only while it burns.
  if (creature == nullptr) return 1;
  return creature->GetDisplayHeight() * 0.1f > GetDisplayHeight() && IsOnFire() == 0 ? 0 : 1;
}

float Object::GetGapTo(Object* other) {
  return position.Distance(other->position) - GetRadius() - other->GetRadius();
}

int Object::OverlapsRectangle(const MapCoords& a, const MapCoords& b) {
  const float r = GetRadius();
  const float x = static_cast<float>(position.x) * kMapToWorld;
  const float z = static_cast<float>(position.z) * kMapToWorld;
  const float ax = static_cast<float>(a.x) * kMapToWorld, az = static_cast<float>(a.z) * kMapToWorld;
  const float bx = static_cast<float>(b.x) * kMapToWorld, bz = static_cast<float>(b.z) * kMapToWorld;
  const float loX = ax < bx ? ax : bx, hiX = ax < bx ? bx : ax;
  const float loZ = az < bz ? az : bz, hiZ = az < bz ? bz : az;
  return x + r >= loX && x - r <= hiX && z + r >= loZ && z - r <= hiZ ? 1 : 0;
}

// ---- display (the thing's own side) ----

int32_t Object::GetDisplayKind() {
  return (MeshListEntry(GetMeshIndex()).flags & kMeshAnimated) != 0 ? 2 : 0;
}

void Object::CreateDisplayObject() {
  // A display set-up that runs again replaces the thing's own display; one
  // it only borrows (the base-only things' shared one) is left alone.
  if (display != nullptr && SharesDisplay() == 0) delete display;
  display = ::CreateDisplayObject(GetDisplayKind());
  if (display == nullptr) return;
  display->drawOptions[0] = true;
  display->drawOptions[1] = true;
  display->transparency = GetDisplayAlpha();
}

void Object::InitDisplay(const MapCoords&) {
  CreateDisplayObject();
  UpdateMapListKind();
  if (display != nullptr) {
    display->SetMesh(GetMeshIndexFor(0));
    display->extraMesh[0] = GetMeshIndexFor(1);
    display->extraMesh[1] = GetMeshIndexFor(2);
  }
  SetOrientationAndScale(GetPitch(), GetAngle(), GetRoll(), GetScale());
  if ((mapFlags & kObjectKeptOut) == 0 && (flags & (kThingRemoved | kThingNotPlaced)) == 0) InsertInMap();
}

void Object::BuildDisplayMatrix(DisplayMatrix* out) { BuildPlacementMatrix(position, angle, scale, 0.0f, 0.0f, out); }

void BuildPlacementMatrix(const MapCoords& at, float turn, float s, float tilt1, float tilt2, DisplayMatrix* out) {
  float sn = 0.0f, cs = 1.0f;
  if (turn != 0.0f) GameSinCos(turn, &sn, &cs);
  out->row[0][0] = s * cs;
  out->row[0][1] = 0.0f;
  out->row[0][2] = s * sn;
  out->row[1][0] = 0.0f;
  out->row[1][1] = s;
  out->row[1][2] = 0.0f;
  out->row[2][0] = -s * sn;
  out->row[2][1] = 0.0f;
  out->row[2][2] = s * cs;
  out->t[0] = static_cast<float>(at.x) * kMapToWorld;
  out->t[1] = LandscapeHeightAt(at.x, at.z) + at.height;
  out->t[2] = static_cast<float>(at.z) * kMapToWorld;
  if (tilt1 == 0.0f && tilt2 == 0.0f) return;
  float sp = 0.0f, cp = 1.0f, sr = 0.0f, cr = 1.0f;
  GameSinCos(tilt1, &sp, &cp);
  GameSinCos(tilt2, &sr, &cr);
  const float tilt[3][3] = {{cr, sr, 0.0f}, {-sr * cp, cr * cp, sp}, {sr * sp, -cr * sp, cp}};
  float rotated[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      rotated[i][j] = tilt[i][0] * out->row[0][j] + tilt[i][1] * out->row[1][j] + tilt[i][2] * out->row[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out->row[i][j] = rotated[i][j];
}

// ---- save and load ----

void Object::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Info(info, "an object");
  ar.Coords(startPosition);
  ar.Field(uniqueId);
  if (ar.Reading()) display = nullptr;
  ar.Field(life);
  ar.Field(scale);
  ar.Field(angle);
  ar.Thing(fire);
  // Its place in its cell's list of mobile things: the map searches meet
  // the things of a cell in that order, so a load puts them back in it.
  // A thing that joins its cell's fixed list at the end keeps its place
  // there in the same field.
  const bool fixedPlace = ar.Since(kSaveFormatFixedCellOrder) && JoinsFixedListAtEnd(this);
  int32_t place = ar.Reading() ? -1 : fixedPlace ? FixedCellPlace(this) : MobileCellPlace(this);
  // A loaded thing whose place the load has not restored yet keeps the
  // place it was read with.
  if (!ar.Reading() && fixedPlace)
    for (const auto& [thing, saved] : kPerGame->fixedPlaces)
      if (thing == this) place = saved;
  ar.FieldSince(kSaveFormatCellOrder, place);
  if (ar.Reading() && ar.Ok() && place < -1) {
    ar.Fail("an object's place in its cell is damaged");
    return;
  }
  if (ar.Reading() && place >= 0) (fixedPlace ? kPerGame->fixedPlaces : kPerGame->cellPlaces).emplace_back(this, place);
  if ((mapFlags & kMapFlagInFlight) != 0 && (flags & kThingNotPlaced) == 0) {
    // The flight state: the body's placement, velocity and angular momentum
    // (a thing in flight under its caller's control: an identity body at
    // rest). A load keeps it for the thing's AfterLoad, in file order.
    FlightState flight{};
    if (!ar.Reading()) {
      const PhysicsObject* record = PhysicsObject::FindForObject(this);
      TW3DMatrix world;
      world.SetIdentity();
      TW3DVector velocity{0.0f, 0.0f, 0.0f}, spin{0.0f, 0.0f, 0.0f};
      if (record != nullptr) {
        world = record->body.world;
        velocity = record->body.velocity;
        spin = record->body.angularMomentum;
      }
      for (int i = 0; i < 12; ++i) flight.values[i] = world.m[i];
      const float motion[6] = {velocity.x, velocity.y, velocity.z, spin.x, spin.y, spin.z};
      for (int i = 0; i < 6; ++i) flight.values[12 + i] = motion[i];
    }
    ar.Fields(flight.values);
    if (ar.Reading()) kPerGame->flightStates.push_back(flight);
  }
}

void Object::AfterLoad() {
  auto& own = *kPerGame;
  InitDisplay(position);
  if ((mapFlags & kMapFlagInFlight) != 0 && (flags & kThingNotPlaced) == 0 &&
      own.flightStateRead < own.flightStates.size()) {
    // The flight goes on from its saved state: started again as any flight
    // is (out of the map, first draw option off), then given the saved body.
    const float* values = own.flightStates[own.flightStateRead++].values;
    mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInFlight);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    PhysicsObject* record = StartFlight(zero, zero, nullptr, 1, nullptr).record;
    if (record != nullptr) {
      for (int i = 0; i < 12; ++i) record->body.world.m[i] = values[i];
      record->body.previousWorld = record->body.world;
      record->body.velocity.Set(values[12], values[13], values[14]);
      record->body.speed = std::sqrt(record->body.velocity.Dot(record->body.velocity));
      record->body.angularMomentum.Set(values[15], values[16], values[17]);
      record->body.PrepareStep();
    }
  }
  if ((mapFlags & kObjectKeptOut) != 0) {
    if (IsInMap() != 0) RemoveFromMap();
    mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInMap);
  }
  mapFlags = static_cast<uint16_t>(mapFlags & ~(kObjectFlag10 | kObjectFlag20));
}

int IsPlacementAllowed(const MapCoords& at) {
  GMap* map = TheGameMap();
  if (map == nullptr) return 1;
  // The cell's flags with the blocked bit of the fixed things' shapes: the
  // plain ground flags never carry it, so they would refuse nothing.
  const int32_t move = map->TestFootprint(at);
  return move != -1 && (move & kGroundBlocked) != 0 && at.IsWater() == 0 ? 0 : 1;
}
