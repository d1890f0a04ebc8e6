// LandscapeTrack: the circles a route on the ground bends around, for one
// route user (a footpath being laid, a creature's route follower): the
// game's track store, over which the ground route search (TrackRoute) runs.
// Circles are indexed in 64 x 64 squares of 80 world units that fill lazily:
// the first query entering a square asks the installed cell filler for the
// obstacles of its 64 map cells. Answers which circle a segment meets first,
// which circle cuts an arc round another, and tangent points; a circle added
// with notify is told to the owning route follower.
// Contract: main (game) thread only. GAME STATE: float geometry with + - * /
// and square roots only, alike on every machine; circles are never removed,
// only marked out of use; a full store refuses further circles silently.
#pragma once

#include <cstdint>

#include "tw3dlib/path/track_store.h"

inline constexpr int32_t kTrackObstacles = 16384;
inline constexpr int32_t kTrackLinks = 16384;
inline constexpr int32_t kTrackSquares = 64;
inline constexpr float kTrackSquareSize = 80.0f;

using TrackPoint = TrackXZ;
using TrackObstacle = TrackCircle;

class GameArchive;
class LandscapeTrack;
class Object;
// The game's filler: adds the obstacles of one map cell to the store.
using TrackCellFiller = void (*)(int32_t cellX, int32_t cellZ, LandscapeTrack* store);

class LandscapeTrack final : public TrackStore {
 public:
  LandscapeTrack();
  void Init();
  // Empties the store; the area and the owner are kept.
  void Reset() override;
  void SetOwner(TrackFollower* follower, const TrackXZ* position) override {
    follower_ = follower;
    owner_ = position;
  }
  void PublishPoints(const TrackXZ* startPoint, const TrackXZ* goalPoint) override {
    start = startPoint;
    goal = goalPoint;
  }
  void SetMargin(float m) override { margin = m; }
  // The thing whose routes the store serves (null for a footpath): the
  // filler lists only what stands in its way, so a shield of its own player
  // is no wall to it. Kept by Reset, like the owner; not saved (the body
  // that walks sets it again).
  void SetRouteUser(Object* thing) { routeUser_ = thing; }
  Object* RouteUser() const { return routeUser_; }
  void GetArea(int32_t out[4]) const override {
    for (int32_t i = 0; i < 4; ++i) out[i] = area[i];
  }
  static void SetCellFiller(TrackCellFiller filler);
  // The store's contents for a saved game: its circles, which squares are
  // filled and what each lists, and the margin (the owner is not saved).
  void Archive(GameArchive& ar);

  void FillSquare(int32_t i, int32_t k);
  // Fills the squares that the box of world points reaches (ends included)
  // and that are not filled yet.
  void FillBox(float x0, float z0, float x1, float z1);
  // The circle in use that holds the point (ContainsPoint, no margin), of
  // those the point's own square lists, or -1; the square is filled first
  // when it is not. A circle is listed by every square it reaches, so no
  // other square can list one that holds the point; but a thing standing in
  // a square not filled yet is not listed: fill round the point first.
  int32_t ObstacleHolding(TrackPoint p);
  // 0 when the square holding the cell lists an obstacle of the owner, else 1.
  int HasObstacleOf(int32_t owner, int32_t cellX, int32_t cellZ);
  void AddPoint(int32_t owner, TrackPoint centre, float radius, int notify);
  // The obstacle a segment meets first, or -1 (hit point and side 1/2 out).
  int32_t FirstHit(TrackPoint from, TrackPoint* to, int32_t excluded, TrackPoint* hit, int32_t* side,
                   float shorten) override;
  // 1 when another obstacle cuts the arc round `a` from *from to `to`.
  int FirstArcHit(int32_t a, int32_t direction, TrackPoint* from, TrackPoint to, int32_t* blocking) override;
  int TangentFromPoint(int32_t obstacle, TrackPoint p, TrackPoint* tangent, int32_t side) const override;
  int CommonTangent(int32_t a, int32_t sideA, TrackPoint* onA, int32_t b, int32_t sideB,
                    TrackPoint* onB) const override;

  TrackCircle Obstacle(int32_t i) const override { return obstacles_[i]; }
  int32_t ObstacleCount() const override { return count_; }

  // The search's published points (null when none).
  const TrackPoint* start = nullptr;
  const TrackPoint* goal = nullptr;
  int32_t area[4] = {0, 0, 511, 511};
  uint8_t searchFlags = 0;
  float margin = 0.0f;

 private:
  struct Square {
    int16_t filled;
    int16_t head;
  };
  struct Link {
    int16_t obstacle;
    int16_t next;
  };
  Square& At(int32_t i, int32_t k) { return squares_[k * kTrackSquares + i]; }
  void SearchSquare(int32_t i, int32_t k, TrackPoint from, TrackPoint u, float length, int32_t excluded, float* best,
                    int32_t* found, int32_t* side);

  TrackObstacle obstacles_[kTrackObstacles];
  int32_t count_ = 0;
  const TrackPoint* owner_ = nullptr;
  TrackFollower* follower_ = nullptr;
  Object* routeUser_ = nullptr;
  Square squares_[kTrackSquares * kTrackSquares];
  Link links_[kTrackLinks];
  int32_t linkCount_ = 0;
};
