/*
 * Reduces a pointer stroke to its corners and compares the turns between them with shapes loaded
 * from a file. GestureSystem keeps the newest points in a ring and updates the key-point flags
 * after each one, and BuildFromStroke copies just the key points into the form the shapes have.
 * GestureSystemDataList then compares the two, first as drawn and then mirrored where the shape
 * allows it. A match holds indices of key points, not of samples; KeySampleRange translates them
 * back, so it and BuildFromStroke must pick key points by the same rule.
 */
#include "game/boot/gestures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/file.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

constexpr const char* kNames[24] = {"None",        "Spiral",        "Inverse Spiral", "S Shape",    "Circle",
                                    "Scribble",    "Three",         "Vertical",       "Star",       "Fork Right",
                                    "Fork Up",     "Fork Left",     "Fork Down",      "Heart",      "R Shape",
                                    "Square spiral", "Cyrillic L",  "E Shape",        "Reverse S",  "Infinity",
                                    "W Shape",     "House",         "Inverse Square spiral", "Square Wave"};

float Atan2Positive(float dy, float dx) {
  float a = std::atan2(dy, dx);
  if (a < 0.0f) a += kTwoPi;
  return a;
}

// Into (-pi, pi].
float Wrap(float d) {
  // One step is enough for the difference of two headings from 0 to 2 pi, which lies between -2 pi
  // and 2 pi.
  if (d > kPi) return d - kTwoPi;
  if (d <= -kPi) return d + kTwoPi;
  return d;
}

// Moved back by 2 pi once when its magnitude exceeds pi.
float Back(float e) {
  if (e > kPi) return e - kTwoPi;
  if (e < -kPi) return e + kTwoPi;
  return e;
}

// Rounds a heading to one of eight directions, with a quarter turn added so that 0 points towards
// smaller y. A heading of 0 gives v = 2 and direction 2; a heading of 3/2 pi gives 8, which the
// mask brings back to 0.
int32_t Octant(float heading) {
  float h = heading + kPi / 2.0f;
  while (h > kTwoPi) h -= kTwoPi;
  const float v = h * 8.0f * 0.15915494f;
  float r = std::floor(v);
  if (v - r > 0.5f) r += 1.0f;  // exact halves round down
  return static_cast<int32_t>(r) & 7;
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
float GetF(const uint8_t* p) {
  const uint32_t v = Get32(p);
  float f = 0.0f;
  std::memcpy(&f, &v, 4);
  return f;
}

}  // namespace

const char* GestureName(int32_t number) { return number >= 0 && number < 24 ? kNames[number] : "None"; }

// ---------------------------------------------------------------- recorder

void GestureSystem::Reset() {
  count_ = repeats_ = write_ = 0;
  for (GestureSample& s : ring_) s = GestureSample{};
}

// Index 0 is the oldest sample and count_ - 1 the newest. In a full ring with write_ at 5, index 0
// is slot 5, the one the next point overwrites. An index outside the stroke also yields a valid
// slot, 0, so the result does not reveal a bad index.
int32_t GestureSystem::SlotOf(int32_t index) const {
  if (index < 0 || index >= count_) return 0;
  return (write_ - count_ + index + kGesturePoints) % kGesturePoints;
}

void GestureSystem::AddPoint(const TW3DVector& world, int32_t x, int32_t y) {
  for (;;) {
    GestureSample& s = ring_[write_];
    s = GestureSample{};
    s.world = world;
    s.point.x = static_cast<float>(x);
    s.point.y = static_cast<float>(y);
    count_ = std::min(count_ + 1, kGesturePoints);
    if (count_ >= 2) {
      const GestureSample& before = ring_[(write_ + kGesturePoints - 1) % kGesturePoints];
      if (before.point.x == s.point.x && before.point.y == s.point.y) {
        // A pointer that repeats the same pixel 70 times in a row discards the stroke drawn so
        // far; any movement restarts the count.
        if (++repeats_ >= 70) {
          Reset();
          continue;  // the step starts again with the same point
        }
      } else {
        repeats_ = 0;
      }
    }
    break;
  }
  // Indices count back from write_, so it has to advance before the key points are updated, or
  // count_ - 1 would not name the new sample.
  write_ = (write_ + 1) % kGesturePoints;
  UpdateKeyPoints(count_ - 1);
}

void GestureSystem::RepeatLastPoint(int32_t x, int32_t y) {
  if (count_ > 0) AddPoint(Sample(count_ - 1).world, x, y);
}

