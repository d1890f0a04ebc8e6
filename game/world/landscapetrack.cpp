/*
 * Keeps circular obstacles on a grid of squares and answers the geometry of routes among them:
 * which circle a line or an arc meets, and where tangents touch. Circles sit in one array, and
 * each square heads a linked list naming the circles whose bounding box touches it. Squares are
 * filled on demand: the searches call FillSquare, which runs the installed filler over its cells,
 * and AddPoint stores and links a circle. A circle covered by a larger one is only marked out of
 * use, so indices held elsewhere stay good.
 */
#include "game/world/landscapetrack.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/object.h"
#include "tw3dlib/path/route_follower.h"

namespace {

struct TrackFillState {
  TrackCellFiller filler = nullptr;
};
const PerGame<TrackFillState> kPerGame;

// The cast cuts toward zero, so -0.5 lands in square 0; callers must reject negative positions
// themselves.
int32_t SquareOf(float v) { return static_cast<int32_t>(v / kTrackSquareSize); }

// The least turn (radians) at which an arc's contact counts: an entry a
// rounding error from the arc's start would stop the arc where it begins.
constexpr float kArcContactSlack = 0.0001f;

}  // namespace

LandscapeTrack::LandscapeTrack() { Init(); }

void LandscapeTrack::Init() {
  owner_ = nullptr;
  follower_ = nullptr;
  routeUser_ = nullptr;
  Reset();
}

// Empties the store but keeps owner_, follower_ and routeUser_, which only Init clears. Old
// circles and links stay in their arrays, out of reach because the counts are 0 and every square's
// head is -1.
void LandscapeTrack::Reset() {
  count_ = 0;
  start = goal = nullptr;
  searchFlags = 0;
  margin = 0.0f;
  linkCount_ = 0;
  for (Square& s : squares_) s = {0, -1};
}

void LandscapeTrack::SetCellFiller(TrackCellFiller filler) { kPerGame->filler = filler; }

void LandscapeTrack::FillSquare(int32_t i, int32_t k) {
  auto& own = *kPerGame;
  if (i < 0 || k < 0 || i >= kTrackSquares || k >= kTrackSquares) return;
  // Marked before the filler runs, so a search made from inside the filler does not fill this
  // square again. Without a filler the square still counts as filled.
  At(i, k).filled = 1;
  if (own.filler == nullptr) return;
  for (int32_t z = 8 * k; z < 8 * k + 8; ++z)
    for (int32_t x = 8 * i; x < 8 * i + 8; ++x) own.filler(x, z, this);
}

void LandscapeTrack::FillBox(float x0, float z0, float x1, float z1) {
  // Squares below the map's edge are none (FillSquare refuses them): floor,
  // so that a box reaching just below 0 does not fill square 0 twice over.
  auto square = [](float v) { return static_cast<int32_t>(std::floor(v / kTrackSquareSize)); };
  // A box wholly off the map ends with its first square above its last, and the loops do nothing.
  const int32_t i0 = std::max(square(x0), 0), i1 = std::min(square(x1), kTrackSquares - 1);
  const int32_t k0 = std::max(square(z0), 0), k1 = std::min(square(z1), kTrackSquares - 1);
  for (int32_t i = i0; i <= i1; ++i)
    for (int32_t k = k0; k <= k1; ++k)
      if (At(i, k).filled == 0) FillSquare(i, k);
}

int32_t LandscapeTrack::ObstacleHolding(TrackPoint p) {
  // Tested before SquareOf, which would place a point just below 0 in square 0.
  if (p.x < 0.0f || p.z < 0.0f) return -1;
  const int32_t i = SquareOf(p.x), k = SquareOf(p.z);
  if (i >= kTrackSquares || k >= kTrackSquares) return -1;
  if (At(i, k).filled == 0) FillSquare(i, k);
  // One square's list is enough, because a circle is linked into every square its bounding box
  // touches.
  for (int16_t l = At(i, k).head; l != -1; l = links_[l].next) {
    const TrackObstacle& o = obstacles_[links_[l].obstacle];
    if (o.inUse != 0 && o.ContainsPoint(p, 0.0f)) return links_[l].obstacle;
  }
  return -1;
}

// The answer is 0 when the owner has a circle in that cell's square and 1 when it has none or the
// square is off the map. Circles out of use count as well, and the square is not filled first.
int LandscapeTrack::HasObstacleOf(int32_t owner, int32_t cellX, int32_t cellZ) {
  const int32_t i = cellX / 8, k = cellZ / 8;
  if (i < 0 || k < 0 || i >= kTrackSquares || k >= kTrackSquares) return 1;
  for (int16_t l = At(i, k).head; l != -1; l = links_[l].next)
    if (obstacles_[links_[l].obstacle].owner == owner) return 0;
  return 1;
}

