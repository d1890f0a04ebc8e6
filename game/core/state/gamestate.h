// GameState: the part of the one game object that every machine shares: the
// eight player records, the object map, the synchronized game data, the
// command packet and its dispatcher, the session link that carries the
// turn's commands, the land's set-up values and the game turn itself. It is
// what a saved game holds and what a sync check hashes; a headless test or a
// dedicated server runs turns on it alone. The machine's own state (clocks,
// frame counters, key buffer, screen, the local services) is the local game
// object's (game/boot/game.h), which holds one of these and installs its
// local hooks (localhooks.h).
// Contract: main (game) thread only; made in the game heap of the bound
// world (game/core/kernel/gameworldstate.h) and bound to that world for
// life: its turn, its saves, loads and hashes bind the world on entry (and
// with it the game's context), so two games run side by side in one
// process, each in its own heap and its own modules' state. Its destruction
// runs with its world bound (the caller's part: the world's heap frees it).
// Reached through TheGameState() while its world is bound; it owns
// everything it holds. GAME
// STATE: everything here is identical on every machine, and the turn
// (RunTurn) changes it only from the commands it is given and the
// synchronized generator.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandpacket.h"
#include "game/core/command/commandsession.h"
#include "game/core/command/turncommands.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/state/creaturecommands.h"
#include "game/core/state/gamesetupworld.h"
#include "game/core/state/handflight.h"
#include "game/core/state/localhooks.h"
#include "game/core/state/packanimationtable.h"
#include "game/core/state/particlesteps.h"
#include "game/core/state/standins/standins.h"
#include "game/world/weather/gamesky.h"
#include "game/core/state/statestatistics.h"
#include "game/core/state/statetemple.h"
#include "game/core/state/statejobsites.h"
#include "game/core/state/statecreatures.h"
#include "game/core/state/stateleash.h"
#include "game/core/state/statetowns.h"
#include "game/core/state/statealignment.h"
#include "game/core/state/statemagic.h"
#include "game/core/state/statereactions.h"
#include "game/core/state/stateworld.h"
#include "game/world/animals/animals.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creatures.h"
#include "game/world/people/people.h"
#include "game/world/people/towndirectory.h"
#include "game/world/temple/temple.h"
#include "game/world/things/footpath.h"
#include "game/core/state/network.h"
#include "game/player/computer/computerplayers.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/script/gscript.h"
#include "game/world/fire/fires.h"
#include "game/world/forests/forests.h"
#include "game/world/trees/trees.h"
#include "game/world/gmap.h"
#include "game/world/things/globallists.h"

inline constexpr int32_t kPlayerCount = 8;
static_assert(kSessionMindPlayers == kPlayerCount);
inline constexpr int32_t kNeutralPlayer = 7;
inline constexpr int32_t kTurnLength = 100;  // hundredths of a turn per turn
inline constexpr int32_t kGameSaveType = 106;

// Game flags.
inline constexpr uint32_t kGamePaused = 0x4;
inline constexpr uint32_t kGameClearedEachTurn = 0x10;
inline constexpr uint32_t kGameGathering = 0x2000;
// The same bit gives every player influence everywhere.
inline constexpr uint32_t kGameInfluenceEverywhere = 0x2000;
inline constexpr uint32_t kGameAlignmentBars = 0x4000;
inline constexpr uint32_t kGameResetting = 0x8000;
inline constexpr uint32_t kGameAutosave = 0x10000;
inline constexpr uint32_t kGameFlag20000 = 0x20000;
// The same bit (the developer key's toggle) steps the thrown things while
// the game is paused.
inline constexpr uint32_t kGamePhysicsWhilePaused = 0x20000;
inline constexpr uint32_t kGameFlag200000 = 0x200000;
inline constexpr uint32_t kGameAlwaysDue = 0x400000;

class GameArea;
class GInterface;
class GameWorldState;

// The statistics period: every 10 turns, every 5 while paused.
bool StatisticsStepDue(int32_t gameTurn, bool paused);

class LocalHandRecord;

