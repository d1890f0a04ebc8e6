// A town's football pitch and its ball. The pitch takes the villagers who
// fancy a game (the first is the referee, then two teams of up to five,
// then spectators in forty seats), starts the match once both teams hold
// three and have settled, gives the players their formation roles, sends
// one to fetch a ball that left the pitch, finds goals by the ball's path
// through the goal mouths, lets the scorers celebrate, ends the match after
// its time and gives the town's player belief for it. The villagers' play in
// each role is theirs (villagerfootball.cpp): the pitch only names their
// states and places. The ball is a mobile object kicked on ballistic arcs.
// Contract: main (game) thread. GAME STATE: every step runs in the game
// turn, every chance draw is the synchronized generator's; the pitch is
// saved as 69 and the ball as 68 (from the scenery's format on; an older
// pitch record holds only the abode's fields).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/things/abode.h"
#include "game/world/things/mobile.h"

class Ball;
class GBallInfo;
class Villager;

// The match states.
inline constexpr int32_t kMatchWaiting = 0;
inline constexpr int32_t kMatchPlaying = 1;
inline constexpr int32_t kMatchPaused = 2;
inline constexpr int32_t kMatchScored = 3;
inline constexpr int32_t kMatchEnded = 4;

// The villager states the pitch names.
inline constexpr int32_t kPitchLeave = 36;
inline constexpr int32_t kPitchPlayerWait = 72;   // 'H': at the pitch, a player
inline constexpr int32_t kPitchAttacker = 73;     // 'I'
inline constexpr int32_t kPitchGoalie = 74;       // 'J'
inline constexpr int32_t kPitchDefender = 75;     // 'K'
inline constexpr int32_t kPitchCelebrate = 76;
inline constexpr int32_t kPitchDejected = 77;
inline constexpr int32_t kPitchFetch = 79;        // 'O'
inline constexpr int32_t kPitchBackToPlace = 82;  // 'R'
inline constexpr int32_t kPitchSeat = 83;         // 'S'
inline constexpr int32_t kPitchCheer = 84;        // 'T'
inline constexpr int32_t kPitchEvicted = 163;

