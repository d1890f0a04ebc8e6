// The drawn game's sound: the sound manager and its provider, started once
// at start-up, and what the manager reads of this machine (the camera, the
// temple view, the scripts' switches, the local interface).
// Contract: main (game) thread; a member of the game object, which owns the
// manager and the provider and puts them into its context and the
// particles' audio link while they live. LOCAL-ONLY.
#pragma once

#include <memory>
#include <string>

#include <vector>

#include "game/help/gamesound.h"
#include "game/help/gaudio.h"
#include "game/help/musicdirector.h"
#include "game/help/soundmap.h"
#include "game/world/display/landfeatures.h"

class GGame;

class GameAudioSurroundings final : public GAudioSurroundings {
 public:
  explicit GameAudioSurroundings(GGame* game) : game_(game) {}
  bool GameReady() override;
  bool CameraPosition(TW3DVector* out) override;
  void RenderView(TW3DVector* eye, TW3DVector* lookAt, TW3DVector* up) override;
  int32_t TempleState() override;
  bool WidescreenHeldByScript() override;
  bool ScriptSoundOff() override;
  int32_t InteractionMode() override;
  int32_t LanguageIndex() override;
  bool SkipMusic() override { return skipMusic; }
  char CdDriveLetter() override { return cdDrive; }

  bool skipMusic = false;
  char cdDrive = 0;

 private:
  void FindThingMusic(MusicSituation* s, GAudio::ThingMusicInfo** chosen);

  GGame* game_;
};

// The land and sky the ambient sound map reads: the terrain map's kinds,
// the ground, the local weather and the night.
class GameSoundMapLand final : public SoundMapLand {
 public:
  int32_t KindAtCell(int32_t x, int32_t z) override;
  float GroundHeight(float x, float z) override;
  void Weather(const TW3DVector& at, int32_t* rain, int32_t* snow, int32_t* windX, int32_t* windZ) override;
  float Darkness() override;
};

class GameAudio final : public LandFeatureSounds {
 public:
  explicit GameAudio(GGame* game) : game_(game), surroundings_(game) {}
  ~GameAudio() override { Stop(); }
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // Makes the manager and installs its provider; with `config` for tests.
  void Start(bool skipMusic, char cdDrive, const GAudioConfig& config = GAudioConfig{});
  // Puts the silent provider back and closes the manager.
  void Stop();
  GAudio* Manager() { return audio_.get(); }
  GAudioSound* Provider() { return sound_.get(); }

  // A game's set-up and end: music and samples stopped, the atmospheres'
  // banks registered afresh (start) or released (end).
  void SessionStarts();
  void SessionEnds();
  // The end of a game turn: the sound tags' step, then the manager's update
  // (`running`: the turn counts, past turn 5 and not paused) or its idle
  // atmospheres.
  void TurnEnds(bool running, int32_t turnLengthMs);
  // What the music director reads this turn: the temple view, the local
  // creature's fight, the worship chant by a temple's site and the dance
  // chant about a dancing creature (`game/help/musicworld.h`), the towns
  // about the camera, the music attached to a thing within its range of the
  // eye (`chosen`: its record, or null).
  MusicSituation Situation(GAudio::ThingMusicInfo** chosen = nullptr);
  // The ambient sound map at the camera, once a turn.
  void ProcessSoundMap();
  const GSoundMap& SoundMap() const { return soundMap_; }

  // The interaction mode of a creature fight.
  static constexpr int32_t kFightInteractionMode = 16;
  // The sound's balance values (the ambient map's and the towns' music
  // ranges), read from the balance tables as each session starts.
  const SoundBalance& Balance() const { return balance_; }

  // The land features' looping sounds: a tag at the marker (handles from 1).
  int32_t CreateOnThing(const LandFeatureMarker& marker, int32_t sound, const int32_t (&values)[7]) override;
  void Remove(int32_t handle) override;

 private:
  void FindThingMusic(MusicSituation* s, GAudio::ThingMusicInfo** chosen);

  GGame* game_;
  GameAudioSurroundings surroundings_;
  std::unique_ptr<GAudio> audio_;
  std::unique_ptr<GAudioSound> sound_;
  GSoundMap soundMap_;
  SoundBalance balance_;
  GameSoundMapLand soundLand_;
  // The features' tags by handle - 1 (null: removed).
  std::vector<SoundTag*> featureTags_;
};