class GameState : public GameThing, public PlayerWorld {
  // The game's context and the stand-ins it starts with come first, bound
  // from before the other members are made until after they are gone (their
  // making and their destruction may ask them).
  class ContextBinding {
   public:
    ContextBinding(GameContext& context, GameStandIns& standIns, GameSky& sky);
    ~ContextBinding();
    ContextBinding(const ContextBinding&) = delete;
    ContextBinding& operator=(const ContextBinding&) = delete;

   private:
    GameContext& context_;
    GameContext* previous_;
  };
  GameContext context_;
  GameStandIns standIns_;
  // The game's day: made before the binding installs it, gone after the
  // other members (their making and destruction may ask the hour).
  GameSky sky_;
  ContextBinding binding_{context_, standIns_, sky_};

 public:
  GameState();
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // GameThing operations.
  void Delete() override {}
  void Remove(bool deleteNow) override;
  int IsActive() override { return removed_ ? 0 : 1; }
  const char* GetDebugName() override { return "Game:"; }
  int32_t GetSaveType() override { return kGameSaveType; }
  // The game's record of a saved game (game/core/state/gamesave.cpp): the
  // root every other record is reached from. A read fills this object (the
  // caller reset the game first) and refuses what it cannot trust; a hash
  // takes the shared values only (nothing of this machine's own).
  void Archive(GameArchive& ar) override;
  // After every thing's AfterLoad: the clock and the date follow the turn.
  void AfterLoad() override;

  // The game's context: every subsystem its code asks (game/core/kernel/
  // gamecontext.h). Made and bound with this object: it installs its own
  // providers (the script host, the particle steps, the footpath files, the
  // session's events, the widescreen flags, the help's script record, its own
  // answers about the players) and the stand-ins of the rest, headless and
  // drawn alike; the local game object installs this machine's own over the
  // local nones.
  GameContext& Context() { return context_; }
  const GameContext& Context() const { return context_; }
  // The stand-ins and local nones this object installed (the local game
  // object puts the nones back before its own providers go).
  GameStandIns& StandIns() { return standIns_; }
  // The autosave of the turn's end: every 6000 turns (or when forced) into
  // the land's next circle slot; not in a networked game, on land 6 or
  // while paused. True when it saved.
  bool Autosave(bool force);
  // The local hand's record in the game's record: the drawing program
  // installs its hand's hook (null: none, as in a headless game).
  void SetLocalHandRecord(LocalHandRecord* hand) { localHand_ = hand; }
  // The world this game was made in (its heap, its modules' state).
  GameWorldState& World() const { return *gameWorld_; }
  // What the game state asks of the machine that runs it (localhooks.h):
  // the drawing program installs its hooks; null (headless) answers for
  // itself.
  void SetLocalHooks(GameLocalHooks* hooks) { localHooks_ = hooks; }
  GameLocalHooks* LocalHooks() const { return localHooks_; }

  // ---- players ----
  // The player record n (0..7); GetPlayer() stays the thing's own owner.
  using GameThing::GetPlayer;
  GPlayer* GetPlayer(int32_t n);
  GPlayer* GetNextPlayer(GPlayer* previous);
  GPlayer* GetNextPlayerInUse(GPlayer* previous);
  GPlayer* GetNextGamePlayer(GPlayer* previous);
  GPlayer* GetNextGamePlayerInUse(GPlayer* previous);
  int32_t CountPlayersInGame();
  GPlayer* GetPlayerBySessionPosition(int32_t n);
  // The interface of session position n's player that the session's player
  // n drives; a player no session player drives (a game without a session)
  // answers its first interface. Null for n outside 0..7 or no player.
  GInterface* GetPlayerInterfaceBySessionPosition(int32_t n);
  // The session position of the interface whose session player has this
  // user id (over the eight players, each player's interfaces in order);
  // -1 when none has.
  int32_t FindPlayerBySessionUser(uint32_t userId);
  // The first game player (0..6, up to the first neutral record) without a
  // creature; null when every one has one.
  GPlayer* FindFirstPlayerWithoutCreature();
  int32_t CountHumanAndComputerPlayers();
  int32_t PlayerCountKind() const { return gameMode == 1 ? 3 : 1; }

