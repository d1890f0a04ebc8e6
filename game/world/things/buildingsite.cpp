/*
 * Runs the work on a building that is going up or under repair: where builders stand, how much
 * wood is wanted and where it lies. A site starts from an existing building or from a plan that
 * builds one, and the two then point at each other. Questions about the building go through
 * GetBuilding, which gives null once the building is inactive, and the callers then answer zero or
 * nothing. The base class keeps the ring of standing points, the builders and the scaffolds; the
 * standard site adds one wood pile, the citadel site six, and the workshop site passes wood
 * straight to its building. Remove undoes these links in a fixed order, asking for the town before
 * the building is let go.
 */
#include "game/world/things/buildingsite.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/living.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kSitePi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// The ring code counts on 128 points: this step, the 128 in GetRingPoint and the 0.0078125 (1 /
// 128) in StepRingPoint must change together with kRingPoints. The index masks also need it to be
// a power of two.
constexpr float kRingStep = 0.049087387f;  // 2 pi / 128
// World units between map units (65536 a cell of 10).
constexpr float kMapPerWorld = 6553.6f;
// A villager nearer than this to the building fetches wood only for an empty site.
constexpr float kNearBuilding = 50.0f;

// Plain pointers, not ownership: a site takes its own entry out in Remove and again in its
// destructor.
struct SiteLists {
  std::vector<BuildingSite*> repair;
};
const PerGame<SiteLists> kSites;

// Converting NaN or an out-of-range float to int is undefined in C++, so NaN gives 0 and the rest
// are held at the ends. 2147483520 is the largest float below 2 to the 31st.
int32_t Trunc(float v) {
  // Out-of-range values (a site of a huge building) are held at the int range.
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v > 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

float WorldDistance(const MapCoords& a, const MapCoords& b) { return a.Distance(b); }

MapCoords Offset(const MapCoords& from, float angle, float distance) {
  MapCoords to = from;
  to.Add(MapOffsetByAngle(angle, distance));
  // The copied height belongs to the starting point, not to the new spot.
  to.height = 0.0f;
  return to;
}

// The kind's wood for a building of scale 1 (the object record's wood cost).
float WoodCostOf(GObjectInfo* info) {
  if (info == nullptr) return 0.0f;
  // A cost of zero or less counts as no wood, so GetWoodNeeded is then zero too.
  const int32_t cost = info->own.I32(204);
  return cost > 0 ? static_cast<float>(static_cast<uint32_t>(cost)) : 0.0f;
}

// The builders a kind takes at once: an abode kind's workers column, at
// least one (as the town's building desire counts them).
int32_t MaxBuildersOf(GObjectInfo* info) {
  auto* abode = dynamic_cast<GAbodeInfo*>(info);
  const int32_t n = abode != nullptr ? abode->own.I32(92) : 0;
  return n > 0 ? n : 1;
}

// How much a damaged building of the kind wants repairing (the multi-cell
// record's repair column); kinds without one count fully.
float RepairPriorityOf(GObjectInfo* info) {
  // A priority of 0 matters beyond ordering: GetFreeBuilderPlaces then offers no places at a
  // standing building of the kind.
  if (auto* record = dynamic_cast<GMultiMapFixedInfo*>(info)) return record->own.F32(12);
  return 1.0f;
}

// Stand-in: the player records hold no build-cost divisor in our balance sources, so every site divides by 1
// (a zero or negative divisor would divide by zero). Replaced by: the player records (their build-cost divisor).
float BuildCostDivisor() { return 1.0f; }

TownSystem& Piles() { return CurrentGame().Towns(); }

// Every town of the game that lists the site lets it go.
void LeaveEveryTown(BuildingSite* site, Town* own) {
  // The site's own town comes first, so it is reached even when no town system is installed; the
  // walk below then skips it.
  if (own != nullptr) own->RemoveBuildingSite(site);
  TownSystem* towns = CurrentGame().InstalledTowns();
  if (towns == nullptr) return;
  for (GameThing* t = towns->NextGameTown(nullptr); t != nullptr; t = towns->NextGameTown(t))
    if (auto* town = dynamic_cast<Town*>(t); town != nullptr && town != own) town->RemoveBuildingSite(site);
}

}  // namespace

const std::vector<BuildingSite*>& RepairSites() { return kSites->repair; }

// ---------------------------------------------------------------- creation

BuildingSite::BuildingSite(MultiMapFixed* building_) : building(building_) {
  if (building == nullptr) return;
  // A site made for an existing building joins the repair list at once, while the constructor from
  // a plan does not.
  JoinRepairList();
  rebuildFlag = (building->stateFlags & kFixedRepairWanted) != 0 ? 1 : 0;
  building->SetBuildingSite(this);
  repairBaseline = building->GetLife();
  // The baseline is set a little below the present life: 0.8 gives 0.78 and 0.5 gives 0.45, while
  // full life stays at 1. Abode::ReduceLife uses the same formula after a hit, so the two must
  // stay alike.
  if (building->IsBuilt() != 0 && building->IsUndamaged() != 0) repairBaseline = repairBaseline * 1.1f - 0.1f;
  ComputeRing();
}

