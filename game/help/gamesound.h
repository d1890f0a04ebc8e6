// The game's sound provider over the sound manager: every subsystem that
// plays a sound (GameSound, game/core/kernel/systems/sound.h) and the
// particle sounds (PSysAudioLink, game/particles/sound.h) play through the
// one GAudio.
// Contract: main (game) thread only. Owned by the drawn game beside its
// GAudio, which must outlive it; installed in the game's context and as the
// particles' audio link. LOCAL-ONLY: it answers nothing the turn reads
// (LinkSoundPlaying only gates the next local request).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/sound.h"
#include "game/particles/sound.h"

class GAudio;
// Declared at global scope because the class below has a method of the same name. Inside that
// class the plain name finds the method, so the tag type can be reached there only through this
// declaration and a leading ::.
class SoundTag;

// Joins two interfaces on one object, so the game's systems and the particles reach the same
// GAudio and the same list of loops. Owners arrive as const void* addresses, which carry no type
// to read through: they identify who a sound belongs to and nothing more.
class GAudioSound final : public GameSound, public PSysAudioLink {
 public:
  // Keeps the bare pointer without taking ownership. It must not be null, because Audio()
  // dereferences it without a test.
  explicit GAudioSound(GAudio* audio) : audio_(audio) {}
  GAudio& Audio() { return *audio_; }

  // ---- GameSound ----
  void PlaySacrificeSample(GInterface* face) override;
  void SoundTag(int32_t kind, const MapCoords& at) override;
  void LoopingSoundTag(int32_t kind, const MapCoords& at, const void* owner) override;
  // Takes the same two keys that a LoopTag stores, so loops of different kinds can be told apart
  // under one owner.
  void StopSoundTags(const void* owner, int32_t kind) override;
  void PlayImpact(Object* flying, int32_t severity, int32_t soundA, int32_t soundB, bool loud) override;
  void PlaySampleAtThing(int32_t bank, int32_t sample, Object* at) override;
  void TempleHeartCompleted(int32_t player) override;
  // The position is a pointer here, so a caller can express that it has none. PlayOwnedSample
  // takes a reference and therefore needs a real position.
  void PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector* at) override;
  void PlaySampleAtVolume(int32_t bank, int32_t sample, const TW3DVector* at, int32_t volume) override;
  void PlayOwnedSample(int32_t bank, int32_t sample, const TW3DVector& at, const void* owner, bool loop) override;
  void StopOwnedSample(const void* owner) override;
  void PlayFlyBy() override;
  void PlayGameSample(int32_t sample) override;
  void PlayGameSampleAtPitch(int32_t sample, int32_t pitch) override;
  // The array is taken by reference, so its length is part of the type: six attributes here, five
  // in PlayAnimEffect. Passing the array of one to the other does not compile.
  void PlayAnimationCue(const void* owner, float distance, const int32_t (&attributes)[6],
                        const TW3DVector* at) override;
  void PlayLinkSound(int32_t player, int32_t pitch) override;
  bool LinkSoundPlaying(int32_t player) override;
  void SetLinkSoundPitch(int32_t player, int32_t pitch) override;
  void StopLinkSound(int32_t player) override;
  void ArchiveMusicState(GameArchive& ar) override;
  void StopAllSamples() override;
  void AttachSoundTag(GameThingWithPos* thing, int32_t sample, int32_t bank, int32_t mode) override;
  void DetachSoundTag(GameThingWithPos* thing, int32_t sample, int32_t bank) override;
  // The scripts' sound and music (scriptsound.cpp).
  void PlayScriptSample(int32_t bank, int32_t sample, uint32_t id, const TW3DVector* at, bool placed) override;
  void StopScriptSample(int32_t bank, int32_t sample, uint32_t id) override;
  bool ScriptSamplePlaying(int32_t bank, int32_t sample, uint32_t id) override;
  void PlayScriptSay(int32_t textId, uint32_t id, const TW3DVector* at, bool placed) override;
  void StopScriptSay(int32_t textId, uint32_t id) override;
  bool ScriptSayPlaying(int32_t textId, uint32_t id) override;
  bool WaveInstalled() override;
  void SetScriptMusic(int32_t type) override;
  int32_t CurrentMusic() override;
  int32_t MusicLine() override;
  void ClearMusicLine() override;
  void AttachThingMusic(int32_t type, GameThingWithPos* thing) override;
  void DetachThingMusic(GameThingWithPos* thing) override;
  void MoveThingMusic(GameThingWithPos* thing, GameThingWithPos* to) override;
  void EnableThingMusic(GameThingWithPos* thing, int32_t enabled) override;
  void SetThingMusicPosition(GameThingWithPos* thing, const MapCoords& at) override;
  void RestartThingMusic(GameThingWithPos* thing) override;
  bool ThingMusicPlayed(GameThingWithPos* thing) override;
  float ThingMusicDistance(GameThingWithPos* thing) override;
  float MusicTypeDistance(int32_t type) override;

  // ---- PSysAudioLink ----
  bool ListenerPosition(TW3DVector* out) override;
  void PlayAnimEffect(const void* owner, float distance, const int32_t (&attributes)[5], int32_t mode) override;
  bool IsOwnedSamplePlaying(const void* owner) override;
  int32_t OwnedSampleVolume(const void* owner) override;
  void SetOwnedSampleVolume(const void* owner, int32_t volume) override;
  void PlaySample(int32_t sample, const TW3DVector& at) override;
  void SetSamplePitch(int32_t sample, int32_t pitch) override;
  void StopSample(int32_t sample) override;
  void PlayBankSample(int32_t bank, int32_t sample, const TW3DVector* at, const void* owner,
                      int32_t userValue) override;

 private:
  // Ties a looping tag to the owner and kind that asked for it. The :: on the tag's type is
  // required, since the method hides the class name in this scope.
  struct LoopTag {
    const void* owner;
    int32_t kind;
    ::SoundTag* tag;
  };
  GAudio* audio_;
  // A flat list with no index: a pair of owner and kind has to be searched for, and the container
  // itself does not keep a pair from appearing twice. Its tag pointers are bare, so removing an
  // entry does not delete the tag.
  std::vector<LoopTag> loops_;
};