  // ---- the session link ----
  // The packet writes through the session and the turn reads the session's
  // superpacket; the session belongs to the net base and must outlive the
  // link.
  void AttachSession(TWSession* newSession);
  void DetachSession();
  // The net base's reset deleted the session: its references are dropped
  // without touching it (the commands not yet sent go with it).
  void ForgetSession();

  // ---- a session's start (sessionstart.cpp) ----
  // What every machine, and a headless game, does alike to start a
  // session, in this order: StartSession (unpaused, physics-while-paused
  // off, the synchronized seeds), BindSessionPlayers, then
  // SetupSessionLand (the data tables, the script machine loaded where the
  // plug-in is found and reset, the map, the land's values cleared and the
  // set-up world installed; 0 when the map cannot be made), ReadSessionLand
  // (a networked session's online map, else the start-up file; towns linked
  // to their temples), StartLandScripts (the default land's story scripts,
  // started) and, after any saved game read over it, BeginPlay (every
  // status's first update).
  void StartSession();
  // The attached session's players bound alike on every machine: the game
  // mode, the neutral player (named `neutralName`), each session entry's
  // player by network number (the session-position table), the rest unused.
  void BindSessionPlayers(const char16_t* neutralName);
  int SetupSessionLand();
  void ReadSessionLand();
  // Every player's towns take their statistics step (after each land set-up
  // file is read).
  void UpdatePlayerTowns();
  void StartLandScripts();
  void BeginPlay();
  // The land of a networked session from its online map; false (the
  // start-up file then runs) in single player or when the map is refused.
  bool SetupNetworkedLand();

  // ---- the game turn ----
  // One turn of the given commands (the session's superpacket, or a
  // replay's): nothing else from outside reaches it. The commands' step
  // (DispatchCommands), then ProcessTurn. What this machine does around the
  // turn (help, sound, camera, the hand on screen) is the local game
  // object's, after it.
  void RunTurn(const TurnCommands& commands);
  // Every block dispatched for its writer (a refused record counted), then
  // in a networked session this machine's sync record sent, then the
  // per-turn reset (the staging record's code, the sync counters).
  void DispatchCommands(const TurnCommands& commands);
  // RunTurn of the commands the attached session hands out for this turn
  // (none without a session).
  void RunSessionTurn();
  // The turn's own processing: the world's step (while paused only the
  // thrown things', and those only when kGamePhysicsWhilePaused asks), then
  // the walkers' side look-ahead.
  void ProcessTurn();
  void BeginTurn();
  // The world's step: every step of the turn's fixed order (kWorldSteps in
  // gamestate.cpp), each a named operation below; a step whose subsystem is
  // not built calls its stand-in (game/core/state/turnstandins.h). The
  // numbers left out (21, 22, 25, 30, 34-36, 38, 40, 41) were this
  // machine's own steps: the local game object's table runs them after the
  // turn (game/boot/localturn.h).
  void UpdateWorld();
  void EndTurn();
  bool IsPaused() const { return (flags & kGamePaused) != 0; }
  bool IsMultiplayer() const { return gameMode != 0; }

  // ---- what the players and interfaces ask (PlayerWorld) ----
  int32_t GameTurn() override;
  bool WorldPaused() override { return IsPaused(); }
  GCommandPacket* CommandPacket() override { return &packet; }
  GPlayer* PlayerRecord(int32_t number) override { return GetPlayer(number); }
  int32_t NetworkGameKind() override { return gameMode; }
  // The player's influence with its hands and allies (game/player/influencering.h).
  float InfluenceAt(int32_t player, const MapCoords& point) override;
  float LocalInfluenceAt(int32_t player, const MapCoords& point) override;
  bool InfluenceEverywhere() override { return (flags & kGameInfluenceEverywhere) != 0; }
  bool IsSkirmish() override { return skirmish != 0; }
  int32_t LandNumber() override { return landNumber; }
  void SetGameOver() override { gameOver = 1; }
  int32_t LocalPlayer() override { return LocalPlayerNumber(); }
  void SetLocalPlayerFinished() override { localPlayerFinished = 1; }
  void SetLocalTemple() override { localTemple = 1; }
  void RequestInfluenceRingUpdate() { influenceUpdate = 1; }
  void RequestInfluenceRingUpdate(float a, float b);
  void UpdateInfluenceRings();
  void SetGatheringFlag(bool on);

