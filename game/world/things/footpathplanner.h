// The landscape route planner the footpaths ask for: given a start point, a
// radius, a goal and a length limit, the ground route search (TrackRoute)
// runs round the circles of its own LandscapeTrack (filled from the map:
// 7.1-unit circles on water cells, the circles of fixed things plus the
// store's margin of 1), one expansion a step, and the route found is
// answered as straight points and corners on circles. State 2 while
// searching, 5 when finished (with or without a route).
// Contract: main (game) thread only. GAME STATE: the search's float geometry
// is alike on every machine; the planner owns its store and search record
// and is never saved (a loaded path finder starts its search again).
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/landscapetrack.h"
#include "tw3dlib/path/track_search.h"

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
  // The search's route as the footpaths take it.
  void TakeRoute();

  LandscapeTrack* track_;
  TrackRoute search_;
  TrackPoint from_, to_;
  int32_t state_ = 0;
  bool found_ = false;
  std::vector<RouteElement> route_;
};

// The game's cell filler (installed on the track at first use).
void FillTrackCell(int32_t cellX, int32_t cellZ, LandscapeTrack* store);
