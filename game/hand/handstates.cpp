/*
 * Works out, for each state the hand can be in, where the hand stands and how its bones lie. A
 * state's Enter seeds its easing and frame counter, Update moves the hand and fills the bone
 * array, and Leave gives back what Enter took, such as the held pointer. Most updates end in
 * AnimatedPose or GripPose, which set the hand's world matrix, sample the body and compose the
 * bones. The normal state keeps its eased distance and palm direction in one shared HandReach,
 * which outlives a change of state.
 */
#include "game/hand/handstates.h"

#include <algorithm>
#include <cmath>

#include "game/hand/hand.h"
#include "game/control/interfacecontroller.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/towns.h"
#include "game/particles/display/hand_frame.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// A zero vector has no direction, so the fallback is returned instead of dividing by zero.
TW3DVector Normalised(const TW3DVector& v, const TW3DVector& fallback = TW3DVector{0.0f, 1.0f, 0.0f}) {
  const float length = Length(v);
  return length > 0.0f ? Scale(v, 1.0f / length) : fallback;
}

TW3DVector PointerRay(CHand* hand) {
  return CurrentGame().Camera().PointerRay(static_cast<float>(hand->pointerX), static_cast<float>(hand->pointerY));
}
TW3DVector AlongRay(CHand* hand, float distance) {
  return Add(CurrentGame().Camera().Eye(), Scale(PointerRay(hand), distance));
}

void SeedUp(SmoothFloat up[3], const TW3DVector& v) {
  up[0].Reset(v.x);
  up[1].Reset(v.y);
  up[2].Reset(v.z);
}
// The three components ease separately, so the result must be normalised again: halfway from
// (0,1,0) to (1,0,0) lies (0.5,0.5,0), of length about 0.71. With retarget false the ease goes on
// towards the target it already had.
TW3DVector EaseUp(SmoothFloat up[3], const TW3DVector& target, float duration, float dt, bool retarget = true) {
  if (retarget) {
    up[0].SetTarget(target.x, 0.0f, duration);
    up[1].SetTarget(target.y, 0.0f, duration);
    up[2].SetTarget(target.z, 0.0f, duration);
  }
  for (int i = 0; i < 3; ++i) up[i].Update(dt);
  return Normalised(TW3DVector{up[0].value, up[1].value, up[2].value});
}

// The palm towards the camera's focus, lifted.
TW3DVector PalmToFocus(const TW3DVector& point) {
  TW3DVector v = Sub(CurrentGame().Camera().Focus(), point);
  // The lift grows with the distance: a focus 10 away on the level gives (10,3,0) before
  // normalising.
  v.y += 0.3f * Length(v);
  return Normalised(v);
}

float HandHeight(CHand* hand) {
  return hand->position.y - CurrentGame().LandDisplay().GroundHeight(hand->position.x, hand->position.z);
}

}  // namespace

HandReach& TheHandReach() {
  // One instance serves every caller, so a change made through this reference is seen by the next
  // ComputeReach.
  static HandReach reach;
  return reach;
}

// ---------------------------------------------------------------- shared poses

