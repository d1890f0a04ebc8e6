// The creature's route follower: requests, search steps, taking and
// splicing routes, walking, stopping and obstacle notices.
#include "tw3dlib/path/route_follower.h"

#include "game/core/kernel/gametrig.h"

namespace {

constexpr float kPi = 3.1415927F;
constexpr float kTwoPi = 6.2831855F;
constexpr float kHalfPi = 1.5707964F;

}  // namespace

// The old route and searches are released before the new store is taken. The state ends as
// kNotPlaced, in which SetDestination ignores requests until Place has run.
void TrackFollower::Init(TrackStore* store) {
  Destroy();
  store_ = store;
  store_->Reset();
  position_ = routeEnd_ = destination_ = {};
  speed_ = distance_ = heading_ = step_ = 0.0F;
  topSpeed_ = 5.0F;
  radius_ = 1.0F;
  state_ = kNotPlaced;
  stepsPerUpdate_ = 1;
  routeTaken_ = pending_ = 0;
  store_->SetOwner(this, &position_);
}

// Any of the three calls may be null; each is tested before use. Init sets the step count back to
// 1, so this comes after Init.
void TrackFollower::SetCallbacks(void* owner, StatusCall status, StartCall start, BrakingCall braking,
                                 int stepsPerUpdate) {
  owner_ = owner;
  status_ = status;
  start_ = start;
  braking_ = braking;
  stepsPerUpdate_ = stepsPerUpdate;
}

// first_ points into path_, so it is cleared together with the segments.
void TrackFollower::FreeRoute() {
  path_.FreeSegments();
  first_ = nullptr;
  distance_ = 0.0F;
}

void TrackFollower::Destroy() {
  FreeRoute();
  DestroySearches();
}

void TrackFollower::DestroySearches() {
  for (int i = 0; i < searchCount_; ++i) {
    delete searches_[i].route;
    searches_[i] = Search();
  }
  searchCount_ = 0;
  bestSearch_ = -1;
}

// The later searches move down one place, which keeps them in route order: Move relies on entry 0
// having the nearest branch. The best index no longer fits after the shift and is reset.
void TrackFollower::DropSearch(int index) {
  delete searches_[index].route;
  for (int i = index; i + 1 < searchCount_; ++i) searches_[i] = searches_[i + 1];
  searches_[--searchCount_] = Search();
  bestSearch_ = -1;
}

// Works from every state, kBlocked included, and discards route, searches and any waiting request.
// The store's margin has to follow the radius, so both are set here.
void TrackFollower::Place(TrackXZ position, float radius) {
  Destroy();
  store_->Reset();
  radius_ = radius;
  store_->SetMargin(radius);
  position_ = routeEnd_ = position;
  speed_ = 0.0F;
  state_ = kIdle;
  pending_ = 0;
}

// There is no bounds check: SetDestination keeps the count within kMaxSearches. The start cost is
// the walk to the branch point, so that searches from different branches can be compared by total
// cost.
void TrackFollower::StartSearch(TrackXZ from, float startCost, TrackSegment* branch, bool publish) {
  Search& s = searches_[searchCount_++];
  s.route = new TrackRoute();
  s.branch = branch;
  s.route->Init(from, radius_, store_, -1, -1, 0);
  s.route->Start(destination_, hitLimit_, arrival_, startCost, -1, 1, costLimit_, publish);
}

void TrackFollower::IssueRequest() { SetDestination(destination_, hitLimit_, arrival_, radius_, costLimit_); }

// Each segment gets the route length from the start of the walked segment to its own end. Segments
// before first_ are left alone.
void TrackFollower::RecomputeCumulative() {
  float c = 0.0F;
  for (TrackSegment* s = first_; s; s = s->next) {
    c += s->Length(*store_);
    s->cumulative = c;
  }
}

