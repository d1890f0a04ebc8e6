// GAudio: the game's one sound manager, the only part of the game that talks
// to the audio library. It makes and configures the library's audio system,
// registers the game's sound banks (85 music banks, 11 sample banks, 14
// atmosphere banks), filters and plays the sound effects the game asks for,
// keeps 3-D samples attached to the things that make them, moves the 3-D
// listener with the view, keeps the two master volumes in the settings and
// writes its music state into the saved game.
//
// Contract: main (game) thread only; the library calls back (the object
// position function) only from TWSampleUpdate3DChannels, which GAudio calls
// itself. One GAudio per game window, made by the drawn game at start-up
// (plain new: it is this machine's, never a game-heap block, and takes no
// thing serial number) and owned by it. LOCAL-ONLY: nothing it does or
// answers feeds game state; a sound the turn asks for reads game state, what
// plays and how loud is this machine's. What GAudio reads of the machine
// (camera, temple view, widescreen, interaction mode, the scripts' sound
// switch) comes through GAudioSurroundings, which the owner installs.
//
// Sample owners are words, never dereferenced: a game thing is named by its
// game-heap block (offset and key, looked up in the thing table), a sound
// tag by its entry in this manager's tag list, and the ids (9999 help text,
// 9996 adviser speech, -1 none) stand for themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"
#include "twaudio/tw_audio.h"

class GameArchive;
class GameThing;
class SoundTag;
class SoundTagList;

// The game's local facts the sound manager reads. Main thread.
class GAudioSurroundings {
 public:
  virtual ~GAudioSurroundings() = default;
  // A game object and its help system exist (before that no sample plays).
  virtual bool GameReady() = 0;
  // The current camera's position; false without a camera.
  virtual bool CameraPosition(TW3DVector* out) = 0;
  // The render view: its eye, look-at point and up axis.
  virtual void RenderView(TW3DVector* eye, TW3DVector* lookAt, TW3DVector* up) = 0;
  // The game's temple state (0 land, 1 temple, 2 falling).
  virtual int32_t TempleState() = 0;
  // Widescreen is on and held by a script.
  virtual bool WidescreenHeldByScript() = 0;
  // A script switched the game sound off (SET_GAME_SOUND 0).
  virtual bool ScriptSoundOff() = 0;
  // The local interface's interaction mode.
  virtual int32_t InteractionMode() = 0;
  // The game's language index (from "Country.txt").
  virtual int32_t LanguageIndex() = 0;
  // Start-up asked to skip the music banks ("NOLOADMUSIC").
  virtual bool SkipMusic() = 0;
  // The CD drive letter found at start-up (0: none).
  virtual char CdDriveLetter() = 0;
};

// Sample categories (the low 16 bits of a sample's user parameter).
inline constexpr int32_t kSoundCategoryWidescreenMuted = 1;
inline constexpr int32_t kSoundCategoryTemple = 2;
inline constexpr int32_t kSoundCategoryFightMuted = 4;

inline constexpr int32_t kSampleBankCount = 11;
inline constexpr int32_t kMusicTypeCount = 85;
inline constexpr int32_t kAtmosTypeCount = 14;
inline constexpr int32_t kAtmosTypeRain = 12;
inline constexpr float kAnimEffectMaxDistance = 800.0f;
inline constexpr int32_t kGAudioSaveType = 257;

// Owner ids that are no thing.
inline constexpr std::uintptr_t kOwnerHelpText = 9999;
inline constexpr std::uintptr_t kOwnerAdviserSpeech = 9996;
inline constexpr std::uintptr_t kOwnerNone = static_cast<std::uintptr_t>(-1);

// The settings key and values of the master volumes.
inline constexpr const char* kAudioSettingsKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";
inline constexpr const char* kSampleMasterVolumeValue = "AudioSampleMasterVolume";
inline constexpr const char* kMusicMasterVolumeValue = "AudioMusicMasterVolume";

