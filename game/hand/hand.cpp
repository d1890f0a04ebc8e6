/*
 * Runs the player's hand: what it holds, which state it is in, how it is posed and drawn, and how
 * it is saved. Each frame Update reads the pointer, lets ChooseHandState and FilterHandState
 * settle the state, has that state's object fill the bones, then blends them and renders the
 * picture. TakeObject, StartPluck and ReleaseHeldObject change held_ and tug_ but not the state,
 * which follows at the next Update. The states and the hand exchange points through shared_, and
 * world is the first bone's matrix. ProcessTurn drops things that have died, and AfterLoad must
 * follow a reading Archive to rebuild what the record does not carry.
 */
#include "game/hand/hand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/towns.h"
#include "game/hand/handstates.h"
#include "game/particles/display/drawing.h"
#include "game/particles/interface.h"
#include "game/control/interfacecontroller.h"
#include "game/player/handrecord.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/playerworld.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/effects/hand_image.h"
#include "twfile/tw_file.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// One marker for the whole program, not one per hand. ReleaseHeldObject sets it to 2, and other
// code reads or changes it through the static accessors.
int32_t g_releaseMarker = 0;
// Holds the text of the last failed load or save. A success does not empty it, so read it only
// after a 0 return.
std::string g_lastError;

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return TW3DVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
TW3DVector Normalised(const TW3DVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction. Returning straight up avoids a division by zero and still
  // gives the matrix builders a unit row.
  if (length <= 0.0f) return TW3DVector{0.0f, 1.0f, 0.0f};
  return TW3DVector{v.x / length, v.y / length, v.z / length};
}
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

CommandVector ToCommandVector(const TW3DVector& v) { return CommandVector{v.x, v.y, v.z}; }

// This machine's view is in the temple (or falling into it).
bool InsideTemple() { return CurrentGame().Rooms().TempleState() != 0; }

// The held display's two settings as 1 or 0, and their override.
void ReadSettings(const DisplayObject* display, int32_t out[2]) {
  out[0] = (display->flags & kHeldDisplayFirstSetting) != 0 ? 1 : 0;
  out[1] = (display->flags & kHeldDisplaySecondSetting) != 0 ? 1 : 0;
}
void WriteSetting(DisplayObject* display, uint32_t bit, int32_t on) {
  if (on != 0) {
    display->flags |= bit;
  } else {
    display->flags &= ~bit;
  }
}

// A matrix from three rows, then scaled by `scale` (row-wise: scale x rotation).
void Compose(TW3DMatrix* out, const TW3DMatrix& scale, const TW3DVector& r0, const TW3DVector& r1,
             const TW3DVector& r2, const TW3DVector& at) {
  TW3DMatrix rotation{};
  rotation.m[0] = r0.x, rotation.m[1] = r0.y, rotation.m[2] = r0.z;
  rotation.m[3] = r1.x, rotation.m[4] = r1.y, rotation.m[5] = r1.z;
  rotation.m[6] = r2.x, rotation.m[7] = r2.y, rotation.m[8] = r2.z;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += scale.m[row * 3 + k] * rotation.m[k * 3 + column];
      out->m[row * 3 + column] = sum;
    }
  // The place is written after the product and is not scaled, so the hand's size and mirroring
  // leave its position alone.
  out->m[9] = at.x, out->m[10] = at.y, out->m[11] = at.z;
}

}  // namespace

int32_t CHand::ReleaseMarker() { return g_releaseMarker; }
void CHand::SetReleaseMarker(int32_t value) { g_releaseMarker = value; }
const std::string& CHand::LastError() { return g_lastError; }

CHand::CHand(const TW3DVector& start, InterfaceController* face, HandBody* body) : face_(face), body_(body) {
  position = start;
  states_[kHandInvisible] = std::make_unique<HandStateInvisible>(this);
  states_[kHandNormal] = std::make_unique<HandStateNormal>(this);
  states_[kHandCamera] = std::make_unique<HandStateCamera>(this);
  states_[kHandTug] = std::make_unique<HandStateTug>(this);
  states_[kHandHolding] = std::make_unique<HandStateHolding>(this);
  states_[kHandTotem] = std::make_unique<HandStateTotem>(this);
  states_[kHandMultiPickUp] = std::make_unique<HandStateMultiPickUp>(this);
  states_[kHandCreature] = std::make_unique<HandStateCreature>(this);
  states_[kHandGrain] = std::make_unique<HandStateGrain>(this);
  states_[kHandPlayAnim] = std::make_unique<HandStatePlayAnim>(this);
  states_[kHandCitadel] = std::make_unique<HandStateCitadel>(this);
  effects_.reset(CurrentGame().ParticleDrawing().CreateHandEffects());
  effectMatrix_.SetIdentity();
  // A missing body, or one that reports no bones, still gets one matrix, because bones[0] is what
  // world is copied from.
  const int32_t boneCount = body_ != nullptr ? std::max<int32_t>(1, body_->BoneCount()) : 1;
  TW3DMatrix identity{};
  identity.SetIdentity();
  bones.assign(static_cast<size_t>(boneCount), identity);
  savedBones = bones;
  world.SetIdentity();
  SetScale(1.0f);
  shared_ = HandShared{};
  // All three points begin at the start position, so a blend has no stray point to travel from.
  shared_.target = shared_.shown = shared_.previous = position;
  // Entered last, when the bones, scale and shared points are all set.
  states_[stateIndex_]->Enter();
}

// effect_ is a raw pointer owned by the hand, so it needs an explicit delete; the states are freed
// by their own smart pointers.
CHand::~CHand() { DeleteEffect(); }

GInterfaceStatus* CHand::Status() const { return face_ != nullptr ? face_->Status() : nullptr; }
HandStateHolding* CHand::Holding() { return static_cast<HandStateHolding*>(states_[kHandHolding].get()); }
HandStateGrain* CHand::GetGrainState() { return static_cast<HandStateGrain*>(states_[kHandGrain].get()); }

bool CHand::InThrowMode() const {
  // The flag lives in the holding state's object, which exists in every state, so the current
  // state is tested first.
  return stateIndex_ == kHandHolding && static_cast<HandStateHolding*>(states_[kHandHolding].get())->throwMode;
}

void CHand::ClearThrowMode() {
  if (stateIndex_ == kHandHolding) Holding()->throwMode = false;
}

