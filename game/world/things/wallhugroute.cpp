/*
 * Steers walkers round obstacles, each treated as a circle on the ground. FindNextObstacle looks
 * along a walker's velocity for the first circle it would enter, and PlanOrbit leads it round that
 * circle until another circle or the destination is reached. WallHugRoute holds the walker's
 * present circle, and the registries hold the walkers of each circle; SetObstacle must make every
 * such change so that the two agree. When a shape dies, the release hook uses that register to
 * send its walkers searching again before the shape is gone.
 */
#include "game/world/things/wallhugroute.h"

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/fixed.h"
#include "game/world/things/mobilewallhug.h"

namespace {

// A cell is 65536 map units, so this makes it 10 world units wide.
constexpr float kMapPerWorld = 6553.6f;
float ToWorld(int32_t v) { return static_cast<float>(v) / kMapPerWorld; }
int32_t ToMap(float v) { return static_cast<int32_t>(v * kMapPerWorld); }

// Walkers ordered by their game-heap offsets (the unique id only separates
// things outside the heap, which the game never makes).
struct ByHeapOffset {
  // The order decides who is released first and who is taken first from the pending set. Offsets
  // within the heap do not depend on where the heap lies in memory, as raw addresses would.
  bool operator()(const MobileWallHug* a, const MobileWallHug* b) const {
    const int32_t oa = HeapOffsetOf(a), ob = HeapOffsetOf(b);
    if (oa != ob) return oa < ob;
    return a->uniqueId < b->uniqueId;
  }
};
using WalkerSet = std::set<MobileWallHug*, ByHeapOffset>;

// Walkers are held here by bare pointer, so a walker must be out of all these sets before it is
// deleted; WallHugRoute::Reset takes it out.
struct Registries {
  // Looked up by shape only, never walked across shapes.
  std::map<const CollisionShape*, WalkerSet> users;
  // Leave distances kept outside the route, whose own field then holds kLeaveDistanceInMap as a
  // marker.
  std::map<MobileWallHug*, int32_t, ByHeapOffset> overflow;
  WalkerSet pending;
  WalkerSet lookedAhead;
  // Keyed by grid coordinates (x in the high half, then z).
  std::map<uint32_t, CollisionShape*> water;
  // The same circles as in water, kept by address so that IsWaterCircle needs no search by cell.
  std::set<const CollisionShape*> waterShapes;
  bool hookInstalled = false;
  // The shape now being released; GatherCandidates passes it over.
  const CollisionShape* dying = nullptr;
  // The orbit search depth each way.
  int32_t depth[2] = {3, 3};
  ~Registries() {
    // Program exit: the circles go without the hook (the walkers went first).
    SetCollisionShapeReleaseHook(nullptr);
    for (auto& [key, shape] : water) delete shape;
  }
};

// The game's registries.
const PerGame<Registries> kRegistries;
Registries& R() { return *kRegistries; }

void InstallHook() {
  // Runs when the first circle gets a user or the first water circle is made; before that there is
  // nothing to release.
  if (R().hookInstalled) return;
  SetCollisionShapeReleaseHook(&wallhug::ForgetObstacle);
  R().hookInstalled = true;
}

uint32_t GridKey(int32_t cellX, int32_t cellZ) {
  // Takes the cell's middle in eighths of a cell: cell (3, 5) gives 28 and 44, so the key is
  // 0x001C002C. The cut to 16 bits makes cell -1 and cell 65535 share a key, and CellOf gives
  // 65535 for a place just below 0.
  const uint32_t gx = static_cast<uint16_t>(cellX * 8 + 4);
  const uint32_t gz = static_cast<uint16_t>(cellZ * 8 + 4);
  return (gx << 16) | gz;
}

// The unsigned shift keeps a negative place off the map: -1 becomes cell 65535, not 0.
int32_t CellOf(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) >> 16); }

}  // namespace

// ---------------------------------------------------------------- candidates