void LandscapeTrack::AddPoint(int32_t owner, TrackPoint c, float r, int notify) {
  auto distance = [](TrackPoint a, TrackPoint b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  };
  // A circle holding the start or the goal is dropped whole, since no route could leave or reach
  // that point. A point exactly on the rim does not count as held.
  if (start != nullptr && distance(*start, c) < r) return;
  if (goal != nullptr && distance(*goal, c) < r) return;
  if (count_ >= kTrackObstacles) return;
  if (owner_ != nullptr) {
    const float d = distance(*owner_, c);
    if (d < 0.1f) return;
    // The circle shrinks until the owner stands on its rim: radius 12 with the owner 9 away
    // becomes 9. Closer than 0.1 there would be almost nothing left, so it was dropped above.
    if (d < r) r = d;
  }
  const int32_t i0 = SquareOf(c.x - r), i1 = SquareOf(c.x + r), k0 = SquareOf(c.z - r), k1 = SquareOf(c.z + r);
  // The whole circle must lie on the map. The signs are tested on the positions because SquareOf
  // cuts small negatives to 0.
  if (c.x - r < 0.0f || c.z - r < 0.0f || i0 < 0 || k0 < 0 || i1 >= kTrackSquares || k1 >= kTrackSquares) return;
  // All the links are budgeted before anything is stored, so a circle is never half linked: one
  // touching 2 x 2 squares needs 4.
  if ((i1 - i0 + 1) * (k1 - k0 + 1) + linkCount_ > kTrackLinks) return;
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      for (int16_t l = At(i, k).head; l != -1; l = links_[l].next) {
        TrackObstacle& o = obstacles_[links_[l].obstacle];
        const float d = distance({o.x, o.z}, c);
        // Two ownerless circles with the same centre count as one, whatever their radii.
        if (owner == -1 && o.owner == -1 && o.x == c.x && o.z == c.z) return;
        // The new circle lies inside an old one: radius 3 at distance 4 from a circle of radius 8
        // gives 7 < 8. The 0.001 makes an identical circle count as covered, so the old one stays.
        if (o.inUse != 0 && r + d - 0.001f < o.radius) return;
        // The reverse case retires the old circle: radius 10 covers one of radius 5 whose centre
        // is 4 away. Its entry and links remain, and the searches skip it.
        if (r > d + o.radius - 0.001f) o.inUse = 0;
      }
    }
  }
  const int32_t index = count_++;
  obstacles_[index] = {owner, 1, c.x, c.z, r};
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      if (linkCount_ >= kTrackLinks) continue;
      // The new link goes to the front of the square's list and points at the former head. This
      // works on an unfilled square too, which can therefore already list circles.
      links_[linkCount_] = {static_cast<int16_t>(index), At(i, k).head};
      At(i, k).head = static_cast<int16_t>(linkCount_++);
    }
  }
  // A circle that appears while a route is walked may cut it: its follower
  // decides whether to plan again.
  if (notify != 0 && follower_ != nullptr) follower_->ObstacleChanged(index);
}

// Finds the nearest entry of the line among the circles linked in one square. It changes best,
// found and side only for an entry nearer than best, so the caller must set them beforehand.
void LandscapeTrack::SearchSquare(int32_t i, int32_t k, TrackPoint from, TrackPoint u, float length, int32_t excluded,
                                  float* best, int32_t* found, int32_t* side) {
  if (At(i, k).filled == 0) FillSquare(i, k);
  for (int16_t l = At(i, k).head; l != -1; l = links_[l].next) {
    const int32_t index = links_[l].obstacle;
    const TrackObstacle& o = obstacles_[index];
    if (o.inUse == 0 || index == excluded) continue;
    const TrackPoint c{o.x - from.x, o.z - from.z};
    // The centre's distance along the line; the cross product below gives its signed distance to
    // the side.
    const float along = c.x * u.x + c.z * u.z;
    if (!(along > 0.0f && along < length + o.radius)) continue;
    const float across = u.x * c.z - u.z * c.x;
    // The 0.002 lets a line that only grazes the rim pass, as a tangent leg does.
    if (!(std::fabs(across) < o.radius - 0.002f)) continue;
    // With the centre 10 along, 3 across and radius 5 this is 100 - 109 + 25 = 16, so the line
    // enters at 10 - 4 = 6.
    const float disc = along * along - (c.x * c.x + c.z * c.z) + o.radius * o.radius;
    if (disc < 0.0f) continue;
    const float t = along - std::sqrt(disc);
    // An entry behind the start does not count, so a line that begins well inside a circle is not
    // stopped by it.
    if (t > -0.001f && t < length - 0.001f && t < *best) {
      *best = t;
      *found = index;
      *side = across > 0.0f ? 2 : 1;
    }
  }
}

