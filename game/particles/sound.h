// Particle sound: the live sounds an effect's atoms make. A sound rule hands
// an atom a SoundAction; the atom makes a PSysSound that follows it, starts
// its sample (at once, or late by its distance from the listener at 347
// units a second), re-triggers a looping sample each turn while the listener
// is within 1200 units, and once its atom is gone lets the sample fade and
// release before deleting itself.
//
// Contract: main thread only. The sounds live in the particle pool; every
// live one is in this game's PSysSoundList, which alone deletes them
// (UpdateParticleSounds, DeleteAll); an atom holds its attached sounds in its
// own list and detaches them when it goes. LOCAL: what a sound hears and
// plays is this machine's (the listener and the audio are PSysAudioLink's);
// nothing here feeds game state, and the sounds stay out of the state's
// digest. The link is owned by whoever installs it and must outlive its
// installation; the default one hears nothing and plays nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/pool.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class AtomCore;

// The audio the particle sounds play through: the game's particle sound bank
// (bank 3 of the game audio) and its sample bank (bank 1), the listener, the
// camera shake a sound rule asks for. Samples a sound starts are owned by the
// sound (its address names them).
class PSysAudioLink {
 public:
  virtual ~PSysAudioLink() = default;
  // The listener (the camera); false when there is none (no sound is heard,
  // its distance counts as 0).
  virtual bool ListenerPosition(TW3DVector*) { return false; }
  // mode 0 starts (normal), 1 releases, 2 releases softly; `attributes` are
  // the sample, the three attributes and 1; user-parameter filtering on.
  virtual void PlayAnimEffect(const void* /*owner*/, float /*distance*/, const int32_t (&/*attributes*/)[5],
                              int32_t /*mode*/) {}
  virtual bool IsOwnedSamplePlaying(const void* /*owner*/) { return false; }
  virtual int32_t OwnedSampleVolume(const void* /*owner*/) { return 0; }
  virtual void SetOwnedSampleVolume(const void* /*owner*/, int32_t /*volume*/) {}
  // A camera shake of the 3-D engine (radius, position, strength,
  // milliseconds, vertical movement only).
  virtual void CameraShake(float /*radius*/, const TW3DVector& /*at*/, float /*strength*/, int32_t /*ms*/,
                           bool /*verticalOnly*/) {}
  // The game sound bank's samples (the hand's multi-pick-up): one played at
  // a point (loop off), its pitch, every playing copy stopped.
  virtual void PlaySample(int32_t /*sample*/, const TW3DVector& /*at*/) {}
  virtual void SetSamplePitch(int32_t /*sample*/, int32_t /*pitch*/) {}
  virtual void StopSample(int32_t /*sample*/) {}
  // A sample of a bank owned by `owner`, at a point (none: no position),
  // with a user value.
  virtual void PlayBankSample(int32_t /*bank*/, int32_t /*sample*/, const TW3DVector* /*at*/, const void* /*owner*/,
                              int32_t /*userValue*/) {}
};

PSysAudioLink& PSysAudio();
void PSysSetAudioLink(PSysAudioLink* link);

// SoundAction flag bits the sound code reads beside those of property.h.
inline constexpr uint8_t kSoundDelayed = 0x02;
inline constexpr uint8_t kSoundAtLandHeight = 0x20;

// Metres of the sound's delay: units per second of sound.
inline constexpr float kSoundSpeed = 347.0f;
// The squared distance within which a sound is (re-)triggered.
inline constexpr float kSoundHearing2 = 1200.0f * 1200.0f;
// How long a sound that does not loop counts as playing for the game: two
// seconds of turns.
inline constexpr int32_t kParticleSoundTurns = 20;

class PSysSound : public PSysBase {
 public:
  PSysSound() = default;
  ~PSysSound() override;

  int32_t GetSaveType() override { return 22; }
  const char* GetDebugName() override { return "SpellSound:"; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;

  // Game state: a looping sound still attached, else a sound started fewer
  // than kParticleSoundTurns turns ago (never the mixer's answer, which is
  // this machine's).
  bool IsPlaying() const;
  // While attached: the atom's world translation (height on the land under
  // flag bit 5), 1; detached: `out` unchanged, 0.
  int GetWorldPosition(TW3DVector* out) override;
  // The attribute vector handed to the audio.
  void Attributes(int32_t (&out)[5]) const;

  PSysSound* prev = nullptr;
  PSysSound* next = nullptr;
  SoundAction request;
  float delay = 0.0f;
  // The game turn the sound was made.
  int32_t startTurn = 0;
  AtomCore* atom = nullptr;
  uint8_t released = 0;
  // In this game's PSysSoundList.
  bool listed = false;
};

// Every live particle sound of this game, newest first.
namespace PSysSoundList {
void Add(PSysSound* sound);
void Remove(PSysSound* sound);
int32_t Count();
// The sounds in list order (newest first).
std::vector<PSysSound*> All();
// Detaches and deletes every live sound (reset, program end).
void DeleteAll();
}  // namespace PSysSoundList

// Once per game turn (PSysUpdateTurn), with dt the turn's seconds.
void UpdateParticleSounds(float dt);