BuildingSite::BuildingSite(PlannedMultiMapFixed* fromPlan) : plan(fromPlan) {
  if (fromPlan == nullptr) return;
  // Read before TryBuild, which may remove the plan.
  rebuildFlag = fromPlan->buildingFlag;
  building = fromPlan->TryBuild(1.0f);
  // A plan that went once its building stood leaves the site to it.
  if ((fromPlan->flags & kThingRemoved) != 0) plan = nullptr;
  // When nothing could be built the site stays without a building or ring, and GetBuilding answers
  // null.
  if (building == nullptr) return;
  building->SetBuildingSite(this);
  ComputeRing();
}

BuildingSite::~BuildingSite() { LeaveRepairList(); }

void BuildingSite::JoinRepairList() {
  auto& list = kSites->repair;
  // AfterLoad may call this for a site that is already listed; the search keeps it to one entry.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void BuildingSite::LeaveRepairList() {
  auto& list = kSites->repair;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int BuildingSite::IsRepairSite() {
  const auto& list = kSites->repair;
  // Being in the list is itself the mark of a repair site; no separate flag is kept.
  return std::find(list.begin(), list.end(), this) != list.end() ? 1 : 0;
}

// ---------------------------------------------------------------- the ring

void BuildingSite::ComputeRing() {
  // The ring is measured from the shown mesh, so without a display the points stay as they were.
  if (building == nullptr || building->display == nullptr) return;
  const DisplayObject& shown = *building->display;
  TW3DVector start{};
  building->GetWorldPosition(&start);
  for (auto& p : ring) {
    p[0] = start.x;
    p[1] = start.y;
    p[2] = start.z;
  }
  // For every direction, the squared distance from the centre to the furthest edge met so far; 0
  // means none yet.
  float best[kRingPoints] = {};
  const MeshBounds& mesh = shown.Mesh();
  float c[3];
  shown.matrix.Transform(mesh.centre[0], mesh.centre[1], mesh.centre[2], &c[0], &c[1], &c[2]);
  // The mesh radius is in model units, so the building's scale is applied by hand; the centre
  // above already went through the matrix.
  const float r = building->GetScale() * mesh.radius;

  if (building->IsCircularFootprint() != 0) {
    for (int32_t k = 0; k < kRingPoints; ++k) {
      const float a = static_cast<float>(k) * kRingStep;
      const float x = c[0] + r * GameSin(a);
      const float z = c[2] + r * GameCos(a);
      ring[k][0] = x;
      ring[k][1] = LandscapeHeightAt(Trunc(x * kMapPerWorld), Trunc(z * kMapPerWorld));
      ring[k][2] = z;
    }
    // A round footprint is done here, so its points stay on the circle and do not get the outward
    // move at the end.
    return;
  }

  // The mesh's ground edges: the bottom of its box when that lies below 2.5
  // (our meshes are their bounds; a triangle mesh gives its low edges).
  const float bottom = mesh.centre[1] - mesh.halfExtent[1];
  if (bottom < 2.5f) {
    float corner[4][3];
    // The signs go round the box, so neighbouring corners share an edge; the % 4 below joins the
    // last corner to the first.
    const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    const float sz[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
      shown.matrix.Transform(mesh.centre[0] + sx[i] * mesh.halfExtent[0], bottom,
                             mesh.centre[2] + sz[i] * mesh.halfExtent[2], &corner[i][0], &corner[i][1],
                             &corner[i][2]);
    for (int e = 0; e < 4; ++e) {
      const float* p0 = corner[e];
      const float* p1 = corner[(e + 1) % 4];
      const float ex = p1[0] - p0[0], ez = p1[2] - p0[2];
      for (int32_t k = 0; k < kRingPoints; ++k) {
        const float a = static_cast<float>(k) * kRingStep;
        // The ray is as long as the bounding radius, so a u from 0 to 1 covers the way from the
        // centre to the circle.
        const float dx = r * GameCos(a), dz = r * GameSin(a);
        const float denom = dx * ez - dz * ex;
        // Zero means that the ray runs along the edge or that the edge has no length, so there is
        // no single crossing to divide for.
        if (denom == 0.0f) continue;
        // c + u d = p0 + t e
        const float wx = p0[0] - c[0], wz = p0[2] - c[2];
        // u is the part of the ray and t the part of the edge at which they cross. With the centre
        // at 0, a ray (10, 0) and an edge from (4, -3) to (4, 3), denom is 60, u is 24 / 60 = 0.4
        // and t is 30 / 60 = 0.5, so they meet at (4, 0).
        const float u = (wx * ez - wz * ex) / denom;
        const float t = (wx * dz - wz * dx) / denom;
        if (u < 0.0f || u > 1.0f || t < 0.0f || t > 1.0f) continue;
        const float hx = c[0] + u * dx, hz = c[2] + u * dz;
        const float d2 = (hx - c[0]) * (hx - c[0]) + (hz - c[2]) * (hz - c[2]);
        // The furthest crossing wins, so that a point lies on the outer side of the box whatever
        // the order of the edges.
        if (d2 <= best[k]) continue;
        best[k] = d2;
        ring[k][0] = hx;
        // The height follows the edge between its two corners, so a tilted building gets a sloping
        // ring.
        ring[k][1] = p0[1] + t * (p1[1] - p0[1]);
        ring[k][2] = hz;
      }
    }
  }
  // A direction that met no ground edge (a mesh with no box under 2.5, or
  // one of no size) takes the point of the bounding circle, so that no
  // builder is sent to stand in the building's middle.
  for (int32_t k = 0; k < kRingPoints; ++k) {
    if (best[k] > 0.0f) continue;
    const float a = static_cast<float>(k) * kRingStep;
    const float x = c[0] + r * GameCos(a);
    const float z = c[2] + r * GameSin(a);
    ring[k][0] = x;
    ring[k][1] = LandscapeHeightAt(Trunc(x * kMapPerWorld), Trunc(z * kMapPerWorld));
    ring[k][2] = z;
  }
  // Every point off the centre moves one world unit further out.
  for (auto& p : ring) {
    const float vx = p[0] - c[0], vy = p[1] - c[1], vz = p[2] - c[2];
    const float len = std::sqrt(vx * vx + vy * vy + vz * vz);
    // A point at the centre itself has no direction to move in, and dividing by its length would
    // give NaN.
    if (len == 0.0f) continue;
    p[0] += vx / len;
    p[1] += vy / len;
    p[2] += vz / len;
  }
}

MapCoords BuildingSite::GetRingPoint(float angle, int32_t /*ignored*/, int32_t* outIndex) {
  int32_t index = 0;
  // The limits are three full turns each way and keep the loops below short. An angle under the
  // lower one, or NaN, keeps index 0; one above the upper one is taken as half a turn.
  if (angle >= -18.849556f) {
    if (angle > 18.849556f) angle = kSitePi;
    while (angle < 0.0f) angle += kTwoPi;
    while (angle > kTwoPi) angle -= kTwoPi;
    // 0.15915494 is 1 / (2 pi). An angle of 1.6 gives 32.6 and so point 32; -1.6 first becomes
    // 4.68 and gives point 95. The mask turns a full circle's 128 back into 0.
    index = Trunc(angle * 0.15915494f * 128.0f) & (kRingPoints - 1);
  }
  if (outIndex != nullptr) *outIndex = index;
  return RingPointAt(index);
}

MapCoords BuildingSite::RingPointAt(int32_t index) {
  // The mask brings any index into the ring, a negative one included: -1 becomes 127.
  const int32_t i = index & (kRingPoints - 1);
  return MapCoords(Trunc(ring[i][0] * kMapPerWorld), Trunc(ring[i][2] * kMapPerWorld), 0.0f);
}

MapCoords BuildingSite::StepRingPoint(int32_t* index) {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr || index == nullptr) return MapCoords();
  const float radius = b->GetRadius();
  // A building of no size steps one point (2 / 0 would overflow the step).
  float s = radius > 0.0f ? 2.0f / (radius * kTwoPi * 0.0078125f) : 1.0f;
  // A very small radius makes the step huge, so it is held at one whole ring before the random
  // part is added.
  if (s > static_cast<float>(kRingPoints)) s = static_cast<float>(kRingPoints);
  // The step aims at two world units along the ring. At a radius of 10 the points lie about 0.49
  // apart, so s is about 4.07 points before the random part.
  const int32_t step = Trunc(s + GameFloatRand(0.5f * s, __FILE__, __LINE__));
  const int32_t direction = GameRand(2, __FILE__, __LINE__) == 0 ? 1 : -1;
  // The result is wrapped twice because % keeps the sign in C++: from point 2, five steps back
  // give -3, which becomes 125.
  const int32_t at = *index & (kRingPoints - 1);
  *index = ((at + direction * step) % kRingPoints + kRingPoints) % kRingPoints;
  return RingPointAt(*index);
}

MapCoords BuildingSite::GetRingPointFacing(GameThingWithPos* thing, int32_t* outIndex) {
  MultiMapFixed* b = GetBuilding();
  float angle = 0.0f;
  if (b != nullptr && thing != nullptr) angle = MapAngleRadians(b->position, thing->position);
  // Shifts the direction by up to an eighth of a turn either way, so that villagers coming from
  // the same side do not share one point.
  angle += GameFloatRand(kSitePi / 2.0f, __FILE__, __LINE__) - kSitePi / 4.0f;
  return GetRingPoint(angle, 0, outIndex);
}

// ---------------------------------------------------------------- work points

void BuildingSite::GetWorkPoint(MapCoords* out, int32_t kind, int32_t /*index*/, float* outAngle) {
  MultiMapFixed* b = GetBuilding();
  if (out == nullptr) return;
  float angle = 0.0f;
  if (b == nullptr) {
    *out = MapCoords();
  } else if (kind != 1) {
    *out = b->position;
  } else if (b->HasSpecialWorkPoint() != 0 && b->display != nullptr) {
    // The point is given in the model's own space and goes through the display matrix, so it
    // follows the building's place, turn and scale.
    TW3DVector w{};
    b->display->matrix.Transform(9.0f, 0.0f, -50.0f, &w.x, &w.y, &w.z);
    out->SetFromWorld(w);
    angle = b->GetAngle();
  } else if (Object* pile = GetPile(nullptr); pile != nullptr && PileIsActive(pile) != 0) {
    *out = pile->position;
    // An active pile answers with its own place, so the spot stays put once the pile stands; a new
    // one is drawn only while there is none.
    angle = pile->GetAngle();
  } else {
    // Behind the building, seen from its door.
    MapCoords door;
    // The line from the door through the building, carried on past it, gives the side away from
    // the door. The spot lies 4 units further out than the door does, up to an eighth of pi to
    // either side.
    b->GetAccessPosition(&door);
    const float a =
        MapAngleRadians(door, b->position) + kSitePi / 8.0f - GameFloatRand(kSitePi / 4.0f, __FILE__, __LINE__);
    *out = Offset(b->position, a, WorldDistance(b->position, door) + 4.0f);
    // Half a turn from the way out, so the angle looks back at the building.
    angle = a - kSitePi;
  }
  if (outAngle != nullptr) *outAngle = angle;
}

void BuildingSite::GetBuildingWorkPoint(MapCoords* out) {
  if (out == nullptr) return;
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) {
    *out = MapCoords();
    return;
  }
  b->GetResourcePoint(out, kSiteWood);
}