// Walks the squares from the start to the end of the line and stops at the first square where
// SearchSquare finds a circle. It returns that circle's index, or -1 with hit set to the start;
// side is written only on a hit.
int32_t LandscapeTrack::FirstHit(TrackPoint from, TrackPoint* to, int32_t excluded, TrackPoint* hit, int32_t* side,
                                 float shorten) {
  float dx = to->x - from.x, dz = to->z - from.z;
  // Also keeps the division by the length below away from zero.
  if (dx * dx + dz * dz < 0.0001f) {
    *hit = from;
    return -1;
  }
  float length = std::sqrt(dx * dx + dz * dz);
  const TrackPoint u{dx / length, dz / length};
  if (shorten > 0.0f) {
    // The caller's end point is moved as well: a line of 10 shortened by 2 ends at 7.995.
    length -= shorten;
    if (length < 0.001f) {
      *to = from;
      *hit = from;
      return -1;
    }
    *to = {from.x + u.x * (length - 0.005f), from.z + u.z * (length - 0.005f)};
    dx = to->x - from.x;
    dz = to->z - from.z;
  }
  int32_t i = SquareOf(from.x), k = SquareOf(from.z);
  const int32_t ti = SquareOf(to->x), tk = SquareOf(to->z);
  const int32_t si = ti > i ? 1 : (ti < i ? -1 : 0), sk = tk > k ? 1 : (tk < k ? -1 : 0);
  // The point where the line last crossed a boundary. It is needed only while both x and z still
  // have squares to go; after that the steps follow one axis.
  TrackPoint run = from;
  for (int32_t guard = 0; guard < 4 * kTrackSquares; ++guard) {
    if (i <= 0 || k <= 0 || i >= kTrackSquares || k >= kTrackSquares) break;
    float best = 3.4028235e38f;
    int32_t found = -1, s = 1;
    SearchSquare(i, k, from, u, length, excluded, &best, &found, &s);
    if (found != -1) {
      *hit = {from.x + u.x * best, from.z + u.z * best};
      *side = s;
      return found;
    }
    const bool doneX = si >= 0 ? i >= ti : i <= ti;
    const bool doneZ = sk >= 0 ? k >= tk : k <= tk;
    if (doneX && doneZ) break;
    if (si == 0 || doneX) {
      k += sk;
    } else if (sk == 0 || doneZ) {
      i += si;
    } else {
      // Across the nearer of the next x and z boundaries (x on a tie).
      const float bx = static_cast<float>(si > 0 ? i + 1 : i) * kTrackSquareSize;
      const float bz = static_cast<float>(sk > 0 ? k + 1 : k) * kTrackSquareSize;
      // Both directions are non-zero here, so neither division is by zero. Distances of 3 to the x
      // boundary and 5 to the z boundary step in x first.
      const float tx = (bx - run.x) / u.x, tz = (bz - run.z) / u.z;
      if (tx <= tz) {
        run = {bx, run.z + u.z * tx};
        i += si;
      } else {
        run = {run.x + u.x * tz, bz};
        k += sk;
      }
    }
  }
  *hit = from;
  return -1;
}