void CHand::CopyTugMatrix() {
  // Does nothing until the tug state has a matrix ready and the held thing has a display object,
  // so it can be called at any time.
  if (stateIndex_ != kHandTug || held_ == nullptr) return;
  auto* tug = static_cast<HandStateTug*>(states_[kHandTug].get());
  DisplayObject* display = held_->GetDisplayObject();
  if (!tug->matrixReady || display == nullptr) return;
  // Shown leaned on this machine only: the thing's own matrix is the turn's.
  DisplayMatrix shown;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) shown.row[row][column] = tug->ready.m[row * 3 + column];
  // The flat matrix has its three rows in m[0] to m[8] and its place in m[9] to m[11].
  for (int k = 0; k < 3; ++k) shown.t[k] = tug->ready.m[9 + k];
  display->ShowInHand(shown);
}

void CHand::UpdateHeldDisplay() {
  // While the front end has the pointer or the interface is disabled, the held thing's display is
  // left as it was last set.
  if (CurrentGame().Control().FrontEndHoldsPointer() || (face_ != nullptr && !face_->IsEnabled())) return;
  if (stateIndex_ == kHandTug || stateIndex_ == kHandHolding || stateIndex_ == kHandMultiPickUp ||
      stateIndex_ == kHandGrain)
    states_[stateIndex_]->UpdateHeldDisplay();
}

// ---------------------------------------------------------------- size and distance

void CHand::SetScale(float value) {
  // Out-of-range sizes are clamped, not refused: 0 becomes 0.05 and 5 becomes 2.
  scale_ = std::clamp(value, 0.05f, 2.0f);
  displayScale_ = kHandBaseSize / kHandBaseSize * sizeFactor_ * scale_;
}

void CHand::SetDistance(float d) {
  if (d >= maxDistance_) {
    distance_ = maxDistance_;
  } else if (d <= 2.0f) {
    distance_ = 2.0f;
  } else {
    distance_ = d;
  }
  // Between 10 and 150 the factor is 1. Nearer, the hand shrinks more slowly than the distance
  // does: at 5 it is 0.5 to the power 0.8, about 0.57.
  sizeFactor_ = distance_ >= 10.0f ? 1.0f : std::pow(distance_ / 10.0f, 0.8f);
  // Far away the hand grows almost in step with the distance, so it stays visible, with a slow
  // reduction on top. At 300 that is (1 - 150 / 1650 * 0.3) * 2, about 1.95.
  if (distance_ > 150.0f) sizeFactor_ *= (1.0f - (distance_ - 150.0f) / 1650.0f * 0.3f) * (distance_ / 150.0f);
}

// Gives the distance from the camera's eye to the land under the pointer, held between 2 and
// maxDistance_. As a side effect a land hit also updates the shared land and world points; a miss
// leaves them at their last values.
float CHand::ComputePointerDistance(bool subtractSize) {
  const TW3DVector eye = CurrentGame().Camera().Eye();
  TW3DVector land{};
  float d;
  // A land point the map's whole units cannot hold (a camera far off, or not
  // a number while it settles) counts as no land point at all.
  const auto inMapUnits = [](float v) {
    const float units = v * 65536.0f * 0.1f;
    // The bound stays under 2147483647 because the casts below are undefined for a float that does
    // not fit in 32 bits. It admits coordinates up to about 305175. Not-a-number fails both
    // comparisons.
    return units > -2.0e9f && units < 2.0e9f;
  };
  if (CurrentGame().Camera().ScreenToLand(static_cast<float>(pointerX), static_cast<float>(pointerY), &land) &&
      inMapUnits(land.x) &&
      inMapUnits(land.z)) {
    // The point as the map holds it: whole map units, the ground's height.
    land.x = static_cast<float>(static_cast<int32_t>(land.x * 65536.0f * 0.1f)) / 65536.0f * 10.0f;
    // Ten units are 65536 map units, so 1.0 is 6553.6, is cut to 6553 and comes back as about
    // 0.9999.
    land.z = static_cast<float>(static_cast<int32_t>(land.z * 65536.0f * 0.1f)) / 65536.0f * 10.0f;
    // The height is read after x and z are snapped, so it belongs to the point that is stored.
    land.y = CurrentGame().LandDisplay().GroundHeight(land.x, land.z);
    shared_.worldPoint = shared_.landPoint = land;
    d = Length(Sub(land, eye));
    // Brings the hand nearer by its own drawn size, except where the ground is lower than 0.1.
    if (subtractSize && land.y >= 0.1f) d -= kHandBaseSize * sizeFactor_ * scale_;
  } else {
    // With no land under the pointer the distance comes from where the hand already is, so it does
    // not jump when the pointer leaves the ground.
    TW3DVector point = position;
    if (stateIndex_ == kHandHolding && Holding()->throwMode) {
      const TW3DVector toward = Sub(point, eye);
      const float length = Length(toward);
      if (length > maxDistance_) {
        const float k = maxDistance_ / length;
        point = TW3DVector{eye.x + toward.x * k, eye.y + toward.y * k, eye.z + toward.z * k};
      }
    }
    d = Length(Sub(point, eye));
  }
  return std::clamp(d, 2.0f, maxDistance_);
}

float CHand::ObjectDistance(Object* object) {
  const TW3DVector eye = CurrentGame().Camera().Eye();
  // Map positions are integers with 65536 units to 10 world units, and the object's height counts
  // from the ground below it.
  const float x = object->position.x * 10.0f / 65536.0f;
  const float z = object->position.z * 10.0f / 65536.0f;
  const TW3DVector point{x, CurrentGame().LandDisplay().GroundHeight(x, z) + object->position.height, z};
  float d = Length(Sub(point, eye));
  // Measures to the object's surface, not its centre. The result is not clamped and can be
  // negative when the eye is within the radius.
  if (object->HasDisplayObject() != 0) d -= object->GetRadius();
  return d;
}

// ---------------------------------------------------------------- showing

void CHand::Show(bool force) {
  if (body_ != nullptr) body_->SwitchLight(true);
  // The lock must be lifted before the test below, or a forced show would still be refused. After
  // Hide(true), Show(false) leaves the hand hidden.
  if (force) lockedHidden_ = false;
  if (hidden_ && !lockedHidden_) {
    CurrentGame().Control().SetPlainCursor();
    CurrentGame().Control().FrontEndPointer(false);
    hidden_ = false;
  }
}