bool GestureSystem::FarApart(int32_t a, int32_t b) const {
  const GestureShapePoint& p = Sample(a).point;
  const GestureShapePoint& q = Sample(b).point;
  return std::fabs(p.x - q.x) >= 4.0f || std::fabs(p.y - q.y) >= 4.0f;
}

// The change of heading at q on the way from p to r. A leg towards larger x followed by one
// towards larger y gives +pi/2; followed by one towards smaller y it gives 3/2 pi, wrapped to
// -pi/2.
float GestureSystem::TurnAt(int32_t p, int32_t q, int32_t r) const {
  const GestureShapePoint& P = Sample(p).point;
  const GestureShapePoint& Q = Sample(q).point;
  const GestureShapePoint& R = Sample(r).point;
  return Wrap(Atan2Positive(R.y - Q.y, R.x - Q.x) - Atan2Positive(Q.y - P.y, Q.x - P.x));
}

// Only flag 2 counts as a corner, so samples flagged 4 are passed over. The result 0 means that no
// corner was found and the stroke's start serves instead.
int32_t GestureSystem::PreviousCorner(int32_t index) const {
  for (int32_t k = index - 1; k >= 1; --k)
    if (Sample(k).keyFlags == 2) return k;
  return 0;
}

// The end index is excluded, unlike in GestureSystemData::BoundingBox. Points at the screen's
// origin are ignored, and a range with nothing left gives a box of zeros.
void GestureSystem::BoundingBox(int32_t from, int32_t to, float box[4]) const {
  box[0] = box[1] = 1e30f;
  box[2] = box[3] = -1e30f;
  for (int32_t i = std::max(from, 0); i < to && i < count_; ++i) {
    const GestureShapePoint& p = Sample(i).point;
    if (std::fabs(p.x) <= 0.0001f && std::fabs(p.y) <= 0.0001f) continue;
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
  }
  if (box[0] > box[2]) box[0] = box[1] = box[2] = box[3] = 0.0f;
}

// Decides whether the leg from a to b is long enough to count. Between 4 and 12 pixels it depends
// on the size of the recent drawing: an 8 pixel leg counts within a 30 pixel box but not within
// one of 200, where it is more likely a wobble.
bool GestureSystem::Significant(int32_t a, int32_t b) const {
  const GestureShapePoint& A = Sample(a).point;
  const GestureShapePoint& B = Sample(b).point;
  const float d = std::max(std::fabs(B.x - A.x), std::fabs(B.y - A.y));
  if (d >= 12.0f) return true;
  if (d <= 4.0f) return false;
  const int32_t g = a == 0 ? 0 : PreviousCorner(a);
  float box[4];
  BoundingBox(std::min(g, std::max(b - 8, 0)), b, box);
  return std::max(box[2] - box[0] + 1.0f, box[3] - box[1] + 1.0f) < 50.0f;
}

// Looks for a corner between the last flagged sample a and the newest sample n, and returns 0 when
// there is none.
int32_t GestureSystem::FindCorner(int32_t a, int32_t n) {
  if (n <= 1) return 0;
  int32_t i = 0;
  // The search starts at a sample at least 4 pixels from n on one axis, or at a flagged one,
  // because the heading of a shorter final leg would jump with every pixel.
  for (int32_t k = n - 1; k >= 1; --k) {
    const GestureSample& s = Sample(k);
    const bool zero = s.point.x == 0.0f && s.point.y == 0.0f;
    if (s.keyFlags != 0 || (!zero && FarApart(k, n))) {
      i = k;
      break;
    }
  }
  if (a < i) {
    int32_t best = 0;
    float bestTurn = 0.0f;
    // Of the samples that are far enough from a, the one with the sharpest turn wins, provided it
    // reaches kGestureCornerTurn.
    for (int32_t k = i; k > a && FarApart(k, a); --k) {
      const float t = std::fabs(TurnAt(a, k, n));
      if (t >= kGestureCornerTurn && t > bestTurn) {
        bestTurn = t;
        best = k;
      }
    }
    if (best != 0) return best;
  }
  // With no corner in between, a itself may be the corner, judged by the leg that leads to it from
  // the flagged sample before it.
  if (a != 0) {
    int32_t g = 0;
    for (int32_t k = a - 1; k >= 1; --k)
      if (Sample(k).keyFlags != 0) {
        g = k;
        break;
      }
    if (std::fabs(TurnAt(g, a, n)) >= kGestureCornerTurn) return a;
  }
  return 0;
}

