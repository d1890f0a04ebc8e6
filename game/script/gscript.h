// GScript: the script host. It loads and binds the script machine plug-in,
// hands it the native-function table and the host's call-backs, compiles or
// loads the story and challenge scripts, runs one scheduler step ("LookIn")
// a game turn, sweeps the script references after it, keeps the state the
// natives share (countdown, fade, owners of camera and game speed) and
// saves and loads the machine with a game.
// Contract: game thread; one host at a time (TheScriptHost()), owned by the
// game state. Without a machine (the plug-in missing, corrupt or lacking an
// export) every operation does nothing and answers 0, and the game runs on.
// GAME STATE: scripts run inside the turn, in the same order on every
// machine; the host never reads the local player, camera or wall clock.
// Reset, reboot and loading asked for from inside "LookIn" (by a native) are
// deferred to the end of the step.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/systems/scripts.h"

class GameArchive;
class GameOSFile;
class GameThingWithPos;
class ScriptDLL;

// What the host asks of the game it runs in (the game state answers).
class ScriptGameLink {
 public:
  virtual ~ScriptGameLink() = default;
  virtual bool IsMultiplayer() { return false; }
  virtual uint32_t GameFlags() { return 0; }
  // One bit of the game's flags word set or cleared (the start-up switches
  // scripts write).
  virtual void SetGameFlag(uint32_t /*bit*/, bool /*on*/) {}
  // One line of the land set-up language run on the game's land; false
  // when it was refused (or no land takes lines).
  virtual bool RunLandLine(const char* /*line*/) { return false; }
  // The game speed a script sets (1.0 normal); the local clock follows it.
  virtual void SetGameSpeed(float /*speed*/) {}
  // The local player's creature as a running curse keeps it: its display
  // height, physical strength and alignment (three values); false when
  // there is no creature.
  virtual bool GetCreatureValues(float* /*values*/) { return false; }
  virtual void SetCreatureValues(const float* /*values*/) {}
};

// Script type masks.
inline constexpr uint32_t kScriptMaskAll = 0x7f;
inline constexpr uint32_t kScriptMaskMultiplayer = 0x60;
inline constexpr uint32_t kScriptMaskHelp = 74;

inline constexpr const char* kScriptMachinePlugIn = ".\\Plug Ins\\Glyphworks";
inline constexpr const char* kDefaultQuestFolder = ".\\Scripts\\Quests\\";
inline constexpr const char* kDefaultHeaderFolder = ".\\Scripts\\Headers";

class GScript final : public ScriptHost {
 public:
  explicit GScript(ScriptGameLink* game);
  ~GScript() override;
  GScript(const GScript&) = delete;
  GScript& operator=(const GScript&) = delete;

  // Loads the plug-in (".\Plug Ins\Glyphworks" + "R") and initialises the
  // machine; false (with one message) when it cannot: the host then has no
  // machine.
  bool LoadScriptMachine(const char* plugIn = kScriptMachinePlugIn);
  void UnloadScriptMachine();
  bool HasMachine() const { return dll_ != nullptr; }
  // Why the machine is missing ("" when it is loaded).
  const std::string& MachineProblem() const { return machineProblem_; }

  // ScriptHost.
  void Reset() override { Reset(true); }
  void ProcessTurn() override;
  bool StartScript(const char* name) override {
    ++startRequests;
    return StartScriptTask(name) != 0;
  }
  void ClearFade() override;
  // A thrown thing hit another: the scripts' hitter and hit.
  void NoteHit(Object* thing, Object* hit) override;

