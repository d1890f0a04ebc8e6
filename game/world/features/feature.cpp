/*
 * Builds the features of the land, their animated kind and their flowers, and writes them as
 * set-up lines. A thing's kind is the index of its record in one of three tables, and that number
 * steers help texts, building work, collision meshes and the stacking of pieces. Animated statics
 * also join a global list, newest first, when created or loaded, and leave it on removal or
 * destruction. Their open state is the value that is saved; UpdateDisplay moves the animation
 * towards it step by step, while collision and footprint read it directly. Displays are set up
 * after construction and rebuild the pieces from the saved mesh numbers.
 */
#include "game/world/features/feature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/systems/animations.h"
#include "game/world/gmap.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/plannedfeature.h"

namespace {

// Draw flags of the display set-up (the renderer's meaning).
constexpr uint32_t kDrawPieceFlags = 0x20 | 0x10;
constexpr uint32_t kDrawSetUpFlags = 0x4000 | 0x10;
constexpr uint32_t kDrawSorted = 0x1000;
constexpr uint32_t kDrawLit = 0x10;
constexpr uint32_t kDrawFlowersClear = 0x20 | 0x40 | 0x1000;
// One frame of an animation on screen, in milliseconds.
constexpr int32_t kAnimationFrameMs = 33;

// A record's index in its table; -1 when it is not one of them.
template <typename T>
int32_t IndexIn(const GObjectInfo* record, T* table, int32_t count) {
  // Records are matched by address, not by content, so a copy of a record, or null, gives -1.
  for (int32_t i = 0; i < count; ++i)
    if (record == &table[i]) return i;
  return -1;
}

// The animation an animated static's record names (-1 for none).
int32_t InfoAnimation(const GObjectInfo* info) {
  const auto* record = dynamic_cast<const GAnimatedStaticInfo*>(info);
  return record != nullptr ? record->own.I32(4) : -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares without regard to ASCII case. A null name matches nothing, not even another null, and
// the last test rejects a mere prefix: "Gate" equals "GATE" but not "Gates".
bool SameName(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return *a == *b;
}

template <typename T>
int32_t FindByName(const char* name, T* table, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (SameName(table[i].GetName(), name)) return i;
  // Not found is the table's count here, not -1 as in IndexIn, so callers must test against the
  // count before using the result as an index.
  return count;
}

int32_t MeshOrZero(int32_t mesh) { return mesh >= 0 && mesh < MeshListCount() ? mesh : 0; }
// The mesh a thing shows: its record's own, even past the game's mesh list
// (whose bounds the rules read, entry 0 for such a mesh); only a negative
// number means none.
int32_t DrawnMeshOrZero(int32_t mesh) { return mesh >= 0 ? mesh : 0; }

// Rounds to the nearest thousandth, halves away from zero: an angle of 1.5708 is written as 1571.
int32_t Thousandths(float value) { return static_cast<int32_t>(std::lround(value * 1000.0f)); }

struct AnimatedList {
  AnimatedStatic* head = nullptr;
  int32_t count = 0;
};
AnimatedList g_animated;

}  // namespace

// ---------------------------------------------------------------- Feature

Feature::Feature(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float builtFraction,
                 int underConstruction)
    : MultiMapFixed(at, record, newAngle, newScale, builtFraction, (underConstruction & 1) != 0 ? 1 : 0) {}

// Of underConstruction only the lowest bit counts, so 2 means finished and 3 means under
// construction. The display is set up once the object is complete.
Feature* Feature::Create(const MapCoords& at, GFeatureInfo* record, float angle, float scale, float builtFraction,
                         int underConstruction) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) Feature(at, record, angle, scale, builtFraction, underConstruction);
  if (made == nullptr) return nullptr;
  made->InitDisplay(at);
  return made;
}

int32_t Feature::FindInfoByName(const char* name) { return FindByName(name, FeatureInfoTable(), kFeatureInfoCount); }

int32_t Feature::GetMeshIndex() { return info != nullptr ? DrawnMeshOrZero(info->GetMeshIndex()) : 0; }

// The three tables are numbered separately, so the same number can mean an animated static, a
// flower or a plain feature. A caller that needs a plain feature must check the type as well. A
// record in none of the tables gives -1.
int32_t Feature::Kind() const {
  // Animated statics and flowers have tables of their own.
  if (const int32_t a = IndexIn(info, AnimatedStaticInfoTable(), kAnimatedStaticInfoCount); a >= 0) return a;
  if (const int32_t f = IndexIn(info, FlowersInfoTable(), kFlowersInfoCount); f >= 0) return f;
  return IndexIn(info, FeatureInfoTable(), kFeatureInfoCount);
}