const char* SampleBankFile(int32_t bank);
const char* MusicTypeFile(int32_t type);
const char* MusicTypeName(int32_t type);
const char* AtmosTypeFile(int32_t type);

// How the manager makes its audio system. Tests take the capture output and
// a small sample heap.
struct GAudioConfig {
  std::uint32_t heapSize = 0;  // 0: the machine's physical memory / 8
  bool music = true;
  void* window = nullptr;
};

class GAudio {
 public:
  GAudio(GAudioSurroundings* surroundings, const GAudioConfig& config = GAudioConfig{});
  ~GAudio();
  GAudio(const GAudio&) = delete;
  GAudio& operator=(const GAudio&) = delete;

  TW_AudioSystem* System() { return system_.get(); }
  GAudioSurroundings* Surroundings() { return surroundings_; }
  SoundTagList& Tags() { return *tags_; }

  // ---- Banks and the audio system ----
  int IsWaveInstalled() const;
  TW_AudioBank* RegisterBank(const char* fileName, std::uint8_t preload);
  void ReleaseBank(TW_AudioBank* bank);
  void RegisterSampleBanks();
  void RegisterSampleBank(int32_t bank);
  void ReleaseSampleBanks();
  void RegisterAtmosBanks();
  void ReleaseAtmosBanks();
  void ResetAtmos();
  // The end or set-up of a game: music state cleared, every sample stopped
  // (waiting at most two seconds for the library to report none playing).
  void Reset();
  void GlobalSwitch(int on);
  void Shutdown();
  std::uint32_t GetRedbookHandle();
  TW_AudioBank* SampleBank(int32_t bank) const;
  TW_AudioBank* AtmosBank(int32_t type) const;
  TW_AudioBank* MusicBank(int32_t type) const;

  // ---- Samples ----
  // Filters the request and plays it; always 0.
  int PlaySample(TW_SamplePlayOptions* request);
  int PlaySampleAtObject(GameThing* thing, std::uint32_t sample, std::uint32_t valueA, std::uint32_t valueB,
                         std::uint32_t objectC, bool positional, int32_t bank);
  int PlaySampleAt(GameThing* thing, std::uint32_t sample, std::uint32_t valueA, std::uint32_t valueB,
                   std::uint32_t objectC, bool positional, TW_AudioBank* bank);
  int PlaySampleAtPositionInBank(GameThing* thing, const TW3DVector& position, std::uint32_t sample,
                                 std::uint32_t valueA, std::uint32_t valueB, std::uint32_t objectC, bool positional,
                                 int32_t bank);
  int PlaySampleAtPosition(GameThing* thing, const TW3DVector& position, std::uint32_t sample, std::uint32_t valueA,
                           std::uint32_t valueB, std::uint32_t objectC, bool positional, TW_AudioBank* bank);
  // The same for an owner that is no game thing (an id, a sound tag, a
  // local object): `owner` is the word the sample is played for; `volume`
  // 0..127 (127: full).
  int PlayOwnedSampleAtPosition(std::uintptr_t owner, const TW3DVector& position, std::uint32_t sample,
                                std::uint32_t valueA, std::uint32_t valueB, std::uint32_t objectC, bool positional,
                                TW_AudioBank* bank, std::uint32_t volume = 127);
  // A sample at `position` + `base`; the gone-owner test applies only with
  // both flags set (the sound tags).
  int PlaySampleBetween(std::uintptr_t owner, const TW3DVector& position, const TW3DVector& base,
                        std::uint32_t sample, std::uint32_t follow, std::uint32_t valueA, std::uint32_t valueB,
                        std::uint32_t objectC, bool is3D, TW_AudioBank* bank);
  TW_SampleInfo* StopSample(std::uint32_t sample, std::uintptr_t owner, int32_t bank);
  TW_SampleInfo* StopSampleInBank(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank);
  TW_SampleInfo* StopSampleInfo(TW_SampleInfo* info);
  int IsSamplePlaying(std::uintptr_t owner, std::uint32_t sample, int32_t bank);
  int IsOwnerPlaying(std::uintptr_t owner, int32_t bank);
  int IsSamplePlayingInBank(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank, TW_SampleInfo** info);
  TW_SampleInfo* GetSampleInfo(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank);
  int IsSampleInfoMarked(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank);
  void ReleaseLoop(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank);
  void SetSamplePitch(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t sample, std::uint32_t pitch);
  void SetSample3DPosition(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t sample, float x, float y, float z,
                           std::uint32_t flag);
  void SetSample3DPosition(TW_SampleInfo* info, float x, float y, float z, std::uint32_t flag);
  float GetSampleMaxDistance(std::uint32_t sample, TW_AudioBank* bank);
  void StopAllSamples();
  // Every playing sample of `owner` in the bank of that number stopped.
  void StopOwnerInBank(std::uintptr_t owner, int32_t bank);
  // Flag 0 stops every sample and disables effects; 1 enables them. Answers !flag.
  int EnableSoundEffects(int flag);
  // action 0 plays (filtered), 1 stops, 2 releases the effect's loops.
  TW_SampleInfo* PlayAnimEffect(std::uintptr_t object, float distance, const std::int32_t* events,
                                std::uint32_t action, std::uint32_t follow, TW_AudioBank* bank, float minDistance,
                                float maxDistance);
  // The effect's sample given by its number (an advisor's animation cue),
  // through the same filters as a played effect of the list form.
  TW_SampleInfo* PlayAnimEffectNumber(std::uintptr_t object, float distance, std::uint32_t number,
                                      std::uint32_t follow, TW_AudioBank* bank);
  // Whether the owner names a game thing that is no longer active (or whose
  // block is gone).
  bool IsThingGone(std::uintptr_t owner) const;
  int IsLanguageInFirstGroup() const;