void HandState::AnimatedPose(int32_t pose, int32_t* frame, const TW3DVector& point, const TW3DVector& up,
                             TW3DMatrix* bones, bool lag, bool cameraLag) {
  HandBody* body = hand_->Body();
  const int32_t count = body != nullptr ? body->FrameCount(pose) : 0;
  *frame += hand_->frameMs;
  // The counter wraps so that the pose loops: with 1000 frames, 990 + 33 becomes 23. A count of
  // zero skips the modulo, which would otherwise divide by zero.
  if (count > 0) *frame %= count;
  hand_->PlaceAt(&hand_->world, point, up);
  if (body != nullptr) {
    if (count > 0) {
      body->Sample(pose, *frame, bones);
    } else {
      body->Rest(bones);
    }
    if (lag) {
      // The camera states pass cameraLag to bend the fingers the opposite way for the same
      // sideways movement.
      float dx = cameraLag ? static_cast<float>(hand_->pointerX) - hand_->smoothedX
                           : hand_->smoothedX - static_cast<float>(hand_->pointerX);
      dx = std::clamp(dx, -80.0f, 80.0f);
      // The two poses numbered after the base one hold its sideways and its up-and-down lag, so
      // pose numbers must keep that spacing. An offset of -80 to 80 maps over the run: with 100
      // frames, 20 gives 100 / 160 * 100, or frame 62. At 80 the index equals the count and
      // SampleOver clamps it to the last frame.
      const int32_t sideways = body->FrameCount(pose + 1);
      if (sideways > 0 && std::fabs(dx) > 0.0001f)
        body->SampleOver(pose + 1, static_cast<int32_t>((dx + 80.0f) / 160.0f * static_cast<float>(sideways)),
                         bones);
      const float dy = std::clamp(static_cast<float>(hand_->pointerY) - hand_->smoothedY, -80.0f, 80.0f);
      const int32_t upDown = body->FrameCount(pose + 2);
      // SampleOver copies finger matrices outright and does not blend, so when both lags apply
      // this later one is what stays in the bones.
      if (upDown > 0 && std::fabs(dy) > 0.0001f)
        body->SampleOver(pose + 2, static_cast<int32_t>((dy + 80.0f) / 160.0f * static_cast<float>(upDown)), bones);
    }
    // Composing comes last because the sampled matrices are relative to their parents. Without a
    // body only bones[0] is written.
    body->Compose(bones, hand_->world);
  } else {
    bones[0] = hand_->world;
  }
  hand_->overrideX = hand_->pointerX;
  hand_->overrideY = hand_->pointerY;
}

void HandState::GripPose(float gripSize, TW3DMatrix* bones) {
  float tilt = 1.3744469f;
  const float height = HandHeight(hand_);
  // Near the ground the hand tips further: at height 0 the extra is atan(2.5 / 3.2), about 0.66,
  // for a tilt of about 2.04 radians. At 2.5 the extra reaches zero, so there is no jump.
  if (height < 2.5f) tilt += std::atan((2.5f - height) / 3.2f);
  // A turn by -tilt about x, then heading + pi about the vertical.
  const float c = std::cos(-tilt), s = std::sin(-tilt);
  const float h = hand_->heading + kPi;
  const float ch = std::cos(h), sh = std::sin(h);
  TW3DMatrix rx{};
  rx.SetIdentity();
  rx.m[4] = c, rx.m[5] = s, rx.m[7] = -s, rx.m[8] = c;
  TW3DMatrix ry{};
  ry.SetIdentity();
  ry.m[0] = ch, ry.m[2] = -sh, ry.m[6] = sh, ry.m[8] = ch;
  TW3DMatrix scale;
  hand_->BuildScaleMatrix(&scale);
  // The translation is cleared so that the turns act about the hand's own origin; the position
  // goes in after the multiplications. The order is scale, then tilt, then heading.
  scale.m[9] = scale.m[10] = scale.m[11] = 0.0f;
  rx.PostMultiply(ry);
  scale.PostMultiply(rx);
  scale.m[9] = hand_->position.x, scale.m[10] = hand_->position.y, scale.m[11] = hand_->position.z;
  hand_->world = scale;
  hand_->Shared().target = hand_->position;
  HandBody* body = hand_->Body();
  if (body != nullptr) {
    const int32_t count = body->FrameCount(kPoseGrip);
    // A wider grip picks a later frame, up to a quarter of the run. With 100 frames, a size of 0.8
    // gives 50 * 0.5 * 0.5, or frame 12, and 1.6 or more gives frame 25.
    const float f = std::min(gripSize / 1.6f, 1.0f);
    if (count > 0) {
      body->Sample(kPoseGrip, static_cast<int32_t>(static_cast<float>(count / 2) * f * 0.5f), bones);
    } else {
      body->Rest(bones);
    }
    body->Compose(bones, hand_->world);
  } else {
    bones[0] = hand_->world;
  }
}

