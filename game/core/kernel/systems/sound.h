// The game's sound: samples, impacts, sound tags and the influence link's
// sound.
// Contract: main (game) thread. LOCAL: nothing it does feeds game state.
// Headless the game state installs NoSound (explicitly silent); the drawn
// game installs the sound manager's provider (game/help/gamesound.h).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameArchive;
class GameThingWithPos;
class GInterface;
class Object;
struct TW3DVector;

class GameSound {
 public:
  virtual ~GameSound() = default;

  // LOCAL: sample 179 at the interface's place; the floating text of a
  // sacrifice's worship ("%3.0f", blue) at the local interface's place.
  virtual void PlaySacrificeSample(GInterface* face) = 0;

  // LOCAL: a sound tag of a kind at a position (38 arriving, 39 leaving).
  virtual void SoundTag(int32_t kind, const MapCoords& at) = 0;
  // LOCAL: a looping sound tag of a kind at a position, owned by a thing,
  // and the owner's tags of a kind stopped.
  virtual void LoopingSoundTag(int32_t kind, const MapCoords& at, const void* owner) = 0;
  virtual void StopSoundTags(const void* owner, int32_t kind) = 0;

  // The impact sound of a flying thing: its record {severity, 0, A, B, 75}
  // from the game's impact bank; `loud` is (A != 22).
  virtual void PlayImpact(Object* flying, int32_t severity, int32_t soundA, int32_t soundB,
                          bool loud) = 0;

  // A sample of a bank at a thing (null: no position).
  virtual void PlaySampleAtThing(int32_t bank, int32_t sample, Object* at) = 0;
  // A player's temple heart is complete: its music (and the automatic save
  // that follows it).
  virtual void TempleHeartCompleted(int32_t player) = 0;
  // A sample of a bank at a world point (null: no position).
  virtual void PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector* at) = 0;

  // A sample of a bank at a world point owned by a thing (looping or
  // once), and the owner's samples stopped (the fire's loop and hiss).
  virtual void PlayOwnedSample(int32_t bank, int32_t sample, const TW3DVector& at, const void* owner,
                               bool loop) = 0;
  virtual void StopOwnedSample(const void* owner) = 0;

  // One of the five fly-by samples (69 + the tick count modulo 5).
  virtual void PlayFlyBy() = 0;

  // LOCAL: a sample of the game's sound bank, default play options.
  virtual void PlayGameSample(int32_t sample) = 0;

  // ---- LOCAL: the link's sound (sample 129 of bank 1, play mode 2) and drawing ----
  virtual void PlayLinkSound(int32_t player, int32_t pitch) = 0;

  virtual bool LinkSoundPlaying(int32_t player) = 0;

  virtual void SetLinkSoundPitch(int32_t player, int32_t pitch) = 0;

  virtual void StopLinkSound(int32_t player) = 0;

  // LOCAL: the sound manager's record in a saved game (its music state:
  // the thing music list, the script music and whether it plays, the last
  // town, the land alignment). Never hashed. Without a sound manager the
  // record of a game with no music is written, and one read is passed over.
  virtual void ArchiveMusicState(GameArchive& ar);

  // LOCAL, the scripts' sound: every playing sample stopped (the game sound
  // switched off); a sound tag of a bank's sample on a thing (`mode`: its
  // 3-D flag, and non-zero: it follows the thing), and the thing's tags of
  // that sample and bank ended (a loop plays to its end).
  virtual void StopAllSamples() {}
  virtual void AttachSoundTag(GameThingWithPos* /*thing*/, int32_t /*sample*/, int32_t /*bank*/, int32_t /*mode*/) {}
  virtual void DetachSoundTag(GameThingWithPos* /*thing*/, int32_t /*sample*/, int32_t /*bank*/) {}
  // LOCAL: a sample of the game's sound bank at a pitch (100 plays it as
  // recorded): a spell icon's charge sound.
  virtual void PlayGameSampleAtPitch(int32_t /*sample*/, int32_t /*pitch*/) {}
};

// The record of a game with no music (written, or read and passed over).
void ArchiveSilentMusicState(GameArchive& ar);