  // ---- Music and volumes ----
  void LoadMasterVolumes();
  void SaveMasterVolumes();
  int SetSampleMasterVolume(std::uint32_t volume);
  int SetMusicMasterVolume(std::uint32_t volume);
  std::uint32_t GetSampleMasterVolume() const;
  std::uint32_t GetMusicMasterVolume();
  TW_MusicInfo* PlayMusic(const TW_MusicPlayOptions* options);
  int IsMusicActive() const;
  void SwitchMusic(int on);
  void ProcessAtmos(int on);
  // The 3-D channels followed, then the listener moved to the render view.
  void UpdateListener();

  // ---- The scripts' music: script music and music attached to things ----
  // (thingmusic.cpp). A thing's record is found by the thing; a record
  // whose thing is gone is purged at the next update (PurgeThingMusic).
  struct ThingMusicInfo {
    int32_t type = 0;
    GameThing* thing = nullptr;  // compared, read only while live (IsLive)
    int32_t offset = 0;           // the thing's game-heap block
    std::uint32_t key = 0;
    int32_t enabled = 1;
    int32_t played = 0;
    int32_t started = 0;
    int32_t fixedPositionSet = 0;
    MapCoords fixedPosition;
  };
  // The script music (0 none); a type also lets it start afresh.
  void SetScriptMusic(int32_t type);
  void AttachThingMusic(int32_t type, GameThing* thing);
  void DetachThingMusic(GameThing* thing);
  void MoveThingMusic(GameThing* thing, GameThing* to);
  void EnableThingMusic(GameThing* thing, int32_t enabled);
  void SetThingMusicPosition(GameThing* thing, const MapCoords& at);
  void RestartThingMusic(GameThing* thing);
  int HasThingMusicPlayed(GameThing* thing);
  float GetThingMusicDistance(GameThing* thing);
  float GetMusicTypeDistance(int32_t type);
  ThingMusicInfo* FindThingMusic(GameThing* thing);
  int IsMusicTypePlaying(const ThingMusicInfo& record);
  void StopThingMusic(const ThingMusicInfo& record, std::uint32_t fade);
  // Records whose thing is no longer active dropped; every record dropped.
  void PurgeThingMusic();
  void ClearThingMusic();
  // The record's thing while it is still the live thing it was (else null).
  GameThing* LiveThingOf(const ThingMusicInfo& record) const;
  // The list, newest first.
  const std::vector<ThingMusicInfo>& ThingMusic() const { return thingMusic_; }
  std::vector<ThingMusicInfo>& ThingMusic() { return thingMusic_; }