// ---------------------------------------------------------------- invisible

void HandStateInvisible::Enter() {
  hand_->Hide(false);
  hand_->savedBones = hand_->bones;
}
void HandStateInvisible::Leave() { hand_->Show(false); }

// ---------------------------------------------------------------- normal: the reach

void SettleHandReach(float distance) {
  // Drops a pending warp and a pending reset, so the next ComputeReach starts from the distance
  // given here instead of from zero.
  HandReach& reach = TheHandReach();
  reach.distance.Reset(distance);
  SeedUp(reach.up, TW3DVector{0.0f, 1.0f, 0.0f});
  reach.lastUp = TW3DVector{0.0f, 1.0f, 0.0f};
  reach.warpPending = false;
  reach.reset = false;
}

void HandStateNormal::Enter() {
  frame = 0;
  // No pose has been shown yet; -1 keeps the first Update from starting a blend.
  lastPose = -1;
  HandReach& reach = TheHandReach();
  reach.distance.Reset(hand_->Distance());
  SeedUp(reach.up, TW3DVector{0.0f, 1.0f, 0.0f});
  // The reset flag is left alone here, so a reset asked for before entry still takes effect in the
  // next ComputeReach.
  reach.warpPending = false;
}

void HandStateNormal::ComputeReach(CHand* hand, float dt, float roll, TW3DVector* point, TW3DVector* up,
                                   int32_t* pose, bool cameraPoses, bool subtractSize) {
  HandReach& reach = TheHandReach();
  if (reach.reset) {
    reach.distance.Reset(0.0f);
    SeedUp(reach.up, TW3DVector{0.0f, 1.0f, 0.0f});
    reach.reset = false;
  }
  const bool offering = hand->GetObjectUnderHand() != nullptr;
  const float d = hand->ComputePointerDistance(subtractSize);
  hand->SetDistance(d);
  const TW3DVector eye = CurrentGame().Camera().Eye();
  const TW3DVector ray = PointerRay(hand);
  // A pending warp replaces the ray point for one call; it is used again for the final position
  // and cleared there.
  TW3DVector p = reach.warpPending ? reach.warp : AlongRay(hand, d);
  InterfaceController* face = hand->Interface();
  Object* target = face != nullptr ? face->Pick().target : nullptr;
  GameThing* second = face != nullptr ? face->Pick().second : nullptr;
  const float secondDistance = face != nullptr ? face->Pick().secondDistance : 0.0f;
  bool overLeash = face != nullptr && (face->Pick().overLeash != 0 || face->State() == kStateLeashInteract);
  *pose = overLeash ? kPoseOverLeash : 0;
  bool palmOpen = true;
  TW3DVector palm{0.0f, 1.0f, 0.0f};
  float keepAway = 0.0f;
  // A non-null target implies a non-null face, since the target was read through it. That is why
  // face is used below without another test.
  if (target != nullptr && target != hand->HeldObject() && target->HasDisplayObject() != 0) {
    *pose = face->PointerStateNow() == kPtrCanPickUp ? kPoseReachPick : kPoseReach;
    HandCreatureBody* body = CurrentGame().Creatures().CreatureBody(target);
    if (body != nullptr) {
      if (hand->HeldObject() != nullptr && CurrentGame().Creatures().CreatureAccepts(target, hand->HeldObject())) {
        hand->SetCreature(target, body);
        hand->Shared().offerCountdown = 1100;
      }
    }
    // Map positions are fixed point, with 65536 steps to 10 world units: 131072 becomes 20.
    const float x = target->position.x * 10.0f / 65536.0f;
    const float z = target->position.z * 10.0f / 65536.0f;
    const TW3DVector at{x, CurrentGame().LandDisplay().GroundHeight(x, z) + target->position.height, z};
    if (CurrentGame().Magic().IsSpellIcon(target)) {
      // A spell icon: the hand reaches for the icon itself and keeps away.
      p = at;
      *pose = kPoseReachPick;
      keepAway = kHandBaseSize;
    } else if (body == nullptr && CurrentGame().World().MeetsAtNearSide(target)) {
      // A living or animated thing: meet it at its near side along the ray.
      const float t = Length(Sub(at, eye)) - target->GetRadius();
      p = Add(eye, Scale(ray, t));
      p = Add(eye, Scale(ray, t + (p.y - at.y) * ray.y));
    } else {
      // Anything else: where the ray (through the held thing's point while
      // carrying) meets its mesh, the palm turned against the surface.
      Object* held = hand->HeldObject();
      const TW3DVector through =
          held != nullptr ? Add(hand->Shared().worldPoint, TW3DVector{0.0f, hand->Shared().holdLift, 0.0f}) : p;
      // If the held thing's point coincides with the eye there is no direction to take, and the
      // pointer's ray stands in.
      const TW3DVector direction = Normalised(Sub(through, eye), ray);
      HandRayHit hit;
      bool met = false;
      if (body != nullptr) {
        met = body->IntersectRay(eye, direction, &hit);
      } else {
        met = CurrentGame().Display().IntersectThing(target, eye, direction, &hit);
      }
      if (met) {
        TW3DVector meet = hit.point;
        if (held != nullptr) meet = Add(eye, Scale(direction, Length(Sub(hit.point, eye))));
        const float back = Length(Sub(eye, meet));
        // Closer than one unit to the eye, the reversed ray is used, which avoids dividing by a
        // very small length.
        const TW3DVector v = back < 1.0f ? Scale(ray, -1.0f) : Scale(Sub(eye, meet), 1.0f / back);
        if (held != nullptr) {
          // The held thing is drawn back towards the eye by half its radius, plus however far the
          // meeting point lies inside the creature's radius around its seat. With a held radius of
          // 2, a body radius of 5 and a meeting point 3 from the seat, that is 1 + 2 = 3.
          float off = held->GetRadius() * 0.5f;
          if (body != nullptr) off += std::max(0.0f, body->Radius() - Length(Sub(meet, body->SeatPoint())));
          meet = Add(meet, Scale(v, off));
        }
        p = meet;
        if (body != nullptr || CurrentGame().World().WantsPalmFacing(target)) {
          palm = Add(Sub(Scale(v, 0.25f), hit.normal), TW3DVector{0.0f, 0.5f, 0.0f});
          // Keeps the ground normal from replacing this palm further down, except when the hand is
          // low over the ground or a roll is given.
          palmOpen = false;
        }
      }
    }
  } else if (second != nullptr || overLeash) {
    palm = TW3DVector{0.0f, 1.0f, 0.0f};
    palmOpen = false;
  } else {
    int32_t flags = cameraPoses ? CurrentGame().Camera().IconFlags() : 0;
    // With a locked target the keys act as the camera icons: key bit 2 sets flag 1, and key bit 1
    // sets flag 2. Setting pointerMoved makes the palm take a new target even if the pointer is
    // still.
    if (CurrentGame().Control().HasLockedTarget()) {
      const int32_t keys = CurrentGame().Camera().KeyFlags();
      if ((keys & 0x2) != 0) flags |= 1;
      if ((keys & 0x1) != 0) flags |= 2;
      if ((keys & 0x4) != 0) flags |= 8;
      hand->pointerMoved = true;
    }
    const int32_t options = CurrentGame().Camera().CameraControlFlags();
    // Flag 1 takes precedence even when its option is off: flags 3 with options 1 gives no camera
    // pose at all.
    if ((flags & 1) != 0) {
      if ((options & 0x2) != 0) {
        *pose = kPoseCameraSpin;
        palm = PalmToFocus(p);
        palmOpen = false;
      }
    } else if ((flags & 2) != 0 && (options & 0x1) != 0) {
      *pose = kPoseCameraDrag;
    }
  }
  // Comes after the target and camera choices because it overrides whatever pose and palm they
  // set.
  if (hand->useOverride) {
    *pose = kPoseCameraSpin;
    palm = PalmToFocus(p);
    palmOpen = false;
  }
  // The reach distance eases: quickly nearer, slowly farther.
  float x = (second != nullptr && !overLeash) ? secondDistance : Length(Sub(eye, p)) - keepAway;
  x = std::max(x, 1.0f);
  float duration = 0.28f;
  if (x < reach.distance.value) {
    // Moving away takes 2 seconds instead of 0.28 while the camera keeps its target or something
    // is under the hand, unless the distance is still closing at a rate of -1 or faster.
    duration = 0.1f;
  } else if ((CurrentGame().Camera().KeepsTarget() || offering) && reach.distance.rate > -1.0f) {
    duration = 2.0f;
  }
  // An unchanged distance leaves the running ease as it is, and the duration chosen above is then
  // not used.
  if (x != reach.distance.target) reach.distance.SetTarget(x, 0.0f, duration);
  reach.distance.Update(dt);
  if (reach.distance.value < 1.0f) reach.distance.value = 1.0f;
  // The hand never goes beyond the pointer's own distance: an eased 40 with d at 25 gives 25. The
  // eased value itself is not cut, so the ease continues from 40.
  hand->SetDistance(std::min(reach.distance.value, d));
  // The palm: the roll about the eye's axis, else the ground's normal.
  const float margin = kHandBaseSize * hand->SizeFactor() * 0.5f;
  if (roll != 0.0f) {
    TW3DMatrix turn{};
    turn.SetAxisAngle(Normalised(Sub(hand->position, eye)), roll);
    // Elements 3 to 5 are the second row of the rotation, the turned vertical axis. The axis runs
    // from the eye to where the hand stood before this call moves it.
    palm = TW3DVector{turn.m[3], turn.m[4], turn.m[5]};
  } else if (palmOpen || (target != nullptr && HandHeight(hand) < margin)) {
    palm = CurrentGame().LandDisplay().GroundNormal(hand->position.x, hand->position.z);
  }
  palm = Normalised(palm);
  // With a still pointer and no roll the palm keeps easing to its earlier target, so small changes
  // in the normal do not disturb it.
  const bool retarget = hand->pointerMoved || roll != 0.0f;
  *up = EaseUp(reach.up, palm, 0.4f, dt, retarget);
  reach.lastUp = *up;
  if (reach.warpPending) {
    hand->position = reach.warp;
    reach.warpPending = false;
  } else {
    hand->position = AlongRay(hand, hand->Distance());
  }
  *point = hand->position;
}

