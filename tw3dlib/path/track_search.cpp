// The incremental ground route search over a track store.
#include "tw3dlib/path/track_search.h"

#include <cmath>

namespace {

// Start lays a straight line towards the goal and, when an obstacle stops it short, leaves two
// candidates that differ in the side on which that obstacle is rounded. Each Step then extends one
// candidate by an arc to a tangent point and a straight line onward, forking again where another
// circle is met. Callers run Init, which supplies the store, then Start, then Step while state
// stays kSearching. Finish reduces the list to the best candidate, and RemoveCandidate fails the
// search when the list runs empty.
TrackTouchCall gTouch = nullptr;
void* gTouchCreature = nullptr;

// The 0.001 makes circles that just touch count as overlapping: radii 2 and 3 with centres 5 apart
// give 25 < 25.001.
bool Overlap(const TrackCircle& a, const TrackCircle& b) {
  const float dx = a.x - b.x, dz = a.z - b.z, r = a.radius + b.radius;
  return dx * dx + dz * dz < r * r + 0.001F;
}

float ArcAround(const TrackCircle& c, TrackXZ from, TrackXZ to, std::int32_t side) {
  return TrackArcLength(c.radius, TrackAngle({from.x - c.x, from.z - c.z}), TrackAngle({to.x - c.x, to.z - c.z}),
                        side);
}

}  // namespace

// Shared by all routes. A null call also stops MarkVisited from recording worstTouch.
void TrackRoute::SetTouchCall(TrackTouchCall call, void* creature) {
  gTouch = call;
  gTouchCreature = creature;
}

void TrackRoute::Touch(std::int32_t obstacle) {
  if (gTouch == nullptr || obstacle < 0) return;
  const std::int32_t owner = store->Obstacle(obstacle).owner;
  if (owner != -1) gTouch(gTouchCreature, owner);
}

// Withdraws the points only if this route published them, so a route that published nothing leaves
// the store's points as they are.
void TrackRoute::Unpublish() {
  if (published_ && store) store->PublishPoints(nullptr, nullptr);
  published_ = false;
}

void TrackRoute::Clear() {
  Free();
  state = kCleared;
}

void TrackRoute::Init(TrackXZ startPoint, float init, TrackStore* obstacles, std::int32_t goalA, std::int32_t goalB,
                      std::int32_t side) {
  // Must come before store is replaced, because freeing withdraws the published points from the
  // old store.
  Free();
  store = obstacles;
  initValue = init;
  goalObstacleA = goalA;
  goalObstacleB = goalB;
  goalSide = side;
  start = goal = previousPoint = startPoint;
  state = kInitialised;
}

void TrackRoute::FreeCandidates() {
  for (TrackCandidate* c = candidates; c;) {
    TrackCandidate* n = c->next;
    c->FreeSegments();
    delete c;
    c = n;
  }
  candidates = best = nullptr;
  candidateCount = 0;
  FreeVisited();
}

void TrackRoute::Free() {
  FreeCandidates();
  Unpublish();
  state = kCleared;
}

void TrackRoute::AddCandidate(TrackCandidate* c) {
  c->next = candidates;
  candidates = c;
  ++candidateCount;
}

// Projects the step from previousPoint onto the direction of the circle's centre, and fails when
// it does not lead that way. With previousPoint (0,0), centre (10,0) and radius 2, the point (4,3)
// gives 40 / 2 = 20 and passes, while (-1,5) gives -5 and fails.
bool TrackRoute::ProgressFails(std::int32_t obstacle, TrackXZ point) const {
  const TrackCircle c = store->Obstacle(obstacle);
  const float dot = (point.x - previousPoint.x) * (c.x - previousPoint.x) + (point.z - previousPoint.z) * (c.z - previousPoint.z);
  return dot / c.radius < 0.001F;
}

// Cumulative costs already contain startCost, so it is added only for a candidate without
// segments.
float TrackRoute::Estimate(const TrackCandidate& c) const {
  if (c.last == nullptr) return startCost + TrackDistance(start, goal);
  return c.last->cumulative + TrackDistance(c.last->to, goal);
}

