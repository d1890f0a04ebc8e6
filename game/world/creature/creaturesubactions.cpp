// The creature's current sub-action, one turn at a time, while the mind's
// sub-action machine is not built: waits and animations take their time,
// walks go to their point along the body's route, a pick-up reaches for its
// thing and a discard puts the held thing down through the body's own
// actions, turns face the point at once; the queue moves on when a step is
// done and the plan ends after the last.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"

namespace {

// Stand-in: the steps' lengths: an individual animation lasts 2 s, pointing at least 1 s, following the hand
// 5 s, a walk at most 60 s; a step the runner does not know ends at once. Replaced by: the creature mind's
// sub-action machine (the sub-action table's handlers) and the body's animation lengths.
constexpr int32_t kAnimationTurns = 20;
constexpr int32_t kFollowHandTurns = 50;
constexpr int32_t kMaxWalkTurns = 600;
constexpr float kFollowHandStop = 5.0f;

int32_t SecondsToTurns(float seconds) {
  const float turns = seconds * static_cast<float>(kCreatureTurnsPerSecond);
  return turns >= 1.0f ? static_cast<int32_t>(turns) : 1;
}

}  // namespace

bool Creature::StepSubAction(CreatureSubAction& step, int32_t turns) {
  switch (step.kind) {
    case kSubActionWait:
      return turns >= step.integer;
    case kSubActionIndividualAction:
      return turns >= kAnimationTurns;
    case kSubActionStaticAction:
      return turns >= SecondsToTurns(step.value);
    case kSubActionPointAtPoint:
      return turns >= SecondsToTurns(step.value > 1.0f ? step.value : 1.0f);
    case kSubActionTurnToFacePos: {
      const TW3DVector d{step.point.x - body.position.x, 0.0f, step.point.z - body.position.z};
      if (d.x != 0.0f || d.z != 0.0f) body.heading = d.GetHeading();
      return true;
    }
    case kSubActionMoveToPos:
    case kSubActionRunAway:
    case kSubActionMoveToDropPos: {
      const float dx = step.point.x - body.position.x;
      const float dz = step.point.z - body.position.z;
      const float stop = step.value > 0.5f ? step.value : 0.5f;
      const bool there = dx * dx + dz * dz <= stop * stop;
      if (turns == 1 && !there && body.WalkToPoint(step.point, stop, stop + 1.0f, 0) != 4) return true;
      if (turns > kMaxWalkTurns) body.Reset(1, 0);
      if (there || turns > kMaxWalkTurns || !body.IsMoving()) {
        if (returning != 0) returning = 0;  // back in the area
        return !body.IsMoving();
      }
      return false;
    }
    case kSubActionPickup: {
      auto* thing = dynamic_cast<Object*>(step.object);
      if (turns == 1) {
        body.SetActionTarget(thing);
        if (thing == nullptr || body.StartReach(kBodyStatePickUp) == 0) {
          body.SetActionTarget(nullptr);
          return true;
        }
      }
      return !body.IsInPhysicalAction();
    }
    case kSubActionDiscard:
      if (turns == 1 && body.StartUseHeldObject(step.integer != 0 ? step.integer : kBodyPutDownAnim) == 0) return true;
      return !body.IsInPhysicalAction();
    case kSubActionFollowHand: {
      MapCoords hand;
      if (turns >= kFollowHandTurns || OwnerNumber() < 0 ||
          !CurrentGame().World().PlayerHandPoint(OwnerNumber(), &hand)) {
        body.Reset(1, 0);
        return true;
      }
      TW3DVector point;
      hand.ToWorld(&point);
      const float dx = point.x - body.position.x;
      const float dz = point.z - body.position.z;
      if (dx * dx + dz * dz <= kFollowHandStop * kFollowHandStop) {
        body.Reset(1, 0);
        return false;
      }
      // A confined creature follows the hand to the edge of its area only.
      MapCoords to;
      to.SetFromWorld(point);
      if (confinementRadius > 0.0f && MapDistance(to, confinementCentre) > confinementRadius) {
        TW3DVector centre;
        confinementCentre.ToWorld(&centre);
        const float cx = point.x - centre.x, cz = point.z - centre.z;
        const float length = std::sqrt(cx * cx + cz * cz);
        const float edge = confinementRadius - 0.25f;
        point = {centre.x + cx / length * edge, point.y, centre.z + cz / length * edge};
        const float ex = point.x - body.position.x, ez = point.z - body.position.z;
        if (ex * ex + ez * ez <= 0.04f) {
          body.Reset(1, 0);
          return false;
        }
        body.WalkToPoint(point, 0.1f, 0.5f, 0);
        return false;
      }
      body.WalkToPoint(point, kFollowHandStop, kFollowHandStop + 1.0f, 0);
      return false;
    }
    default:
      return true;
  }
}

void Creature::RunSubAction() {
  // The teleport's own steps run from the head of the agenda.
  if (mind.teleportControl != 0) {
    RunTeleportSteps();
    return;
  }
  CreatureSubActionAgenda& queue = agenda;
  if (queue.current < 0 || queue.current >= queue.count) return;
  CreatureSubAction& step = queue.slots[queue.current];
  if (queue.part == 0) {
    queue.part = 1;
    queue.stepTurns = 0;
    if (step.faceExpression != kFaceNone) {
      actions.faceExpression = step.faceExpression == kFaceRandom ? actions.expressionCounter % 3 : step.faceExpression;
      actions.expressionCounter += static_cast<int32_t>(GameRand(7, "CreatureSubAction", __LINE__));
    }
  }
  ++queue.stepTurns;
  if (!StepSubAction(step, queue.stepTurns)) return;
  if (queue.current == queue.finalIndex) completedAction = mind.plan.action;
  ++queue.current;
  queue.part = queue.current >= queue.count ? 3 : 0;
  if (queue.part == 3) OnLastSubActionFinished();
}
