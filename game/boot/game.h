// GGame: the one game object. It holds the eight player records, the
// outgoing command packet, the object map, the synchronized game data, the
// session link, the game clock, the key buffer and the handles of the
// game's services; it runs the one-time start-up, each session (set-up,
// frame loop with its game turns, end) and the final shut-down.
// Contract: main (game) thread only; created once at start-up in the game
// heap and reached through TheGame(); it owns everything it holds. GAME
// STATE: the players, map, game data, command packet and the turn order are
// identical on every machine; the clock, frame counters, key buffer and the
// service stand-ins are local to this machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "game/boot/gameclock.h"
#include "game/boot/gamesetupworld.h"
#include "game/boot/smallsounds.h"
#include "game/boot/standin/gestures.h"
#include "game/boot/standin/player.h"
#include "game/boot/standin/services.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandpacket.h"
#include "game/core/command/commandsession.h"
#include "game/core/command/keybuffer.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/world/gmap.h"

inline constexpr int32_t kPlayerCount = 8;
inline constexpr int32_t kNeutralPlayer = 7;
inline constexpr int32_t kTurnLength = 100;  // hundredths of a turn per turn
inline constexpr int32_t kBacklogLimit = 2000;  // hundredths: twenty turns
inline constexpr int32_t kSinglePlayerTurnsPerFrame = 1;
inline constexpr int32_t kMultiplayerTurnsPerFrame = 10;
inline constexpr int32_t kGameSaveType = 106;

// Game flags.
inline constexpr uint32_t kGamePaused = 0x4;
inline constexpr uint32_t kGameClearedEachTurn = 0x10;
inline constexpr uint32_t kGameGathering = 0x2000;
inline constexpr uint32_t kGameAlignmentBars = 0x4000;
inline constexpr uint32_t kGameResetting = 0x8000;
inline constexpr uint32_t kGameAutosave = 0x10000;
inline constexpr uint32_t kGameFlag20000 = 0x20000;
inline constexpr uint32_t kGameFlag200000 = 0x200000;
inline constexpr uint32_t kGameAlwaysDue = 0x400000;

// StartKind values.
inline constexpr int32_t kStartContinue = 0;
inline constexpr int32_t kStartNewGame = 1;
inline constexpr int32_t kStartSavedGame = 2;
inline constexpr int32_t kStartMultiplayer = 3;
inline constexpr int32_t kStartSkirmish = 4;
// LoopState values.
inline constexpr int32_t kLoopRunning = 0;
inline constexpr int32_t kLoopNewGame = 1;
inline constexpr int32_t kLoopContinue = 2;
inline constexpr int32_t kLoopFrontEnd = 3;
inline constexpr int32_t kLoopLoadGame = 4;
inline constexpr int32_t kLoopSkirmish = 5;
inline constexpr int32_t kLoopQuit = 6;

// Key codes the key commands name.
inline constexpr int32_t kKeyEscape = 1;
inline constexpr int32_t kKeyDigit1 = 2;
inline constexpr int32_t kKeyDigit2 = 3;
inline constexpr int32_t kKeyBackspace = 14;
inline constexpr int32_t kKeyTab = 15;
inline constexpr int32_t kKeyR = 19;
inline constexpr int32_t kKeyT = 20;
inline constexpr int32_t kKeyP = 25;
inline constexpr int32_t kKeyM = 50;
inline constexpr int32_t kKeyF2 = 60;
inline constexpr int32_t kKeyLeftShift = 42;
inline constexpr int32_t kKeyLeftControl = 29;
inline constexpr int32_t kKeyLeftAlt = 56;
inline constexpr int32_t kKeyRightAlt = 184;

class GameArea;

// The low-memory rule: command 97 (save) is due on a game turn that is a
// multiple of 2000, more than an hour into the session, with the game heap
// short of room (512 KB on a 32-bit build, scaled like the heap) and more
// than three turns after the last request.
bool LowMemorySaveDue(int32_t gameTurn, uint32_t sessionStartTick, uint32_t now, int32_t lowMemoryState,
                      uint32_t heapFreeBytes, int32_t saveRequestTurn);
