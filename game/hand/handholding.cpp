// The hand carrying something: holding (with the throw spring), the grain
// of a spell seed, and the tug at a rooted thing.
#include <algorithm>
#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/environment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/magic.h"
#include "game/hand/hand.h"
#include "game/hand/handstates.h"
#include "game/control/interfacecontroller.h"
#include "game/player/handops.h"
#include "game/player/playerworld.h"
#include "game/world/display/scaffolddisplay.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/object.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The lift under the hand and the grip animation by hold kind.
float LiftFor(CHand* hand, int32_t kind) {
  switch (kind) {
    case 1:
      return 0.2f;
    case 2:
      return kHandBaseSize * hand->SizeFactor();
    case 3:
    case 5:
    case 6:
    case 7:
      return std::max(hand->HeldRadius(), 1.9f);
    default:
      return 0.0f;
  }
}

// `gripScale` widens the grip (the tug holds a small thing 1.2 times wider).
void GripFor(CHand* hand, Object* held, int32_t kind, int32_t* animation, int32_t* frame, float gripScale = 1.0f) {
  HandBody* body = hand->Body();
  const float grip = (kind == 1 ? 0.75f * held->GetDisplayHeight() : held->GetRadius()) * gripScale;
  const float size = kHandBaseSize * hand->SizeFactor();
  auto frames = [&](int32_t number) { return body != nullptr ? body->FrameCount(number) : 0; };
  switch (kind) {
    case 1: {
      const float f = std::min(grip / (size * 1.2f), 1.0f);
      *animation = kPoseGripSmall;
      *frame = static_cast<int32_t>(static_cast<float>(frames(kPoseGripSmall)) * 0.5f * (1.0f - f));
      break;
    }
    case 2:
      *animation = kPoseCarry;
      *frame = frames(kPoseCarry) / 2;
      break;
    case 3:
    case 5:
    case 6:
    case 7: {
      const float f = std::min(grip / size, 1.0f);
      *animation = kind == 3 ? kPoseGripLarge : kPoseGrip;
      *frame = static_cast<int32_t>(static_cast<float>(frames(*animation) / 2) * f);
      break;
    }
    default:
      *animation = kPoseCarry;
      *frame = 0;
      break;
  }
}

void SamplePose(CHand* hand, int32_t animation, int32_t frame, TW3DMatrix* bones) {
  HandBody* body = hand->Body();
  if (body == nullptr) {
    bones[0] = hand->world;
    return;
  }
  if (body->FrameCount(animation) > 0) {
    body->Sample(animation, frame, bones);
  } else {
    body->Rest(bones);
  }
  body->Compose(bones, hand->world);
}

}  // namespace

// ---------------------------------------------------------------- holding

void HandStateHolding::Enter() {
  roll.Reset(0.0f);
  throwMode = false;
  velocity = TW3DVector{};
  frame = 0;
  hand_->Shared().offerCountdown = 0;
  hand_->Shared().holdingOffset = TW3DVector{};
  Object* held = hand_->HeldObject();
  if (held != nullptr) hand_->SetHeldRadius(held->GetDisplayHeight() * CurrentGame().World().HoldScale(held));
}

bool HandStateHolding::IsOfferingToCreature() const { return hand_->Shared().offerCountdown > 0; }

bool HandStateHolding::AllowsPushScroll() {
  InterfaceController* face = hand_->Interface();
  Object* under = face != nullptr ? face->Pick().target : nullptr;
  return under == nullptr || !CurrentGame().World().TakesHand(under);
}

void HandStateHolding::UpdateHeldDisplay() {
  Object* held = hand_->HeldObject();
  if (held == nullptr || CurrentGame().World().IsBeingThrown(held)) return;
  held->UpdateDisplayNow(false);
  // A held scaffold shows the building its plan would make on the land
  // under the hand.
  if (auto* scaffold = dynamic_cast<Scaffold*>(held); scaffold != nullptr)
    ScaffoldDisplay::DrawHeldGhost(*scaffold, hand_->Shared().landPoint,
                                   hand_->frameMs);
}