// ---------------------------------------------------------------- queries

MultiMapFixed* BuildingSite::GetBuilding() {
  // The test runs twice because AsBuilding may answer null or an object other than the one held.
  // Callers take null to mean that the building is gone.
  if (building == nullptr || building->IsActive() == 0) return nullptr;
  MultiMapFixed* answered = building->AsBuilding();
  return answered != nullptr && answered->IsActive() != 0 ? answered : nullptr;
}

int32_t BuildingSite::GetMaxBuilders() {
  MultiMapFixed* b = GetBuilding();
  return b != nullptr ? MaxBuildersOf(b->info) : 0;
}

int32_t BuildingSite::GetFreeBuilderPlaces() {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) return 0;
  // A standing building takes nobody once its life is full or its kind has no repair priority. One
  // still going up is not held back by either.
  if (b->IsBuilt() != 0 && (b->GetLife() >= 1.0f || RepairPriorityOf(b->info) == 0.0f)) return 0;
  // Falls below zero when more are at work than the kind takes; GetProgress clamps the outcome.
  return GetMaxBuilders() - buildersAtWork;
}

float BuildingSite::GetProgress() {
  const int32_t most = GetMaxBuilders();
  // The result is a demand for builders, not the share built. With 1 of 4 at work it is 0.75, and
  // a bonus of 0.5 would make 1.25, held at 1. A building that takes nobody leaves only the bonus.
  float demand = urgencyBonus;
  if (most > 0) demand += static_cast<float>(GetFreeBuilderPlaces()) / static_cast<float>(most);
  return demand < 0.0f ? 0.0f : (demand > 1.0f ? 1.0f : demand);
}

