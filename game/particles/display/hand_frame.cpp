/*
 * Steps and draws the effects attached to the local player's hand once per frame, and starts and
 * stops the multi-pick-up feedback. The frame update walks one shared effect set in a fixed order,
 * ending with the glow and selection. Trails, glow and selection are updated here with the frame's
 * milliseconds and drawn at fraction 1, while the other effects are only drawn, at the turn's
 * current fraction. The start and stop functions ignore any status that is not the local one; they
 * change the same set, whose trails the next frame update then steps.
 */
#include "game/particles/display/hand_frame.h"

#include <cmath>

#include "game/particles/display/drawing.h"
#include "game/particles/display/local_link.h"
#include "game/particles/hand_effects.h"
#include "game/particles/interface.h"
#include "game/particles/sound.h"

namespace {

constexpr int32_t kGlowForceEffect = 8;
constexpr int32_t kSelectionForceEffect = 9;
constexpr float kPickUpMaximumAge = 60.0f;

void DrawCurrent(RZPSysInterface* effect) {
  if (effect != nullptr) DrawEffectCurrent(effect, true);
}

// Never below 1, so a trail still advances by a millisecond in a frame that reports no elapsed
// time. The glow and selection read the raw value instead and skip their step.
int32_t FrameMilliseconds() {
  const int32_t ms = PSysLocal().FrameMilliseconds();
  return ms > 0 ? ms : 1;
}

// A pick-up or put-down trail: aged out, stepped at the hand, drawn.
void StepTrail(RZPSysInterface*& effect, const TW3DVector& hand, float maximumAge) {
  if (effect == nullptr) return;
  // An effect that has lost its manager has no age to test, so it is dropped like an expired one.
  if (effect->manager == nullptr || effect->manager->age > maximumAge) {
    LocalHandEffectSet::Delete(effect);
    return;
  }
  PSysUpdateParams params;
  params.castPosition = hand;
  // A result of 5 means the effect has ended, so it is deleted and not drawn.
  if (effect->Update(&params, static_cast<uint32_t>(FrameMilliseconds())) == 5) {
    LocalHandEffectSet::Delete(effect);
    return;
  }
  DrawEffect(effect, 1.0f, true);
}

void SetLocalPlayer(RZPSysInterface* effect) {
  GPlayer* player = PSysLocal().LocalPlayer();
  // SetPlayer is called only when the player differs, which makes this cheap to repeat every
  // frame.
  if (effect != nullptr && player != nullptr && effect->manager != nullptr && effect->manager->player != player)
    effect->SetPlayer(player);
}

// Turns a force-feedback effect on or off with its flag.
void Follow(bool wanted, bool& flag, int32_t forceEffect) {
  // Acts only on a change, so a request held over many frames starts the force effect once.
  if (wanted == flag) return;
  if (wanted) {
    PSysLocal().StartForceEffect(forceEffect, 0x80000000u);
  } else {
    PSysLocal().StopForceEffect(forceEffect);
  }
  flag = wanted;
}

void GlowAndSelection(LocalHandEffectSet& set) {
  PSysLocalLink& local = PSysLocal();
  if (!local.HasLocalHand()) return;
  DrawCurrent(set.gesture);
  TW3DVector hand{0, 0, 0};
  local.LocalHandPosition(&hand);
  const int32_t ms = local.FrameMilliseconds();

  // Made on demand: if the glow ends, a later frame makes a new one, and glowOn carries over in
  // the set.
  if (set.glow == nullptr) {
    set.glow = LocalHandEffectSet::Make(kHandGlowEffect, 0);
    SetLocalPlayer(set.glow);
  }
  if (set.glow != nullptr) {
    // With no time elapsed the requests are not read and nothing is stepped, but the glow is still
    // drawn.
    if (ms > 0) {
      // Must run before the parameters are filled, because enabled is taken from the flag it
      // updates.
      Follow(local.HandGlowRequested(), set.glowOn, kGlowForceEffect);
      PSysUpdateParams params;
      params.castPosition = hand;
      params.enabled = set.glowOn ? 1 : 0;
      float distance = 0.0f;
      TW3DVector camera{0, 0, 0};
      if (local.CameraPosition(&camera)) {
        const float dx = hand.x - camera.x, dy = hand.y - camera.y, dz = hand.z - camera.z;
        distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      set.glow->SetStrength(HandGlowSizeFactor(set.glowOn, distance) * local.LocalHandScale());
      if (set.glow->Update(&params, static_cast<uint32_t>(ms)) == 5) LocalHandEffectSet::Delete(set.glow);
    }
    // Tested again because the update above may have ended and deleted the glow.
    if (set.glow != nullptr) DrawEffect(set.glow, 1.0f, true);
  }

  if (set.selection == nullptr) {
    set.selection = LocalHandEffectSet::Make(kHandSelectionEffect, 0);
    SetLocalPlayer(set.selection);
  }
  if (set.selection != nullptr) {
    if (ms > 0) {
      Follow(local.HandSelectionRequested(), set.selectionOn, kSelectionForceEffect);
      PSysUpdateParams params;
      params.castPosition = hand;
      params.scale = local.LocalHandScale();
      params.enabled = set.selectionOn ? 1 : 0;
      if (set.selection->Update(&params, static_cast<uint32_t>(ms)) == 5) LocalHandEffectSet::Delete(set.selection);
    }
    if (set.selection != nullptr) DrawEffect(set.selection, 1.0f, true);
  }
}

}  // namespace

// Piecewise linear in camera distance and continuous at 50, 500 and 1500. When on, a distance of
// 25 gives 0.2 + 0.8 * 0.5 = 0.6, and 1000 gives 1 + 0.5 * 0.5 = 1.25. Without a camera position
// the caller passes 0, which gives 0.2.
float HandGlowSizeFactor(bool on, float d) {
  if (!on) return 1.0f;
  if (d <= 0.0f) return 0.2f;
  if (d >= 1500.0f) return 1.5f;
  if (d < 50.0f) return 0.2f + (1.0f - 0.2f) * (d / 50.0f);
  if (d < 500.0f) return 1.0f;
  return 1.0f + (1.5f - 1.0f) * ((d - 500.0f) / 1000.0f);
}

void UpdateLocalHandEffectsFrame(LocalHandEffectSet* set) {
  if (set == nullptr) return;
  SetLocalPlayer(set->gesture);
  SetLocalPlayer(set->beliefSprites);
  DrawCurrent(set->fire);
  TW3DVector hand{0, 0, 0};
  PSysLocal().LocalHandPosition(&hand);
  StepTrail(set->pickUp, hand, kPickUpMaximumAge);
  // Unlike the pick-up trail, which follows the moving hand, this one stays at the position stored
  // when it started and has its own age limit.
  StepTrail(set->putDown, set->putDownHand, set->putDownMaximumAge);
  DrawCurrent(set->explosion);
  DrawCurrent(set->manaPath);
  DrawCurrent(set->beliefSprites);
  DrawCurrent(set->lightningStrike);
  GlowAndSelection(*set);
}

// ---------------------------------------------------------------------------
// Multi-pick-up

bool GetMultiPickUpIsWood(int32_t kind) { return kind == 2; }
int32_t GetMultiPickUpForceEffect(int32_t kind) { return GetMultiPickUpIsWood(kind) ? 12 : 11; }
int32_t GetMultiPickUpSample(int32_t kind) { return GetMultiPickUpIsWood(kind) ? 98 : 44; }

void StartMultiPickUpEffect(const void* status, int32_t, int32_t kind) {
  if (!PSysLocal().IsLocalStatus(status)) return;
  PSysLocal().StartForceEffect(GetMultiPickUpForceEffect(kind), 0x80000000u);
  if (LocalHandEffectSet* set = PSysHandEffects()) set->StartPickUp(kind);
}

void StartMultiPickUpSound(const void* status, int32_t kind, float pitchFactor) {
  if (!PSysLocal().IsLocalStatus(status)) return;
  TW3DVector at{0, 0, 0};
  PSysLocal().LocalHandPosition(&at);
  const int32_t sample = GetMultiPickUpSample(kind);
  PSysAudio().PlaySample(sample, at);
  // The pitch is linear in the factor: 0 gives 60 and 1 gives 240.
  PSysAudio().SetSamplePitch(sample, static_cast<int32_t>(pitchFactor * 180.0f + 60.0f));
}

// The kind is not passed in, so the force effects and samples of both kinds are stopped.
void StopMultiPickUpEffect(const void* status) {
  if (!PSysLocal().IsLocalStatus(status)) return;
  PSysLocal().StopForceEffect(11);
  PSysLocal().StopForceEffect(12);
  if (LocalHandEffectSet* set = PSysHandEffects()) set->StopPickUp();
  PSysAudio().StopSample(44);
  PSysAudio().StopSample(98);
}

void StartMultiPutDownEffect(const void* status, bool wood, int32_t poisoned, float maximumAge) {
  if (!PSysLocal().IsLocalStatus(status)) return;
  TW3DVector hand{0, 0, 0};
  // The hand position is captured once here, which fixes where the put-down trail plays.
  PSysLocal().LocalHandPosition(&hand);
  if (LocalHandEffectSet* set = PSysHandEffects()) set->StartPutDown(wood, poisoned, maximumAge, hand);
}
