/*
 * Turns parts of a fragment set into flying rocks, and large ones that land back into triangles of
 * a building's set. BreakBuilding cuts through CutByPlane and then sends loose pieces through
 * LaunchPieces; both reach Create, which may itself launch further pieces, so one blow can produce
 * several generations. Create only places a fragment, and Launch gives it speed and spin.
 * SetupPhysicsBody measures the area that Land later tests, while ProcessAll runs down the
 * remaining turns. The random draws are part of the synchronised game, so their number and order
 * must not change.
 */
#include "game/world/rocks/fragment.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/thinglists.h"

namespace {

// Ten world units are 65536 map units, so 2.5 world units become 16384.
constexpr float kMapUnitsPerWorld = 6553.6f;
// A fragment's physics record is marked as a fragment's.
constexpr uint32_t kPhysicsFragment = 0x10;
constexpr int32_t kTurnsPerTriangle = 100;

ThingList& Listed() { return TheGlobalLists().nodes[kGlobalListFragment]; }

bool Live(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// A world point (units) as a map position with its height above the ground.
MapCoords MapPointOf(const TW3DVector& at) {
  MapCoords m;
  m.x = static_cast<int32_t>(at.x * kMapUnitsPerWorld);
  m.z = static_cast<int32_t>(at.z * kMapUnitsPerWorld);
  // The ground is looked up at the converted x and z, so both must be set first.
  m.height = at.y - LandscapeHeightAt(m.x, m.z);
  return m;
}

// Centres the draw on zero: a draw of 150 at scale 0.02 gives a spin of 1.0.
float Spin(float scale) {
  return (static_cast<float>(GameRand(200, __FILE__, __LINE__)) - 100.0f) * scale;
}

void Launch(Fragment* piece, const TW3DVector& velocity, float spinScale) {
  if (piece == nullptr || !Live(piece)) return;
  const float v[3] = {velocity.x, velocity.y, velocity.z};
  // The braces fix the order of the three draws as x, y, z. A piece that is null or removed has
  // returned above without drawing.
  const float w[3] = {Spin(spinScale), Spin(spinScale), Spin(spinScale)};
  FlightResult flight = piece->StartFlight(v, w, nullptr, 1, nullptr);
  if (flight.record != nullptr) flight.record->flags |= kPhysicsFragment;
}

// Each piece that left a set flies off from rest as a fragment of its own.
int32_t LaunchPieces(std::vector<FragmentSet::Piece>& pieces, MultiMapFixed* building) {
  int32_t made = 0;
  for (FragmentSet::Piece& p : pieces) {
    // The set is moved out of the piece here, so the caller's vector holds no usable sets
    // afterwards.
    Fragment* piece = Fragment::Create(MapPointOf(p.centre), std::move(p.set), building);
    if (piece == nullptr) continue;
    Launch(piece, TW3DVector{0.0f, 0.0f, 0.0f}, 0.02f);
    ++made;
  }
  return made;
}

}  // namespace

GObjectInfo* FragmentRecord() { return &MobileStaticInfoTable()[0]; }

// Passes no player, so the Rock constructor falls back to GameThing::GetPlayer().
Fragment::Fragment(const MapCoords& at, GObjectInfo* record) : Rock(at, record, nullptr, nullptr, 0.0f, 1.0f) {}

Fragment::~Fragment() = default;

Fragment* Fragment::Create(const MapCoords& at, std::unique_ptr<FragmentSet> set, MultiMapFixed* from) {
  if (set == nullptr || set->lists.empty()) return nullptr;
  auto* fragment = new (__FILE__, __LINE__) Fragment(at, FragmentRecord());
  if (fragment == nullptr) return nullptr;
  fragment->turnsLeft_ = set->FirstListCount() * kTurnsPerTriangle;
  fragment->set_ = std::move(set);
  Listed().PushFront(fragment);
  fragment->InitDisplay(at);
  fragment->building = from;
  // Kept apart from the building pointer because the pointer may be dropped later, while saving
  // and loading the set still needs the mesh.
  fragment->meshNumber = from != nullptr ? from->GetMeshIndex() : 0;
  // What of the set does not hang together flies off on its own.
  TW3DVector world{0.0f, 0.0f, 0.0f};
  at.ToWorld(&world);
  // A fragment's set is stored about its own centre, so its world position goes along with it;
  // BreakBuilding passes zero for a building's set, which is already in world units.
  world.y = LandscapeHeightAt(at.x, at.z) + at.height;
  std::vector<FragmentSet::Piece> pieces = fragment->set_->BreakApart(false, world);
  // Counted again because pieces may just have left the set: 12 triangles give 1200 turns, but
  // only 800 once 4 of them have gone.
  fragment->turnsLeft_ = fragment->set_->FirstListCount() * kTurnsPerTriangle;
  LaunchPieces(pieces, from);
  return fragment;
}

Fragment* Fragment::CutByPlane(FragmentSet* set, int32_t index, const TW3DVector& point, const TW3DVector& normal,
                               MultiMapFixed* from) {
  if (set == nullptr) return nullptr;
  FragmentSet::Piece cut = set->CutByPlane(index, point, normal);
  if (cut.set == nullptr) return nullptr;
  // The colour must be copied before the set is moved into Create on the next line.
  cut.set->colour = set->colour;
  Fragment* piece = Create(MapPointOf(cut.centre), std::move(cut.set), from);
  if (piece == nullptr) return nullptr;
  // Three draws the cut makes and does not use.
  for (int i = 0; i < 3; ++i) (void)GameRand(200, __FILE__, __LINE__);
  // The normal itself is the velocity, so its length sets the speed of the cut part.
  Launch(piece, normal, 0.01f);
  return piece;
}

int32_t Fragment::BreakBuilding(FragmentSet* set, const TW3DVector& point, const TW3DVector& normal,
                                MultiMapFixed* from) {
  if (set == nullptr) return 0;
  int32_t made = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(set->lists.size()); ++i)
    if (CutByPlane(set, i, point, normal, from) != nullptr) ++made;
  std::vector<FragmentSet::Piece> pieces = set->BreakApart(true, TW3DVector{0.0f, 0.0f, 0.0f});
  // Adds the successful cuts to the loose pieces launched here.
  return made + LaunchPieces(pieces, from);
}

