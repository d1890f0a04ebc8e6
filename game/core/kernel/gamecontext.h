// The per-game context: every subsystem the game's code asks, each behind
// the interface its provider owns (game/core/kernel/systems/). The game
// state makes and owns one, installs its own providers and the stand-ins of
// those not built yet, and binds it while it lives; the drawn game adds this
// machine's own (camera, help, temple rooms, the particle drawing...). A
// question to a provider that is not installed is a fault: it fails at once
// naming the provider, never answers "no".
// Contract: main (game) thread. The context belongs to its game state; each
// provider belongs to whoever installed it and must outlive its
// installation. Which providers feed game state is said per interface: the
// game-state ones answer alike on every machine, the local ones never feed
// it.
#pragma once

#include "game/core/kernel/gameworldstate.h"

class AlignmentSystem;
class AnimationTable;
class CameraSystem;
class ComputerPlayerSystem;
class CreatureSystem;
class DaySky;
class EnvironmentSystem;
class FireSystem;
class FlockSystem;
class ForestSystem;
class FootpathFiles;
class FrontEnd;
class GameSound;
class GameWorld;
class HelpScripts;
class HelpSystem;
class JobSiteSystem;
class KeyCharacterTable;
class LandDisplaySteps;
class LeashSystem;
class LoadingScreen;
class LocalControl;
class LocalDisplay;
class MagicSystem;
class ParticleDisplay;
class ParticleSteps;
class ReactionSystem;
class SceneWidescreen;
class ScriptHost;
class SessionEvents;
class StatisticsSystem;
class TempleRooms;
class TempleSystem;
class TownSystem;
class TreeSystem;

class GameContext {
 public:
  GameContext() = default;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // ---- the providers (game state first, then this machine's own) ----
  AlignmentSystem& Alignment() const { return Need(alignment_, "alignment (AlignmentSystem)"); }
  AnimationTable& Animations() const { return Need(animations_, "animation table (AnimationTable)"); }
  ComputerPlayerSystem& ComputerPlayers() const { return Need(computer_, "computer player (ComputerPlayerSystem)"); }
  CreatureSystem& Creatures() const { return Need(creatures_, "creatures (CreatureSystem)"); }
  EnvironmentSystem& Environment() const { return Need(environment_, "environment (EnvironmentSystem)"); }
  FireSystem& Fire() const { return Need(fire_, "fire (FireSystem)"); }
  FlockSystem& Flocks() const { return Need(flocks_, "flocks (FlockSystem)"); }
  // The fire provider or null (the world's clean-up asks before it removes fires).
  FireSystem* InstalledFire() const { return fire_; }
  ForestSystem& Forests() const { return Need(forests_, "forests (ForestSystem)"); }
  TreeSystem& Trees() const { return Need(trees_, "trees (TreeSystem)"); }
  DaySky* InstalledSky() const { return sky_; }
  FootpathFiles& Footpaths() const { return Need(footpaths_, "footpath files (FootpathFiles)"); }
  HelpScripts& HelpScriptRecord() const { return Need(helpscripts_, "help scripts (HelpScripts)"); }
  JobSiteSystem& JobSites() const { return Need(jobsites_, "job sites (JobSiteSystem)"); }
  LeashSystem& Leash() const { return Need(leash_, "leash (LeashSystem)"); }
  MagicSystem& Magic() const { return Need(magic_, "magic (MagicSystem)"); }
  ParticleSteps& Particles() const { return Need(particles_, "particle steps (ParticleSteps)"); }
  ReactionSystem& Reactions() const { return Need(reactions_, "reactions (ReactionSystem)"); }
  ScriptHost& Scripts() const { return Need(scripts_, "script host (ScriptHost)"); }
  SessionEvents& Events() const { return Need(session_, "session events (SessionEvents)"); }
  DaySky& Sky() const { return Need(sky_, "sky (DaySky)"); }
  StatisticsSystem& Statistics() const { return Need(statistics_, "statistics (StatisticsSystem)"); }
  TempleSystem& Temple() const { return Need(temple_, "temple (TempleSystem)"); }
  TownSystem& Towns() const { return Need(towns_, "towns (TownSystem)"); }
  // The towns provider or null (a building site leaving every town asks first).
  TownSystem* InstalledTowns() const { return towns_; }
  SceneWidescreen& Widescreen() const { return Need(widescreen_, "scene widescreen (SceneWidescreen)"); }
  GameWorld& World() const { return Need(world_, "game world (GameWorld)"); }
  CameraSystem& Camera() const { return Need(camera_, "camera (CameraSystem)"); }
  LocalControl& Control() const { return Need(control_, "local control (LocalControl)"); }
  LocalDisplay& Display() const { return Need(display_, "local display (LocalDisplay)"); }
  // The local display or null (the creature's activity texts ask before they show).
  LocalDisplay* InstalledDisplay() const { return display_; }
  FrontEnd& Front() const { return Need(frontend_, "front end (FrontEnd)"); }
  HelpSystem& Help() const { return Need(help_, "help (HelpSystem)"); }
  KeyCharacterTable& Keys() const { return Need(keys_, "key table (KeyCharacterTable)"); }
  LandDisplaySteps& LandDisplay() const { return Need(land_, "land display (LandDisplaySteps)"); }
  LoadingScreen& Loading() const { return Need(loading_, "loading screen (LoadingScreen)"); }
  ParticleDisplay& ParticleDrawing() const { return Need(particledisplay_, "particle display (ParticleDisplay)"); }
  GameSound& Sound() const { return Need(sound_, "sound (GameSound)"); }
  TempleRooms& Rooms() const { return Need(templerooms_, "temple rooms (TempleRooms)"); }