void TrackFollower::SetDestination(TrackXZ destination, float hitLimit, float arrivalDistance, float radius,
                                   float costLimit) {
  costLimit_ = costLimit;
  if (state_ != kIdle && state_ != kSearching && state_ != kFollowing && state_ != kFollowingSearching) return;
  if (state_ == kSearching || state_ == kFollowingSearching) {
    pending_ = 1;
    const TrackXZ goal = searchCount_ > 0 ? searches_[0].route->goal : destination_;
    // A small change of goal does not throw away work. If the running goal is 40 from the
    // creature, a new one within 20 of it waits in pending_ while the searches go on; a farther
    // one ends them and starts afresh below.
    const bool near = TrackDistance(destination, goal) <= 0.5F * TrackDistance(goal, position_);
    destination_ = destination;
    hitLimit_ = hitLimit;
    arrival_ = arrivalDistance;
    radius_ = radius;
    if (near && searchCount_ > 0) return;  // the running searches go on; the request waits
    state_ = state_ == kSearching ? kIdle : kFollowing;
    DestroySearches();
    pending_ = 0;
  }
  destination_ = destination;
  hitLimit_ = hitLimit;
  arrival_ = arrivalDistance;
  radius_ = radius;
  if (state_ == kIdle) {
    routeEnd_ = position_;
    StartSearch(routeEnd_, 0.0F, nullptr, true);
    bestSearch_ = -1;
    routeTaken_ = 0;
    state_ = kSearching;
    return;
  }
  // Following: searches from segment ends along the route ahead.
  RecomputeCumulative();
  // The thresholds lie a quarter of the remaining route apart. Segment ends at 10, 30, 50 and 90
  // give g = 10 and q = 20, so searches start at 10, 30 and 50, and at 90 because it is the last.
  // At most four come from the threshold rule and one from the route's end, which fills searches_
  // exactly.
  const float g = first_->cumulative;
  const float q = (path_.last->cumulative - g) * 0.25F;
  float threshold = g;
  for (TrackSegment* s = first_; s; s = s->next) {
    const bool isLast = s == path_.last;
    if (isLast || (searchCount_ < 4 && s->cumulative >= threshold)) {
      StartSearch(s->to, s->cumulative, s, false);
      threshold += q;
    }
  }
  state_ = kFollowingSearching;
}

void TrackFollower::Update(TrackTouchCall touch, int steps) {
  if (state_ != kSearching && state_ != kFollowingSearching) return;
  const int count = touch ? steps : stepsPerUpdate_;
  TrackRoute::SetTouchCall(touch, owner_);
  for (int n = 0; n < count && searchCount_ > 0; ++n) {
    int chosen = 0;
    // The cheapest search gets each step, so effort moves between branches as their costs grow.
    // Equal costs go to the lower index.
    for (int i = 1; i < searchCount_; ++i)
      if (searches_[i].route->bestCost < searches_[chosen].route->bestCost) chosen = i;
    bestSearch_ = chosen;
    TrackRoute& r = *searches_[chosen].route;
    if (r.state == TrackRoute::kFound) {
      TakeRoute();
      break;
    }
    if (r.state == TrackRoute::kSearching) r.Step(0);
    if (r.state == TrackRoute::kSearching) continue;
    if (r.state == TrackRoute::kCleared || r.state == TrackRoute::kInitialised) break;
    if (r.state == TrackRoute::kGoalInside) {
      GiveUp();
      break;
    }
    if (r.state == TrackRoute::kFailed) {
      // Only an Update with a touch call can end in kBlocked, and only when the goal is farther
      // away than the route's worstTouch. This way out does not make the status call; GiveUp does.
      if (touch != nullptr && TrackDistance(destination_, position_) > r.worstTouch) {
        state_ = kBlocked;
        DestroySearches();
      } else {
        GiveUp();
      }
      break;
    }
    // Found: taken at once without a route; while following, at the next
    // step if it is still the best.
    if (state_ == kSearching) {
      TakeRoute();
      break;
    }
  }
  TrackRoute::SetTouchCall(nullptr, nullptr);
}

