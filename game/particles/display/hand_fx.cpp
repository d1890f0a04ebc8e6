/*
 * Two linked lists of mesh bands are stepped and drawn here, each band moving between a pose in
 * front of the camera and one on the hand. Draw turns the frame's milliseconds into seconds for
 * Update, which reads the charging state, adds level bands to the release list and then has the
 * bands age, place and draw themselves. A release band is deleted on the frame after it is marked
 * done, while charge bands stay until removed or cleared. The lists own their bands, and a band
 * owns its display object.
 */
#include "game/particles/display/hand_fx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/particles/display/caches.h"
#include "game/particles/display/display_object.h"
#include "game/particles/display/local_link.h"
#include "game/particles/sound.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int32_t kChargeForceEffect = 10;
constexpr int32_t kMaximumChargeBands = 5;

float RowLength(const TW3DMatrix& m, int row) {
  const float* r = &m.m[row * 3];
  return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

TW3DMatrix ScaledIdentityAt(float scale, const TW3DVector& at) {
  TW3DMatrix m{{scale, 0, 0, 0, scale, 0, 0, 0, scale, at.x, at.y, at.z}};
  return m;
}

// (x, y) -> (x cos a + y sin a, y cos a - x sin a) for each row and the translation.
void TurnAboutZ(TW3DMatrix& m, float a) {
  const float c = std::cos(a), s = std::sin(a);
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], y = r[1];
    r[0] = x * c + y * s;
    r[1] = y * c - x * s;
  }
}

