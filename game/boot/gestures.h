// Gesture recognition: the stroke recorder (the last 80 pointer samples,
// their corners and turns), gesture shapes, and the list of gestures loaded
// from ".\Data\Gestures.kst" with the matcher that compares a stroke's turns
// with a gesture's.
// Contract: main thread; the list is loaded once at start-up. Local-only:
// a recognised gesture reaches the world only as the commands it leads to.
// The file is outside input: its count is bounded (1..256), its length must
// be exactly the count's records and every point count is at most 80.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

inline constexpr char kGestureFile[] = ".\\Data\\Gestures.kst";
inline constexpr uint32_t kGestureRecordSize = 1628;
inline constexpr uint32_t kGestureMaxCount = 256;
inline constexpr int32_t kGesturePoints = 80;
inline constexpr float kGestureCornerTurn = 0.2945243f;  // 3 pi / 32
inline constexpr float kGestureSmallTurn = 0.5154176f;   // 21 pi / 128
inline constexpr float kGestureMaxError = 0.5890486f;    // 3 pi / 16

// Gesture numbers 0..23 and their names.
const char* GestureName(int32_t number);

struct GestureShapePoint {
  float x = 0.0f, y = 0.0f, turn = 0.0f;
  int32_t direction = 0;
};

struct GestureSample {
  GestureShapePoint point;
  TW3DVector world{};
  int32_t keyFlags = 0;  // 1 start, 2 corner, 4 corner-search mark, 8 end
  float heading = 0.0f;
};

struct GestureMatch {
  uint8_t number = 0;
  int32_t mirrored = 0;
  uint8_t first = 0, last = 0;
  uint8_t index = 0;
};

class GestureSystem {
 public:
  void Reset();
  void AddPoint(const TW3DVector& world, int32_t x, int32_t y);
  void RepeatLastPoint(int32_t x, int32_t y);
  int32_t Count() const { return count_; }
  int32_t SlotOf(int32_t index) const;
  GestureSample& Sample(int32_t index) { return ring_[SlotOf(index)]; }
  const GestureSample& Sample(int32_t index) const { return ring_[SlotOf(index)]; }
  // The screen box of samples [from, to): min x, min y, max x, max y.
  void BoundingBox(int32_t from, int32_t to, float box[4]) const;
  // The stroke indices of key points `first` and `last`.
  void KeySampleRange(const GestureMatch& match, int32_t* first, int32_t* last) const;
  // The screen size the aspect uses.
  int32_t screenWidth = 640, screenHeight = 480;

 private:
  void UpdateKeyPoints(int32_t n);
  int32_t FindCorner(int32_t a, int32_t n);
  int MergeCorner(int32_t b, int32_t n);
  void ComputeSegment(int32_t n);
  int32_t PreviousCorner(int32_t index) const;
  bool FarApart(int32_t a, int32_t b) const;
  bool Significant(int32_t a, int32_t b) const;
  float TurnAt(int32_t p, int32_t q, int32_t r) const;

  GestureSample ring_[kGesturePoints];
  int32_t count_ = 0;
  int32_t repeats_ = 0;
  int32_t write_ = 0;
};

struct GestureSystemData {
  GestureShapePoint points[kGesturePoints];
  uint8_t count = 0;
  uint8_t number = 0;
  uint8_t placeKind = 0;
  float aspect = 0.0f;
  int32_t directionCheck = 0;
  int32_t mirrorAllowed = 0;
  int32_t aspectCheck = 0;

  void Clear();
  void BuildFromStroke(const GestureSystem& stroke);
  void BoundingBox(int32_t from, int32_t to, float box[4]) const;
  void ComputeAspect(int32_t screenWidth, int32_t screenHeight);
};

// (width + 1) / max(1, (height + 1) x screen width / screen height).
float GestureAspect(const float box[4], int32_t screenWidth, int32_t screenHeight);

// Where a matched gesture was drawn: a world point and a size.
struct GestureResultPlace {
  uint8_t number = 0;
  int32_t mirrored = 0;
  TW3DVector position{};
  float size = 1.0f;
};

// The view a drawn gesture's place is measured in (LOCAL: this machine's
// camera and screen).
class GesturePlaceView {
 public:
  virtual ~GesturePlaceView() = default;
  // The land under a screen point; false when the ray meets no land.
  virtual bool ScreenPointToLand(int32_t x, int32_t y, TW3DVector* land) = 0;
  virtual TW3DVector CameraEye() = 0;
  // The point at `distance` from the eye on the view ray through (x, y).
  virtual TW3DVector PointTowardsCamera(int32_t x, int32_t y, float distance) = 0;
  virtual float ViewYaw() = 0;
};

class GestureSystemDataList {
 public:
  // 1 on success; 0 (the list empty) for a missing or faulty file.
  int Load(const char* path);
  void Clear() { shapes_.clear(); }
  uint32_t Count() const { return static_cast<uint32_t>(shapes_.size()); }
  uint8_t NumberAt(uint32_t i) const { return i < shapes_.size() ? shapes_[i].number : 0; }
  const GestureSystemData* GetItem(int32_t index) const;
  const GestureSystemData* FindById(int32_t number) const;
  int Match(const GestureSystemData& gesture, const GestureSystemData& stroke, GestureMatch* match) const;
  int MatchById(int32_t number, const GestureSystemData& stroke, GestureMatch* match) const;
  // The first gesture of the list the stroke matches; 0 for none.
  int MatchAny(const GestureSystemData& stroke, GestureMatch* match) const;
  // The place of a match in the stroke: its first key point's world point
  // with size 1 for place kinds 0 and 1; for kind 2 the land under the
  // middle of the matched part's screen box, sized by the box's width seen
  // at that distance. False when the gesture is unknown (nothing written).
  bool GetResultPlace(const GestureSystem& stroke, const GestureMatch& match, GesturePlaceView& view,
                      GestureResultPlace* out) const;
  int32_t screenWidth = 640, screenHeight = 480;

 private:
  int MatchDirect(const GestureSystemData& g, const GestureSystemData& s, GestureMatch* m) const;
  int MatchMirrored(const GestureSystemData& g, const GestureSystemData& s, GestureMatch* m) const;
  bool AspectPasses(const GestureSystemData& g, const GestureSystemData& s, int32_t first, int32_t last) const;
  std::vector<GestureSystemData> shapes_;
};