namespace wallhug {

namespace detail {
const PerGame<WalkerFlags> kFlags;
}  // namespace detail

// The owner is null for water, which belongs to no thing.
struct Candidate {
  const CollisionShape* shape;
  Object* owner;
  bool water;
};

// The obstacles near a position: the circles of the fixed things of its
// cell (each sub-shape of a row), its own cell when water, then the water
// cells among the eight neighbours in a fixed order.
void GatherCandidates(const MapCoords& q, std::vector<Candidate>* out) {
  out->clear();
  // Fixed things are taken from the probe's own cell only, while water is also taken from the
  // cells around it. Without a map the water part still runs.
  const int32_t cx = CellOf(q.x), cz = CellOf(q.z);
  if (GMap* map = TheGameMap(); map != nullptr) {
    if (MapCell* cell = map->GetCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz)); cell != nullptr) {
      for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
        // Fields and fish farms are walked across, never round (a fish
        // farm's door is its middle: its fishermen walk into it).
        if (dynamic_cast<Field*>(o) != nullptr || dynamic_cast<FishFarm*>(o) != nullptr) continue;
        const CollisionShape* shape = o->GetCollisionShape();
        if (shape == nullptr || shape == R().dying) continue;
        // A row is offered circle by circle, so a walker hugs one circle of it and never the row
        // as a whole.
        if (shape->subShapes != nullptr) {
          for (int32_t i = 0; i < shape->subShapes->Count(); ++i) {
            const CollisionShape* sub = shape->subShapes->At(i);
            if (sub != R().dying) out->push_back({sub, o, false});
          }
        } else {
          out->push_back({shape, o, false});
        }
      }
    }
  }
  // The order counts: FindNextObstacle keeps the earlier of two candidates that are equally near.
  static constexpr int8_t kNeighbours[9][2] = {{0, 0},   {1, 0},   {-1, 0}, {0, 1}, {0, -1},
                                               {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& n : kNeighbours) {
    const int32_t x = cx + n[0], z = cz + n[1];
    if (!IsWaterCell(x, z)) continue;
    CollisionShape* circle = WaterCircle(x, z, q.height);
    if (circle != R().dying) out->push_back({circle, nullptr, true});
  }
}

bool IsWaterCell(int32_t cellX, int32_t cellZ) {
  // Everything off the map counts as water, so the map's edge turns walkers like a shore. The test
  // for negative values must come before the casts.
  if (cellX < 0 || cellZ < 0 || static_cast<uint32_t>(cellX) >= MapRowCount() ||
      static_cast<uint32_t>(cellZ) >= MapRowLength())
    return true;
  LandscapeCell cell;
  if (!LandscapeCellAt(static_cast<uint32_t>(cellX), static_cast<uint32_t>(cellZ), &cell)) return true;
  return (cell.flags & kLandCellWater) != 0;
}

CollisionShape* WaterCircle(int32_t cellX, int32_t cellZ, float heightOffset) {
  Registries& r = R();
  const uint32_t key = GridKey(cellX, cellZ);
  // A cached circle keeps the height of its first request, and a later height offset has no
  // effect. The searches here use only x, z and the radius.
  if (auto it = r.water.find(key); it != r.water.end()) return it->second;
  // Adds half a cell to reach the middle: cell 3 gives 229376 map units, which is 35 world units.
  const int32_t mx = static_cast<int32_t>((static_cast<uint32_t>(cellX) << 16) | 0x8000u);
  const int32_t mz = static_cast<int32_t>((static_cast<uint32_t>(cellZ) << 16) | 0x8000u);
  auto* circle = new CollisionShape();
  circle->InitSphere(kWaterCircleRadius, ToWorld(mx), LandscapeHeightAt(mx, mz) + heightOffset, ToWorld(mz));
  r.water.emplace(key, circle);
  r.waterShapes.insert(circle);
  InstallHook();
  return circle;
}

bool IsWaterCircle(const CollisionShape* shape) { return R().waterShapes.count(shape) != 0; }

void ClearWaterCircles() {
  Registries& r = R();
  // Each circle's destruction runs the hook, which may look circles up:
  // take the cache out first.
  std::map<uint32_t, CollisionShape*> circles;
  // A walker released by a deletion searches again and may make a new water circle. That one goes
  // into r.water, not into the map being walked below.
  circles.swap(r.water);
  for (auto& [key, shape] : circles) {
    delete shape;
    r.waterShapes.erase(shape);
  }
  r.waterShapes.clear();
}

void ClearWalkerRegistries() {
  // The circles must go while the user sets still exist. With the sets cleared first, the hook
  // would find no users and the walkers would keep pointers to deleted circles.
  ClearWaterCircles();
  Registries& r = R();
  r.users.clear();
  r.overflow.clear();
  r.pending.clear();
  r.lookedAhead.clear();
  Flags().contact = 0;
  Flags().simulating = 0;
}

int32_t UserCount(const CollisionShape* shape) {
  auto it = R().users.find(shape);
  return it == R().users.end() ? 0 : static_cast<int32_t>(it->second.size());
}

bool IsUserOf(const CollisionShape* shape, const MobileWallHug* walker) {
  auto it = R().users.find(shape);
  return it != R().users.end() && it->second.count(const_cast<MobileWallHug*>(walker)) != 0;
}