float BuildingSite::GetBuiltAmount() {
  MultiMapFixed* b = GetBuilding();
  // The same demand, weighed by how much the kind wants repairing.
  return b != nullptr ? RepairPriorityOf(b->info) * GetProgress() : 0.0f;
}

float BuildingSite::GetCompletion() {
  MultiMapFixed* b = GetBuilding();
  // Both parts must be whole to reach 1: half built with a life of 0.8 gives 0.4.
  return b != nullptr ? b->GetBuildProgress() * b->GetLife() : 0.0f;
}

float BuildingSite::GetWorkRadius() {
  MultiMapFixed* b = GetBuilding();
  return b != nullptr ? b->GetRadius() * 1.2f : 0.0f;
}

float BuildingSite::GetWoodNeeded() {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) return 0.0f;
  return b->GetScale() * WoodCostOf(b->info) / BuildCostDivisor();
}

float BuildingSite::GetOutstandingWork() {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) return 0.0f;
  // Measured in wood. A standing building that takes 200 wood at a life of 0.75 wants 50; with 20
  // in the pile, 30 is outstanding. The result is negative when the pile holds more than is
  // wanted.
  const float left = b->IsBuilt() != 0 ? 1.0f - b->GetLife() : 1.0f - b->GetBuildProgress();
  return left * GetWoodNeeded() - GetWoodOnSite();
}

