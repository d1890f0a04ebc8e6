// The game's services record: every neighbouring subsystem the game's code
// calls but that is not built yet, or that is this machine's own (sky,
// camera, help, temple rooms, loading screen, footpaths, magic names, key
// bindings, building placement, the session's events, the creature's balance
// steps, the player list, streams, the script host, the particle steps and
// their drawing, the scripted scene's widescreen flags), each behind a small
// interface. Every operation of an interface has a body that does nothing
// (or answers "none"): that is its null implementation, which the record
// holds until the subsystem (or a stand-in) takes the slot.
// Contract: main (game) thread. The game state holds one record and makes it
// the record in force while it lives (Services()); without one a record of
// null implementations is in force. A slot's object belongs to whoever
// installed it and must outlive its installation. Which slots feed game
// state is said per interface: a GAME STATE slot must answer alike on every
// machine; the local slots never feed game state.
#pragma once

#include <cstdint>

class GameThing;
class GPlayer;
class ScriptCameraControl;
struct MapCoords;
struct TW3DVector;

// GAME STATE: the script host (game/script): reset, its per-turn step and
// the scripts started by name.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual void Reset() {}
  virtual void ProcessTurn() {}
  virtual bool StartScript(const char* /*name*/) { return false; }
  // The screen fade a script holds, dropped by the escape key.
  virtual void ClearFade() {}
};

// Local: the help system and its advisers (game/help).
class HelpSystem {
 public:
  virtual ~HelpSystem() = default;
  virtual void Start() {}
  virtual void Stop() {}
  virtual bool Exists() const { return false; }
  virtual void ProcessTurn() {}
  // The help holds the input (dialogs and keys go to it).
  virtual bool HoldsInput() const { return false; }
  // A thing drawn on screen this frame, at its view distance.
  virtual void ConsiderObjectInView(GameThing* /*thing*/, float /*distance*/) {}
};

// GAME STATE: the help system's record of its own script task: the task it
// started (0: none) and that task's script type, which the script host asks
// before it starts or stops help scripts; told when a script task ends, and
// asked to drop the help's script texts and states when the host stops the
// help scripts. Script tasks are game state, so is this record: the game
// state fills the slot with its own record (empty until the help system
// records a task); the null implementation records nothing.
class HelpScripts {
 public:
  virtual ~HelpScripts() = default;
  virtual uint32_t RecordedScriptTask() const { return 0; }
  virtual uint32_t RecordedScriptType() const { return 0; }
  virtual void RecordScriptTask(uint32_t /*taskId*/, uint32_t /*scriptType*/) {}
  virtual void ScriptTaskEnded(uint32_t /*taskId*/) {}
  virtual void ClearScriptStates() {}
};

// Local: the camera (game/player): made at a session's camera start.
class CameraSystem {
 public:
  virtual ~CameraSystem() = default;
  // What the script natives act on (never null): a camera that is not
  // there answers with the do-nothing ScriptCameraControl.
  virtual ScriptCameraControl& ScriptCamera();
  virtual void Start() {}
  virtual void Stop() {}
  // The turn's camera step: its mode stack purged, then the modes' turn.
  virtual void ProcessTurn() {}
  // The bookmarks' turn (their flights and markers), earlier in the turn.
  virtual void ProcessBookmarks() {}
  virtual void FrameUpdate() {}
  // Told every land point picked under the pointer.
  virtual void LandPicked(const TW3DVector& /*point*/) {}
};

// Local: the temple's rooms (game/frontend): their 100 ms tick while the
// land is paused.
class TempleRooms {
 public:
  virtual ~TempleRooms() = default;
  virtual void Start() {}
  virtual void Stop() {}
  virtual void Tick() {}
  // The transition fade between the temple and the land at rest: both fade
  // values 0, the colour 0xFF000000, the state 0.
  virtual void RestTransitionFade() {}
};

// The steps a land load runs that belong to other modules: the sky, hand
// light, map sectors, route steepness, terrain materials, the ambient sound
// map and the land's display. Each runs after the land's ground is in, or
// before it goes. GAME STATE for what they build in the world; the display is
// local.
class LandNeighbours {
 public:
  virtual ~LandNeighbours() = default;
  virtual void AfterLandLoad() {}
  virtual void BeforeLandUnload() {}
};