  // The world's steps, in their order.
  void ProcessWhales();             // 1
  void UpdateSkyLighting();         // 2
  void UpdateWindVector();          // 3
  void ParticlesPreTurn();          // 4
  void UpdateGameDate();            // 5
  void ProcessInfluenceRings();     // 6
  void ProcessPlayers();            // 7
  void ProcessDances();             // 8
  void ProcessGlobalLists();        // 9
  void ProcessForests();            // 10
  void ProcessLivings();            // 11
  void ProcessFire();               // 12
  void ProcessBalls();              // 13
  void ProcessReactions();          // 14
  void ProcessSpells();             // 15
  void ProcessSpotVisuals();        // 16
  void ProcessFireflies();          // 17
  void UpdatePhysicsObjects();      // 18
  void ParticlesTurn();             // 19
  void ProcessScript();             // 20
  void AdvanceTime();               // 23
  void ProcessWeatherThings();      // 24
  void ProcessScriptHighlights();   // 26
  void UpdateClimate();             // 27
  void ProcessBeliefs();            // 28
  void ProcessHand();               // 29: every status of every player
  void AddPositionsToSyncCheck();   // 31
  void RunDeferredDeletion();       // 32
  void ProcessRewards();            // 33
  // 37: UpdateInfluenceRings above.
  void ReleaseFragments();          // 39
  void ApplyScriptReset();          // 42
  // The machine's values a saved game carries: the local player's number
  // and the start kind (the local hooks answer them; 0 headless).
  uint8_t LocalPlayerNumber() const { return localHooks_ != nullptr ? localHooks_->LocalPlayerNumber() : 0; }
  int32_t StartKindValue() const { return localHooks_ != nullptr ? localHooks_->StartKindValue() : 0; }
  // Called once a load has finished (the local game re-bases its clock).
  void OnGameLoaded() {
    if (localHooks_ != nullptr) localHooks_->OnGameLoaded();
  }
  // (A save's start, end and failure reach the local game through the save
  // observer, SetSaveObserver in savegame.h.)
  // Clears the current game before a saved one is read: the local hooks'
  // reset when installed, else ResetStateForLoad.
  void ResetForLoad();
  // The game state's own clearing, the one step of every load, headless or
  // drawn (the drawn game's reset calls it between its display's steps):
  // the script host, the computer players, the particle queues and
  // fireballs, every thing of the world, the storms, the vortices, the
  // fires, the players' statistics, the areas and the temple's records.
  void ResetStateForLoad();
  // The script host's state file beside the save being written or read.
  std::string scriptStatePath;

  // The steps of the world's turn as a table, for the turn and its tests.
  struct WorldStep {
    int32_t number;
    const char* name;
    void (GameState::*run)();
  };
  static const WorldStep* WorldSteps(int32_t* count);
  // Called before each step of the world's turn (tests); null for none.
  using WorldStepObserver = void (*)(int32_t number, const char* name, void* context);
  void SetWorldStepObserver(WorldStepObserver observer, void* context) {
    stepObserver_ = observer;
    stepObserverContext_ = context;
  }

  // ---- the land's set-up values ----
  // Installs setupWorld (emptied) as the map set-up files' world; Remove
  // takes it out again and frees the land.
  void InstallSetupWorld();
  void RemoveSetupWorld();
  // The game's own lines of a land set-up file; `flag` goes to the land
  // balance lines. Returns 1.
  int WriteSetup(std::FILE* file, int flag);