// Asking creates an entry of 0 for a walker that has none, after which HasOverflowLeaveDistance
// answers true for it.
int32_t OverflowLeaveDistance(MobileWallHug* walker) { return R().overflow[walker]; }
void SetOverflowLeaveDistance(MobileWallHug* walker, int32_t value) { R().overflow[walker] = value; }
bool EraseOverflowLeaveDistance(MobileWallHug* walker) { return R().overflow.erase(walker) != 0; }
bool HasOverflowLeaveDistance(const MobileWallHug* walker) {
  return R().overflow.count(const_cast<MobileWallHug*>(walker)) != 0;
}
int32_t OverflowCount() { return static_cast<int32_t>(R().overflow.size()); }

void AddPending(MobileWallHug* walker) { R().pending.insert(walker); }
bool IsPending(const MobileWallHug* walker) { return R().pending.count(const_cast<MobileWallHug*>(walker)) != 0; }
MobileWallHug* TakeFirstPending() {
  Registries& r = R();
  if (r.pending.empty()) return nullptr;
  // Takes the walker with the lowest heap offset, not the one that has waited longest, and unlists
  // it before returning it.
  MobileWallHug* w = *r.pending.begin();
  r.pending.erase(r.pending.begin());
  return w;
}
void RemovePending(MobileWallHug* walker) { R().pending.erase(walker); }
int32_t PendingCount() { return static_cast<int32_t>(R().pending.size()); }
void AddLookedAhead(MobileWallHug* walker) { R().lookedAhead.insert(walker); }
void RemoveLookedAhead(MobileWallHug* walker) { R().lookedAhead.erase(walker); }
bool IsLookedAhead(const MobileWallHug* walker) {
  return R().lookedAhead.count(const_cast<MobileWallHug*>(walker)) != 0;
}

// ---------------------------------------------------------------- removal

namespace {

// Every user of one shape searches anew (the dying shape, or the whole row
// it belongs to, is never found meanwhile).
void ReleaseUsers(Registries& r, CollisionShape* shape) {
  if (r.users.find(shape) == r.users.end()) return;
  for (;;) {
    // Looked up afresh on each round: letting go of the shape changes the set, and SetObstacle
    // erases the entry once its last walker has left, so no iterator may be kept.
    auto it = r.users.find(shape);
    if (it == r.users.end() || it->second.empty()) break;
    MobileWallHug* w = *it->second.begin();
    switch (w->movementState) {
      case kHugRoute:
      case kHugRouteCw:
      case kHugRouteAcw:
        // FindNextObstacle starts by letting go of the present obstacle, which takes the walker
        // out of this set.
        w->FindNextObstacle(w->position);
        break;
      case kHugCircleCw:
        // The circle being rounded is going, so the walker heads for its target again. It keeps
        // its turning direction in the new state, and the aim must come before the search, which
        // follows the velocity.
        w->AimAtTarget();
        w->movementState = kHugRouteCw;
        w->FindNextObstacle(w->position);
        break;
      case kHugCircleAcw:
        w->AimAtTarget();
        w->movementState = kHugRouteAcw;
        w->FindNextObstacle(w->position);
        break;
      case kHugLeaveAcw:
      case kHugLeaveCw:
        w->AimAtTarget();
        // The old state is read before it is replaced, so a clockwise leave becomes a clockwise
        // route.
        w->movementState = w->movementState == kHugLeaveCw ? kHugRouteCw : kHugRouteAcw;
        w->FindNextObstacle(w->position);
        w->route.SetObstacle(nullptr, w);
        break;
      default:
        w->route.SetObstacle(nullptr, w);
        break;
    }
    // The loop ends only when the set is empty, so a walker still holding the shape is made to let
    // go.
    if (w->route.obstacle == shape) w->route.SetObstacle(nullptr, w);
  }
  r.users.erase(shape);
}

}  // namespace

void ForgetObstacle(CollisionShape* shape) {
  Registries& r = R();
  // The dying shape is never found again while its users search anew (a
  // shape rebuilt while its thing stays in the map would otherwise come back).
  // A row goes whole: the users of each of its circles let go while every
  // circle still lives, and no circle of the row is found meanwhile.
  const CollisionShape* wasDying = R().dying;
  R().dying = shape;
  if (shape->subShapes != nullptr)
    for (int32_t i = 0; i < shape->subShapes->Count(); ++i) ReleaseUsers(r, shape->subShapes->At(i));
  ReleaseUsers(r, shape);
  // Restores the former mark instead of clearing it, so a release nested in another leaves the
  // outer shape hidden.
  R().dying = wasDying;
}

namespace {

// A row yields its circles and not itself; a missing shape yields nothing, so it overlaps nothing.
void ForEachCircle(const CollisionShape* shape, std::vector<const CollisionShape*>* out) {
  if (shape == nullptr) return;
  if (shape->subShapes != nullptr) {
    for (int32_t i = 0; i < shape->subShapes->Count(); ++i) out->push_back(shape->subShapes->At(i));
  } else {
    out->push_back(shape);
  }
}

}  // namespace