  void Reset(bool loadChallenges);
  uint32_t StartScriptTask(const char* name);
  bool IsScriptRunning(const char* name);
  float GetGlobalValue(const char* name);
  float GetLocalValue(const char* script, const char* variable);
  // Help scripts. Starting one first stops the help scripts when the help
  // system's recorded task is an ordinary help script (type 2); while it
  // still records a task nothing starts (0); else the script starts (1).
  int32_t StartHelpScript(const char* name);
  void StopHelpScripts();
  // The creature's advice (asked by the help, single player only): the
  // machine's current stack emptied (as many pops as a stack holds values),
  // a real pushed onto it, a script started by name. Nothing without a
  // machine or inside the scheduler's step, where the current stack is the
  // calling task's own.
  void ResetStackForHelp();
  void PushForHelp(float value);
  bool StartScriptForHelp(const char* name);
  // Stops the help scripts when the recorded task is of type 2, and the
  // help system drops its script states.
  void StopHelpScriptIfRunning();
  // Drops what scripts set on the player's side: interaction level (level 0
  // applied: interface, camera, hand and keys unrestricted), game sounds,
  // alignment music.
  void ClearScriptEffects();
  // SET_INTERFACE_INTERACTION: stores the level and applies its row to this
  // machine's player (interaction.h); 9 and levels above 15 are only stored.
  void SetInterfaceInteraction(uint32_t level);
  void StopTasksOfType(uint32_t mask);
  int32_t StopScriptsByName(const char* names);

  // Results: 0 success, 2 failure, 3 compile errors.
  int32_t CompileScript(const char* fileName);
  int32_t LoadCompiledScripts(const char* fileName);
  int32_t CompileScriptList(const char* listName);
  int32_t CompileGlobalChallenges();
  // Starts the scripts the compiled files' "run script" lines name (a list
  // compiles without starting them).
  void AutoStart();
  void SetQuestFolder(const char* folder) { questFolder_ = folder; }
  void SetHeaderFolder(const char* folder) { headerFolder_ = folder; }

  // Countdown.
  void SetCountdown(float seconds);
  void CountDown();
  float GetCountdownSeconds() const;

  // Fade (colour bytes, seconds as a signed whole number).
  void StartFade(uint8_t red, uint8_t green, uint8_t blue, int8_t seconds);
  void EndFade(int8_t seconds);
  void UpdateFade(bool skip);
  bool IsFadeFinished() const { return fadeRate == 0.0f; }
  uint32_t FadeColourWord() const;

  // Hit objects (the physics update sets them).
  void SetHitObjects(GameThingWithPos* hit, GameThingWithPos* hitter);
  GameThingWithPos* HitObject() const;
  GameThingWithPos* ObjectWhichHit() const;
  void RefreshReferences();

  // Camera control, owned by one task at a time: the camera of this
  // machine (the game context's camera) gets the script camera, the host
  // keeps the owner. Ending hands the camera back to the player's mode.
  void EndCameraControl();
  void OnCameraTaskStopped(uint32_t taskId);

  // Game speed control, owned by one task at a time.
  void EndGameSpeedControl();
  void OnGameSpeedTaskStopped(uint32_t taskId);
  void SetGameSpeed(float speed);

  // The session's start date (seconds since 1970-01-01 00:00 in the host's
  // local time): the real-date natives answer it advanced by game time, the
  // same on every machine.
  void SetSessionDate(int64_t localSeconds) { sessionDate = localSeconds; }
  int64_t RealDateNow() const;

  // A creature curse across a saved game: the game records its creature's
  // three values when it saves (zeros without a creature) and, once loaded,
  // gives them back when a creature exists, a "CreatureCurse" task runs and
  // the recorded height is above 0.
  void RecordCreatureValues(float* values);
  void RestoreCreatureValues(const float* values);

  // A save asked for by a script ("save game in slot"): the machine's state
  // is whole only between steps, so the game takes the request at the turn's
  // end (where its autosave runs) and saves then. -1: none asked for.
  void RequestSaveInSlot(int32_t slot) { saveRequest_ = slot; }
  int32_t TakeSaveRequest() {
    const int32_t slot = saveRequest_;
    saveRequest_ = -1;
    return slot;
  }

  // Saved game: the machine state into the file statePath (the saver picks
  // it: ScriptStatePath of the game, or that name with ".tmp" while a save is
  // written) and the slots and fields into the save stream; a hash takes the
  // slots and fields (the machine's state stays out of it). 1 on success.
  int32_t ArchiveGameScripts(GameArchive& ar, const char* statePath);
  // The same record written or read alone.
  int32_t SaveGameScripts(GameOSFile* file, const char* statePath);
  int32_t LoadGameScripts(GameOSFile* file, const char* statePath);
  // The state file beside a saved game: the game's folder, "Script_" and its
  // file name without ".sav" (saves/Save1.sav gives saves/Script_Save1).
  static std::string ScriptStatePath(const char* gamePath);

