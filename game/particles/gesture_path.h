// The geometry of drawn gestures: a polyline with cumulative lengths that
// answers the point at any length or share of its length (GesturePath), and
// the ideal outline of each gesture symbol 0..23 (PathSymbol), read on first
// use from ".\data\symbols\PathSymbol<n>.cam", put into a unit square and
// resampled evenly along its length; and the mapping of a point of that
// square through a screen rectangle onto the land.
//
// Contract: main thread. The symbol table lives for the whole run (a symbol
// is loaded once); a path belongs to the record holding it. The symbol files
// are outside input: a block whose count does not fit its size is refused
// (the symbol then falls back to the reference symbol 4's outline, or stays
// empty). What reads the screen (GestureRectPointToLand) is LOCAL; the paths
// and symbols themselves hold no machine's view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kPathSymbolCount = 24;
inline constexpr int32_t kReferencePathSymbol = 4;

class GesturePath {
 public:
  struct Point {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float length = 0.0f;  // from the first point along the path
  };

  void Clear();
  // Exactly `count` points (new ones at the origin).
  void Resize(int32_t count);
  void SetPoint(int32_t i, const TW3DVector& p);
  void Append(const TW3DVector& p);
  int32_t Count() const { return static_cast<int32_t>(points_.size()); }
  TW3DVector PointAt(int32_t i) const;

  void RecomputeLengths();
  float TotalLength();
  // The last point beyond the end, the first with two points or fewer.
  TW3DVector PointAtLength(float length);
  TW3DVector PointAtFraction(float fraction);

 private:
  std::vector<Point> points_;
  int32_t cursor_ = 0;
  bool stale_ = true;
};

struct PathSymbol {
  std::vector<TW3DVector> points;  // (u, y, v) in the unit square
  float length = 0.0f;             // of the outline as read, before resampling
  float aspect = 1.0f;
  float maxU = 1.0f, minU = 0.0f, maxV = 1.0f, minV = 0.0f;

  int32_t Count() const { return static_cast<int32_t>(points.size()); }
  // t in 0..1 along the resampled points by index; the last point from 1 on.
  TW3DVector PointAt(float t) const;
  // The rectangle keeps its centre and grows so that the symbol's extent
  // fills it: x0, y0, x1, y1.
  void FitRect(float rect[4]) const;
};

// Symbol n's outline (loaded on first use); symbols outside 0..23 are none.
const PathSymbol* GetPathSymbol(int32_t n);
// Symbol n's length over the reference symbol's; 1 when either is unknown.
float GetPathSymbolRelativeLength(int32_t n);
// Reads one symbol block; false with the reason for a block too short for
// its header or its count.
bool ReadPathSymbolBlock(const std::vector<uint8_t>& block, PathSymbol* out, std::string* error);
// The file name of symbol n.
std::string PathSymbolFileName(int32_t n);
// Forgets the loaded symbols (the next look-up reads them again).
void ForgetPathSymbols();

// What a rectangle on screen shows of the land (LOCAL: this machine's view).
class GestureLandView {
 public:
  virtual ~GestureLandView() = default;
  // The land under a pixel; false when no land lies under it.
  virtual bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) = 0;
  virtual float LandHeight(float x, float z) = 0;
  // The point `distance` from the eye along the pixel's ray.
  virtual TW3DVector TowardsCamera(int32_t x, int32_t y, float distance) = 0;
};

// The land point that pixel (x0 + (x1 - x0 + 1) u, y0 + (y1 - y0 + 1) v) of
// the rectangle shows, with the land's height there; 400 units from the eye
// along the ray when no land lies under it.
TW3DVector GestureRectPointToLand(const float rect[4], float u, float v, GestureLandView& view);
