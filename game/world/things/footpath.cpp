/*
 * Lays footpaths between buildings, bends them round obstacles, walks livings along them and
 * streams them to files. A footpath is a singly linked chain of nodes on a per-game list, and a
 * GFootpathLink on a building names the footpaths serving it. BuildBetween plans a route in one
 * call, while a GFootpathFinder spreads the search over turns. BendAround blocks covered nodes and
 * inserts generated ones; RestoreAfter reverses this. MoveLivingTo picks a path, StartFootpath
 * enters it and FootpathWalkStep advances node by node. Nodes list the livings heading for them,
 * so Retarget can redirect those before a node goes.
 */
#include "game/world/things/footpath.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/fixed.h"
#include "game/world/things/footpathplanner.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/living.h"
#include "game/world/things/thinglists.h"
#include "twfile/tw_os_file.h"

namespace {

// Both lists are intrusive and singly linked, through nextFootpath and nextFinder. The counts are
// kept by hand, so code that links or unlinks an entry has to adjust the matching count in the
// same step.
struct FootpathState {
  GFootpath* head = nullptr;
  int32_t count = 0;
  GFootpathFinder* finders = nullptr;
  int32_t finderCount = 0;
};
const PerGame<FootpathState> kPerGame;
// Bounds the planner work of one finder in one call of its Step; a search that needs more goes on
// at the next call.
constexpr int32_t kFinderStepsPerTurn = 20;

// 65536 map units make 10 world units, hence 6553.6 per unit. BendAround and RestoreAfter use the
// same ratio, written as r / 10 * 65536.
constexpr float kMapPerWorld = 6553.6f;
// Cosine and sine of the 18 degree step by which arcs are turned into nodes. Twenty steps make a
// full circle, so the arc loops' guard of 21 cannot cut a legitimate arc short.
constexpr float kCos18 = 0.951074828f;
constexpr float kSin18 = 0.308960629f;
// Upper bound on planner steps when a route must be ready within the call. A search still running
// after that many counts as failed in Plan.
constexpr int32_t kAtOnceSteps = 127;

TrackPoint ToPoint(const MapCoords& m) {
  return {static_cast<float>(m.x) / kMapPerWorld, static_cast<float>(m.z) / kMapPerWorld};
}
// The casts drop the fraction, so a point that goes through ToPoint and back may land a map unit
// off. Compare converted positions by distance, not for equality.
MapCoords ToCoords(TrackPoint p) {
  return MapCoords(static_cast<int32_t>(p.x * kMapPerWorld), static_cast<int32_t>(p.z * kMapPerWorld));
}
float Dist(const MapCoords& a, const MapCoords& b) { return MapDistance(a, b); }

bool Towards(Living* l) { return (l->livingFlags & kLivingFootpathTowardsFirst) != 0; }

// The node comes back unlinked and not counted. Callers test for null, then link it and bring
// nodeCount up to date themselves.
GFootpathNode* NewNode(const MapCoords& at, uint8_t nodeFlags) {
  auto* n = new (__FILE__, __LINE__) GFootpathNode();
  if (n == nullptr) return nullptr;
  n->position = at;
  n->flags = nodeFlags;
  return n;
}

// Leaves nodeCount alone, since it has no footpath at hand; callers finish a batch of insertions
// with Recount.
void InsertAfter(GFootpathNode* after, GFootpathNode* node) {
  node->next = after->next;
  after->next = node;
}

// Livings walking to a node about to go are sent to a kept neighbour by
// their direction, with a fresh routed start.
void Retarget(GFootpathNode* dying, GFootpathNode* before, GFootpathNode* after) {
  // Leave drops each entry of the living from this node, so the list shrinks on every pass and the
  // loop ends with the node empty.
  while (dying->occupants != nullptr) {
    Living* l = dying->occupants->living;
    dying->Leave(l);
    // The living has already moved on to another node and its entry here is a leftover. Dropping
    // the entry is enough; its present route must not be disturbed.
    if (l->footpathNode != dying) continue;
    // A living walking towards the first node came from the `after` side and goes on to `before`;
    // the other direction is the mirror case. If that neighbour is missing the other one serves,
    // and with neither the living is left without a node, as happens when GFootpath::Remove passes
    // two nulls.
    GFootpathNode* kept = Towards(l) ? before : after;
    if (kept == nullptr) kept = before != nullptr ? before : after;
    l->footpathNode = kept;
    if (kept == nullptr) continue;
    kept->Join(l);
    l->SetRouteDestination(kept->position, kHugRoute);
  }
}

// Removes the nodes strictly between s and e; blocked nodes and end markers
// stay, relinked right after s in their order.
void ClearBetween(GFootpath* f, GFootpathNode* s, GFootpathNode* e) {
  // Unusable nodes are collected first and relinked afterwards, because the chain is taken apart
  // during the walk. With `e` null the walk runs to the end of the chain and `s` or the last kept
  // node becomes the tail.
  std::vector<GFootpathNode*> kept;
  GFootpathNode* n = s->next;
  while (n != nullptr && n != e) {
    // Read before the node can be deleted, since its next pointer is gone afterwards.
    GFootpathNode* following = n->next;
    if (!n->Usable()) {
      kept.push_back(n);
    } else {
      // Has to precede Delete: the occupants are handed to `s` or `e`, both of which survive this
      // call.
      Retarget(n, s, e);
      n->Delete();
    }
    n = following;
  }
  // Stitches the chain together again: s, the kept nodes in their old order, then e. A chain s,
  // A(blocked), B, C(blocked), e becomes s, A, C, e.
  GFootpathNode* at = s;
  for (GFootpathNode* k : kept) {
    at->next = k;
    at = k;
  }
  at->next = e;
  f->Recount();
}

// Turns a planner's route into nodes between s and e (optionally with an
// end marker at `marker` before e).
void ConvertRoute(GFootpath* f, GFootpathNode* s, GFootpathNode* e, const FootpathPlanner& planner,
                  const MapCoords* marker) {
  // Removes the old route first, so what remains between `s` and `e` is unusable nodes. The new
  // nodes go behind those and directly before `e`.
  ClearBetween(f, s, e);
  GFootpathNode* at = s;
  while (at->next != e && at->next != nullptr) at = at->next;  // after the kept nodes
  // Appends behind `at` and moves `at` along, which keeps the nodes in route order. A failed
  // allocation skips that one point and leaves the chain intact.
  auto add = [&](TrackPoint p, uint8_t extra) {
    GFootpathNode* n = NewNode(ToCoords(p), static_cast<uint8_t>(kNodeMade | kNodeGenerated | extra));
    if (n == nullptr) return;
    InsertAfter(at, n);
    at = n;
  };
  add(planner.StartPoint(), 0);
  const std::vector<RouteElement>& route = planner.Route();
  for (size_t i = 0; i < route.size(); ++i) {
    const RouteElement& r = route[i];
    if (!r.corner) {
      // The last plain route element is skipped because EndPoint is added after the loop and
      // closes the route.
      if (i + 1 < route.size()) add(r.point, 0);
      continue;
    }
    // Entry and exit become vectors from the corner's centre. The exit vector is scaled to the
    // entry's length, so that turning the entry vector can actually reach it even if the two radii
    // differ slightly.
    float ex = r.entry.x - r.centre.x, ez = r.entry.z - r.centre.z;
    float xx = r.exit.x - r.centre.x, xz = r.exit.z - r.centre.z;
    const float le = std::sqrt(ex * ex + ez * ez), lx = std::sqrt(xx * xx + xz * xz);
    if (lx > 0.0f) {
      xx = xx * le / lx;
      xz = xz * le / lx;
    }
    // The sign sets which way round the corner the nodes run. It must agree with the planner's
    // side value, or the arc would take the long way round.
    const float turn = r.side == 1 ? -kSin18 : kSin18;
    // An 18 degree step has a chord of about 0.313 radii, and 0.35 radii corresponds to about 20
    // degrees. The stop window round the exit is therefore wider than one step and cannot be
    // jumped over.
    const float limit = 0.35f * r.radius;
    // For a quarter circle, nodes are placed at 0, 18, 36 and 54 degrees; at 72 the exit is 18
    // degrees away, inside the limit, so the loop stops and the exit itself is added at 90.
    for (int32_t guard = 0; guard < 21; ++guard) {
      const float dx = ex - xx, dz = ez - xz;
      if (!(dx * dx + dz * dz > limit * limit)) break;
      add({r.centre.x + ex, r.centre.z + ez}, 0);
      const float nx = ex * kCos18 - ez * turn, nz = ex * turn + ez * kCos18;
      ex = nx;
      ez = nz;
    }
    add({r.centre.x + xx, r.centre.z + xz}, 0);
  }
  add(planner.EndPoint(), 0);
  // The marker lies between the route's end point and `e`. It is no stop for walkers, but records
  // the obstacle's position so that RestoreAfter can find the stretch that was replanned for it.
  if (marker != nullptr) {
    GFootpathNode* m = NewNode(*marker, kNodeMade | kNodeGenerated | kNodeEndMarker);
    if (m != nullptr) InsertAfter(at, m);
  }
  f->Recount();
}

// Turns a freshly planned route into the footpath's own nodes. BendAround and RestoreAfter use
// nodes without the generated flag as fixed anchors and replace those that have it, so this must
// follow the first ConvertRoute but not a later bend.
void ClearGeneratedFlags(GFootpath* f) {
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next)
    if (n->Usable()) n->flags = static_cast<uint8_t>(n->flags & ~kNodeGenerated);
}

