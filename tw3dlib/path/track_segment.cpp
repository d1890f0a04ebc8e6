// Route segments and candidates, and the ground-plane point routines.
#include "tw3dlib/path/track_segment.h"

#include <cmath>

#include "game/core/kernel/gamearc.h"

namespace {
// Measures vectors in the ground plane and keeps the linked segments that routes are made of. An
// arc stores no circle of its own but takes circle and side from the segment before it, so its
// length depends on that link staying intact. Append stores the cumulative value it is given,
// while UpdateCumulative derives one from the previous segment. Truncating or freeing a candidate
// deletes its segments, so pointers to them must not be kept across those calls.
constexpr float kTwoPi = 6.2831855F;
}

float TrackDistance(TrackXZ a, TrackXZ b) { return TrackLength({b.x - a.x, b.z - a.z}); }
float TrackLengthSquared(TrackXZ v) { return v.x * v.x + v.z * v.z; }
float TrackLength(TrackXZ v) { return std::sqrt(TrackLengthSquared(v)); }

float TrackNormalise(TrackXZ* v) {
  const float l = TrackLength(*v);
  if (l >= 0.001F) {
    v->x /= l;
    v->z /= l;
  }
  return l;
}

// A zero vector has no direction and stays as it is. Setting (3,4) to length 10 gives (6,8).
void TrackSetLength(TrackXZ* v, float length) {
  const float l = TrackLength(*v);
  if (l > 0.0F) {
    v->x *= length / l;
    v->z *= length / l;
  }
}

float TrackAngle(TrackXZ v) { return TrackLengthSquared(v) < 0.000001F ? 0.0F : GameAtan2(v.z, v.x); }

// Finds the foot of the perpendicular from p and goes as far again beyond it: (2,3) in the line
// from (0,0) to (4,0) has t = 0.5 and foot (2,0), giving (2,-3). When a and b coincide there is no
// line, and p comes back unchanged.
TrackXZ TrackReflect(TrackXZ p, TrackXZ a, TrackXZ b) {
  TrackXZ d{b.x - a.x, b.z - a.z};
  const float dd = TrackLengthSquared(d);
  if (dd <= 0.0F) return p;
  const float t = ((p.x - a.x) * d.x + (p.z - a.z) * d.z) / dd;
  const TrackXZ foot{a.x + d.x * t, a.z + d.z * t};
  return {2.0F * foot.x - p.x, 2.0F * foot.z - p.z};
}

// Adding a full turn to a negative difference handles arcs that cross the angle seam. For radius 2
// on side 2 from 3 to -3, -6 becomes about 0.283 and the length about 0.57; side 1 gives 12. Equal
// angles give 0, not a whole circle.
float TrackArcLength(float radius, float a, float b, std::int32_t side) {
  float turn = side == 2 ? b - a : a - b;
  if (turn < 0.0F) turn += kTwoPi;
  return radius * turn;
}

void TrackSegment::Init(TrackSegment* prev, std::int32_t k, TrackXZ f, TrackXZ t, std::int32_t obs, std::int32_t s) {
  previous = prev;
  next = nullptr;
  kind = k;
  from = f;
  to = t;
  obstacle = obs;
  side = s;
  searchFlag = 0;
  cumulative = 0.0F;
}

float TrackSegment::ArcLength(const TrackStore& store) const {
  if (previous == nullptr || previous->obstacle < 0 || previous->obstacle >= store.ObstacleCount()) return 0.0F;
  const TrackCircle c = store.Obstacle(previous->obstacle);
  const float a = TrackAngle({from.x - c.x, from.z - c.z}), b = TrackAngle({to.x - c.x, to.z - c.z});
  return TrackArcLength(c.radius, a, b, previous->side);
}

float TrackSegment::Length(const TrackStore& store) const {
  return kind == kArc ? ArcLength(store) : TrackDistance(from, to);
}

// Relies on the previous segment's value being current, so a chain must be updated from front to
// back.
void TrackSegment::UpdateCumulative(const TrackStore& store) {
  cumulative = (previous ? previous->cumulative : 0.0F) + Length(store);
}

void TrackSegment::CopyFrom(const TrackSegment& other) {
  from = other.from;
  to = other.to;
  obstacle = other.obstacle;
  side = other.side;
  kind = other.kind;
  cumulative = other.cumulative;
  next = previous = nullptr;
  searchFlag = 0;
}

void TrackCandidate::Init() { *this = TrackCandidate(); }

TrackSegment* TrackCandidate::Append(std::int32_t kind, TrackXZ from, TrackXZ to, std::int32_t obstacle,
                                     std::int32_t side, float cumulative) {
  auto* s = new TrackSegment();
  s->Init(last, kind, from, to, obstacle, side);
  s->cumulative = cumulative;
  if (last) last->next = s;
  else first = s;
  last = s;
  return s;
}

TrackCandidate* TrackCandidate::Copy() const {
  auto* c = new TrackCandidate();
  for (const TrackSegment* s = first; s; s = s->next) {
    TrackSegment* n = c->Append(s->kind, s->from, s->to, s->obstacle, s->side, s->cumulative);
    // Append resets the flag, so it has to be carried over separately.
    n->searchFlag = s->searchFlag;
  }
  c->finished = finished;
  return c;
}

void TrackCandidate::FreeSegments() {
  for (TrackSegment* s = first; s;) {
    TrackSegment* n = s->next;
    delete s;
    s = n;
  }
  first = last = nullptr;
}

// Null means that nothing is kept.
void TrackCandidate::TruncateAfter(TrackSegment* segment) {
  if (segment == nullptr) {
    FreeSegments();
    return;
  }
  for (TrackSegment* s = segment->next; s;) {
    TrackSegment* n = s->next;
    delete s;
    s = n;
  }
  segment->next = nullptr;
  last = segment;
}

// Walks the route in order and cuts it at the first segment the added obstacle affects; 0 means
// the route is unchanged.
int TrackCandidate::CheckObstacle(std::int32_t obstacle, TrackStore& store, TrackXZ start) {
  const TrackCircle added = store.Obstacle(obstacle);
  for (TrackSegment* s = first; s; s = s->next) {
    if (s->kind == TrackSegment::kArc) {
      if (s->previous == nullptr || s->previous->obstacle < 0) continue;
      const TrackCircle c = store.Obstacle(s->previous->obstacle);
      const float dx = c.x - added.x, dz = c.z - added.z, r = c.radius + added.radius;
      // Compares the whole circles, not just the stretch walked, and circles that only touch do
      // not count: radii 2 and 3 with centres 4 apart give 16 < 25, a cut.
      if (dx * dx + dz * dz < r * r) {
        // A route walked from this arc keeps the arc itself.
        TruncateAfter(s == first ? s : s->previous);
        return 1;
      }
      continue;
    }
    TrackXZ from = s == first ? start : s->from, to = s->to, hit;
    std::int32_t side = 0;
    const std::int32_t h = store.FirstHit(from, &to, -1, &hit, &side, 0.0F);
    // Another circle of the same owner also counts as the added obstacle. Owner -1 is left out,
    // since it would match unrelated anonymous circles.
    if (h >= 0 && (h == obstacle || (added.owner != -1 && store.Obstacle(h).owner == added.owner))) {
      s->to = hit;
      s->obstacle = h;
      s->side = side;
      TruncateAfter(s);
      return 1;
    }
  }
  return 0;
}