  // Installs a provider (null: none, so asking it fails); answers the one
  // installed before.
  AlignmentSystem* Install(AlignmentSystem* provider) { return Swap(alignment_, provider); }
  AnimationTable* Install(AnimationTable* provider) { return Swap(animations_, provider); }
  ComputerPlayerSystem* Install(ComputerPlayerSystem* provider) { return Swap(computer_, provider); }
  CreatureSystem* Install(CreatureSystem* provider) { return Swap(creatures_, provider); }
  EnvironmentSystem* Install(EnvironmentSystem* provider) { return Swap(environment_, provider); }
  FireSystem* Install(FireSystem* provider) { return Swap(fire_, provider); }
  FlockSystem* Install(FlockSystem* provider) { return Swap(flocks_, provider); }
  ForestSystem* Install(ForestSystem* provider) { return Swap(forests_, provider); }
  FootpathFiles* Install(FootpathFiles* provider) { return Swap(footpaths_, provider); }
  HelpScripts* Install(HelpScripts* provider) { return Swap(helpscripts_, provider); }
  JobSiteSystem* Install(JobSiteSystem* provider) { return Swap(jobsites_, provider); }
  LeashSystem* Install(LeashSystem* provider) { return Swap(leash_, provider); }
  MagicSystem* Install(MagicSystem* provider) { return Swap(magic_, provider); }
  ParticleSteps* Install(ParticleSteps* provider) { return Swap(particles_, provider); }
  ReactionSystem* Install(ReactionSystem* provider) { return Swap(reactions_, provider); }
  ScriptHost* Install(ScriptHost* provider) { return Swap(scripts_, provider); }
  SessionEvents* Install(SessionEvents* provider) { return Swap(session_, provider); }
  DaySky* Install(DaySky* provider) { return Swap(sky_, provider); }
  StatisticsSystem* Install(StatisticsSystem* provider) { return Swap(statistics_, provider); }
  TempleSystem* Install(TempleSystem* provider) { return Swap(temple_, provider); }
  TownSystem* Install(TownSystem* provider) { return Swap(towns_, provider); }
  TreeSystem* Install(TreeSystem* provider) { return Swap(trees_, provider); }
  SceneWidescreen* Install(SceneWidescreen* provider) { return Swap(widescreen_, provider); }
  GameWorld* Install(GameWorld* provider) { return Swap(world_, provider); }
  CameraSystem* Install(CameraSystem* provider) { return Swap(camera_, provider); }
  LocalControl* Install(LocalControl* provider) { return Swap(control_, provider); }
  LocalDisplay* Install(LocalDisplay* provider) { return Swap(display_, provider); }
  FrontEnd* Install(FrontEnd* provider) { return Swap(frontend_, provider); }
  HelpSystem* Install(HelpSystem* provider) { return Swap(help_, provider); }
  KeyCharacterTable* Install(KeyCharacterTable* provider) { return Swap(keys_, provider); }
  LandDisplaySteps* Install(LandDisplaySteps* provider) { return Swap(land_, provider); }
  LoadingScreen* Install(LoadingScreen* provider) { return Swap(loading_, provider); }
  ParticleDisplay* Install(ParticleDisplay* provider) { return Swap(particledisplay_, provider); }
  GameSound* Install(GameSound* provider) { return Swap(sound_, provider); }
  TempleRooms* Install(TempleRooms* provider) { return Swap(templerooms_, provider); }

