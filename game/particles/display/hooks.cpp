/*
 * Once per drawn frame the particle drawing's clocks, hand effects, gesture light sheets, town
 * belief displays and fireballs are stepped from here, in a fixed order. The light sheets keep one
 * ribbon per gesture sheet in a map that outlives the frame; a frame number stamped on each
 * visited ribbon tells which ones have lost their gesture and must be freed. The cycle clock and
 * the spell-point accumulator are file-wide state, so their callers share them. Reset and shutdown
 * both free the ribbons, but only shutdown clears the engine caches.
 */
#include "game/particles/display/hooks.h"

#include <cmath>
#include <map>

#include "game/particles/display/caches.h"
#include "game/particles/display/creator_draw.h"
#include "game/particles/display/drawing.h"
#include "game/particles/display/hand_frame.h"
#include "game/particles/display/lightmaps.h"
#include "game/particles/display/local_link.h"
#include "game/particles/display/town_belief_frame.h"
#include "game/particles/game_link.h"
#include "game/particles/hand_effects.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/interface.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/gesture_rules.h"
#include "game/particles/rules/mana_rules.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/ribbon.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "twlib/simd/float_to_int.h"

namespace {

float g_cycleFraction = 0.0f;
int32_t g_cycles = 0;
float g_spellPointAccumulator = 0.0f;

// Kept at file scope because the draw callback receives only the ribbon pointer and the sheet
// callback captures nothing.
int32_t g_lightSheetMilliseconds = 0;

// The ribbons the drawing keeps for the gestures' light sheets, by sheet,
// with the frame that last saw each.
struct SheetRibbon {
  TW3DRibbon ribbon;
  uint32_t seen = 0;
};
// The sorted queue is handed the address of a ribbon inside this map. Map nodes do not move when
// others are inserted or erased, so a container that relocates its elements would not do here.
std::map<const GestureLightSheet*, SheetRibbon>& SheetRibbons() {
  static std::map<const GestureLightSheet*, SheetRibbon> ribbons;
  return ribbons;
}
uint32_t g_sheetFrame = 0;

void DrawGestureLightSheet(void* ribbon) {
  TW3DRibbon::Draw(static_cast<TW3DRibbon*>(ribbon), GetLightSheetStarsMaterial(), g_lightSheetMilliseconds);
}

void ReleaseSheetRibbons(bool all) {
  auto& ribbons = SheetRibbons();
  for (auto i = ribbons.begin(); i != ribbons.end();) {
    if (all || i->second.seen != g_sheetFrame) {
      TW3DRibbon::Free(&i->second.ribbon);
      i = ribbons.erase(i);
    } else {
      ++i;
    }
  }
}

// Each recognised gesture's ribbon stepped by the frame and queued by its
// distance from the eye (drawn at once without a queue); a sheet's ribbon
// goes with its gesture.
void UpdateGestureLightSheets(int32_t ms) {
  g_lightSheetMilliseconds = ms;
  ++g_sheetFrame;
  ForEachGestureLightSheet(
      [](const GestureLightSheet& sheet, void*) {
        auto [entry, made] = SheetRibbons().try_emplace(&sheet);
        TW3DRibbon& ribbon = entry->second.ribbon;
        entry->second.seen = g_sheetFrame;
        // Points, colour and height are copied only when the ribbon is made; later changes to them
        // in the sheet do not reach it. The intensity is taken anew each frame.
        if (made) {
          TW3DRibbon::Clear(&ribbon);
          TW3DRibbon::Allocate(&ribbon, static_cast<int32_t>(sheet.points.size()));
          for (std::size_t k = 0; k < sheet.points.size() && k < ribbon.points.size(); ++k) ribbon.points[k] = sheet.points[k];
          ribbon.colour = sheet.colour;
          ribbon.height = sheet.width;
          ribbon.shiftInterval = 0.03f;
        }
        ribbon.intensity = sheet.intensity;
        TW3DRibbon::Update(&ribbon, static_cast<float>(g_lightSheetMilliseconds) * 0.001f);
        const TW3DVector& eye = TW3DCamera::Get().eye;
        const TW3DVector& at = ribbon.centre;
        // The squared distance orders the same way as the distance and saves the root: an offset
        // of (3, 4, 0) gives 25.
        const float key =
            (at.x - eye.x) * (at.x - eye.x) + (at.y - eye.y) * (at.y - eye.y) + (at.z - eye.z) * (at.z - eye.z);
        TW3DSortedQueue* queue = TW3DRender::SortedQueue();
        if (queue == nullptr || !TW3DRender::QueueSorted(queue, &ribbon, DrawGestureLightSheet, key, 0))
          DrawGestureLightSheet(&ribbon);
      },
      nullptr);
  // Must follow the walk over the sheets, which stamps the living ribbons with this frame's
  // number.
  ReleaseSheetRibbons(false);
}

}  // namespace

