/*
 * Runs a timed blast and turns queued meshes into atoms that carry triangle fragments.
 * UR_Explosion keeps its progress in a CollectionData; each step its ApplyToCollection calls Blast
 * once the delay has passed, then UpdateHits, which works through the things Blast listed. Both
 * functions hand meshes over through two per-game queues instead of making fragments themselves. A
 * queued mesh waits until a break-up rule runs: UR_ExplodeObject drains the strip queue and
 * UR_ExplodeObject2 the plane-cut queue, each into its own collection. Random draws and the order
 * of hits and requests shape the result, so reordering steps changes the game.
 */
#include "game/particles/rules/explosion_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/shapes.h"
#include "game/particles/shield.h"
#include "game/particles/target_list.h"
#include "game/particles/rules/event_conditions.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

constexpr int32_t kBeamVisual = 36;
constexpr int32_t kSmokeAtSea = 22;
constexpr int32_t kSmokeOnLand = 23;
constexpr int32_t kMarkMesh = 593;
constexpr int32_t kDebrisMesh = 567;
// Used for the things the front reaches; the blast centre takes its margin from the spell, or 5
// without one.
constexpr float kBlastShieldMargin = 2.0f;
// A hostile saved record claims no more things than a map search finds.
constexpr int32_t kMostHits = 1 << 16;
// A pass can at most double the pieces, so ten passes give up to 1024 from one mesh.
constexpr int32_t kMostCutPasses = 10;

// Both lists are taken from the back, so the newest request is broken first. The mesh pointers are
// borrowed, and clearing a list frees no shape.
struct ExplosionQueues {
  std::vector<ExplosionRequest> strips;
  std::vector<ExplosionRequest> planeCuts;
};
const PerGame<ExplosionQueues> kQueues;

float Ground(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Keeps the direction and sets the length. A zero vector comes back unchanged, so a fragment
// centred exactly on the focus gets no outward speed; the negated test also catches a length that
// is not a number.
TW3DVector Scaled(const TW3DVector& v, float length) {
  const float l = Length(v);
  if (!(l > 0.0f)) return v;
  const float k = length / l;
  return TW3DVector{v.x * k, v.y * k, v.z * k};
}

// Points are row vectors: m[0..2], m[3..5] and m[6..8] are the images of the x, y and z axes and
// m[9..11] is the translation. The point (1, 0, 0) lands on (m[0] + m[9], m[1] + m[10], m[2] +
// m[11]).
TW3DVector Transform(const float m[12], const TW3DVector& p) {
  return TW3DVector{p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9], p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10],
                    p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]};
}

PSysSpellEvent Event(int32_t kind, const TW3DVector& at, const TW3DVector& direction, GameThing* extra) {
  PSysSpellEvent e;
  e.kind = kind;
  e.position = at;
  e.direction = direction;
  e.value = 1.0f;
  e.extra = extra;
  return e;
}

bool AboveSeaLevel(const TW3DVector& p) {
  return MapCoords(ConditionMapUnits(p.x), ConditionMapUnits(p.z), 0.0f).IsAboveSeaLevel() != 0;
}