int LandscapeTrack::FirstArcHit(int32_t a, int32_t direction, TrackPoint* from, TrackPoint to, int32_t* blocking) {
  const TrackObstacle& oa = obstacles_[a];
  const TrackPoint A{oa.x, oa.z};
  const float ra = oa.radius;
  // How far round the circle, in the arc's direction, a point lies from the
  // arc's start: a circle blocks the arc only where the arc enters it, and
  // the first such entry along the arc is the contact. One whose entry lies
  // beyond the arc's end (or behind its start) leaves the arc free, however
  // near its centre lies: the two circles of one building overlap, and an
  // arc round one that ends short of the other must not be stopped by it.
  const float begin = TrackAngle({from->x - A.x, from->z - A.z});
  // With radius 1 the arc length is the turn in radians, so entries on the circle can be compared
  // directly.
  const float end = TrackArcLength(1.0f, begin, TrackAngle({to.x - A.x, to.z - A.z}), direction);
  float nearest = end;
  int result = 0;
  TrackPoint contact = *from;
  const int32_t i0 = SquareOf(A.x - ra), i1 = SquareOf(A.x + ra), k0 = SquareOf(A.z - ra), k1 = SquareOf(A.z + ra);
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      if (i < 0 || k < 0 || i >= kTrackSquares || k >= kTrackSquares) continue;
      // Filled before the head is read, because filling puts new links at the front of the list.
      if (At(i, k).filled == 0) FillSquare(i, k);
      for (int16_t l = At(i, k).head; l != -1; l = links_[l].next) {
        const int32_t b = links_[l].obstacle;
        const TrackObstacle& ob = obstacles_[b];
        if (b == a || ob.inUse == 0) continue;
        const TrackPoint D{ob.x - A.x, ob.z - A.z};
        const float d2 = D.x * D.x + D.z * D.z, rb = ob.radius;
        if (!(d2 < (ra + rb) * (ra + rb))) continue;
        if (d2 < 0.000001f) return 0;
        const float d = std::sqrt(d2);
        // The distance from A's centre to the line through both crossings; h is half the gap
        // between them. Radii 4 and 3 with centres 5 apart give p = 3.2 and h = 2.4.
        const float p = (d2 + ra * ra - rb * rb) / (2.0f * d);
        const float h2 = ra * ra - p * p;
        if (h2 <= 0.0f) return 0;
        // Where the arc, turning its way, enters b.
        const float s = direction == 1 ? 1.0f : -1.0f;
        const float h = std::sqrt(h2);
        const TrackPoint cut{A.x + p / d * D.x + s * h / d * -D.z, A.z + p / d * D.z + s * h / d * D.x};
        const float at = TrackArcLength(1.0f, begin, TrackAngle({cut.x - A.x, cut.z - A.z}), direction);
        // Since nearest starts at the arc's end, entries past the end drop out here. A circle met
        // again through another square is not nearer than itself and changes nothing.
        if (!(at > kArcContactSlack && at < nearest)) continue;
        nearest = at;
        contact = cut;
        *blocking = b;
        result = 1;
      }
    }
  }
  // On a hit the caller's start point is replaced by the contact; otherwise it is left as it was.
  if (result != 0) *from = contact;
  return result;
}

// Returns 1 for a true tangent. Returns 0 when p is on or inside the circle, and then gives a rim
// point instead, so the output is written either way.
int LandscapeTrack::TangentFromPoint(int32_t obstacle, TrackPoint p, TrackPoint* tangent, int32_t side) const {
  const TrackObstacle& o = obstacles_[obstacle];
  const TrackPoint w{p.x - o.x, p.z - o.z};
  const float c = w.x * w.x + w.z * w.z, r = o.radius;
  // At the centre no direction is defined, so a fixed rim point is given.
  if (c < 0.0001f) {
    *tangent = {o.x, o.z + r};
    return 0;
  }
  // Pushes p straight out to the rim. The 0.001 also keeps the divisor below above zero.
  if (c < r * r + 0.001f) {
    const float l = std::sqrt(c);
    *tangent = {o.x + r * w.x / l, o.z + r * w.z / l};
    return 0;
  }
  // For radius 3 and p 5 away along x: k = 9/16, a = 0.64 and b = 0.48, so the tangent touches at
  // (1.8, 2.4) from the centre for side 1 and (1.8, -2.4) for the other.
  float k = r * r / (c - r * r);
  if (!(k > 0.0f)) k = 0.0f;
  const float a = 1.0f / (k + 1.0f), b = std::sqrt(k) * a;
  const TrackPoint rw{-w.z, w.x};
  const float sb = side == 1 ? b : -b;
  *tangent = {p.x - a * w.x + sb * rw.x, p.z - a * w.z + sb * rw.z};
  return 1;
}

