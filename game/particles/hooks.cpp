#include "game/particles/hooks.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/valuenoise.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "game/particles/lightmaps.h"
#include "game/particles/shapes.h"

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
  // The weather's lightning hook and the local hand's effect set come with
  // the lightning and hand subsystems.
}

void PSysShutdown() {
  PSysClearHandEffects();
  ClearEffectFileTable();
  PSysShapes::Clear();
}

void PSysReset() { PSysClearHandEffects(); }

void PSysClearHandEffects() {}

void PreloadEffectFiles() {
  auto& own = *kPerGame;
  if (own.preloadCursor < 7 && PSysGame().GameTurn() % 20 == 0) LoadEffectFile(kPreload[own.preloadCursor++]);
}

int32_t PreloadCursor() { return kPerGame->preloadCursor; }

void PSysUpdateTurnEarly() { PreloadEffectFiles(); }

void PSysUpdateTurn() { UpdateLightMapFade(PSysGame().MillisecondsPerTurn()); }