// Turns the best search into the walked route: whole when there was none, spliced in behind its
// branch when already walking. A waiting request is issued last, when the state is kFollowing and
// the searches are gone, so it starts new ones along the route just taken.
void TrackFollower::TakeRoute() {
  routeTaken_ = 1;
  if (bestSearch_ < 0) bestSearch_ = 0;
  if (state_ == kSearching) {
    TrackRoute& r = *searches_[bestSearch_].route;
    FreeRoute();
    path_.first = r.best->first;
    path_.last = r.best->last;
    // The segments now belong to path_. The candidate lets go of them before DestroySearches
    // deletes its route.
    r.best->first = r.best->last = nullptr;
    first_ = path_.first;
    distance_ = 0.0F;
    routeEnd_ = path_.last->to;
    DestroySearches();
    PositionOnSegment(&position_, &heading_, 0.0F);
    if (start_) {
      const float l = first_->Length(*store_);
      // The owner is never given a length below 0.01. The state still reads kSearching during this
      // call.
      start_(owner_, 0, l < 0.01F ? 0.01F : l);
    }
    state_ = kFollowing;
  } else if (state_ == kFollowingSearching) {
    SpliceRoute(searches_[bestSearch_].branch);
    state_ = kFollowing;
  }
  if (searchCount_ == 0 && pending_) {
    pending_ = 0;
    IssueRequest();
  }
}

TrackXZ TrackFollower::PointAt(float distance) const {
  TrackXZ p = position_;
  float h = heading_;
  PositionOnSegment(&p, &h, distance);
  return p;
}

// Joins the best search's segments to the route behind `branch`, then tries to cut the corner at
// the join with a few short searches. If none of them succeeds, the joined route stays as it is.
void TrackFollower::SpliceRoute(TrackSegment* branch) {
  TrackRoute& r = *searches_[bestSearch_].route;
  path_.TruncateAfter(branch);
  TrackSegment* head = r.best->first;
  if (head) {
    head->previous = branch;
    branch->next = head;
    path_.last = r.best->last;
  }
  r.best->first = r.best->last = nullptr;
  routeEnd_ = path_.last->to;
  destination_ = r.goal;
  DestroySearches();
  // Smooth the junction: from a stop point within the braking distance,
  // short searches towards the next segments' ends.
  const float braking = braking_ ? braking_(owner_) : 0.0F;
  const float remaining = FirstLength() - distance_;
  TrackXZ stop = position_;
  bool stopTaken = false;
  if (braking > 0.01F && remaining > 0.01F) {
    stopTaken = true;
    // The shortcut may leave the old line only where the creature could have stopped: the braking
    // distance ahead, or the segment's end if that is nearer. With 10 left and a braking distance
    // of 4 the stop point lies 4 ahead.
    stop = remaining > braking + 0.01F ? PointAt(distance_ + braking) : first_->to;
  }
  if (first_->kind == TrackSegment::kStraight) {
    first_->from = position_;
    distance_ = 0.0F;
  }
  // The kept predecessor becomes a point at the creature's position, so it adds no length.
  if (first_->previous) first_->previous->from = first_->previous->to = position_;
  RecomputeCumulative();
  const float base = first_->cumulative;
  TrackSegment* k = first_->next;
  // Nearer segments are tried first and the first success ends the loop. The cost limit is the
  // walk from the end of the first segment to the end of k, plus the braking distance, so a longer
  // way round is not accepted. kSpliceSteps bounds the work of each try.
  for (int n = 0; n < 4 && k; ++n, k = k->next) {
    TrackRoute shortcut;
    shortcut.Init(stop, radius_, store_, -1, -1, 0);
    shortcut.Start(k->to, 0.0F, 0.001F, 0.0F, -1, 1, k->cumulative - base + braking, false);
    for (int i = 0; i < kSpliceSteps && shortcut.state == TrackRoute::kSearching; ++i) shortcut.Step(0);
    if (shortcut.state != TrackRoute::kFound || shortcut.best == nullptr || shortcut.best->last == nullptr) continue;
    const std::int32_t ends = shortcut.best->last->obstacle;
    // A shortcut that ends on an obstacle must end on the same one as k, because the segment after
    // k continues from there.
    if (ends >= 0 && ends != k->obstacle) continue;
    TrackCandidate fresh;
    if (stopTaken) fresh.Append(TrackSegment::kStraight, position_, stop, -1, 0, 0.0F);
    TrackSegment* got = shortcut.best->first;
    shortcut.best->first = shortcut.best->last = nullptr;
    while (got) {
      TrackSegment* nextGot = got->next;
      got->next = nullptr;
      got->previous = fresh.last;
      if (fresh.last) fresh.last->next = got;
      else fresh.first = got;
      fresh.last = got;
      got = nextGot;
    }
    // A following arc reads its circle and direction from the segment before it, so the new last
    // segment takes over k's obstacle and side.
    fresh.last->obstacle = k->obstacle;
    fresh.last->side = k->side;
    // Replace the route up to k.
    TrackSegment* after = k->next;
    // Cut here so that FreeSegments stops at k and the rest of the route survives to be linked
    // behind the new part.
    k->next = nullptr;
    path_.FreeSegments();
    fresh.last->next = after;
    if (after) after->previous = fresh.last;
    path_.first = fresh.first;
    path_.last = after ? path_.last : fresh.last;
    if (after) {
      TrackSegment* t = after;
      while (t->next) t = t->next;
      path_.last = t;
    }
    first_ = path_.first;
    distance_ = 0.0F;
    RecomputeCumulative();
    break;
  }
}