bool Plan(FootpathPlanner* planner, TrackPoint from, TrackPoint to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  // The last argument grows with the straight distance: for dx = 3 and dz = 4 it is (5 + 1) * 5 =
  // 30. The added 1 keeps it above zero when both points coincide.
  planner->Start(from, 0.5f, to, (std::sqrt(dx * dx + dz * dz) + 1.0f) * 5.0f);
  for (int32_t i = 0; i < kAtOnceSteps && planner->State() == kPlannerSearching; ++i) planner->Step();
  // Running out of steps leaves the state at searching, which is reported as failure just like a
  // finished search without a route.
  return planner->State() == kPlannerFinished && planner->RouteFound();
}

// Lays the stretch s -> e again at once; 1 on success.
int Replan(GFootpath* f, GFootpathNode* s, GFootpathNode* e, const MapCoords* marker) {
  FootpathPlanner planner;
  // A failed plan returns before the chain is touched, so the old nodes and their occupants stay
  // as they were and the caller can try something else.
  if (!Plan(&planner, ToPoint(s->position), ToPoint(e->position))) return 0;
  ConvertRoute(f, s, e, planner, marker);
  return 1;
}

// Push a path end out of a building's circles, along the line from its centre.
TrackPoint PushOut(TrackPoint p, Object* building, TrackPoint target) {
  const TrackPoint e = ToPoint(building->position);
  // A door exactly on the building's centre gives no direction to push along. A nudge of 0.01
  // towards the target supplies one; if the target is the same point too, the circles below are
  // skipped.
  if (p.x == e.x && p.z == e.z) {
    const float dx = target.x - p.x, dz = target.z - p.z, l = std::sqrt(dx * dx + dz * dz);
    if (l > 0.0f) p = {p.x + dx / l * 0.01f, p.z + dz / l * 0.01f};
  }
  const CollisionShape* shape = building->GetCollisionShape();
  if (shape == nullptr) return p;
  std::vector<const CollisionShape*> circles;
  // A compound shape is tested by its sub-shapes, a simple one by its own circle.
  if (shape->subShapes != nullptr) {
    for (int32_t i = 0; i < shape->subShapes->Count(); ++i) circles.push_back(shape->subShapes->At(i));
  } else {
    circles.push_back(shape);
  }
  // Solves |centre + t * d - c| = r for the line from the building's centre through p and takes
  // the larger root, where the line leaves the circle. With the circle on the centre, radius 2 and
  // p at distance 1: r = 2.1, a = 1, b = 0, cc = -4.41, so t = 2.1 and p moves out to 2.1.
  for (const CollisionShape* c : circles) {
    const float dx = p.x - e.x, dz = p.z - e.z;
    const float fx = e.x - c->x, fz = e.z - c->z;
    const float r = c->radius + 0.1f;
    const float a = dx * dx + dz * dz, b = 2.0f * (fx * dx + fz * dz), cc = fx * fx + fz * fz - r * r;
    const float disc = b * b - 4.0f * a * cc;
    // A line without length or one that misses the circle has no exit point, and going on would
    // divide by zero or take the root of a negative number.
    if (!(a > 0.0f) || disc < 0.0f) continue;
    const float t = (-b + std::sqrt(disc)) / (2.0f * a);
    // t = 1 is p itself, so a smaller t means p already lies beyond this circle. As p only moves
    // outwards, later circles cannot pull it back into earlier ones along this line.
    if (t >= 1.0f) p = {e.x + t * dx, e.z + t * dz};
  }
  return p;
}

void UnlinkFromList(GFootpath* f) {
  // The count drops only when the footpath was found, so calling this for an unlisted one does no
  // harm. Walking by pointer to link removes the head without a special case.
  auto& own = *kPerGame;
  for (GFootpath** link = &own.head; *link != nullptr; link = &(*link)->nextFootpath) {
    if (*link == f) {
      *link = f->nextFootpath;
      f->nextFootpath = nullptr;
      --own.count;
      return;
    }
  }
}

// Puts the newest footpath at the head, which gives it index 0 in IndexOf and shifts the others up
// by one. The footpath must not be on the list yet.
void PushOnList(GFootpath* f) {
  auto& own = *kPerGame;
  f->nextFootpath = own.head;
  own.head = f;
  ++own.count;
}

// Set by SaveFootpathFile and LoadFootpathFile for the length of their streaming. The Archive
// methods consult it because they are called with nothing but the archive and could not otherwise
// tell the two formats apart.
struct FootpathSaveModeState {
  // Writes a thing reference; a thing not yet in the stream follows inline.
  // Whether the stream is a ".fot" file (not the save game).
  bool mapSaveMode = false;
};
const PerGame<FootpathSaveModeState> kSaveMode;

void WriteRef(GameOSFile* file, GameThing* thing) {
  // In the save game the stream's own table carries the thing (the load
  // then keeps it with the others it built).
  if (!kSaveMode->mapSaveMode) {
    file->WriteThingRef(thing);
    return;
  }
  // In a footpath file, 0 stands for no thing and other references are 1-based positions in
  // file->things.
  if (thing == nullptr) {
    file->Save4(int32_t{0});
    return;
  }
  for (size_t i = 0; i < file->things.size(); ++i) {
    if (file->things[i] == thing) {
      file->Save4(static_cast<int32_t>(i + 1));
      return;
    }
  }
  // The thing is entered before its contents are saved, so a reference back to it from inside
  // those contents finds an index and does not recurse. With two things listed, the next one
  // writes 3 and then its own data.
  file->things.push_back(thing);
  file->Save4(static_cast<int32_t>(file->things.size()));
  if (thing->Save(file) == 0) GameOSFile::writeOk = 0;
}

// Reads a reference written by WriteRef, making and loading an inline thing.
GameThing* ReadRef(GameOSFile* file) {
  // Mirrors WriteRef: the mode must be the same as when the stream was written, since the two
  // formats are not interchangeable.
  if (!kSaveMode->mapSaveMode) return file->ReadThingRef();
  int32_t index = 0;
  file->Load4(&index);
  if (index == 0) return nullptr;
  if (index >= 1 && static_cast<size_t>(index) <= file->things.size()) return file->things[index - 1];
  // An unseen thing must carry exactly the next free number. With two things read, 3 announces an
  // inline thing, while 4 or -1 means the stream is damaged and stops the load.
  if (static_cast<size_t>(index) != file->things.size() + 1 || GameOSFile::readOk == 0) {
    GameOSFile::readOk = 0;
    return nullptr;
  }
  int32_t type = 0, instance = 0;
  file->Load4(&type);
  // Read to move the stream on to the thing's data; the value is not used here.
  file->Load4(&instance);
  GameThing* made = nullptr;
  switch (type) {
    case 1: made = new (__FILE__, __LINE__) GFootpath(); break;
    case 2: made = new (__FILE__, __LINE__) GFootpathLink(); break;
    case 3: made = new (__FILE__, __LINE__) GFootpathNode(); break;
    case 4: made = new (__FILE__, __LINE__) GFootpathLinkSave(); break;
    default: break;
  }
  if (made == nullptr) {
    GameOSFile::readOk = 0;
    return nullptr;
  }
  // Entered before Load to keep the numbering in step with WriteRef, where the outer thing also
  // comes ahead of those nested in it. It also lets LoadFootpathFile find and delete the thing
  // when its load fails.
  file->things.push_back(made);
  if (made->Load(file) == 0 || GameOSFile::readOk == 0) {
    GameOSFile::readOk = 0;
    return nullptr;
  }
  return made;
}

