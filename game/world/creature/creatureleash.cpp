// The creature on its owner's leash: led to the leashed thing, or after the
// hand that holds the leash, whenever it is farther than the rope's slack.
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"

namespace {

constexpr int32_t kMaxViews = 8;
// How often (turns) a leashed creature that stands looks for its leash's end again.
constexpr int32_t kFollowTurns = 10;

}  // namespace

bool Creature::IsOnLeash() { return CurrentGame().Leash().LeashHolder(this) != nullptr; }

// Stand-in: the mind's leash (its leash record, the leash-following desires and what it learns of the leashed
// thing) is not built: a creature on the leash walks to within the rope's slack of its end, the leashed thing or
// else the holding hand, unless an action is forced on it. Replaced by: the mind's leash.
void Creature::FollowLeash() {
  LeashSystem& leashes = CurrentGame().Leash();
  GInterfaceStatus* holder = leashes.LeashHolder(this);
  if (holder == nullptr) return;
  // An action forced on it (its owner's hand sending it home, a fight, the
  // sea when it burns) outranks the rope: a forced plan has the largest
  // priority, and a pull back to the rope's end would undo its walk every
  // few steps, so the action never ended and the hand that follows it
  // waited for ever.
  if (mind.forced != 0) return;
  if (body.IsMoving() && leashFollowTimer > 0) {
    --leashFollowTimer;
    return;
  }
  if (body.IsInPhysicalAction() && !body.IsMoving()) return;
  leashFollowTimer = kFollowTurns;
  TW3DVector end{};
  if (Object* thing = leashes.LeashedThing(holder)) {
    end = CreatureWorldPoint(thing->position);
  } else {
    GameWorld::PlayerView views[kMaxViews];
    const int32_t n = CurrentGame().World().PlayerViews(OwnerNumber(), views, kMaxViews);
    bool found = false;
    for (int32_t i = 0; i < n && !found; ++i) {
      if (views[i].status != holder) continue;
      end = TW3DVector{views[i].hand[0], views[i].hand[1], views[i].hand[2]};
      found = true;
    }
    if (!found) return;
  }
  const float dx = end.x - body.position.x, dz = end.z - body.position.z;
  const float slack = LeashSlack();
  if (dx * dx + dz * dz <= slack * slack) return;
  // The pull walks the creature well inside the slack (to half of it): a
  // walk that may end anywhere within the slack ends at once for a creature
  // standing on its edge, and the pull would start one every turn, keeping
  // the body forever "moving" so that nothing the creature does that waits
  // for its body to stand would ever finish.
  const float near = slack * 0.5f;
  body.WalkToPoint(end, near, near + 1.0f, 0);
}

float Creature::LeashSlack() {
  GInterfaceStatus* holder = CurrentGame().Leash().LeashHolder(this);
  const float slack = holder != nullptr ? CurrentGame().Leash().LeashSlack(holder) : 0.0f;
  return slack > 0.0f ? slack : body.userSize * 15.0f * 0.7f + 22.0f;
}