bool ShapesOverlap(Object* a, Object* b) {
  std::vector<const CollisionShape*> ca, cb;
  ForEachCircle(a->GetCollisionShape(), &ca);
  ForEachCircle(b->GetCollisionShape(), &cb);
  for (const CollisionShape* p : ca) {
    for (const CollisionShape* q : cb) {
      const float dx = q->x - p->x, dz = q->z - p->z, rr = p->radius + q->radius;
      // Compares squares and ignores height. Circles that only touch do not overlap: radii 3 and 4
      // with centres 7 apart give 49 against 49.
      if (rr * rr > dx * dx + dz * dz) return true;
    }
  }
  return false;
}

void OnMultiMapFixedRemoved(MultiMapFixed* thing) {
  GMap* map = TheGameMap();
  // Grows while the loop below walks it, until it holds every thing joined to the first through a
  // chain of overlaps. The index stays valid when the vector moves its storage, as an iterator
  // would not. The thing must still have its links and its shape here.
  std::vector<MultiMapFixed*> cluster{thing};
  for (size_t i = 0; i < cluster.size(); ++i) {
    MultiMapFixed* m = cluster[i];
    // Kept for one member only: a thing that misses this member may still overlap a later one.
    std::vector<MultiMapFixed*> rejected;
    for (int32_t k = 0; map != nullptr && k < m->linkCount; ++k) {
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(m->links[k].row), static_cast<uint32_t>(m->links[k].column));
      if (cell == nullptr) continue;
      for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
        MultiMapFixed* other = o->AsMultiMapFixed();
        if (other == nullptr) continue;
        bool seen = false;
        // A thing that covers several cells turns up in each, so those already judged are skipped.
        for (MultiMapFixed* c : cluster) seen = seen || c == other;
        for (MultiMapFixed* c : rejected) seen = seen || c == other;
        if (seen) continue;
        if (ShapesOverlap(m, other)) {
          cluster.push_back(other);
        } else {
          rejected.push_back(other);
        }
      }
    }
  }
  Registries& r = R();
  for (MultiMapFixed* m : cluster) {
    std::vector<const CollisionShape*> circles;
    ForEachCircle(m->GetCollisionShape(), &circles);
    for (const CollisionShape* c : circles) {
      auto it = r.users.find(c);
      if (it == r.users.end()) continue;
      for (MobileWallHug* w : it->second) {
        // The marker and the entry belong together: the marker says that the distance is in the
        // overflow map, where it is the largest there is.
        w->route.leaveDistance = kLeaveDistanceInMap;
        r.overflow[w] = INT_MAX;
      }
    }
  }
}

// ---------------------------------------------------------------- arc cosine

namespace {

// asin for |y| <= 0.5 by its series (terms fall by at least 4x each).
double AsinSmall(double y) {
  const double y2 = y * y;
  double term = y, sum = y;
  for (int n = 0; n < 30; ++n) {
    const double k = static_cast<double>(2 * n + 1);
    // Makes each term from the one before: y, then y cubed over 6, then 3/40 of the fifth power.
    term = term * y2 * (k * k) / ((k + 1.0) * (k + 2.0));
    sum = sum + term;
  }
  return sum;
}

}  // namespace

float GameAcos(float x) {
  constexpr double kPi = 3.14159265358979323846;
  double v = static_cast<double>(x);
  // Written as a negated test so that a NaN also becomes -1 and gives pi.
  if (!(v > -1.0)) v = -1.0;
  if (v > 1.0) v = 1.0;
  // Half-angle forms keep the series argument at 0.5 or less, where it converges quickly. For 0.6
  // the argument is the root of 0.2, about 0.447, and the result is about 0.927.
  if (v > 0.5) return static_cast<float>(2.0 * AsinSmall(std::sqrt((1.0 - v) * 0.5)));
  if (v < -0.5) return static_cast<float>(kPi - 2.0 * AsinSmall(std::sqrt((1.0 + v) * 0.5)));
  return static_cast<float>(kPi * 0.5 - AsinSmall(v));
}

}  // namespace wallhug

// ---------------------------------------------------------------- route

void WallHugRoute::Init() {
  // Overwrites the fields without leaving a user set or freeing the loaded form, so it suits only
  // a new route; one in use needs Reset. The value 255 means that no obstacle is ahead.
  obstacle = nullptr;
  loaded = nullptr;
  stepsToObstacle = 255;
  leaveDistance = 0;
}