// The axis-aligned box of the corners, as centre and half size. An empty list gives a zero box at
// the origin.
void Bounds(const FragmentTriangles& t, TW3DVector* centre, TW3DVector* half) {
  TW3DVector lo = t.empty() ? TW3DVector{0, 0, 0} : t[0], hi = lo;
  for (const TW3DVector& v : t) {
    lo.Set(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi.Set(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  centre->Set((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
  half->Set((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);
}

// An edge with its ends in a fixed order, so that the two triangles sharing
// it give the same record.
struct MeshEdge {
  TW3DVector a, b;
  // The key for sorting and searching; edges with the same ends get exactly equal values, so it
  // can be compared with ==.
  float lengthSquared = 0.0f;
  int32_t triangle = 0;
};

MeshEdge MakeEdge(const TW3DVector& p, const TW3DVector& q, int32_t triangle) {
  MeshEdge e;
  // The end with the larger coordinate sum becomes b. For (1, 0, 0) and (0, 2, 0) the sums are 1
  // and 2, so b is (0, 2, 0) whichever way round the triangle names them.
  if (q.x + q.y + q.z > p.x + p.y + p.z) {
    e.a = p;
    e.b = q;
  } else {
    e.a = q;
    e.b = p;
  }
  const TW3DVector d = Sub(e.b, e.a);
  e.lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
  e.triangle = triangle;
  return e;
}

// Ends match by exact position, not by vertex index, so triangles that use separate vertices at
// the same place still count as neighbours.
bool SameEnds(const MeshEdge& e, const MeshEdge& f) {
  return e.a.x == f.a.x && e.a.y == f.a.y && e.a.z == f.a.z && e.b.x == f.b.x && e.b.y == f.b.y && e.b.z == f.b.z;
}

// One primitive's triangles cut into strips of neighbours.
void StripsOfPrimitive(const std::vector<TW3DVector>& corners, int32_t maxPerFragment,
                       std::vector<FragmentTriangles>* out) {
  const auto count = static_cast<int32_t>(corners.size() / 3);
  if (count == 0) return;
  std::vector<MeshEdge> edges;
  edges.reserve(static_cast<std::size_t>(3 * count));
  for (int32_t t = 0; t < count; ++t) {
    for (int32_t j = 0; j < 3; ++j)
      edges.push_back(MakeEdge(corners[static_cast<std::size_t>(3 * t + j)],
                               corners[static_cast<std::size_t>(3 * t + (j + 1) % 3)], t));
  }
  // Sorting puts equal lengths side by side, which the merge below needs. It is stable so that
  // ties keep triangle order and the same mesh gives the same strips.
  std::stable_sort(edges.begin(), edges.end(),
                   [](const MeshEdge& e, const MeshEdge& f) { return e.lengthSquared < f.lengthSquared; });
  // Each distinct edge with the triangles that use it.
  std::vector<MeshEdge> distinct;
  // Runs parallel to distinct: users[k] lists the triangles on edge distinct[k], so both must grow
  // together.
  std::vector<std::vector<int32_t>> users;
  for (const MeshEdge& e : edges) {
    bool merged = false;
    // Looks back only through the run of equal length at the end of the list; an earlier edge of
    // another length cannot have the same ends.
    for (std::size_t k = distinct.size(); k > 0 && distinct[k - 1].lengthSquared == e.lengthSquared; --k) {
      if (SameEnds(distinct[k - 1], e)) {
        users[k - 1].push_back(e.triangle);
        merged = true;
        break;
      }
    }
    if (!merged) {
      distinct.push_back(e);
      users.push_back({e.triangle});
    }
  }
  // Gives the index shared by distinct and users, or -1. The binary search works because distinct
  // was filled in sorted order.
  auto find = [&](const MeshEdge& e) -> int32_t {
    auto it = std::lower_bound(distinct.begin(), distinct.end(), e.lengthSquared,
                               [](const MeshEdge& d, float l) { return d.lengthSquared < l; });
    for (; it != distinct.end() && it->lengthSquared == e.lengthSquared; ++it)
      if (SameEnds(*it, e)) return static_cast<int32_t>(it - distinct.begin());
    for (std::size_t k = 0; k < distinct.size(); ++k)
      if (SameEnds(distinct[k], e)) return static_cast<int32_t>(k);
    return -1;
  };
  std::vector<uint8_t> visited(static_cast<std::size_t>(count), 0);
  int32_t start = 0;
  // Each round starts at the lowest unvisited triangle, so every triangle ends up in exactly one
  // fragment.
  while (start < count) {
    FragmentTriangles fragment;
    int32_t current = start;
    int32_t held = 0;
    while (current != -1) {
      for (int32_t j = 0; j < 3; ++j) fragment.push_back(corners[static_cast<std::size_t>(3 * current + j)]);
      visited[static_cast<std::size_t>(current)] = 1;
      ++held;
      int32_t following = -1;
      // Takes the first unvisited neighbour in edge order. The walk does not branch or go back, so
      // a strip also ends where its last triangle has no free neighbour.
      for (int32_t j = 0; j < 3 && following == -1; ++j) {
        const MeshEdge e = MakeEdge(corners[static_cast<std::size_t>(3 * current + j)],
                                    corners[static_cast<std::size_t>(3 * current + (j + 1) % 3)], current);
        const int32_t k = find(e);
        if (k == -1) continue;
        for (int32_t t : users[static_cast<std::size_t>(k)])
          if (visited[static_cast<std::size_t>(t)] == 0) {
            following = t;
            break;
          }
      }
      // The count already includes the current triangle, so a strip may reach maxPerFragment + 1:
      // with 15, the walk goes on after the 15th and stops after the 16th. With 0 each triangle
      // stands alone.
      current = held <= maxPerFragment ? following : -1;
    }
    out->push_back(std::move(fragment));
    while (start < count && visited[static_cast<std::size_t>(start)] != 0) ++start;
  }
}

std::vector<TW3DVector> CornersOf(const PSysMeshShape::Primitive& prim) {
  std::vector<TW3DVector> corners;
  // Drops indices that do not fill a triangle: 7 indices give 6 corners.
  const std::size_t n = prim.triangles.size() / 3 * 3;
  corners.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const uint16_t v = prim.triangles[i];
    // An index past the vertices yields the origin instead of a read outside the array.
    corners.push_back(v < prim.vertices.size() ? prim.vertices[v] : TW3DVector{0, 0, 0});
  }
  return corners;
}

// Each fragment in world space becomes an atom of C at the fragment's centre,
// its geometry around its own origin, flying out from the focus.
void MakeFragmentAtoms(AtomCollection* c, AtomCreateRule* rule, std::vector<FragmentTriangles>& fragments,
                       const ExplosionRequest& request, float randomFactor, bool boxCentre) {
  for (FragmentTriangles& g : fragments) {
    // A fragment the collection has no room for is dropped, not put back in the queue. Skipping
    // empty ones also keeps the division by g.size() below valid.
    if (g.empty() || !MayAddAtom(c)) continue;
    for (TW3DVector& v : g) v = Transform(request.matrix, v);
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) return;
    auto* particle = PSYS_NEW RenderParticleRZMesh();
    c->AddAtomWithSubCollections(atom, rule->nextGroups.data(), static_cast<int32_t>(rule->nextGroups.size()));
    atom->SetMatrixRaw(TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}});
    TW3DVector centre{0, 0, 0};
    // Plane-cut pieces are centred on their box; strips on the mean of their corners, where a
    // corner shared by several triangles counts once for each.
    if (boxCentre) {
      TW3DVector half;
      Bounds(g, &centre, &half);
    } else {
      for (const TW3DVector& v : g) centre.Set(centre.x + v.x, centre.y + v.y, centre.z + v.z);
      const float k = 1.0f / static_cast<float>(g.size());
      centre.Set(centre.x * k, centre.y * k, centre.z * k);
    }
    for (TW3DVector& v : g) v = Sub(v, centre);
    // Without a particle the atom still flies, but has no picture. The geometry is moved out here,
    // so g must not be read afterwards.
    if (particle != nullptr) {
      particle->landscapeColour = 1;
      particle->fragment = std::move(g);
      atom->renderParticle = particle;
    }
    // The atom's position is in the collection's frame, while centre stays in world space for the
    // direction from the focus below.
    atom->position = c->WorldToFrame(centre);
    const TW3DVector d = Scaled(Sub(centre, request.focus), request.speed);
    TW3DVector r;
    PSysRandInUnitSphere(&r);
    // The random part has a set length, not a random one: speed 10 and factor 0.3 give a length of
    // 3, of which the vertical share is then halved.
    r = Scaled(r, Length(d) * randomFactor);
    atom->velocity.Set(d.x + r.x, d.y + 0.5f * r.y, d.z + r.z);
  }
}

void TakeRequests(std::vector<ExplosionRequest>& queue, AtomCollection* c, AtomCreateRule* rule, float randomFactor,
                  int32_t parameter, bool planeCut) {
  while (!queue.empty()) {
    // Copied before pop_back, which destroys the queued element. The loop empties the whole queue,
    // so the first rule to run takes everything waiting.
    const ExplosionRequest request = queue.back();
    queue.pop_back();
    if (request.mesh == nullptr) continue;
    std::vector<FragmentTriangles> pieces =
        planeCut ? PlaneCutFragments(*request.mesh, parameter) : StripFragments(*request.mesh, parameter);
    MakeFragmentAtoms(c, rule, pieces, request, randomFactor, planeCut);
  }
}

// A shape's display matrix in the request's layout.
void MatrixOf(const DisplayMatrix& m, float out[12]) {
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) out[3 * r + k] = m.row[r][k];
  out[9] = m.t[0];
  out[10] = m.t[1];
  out[11] = m.t[2];
}

}  // namespace