void HandStateNormal::Update(float dt, TW3DMatrix* bones) {
  TW3DVector point, up;
  int32_t pose = 0;
  ComputeReach(hand_, dt, 0.0f, &point, &up, &pose, true, true);
  // The blend starts only on a change from a pose already shown, and the frame restarts so the new
  // pose begins at its start.
  if (pose != lastPose) {
    if (lastPose >= 0) {
      hand_->StartPoseBlend();
      frame = 0;
    }
    lastPose = pose;
  }
  if (pose == kPoseOverLeash && hand_->Interface() != nullptr && hand_->Interface()->State() == kStateLeashInteract &&
      hand_->Body() != nullptr)
    frame = hand_->Body()->FrameCount(pose) / 2 - hand_->frameMs;
  AnimatedPose(pose, &frame, hand_->position, up, bones, true);
}

// ---------------------------------------------------------------- camera drag

void HandStateCamera::Enter() {
  SeedUp(up, TW3DVector{0.0f, 1.0f, 0.0f});
  distance.Reset(hand_->Distance());
  frame = 0;
  pose = 0;
  gripping = false;
  // The first Update reads this and starts the palm at the direction it needs, instead of easing
  // there from upright.
  seeded = false;
}

void HandStateCamera::Update(float dt, TW3DMatrix* bones) {
  const TW3DVector eye = CurrentGame().Camera().Eye();
  const float d0 = hand_->ComputePointerDistance(false);
  hand_->SetDistance(Length(Sub(hand_->position, eye)));
  // While gripping, the position is left alone so that the hand stays on the spot it took hold of.
  // Otherwise it follows the pointer's ray, no farther out than the pointer's distance.
  if (!gripping) {
    distance.SetTarget(Length(Sub(hand_->position, eye)), 0.0f, 0.4f);
    distance.Update(dt);
    hand_->SetDistance(std::min(distance.value, d0));
    hand_->position = AlongRay(hand_, hand_->Distance());
  }
  int32_t next = 0;
  float lift = 0.0f;
  TW3DVector palm{0.0f, 1.0f, 0.0f};
  const int32_t options = CurrentGame().Camera().CameraControlFlags();
  if (CurrentGame().Camera().DragState() == 3 || CurrentGame().Camera().HandViewBlend() > 0.01f) {
    next = kPoseLandGrip;
  } else {
    const int32_t flags = CurrentGame().Camera().IconFlags();
    // The flags are tried in the order 1, 8, 2, and the first one set decides. If its option is
    // off the pose is 0, and the later flags are not tried.
    if ((flags & 1) != 0) {
      if ((options & 0x2) != 0) {
        next = kPoseCameraSpin;
        palm = PalmToFocus(hand_->position);
        lift = kHandBaseSize * hand_->SizeFactor() * 0.33f;
      }
    } else if ((flags & 8) != 0) {
      next = (options & 0x4) != 0 ? kPoseCameraOther : 0;
    } else if ((flags & 2) != 0) {
      next = (options & 0x1) != 0 ? kPoseCameraDrag : 0;
    }
  }
  if (next != pose) {
    if (next == kPoseLandGrip) {
      gripping = true;
      InterfaceController* face = hand_->Interface();
      // The hand jumps to the land point only when nothing is picked; over a thing or a leash it
      // grips where it already is.
      const bool free = face == nullptr || (face->Pick().target == nullptr && face->Pick().second == nullptr &&
                                            face->Pick().overLeash == 0);
      if (free) {
        hand_->StartPoseBlend();
        hand_->position = hand_->Shared().landPoint;
      }
    } else if (pose == kPoseLandGrip) {
      gripping = false;
    }
    hand_->StartPoseBlend();
    pose = next;
  }
  TW3DVector upNow;
  // On the first frame the palm is seeded with its target and no new target is set; later frames
  // ease over 0.8 seconds.
  if (!seeded) {
    SeedUp(up, palm);
    seeded = true;
    upNow = EaseUp(up, palm, 0.8f, dt, false);
  } else {
    upNow = EaseUp(up, palm, 0.8f, dt);
  }
  // The lift goes only into the drawn point. hand_->position stays unlifted, so the offset does
  // not build up from frame to frame.
  AnimatedPose(pose, &frame, Add(hand_->position, TW3DVector{0.0f, lift, 0.0f}), upNow, bones, true, true);
}