int Feature::NeedsWork() {
  // The casts keep out animated statics and flowers whose own table index happens to equal the
  // feature kind. A plain feature of this kind needs work until built; anything else needs it only
  // while it has a building site.
  if (Kind() == kFeatureKindNeedsBuilding && dynamic_cast<AnimatedStatic*>(this) == nullptr &&
      dynamic_cast<Flowers*>(this) == nullptr)
    return IsBuilt() == 0 ? 1 : 0;
  return buildingSite != nullptr ? 1 : 0;
}

int32_t Feature::GetHelpTextId() {
  // Searching the feature table directly, not through Kind, means an animated static or flower
  // with the same index cannot match.
  if (IndexIn(info, FeatureInfoTable(), kFeatureInfoCount) == kFeatureKindNeedsBuilding && buildProgress >= 1.0f)
    return kFeatureBuiltHelpText;
  return MultiMapFixed::GetHelpTextId();
}

int32_t Feature::GetHelpTextParameter() {
  if (IndexIn(info, FeatureInfoTable(), kFeatureInfoCount) == kFeatureKindNeedsBuilding && buildProgress >= 1.0f)
    return kFeatureBuiltHelpText;
  return MultiMapFixed::GetHelpTextParameter();
}

bool Feature::InterestsCreature() const {
  return IndexIn(info, FeatureInfoTable(), kFeatureInfoCount) == kFeatureKindCreatureToy && (flags & 0x2000) == 0;
}

GameThingWithPos* Feature::ReplaceWithPlan() {
  // The plan copies position, record, angle and scale from this feature, so it is made before the
  // feature is removed. If no plan can be made, the feature stays.
  auto* plan = new (__FILE__, __LINE__) PlannedFeature(position, info, GetAngle(), GetScale());
  if (plan == nullptr) return nullptr;
  Remove(false);
  return plan;
}

void Feature::PositionText(const MapCoords* offset, char* where, std::size_t size) const {
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  at.ToText(where, static_cast<int>(size));
}

int Feature::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // Zero comes back both for a thing already written in this pass and for one written now, so the
  // result does not tell them apart.
  if (MarkVisited() == 0) return 0;
  const GObjectInfo* record = info;
  char where[64];
  PositionText(offset, where, sizeof where);
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_NEW_FEATURE(%s, \"%s\", %d, %d, %d)\n", where,
                record != nullptr ? const_cast<GObjectInfo*>(record)->GetName() : "", Thousandths(GetAngle()),
                Thousandths(GetScale()), (stateFlags & kFixedUnderConstruction) != 0 ? 1 : 0);
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 0;
}

// ---------------------------------------------------------------- AnimatedStatic

AnimatedStatic::~AnimatedStatic() {
  // Does nothing if Remove has already taken the thing off the list, so both paths may run.
  UnlinkFromList();
  FreeChildren();
}

AnimatedStatic* AnimatedStatic::Create(const MapCoords& at, GAnimatedStaticInfo* record, float angle, float scale,
                                       float builtFraction, int underConstruction) {
  if (record == nullptr) return nullptr;
  auto* made =
      new (__FILE__, __LINE__) AnimatedStatic(at, record, angle, scale, builtFraction, underConstruction);
  if (made == nullptr) return nullptr;
  made->LinkIntoList();
  made->InitDisplay(at);
  return made;
}

int32_t AnimatedStatic::FindInfoByName(const char* name) {
  return FindByName(name, AnimatedStaticInfoTable(), kAnimatedStaticInfoCount);
}

AnimatedStatic* AnimatedStatic::ListHead() { return g_animated.head; }
int32_t AnimatedStatic::ListCount() { return g_animated.count; }

// The thing must not be listed yet: linking the head a second time would make its next_ point to
// itself, and every walk of the list would run for ever.
void AnimatedStatic::LinkIntoList() {
  next_ = g_animated.head;
  g_animated.head = this;
  ++g_animated.count;
}

void AnimatedStatic::UnlinkFromList() {
  // Walking the links rather than the things lets the head be taken out like any other entry.
  // next_ is cleared only after the loop, because the unlinking still reads it.
  for (AnimatedStatic** at = &g_animated.head; *at != nullptr;) {
    if (*at == this) {
      *at = next_;
      --g_animated.count;
      continue;
    }
    at = &(*at)->next_;
  }
  next_ = nullptr;
}