// ---------------------------------------------------------------------------
// The request queues and the geometry

bool QueueMeshExplosion(const PSysMeshShape* mesh, const float matrix[12], const TW3DVector& focus, float speed,
                        float spare, bool planeCut) {
  if (mesh == nullptr) return false;
  ExplosionRequest r;
  r.mesh = mesh;
  // The matrix is copied, so a caller may pass a local array. The mesh is kept by pointer and must
  // outlive its wait in the queue.
  std::copy(matrix, matrix + 12, r.matrix);
  r.focus = focus;
  r.speed = speed;
  r.spare = spare;
  std::vector<ExplosionRequest>& queue = planeCut ? kQueues->planeCuts : kQueues->strips;
  if (queue.size() == queue.capacity()) queue.reserve(queue.capacity() + 10);
  queue.push_back(r);
  return true;
}

// The placement is read now, not when the mesh is cut, so the thing may be destroyed once this
// returns. A null thing fails the cast and gives false.
bool ExplodeObjectAt(GameThing* thing, const TW3DVector& focus, float speed, float spare, bool planeCut) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return false;
  // The shape of the thing's mesh stands for its engine object, so that a
  // headless game breaks things alike.
  const PSysMeshShape* shape = MeshShapeOfPack(object->GetMeshIndex());
  if (shape == nullptr) return false;
  DisplayMatrix m;
  object->BuildDisplayMatrix(&m);
  float matrix[12];
  MatrixOf(m, matrix);
  return QueueMeshExplosion(shape, matrix, focus, speed, spare, planeCut);
}

