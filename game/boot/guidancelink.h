// The drawn game's side of the spoken guidance and the spooky voices: what
// they read of this machine (the game turn, the help level, the local
// player, the names and the clock) and the samples they play through the
// game sound manager.
// Contract: main (game) thread; members of the game object. LOCAL-ONLY.
#pragma once

#include "game/help/guidance.h"
#include "game/help/spookyvoices.h"

class GGame;

class GameGuidanceSurroundings final : public GuidanceSurroundings {
 public:
  explicit GameGuidanceSurroundings(GGame* game) : game_(game) {}
  uint32_t GameTurn() override;
  int32_t HelpLevel() override;
  bool OnFirstLand() override;
  int32_t PlayerNumber() override;
  int32_t SpokenSample(int32_t textId) override;
  void PlaySample(const GuidanceRequest& request) override;
  void SetSamplePitch(int32_t bank, int32_t owner, int32_t sample, int32_t pitch) override;
  void SayHelp(int32_t textId, const char* script) override;
  bool LocalNightTime() override;
  // The world's readings: the local player's alignment, the sky's night and
  // the moon, the town near the local focus point, the heartbeat's towns.
  float Alignment() override;
  bool SkyAtNight() override;
  float MoonPhase() override;
  bool NearestTown(GuidanceTownView* out) override;
  GuidanceTempleView NearestTempleSite() override;
  HeartbeatView Heartbeat() override;
  // The help-sprite records of the balance tables.
  const int32_t* Record(int32_t record) override;

 private:
  GGame* game_;
  int32_t record_[kGuidanceRecordIds] = {};
};

class GameSpookySurroundings final : public SpookyVoiceSurroundings {
 public:
  explicit GameSpookySurroundings(GGame* game) : game_(game) {}
  int32_t GameMode() override;
  std::u16string NameText(int32_t textId) override;
  std::vector<std::u16string> NameCandidates() override;
  void PlayVoice(const SpookyVoiceRequest& request) override;
  void OfferGuidance(int32_t oneOff) override;

 private:
  GGame* game_;
};

// The turn's steps: the spooky voices' check, and the guidance's town
// needs, full moon and heartbeat.
void SpookyVoicesTurn(GGame& game);
void GuidanceTurn(GGame& game);
