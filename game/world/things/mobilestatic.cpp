/*
 * Turns set-up records into things lying on the ground and carries them through display, throwing,
 * collecting and writing back as script lines. Creation picks the class from the record's place in
 * its table, constructs the thing and then sets up its display, after which the record number,
 * static kind and mesh index decide nearly every answer a mobile static gives. Collecting goes
 * through the current game's towns, which decide whether a collector takes the thing. Base-only
 * things live on one global list instead, borrow a single process-wide display object, and keep
 * their caster count per game. Writing relies on visited marks, so both kinds must go through
 * MarkVisited before a line is appended.
 */
#include "game/world/things/mobilestatic.h"

#include "game/world/features/bonfire.h"
#include "game/world/rocks/rock.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/gmap.h"
#include "game/world/things/collector.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/globallists.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/physicsobject.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/towns.h"

namespace {

// The display every base-only thing shares: this machine's drawing (made
// once for the process, with no game-heap block), not any game's.
DisplayObject* g_sharedBaseDisplay = nullptr;

// Handles are numbered from 1 because a casterHandle of 0 means the thing has none. The count
// falls on removal, but numbers are not handed out again.
struct StaticCasterState {
  int32_t casters = 0;
  int32_t nextCaster = 1;
};
const PerGame<StaticCasterState> kPerGame;

// The record number is the record's distance from the start of the table, so it depends on the
// record being an element of that table and not a copy. A null record or one of another type gives
// -1, which matches none of the record tests below.
int32_t MobileStaticRecord(GObjectInfo* record) {
  auto* info = dynamic_cast<GMobileStaticInfo*>(record);
  if (info == nullptr) return -1;
  const std::ptrdiff_t n = info - MobileStaticInfoTable();
  return n >= 0 && n < kMobileStaticInfoCount ? static_cast<int32_t>(n) : -1;
}

}  // namespace

int32_t StaticCasterCount() { return kPerGame->casters; }

MobileStatic::MobileStatic(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float newAngle,
                           float newScale)
    : MultiMapFixed(at, record, newAngle, newScale, 0.0f, 0) {
  owner = newOwner;
}