int TrackFollower::GiveUp() {
  if (state_ == kNotPlaced || state_ == kIdle || state_ == kFollowing) return 0;
  // Read before DestroySearches, which resets the best index and deletes the route that holds the
  // answer.
  const bool failed = searchCount_ > 0 && bestSearch_ >= 0 && bestSearch_ < searchCount_ &&
                      searches_[bestSearch_].route->state == TrackRoute::kFailed;
  // One down the state list: kSearching becomes kIdle and kFollowingSearching becomes kFollowing.
  // This precedes IssueRequest, which would otherwise find a search state.
  state_ -= 1;
  DestroySearches();
  int code;
  if (!pending_) {
    code = failed ? 3 : 0;
  } else {
    pending_ = 0;
    IssueRequest();
    code = failed ? 1 : 2;
  }
  if (status_) status_(owner_, code);
  return code;
}

float TrackFollower::FirstLength() const { return first_ ? first_->Length(*store_) : 0.0F; }

// Walks one step and carries what is left over a segment's end into the next. With 3 left on the
// segment and a step of 5, the creature lands 2 into the following one.
int TrackFollower::Move() {
  step_ = speed_ * 0.1F;
  if (first_ == nullptr) return 0;
  distance_ += step_;
  bool end = false;
  while (distance_ > FirstLength()) {
    if (first_->next == nullptr) {
      end = true;
      break;
    }
    distance_ -= FirstLength();
    // The creature is passing the point this search branches from, so its route could no longer be
    // joined. Branches are in route order, so only entry 0 can be affected.
    if (searchCount_ > 0 && first_ == searches_[0].branch) {
      DropSearch(0);
      if (searchCount_ == 0) {
        state_ = kFollowing;
        if (pending_) {
          pending_ = 0;
          IssueRequest();
        }
      }
    }
    // The predecessor goes; the passed segment stays as a point at its end
    // so that a following arc still finds its obstacle.
    TrackSegment* passed = first_;
    // At most one passed segment is kept behind first_.
    if (passed->previous) {
      delete passed->previous;
      passed->previous = nullptr;
      path_.first = passed;
    }
    passed->from = passed->to;
    passed->kind = TrackSegment::kStraight;
    first_ = passed->next;
  }
  if (!end) {
    PositionOnSegment(&position_, &heading_, distance_);
    return 0;
  }
  // The end of the route.
  FreeRoute();
  position_ = routeEnd_;
  if (state_ == kFollowing) {
    state_ = kIdle;
    store_->Reset();
    store_->SetMargin(radius_);
  } else if (state_ == kFollowingSearching) {
    // The search from the route's end goes on, and it starts exactly where the creature now
    // stands. TakeRoute will take its result whole, without reading the branch, whose segment is
    // already freed.
    state_ = kSearching;
  }
  return 1;
}