// The statistics period: every 10 turns, every 5 while paused.
bool StatisticsStepDue(int32_t gameTurn, bool paused);

class GGame : public GameThing {
 public:
  GGame();
  ~GGame() override;

  // GameThing operations.
  void Delete() override {}
  void Remove(bool deleteNow) override;
  int IsActive() override { return removed_ ? 0 : 1; }
  const char* GetDebugName() override { return "Game:"; }
  int32_t GetSaveType() override { return kGameSaveType; }

  // Start-up and shut-down (one each per run).
  int InitOneTimeOnly();
  // The animations with their small sounds, the gestures; 0 when the
  // gestures cannot be loaded.
  int LoadAnimationsAndShapes();
  int Shutdown();
  // The game's own lines of a land set-up file; `flag` goes to the land
  // balance lines. Returns 1.
  int WriteSetup(std::FILE* file, int flag);

  // Sessions.
  void FrontEndLoop();
  int Run();
  int SetupSession();
  int EndSession();
  void Reset();
  int SetupPlayers();
  void StartNewGame();
  void InstallInputHooks();
  void RemoveInputHooks();
  // Installs setupWorld (emptied) as the map set-up files' world, with the
  // loading screen as their progress step; Remove takes both out again and
  // frees the land.
  void InstallSetupWorld();
  void RemoveSetupWorld();

  // The frame loop, the clock and the game turn.
  void MainLoop();
  bool IsTurnDue();
  void ResyncGameClock();
  void RunDueTurns();
  void RunOneTurn();
  void ProcessQueuedInput();
  void ProcessTurn();
  void BeginTurn();
  void UpdateWorld();
  void EndTurn();
  void InterpolateFrame();
  void ProcessFrame();
  void RenderWorld();
  void ProcessFrameInput();
  void SetPaused(bool paused);
  void SetGameSpeed(float speed);
  bool IsPaused() const { return (flags & kGamePaused) != 0; }
  bool IsMultiplayer() const { return gameMode != 0; }
  // Runs the queued key commands; the caller holds the key-queue lock.
  void RunQueuedKeyCommands();

  // Key commands.
  int HandleKeyCommand(int32_t code, uint16_t keyFlags);
  int RunBoundKeyAction(int32_t code, int32_t modifierKey, int32_t mouseBinding);
  int ExecuteKeyAction(int32_t action);
  void UpdateCameraInputFlags();

  // Players.
  GPlayer* GetPlayer(int32_t n);
  GPlayer* GetNextPlayer(GPlayer* previous);
  GPlayer* GetNextPlayerInUse(GPlayer* previous);
  GPlayer* GetNextGamePlayer(GPlayer* previous);
  GPlayer* GetNextGamePlayerInUse(GPlayer* previous);
  int32_t CountPlayersInGame();
  GPlayer* GetPlayerBySessionPosition(int32_t n);
  GPlayer* GetLocalPlayer() { return GetPlayer(localPlayer); }

  // Services.
  GInterface* GetLocalInterface();
  int32_t CountHumanAndComputerPlayers();
  int32_t PlayerCountKind() const { return gameMode == 1 ? 3 : 1; }
  void RequestInfluenceRingUpdate() { influenceUpdate = 1; }
  void RequestInfluenceRingUpdate(float a, float b);
  void UpdateInfluenceRings();
  // The end of UpdateWorld: the low-memory save and reload requests.
  void ApplyLowMemoryRule();
  void RequestReturnToFrontEnd() { loopState = kLoopFrontEnd; }
  void RequestQuit() { loopState = kLoopQuit; }
  void ReadAutosaveSetting();
  void SetGatheringFlag(bool on);
  // Shows the temple interior at a room; refused (unless forced) while the
  // help holds the input or the local player has no citadel.
  void EnterTemple(int32_t room, bool force);
  int LeaveTemple();
  // The frame duration the hand states and help take, in milliseconds.
  int32_t HelpFrameDuration() const;
  // The frame duration the camera and the hand take.
  int32_t CameraFrameDuration() const;

  // The outgoing command packet's senders (GGame::SendCommand and kin).
  bool SendCommand(uint8_t code) { return packet.SendCommand(code); }
  bool SendCommandForm6(uint8_t code, int16_t a, int16_t b) { return packet.SendCommandForm6(code, a, b); }
  bool FlushCommandPacket() { return packet.FlushCommandPacket(); }