// A reference of a footpath record: the save game's (or the hash's), or the
// ".fot" file's own. A thing of another class than T reads as none.
template <class T>
void PathRef(GameArchive& ar, T*& slot) {
  // Reading is not caught here even for the save game: it goes to ReadRef, which picks the format
  // itself. Hashing must use the archive, as it has no footpath file to write to.
  if (ar.Hashing() || (ar.Writing() && !kSaveMode->mapSaveMode)) {
    ar.Thing(slot);
  } else if (ar.Writing()) {
    WriteRef(ar.File(), slot);
  } else {
    slot = dynamic_cast<T*>(ReadRef(ar.File()));
  }
}

}  // namespace

GFootpath* FootpathListHead() { return kPerGame->head; }

// Adds at the tail, so footpaths handed over in list order keep that order, where PushOnList would
// reverse it. The footpath must not be listed yet, because its next pointer is overwritten.
void GFootpath::AppendLoaded(GFootpath* footpath) {
  auto& own = *kPerGame;
  GFootpath** link = &own.head;
  while (*link != nullptr) link = &(*link)->nextFootpath;
  footpath->nextFootpath = nullptr;
  *link = footpath;
  ++own.count;
}
int32_t FootpathCount() { return kPerGame->count; }

// Creates the link on first use. Null comes back for a null owner, for an object that is not a
// MultiMapFixed and when allocation fails, so callers test the result.
GFootpathLink* EnsureLinkOf(Object* owner) {
  MultiMapFixed* m = owner != nullptr ? owner->AsMultiMapFixed() : nullptr;
  if (m == nullptr) return nullptr;
  if (m->footpathLink == nullptr) m->footpathLink = new (__FILE__, __LINE__) GFootpathLink();
  return m->footpathLink;
}

// ---------------------------------------------------------------- nodes

GFootpathNode::~GFootpathNode() {
  while (occupants != nullptr) {
    Occupant* o = occupants;
    occupants = o->next;
    delete o;
  }
  occupantCount = 0;
}

// Does not look for an existing entry, so a living that joins twice is listed and counted twice
// until Leave removes both.
void GFootpathNode::Join(Living* living) {
  occupants = new Occupant{living, occupants};
  ++occupantCount;
}

// Removes every entry of the living, not just the first, and lowers the count for each. A living
// that is not listed changes nothing.
void GFootpathNode::Leave(Living* living) {
  for (Occupant** link = &occupants; *link != nullptr;) {
    if ((*link)->living == living) {
      Occupant* gone = *link;
      *link = gone->next;
      delete gone;
      --occupantCount;
    } else {
      link = &(*link)->next;
    }
  }
}

void GFootpathNode::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Coords(position);
  ar.Field(flags);
  // A footpath file describes the layout of the paths, so it stops after position and flags; the
  // occupants belong to a running game.
  if (kSaveMode->mapSaveMode) {
    // A footpath file's nodes start neither blocked nor marked.
    if (ar.Reading()) flags = static_cast<uint8_t>(flags & ~(kNodeBlocked | kNodeEndMarker));
    return;
  }
  // The count goes ahead of the entries, so the reader knows how many to expect. A list that
  // disagrees with it would shift everything after it in the stream, which is why the mismatch is
  // reported as a failure.
  int32_t n = occupantCount;
  ar.Field(n);
  if (!ar.Reading()) {
    int32_t listed = 0;
    for (Occupant* o = occupants; o != nullptr; o = o->next, ++listed) ar.Thing(o->living);
    if (listed != occupantCount) ar.Fail("a footpath node's occupants disagree with their count");
    return;
  }
  // Entries are added at the tail because Join puts new ones in front and would reverse the saved
  // order. A living that loads as null is dropped, and the count covers those really linked.
  Occupant** tail = &occupants;
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    Living* l = nullptr;
    ar.Thing(l);
    if (l == nullptr) continue;
    *tail = new Occupant{l, nullptr};
    tail = &(*tail)->next;
    ++occupantCount;
  }
}

// ---------------------------------------------------------------- footpaths

GFootpath* GFootpath::Create() {
  // The new footpath is on the game's list at once, still without nodes. A caller that cannot
  // finish it has to call Remove, or an empty path stays listed.
  auto* f = new (__FILE__, __LINE__) GFootpath();
  if (f == nullptr) return nullptr;
  f->usable = 1;
  PushOnList(f);
  return f;
}

void GFootpath::Remove(bool deleteNow) {
  // The removed flag makes a second call harmless, which matters because a footpath can be removed
  // by a finder as well as by RemoveAll.
  if ((flags & kThingRemoved) != 0) return;
  while (first != nullptr) {
    GFootpathNode* n = first;
    first = n->next;
    // With no neighbours to offer, this clears footpathNode of the livings heading here, so none
    // keeps a pointer to a deleted node.
    Retarget(n, nullptr, nullptr);
    n->Delete();
  }
  nodeCount = 0;
  UnlinkFromList(this);
  usable = 0;
  GameThing::Remove(deleteNow);
}

// Adds at the front, so nodes have to be given in reverse: adding B and then A yields the chain A,
// B.
GFootpathNode* GFootpath::AddNode(const MapCoords& at) {
  GFootpathNode* n = NewNode(at, kNodeMade);
  if (n == nullptr) return nullptr;
  n->next = first;
  first = n;
  ++nodeCount;
  return n;
}

int32_t GFootpath::Recount() {
  nodeCount = 0;
  for (GFootpathNode* n = first; n != nullptr; n = n->next) ++nodeCount;
  return nodeCount;
}

GFootpathNode* GFootpath::LastNode() {
  GFootpathNode* last = nullptr;
  for (GFootpathNode* n = first; n != nullptr; n = n->next) last = n;
  return last;
}

// The chain has no back links, so this walks from the first node. The first node has no
// predecessor and gives null; a node that is not in the chain gives the last node, so pass members
// only.
GFootpathNode* GFootpath::Predecessor(GFootpathNode* node) {
  GFootpathNode* before = nullptr;
  for (GFootpathNode* n = first; n != nullptr && n != node; n = n->next) before = n;
  return node == first ? nullptr : before;
}

GFootpathNode* GFootpath::NextNode(GFootpathNode* node, bool towardsFirst) {
  GFootpathNode* n = node;
  // Takes at least one step, so the result differs from the node passed in, and then skips blocked
  // nodes and end markers. Null means the end of the path in that direction.
  do {
    n = towardsFirst ? Predecessor(n) : n->next;
  } while (n != nullptr && !n->Usable());
  return n;
}