void PSysUpdateFrame() {
  ReleaseQueuedManagers();
  const int32_t ms = PSysLocal().FrameMilliseconds();
  // The gesture symbols rise toward this eye (the last drawn frame's); the
  // icon strip's frame step comes with it; the light sheets and volume
  // effects are drawn by the world's object pass.
  TW3DVector eye{0, 0, 0};
  SetGestureEye(PSysLocal().CameraPosition(&eye) ? &eye : nullptr);
  UpdateLocalHandEffectsFrame(PSysHandEffects());
  UpdateGestureLightSheets(PSysGame().IsPaused() ? 0 : ms);
  UpdateTownBeliefDisplaysFrame();
  // While paused the clock and the light sheets get 0 ms, but the draw offsets below still decay
  // by the full frame time.
  PSysCycleClock::Advance(PSysGame().IsPaused() ? 0 : ms);
  UpdateDrawOffsetDecays(ms);
  MagicFireBall::UpdateAll();
}

void PSysDisplayReset() {
  DeleteTownBeliefDisplays();
  ReleaseSheetRibbons(true);
  FreeRecycledSprites();
  ClearFrameLists();
  ReleaseQueuedManagers();
  PSysCycleClock::Reset();
}

void PSysDisplayShutdown() {
  DeleteTownBeliefDisplays();
  ReleaseSheetRibbons(true);
  FreeRecycledSprites();
  PSysCaches::Clear();
}

void PSysCycleClock::Advance(int32_t ms) {
  g_cycleFraction += static_cast<float>(ms) * 0.001f / 3.33f;
  // A long frame can pass several cycles: 8325 ms from 0 gives 2.5, which adds 2 cycles and leaves
  // 0.5.
  if (g_cycleFraction > 1.0f) {
    const float whole = std::floor(g_cycleFraction);
    g_cycles += static_cast<int32_t>(whole);
    g_cycleFraction -= whole;
  }
}

float PSysCycleClock::Fraction() { return g_cycleFraction; }
int32_t PSysCycleClock::Cycles() { return g_cycles; }

float PSysCycleClock::SecondsSince(float p) {
  // A phase not yet reached belongs to the previous cycle: fraction 0.1 and phase 0.9 give 0.2 x
  // 3.33 = 0.666 s. Equal values give a whole cycle, 3.33 s, not 0.
  return g_cycleFraction > p ? (g_cycleFraction - p) * 3.33f : (g_cycleFraction + 1.0f - p) * 3.33f;
}

void PSysCycleClock::Reset() {
  g_cycleFraction = 0.0f;
  g_cycles = 0;
}

bool EmitSpellPoint(const MapCoords& from, const MapCoords& to, uint32_t colour, float amount) {
  // At 16 ms and amount 0.5 each call adds 8, so the second call reaches 16 and emits; the 6 above
  // the threshold are dropped, not carried over. The result is true even when no carrier could be
  // shown.
  g_spellPointAccumulator += static_cast<float>(PSysLocal().FrameMilliseconds()) * amount;
  if (!(g_spellPointAccumulator > 10.0f)) return false;
  g_spellPointAccumulator = 0.0f;
  // The carrier joins the hand's spell-point effect, whose path rule takes
  // and deletes it; with no effect or no room in the pool, no point is shown.
  LocalHandEffectSet* set = PSysHandEffects();
  RZPSysInterface* effect = set != nullptr ? set->GetManaPathEffect() : nullptr;
  if (effect == nullptr) return true;
  TW3DVector start, end;
  from.ToWorld(&start);
  to.ToWorld(&end);
  auto* carrier = PSYS_NEW SpellPointInf(start, end, 1, SpellPointColour(colour, amount));
  if (carrier != nullptr) effect->AddTargetObject(carrier);
  return true;
}

uint32_t SpellPointColour(uint32_t colour, float amount) {
  const uint32_t c = static_cast<uint32_t>(TWFloatToInt(amount * 255.0f)) & 0xFFu;
  uint32_t out = 0;
  // Alpha is scaled like the other channels. Amount 0.5 gives c = 127, so a channel of 255 becomes
  // 255 x 127 / 256 = 126; at amount 1 it becomes 254.
  for (int shift = 0; shift < 32; shift += 8) out |= ((colour >> shift & 0xFFu) * c / 256u) << shift;
  return out;
}

void AddScriptCameraShake(const TW3DVector& position, float radius, float strength, float seconds) {
  TW3DCamera::AddShake(radius, position.x, position.y, position.z, strength,
                       static_cast<int32_t>(std::lround(seconds * 1000.0f)), 0);
}