void AnimatedStatic::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Leaves the list at once, whether or not the object itself is deleted now, so list walks no
  // longer meet it.
  UnlinkFromList();
  MultiMapFixed::Remove(deleteNow);
}

void AnimatedStatic::Archive(GameArchive& ar) {
  Feature::Archive(ar);
  // The count goes in front of the piece meshes and is checked on reading before any of them is
  // taken. The order of these fields is the save layout. The piece displays are not written;
  // InitDisplay makes them again from the mesh numbers.
  int32_t count = kPieces;
  ar.Field(count);
  // The thing holds three pieces: a record that claims another number is damaged.
  if (ar.Reading() && count != kPieces) {
    ar.Fail("animated static: piece count is not 3");
    return;
  }
  for (int32_t& mesh : pieceMesh) ar.Field(mesh);
  ar.Field(openState);
}

void AnimatedStatic::AfterLoad() {
  Feature::AfterLoad();
  // A loaded thing joins the list the game keeps; its pieces come back with its display.
  bool listed = false;
  // Looks for the thing first, since LinkIntoList does not guard against a second linking.
  for (AnimatedStatic* a = g_animated.head; a != nullptr; a = a->next_) listed = listed || a == this;
  if (!listed) LinkIntoList();
}

bool AnimatedStatic::IsAnimatedKind() const {
  const int32_t k = Kind();
  return k == 0 || k == 1 || k == 2 || k == 15;
}

// The count is tested first, so a mesh list too short to hold the gate makes no thing a gate.
bool AnimatedStatic::HasGateMesh() { return MeshListCount() > kGateMesh && GetMeshIndex() == kGateMesh; }

int32_t AnimatedStatic::GetPieceBits() const {
  int32_t bits = 0;
  // Slot order does not matter: 362 adds 1, 366 adds 2 and 364 adds 4, so one of each gives 7.
  // Other meshes add nothing.
  for (int32_t mesh : pieceMesh) bits += mesh == 362 ? 1 : mesh == 364 ? 4 : mesh == 366 ? 2 : 0;
  return bits;
}

void AnimatedStatic::FreeChildren() {
  // The displays belong to this thing. Clearing each pointer lets this be called again without a
  // double delete.
  for (DisplayObject*& child : children_) {
    delete child;
    child = nullptr;
  }
}

void AnimatedStatic::MakePieceDisplay(int32_t slot, int32_t mesh) {
  // Any earlier display in the slot is freed first, so the display can be set up repeatedly. The
  // slot's saved mesh number is left to the caller.
  delete children_[slot];
  children_[slot] = ::CreateDisplayObject(0);
  if (children_[slot] == nullptr) return;
  children_[slot]->SetMesh(MeshOrZero(mesh));
  children_[slot]->flags |= kDrawPieceFlags;
  if (display != nullptr) children_[slot]->matrix = display->matrix;
}

int AnimatedStatic::AddPiece(int32_t mesh) {
  for (int32_t slot = 0; slot < kPieces; ++slot) {
    // Mesh number 0 marks a free slot. The number is stored as given, even if its display could
    // not be made or shows entry 0 instead.
    if (pieceMesh[slot] != 0) continue;
    MakePieceDisplay(slot, mesh);
    pieceMesh[slot] = mesh;
    return 1;
  }
  return 0;
}

int32_t AnimatedStatic::CollisionMesh() const {
  switch (Kind()) {
    case 0: return openState == 1 ? kGateOpenCollision : kGateClosedCollision;
    case 1:
      // Pieces count only while the thing is not open: with slot 0 filled the mesh is 337, with
      // slot 1 filled too it is 338. A third piece changes nothing, and open or empty gives 336.
      if (openState != 1 && pieceMesh[0] != 0) return pieceMesh[1] != 0 ? 338 : 337;
      return 336;
    case 2: return 163;
    case 15: return 336;
    default: return -1;
  }
}

int32_t AnimatedStatic::OpenTime() const {
  const int32_t animation = InfoAnimation(info);
  if (animation < 0) return 0;
  AnimationTable& table = CurrentGame().Animations();
  const int32_t frames = table.AnimationFrameCount(animation);
  // The gate stops two frames short of its animation's end, where it stands
  // open (an animation of fewer frames has no such place: it opens at once).
  if (frames < 2) return 0;
  const int64_t length = table.AnimationLength(animation);
  // With 30 frames over a length of 3000 this gives 3000 x 28 / 30 = 2800. The product is taken in
  // 64 bits so that a long animation does not overflow.
  return static_cast<int32_t>(length * (frames - 2) / frames);
}