int LandscapeTrack::CommonTangent(int32_t a, int32_t sideA, TrackPoint* onA, int32_t b, int32_t sideB,
                                  TrackPoint* onB) const {
  const TrackObstacle& oa = obstacles_[a];
  const TrackObstacle& ob = obstacles_[b];
  const TrackPoint D{ob.x - oa.x, ob.z - oa.z};
  const float m = std::sqrt(D.x * D.x + D.z * D.z);
  if (!(m > 0.0f)) return 0;
  // Equal sides give an outer tangent, which uses the difference of the radii; unequal sides give
  // one that crosses between the circles and uses the sum.
  const float h = sideA == sideB ? oa.radius - ob.radius : oa.radius + ob.radius;
  const float q = h / m;
  // No such tangent exists. Radii 3 and 2 with centres 4 apart have no crossing one (5/4), but do
  // have an outer one (1/4). The output points are left unwritten.
  if (1.0f - q * q <= 0.0f) return 0;
  const float root = std::sqrt(1.0f - q * q);
  const TrackPoint rd{-D.z, D.x};
  const float s = sideA == 1 ? root : -root;
  const TrackPoint n{q * D.x / m + s * rd.x / m, q * D.z / m + s * rd.z / m};
  *onA = {oa.x + oa.radius * n.x, oa.z + oa.radius * n.z};
  // On a crossing tangent the second touch point lies on the opposite side of its circle, hence
  // the negative radius.
  const float rb = sideA == sideB ? ob.radius : -ob.radius;
  *onB = {ob.x + rb * n.x, ob.z + rb * n.z};
  return 1;
}

// One routine both writes and reads, so the order of the fields is the format. Each refused value
// ends in Reset, leaving an empty store instead of a half-read one.
void LandscapeTrack::Archive(GameArchive& ar) {
  ar.Field(margin);
  ar.Field(count_);
  // Checked before the loop, which uses the count to index the circle array.
  if (ar.Reading() && (count_ < 0 || count_ > kTrackObstacles)) {
    ar.Fail("route store circle count out of range");
    Reset();
    return;
  }
  for (int32_t i = 0; i < count_; ++i) {
    TrackObstacle& c = obstacles_[i];
    // The owner is a thing's heap place: kept as a reference to the thing
    // (a thing no longer there as none), so a loaded game names it anew.
    Object* owner = nullptr;
    if (!ar.Reading() && c.owner > 0 && HeapBlockOwner(HeapPointerOf(c.owner)) != 0)
      owner = static_cast<Object*>(HeapPointerOf(c.owner));
    ar.Thing(owner);
    // A circle whose thing is gone loads with owner -1, which AddPoint treats as ownerless.
    if (ar.Reading()) c.owner = owner != nullptr ? HeapOffsetOf(owner) : -1;
    ar.Field(c.inUse);
    ar.Field(c.x);
    ar.Field(c.z);
    ar.Field(c.radius);
  }
  ar.Field(linkCount_);
  if (ar.Reading() && (linkCount_ < 0 || linkCount_ > kTrackLinks)) {
    ar.Fail("route store link count out of range");
    Reset();
    return;
  }
  for (int32_t i = 0; i < linkCount_; ++i) {
    ar.Field(links_[i].obstacle);
    ar.Field(links_[i].next);
    // The searches follow these indices without checks, so each must name a loaded circle and a
    // loaded link, or -1 for the end of a list.
    if (ar.Reading() && (links_[i].obstacle < 0 || links_[i].obstacle >= count_ || links_[i].next < -1 ||
                         links_[i].next >= linkCount_)) {
      ar.Fail("route store link out of range");
      Reset();
      return;
    }
  }
  // The squares that are filled or list circles, by index.
  int32_t used = 0;
  // When reading, this count of the old squares is overwritten by the stored one on the next line.
  for (const Square& q : squares_) used += q.filled != 0 || q.head != -1 ? 1 : 0;
  ar.Field(used);
  if (ar.Reading()) {
    // Only the listed squares are stored, so the others must be emptied here.
    for (Square& q : squares_) q = {0, -1};
    if (used < 0 || used > kTrackSquares * kTrackSquares) {
      ar.Fail("route store square count out of range");
      Reset();
      return;
    }
    for (int32_t n = 0; n < used; ++n) {
      int32_t index = 0;
      Square q{0, -1};
      ar.Field(index);
      ar.Field(q.filled);
      ar.Field(q.head);
      if (index < 0 || index >= kTrackSquares * kTrackSquares || q.head < -1 || q.head >= linkCount_) {
        ar.Fail("route store square out of range");
        Reset();
        return;
      }
      squares_[index] = q;
    }
    // These point at the caller's points and are not stored, so any old values are dropped.
    start = goal = nullptr;
    return;
  }
  for (int32_t index = 0; index < kTrackSquares * kTrackSquares; ++index) {
    Square& q = squares_[index];
    // This test must match the one used for the count above, or the reader would take too few or
    // too many entries.
    if (q.filled == 0 && q.head == -1) continue;
    ar.Field(index);
    ar.Field(q.filled);
    ar.Field(q.head);
  }
}