GFootpathNode* GFootpath::FindNearestNode(const MapCoords& at, bool towardsFirst) {
  GFootpathNode* best = nullptr;
  float bestDistance = 9999990.0f;
  for (GFootpathNode* n = first; n != nullptr; n = n->next) {
    if (!n->Usable()) continue;
    const float d = Dist(n->position, at);
    if (d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  if (best == nullptr) return nullptr;
  // Standing between the nearest node and the next one: start at the next.
  GFootpathNode* following = NextNode(best, towardsFirst);
  // With nodes at 0 and 10 on a line and a walker at 4 heading for 10, the nearest node is 0, but
  // the walker is 6 from the next one and the node is 10, so the walk starts at 10. From -2 the
  // distance is 12 and it starts at 0.
  if (following != nullptr && Dist(following->position, at) < Dist(following->position, best->position))
    return following;
  return best;
}

// Finds the nearest node within `maximum` and returns the one after it. A result of 0 means
// nothing was near enough and leaves `out` unset; otherwise the answer is StepNode's, 1 or
// kFootpathEnd.
int32_t GFootpath::StartNode(const MapCoords& at, bool towardsFirst, float maximum, GFootpathNode** out) {
  GFootpathNode* nearest = FindNearestNode(at, towardsFirst);
  if (nearest == nullptr || Dist(nearest->position, at) > maximum) return 0;
  return StepNode(nearest, towardsFirst, out);
}

int32_t GFootpath::StepNode(GFootpathNode* node, bool towardsFirst, GFootpathNode** out) {
  *out = NextNode(node, towardsFirst);
  return *out != nullptr ? 1 : kFootpathEnd;
}

// Looks at usable nodes, so a blocked end yields the next open one. The first hit answers for the
// towards-first direction, the last hit for the other, and a path without usable nodes gives a
// default position.
MapCoords GFootpath::EndPoint(bool towardsFirst) {
  GFootpathNode* found = nullptr;
  for (GFootpathNode* n = first; n != nullptr; n = n->next) {
    if (!n->Usable()) continue;
    if (towardsFirst) return n->position;
    found = n;
  }
  return found != nullptr ? found->position : MapCoords();
}

// The index is a position in the list as it is now. Creating or removing a footpath shifts it, so
// it is good for writing out in one go but not for keeping.
int32_t GFootpath::IndexOf(GFootpath* footpath) {
  int32_t i = 0;
  for (GFootpath* f = kPerGame->head; f != nullptr; f = f->nextFootpath, ++i)
    if (f == footpath) return i;
  return -1;
}

void GFootpath::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t n = 0;
  if (!ar.Reading()) {
    for (GFootpathNode* node = first; node != nullptr; node = node->next) ++n;
    // The stored count is brought into line with the chain when writing, but not when hashing, so
    // that computing a hash does not alter the game.
    if (ar.Writing()) nodeCount = n;
  }
  ar.Count(n, 1000000, "a footpath's nodes");
  if (ar.Reading()) {
    // Linking at the tail restores the saved order. References that come back as none are left
    // out, so nodeCount may end up below n.
    GFootpathNode** tail = &first;
    for (int32_t i = 0; i < n && ar.Ok(); ++i) {
      GFootpathNode* node = nullptr;
      PathRef(ar, node);
      if (node == nullptr) continue;
      *tail = node;
      tail = &node->next;
      ++nodeCount;
    }
  } else {
    for (GFootpathNode* node = first; node != nullptr; node = node->next) PathRef(ar, node);
  }
  ar.Field(usable);
  // A footpath that was not removed is open to walkers after loading, whatever the stored field
  // said.
  if (ar.Reading() && (flags & kThingRemoved) == 0) usable = 1;
}

// ---------------------------------------------------------------- links

void GFootpathLink::AddFootpath(GFootpath* footpath) {
  entries = new Entry{footpath, entries};
  ++count;
}

void GFootpathLink::RemoveFootpath(GFootpath* footpath) {
  for (Entry** link = &entries; *link != nullptr;) {
    if ((*link)->footpath == footpath) {
      Entry* gone = *link;
      *link = gone->next;
      delete gone;
      --count;
    } else {
      link = &(*link)->next;
    }
  }
}

void GFootpathLink::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Frees the entries but not the footpaths, which may also be entered in the link of the building
  // at their other end.
  while (entries != nullptr) {
    Entry* e = entries;
    entries = e->next;
    delete e;
  }
  count = 0;
  GameThing::Remove(deleteNow);
}

void GFootpathLink::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t n = count;
  ar.Count(n, 1000000, "a footpath link's footpaths");
  // Walks the list beside the stored count and fails the archive if they differ, since a reader
  // relies on the count to know where the entries stop.
  if (!ar.Reading()) {
    int32_t listed = 0;
    for (Entry* e = entries; e != nullptr; e = e->next, ++listed) PathRef(ar, e->footpath);
    if (listed != count) ar.Fail("a footpath link's footpaths disagree with their count");
    return;
  }
  Entry** tail = &entries;
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    GFootpath* f = nullptr;
    PathRef(ar, f);
    if (f == nullptr) continue;
    *tail = new Entry{f, nullptr};
    tail = &(*tail)->next;
    ++count;
  }
}

void GFootpathLinkSave::Archive(GameArchive& ar) {
  // The position ties the record to its building: LoadFootpathFile finds the owner of the link by
  // it.
  GameThing::Archive(ar);
  ar.Coords(position);
  PathRef(ar, link);
}

namespace {
struct FootpathTownList {
  std::vector<TownStandIn*> towns;
};
const PerGame<FootpathTownList> kFootpathTowns;
}  // namespace
std::vector<TownStandIn*>& FootpathTowns() { return kFootpathTowns->towns; }

// Returns null when there are no towns, and the earlier town in the list on a tie.
TownStandIn* NearestFootpathTown(const MapCoords& at) {
  TownStandIn* nearest = nullptr;
  float best = 0.0f;
  for (TownStandIn* t : FootpathTowns()) {
    const float d = MapDistance2(t->position, at);
    if (nearest == nullptr || d < best) {
      nearest = t;
      best = d;
    }
  }
  return nearest;
}

namespace {

// The footpath of a link whose end farther from `door` lies within `within`
// of `point` (the nearest such end wins); its far end node and whether that
// end is the footpath's first node.
struct Leg {
  GFootpath* footpath = nullptr;
  GFootpathNode* farEnd = nullptr;
  bool farIsFirst = false;
};

Leg FindLeg(GFootpathLink* link, const MapCoords& door, const MapCoords& point, float within) {
  // Each path is judged by its end farther from the door, since the near end is taken as the one
  // at the centre. The comparison is strict, so an end at exactly `within` is refused, and an
  // empty Leg means nothing fitted.
  Leg leg;
  if (link == nullptr) return leg;
  float best = within;
  for (GFootpathLink::Entry* e = link->entries; e != nullptr; e = e->next) {
    GFootpath* f = e->footpath;
    if (f == nullptr || f->usable == 0 || f->first == nullptr) continue;
    GFootpathNode* last = f->LastNode();
    const bool firstIsFar = Dist(f->first->position, door) > Dist(last->position, door);
    GFootpathNode* far = firstIsFar ? f->first : last;
    const float d = Dist(far->position, point);
    if (d < best) {
      best = d;
      leg.footpath = f;
      leg.farEnd = far;
      leg.farIsFirst = firstIsFar;
    }
  }
  return leg;
}

}  // namespace

// Tries three ways in turn: one of this link's own footpaths, two footpaths joined at the town
// centre, and finally a plain MoveTo. The result is 1 once a footpath was entered, otherwise
// whatever MoveTo returns.
int GFootpathLink::MoveLivingTo(Living* living, const MapCoords& target, int32_t wanted, Object* owner) {
  GFootpath* chosen = nullptr;
  GFootpathNode* chosenNode = nullptr;
  bool chosenTowards = false;
  // A footpath counts only if its entry node is less than 40 from the living; among those the
  // closest entry wins.
  float best = 40.0f;
  for (Entry* e = entries; e != nullptr; e = e->next) {
    GFootpath* f = e->footpath;
    if (f == nullptr || f->usable == 0 || f->first == nullptr) continue;
    GFootpathNode* last = f->LastNode();
    // The walk goes to whichever end is nearer the target. If the last node is farther from it
    // than the first, the direction is towards the first node.
    const bool towards = Dist(last->position, target) > Dist(f->first->position, target);
    GFootpathNode* n = f->FindNearestNode(living->position, towards);
    if (n == nullptr) continue;
    const float d = Dist(n->position, living->position);
    if (d < best) {
      best = d;
      chosen = f;
      chosenNode = n;
      chosenTowards = towards;
    }
  }
  if (chosen != nullptr && StartFootpath(living, chosen, chosenTowards, wanted, chosenNode) != 0) return 1;
  // Through the town centre: the owner's town, else the town nearest the target.
  Abode* abode = owner != nullptr ? owner->AsAbode() : nullptr;
  TownStandIn* town = abode != nullptr && abode->town != nullptr ? abode->town : NearestFootpathTown(target);
  if (town == nullptr) return living->MoveTo(target, wanted);
  MultiMapFixed* centre = town->centre;
  // If the owner is the centre itself, both legs would come from the same link, so the detour is
  // skipped.
  if (centre != nullptr && centre != owner) {
    MapCoords door;
    centre->GetAccessPosition(&door);
    // The second leg ends near the target on this link; the first starts
    // near the living on the centre's link and is walked towards the door.
    const Leg second = FindLeg(this, door, target, 10.0f);
    const Leg first = FindLeg(centre->footpathLink, door, living->position, 40.0f);
    // The living enters at the far end and walks away from it to the door. If that far end is the
    // first node, the direction is therefore not towards the first, hence the negation.
    if (first.footpath != nullptr && second.footpath != nullptr &&
        StartFootpath(living, first.footpath, !first.farIsFirst, wanted, first.farEnd) != 0) {
      // Must come after StartFootpath, which clears savedReference. FootpathWalkStep picks the
      // second path up from here when the first one ends.
      living->savedReference = second.footpath;  // the next footpath
      return 1;
    }
  }
  return living->MoveTo(target, wanted);
}