namespace {
constexpr int32_t kCreatureTakesFromHand = 15;  // the creature body's action kind
}  // namespace

void HandStateHolding::Update(float dt, TW3DMatrix* bones) {
  HoldingFrame f;
  f.held = hand_->HeldObject();
  InterfaceController* face = hand_->Interface();
  f.under = face != nullptr ? face->Pick().target : nullptr;
  f.body = hand_->CreatureBody();
  f.kind = hand_->HoldKind();
  // The spring's own place: the reach below places the hand on the
  // pointer's ray, which must not move the spring.
  const TW3DVector springAt = hand_->position;
  AimAtPointer(dt, &f);
  HandOverToCreature(&f);
  OfferToCreature(f);
  UpdateRoll(f.kind, dt);
  // 8: the lift.
  HandShared& shared = hand_->Shared();
  shared.worldPoint.y += shared.holdLift;
  f.point.y += f.lift;
  StepSpring(f, springAt, face);
  // 10: the offset and the motion record.
  shared.holdingOffset = TW3DVector{0.0f, -hand_->HeldRadius(), 0.0f};
  hand_->heldDisplayPosition = Add(hand_->position, shared.holdingOffset);
  if (throwMode) {
    hand_->Motion().velocity = velocity;
    hand_->Motion().spin = TW3DVector{};
  }
  // 11: nothing held.
  if (f.held == nullptr) {
    AnimatedPose(kPoseCarry, &frame, hand_->position, TW3DVector{0.0f, 1.0f, 0.0f}, bones, false);
    return;
  }
  CarryHeld(f, bones);
}

// 1 to 3: the hand's distance (to the creature's receiving point while
// offering or giving to it, else along the pointer), its lift, and the
// point it aims at (on a thing that takes the hand, or the reach along the
// pointer).
void HandStateHolding::AimAtPointer(float dt, HoldingFrame* f) {
  HandShared& shared = hand_->Shared();
  const bool offering = shared.offerCountdown > 300 || hand_->GivingTo() != nullptr;
  if (offering && f->body != nullptr) {
    f->receive = f->body->ReceivePoint(CurrentGame().Camera().Eye());
    hand_->SetDistance(Length(Sub(CurrentGame().Camera().Eye(), f->receive)));
  } else {
    hand_->SetDistance(hand_->ComputePointerDistance(false));
  }
  f->lift = f->held != nullptr ? LiftFor(hand_, f->kind) : 0.0f;
  if (f->held != nullptr && CurrentGame().World().WantsExtraLift(f->held))
    f->lift += 0.1f * f->held->GetDisplayHeight();
  shared.holdLift = 0.6f * f->lift;
  if (f->under != nullptr && CurrentGame().World().TakesHand(f->under)) {
    f->point = hand_->position;
    f->point.y = CurrentGame().LandDisplay().GroundHeight(f->point.x, f->point.z) + f->under->GetDisplayHeight();
  } else {
    int32_t pose = 0;
    HandStateNormal::ComputeReach(hand_, dt, GetRoll(), &f->point, &f->up, &pose, false,
                                  f->kind == 2 || hand_->Creature() != nullptr);
    shared.worldPoint = f->point;
    AdjustPoint(&f->point);
    f->point.y += GetExtraLift();
  }
}

// 4: handing over to a creature that is taking the thing: within half a
// second of the moment it takes it, the point is drawn to the receiving
// point and lowered by the held radius, meeting it at that moment.
void HandStateHolding::HandOverToCreature(HoldingFrame* f) {
  if (hand_->GivingTo() == nullptr || f->body == nullptr || f->body->CurrentActionKind() != kCreatureTakesFromHand)
    return;
  const float m = std::fabs(f->body->MillisecondsFromHandOver(CurrentGame().Display().TurnFraction()));
  if (m >= 500.0f) return;
  const float k = 0.002f * m;
  const TW3DVector& r = f->receive;
  f->point = TW3DVector{r.x + (f->point.x - r.x) * k, r.y + (f->point.y - r.y) * k, r.z + (f->point.z - r.z) * k};
  f->point.y -= (1.0f - k) * hand_->HeldRadius();
}