// ---------------------------------------------------------------- temple

void HandStateCitadel::Enter() {
  SeedUp(up, TW3DVector{0.0f, 1.0f, 0.0f});
  distance.Reset(hand_->Distance());
  frame = 0;
}

void HandStateCitadel::Update(float dt, TW3DMatrix* bones) {
  const TW3DVector eye = CurrentGame().Camera().Eye();
  // The hand stays 5 units short of the camera's focus, but at least 1 from the eye: a focus 100
  // away gives 95.
  const float focus = std::max(Length(Sub(CurrentGame().Camera().Focus(), eye)) - 5.0f, 1.0f);
  const float wanted = std::clamp(Length(Sub(AlongRay(hand_, focus), eye)), 4.0f, 300.0f);
  // The comparison reads the old target before SetTarget replaces it: moving out or staying takes
  // 0.4 seconds, moving in 0.2.
  distance.SetTarget(wanted, 0.0f, wanted >= distance.target ? 0.4f : 0.2f);
  distance.Update(dt);
  hand_->SetDistance(distance.value);
  // The up vector points from the focus back to the eye, so it turns with the camera.
  const TW3DVector upNow = EaseUp(up, Normalised(Sub(eye, CurrentGame().Camera().Focus())), 0.4f, dt);
  hand_->position = AlongRay(hand_, distance.value);
  AnimatedPose(kPoseTemple, &frame, hand_->position, upNow, bones, true);
}

