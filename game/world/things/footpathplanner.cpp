#include "game/world/things/footpathplanner.h"

#include "game/core/kernel/gameheap.h"
#include "game/world/gmap.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/object.h"
#include "game/world/things/wallhugroute.h"

namespace {

void AddCircle(LandscapeTrack* store, int32_t owner, const CollisionShape* c) {
  store->AddPoint(owner, {c->x, c->z}, c->radius + store->margin, 0);
}

}  // namespace

void FillTrackCell(int32_t cellX, int32_t cellZ, LandscapeTrack* store) {
  if (wallhug::IsWaterCell(cellX, cellZ)) {
    store->AddPoint(-1, {static_cast<float>(cellX) * 10.0f + 5.0f, static_cast<float>(cellZ) * 10.0f + 5.0f}, 7.1f, 0);
    return;
  }
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCellAt(static_cast<uint32_t>(cellX), static_cast<uint32_t>(cellZ)) : nullptr;
  if (cell == nullptr) return;
  // Only what blocks the route's user is listed: a shield lets its own
  // player's things through, a footpath (no user) asks as no one.
  Object* user = store->RouteUser();
  for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
    const CollisionShape* shape = o->GetCollisionShape();
    if (shape == nullptr || o->IsObstacleFor(user) == 0) continue;
    const int32_t owner = HeapOffsetOf(o);
    if (store->HasObstacleOf(owner, cellX, cellZ) == 0) continue;
    if (shape->subShapes != nullptr) {
      for (int32_t i = 0; i < shape->subShapes->Count(); ++i) AddCircle(store, owner, shape->subShapes->At(i));
    } else {
      AddCircle(store, owner, shape);
    }
  }
}

FootpathPlanner::FootpathPlanner() : track_(new LandscapeTrack()) {}
FootpathPlanner::~FootpathPlanner() {
  search_.Free();
  delete track_;
}

void FootpathPlanner::Start(TrackPoint from, float radius, TrackPoint to, float limit) {
  LandscapeTrack::SetCellFiller(&FillTrackCell);
  search_.Free();
  track_->Reset();
  track_->SetMargin(1.0f);
  from_ = from;
  to_ = to;
  route_.clear();
  found_ = false;
  search_.Init(from, radius, track_, -1, -1, 0);
  // The search publishes its own start and goal: no circle filled in later
  // may cover either end of the footpath.
  search_.Start(to, 0.0f, 0.001f, 0.0f, -1, 1, limit, true);
  state_ = kPlannerSearching;
  if (search_.state != TrackRoute::kSearching) TakeRoute();
}

void FootpathPlanner::Step() {
  if (state_ != kPlannerSearching) return;
  search_.Step();
  if (search_.state != TrackRoute::kSearching) TakeRoute();
}

void FootpathPlanner::TakeRoute() {
  state_ = kPlannerFinished;
  route_.clear();
  found_ = search_.state == TrackRoute::kFound && search_.best != nullptr && search_.best->first != nullptr;
  if (found_) {
    for (const TrackSegment* g = search_.best->first; g != nullptr; g = g->next) {
      RouteElement e;
      if (g->kind == TrackSegment::kArc && g->previous != nullptr && g->previous->obstacle >= 0 &&
          g->previous->obstacle < track_->ObstacleCount()) {
        // An arc rounds the circle the segment before it ended on.
        const TrackCircle c = track_->Obstacle(g->previous->obstacle);
        e.corner = true;
        e.centre = {c.x, c.z};
        e.radius = c.radius;
        e.side = g->previous->side;
        e.entry = g->from;
        e.exit = g->to;
      } else {
        e.point = g->to;
      }
      route_.push_back(e);
    }
    // The footpath ends at the goal whatever the search's last point.
    if (route_.empty() || route_.back().corner) {
      RouteElement e;
      e.point = to_;
      route_.push_back(e);
    }
  }
  search_.Free();
}