void WallHugRoute::SetObstacle(CollisionShape* shape, MobileWallHug* walker, bool force) {
  // Keeps the rule that a walker is in a shape's user set exactly while the shape is its obstacle.
  // The old set is left first, whatever follows.
  Registries& r = R();
  if (obstacle != nullptr) {
    auto it = r.users.find(obstacle);
    if (it != r.users.end()) {
      it->second.erase(walker);
      if (it->second.empty()) r.users.erase(it);
    }
  }
  // ResolveAfterLoad passes force, so its obstacle is set even if the load is still running.
  if (!force && GameOSFile::Loading()) {
    // Shapes may still be rebuilt while the load runs: the walker keeps the
    // saved form and is in no user set until it is resolved.
    obstacle = nullptr;
    if (shape == nullptr) {
      delete loaded;
      loaded = nullptr;
      return;
    }
    if (loaded == nullptr) {
      loaded = new ObstacleRef();
      // Asked for only when a new form is made; later changes during the load overwrite that form.
      MobileWallHug::AwaitObstacle(walker);
    }
    *loaded = ObstacleRef::FromShape(shape);
    return;
  }
  if (shape != nullptr) {
    // The hook has to stand before a walker holds a shape, or the shape could die without the
    // walker being told.
    InstallHook();
    r.users[shape].insert(walker);
  }
  obstacle = shape;
}

void WallHugRoute::Reset(MobileWallHug* walker) {
  SetObstacle(nullptr, walker);
  Registries& r = R();
  r.overflow.erase(walker);
  r.pending.erase(walker);
  r.lookedAhead.erase(walker);
  // The overflow entry is gone by now, so the marker would point at nothing. An ordinary distance
  // is left as it is.
  if (leaveDistance == kLeaveDistanceInMap) leaveDistance = 0;
  stepsToObstacle = 255;
  delete loaded;
  loaded = nullptr;
}

void WallHugRoute::ResolveAfterLoad(MobileWallHug* walker) {
  // The form is taken out of the route before anything else, and it is deleted at the end. A
  // walker whose form was dropped during the load stops at the null test.
  ObstacleRef* ref = loaded;
  loaded = nullptr;
  obstacle = nullptr;
  if (ref == nullptr) return;
  CollisionShape* shape = nullptr;
  // An owner that no longer has a shape leaves the walker without an obstacle.
  if (ref->owner != nullptr) {
    if (const CollisionShape* whole = ref->owner->GetCollisionShape(); whole != nullptr) {
      if (whole->subShapes == nullptr) {
        shape = const_cast<CollisionShape*>(whole);
      } else if (whole->subShapes->Count() > 0) {
        // The saved circle of the row; the row's last when the index is out of range.
        const int32_t n = whole->subShapes->Count();
        shape = whole->subShapes->At(ref->index >= 0 && ref->index < n ? ref->index : n - 1);
      }
    }
  } else if (ref->index == 1) {
    // The form without an owner: the circle is found, or made, from the cell under the saved
    // centre.
    shape = wallhug::WaterCircle(CellOf(ref->x), CellOf(ref->z), static_cast<float>(ref->height));
  }
  SetObstacle(shape, walker, true);
  delete ref;
}

ObstacleRef ObstacleRef::FromShape(const CollisionShape* shape) {
  ObstacleRef out;
  if (shape == nullptr) return out;
  const int32_t mx = ToMap(shape->x), mz = ToMap(shape->z);
  if (GMap* map = TheGameMap(); map != nullptr) {
    // The owner is sought from the cell under the shape's centre outward, nine cells in all. The
    // index is -1 for a thing's whole shape, otherwise the circle's place in its row.
    int32_t x = CellOf(mx), z = CellOf(mz);
    int32_t leg = 1, dir = 0, done = 0;
    for (int32_t visited = 0; visited < 9;) {
      if (MapCell* cell = map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z)); cell != nullptr) {
        for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
          const CollisionShape* whole = o->GetCollisionShape();
          if (whole == nullptr) continue;
          if (whole == shape) {
            out.owner = o;
            out.index = -1;
            return out;
          }
          if (whole->subShapes != nullptr) {
            for (int32_t i = 0; i < whole->subShapes->Count(); ++i) {
              if (whole->subShapes->At(i) == shape) {
                out.owner = o;
                out.index = i;
                return out;
              }
            }
          }
        }
      }
      ++visited;
      // The square spiral: legs of 1, 1, 2, 2, ... cells along +x, +z, -x, -z.
      x += SpiralDirections[dir].dx;
      z += SpiralDirections[dir].dz;
      // From (0, 0) the walk goes to (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1)
      // and (1, -1), which is the full square of three by three.
      if (++done == leg) {
        done = 0;
        dir = (dir + 1) & 3;
        if (dir == 0 || dir == 2) ++leg;
      }
    }
  }
  // No thing owns the shape, so it is saved by its centre; index 1 tells ResolveAfterLoad to ask
  // WaterCircle for it.
  out.owner = nullptr;
  out.index = 1;
  out.x = mx;
  out.z = mz;
  out.height = 0;
  return out;
}