void Fragment::ProcessAll() {
  StepListed(Listed(), [](GameThing* thing) {
    if (Live(thing)) static_cast<Fragment*>(thing)->ProcessTurn();
  });
}

int32_t Fragment::Count() { return Listed().count; }

int Fragment::ProcessTurn() {
  // Cleared before anything else uses it, so that Land and Archive do not follow a pointer to a
  // building that has gone.
  if (building != nullptr && !Live(building)) building = nullptr;
  if (--turnsLeft_ <= 0) Remove(false);
  return 1;
}

void Fragment::SetupPhysicsBody(TW3DPhysicsBody* body) {
  // The area is not saved; it is worked out here each time a body is built. A fragment that never
  // had a body keeps 0 and cannot pass Land's rubble test.
  area_ = 0.0f;
  struct Corner {
    TW3DVector at, normal;
  };
  std::vector<Corner> corners;
  if (set_ != nullptr && !set_->lists.empty()) {
    for (const FragmentTriangle& t : set_->lists[0].triangles) {
      area_ += t.Area();
      const TW3DVector a = t.Point(0), b = t.Point(1), c = t.Point(2);
      const TW3DVector ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
      TW3DVector n{ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
      const float len = std::sqrt(n.Dot(n));
      // A triangle without area has a zero normal, which is left as it is to avoid dividing by
      // zero; its corners then get no depth below.
      if (len > 0.0f) n = TW3DVector{n.x / len, n.y / len, n.z / len};
      for (int k = 0; k < 3; ++k) {
        const TW3DVector p = t.Point(k);
        // Corners shared by triangles are added once, matched by exact coordinates, and keep the
        // normal of the first triangle that used them.
        const bool known = std::any_of(corners.begin(), corners.end(), [&p](const Corner& o) {
          return o.at.x == p.x && o.at.y == p.y && o.at.z == p.z;
        });
        if (!known) corners.push_back(Corner{p, n});
      }
    }
  }
  // Three draws a corner for the developer's debug lines (not drawn here).
  // A body a load builds again makes none: the run that was saved made them
  // when the fragment first flew, and the loaded game must draw as it does.
  if (!GameOSFile::Loading())
    for (size_t i = 0; i < corners.size() * 3; ++i) (void)GameRand(200, __FILE__, __LINE__);
  // The lower limit keeps this value above zero when the set has no triangles.
  body->SetParameters(std::max(area_ * 30.0f, 0.01f), PhysicsConstantsRow(IsPhysical()), 1);
  body->points.clear();
  float radius = 0.0f;
  for (const Corner& c : corners) {
    // Each corner gets a second point 0.45 units behind its face. Without it a flat piece would
    // have all its points in one plane.
    const TW3DVector inward{c.at.x - 0.45f * c.normal.x, c.at.y - 0.45f * c.normal.y, c.at.z - 0.45f * c.normal.z};
    for (const TW3DVector& p : {c.at, inward}) {
      TW3DPhysicsPoint point;
      point.local = p;
      body->points.push_back(point);
      radius = std::max(radius, std::sqrt(p.Dot(p)));
    }
  }
  body->radius = radius;
  // A sliver (thin against its size) is no piece worth keeping.
  if (!(radius > 0.0f) || radius * 2.0f * 0.1f > area_ / (radius * 2.0f)) {
    // With a radius of 5, the test catches any area under 10, since 1.0 > area / 10. Removal is
    // put off because the body is still being set up, and the inertia step is skipped.
    RemoveLater();
    return;
  }
  // Needs the finished point list, so it follows the loop that fills it.
  body->ComputeInertia();
  body->SyncFromObject();
}

Object* Fragment::Land(PhysicsObject* record, int insert) {
  Object* landed = Rock::Land(record, insert);
  // The base landing may have removed this fragment, and its set with it.
  if (!Live(this)) return landed;
  auto* home = dynamic_cast<Abode*>(building);
  auto* rubble = home != nullptr && Live(home) ? static_cast<FragmentSet*>(home->GetFragmentSet()) : nullptr;
  if (set_ != nullptr && !set_->lists.empty() && area_ > kRubbleArea && rubble != nullptr && !rubble->lists.empty()) {
    // Its triangles, placed as it lies, join the building's rubble.
    TW3DVector at{0.0f, 0.0f, 0.0f};
    position.ToWorld(&at);
    at.y = LandscapeHeightAt(position.x, position.z) + position.height;
    for (FragmentTriangle t : set_->lists[0].triangles) {
      for (FragmentCorner& c : t.corner) {
        float x = c.x, y = c.y, z = c.z;
        if (display != nullptr) {
          DisplayMatrix turn = display->matrix;
          // Only the turn is wanted from the matrix; the position is added separately below and
          // would otherwise count twice.
          turn.t[0] = turn.t[1] = turn.t[2] = 0.0f;
          turn.Transform(c.x, c.y, c.z, &x, &y, &z);
        }
        c.x = at.x + x, c.y = at.y + y, c.z = at.z + z;
      }
      rubble->lists[0].triangles.push_back(t);
    }
    // Runs once all triangles are in, so that the new ones can be linked with each other as well
    // as with the old.
    rubble->lists[0].LinkNeighbours();
    Remove(false);
    return landed;
  }
  // A piece that does not join stays a separate rock until its turns run out. With the building
  // forgotten, a later landing cannot add it to the rubble.
  building = nullptr;
  if (set_ != nullptr) set_->active = 0;
  return landed;
}

void Fragment::Remove(bool deleteNow) {
  // A second call must do nothing, as the set and the list entry are already gone.
  if ((flags & kThingRemoved) != 0) return;
  Listed().RemoveAll(this);
  set_.reset();
  Rock::Remove(deleteNow);
}

void Fragment::Archive(GameArchive& ar) {
  Rock::Archive(ar);
  ar.Field(turnsLeft_);
  ar.Field(meshNumber);
  ar.Thing(building);
  int32_t present = set_ != nullptr ? 1 : 0;
  // Says whether a set follows in the file. The mesh number has to be read before the set, because
  // it selects the mesh entry the set is archived with.
  ar.Field(present);
  if (ar.Reading()) {
    if (!ar.Ok()) return;
    if (present == 0) {
      set_.reset();
      return;
    }
    set_ = std::make_unique<FragmentSet>();
  }
  // A number outside the mesh table reads as mesh 0.
  if (set_ != nullptr) set_->Archive(ar, MeshListEntry(meshNumber));
}