uint32_t WithAlpha(uint32_t colour, int32_t alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

// ---------------------------------------------------------------------------
// Bands

PHandFX::Band::~Band() { delete object; }

// From progress 1 on the result is the hand pose itself, so the band follows the hand. The spin is
// applied only there and before the hand's matrix, which makes the band turn about its own z axis.
// Index 2 sits at height 10 + 2 x 40 = 90 in the hand's space.
TW3DMatrix PHandFX::Band::Pose(const PHandFX& fx, float progress, const TW3DMatrix& hand,
                               const TW3DMatrix& start) const {
  TW3DMatrix handPose =
      ScaledIdentityAt(fx.bandScale, TW3DVector{0, 0, fx.bandBaseHeight + static_cast<float>(index) * fx.bandHeightStep});
  if (progress >= 1.0f) TurnAboutZ(handPose, spin);
  handPose.PostMultiply(hand);
  if (progress >= 1.0f) return handPose;
  TW3DMatrix out = start;
  if (flightKind == 1) {
    for (int i = 0; i < 12; ++i) out.m[i] = start.m[i] + (handPose.m[i] - start.m[i]) * progress;
    return out;
  }
  // Flight kind 0 keeps the directions of the start rows, so the band does not tilt in flight;
  // only size and position blend. Row 1 stands for the size of the whole matrix, and a row of zero
  // length stays zero instead of being divided by.
  const float startSize = RowLength(start, 1);
  const float size = startSize + (RowLength(handPose, 1) - startSize) * progress;
  for (int row = 0; row < 3; ++row) {
    const float length = RowLength(start, row);
    const float k = length > 0.0f ? size / length : 0.0f;
    for (int j = 0; j < 3; ++j) out.m[row * 3 + j] = start.m[row * 3 + j] * k;
  }
  for (int j = 9; j < 12; ++j) out.m[j] = start.m[j] + (handPose.m[j] - start.m[j]) * progress;
  return out;
}

void PHandFX::Band::Update(PHandFX& fx, float dt, const TW3DMatrix& hand) {
  age += dt;
  const float t = age - delay;
  if (t <= 0.0f) return;
  // Higher bands turn faster: at spin speed 12, index 0 turns 12 radians a second and index 5
  // turns 24.
  spin += dt * (1.0f + 0.2f * static_cast<float>(index)) * fx.spinSpeed;
  spin = std::fmod(spin, kTwoPi);
  // fmod keeps the sign, so a negative spin speed needs this step to bring the angle back into
  // range.
  if (spin < 0.0f) spin += kTwoPi;
  // A band without a duration is past its end at once. The done test must come before the reversal
  // and the clamp, after which the value can no longer exceed 1. The band is still drawn this
  // frame, at its final pose.
  float progress = duration > 0.0f ? t / duration : 2.0f;
  if (progress > 1.0f) done = 1;
  if (reversed != 0) progress = 1.0f - progress;
  progress = std::clamp(progress, 0.0f, 1.0f);
  const int32_t alpha =
      static_cast<int32_t>(static_cast<float>(startAlpha) + (static_cast<float>(endAlpha) - startAlpha) * progress);
  drawnColour = WithAlpha(PSysLocal().LocalPlayerColour(), alpha);
  if (object == nullptr) return;
  object->SetColour(drawnColour, 0);
  object->matrix = Pose(fx, progress, hand, fx.StartPose());
  object->Draw();
}

// ---------------------------------------------------------------------------
// The hand's effects

void PSysHandFX::Draw(const TW3DMatrix&, float) {
  Update(static_cast<float>(PSysLocal().FrameMilliseconds()) * 0.001f);
}

PHandFX* CreatePHandFX() {
  PHandFX* fx = new (std::nothrow) PHandFX();
  if (fx != nullptr) fx->LoadBandMesh();
  return fx;
}

PHandFX::~PHandFX() {
  DeleteList(chargeBands, chargeCount);
  DeleteList(releaseBands, releaseCount);
}

void PHandFX::DeleteList(Band*& list, int32_t& count) {
  while (list != nullptr) {
    Band* b = list;
    list = b->next;
    delete b;
  }
  count = 0;
}

void PHandFX::LoadBandMesh() {
  if (bandMesh != nullptr) return;
  MeshOptions options;
  const uint8_t bytes[5] = {1, 0, 1, 1, 1};
  for (int i = 0; i < 5; ++i) options.bytes[i] = bytes[i];
  bandMesh = GetMeshByName(".\\data\\spells\\meshes\\Power_Up_Band.T3d", options);
}

// New bands go to the head of the list. One made while there is no mesh gets no display object: it
// still ages and can finish, but draws nothing.
PHandFX::Band* PHandFX::NewBand(Band*& list, int32_t& count, int32_t index, float delay, float duration,
                                uint8_t startAlpha, uint8_t endAlpha, uint8_t flightKind, bool reversed) {
  Band* b = PSYS_NEW Band();
  if (b == nullptr) return nullptr;
  b->index = index;
  b->delay = delay;
  b->duration = duration;
  b->startAlpha = startAlpha;
  b->endAlpha = endAlpha;
  b->flightKind = flightKind;
  b->reversed = reversed ? 1 : 0;
  if (bandMesh != nullptr) {
    b->object = new (std::nothrow) PSysDisplayObject(0);
    if (b->object != nullptr) {
      b->object->SetMesh(bandMesh);
      b->object->SetUseAlpha(true);
    }
  }
  b->next = list;
  if (list != nullptr) list->prev = b;
  list = b;
  ++count;
  return b;
}

void PHandFX::AddChargeBand(float delay) {
  NewBand(chargeBands, chargeCount, chargeCount + 1, delay, bandDuration, chargeStartAlpha, chargeEndAlpha, 1, false);
}

void PHandFX::AddReleaseBand(float delay) {
  NewBand(releaseBands, releaseCount, releaseCount, delay, bandDuration, releaseStartAlpha, releaseEndAlpha, 0,
          false);
}

// Level 0.5 gives 3.5 - 2.5 x 0.5 = 2.25 s, start alpha 4 and end alpha 32 (32.5 truncated).
// Update clamps the level to 0..1 first, which keeps the alphas between their two ends.
void PHandFX::AddLevelBand(float level) {
  const float duration = levelDuration0 + (levelDuration1 - levelDuration0) * level;
  const auto startAlpha = static_cast<uint8_t>(
      static_cast<int32_t>(levelStartAlpha0 + (static_cast<float>(levelStartAlpha1) - levelStartAlpha0) * level));
  const auto endAlpha = static_cast<uint8_t>(
      static_cast<int32_t>(levelEndAlpha0 + (static_cast<float>(levelEndAlpha1) - levelEndAlpha0) * level));
  NewBand(releaseBands, releaseCount, releaseCount, 0.0f, duration, startAlpha, endAlpha, 0, false);
}

// Takes the head, which is the newest band, so the remaining indices still run from 1 to the count
// and the next band added reuses the freed one.
void PHandFX::RemoveChargeBand() {
  Band* b = chargeBands;
  if (b == nullptr) return;
  chargeBands = b->next;
  if (chargeBands != nullptr) chargeBands->prev = nullptr;
  delete b;
  --chargeCount;
}

void PHandFX::ClearChargeBands() { DeleteList(chargeBands, chargeCount); }

void PHandFX::Start() {
  PSysAudio().PlayBankSample(1, 119, nullptr, this, 0);
  // Reversed: the band begins on the hand at alpha 50 and flies out to the start pose in one
  // second, fading to 5.
  NewBand(releaseBands, releaseCount, releaseCount, 0.0f, 1.0f, 5, 50, 0, true);
}

void PHandFX::Release(bool delayed) {
  // Five bands 0.1 s apart, starting after 0.1 to 0.5 s, or after 2.5 to 2.9 s when delayed.
  for (int i = 1; i <= 5; ++i) AddReleaseBand(0.1f * static_cast<float>(i) + (delayed ? kChargeBandDelay : 0.0f));
  PSysAudio().PlayBankSample(1, 35, nullptr, nullptr, 3);
}

// A count of 7 gives 5 bands. Surplus bands go newest first, and the empty-list test ends the
// second loop for a negative count.
void PHandFX::SetChargeBandCount(int32_t count, bool delayed) {
  while (chargeCount < count && chargeCount < kMaximumChargeBands) AddChargeBand(delayed ? kChargeBandDelay : 0.0f);
  while (chargeCount > count && chargeBands != nullptr) RemoveChargeBand();
}

TW3DMatrix PHandFX::StartPose() const {
  PSysLocalLink& local = PSysLocal();
  // The distance stays at least 0.2 beyond the near plane so that the band's centre is not
  // clipped: near 3.5 gives 4, near 5 gives 5.2.
  TW3DMatrix start = ScaledIdentityAt(
      startScale, TW3DVector{0, 0, std::max(startDistance, local.CameraNearDistance() + 0.2f)});
  TW3DMatrix camera{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  if (local.CameraMatrix(&camera)) start.PostMultiply(camera);
  return start;
}

void PHandFX::Update(float dt) {
  PSysLocalLink& local = PSysLocal();
  flowIntensity = local.HandHoldsFlowObject() ? 0.8f : 0.0f;
  chargingLastFrame = chargingThisFrame;
  float level = 0.0f;
  chargingThisFrame = local.HandCharging(&level) ? 1 : 0;
  if (chargingLastFrame != 0 && chargingThisFrame == 0) local.StopForceEffect(kChargeForceEffect);
  if (chargingThisFrame != 0) {
    chargeTime += dt;
    level = std::clamp(level, 0.0f, 1.0f);
    // The first charging frame adds a band without waiting. After that the interval shrinks with
    // the level: at 0.5 it is 6 - 5.7 x 0.5 = 3.15 s.
    if (chargingLastFrame == 0 || chargeInterval0 + (chargeInterval1 - chargeInterval0) * level < chargeTime) {
      chargeTime = 0.0f;
      AddLevelBand(level);
    }
    if (!local.ForceEffectPlaying(kChargeForceEffect)) {
      local.AdjustForceEffect(kChargeForceEffect, std::max(level - 0.1f, 0.0f));
      local.StartForceEffect(kChargeForceEffect, 1);
    }
  }
  if (flowIntensity > 0.01f) {
    // The flow texture over the hand mesh needs the hand's own mesh and its
    // texture coordinates, which the drawn hand does not lend yet: only its
    // frame advances.
    const float wrap = 2.0f * static_cast<float>(flowFrameCount);
    // The default speed is negative, so the position runs backward within 0 to 64: from 0, a step
    // of 0.05 s gives -1, which wraps to 63.
    flowPosition = std::fmod(flowPosition + dt * flowSpeed, wrap);
    if (flowPosition < 0.0f) flowPosition += wrap;
  }
  LoadBandMesh();
  TW3DMatrix hand{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  local.LocalHandMatrix(&hand);
  for (Band* b = chargeBands; b != nullptr; b = b->next) b->Update(*this, dt, hand);
  // The next pointer is taken first because the band may be deleted in this pass.
  for (Band* b = releaseBands; b != nullptr;) {
    Band* following = b->next;
    if (b->done != 0) {
      (b->prev != nullptr ? b->prev->next : releaseBands) = b->next;
      if (b->next != nullptr) b->next->prev = b->prev;
      delete b;
      --releaseCount;
    } else {
      b->Update(*this, dt, hand);
    }
    b = following;
  }
}