float BuildingSite::GetWoodOnSite() { return GetResourceAmount(kSiteWood); }

float BuildingSite::GetResourceAmount(int32_t kind) {
  if (kind != kSiteWood) return 0.0f;
  Object* pile = GetPile(nullptr);
  return pile != nullptr && PileIsActive(pile) != 0 ? Piles().PileAmount(pile, kind) : 0.0f;
}

// The base site keeps no pile and the code above reaches one only through this call. The citadel's
// version also answers null without a position, which is why that class has its own
// GetResourceAmount and DeliverResource.
Object* BuildingSite::GetPile(const MapCoords* /*near*/) { return nullptr; }

int BuildingSite::ShouldFetchWood(Living* villager) {
  MultiMapFixed* b = GetBuilding();
  auto* v = dynamic_cast<Villager*>(villager);
  if (b == nullptr || v == nullptr) return 0;
  float w = GetWoodOnSite();
  const float toBuilding = WorldDistance(v->position, b->position);
  // Someone already at the building stays to work unless there is no wood at all.
  if (toBuilding < kNearBuilding) return w == 0.0f ? 1 : 0;
  // Wood in the builders' hands counts as good as delivered, so they do not all set off for the
  // same last load.
  for (Living* l : builders)
    if (auto* builder = dynamic_cast<Villager*>(l)) w += static_cast<float>(builder->woodCarried);
  if (!(GetOutstandingWork() > w)) return 0;
  GVillagerInfo* kind = v->Kind();
  const float capacity = kind != nullptr ? static_cast<float>(kind->MaxWoodCarried()) : 0.0f;
  // The wood share of one builder is what one carries.
  const float share = capacity;
  // f tells how little a trip is needed: the wood at hand against a full load for every builder
  // and this one, plus how full the villager is. With 60 wood, one builder and loads of 100 that
  // is 0.3; carrying 25 makes it 0.55. A villager who can carry nothing gets at least 1.
  float f = share > 0.0f ? w / ((static_cast<float>(builders.size()) + 1.0f) * share) : 1.0f;
  f += capacity > 0.0f ? static_cast<float>(v->woodCarried) / capacity : 1.0f;
  if (f > 1.0f) f = 1.0f;
  const MapCoords source = v->GetStorePoint(kSiteWood);
  const float toSource = WorldDistance(v->position, source);
  // The pull of the wood store shrinks as f grows while the pull of the building grows with it. At
  // an f of 1 the store has no pull left.
  return ResponseCurveFalloff(toSource, 5000.0f) * (1.0f - f) > ResponseCurveFalloff(toBuilding, 5000.0f) * f
             ? 1
             : 0;
}

int BuildingSite::IsClearAround(MapCoords* lastOnMap) {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) return 1;
  GMap* map = TheGameMap();
  const float reach = b->GetRadius() * 1.25f;
  for (int i = 0; i < 8; ++i) {
    const MapCoords at = Offset(b->position, static_cast<float>(i) * kSitePi / 4.0f, reach);
    // Points off the map count as clear and leave lastOnMap alone.
    if (at.IsOnMap() == 0) continue;
    // Set before the cell is looked at, so after an answer of 0 it holds the blocked point, and
    // after 1 the last point on the map, if there was one.
    if (lastOnMap != nullptr) *lastOnMap = at;
    MapCell* cell = map != nullptr ? map->GetCellAt(at.CellRow(), at.CellColumn()) : nullptr;
    if (cell == nullptr) continue;
    for (Object* head : {cell->mobileHead, cell->fixedHead})
      for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell))
        if (o->GetResourceOfKind(kSiteWood) > 0.0f) return 0;
  }
  return 1;
}

Town* BuildingSite::GetTown() {
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) return nullptr;
  if (Town* town = b->GetTown()) return town;
  // An abode keeps its town itself.
  Abode* abode = b->AsAbode();
  return abode != nullptr ? dynamic_cast<Town*>(abode->town) : nullptr;
}

float BuildingSite::GetRange() {
  MultiMapFixed* b = GetBuilding();
  return b != nullptr ? b->GetRadius() : 0.0f;
}

// ---------------------------------------------------------------- changes

void BuildingSite::AddBuilder(Living* villager) {
  if (villager != nullptr && std::find(builders.begin(), builders.end(), villager) == builders.end())
    builders.insert(builders.begin(), villager);
  ++buildersAtWork;
}

void BuildingSite::RemoveBuilder(Living* villager) {
  builders.erase(std::remove(builders.begin(), builders.end(), villager), builders.end());
  --buildersAtWork;
}

void BuildingSite::AddScaffold(GameThing* scaffold) {
  if (scaffold == nullptr) return;
  scaffolds.insert(scaffolds.begin(), scaffold);
}

void BuildingSite::RemoveScaffold(GameThing* scaffold) {
  scaffolds.erase(std::remove(scaffolds.begin(), scaffolds.end(), scaffold), scaffolds.end());
}