void TownStandIn::BuildFootpaths(MultiMapFixed* centreBuilding) {
  if (centreBuilding == nullptr) return;
  // The lock is held over the whole loop, and the loop runs over a copy of the list, so changes to
  // `buildings` meanwhile cannot upset the iteration. Keep the decrement paired with it if an
  // early exit is added.
  ++listsLocked;
  const std::vector<MultiMapFixed*> all = buildings;
  for (MultiMapFixed* b : all)
    if (b != nullptr && b != centreBuilding) GFootpath::BuildBetween(centreBuilding, b);
  --listsLocked;
}

void GFootpathLink::WriteSetupText(std::string* out) {
  for (Entry* e = entries; e != nullptr; e = e->next) {
    // Skips entries that have no footpath or an unusable one. The number is the IndexOf position,
    // so it matches the CREATE_FOOTPATH lines only while the list stays unchanged between the two
    // writes.
    if (e->footpath == nullptr || e->footpath->usable == 0) continue;
    char line[64];
    std::snprintf(line, sizeof(line), "LINK_FOOTPATH(%d)\n", GFootpath::IndexOf(e->footpath));
    *out += line;
  }
}

// ---------------------------------------------------------------- building

GFootpath* GFootpath::BuildBetween(MultiMapFixed* a, MultiMapFixed* b) {
  GFootpath* f = Create();
  if (f == nullptr) return nullptr;
  MapCoords doorA, doorB;
  a->GetAccessPosition(&doorA);
  b->GetAccessPosition(&doorB);
  // AddNode works from the front, so b's door becomes the first node and a's door the last. That
  // is why `from` is pushed out of b and `to` out of a below.
  f->AddNode(doorA);
  f->AddNode(doorB);
  GFootpathNode* s = f->first;
  GFootpathNode* e = f->LastNode();
  TrackPoint from = ToPoint(s->position), to = ToPoint(e->position);
  from = PushOut(from, b, to);
  to = PushOut(to, a, from);
  FootpathPlanner planner;
  if (!Plan(&planner, from, to)) {
    // Create has already listed the footpath, so a failed plan must take it off again together
    // with its two door nodes.
    f->Remove(true);
    return nullptr;
  }
  ConvertRoute(f, s, e, planner, nullptr);
  // Makes the planned nodes permanent, so that later bends start and end at them instead of
  // replacing them.
  ClearGeneratedFlags(f);
  // The footpath goes into the links of both buildings, so a living can find it from either side.
  if (GFootpathLink* la = EnsureLinkOf(a); la != nullptr) la->AddFootpath(f);
  if (GFootpathLink* lb = EnsureLinkOf(b); lb != nullptr) lb->AddFootpath(f);
  return f;
}

void GFootpath::BendAround(const MapCoords& p, float r) {
  auto& own = *kPerGame;
  // A loaded building goes back in the map round the bends saved with it.
  if (own.head == nullptr || GameOSFile::FixingUp()) return;
  // The radius in map units: r = 5 gives 32768. The threshold works on squared distance with 1
  // percent added, which widens the radius by about half a percent and catches nodes lying right
  // on the rim.
  const int32_t b = static_cast<int32_t>(std::lround(r / 10.0f * 65536.0f));
  const float threshold = 1.01f * static_cast<float>(b) * static_cast<float>(b);
  auto d2 = [&](const MapCoords& m) {
    const float dx = static_cast<float>(m.x - p.x), dz = static_cast<float>(m.z - p.z);
    return dx * dx + dz * dz;
  };
  auto inSquare = [&](const MapCoords& m) {
    return m.x >= p.x - b && m.x <= p.x + b && m.z >= p.z - b && m.z <= p.z + b;
  };
  for (GFootpath* f = own.head; f != nullptr; f = f->nextFootpath) {
    // 1. Nodes under the obstacle are blocked; a generated twin stands in.
    for (GFootpathNode* n = f->first != nullptr ? f->first->next : nullptr; n != nullptr; n = n->next) {
      // The end nodes are left out, the first by starting behind it and the last by the next test,
      // so the doors stay connected. Generated nodes need no blocking because replanning replaces
      // them, and blocked ones already have their twin.
      if ((n->flags & (kNodeGenerated | kNodeBlocked | kNodeEndMarker)) != 0 || n->next == nullptr) continue;
      if (!inSquare(n->position) || !(d2(n->position) < threshold)) continue;
      n->flags = static_cast<uint8_t>(n->flags | kNodeBlocked);
      // The twin keeps the path passable at this spot until a detour is laid. Being generated and
      // inside the radius, it is also what the segment test below recognises as a reason to
      // replan.
      GFootpathNode* twin = NewNode(n->position, kNodeMade | kNodeGenerated);
      if (twin == nullptr) continue;
      InsertAfter(n, twin);
      // Steps over the twin, so the loop goes on with the node after it.
      n = twin;
    }
    f->Recount();
    // 2. The usable segments crossing the square.
    GFootpathNode* s = nullptr;
    GFootpathNode* e = nullptr;
    bool mayReplan = true;
    GFootpathNode* a = f->first;
    while (a != nullptr && !a->Usable()) a = a->next;
    while (a != nullptr) {
      GFootpathNode* bn = a->next;
      while (bn != nullptr && !bn->Usable()) bn = bn->next;
      if (bn == nullptr) break;
      bool possible = false;
      // An original node opens a new stretch from `s` to the next original node `e`, the anchors
      // between which a replan may replace nodes. `possible` is set on this segment alone, so a
      // replan is attempted once per stretch and not again from its generated nodes.
      if ((a->flags & kNodeGenerated) == 0) {
        s = a;
        e = bn;
        while (e != nullptr && (e->flags & (kNodeGenerated | kNodeBlocked | kNodeEndMarker)) != 0) e = e->next;
        possible = e != nullptr;
      }
      // A cheap test of the segment's bounding box against the obstacle's square, ahead of the
      // exact geometry.
      const int32_t lox = a->position.x < bn->position.x ? a->position.x : bn->position.x;
      const int32_t hix = a->position.x < bn->position.x ? bn->position.x : a->position.x;
      const int32_t loz = a->position.z < bn->position.z ? a->position.z : bn->position.z;
      const int32_t hiz = a->position.z < bn->position.z ? bn->position.z : a->position.z;
      const bool overlaps = hix >= p.x - b && lox <= p.x + b && hiz >= p.z - b && loz <= p.z + b;
      if (overlaps) {
        const bool aIn = d2(a->position) < threshold, bIn = d2(bn->position) < threshold;
        // Both ends are clear of the obstacle, so the segment can still cut through it in the
        // middle. `foot` is the point of the line closest to the obstacle's centre.
        if (!aIn && !bIn) {
          const TrackPoint pa = ToPoint(a->position), pb = ToPoint(bn->position), pp = ToPoint(p);
          float ux = pb.x - pa.x, uz = pb.z - pa.z;
          const float len = std::sqrt(ux * ux + uz * uz);
          if (len > 0.0f) {
            ux /= len;
            uz /= len;
            const float along = (pp.x - pa.x) * ux + (pp.z - pa.z) * uz;
            const TrackPoint foot{pa.x + along * ux, pa.z + along * uz};
            const float off2 = (pp.x - foot.x) * (pp.x - foot.x) + (pp.z - foot.z) * (pp.z - foot.z);
            // Half the chord squared. With r = 5 and the line passing 3 from the centre it is 25 -
            // 9 = 16, so the segment enters 4 before the foot and leaves 4 after it. A value near
            // zero or below means the line just touches or misses.
            const float h2 = r * r - off2;
            if (h2 > 0.0001f) {
              for (GFootpathNode* end : {a, bn}) {
                for (GFootpathNode::Occupant* o = end->occupants; o != nullptr; o = o->next) {
                  Living* l = o->living;
                  // Picks the livings now crossing this segment: those bound for `a` walking
                  // towards the first node, and those bound for `bn` walking the other way. They
                  // get a routed destination because the straight line ahead of them is now
                  // obstructed.
                  if ((end == a) == Towards(l)) l->SetRouteDestination(end->position, kHugRoute);
                }
              }
              // A full replan is preferred, and its success ends the work on this footpath. The
              // pointers a and bn may no longer be valid then, so the walk must not continue.
              if (possible && mayReplan && Replan(f, s, e, &p) == 1) break;
              // An arc round the obstacle from entry to exit, after a.
              const float h = std::sqrt(h2);
              const TrackPoint entry{foot.x - h * ux, foot.z - h * uz}, exit{foot.x + h * ux, foot.z + h * uz};
              float ex = entry.x - pp.x, ez = entry.z - pp.z;
              const float xx = exit.x - pp.x, xz = exit.z - pp.z;
              // The sign of the cross product tells on which side of the centre the line passes,
              // and the arc turns that way from entry to exit. This gives the shorter of the two
              // arcs.
              const float sn = (ex * xz - ez * xx) > 0.0f ? kSin18 : -kSin18;
              for (GFootpathNode* n = a->next; n != bn;) {
                GFootpathNode* following = n->next;
                // Clears what lies between the two usable ends before the arc goes in, moving
                // occupants to `a` or `bn` first.
                Retarget(n, a, bn);
                n->Delete();
                n = following;
              }
              a->next = bn;
              GFootpathNode* at = a;
              // The same 18 degree stepping as in ConvertRoute: nodes are added until the exit is
              // within 0.35 r, and the exit node then closes the arc.
              for (int32_t guard = 0; guard < 21; ++guard) {
                const float dx = ex - xx, dz = ez - xz;
                if (!(dx * dx + dz * dz > (0.35f * r) * (0.35f * r))) break;
                GFootpathNode* n = NewNode(ToCoords({pp.x + ex, pp.z + ez}), kNodeMade | kNodeGenerated);
                if (n == nullptr) break;
                InsertAfter(at, n);
                at = n;
                const float nx = ex * kCos18 - ez * sn, nz = ex * sn + ez * kCos18;
                ex = nx;
                ez = nz;
              }
              if (GFootpathNode* n = NewNode(ToCoords(exit), kNodeMade | kNodeGenerated); n != nullptr) InsertAfter(at, n);
              f->Recount();
              break;
            }
          }
        } else if ((!aIn && bIn && (bn->flags & kNodeGenerated) != 0) || (aIn && (a->flags & kNodeGenerated) != 0)) {
          // One end lies inside the obstacle on a generated node, so the present detour runs into
          // it and the stretch needs a new one. After a failure no further replan is tried for
          // this footpath in this call.
          if (possible && mayReplan) {
            if (Replan(f, s, e, &p) == 1) break;
            mayReplan = false;
          }
        }
      }
      a = bn;
    }
  }
}

