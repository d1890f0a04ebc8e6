// NoSound: the explicit "none" of GameSound (game/core/kernel/systems/sound.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/sound.h"

// None: nothing plays (the camera's samples at a point neither). Replaced by: the game's sound.
class NoSound : public GameSound {
 public:
  void PlaySacrificeSample(GInterface* /*face*/) override {}
  void SoundTag(int32_t /*kind*/, const MapCoords& /*at*/) override {}
  void LoopingSoundTag(int32_t /*kind*/, const MapCoords& /*at*/, const void* /*owner*/) override {}
  void StopSoundTags(const void* /*owner*/, int32_t /*kind*/) override {}
  void PlayImpact(Object* /*flying*/, int32_t /*severity*/, int32_t /*soundA*/, int32_t /*soundB*/,
                          bool /*loud*/) override {}
  void PlaySampleAtThing(int32_t /*bank*/, int32_t /*sample*/, Object* /*at*/) override {}
  void TempleHeartCompleted(int32_t /*player*/) override {}
  void PlaySampleAt(int32_t /*bank*/, int32_t /*sample*/, const TW3DVector* /*at*/) override {}
  void PlayOwnedSample(int32_t /*bank*/, int32_t /*sample*/, const TW3DVector& /*at*/, const void* /*owner*/,
                       bool /*loop*/) override {}
  void StopOwnedSample(const void* /*owner*/) override {}
  void PlayFlyBy() override {}
  void PlayGameSample(int32_t /*sample*/) override {}
  void PlayLinkSound(int32_t /*player*/, int32_t /*pitch*/) override {}
  bool LinkSoundPlaying(int32_t /*player*/) override { return false; }
  void SetLinkSoundPitch(int32_t /*player*/, int32_t /*pitch*/) override {}
  void StopLinkSound(int32_t /*player*/) override {}
};
