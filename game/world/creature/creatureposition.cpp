// The creature's place on the map and its body's place in the world kept in
// step: put somewhere, teleported, scaled or faded; and the creatures'
// avoidance of each other while they walk.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"

namespace {
// The sound tag of a thing leaving (a fade to nothing).
constexpr int32_t kSoundLeaving = 39;
// The face the creature makes walking on from a teleport.
constexpr int32_t kTeleportFace = 16;
constexpr int32_t kTeleportFaceMilliseconds = 2000;
}  // namespace

void Creature::SetCreaturePosition(const MapCoords& at) {
  SetPositionInCell(at);
  SetScale(physique.scale);
  body.PlaceAt(CreatureWorldPoint(at));
  body.ResetBody();
  body.CopyPoseToPrevious();
}

int32_t Creature::SetPositionInCell(const MapCoords& to) {
  mind.NoticePosition(to);
  if (pinned != 0) return kStayedInCell;
  return Living::SetPositionInCell(to);
}

int Creature::TeleportTo(const MapCoords& to) {
  StartPlan(CreaturePlan(kDesireForced, kActionMoveToPos, mind.selfBelief, mind.selfBelief, nullptr, 1.0f), 1, 1);
  mind.forced = 1;
  agenda.Clear();
  CreatureSubAction transported;
  transported.kind = kSubActionTransportedByTeleport;
  transported.argumentKind = kSubArgumentPoint;
  transported.point = CreatureWorldPoint(to);
  agenda.Add(transported);
  CreatureSubAction onward;
  onward.kind = kSubActionMoveToPos;
  onward.argumentKind = kSubArgumentPointAndFloat;
  onward.point = CreatureWorldPoint(onwardPoint);
  onward.value = 5.0f;
  onward.look = kLookAtSubActionPointNear;
  onward.faceExpression = kTeleportFace;
  onward.faceMilliseconds = kTeleportFaceMilliseconds;
  agenda.Add(onward);
  CreatureSubAction stop;
  stop.kind = kSubActionStopControlledByTeleport;
  agenda.Add(stop);
  mind.teleportControl = 1;
  return 1;
}

void Creature::SetFadeTarget(float wanted, float seconds, uint8_t lockBits) {
  if (fadeLock_ != 0) return;
  if (wanted == 1.0f) CurrentGame().Sound().SoundTag(kSoundLeaving, position);
  fadeLock_ = static_cast<uint8_t>(fadeLock_ | lockBits);
  // A target that is no number fades nothing.
  fadeTarget_ = !(wanted > 0.0f) ? 0.0f : (wanted >= 1.0f ? 1.0f : wanted);
  if (!(seconds > 0.0f) || !std::isfinite(seconds) || fadeTarget_ == fade_) {
    fadeRate_ = 0.0f;
    fade_ = fadeTarget_;
    return;
  }
  fadeRate_ = fadeTarget_ > fade_ ? 1.0f / seconds : -1.0f / seconds;
}

void Creature::StepFade(float turnSeconds) {
  if (fadeRate_ == 0.0f) return;
  fade_ += fadeRate_ * turnSeconds;
  if ((fadeRate_ > 0.0f && fade_ >= fadeTarget_) || (fadeRate_ < 0.0f && fade_ <= fadeTarget_)) {
    fade_ = fadeTarget_;
    fadeRate_ = 0.0f;
  }
}

float Creature::GetScale() { return body.userSize; }
// The physique keeps the scale asked for; the body clamps it, and the
// object's own scale follows the body's (what the display draws it at). A
// scale that is no number leaves the physique's as it was.
void Creature::SetScale(float asked) {
  if (std::isfinite(asked)) physique.scale = asked;
  body.SetScale(asked);
  StoreScale(body.userSize);
}

void Creature::SetSize(float size) {
  if (!std::isfinite(size)) return;  // a size that is no number changes nothing
  const float s = size * 0.06666667f;
  physique.scale = s;
  body.userSize = s;
  StoreScale(s);
}

float Creature::GetVisualScale() { return body.userSize; }

float Creature::GetMass() { return body.GetMass(); }

void Creature::SetSpeed(float level, float /*ignored*/) { body.SetRequiredSpeed(level); }

int Creature::CanPushCreature(Creature* other) {
  if (other == nullptr || other == this) return 0;
  const int32_t plannerState = body.planner.state;
  return plannerState == 0 || plannerState == 1 || plannerState == 2 ? 1 : 0;
}

void Creature::PushCreature(CreatureRoutePlanner* planner, int /*unused*/, float weight, PushCallback callback) {
  if (planner == nullptr) return;
  const float margin = 1.15f * (GetRadius() + planner->margin);
  if (callback != nullptr) {
    callback(this, body.position.x, body.position.z, margin);
    return;
  }
  planner->AddObstacle(body.position.x, body.position.z, margin, weight);
}

void Creature::AvoidOtherCreatures() {
  Creatures* list = BoundCreatures();
  if (list == nullptr) return;
  for (Creature* other : list->List()) {
    if (CanPushCreature(other) == 0) continue;
    const int32_t plannerState = other->body.planner.state;
    if (plannerState == 2 || plannerState == 3 || plannerState == 4) other->PushCreature(&body.planner, 0, 1.0f, nullptr);
  }
}