// 5: the creature offer countdown, restarted while the hand is over a
// creature that accepts the thing; 6: a creature given to that stands too
// far from the hand is told so, every such frame.
void HandStateHolding::OfferToCreature(const HoldingFrame& f) {
  HandShared& shared = hand_->Shared();
  if (f.under != nullptr && CurrentGame().Creatures().CreatureBody(f.under) != nullptr && f.held != nullptr &&
      CurrentGame().Creatures().CreatureAccepts(f.under, f.held)) {
    hand_->SetCreature(f.under, CurrentGame().Creatures().CreatureBody(f.under));
    shared.offerCountdown = 1100;
  } else if (shared.offerCountdown > 0 && hand_->GivingTo() == nullptr) {
    shared.offerCountdown -= hand_->frameMs;
    if (shared.offerCountdown < 0) {
      shared.offerCountdown = 0;
      hand_->SetCreature(nullptr, nullptr);
    }
  }
  if (hand_->GivingTo() != nullptr && f.body != nullptr && hand_->CreatureBody() == f.body &&
      Length(Sub(f.receive, hand_->position)) > 15.0f * f.body->Radius()) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendCommandWithThing(kCmdCreatureGiveFar, HeapOffsetOf(hand_->GivingTo()));
  }
}

// 7: the roll: turned palm up (by the hold kind) while offering or giving,
// level otherwise.
void HandStateHolding::UpdateRoll(int32_t kind, float dt) {
  float rollTarget = roll.target;
  if (hand_->Shared().offerCountdown >= 300 || hand_->GivingTo() != nullptr) {
    if (kind == 1) rollTarget = hand_->IsMirrored() ? -kPi : kPi;
    if (kind >= 5 && kind <= 7) rollTarget = hand_->IsMirrored() ? -kPi / 2.0f : kPi / 2.0f;
  } else {
    rollTarget = 0.0f;
  }
  if (rollTarget != roll.target) roll.SetTarget(rollTarget, 0.0f, 0.4f);
  roll.Update(dt);
}

// 9: the spring and the throw: in throw mode the hand follows the point
// through the stiff spring in 10 ms steps from where the spring stood;
// otherwise it takes the point, and the throw starts once the controller
// shows the throw (never for a spell seed).
void HandStateHolding::StepSpring(const HoldingFrame& f, const TW3DVector& springAt, InterfaceController* face) {
  stepTime += static_cast<uint32_t>(hand_->frameMs);
  const bool seed = f.held != nullptr && CurrentGame().Magic().IsSpellSeed(f.held);
  if (throwMode && !seed) {
    hand_->position = springAt;
    do {
      steppedTime += 10;
      const TW3DVector d = Sub(f.point, hand_->position);
      velocity = Add(velocity, Scale(Sub(Scale(d, 260.0f), Scale(velocity, 40.0f)), 0.01f));
      const float speed = Length(velocity);
      if (speed > 124.0f) velocity = Scale(velocity, std::nextafter(124.0f, 0.0f) / speed);
      fastest = std::max(fastest, Length(velocity));
      hand_->position = Add(hand_->position, Scale(velocity, 0.01f));
    } while (steppedTime < stepTime);
    return;
  }
  hand_->position = f.point;
  if (face != nullptr && face->PointerStateNow() == kPtrInThrow && !seed) {
    throwMode = true;
    velocity = TW3DVector{};
    // The stepped time starts level: a long hold runs no burst of steps.
    steppedTime = stepTime;
  }
}