void TrackRoute::Start(TrackXZ goalPoint, float shorten, float arrival, float cost, std::int32_t obstacle,
                       std::int32_t side, float limit, bool publishPoints) {
  FreeCandidates();
  goal = goalPoint;
  shortenBy = shorten;
  arrivalDistance = arrival;
  startCost = cost;
  startObstacle = obstacle;
  startSide = side;
  costLimit = limit;
  worstTouch = 0.0F;
  auto* first = new TrackCandidate();
  AddCandidate(first);
  best = first;
  state = kSearching;
  bestCost = startCost + TrackDistance(start, goal);
  Unpublish();
  if (publishPoints) {
    store->PublishPoints(&start, &goal);
    published_ = true;
  }
  // The circles are shrunk by arrivalDistance, so a goal just inside an edge is still searched
  // for: with radius 5 and arrival distance 2, a goal 3.5 from the centre passes, one 2.5 from it
  // ends the search.
  if (startObstacle < 0)
    for (std::int32_t i = 0; i < store->ObstacleCount(); ++i)
      if (store->Obstacle(i).ContainsPoint(goal, arrivalDistance)) {
        state = kGoalInside;
        return;
      }
  TrackXZ aim = goal;
  // 3 - side swaps 1 and 2. The swapped side gives the tangent point where a line from the point
  // joins the circle; Step passes the side itself to get the point where the route leaves a circle
  // for the goal.
  if (startObstacle >= 0 && !store->TangentFromPoint(startObstacle, start, &aim, 3 - startSide)) {
    state = kFailed;
    return;
  }
  TrackXZ to = aim, hit;
  std::int32_t hitSide = 0;
  // The start obstacle is excluded because the line ends on its circle and would otherwise report
  // it as a hit.
  const std::int32_t h = store->FirstHit(start, &to, startObstacle, &hit, &hitSide, shortenBy);
  if (h < 0) {
    if (startObstacle >= 0 && ProgressFails(startObstacle, start)) {
      state = kFailed;
      return;
    }
    first->Append(TrackSegment::kStraight, start, to, -1, 0, startCost + TrackDistance(start, to));
    Finish();
    return;
  }
  Touch(h);
  first->Append(TrackSegment::kStraight, start, hit, h, hitSide, startCost + TrackDistance(start, hit));
  // Meeting either goal obstacle counts as arrival, and a nonzero goalSide then replaces the side
  // the hit reported.
  if (h == goalObstacleA || h == goalObstacleB) {
    if (goalSide != 0) first->last->side = goalSide;
    Finish();
    return;
  }
  if (TrackDistance(hit, goal) < arrivalDistance) {
    Finish();
    return;
  }
  MarkVisited(hit, first->last->cumulative);
  // Copied before smoothing, so both candidates begin from the same chain; smoothing depends on
  // the side and may cut each one differently.
  TrackCandidate* other = first->Copy();
  other->last->side = 3 - hitSide;
  AddCandidate(other);
  Smooth(first, 0);
  Smooth(other, 0);
  bestCost = Estimate(*first);
}

TrackCandidate* TrackRoute::PickBest() {
  TrackCandidate* chosen = nullptr;
  float lowest = 0.0F;
  candidateCount = 0;
  // Candidates are kept newest first; the earliest made wins ties.
  std::vector<TrackCandidate*> order;
  for (TrackCandidate* c = candidates; c; c = c->next) order.push_back(c);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ++candidateCount;
    const float e = Estimate(**it);
    // The margin keeps near ties with the older candidate: after 20.0, an estimate of 19.9995 does
    // not replace it but 19.99 does.
    if (chosen == nullptr || e < lowest - 0.001F) {
      chosen = *it;
      lowest = e;
    }
  }
  return chosen;
}