MobileStatic* MobileStatic::Create(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, int32_t,
                                   float newAngle, float newScale) {
  const int32_t r = MobileStaticRecord(record);
  // Base-only things are no MobileStatic and cannot be returned through this type; CreateOriented
  // handles record 6 itself before it calls here.
  if (r == 6) return nullptr;
  if (r == 8) return Bonfire::Create(at, 100.0f, newAngle, newScale);
  auto* info = dynamic_cast<GMobileStaticInfo*>(record);
  MobileStatic* made = nullptr;
  if (info != nullptr && info->own.I32(4) == 2)
    made = new (__FILE__, __LINE__) Rock(at, record, newOwner, nullptr, newAngle, newScale);
  else
    made = new (__FILE__, __LINE__) MobileStatic(at, record, newOwner, newAngle, newScale);
  // Set-up waits until the constructor has finished, so that the virtual call reaches the override
  // of the class really made, a Rock's included. A bonfire has already returned above and does not
  // pass through here.
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

Object* MobileStatic::CreateOriented(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, int32_t extra,
                                     float firstTilt, float heading, float secondTilt, float newScale) {
  const int32_t r = MobileStaticRecord(record);
  if (r == 6) {
    // The base-only record is the mobile-object record 6.
    GBaseOnly* base = GBaseOnly::Create(at, &MobileObjectInfoTable()[6]);
    if (base != nullptr) base->SetOrientationAndScale(firstTilt, heading, secondTilt, newScale);
    return base;
  }
  // Only this entry refuses record 7; Create has no such test.
  if (r == 7) return nullptr;
  // The heading goes in at creation, but the tilts can only be given afterwards, so the full
  // orientation is set a second time on the finished thing.
  MobileStatic* made = Create(at, record, newOwner, extra, heading, newScale);
  if (made != nullptr) made->SetOrientationAndScale(firstTilt, heading, secondTilt, newScale);
  return made;
}

int32_t MobileStatic::RecordNumber() const { return MobileStaticRecord(info); }

// Answers -1 when the record is not a mobile-static one, so comparisons with kinds 2, 10 and 49
// all fail for it.
int32_t MobileStatic::StaticKind() const {
  auto* record = dynamic_cast<GMobileStaticInfo*>(info);
  return record != nullptr ? record->own.I32(4) : -1;
}

int32_t MobileStatic::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

// Both ends count. The switch in GetPhysicsMaterial has one case for each of these five meshes, so
// the range and the switch must change together.
bool MobileStatic::IsGroupAPiece() {
  const int32_t m = GetMeshIndex();
  return m >= 399 && m <= 403;
}

bool MobileStatic::IsGroupBPiece() {
  const int32_t m = GetMeshIndex();
  return m == 56 || m == 81 || m == 82;
}

// The order of the tests matters: record number and static kind win over the mesh. Record 14 with
// mesh 401 answers 3, while another record with that mesh, if not of kind 2, answers 16. Toy,
// light and impact-material queries all follow from this value, so a change here changes them too.
int32_t MobileStatic::GetPhysicsMaterial() {
  const int32_t r = RecordNumber();
  if (r == 14 || r == 15 || (r >= 49 && r <= 52) || r == 5 || StaticKind() == 2) return 3;
  if (IsGroupBPiece()) return 18;
  if (!IsGroupAPiece()) return 1;  // the Object default for a throwable thing
  switch (GetMeshIndex()) {
    case 399: return 14;
    case 400: return 20;
    case 401: return 16;
    case 402: return 15;
    case 403: return 19;
    default: return 3;
  }
}

// The listed records, pieces and kinds are shown whatever the base class would say; the rest are
// left to its rule.
int MobileStatic::IsShown() {
  const int32_t r = RecordNumber();
  if (IsGroupAPiece() || r == 14 || r == 15 || (r >= 49 && r <= 52) || IsGroupBPiece() || r == 5) return 1;
  const int32_t kind = StaticKind();
  if (kind == 2 || kind == 10) return 1;
  return MultiMapFixed::IsShown();
}

// The fraction is dropped, not rounded: a value of 7.9 counts as 7.
int32_t MobileStatic::GetPieceValue() { return IsGroupBPiece() ? static_cast<int32_t>(GetValue()) : 0; }

// Decided by material alone, not by a mass: 3 covers the listed records and kind 2, and 20 comes
// only from mesh 400.
int MobileStatic::IsLight() {
  const int32_t material = GetPhysicsMaterial();
  return material == 3 || material == 20 ? 1 : 0;
}

// Kind 2 is not tested here, unlike in GetPhysicsMaterial, so a kind-2 thing outside the listed
// records and group A answers 1 although its material is 3.
int32_t MobileStatic::GetSecondNumericCode() {
  const int32_t r = RecordNumber();
  if (r == 14 || r == 15 || (r >= 49 && r <= 52) || r == 5) return 6;
  if (!IsGroupAPiece()) return 1;
  const int32_t m = GetMeshIndex();
  return m == 401 || m == 403 ? 6 : 1;
}

// Worked out from the record number and not from the second numeric code: record 5 has code 6 like
// its neighbours in that test, yet weighs 0.4 and not 0.7.
float MobileStatic::GetWeighting() {
  const int32_t r = RecordNumber();
  if (r == 14 || r == 15 || (r >= 49 && r <= 52)) return 0.7f;
  if (r == 5) return 0.4f;
  return 0.0f;
}

void MobileStatic::NotifyCreatureMind(Object* mind, Object* creature, int32_t a, int32_t b) {
  if (IsGroupBPiece()) {
    Object::NotifyCreatureMind(mind, creature, a, b);
    return;
  }
  TheCreatureNotices().MobileObjectNotice(this, mind, creature, a, b);
}

void MobileStatic::Settle(int) {
  position.height = 0.0f;
  // The matrix holds the position, so it must be rebuilt or the thing would still be drawn at its
  // old height.
  if (display != nullptr) BuildDisplayMatrix(&display->matrix);
}

int MobileStatic::OffersItselfTo(Object* collector) {
  if (collector == nullptr) return 0;
  // Kind 49 is settled here whatever the answer, so such a part is never judged as a group B
  // piece, even if its mesh is one.
  if (StaticKind() == 49) return CurrentGame().Towns().AnimatedStaticRecord(collector) == 1 ? 1 : 0;
  return IsGroupBPiece() && CurrentGame().Towns().CollectorAcceptsKind(collector, 1) != 0 ? 1 : 0;
}

int32_t MobileStatic::HandTo(Object* collector, GPlayer* player) {
  if (collector == nullptr) return 0;
  if (StaticKind() == 49) {
    if (CurrentGame().Towns().AnimatedStaticRecord(collector) < 0) return 0;
    CurrentGame().Towns().CollectorTakesPart(collector, GetMeshIndex());
    // The copy is taken from this thing, so it has to be made before Remove.
    CurrentGame().Display().AddFadingCopy(this);
    Remove(false);
    return 3;
  }
  if (!IsGroupBPiece() || CurrentGame().Towns().CollectorAcceptsKind(collector, 1) == 0 || IsProtected()) return 0;
  return CurrentGame().Towns().CollectorTakes(collector, this, player) != 0 ? 3 : 0;
}

int32_t MobileStatic::ApplyThrowImpact(HandThrowRecord* hand, int) {
  if (IsGroupBPiece()) {
    GMap* map = TheGameMap();
    MultiMapFixed* site = map != nullptr ? map->FindCoveringMultiMapFixed(position) : nullptr;
    GPlayer* player = hand != nullptr ? hand->GetThrowerPlayer() : nullptr;
    // The thing is itself a MultiMapFixed and may be what the map finds at its own position, hence
    // the test against this. Once a site takes the piece, the landing below is skipped and 3 is
    // returned at once.
    if (site != nullptr && site != this && CurrentGame().Towns().CollectorAcceptsKind(site, GetTokenKind()) != 0 &&
        CurrentGame().Towns().CollectorTakes(site, this, player) != 0)
      return 3;
  }
  // Landing as any object does, never as a throw.
  Object::ApplyThrowImpact(hand, 0);
  return 22;
}

void MobileStatic::HitBy(PhysicsObject* record, int) {
  if (record == nullptr || !IsGroupBPiece() || IsProtected()) return;
  // The record is this thing's own; the hitter is found through the record it collided with, and
  // may be missing.
  Object* hitter = record->collided != nullptr ? record->collided->object : nullptr;
  if (hitter == nullptr || hitter == this) return;
  if (CurrentGame().Towns().CollectorAcceptsKind(hitter, 1) != 0) CurrentGame().Towns().CollectorTakes(hitter, this, PhysicsObject::GetThrowerPlayer(record));
}

namespace {

void FormatPosition(const MapCoords& position, const MapCoords* offset, char* where, std::size_t size) {
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  at.ToText(where, static_cast<int>(size));
}

}  // namespace

int MobileStatic::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (owner != nullptr) {
    // Marked even though nothing is written, so that the thing counts as dealt with for this pass.
    MarkVisited();
    return 0;
  }
  // MarkVisited answers 0 when the thing was already marked, either by an earlier cell it covers
  // or as a duplicate of one already written.
  if (MarkVisited() == 0) return 0;
  char where[64];
  FormatPosition(position, offset, where, sizeof where);
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_MOBILE_STATIC(%s, %d, %f, %f, %f, %f, %f)\n", where, RecordNumber(),
                static_cast<double>(position.height), static_cast<double>(tilt1), static_cast<double>(angle),
                static_cast<double>(tilt2), static_cast<double>(scale));
  *out += line;
  if (artifact != nullptr) CurrentGame().Towns().WriteArtifactSetupLine(artifact, out);
  MultiMapFixed::WriteSetupLine(out, offset);
  // Exact duplicates lying in the same place are written once.
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(position) : nullptr;
  if (cell == nullptr) return 0;
  // Marking a twin makes its own later call stop at MarkVisited. Only place, height and record are
  // compared: of two such things with angles 0 and 1.5, just the first one reached is written.
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell)) {
    auto* other = dynamic_cast<MobileStatic*>(at);
    if (other == nullptr || other == this || other->info != info) continue;
    if (other->position.x == position.x && other->position.z == position.z &&
        other->position.height == position.height)
      other->MarkVisited();
  }
  return 0;
}

void WriteCellMobileStaticLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCellAt(row, column) : nullptr;
  if (cell == nullptr) return;
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell))
    if (auto* thing = dynamic_cast<MobileStatic*>(at)) thing->WriteSetupLine(out, offset);
}

// The order of these calls is the order of the values in the saved game, with the base class's
// part first.
void MobileStatic::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Thing(owner);
  ar.Field(tilt1);
  ar.Field(tilt2);
}

void MobileStatic::InitDisplay(const MapCoords& at) {
  MultiMapFixed::InitDisplay(at);
  // Built again after the base class's set-up so that the matrix includes this class's two tilts.
  if (display != nullptr) BuildDisplayMatrix(&display->matrix);
}

void MobileStatic::SetOrientation(float pitch, float newAngle, float roll) {
  SetOrientationAndScale(pitch, newAngle, roll, GetScale());
}

void MobileStatic::SetOrientationAndScale(float pitch, float newAngle, float roll, float newScale) {
  const bool wasIn = IsInMap() != 0;
  // The thing leaves the map under its old angle and scale and returns under the new ones, so its
  // links are made for the ground it now covers. A thing that was not in the map stays out.
  if (wasIn) RemoveFromMap();
  tilt1 = pitch;
  StoreAngle(newAngle);
  tilt2 = roll;
  StoreScale(newScale);
  if (display != nullptr) {
    BuildDisplayMatrix(&display->matrix);
    // Copied from the members and not from the arguments, so the display agrees with whatever
    // StoreAngle and StoreScale kept.
    display->scale = scale;
    display->angle = angle;
  }
  if (wasIn) InsertInMap();
}