// 12 to 15: the held thing's turn with the lag, the hand's grip offset, the
// thing's carry matrix turned by its own heading (its angles go with the
// motion record: second, first, third) and the hand's grip pose.
void HandStateHolding::CarryHeld(const HoldingFrame& f, TW3DMatrix* bones) {
  const float ax = std::clamp(hand_->smoothedX - static_cast<float>(hand_->pointerX), -80.0f, 80.0f) * 0.0037500001f;
  const float ay = std::clamp(static_cast<float>(hand_->pointerY) - hand_->smoothedY, -80.0f, 80.0f) * 0.0037500001f;
  const TW3DVector eye = CurrentGame().Camera().Eye();
  hand_->SetDistance(Length(Sub(hand_->position, eye)));
  TW3DVector axis = Sub(eye, hand_->position);
  const float length = Length(axis);
  axis = length > 0.0f ? Scale(axis, 1.0f / length) : TW3DVector{0.0f, 0.0f, 1.0f};
  TW3DMatrix turn{};
  turn.SetAxisAngle(axis, GetRoll() + roll.value + ax);
  TW3DVector across{axis.z, 0.0f, -axis.x};
  const float acrossLength = Length(across);
  across = acrossLength > 0.0f ? Scale(across, 1.0f / acrossLength) : TW3DVector{1.0f, 0.0f, 0.0f};
  TW3DMatrix tilt{};
  tilt.SetAxisAngle(across, ay);
  turn.MultiplyRotation(tilt);
  const TW3DVector up{turn.m[3], turn.m[4], turn.m[5]};
  int32_t animation = 0, gripFrame = 0;
  GripFor(hand_, f.held, f.kind, &animation, &gripFrame);
  if (f.kind != 2) {
    TW3DVector offset{turn.m[3] * -hand_->HeldRadius(), turn.m[4] * -hand_->HeldRadius(),
                      turn.m[5] * -hand_->HeldRadius()};
    hand_->Shared().holdingOffset = offset;
    hand_->heldDisplayPosition = Add(hand_->position, offset);
  } else {
    hand_->heldDisplayPosition = hand_->position;
  }
  TW3DMatrix carry{};
  hand_->BuildCarryMatrix(&carry, hand_->position, up);
  TW3DMatrix heading{};
  heading.SetAxisAngle(TW3DVector{0.0f, 1.0f, 0.0f}, f.held->GetAngle());
  carry.PreMultiply(heading);
  carry.NormaliseRows();
  float first = 0.0f, second = 0.0f, third = 0.0f;
  carry.GetEulerAngles(first, second, third);
  hand_->Motion().angles = TW3DVector{second, first, third};
  hand_->Motion().aim = Add(hand_->heldDisplayPosition, Scale(velocity, 0.2f));
  hand_->PlaceAt(&hand_->world, hand_->position, up);
  SamplePose(hand_, animation, gripFrame, bones);
  hand_->overrideX = hand_->pointerX;
  hand_->overrideY = hand_->pointerY;
}

// ---------------------------------------------------------------- grain

HandStateGrain::HandStateGrain(CHand* hand) : HandStateHolding(hand) {
  const float pairs[4][2] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) knots_[i] = CubicSplineKnot{pairs[i][0], pairs[i][1], 0.0f};
  CubicSpline::Prepare(knots_, 4, 0.0f, 0.0f);
}

float HandStateGrain::ShakeCurve(float t) const {
  int32_t low = 0, high = 3;
  while (high - low > 1) {
    const int32_t middle = (low + high) / 2;
    if (knots_[middle].x > t) {
      high = middle;
    } else {
      low = middle;
    }
  }
  const float h = knots_[high].x - knots_[low].x;
  if (h == 0.0f) return t;
  const float a = (knots_[high].x - t) / h;
  const float b = (t - knots_[low].x) / h;
  return a * knots_[low].y + b * knots_[high].y +
         ((a * a * a - a) * knots_[low].y2 + (b * b * b - b) * knots_[high].y2) * (h * h) / 6.0f;
}

void HandStateGrain::Enter() {
  HandStateHolding::Enter();
  lastMove_ = tracker_ = TW3DVector{};
  sideways_ = turnRate_ = 0.0f;
  lastPoint_ = hand_->position;
  StopGrainShake();
}

