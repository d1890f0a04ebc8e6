#include "game/world/things/footpathplanner.h"

#include <cmath>

#include "game/core/kernel/gameheap.h"
#include "game/world/gmap.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/object.h"
#include "game/world/things/wallhugroute.h"

namespace {

float Length(TrackPoint a, TrackPoint b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

float Cross(TrackPoint o, TrackPoint a, TrackPoint b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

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
  for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
    const CollisionShape* shape = o->GetCollisionShape();
    if (shape == nullptr) continue;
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
FootpathPlanner::~FootpathPlanner() { delete track_; }

void FootpathPlanner::Start(TrackPoint from, float /*radius*/, TrackPoint to, float limit) {
  LandscapeTrack::SetCellFiller(&FillTrackCell);
  track_->Reset();
  track_->margin = 1.0f;
  from_ = from;
  to_ = to;
  limit_ = limit;
  track_->start = &from_;
  track_->goal = &to_;
  route_.clear();
  found_ = false;
  state_ = kPlannerSearching;
}

void FootpathPlanner::Step() {
  if (state_ != kPlannerSearching) return;
  // Straight for the goal; round the first circle in the way by its tangents
  // (the side away from which its centre lies), and on from there.
  TrackPoint at = from_;
  int32_t excluded = -1;
  float travelled = 0.0f;
  for (int32_t corners = 0; corners < 64; ++corners) {
    TrackPoint to = to_, hit;
    int32_t side = 1;
    const int32_t o = track_->FirstHit(at, &to, excluded, &hit, &side, 0.0f);
    if (o < 0) {
      travelled += Length(at, to_);
      RouteElement e;
      e.point = to_;
      route_.push_back(e);
      found_ = travelled <= limit_;
      if (!found_) route_.clear();
      state_ = kPlannerFinished;
      return;
    }
    const TrackObstacle& c = track_->Obstacle(o);
    const TrackPoint centre{c.x, c.z};
    // Pass on the side of the line away from the centre.
    const float centreSide = Cross(at, to_, centre);
    TrackPoint entry, exit, t1, t2;
    track_->TangentFromPoint(o, at, &t1, 1);
    track_->TangentFromPoint(o, at, &t2, 2);
    entry = (Cross(at, to_, t1) > 0.0f) != (centreSide > 0.0f) ? t1 : t2;
    track_->TangentFromPoint(o, to_, &t1, 1);
    track_->TangentFromPoint(o, to_, &t2, 2);
    exit = (Cross(at, to_, t1) > 0.0f) != (centreSide > 0.0f) ? t1 : t2;
    RouteElement straight;
    straight.point = entry;
    route_.push_back(straight);
    RouteElement corner;
    corner.corner = true;
    corner.centre = centre;
    corner.radius = c.radius;
    corner.entry = entry;
    corner.exit = exit;
    corner.side = Cross(centre, entry, exit) > 0.0f ? 2 : 1;
    route_.push_back(corner);
    travelled += Length(at, entry) + Length(entry, exit);
    if (travelled > limit_) break;
    at = exit;
    excluded = o;
  }
  route_.clear();
  found_ = false;
  state_ = kPlannerFinished;
}