// Returns 1 when b is too close to the previous corner, or to the start, to be a corner of its
// own. Of two close corners the one with the sharper turn keeps its position and the other takes
// it over. Only screen positions move; the world points stay as drawn.
int GestureSystem::MergeCorner(int32_t b, int32_t n) {
  const int32_t p = PreviousCorner(b);
  if (p != 0 && !Significant(p, b)) {
    const int32_t q = PreviousCorner(p);
    if (std::fabs(TurnAt(q, b, n)) >= std::fabs(TurnAt(q, p, n))) {
      Sample(p).point.x = Sample(b).point.x;
      Sample(p).point.y = Sample(b).point.y;
    } else {
      Sample(b).point.x = Sample(p).point.x;
      Sample(b).point.y = Sample(p).point.y;
    }
    return 1;
  }
  if (p == 0 && !Significant(0, b)) {
    Sample(b).point.x = Sample(0).point.x;
    Sample(b).point.y = Sample(0).point.y;
    return 1;
  }
  return 0;
}

// Describes the straight leg from the previous corner to n, ignoring the samples between them. The
// turn is measured against the heading stored at that corner, so corners must be computed in
// stroke order.
void GestureSystem::ComputeSegment(int32_t n) {
  const int32_t p = PreviousCorner(n);
  GestureSample& s = Sample(n);
  const GestureShapePoint& from = Sample(p).point;
  s.heading = Atan2Positive(s.point.y - from.y, s.point.x - from.x);
  s.point.direction = Octant(s.heading);
  if (n > 0) s.point.turn = Wrap(s.heading - Sample(p).heading);
}

// Keeps the flags current for the newest sample n: 1 marks the start, 2 a corner, 8 the moving
// end, and 4 a sample at which a corner was found behind it. The old end loses its 8 first,
// otherwise every point would remain a key point.
void GestureSystem::UpdateKeyPoints(int32_t n) {
  if (n > 0 && Sample(n - 1).keyFlags == 8) Sample(n - 1).keyFlags = 0;
  Sample(0).keyFlags = 1;
  Sample(n).keyFlags = 8;
  if (n == 0) return;
  int32_t c = 0;
  for (int32_t k = n - 1; k >= 1; --k)
    if (Sample(k).keyFlags != 0) {
      c = k;
      break;
    }
  const int32_t b = FindCorner(c, n);
  if (b != 0) {
    if (MergeCorner(b, n) == 0) {
      Sample(b).keyFlags = 2;
      ComputeSegment(b);
    }
    // The 4 stays on this sample when more points arrive, so the next corner search begins here
    // and does not go over the same stretch again.
    Sample(n).keyFlags = 4;
  }
  ComputeSegment(n);
}

// Counts key points as BuildFromStroke does. With key points at samples 0, 12, 30 and 41, a match
// from 1 to 3 gives samples 12 and 41. An index that is not reached leaves the newest sample.
void GestureSystem::KeySampleRange(const GestureMatch& match, int32_t* first, int32_t* last) const {
  int32_t key = 0;
  *first = *last = count_ > 0 ? count_ - 1 : 0;
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t f = Sample(i).keyFlags;
    if ((f & (1 | 2 | 8)) == 0 && i != count_ - 1) continue;
    if (key == match.first) *first = i;
    if (key == match.last) *last = i;
    ++key;
  }
}

// ---------------------------------------------------------------- shapes

void GestureSystemData::Clear() { *this = GestureSystemData{}; }

void GestureSystemData::BuildFromStroke(const GestureSystem& stroke) {
  Clear();
  for (int32_t i = 0; i < stroke.Count() && count < kGesturePoints; ++i) {
    const GestureSample& s = stroke.Sample(i);
    // The newest sample is taken whatever its flag, since it carries 4 instead of 8 right after a
    // corner was found.
    if ((s.keyFlags & (1 | 2 | 8)) != 0 || i == stroke.Count() - 1) points[count++] = s.point;
  }
  ComputeAspect(stroke.screenWidth, stroke.screenHeight);
}