void HandStateGrain::Leave() {
  active_ = false;
  target_ = nullptr;
}

float HandStateGrain::GetRoll() { return previousRoll_ + (roll_ - previousRoll_) * CurrentGame().Display().TurnFraction(); }
float HandStateGrain::GetExtraLift() {
  return previousLift_ + (lift_ - previousLift_) * CurrentGame().Display().TurnFraction();
}

void HandStateGrain::AdjustPoint(TW3DVector* point) {
  if (target_ != nullptr) {
    HandCreatureBody* body = CurrentGame().Creatures().CreatureBody(target_);
    if (body != nullptr) *point = body->ReceivePoint(CurrentGame().Camera().Eye());
  } else if (anchored_) {
    *point = anchor_;
  }
}

void HandStateGrain::StartGrainShake(bool anchor, float duration, float liftAmplitude, float rollAmplitude,
                                     int32_t repeat) {
  repeat_ = repeat;
  duration_ = duration > 0.0f ? duration : 1.0f;
  liftAmplitude_ = liftAmplitude;
  rollAmplitude_ = rollAmplitude;
  t_ = 0.0f;
  active_ = true;
  anchored_ = anchor;
  anchor_ = hand_->position;
}

void HandStateGrain::StartGrainShakeOnTarget(GameThing* target, float duration, float liftAmplitude,
                                             float rollAmplitude, int32_t repeat) {
  target_ = target;
  StartGrainShake(true, duration, liftAmplitude, rollAmplitude, repeat);
}

void HandStateGrain::StopGrainShake() {
  target_ = nullptr;
  anchored_ = false;
  roll_ = lift_ = 0.0f;
  active_ = false;
}

void HandStateGrain::GrainProcessTurn(float seconds) {
  previousRoll_ = roll_;
  previousLift_ = lift_;
  if (target_ != nullptr && target_->IsActive() == 0) target_ = nullptr;
  if (!active_) return;
  t_ += seconds / duration_;
  if (t_ > 1.0f) {
    if (repeat_ == 1) {
      t_ = 0.0f;
    } else {
      StopGrainShake();
      return;
    }
  }
  const float y = ShakeCurve(t_);
  lift_ = y * liftAmplitude_;
  roll_ = y * rollAmplitude_;
}

void HandStateGrain::Update(float dt, TW3DMatrix* bones) {
  if (hand_->HeldObject() == nullptr) return;
  HandStateHolding::Update(dt, bones);
  HandMotionRecord& motion = hand_->Motion();
  motion.aim = hand_->position;
  if (dt <= 0.0f) return;
  const TW3DVector move = Sub(hand_->position, lastPoint_);
  const TW3DVector frameVelocity = Scale(move, 1.0f / dt);
  const float first = -10.0f * std::log(1.0f - 0.8f);
  const float second = -10.0f * std::log(1.0f - 0.2f);
  const float k = 1.0f - std::exp(-dt * first);
  tracker_ = Add(tracker_, Scale(Sub(frameVelocity, tracker_), k));
  motion.velocity = tracker_;
  const float lastLength = std::sqrt(lastMove_.x * lastMove_.x + lastMove_.z * lastMove_.z);
  const float newLength = std::sqrt(move.x * move.x + move.z * move.z);
  float turn = 0.0f, across = 0.0f;
  if (lastLength > 0.0001f && newLength > 0.0001f) {
    const float a0 = std::atan2(lastMove_.x, lastMove_.z);
    float delta = std::atan2(move.x, move.z) - a0;
    while (delta > kPi) delta -= 2.0f * kPi;
    while (delta < -kPi) delta += 2.0f * kPi;
    turn = delta / dt;
    across = (lastMove_.x * move.z - lastMove_.z * move.x) / newLength / (dt * dt);
  }
  const float k2 = 1.0f - std::exp(-dt * second);
  turnRate_ += (turn - turnRate_) * k2;
  sideways_ += (across - sideways_) * k2;
  const float speed = Length(tracker_);
  motion.spin = TW3DVector{turnRate_, speed > 0.0001f ? -sideways_ / speed : 0.0f, 0.0f};
  lastMove_ = move;
  lastPoint_ = hand_->position;
}

