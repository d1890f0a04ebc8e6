// A track store over a plain list of circles for the route tests and
// benchmarks: every query looks at every circle (no squares), with the
// geometry of a track store (entry along the segment, the first contact of
// an arc with an overlapping circle, tangents from a point and between
// circles). Test geometry: it may use the maths library.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tw3dlib/path/route_follower.h"
#include "tw3dlib/path/track_store.h"

namespace tracktest {

// Answers a route search's geometry questions by scanning one vector, where a circle's position in
// the vector is its obstacle number. FirstHit finds the nearest circle across a straight,
// FirstArcHit the next one met while rounding a circle, and the two tangent methods give the
// points where straights leave or join circles. Throughout, 1 means clockwise and 2 anticlockwise.
// SetOwner supplies the follower that Add can notify, so it must come before a notifying Add has
// any effect.
class ListStore : public TrackStore {
 public:
  std::int32_t Add(float x, float z, float r, std::int32_t owner = -1, bool notify = false) {
    TrackCircle c;
    c.owner = owner;
    c.inUse = 1;
    c.x = x;
    c.z = z;
    c.radius = r;
    circles.push_back(c);
    const auto index = static_cast<std::int32_t>(circles.size() - 1);
    // The circle is already in the list here, so queries made from inside ObstacleChanged can see
    // it.
    if (notify && follower) follower->ObstacleChanged(index);
    return index;
  }

  std::int32_t ObstacleCount() const override { return static_cast<std::int32_t>(circles.size()); }
  // The number must come from an Add made since the last Reset.
  TrackCircle Obstacle(std::int32_t i) const override { return circles[static_cast<std::size_t>(i)]; }

  std::int32_t FirstHit(TrackXZ from, TrackXZ* to, std::int32_t excluded, TrackXZ* hit, std::int32_t* side,
                        float shorten) override {
    ++hitQueries;
    TrackXZ u{to->x - from.x, to->z - from.z};
    float length = std::sqrt(u.x * u.x + u.z * u.z);
    *hit = from;
    // Segments shorter than 0.01 hit nothing, which also keeps the division below away from zero.
    if (length * length < 0.0001F) return -1;
    u = {u.x / length, u.z / length};
    if (shorten > 0.0F) {
      // With length 10 and shorten 2 the scan covers 8 units, while the caller's end point moves
      // to 7.995, just inside the scanned stretch.
      length -= shorten;
      if (length < 0.001F) {
        *to = from;
        return -1;
      }
      *to = {from.x + u.x * (length - 0.005F), from.z + u.z * (length - 0.005F)};
    }
    float best = 0.0F;
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < ObstacleCount(); ++i) {
      const TrackCircle& o = circles[static_cast<std::size_t>(i)];
      if (o.inUse == 0 || i == excluded) continue;
      const TrackXZ c{o.x - from.x, o.z - from.z};
      const float along = c.x * u.x + c.z * u.z;
      if (!(along > 0.0F && along < length + o.radius)) continue;
      const float across = u.x * c.z - u.z * c.x;
      // A line passing within 0.002 of the rim counts as clear, so a tangent does not hit the
      // circle it touches.
      if (!(std::fabs(across) < o.radius - 0.002F)) continue;
      // q is the squared half chord. From (-10, 0) heading along x, a circle at (0, 1) with radius
      // 3 gives 100 - 101 + 9 = 8, so entry is at 10 - 2.83 = 7.17.
      const float q = along * along - (c.x * c.x + c.z * c.z) + o.radius * o.radius;
      if (q < 0.0F) continue;
      const float t = along - std::sqrt(q);
      // A start well inside a circle gives a negative t and is ignored; on a tie the lower index
      // wins.
      if (t > -0.001F && t < length - 0.001F && (found < 0 || t < best)) {
        best = t;
        found = i;
        *side = across > 0.0F ? 2 : 1;
      }
    }
    if (found >= 0) *hit = {from.x + u.x * best, from.z + u.z * best};
    return found;
  }