  // Call-backs handed to the machine.
  static int32_t OnScriptMessage(int32_t level, const char* text);
  static void OnNativeCall(uint32_t native);
  static void OnTaskStopped(uint32_t taskId);

  bool IsMultiplayer() const { return game_ != nullptr && game_->IsMultiplayer(); }
  // The game's flags word (its start-up switches among them) and one bit of it set.
  uint32_t GameFlags() const { return game_ != nullptr ? game_->GameFlags() : 0u; }
  void SetGameFlag(uint32_t bit, bool on) {
    if (game_ != nullptr) game_->SetGameFlag(bit, on);
  }
  bool RunLandLine(const char* line) { return game_ != nullptr && game_->RunLandLine(line); }
  bool InLookIn() const { return inLookIn_; }
  int32_t MessagesThisTurn() const { return messageCount_; }
  const std::string& LastMessage() const { return lastMessage_; }

  // --- shared state (saved in this order, see SaveGameScripts) ---
  uint32_t challengesLoaded = 0;
  uint32_t countdownExists = 0;
  int32_t countdownTurns = 0;
  uint32_t countdownShown = 0;
  float storedCameraPosition[3] = {};
  float storedCameraFocus[3] = {};
  uint32_t leashDrawing = 1;
  uint32_t cameraControl = 0;
  uint32_t highlightDrawing = 1;
  uint32_t creatureSound = 1;
  uint32_t cameraOwner = 0;
  uint32_t gameSpeedOwner = 0;
  uint32_t scriptMusic = 0;
  uint32_t secondMusic = 0;
  uint32_t templeSwitch = 1;
  uint32_t handDemoValue = 0;
  uint32_t interactionLevel = 0;
  uint32_t gameSound = 0;
  uint32_t alignmentMusic = 1;
  // The fight camera's exit switch (SET_FIGHT_EXIT; saved from format 263).
  uint32_t fightExit = 0;
  // The creature-in-temple switch (SET_CREATURE_IN_TEMPLE; saved from format 271).
  uint32_t creatureInTemple = 0;
  float fadeRate = 0.0f;
  float fadeLevel = 0.0f;
  uint8_t fadeColour[4] = {};  // blue, green, red, alpha
  int64_t sessionDate = 0;
  float gameSpeed = 1.0f;
  // LOCAL: the playing hand demonstration reached a trigger point; read
  // (and cleared) by HAND_DEMO_TRIGGER, cleared by PLAY HAND DEMO. Not saved.
  uint32_t handDemoTrigger = 0;
  // Bookkeeping of this machine (not saved): turns stepped, scripts asked for by name.
  int32_t turnsRun = 0;
  int32_t startRequests = 0;

 private:
  void ResetNow(bool loadChallenges);
  void RunDeferred();
  std::string QuestPath(const char* name) const;

  ScriptGameLink* game_;
  ScriptDLL* dll_ = nullptr;
  std::string machineProblem_;
  std::string questFolder_ = kDefaultQuestFolder;
  std::string headerFolder_ = kDefaultHeaderFolder;
  BaseInfo hitObject_;
  BaseInfo objectWhichHit_;
  bool inLookIn_ = false;
  // Asked for inside "LookIn": 1 reset, 2 reset with the challenges.
  int32_t deferredReset_ = 0;
  std::string deferredLoad_;
  int32_t saveRequest_ = -1;
  int32_t messageCount_ = 0;
  int32_t messageTurn_ = -1;
  std::string lastMessage_;
};

// The stop natives' tests through "StopScripts": 0 names listed, 1 names not
// listed, 2 files listed, 3 files not listed, 4 files listed but names not.
void ScriptStopScripts(int32_t kind, const char* names, const char* files);

// The host in force (null when none).
GScript* TheScriptHost();

// What the camera natives answer for "no position" (inside the temple).
inline constexpr float kScriptNoPosition = 50000.0f;
void ScriptNoPosition(float* x, float* y, float* z);

// Player numbers of the natives: n names the player with index n - 1, 0 the neutral player (7).
int32_t ScriptPlayerIndex(int32_t number);
int32_t ScriptPlayerNumber(int32_t index);