// ---------------------------------------------------------------- tug

namespace {

TW3DMatrix FromDisplay(const DisplayMatrix& d) {
  TW3DMatrix m{};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m.m[row * 3 + column] = d.row[row][column];
  for (int k = 0; k < 3; ++k) m.m[9 + k] = d.t[k];
  return m;
}

void ToDisplay(const TW3DMatrix& m, DisplayMatrix* d) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) d->row[row][column] = m.m[row * 3 + column];
  for (int k = 0; k < 3; ++k) d->t[k] = m.m[9 + k];
}

TW3DVector Row(const TW3DMatrix& m, int row) { return TW3DVector{m.m[row * 3], m.m[row * 3 + 1], m.m[row * 3 + 2]}; }
void SetRow(TW3DMatrix* m, int row, const TW3DVector& v) {
  m->m[row * 3] = v.x, m->m[row * 3 + 1] = v.y, m->m[row * 3 + 2] = v.z;
}
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return TW3DVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// `v` turned by `angle` about the unit `axis` (right-handed).
TW3DVector Turn(const TW3DVector& v, const TW3DVector& axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const TW3DVector across = Cross(axis, v);
  const float along = Dot(axis, v) * (1.0f - c);
  return TW3DVector{v.x * c + across.x * s + axis.x * along, v.y * c + across.y * s + axis.y * along,
                    v.z * c + across.z * s + axis.z * along};
}
TW3DVector UnitOr(const TW3DVector& v, const TW3DVector& fallback) {
  const float length = Length(v);
  return length > 0.0f ? Scale(v, 1.0f / length) : fallback;
}

// A thing of this physics material neither leans nor stretches.
constexpr int32_t kRigidMaterial = 3;

}  // namespace

void HandStateTug::Enter() {
  Object* held = hand_->HeldObject();
  DisplayObject* display = held != nullptr ? held->GetDisplayObject() : nullptr;
  if (display != nullptr) {
    // From where the thing stands; the lean is shown on this machine only.
    DisplayMatrix placed;
    held->BuildDisplayMatrix(&placed);
    display->ShowInHand(placed);
    working = FromDisplay(placed);
    hand_->heldDisplayPosition = TW3DVector{placed.t[0], placed.t[1], placed.t[2]};
  } else {
    working.SetIdentity();
    working.m[9] = hand_->position.x, working.m[10] = hand_->position.y, working.m[11] = hand_->position.z;
    hand_->heldDisplayPosition = hand_->position;
  }
  ready = working;
  matrixReady = false;
  // The pull plane: through the grab point, facing the pointer's ray.
  planePoint = hand_->position;
  planeNormal =
      CurrentGame().Camera().PointerRay(static_cast<float>(hand_->pointerX), static_cast<float>(hand_->pointerY));
  if (held != nullptr)
    hand_->SetHeldRadius(std::max(held->GetDisplayHeight() * CurrentGame().World().HoldScale(held),
                                  kHandBaseSize * hand_->SizeFactor() * 0.3f));
  settling = true;
  hand_->tugAngularVelocity = TW3DVector{};
  stretch.Reset(1.0f);
}

void HandStateTug::UpdateHeldDisplay() {
  Object* held = hand_->HeldObject();
  if (held != nullptr) held->UpdateDisplayNow(false);
}