  // The first circle met along the arc (1 clockwise, 2 anticlockwise):
  // the contact is where the arc enters it.
  int FirstArcHit(std::int32_t a, std::int32_t direction, TrackXZ* from, TrackXZ to, std::int32_t* blocking) override {
    const TrackCircle& A = circles[static_cast<std::size_t>(a)];
    const float kTurn = 6.2831855F;
    // Folds the difference into one turn: anticlockwise from 3 to -3 gives -6 + 6.283 = 0.283.
    auto travel = [&](float fromAngle, float toAngle) {  // angle turned in the travel direction
      float t = direction == 2 ? toAngle - fromAngle : fromAngle - toAngle;
      while (t < 0.0F) t += kTurn;
      while (t >= kTurn) t -= kTurn;
      return t;
    };
    const float f = std::atan2(from->z - A.z, from->x - A.x), end = travel(f, std::atan2(to.z - A.z, to.x - A.x));
    // Starting from the arc's end drops contacts beyond the destination.
    float best = end;
    int found = 0;
    TrackXZ contact = *from;
    for (std::int32_t i = 0; i < ObstacleCount(); ++i) {
      const TrackCircle& B = circles[static_cast<std::size_t>(i)];
      if (i == a || B.inUse == 0) continue;
      const TrackXZ D{B.x - A.x, B.z - A.z};
      const float d2 = D.x * D.x + D.z * D.z;
      if (!(d2 < (A.radius + B.radius) * (A.radius + B.radius)) || d2 < 0.000001F) continue;
      const float d = std::sqrt(d2);
      // Distance from A's centre to the shared chord: radii 2 and 2 with centres 3 apart give 9 /
      // 6 = 1.5.
      const float p = (d2 + A.radius * A.radius - B.radius * B.radius) / (2.0F * d);
      const float h2 = A.radius * A.radius - p * p;
      if (h2 <= 0.0F) continue;  // one circle inside the other
      // Of the two crossings, the sign picks the one where this direction enters B, not where it
      // leaves.
      const float s = direction == 1 ? 1.0F : -1.0F, h = std::sqrt(h2) / d;
      const TrackXZ cut{A.x + p / d * D.x + s * h * -D.z, A.z + p / d * D.z + s * h * D.x};
      const float at = travel(f, std::atan2(cut.z - A.z, cut.x - A.x));
      // Skips a crossing at the starting point itself, so an arc beginning at a contact can move
      // on.
      if (at > 1e-4F && at < best) {
        best = at;
        contact = cut;
        *blocking = i;
        found = 1;
      }
    }
    if (found) *from = contact;
    return found;
  }

  int TangentFromPoint(std::int32_t obstacle, TrackXZ p, TrackXZ* tangent, std::int32_t side) const override {
    const TrackCircle& C = circles[static_cast<std::size_t>(obstacle)];
    const TrackXZ W{p.x - C.x, p.z - C.z};
    const float c = W.x * W.x + W.z * W.z, r2 = C.radius * C.radius;
    if (c < 0.0001F) {
      *tangent = {C.x, C.z + C.radius};
      return 0;
    }
    // On or inside the circle there is no tangent, so the nearest rim point is returned with 0.
    if (c < r2 + 0.001F) {
      const float l = std::sqrt(c);
      *tangent = {C.x + C.radius * W.x / l, C.z + C.radius * W.z / l};
      return 0;
    }
    float k = r2 / (c - r2);
    if (!(k > 0.0F)) k = 0.0F;
    const float a = 1.0F / (k + 1.0F), b = std::sqrt(k) * a;
    const TrackXZ R{-W.z, W.x};
    // Side 1 gives the point where a clockwise walk leaves for p. For p (5, 0) and radius 3 at the
    // origin, k = 0.5625, a = 0.64 and b = 0.48, giving (1.8, 2.4).
    const float s = side == 1 ? 1.0F : -1.0F;
    *tangent = {p.x - a * W.x + s * b * R.x, p.z - a * W.z + s * b * R.z};
    return 1;
  }

  int CommonTangent(std::int32_t a, std::int32_t sideA, TrackXZ* onA, std::int32_t b, std::int32_t sideB,
                    TrackXZ* onB) const override {
    const TrackCircle& A = circles[static_cast<std::size_t>(a)];
    const TrackCircle& B = circles[static_cast<std::size_t>(b)];
    const TrackXZ D{B.x - A.x, B.z - A.z};
    const float m = std::sqrt(D.x * D.x + D.z * D.z);
    if (m <= 0.0F) return 0;
    // Equal sides use the outer tangent, opposite sides the one crossing between the circles.
    const float h = sideA == sideB ? A.radius - B.radius : A.radius + B.radius;
    const float q = h / m;
    // Fails when one circle holds the other, or for a crossing tangent when they touch or overlap.
    if (1.0F - q * q <= 0.0F) return 0;
    const float w = std::sqrt(1.0F - q * q) * (sideA == 1 ? 1.0F : -1.0F);
    const TrackXZ n{q * D.x / m + w * -D.z / m, q * D.z / m + w * D.x / m};
    *onA = {A.x + A.radius * n.x, A.z + A.radius * n.z};
    const float sb = sideA == sideB ? 1.0F : -1.0F;
    *onB = {B.x + sb * B.radius * n.x, B.z + sb * B.radius * n.z};
    return 1;
  }

  // Only the pointers are kept, so the points must outlive their use here.
  void PublishPoints(const TrackXZ* s, const TrackXZ* g) override {
    start = s;
    goal = g;
  }
  void SetOwner(TrackFollower* f, const TrackXZ* position) override {
    follower = f;
    ownerPosition = position;
  }
  // Earlier obstacle numbers become invalid; the follower, its position and the area stay set.
  void Reset() override {
    circles.clear();
    start = goal = nullptr;
    margin = 0.0F;
    ++resets;
  }
  void SetMargin(float m) override { margin = m; }
  void GetArea(std::int32_t out[4]) const override {
    for (int i = 0; i < 4; ++i) out[i] = area[i];
  }

  std::vector<TrackCircle> circles;
  const TrackXZ* start = nullptr;
  const TrackXZ* goal = nullptr;
  TrackFollower* follower = nullptr;
  const TrackXZ* ownerPosition = nullptr;
  float margin = 0.0F;
  std::int32_t area[4] = {0, 0, 511, 511};
  int resets = 0;
  int hitQueries = 0;
};

}  // namespace tracktest
