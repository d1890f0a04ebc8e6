// GGuidance: the advisers' running commentary on what happens around the
// local player (what a nearby town wants, food or wood brought to a store,
// a town impressed by a deed, falling behind the leader, villagers, the
// temple, the drift between good and evil), a few rare one-off remarks and
// the temple's heartbeat. Every remark belongs to one of 33 kinds, each with
// its own minimum interval, minimum help level and first-land rule; a remark
// stamps the turn of its kind so that the kind stays quiet for a while.
// Remarks are short lines of the guidance bank played as samples
// (PlayLine) or spoken help texts started through the help system (Say).
//
// Contract: main (game) thread, once a game turn and when the game offers a
// remark; one for the local player, owned by the drawn game. LOCAL-ONLY:
// its draws come from the game's unlogged quick generator, what it reads of
// the world it only reads, and what it plays is this machine's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"

inline constexpr int32_t kGuidanceKinds = 33;
inline constexpr int32_t kGuidanceOneOffs = 7;
inline constexpr int32_t kGuidanceRecords = 22;
inline constexpr int32_t kGuidanceRecordIds = 34;
// The kind that gates every help-sprite remark.
inline constexpr int32_t kGuidanceGate = 8;
inline constexpr int32_t kGuidanceOneOffKind = 32;
// The heartbeat's sample (bank 1).
inline constexpr int32_t kHeartbeatSample = 45;

struct GuidanceKindRow {
  uint32_t interval;
  int32_t level;
  bool firstLand;
};
const GuidanceKindRow& GuidanceKind(int32_t kind);

// A one-off remark: its help text and its chance.
struct GuidanceOneOff {
  int32_t textId;
  float chance;
};
const GuidanceOneOff& GuidanceOneOffRow(int32_t index);

// The town-need line for a desire (0..16 the town's, 17 and 18 the
// temple's two needs) at a strength: 0 below 0.45.
int32_t GuidanceTownNeedLine(int32_t desire, float strength);
// The landing line of a landing kind 0..10 (alignment class 0 neutral, 1
// good, 2 evil for kind 10; `coin` 0 or 1 picks between the two).
int32_t GuidanceLandingLine(int32_t kind, int32_t alignmentClass, uint32_t coin);

// The index of a deed's main impression: the largest of its seven values
// above 0 (value 0, heat, counts a thousandth and at most 1; values 3, 5
// and 6 count not), the first winning a tie; -1 for none.
int32_t GuidanceMainImpression(const float (&values)[7]);

// A deed that impressed a town, as the town remarks read it.
struct GuidanceDeedView {
  uintptr_t town = 0;  // the town's key
  MapCoords position;  // the town's
  int32_t townOwner = -1;
  bool hasVillagers = false;
  // The town's impression of the deed's player before the deed: it widens
  // the reach of the remark, and above 1 the town is taken by a rival.
  float impression = 0.0f;
  float values[7] = {};
  int32_t player = -1;  // the deed's player, -1 none (the neutral player's)
  bool byCreature = false;
  // The first of the ten lines of the thing that did it (4910 a miracle of
  // the spell seed table's row 6, 4920 a creature, 4930 a rock; 0 none).
  int32_t doerLines = 0;
};

// The sample request of a line.
struct GuidanceRequest {
  int32_t bank = 10;
  int32_t sample = 0;
  int32_t owner = 0;
  int32_t volume = 127;
  int32_t pitch = 100;
  int32_t pan = 90;
  bool positional = false;
  MapCoords position;
  float maxDistance = 0.0f;
  float minDistance = 0.0f;
};

// A town near the focus point, as the town-need pass reads it.
struct GuidanceTownView {
  uintptr_t thing = 0;  // the town's key in the thing stamps
  MapCoords position;
  float distance = 0.0f;  // from the focus point, world units
  // The town's desires: strength and level by desire index (0..16).
  float strength[17] = {};
  float level[17] = {};
};
// The temple's nearest worship site (with a linked thing) and the temple.
struct GuidanceTempleView {
  bool present = false;
  uintptr_t thing = 0;
  MapCoords position;  // the thing the site reports as its owner
  float distance = 0.0f;
  float siteNeed = 0.0f;
  float templeNeed = 0.0f;
};

// What the heartbeat reads of the world each tenth turn.
struct HeartbeatView {
  float protection = 0.0f;     // the owner's towns' Protection desire levels summed
  float populationShare = 0.0f;  // 0 when the game has no population
  float standingRatio = 0.0f;  // 0 when the player has no standing
  // 1 - max(f - 100, 0) / 400 for each rival creature near an own town.
  float creatureThreat = 0.0f;
  bool heartActive = false;    // the temple holds its heart, active, level above 0
  MapCoords temple;
};