  // ---- The saved game's record (local: never hashed) ----
  void Archive(GameArchive& ar);
  // The thing music list of that record (thingmusic.cpp).
  void ArchiveThingMusic(GameArchive& ar);

  // The owner word of a game thing (its heap block); the thing is
  // remembered so that its samples can be followed.
  std::uintptr_t OwnerOf(GameThing* thing);

  // The object position function's body (public for the library's callback).
  unsigned ObjectPosition(TW_SampleInfo* info, float* x, float* y, float* z, float* distance, int* valid);

  // Music state (the music director's, game/help/musicdirector.h). The
  // words the music thread's call-backs write are atomic: each write and
  // read is whole, and no lock is taken.
  std::atomic<int32_t> currentMusic{-1};
  std::atomic<int32_t> repeatCounter{0};
  std::atomic<int32_t> finishedMusic{0};
  std::atomic<int32_t> scriptMusic{0};
  int32_t scriptMusicPlaying = 0;
  // The music marker the scripts read: the number after an "L" marker and
  // the count of markers since it.
  std::atomic<int32_t> musicMarkerValue{0};
  std::atomic<int32_t> musicMarkerCount{0};
  // Set while the director is inside the temple (every sample stopped once
  // on entering).
  bool inTempleMusic = false;
  // Each music group's resume chunk (groups 1..GroupCount()).
  std::atomic<int32_t>* GroupPositions() { return groupPositions_.get(); }
  std::uint32_t GroupCount() const { return groupCount_; }
  GameThing* lastTown = nullptr;
  float landAlignment = 0.0f;
  float atmosTargets[kAtmosTypeCount] = {};
  float atmosLevels[kAtmosTypeCount] = {};

 private:
  struct ThingOwner {
    int32_t offset = 0;
    std::uint32_t key = 0;
  };
  bool DistanceCulled(const TW_SamplePlayOptions& r);
  bool CategoryMuted(int32_t category) const;
  // An animation effect's sample is heard under the category rules (and,
  // when it follows its owner, while the owner is there).
  bool AnimEffectHeard(std::uintptr_t object, std::uint32_t e, std::uint32_t follow, TW_AudioBank* bank) const;
  // The live thing an owner word names, or null (ids, tags, gone blocks).
  GameThing* ThingOfOwner(std::uintptr_t owner) const;
  void ForgetSilentOwners();

  GAudioSurroundings* surroundings_;
  std::unique_ptr<TW_AudioSystem> system_;
  std::unique_ptr<SoundTagList> tags_;
  std::unique_ptr<std::atomic<std::int32_t>[]> groupPositions_;
  std::uint32_t groupCount_ = 0;
  TW_AudioBank* musicBanks_[kMusicTypeCount] = {};
  TW_AudioBank* sampleBanks_[kSampleBankCount] = {};
  TW_AudioBank* atmosBanks_[kAtmosTypeCount] = {};
  int32_t atmosRegistered_ = 0;
  TW_SamplePlayOptions request_;
  // Things that own samples, by owner word (looked up, never walked in an
  // order that matters).
  std::unordered_map<std::uintptr_t, ThingOwner> thingOwners_;
  std::vector<ThingMusicInfo> thingMusic_;
};

// The manager of the bound game, or null (the object position function and
// the weather's thunder reach it through this).
GAudio* BoundGAudio();