// The animation rests at OpenTime when open and at 0 otherwise; any other time means it is still
// on its way.
bool AnimatedStatic::AnimationMoving() const {
  const int32_t open = OpenTime();
  if (openState == 1) return animationTime != open;
  return animationTime != 0;
}

void AnimatedStatic::InitDisplay(const MapCoords& at) {
  MultiMapFixed::InitDisplay(at);
  if (display == nullptr) return;
  display->flags = (display->flags | kDrawSetUpFlags) & ~kDrawSorted;
  int32_t animation = 0;
  if (const auto* record = dynamic_cast<const GAnimatedStaticInfo*>(info)) animation = record->own.I32(4);
  // A record that names no animation gives -1, which becomes animation 0 here.
  display->animation = animation >= 0 ? animation : 0;
  for (int32_t slot = 0; slot < kPieces; ++slot)
    if (pieceMesh[slot] != 0) MakePieceDisplay(slot, pieceMesh[slot]);
  if (!HasGateMesh()) return;
  // The gate's two lamps, either side of its top.
  display->flags &= ~kDrawLit;
  for (int32_t i = 0; i < 2; ++i) {
    // The lamps borrow piece slots 0 and 1 for display only. pieceMesh is not touched, so they are
    // not saved as pieces.
    MakePieceDisplay(i, MeshListCount() > kLampMesh ? kLampMesh : 0);
    if (children_[i] == nullptr) continue;
    // Replaces the flags MakePieceDisplay set, which leaves the lamps without the lit bit, as the
    // gate itself now is.
    children_[i]->flags = 0x20;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    display->matrix.Transform(i == 0 ? -15.0f : 15.0f, 30.0f, 0.0f, &x, &y, &z);
    // Only the transformed position is used; the gate's rotation and scale are not passed on to
    // the lamp.
    children_[i]->matrix = DisplayMatrix{};
    children_[i]->matrix.t[0] = x;
    children_[i]->matrix.t[1] = y;
    children_[i]->matrix.t[2] = z;
  }
}

// Drawing only: the animation follows the open state frame by frame and
// the carried pieces ride on top.
void AnimatedStatic::UpdateDisplay() {
  if (display == nullptr) return;
  const int32_t open = OpenTime();
  if (openState == 1) {
    // Each call moves the time by 33 and stops exactly at the end, so an open time of 2800 takes
    // 85 calls, the last one a shorter step. A change of state midway turns back from the present
    // time.
    animationTime = std::min(open, animationTime + kAnimationFrameMs);
  } else {
    animationTime = std::max(0, animationTime - kAnimationFrameMs);
  }
  display->animationFrame = animationTime / kAnimationFrameMs;
  // Only kind 1 carries a stack. The gate's lamps keep the places InitDisplay gave them.
  if (Kind() != 1) return;
  const float bodyHeight = display->Mesh().halfExtent[1];
  const int32_t animation = InfoAnimation(info);
  const int32_t shownLength = animation >= 0 ? CurrentGame().Animations().AnimationLength(animation) : 0;
  // At least 4, so that the division by length - 3 below never has a divisor under 1.
  const float length = static_cast<float>(std::max(shownLength, 4));
  for (int32_t i = 0; i < kPieces; ++i) {
    DisplayObject* piece = children_[i];
    if (piece == nullptr) continue;
    const float h = piece->Mesh().halfExtent[1];
    // Half extents are doubled to full heights, and the stack sinks 0.2 into the body. With a body
    // half height of 5 and pieces of 1, slots 0, 1 and 2 lie at 9.8, 11.8 and 13.8.
    float lift = 2.0f * bodyHeight + 2.0f * static_cast<float>(i) * h - 0.2f;
    if (AnimationMoving())
      lift -= 2.0f * h * 7.15f * static_cast<float>(animationTime) / (length - 3.0f);
    piece->matrix = display->matrix;
    piece->matrix.t[1] += lift;
    piece->groundLight = display->groundLight;
    piece->groundColour = display->groundColour;
  }
}

void AnimatedStatic::SetupPhysicsBody(TW3DPhysicsBody* body) {
  const int32_t mesh = CollisionMesh();
  // A kind without a collision mesh leaves the body as it was passed in.
  if (mesh < 0) return;
  body->SetParameters(10000.0f, PhysicsConstantsRow(IsPhysical()), 0);
  BuildMeshBoxBodyOf(MeshListEntry(MeshOrZero(mesh)), body);
}