void GFootpath::RestoreAfter(const MapCoords& p, float r) {
  auto& own = *kPerGame;
  if (own.head == nullptr) return;
  // The area is a little larger than the one BendAround blocks, so nodes on the rim are found
  // again. For r = 5 it reaches 5.55, against about 5.025 when blocking.
  const float R = r * 1.03f + 0.4f;
  const int32_t half = static_cast<int32_t>(R / 10.0f * 65536.0f);
  auto inside = [&](const MapCoords& m) {
    if (!(m.x > p.x - half && m.x < p.x + half && m.z > p.z - half && m.z < p.z + half)) return false;
    return Dist(m, p) < R;
  };
  for (GFootpath* f = own.head; f != nullptr; f = f->nextFootpath) {
    // 1. Unblock the nodes the obstacle covered and plan their stretches anew.
    bool unblocked = false;
    GFootpathNode* prev = f->first;
    while (prev != nullptr && !unblocked) {
      // Stretches start at nodes without the generated flag; generated ones are passed over until
      // one is found.
      if ((prev->flags & kNodeGenerated) != 0) {
        prev = prev->next;
        continue;
      }
      GFootpathNode* s = prev;
      GFootpathNode* e = s->next;
      while (e != nullptr && (e->flags & (kNodeGenerated | kNodeBlocked | kNodeEndMarker)) != 0) e = e->next;
      for (GFootpathNode* n = s->next; n != nullptr && n != e;) {
        GFootpathNode* following = n->next;
        if ((n->flags & kNodeBlocked) != 0 && inside(n->position)) {
          // The freed node becomes an anchor again. The detour between `s` and it is cleared
          // first, so the direct line remains if the replan finds nothing, and then `s` moves up
          // to it for the next piece.
          n->flags = static_cast<uint8_t>(n->flags & ~kNodeBlocked);
          ClearBetween(f, s, n);
          Replan(f, s, n, nullptr);
          s = n;
          unblocked = true;
          following = s->next;
        }
        n = following;
      }
      if (unblocked) {
        // The last piece, from the final freed node to the stretch's end, still holds the old
        // detour and gets the same treatment.
        if (e != nullptr) {
          ClearBetween(f, s, e);
          Replan(f, s, e, nullptr);
        }
        break;
      }
      prev = e;
    }
    // The replans above have already renewed this path's stretch, so the marker steps are for
    // footpaths where no node was freed.
    if (unblocked) continue;
    // 2. Take out end markers inside the area and plan their stretch again.
    bool early = false;
    GFootpathNode* start = nullptr;
    for (GFootpathNode* n = f->first; n != nullptr && !early; n = n->next) {
      // `start` follows the latest original node, which is where the stretch holding a marker
      // begins.
      if ((n->flags & (kNodeGenerated | kNodeBlocked | kNodeEndMarker)) == 0) {
        start = n;
        continue;
      }
      const uint8_t marker = kNodeGenerated | kNodeEndMarker;
      if ((n->flags & marker) != marker || !inside(n->position) || start == nullptr) continue;
      GFootpathNode* end = n->next;
      while (end != nullptr && (end->flags & (kNodeGenerated | kNodeBlocked | kNodeEndMarker)) != 0) end = end->next;
      // The marker is unlinked before its deletion, and the replan then covers the stretch from
      // `start` to the next original node.
      GFootpathNode* before = f->Predecessor(n);
      if (before != nullptr) before->next = n->next;
      n->Delete();
      f->Recount();
      if (end != nullptr && Replan(f, start, end, nullptr) == 1) early = true;
      // The marker is deleted and a replan may have replaced its neighbours, so the scan resumes
      // from `start`, which survives both. It cannot loop for ever, since each return here has
      // taken one marker out.
      n = start;
    }
    // 3. Any end marker left inside the area goes.
    if (early) {
      GFootpathNode* before = f->first;
      while (before != nullptr && before->next != nullptr) {
        GFootpathNode* n = before->next;
        const uint8_t marker = kNodeGenerated | kNodeEndMarker;
        if ((n->flags & marker) == marker && inside(n->position)) {
          // `before` stays put after a removal, because the node now behind it has not been looked
          // at yet.
          before->next = n->next;
          n->Delete();
        } else {
          before = n;
        }
      }
      f->Recount();
    }
  }
}

void GFootpath::RemoveAll() {
  // Finders go first because their Remove also takes the unfinished footpath they hold. Links
  // follow, so no building refers to a path when the footpaths themselves go. Both while loops
  // depend on Remove unlinking the head.
  auto& own = *kPerGame;
  while (own.finders != nullptr) own.finders->Remove(true);
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next) {
    auto* m = static_cast<MultiMapFixed*>(n->thing);
    if (m->footpathLink != nullptr) {
      m->footpathLink->Remove(true);
      m->footpathLink = nullptr;
    }
  }
  while (own.head != nullptr) own.head->Remove(true);
  own.count = 0;
}

// ---------------------------------------------------------------- files