class GuidanceSurroundings {
 public:
  virtual ~GuidanceSurroundings() = default;
  virtual uint32_t GameTurn() = 0;
  virtual int32_t TurnLengthMs() { return 100; }
  // The help level while did-you-know is on, else 0.
  virtual int32_t HelpLevel() = 0;
  // Land 1 of a single-player game that is not a skirmish.
  virtual bool OnFirstLand() { return false; }
  virtual int32_t PlayerNumber() { return 0; }
  // The local player's alignment (-1..1) and its alignment threshold.
  virtual float Alignment() { return 0.0f; }
  virtual float AlignmentThreshold() { return 0.1f; }
  // The game's quick generator: an integer below n, a float in [0, x).
  virtual uint32_t QuickRand(uint32_t n);
  virtual float QuickFloat(float x);
  // The spoken line's sample of a guidance text (bank 10; 0: none).
  virtual int32_t SpokenSample(int32_t textId) = 0;
  virtual void PlaySample(const GuidanceRequest& request) = 0;
  virtual void SetSamplePitch(int32_t /*bank*/, int32_t /*owner*/, int32_t /*sample*/, int32_t /*pitch*/) {}
  // The help system: StartHelpScript(x, x, script) then SetGroupTime(8).
  virtual void SayHelp(int32_t textId, const char* script) = 0;
  // A help-sprite record's ids (ending at the first 0).
  virtual const int32_t* Record(int32_t /*record*/) { return nullptr; }
  // The sky is at night, the local clock at night time, and the real
  // moon's phase angle (0..2 pi, pi at full moon).
  virtual bool SkyAtNight() { return false; }
  virtual bool LocalNightTime() { return false; }
  virtual float MoonPhase() { return 0.0f; }
  // The town pass and the temple pass of the town needs.
  virtual bool NearestTown(GuidanceTownView* /*out*/) { return false; }
  virtual GuidanceTempleView NearestTempleSite() { return {}; }
  virtual HeartbeatView Heartbeat() { return {}; }
};

class GGuidance {
 public:
  void Init(GuidanceSurroundings* s);
  void Free();

  bool IsDue(int32_t kind);
  bool IsDueWithGate(int32_t kind) { return IsDue(kGuidanceGate) && IsDue(kind); }
  // Plays one line of the guidance bank; answers the kind.
  int32_t PlayLine(bool positional, int32_t line, int32_t owner, int32_t kind, int32_t volume, int32_t pitch,
                   int32_t pan, const MapCoords* at, float maxDistance, bool text);
  void Say(int32_t textId, int32_t kind);
  void TryOneOffGuidance(int32_t index);
  // A record's id at a draw (0 for an empty record).
  int32_t PickLine(int32_t record);
  int32_t PickLineUpTo(int32_t record, float fraction);

  // The turn's steps and the remarks the game offers.
  void ProcessTownNeeds();
  void OnResourceBrought(const MapCoords& at, int32_t type, float desireLevel);
  void OnObjectLanded(int32_t landingKind);
  void OnBehindLeader(const MapCoords& at, float ratio, int32_t type, float distance);
  void OnVillagerEvent();
  // A deed impressed a town: the impressed-town line (kind 2), a rival
  // winning over the local player's town (9), a creature's deed (11) and the
  // local player's deed in another's town (13).
  void OnTownImpressed(const GuidanceDeedView& deed);
  void OnAlignmentChange(float change);
  // A help-sprite remark of kind 10..30 whose own conditions held.
  void OfferHelpSprite(int32_t kind, float fraction = -1.0f);
  void CheckFullMoon();
  void UpdateHeartBeat(bool local);
  void SetHeartRate(float rate) { forcedRate_ = rate; }
  // The scripts' creature-in-temple switch: on from Init until a script
  // sets it; off, a creature's deed at a town gets no remark.
  void SetCreatureInTemple(bool on) { creatureInTemple_ = on; }
  float HeartPulse() const { return pulse_; }
  float HeartPulseSmooth(float turnFraction) const { return previousPulse_ + (pulse_ - previousPulse_) * turnFraction; }
  float HeartRate() const { return rate_; }
  float HeartbeatValue() const { return heartbeat_; }

  uint32_t Stamp(int32_t kind) const { return stamps_[kind]; }
  void SetStamp(int32_t kind, uint32_t turn) { stamps_[kind] = turn; }
  bool OneOffUsed(int32_t index) const { return oneOffs_[index]; }
  int32_t LastTownNeedLine() const { return lastTownNeed_; }

 private:
  float TurnsSinceNoticed(uintptr_t thing);
  float Score(uintptr_t thing, float distance, float level, int32_t line);
  static int32_t AlignmentClass(float alignment);

  GuidanceSurroundings* s_ = nullptr;
  GuidanceRequest request_;
  uint32_t stamps_[kGuidanceKinds] = {};
  struct Noticed {
    uintptr_t thing;
    uint32_t turn;
  };
  std::vector<Noticed> noticed_;  // newest first
  int32_t lastTownNeed_ = 0;
  int32_t lastRivalry_ = 0;
  float heartbeat_ = 0.0f;
  float rate_ = 30.0f;
  float pulse_ = 0.0f, previousPulse_ = 0.0f, phase_ = 0.0f;
  float forcedRate_ = 0.0f;
  float drift_ = 0.0f;
  float smoothedShare_ = 0.0f, smoothedStanding_ = 0.0f;
  bool oneOffs_[kGuidanceOneOffs] = {};
  int32_t moonCountdown_ = 0;
  bool creatureInTemple_ = true;
};
