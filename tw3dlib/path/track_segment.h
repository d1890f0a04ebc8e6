// Ground routes as chains of segments: straight lines, and arcs around the
// circle of the obstacle that the previous segment ends on. The route search
// builds them (as the nodes of its candidates) and the route follower walks
// them, freeing each as it is passed.
//
// Contract: game thread only; a candidate owns its segments. GAME STATE:
// lengths and positions use the game's fixed trigonometry (GameAtan2,
// GameSin, GameCos) and IEEE arithmetic, no maths-library transcendental.
#pragma once

#include <cstdint>

#include "tw3dlib/path/track_store.h"

struct TrackSegment {
  static constexpr std::int32_t kStraight = 0;
  static constexpr std::int32_t kArc = 1;

  TrackXZ from, to;
  std::int32_t obstacle = -1;  // the obstacle the segment ends on
  std::int32_t side = 0;       // 1 or 2: how that obstacle is to be rounded
  std::int32_t searchFlag = 0;
  std::int32_t kind = kStraight;
  float cumulative = 0.0F;  // route length (search: cost) up to this segment's end
  TrackSegment* next = nullptr;
  TrackSegment* previous = nullptr;

  void Init(TrackSegment* prev, std::int32_t k, TrackXZ f, TrackXZ t, std::int32_t obs, std::int32_t s);
  float Length(const TrackStore& store) const;
  // Around the previous segment's obstacle on its side; 0 without one.
  float ArcLength(const TrackStore& store) const;
  void UpdateCumulative(const TrackStore& store);
  // From, to, obstacle, side, kind and cumulative length; no links, flag 0.
  void CopyFrom(const TrackSegment& other);
};

struct TrackCandidate {
  TrackSegment* first = nullptr;
  TrackSegment* last = nullptr;
  TrackCandidate* next = nullptr;
  std::int32_t finished = 0;

  void Init();
  // A new segment linked on at the end.
  TrackSegment* Append(std::int32_t kind, TrackXZ from, TrackXZ to, std::int32_t obstacle, std::int32_t side,
                       float cumulative);
  // A copy of every segment, linked in order, with the finished flag.
  TrackCandidate* Copy() const;
  void FreeSegments();
  // Frees everything after `segment`, which becomes the last.
  void TruncateAfter(TrackSegment* segment);
  // 1 when the new obstacle cuts the route from `start` (see the follower).
  int CheckObstacle(std::int32_t obstacle, TrackStore& store, TrackXZ start);
};

// The arc length around a circle from angle a to angle b on a side.
float TrackArcLength(float radius, float a, float b, std::int32_t side);