// Takes one candidate and ends in one of four ways: the candidate is dropped, its arc is blocked,
// its line is blocked, or its line is clear and the route is found.
void TrackRoute::Step(int depth) {
  if (state != kSearching) return;
  TrackCandidate* b = PickBest();
  best = b;
  if (b == nullptr) {
    state = kFailed;
    FreeVisited();
    return;
  }
  bestCost = Estimate(*b);
  TrackSegment* last = b->last;
  // Expansion needs a circle to go around, so a candidate whose last obstacle is no longer in use
  // is dropped.
  if (last == nullptr || last->obstacle < 0 || last->obstacle >= store->ObstacleCount() ||
      store->Obstacle(last->obstacle).inUse == 0) {
    RemoveCandidate(b);
    return;
  }
  const std::int32_t o = last->obstacle, s = last->side;
  const TrackCircle circle = store->Obstacle(o);
  const TrackXZ p = last->to;
  TrackXZ aim, onStart;
  if (startObstacle < 0) {
    if (!store->TangentFromPoint(o, goal, &aim, s)) {
      RemoveCandidate(b);
      return;
    }
  } else {
    const TrackCircle sc = store->Obstacle(startObstacle);
    // Circles rounded in opposite senses need a crossing tangent, which overlapping circles do not
    // have.
    if (o == startObstacle || (Overlap(circle, sc) && s != startSide) ||
        !store->CommonTangent(o, s, &aim, startObstacle, startSide, &onStart) || ProgressFails(o, aim)) {
      RemoveCandidate(b);
      return;
    }
  }
  auto isGoal = [&](std::int32_t k) { return k >= 0 && (k == goalObstacleA || k == goalObstacleB); };
  // Around the current obstacle up to the aim point.
  TrackXZ cut = p;
  std::int32_t blocking = -1;
  // The arc is tested before the line, since the line is reached only if the arc is clear. On a
  // hit, cut moves from p to the contact point, and the cost is measured up to there.
  if (store->FirstArcHit(o, s, &cut, aim, &blocking)) {
    Touch(blocking);
    const float cost = last->cumulative + ArcAround(circle, p, cut, s);
    // The blocking circle is rounded in the same sense as the current one, so this case makes no
    // fork.
    b->Append(TrackSegment::kArc, p, cut, blocking, s, cost);
    if (isGoal(blocking)) {
      best = b;
      Finish();
      return;
    }
    if (MarkVisited(cut, cost)) {
      RemoveCandidate(b);
      return;
    }
    Smooth(b, depth);
    // CheckArrival and Finish look only at best, so it must be set before they run.
    best = b;
    CheckArrival();
    return;
  }
  const float arcCost = last->cumulative + ArcAround(circle, p, aim, s);
  TrackXZ to = startObstacle < 0 ? goal : onStart, hit;
  std::int32_t hitSide = 0;
  const std::int32_t h = store->FirstHit(aim, &to, o, &hit, &hitSide, shortenBy);
  if (h < 0) {
    // The arc follows directly after the segment that ends on o, because an arc finds its circle
    // through the previous segment's obstacle.
    b->Append(TrackSegment::kArc, p, aim, -1, 0, arcCost);
    b->Append(TrackSegment::kStraight, aim, to, -1, 0, arcCost + TrackDistance(aim, to));
    best = b;
    Finish();
    return;
  }
  Touch(h);
  b->Append(TrackSegment::kArc, p, aim, -1, 0, arcCost);
  const float cost = arcCost + TrackDistance(aim, hit);
  b->Append(TrackSegment::kStraight, aim, hit, h, hitSide, cost);
  if (isGoal(h)) {
    if (goalSide != 0) b->last->side = goalSide;
    best = b;
    Finish();
    return;
  }
  if (MarkVisited(hit, cost)) {
    RemoveCandidate(b);
    return;
  }
  if (!Overlap(store->Obstacle(h), circle)) {
    TrackCandidate* other = b->Copy();
    other->last->side = 3 - hitSide;
    AddCandidate(other);
    Smooth(other, depth);
  }
  Smooth(b, depth);
  best = b;
  CheckArrival();
}

