// TrackFollower: a creature's walk along ground routes. It owns the
// creature's obstacle store (given at Init) and the searches that find a
// route (TrackRoute), follows the route at the speed its owner sets,
// re-plans while walking (up to four searches branching off the route
// ahead plus one from its end; the best found is spliced in), reacts when
// an obstacle appears across the route, and stops within the owner's
// braking distance.
//
// States: 0 not placed; 1 idle; 2 searching, no route yet; 3 following; 4
// following while searching for a better route; 6 blocked (the last search
// failed while the touch call reported something in the way: the owner
// reads it and leaves it through Place).
//
// Contract: game thread only; the follower owns its route, its searches and
// their segments; the store outlives it. The touch call is installed only
// during Update. GAME STATE: positions, headings and routes are computed
// alike on every machine (+ - * /, square roots and the game's fixed
// trigonometry GameSin, GameCos, GameAtan2; no maths-library
// transcendental).
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/path/track_search.h"
#include "tw3dlib/path/track_segment.h"
#include "tw3dlib/path/track_store.h"

class TrackFollower {
 public:
  enum State : std::int32_t {
    kNotPlaced = 0,
    kIdle = 1,
    kSearching = 2,
    kFollowing = 3,
    kFollowingSearching = 4,
    kBlocked = 6
  };
  static constexpr int kMaxSearches = 5;
  static constexpr int kSpliceSteps = 32;
  // Status codes: 0 goal inside an obstacle, 3 no route; with a request
  // waiting, 2 and 1 instead (the waiting request has been issued).
  using StatusCall = void (*)(void* owner, int code);
  using StartCall = void (*)(void* owner, int zero, float firstLength);
  using BrakingCall = float (*)(void* owner);

  TrackFollower() = default;
  TrackFollower(const TrackFollower&) = delete;
  TrackFollower& operator=(const TrackFollower&) = delete;
  ~TrackFollower() { Destroy(); }

  void Init(TrackStore* store);
  void SetCallbacks(void* owner, StatusCall status, StartCall start, BrakingCall braking, int stepsPerUpdate);
  void Destroy();
  void DestroySearches();
  void Place(TrackXZ position, float radius);
  void SetDestination(TrackXZ destination, float hitLimit, float arrivalDistance, float radius, float costLimit);
  // Runs the searches `steps` steps (the default count without a touch call).
  void Update(TrackTouchCall touch, int steps);
  void TakeRoute();
  void SpliceRoute(TrackSegment* branch);
  int GiveUp();
  // Advances by speed x 0.1; 1 when the route ended on this move, else 0.
  int Move();
  void PositionOnSegment(TrackXZ* position, float* heading, float distance) const;
  void Stop();
  // Told by the store of an obstacle added with notify.
  void ObstacleChanged(std::int32_t obstacle);

  std::int32_t GetState() const { return state_; }
  TrackXZ GetPosition() const { return position_; }
  float GetHeading() const { return heading_; }
  TrackXZ GetRouteEnd() const { return routeEnd_; }
  void SetSpeed(float speed) { speed_ = speed; }
  void SetTopSpeed(float speed) { topSpeed_ = speed; }
  float GetStep() const { return step_; }
  const TrackSegment* FirstSegment() const { return first_; }
  const TrackSegment* LastSegment() const { return path_.last; }
  int SearchCount() const { return searchCount_; }
  bool RouteTaken() const { return routeTaken_ != 0; }
  bool RequestPending() const { return pending_ != 0; }
  // The distance walked along the first segment.
  float GetDistance() const { return distance_; }
  float GetSpeed() const { return speed_; }

  // The follower's values and the route it walks (from the kept
  // predecessor on), for a saved game. Only a follower with no search
  // running is kept: Save refuses (false) while one runs.
  struct Record {
    TrackXZ position, routeEnd, destination;
    float speed = 0.0F, distance = 0.0F, topSpeed = 5.0F, heading = 0.0F, radius = 1.0F, step = 0.0F;
    float hitLimit = 0.0F, arrival = 0.0F, costLimit = 0.0F;
    std::int32_t state = kNotPlaced, routeTaken = 0, pending = 0;
    std::vector<TrackSegment> segments;  // links unset
    std::int32_t first = -1;             // the walked segment's index, -1 none
  };
  bool Save(Record* out) const;
  // The route rebuilt from a record (the store must hold what it held).
  void Restore(const Record& in);

 private:
  struct Search {
    TrackRoute* route = nullptr;
    TrackSegment* branch = nullptr;
  };
  void IssueRequest();
  void FreeRoute();
  void StartSearch(TrackXZ from, float startCost, TrackSegment* branch, bool publish);
  void DropSearch(int index);
  float FirstLength() const;
  // The point `distance` along the first segment.
  TrackXZ PointAt(float distance) const;
  void RecomputeCumulative();
  bool OutsideArea(const TrackCircle& c) const;

  TrackStore* store_ = nullptr;
  TrackXZ position_;
  float speed_ = 0.0F;
  float distance_ = 0.0F;
  float topSpeed_ = 5.0F;
  float heading_ = 0.0F;
  TrackXZ routeEnd_;
  float radius_ = 1.0F;
  float step_ = 0.0F;
  std::int32_t state_ = kNotPlaced;
  int stepsPerUpdate_ = 1;
  StatusCall status_ = nullptr;
  StartCall start_ = nullptr;
  BrakingCall braking_ = nullptr;
  void* owner_ = nullptr;
  TrackXZ destination_;
  float hitLimit_ = 0.0F, arrival_ = 0.0F, costLimit_ = 0.0F;
  std::int32_t routeTaken_ = 0;
  TrackCandidate path_;  // the route being followed, from the kept predecessor on
  Search searches_[kMaxSearches];
  int searchCount_ = 0;
  int bestSearch_ = -1;
  TrackSegment* first_ = nullptr;  // the segment being walked
  std::int32_t pending_ = 0;
};