// Leaves the outputs unchanged for a missing or very short segment. An arc must have a
// predecessor, since that holds its obstacle and side.
void TrackFollower::PositionOnSegment(TrackXZ* position, float* heading, float distance) const {
  const TrackSegment* s = first_;
  if (s == nullptr) return;
  if (s->kind == TrackSegment::kArc) {
    const float length = s->ArcLength(*store_);
    if (length <= 0.001F) return;
    const TrackCircle c = store_->Obstacle(s->previous->obstacle);
    const float a = TrackAngle({s->from.x - c.x, s->from.z - c.z});
    float b = TrackAngle({s->to.x - c.x, s->to.z - c.z});
    const std::int32_t side = s->previous->side;
    // Side 2 runs with growing angles, any other side with falling ones; one full turn puts b on
    // the right side of a. On side 2, a = 3.0 and b = -3.0 give b = 3.283, so halfway is 3.142 and
    // the heading, 4.712, wraps to -1.571.
    if (side == 2 && b < a) b += kTwoPi;
    if (side != 2 && b > a) b -= kTwoPi;
    const float angle = a + (b - a) * (distance / length);
    float sine = 0.0F, cosine = 0.0F;
    GameSinCos(angle, &sine, &cosine);
    *position = {c.x + c.radius * cosine, c.z + c.radius * sine};
    // The direction of travel: a quarter turn ahead of the radius.
    float h = side == 2 ? angle + kHalfPi : angle - kHalfPi;
    if (h > kPi) h -= kTwoPi;
    if (h < -kPi) h += kTwoPi;
    *heading = h;
    return;
  }
  const TrackXZ d{s->to.x - s->from.x, s->to.z - s->from.z};
  const float length = TrackLength(d);
  if (length <= 0.001F) return;
  const float f = distance / length;
  *position = {s->from.x + d.x * f, s->from.z + d.z * f};
  *heading = TrackAngle(d);
}

// Without a route the search is simply dropped. Otherwise the route is shortened and Move walks
// the rest, so the creature turns idle when it reaches the new end.
void TrackFollower::Stop() {
  if (state_ == kSearching) {
    Destroy();
    state_ = kIdle;
    return;
  }
  if (state_ != kFollowing && state_ != kFollowingSearching) return;
  DestroySearches();
  state_ = kFollowing;
  // Speed 12 gives 6; the owner's braking distance replaces it when longer. On a segment of 20
  // with 5 walked, the new end then lies at 11. If too little of the segment is left, its own end
  // serves.
  float stopping = speed_ * speed_ / 24.0F;
  if (braking_) {
    const float b = braking_(owner_);
    if (b > stopping) stopping = b;
  }
  if (first_ == nullptr) return;
  if (FirstLength() - distance_ > stopping + 0.01F) first_->to = PointAt(distance_ + stopping);
  path_.TruncateAfter(first_);
  routeEnd_ = first_->to;
}

bool TrackFollower::OutsideArea(const TrackCircle& c) const {
  std::int32_t area[4];
  store_->GetArea(area);
  // Area cells are 10 units wide and the upper ones are included, hence the + 1: cells 2 to 4 span
  // 20 to 50. A circle that just touches the edge counts as inside.
  const float x0 = static_cast<float>(area[0]) * 10.0F, z0 = static_cast<float>(area[1]) * 10.0F;
  const float x1 = static_cast<float>(area[2] + 1) * 10.0F, z1 = static_cast<float>(area[3] + 1) * 10.0F;
  return c.x + c.radius < x0 || c.x - c.radius > x1 || c.z + c.radius < z0 || c.z - c.radius > z1;
}