int GFootpath::SaveFootpathFile(const char* path) {
  if (path == nullptr) return 0;
  // The data goes to a temporary file, so an existing footpath file stays as it is until the new
  // one has been written without error.
  const std::string temporary = std::string(path) + ".tmp";
  GameOSFile file;
  if (file.Open(temporary.c_str(), 0) != TW_OK) return 0;
  GameOSFile::BeginSave();
  kSaveMode->mapSaveMode = true;
  std::vector<MultiMapFixed*> owners;
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next)
    owners.push_back(static_cast<MultiMapFixed*>(n->thing));
  // Then each town's planned buildings, town by town.
  for (TownStandIn* t : FootpathTowns())
    for (MultiMapFixed* planned : t->plannedBuildings) owners.push_back(planned);
  // The stream holds the number of owners, one record per owner, the number of footpaths and then
  // the footpaths. LoadFootpathFile reads in the same order.
  file.Save4(static_cast<int32_t>(owners.size()));
  std::vector<GFootpathLinkSave*> records;
  for (MultiMapFixed* m : owners) {
    auto* record = new (__FILE__, __LINE__) GFootpathLinkSave();
    if (record == nullptr) {
      GameOSFile::writeOk = 0;
      break;
    }
    // May be null for a building without footpaths; the record is written all the same, so the
    // count above holds.
    record->link = m->footpathLink;
    record->position = m->position;
    records.push_back(record);
    WriteRef(&file, record);
  }
  file.Save4(FootpathCount());
  // Footpaths already saved inside a link come out as a bare index here. This pass adds those no
  // link refers to and records the list order.
  for (GFootpath* f = kPerGame->head; f != nullptr; f = f->nextFootpath) WriteRef(&file, f);
  kSaveMode->mapSaveMode = false;
  // The records must live until the last WriteRef, because things already written are recognised
  // by address and a reused address would pass for an old one.
  for (GFootpathLinkSave* r : records) r->Delete();
  const bool ok = GameOSFile::writeOk != 0;
  file.Close();
  if (!ok) {
    TWOSFile::DeleteFile(temporary.c_str());
    return 0;
  }
  if (TWOSFile::Exists(path) == TW_OK) TWOSFile::DeleteFile(path);
  return TWOSFile::Move(temporary.c_str(), path) == TW_OK ? 1 : 0;
}

int GFootpath::LoadFootpathFile(const char* path) {
  if (path == nullptr) return 0;
  GameOSFile file;
  if (file.Open(path, 2) != TW_OK) return 0;
  GameOSFile::BeginLoad();
  kSaveMode->mapSaveMode = true;
  int32_t n = 0;
  file.Load4(&n);
  std::vector<GFootpathLinkSave*> records;
  std::vector<GFootpath*> footpaths;
  // Rejects counts that a damaged file could yield before a loop is run on them.
  if (n < 0 || n > 1000000) GameOSFile::readOk = 0;
  for (int32_t i = 0; i < n && GameOSFile::readOk != 0; ++i) {
    auto* r = dynamic_cast<GFootpathLinkSave*>(ReadRef(&file));
    if (r != nullptr) records.push_back(r);
  }
  int32_t m = 0;
  file.Load4(&m);
  if (m < 0 || m > 1000000) GameOSFile::readOk = 0;
  for (int32_t i = 0; i < m && GameOSFile::readOk != 0; ++i) {
    auto* f = dynamic_cast<GFootpath*>(ReadRef(&file));
    if (f != nullptr) footpaths.push_back(f);
  }
  kSaveMode->mapSaveMode = false;
  file.Close();
  if (GameOSFile::readOk == 0) {
    // A damaged file changes nothing: what it made goes again.
    for (GameThing* t : file.things) t->Delete();
    return 0;
  }
  for (GFootpathLinkSave* r : records) {
    MultiMapFixed* match = nullptr;
    for (ThingListNode* node = MultiMapFixedList().head; node != nullptr && match == nullptr; node = node->next) {
      auto* mm = static_cast<MultiMapFixed*>(node->thing);
      // Positions are matched with a small tolerance, 0.0025 being 0.05 squared, and the first
      // match wins. Planned buildings are considered only if no building on the list fits.
      if (MapDistance2(mm->position, r->position) < 0.0025f) match = mm;
    }
    for (TownStandIn* t : FootpathTowns())
      for (MultiMapFixed* planned : t->plannedBuildings)
        if (match == nullptr && MapDistance2(planned->position, r->position) < 0.0025f) match = planned;
    if (match != nullptr) {
      // The old link gives way to the loaded one. The comparison keeps a link from being removed
      // when it is the very one about to be assigned.
      if (match->footpathLink != nullptr && match->footpathLink != r->link) match->footpathLink->Remove(true);
      match->footpathLink = r->link;
    } else if (r->link != nullptr) {
      // No building stands at the recorded position, so nobody would own the link. Its footpaths
      // are not affected.
      r->link->Remove(true);
    }
    r->Delete();
  }
  // The file lists them newest first; pushing from the oldest keeps that order.
  for (auto it = footpaths.rbegin(); it != footpaths.rend(); ++it) {
    (*it)->usable = 1;
    PushOnList(*it);
  }
  return 1;
}

void GFootpath::WriteSetupText(std::string* out) {
  std::vector<GFootpath*> all;
  for (GFootpath* f = kPerGame->head; f != nullptr; f = f->nextFootpath) all.push_back(f);
  // Writes the oldest footpath first with its present index, so three footpaths come out as 2, 1,
  // 0.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GFootpath* f = *it;
    const int32_t index = IndexOf(f);
    char line[96];
    std::snprintf(line, sizeof(line), "CREATE_FOOTPATH(%d)\n", index);
    *out += line;
    std::vector<GFootpathNode*> nodes;
    for (GFootpathNode* n = f->first; n != nullptr; n = n->next) nodes.push_back(n);
    // Nodes are written from last to first, the order in which AddNode, adding at the front, would
    // rebuild the same chain.
    for (auto nt = nodes.rbegin(); nt != nodes.rend(); ++nt) {
      char text[64];
      (*nt)->position.ToText(text, sizeof(text));
      std::snprintf(line, sizeof(line), "CREATE_FOOTPATH_NODE(%d, %s)\n", index, text);
      *out += line;
    }
  }
}

// ---------------------------------------------------------------- walking

int32_t StartFootpath(Living* l, GFootpath* footpath, bool towardsFirst, int32_t state, GFootpathNode* node) {
  // Drops a second leg left from an earlier walk; MoveLivingTo sets a new one after this call.
  l->savedReference = nullptr;  // the next footpath
  // The living must leave its old node before footpathNode is overwritten, or an entry would stay
  // behind there.
  if (auto* old = dynamic_cast<GFootpathNode*>(l->footpathNode); old != nullptr) old->Leave(l);
  l->footpathNode = nullptr;
  l->footpath = footpath;
  l->livingFlags = static_cast<uint16_t>(towardsFirst ? l->livingFlags | kLivingFootpathTowardsFirst
                                                      : l->livingFlags & ~kLivingFootpathTowardsFirst);
  if (node == nullptr) node = footpath->FindNearestNode(l->position, towardsFirst);
  // With no usable node the result is 0 and no route is set, which lets MoveLivingTo go on to its
  // next choice.
  if (node == nullptr) return 0;
  l->footpathNode = node;
  node->Join(l);
  l->SetRouteDestination(node->position, kHugRoute);
  const int32_t r = l->SetMovingState(kMoveFootpath, state);
  if (r == 1) l->RefreshAnimation(true);
  return r;
}

