/*
 * Measures polylines by length and turns symbol files into evenly spaced outlines in a unit
 * square. GetPathSymbol fills a table entry on first request through ReadSymbolFile and
 * ReadPathSymbolBlock, which gathers the points in a GesturePath and resamples them by share of
 * length. Edits to a GesturePath only mark its lengths stale; the next length query recomputes
 * them and may move a remembered cursor, so these queries change the object.
 * GestureRectPointToLand stands apart and carries a point of the square through a screen rectangle
 * to the land.
 */
#include "game/particles/gesture_path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "twfile/tw_os_file.h"

namespace {

float Distance(const GesturePath::Point& a, const GesturePath::Point& b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return TW3DVector{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// Assembles a little-endian word byte by byte, so neither alignment nor the machine's byte order
// matters. The caller must make sure that four bytes exist at the offset.
uint32_t Word(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

float Float(const std::vector<uint8_t>& b, std::size_t at) {
  const uint32_t w = Word(b, at);
  // Copying the bits avoids reading an integer through a float pointer, which the language does
  // not allow.
  float f = 0.0f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

constexpr std::size_t kHeader = 12;
constexpr std::size_t kEntry = 24;

// One table for the whole process, not one per game. An entry stays null until its symbol is first
// asked for.
std::unique_ptr<PathSymbol>* Table() {
  static std::unique_ptr<PathSymbol> table[kPathSymbolCount];
  return table;
}

bool ReadSymbolFile(int32_t n, PathSymbol* out) {
  const std::string name = PathSymbolFileName(n);
  void* buffer = nullptr;
  uint32_t size = 0;
  if (TWOSFile::LoadFileAlloc(name.c_str(), &buffer, &size) != TW_OK || buffer == nullptr) return false;
  std::vector<uint8_t> block(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
  // The bytes are already copied into the vector, so the buffer can go before parsing and no later
  // return has to free it.
  std::free(buffer);
  std::string error;
  if (ReadPathSymbolBlock(block, out, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
  return false;
}

}  // namespace

void GesturePath::Clear() {
  points_.clear();
  cursor_ = 0;
  stale_ = true;
}

void GesturePath::Resize(int32_t count) {
  points_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
  stale_ = true;
}

void GesturePath::SetPoint(int32_t i, const TW3DVector& p) {
  if (i < 0 || i >= Count()) return;
  Point& q = points_[static_cast<std::size_t>(i)];
  q.x = p.x, q.y = p.y, q.z = p.z;
  stale_ = true;
}

void GesturePath::Append(const TW3DVector& p) {
  points_.push_back(Point{p.x, p.y, p.z, 0.0f});
  stale_ = true;
}

TW3DVector GesturePath::PointAt(int32_t i) const {
  if (i < 0 || i >= Count()) return TW3DVector{0, 0, 0};
  const Point& q = points_[static_cast<std::size_t>(i)];
  return TW3DVector{q.x, q.y, q.z};
}

// Each length is the previous one plus the distance between the two points: (0,0,0), (3,4,0),
// (3,4,5) get 0, 5 and 10. The cursor returns to the start because its old place may mean nothing
// on the changed path.
void GesturePath::RecomputeLengths() {
  for (std::size_t i = 0; i < points_.size(); ++i)
    points_[i].length = i == 0 ? 0.0f : points_[i - 1].length + Distance(points_[i - 1], points_[i]);
  cursor_ = 0;
  stale_ = false;
}

float GesturePath::TotalLength() {
  if (stale_) RecomputeLengths();
  return points_.empty() ? 0.0f : points_.back().length;
}

TW3DVector GesturePath::PointAtLength(float length) {
  if (stale_) RecomputeLengths();
  if (points_.empty()) return TW3DVector{0, 0, 0};
  if (length > points_.back().length) return PointAt(Count() - 1);
  // The search below only moves forward, so a length before the cursor's point has to start again
  // from the first point.
  if (cursor_ >= Count() || points_[static_cast<std::size_t>(cursor_)].length > length) cursor_ = 0;
  if (Count() <= 2 && length <= 0.0f) return PointAt(0);
  if (Count() < 2) return PointAt(0);
  // A run of look-ups with growing lengths walks the path once.
  while (cursor_ + 1 < Count() - 1 && length > points_[static_cast<std::size_t>(cursor_ + 1)].length) ++cursor_;
  const Point& a = points_[static_cast<std::size_t>(cursor_)];
  const Point& b = points_[static_cast<std::size_t>(cursor_ + 1)];
  const float s = b.length - a.length;
  // Two equal neighbouring points make a segment of no length, which would divide by zero below.
  if (s == 0.0f) return TW3DVector{a.x, a.y, a.z};
  // With cumulative lengths 0, 5 and 10, a length of 7 stops at cursor 1 and gives (7 - 5) / 5 =
  // 0.4 of the way from the second point to the third.
  return Lerp(TW3DVector{a.x, a.y, a.z}, TW3DVector{b.x, b.y, b.z}, (length - a.length) / s);
}

TW3DVector GesturePath::PointAtFraction(float fraction) { return PointAtLength(fraction * TotalLength()); }

TW3DVector PathSymbol::PointAt(float t) const {
  const int32_t n = Count();
  if (n == 0) return TW3DVector{0, 0, 0};
  if (n == 1 || t >= 1.0f) return points.back();
  // Written as a negated test so that a NaN, which also fails the comparison above, becomes 0
  // before it is turned into an index.
  if (!(t > 0.0f)) t = 0.0f;
  // With five points and t = 0.6, a is 2.4: k is 2 and the result lies 0.4 of the way from
  // points[2] to points[3].
  const float a = static_cast<float>(n - 1) * t;
  const auto k = static_cast<int32_t>(a);
  // Rounding in the product can reach n - 1 although t is below 1, and k + 1 would then lie past
  // the last point.
  if (k >= n - 1) return points.back();
  return Lerp(points[static_cast<std::size_t>(k)], points[static_cast<std::size_t>(k + 1)], a - static_cast<float>(k));
}

void PathSymbol::FitRect(float rect[4]) const {
  const float cx = (rect[0] + rect[2]) * 0.5f, cy = (rect[1] + rect[3]) * 0.5f;
  const float du = maxU - minU, dv = maxV - minV;
  // Dividing by the symbol's extent enlarges the rectangle: a width of 100 and a symbol spanning u
  // 0.25 to 0.75 give a half-width of 50 / 0.5 = 100, so the symbol itself covers 100. An extent
  // of almost nothing leaves that side's size unchanged.
  const float hw = (rect[2] - rect[0]) * 0.5f / (du > 0.0001f ? du : 1.0f);
  const float hh = (rect[3] - rect[1]) * 0.5f / (dv > 0.0001f ? dv : 1.0f);
  rect[0] = cx - hw, rect[2] = cx + hw;
  rect[1] = cy - hh, rect[3] = cy + hh;
}

// Writes to out only after every point has been read, so a refusal leaves it as it was and
// GetPathSymbol can read the reference symbol into the same entry.
bool ReadPathSymbolBlock(const std::vector<uint8_t>& block, PathSymbol* out, std::string* error) {
  if (block.size() < kHeader) {
    *error = "shorter than its header";
    return false;
  }
  const uint32_t total = Word(block, 0);
  const uint32_t count = Word(block, 8);
  if (total > block.size()) {
    *error = "its size word says " + std::to_string(total) + " bytes, the file has " + std::to_string(block.size());
    return false;
  }
  if (count == 0 || count > (total - kHeader) / kEntry) {
    *error = "point count " + std::to_string(count) + " does not fit in " + std::to_string(total) + " bytes";
    return false;
  }
  GesturePath read;
  PathSymbol s;
  // The extents start inside out, so the first point sets both ends of each.
  s.maxU = s.maxV = -1e30f;
  s.minU = s.minV = 1e30f;
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kHeader + kEntry * i;
    // The file's square -100..100 onto 0..1, v growing against its z.
    const float u = (Float(block, at) + 100.0f) * 0.005f;
    // The height keeps the file's units; only u and v are scaled to the square.
    const float y = Float(block, at + 4);
    const float v = (100.0f - Float(block, at + 8)) * 0.005f;
    if (!std::isfinite(u) || !std::isfinite(y) || !std::isfinite(v)) {
      *error = "point " + std::to_string(i) + " is not a number";
      return false;
    }
    read.Append(TW3DVector{u, y, v});
    s.maxU = std::fmax(s.maxU, u), s.minU = std::fmin(s.minU, u);
    s.maxV = std::fmax(s.maxV, v), s.minV = std::fmin(s.minV, v);
  }
  const float dv = s.maxV - s.minV;
  s.aspect = dv > 0.0001f ? (s.maxU - s.minU) / dv : 1.0f;
  // The length covers u, y and v together, so differences in height count too. It must be taken
  // before resampling, which cuts corners between samples.
  s.length = read.TotalLength();
  // Evenly along the outline; the last stops one count-th short of its end.
  s.points.resize(count);
  // Four points on an outline of length 8 are resampled at lengths 0, 2, 4 and 6.
  for (uint32_t i = 0; i < count; ++i)
    s.points[i] = read.PointAtFraction(static_cast<float>(i) / static_cast<float>(count));
  *out = std::move(s);
  return true;
}

std::string PathSymbolFileName(int32_t n) { return ".\\data\\symbols\\PathSymbol" + std::to_string(n) + ".cam"; }

const PathSymbol* GetPathSymbol(int32_t n) {
  if (n < 0 || n >= kPathSymbolCount) return nullptr;
  std::unique_ptr<PathSymbol>& entry = Table()[n];
  if (entry == nullptr) {
    // The entry is stored before the file is read, so a failed symbol is not tried again on each
    // look-up. If the reference fails as well, the entry stays empty but is not null.
    entry = std::make_unique<PathSymbol>();
    // A missing or damaged symbol takes the reference symbol's outline.
    if (!ReadSymbolFile(n, entry.get()) && n != kReferencePathSymbol) ReadSymbolFile(kReferencePathSymbol, entry.get());
  }
  return entry.get();
}

float GetPathSymbolRelativeLength(int32_t n) {
  const PathSymbol* s = GetPathSymbol(n);
  const PathSymbol* reference = GetPathSymbol(kReferencePathSymbol);
  // An empty reference has length 0 and would divide by zero. A symbol that took over the
  // reference outline also gives 1, through the division.
  if (s == nullptr || reference == nullptr || !(reference->length > 0.0f)) return 1.0f;
  return s->length / reference->length;
}

// Pointers handed out by GetPathSymbol before this call are no longer valid after it.
void ForgetPathSymbols() {
  for (int32_t n = 0; n < kPathSymbolCount; ++n) Table()[n].reset();
}

TW3DVector GestureRectPointToLand(const float rect[4], float u, float v, GestureLandView& view) {
  // The added 1 counts both edges as pixels of the rectangle: from 10 to 19 with u = 0.5 the pixel
  // is 10 + 10 * 0.5 = 15.
  const auto x = static_cast<int32_t>(rect[0] + (rect[2] - rect[0] + 1.0f) * u);
  const auto y = static_cast<int32_t>(rect[1] + (rect[3] - rect[1] + 1.0f) * v);
  TW3DVector out{0, 0, 0};
  if (!view.ScreenToLand(x, y, &out)) return view.TowardsCamera(x, y, 400.0f);
  out.y = view.LandHeight(out.x, out.z);
  return out;
}