void BuildingSite::AddWork(float fraction) {
  if (MultiMapFixed* b = GetBuilding()) b->AddBuildWork(fraction);
}

void BuildingSite::DismissTownBuilders(Town* town) {
  // A copy is walked, because a builder sent away may take itself out of the list during SetState.
  const std::vector<Living*> listed = builders;
  for (Living* l : listed)
    if (l != nullptr && l->IsActive() != 0 && l->GetTown() == town) l->SetState(kBuilderLeaveState);
}

void BuildingSite::PruneSites(std::vector<BuildingSite*>* sites) {
  if (sites == nullptr) return;
  // Gathered first and removed afterwards: Remove makes the towns drop the site, and the list
  // walked here may be one of theirs.
  std::vector<BuildingSite*> gone;
  for (BuildingSite* s : *sites) {
    MultiMapFixed* b = s != nullptr ? s->GetBuilding() : nullptr;
    // A null entry counts as gone too and is only erased.
    if (b == nullptr || (b->IsBuilt() != 0 && b->GetLife() >= 1.0f)) gone.push_back(s);
  }
  for (BuildingSite* s : gone) {
    sites->erase(std::remove(sites->begin(), sites->end(), s), sites->end());
    if (s != nullptr) s->Remove(false);
  }
}

// ---------------------------------------------------------------- resources

int BuildingSite::AddResource(int32_t kind, float amount) {
  return DeliverResource(kind, amount, nullptr) > 0.0f ? 1 : 0;
}

float BuildingSite::DeliverResource(int32_t kind, float amount, GameThingWithPos* /*giver*/) {
  if (kind != kSiteWood) return 0.0f;
  if (GetPile(nullptr) == nullptr) CreatePile();
  // Asked again, as CreatePile may have made nothing; the wood is then refused with 0.
  Object* pile = GetPile(nullptr);
  if (pile == nullptr || PileIsActive(pile) == 0) return 0.0f;
  return Piles().PileAdd(pile, kind, amount);
}

float BuildingSite::WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker) {
  if (kind != kSiteWood) return 0.0f;
  MapCoords at;
  if (taker != nullptr) at = taker->position;
  // The taker's place matters to a site with several piles, which answers with the nearest.
  Object* pile = GetPile(taker != nullptr ? &at : nullptr);
  if (pile == nullptr || PileIsActive(pile) == 0) return 0.0f;
  return Piles().PileTake(pile, kind, amount);
}

float BuildingSite::TakeFromOwnPile(Object* pile, int32_t kind, float amount) {
  // A pile that is not this site's is refused, so wood cannot be moved through the wrong site.
  if (kind != kSiteWood || IsOwnPile(pile) == 0 || PileIsActive(pile) == 0) return 0.0f;
  return Piles().PileTake(pile, kind, amount);
}

float BuildingSite::AddToOwnPile(Object* pile, int32_t kind, float amount) {
  if (kind != kSiteWood || IsOwnPile(pile) == 0 || PileIsActive(pile) == 0) return 0.0f;
  return Piles().PileAdd(pile, kind, amount);
}

int BuildingSite::PileIsActive(Object* pile) { return pile != nullptr && pile->IsActive() != 0 ? 1 : 0; }

Object* BuildingSite::MakePileAt(int32_t index) {
  MapCoords at;
  float angle = 0.0f;
  // Kind 1 asks for the wood's place. The index is ignored by the base class, while the citadel
  // uses it to set its piles apart.
  GetWorkPoint(&at, 1, index, &angle);
  return Piles().CreateSiteWoodPile(at, angle, GetBuilding());
}

void BuildingSite::ReleasePile(Object* pile, bool tearingDown) {
  if (pile == nullptr || pile->IsActive() == 0) return;
  // A pile that still holds wood is left standing and only posts its reaction; it is removed when
  // empty or when everything is being torn down.
  if (!tearingDown && Piles().PileAmount(pile, kSiteWood) > 0.0f) {
    Piles().PilePostReaction(pile);
    return;
  }
  pile->Remove(false);
}

void BuildingSite::ReleasePiles(bool /*tearingDown*/) {}

// ---------------------------------------------------------------- removal