bool ExplodeObject(GameThing* thing) {
  // Tested here because the position is worked out before ExplodeObjectAt could turn a null thing
  // away.
  if (thing == nullptr) return false;
  return ExplodeObjectAt(thing, TargetWorldPosition(thing), 15.0f, 3.0f, false);
}

int32_t QueuedExplosions(bool planeCut) {
  return static_cast<int32_t>((planeCut ? kQueues->planeCuts : kQueues->strips).size());
}

void ClearExplosionQueues() {
  kQueues->strips.clear();
  kQueues->planeCuts.clear();
}

// Each primitive is cut by itself, so no strip crosses from one primitive to another.
std::vector<FragmentTriangles> StripFragments(const PSysMeshShape& mesh, int32_t maxPerFragment) {
  std::vector<FragmentTriangles> out;
  for (const PSysMeshShape::Part& part : mesh.parts)
    for (const PSysMeshShape::Primitive& prim : part.primitives) StripsOfPrimitive(CornersOf(prim), maxPerFragment, &out);
  return out;
}

void SplitTrianglesByPlane(const FragmentTriangles& in, const TW3DVector& n, float w, FragmentTriangles* above,
                           FragmentTriangles* below) {
  for (std::size_t t = 0; t + 2 < in.size(); t += 3) {
    const TW3DVector* v = &in[t];
    float s[3];
    int sign[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = n.x * v[i].x + n.y * v[i].y + n.z * v[i].z + w;
      // A corner exactly on the plane counts as below. No sign is zero, and in a mixed triangle
      // the two ends of a cut edge therefore have different distances, which keeps the division in
      // cut valid.
      sign[i] = s[i] > 0.0f ? 1 : -1;
    }
    if (sign[0] > 0 && sign[1] > 0 && sign[2] > 0) {
      above->insert(above->end(), v, v + 3);
      continue;
    }
    if (sign[0] < 0 && sign[1] < 0 && sign[2] < 0) {
      below->insert(below->end(), v, v + 3);
      continue;
    }
    // With mixed signs the product equals the sign of the corner that stands alone: (+, -, -)
    // gives + and corner 0, (+, +, -) gives - and corner 2. The search below thus stops before 3.
    const int product = sign[0] * sign[1] * sign[2];
    int lone = 0;
    while (lone < 3 && sign[lone] != product) ++lone;
    // Taken in cyclic order so that the new triangles keep the winding of the one they came from.
    const int j = (lone + 1) % 3, k = (lone + 2) % 3;
    auto cut = [&](int a, int b) {
      // The share of the way from a to b at which the distance is zero: distances 1 and -3 give -1
      // / (-3 - 1) = 0.25.
      const float f = -s[a] / (s[b] - s[a]);
      return TW3DVector{v[a].x + (v[b].x - v[a].x) * f, v[a].y + (v[b].y - v[a].y) * f, v[a].z + (v[b].z - v[a].z) * f};
    };
    const TW3DVector c1 = cut(lone, j), c2 = cut(lone, k);
    FragmentTriangles* loneSide = sign[lone] > 0 ? above : below;
    FragmentTriangles* otherSide = sign[lone] > 0 ? below : above;
    loneSide->insert(loneSide->end(), {v[lone], c1, c2});
    // The quad (j, k, c1, c2) as the triangles (0, 1, 3) and (0, 3, 2).
    const TW3DVector q[4] = {v[j], v[k], c1, c2};
    otherSide->insert(otherSide->end(), {q[0], q[1], q[3], q[0], q[3], q[2]});
  }
}