void GestureSystemData::BoundingBox(int32_t from, int32_t to, float box[4]) const {
  box[0] = box[1] = 1e30f;
  box[2] = box[3] = -1e30f;
  for (int32_t i = std::max(from, 0); i <= to && i < count; ++i) {
    box[0] = std::min(box[0], points[i].x);
    box[1] = std::min(box[1], points[i].y);
    box[2] = std::max(box[2], points[i].x);
    box[3] = std::max(box[3], points[i].y);
  }
  if (box[0] > box[2]) box[0] = box[1] = box[2] = box[3] = 0.0f;
}

// Width over height, with the screen's own proportions divided out: a box filling an 800 by 600
// screen gives 800 / (600 * 1.333) = 1. The added 1 counts pixels inclusively, so a single point
// still has a size.
float GestureAspect(const float box[4], int32_t screenWidth, int32_t screenHeight) {
  const float ratio = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 1.0f;
  return (box[2] - box[0] + 1.0f) / std::max(1.0f, (box[3] - box[1] + 1.0f) * ratio);
}

void GestureSystemData::ComputeAspect(int32_t screenWidth, int32_t screenHeight) {
  float box[4];
  BoundingBox(0, count - 1, box);
  // Points within 0 to 1 are not in pixels, so the inclusive pixel and the screen ratio would
  // distort them; the plain quotient is used.
  if (box[2] <= 1.0f && box[3] <= 1.0f) {
    aspect = box[2] / std::max(box[3], 0.1f);
  } else {
    aspect = GestureAspect(box, screenWidth, screenHeight);
  }
}

// ---------------------------------------------------------------- list

int GestureSystemDataList::Load(const char* path) {
  Clear();
  platform::FileHandle f = platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (f == nullptr) return 0;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  // The size is bounded before the buffer is allocated, and at least the leading count must be
  // there.
  bool ok = platform::FileGetSize(f, &size) && size >= 4 && size <= 4 + uint64_t{kGestureMaxCount} * kGestureRecordSize;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    uint32_t done = 0;
    ok = platform::FileRead(f, bytes.data(), static_cast<uint32_t>(size), &done) && done == size;
  }
  platform::FileClose(f);
  if (!ok) return 0;
  const uint32_t n = Get32(bytes.data());
  // Count and size must agree exactly, so a file that is cut short or has extra bytes is refused.
  if (n == 0 || n > kGestureMaxCount || size != 4 + uint64_t{n} * kGestureRecordSize) return 0;
  std::vector<GestureSystemData> shapes(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* r = bytes.data() + 4 + i * kGestureRecordSize;
    GestureSystemData& g = shapes[i];
    for (int32_t k = 0; k < kGesturePoints; ++k) {
      // A point takes 20 bytes, of which the four at offset 4 are skipped. All of a record's
      // points are read, even those beyond its count.
      const uint8_t* p = r + k * 20;
      g.points[k].x = GetF(p);
      g.points[k].y = GetF(p + 8);
      g.points[k].turn = GetF(p + 12);
      g.points[k].direction = static_cast<int32_t>(Get32(p + 16) & 7);
    }
    g.count = r[1600];
    if (g.count > kGesturePoints) return 0;  // a shape holds 80 points
    g.number = r[1604];
    g.placeKind = r[1608];
    g.directionCheck = static_cast<int32_t>(Get32(r + 1612));
    g.mirrorAllowed = static_cast<int32_t>(Get32(r + 1616));
    g.aspectCheck = static_cast<int32_t>(Get32(r + 1620));
    g.aspect = GetF(r + 1624);
  }
  // The list is filled only once every record has been accepted, so a bad record never leaves half
  // a file loaded.
  shapes_ = std::move(shapes);
  return 1;
}

const GestureSystemData* GestureSystemDataList::GetItem(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < shapes_.size() ? &shapes_[static_cast<size_t>(index)] : nullptr;
}

const GestureSystemData* GestureSystemDataList::FindById(int32_t number) const {
  for (const GestureSystemData& g : shapes_)
    if (g.number == number) return &g;
  return nullptr;
}

// Compares bands, not exact values: a matched part with an aspect of 1.0 accepts a shape anywhere
// from 0.15 to 4. Only the key points from first to last are measured, so strokes before or after
// the gesture do not count.
bool GestureSystemDataList::AspectPasses(const GestureSystemData& g, const GestureSystemData& s, int32_t first,
                                         int32_t last) const {
  if (g.aspectCheck == 0) return true;
  float box[4];
  s.BoundingBox(first, last, box);
  const float a = GestureAspect(box, screenWidth, screenHeight);
  const float b = g.aspect;
  if (a < 0.15f) return b < 0.15f;
  if (a <= 4.0f) return b >= 0.15f && b <= 4.0f;
  return b > 0.15f;
}