void CHand::Hide(bool lock) {
  if (body_ != nullptr) body_->SwitchLight(false);
  if (lock) lockedHidden_ = true;
  if (!hidden_) {
    if (!pointerOff_) CurrentGame().Control().FrontEndPointer(true);
    hidden_ = true;
  }
}

void CHand::SetInfluenceFlag(int32_t flag) {
  // Update calls this each frame, so the morph is rebuilt only when the flag really changes.
  const bool changed = flag != influence_;
  influence_ = flag;
  if (changed) RebuildMorph();
}

void CHand::RebuildMorph() {
  // Remembers the values the body was built with. UpdateMorph compares against them, and its exact
  // float comparison works because these are plain copies.
  for (int i = 0; i < 3; ++i) builtMorph_[i] = morph[i];
  builtInfluence_ = influence_;
  if (body_ != nullptr) body_->RebuildMorph(morph, influence_);
}

void CHand::UpdateMorph() {
  if (morph[0] != builtMorph_[0] || morph[1] != builtMorph_[1] || morph[2] != builtMorph_[2]) RebuildMorph();
}

void CHand::Mirror() {
  // The flag and the winding must flip together: the flag negates the x scale in BuildScaleMatrix,
  // which turns the triangles over, and the reversed winding turns them back.
  mirrored_ = !mirrored_;
  if (body_ != nullptr) body_->MirrorWinding();
}

void CHand::SetHandedness(int32_t networkPlayer) {
  int32_t orientation = 0;
  // Orientation 0 asks for a mirrored hand and 1 for a plain one. After the flip the two values
  // differ, so a repeated call changes nothing; an unknown orientation leaves the hand alone.
  if (CurrentGame().Control().HandOrientation(networkPlayer, &orientation) && orientation == (mirrored_ ? 1 : 0))
    Mirror();
}

// ---------------------------------------------------------------- matrices

void CHand::BuildScaleMatrix(TW3DMatrix* out) {
  // Worked out again here because SetDistance changes sizeFactor_ without touching displayScale_.
  displayScale_ = kHandBaseSize / kHandBaseSize * sizeFactor_ * scale_;
  std::memset(out->m, 0, sizeof(out->m));
  out->m[0] = mirrored_ ? -displayScale_ : displayScale_;
  out->m[4] = displayScale_;
  out->m[8] = displayScale_;
}

void CHand::PlaceAt(TW3DMatrix* out, const TW3DVector& point, const TW3DVector& v) {
  // Recording the point as the target is what makes BlendPose move the shown point there.
  // BuildCarryMatrix leaves the target alone.
  shared_.target = point;
  TW3DMatrix scale;
  BuildScaleMatrix(&scale);
  // v must be a unit vector, since only r0 is normalised. With heading 0 and v straight up, w is
  // (0, 0, 1) and the rows are (-1, 0, 0), (0, 0, -1) and (0, -1, 0).
  const TW3DVector w{std::sin(heading + kPi), 0.0f, -std::cos(heading + kPi)};
  const TW3DVector r0 = Normalised(Cross(w, v));
  const TW3DVector r1 = Cross(r0, v);
  const TW3DVector r2{-v.x, -v.y, -v.z};
  Compose(out, scale, r0, r1, r2, point);
}

void CHand::BuildCarryMatrix(TW3DMatrix* out, const TW3DVector& point, const TW3DVector& v) {
  TW3DMatrix scale;
  BuildScaleMatrix(&scale);
  const TW3DVector w{std::sin(heading + kPi), 0.0f, -std::cos(heading + kPi)};
  const TW3DVector r0 = Normalised(Cross(w, v));
  TW3DVector r2 = Cross(v, r0);
  // The plain hand has its third row negated to keep the rows right-handed. The mirrored hand
  // keeps the sign, because its negative x scale already supplies the flip, so a carried hand
  // keeps the same handedness on both sides.
  if (!mirrored_) r2 = TW3DVector{-r2.x, -r2.y, -r2.z};
  Compose(out, scale, r0, v, r2, point);
}

// Moves the frame on and returns how many whole passes were completed. With 30 frames, going from
// 28 by 5 leaves frame 3 and returns 1.
int32_t CHand::AdvanceAnimation(int32_t frames) {
  const int32_t count = animationPlaying && body_ != nullptr ? body_->FrameCount(currentAnimation) : 0;
  // A playing animation with no frames counts as one finished pass, so waiting for its end does
  // not take forever.
  if (count <= 0) return animationPlaying ? 1 : 0;
  const int32_t total = animationFrame + frames;
  animationFrame = total % count;
  // The remainder of a negative total is negative in C++: -3 of 30 becomes frame 27, which keeps
  // the index in range.
  if (animationFrame < 0) animationFrame += count;
  return total >= 0 ? total / count : 0;
}

void CHand::PoseFromAnimation() {
  TW3DMatrix scale;
  BuildScaleMatrix(&scale);
  // Facing the heading + pi, at the hand's place raised by its base size.
  const float c = std::cos(heading + kPi), s = std::sin(heading + kPi);
  TW3DMatrix turn{};
  turn.SetIdentity();
  turn.m[0] = c, turn.m[2] = -s, turn.m[6] = s, turn.m[8] = c;
  scale.PostMultiply(turn);
  // Written after the rotation, so turning the hand does not swing its position.
  scale.m[9] = position.x, scale.m[10] = position.y + kHandBaseSize, scale.m[11] = position.z;
  world = scale;
  if (body_ != nullptr && !bones.empty()) {
    if (body_->FrameCount(currentAnimation) > 0) {
      body_->Sample(currentAnimation, animationFrame, bones.data());
    } else {
      body_->Rest(bones.data());
    }
    // The bones are first sampled, or set to rest, then composed with world. Afterwards world
    // becomes the first bone, so the order of these two lines matters.
    body_->Compose(bones.data(), world);
    world = bones[0];
  } else if (!bones.empty()) {
    bones[0] = world;
  }
}

void CHand::StartPoseBlend() {
  // The swap keeps the pose last shown as the blend's start. bones now holds stale matrices, which
  // the state's Update has to fill before BlendPose reads them.
  std::swap(bones, savedBones);
  blendTimer = 0.0f;
  // The point starts from where it was last shown, not from the old target, so a change in the
  // middle of a blend does not jump.
  shared_.previous = shared_.shown;
}