 private:
  template <class T>
  static T* Swap(T*& slot, T* provider) {
    T* previous = slot;
    slot = provider;
    return previous;
  }
  template <class T>
  static T& Need(T* provider, const char* name) {
    if (provider == nullptr) [[unlikely]] Missing(name);
    return *provider;
  }
  [[noreturn]] static void Missing(const char* name);

  AlignmentSystem* alignment_ = nullptr;
  AnimationTable* animations_ = nullptr;
  ComputerPlayerSystem* computer_ = nullptr;
  CreatureSystem* creatures_ = nullptr;
  EnvironmentSystem* environment_ = nullptr;
  FireSystem* fire_ = nullptr;
  FlockSystem* flocks_ = nullptr;
  TreeSystem* trees_ = nullptr;
  ForestSystem* forests_ = nullptr;
  FootpathFiles* footpaths_ = nullptr;
  HelpScripts* helpscripts_ = nullptr;
  JobSiteSystem* jobsites_ = nullptr;
  LeashSystem* leash_ = nullptr;
  MagicSystem* magic_ = nullptr;
  ParticleSteps* particles_ = nullptr;
  ReactionSystem* reactions_ = nullptr;
  ScriptHost* scripts_ = nullptr;
  SessionEvents* session_ = nullptr;
  DaySky* sky_ = nullptr;
  StatisticsSystem* statistics_ = nullptr;
  TempleSystem* temple_ = nullptr;
  TownSystem* towns_ = nullptr;
  SceneWidescreen* widescreen_ = nullptr;
  GameWorld* world_ = nullptr;
  CameraSystem* camera_ = nullptr;
  LocalControl* control_ = nullptr;
  LocalDisplay* display_ = nullptr;
  FrontEnd* frontend_ = nullptr;
  HelpSystem* help_ = nullptr;
  KeyCharacterTable* keys_ = nullptr;
  LandDisplaySteps* land_ = nullptr;
  LoadingScreen* loading_ = nullptr;
  ParticleDisplay* particledisplay_ = nullptr;
  GameSound* sound_ = nullptr;
  TempleRooms* templerooms_ = nullptr;
};

namespace gamecontext_detail {
[[noreturn]] void NoContext();
}  // namespace gamecontext_detail

// The context of the game whose code runs now: the one bound last in the
// bound world (gameworldstate.h), so binding a game's world binds its
// context too. Asking with none bound is a fault, reported as such.
inline GameContext& CurrentGame() {
  GameContext* context = CurrentGameWorld().context;
  if (context == nullptr) [[unlikely]] gamecontext_detail::NoContext();
  return *context;
}
// The bound context, or null.
inline GameContext* BoundGameContext() { return CurrentGameWorld().context; }
// Binds `context` (null: none) in the bound world; answers the one bound
// there before.
GameContext* BindGameContext(GameContext* context);