// Tries one start point after another and compares running sums of turns. e is how far the shape
// has turned beyond the stroke, so a corner drawn too flat can be made up at the next: shape turns
// of 1.5 and 1.5 against 1.2 and 1.8 leave 0.3, then 0. A stroke that runs out of turns counts as
// going straight.
int GestureSystemDataList::MatchDirect(const GestureSystemData& g, const GestureSystemData& s, GestureMatch* m) const {
  const int32_t gc = g.count, sc = s.count;
  for (int32_t i = 1; i <= sc - 2; ++i) {
    if (g.directionCheck != 0 && s.points[i - 1].direction != g.points[0].direction) continue;
    int32_t j = i, k = 1;
    float e = 0.0f;
    bool failed = false;
    while (k < gc - 1) {
      const bool sUsed = j < sc - 1;
      const float a = sUsed ? s.points[j].turn : 0.0f;
      if (sUsed) ++j;
      const bool gUsed = k < gc - 1;
      const float b = gUsed ? g.points[k].turn : 0.0f;
      if (gUsed) ++k;
      e = Back(e + b - a);
      // An extra small turn would put the two lists out of step, so it is absorbed when that
      // lowers the error. With e at 0.3 and a small next stroke turn of 0.2, e drops to 0.1. The
      // shape's list gets the same treatment below.
      if (j < sc - 1) {
        const float f = s.points[j].turn;
        if ((std::fabs(f) < kGestureSmallTurn || std::fabs(a) < kGestureSmallTurn) &&
            std::fabs(Back(e - f)) < std::fabs(e)) {
          e = Back(e - f);
          ++j;
        }
      }
      if (k < gc - 1) {
        const float f = g.points[k].turn;
        if ((std::fabs(f) < kGestureSmallTurn || std::fabs(b) < kGestureSmallTurn) &&
            std::fabs(Back(e + f)) < std::fabs(e)) {
          e = Back(e + f);
          ++k;
        }
      }
      if (std::fabs(e) > kGestureMaxError) {
        failed = true;
        break;
      }
    }
    if (failed) continue;
    m->first = static_cast<uint8_t>(i - 1);
    m->last = static_cast<uint8_t>(j);
    if (AspectPasses(g, s, m->first, m->last)) return 1;
  }
  return 0;
}

int GestureSystemDataList::MatchMirrored(const GestureSystemData& g, const GestureSystemData& s,
                                         GestureMatch* m) const {
  const int32_t gc = g.count, sc = s.count;
  for (int32_t i = 1; i <= sc - 2; ++i) {
    if (g.directionCheck != 0) {
      const int32_t d = g.points[0].direction;
      const int32_t sd = s.points[i - 1].direction;
      // Swapping left and right turns direction 2 into 6 and 3 into 5, pairs that add up to 8,
      // while 0 pairs only with itself.
      if (d != 0 ? sd + d != 8 : sd != 0) continue;
    }
    int32_t j = i, k = 1;
    float e = 0.0f;
    bool failed = false;
    while (k < gc - 1) {
      const bool sUsed = j < sc - 1;
      // A mirrored stroke turns the other way, so its turns are negated. That is why absorbing f
      // below adds it where MatchDirect subtracts it.
      const float a = sUsed ? -s.points[j].turn : 0.0f;
      if (sUsed) ++j;
      const bool gUsed = k < gc - 1;
      const float b = gUsed ? g.points[k].turn : 0.0f;
      if (gUsed) ++k;
      e = e + b - a;
      if (j < sc - 1) {
        const float f = s.points[j].turn;
        if ((std::fabs(f) < kGestureSmallTurn || std::fabs(a) < kGestureSmallTurn) && std::fabs(e + f) < std::fabs(e)) {
          e = e + f;
          ++j;
        }
      }
      if (k < gc - 1) {
        const float f = g.points[k].turn;
        if ((std::fabs(f) < kGestureSmallTurn || std::fabs(b) < kGestureSmallTurn) && std::fabs(e + f) < std::fabs(e)) {
          e = e + f;
          ++k;
        }
      }
      if (std::fabs(e) > kGestureMaxError) {
        failed = true;
        break;
      }
    }
    if (failed) continue;
    if (gc < 3) {
      m->first = static_cast<uint8_t>(i);
      m->last = static_cast<uint8_t>(i - 1);
    } else {
      m->first = static_cast<uint8_t>(i);
      m->last = static_cast<uint8_t>(j - 1);
    }
    // For a shape of fewer than 3 points last is one below first, and the box needs the two in
    // ascending order.
    const int32_t lo = std::min(m->first, m->last), hi = std::max(m->first, m->last);
    if (AspectPasses(g, s, lo, hi)) return 1;
  }
  return 0;
}

