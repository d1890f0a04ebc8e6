/*
 * Implements movable things: their creation from a record, map placement, set-up lines, flights
 * along recorded tracks, and the field crop variant. MobileObject::Create picks the class, the
 * constructor puts the thing on the global mobile list, and InitDisplay then gives it a mesh and
 * inserts it in the map. StartFollowingPath adds a thing to a second list, which
 * ProcessPathFollowers steps through until PathStep takes the thing off again. Remove must take a
 * thing off both lists before the base class removes it. The track loader and the sync sum are
 * kept per game.
 */
#include "game/world/things/mobile.h"

#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/gmap.h"
#include "game/world/things/collector.h"
#include "game/world/things/creed.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/pot.h"
#include "game/world/things/thinglists.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

struct MobileState {
  TrackLoader trackLoader = nullptr;
  uint32_t syncSum = 0;
};
const PerGame<MobileState> kPerGame;

}  // namespace

void SetTrackLoader(TrackLoader loader) { kPerGame->trackLoader = loader; }
// Without a loader the answer is null, which StartFollowingPath treats as a failure. The caller
// owns the track it gets: it either deletes it or hands it to a DataPath, whose destructor does.
RecordedTrack* LoadRecordedTrack(int32_t number) { return kPerGame->trackLoader != nullptr ? kPerGame->trackLoader(number) : nullptr; }
uint32_t MobileSyncSum() { return kPerGame->syncSum; }
void ResetMobileSyncSum() { kPerGame->syncSum = 0; }

float CropGrowthFactor(GObjectInfo* record) {
  // The cast also gives null for a null record, so both that and a record of another type answer a
  // neutral factor of 1.
  auto* info = dynamic_cast<GMobileObjectInfo*>(record);
  return info != nullptr ? info->own.F32(8) : 1.0f;
}

// ---------------------------------------------------------------- Mobile

Mobile::Mobile(const MapCoords& at, GObjectInfo* record) : Object(at, record) {
  ClearLink();
  SetScale(1.0f);
}

void Mobile::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Field(savedValue);
}

// ---------------------------------------------------------------- DataPath

DataPath::~DataPath() { delete track; }

TW3DVector DataPath::CurrentPoint() const {
  const int32_t count = PointCount();
  // A direction of 0 runs the track backwards: with 200 points and position 50 it reads point 150.
  // At position 0 it would read point 200, one past the end, so the last line falls back to point
  // 199.
  int32_t i = static_cast<int32_t>(direction != 0 ? position : static_cast<float>(count) - position);
  if (i < 0) i = 0;
  if (i > count) i = count;
  if (track == nullptr || count == 0) return TW3DVector{0.0f, 0.0f, 0.0f};
  return track->PointAt(i < count ? i : count - 1);
}

void DataPath::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(trackNumber);
  ar.Field(endFraction);
  ar.Field(direction);
  ar.Field(position);
  ar.Field(stepPerTurn);
  ar.Field(speed);
  if (ar.Reading()) {
    // The track itself is loaded again by its number.
    delete track;
    // May be null when no loader is set. CurrentPoint then answers the origin instead of reading
    // the track.
    track = LoadRecordedTrack(trackNumber);
  }
}

int32_t Mobile::SubmitFootprint(LandscapeTrack* track, Object* other, int32_t value, FootprintCallback callback,
                                void* context) {
  return SubmitSingleFootprint(this, track, other, value, callback, context);
}

int32_t Mobile::ApplyThrowImpact(HandThrowRecord* hand, int) {
  Object::ApplyThrowImpact(hand, 0);
  return 22;
}

// ---------------------------------------------------------------- MobileObject

MobileObject::MobileObject(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float newAngle,
                           float newScale)
    : Mobile(at, record) {
  owner = newOwner;
  SetAngle(newAngle);
  tilt1 = 0.0f;
  tilt2 = 0.0f;
  SetScale(newScale);
  MobileObjectList().PushFront(this);
  path = nullptr;
}

MobileObject::~MobileObject() {
  // The thing owns its path, and the path in turn owns its track, so this frees both.
  if (path != nullptr) path->Delete();
  path = nullptr;
}

