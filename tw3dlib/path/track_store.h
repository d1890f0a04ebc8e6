// The obstacle store a ground route is searched over: circles that routes
// bend around, and the geometric questions the route search asks of them
// (which circle a segment meets first, which circle cuts an arc around
// another, tangent points from a point and between two circles). The
// game's landscape track store answers them for a creature's route follower
// and the footpath builder; tests answer them from a plain list.
//
// Sides: 1 turns clockwise around a circle (angles about its centre
// decreasing), 2 anticlockwise; a segment that meets a circle reports the
// side it is to be rounded on.
//
// Contract: game thread only. GAME STATE: every answer feeds routes the
// game walks, so an implementation computes alike on every machine.
#pragma once

#include <cstdint>

class TrackFollower;

struct TrackXZ {
  float x = 0.0F;
  float z = 0.0F;
};

struct TrackCircle {
  std::int32_t owner = -1;  // the thing's identifier; -1 anonymous
  std::int32_t inUse = 0;
  float x = 0.0F, z = 0.0F;
  float radius = 0.0F;
  // True when the point lies inside the circle shrunk by margin (+ 0.001).
  bool ContainsPoint(TrackXZ p, float margin) const {
    const float r = radius - margin - 0.001F;
    const float dx = p.x - x, dz = p.z - z;
    return r >= 0.0F && r * r > dx * dx + dz * dz;
  }
};

class TrackStore {
 public:
  virtual ~TrackStore() = default;
  virtual std::int32_t ObstacleCount() const = 0;
  virtual TrackCircle Obstacle(std::int32_t index) const = 0;
  // The obstacle the segment meets first (not `excluded`), or -1; `to` may
  // be shortened by `shorten` at its far end.
  virtual std::int32_t FirstHit(TrackXZ from, TrackXZ* to, std::int32_t excluded, TrackXZ* hit, std::int32_t* side,
                                float shorten) = 0;
  // 1 when another obstacle cuts the arc around `a` from *from to `to`,
  // turning as side `direction` does: *from becomes the first contact along
  // the arc (where it enters that obstacle) and *blocking the obstacle.
  virtual int FirstArcHit(std::int32_t a, std::int32_t direction, TrackXZ* from, TrackXZ to,
                          std::int32_t* blocking) = 0;
  virtual int TangentFromPoint(std::int32_t obstacle, TrackXZ p, TrackXZ* tangent, std::int32_t side) const = 0;
  virtual int CommonTangent(std::int32_t a, std::int32_t sideA, TrackXZ* onA, std::int32_t b, std::int32_t sideB,
                            TrackXZ* onB) const = 0;
  // The running search's two points, which new obstacles may not cover
  // (null: none).
  virtual void PublishPoints(const TrackXZ* start, const TrackXZ* goal) = 0;
  // The follower that owns the store (told of obstacles added with notify)
  // and its position, which no obstacle may cover; null for none.
  virtual void SetOwner(TrackFollower* follower, const TrackXZ* position) = 0;
  // Empties the store (no obstacles, nothing published, margin 0).
  virtual void Reset() = 0;
  virtual void SetMargin(float margin) = 0;
  // The cell bounds the store serves: x min, z min, x max, z max.
  virtual void GetArea(std::int32_t area[4]) const = 0;
};

// Point routines of the ground plane.
float TrackDistance(TrackXZ a, TrackXZ b);
float TrackLengthSquared(TrackXZ v);
float TrackLength(TrackXZ v);
// Scales v to length 1 (left when shorter than 0.001); its old length.
float TrackNormalise(TrackXZ* v);
void TrackSetLength(TrackXZ* v, float length);
// The direction of v as an angle (GameAtan2 of z over x), 0 for vectors
// shorter than 0.001.
float TrackAngle(TrackXZ v);
// p mirrored in the line through a and b.
TrackXZ TrackReflect(TrackXZ p, TrackXZ a, TrackXZ b);
