#include "game/particles/hooks.h"

#include <cmath>

#include "game/core/kernel/valuenoise.h"
#include "game/particles/caches.h"
#include "game/particles/creator.h"
#include "game/particles/lightmaps.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "game/particles/pool.h"
#include "game/particles/render_particle.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int32_t kPreload[7] = {35, 48, 22, 30, 26, 29, 37};
int32_t g_preloadCursor = 0;
float g_cycleFraction = 0.0f;
int32_t g_cycles = 0;
float g_spellPointAccumulator = 0.0f;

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
  FreeRecycledSprites();
  PSysCaches::Clear();
}

void PSysReset() {
  PSysClearHandEffects();
  FreeRecycledSprites();
  ClearFrameLists();
  PSysCycleClock::Reset();
}

void PSysClearHandEffects() {}

void PreloadEffectFiles() {
  if (g_preloadCursor < 7 && PSysGame().GameTurn() % 20 == 0) LoadEffectFile(kPreload[g_preloadCursor++]);
}

int32_t PreloadCursor() { return g_preloadCursor; }

void PSysUpdateTurnEarly() { PreloadEffectFiles(); }

void PSysUpdateTurn() { UpdateLightMapFade(PSysGame().MillisecondsPerTurn()); }

void PSysUpdateFrame() {
  const int32_t ms = PSysGame().FrameMilliseconds();
  PSysCycleClock::Advance(PSysGame().IsPaused() ? 0 : ms);
  UpdateDrawOffsetDecays(ms);
}

void PSysCycleClock::Advance(int32_t ms) {
  g_cycleFraction += static_cast<float>(ms) * 0.001f / 3.33f;
  if (g_cycleFraction > 1.0f) {
    const float whole = std::floor(g_cycleFraction);
    g_cycles += static_cast<int32_t>(whole);
    g_cycleFraction -= whole;
  }
}

float PSysCycleClock::Fraction() { return g_cycleFraction; }
int32_t PSysCycleClock::Cycles() { return g_cycles; }

float PSysCycleClock::SecondsSince(float p) {
  return g_cycleFraction > p ? (g_cycleFraction - p) * 3.33f : (g_cycleFraction + 1.0f - p) * 3.33f;
}

void PSysCycleClock::Reset() {
  g_cycleFraction = 0.0f;
  g_cycles = 0;
}

bool EmitSpellPoint(const MapCoords&, const MapCoords&, uint32_t, float amount) {
  g_spellPointAccumulator += static_cast<float>(PSysGame().FrameMilliseconds()) * amount;
  if (!(g_spellPointAccumulator > 10.0f)) return false;
  g_spellPointAccumulator = 0.0f;
  // The carrier (SpellPointColour, the two points in world space) joins the
  // hand's spell-point effect when the hand's effect set exists.
  return true;
}

uint32_t SpellPointColour(uint32_t colour, float amount) {
  const uint32_t c = static_cast<uint32_t>(TWFloatToInt(amount * 255.0f)) & 0xFFu;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= ((colour >> shift & 0xFFu) * c / 256u) << shift;
  return out;
}

void AddScriptCameraShake(const TW3DVector& position, float radius, float strength, float seconds) {
  TW3DCamera::AddShake(radius, position.x, position.y, position.z, strength,
                       static_cast<int32_t>(std::lround(seconds * 1000.0f)), 0);
}