MobileObject* MobileObject::Create(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float newAngle,
                                   float newScale) {
  MobileObject* made = nullptr;
  auto* mobileRecord = dynamic_cast<GMobileObjectInfo*>(record);
  // The record's place in the table is its number, found by pointer subtraction, so the record
  // must be an element of that table. A null record or one of another type gets -1 and ends as a
  // plain MobileObject.
  const std::ptrdiff_t number = mobileRecord != nullptr ? mobileRecord - MobileObjectInfoTable() : -1;
  const int32_t kind = mobileRecord != nullptr ? mobileRecord->own.I32(0) : -1;
  // The number is tested before the kind, so record 5 becomes a Poo whatever its kind says.
  if (number == 5) {
    made = new (__FILE__, __LINE__) Poo(at, record, newOwner, newAngle, newScale);
  } else if (kind == 15) {
    made = new (__FILE__, __LINE__) FieldCrop(at, record, newOwner, newAngle, newScale);
  } else if (kind == Creed::kMobileKind) {
    made = new (__FILE__, __LINE__) Creed(at, record, newOwner, newAngle, newScale);
  } else {
    made = new (__FILE__, __LINE__) MobileObject(at, record, newOwner, newAngle, newScale);
  }
  // Done once the whole object is built, so the display takes the scale that a derived constructor
  // settled on, such as the one FieldCrop works out from its life.
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

int32_t MobileObject::RecordNumber() const {
  auto* record = dynamic_cast<GMobileObjectInfo*>(info);
  if (record == nullptr) return -1;
  const std::ptrdiff_t n = record - MobileObjectInfoTable();
  // A record outside the table answers -1, which keeps WriteSetupLine from writing a number that
  // could not be read back as a table index.
  return n >= 0 && n < kMobileObjectInfoCount ? static_cast<int32_t>(n) : -1;
}

int MobileObject::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // MarkVisited comes first, so a thing with an owner is marked as visited too, although it gets
  // no line.
  if (MarkVisited() == 0 || owner != nullptr) return 0;
  const int32_t record = RecordNumber();
  if (record < 0) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[160];
  // Angle and scale are written in thousandths with the rest cut off: a scale of 1.5 becomes 1500.
  std::snprintf(line, sizeof line, "CREATE_MOBILEOBJECT(%s, %d, %d, %d)\n", where, record,
                static_cast<int32_t>(GetAngle() * 1000.0f), static_cast<int32_t>(GetScale() * 1000.0f));
  *out += line;
  return 1;
}

void WriteCellMobileObjectLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCellAt(row, column) : nullptr;
  if (cell == nullptr) return;
  // The cell's pots first, as a land lists them (the mobile list oldest first).
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell))
    if (auto* pot = dynamic_cast<Pot*>(at)) pot->WriteSetupLine(out, offset);
  // The cell's links run one way only, so the pots are gathered first and then written from the
  // back.
  std::vector<Pot*> pots;
  for (Object* at = cell->mobileHead; at != nullptr; at = at->GetNextInCell(cell))
    if (auto* pot = dynamic_cast<Pot*>(at)) pots.push_back(pot);
  for (auto it = pots.rbegin(); it != pots.rend(); ++it) (*it)->WriteSetupLine(out, offset);
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell))
    if (auto* thing = dynamic_cast<MobileObject*>(at)) thing->WriteSetupLine(out, offset);
  // The same reversal for the mobile objects, which follow all the pots.
  std::vector<MobileObject*> pushed;
  for (Object* at = cell->mobileHead; at != nullptr; at = at->GetNextInCell(cell))
    if (auto* thing = dynamic_cast<MobileObject*>(at)) pushed.push_back(thing);
  for (auto it = pushed.rbegin(); it != pushed.rend(); ++it) (*it)->WriteSetupLine(out, offset);
}

int32_t MobileObject::MobileKind() const {
  auto* record = dynamic_cast<GMobileObjectInfo*>(info);
  return record != nullptr ? record->own.I32(0) : -1;
}

int32_t MobileObject::GetKindNumber() {
  const int32_t kind = MobileKind();
  // Kinds other than 4 and 5, including the -1 of a missing record, answer 19.
  return kind == 4 ? 14 : (kind == 5 ? 13 : 19);
}

bool MobileObject::IsToken() const {
  const int32_t r = RecordNumber();
  return r >= 17 && r <= 19;
}

int32_t MobileObject::GetPhysicsMaterial() {
  // The three token records map to materials 21 to 23 in order; record 18 gives 22.
  if (IsToken()) return 21 + (RecordNumber() - 17);
  return CanBeThrown() != 0 ? 1 : 0;
}

// Brings a throwable thing to rest. Tokens are put at height 0 directly, and their display matrix
// is rebuilt because it was made from the old height. Other things get a physics record, an
// optional collision with the landscape, and then one step, in that order.
void MobileObject::Settle(int skipLandscapeTest) {
  if (CanBeThrown() == 0) return;
  if (IsToken()) {
    position.height = 0.0f;
    if (display != nullptr) BuildDisplayMatrix(&display->matrix);
    return;
  }
  PhysicsObject* record = StartFlight(nullptr, nullptr, nullptr, 1, nullptr).record;
  if (record == nullptr) return;
  if (skipLandscapeTest == 0) record->body.CollideWithLandscape(0, 1);
  PhysicsObject::Step(record);
}