// ---------------------------------------------------------------- totem and multiple pick-up

namespace {

// Where the hand grips a totem: 0.7 of its display height above its display
// object's place (without one, above the ground under it plus its height).
float TotemGripHeight(Object* totem) {
  float base = 0.0f;
  if (const DisplayObject* display = totem->GetDisplayObject(); display != nullptr) {
    base = display->matrix.t[1];
  } else {
    const float x = totem->position.x * 10.0f / 65536.0f;
    const float z = totem->position.z * 10.0f / 65536.0f;
    base = CurrentGame().LandDisplay().GroundHeight(x, z) + totem->position.height;
  }
  // With a base of 12 and a display height of 10, the grip is at 19.
  return totem->GetDisplayHeight() * 0.7f + base;
}

}  // namespace

void HandStateTotem::Enter() {
  frame = 0;
  InterfaceController* face = hand_->Interface();
  Object* totem = face != nullptr ? face->Pick().target : nullptr;
  if (totem != nullptr) {
    const float x = totem->position.x * 10.0f / 65536.0f;
    const float z = totem->position.z * 10.0f / 65536.0f;
    gripHeight = TotemGripHeight(totem);
    hand_->SetDistance(hand_->ObjectDistance(totem));
    hand_->position = TW3DVector{x, gripHeight, z};
  }
  // The pointer is held even when no totem was picked, and Leave releases it without a test, so
  // the two calls stay paired.
  CurrentGame().Control().HoldPointer(-1, -1);
}