// ---------------------------------------------------------------- per frame

void CHand::Update() {
  // Inside the temple or out, the frame is the one the display last measured.
  frameMs = CurrentGame().Display().LastFrameMilliseconds();
  // Counts in every state; UpdateCreatureInteraction sets it to 0 when the creature camera starts
  // and reads it when that camera ends.
  interactionTimer += frameMs;
  const float dt = static_cast<float>(frameMs) * 0.001f;
  SetInfluenceFlag(face_ != nullptr ? face_->inInfluence : 1);
  GPlayer* const player = face_ != nullptr ? face_->GetPlayer() : nullptr;
  morph[0] = std::clamp(CurrentGame().Alignment().PlayerAlignment(player), -1.0f, 1.0f);
  UpdateMorph();
  // A playing animation takes over the whole frame: pointer, state choice, blending and picture
  // are all skipped.
  if (animationPlaying) {
    PoseFromAnimation();
    return;
  }

  previousX = pointerX;
  previousY = pointerY;
  // The override serves one full update. It is cleared after the state has run, so a frame that
  // returns early keeps it for the next one.
  if (useOverride) {
    pointerX = overrideX;
    pointerY = overrideY;
  } else {
    CurrentGame().Control().PointerPosition(&pointerX, &pointerY);
  }
  pointerMoved = pointerX != previousX;
  // The heading follows the pointer's movement across the land.
  const TW3DVector from =
      CurrentGame().Camera().PointerRay(static_cast<float>(previousX), static_cast<float>(previousY));
  const TW3DVector to = CurrentGame().Camera().PointerRay(static_cast<float>(pointerX), static_cast<float>(pointerY));
  const TW3DVector move = Sub(to, from);
  // Smaller movements are ignored so that a resting pointer does not spin the hand. Heading 0
  // points along negative z, and movement along positive x gives half pi.
  if (std::fabs(move.x) > 0.01f || std::fabs(move.z) > 0.01f) heading = std::atan2(move.x, -move.z);

  const int32_t next = FilterHandState(ChooseHandState());
  if (next != stateIndex_) {
    // Leave runs while stateIndex_ still names the old state and Enter once it names the new one.
    // The blend starts last, from the pose of the previous frame.
    states_[stateIndex_]->Leave();
    stateIndex_ = next;
    states_[stateIndex_]->Enter();
    StartPoseBlend();
  }
  // Tested after the state change, so a hidden hand still changes state and merely goes without a
  // new pose and picture.
  if (hidden_ || stateIndex_ == kHandInvisible || CurrentGame().Control().FrontEndHoldsPointer() ||
      (face_ != nullptr && !face_->IsEnabled()))
    return;
  SmoothPointer(dt);
  states_[stateIndex_]->Update(dt, bones.data());
  useOverride = false;
  BlendPose(dt);
  // The light and the picture read the bones, so both must come after the blend has settled them.
  if (body_ != nullptr && !bones.empty()) body_->UpdateAttachedLight(bones.data());
  RenderPicture();
}

void CHand::RenderPicture() {
  if (body_ == nullptr || bones.empty()) return;
  picture.resize(static_cast<size_t>(kHandImageSize) * kHandImageSize);
  // Passed as the pointer's place and possibly changed by the body. If drawing fails, the old
  // picture position stays.
  float x = static_cast<float>(pointerX), y = static_cast<float>(pointerY);
  if (!body_->DrawPicture(bones.data(), picture.data(), &x, &y)) return;
  pictureX = static_cast<int32_t>(std::lround(x));
  pictureY = static_cast<int32_t>(std::lround(y));
}

void CHand::SmoothPointer(float dt) {
  const float px = static_cast<float>(pointerX), py = static_cast<float>(pointerY);
  // The first call, and the first after a load, snaps to the pointer at rest instead of gliding in
  // from an old place.
  if (!smoothingStarted_) {
    velocityX_ = velocityY_ = 0.0f;
    smoothedX = px;
    smoothedY = py;
    smoothingStarted_ = true;
    return;
  }
  // Raising to the power of dt makes the damping independent of the frame rate: 3 percent of the
  // speed is left after a second, and about 93 percent after 20 ms.
  const float damping = std::pow(0.03f, dt);
  auto step = [&](float& smoothed, float& velocity, float pointer) {
    // The position moves by the old speed before the pointer pulls on it. After a 50 pixel jump
    // with 20 ms frames, the first frame does not move; the speed becomes about 18.6 and the
    // second frame moves about 0.37 pixels.
    smoothed += dt * velocity;
    // However fast the pointer goes, the smoothed point trails it by at most 80 pixels on each
    // axis.
    smoothed = std::clamp(smoothed, pointer - 80.0f, pointer + 80.0f);
    velocity += (pointer - smoothed) * 20.0f * dt;
    velocity *= damping;
  };
  step(smoothedX, velocityX_, px);
  step(smoothedY, velocityY_, py);
}

void CHand::BlendPose(float dt) {
  if (blendTimer >= kHandBlendTime) {
    shared_.shown = shared_.target;
  } else {
    // The frame that reaches the end skips the mixing, so the state's own pose is used exactly and
    // f stays below 1.
    blendTimer += dt;
    if (blendTimer < kHandBlendTime) {
      const float f = blendTimer / kHandBlendTime;
      // Mixes between the fixed saved pose and this frame's fresh one, so savedBones must stay
      // unchanged during a blend. At f = 0.5, a value going from 2 to 4 is shown as 3.
      for (size_t i = 0; i < bones.size() && i < savedBones.size(); ++i)
        for (int k = 0; k < 12; ++k)
          bones[i].m[k] = savedBones[i].m[k] + (bones[i].m[k] - savedBones[i].m[k]) * f;
      shared_.shown = TW3DVector{shared_.previous.x + (shared_.target.x - shared_.previous.x) * f,
                                 shared_.previous.y + (shared_.target.y - shared_.previous.y) * f,
                                 shared_.previous.z + (shared_.target.z - shared_.previous.z) * f};
      // During the blend the held thing follows the shown point so that it stays in the fingers,
      // unless it has already been thrown.
      if (stateIndex_ == kHandHolding && held_ != nullptr && !CurrentGame().World().IsBeingThrown(held_))
        heldDisplayPosition = TW3DVector{shared_.shown.x + shared_.holdingOffset.x,
                                         shared_.shown.y + shared_.holdingOffset.y,
                                         shared_.shown.z + shared_.holdingOffset.z};
    } else {
      shared_.shown = shared_.target;
    }
  }
  if (!bones.empty()) world = bones[0];
}