void BuildingSite::Remove(bool deleteNow) {
  // Removing runs once; a second call finds the flag and does nothing.
  if ((flags & kThingRemoved) != 0) return;
  MultiMapFixed* b = GetBuilding();
  LeaveRepairList();
  // GetTown works through the building, so this must come before the link to it is cut below.
  LeaveEveryTown(this, GetTown());
  const float clear = b != nullptr ? b->GetRadius() + 2.0f : 0.0f;
  // The list is emptied before the builders are told, so nothing they do to it on leaving can
  // disturb this loop.
  const std::vector<Living*> leaving = builders;
  builders.clear();
  for (Living* l : leaving) {
    if (l == nullptr || l->IsActive() == 0) continue;
    // With a radius of 10 the clear distance is 12. A builder that far out just leaves; a nearer
    // one first walks straight out to 12, so as not to be left standing against the building.
    if (b == nullptr || WorldDistance(l->position, b->position) >= clear) {
      l->SetState(kBuilderLeaveState);
    } else {
      l->MoveTo(Offset(b->position, MapAngleRadians(b->position, l->position), clear), kBuilderLeaveState);
    }
  }
  const std::vector<GameThing*> standing = scaffolds;
  scaffolds.clear();
  for (GameThing* s : standing)
    if (s != nullptr && s->IsActive() != 0) s->Remove(false);
  if (b == nullptr || b->IsWorkshopFor(this) == 0) ReleasePiles(GameOSFile::Discarding());
  // Cut only while the building still names this site, as it may have been given another one
  // since.
  if (building != nullptr && building->buildingSite == this) building->buildingSite = nullptr;
  if (plan != nullptr && plan->site == this) plan->site = nullptr;
  GameThing::Remove(deleteNow);
}

// ---------------------------------------------------------------- the record

void BuildingSite::Archive(GameArchive& ar) {
  // The order of these calls is the save format. A new field belongs at the end behind a Since
  // check, as startMark has, or older saves would be read out of step.
  GameThing::Archive(ar);
  ar.Thing(building);
  ar.ThingList(builders, "building site builders");
  ar.ThingList(scaffolds, "building site scaffolds");
  // The format has a place for this list but the site keeps none: an empty one is written, and
  // what is read is dropped.
  std::vector<GameThing*> reserved;
  ar.ThingList(reserved, "building site reserved list");
  ar.Field(reservedCount);
  for (auto& p : ring) ar.Fields(p);
  ar.Field(buildersAtWork);
  ar.Field(rebuildFlag);
  ar.Field(urgencyBonus);
  ar.Field(repairBaseline);
  if (ar.Since(kSaveFormatSiteStartMark)) ar.Field(startMark);
}

void BuildingSite::AfterLoad() {
  GameThing::AfterLoad();
  // The repair sites are the sites of standing buildings.
  MultiMapFixed* b = GetBuilding();
  // The repair list is not part of the record, so it is filled again here.
  if (b != nullptr && b->IsBuilt() != 0) JoinRepairList();
}

// ---------------------------------------------------------------- standard

void StandardBuildingSite::ValidatePiles() {
  // Forgetting a pile that has gone lets CreatePile put a new one in its place.
  if (pile != nullptr && pile->IsActive() == 0) pile = nullptr;
}

void StandardBuildingSite::CreatePile() {
  ValidatePiles();
  if (pile != nullptr || IsActive() == 0) return;
  SetPile(MakePileAt(0));
}

int StandardBuildingSite::IsOwnPile(GameThing* thing) { return thing != nullptr && thing == pile ? 1 : 0; }

void StandardBuildingSite::ReleasePiles(bool tearingDown) {
  ReleasePile(pile, tearingDown);
  // Let go even when the pile stays standing with its wood: from here on it is no longer the
  // site's.
  pile = nullptr;
}

void StandardBuildingSite::Archive(GameArchive& ar) {
  BuildingSite::Archive(ar);
  ar.Thing(pile);
}

// ---------------------------------------------------------------- citadel

CitadelBuildingSite::CitadelBuildingSite(MultiMapFixed* building_) : BuildingSite(building_) { CreatePiles(); }

// The base constructor runs first and sets the building that CreatePiles needs. If the plan built
// nothing, no piles are made yet and DeliverResource tries again later.
CitadelBuildingSite::CitadelBuildingSite(PlannedMultiMapFixed* fromPlan) : BuildingSite(fromPlan) { CreatePiles(); }

void CitadelBuildingSite::ValidatePiles() {
  for (Object*& p : piles)
    if (p != nullptr && p->IsActive() == 0) p = nullptr;
}

void CitadelBuildingSite::CreatePiles() {
  if (GetBuilding() == nullptr) return;
  // Only empty slots and those of inactive piles are filled. The slot number decides the place, so
  // a new pile stands where the old one did.
  for (int32_t i = 0; i < kPiles; ++i)
    if (piles[i] == nullptr || piles[i]->IsActive() == 0) piles[i] = MakePileAt(i);
}

