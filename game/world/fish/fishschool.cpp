/*
 * Steers schools of fish around their centres and counts the fish inside a plot until enough have
 * stayed long enough for a catch. Schools enter the game's list in their constructors and leave it
 * in the destructor. UpdateAll drives them: it clears the plot counts, moves each school, adds up
 * its fish and then settles the timers. DisturbWater only leaves a note that the next UpdateAll
 * acts on and clears. Random numbers come from the synchronized generator, so the number and order
 * of draws must not change between machines.
 */
#include "game/world/fish/fishschool.h"

#include <cmath>

#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/things/physicsobject.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;

// A fish's ripple when the catch is made: at its place, size 2, no growth,
// full alpha and fade, 48 frames long.
void AddCatchRipple(const TW3DVector& at) {
  PhysicsRipple r;
  r.x = at.x;
  r.start = at.y;
  r.z = at.z;
  r.age = 0.0f;
  r.size = 2.0f;
  r.grow = 0.0f;
  r.alpha = 1.0f;
  r.fade = 1.0f;
  r.inverseRadius = 1.0f;
  r.ageLimit = 48;
  r.link = -1;
  AddPhysicsRipple(r);
}

struct FishSchoolState {
  FishSchool* schools = nullptr;
  bool scatter = false;
  TW3DVector disturbance{0.0f, 0.0f, 0.0f};
  FishSchool::CatchRipple ripple = AddCatchRipple;
};
const PerGame<FishSchoolState> kPerGame;

// min + [0, max - min) from the synchronized generator.
float Between(float lo, float hi) { return lo + GameFloatRand(hi - lo, __FILE__, __LINE__); }

float WrapHeading(float h) {
  // Leaves less than one full turn either way, so a single correction below brings it within -pi
  // to pi: 4 becomes about -2.28.
  h -= kTwoPi * std::trunc(h / kTwoPi);
  if (h > kPi) h -= kTwoPi;
  if (h < -kPi) h += kTwoPi;
  return h;
}

// The heading of a delta, through the game's arctangent table.
float HeadingOf(float dx, float dz) {
  // Scaled up before truncation so that small deltas keep their direction: 0.5 becomes 3276, not
  // 0.
  const int32_t a = AngleFromDelta(static_cast<int32_t>(dx * 6553.6f), static_cast<int32_t>(dz * 6553.6f));
  return WrapHeading(Angle2048ToRadians(a));
}

}  // namespace

Fish Fish::Create(const TW3DVector& centre) {
  Fish f;
  // Braces fix the order of the three draws as x, y, z. Function arguments in parentheses would
  // leave it to the compiler.
  f.position =
      TW3DVector{centre.x + Between(-5.0f, 5.0f), centre.y + Between(-1.0f, 0.0f), centre.z + Between(-5.0f, 5.0f)};
  f.heading = Between(-kPi, kPi);
  f.speed = Between(0.5f, 1.5f);
  // Tied to the speed, so slow and fast fish swim circles of about the same radius, near 1.6
  // units, give or take the tenth of variation.
  f.turnRate = (1.0f + Between(-0.1f, 0.1f)) * f.speed * 0.62831855f;
  f.clock = Between(0.0f, 15.0f);
  f.size = Between(0.8f, 1.2f);
  f.frame = static_cast<int32_t>(GameRand(16, __FILE__, __LINE__));
  f.turn = Between(0.0f, kPi);
  return f;
}

bool Fish::Update(const TW3DVector& target, const FishPlotState* plot, float dt) {
  float m = 1.0f;
  if (scare != 0.0f) {
    scare -= dt;
    if (scare < 0.0f) scare = 0.0f;
    // Four times the speed while at least a second of fright is left, then a smooth return to
    // normal: 0.5 left gives 2.5.
    m = scare >= 1.0f ? 4.0f : 3.0f * scare + 1.0f;
  }
  // Limits the movement in one long frame. The fright above has already run down by the full time.
  if (dt > 0.1f) dt = 0.1f;
  clock += dt * speed * 25.0f;
  frame = (static_cast<int32_t>(clock) & 15) + 8;
  clock -= 15.0f * std::trunc(clock / 15.0f);
  float s = 0.0f, c = 0.0f;
  GameSinCos(heading, &s, &c);
  position.x += c * speed * dt * m;
  position.z += s * speed * dt * m;
  // The sign tells which side of the heading the target lies on. The fish turns towards it at its
  // full rate, with no straight course, so it weaves and circles.
  const float side = (target.x - position.x) * s - (target.z - position.z) * c;
  heading = WrapHeading(heading + (side < 0.0f ? 1.0f : -1.0f) * turnRate * dt);
  if (plot == nullptr) return false;
  const float dx = position.x - plot->centre.x, dz = position.z - plot->centre.z;
  return dx * dx + dz * dz < plot->radius * plot->radius;
}

FishSchool::FishSchool(const TW3DVector& at) : target(at), centre(at) {
  auto& own = *kPerGame;
  for (Fish& f : fish) f = Fish::Create(at);
  next = own.schools;
  own.schools = this;
}

