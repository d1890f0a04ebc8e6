// The local hand's effects in the frame: the hand's glow (effect 48, sized by
// the camera's distance, force-feedback effect 8 while it glows) and
// selection sparkle (28, force-feedback effect 9), the multi-pick-up and
// put-down trails, and the drawing of the set's turn effects; and the
// hand's multi-pick-up services (its effect, sound and force feedback).
//
// Contract: main thread, once per drawn frame (PSysUpdateFrame). LOCAL: the
// effects stepped here are this machine's (made unsynchronised); the inputs
// are PSysLocal()'s, the sounds PSysAudio()'s.
#pragma once

#include <cstdint>

class LocalHandEffectSet;

// The frame's step of the set (nothing without one).
void UpdateLocalHandEffectsFrame(LocalHandEffectSet* set);

// The glow's size factor at a camera distance: 1 while off; on, 0.2 at 0
// or nearer, 1.0 from 50 to 500, 1.5 at 1500 and beyond, linear between.
float HandGlowSizeFactor(bool on, float distance);

// The multi-pick-up of resources (kind 0 food, 1 poisoned food, 2 wood,
// 3 fish): wood feels force effect 12 and sounds sample 98, the others 11
// and 44. Each acts only for the local player's interface status.
bool GetMultiPickUpIsWood(int32_t kind);
int32_t GetMultiPickUpForceEffect(int32_t kind);
int32_t GetMultiPickUpSample(int32_t kind);
void StartMultiPickUpEffect(const void* status, int32_t unused, int32_t kind);
void StartMultiPickUpSound(const void* status, int32_t kind, float pitchFactor);
void StopMultiPickUpEffect(const void* status);
void StartMultiPutDownEffect(const void* status, bool wood, int32_t poisoned, float maximumAge);