void MobileStatic::BuildDisplayMatrix(DisplayMatrix* out) {
  BuildPlacementMatrix(position, angle, scale, tilt1, tilt2, out);
}

// The centre is raised to half the display height, and the radius is the diagonal of half the
// height and half of GetRadius. With height 6 and radius 8, h is 3 and r is 4, so the centre rises
// by 3 and the sphere's radius is 5.
void MobileStatic::GetBoundingSphere(TW3DVector* centre, float* radius) {
  GetWorldPosition(centre);
  const float h = GetDisplayHeight() * 0.5f;
  centre->y += h;
  const float r = GetRadius() * 0.5f;
  *radius = std::sqrt(r * r + h * h);
}

// ---------------------------------------------------------------- GBaseOnly

GBaseOnly* GBaseOnly::ListHead() { return TheGlobalLists().baseOnlyHead; }

namespace {
// Shared by every world, so that a value names one content of one world's list.
std::atomic<uint32_t> g_baseOnlyChanges{0};
}  // namespace

// Relaxed order is enough because the number publishes no other data; compare it for a difference,
// not for size, since it wraps at 32 bits.
uint32_t GBaseOnly::ListChanges() { return g_baseOnlyChanges.load(std::memory_order_relaxed); }
void GBaseOnly::NoteListChanged() { g_baseOnlyChanges.fetch_add(1, std::memory_order_relaxed); }

DisplayObject* GBaseOnly::SharedDisplay() { return g_sharedBaseDisplay; }