// ---------------------------------------------------------------- search

int MobileWallHug::FindNextObstacle(const MapCoords& probe) {
  float ux = ToWorld(velocityX), uz = ToWorld(velocityZ);
  // The length of one step in world units; dividing by it makes (ux, uz) a unit vector. A standing
  // walker gets no direction and finds nothing.
  const float m = std::sqrt(ux * ux + uz * uz);
  if (m > 0.0f) {
    ux = ux / m;
    uz = uz / m;
  } else {
    ux = uz = 0.0f;
  }
  // Letting go comes first, so each way out without a hit leaves no obstacle; ReleaseUsers relies
  // on this.
  route.SetObstacle(nullptr, this);
  // Keeps its storage between calls, so a search must not start inside another.
  static std::vector<wallhug::Candidate> candidates;
  wallhug::GatherCandidates(probe, &candidates);
  const float sx = ToWorld(probe.x), sz = ToWorld(probe.z);
  const wallhug::Candidate* best = nullptr;
  float bestEntry = kNoHit;
  for (const wallhug::Candidate& c : candidates) {
    const float dx = c.shape->x - sx, dz = c.shape->z - sz, radius = c.shape->radius;
    // How far along the heading the circle's centre lies. For a centre 10 ahead and 3 aside with
    // radius 5, t is 10, disc is 25 - 109 + 100 = 16 and the entry is 10 - 4 = 6.
    const float t = ux * dx + uz * dz;
    const float disc = radius * radius - (dx * dx + dz * dz) + t * t;
    // A path that misses the circle or just touches it does not count.
    if (!(disc > 0.0f)) continue;
    const float entry = t - std::sqrt(disc);
    // Drops circles behind the walker and those it is already well inside, but lets it stand up to
    // 0.2 past the rim.
    if (entry < -0.2f) continue;
    if (best == nullptr || entry < bestEntry) {
      best = &c;
      bestEntry = entry;
    }
  }
  if (best == nullptr || bestEntry == kNoHit || !(m > 0.0f)) {
    route.stepsToObstacle = 255;
    return 1;
  }
  // Turns the distance into steps: an entry at 6 with steps of 0.5 is 12 steps away.
  float n = bestEntry / m;
  if (n > 255.0f) {
    route.stepsToObstacle = 255;
    return 1;
  }
  if (n < 0.0f) n = 0.0f;
  route.stepsToObstacle = static_cast<uint8_t>(static_cast<int32_t>(n));
  // Exactly 255 steps reads as no obstacle, so no circle is held for it.
  if (route.stepsToObstacle != 255) route.SetObstacle(const_cast<CollisionShape*>(best->shape), this);
  return 1;
}

// ---------------------------------------------------------------- orbits

namespace {

// A direction in the ground plane compared by its angle from a reference,
// measured in the planner's direction.
struct Angular {
  // Orders directions by the sign of cross products, without computing an angle.
  float rx, rz;  // reference
  float sign;    // +1 anticlockwise, -1 clockwise
  float Cross(float ax, float az, float bx, float bz) const { return sign * (ax * bz - az * bx); }
  bool InFirstHalf(float x, float z) const { return Cross(rx, rz, x, z) >= 0.0f; }
  bool Before(float ax, float az, float bx, float bz) const {
    // The half turn that starts at the reference comes first. With reference (1, 0) and sign +1,
    // (0, 1) lies in it and (0, -1) does not, so (0, 1) is before; sign -1 reverses this.
    const bool ha = InFirstHalf(ax, az), hb = InFirstHalf(bx, bz);
    if (ha != hb) return ha;
    return Cross(ax, az, bx, bz) > 0.0f;
  }
};

// Where another circle cuts the one being rounded, seen from the centre of the latter. Until
// MakeExact runs, the current and key directions only bracket the crossing, which spares a square
// root where the order is plain.
struct Crossing {
  float curX = 0, curZ = 0;  // current direction
  float keyX = 0, keyZ = 0;  // key direction
  float dx = 0, dz = 0, nx = 0, nz = 0;
  float a = 0, d2MinusA2 = 0, D2 = 0;
  bool exact = false;
  bool lookAhead = false;
  bool destination = false;
  bool water = false;
  CollisionShape* shape = nullptr;
  void MakeExact() {
    if (exact) return;
    // For radii of 5 and centres 6 apart, with d at (6, 0), a is 3.6 and s is 4.8. Anticlockwise
    // this gives (21.6, -28.8), which points at the crossing (3, -4). The result is a direction,
    // not a unit vector.
    const float s = std::sqrt(d2MinusA2);
    curX = keyX = a * dx + s * nx;
    curZ = keyZ = a * dz + s * nz;
    exact = true;
  }
};

}  // namespace