  // --- state (in the order the game reasons about it) ---
  uint32_t flags = 0;
  GPlayer players[kPlayerCount];
  GCommandPacket packet;
  CommandDispatcher dispatcher;
  int32_t inTurn = 0;
  int32_t gameMode = 0;  // 0 single player, 1 internet, 2 local network
  std::time_t sessionStartTime = 0;
  GMap map;
  int32_t landNumber = 0;
  char landFile[260] = {};  // the current land set-up file
  int32_t skirmish = 0;
  int32_t gameOver = 0;
  int32_t citadelSeen = 0;
  int32_t saveRequestTurn = 0;
  int32_t loadRequestTurn = 0;
  int32_t templeState = 0;  // 0 land, 1 temple, 2 falling sequence
  GData data;
  uint8_t localPlayer = 0;
  uint8_t localInterface = 0;
  uint8_t neutralPlayer = kNeutralPlayer;
  uint8_t sessionPlayers = 0;
  int32_t sessionPositions[kPlayerCount] = {};
  // The session block.
  int32_t sessionWord = 50;
  float gameSpeed = 1.0f;
  int32_t sessionIdlePeriodMs = 100;  // the session's turn period in multiplayer
  TWSession* session = nullptr;
  SessionCommandSink sessionSink{nullptr};
  int32_t sessionReady = 0;  // the session block's ready word
  int32_t fireflyParameter = 50;
  int32_t gameTimeTotal = 0;
  int32_t framesSinceTurn = 0;
  int32_t frameElapsed = 0;
  int32_t extraTurnRequest = 0;
  float frameAccumulator = 0.0f;
  float turnFraction = 0.0f;
  GameClock clock;
  float townInfluenceMultiplier = 1.0f;
  float playerInfluenceMultiplier = 1.0f;
  int32_t countryIndex = 0;
  int32_t startKind = kStartContinue;
  int32_t loopState = kLoopRunning;
  GKeyBuffer keyBuffer;
  int32_t templePauseBit = 0;
  int32_t templeRoom = -1;
  int32_t sessionReadyFlag = 0;
  int32_t lastFrameClock = 0;
  int32_t frameElapsedCopy = 0;
  uint8_t influenceUpdate = 0;
  int32_t quickSaveTurn = -1000;
  int32_t quickLoadTurn = -1000;
  int32_t lowMemoryState = 0;
  uint8_t scriptResetRequest = 0;
  int32_t tutorial = 0;
  int32_t lastFrameMs = 0;
  int32_t dialogFrameMs = 0;
  int32_t statisticsSteps = 0;
  GameArea* areas = nullptr;  // newest first
  int32_t areaCount = 0;

  // The frame loop's own counters.
  uint32_t turnsThisFrame = 0;
  int32_t lastClock = 0;
  int32_t lastTurn = 0;
  int32_t fraction = 0;
  uint32_t templeTickLast = 0;
  bool templeTickStarted = false;
  int32_t latency[10] = {};
  int32_t queueSizes[100] = {};
  bool firstSessionRun = true;

  // Stand-ins of the neighbouring services.
  HelpSystem help;
  GScript script;
  GCamera camera;
  TempleManager temple;
  GestureSystemDataList gestures;
  SmallSoundTable smallSounds;
  SmallSoundsResult smallSoundsResult = SmallSoundsResult::Missing;
  // Where the camera starts on a new land, the fly-by file and the land
  // loader's landscape name ("" when none), for the set-up writer.
  MapCoords cameraStart;
  float cameraStartHeight = 0.0f;
  char flyByFile[200] = {};
  char landscapeFile[260] = {};
  int32_t outOfSyncReplay = 0;
  // What the session's map set-up files made; installed while a session runs.
  GameSetupWorld setupWorld{*this};
  int32_t internetConnected = 0;
  bool profileCreated = false;

 private:
  bool removed_ = false;
};

// The one game object (null before start-up created it and after shut-down).
GGame* TheGame();
void SetTheGame(GGame* game);