int32_t GBaseOnly::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

GBaseOnly* GBaseOnly::Create(const MapCoords& at, GObjectInfo* record) {
  auto* made = new (__FILE__, __LINE__) GBaseOnly(at, record);
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

void GBaseOnly::InitDisplay(const MapCoords&) {
  auto& own = *kPerGame;
  UpdateMapListKind();
  // A removed thing must not register a caster or get back on the list.
  if ((flags & kThingRemoved) != 0) return;
  if (g_sharedBaseDisplay == nullptr) g_sharedBaseDisplay = ::CreateDisplayObject(0);
  if (g_sharedBaseDisplay != nullptr) {
    // The shared display carries this thing's mesh and place only while the caster is registered;
    // the mesh is then set back to 0.
    g_sharedBaseDisplay->SetMesh(GetMeshIndex());
    BuildPlacementMatrix(position, 0.0f, 1.0f, 0.0f, 0.0f, &g_sharedBaseDisplay->matrix);
    casterHandle = own.nextCaster++;
    ++own.casters;
    g_sharedBaseDisplay->SetMesh(0);
  }
  // Setting up the display again must not link the thing twice, which would make the list loop
  // back on itself.
  if (!listed) {
    next = TheGlobalLists().baseOnlyHead;
    TheGlobalLists().baseOnlyHead = this;
    ++TheGlobalLists().baseOnlyCount;
    listed = true;
    NoteListChanged();
  }
}

void GBaseOnly::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (casterHandle != 0) --kPerGame->casters;
  casterHandle = 0;
  // Walking the links rather than the things lets the head be unlinked in the same way as any
  // later entry. The count and the change number move only if the thing was found.
  for (GBaseOnly** link = &TheGlobalLists().baseOnlyHead; *link != nullptr; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      --TheGlobalLists().baseOnlyCount;
      NoteListChanged();
      break;
    }
  }
  next = nullptr;
  listed = false;
  // The display is borrowed by every base-only thing, so the pointer is dropped before the base
  // class's removal can act on it.
  display = nullptr;
  Object::Remove(deleteNow);
}

void GBaseOnly::UpdateDisplay() {
  if (g_sharedBaseDisplay == nullptr) return;
  display = g_sharedBaseDisplay;
  // Each call overwrites the matrix the previous thing left, so placing and submitting must stay
  // together for each thing.
  BuildPlacementMatrix(position, 0.0f, 1.0f, 0.0f, 0.0f, &display->matrix);
  display->scale = 1.0f;
  display->angle = 0.0f;
  TheObjectDrawSide().SubmitDisplay(display, this);
}

int GBaseOnly::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const int visited = MarkVisited();
  if (visited == 0) return 0;
  char where[64];
  FormatPosition(position, offset, where, sizeof where);
  char line[128];
  // The number after the position is not read back (the reader always uses
  // the base-only record); the record's mesh index is written for readers.
  std::snprintf(line, sizeof line, "CREATE_BASE(%s, %d)\n", where, GetMeshIndex());
  *out += line;
  return visited;
}

void GBaseOnly::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  for (GBaseOnly* at = TheGlobalLists().baseOnlyHead; at != nullptr; at = at->next) at->WriteSetupLine(out, offset);
}

// Unlinks the things without deleting them or marking them removed. With the handle at 0 and the
// thing off the list, a later Remove lowers neither count a second time. The shared display is
// kept.
void GBaseOnly::ReleaseAll() {
  GlobalGameLists& lists = TheGlobalLists();
  while (lists.baseOnlyHead != nullptr) {
    GBaseOnly* at = lists.baseOnlyHead;
    if (at->casterHandle != 0) --kPerGame->casters;
    at->casterHandle = 0;
    lists.baseOnlyHead = at->next;
    at->next = nullptr;
    at->listed = false;
  }
  lists.baseOnlyCount = 0;
  NoteListChanged();
}