std::vector<FragmentTriangles> PlaneCutFragments(const PSysMeshShape& mesh, int32_t depth) {
  // All primitives go into one soup first, so a piece may hold triangles from several of them,
  // unlike a strip.
  std::vector<FragmentTriangles> list(1);
  for (const PSysMeshShape::Part& part : mesh.parts)
    for (const PSysMeshShape::Primitive& prim : part.primitives) {
      const std::vector<TW3DVector> corners = CornersOf(prim);
      list[0].insert(list[0].end(), corners.begin(), corners.end());
    }
  if (list[0].empty()) return {};
  // Every piece is cut again in each pass, so depth 4 gives at most 16 pieces; depth 0 returns the
  // whole mesh as one.
  for (int32_t pass = 0; pass < depth; ++pass) {
    std::vector<FragmentTriangles> next;
    for (const FragmentTriangles& g : list) {
      TW3DVector centre, half;
      Bounds(g, &centre, &half);
      TW3DVector n;
      PSysRandInUnitSphere(&n);
      const float l = Length(n);
      // A zero normal is left as it is; every corner then measures 0 and the piece passes whole to
      // the below side.
      if (l > 0.0f) n.Set(n.x / l, n.y / l, n.z / l);
      // Puts the plane through the box centre. With normal (0, 1, 0) and a centre at height 3, w
      // is -3, and a corner at height 5 measures 2, which is above.
      const float w = -(n.x * centre.x + n.y * centre.y + n.z * centre.z);
      FragmentTriangles a, b;
      SplitTrianglesByPlane(g, n, w, &a, &b);
      if (!a.empty()) next.push_back(std::move(a));
      if (!b.empty()) next.push_back(std::move(b));
    }
    list = std::move(next);
  }
  return list;
}

// ---------------------------------------------------------------------------
// UR_Explosion

void UR_Explosion::CollectionData::Archive(GameArchive& ar) {
  // The order of these calls is the order in the save, so reading and writing share it and a
  // change breaks existing saves.
  BaseCollectionModifierData::Archive(ar);
  ar.Field(blastPending);
  ar.Field(objectsPending);
  ar.Vector(centre);
  ar.Field(frontRadius);
  auto n = static_cast<int32_t>(hits.size());
  ar.Count(n, kMostHits, "an explosion's hit list");
  // The list is sized before the loop, so the same loop reads and writes the entries. A failed
  // read leaves it empty.
  if (ar.Reading()) hits.assign(static_cast<std::size_t>(ar.Ok() ? n : 0), Hit());
  for (Hit& h : hits) {
    ar.Field(h.stamp);
    ParticleRef(ar, h.object);
  }
  ar.Field(objectsBroken);
  ar.Field(objectsDestroyed);
  ar.Field(smokeStarted);
  ar.Field(beamStarted);
  ParticleRef(ar, lightBeam);
  ar.Field(finished);
}

// Drops the pointers without touching the things they point to. Emptied hits stay in the list, and
// UpdateHits passes over them.
void UR_Explosion::CollectionData::ForgetLinks() {
  BaseCollectionModifierData::ForgetLinks();
  for (Hit& h : hits) h.object = nullptr;
  lightBeam = nullptr;
}

