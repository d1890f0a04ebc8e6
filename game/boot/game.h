// GGame: the one game object. It holds the shared game (GameState: players,
// map, game data, command packet, session link and the turn), which every
// machine holds alike, and adds what is this machine's own: the game clock
// and the frame loop's counters, the key buffer and key commands, the local
// player, the screen's frame durations, the temple view, the local services
// (help, camera, temple rooms, gestures, small sounds), the local steps run
// after each turn (localturn.h) and the sessions' life (set-up, run, end)
// with the front-end loop. It is the game state's local hooks.
// Contract: main (game) thread only; created once at start-up (with plain
// new: it is this machine's, never a game-heap block) and reached through
// TheGame(); it owns everything it holds, the game state (made in the game
// heap) first made and last gone. Local fields never feed game state: what
// the player does reaches the shared part through the command packet, and
// the turn reads only the commands it is given.
#pragma once

#include <memory>
#include <string>

#include <cstdint>
#include <ctime>

#include "game/boot/gamelanddisplay.h"
#include "game/boot/landmodelsource.h"
#include "game/boot/bindinglink.h"
#include "game/boot/chatentry.h"
#include "game/boot/cameralink.h"
#include "game/boot/configrun.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamevideo.h"
#include "game/boot/gathering.h"
#include "game/boot/handlink.h"
#include "game/boot/ipspecialdialog.h"
#include "game/boot/interfacelink.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/networklink.h"
#include "game/boot/particlelink.h"
#include "game/boot/displaylink.h"
#include "game/boot/gameaudio.h"
#include "game/boot/statsbox.h"
#include "game/boot/guidancelink.h"
#include "game/boot/helplink.h"
#include "game/help/helpprofile.h"
#include "game/help/tempodetector.h"
#include "game/boot/localcontrollink.h"
#include "game/boot/smallsounds.h"
#include "game/boot/gesturelink.h"
#include "game/boot/gestures.h"
#include "game/boot/inetweather.h"
#include "game/boot/gametemplerooms.h"
#include "game/core/kernel/songmemory.h"
#include "game/boot/standin/localservices.h"
#include "game/boot/templepictures.h"
#include "game/camera/cameraservice.h"
#include "game/control/remotehandglows.h"
#include "game/core/command/keybuffer.h"
#include "game/core/state/gamestate.h"
#include "game/temple/pathcreator.h"
#include "game/temple/saveslots.h"
#include "game/temple/templemanager.h"
#include "game/temple/templeroombase.h"
#include "game/temple/worldroomcamera.h"
#include "game/world/display/citadelpeople.h"
#include "platform/net/maildriver.h"
#include "platform/win/scancodes.h"

inline constexpr int32_t kBacklogLimit = 2000;  // hundredths: twenty turns
inline constexpr int32_t kSinglePlayerTurnsPerFrame = 1;
inline constexpr int32_t kMultiplayerTurnsPerFrame = 10;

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

// Key codes the key commands name (scan codes: platform/win/scancodes.h).
inline constexpr int32_t kKeyEscape = platform::kScanEscape;
inline constexpr int32_t kKeyDigit1 = platform::kScanDigit1;
inline constexpr int32_t kKeyDigit2 = platform::kScanDigit2;
inline constexpr int32_t kKeyBackspace = platform::kScanBackspace;
inline constexpr int32_t kKeyTab = platform::kScanTab;
inline constexpr int32_t kKeyR = platform::kScanR;
inline constexpr int32_t kKeyT = platform::kScanT;
inline constexpr int32_t kKeyW = platform::kScanW;
inline constexpr int32_t kKeyP = platform::kScanP;
inline constexpr int32_t kKeyM = platform::kScanM;
inline constexpr int32_t kKeyF2 = platform::kScanF2;
inline constexpr int32_t kKeyLeftShift = platform::kScanLeftShift;
inline constexpr int32_t kKeyLeftControl = platform::kScanLeftControl;
inline constexpr int32_t kKeyLeftAlt = platform::kScanLeftAlt;
inline constexpr int32_t kKeyRightAlt = platform::kScanRightAlt;

