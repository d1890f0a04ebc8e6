/*
 * Answers callers with the services record in force: the installed one, or a default record built
 * at the first call that needs it. A new record points its slots at default objects, so code can
 * call through them without a null test. The rest is the default sky's clock, where a wrapped
 * target hour is set and each advance moves the current hour towards it.
 */
#include "game/core/kernel/gameservices.h"

#include "game/core/kernel/scriptcamera.h"

namespace {

// The null implementations: each interface's own do-nothing bodies.
ScriptHost g_nullScript;
HelpSystem g_nullHelp;
HelpScripts g_nullHelpScripts;
CameraSystem g_nullCamera;
TempleRooms g_nullTemple;
LandNeighbours g_nullLand;
SetupProgress g_nullLoading;
FootpathFiles g_nullFootpaths;
MagicTypes g_nullMagic;
KeyCharacterTable g_nullKeys;
BuildingPlacement g_nullPlacement;
SessionEvents g_nullSession;
CreatureBalance g_nullCreature;
PlayerDirectory g_nullPlayers;
StreamList g_nullStreams;
ParticleSteps g_nullParticles;
ParticleDisplay g_nullParticleDisplay;
SceneWidescreen g_nullWidescreen;

GameServices* g_installed = nullptr;

GameServices& NullRecord() {
  static GameServices record;
  return record;
}

}  // namespace

// The sky slot points into the record itself, so a copied record would run on the clock of the one
// it came from.
GameServices::GameServices()
    : script(&g_nullScript),
      help(&g_nullHelp),
      helpScripts(&g_nullHelpScripts),
      camera(&g_nullCamera),
      temple(&g_nullTemple),
      land(&g_nullLand),
      loading(&g_nullLoading),
      footpaths(&g_nullFootpaths),
      magic(&g_nullMagic),
      keys(&g_nullKeys),
      placement(&g_nullPlacement),
      session(&g_nullSession),
      creature(&g_nullCreature),
      players(&g_nullPlayers),
      sky(&nullSky),
      streams(&g_nullStreams),
      particles(&g_nullParticles),
      particleDisplay(&g_nullParticleDisplay),
      widescreen(&g_nullWidescreen) {}

namespace {

// Shifts by one day per loop, so the hour must be finite and small; SetTimeTarget lets through at
// most 1000 either way, about 42 loops.
float WrapHour(float hour) {
  while (hour >= 24.0f) hour -= 24.0f;
  while (hour < 0.0f) hour += 24.0f;
  return hour;
}

// target - hour the shorter way about the clock.
float HourDifference(float hour, float target) {
  float d = target - hour;
  // From 23 to 1 the plain difference -22 becomes 2; from 1 to 23, 22 becomes -2.
  if (d > 12.0f) d -= 24.0f;
  if (d < -12.0f) d += 24.0f;
  return d;
}

}  // namespace

void DaySky::SetTimeTarget(float hour) {
  target_ = hour < -1000.0f || hour > 1000.0f ? 0.0f : WrapHour(hour);
}

void DaySky::SetTimeOfDay(float hour) {
  duration_ = 0.0f;
  SetTimeTarget(hour);
  hour_ = target_;
}

void DaySky::AdvanceTimeOfDay(float factor, float step) {
  if (duration_ == 0.0f) {
    rate_ = 2.5f;
    const float phase = GetPhase(hour_);
    // Phase 0 gives the day speed, phase 2 the night speed; phase 1 with the default speeds gives
    // 0.02 + 0.03 / 2 = 0.035 hours for a factor of 1.
    SetTimeTarget(hour_ + factor * (daySpeed_ + (nightSpeed_ - daySpeed_) * phase / 2.0f));
  } else if (hour_ == target_) {
    duration_ = 0.0f;
  }
  const float d = HourDifference(hour_, target_);
  const float move = step * rate_;
  if (d > 0.0f) hour_ += d < move ? d : move;
  else if (d < 0.0f) hour_ -= -d < move ? -d : move;
  hour_ = WrapHour(hour_);
}

GameServices& Services() { return g_installed != nullptr ? *g_installed : NullRecord(); }

// Answers null when no record was installed; passing that null back puts the default record in
// force again.
GameServices* InstallGameServices(GameServices* services) {
  GameServices* previous = g_installed;
  g_installed = services;
  return previous;
}

ScriptCameraControl& CameraSystem::ScriptCamera() {
  static ScriptCameraControl none;
  return none;
}