class Football : public Abode {
 public:
  using Abode::Abode;
  static Football* Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                          float progress, int startAsSite);
  int32_t GetSaveType() override { return 69; }
  static constexpr int32_t kTeamSize = 5;
  static constexpr int32_t kSeats = 40;
  static constexpr int32_t kTurnsPerSecond = 10;
  // A goal mouth in the pitch's own space.
  struct Goal {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float crossbar = 2.0f;
    float halfWidth = 3.0f;
  };

  // The game-wide pitch mesh every pitch shows and takes its goals from.
  static constexpr const char* kPitchMeshFile = "Data\\football.t3d";
  // The whole file (false, and nothing, when it cannot be read).
  static bool ReadPitchMesh(const char* path, std::vector<uint8_t>* image);
  // Goals 0 and 1 from a mesh image's marker table (its anchors 0 and 1),
  // and the half length between the goal lines; false with the reason when
  // the image is damaged or lacks either marker (then nothing is found).
  static bool ReadGoalMarkers(const std::vector<uint8_t>& image, Goal goals[2], bool found[2], float* halfLength,
                              std::string* error);

  // Takes the goals of every pitch of this world from a pitch mesh image
  // (read from the file on first use otherwise); false with the reason when
  // it has none, and then the shown mesh's points give them.
  static bool UsePitchMesh(const std::vector<uint8_t>& image, std::string* error);

  ~Football() override;
  const char* GetDebugName() override { return "Football:"; }
  int32_t GetKindNumber() override { return 15; }
  int32_t GetDisplayKind() override { return 1; }
  float ReduceLife(float /*amount*/, GPlayer* /*player*/) override { return 1.0f; }
  int32_t SubmitFootprint(LandscapeTrack* /*track*/, Object* /*other*/, int32_t /*value*/,
                          FootprintCallback /*callback*/, void* /*context*/) override {
    return 0;
  }
  void JoinTown(TownStandIn* home) override;
  void EvictAllInhabitants() override;
  void Remove(bool deleteNow) override;
  int ProcessTurn() override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  // The ball, made at the pitch on first asking.
  Ball* GetBall();
  // How much the villager fancies a game here (0 when it is a child or both
  // teams and the referee are there; 1 before any match; afterwards a draw
  // once 180 seconds have passed since the last one ended).
  float GetAttraction(Villager* villager);
  // The villager comes: referee, team 0, team 1 or a spectator. 0 when the
  // pitch is closed or has no ball.
  int AddVisitor(Villager* villager);
  int SetReferee(Villager* villager);
  int JoinTeam(Villager* villager, bool preferFirst);
  int LeaveGame(Villager* villager);
  int DropTeamHead(bool firstTeam);
  int GoSpectate(Villager* villager);
  MapCoords GetSeat(Villager* villager);
  int FreeSeat(Villager* villager);
  void EndMatch();
  void Interrupt();
  void Reset();
  void SetGameState(int32_t wanted);

  bool IsInTeam0(const Villager* villager) const;
  int32_t GetTeamIndex(const Villager* villager) const;
  int32_t GetSideIndex(const Villager* villager) const;
  // The goal mouth i (0, 1) in the world; the pitch's place for another index.
  MapCoords GetPositionInWorld(int32_t marker);
  // Where the villager plays from by its role state and its role index.
  MapCoords GetRolePlace(Villager* villager, int32_t sideIndex, int32_t roleIndex);
  static float Spread(int32_t i, int32_t n, float width);
  MapCoords GetFormationPoint(float lateral, float depth, int32_t sideIndex);
  Goal GoalMouth(int32_t g);
  // A world position in the pitch's own space (x along its length).
  void ToPitchSpace(float wx, float wy, float wz, float* px, float* py, float* pz);
  // Half the pitch's length (its own space).
  float HalfLength();
  // Whether the ball's last move went through goal g.
  bool ThroughGoal(int32_t g);
  // The players of a team by their distance to the ball, nearest first.
  std::vector<Villager*> ByBallDistance(int32_t team);

  int32_t gameState = kMatchWaiting;
  int32_t kickOffReady = 0;
  int32_t turnCounter = 0;
  int32_t playingWord = 0;
  int32_t cheerPause = 0;
  uint8_t score[2] = {0, 0};
  int32_t spectatorCount = 0;
  int32_t cheerIndex = 0;
  int32_t leagueState = 0;
  int32_t tallyA = 0;
  uint8_t tallyB = 0;
  int32_t matchTally = 0;
  uint8_t tallyC = 0;
  int32_t tallyD = 0;
  uint8_t tallyE = 0;
  int32_t tallyF = 0;
  GameThing* linkThing = nullptr;
  GameThing* positionPlayers[10] = {};
  GameThing* furtherPlayers[20] = {};
  GameThing* secondLink = nullptr;
  MapCoords formationPoints[12];
  Villager* referee = nullptr;
  std::vector<Villager*> teams[2];
  std::vector<Villager*> sides[2];
  Villager* kickers[4] = {};
  Villager* chaser = nullptr;
  Ball* ball = nullptr;
  Villager* spectators[kSeats] = {};
  float ballDirection[3] = {1.0f, 0.0f, 0.0f};
  // Whether villagers may come by themselves (a script's SET_ONLY_FOR_SCRIPTS
  // closes it); saved. The rest are not saved and start again.
  int32_t open = 1;
  int32_t lastMatchEndTurn = 0;
  int32_t celebration = 0;
  int32_t scoringSide = 0;
  int32_t roleTimer = 0;
  int32_t lastTurnRun = -1;

 private:
  void RebuildSides();
  void AssignRoles(int32_t side);
  void PickKickers(int32_t team);
  void Score(int32_t side);
  // The ball's path against the goals; whether it is within the pitch's length.
  bool BallStep();
  void DropGone();
  void EveryPlayer(int32_t code);
};

class Ball : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 68;
  Ball() = default;  // the save-game factory's form: joins the list when loaded
  Ball(const MapCoords& at, GObjectInfo* record);
  ~Ball() override;
  // At the position, on the head of the ball list, its reaction posted.
  static Ball* Create(const MapCoords& at, GBallInfo* record);
  static Ball* ListHead();
  static int32_t ListCount();
  // Every ball's turn (a ball's own turn does nothing).
  static void ProcessAll();

  const char* GetDebugName() override { return "Ball:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return 28; }
  int32_t IsPhysical() override { return 2; }
  int CanBeThrown() override { return 1; }
  GPlayer* GetPlayer() override { return ownerThing != nullptr ? ownerThing->GetPlayer() : GameThing::GetPlayer(); }
  int ProcessTurn() override { return 1; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  // A ballistic kick at the target at the speed (world units a second);
  // the kicked value marks a kick that can score. 0 when the flight could
  // not start (not in the map, no speed, or no distance).
  int KickTo(const MapCoords& target, float speed, int32_t kickedValue);
  bool InFlight() const;
  void SetGame(GameThing* pitch) {
    game = pitch;
    ballState = 2;
  }
  Ball* NextBall() const { return next_; }
  // The ball's world position (y with the ground).
  void WorldPosition(float out[3]);

  float previous[3] = {0.0f, 0.0f, 0.0f};
  float current[3] = {0.0f, 0.0f, 0.0f};
  MapCoords kickTarget;  // not saved
  int32_t ballState = 0;  // 0 free, 1 in a play list, 2 a game's, 3 its users'
  GameThing* game = nullptr;
  GameThing* ownerThing = nullptr;
  GameThing* further = nullptr;
  GameThing* playList = nullptr;
  int32_t users[3] = {0, 0, 0};
  int32_t usersWord = 0;
  int32_t kicked = 0;

 private:
  void Link();
  void Unlink();
  Ball* next_ = nullptr;
};
