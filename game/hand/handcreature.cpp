// The hand laid on the player's creature: slow movement over the body
// strokes it (a reaction at the nearest spot, a face, the stroke value
// rises); a fast sweep slaps it (a flinch by the hit's height, a kick of the
// force-feedback mouse, the stroke value falls).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/hand/hand.h"
#include "game/hand/handstates.h"
#include "game/player/playerworld.h"

const StrokeSpotRow kStrokeSpots[9] = {
    {154, 0, 25}, {155, 0, 16}, {155, 1, 16}, {157, 0, 25}, {158, 0, 24},
    {159, 0, 16}, {159, 1, 16}, {161, 0, 16}, {161, 1, 16},
};

namespace {

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
TW3DVector Normalised(const TW3DVector& v) {
  const float length = Length(v);
  return length > 0.0f ? Scale(v, 1.0f / length) : TW3DVector{0.0f, 1.0f, 0.0f};
}

}  // namespace

int32_t HandStateCreature::SlapReaction(float e) const {
  if (e >= 0.7f) return 165;
  if (e >= 0.4f) return 167;
  return 169;
}

void HandStateCreature::SendReaction(GameThing* creature, int32_t animation, int32_t side) {
  ++reactionsSent;
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  world->CommandPacket()->SendThingAndThreeValues(kCmdCreatureReaction, HeapOffsetOf(creature), animation, side, 0);
}

void HandStateCreature::Enter() {
  frame = 0;
  strokeTimer = reactionTimer = contactTimer = sinceStroke = 0;
  strokeValue = 0.0f;
  contact = false;
  lastReaction = lastSlap = slapRepeat = 0;
  lastSpot = 9;
  pose = kPoseStroke;
  const TW3DVector toEye = Normalised(Sub(CurrentGame().Camera().Eye(), hand_->position));
  palm[0].Reset(toEye.x);
  palm[1].Reset(toEye.y);
  palm[2].Reset(toEye.z);
  distance.Reset(hand_->Distance());
}

void HandStateCreature::Leave() { CurrentGame().Control().StopForceEffect(0); }

void HandStateCreature::Update(float dt, TW3DMatrix* bones) {
  HandCreatureBody* body = hand_->CreatureBody();
  GameThing* creature = hand_->Creature();
  if (body == nullptr || body->Touchable() == 0) return;
  const float v = 15.0f * body->Size();
  const float sizeRoot = std::sqrt(std::max(body->Size(), 0.0f));
  // 1: the ray, the timers and the distance cap.
  const TW3DVector eye = CurrentGame().Camera().Eye();
  const TW3DVector ray =
      CurrentGame().Camera().PointerRay(static_cast<float>(hand_->pointerX), static_cast<float>(hand_->pointerY));
  const TW3DVector previousRay =
      CurrentGame().Camera().PointerRay(static_cast<float>(hand_->previousX), static_cast<float>(hand_->previousY));
  strokeTimer += hand_->frameMs;
  reactionTimer += hand_->frameMs;
  sinceStroke += hand_->frameMs;
  const float cap = Length(Sub(body->SeatPoint(), eye)) - 0.25f * v;
  if (distance.value > cap) distance.Reset(cap);
  hand_->SetDistance(distance.value);
  hand_->MultiplySizeFactor(sizeRoot);
  HandRayHit hit;
  const bool touching = FeelContact(body, eye, ray, &hit);
  // 3: the hand's speed across the land.
  const TW3DVector now = Add(eye, Scale(ray, hand_->Distance()));
  const TW3DVector before = Add(eye, Scale(previousRay, hand_->Distance()));
  const float moved = std::sqrt((now.x - before.x) * (now.x - before.x) + (now.z - before.z) * (now.z - before.z));
  const float speed = dt > 0.0f ? moved / dt : 0.0f;
  if (speed > 5.0f * v && pose != kPoseSlap) {
    pose = kPoseSlap;
    hand_->StartPoseBlend();
  }
  // 4: a slap, on a new contact or a crossing of the screen's middle; 5: a
  // stroke while the contact lasts.
  int32_t width = 0, height = 0;
  CurrentGame().Display().ScreenSize(&width, &height);
  const int32_t middleX = width / 2;
  const bool crossed = (hand_->previousX < middleX) != (hand_->pointerX < middleX);
  if ((touching && !contact) || crossed) {
    Slap(body, creature, hit, touching, speed, v);
    contactTimer = 0;
  } else if (touching) {
    Stroke(body, creature, eye, v, sizeRoot);
  }
  // 6: out of contact.
  if (!touching) {
    lastSpot = 9;
    if (contact && pose == kPoseStroke) pose = 0;
  }
  contact = touching;
  // 7: the distance and the creature's look.
  distance.Update(dt);
  const TW3DVector seat = body->SeatPoint();
  if (Length(Sub(hand_->position, seat)) < 0.6f * v) {
    body->SetLookPoint(seat);
  } else {
    body->SetLookPoint(Sub(hand_->position, Scale(ray, 0.3f * v)));
  }
  // 8: the hand on the ray.
  hand_->position = Add(eye, Scale(ray, hand_->Distance()));
  const TW3DVector up = TurnPalm(body, eye, seat, touching ? &hit : nullptr, dt);
  // 10: the pose.
  AnimatedPose(pose, &frame, hand_->position, up, bones, false);
}