int MobileObject::OffersItselfTo(Object* collector) {
  if (collector == nullptr || !IsToken()) return 0;
  // Only asks whether the collector would accept the token; nothing changes hands until HandTo or
  // HitBy.
  return CurrentGame().Towns().CollectorAcceptsKind(collector, GetTokenKind()) != 0 ? 1 : 0;
}

int32_t MobileObject::HandTo(Object* collector, GPlayer* player) {
  if (collector == nullptr) return 0;
  return CurrentGame().Towns().CollectorTakes(collector, this, player) != 0 ? 3 : 0;
}

void MobileObject::HitBy(PhysicsObject* record, int) {
  if (record == nullptr || !IsToken()) return;
  // The record belongs to this token's own motion or contact, so the other thing is found through
  // its collided record. A missing partner or the token itself is passed over.
  Object* hitter = record->collided != nullptr ? record->collided->object : nullptr;
  if (hitter == nullptr || hitter == this) return;
  if (CurrentGame().Towns().CollectorAcceptsKind(hitter, GetTokenKind()) != 0)
    CurrentGame().Towns().CollectorTakes(hitter, this, PhysicsObject::GetThrowerPlayer(record));
}

int32_t MobileObject::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

void MobileObject::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Both lists hold plain pointers that the sync sum and the path steps follow, so the thing has
  // to be off them before the base class removes it.
  MobileObjectList().RemoveAll(this);
  PathFollowerList().RemoveAll(this);
  // A building holding the thing (a worship site's food pile) lets it go.
  if (auto* holder = dynamic_cast<MultiMapFixed*>(owner); holder != nullptr && (holder->flags & kThingRemoved) == 0)
    holder->OnAttachedRemoved(this);
  Object::Remove(deleteNow);
}

void MobileObject::Archive(GameArchive& ar) {
  Mobile::Archive(ar);
  // The owner is written as a reference to another thing, while the path goes through OwnedThing
  // because it belongs to this one. The order of the fields is the saved format, so reading and
  // writing share it.
  ar.Thing(owner);
  ar.Field(tilt1);
  ar.Field(tilt2);
  ar.OwnedThing(path);
}

void MobileObject::InitDisplay(const MapCoords&) {
  Object::CreateDisplayObject();
  if (display != nullptr) display->drawOptions[1] = true;
  UpdateMapListKind();
  if (display != nullptr) {
    // The mesh is set first, because the next line marks the mesh-list entry that the display now
    // names.
    display->SetMesh(GetMeshIndex());
    SetMeshListFlags(display->meshIndex, kMeshMobileObject);
    BuildDisplayMatrix(&display->matrix);
    display->scale = GetScale();
    display->angle = GetAngle();
  }
  // Map insertion comes last, with the display ready, and is skipped for things kept out of the
  // map, removed or not yet placed.
  if ((mapFlags & kObjectKeptOut) == 0 && (flags & (kThingRemoved | kThingNotPlaced)) == 0) InsertInMap();
}

void MobileObject::SetOrientation(float pitch, float newAngle, float roll) {
  SetOrientationAndScale(pitch, newAngle, roll, GetScale());
}

void MobileObject::SetOrientationAndScale(float pitch, float newAngle, float roll, float newScale) {
  // The thing leaves the map under its old angle and scale and enters it again under the new ones.
  // One that was not in the map is not inserted by a turn.
  const bool wasIn = IsInMap() != 0;
  if (wasIn) RemoveFromMap();
  tilt1 = pitch;
  StoreAngle(newAngle);
  tilt2 = roll;
  StoreScale(newScale);
  if (display != nullptr) {
    BuildDisplayMatrix(&display->matrix);
    display->scale = scale;
    display->angle = angle;
  }
  if (wasIn) InsertInMap();
}

void MobileObject::BuildDisplayMatrix(DisplayMatrix* out) {
  BuildPlacementMatrix(position, angle, scale, tilt1, tilt2, out);
}

int MobileObject::StartFollowingPath(int32_t trackNumber, float startFraction, float endFraction, int32_t direction) {
  // Everything that can fail is done before the old path is touched, so a failed start leaves a
  // thing on the path it was following. The track is deleted here if no DataPath could be made to
  // own it.
  RecordedTrack* track = LoadRecordedTrack(trackNumber);
  if (track == nullptr) return 0;
  auto* made = new (__FILE__, __LINE__) DataPath();
  if (made == nullptr) {
    delete track;
    return 0;
  }
  // Keeps a thing that changes paths on the list once, so that it is not stepped twice a turn.
  if (!PathFollowerList().Contains(this)) PathFollowerList().PushFront(this);
  if (path != nullptr) path->Delete();
  path = made;
  path->track = track;
  path->trackNumber = trackNumber;
  path->endFraction = endFraction;
  path->direction = direction;
  path->stepPerTurn = 100.0f;
  path->speed = 1.0f;
  // The position counts points, not a fraction: 200 points and a start of 0.25 give 50.
  path->position = static_cast<float>(track->PointCount()) * startFraction;
  return 1;
}