// The low-memory rule: command 97 (save) is due on a game turn that is a
// multiple of 2000, more than an hour into the session, with the game heap
// short of room (512 KB on a 32-bit build, scaled like the heap) and more
// than three turns after the last request.
bool LowMemorySaveDue(int32_t gameTurn, uint32_t sessionStartTick, uint32_t now, int32_t lowMemoryState,
                      uint32_t heapFreeBytes, int32_t saveRequestTurn);

class GGame final : public GameLocalHooks {
  // The shared game, a block of the game heap of its own as in a headless
  // game (this object is the machine's, in the process heap). Declared
  // first: made before every local part and gone after them.
  std::unique_ptr<GameState> ownedState_;
  GameState& state_;

 public:
  GGame();
  ~GGame() override;
  GGame(const GGame&) = delete;
  GGame& operator=(const GGame&) = delete;

  // The shared game this machine runs.
  GameState& State() { return state_; }
  const GameState& State() const { return state_; }

  void Remove(bool deleteNow);

  // Start-up and shut-down (one each per run).
  int InitOneTimeOnly();
  // Starts the mail driver afresh from the current profile's mail settings
  // (the gathering room's poll reads it); false, with no driver for the
  // poll, when they start none.
  bool ReloadMailDriver();
  // The animations with their small sounds, the gestures; 0 when the
  // gestures cannot be loaded.
  int LoadAnimationsAndShapes();
  int Shutdown();

  // Sessions.
  void FrontEndLoop();
  // The multiplayer front end: true when a networked game was joined (the
  // start kind stays 3), else the start kind becomes 0.
  bool RunMultiplayerFrontEnd();
  int Run();
  int SetupSession();
  int EndSession();
  void Reset();
  int SetupPlayers();
  void InstallInputHooks();
  void RemoveInputHooks();

  // The frame loop, the clock and the game turn.
  void MainLoop();
  bool IsTurnDue();
  void ResyncGameClock();
  void RunDueTurns();
  // Multiplayer: one latency sample (ms) moves the clock's start tick.
  void ApplyLatencySample(int32_t sample);
  // Before the first frame: speed 1, the real turn count from the session's
  // start turn.
  void WaitForSessionStart();
  // The profile's "CreatureDanceLineIn": the tempo detector made and opened, or none.
  void StartTempoDetector();
  void RunOneTurn();
  // The configuration run's turn step (started by the CONFIG start-up line).
  void StepConfigurationRun();
  void ProcessQueuedInput();
  void InterpolateFrame();
  void ProcessFrame();
  void RenderWorld();
  void ProcessFrameInput();
  // The local interface's frame: the mouse poll and its frame step.
  void InterfaceFrameStep();
  void SetPaused(bool paused);
  void SetGameSpeed(float speed);
  // Runs the queued key commands; the caller holds the key-queue lock.
  void RunQueuedKeyCommands();

  // Key commands.
  int HandleKeyCommand(int32_t code, uint16_t keyFlags);
  // The chat line's keys: 1 when the key was the line's (Enter opens it in a
  // networked game; while it is open every key is its own).
  int HandleChatKey(int32_t code, uint16_t keyFlags);
  // Characters typed since the last turn: the open chat line takes them,
  // otherwise they are dropped.
  void TakeTypedCharacters();
  int RunBoundKeyAction(int32_t code, int32_t modifierKey, int32_t mouseBinding);
  int ExecuteKeyAction(int32_t action);
  void UpdateCameraInputFlags();
  // The camera's fixed keys: bookmarks (digits 1..7, Backspace, Tab).
  int HandleCameraKey(int32_t code, uint16_t keyFlags);
  // Key action 18: the camera follows the local creature, or stops.
  void FollowCreatureKey();
  // The main camera (pushed when another mode is on top) shows the land from
  // its overview, or the local player's temple close up (the overview when
  // there is no temple).
  void FocusCameraOnTemple(bool overview);