// The gate's marks lie along its local x axis: 0, +s, -s, +2s, -2s ...;
// open, its middle five are the way through. Another mesh marks its centre.
int32_t AnimatedStatic::SubmitFootprint(LandscapeTrack* track, Object* /*other*/, int32_t value,
                                        FootprintCallback callback, void* context) {
  // A callback takes precedence over the track. With neither, nothing is recorded, but the gate's
  // marks are still counted.
  auto emit = [&](float x, float z, float radius) {
    if (callback != nullptr)
      callback(this, FootprintCircle{x, z, radius, value}, context);
    else if (track != nullptr)
      track->AddPoint(value, TrackPoint{x, z}, radius, 0);
  };
  const float cx = static_cast<float>(position.x) * (10.0f / 65536.0f);
  const float cz = static_cast<float>(position.z) * (10.0f / 65536.0f);
  if (!HasGateMesh()) {
    emit(cx, cz, 0.7f * MeshListEntry(GetMeshIndex()).radius);
    return 1;
  }
  // The step is two fifteenths of the gate's scaled full width. A width of 30 gives steps of 4, so
  // the marks run from -28 to +28.
  const float step = GetScale() * 2.0f * MeshListEntry(kGateMesh).halfExtent[0] * 0.13333334f;
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(GetAngle(), &sn, &cs);
  int32_t n = 0;
  float offset = 0.0f;
  for (int32_t o = 0; o < 15; ++o) {
    if ((o & 1) != 0) offset += step;
    const float along = (o & 1) != 0 ? offset : -offset;
    // The skip comes after the offset has grown, so the outer marks keep their places when the
    // gate is open. With a step of 4 the first mark left is at +12, and 10 of the 15 remain.
    if (openState == 1 && o <= 4) continue;
    emit(cx + cs * along, cz + sn * along, 2.5f);
    ++n;
  }
  return n;
}

int AnimatedStatic::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return 0;
  char where[64];
  PositionText(offset, where, sizeof where);
  char line[256];
  // The line carries neither the pieces nor the open state, unlike the saved game.
  std::snprintf(line, sizeof line, "CREATE_ANIMATED_STATIC(%s, \"%s\", %d, %d)\n", where,
                info != nullptr ? info->GetName() : "", Thousandths(GetAngle()), Thousandths(GetScale()));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 0;
}

// ---------------------------------------------------------------- Flowers

Flowers* Flowers::Create(const MapCoords& at, GFlowersInfo* record, float angle, float scale) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) Flowers(at, record, angle, scale);
  if (made == nullptr) return nullptr;
  made->InitDisplay(at);
  return made;
}

int32_t Flowers::Kind() const { return IndexIn(info, FlowersInfoTable(), kFlowersInfoCount); }

void Flowers::InitDisplay(const MapCoords& at) {
  MultiMapFixed::InitDisplay(at);
  // Must follow the base set-up, which would otherwise run after the flags were cleared and could
  // set them again.
  if (display != nullptr) display->flags &= ~kDrawFlowersClear;
}

int Flowers::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return 0;
  char where[64];
  PositionText(offset, where, sizeof where);
  char line[256];
  // Flowers are written by their table index, not by name, and with angle and scale as plain
  // decimals instead of thousandths.
  std::snprintf(line, sizeof line, "CREATE_FLOWERS(%s, %d, %f, %f)\n", where, Kind(),
                static_cast<double>(GetAngle()), static_cast<double>(GetScale()));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 0;
}

// ---------------------------------------------------------------- writing

void WriteCellFeatureLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCellAt(row, column) : nullptr;
  if (cell == nullptr) return;
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell)) {
    auto* feature = dynamic_cast<Feature*>(at);
    // The animated ones are written as a list of their own.
    if (feature == nullptr || dynamic_cast<AnimatedStatic*>(at) != nullptr) continue;
    // A feature covering several cells can be met in each of their lists. Only the cell holding
    // its position writes it.
    if (feature->position.CellRow() != row || feature->position.CellColumn() != column) continue;
    feature->WriteSetupLine(out, offset);
  }
}

void WriteAnimatedStaticLines(std::string* out, const MapCoords* offset) {
  std::vector<AnimatedStatic*> oldestFirst;
  for (AnimatedStatic* a = g_animated.head; a != nullptr; a = a->NextAnimatedStatic()) oldestFirst.push_back(a);
  // The list runs newest first, so it is written backwards. Creating the things again in file
  // order, each joining at the head, then restores the same list order.
  for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it)
    if (((*it)->flags & kThingRemoved) == 0) (*it)->WriteSetupLine(out, offset);
}
