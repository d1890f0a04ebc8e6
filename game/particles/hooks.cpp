/*
 * Connects the parts of the particle system that live outside single effects to the game's start,
 * turns, reset and end. PSysInit prepares the noise, the effect table and the hand set. Each turn
 * then has an early step, for preloading and lightning targets, and a main step for animations,
 * hand effects, sounds and the light-map fade. PSysReset empties the running state but keeps the
 * hand set and the loaded files, which PSysShutdown removes.
 */
#include "game/particles/hooks.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/valuenoise.h"
#include "game/particles/anim_vol_fx.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "game/particles/hand_effects.h"
#include "game/particles/lightmaps.h"
#include "game/particles/rules/belief_rules.h"
#include "game/particles/rules/explosion_rules.h"
#include "game/particles/rules/gesture_rules.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/particles/rules/storm_rules.h"
#include "game/particles/shapes.h"
#include "game/particles/shield.h"
#include "game/particles/sound.h"

namespace {

constexpr int32_t kPreload[7] = {35, 48, 22, 30, 26, 29, 37};
struct ParticlePreloadState {
  int32_t preloadCursor = 0;
};
const PerGame<ParticlePreloadState> kPerGame;

}  // namespace

void PSysInit() {
  if (!ValueNoise::IsReady()) ValueNoise::Init();
  BuildEffectFileTable();
  // The weather's lightning hook comes with the lightning strikes.
  PSysCreateHandEffects();
}

void PSysShutdown() {
  PSysClearHandEffects();
  PSysDeleteHandEffects();
  PSysSoundList::DeleteAll();
  DeleteAllDefensiveShields();
  ClearEffectFileTable();
  PSysShapes::Clear();
}

void PSysReset() {
  PSysClearHandEffects();
  PSysSoundList::DeleteAll();
  PSysResetGameState();
  FreeRecognisedGestures();
}

void PSysResetGameState() {
  ResetLightningQueues();
  ClearExplosionQueues();
  ClearBeliefSpriteQueue();
  MagicFireBall::RemoveAll();
  RZAnimVolFX::DeleteAll();
  ForgetLoadedCloudWeather();
}

void PSysClearHandEffects() {
  // The set is null before PSysInit and after PSysShutdown, so both cases do nothing.
  if (LocalHandEffectSet* set = PSysHandEffects()) set->StopAll();
}

void PSysBeginPlay() {
  if (PSysHandEffects() != nullptr) LocalHandEffectSet::LoadTurnEffectFiles();
}

void PreloadEffectFiles() {
  auto& own = *kPerGame;
  // Called once a turn from turn 0, this loads slot 35 at turn 0, 48 at turn 20 and finally 37 at
  // turn 120; the cursor then stays at 7. A second call in the same turn would load the next file
  // early.
  if (own.preloadCursor < 7 && PSysGame().GameTurn() % 20 == 0) LoadEffectFile(kPreload[own.preloadCursor++]);
}

int32_t PreloadCursor() { return kPerGame->preloadCursor; }

void PSysUpdateTurnEarly() {
  PreloadEffectFiles();
  RefreshLightningTargets();
}

void PSysUpdateTurn() {
  // The landscape vortices' turn step comes with the vortex rule.
  RZAnimVolFX::UpdateTurn();
  if (LocalHandEffectSet* set = PSysHandEffects()) set->UpdateTurn();
  // Sounds are stepped in seconds, so a turn of 100 milliseconds passes 0.1; the fade below takes
  // milliseconds.
  UpdateParticleSounds(static_cast<float>(PSysGame().MillisecondsPerTurn()) * 0.001f);
  UpdateLightMapFade(PSysGame().MillisecondsPerTurn());
}
