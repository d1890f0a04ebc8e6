/*
 * Runs the single intro boat, held in g_boat, through two phases, each with a newly built object.
 * Update advances the frame clock, then places and draws the boat; UpdateEffects compares that
 * clock with the value it saved last time to fire sounds, and draws the rowers. Update can delete
 * the boat it runs on, to start the second phase or to end its life, so callers must fetch the
 * pointer again with Get afterwards.
 */
#include "game/boot/introboat.h"

#include "game/boot/introspecials.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/object/object.h"

namespace {

IntroBoat* g_boat = nullptr;

constexpr int kMoves[7] = {346, 332, 235, 333, 406, 378, 359};
constexpr float kRowerOffsets[5] = {5.2f, 5.3f, 5.5f, 5.0f, 5.0f};
constexpr int32_t kSoundFrames[3] = {100, 1500, 3900};
constexpr int32_t kSoundSamples[3] = {62, 61, 60};
constexpr int32_t kEffectStarts[5] = {0, 1200, 2400, 3600, 4800};
constexpr float kHalfPi = 1.5707963f;
constexpr float kQuarterPi = 0.78539816f;
constexpr float kInvRoot2 = 0.70710678f;

TW3DObject* MakeObject(int type, int mesh) {
  TW3DObject* object = TW3DObject::Create(type);
  if (object != nullptr) object->SetMesh(IntroCalls().PackMesh(mesh));
  return object;
}

void Free(TW3DObject*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// A missing animation counts as length 0, so phase 0's end test becomes 0 >= -400 and the first
// Update goes straight to phase 1.
int32_t Duration(const TW3DAnim* anim) { return anim != nullptr ? anim->duration : 0; }

}  // namespace

IntroBoat::IntroBoat(int32_t phase) : phase_(phase) {
  IntroSpecialCalls& calls = IntroCalls();
  anim_[0] = calls.LoadAnim("Data\\MISC\\Boat1.anm");
  anim_[1] = calls.LoadAnim("Data\\MISC\\Boat2.anm");
  for (int i = 0; i < 7; ++i) moves_[i] = calls.PackAnim(kMoves[i]);
  boat_ = MakeObject(0, 339);
  if (boat_ != nullptr) boat_->SetPosAngleScale(kStart, {0.0f, 0.0f, 0.0f}, 1.0f);
  wake_ = phase == 0 ? 1 : 0;
  rowers_ = MakeObject(2, 504);
  if (rowers_ != nullptr) rowers_->SetAnimation(moves_[0]);
  if (phase == 1) {
    second_ = MakeObject(2, 16);
    if (second_ != nullptr) second_->SetAnimation(calls.PackAnim(36));
    extra_ = MakeObject(0, 533);
    for (int i = 0; i < 5; ++i) effects_[i].start = kEffectStarts[i];
  }
}

IntroBoat::~IntroBoat() {
  Free(boat_);
  Free(rowers_);
  Free(second_);
  Free(extra_);
  IntroCalls().FreeAnim(anim_[0]);
  IntroCalls().FreeAnim(anim_[1]);
}

void IntroBoat::Start(int32_t phase) {
  Destroy();
  g_boat = new IntroBoat(phase);
}

void IntroBoat::Destroy() {
  delete g_boat;
  g_boat = nullptr;
}

IntroBoat* IntroBoat::Get() { return g_boat; }

void IntroBoat::Update(int32_t frameMs) {
  if (phase_ == 0) {
    elapsed_ += frameMs;
    // The animation waits for SetStarted, or until more than 3000 ms have gone by without it.
    if (started_ != 0 || elapsed_ > 3000) frame_ += frameMs;
    if (frame_ >= Duration(anim_[0]) - 400) {
      // This boat goes: the second phase's boat takes its place.
      Start(1);
      // Start has just deleted this object, so no member may be touched from here on.
      return;
    }
    if (boat_ == nullptr) return;
    TW3DMatrix place{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
    TW3DAnim::GetRootMatrix(anim_[0], &place, frame_, place);
    boat_->SetPosAngleScale({place.m[9], place.m[10], place.m[11]}, {kHalfPi, 0.0f, 0.0f}, 1.0f);
    // Set after the placement so that it replaces the animation's height. The ground is read at
    // the start point, not under the boat.
    boat_->matrix.m[10] = IntroCalls().GroundHeight(kStart.x, kStart.z);
    boat_->colour = kColour;
    IntroCalls().Draw(boat_);
    return;
  }
  bool wrapped = false;
  frame_ = IntroSpecial::AdvanceFrame(anim_[1], frame_, frameMs, &wrapped);
  elapsed_ += frameMs;
  if (elapsed_ > kPhaseOneLifeMs) {
    Destroy();
    return;
  }
  // At 0.005 units a millisecond the full 60000 ms covers 300 units, about 212 along each of x and
  // z.
  const float along = 0.005f * static_cast<float>(elapsed_);
  const TW3DVector at{kSecondStart.x - kInvRoot2 * along, kSecondStart.y, kSecondStart.z - kInvRoot2 * along};
  if (boat_ != nullptr) {
    boat_->SetPosAngleScale(at, {kQuarterPi, 0.0f, 0.0f}, 1.0f);
    // The boat is one rigid mesh: "Boat2.anm"'s root at the frame rocks it
    // in its own frame before the placement.
    TW3DMatrix posed;
    TW3DAnim::GetRootMatrix(anim_[1], &posed, frame_, boat_->matrix);
    boat_->matrix = posed;
    IntroCalls().Draw(boat_);
  }
}

void IntroBoat::UpdateEffects(int32_t frameMs) {
  IntroSpecialCalls& calls = IntroCalls();
  if (phase_ == 1) {
    // Each record runs on its own clock once its start is passed; its
    // alpha fades over the record's cycle.
    for (EffectRecord& e : effects_) {
      e.clock += frameMs;
      const int32_t t = e.clock - e.start;
      // At t = 1500 this gives 255 - 63 = 192, and the same again at 7500.
      const int32_t alpha = t <= 0 ? 0 : 255 - (t % 6000) * 255 / 6000;
      e.colour = (static_cast<uint32_t>(alpha) << 24) | (e.colour & 0xFFFFFFu);
    }
    lastFrame_ = frame_;
    return;
  }
  const TW3DVector at = boat_ != nullptr ? boat_->Position() : kStart;
  // Tests for crossing a mark, not landing on it: a step from 95 to 112 passes 100 and plays that
  // sound once.
  for (int i = 0; i < 3; ++i)
    if (lastFrame_ < kSoundFrames[i] && frame_ >= kSoundFrames[i]) calls.PlaySample(kSoundSamples[i], at);
  gathered_ += frameMs;
  if (gathered_ > 200) {
    gathered_ = 0;
    auto offset = [this](float range) {
      // The unsigned overflow is part of the generator. The top 24 bits become a value from 0 to
      // just under 1, then one from -range to just under range; the fixed first seed gives each
      // new boat the same sequence.
      seed_ = seed_ * 1664525u + 1013904223u;
      return (static_cast<float>(seed_ >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    };
    for (int k = 0; k < 2; ++k) {
      if (frame_ >= 1131 && frame_ <= 3900) {
        calls.Splash({at.x + offset(2.0f), at.y, at.z + offset(20.0f)}, 0x388CB8u);
      } else if (frame_ >= 3901 && frame_ <= 6499) {
        calls.Splash({at.x + offset(2.0f) - 10.0f, at.y + 7.0f, at.z + offset(20.0f)}, 0xFFFFFFu);
      }
    }
    // The oars: the pack moves in turn, each rower along the boat.
    oar_ = (oar_ + 1) % 7;
    if (rowers_ != nullptr) rowers_->SetAnimation(moves_[oar_]);
  }
  if (rowers_ != nullptr) {
    float along = 0.0f;
    for (float step : kRowerOffsets) {
      // The steps add up, putting the rowers at 5.2, 10.5, 16, 21 and 26. One object serves all
      // five, so each draw must come before the next placement.
      along += step;
      rowers_->SetPosAngleScale({at.x + along, at.y, at.z}, {kHalfPi, 0.0f, 0.0f}, 1.0f);
      calls.Draw(rowers_);
    }
  }
  lastFrame_ = frame_;
}