  // --- state (in the order the game reasons about it) ---
  uint32_t flags = 0;
  // The players' computer players (before the records, which remove theirs
  // when they go).
  ComputerPlayers computerPlayers;
  GPlayer players[kPlayerCount];
  // The minds the session's players brought to it (the lobby's creature
  // packages, the same bytes on every machine), by game player: the session
  // creature command (78) makes the sender's creature from its own. Empty:
  // that player brought none. Set before the session's set-up, kept for it.
  SessionMinds sessionMinds{};
  GCommandPacket packet;
  CommandDispatcher dispatcher;
  int32_t inTurn = 0;
  int32_t gameMode = 0;  // 0 single player, 1 internet, 2 local network
  GMap map;
  int32_t landNumber = 0;
  // The start-up commands asked for a configuration run (the local game
  // object runs it).
  int32_t configRunRequested = 0;
  char landFile[260] = {};  // the current land set-up file
  int32_t skirmish = 0;
  int32_t gameOver = 0;
  // LOCAL: set by the player turn for this machine's front end.
  int32_t localPlayerFinished = 0;
  int32_t localTemple = 0;
  int32_t citadelSeen = 0;
  GData data;
  // The game's towns and homeless villagers (bound while this game lives).
  People people;
  // The players' temples (bound while this game lives).
  Temples temples;
  // The game's flocks (bound while this game lives; its flock provider).
  Animals animals;
  // The game's creatures (their list, debug creature and deliberation switch).
  Creatures creatures;
  // The game's fires (its fire provider).
  Fires fires;
  // The game's trees as the tree provider.
  Trees trees;
  // The game's forests and dead trees as the forest provider.
  Forests forests;
  uint8_t neutralPlayer = kNeutralPlayer;
  uint8_t sessionPlayers = 0;
  int32_t sessionPositions[kPlayerCount] = {};
  TWSession* session = nullptr;
  SessionCommandSink sessionSink{nullptr};
  int32_t fireflyParameter = 50;
  float townInfluenceMultiplier = 1.0f;
  float playerInfluenceMultiplier = 1.0f;
  uint8_t influenceUpdate = 0;
  uint8_t scriptResetRequest = 0;
  int32_t tutorial = 0;
  // The game was reported (its online statistics go out): a player who
  // leaves is then not handed to the computer. Nothing sets it until the
  // statistics database exists.
  uint8_t statisticsFlag = 0;
  int32_t statisticsSteps = 0;
  GameArea* areas = nullptr;  // newest first
  int32_t areaCount = 0;
  // Where the camera starts on a new land, the fly-by file and the land
  // loader's landscape name ("" when none), for the set-up writer.
  MapCoords cameraStart;
  float cameraStartHeight = 0.0f;
  char flyByFile[200] = {};
  char landscapeFile[260] = {};
  int32_t outOfSyncReplay = 0;
  // The engine's wind from the climate, normalised (3rd step of the turn).
  float windX = 0.0f, windY = 0.0f, windZ = 0.0f;
  // The running synchronisation check the mobile objects' positions add to.
  uint32_t syncCheck = 0;
  int32_t autosaves = 0;
  int32_t lastAutosaveTurn = 0;
  // Read from a saved game and kept for the local game object: the machine
  // values the file carries (the local player, the creature's settings and
  // the start kind).
  uint8_t loadedLocalPlayer = 0;
  uint8_t loadedCreatureBits = 0;
  int32_t loadedStartKind = 0;
  // The creature values a running curse keeps across a saved game.
  float creatureCurse[3] = {};
  // The game-wide thing lists; installed as the world's while this object lives.
  GlobalGameLists lists;
  GScript script{&scriptLink_};
  // What the session's map set-up files made; installed while a session runs.
  GameSetupWorld setupWorld{*this};
  // The game's side of the session: the turn's packets, the sync record and
  // the session's events.
  Network network{*this};

 private:
  // The scripted scene's widescreen flags (scripts set them).
  class Widescreen final : public SceneWidescreen {
   public:
    void SetFlag(int32_t which, bool on) override {
      if (which == 0 || which == 1) flags_[which] = on;
    }
    bool FullyOn() const override { return flags_[0] && flags_[1]; }
    void Clear() override { flags_[0] = flags_[1] = false; }

   private:
    bool flags_[2] = {false, false};
  };