void HandStateTotem::Leave() { CurrentGame().Control().ReleasePointer(); }

void HandStateTotem::Update(float, TW3DMatrix* bones) {
  InterfaceController* face = hand_->Interface();
  Object* totem = face != nullptr ? face->Pick().target : nullptr;
  float grip = 0.0f;
  if (totem != nullptr) {
    int32_t width = 0, height = 0;
    CurrentGame().Display().ScreenSize(&width, &height);
    float dy = static_cast<float>(hand_->previousY - hand_->pointerY);
    // The height test guards the division below, as the screen size starts at zero.
    if ((totem->flags & 0x10) != 0 && CurrentGame().Towns().TotemCanBeRaised(totem) && height > 0) {
      // Moving the pointer over the full screen height is worth three display heights. With a
      // display height of 10 on a screen 800 high, 40 pixels move the totem by 1.5.
      float move = dy * totem->GetDisplayHeight() * 3.0f / static_cast<float>(height);
      const float above = HandHeight(hand_);
      if (move < -above) move = -above;  // never below the ground
      CurrentGame().Control().SendTotemMove(totem, move);
    }
    // The grip follows the totem as it now stands.
    gripHeight = TotemGripHeight(totem);
    hand_->position.y = gripHeight;
    float sx = 0.0f, sy = 0.0f;
    // If the projection fails, the override point and the held pointer keep their earlier values.
    if (CurrentGame().Camera().ProjectToScreen(hand_->position, &sx, &sy)) {
      hand_->overrideX = static_cast<int32_t>(sx);
      hand_->overrideY = static_cast<int32_t>(sy);
      CurrentGame().Control().HoldPointer(static_cast<int32_t>(std::lround(sx)), static_cast<int32_t>(std::lround(sy)));
    }
    // The size only chooses how far the fingers close; GripPose treats 1.6 and above alike.
    // Without a totem it stays 0, the first frame of the grip.
    grip = CurrentGame().World().HoldKind(totem) == 1 ? 0.75f * totem->GetDisplayHeight() : totem->GetRadius();
  }
  GripPose(grip, bones);
}

