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
  // The same at a volume of 0..127 (127 full; a provider without volumes
  // plays it as PlaySampleAt does).
  virtual void PlaySampleAtVolume(int32_t bank, int32_t sample, const TW3DVector* at, int32_t /*volume*/) {
    PlaySampleAt(bank, sample, at);
  }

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
  // LOCAL: a creature body's animation cue as a sound effect of the game's
  // sound bank, chosen by its attributes (the sample, size class,
  // alignment class, the body's extra word, the ground type, the cue's
  // kind), heard at `distance` from the camera and placed at `at` (null:
  // where the owner is).
  virtual void PlayAnimationCue(const void* /*owner*/, float /*distance*/, const int32_t (&/*attributes*/)[6],
                                const TW3DVector* /*at*/) {}

  // ---- LOCAL: the scripts' sound and music (the sound and music natives) ----
  // What the machine answers here is this machine's view (its wave output,
  // its music, its samples, its music banks' ranges): scripts that ask are
  // told the local sound, as the camera natives tell the local view. The
  // defaults are the answers of a machine without sound.
  //
  // A sample of a bank played for an id word (9997 a player's spoken line,
  // 9999 the game's, else the sample's own number); `placed`: at `at`.
  virtual void PlayScriptSample(int32_t /*bank*/, int32_t /*sample*/, uint32_t /*id*/, const TW3DVector* /*at*/,
                                bool /*placed*/) {}
  virtual void StopScriptSample(int32_t /*bank*/, int32_t /*sample*/, uint32_t /*id*/) {}
  virtual bool ScriptSamplePlaying(int32_t /*bank*/, int32_t /*sample*/, uint32_t /*id*/) { return false; }
  // The spoken line of a text id (0 .. 6973; the say table gives its bank
  // and sample, none: nothing plays) for an id word, played, stopped, asked.
  virtual void PlayScriptSay(int32_t /*textId*/, uint32_t /*id*/, const TW3DVector* /*at*/, bool /*placed*/) {}
  virtual void StopScriptSay(int32_t /*textId*/, uint32_t /*id*/) {}
  virtual bool ScriptSayPlaying(int32_t /*textId*/, uint32_t /*id*/) { return false; }
  // Wave output is installed.
  virtual bool WaveInstalled() { return false; }
  // The scripts' music (0 none); the music type playing now (-1 none).
  virtual void SetScriptMusic(int32_t /*type*/) {}
  virtual int32_t CurrentMusic() { return -1; }
  // The music line the music has reached (its last line marker), and the
  // line count and its second counter cleared when a script starts music.
  virtual int32_t MusicLine() { return 0; }
  virtual void ClearMusicLine() {}
  // Music attached to things (the director plays it near the camera).
  virtual void AttachThingMusic(int32_t /*type*/, GameThingWithPos* /*thing*/) {}
  virtual void DetachThingMusic(GameThingWithPos* /*thing*/) {}
  virtual void MoveThingMusic(GameThingWithPos* /*thing*/, GameThingWithPos* /*to*/) {}
  virtual void EnableThingMusic(GameThingWithPos* /*thing*/, int32_t /*enabled*/) {}
  virtual void SetThingMusicPosition(GameThingWithPos* /*thing*/, const MapCoords& /*at*/) {}
  virtual void RestartThingMusic(GameThingWithPos* /*thing*/) {}
  // True without attached music.
  virtual bool ThingMusicPlayed(GameThingWithPos* /*thing*/) { return true; }
  // The range of the thing's attached music (0 without); of a music type
  // (100 when its bank gives none).
  virtual float ThingMusicDistance(GameThingWithPos* /*thing*/) { return 0.0f; }
  virtual float MusicTypeDistance(int32_t /*type*/) { return 100.0f; }
};

// The record of a game with no music (written, or read and passed over).
void ArchiveSilentMusicState(GameArchive& ar);
