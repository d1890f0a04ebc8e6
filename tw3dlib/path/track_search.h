// TrackRoute: the incremental search of a ground route around the circles
// of a track store, from a start point to a goal point. Candidates are
// chains of segments that run straight to the circle they meet and around
// it on either side; each Step expands the candidate with the lowest
// estimate (cost so far + straight distance to the goal), so no frame runs
// a whole search. The route follower runs up to five at once, the footpath
// builder one.
//
// Contract: game thread only; a route record is owned by its caller and
// owns its candidates, their segments and its visited points (Free gives
// them back). The touch call is module state, installed by the caller
// around its steps. GAME STATE: candidate order and costs are computed alike
// on every machine (+ - * /, square roots and the game's fixed arc tangent,
// no maths-library transcendental).
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/path/track_segment.h"
#include "tw3dlib/path/track_store.h"

// Told of each obstacle a tested segment runs into: (creature, owner).
using TrackTouchCall = void (*)(void* creature, std::int32_t owner);

struct TrackRoute {
  enum State : std::int32_t { kCleared = 0, kInitialised = 1, kSearching = 2, kGoalInside = 3, kFailed = 4, kFound = 5 };
  static constexpr int kMaxSmoothDepth = 2;

  TrackStore* store = nullptr;
  float initValue = 0.0F;
  std::int32_t goalObstacleA = -1, goalObstacleB = -1;
  std::int32_t goalSide = 0;
  std::int32_t startObstacle = -1, startSide = 1;
  TrackXZ previousPoint, start, goal;
  float shortenBy = 0.0F, arrivalDistance = 0.0F, costLimit = 0.0F, startCost = 0.0F, bestCost = 0.0F;
  std::int32_t state = kCleared;
  float worstTouch = 0.0F;
  TrackCandidate* candidates = nullptr;
  std::int32_t candidateCount = 0;
  TrackCandidate* best = nullptr;

  TrackRoute() = default;
  TrackRoute(const TrackRoute&) = delete;
  TrackRoute& operator=(const TrackRoute&) = delete;
  ~TrackRoute() { Free(); }

  // A fresh record (nothing held).
  void Clear();
  void Init(TrackXZ startPoint, float init, TrackStore* obstacles, std::int32_t goalA, std::int32_t goalB,
            std::int32_t side);
  void Start(TrackXZ goalPoint, float shorten, float arrival, float cost, std::int32_t obstacle, std::int32_t side,
             float limit, bool publishPoints);
  // One expansion; nothing unless searching. `depth` is the smoothing depth.
  void Step(int depth = 0);
  void Free();

  // The touch call and its creature, for the steps that follow (null: none).
  static void SetTouchCall(TrackTouchCall call, void* creature);

  // ---- Steps of the search (also used by the follower) ----
  void Finish();
  void RemoveCandidate(TrackCandidate* candidate);
  // 1 (reject) when the cost passes the limit or the point was visited.
  int MarkVisited(TrackXZ point, float cost);
  void Smooth(TrackCandidate* candidate, int depth);
  void CheckArrival();
  // The candidate with the lowest estimate (an earlier one kept unless a
  // later one is lower by more than 0.001); recounts the candidates.
  TrackCandidate* PickBest();
  float Estimate(const TrackCandidate& c) const;

 private:
  struct Visited {
    float x, z, cost;
  };
  void AddCandidate(TrackCandidate* c);
  void FreeVisited() { visited_.clear(); }
  // Every candidate and its segments, and the visited points.
  void FreeCandidates();
  void Unpublish();
  void Touch(std::int32_t obstacle);
  bool ProgressFails(std::int32_t obstacle, TrackXZ exit) const;
  std::vector<Visited> visited_;
  bool published_ = false;
};