void HandStateMultiPickUp::Enter() {
  InterfaceController* face = hand_->Interface();
  Object* thing = face != nullptr ? face->Pick().target : nullptr;
  if (thing != nullptr) {
    hand_->SetDistance(hand_->ObjectDistance(thing));
    // Sets x and z for the whole stay in this state; Update changes only the height.
    hand_->position = AlongRay(hand_, hand_->Distance());
    // The trail of the resource lifted: wood (the pots' kind 1) or food.
    StartMultiPickUpEffect(hand_->Status(), 0, thing->GetResourceKind() == 1 ? 2 : 0);
  }
  CurrentGame().Control().HoldPointer(-1, -1);
}

void HandStateMultiPickUp::Leave() {
  // Stops the trail whether or not Enter found a thing to start it for.
  StopMultiPickUpEffect(hand_->Status());
  CurrentGame().Control().ReleasePointer();
}

void HandStateMultiPickUp::UpdateHeldDisplay() {
  if (hand_->HeldObject() != nullptr) hand_->HeldObject()->UpdateDisplayNow(false);
}

void HandStateMultiPickUp::Update(float, TW3DMatrix* bones) {
  InterfaceController* face = hand_->Interface();
  Object* thing = face != nullptr ? face->Pick().target : nullptr;
  float grip = 0.0f;
  if (thing != nullptr) {
    // Recomputed from the ground each frame, so the height does not accumulate: ground at 5 and a
    // display height of 2 put the hand at 10.
    hand_->position.y = CurrentGame().LandDisplay().GroundHeight(hand_->position.x, hand_->position.z) +
                        thing->GetDisplayHeight() + 3.0f;
    grip = CurrentGame().World().HoldKind(thing) == 1 ? 0.75f * thing->GetDisplayHeight() : thing->GetRadius();
  }
  GripPose(grip, bones);
}

// ---------------------------------------------------------------- a requested animation

void HandStatePlayAnim::Update(float, TW3DMatrix* bones) {
  hand_->position = TW3DVector{static_cast<float>(hand_->requestedPoint[0]),
                               static_cast<float>(hand_->requestedPoint[1]),
                               static_cast<float>(hand_->requestedPoint[2])};
  hand_->PlaceAt(&hand_->world, hand_->position, TW3DVector{0.0f, 1.0f, 0.0f});
  HandBody* body = hand_->Body();
  const int32_t count = body != nullptr ? body->FrameCount(hand_->requestedAnimation) : 0;
  if (body != nullptr) {
    if (count > 0) {
      // The index is clamped, not wrapped as in AnimatedPose, because a requested animation plays
      // once.
      body->Sample(hand_->requestedAnimation, std::min(frame, count - 1), bones);
    } else {
      body->Rest(bones);
    }
    body->Compose(bones, hand_->world);
  } else {
    bones[0] = hand_->world;
  }
  hand_->overrideX = hand_->pointerX;
  hand_->overrideY = hand_->pointerY;
  // Advancing after the sample lets the starting frame be shown. With no body or an empty pose
  // count is 0, so a counter at 0 or above ends the request on this same update.
  frame += hand_->frameMs;
  if (frame >= count) hand_->ClearAnimationRequest();
}