void UR_Explosion::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(made);
}

void UR_Explosion::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("InitialDelay", &initialDelay, 0, 20);
  map.AddFloatProperty("BeamDelay", &beamDelay, 0, 20);
  map.AddFloatProperty("SmokeDelay", &smokeDelay, 0, 20);
  map.AddFloatProperty("BlastSpeed", &blastSpeed, 0, 200);
  map.AddFloatProperty("SpreadSpeed", &spreadSpeed, 0, 200);
  map.AddFloatProperty("MaxDistance", &maxDistance, 0, 200);
  map.AddFloatProperty("TimeToDoEventsFor", &timeToDoEventsFor, 0, 20);
  map.AddIntegerProperty("MaxObjectsToDelete", &maxObjectsToDelete, 0, 50);
  map.AddIntegerProperty("MaxObjectsToExplode", &maxObjectsToExplode, 0, 50);
}

bool UR_Explosion::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  PSysManager* m = c->manager;
  d->centre = c->GetOrigin();
  // The centre follows the collection each step, but its height is taken from the land, not from
  // the origin.
  d->centre.y = Ground(d->centre.x, d->centre.z);
  const float age = c->GetAge();
  if (d->finished == 0 && (m == nullptr || !m->HasSignal(kSignalCloseDown))) {
    if (d->blastPending != 0 && age > initialDelay) {
      Blast(c, d);
      d->blastPending = 0;
    }
    // Sent every step from the blast itself until the window ends; with the defaults that is age
    // 3.5 to 8.5. The answer is not used.
    if (d->blastPending == 0 && age < initialDelay + timeToDoEventsFor && m != nullptr)
      m->SendSpellEvent(Event(2, d->centre, TW3DVector{0, 0, 0}, nullptr));
    if (d->beamStarted == 0 && age > beamDelay) {
      d->beamStarted = 1;
      d->lightBeam = PSysGame().CreateSpotVisual(d->centre, kBeamVisual, 1.0f, 60);
    }
    if (d->smokeStarted == 0 && age > smokeDelay) {
      d->smokeStarted = 1;
      // The duration is the number of turns in about four seconds: at 100 ms a turn, 1000 / 100 =
      // 10, times 4 is 40. A turn length of 0 gives 0 rather than a division by zero.
      const uint32_t turn = PSysGame().MillisecondsPerTurn();
      const auto duration =
          static_cast<int32_t>(static_cast<uint16_t>(static_cast<int32_t>(static_cast<float>(turn > 0 ? 1000 / turn : 0) * 4.0f)));
      PSysGame().CreateSpotVisual(d->centre, AboveSeaLevel(d->centre) ? kSmokeOnLand : kSmokeAtSea, 8.0f, duration);
    }
  } else {
    // Reached on every step after the end; clearing the pointer makes sure the beam is closed
    // once, and the empty hit list leaves UpdateHits nothing to ask about.
    if (d->lightBeam != nullptr) PSysGame().CloseSpotVisual(d->lightBeam);
    d->lightBeam = nullptr;
    d->hits.clear();
  }
  UpdateHits(c, d);
  return true;
}