// 2: contact along the pointer's ray (or, missing, along the ray half way
// from the last frame's pointer), and the mouse's buzz while touching.
bool HandStateCreature::FeelContact(HandCreatureBody* body, const TW3DVector& eye, const TW3DVector& ray,
                                    HandRayHit* hit) {
  bool touching = body->IntersectRay(eye, ray, hit);
  if (!touching) {
    const TW3DVector middle =
        CurrentGame().Camera().PointerRay((static_cast<float>(hand_->pointerX + hand_->previousX)) * 0.5f,
                                          (static_cast<float>(hand_->pointerY + hand_->previousY)) * 0.5f);
    touching = body->IntersectRay(eye, middle, hit);
  }
  if (touching) {
    if (!CurrentGame().Control().ForceEffectPlaying(0)) {
      CurrentGame().Control().PlayForceEffect(0, true);
    } else {
      CurrentGame().Control().StopForceEffect(0);
    }
  } else if (CurrentGame().Control().ForceEffectPlaying(0)) {
    CurrentGame().Control().StopForceEffect(0);
  }
  return touching;
}

// 4: the slap: its reaction by the hand's height over the ground; a hard
// one repeated past twice in contact is sent (command 99, graded by the
// speed); the body plays it unless busy, the mouse kicks and the stroke
// value falls.
void HandStateCreature::Slap(HandCreatureBody* body, GameThing* creature, const HandRayHit& hit, bool touching,
                             float speed, float v) {
  const int32_t side = hand_->pointerX > hand_->previousX ? 1 : 0;
  const float ground = CurrentGame().LandDisplay().GroundHeight(hand_->position.x, hand_->position.z);
  const float e = v > 0.0f ? (hand_->position.y - ground) / v : 0.0f;
  if (!(e > 0.0f && e < 1.1f && sinceStroke > 1000 && speed > 5.0f * v)) return;
  const int32_t reaction = SlapReaction(e);
  if (reaction != lastSlap) {
    slapRepeat = 0;
    lastSlap = reaction;
  }
  const bool hard = speed >= 9.0f * v;
  if (hard) {
    ++slapRepeat;
    if (slapRepeat > 2 && touching) {
      slapRepeat = 0;
      const int32_t n = std::clamp(static_cast<int32_t>((speed - 9.0f * v) * 5.0f / (9.0f * v)), 0, 7);
      uint8_t record[48] = {};
      std::memcpy(record, hit.record, 40);
      const int32_t grade = 7 - n;
      for (int i = 0; i < 4; ++i) record[44 + i] = static_cast<uint8_t>(static_cast<uint32_t>(grade) >> (8 * i));
      PlayerWorld* world = ThePlayerWorld();
      if (world != nullptr && world->CommandPacket() != nullptr)
        world->CommandPacket()->SendByteString(kCmdCreatureSlapped, record, sizeof record);
      ++slapsSent;
    }
  }
  const bool free = !body->IsInPhysicalAction() || body->AnimationProgress() > 0.35f;
  if (!free) return;
  strokeTimer = 0;
  reactionTimer = 1000;
  const int32_t played = hard ? reaction : reaction + 6;
  if (body->PlayReaction(played, side) && CurrentGame().Creatures().ExtraBodyUpdates()) {
    body->ExtraUpdate();
    body->ExtraUpdate();
  }
  CurrentGame().Control().PlayForceEffect(hard ? 2 : 1, false);
  SendReaction(creature, played, side);
  lastReaction = played;
  float amount = hard ? 2.0f : 1.0f;
  if (strokeValue > 0.25f) amount *= 2.0f;
  strokeValue = std::max(strokeValue - amount * 0.1f, -1.0f);
}