// The mirrored pass runs only after the direct one fails, so a stroke that fits both ways is
// reported as not mirrored. A miss clears the number, the mirror flag and the range.
int GestureSystemDataList::Match(const GestureSystemData& g, const GestureSystemData& s, GestureMatch* m) const {
  GestureMatch local;
  GestureMatch& r = m != nullptr ? *m : local;
  int32_t mirrored = 0;
  int ok = MatchDirect(g, s, &r);
  if (ok == 0 && g.mirrorAllowed != 0) {
    ok = MatchMirrored(g, s, &r);
    mirrored = 1;
  }
  if (ok == 0) {
    r.number = 0;
    r.mirrored = 0;
    r.first = r.last = 0;
    return 0;
  }
  r.mirrored = mirrored;
  r.number = g.number;
  // A shape that is not an element of shapes_ gets index 0.
  r.index = static_cast<uint8_t>(&g >= shapes_.data() && &g < shapes_.data() + shapes_.size() ? &g - shapes_.data() : 0);
  return 1;
}

// Shapes may share a number; they are tried in list order until one fits.
int GestureSystemDataList::MatchById(int32_t number, const GestureSystemData& stroke, GestureMatch* match) const {
  for (const GestureSystemData& g : shapes_)
    if (g.number == number && Match(g, stroke, match) != 0) return 1;
  return 0;
}

// The first shape in list order that fits is taken, not the closest one, so the order of the file
// matters.
int GestureSystemDataList::MatchAny(const GestureSystemData& stroke, GestureMatch* match) const {
  for (const GestureSystemData& g : shapes_)
    if (Match(g, stroke, match) != 0) return 1;
  return 0;
}

// Returns false, with out untouched, for an unknown number or an empty stroke. Unless placeKind is
// 2 the place is simply where the matched part begins, with size 1.
bool GestureSystemDataList::GetResultPlace(const GestureSystem& stroke, const GestureMatch& match,
                                           GesturePlaceView& view, GestureResultPlace* out) const {
  const GestureSystemData* g = FindById(match.number);
  if (g == nullptr || out == nullptr || stroke.Count() <= 0) return false;
  out->number = match.number;
  out->mirrored = match.mirrored;
  int32_t first = 0, last = 0;
  stroke.KeySampleRange(match, &first, &last);
  if (g->placeKind != 2) {
    out->position = stroke.Sample(first).world;
    out->size = 1.0f;
    return true;
  }
  float box[4];
  stroke.BoundingBox(first, last, box);
  const float cx = box[0] + (box[2] - box[0] + 1.0f) * 0.5f;
  const float cy = box[1] + (box[3] - box[1] + 1.0f) * 0.5f;
  const float side = std::max(box[2] - box[0] + 1.0f, box[3] - box[1] + 1.0f);
  TW3DVector land{};
  view.ScreenPointToLand(static_cast<int32_t>(cx), static_cast<int32_t>(cy), &land);
  out->position = land;
  const TW3DVector eye = view.CameraEye();
  const float dx = land.x - eye.x, dy = land.y - eye.y, dz = land.z - eye.z;
  const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A second point half the box's side to the right, at the same distance from the eye as the land
  // point, so that the two can be compared as a width in the world.
  const TW3DVector q = view.PointTowardsCamera(static_cast<int32_t>(cx + side * 0.5f), static_cast<int32_t>(cy), r);
  const float yaw = view.ViewYaw();
  const float c = std::cos(yaw), sn = std::sin(yaw);
  // Rotating by the yaw leaves only the sideways part of each offset. At yaw 0 these are plain x
  // differences: a = 20 and b = 26 give 6 * 1.05 = 6.3, about half the drawn side.
  const float a = dx * c - dz * sn;
  const float b = (q.x - eye.x) * c - (q.z - eye.z) * sn;
  out->size = std::fabs(b - a) * 1.05f;
  return true;
}