void UR_Explosion::Blast(AtomCollection* c, CollectionData* d) const {
  PSysManager* m = c->manager;
  GameThing* spell = m != nullptr ? m->GetSpell() : nullptr;
  const float margin = spell != nullptr ? PSysGame().SpellShieldMargin(spell) : 5.0f;
  if (DefensiveShield* shield = FindShieldContaining(d->centre, margin)) {
    TW3DVector at = d->centre;
    // Follows the line from 200 above the centre down to it to find where the blast meets the
    // shield; the centre itself is the starting value of the hit point.
    shield->Intersect(TW3DVector{d->centre.x, d->centre.y + 200.0f, d->centre.z}, d->centre, margin, &at);
    shield->AddHitPoint(at);
    const int answer =
        m != nullptr ? m->SendSpellEvent(Event(4, d->centre, TW3DVector{0, 0, 0}, shield->GetSpell())) : 1;
    // Answer 0 stops the explosion before any mark, debris or search. Without a manager the answer
    // counts as 1 and the blast goes on.
    if (answer == 0) d->finished = 1;
  }
  d->hits.clear();
  if (d->finished != 0 || (m != nullptr && m->HasSignal(kSignalCloseDown))) return;
  if (AboveSeaLevel(d->centre)) {
    PSysGame().AddGroundMark(d->centre, PSysRandFloat(kPSysTwoPi), 8.0f, kMarkMesh);
  } else {
    for (float size : {5.0f, 7.0f, 10.0f}) PSysGame().AddWaterRipple(d->centre, size);
  }
  float reach = maxDistance;
  // The clamp means spell power can widen the reach up to five times but not shrink it: 100
  // becomes at most 500.
  if (spell != nullptr) reach *= std::clamp(PSysGame().SpellPowerFactor(spell), 1.0f, 5.0f);
  // Sets how many cells the spiral visits: a reach of 100 gives 120 / 10 = 12, so 144 cells. A
  // thing must stand in one of them and also pass the distance test.
  const auto n = static_cast<int32_t>(std::ceil((reach + 20.0f) / 10.0f));
  GMap* map = TheGameMap();
  const MapCoords centreCell(ConditionMapUnits(d->centre.x), ConditionMapUnits(d->centre.z), 0.0f);
  MapCoords current = centreCell;
  int32_t turn = 1, leg = 1;
  const int32_t gameTurn = PSysGame().GameTurn();
  for (int32_t i = 0; i < n * n && map != nullptr; ++i) {
    // A cell off the map is passed over, but the spiral still steps on, so it can come back onto
    // the map.
    MapCell* cell = current.IsOnMap() != 0 ? map->GetCell(current) : nullptr;
    for (int list = 0; cell != nullptr && list < 2; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        // Accepting a thing only in the cell that holds its position keeps it from being listed
        // again through another cell's list.
        if (o->position.IsInCell(current.CellRow(), current.CellColumn()) == 0 || o->IsActive() != 1) continue;
        if (!(o->position.Distance(centreCell) < o->GetRadius() + reach)) continue;
        // The same limit as in Archive, so a full list can still be saved and loaded.
        if (static_cast<int32_t>(d->hits.size()) >= kMostHits) break;
        d->hits.push_back(Hit{gameTurn, o});
        d->objectsPending = 1;
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  d->frontRadius = 0.0f;
  // A pack too small for the debris shape falls back to its first shape; if there is none,
  // QueueMeshExplosion refuses the request.
  const PSysMeshShape* debris = MeshShapeOfPack(MeshPackShapeCount() > kDebrisMesh ? kDebrisMesh : 0);
  // Five below the centre, so that the pieces are thrown upwards as well as outwards.
  const TW3DVector focus{d->centre.x, d->centre.y - 5.0f, d->centre.z};
  for (int k = 0; k < 5; ++k) {
    const float a = PSysRandRange(-4.0f, 4.0f), b = PSysRandRange(-4.0f, 4.0f);
    const float turnAngle = PSysRandFloat(kPSysTwoPi);
    const float scale = PSysRandRange(0.8f, 1.2f);
    const float cs = PSysCos(turnAngle) * scale, sn = PSysSin(turnAngle) * scale;
    // A turn about the vertical axis with an even scale, then the translation to a spot up to 4
    // units from the centre on each horizontal axis.
    const float matrix[12] = {cs, 0, -sn, 0, scale, 0, sn, 0, cs, d->centre.x + a, d->centre.y, d->centre.z + b};
    QueueMeshExplosion(debris, matrix, focus, blastSpeed, 6.0f, false);
  }
}

void UR_Explosion::UpdateHits(AtomCollection* c, CollectionData* d) const {
  PSysManager* m = c->manager;
  if (d->lightBeam != nullptr && d->lightBeam->IsActive() != 1) d->lightBeam = nullptr;
  // The front grows every step, hits or not: at speed 10 it is 20 units out after two seconds.
  d->frontRadius += PSysStepSeconds() * spreadSpeed;
  const int32_t gameTurn = PSysGame().GameTurn();
  d->objectsPending = 0;
  for (Hit& h : d->hits) {
    if (h.object == nullptr) continue;
    if (h.object->IsActive() == 1) {
      h.stamp = gameTurn;
      d->objectsPending = 1;
    } else {
      // Things that are no longer active are let go before anything below uses them.
      h.object = nullptr;
    }
  }
  // Both limits must be reached before the list is dropped; while one has room, things are still
  // asked about.
  if (d->objectsBroken >= maxObjectsToExplode && d->objectsDestroyed >= maxObjectsToDelete) d->objectsPending = 0;
  if (d->objectsPending == 0) {
    d->hits.clear();
    return;
  }
  const TW3DVector focus{d->centre.x, d->centre.y - 5.0f, d->centre.z};
  for (Hit& h : d->hits) {
    auto* o = dynamic_cast<Object*>(h.object);
    if (o == nullptr) continue;
    const TW3DVector p = TargetWorldPosition(o);
    const TW3DVector to = Sub(p, d->centre);
    const float reach = o->GetRadius() + d->frontRadius;
    // Compares squares to avoid a root. A thing is reached when the front touches its radius:
    // radius 2 and front 10 reach a centre 12 away. Others stay listed for a later step.
    if (to.x * to.x + to.y * to.y + to.z * to.z > reach * reach) continue;
    if (DefensiveShield* shield = FindShieldContaining(p, kBlastShieldMargin)) {
      shield->AddHitPoint(p);
      const int answer = m != nullptr ? m->SendSpellEvent(Event(4, p, to, shield->GetSpell())) : 1;
      // A shielded thing is spared for good when the answer is 0; any other answer lets the front
      // act on it as usual.
      if (answer == 0) {
        h.object = nullptr;
        continue;
      }
    }
    // The thing an attack on it affects (itself for ordinary things).
    Object* target = o->IsActive() == 1 ? o->GetEffectTarget(PSysGame().NeutralPlayer(), 1) : nullptr;
    h.object = target;
    if (target == nullptr) continue;
    const int answer =
        m != nullptr ? m->SendSpellEvent(Event(7, TargetWorldPosition(target), TW3DVector{0, 0, 0}, target)) : 1;
    // Cleared whatever the answer, so a listed thing is asked about once. A refusal moves on to
    // the next hit in the same step.
    h.object = nullptr;
    if (answer != 1) continue;
    // The spell may have ended the thing while answering; there is then nothing left to break, and
    // the step's turn is used up.
    if (target->IsActive() != 1) break;
    // Creatures are not broken into pieces and do not count towards that limit, but they can still
    // be destroyed below.
    if (target->AsCreature() == nullptr && d->objectsBroken < maxObjectsToExplode) {
      ++d->objectsBroken;
      // Must come before DestroyObject, because it reads the thing's mesh and display matrix.
      ExplodeObjectAt(target, focus, blastSpeed, 6.0f, false);
    }
    if (d->objectsDestroyed < maxObjectsToDelete) {
      ++d->objectsDestroyed;
      PSysGame().DestroyObject(target);
    }
    // Ends the step after one accepted thing, which spreads the destruction over several steps.
    break;
  }
}

// ---------------------------------------------------------------------------
// The break-up rules

void UR_ExplodeObject::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RandomFactor", &randomFactor, 0, 200);
  map.AddIntegerProperty("MaxTrigsPerFrag", &maxTrigsPerFrag, 0, 50);
}

bool UR_ExplodeObject::ApplyToCollection(AtomCollection* c) {
  // A negative setting is raised to 0, which cuts the mesh into single triangles.
  TakeRequests(kQueues->strips, c, this, randomFactor, std::max(0, maxTrigsPerFrag), false);
  return true;
}

void UR_ExplodeObject2::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RandomFactor", &randomFactor, 0, 200);
  map.AddIntegerProperty("MaxDepth", &maxDepth, 0, 5);
}

// Ranges are recorded, not enforced; a depth that would cut a mesh into
// millions of pieces is refused.
std::string UR_ExplodeObject2::Validate() const {
  // A fault found by the base class is reported first; the depth is checked only when there is
  // none.
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckRange("MaxDepth", maxDepth, 0, kMostCutPasses);
  return f;
}

bool UR_ExplodeObject2::ApplyToCollection(AtomCollection* c) {
  TakeRequests(kQueues->planeCuts, c, this, randomFactor, maxDepth, true);
  return true;
}