// Local: the set-up files' progress (the loading screen's step), once per
// start-up command.
class SetupProgress {
 public:
  virtual ~SetupProgress() = default;
  virtual void Step() {}
};

// GAME STATE: the footpath files (game/world footpaths): 1 when the file
// was loaded.
class FootpathFiles {
 public:
  virtual ~FootpathFiles() = default;
  virtual int Load(const char* /*path*/) { return 0; }
};

// GAME STATE: the magic type names (42 entries, index = magic type) until
// the magic module names them; null for none.
class MagicTypes {
 public:
  virtual ~MagicTypes() = default;
  virtual const char* const* Names() { return nullptr; }
};

// Local: the key bindings' 256-entry key-character table the KEYCONFIG
// command looks its character up in (a key's set is its place in the
// table); null for none.
class KeyCharacterTable {
 public:
  virtual ~KeyCharacterTable() = default;
  virtual const char* CharacterTable() { return nullptr; }
};

// GAME STATE: random building placement: the owner it gives the towns of
// its own set-up runs (0..7), or -1 for none (CREATE_TOWN then takes the
// named player).
class BuildingPlacement {
 public:
  virtual ~BuildingPlacement() = default;
  virtual int32_t TownOwner() { return -1; }
};

// The session's pending events, emptied when the map is cleared.
class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  virtual void Drain() {}
};

// GAME STATE: the creature module's steps between the balance sections, run
// in both modes of LoadInfoTables: after the creature balance section (copy
// the balance values into the creature records) and after the desire-action
// section (place each creature action in the desire-action lists).
class CreatureBalance {
 public:
  virtual ~CreatureBalance() = default;
  virtual void AfterCreatureBalance() {}
  virtual void AfterDesireActions() {}
};

// GAME STATE: the players as the game things ask them.
class PlayerDirectory {
 public:
  virtual ~PlayerDirectory() = default;
  virtual GPlayer* NeutralPlayer() { return nullptr; }
};

// GAME STATE: what the calendar asks of the sky (time of day and light
// curve). The null sky keeps the hour, its target and the day and night
// speeds itself and moves the hour each turn (AdvanceTimeOfDay) as the sky
// does; it changes no light and its day phase is 0 (day) at every hour.
class DaySky {
 public:
  virtual ~DaySky() = default;
  virtual float GetTimeOfDay() { return hour_; }  // hour 0..24
  // At once: ends any timed change; hour and target = the hour (wrapped).
  virtual void SetTimeOfDay(float hour);
  // The hour the turns move towards (outside -1000..1000: 0; wrapped to 0..24).
  virtual void SetTimeTarget(float hour);
  virtual float GetPhase(float /*hour*/) { return 0.0f; }  // day phase for an hour: 0 day .. 2 night
  virtual float GetNightOffset() { return 0.0f; }
  virtual float GetDefaultHour(float hour) { return hour; }  // the sky's value for an hour of the default set-up
  // Hours per day-cycle unit by day and by night.
  virtual void SetDayCycleSteps(float day, float night) {
    daySpeed_ = day;
    nightSpeed_ = night;
  }
  // The four hours at which the light changes.
  virtual void SetLightChangePoints(float /*a*/, float /*b*/, float /*c*/, float /*d*/) {}
  // Once per game turn: a new target `factor` day-cycle units on (nights pass
  // at the night speed), then the hour moves towards it by step x rate the
  // shorter way about the clock, never past it, wrapped to 0..24.
  virtual void AdvanceTimeOfDay(float factor, float step);

 private:
  float hour_ = 12.0f;
  float target_ = 12.0f;
  float rate_ = 2.5f;
  float duration_ = 0.0f;  // a timed change runs while non-zero
  float daySpeed_ = 0.02f;
  float nightSpeed_ = 0.05f;
};

// GAME STATE: the world's streams (the features code): 1 and `out` = the
// stream point nearest to `from` within the world-unit limit; 0 when there
// is none.
class StreamList {
 public:
  virtual ~StreamList() = default;
  virtual int NearestPoint(const MapCoords& /*from*/, MapCoords* /*out*/, float /*worldLimit*/) { return 0; }
};