uint32_t CHand::DrawColour() {
  const uint32_t ground = CurrentGame().LandDisplay().GroundColour(position.x, position.z);
  auto channel = [&](int shift) {
    // Lightens the ground colour by half and caps it: 128 becomes 192, while 200 would be 300 and
    // becomes 255. The cap also stops a channel from spilling into the next one.
    const float value = static_cast<float>((ground >> shift) & 0xFFu) * 1.5f;
    return static_cast<uint32_t>(std::min(value, 255.0f)) << shift;
  };
  return (ground & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// ---------------------------------------------------------------- choosing the state

void CHand::SendReleased(Object* object) {
  PlayerWorld* players = ThePlayerWorld();
  if (players == nullptr || players->CommandPacket() == nullptr) return;
  // How far the shown point has come since the last blend began, sent together with the holding
  // state's velocity.
  const TW3DVector moved = Sub(shared_.shown, shared_.previous);
  players->CommandPacket()->SendThingAndTwoVectors(kCmdSpinThing, HeapOffsetOf(object), ToCommandVector(moved),
                                                 ToCommandVector(Holding()->velocity), 0);
}

// The order of the tests is the priority: the temple first, then what is held, then the pointer.
// Call it once a frame, because it also counts down the release and may push or pop the creature
// camera.
int32_t CHand::ChooseHandState() {
  if (InsideTemple()) return kHandCitadel;
  const int32_t pointerState = face_ != nullptr ? face_->PointerStateNow() : kPtrNormal;
  GInterfaceStatus* status = Status();
  Object* under = face_ != nullptr ? face_->Pick().target : nullptr;
  if (held_ != nullptr && pointerState == kPtrOff) {
    pointerOff_ = true;
    return kHandInvisible;
  }
  if (held_ != nullptr && under != nullptr && CurrentGame().Towns().IsPileResource(under)) return kHandHolding;
  (void)status;
  if (held_ == nullptr) {
    if (releaseCountdown > 0) {
      // Sent once 180 ms of frames have passed: a countdown that lands on 0
      // exactly (frames that divide 180 ms) sends too, or it never would.
      releaseCountdown -= CurrentGame().Display().LastFrameMilliseconds();
      if (releaseCountdown <= 0 && lastReleased != nullptr) {
        releaseCountdown = 0;
        SendReleased(lastReleased);
        lastReleased = nullptr;
      }
    }
    // Must run before the switch, whose creature case depends on the creatureBody_ set here.
    UpdateCreatureInteraction(pointerState);
    pointerOff_ = false;
    // A requested animation wins over the pointer's state, but waits while something is held
    // because this branch needs an empty hand.
    if (animationRequest_) return kHandPlayAnim;
    switch (pointerState) {
      case 1:
      case 2:
      case kPtrOverPanel:
        return kHandInvisible;
      case kPtrSelectLock:
        return kHandTotem;
      case kPtrCreatureInteraction:
        return creatureBody_ != nullptr ? kHandCreature : kHandNormal;
      case kPtrOff:
        pointerOff_ = true;
        return kHandInvisible;
      default:
        return CurrentGame().Camera().MainCameraOnTop() && (CurrentGame().Camera().HandManipulation() & 1) != 0
                   ? kHandCamera
                   : kHandNormal;
    }
  }
  // Tested before tug_, so a spell seed goes to the grain state whatever the tug flag says.
  if (CurrentGame().Magic().IsSpellSeed(held_)) return kHandGrain;
  if (tug_) return kHandTug;
  // Refilled on each frame that gets here, so after a release the countdown begins from its full
  // length.
  releaseCountdown = kHandReleaseCountdown;
  return kHandHolding;
}

int32_t CHand::FilterHandState(int32_t wanted) {
  if (wanted == kHandCreature) {
    if (stateIndex_ == kHandCreature) return kHandCreature;
    if (creature_ != nullptr && CurrentGame().Creatures().CreatureAllowsHand(creature_)) return kHandCreature;
    // A creature that does not allow the hand leaves the present state in place rather than
    // falling back to normal.
    return stateIndex_;
  }
  if (stateIndex_ == kHandCreature && creature_ != nullptr &&
      !CurrentGame().Creatures().CreatureBodySettled(creature_)) {
    PlayerWorld* players = ThePlayerWorld();
    if (players != nullptr && players->CommandPacket() != nullptr) {
      // The stroke is limited to -1 to 1 before it goes into the command.
      const float stroke = std::clamp(static_cast<HandStateCreature*>(states_[kHandCreature].get())->strokeValue,
                                      -1.0f, 1.0f);
      int32_t bits = 0;
      // Copies the float's bit pattern into the integer argument; a plain cast would turn 0.75
      // into 0.
      std::memcpy(&bits, &stroke, sizeof bits);
      players->CommandPacket()->SendThingAndValueC(kCmdCreatureStroked, HeapOffsetOf(creature_), bits);
    }
    creature_ = nullptr;
    creatureBody_ = nullptr;
  }
  return wanted;
}

void CHand::UpdateCreatureInteraction(int32_t pointerState) {
  if (pointerState == kPtrCreatureInteraction) {
    GameThing* thing = face_ != nullptr ? face_->Pick().target : nullptr;
    HandCreatureBody* body = thing != nullptr ? CurrentGame().Creatures().CreatureBody(thing) : nullptr;
    GameThing* wasCreature = creature_;
    creature_ = body != nullptr ? thing : nullptr;
    creatureBody_ = body;
    // Without a creature body, or on moving straight to another creature, the hand is hidden
    // unlocked, so a later Show(false) can bring it back.
    if (creature_ == nullptr || (wasCreature != nullptr && wasCreature != creature_)) {
      Hide(false);
    } else if (!interactionCamera_) {
      CurrentGame().Camera().PushCreatureCamera(creature_);
      // Records that the camera was pushed, so pushes and pops stay paired however many frames the
      // interaction lasts.
      interactionCamera_ = true;
      interactionTimer = 0;
    }
    return;
  }
  if (interactionCamera_) {
    CurrentGame().Camera().PopCamera();
    interactionCamera_ = false;
    char text[64];
    std::snprintf(text, sizeof text, "PreInteractionTimer: %d", static_cast<int>(interactionTimer));
    CurrentGame().Display().DebugText(text);
    // A visit shorter than 450 ms to this player's own creature sends the release command: 400
    // does, 450 does not.
    if (interactionTimer < 450 && creature_ != nullptr && CurrentGame().Creatures().CreatureIsLocalPlayers(creature_)) {
      PlayerWorld* players = ThePlayerWorld();
      if (players != nullptr && players->CommandPacket() != nullptr)
        players->CommandPacket()->SendCommand(kCmdReleaseCreature);
    }
  }
}

// ---------------------------------------------------------------- the held thing

void CHand::TakeObject(Object* object) {
  // Taking the same thing again must do nothing: its display settings would be saved a second
  // time, and the forced values would replace the real ones.
  if (object == held_) return;
  if (held_ == nullptr) {
    StartPluck(object, false);
  } else if (object != nullptr) {
    SwapHeldObject(object);
  } else {
    ReleaseHeldObject();
  }
}

// Makes object the held thing, either tugged first or straight in the hand. Each way out calls
// FollowHeldSeed, since held_ has changed and the attached effect must match it.
void CHand::StartPluck(Object* object, bool pluck) {
  held_ = object;
  if (object == nullptr || object->HasDisplayObject() == 0) {
    tug_ = false;
    FollowHeldSeed();
    return;
  }
  if (CurrentGame().Magic().IsSpellSeed(object)) pluck = false;
  DisplayObject* display = object->GetDisplayObject();
  if (display != nullptr) {
    // Saved before the two writes below, so that ReleaseHeldObject can put the thing's own values
    // back.
    ReadSettings(display, savedSettings_);
    WriteSetting(display, kHeldDisplayFirstSetting, 1);
    WriteSetting(display, kHeldDisplaySecondSetting, 0);
  }
  holdKind_ = CurrentGame().World().HoldKind(object);
  const bool inFlight = (object->mapFlags & kHandFlagFlying) != 0;
  const bool loose = (object->flags & kThingNotPlaced) != 0;
  // A plucked thing is tugged unless it is flying and placed. A flying thing marked as not placed
  // is still tugged.
  if (pluck && !(inFlight && !loose)) {
    tug_ = true;
    FollowHeldSeed();
    return;
  }
  tug_ = false;
  heldDisplayPosition = position;
  // The radius is at least 0.3 of the hand's size, so a tiny thing does not sink into the palm.
  heldRadius_ = std::max(object->GetDisplayHeight() * CurrentGame().World().HoldScale(object),
                         kHandBaseSize * sizeFactor_ * 0.3f);
  tugAngularVelocity = TW3DVector{};
  FollowHeldSeed();
}

void CHand::SwapHeldObject(Object* object) {
  if (held_ != nullptr) {
    if (DisplayObject* old = held_->GetDisplayObject(); old != nullptr) {
      // Drawn where the thing itself stands again, its first setting as it was.
      old->ClearHandShown();
      // Has to come before the new thing's settings are read, because both use savedSettings_.
      WriteSetting(old, kHeldDisplayFirstSetting, savedSettings_[0]);
    }
  }
  held_ = object;
  holdKind_ = object != nullptr ? CurrentGame().World().HoldKind(object) : 0;
  if (object != nullptr) {
    if (DisplayObject* display = object->GetDisplayObject(); display != nullptr) {
      ReadSettings(display, savedSettings_);
      WriteSetting(display, kHeldDisplayFirstSetting, 1);
    }
  }
  FollowHeldSeed();
  // The state may well stay the same during a swap, and then Update starts no blend, so it is
  // started here.
  StartPoseBlend();
}

// Empties the hand and returns what it held, or null. The thing becomes lastReleased, for which
// ChooseHandState sends the spin command once the countdown has run out.
Object* CHand::ReleaseHeldObject() {
  Object* was = held_;
  if (was != nullptr) {
    if (DisplayObject* display = was->GetDisplayObject(); display != nullptr) {
      WriteSetting(display, kHeldDisplayFirstSetting, savedSettings_[0]);
      WriteSetting(display, kHeldDisplaySecondSetting, savedSettings_[1]);
      display->ClearHandShown();
    }
  }
  lastReleased = was;
  held_ = nullptr;
  tug_ = false;
  g_releaseMarker = 2;
  FollowHeldSeed();
  return was;
}

// ---------------------------------------------------------------- creature and animation

void CHand::GiveToCreature(GameThing* creature) {
  if (held_ == nullptr) return;
  // Both pointers name the creature, so GetObjectUnderHand can report it while the offer lasts.
  givingTo_ = creature_ = creature;
  creatureBody_ = CurrentGame().Creatures().CreatureBody(creature);
}

void CHand::ClearCreature() {
  givingTo_ = creature_ = nullptr;
  creatureBody_ = nullptr;
}

Object* CHand::GetObjectUnderHand() {
  if (stateIndex_ == kHandHolding && shared_.offerCountdown > 0) return dynamic_cast<Object*>(creature_);
  return nullptr;
}

void CHand::RequestAnimation(int32_t x, int32_t y, int32_t z, int32_t animation) {
  // Only notes the wish. ChooseHandState acts on it in a later Update, and a second request before
  // then replaces the first.
  animationRequest_ = true;
  requestedPoint[0] = x;
  requestedPoint[1] = y;
  requestedPoint[2] = z;
  requestedAnimation = animation;
}

// ---------------------------------------------------------------- per turn

void CHand::ProcessTurn() {
  PlayerWorld* players = ThePlayerWorld();
  // Without a player world a turn counts as 100 ms, so the grain state still gets a sensible step.
  const float turnSeconds = (players != nullptr ? players->MillisecondsPerTurn() : 100.0f) * 0.001f;
  static_cast<HandStateGrain*>(states_[kHandGrain].get())->GrainProcessTurn(turnSeconds);
  if (held_ != nullptr) {
    if (HandIsActive(held_) != 0) {
      holdKind_ = CurrentGame().World().HoldKind(held_);
    } else {
      ReleaseHeldObject();
      // The release has just made the dead thing lastReleased; clearing it stops a spin command
      // from naming it.
      lastReleased = nullptr;
    }
  }
  if (lastReleased != nullptr && HandIsActive(lastReleased) == 0) {
    lastReleased = nullptr;
    releaseCountdown = 0;
  }
  if (creature_ != nullptr && creature_->IsActive() == 0) ClearCreature();
  if (effectOwner_ != nullptr && HandIsActive(effectOwner_) == 0) {
    // The owner is dropped at once, but the effect is closed down and may run out; UpdateEffect
    // deletes it when it reports that it is finished.
    effectOwner_ = nullptr;
    if (effect_ != nullptr) effect_->CloseDown();
  }
}

// ---------------------------------------------------------------- the attached effect

void CHand::AttachEffect(Object* seed) {
  // Deleting first means that the hand has at most one effect and that a seed without one leaves
  // none behind.
  DeleteEffect();
  if (seed == nullptr) return;
  const int32_t number = CurrentGame().Magic().SeedHandEffect(seed);
  if (number == 0) return;
  const TW3DVector origin{};
  effect_ = CurrentGame().ParticleDrawing().CreateHandEffect(number, origin);
  if (effect_ == nullptr) return;
  effectScale_ = 1.0f;
  // Set only once the effect exists, so effectOwner_ stays null for a seed that has no effect.
  effectOwner_ = seed;
  effectOnBone_ = CurrentGame().Magic().SeedEffectOnBone(seed);
  if (face_ != nullptr) effect_->SetPlayer(face_->GetPlayer());
  effect_->SetPosition(position);
}

void CHand::FollowHeldSeed() {
  Object* seed = held_ != nullptr && CurrentGame().Magic().IsSpellSeed(held_) ? held_ : nullptr;
  // The same seed keeps its running effect; without this test each call would start it anew.
  if (seed == effectOwner_) return;
  // When the seed is let go, the old effect fades out. When another seed replaces it, AttachEffect
  // deletes it at once.
  if (effectOwner_ != nullptr) StopEffect();
  if (seed != nullptr) AttachEffect(seed);
}

void CHand::StopEffect() {
  if (effect_ != nullptr) effect_->CloseDown();
  effectOwner_ = nullptr;
}

void CHand::DeleteEffect() {
  delete effect_;
  effect_ = nullptr;
  effectOwner_ = nullptr;
}

void CHand::UpdateEffect() {
  // At least one step, because the frame time is divided by this number below.
  const int32_t steps = std::max(1, CurrentGame().Display().FrameSteps());
  if (effect_ == nullptr) return;
  TW3DVector point = position;
  if (effectOnBone_ && body_ != nullptr && !bones.empty()) {
    TW3DVector limb{};
    if (body_->LimbPoint(bones.data(), &limb)) point = limb;
  }
  // Once the owner is gone the last scale is kept, so a fading effect does not change size.
  if (effectOwner_ != nullptr) effectScale_ = CurrentGame().Magic().SeedEffectScale(effectOwner_);
  effectMatrix_ = world;
  effectMatrix_.m[9] = point.x, effectMatrix_.m[10] = point.y, effectMatrix_.m[11] = point.z;
  effect_->MoveTo(point);
  PSysUpdateParams params;
  params.firstPosition = point;
  params.scale = sizeFactor_ * effectScale_;
  int result = 0;
  // The frame time is shared out in whole milliseconds: 40 ms in 3 steps gives 13 each. The loop
  // ends early when the effect finishes.
  for (int32_t i = 0; i < steps && result != kPSysFinished; ++i)
    result = effect_->Update(&params, static_cast<uint32_t>(std::max(0, frameMs)) / static_cast<uint32_t>(steps));
  if (result == kPSysFinished) {
    DeleteEffect();
    return;
  }
  // An effect without an owner is still drawn while it fades; an owned one waits until its seed is
  // ready.
  if (effectOwner_ == nullptr || CurrentGame().Magic().SeedReadyToShow(effectOwner_)) DrawEffectCurrent(effect_, false);
}

void CHand::DrawExtras() {
  if (InsideTemple()) return;
  if (effects_ != nullptr) effects_->Draw(world, displayScale_);
  // The effect advances here and not in Update, so it stands still on frames that do not draw the
  // extras.
  UpdateEffect();
}

void CHand::Reset() {
  DeleteEffect();
  // Forgotten, not released: no display setting is put back, no command is sent and no state's
  // Leave runs.
  held_ = nullptr;
  tug_ = false;
  lastReleased = nullptr;
  ClearCreature();
  releaseCountdown = 0;
  interactionTimer = 0;
  interactionCamera_ = false;
  stateIndex_ = kHandNormal;
  influence_ = 1;
}

// ---------------------------------------------------------------- saving with the game

bool CHand::Archive(GameArchive& ar) {
  // One record serves both directions: filled before its Archive call when writing, unpacked after
  // it when reading.
  HandSaveRecord record;
  if (ar.Reading()) {
    // The running effect must go before the loaded pointer overwrites effect_, or it would leak.
    DeleteEffect();
  } else {
    record.state = stateIndex_;
    record.held = held_;
    record.holdKind = holdKind_;
    record.heldRadius = heldRadius_;
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    record.displaySettings[0] = savedSettings_[0];
    record.displaySettings[1] = savedSettings_[1];
    // The effect is this machine's drawing, not game state: it is made
    // again from the held seed after a load, so none is written.
    record.effect = nullptr;
    record.effectOwner = effectOwner_;
    record.onBone = effectOnBone_ ? 1 : 0;
  }
  if (!record.Archive(ar)) return false;
  if (!ar.Reading()) return true;
  savedSettings_[0] = record.displaySettings[0] != 0 ? 1 : 0;
  savedSettings_[1] = record.displaySettings[1] != 0 ? 1 : 0;
  effect_ = dynamic_cast<RZPSysInterface*>(record.effect);
  effectOwner_ = record.effectOwner != nullptr ? dynamic_cast<Object*>(record.effectOwner) : nullptr;
  effectOnBone_ = record.onBone != 0;
  // A loaded object of the wrong type fails the whole load. For held things and effect owners, the
  // cast simply gives null.
  if (record.effect != nullptr && effect_ == nullptr) {
    ar.Fail("the hand's effect is no particle effect");
    return false;
  }
  // Set directly, without Enter, which AfterLoad calls later for the holding and grain states.
  stateIndex_ = record.state;
  held_ = record.held != nullptr ? dynamic_cast<Object*>(record.held) : nullptr;
  holdKind_ = record.holdKind;
  heldRadius_ = record.heldRadius;
  position = TW3DVector{record.position[0], record.position[1], record.position[2]};
  return true;
}

void CHand::AfterLoad() {
  // The hand's own motion (the reach's easing, the pointer's smoothing)
  // starts at rest at the loaded point, so what it sends next follows from
  // the loaded game and the pointer alone, not from the game that went.
  smoothingStarted_ = false;
  previousX = pointerX;
  previousY = pointerY;
  SetDistance(Length(Sub(position, CurrentGame().Camera().Eye())));
  // Needs the distance just set above, so the reach starts settled at the loaded position.
  SettleHandReach(Distance());
  // Without this a hand saved as holding, whose thing did not come back, would use a null held_
  // below.
  if (stateIndex_ == kHandHolding && held_ == nullptr) stateIndex_ = kHandNormal;
  if (stateIndex_ == kHandHolding) {
    const float x = held_->position.x * 10.0f / 65536.0f;
    const float z = held_->position.z * 10.0f / 65536.0f;
    heldDisplayPosition = TW3DVector{x, CurrentGame().LandDisplay().GroundHeight(x, z) + held_->position.height, z};
    tugAngularVelocity = TW3DVector{};
    // The thing's display position and spin are set first, so the state enters with the loaded
    // thing in place.
    states_[kHandHolding]->Enter();
  } else if (stateIndex_ == kHandGrain) {
    states_[kHandGrain]->Enter();
  }
  // A held seed shows its effect again from its start (an older save's
  // running effect, read with the record, is let go).
  DeleteEffect();
  // Works because DeleteEffect has cleared effectOwner_; with the loaded owner still set, the seed
  // would look already served and get no effect.
  FollowHeldSeed();
}

// ---------------------------------------------------------------- the hand file

int32_t CHand::LoadHandFile(const char* fileName) {
  TWFile file;
  file.SetName(fileName);
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    g_lastError = std::string("Can't open hand : ") + fileName;
    return 0;
  }
  // A missing segment gives size 0, which leaves the buffer empty and ends in the same error as a
  // failed read.
  const uint32_t size = file.FindSegment("Hand") != nullptr ? file.GetSegmentSize("Hand") : 0;
  std::vector<uint8_t> bytes;
  if (size >= 8 && size < TW_MAX_SEGMENT_SIZE) {
    bytes.resize(size);
    if (file.GetSegmentData("Hand", bytes.data(), size, 0) != TW_OK) bytes.clear();
  }
  file.Close();
  if (bytes.size() < 8) {
    g_lastError = std::string("Can't open segment Hand : ") + fileName;
    return 0;
  }
  int32_t words[2] = {};
  // The words are little-endian: bytes 5, 0, 0, 0 make 5. The top byte is widened to unsigned
  // first, because shifting it as an int could run into the sign bit.
  for (int i = 0; i < 2; ++i)
    words[i] = static_cast<int32_t>(bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 |
                                    static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
  if (words[0] > 0) {
    g_lastError = std::string("Unknown hand version : ") + fileName;
    return 0;
  }
  if (words[1] >= 6) {
    g_lastError = std::string("Unknown data version : ") + fileName;
    return 0;
  }
  // The body specifications: the file's own version's for an older file,
  // and always the current one as the target.
  auto source = std::make_unique<MorphSpec>();
  auto target = std::make_unique<MorphSpec>();
  char specName[64];
  if (words[1] < kHandDataVersion) {
    std::snprintf(specName, sizeof specName, "data\\hndspec%d.txt", static_cast<int>(words[1]));
    if (source->Read(specName) == 0) {
      g_lastError = std::string("Can't read : ") + specName;
      return 0;
    }
  } else {
    // A file of the current version needs no conversion, so TakeSpecs gets a null source.
    source.reset();
  }
  std::snprintf(specName, sizeof specName, "data\\hndspec%d.txt", static_cast<int>(kHandDataVersion));
  if (target->Read(specName) == 0) {
    g_lastError = std::string("Can't read : ") + specName;
    return 0;
  }
  // Without a body the file and its specifications are still checked, and the load can succeed
  // with nothing stored.
  if (body_ != nullptr) {
    if (!body_->LoadBody(bytes.data() + 8, static_cast<uint32_t>(bytes.size() - 8))) {
      g_lastError = std::string("Can't read : ") + fileName;
      return 0;
    }
    body_->TakeSpecs(source.get(), *target);
    for (int32_t morphTarget = 1; morphTarget <= 5; ++morphTarget) body_->SetUpMorphTarget(morphTarget);
    TW3DMatrix identity{};
    identity.SetIdentity();
    bones.assign(static_cast<size_t>(std::max<int32_t>(1, body_->BoneCount())), identity);
    // Both poses get the new bone count, so a blend covers the whole new body.
    savedBones = bones;
  }
  Mirror();
  SetScale(1.0f);
  return 1;
}

int32_t CHand::SaveHandFile(const char* fileName) {
  TWFile file;
  file.SetName(fileName);
  if (file.Open(TW_FILE_NEW) != TW_OK) {
    g_lastError = std::string("Can't create file : ") + fileName;
    return 0;
  }
  // Eight header bytes in the order LoadHandFile reads them: a zero word, then the data version in
  // the low byte, which therefore has to stay below 256.
  std::vector<uint8_t> bytes = {0, 0, 0, 0, static_cast<uint8_t>(kHandDataVersion), 0, 0, 0};
  std::vector<uint8_t> bodyData;
  // With no body, or one that cannot be saved, the segment holds just the header.
  if (body_ != nullptr && body_->SaveBody(&bodyData)) bytes.insert(bytes.end(), bodyData.begin(), bodyData.end());
  bool ok = file.OpenSegment("Hand") == TW_OK &&
            file.WriteSegmentData(bytes.data(), static_cast<uint32_t>(bytes.size())) == TW_OK &&
            file.CloseSegment() == TW_OK;
  // Close stands first so that the file is closed even when a write has failed, and its own
  // failure still counts.
  ok = file.Close() == TW_OK && ok;
  if (!ok) g_lastError = std::string("Can't create file : ") + fileName;
  return ok ? 1 : 0;
}