// 5: the stroke: the hand sinks to the limb under it; after a second of
// contact the nearest of the body's nine spots answers, no faster than the
// stroke value allows and never the same spot twice running.
void HandStateCreature::Stroke(HandCreatureBody* body, GameThing* creature, const TW3DVector& eye, float v,
                               float sizeRoot) {
  contactTimer += hand_->frameMs;
  const float limb = Length(Sub(body->LimbPointNear(hand_->position), eye)) - 0.055f * v;
  if (distance.value > limb - 0.03f * v) distance.Reset(limb);
  distance.SetTarget(limb, 0.0f, 0.3f);
  hand_->MultiplySizeFactor(sizeRoot);
  TW3DVector spots[9];
  if (contactTimer <= 1000 || !body->StrokeSpots(spots)) return;
  int32_t spot = 0;
  float nearest = Length(Sub(spots[0], hand_->position));
  for (int32_t i = 1; i < 9; ++i) {
    const float d = Length(Sub(spots[i], hand_->position));
    if (d < nearest) {
      nearest = d;
      spot = i;
    }
  }
  if (pose != kPoseStroke) {
    pose = kPoseStroke;
    hand_->StartPoseBlend();
  }
  const int32_t wait = static_cast<int32_t>((1.0f - strokeValue) * 0.5f * 2500.0f);
  if (strokeTimer < wait || spot == lastSpot || reactionTimer < 2000) return;
  body->SetFaceExpression(kStrokeSpots[spot].expression, 2000);
  const bool free = !body->IsInPhysicalAction() || body->AnimationProgress() > 0.8f;
  if (!free) return;
  lastSpot = spot;
  strokeTimer = 0;
  reactionTimer = 1000;
  body->PlayReaction(kStrokeSpots[spot].animation, kStrokeSpots[spot].side);
  SendReaction(creature, kStrokeSpots[spot].animation, kStrokeSpots[spot].side);
  lastReaction = kStrokeSpots[spot].animation;
  strokeValue = std::min(strokeValue + 0.1f, 1.0f);
  sinceStroke = 0;
}

// 9: the palm: against the touched surface, tipped towards the eye, while
// the hand strokes a body with spots; up otherwise, turning more slowly.
TW3DVector HandStateCreature::TurnPalm(HandCreatureBody* body, const TW3DVector& eye, const TW3DVector& seat,
                                       const HandRayHit* touched, float dt) {
  TW3DVector spotsProbe[9];
  TW3DVector wanted{0.0f, 1.0f, 0.0f};
  float duration = 2.5f;
  if (touched != nullptr && body->StrokeSpots(spotsProbe)) {
    wanted = Add(Scale(touched->normal, -1.0f), Scale(Normalised(Sub(eye, seat)), 0.4f));
    duration = 0.9f;
  }
  palm[0].SetTarget(wanted.x, 0.0f, duration);
  palm[1].SetTarget(wanted.y, 0.0f, duration);
  palm[2].SetTarget(wanted.z, 0.0f, duration);
  for (SmoothFloat& p : palm) p.Update(dt);
  return Normalised(TW3DVector{palm[0].value, palm[1].value, palm[2].value});
}