// GAME STATE: the particle system's two steps in the world's turn
// (game/particles): before the objects' turn (preloading of the common
// effect files) and after them (the modules whose state lives outside any one
// effect); and the running effects the world's things hold (spot visuals),
// as game things in the game's saved records. The game state fills this slot
// itself, headless and drawn alike: an effect is made synchronised (stepped
// once per turn by its holder from the synchronized generator), so every
// machine makes and steps the same effects. The null implementation makes no
// effect. Drawing them is ParticleDisplay's.
class ParticleSteps {
 public:
  virtual ~ParticleSteps() = default;
  virtual void PreTurn() {}
  virtual void Turn() {}

  // An effect of an effect file (number `kind`) at a world point with a
  // scale; null when there is none.
  virtual GameThing* CreateEffect(int32_t /*kind*/, const TW3DVector& /*at*/, float /*scale*/) { return nullptr; }
  // The effect's stop (it ends by itself afterwards); its answer.
  virtual int StopEffect(GameThing* /*effect*/) { return 0; }
  virtual void SetEffectOption(GameThing* /*effect*/, int32_t /*value*/) {}
  // Attaches the effect to a thing; its answer.
  virtual int AttachEffect(GameThing* /*effect*/, GameThing* /*thing*/) { return 0; }
  virtual void MoveEffect(GameThing* /*effect*/, const TW3DVector& /*at*/) {}
  // One turn's step with the strength: 5 when the effect has finished.
  virtual int ProcessEffect(GameThing* /*effect*/, float /*strength*/) { return 5; }
  // The effect's own position; false when it has none.
  virtual bool EffectPosition(GameThing* /*effect*/, TW3DVector* /*out*/) { return false; }
  // Deletes the effect.
  virtual void ReleaseEffect(GameThing* /*effect*/) {}
};

// Local: the drawing of the running effects (game/particles/display): where
// an effect is drawn this frame (its position interpolated by the frame's
// fraction of the turn), its draw at a position, and the stretching link of
// a player's influence. Only the drawn game fills it; it reads the effects
// and never changes them.
class ParticleDisplay {
 public:
  virtual ~ParticleDisplay() = default;
  // False when the effect has no drawn position of its own.
  virtual bool DrawPosition(GameThing* /*effect*/, TW3DVector* /*out*/) { return false; }
  virtual void DrawEffect(GameThing* /*effect*/, const TW3DVector& /*at*/) {}
  // Drawn this frame from `start` to `hand` in the player's colour with a
  // strength 0..1.
  virtual void DrawStretchLink(const TW3DVector& /*start*/, const TW3DVector& /*hand*/, uint32_t /*colour*/,
                               float /*strength*/) {}
};

// GAME STATE: the two widescreen flags of a scripted scene, which scripts set
// (so alike on every machine): while both are on, a thing in the hand is
// protected from death, no autosave is taken and the local hand rests. The
// game state holds the flags and fills this slot; the null implementation
// keeps none (both off).
class SceneWidescreen {
 public:
  virtual ~SceneWidescreen() = default;
  // Flag 0 or 1 on or off.
  virtual void SetFlag(int32_t /*which*/, bool /*on*/) {}
  virtual bool FullyOn() const { return false; }
  virtual void Clear() {}
};

struct GameServices {
  GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;
  ScriptHost* script;
  HelpSystem* help;
  HelpScripts* helpScripts;
  CameraSystem* camera;
  TempleRooms* temple;
  LandNeighbours* land;
  SetupProgress* loading;
  FootpathFiles* footpaths;
  MagicTypes* magic;
  KeyCharacterTable* keys;
  BuildingPlacement* placement;
  SessionEvents* session;
  CreatureBalance* creature;
  PlayerDirectory* players;
  DaySky* sky;
  StreamList* streams;
  ParticleSteps* particles;
  ParticleDisplay* particleDisplay;
  SceneWidescreen* widescreen;
  // The null sky keeps the hour: each record has its own.
  DaySky nullSky;
};

// The record in force (never null).
GameServices& Services();
// Makes `services` the record in force (null: a record of null
// implementations); answers the record that was in force.
GameServices* InstallGameServices(GameServices* services);