  // Saved games (gamesaveslots.cpp): the reset before a load and the clock
  // after it, the quick slot's commands (run after the turn that carried
  // them), the continue slot.
  void ResetForLoad() override;
  void OnGameLoaded() override;
  // What the save observer runs for this game (LOCAL-ONLY): the end of a
  // save (pending input dropped, the camera readied) and its failure (the
  // save-failed text in an OK box).
  void OnGameSaved();
  void OnSaveFailed();
  uint8_t LocalPlayerNumber() const override { return localPlayer; }
  int32_t StartKindValue() const override { return startKind; }
  void InstallSlotCommands();
  // The song memory's music source, clock and mind-file hooks (gamesongs.cpp).
  void InstallSongMemory();
  void RunSlotCommand();
  static bool HasContinueSlot();
  void SaveContinueSlot();
  // After the frame loop: the boxes close; unless the game is over,
  // networked, a skirmish or a load is asked for, two black frames when the
  // program quits, the continue slot (not on the tutorial land) and, when the
  // session began under another profile, that profile's continue slot too.
  void FinishMainLoop();
  // Reads the continue slot over the new game just set up: true when it
  // loaded. A slot file refused (whatever is wrong with it) is told in one
  // line that ends "; a new game starts"; no file, no word.
  bool LoadContinueSlot();
  int32_t pendingSlotCommand = 0;

  // The local player and its interface.
  GPlayer* GetLocalPlayer() { return state_.GetPlayer(localPlayer); }
  GInterface* GetLocalInterface();
  // Its status record; null without a local interface.
  GInterfaceStatus* GetLocalInterfaceStatus();
  // LOCAL: the controller of this machine's mouse while it drives the local
  // interface; null when it drives none.
  InterfaceController* GetLocalController() { return localControl.Interface() != nullptr ? &localControl : nullptr; }

  // The local steps after the turn (localturn.h).
  // The low-memory save and reload requests.
  void ApplyLowMemoryRule();
  // The other players' hand glows (local display; the quick generator),
  // not while the temple is shown; entering the temple hides them.
  void UpdateRemoteHandGlows();
  // The local hand's turn (its grain, its held thing).
  void ProcessLocalHand();

  // The in-game video (gamevideo.cpp): a cut-scene with its sound bank;
  // its open (false when the file cannot be read), stop (`lock`: take the
  // video lock), the skip (Escape) and the game's state given back after.
  void PlayGameVideo(const char* name, const char* soundBank);
  bool OpenGameVideo(const char* name, int seconds);
  void StopGameVideo(bool lock);
  void SkipVideo();
  void RestoreAfterVideo();
  // The frame's part: the video's end, skip window and blend (true while a
  // full-screen video is shown alone), and its drawing over the picture.
  bool UpdateGameVideo();
  bool UpdateGameVideoLocked();
  void DrawGameVideo(int32_t screenWidth, int32_t screenHeight);
  bool VideoPlaying() const { return video.playing; }
  InGameVideo video;
  // Tests step the video themselves.
  bool videoTimerEnabled = true;
  // The local creature's falling sequence (the scripts' video sequence 2):
  // display mode 2 while it runs, the normal view again at its stop; the
  // start fails without a local creature or the sequence's files.
  bool StartFallingSequence();
  void StopFallingSequence();
  // The alignment bar (flags bit 0x4000), over the picture.
  void DrawAlignmentBars();
  void HideRemoteHandGlows();
  void RequestReturnToFrontEnd() { loopState = kLoopFrontEnd; }
  void RequestQuit() { loopState = kLoopQuit; }
  void ReadAutosaveSetting();
  // Shows the temple interior at a room; refused (unless forced) while the
  // help holds the input or the local player has no citadel.
  void EnterTemple(int32_t room, bool force);
  int LeaveTemple();
  // The frame duration the hand states and help take, in milliseconds.
  int32_t HelpFrameDuration() const;
  // The frame duration the camera and the hand take.
  int32_t CameraFrameDuration() const;