void TrackFollower::ObstacleChanged(std::int32_t obstacle) {
  if (state_ != kSearching && state_ != kFollowing && state_ != kFollowingSearching) return;
  if (OutsideArea(store_->Obstacle(obstacle))) return;
  // The route from the walked segment on.
  auto routeCut = [&]() {
    // The view borrows the segments from first_ on, so the passed predecessor is not tested. Its
    // last segment is copied back in case the check moved it, and its links are cleared before it
    // goes out of scope.
    if (first_ == nullptr) return false;
    TrackCandidate view;
    view.first = first_;
    view.last = path_.last;
    const int cut = view.CheckObstacle(obstacle, *store_, position_);
    path_.last = view.last;
    view.first = view.last = nullptr;
    return cut != 0;
  };
  if (state_ == kFollowing) {
    if (routeCut()) {
      routeEnd_ = path_.last->to;
      IssueRequest();
    }
    return;
  }
  if (state_ == kFollowingSearching && routeCut()) {
    // The state changes before IssueRequest: in a search state the unchanged goal would count as
    // near and the request would merely wait. The searches go too, as their branches may lie on
    // the part cut off.
    state_ = kFollowing;
    DestroySearches();
    pending_ = 0;
    routeEnd_ = path_.last->to;
    IssueRequest();
    return;
  }
  bool cut = false;
  for (int i = 0; i < searchCount_ && !cut; ++i) {
    TrackRoute& r = *searches_[i].route;
    // One crossed candidate in any search is enough to restart them all.
    for (TrackCandidate* c = r.candidates; c && !cut; c = c->next) cut = c->CheckObstacle(obstacle, *store_, r.start) != 0;
  }
  if (cut) {
    state_ = state_ == kSearching ? kIdle : kFollowing;
    DestroySearches();
    pending_ = 0;
    IssueRequest();
  }
}

bool TrackFollower::Save(Record* out) const {
  if (searchCount_ > 0) return false;
  Record r;
  r.position = position_;
  r.routeEnd = routeEnd_;
  r.destination = destination_;
  r.speed = speed_;
  r.distance = distance_;
  r.topSpeed = topSpeed_;
  r.heading = heading_;
  r.radius = radius_;
  r.step = step_;
  r.hitLimit = hitLimit_;
  r.arrival = arrival_;
  r.costLimit = costLimit_;
  r.state = state_;
  r.routeTaken = routeTaken_;
  r.pending = pending_;
  for (const TrackSegment* seg = path_.first; seg != nullptr; seg = seg->next) {
    // Links cannot be stored, so the walked segment is kept as an index: 1 when a passed
    // predecessor is stored before it, otherwise 0.
    if (seg == first_) r.first = static_cast<std::int32_t>(r.segments.size());
    TrackSegment copy;
    copy.CopyFrom(*seg);
    copy.searchFlag = seg->searchFlag;
    r.segments.push_back(copy);
  }
  *out = std::move(r);
  return true;
}

// Callbacks, their owner and the step count are not in the record and keep their present values.
// The segments are appended in stored order, so the index finds the walked one again; -1 matches
// none.
void TrackFollower::Restore(const Record& in) {
  Destroy();
  position_ = in.position;
  routeEnd_ = in.routeEnd;
  destination_ = in.destination;
  speed_ = in.speed;
  distance_ = in.distance;
  topSpeed_ = in.topSpeed;
  heading_ = in.heading;
  radius_ = in.radius;
  step_ = in.step;
  hitLimit_ = in.hitLimit;
  arrival_ = in.arrival;
  costLimit_ = in.costLimit;
  state_ = in.state;
  routeTaken_ = in.routeTaken;
  pending_ = in.pending;
  path_.Init();
  for (const TrackSegment& seg : in.segments) {
    TrackSegment* made = path_.Append(seg.kind, seg.from, seg.to, seg.obstacle, seg.side, seg.cumulative);
    made->searchFlag = seg.searchFlag;
  }
  first_ = nullptr;
  std::int32_t i = 0;
  for (TrackSegment* seg = path_.first; seg != nullptr; seg = seg->next, ++i)
    if (i == in.first) first_ = seg;
  if (store_ != nullptr) store_->SetMargin(radius_);
}