int MobileObject::PathStep() {
  if (path == nullptr) {
    PathFollowerList().RemoveAll(this);
    return 1;
  }
  const float count = static_cast<float>(path->PointCount());
  // Read before the position moves on, so each step places the thing at the point reached by the
  // step before. With 1000 points, a start of 0, an end of 0.5 and 100 points a step, it is placed
  // at 0, 100, 200, 300 and 400, and the sixth call ends the run.
  const TW3DVector point = path->CurrentPoint();
  if (count == 0.0f || path->position / count >= path->endFraction) {
    // Only the list entry goes. The path object stays with the thing until another path replaces
    // it or the thing is destroyed.
    PathFollowerList().RemoveAll(this);
    return 1;
  }
  path->position += path->stepPerTurn;
  if (path->position > count) path->position = count;
  MapCoords to;
  // Turns track units into map coordinates: 10 units become 65536. The track's own height is not
  // used.
  to.x = static_cast<int32_t>(point.x * 6553.6f);
  to.z = static_cast<int32_t>(point.z * 6553.6f);
  to.height = 0.0f;
  SetPosition(to);
  if (display != nullptr) {
    // Drawn upright at angle 0 and scale 1, whatever angle, tilt and scale the thing itself holds.
    BuildPlacementMatrix(position, 0.0f, 1.0f, 0.0f, 0.0f, &display->matrix);
  }
  return 1;
}

void MobileObject::AddPositionsToSyncCheck() {
  auto& own = *kPerGame;
  for (ThingListNode* node = MobileObjectList().head; node != nullptr; node = node->next) {
    auto* object = static_cast<MobileObject*>(node->thing);
    CountSync(kSyncMobiles);
    // The unsigned sum wraps on overflow and does not depend on the order of the list. It goes on
    // growing over calls until ResetMobileSyncSum clears it. Heights take no part.
    own.syncSum += static_cast<uint32_t>(object->position.x);
    own.syncSum += static_cast<uint32_t>(object->position.z);
  }
}

void ProcessPathFollowers() {
  // A follower may leave the list in its step, or take another off it.
  StepListed(PathFollowerList(), [](GameThing* thing) {
    CountSync(kSyncPathSteps);
    // The cast is unchecked, so nothing but a MobileObject may be put on the path follower list.
    static_cast<MobileObject*>(thing)->PathStep();
  });
}

// ---------------------------------------------------------------- FieldCrop

FieldCrop::FieldCrop(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float newAngle, float newScale)
    : MobileObject(at, record, newOwner, newAngle, newScale) {
  // The starting scale is taken as the starting life, and SetLife then replaces the scale set by
  // the base constructor: 0.5 with a growth factor of 2 gives a scale of 1.
  SetLife(newScale);
}

void FieldCrop::SetLife(float value) {
  if (value > 0.0f) {
    Object::SetLife(value);
    // Uses the stored life rather than the value passed in, so the scale follows whatever the base
    // class kept.
    SetScale(life * CropGrowthFactor(info));
  } else {
    // A crop with no life left leaves the world at once, so a caller must not count on it still
    // being in place after this call.
    Remove(false);
  }
}

void FieldCrop::SetupPhysicsBody(TW3DPhysicsBody* body) {
  SetupHullBody(this, body, GetMass(), GetDisplayHeight(), GetRadius(), GetScale());
}

int FieldCrop::OffersItselfTo(Object* collector) {
  // A crop always asks for kind 0 and needs no token record, unlike the base class.
  return collector != nullptr && CurrentGame().Towns().CollectorAcceptsKind(collector, 0) != 0 ? 1 : 0;
}

int32_t FieldCrop::HandTo(Object* collector, GPlayer* player) {
  if (collector == nullptr) return 0;
  return CurrentGame().Towns().CollectorTakes(collector, this, player) != 0 ? 3 : 0;
}

namespace {
}  // namespace

int FieldCrop::PickUp(GInterfaceStatus* status) {
  // The hand never holds the crop itself but a food pile made from it. The pile has to be made
  // while the crop still exists, and if none can be made the crop stays where it is. The answer is
  // 0 either way.
  Object* pile = CurrentGame().Towns().MakeCropFoodPile(this);
  if (pile == nullptr) return 0;
  CurrentGame().World().HandPicksUp(status, pile);
  Remove(false);
  return 0;
}

int FieldCrop::IsObstacleFor(Object* creature) {
  if (creature == nullptr) return 0;
  // Only a burning crop stands in the way, and only for a creature whose 0x400 map flag is clear.
  return (creature->mapFlags & 0x400) == 0 && IsOnFire() != 0 ? 1 : 0;
}