  // --- this machine's state ---
  uint8_t localPlayer = 0;
  uint8_t localInterface = 0;
  int32_t templeState = 0;  // 0 land, 1 temple, 2 falling sequence
  // The mouse presses and releases the frame's dispatch counted (local).
  int32_t mousePresses = 0;
  int32_t mouseReleases = 0;
  std::time_t sessionStartTime = 0;
  // The session block: its word, the speed and (in multiplayer) the
  // session's turn period, and its ready word.
  int32_t sessionWord = 50;
  float gameSpeed = 1.0f;
  int32_t sessionIdlePeriodMs = 100;
  int32_t sessionReady = 0;
  int32_t gameTimeTotal = 0;
  int32_t framesSinceTurn = 0;
  int32_t frameElapsed = 0;  // game clock hundredths since the last frame
  int32_t extraTurnRequest = 0;
  float frameAccumulator = 0.0f;
  float turnFraction = 0.0f;
  GameClock clock;
  int32_t countryIndex = 0;
  int32_t startKind = kStartContinue;
  int32_t loopState = kLoopRunning;
  GKeyBuffer keyBuffer;
  int32_t templePauseBit = 0;
  int32_t templeRoom = -1;
  // The people inside the local player's temple (local: filled on entering
  // the interior, cleared on leaving) and the floor they walk.
  CitadelWalkMesh templeWalkMesh;
  CitadelPeopleList templePeople{&templeWalkMesh};
  // One frame of the people inside (the rooms' step): those who left its
  // worship sites go, the rest walk on.
  void UpdateTemplePeople(float seconds);
  int32_t lastFrameClock = 0;
  // The turns of the last quick-save and quick-load keys. A load or a new
  // session forgets them (ResetSessionGlobals): the turn they count from may
  // then lie ahead of the game's, which would hold the keys back until play
  // caught up.
  static constexpr int32_t kNoQuickSlotTurn = -1000;
  int32_t quickSaveTurn = kNoQuickSlotTurn;
  int32_t quickLoadTurn = kNoQuickSlotTurn;
  int32_t saveRequestTurn = 0;
  int32_t loadRequestTurn = 0;
  int32_t lowMemoryState = 0;
  int32_t lastFrameMs = 0;
  uint32_t lastFrameStart = 0;
  bool frameStarted = false;
  int32_t dialogFrameMs = 0;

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
  // A returning player's skip box is shown once the land is set up (the
  // session's set-up starts the game state afresh, unpaused).
  bool skipBoxPending = false;
  // The multiplayer library's profile when a single-player session began
  // (the after-loop profile switch compares against it).
  std::u16string sessionProfile;
  // The configuration run while it lasts (its log closes with it).
  std::unique_ptr<ConfigurationRun> configRun;