void HandStateTug::Update(float dt, TW3DMatrix* bones) {
  Object* held = hand_->HeldObject();
  // Still settling into the pose: steps 1 to 7 wait for the blend's end.
  if (settling && hand_->blendTimer >= kHandBlendTime) settling = false;
  if (!settling && held != nullptr) {
    // 1: the hand on the pull plane.
    const TW3DVector eye = CurrentGame().Camera().Eye();
    const TW3DVector ray =
        CurrentGame().Camera().PointerRay(static_cast<float>(hand_->pointerX), static_cast<float>(hand_->pointerY));
    const float facing = Dot(ray, planeNormal);
    if (std::fabs(facing) > 1e-6f) hand_->position = Add(eye, Scale(ray, Dot(Sub(planePoint, eye), planeNormal) / facing));
    // 2: the anchor at the thing's top, along its up axis.
    const float radius = std::max(hand_->HeldRadius(), 0.001f);
    const TW3DVector axisUp = UnitOr(Row(working, 1), TW3DVector{0.0f, 1.0f, 0.0f});
    const TW3DVector anchor = Add(TW3DVector{working.m[9], working.m[10], working.m[11]}, Scale(axisUp, radius));
    // 3: the pull, no stronger than the hand.
    const TW3DVector reach = Sub(hand_->position, anchor);
    TW3DVector pull = Scale(reach, 1000.0f);
    const float strength = (hand_->morph[2] + 1.0f) * 600000.0f;
    const float pullLength = Length(pull);
    if (pullLength >= strength && pullLength > 0.0f) pull = Scale(pull, strength / pullLength);
    // 4: the weight and the stretch.
    const float mass = held->GetMass();
    const float weight = mass * 9.81f;
    stretch.SetTarget(std::min((Length(reach) + radius) / radius, 1.3f), 0.0f, 0.3f);
    stretch.Update(dt);
    // 5: pulled loose when the pull beats the weight: the hand carries it
    // from the next frame (a thing that cannot come loose lets go at once).
    if (CurrentGame().Environment().CanBeUprooted(held)) {
      if (strength >= weight && Length(pull) > mass) {
        if ((held->mapFlags & kHandFlagFlying) == 0) CurrentGame().Control().SendUproot(held);
        hand_->SetTug(false);
        if (held->AsLiving() != nullptr) CHand::SetReleaseMarker(1);
      }
    } else {
      hand_->SetTug(false);
    }
    // 6: the lean: the pull's torque about the thing's place turns it,
    // damped by the square of its rate.
    const bool rigid = held->IsPhysical() == kRigidMaterial;
    const TW3DVector lever = Sub(anchor, hand_->heldDisplayPosition);
    const TW3DVector torque = rigid ? TW3DVector{} : Scale(Cross(pull, lever), 0.001f);
    TW3DVector& w = hand_->tugAngularVelocity;
    const float rate = Length(w);
    w = Add(w, Scale(Sub(torque, Scale(w, 4.0f * rate)), dt));
    const float turnRate = Length(w);
    if (turnRate > 0.0f) {
      const TW3DVector axis = Scale(w, 1.0f / turnRate);
      for (int row = 0; row < 3; ++row) SetRow(&working, row, Turn(Row(working, row), axis, turnRate * dt));
    }
    // 7: the leaned matrix, stretched along the thing's up axis, shown on
    // its display; kept ready for the copy after the turn's updates.
    ready = working;
    if (!rigid) SetRow(&ready, 1, Scale(Row(working, 1), stretch.value));
    matrixReady = true;
    if (DisplayObject* display = held->GetDisplayObject(); display != nullptr) {
      DisplayMatrix shown;
      ToDisplay(ready, &shown);
      display->ShowInHand(shown);
    }
  }
  // 8: the grip, the hand standing along the thing's up axis.
  int32_t animation = 0, frame = 0;
  if (held != nullptr) GripFor(hand_, held, hand_->HoldKind(), &animation, &frame, hand_->HoldKind() == 1 ? 1.2f : 1.0f);
  hand_->PlaceAt(&hand_->world, hand_->position, UnitOr(Row(working, 1), TW3DVector{0.0f, 1.0f, 0.0f}));
  SamplePose(hand_, animation, frame, bones);
  hand_->overrideX = hand_->pointerX;
  hand_->overrideY = hand_->pointerY;
}