  // The help system's record of its own script task (set when it starts one).
  class HelpScriptRecord final : public HelpScripts {
   public:
    uint32_t RecordedScriptTask() const override { return task_; }
    uint32_t RecordedScriptType() const override { return type_; }
    void RecordScriptTask(uint32_t taskId, uint32_t scriptType) override {
      task_ = taskId;
      type_ = scriptType;
    }
    void ScriptTaskEnded(uint32_t taskId) override {
      if (taskId == task_) task_ = type_ = 0;
    }
    void ClearScriptStates() override { task_ = type_ = 0; }

   private:
    uint32_t task_ = 0;
    uint32_t type_ = 0;
  };

  // The creature's help adviser of this game (LOCAL): what this machine's
  // help, temple rooms and player answer; the advice goes through the help
  // system's provider (NoHelp headless: none given).
  class CreatureAdviser final : public CreatureHelpAdviser {
   public:
    explicit CreatureAdviser(GameState& game) : game_(game) {}
    bool SpiritBusy() override;
    bool CreatureHelpOn() override;
    bool InsideTemple() override;
    bool Multiplayer() override { return game_.IsMultiplayer(); }
    int32_t LandNumber() override { return game_.landNumber; }
    int32_t LocalPlayer() override { return game_.LocalPlayerNumber(); }
    void ResetStack() override;
    void Push(float value) override;
    void StartScript(const char* name) override;

   private:
    GameState& game_;
  };

  class Events final : public SessionEvents {
   public:
    explicit Events(GameState& game) : game_(game) {}
    void Drain() override {
      if (game_.session != nullptr) game_.session->EmptyEventQ();
    }

   private:
    GameState& game_;
  };

  class ScriptLink final : public ScriptGameLink {
   public:
    explicit ScriptLink(GameState& game) : game_(game) {}
    bool IsMultiplayer() override { return game_.IsMultiplayer(); }
    uint32_t GameFlags() override { return game_.flags; }
    void SetGameFlag(uint32_t bit, bool on) override { game_.flags = on ? game_.flags | bit : game_.flags & ~bit; }
    bool RunLandLine(const char* line) override;
    void SetGameSpeed(float speed) override {
      if (game_.localHooks_ != nullptr) game_.localHooks_->SetScriptGameSpeed(speed);
    }
    bool GetCreatureValues(float* values) override {
      return game_.localHooks_ != nullptr && game_.localHooks_->GetCurseCreatureValues(values);
    }
    void SetCreatureValues(const float* values) override {
      if (game_.localHooks_ != nullptr) game_.localHooks_->SetCurseCreatureValues(values);
    }

   private:
    GameState& game_;
  };




  Widescreen widescreen_;
  // The game state's own answers to the world's and the players' questions.
  StateWorld world_{*this};
  // The people's and the temples' answers to the rest of the game.
  StateTowns towns_{*this};
  // The creatures' answers to the rest of the game.
  StateCreatures creatures_{*this};
  // The statuses' leashes.
  StateLeash leash_{*this};
  StateJobSites jobSites_;
  StateTemple temple_{*this};
  StateStatistics statistics_;
  // The map's searches read the game's towns and temples through it.
  TownDirectory townDirectory_;
  HelpScriptRecord helpScripts_;
  CreatureAdviser creatureAdviser_{*this};
  StateParticles particles_{*this};
  // The miracles' casts and names.
  StateMagic magic_;
  // The reactions weighed by their kinds' records.
  StateReactions reactions_;
  // The deeds booked on alignments, the players' alignment turns.
  StateAlignment alignment_;
  FootpathFileLoader footpathLoader_;
  PackAnimationTable animations_;
  ScriptLink scriptLink_{*this};
  Events events_{*this};
  // The hand's throws go to the physics while this object lives.
  HandFlight handFlight_{players};
  GameWorldState* gameWorld_ = nullptr;
  LocalHandRecord* localHand_ = nullptr;
  GameLocalHooks* localHooks_ = nullptr;
  WorldStepObserver stepObserver_ = nullptr;
  void* stepObserverContext_ = nullptr;
  bool removed_ = false;
};

// The bound world's game state: the one made last in it (null when none
// exists); the local game object names itself (SetTheGame) through
// SetTheGameState.
GameState* TheGameState();
void SetTheGameState(GameState* state);