// Makes no random draws and leaves the fish at their defaults, so restoring a school does not
// advance the generator.
FishSchool::FishSchool(const TW3DVector& at, Restored) : target(at), centre(at) {
  auto& own = *kPerGame;
  next = own.schools;
  own.schools = this;
}

FishSchool::~FishSchool() {
  for (FishSchool** p = &kPerGame->schools; *p != nullptr; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
}

// Rounds down and stays within 0 to kFish, whatever the fraction.
int FishSchool::ShownCount() const {
  const int n = static_cast<int>(fraction * static_cast<float>(kFish));
  return n < 0 ? 0 : (n > kFish ? kFish : n);
}

int FishSchool::Update(float dt, int32_t gameTurn) {
  auto& own = *kPerGame;
  if (plot != nullptr) {
    plot->turnStamp = gameTurn;
    // Once the catch is made the school stands still and makes no draws, though the turn stamp is
    // still kept up.
    if (plot->done != 0) return 0;
  }
  wanderTimer -= dt;
  if (wanderTimer < 0.0f) {
    const TW3DVector old = target;
    target = TW3DVector{centre.x + Between(-wanderRadius, wanderRadius), centre.y,
                        centre.z + Between(-wanderRadius, wanderRadius)};
    const float dx = target.x - old.x, dz = target.z - old.z;
    // Half a second per unit between the old target and the new: 6 units apart gives 3 seconds.
    wanderTimer = std::sqrt(dx * dx + dz * dz) * 0.5f;
  }
  const int shown = ShownCount();
  if (own.scatter) {
    float s = 0.0f, c = 0.0f;
    // Drawn before any distance is tested, so the number of draws does not depend on which fish
    // are near.
    GameSinCos(Between(0.0f, kTwoPi), &s, &c);
    target = TW3DVector{centre.x + 2.0f * c, centre.y, centre.z + 2.0f * s};
    for (int i = 0; i < shown; ++i) {
      Fish& f = fish[i];
      const float dx = f.position.x - own.disturbance.x, dy = f.position.y - own.disturbance.y,
                  dz = f.position.z - own.disturbance.z;
      // Fish 8 units or more from the disturbance are not frightened.
      if (dx * dx + dy * dy + dz * dz >= 64.0f) continue;
      f.scare = 2.0f;
      // Holds the new target for 2 seconds before wandering resumes.
      wanderTimer = 2.0f;
      f.heading = HeadingOf(dx, dz);
    }
  }
  int inside = 0;
  for (int i = 0; i < shown; ++i) inside += fish[i].Update(target, plot, dt) ? 1 : 0;
  return inside;
}

void FishSchool::UpdateAll(int32_t ms, int32_t gameTurn) {
  auto& own = *kPerGame;
  const float dt = static_cast<float>(ms) * 0.001f;
  // A separate pass, because several schools may share a plot and add to the same count.
  for (FishSchool* s = own.schools; s != nullptr; s = s->next)
    if (s->plot != nullptr) s->plot->inside = 0;
  for (FishSchool* s = own.schools; s != nullptr; s = s->next) {
    CountSync(kSyncFish);
    const int n = s->Update(dt, gameTurn);
    FishPlotState* p = s->plot;
    if (p == nullptr) continue;
    p->inside += n;
    if (p->inside >= p->fishNeeded && p->done == 0) {
      p->timeWithEnough += ms;
      if (p->timeWithEnough >= p->wait) {
        p->done = 1;
        p->closing = 1;
        // Every fish of every school on the plot gets a ripple, including those beyond the shown
        // count.
        for (FishSchool* o = own.schools; o != nullptr; o = o->next)
          if (o->plot == p)
            for (const Fish& f : o->fish) own.ripple(f.position);
      }
    }
  }
  // Judged only after all schools have been added. A total that falls short restarts the wait, so
  // the time with enough fish must be unbroken.
  for (FishSchool* s = own.schools; s != nullptr; s = s->next)
    if (s->plot != nullptr && s->plot->inside < s->plot->fishNeeded) s->plot->timeWithEnough = 0;
  // Cleared after every school has had the chance to react.
  own.scatter = false;
}

FishSchool* FishSchool::Head() { return kPerGame->schools; }

FishSchool* FishSchool::FindNear(const TW3DVector& point) {
  for (FishSchool* s = kPerGame->schools; s != nullptr; s = s->next) {
    // Schools that already have a plot are passed over. Of the rest, the first in the list with a
    // shown fish within 2 units, height ignored, is the answer.
    if (s->plot != nullptr) continue;
    for (int i = 0; i < s->ShownCount(); ++i) {
      const float dx = s->fish[i].position.x - point.x, dz = s->fish[i].position.z - point.z;
      if (dx * dx + dz * dz < 4.0f) return s;
    }
  }
  return nullptr;
}

void FishSchool::DisturbWater(const TW3DVector& point) {
  auto& own = *kPerGame;
  // One place is remembered, so a later disturbance before the next update replaces an earlier
  // one.
  own.disturbance = point;
  own.scatter = true;
}

// Null brings back the default ripple, so the hook can be called without a check.
void FishSchool::SetCatchRipple(CatchRipple hook) { kPerGame->ripple = hook != nullptr ? hook : AddCatchRipple; }