int MobileWallHug::PlanOrbitAnticlockwise(const MapCoords& probe) { return PlanOrbit(probe, 1); }
int MobileWallHug::PlanOrbitClockwise(const MapCoords& probe) { return PlanOrbit(probe, -1); }

int MobileWallHug::PlanOrbit(const MapCoords& probe, int direction) {
  const CollisionShape* o = route.obstacle;
  if (o == nullptr) return 1;
  // Counts down the nested calls of one direction: from 3 the first call leaves 2, the second 1
  // and the third 0, where the chain stops.
  int32_t& depth = R().depth[direction > 0 ? 0 : 1];
  --depth;
  // Gives the level back on every way out, including the early returns below.
  struct Restore {
    int32_t& d;
    ~Restore() { ++d; }
  } restore{depth};

  const float sign = direction > 0 ? 1.0f : -1.0f;
  const float cx = o->x, cz = o->z, radius = o->radius;
  const float refX = ToWorld(position.x) - cx, refZ = ToWorld(position.z) - cz;
  const float refLength = std::sqrt(refX * refX + refZ * refZ);
  // Zero at nine tenths of the radius, 0.1 on the rim and growing outward; it sets the bend toward
  // the centre at the end.
  const float k = refLength / radius - 0.9f;
  float uhx = 0.0f, uhz = 0.0f;
  if (refLength > 0.0f) {
    uhx = refX / refLength;
    uhz = refZ / refLength;
  }
  const int32_t cmx = ToMap(cx), cmz = ToMap(cz);
  // Subtracted as whole map units before the conversion, which keeps the fine digits that large
  // floats would lose.
  const float ddx = ToWorld(destination.x - cmx), ddz = ToWorld(destination.z - cmz);
  const bool inside = ddx * ddx + ddz * ddz < radius * radius;

  static std::vector<wallhug::Candidate> candidates;
  wallhug::GatherCandidates(probe, &candidates);

  const Angular angular{refX, refZ, sign};
  bool found = false;
  Crossing best;
  if (inside) {
    // The destination's direction, a tenth of a degree short of it.
    float vx = ddx, vz = ddz;
    // A destination at the very centre has no direction, so the walker's own is used.
    if (vx == 0.0f && vz == 0.0f) {
      vx = uhx;
      vz = uhz;
    }
    const float c = 0.99999845f, s = 0.0017453284f;
    best.destination = true;
    best.exact = true;
    best.curX = best.keyX = vx * c + sign * vz * s;
    best.curZ = best.keyZ = -sign * vx * s + vz * c;
    found = true;
  }
  if (candidates.empty() && !inside) {
    route.stepsToObstacle = 255;
  } else {
    for (const wallhug::Candidate& cand : candidates) {
      const CollisionShape* other = cand.shape;
      if (other == o) continue;
      Crossing x;
      x.dx = other->x - cx;
      x.dz = other->z - cz;
      x.D2 = x.dx * x.dx + x.dz * x.dz;
      const float r = other->radius;
      // Scaled so that a over the length of d is the cosine of the angle between d and the
      // crossing.
      x.a = (x.D2 + radius * radius - r * r) / (2.0f * radius);
      x.d2MinusA2 = x.D2 - x.a * x.a;
      // Not above 0 when the circles do not cut each other, being apart, just touching or one
      // within the other.
      if (!(x.d2MinusA2 > 0.0f)) continue;
      // n: d turned a quarter turn against the planner's direction.
      x.nx = direction > 0 ? x.dz : -x.dz;
      x.nz = direction > 0 ? -x.dx : x.dx;
      const float ke = r <= radius ? r / radius : 1.0f;
      x.keyX = x.dx;
      x.keyZ = x.dz;
      x.curX = x.dx + ke * x.nx;
      x.curZ = x.dz + ke * x.nz;
      x.water = cand.water;
      x.lookAhead = cand.water || (cand.owner != nullptr && cand.owner->AsksLookAhead() != 0);
      x.shape = const_cast<CollisionShape*>(other);
      // The key coming before the current direction means that the bracket spans the reference,
      // where the order starts over, so it is settled at once.
      if (angular.Before(x.keyX, x.keyZ, x.curX, x.curZ)) x.MakeExact();
      if (!found) {
        best = x;
        found = true;
        continue;
      }
      bool wins;
      // Brackets that do not overlap settle the order as they are; otherwise both crossings are
      // made exact and compared.
      if (angular.Before(x.keyX, x.keyZ, best.curX, best.curZ)) {
        wins = true;
      } else if (angular.Before(best.keyX, best.keyZ, x.curX, x.curZ)) {
        wins = false;
      } else {
        x.MakeExact();
        best.MakeExact();
        wins = angular.Before(x.curX, x.curZ, best.curX, best.curZ);
      }
      // Water never displaces the destination, while a solid circle met earlier does. On a tie the
      // earlier candidate stays.
      if (wins && !(x.water && best.destination)) best = x;
    }
    if (!found) {
      route.stepsToObstacle = 255;
    } else {
      best.MakeExact();
      if (inside && !best.destination) {
        // The far crossing: where the orbit leaves the other circle, the
        // crossing turned on by twice its angle from d.
        const float dLen = std::sqrt(best.D2);
        // For the crossing at (0.6, -0.8), cosPhi is 0.6 and sinPhi 0.8, so c2 is -0.28 and s2 is
        // 0.96, and the turn leads to (0.6, 0.8) on the other side of d.
        const float cosPhi = best.a / dLen, sinPhi = std::sqrt(best.d2MinusA2) / dLen;
        const float c2 = 2.0f * cosPhi * cosPhi - 1.0f, s2 = sign * 2.0f * sinPhi * cosPhi;
        const float fx = best.curX * c2 - best.curZ * s2, fz = best.curX * s2 + best.curZ * c2;
        float vx = ddx, vz = ddz;
        if (vx == 0.0f && vz == 0.0f) {
          vx = uhx;
          vz = uhz;
        }
        const float c = 0.99999845f, s = 0.0017453284f;
        const float tx = vx * c + sign * vz * s, tz = -sign * vx * s + vz * c;
        // The destination comes before the far crossing, so it lies on the stretch the other
        // circle covers and is taken in place of that circle.
        if (angular.Before(tx, tz, fx, fz)) {
          best = Crossing();
          best.destination = true;
          best.exact = true;
          best.curX = best.keyX = tx;
          best.curZ = best.keyZ = tz;
        }
      }
      const float bl = std::sqrt(best.curX * best.curX + best.curZ * best.curZ);
      const float bx = bl > 0.0f ? best.curX / bl : 0.0f, bz = bl > 0.0f ? best.curZ / bl : 0.0f;
      // The arc cosine gives at most half a turn; the cross product below tells on which side the
      // point lies. A quarter turn to the wrong side thus becomes three quarters in the planner's
      // direction.
      float theta = wallhug::GameAcos(uhx * bx + uhz * bz);
      const float cross = uhx * bz - uhz * bx;
      if ((direction > 0 && cross < 0.0f) || (direction < 0 && cross > 0.0f)) theta = 6.2831853f - theta;
      const float stepLength = static_cast<float>(speed) * 10.0f * 1.5f;
      // Arc length over one and a half times the speed: an arc of 3 units at speed 1000 gives
      // 196608 / 15000, about 13 steps. A speed of 0 gives kNoHit.
      const float n = stepLength > 0.0f ? theta * radius * 65536.0f / stepLength : kNoHit;
      if (n > 255.0f) {
        route.stepsToObstacle = 255;
      } else if (n < 1.0f) {
        // The destination's direction is reached, so the walker leaves the circle: it aims at the
        // target, drops its route and goes direct.
        if (best.destination) {
          AimAtTarget();
          reaimCountdown = 16;
          route.Reset(this);
          movementState = kHugDirect;
          return 1;
        }
        wallhug::Flags().contact = best.lookAhead ? 1 : 0;
        // The crossing is reached, so the other circle becomes the obstacle and is planned round
        // at once from the same probe.
        route.SetObstacle(best.shape, this);
        if (depth > 0) return PlanOrbit(probe, direction);
        // The chain has used its levels: the walker keeps its heading and gets ten steps on the
        // new circle.
        route.stepsToObstacle = 10;
        return 1;
      } else if (n < 4.0f) {
        // Fewer than four steps count as none left; larger counts are cut to a whole number.
        route.stepsToObstacle = 0;
      } else {
        route.stepsToObstacle = static_cast<uint8_t>(static_cast<int32_t>(n));
      }
    }
  }
  // Tail: along the tangent, turned toward the centre when beyond 0.9 R.
  const int32_t toCentre = MapAngle(position, MapCoords(cmx, cmz));
  // A full turn is 2048, so 512 is a quarter and the heading starts on the tangent. On the rim the
  // bend is 6, about one degree; at twice the radius it is 70, about twelve. Inside nine tenths it
  // turns negative and leads outward.
  const int32_t bend = static_cast<int32_t>(64.0f * k);
  const int32_t h = direction > 0 ? toCentre - 512 + bend : toCentre + 512 - bend;
  // The mask brings a negative heading back into range: -12 becomes 2036.
  SetHeadingIndex(h & 0x7FF);
  UpdateVelocity();
  return 1;
}