Object* CitadelBuildingSite::GetPile(const MapCoords* near) {
  if (near == nullptr) return nullptr;
  Object* best = nullptr;
  float bestDistance = 0.0f;
  for (Object* p : piles) {
    // Only empty slots are passed over, so the answer may be an inactive pile; callers test it
    // with PileIsActive.
    if (p == nullptr) continue;
    const float d = WorldDistance(*near, p->position);
    if (best == nullptr || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

// Stand-in: a temple part's work angle for an index is its own angle plus a sixth of a turn per index. Replaced
// by: the temple's parts (their work angles).
void CitadelBuildingSite::GetWorkPoint(MapCoords* out, int32_t /*kind*/, int32_t index, float* outAngle) {
  if (out == nullptr) return;
  MultiMapFixed* b = GetBuilding();
  if (b == nullptr) {
    *out = MapCoords();
    if (outAngle != nullptr) *outAngle = 0.0f;
    return;
  }
  // The index sets the side: 3 adds half a turn and so lies opposite 0. The distance is a fixed 22
  // units and does not follow the building's scale.
  const float angle = b->GetAngle() + static_cast<float>(index) * kTwoPi / 6.0f - 1.1423974f;
  *out = Offset(b->position, angle, 22.0f);
  if (outAngle != nullptr) *outAngle = angle;
}

void CitadelBuildingSite::OnPileGone(Object* gone) {
  for (Object*& p : piles)
    if (p == gone) p = nullptr;
}

int CitadelBuildingSite::IsOwnPile(GameThing* thing) {
  if (thing == nullptr) return 0;
  for (Object* p : piles)
    if (p == thing) return 1;
  return 0;
}

float CitadelBuildingSite::GetResourceAmount(int32_t kind) {
  if (kind != kSiteWood) return 0.0f;
  float sum = 0.0f;
  // Adds up the active piles, since GetPile without a position would answer none.
  for (Object* p : piles)
    if (PileIsActive(p) != 0) sum += Piles().PileAmount(p, kind);
  return sum;
}

float CitadelBuildingSite::DeliverResource(int32_t kind, float amount, GameThingWithPos* giver) {
  if (kind != kSiteWood || giver == nullptr) return 0.0f;
  const MapCoords at = giver->position;
  Object* pile = GetPile(&at);
  if (pile == nullptr || PileIsActive(pile) == 0) {
    // The nearest slot may hold a pile that has gone. CreatePiles refills such slots, and the
    // nearest is then looked for afresh.
    CreatePiles();
    pile = GetPile(&at);
  }
  if (pile == nullptr || PileIsActive(pile) == 0) return 0.0f;
  return Piles().PileAdd(pile, kind, amount);
}

float CitadelBuildingSite::WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker) {
  if (kind != kSiteWood) return 0.0f;
  // A taker draws from the nearest pile only, and so may get less than the whole site holds.
  if (taker != nullptr) return BuildingSite::WithdrawResource(kind, amount, taker);
  float taken = 0.0f;
  for (Object* p : piles) {
    // Without a taker the piles are emptied in slot order: asking 50 of piles with 30 and 40 takes
    // 30 and then 20.
    if (taken >= amount) break;
    if (PileIsActive(p) != 0) taken += Piles().PileTake(p, kind, amount - taken);
  }
  return taken;
}

void CitadelBuildingSite::ReleasePiles(bool tearingDown) {
  for (Object*& p : piles) {
    ReleasePile(p, tearingDown);
    p = nullptr;
  }
}

void CitadelBuildingSite::Archive(GameArchive& ar) {
  BuildingSite::Archive(ar);
  int32_t n = kPiles;
  ar.Count(n, kPiles, "citadel site piles");
  // The piles are fixed slots, so a different count would put the rest of the record out of step;
  // loading fails instead.
  if (ar.Reading() && ar.Ok() && n != kPiles) {
    ar.Fail("a citadel building site holds other than six piles");
    return;
  }
  for (Object*& p : piles) ar.Thing(p);
}

// ---------------------------------------------------------------- workshop

Object* WorkshopBuildingSite::GetPile(const MapCoords* /*near*/) { return nullptr; }

void WorkshopBuildingSite::GetWorkPoint(MapCoords* out, int32_t kind, int32_t index, float* outAngle) {
  if (out == nullptr) return;
  MultiMapFixed* b = GetBuilding();
  // Set first, so that the early returns below still give the caller an angle.
  if (outAngle != nullptr) *outAngle = 0.0f;
  if (b == nullptr) {
    *out = MapCoords();
    return;
  }
  if (kind != 1) {
    *out = b->position;
    return;
  }
  // The building itself names the place for the wood, by index, as this site has no piles.
  b->GetPositionCopy2(out, kSiteWood, index);
  if (outAngle != nullptr) *outAngle = b->GetAngle();
}

float WorkshopBuildingSite::DeliverResource(int32_t kind, float amount, GameThingWithPos* giver) {
  MultiMapFixed* b = GetBuilding();
  if (kind != kSiteWood || b == nullptr) return 0.0f;
  // All or nothing: when the building accepts, the whole amount counts as delivered.
  return b->AddResourceWithOwner(kind, amount, 0, 0, giver, 0) != 0 ? amount : 0.0f;
}

float WorkshopBuildingSite::WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker) {
  MultiMapFixed* b = GetBuilding();
  if (kind != kSiteWood || b == nullptr) return 0.0f;
  return b->TakeResourceWithOwner(kind, amount, taker, 0);
}