void TrackRoute::CheckArrival() {
  if (state == kSearching && best && best->last && TrackDistance(best->last->to, goal) < arrivalDistance) Finish();
}

// Ends the search with best as the sole survivor, or as failed when best is null. The link of best
// is cleared because its neighbours have been deleted, and bestCost changes from an estimate to
// the route's real cost.
void TrackRoute::Finish() {
  for (TrackCandidate* c = candidates; c;) {
    TrackCandidate* n = c->next;
    if (c != best) {
      c->FreeSegments();
      delete c;
    }
    c = n;
  }
  candidates = best;
  candidateCount = best ? 1 : 0;
  if (best) {
    best->next = nullptr;
    bestCost = best->last ? best->last->cumulative : startCost;
  }
  FreeVisited();
  Unpublish();
  state = best ? kFound : kFailed;
}

// Frees the candidate, so the caller must not use it afterwards. One that is not in the list is
// left untouched.
void TrackRoute::RemoveCandidate(TrackCandidate* candidate) {
  TrackCandidate** link = &candidates;
  while (*link && *link != candidate) link = &(*link)->next;
  if (*link == nullptr) return;
  *link = candidate->next;
  candidate->FreeSegments();
  delete candidate;
  --candidateCount;
  if (best == candidate) best = nullptr;
  if (candidates == nullptr) {
    state = kFailed;
    candidateCount = 0;
    FreeVisited();
    Unpublish();
  }
}

// The first arrival at a point wins: a later one is rejected even if it is cheaper. A cost equal
// to the limit still passes, and a point rejected for its cost is not recorded.
int TrackRoute::MarkVisited(TrackXZ point, float cost) {
  if (cost > costLimit) return 1;
  for (const Visited& v : visited_)
    if (std::fabs(v.x - point.x) < 0.001F && std::fabs(v.z - point.z) < 0.001F) {
      if (gTouch != nullptr && cost > worstTouch) worstTouch = cost;
      return 1;
    }
  visited_.push_back({point.x, point.z, cost});
  return 0;
}

void TrackRoute::Smooth(TrackCandidate* candidate, int depth) {
  candidate->finished = 1;
  TrackSegment* last = candidate->last;
  if (depth > kMaxSmoothDepth || last == nullptr || last->obstacle < 0 || startObstacle >= 0) return;
  // A straight line onto the entry tangent of the obstacle the candidate
  // ends on, from the start or from a segment end at most three back, when
  // it is free and reaches that tangent point for less than the candidate
  // does (its cost plus the arc on to the tangent point).
  const std::int32_t q = last->obstacle, side = last->side;
  const TrackCircle circle = store->Obstacle(q);
  TrackSegment* from = last->previous;
  // Null stands for the route's start. With segments A to E, the tries begin at the end of A and
  // stop at the end of D, so the earliest usable shortcut is taken.
  for (int back = 0; back < 3 && from; ++back) from = from->previous;
  for (;;) {
    const TrackXZ s = from ? from->to : start;
    const float sCost = from ? from->cumulative : startCost;
    TrackXZ t;
    if (store->TangentFromPoint(q, s, &t, 3 - side)) {
      const float direct = sCost + TrackDistance(s, t);
      const float around = last->cumulative + ArcAround(circle, last->to, t, side);
      TrackXZ to = t, hit;
      std::int32_t hitSide = 0;
      // With direct 9, a candidate cost of 8 and an arc of 1.5, 9 < 9.499 holds and the line is
      // used if nothing blocks it.
      if (direct < around - 0.001F && store->FirstHit(s, &to, q, &hit, &hitSide, 0.0F) < 0) {
        // This frees the old last segment, which is why its obstacle and side were copied out
        // earlier.
        candidate->TruncateAfter(from);
        candidate->Append(TrackSegment::kStraight, s, t, q, side, direct);
        return;
      }
    }
    if (from == last->previous) return;
    from = from ? from->next : candidate->first;
  }
}
