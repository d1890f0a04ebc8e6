// Stand-in for the landscape route planner the footpaths ask for: given a
// start point, a radius, a goal and a length limit, it searches round the
// circles of a LandscapeTrack (filled from the map: 7.1-unit circles on
// water cells, the circles of fixed things plus the store's margin) and
// answers a route of straight points and corners on circles. State 2 while
// searching, 5 when finished (with or without a route).
// Contract: main (game) thread only. GAME STATE: deterministic float
// geometry over the track store; the whole search runs in its first step.
// Replaced by: the ground route planner of the creatures' route search.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/landscapetrack.h"

inline constexpr int32_t kPlannerSearching = 2;
inline constexpr int32_t kPlannerFinished = 5;

struct RouteElement {
  bool corner = false;
  TrackPoint point;         // straight: the point reached
  TrackPoint centre;        // corner: the circle
  float radius = 0.0f;
  int32_t side = 1;         // corner: 1 turning clockwise round the centre, 2 anticlockwise
  TrackPoint entry, exit;   // corner: where the route meets and leaves the circle
};

class FootpathPlanner {
 public:
  FootpathPlanner();
  ~FootpathPlanner();
  FootpathPlanner(const FootpathPlanner&) = delete;
  FootpathPlanner& operator=(const FootpathPlanner&) = delete;

  void Start(TrackPoint from, float radius, TrackPoint to, float limit);
  void Step();
  int32_t State() const { return state_; }
  bool RouteFound() const { return found_; }
  const std::vector<RouteElement>& Route() const { return route_; }
  TrackPoint StartPoint() const { return from_; }
  TrackPoint EndPoint() const { return to_; }
  LandscapeTrack& Track() { return *track_; }

 private:
  LandscapeTrack* track_;
  TrackPoint from_, to_;
  float limit_ = 0.0f;
  int32_t state_ = 0;
  bool found_ = false;
  std::vector<RouteElement> route_;
};

// The game's cell filler (installed on the track at first use).
void FillTrackCell(int32_t cellX, int32_t cellZ, LandscapeTrack* store);