// Moves the living one step and acts further only on arrival. It then goes to the next node, or
// over to the footpath in savedReference, or ends the walk and hands over to another state.
int32_t FootpathWalkStep(Living* l) {
  const int32_t r = l->HugStep();
  if (r != kStepArrived) return r;
  auto* footpath = dynamic_cast<GFootpath*>(l->footpath);
  auto* node = dynamic_cast<GFootpathNode*>(l->footpathNode);
  const bool towards = Towards(l);
  GFootpathNode* next = nullptr;
  int32_t found = 0;
  if (footpath != nullptr) {
    if (node != nullptr) {
      node->Leave(l);
      found = footpath->StepNode(node, towards, &next);
    } else {
      // Without a current node the living can join only if it stands within 0.03 of one; otherwise
      // the walk is treated as finished.
      found = footpath->StartNode(l->position, towards, 0.03f, &next);
    }
  }
  if (found == 1 && next != nullptr) {
    l->footpathNode = next;
    next->Join(l);
    MapCoords target = next->position;
    // Nodes along the way are aimed at with a random offset, so walkers do not file through one
    // exact point; 4096 map units are 0.625 world units. The last node in the direction of travel
    // gets no offset, so the walk ends on the spot.
    if (footpath->NextNode(next, towards) != nullptr) {
      target.x += static_cast<int32_t>(GameRand(8192, __FILE__, __LINE__)) - 4096;
      target.z += static_cast<int32_t>(GameRand(8192, __FILE__, __LINE__)) - 4096;
    }
    l->SetRouteDestination(target, kHugDirect);
    return 1;
  }
  if (auto* following = dynamic_cast<GFootpath*>(l->savedReference); following != nullptr && following->first != nullptr) {
    l->footpath = following;
    GFootpathNode* last = following->LastNode();
    // The new path is entered at its nearer end and walked to the other one. If the first node is
    // the farther one, entry is at the last node and the direction is towards the first.
    const bool dir = Dist(l->position, following->first->position) > Dist(l->position, last->position);
    l->livingFlags = static_cast<uint16_t>(dir ? l->livingFlags | kLivingFootpathTowardsFirst
                                               : l->livingFlags & ~kLivingFootpathTowardsFirst);
    GFootpathNode* entry = dir ? last : following->first;
    GFootpathNode* step = nullptr;
    // The living is taken to be at the entry already, so it aims for the node after it. If there
    // is none, the entry itself is the destination.
    if (following->StepNode(entry, dir, &step) != 1) step = entry;
    l->footpathNode = step;
    step->Join(l);
    l->SetRouteDestination(step->position, kHugDirect);
    // Cleared so that the end of this second path finishes the walk instead of starting the same
    // path again.
    l->savedReference = nullptr;
    return 1;
  }
  l->footpathNode = nullptr;
  l->footpath = nullptr;
  l->SetState(l->stateRecord[1]);
  return kStepArrived;
}

// Breaks off a walk at any point: the node entry goes first, while footpathNode still names the
// node, and then the pointers and the route.
int LeaveFootpath(Living* l) {
  if (auto* node = dynamic_cast<GFootpathNode*>(l->footpathNode); node != nullptr) node->Leave(l);
  l->footpathNode = nullptr;
  l->footpath = nullptr;
  l->ClearRoute();
  return 1;
}

// ---------------------------------------------------------------- finders

int32_t FootpathFinderCount() { return kPerGame->finderCount; }
GFootpathFinder* FootpathFinderListHead() { return kPerGame->finders; }

void GFootpathFinder::AppendLoaded(GFootpathFinder* finder) {
  auto& own = *kPerGame;
  // AfterLoad also lists finders, and the listed_ flag keeps one from being linked and counted
  // twice by the two.
  if (finder->listed_) return;
  GFootpathFinder** link = &own.finders;
  while (*link != nullptr) link = &(*link)->nextFinder;
  finder->nextFinder = nullptr;
  *link = finder;
  ++own.finderCount;
  finder->listed_ = true;
}

void ProcessFootpathFinders() {
  for (GFootpathFinder* f = kPerGame->finders; f != nullptr;) {
    // Saved before Step, because a finder that finishes or fails removes itself from the list
    // there.
    GFootpathFinder* next = f->nextFinder;
    CountSync(kSyncFootpathFinders);
    f->Step();
    f = next;
  }
}

GFootpathFinder* GFootpathFinder::Create(MultiMapFixed* from, MultiMapFixed* to) {
  auto& own = *kPerGame;
  auto* finder = new (__FILE__, __LINE__) GFootpathFinder();
  if (finder == nullptr) return nullptr;
  // Listed before the footpath is made, so that Remove in the failure branch below can undo both
  // the link and the count.
  finder->nextFinder = own.finders;
  own.finders = finder;
  ++own.finderCount;
  finder->listed_ = true;
  finder->from = from;
  finder->to = to;
  finder->footpath = GFootpath::Create();
  if (finder->footpath == nullptr) {
    finder->Remove(false);
    return nullptr;
  }
  MapCoords doorFrom, doorTo;
  from->GetAccessPosition(&doorFrom);
  to->GetAccessPosition(&doorTo);
  // Added in reverse because AddNode works from the front. StartPlanner relies on the first node
  // being the from-building's door when it pushes the ends clear.
  finder->footpath->AddNode(doorTo);
  finder->footpath->AddNode(doorFrom);  // the from-building's door is the first node
  finder->firstNode = finder->footpath->first;
  finder->lastNode = finder->footpath->LastNode();
  finder->StartPlanner();
  return finder;
}

void GFootpathFinder::StartPlanner() {
  // Starts the search from scratch, dropping an earlier planner. It serves Create as well as
  // AfterLoad, where no planner exists because the search itself is not archived.
  delete planner_;
  planner_ = new FootpathPlanner();
  if (firstNode == nullptr || lastNode == nullptr || from == nullptr || to == nullptr) return;
  TrackPoint start = ToPoint(firstNode->position), goal = ToPoint(lastNode->position);
  start = PushOut(start, from, goal);
  goal = PushOut(goal, to, start);
  const float dx = goal.x - start.x, dz = goal.z - start.z;
  planner_->Start(start, 0.5f, goal, (std::sqrt(dx * dx + dz * dz) + 1.0f) * 5.0f);
}

GFootpathFinder::~GFootpathFinder() { delete planner_; }

void GFootpathFinder::Step() {
  if ((flags & kThingRemoved) != 0) return;
  // Checked on each step, as a building can go or the path be removed while the search is spread
  // over turns. Remove then also discards the unfinished footpath.
  if (from == nullptr || to == nullptr || footpath == nullptr || from->IsActive() == 0 || to->IsActive() == 0 ||
      footpath->usable == 0 || planner_ == nullptr) {
    Remove(false);
    return;
  }
  for (int32_t i = 0; i < kFinderStepsPerTurn && planner_->State() == kPlannerSearching; ++i) planner_->Step();
  // The budget of this call is used up without a result; the finder stays listed and carries on at
  // the next call.
  if (planner_->State() == kPlannerSearching) return;
  if (planner_->State() == kPlannerFinished && planner_->RouteFound()) {
    ConvertRoute(footpath, firstNode, lastNode, *planner_, nullptr);
    ClearGeneratedFlags(footpath);
    if (GFootpathLink* l = EnsureLinkOf(from); l != nullptr) l->AddFootpath(footpath);
    if (GFootpathLink* l = EnsureLinkOf(to); l != nullptr) l->AddFootpath(footpath);
    // Must precede Remove, which would otherwise take the footpath just handed to the two links.
    // When no route was found the pointer stays set and the path goes with the finder.
    footpath = nullptr;  // finished: no longer the finder's
  }
  Remove(false);
}

void GFootpathFinder::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  if ((flags & kThingRemoved) != 0) return;
  if (listed_) {
    for (GFootpathFinder** link = &own.finders; *link != nullptr; link = &(*link)->nextFinder) {
      if (*link == this) {
        *link = nextFinder;
        --own.finderCount;
        break;
      }
    }
    listed_ = false;
  }
  // A footpath still held here was not completed. The flag test avoids touching one that something
  // else has already removed.
  if (footpath != nullptr && (footpath->flags & kThingRemoved) == 0) footpath->Remove(false);
  footpath = nullptr;
  delete planner_;
  planner_ = nullptr;
  GameThing::Remove(deleteNow);
}

void GFootpathFinder::Archive(GameArchive& ar) {
  // Stores the two buildings, the footpath and its end nodes, but no search progress; AfterLoad
  // begins the search again from these.
  GameThing::Archive(ar);
  ar.Thing(from);
  ar.Thing(to);
  ar.Thing(footpath);
  ar.Thing(firstNode);
  ar.Thing(lastNode);
}

void GFootpathFinder::AfterLoad() {
  auto& own = *kPerGame;
  // Lists the finder unless AppendLoaded has done so or it was already removed when saved.
  if (!listed_ && (flags & kThingRemoved) == 0) {
    nextFinder = own.finders;
    own.finders = this;
    ++own.finderCount;
    listed_ = true;
  }
  StartPlanner();
}