  // Stand-ins of the neighbouring local services, in the game's context
  // while this object lives.
  // The help system and what it reads of this machine.
  GameHelpSystem help;
  GameHelpSurroundings helpSurroundings{this};
  // The local player's spoken guidance and the spooky voices.
  GGuidance guidance;
  GameGuidanceSurroundings guidanceSurroundings{this};
  GSpookyVoices spookyVoices;
  GameSpookySurroundings spookySurroundings{this};
  // The microphone's tempo while the profile asks for it (null: none).
  std::unique_ptr<TempoDetector> tempoDetector;
  // The rebindable controls, read once a frame; the camera, the interface
  // and the key actions ask them.
  GameBindingDevices bindingDevices;
  KeyBindings keyBindings{&bindingDevices};
  PlayerCamera camera;
  GameCameraLink cameraLink{this};
  GameInterfaceLink interfaceLink{this};
  // The local player's hand, made for the local interface.
  InterfaceController localControl;
  RemoteHandGlows remoteGlows;
  GameHand hand;
  // The temple rooms the game state asks for: the interior below.
  GameTempleRooms temple{interior, templeState, [this](int32_t room, int32_t value) { EnterTemple(room, value != 0); },
                         [this] { (void)LeaveTemple(); }};
  // The front end the game state sees: the end-of-game box.
  GameEndScreens endScreens;
  // The player's folders and the save slots in them (with their pictures).
  PathCreator paths;
  RendererSavePictures savePictures;
  SaveGameRoom saveSlots{state_, paths};
  // The challenge snapshots' pictures, into the profile's "Current" folder.
  ChallengeSnapshotPictures challengePictures{[this] { return paths.GetCurrentDir(); }};
  // A saved game the next session starts from (a slot's load).
  std::string pendingLoadPath;
  // The temple's interior: what it asks of the game.
  struct InteriorHost final : TempleHost {
    explicit InteriorHost(GGame* g) : game(g) {}
    bool GameOver() override;
    int32_t BoundAction(int32_t key, int32_t modifierKey) override;
    void LeaveTemple() override { game->LeaveTemple(); }
    void CloseAllBoxes() override;
    float LandAlignment() override;
    uint32_t TickCount() override;
    GGame* game;
  };
  InteriorHost interiorHost{this};
  // The values the interior's rooms share (before the temple: the rooms
  // point to it).
  TempleRoomShared interiorShared;
  // The drawn landscape as the hub's land model reads it.
  DrawnLandModelSource interiorLand;
  // Where a jump from the hub's land model puts the land camera on leaving.
  TempleLandJump interiorJump;
  Temple interior{interiorHost};
  // The interior's pointer: the frame's mouse event as a room event.
  void TempleMouseStep();
  // A spell seed's graphic of the kind drawn this frame at a temple room's
  // point, as the land's seed graphics are drawn (the plinths', the hub's
  // spell markers). LOCAL.
  void DrawTempleSeedGraphic(const void* key, const TW3DVector& at, int32_t seedType, float scale, int32_t frameMs);
  // The rooms and what they ask of the game.
  void InstallInteriorRooms();
  GestureSystemDataList gestures;
  // The local interface's gesture trail.
  GameGestureTrail gestureTrail{this};
  // This machine's control of its player, in the game's context.
  GameLocalControl localControlLink{this};
  SmallSoundTable smallSounds;
  SmallSoundsResult smallSoundsResult = SmallSoundsResult::Missing;
  // The game's sound manager and its provider (started by the game's entry;
  // without it the game state's silent provider stays).
  GameAudio gameAudio{this};
  // The local player's help profile (its stats file in the profile folder).
  HelpProfile helpProfile;
  int32_t internetConnected = 0;
  bool profileCreated = false;
  // The lost-connection box was shown this session.
  bool lostConnectionShown = false;
  // This machine's developer switches, apart from the game's flags (which the
  // keys toggle): bit 0x200000 shows every drawn villager's developer bubble.
  // Nothing in play sets them; a developer (or a test) does.
  static constexpr uint32_t kDebugVillagerInfo = 0x200000;
  uint32_t debugFlags = 0;
  // The loading screen's step, the set-up files' progress while they run.
  LoadingScreenProgress loadingProgress;
  // The particle system's link to this game and its turn steps.
  GameParticleLink particleLink{*this};
  // This machine's display of the game's events, in the game's context.
  GameDisplayLink displayLink{this};
  // The land's display with the local interface's carried-item table.
  GameLandDisplay landDisplay;
  // This machine's side of the network's events (clock, messages, quit).
  GameNetworkLink networkLink{*this};
  // The gathering room's lines and its network poll, and the mail driver
  // its poll reads (started at start-up with a connection, from the
  // profile's mail settings).
  GatheringBox gathering;
  // The dialog that answers the gathering room's special announcements.
  IPSpecialDialog specialDialog;
  TWMailDriver mailDriver;
  // The chat line the player types in a networked game.
  ChatEntry chatEntry;
  // The real-world weather of the player's home, single player only: asked
  // at the session's set-up, applied at the first turn.
  TWInetWeather inetWeather;
  // What the player's music source played, for the local creature's mind
  // file (this machine's only).
  SongMemory songMemory;

  // The game state's other local hooks. Single player: the local player's
  // citadel heart defeated ends the game.
  void CheckGameOver() override;
  void SetScriptGameSpeed(float speed) override { SetGameSpeed(speed); }
  // No creature's values reach the curse: the local player's creature's
  // height, strength and alignment are not read or set for it yet.
  bool GetCurseCreatureValues(float* /*values*/) override { return false; }
  void SetCurseCreatureValues(const float* /*values*/) override {}

 private:
  // The tick of the last paused turn (paused turns run only while the thrown
  // things move on while paused).
  uint32_t pausedTurnTick_ = 0;
};

// The one game object (null before start-up created it and after shut-down).
GGame* TheGame();
void SetTheGame(GGame* game);
