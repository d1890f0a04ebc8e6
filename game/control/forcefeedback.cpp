/*
 * Picks which mouse force effect should run for the hand's present situation and starts, stops and
 * retunes effects on one device. InitForceFeedback hands over the device and fills the loaded
 * flags and table timings that the other calls depend on; until then, and after
 * ShutdownForceFeedback, requests do nothing. WantedForceEffect turns a scene into an effect
 * number, or -1 for none, and ChooseForceEffect compares that with the current one and acts on the
 * difference.
 */
#include "game/control/forcefeedback.h"

#include "game/control/interfacecontroller.h"

namespace {

// The row index is the effect number used throughout and given to the device with the name, so
// moving a row renumbers effects. The second value is the lowest player level that allows the
// effect: at the initial level 1, rows marked 2 stay silent. The zeros are the period and the
// duration-to-period ratio, filled at load.
ForceEffectRow g_rows[kForceEffectCount] = {
    {"Fur", 1, 0, 0.0f},
    {"CreatureSlap", 1, 0, 0.0f},
    {"CreatureHit", 1, 0, 0.0f},
    {"GestureSuccess", 1, 0, 0.0f},
    {"GripForce", 1, 0, 0.0f},
    {"MiscUpRoot", 1, 0, 0.0f},
    {"HitInfluence", 1, 0, 0.0f},
    {"LeashPull", 1, 0, 0.0f},
    {"GestureTrail", 1, 0, 0.0f},
    {"SpellCrackle", 1, 0, 0.0f},
    {"Heart", 1, 0, 0.0f},
    {"SprinkleFood", 1, 0, 0.0f},
    {"SprinkleWood", 1, 0, 0.0f},
    {"MovingHandBurning", 1, 0, 0.0f},
    {"OneShotSpellPop", 1, 0, 0.0f},
    {"InHandHeavy", 1, 0, 0.0f},
    {"TradeMark", 0, 0, 0.0f},
    {"Challenge1", 0, 0, 0.0f},
    {"SpellFireballSmall", 1, 0, 0.0f},
    {"SpellFireballMedium", 1, 0, 0.0f},
    {"SpellFireballLarge", 1, 0, 0.0f},
    {"SpellLightningBolt", 1, 0, 0.0f},
    {"AnimatingInHand", 1, 0, 0.0f},
    {"SpellGeneral", 1, 0, 0.0f},
    {"SpellShield", 1, 0, 0.0f},
    {"SprinkleWater", 1, 0, 0.0f},
    {"SpellReleaseBirds", 1, 0, 0.0f},
    {"SpellCreateFlockOnGround", 1, 0, 0.0f},
    {"SpellCastOnCreature", 1, 0, 0.0f},
    {"MovingHandSpell", 1, 0, 0.0f},
    {"MovingHandGeneric", 1, 0, 0.0f},
    {"MovingHandStraw", 2, 0, 0.0f},
    {"MovingHandSmooth", 2, 0, 0.0f},
    {"MovingHandWood", 2, 0, 0.0f},
    {"MovingHandCanvas", 2, 0, 0.0f},
    {"SilverScroll", 1, 0, 0.0f},
    {"GoldScroll", 1, 0, 0.0f},
    {"MovingHandTrees", 2, 0, 0.0f},
    {"Creed", 1, 0, 0.0f},
    {"MovingHandSingingStone", 2, 0, 0.0f},
    {"Vortex", 1, 0, 0.0f},
    {"MovingHandCitadel", 2, 0, 0.0f},
    {"HitInfluenceBorder", 1, 0, 0.0f},
    {"MovingFish", 2, 0, 0.0f},
    {"MiscCommandSuccess", 2, 0, 0.0f},
    {"Hanoi", 2, 0, 0.0f},
    {"MiscPlantObject", 1, 0, 0.0f},
    {"SpellTeleport", 1, 0, 0.0f},
};

ForceFeedbackDevice* g_mouse = nullptr;
bool g_loaded[kForceEffectCount] = {};
int32_t g_current = -1;
// True when the chosen effect was already running before ChooseForceEffect started it.
bool g_alreadyPlaying = false;
int32_t g_level = 1;

int32_t RoundToInt(float v) { return static_cast<int32_t>(v >= 0.0f ? v + 0.5f : v - 0.5f); }

bool Loaded(int32_t number) { return g_mouse != nullptr && number >= 0 && number < kForceEffectCount && g_loaded[number]; }

// The checks every started or stopped effect passes: a loaded effect the
// player's level allows, on the local interface.
bool Allowed(const InterfaceController* face, int32_t number) {
  return Loaded(number) && face != nullptr && face->IsLocal() && g_level >= g_rows[number].level;
}

}  // namespace

const ForceEffectRow* ForceEffectInfo(int32_t number) {
  return number >= 0 && number < kForceEffectCount ? &g_rows[number] : nullptr;
}

// The order of the tests is the priority, and a matching case ends the search even when its answer
// is -1. Holding a thing that has no effect therefore gives silence, not the target's effect. Fish
// are felt only when the target offers nothing.
int32_t WantedForceEffect(const ForceEffectScene& s) {
  if (s.pointerState == kPtrGripLandscape || s.widescreen) return -1;
  if (s.inTemple) return s.roomEffect;
  if (s.overPanel) return s.panelEffect;
  if (s.holding) return s.heldBurning ? kForceMovingHandBurning : s.heldEffect;
  if (s.clickMode != 0) return -1;
  const int32_t target = s.targetBurning ? kForceMovingHandBurning : s.targetEffect;
  if (target != -1) return target;
  return s.landPointSet && s.fishNear ? kForceMovingFish : -1;
}

int32_t RoomForceEffect(bool inRoom, bool showsHandCursor, bool mainRoom, int32_t handMode) {
  if (!inRoom) return -1;
  if (showsHandCursor) return kForceMovingHandSmooth;
  if (handMode == 0 || (mainRoom && handMode == 6)) return -1;
  return kForceMovingHandCitadel;
}

int32_t PanelForceEffect(bool controlUnderPointer, bool buttonDown) {
  if (!controlUnderPointer) return -1;
  return buttonDown ? kForceInHandHeavy : kForceMovingHandSmooth;
}

void InitForceFeedback(ForceFeedbackDevice* device) {
  if (g_mouse != nullptr || device == nullptr) return;
  g_mouse = device;
  bool any = false;
  for (int32_t i = 0; i < kForceEffectCount; ++i) {
    int32_t period = 0, duration = 0;
    g_loaded[i] = device->LoadEffect(i, g_rows[i].name, &period, &duration);
    any |= g_loaded[i];
    g_rows[i].period = g_loaded[i] && period > 0 ? period : 0;
    // Keeps the pulse's proportion: period 40 with duration 10 gives 0.25. A period of zero or
    // less leaves 0, which makes SetForceEffectSpeed skip the effect.
    g_rows[i].ratio = g_rows[i].period > 0 ? static_cast<float>(duration) / static_cast<float>(period) : 0.0f;
  }
  if (!any) {
    // A project with none of the effects: as without a mouse.
    device->Close();
    g_mouse = nullptr;
  }
  g_current = -1;
  g_alreadyPlaying = false;
}

void ShutdownForceFeedback() {
  if (g_mouse == nullptr) return;
  for (int32_t i = 0; i < kForceEffectCount; ++i) {
    // Stops directly on the device, whatever the level or interface, and must come before Close.
    if (g_loaded[i]) g_mouse->Stop(i);
    g_loaded[i] = false;
  }
  g_mouse->Close();
  g_mouse = nullptr;
  g_current = -1;
  g_alreadyPlaying = false;
}

bool HasForceFeedbackMouse() { return g_mouse != nullptr; }
void SetForceFeedbackLevel(int32_t level) { g_level = level; }

void StartForceEffect(const InterfaceController* face, int32_t number, uint32_t iterations) {
  if (Allowed(face, number)) g_mouse->Start(number, iterations);
}

void StopForceEffect(const InterfaceController* face, int32_t number) {
  if (Allowed(face, number)) g_mouse->Stop(number);
}

void StopAllForceEffects(const InterfaceController* face) {
  if (g_mouse == nullptr || face == nullptr || !face->IsLocal()) return;
  for (int32_t i = 0; i < kForceEffectCount; ++i)
    if (g_loaded[i]) g_mouse->Stop(i);
}

// Skips the level and local interface tests, but the effect must still be loaded.
void StartForceEffectUnchecked(int32_t number, uint32_t iterations) {
  if (Loaded(number)) g_mouse->Start(number, iterations);
}

bool IsForceEffectPlaying(int32_t number) {
  return Loaded(number) && g_level >= g_rows[number].level && g_mouse->IsPlaying(number);
}

// Shortens the period as t rises and scales the duration with it. With a loaded period of 40 and
// ratio 0.25, t = 0.5 sends 20 and 5; t = 0.95 would give 2, so the floor sends 3 and 1.
void SetForceEffectSpeed(int32_t number, float t) {
  if (!Loaded(number) || g_rows[number].ratio <= 0.0f) return;
  int32_t period = RoundToInt(static_cast<float>(g_rows[number].period) * (1.0f - t));
  if (period < 3) period = 3;
  g_mouse->SetPeriodic(number, period, RoundToInt(static_cast<float>(period) * g_rows[number].ratio), -1);
}

// The table keeps its loaded period, so a later SetForceEffectSpeed starts from that and not from
// the value set here.
void SetForceEffectWave(int32_t number, int32_t period, int32_t magnitude) {
  if (Loaded(number)) g_mouse->SetPeriodic(number, period, -1, magnitude);
}

void ChooseForceEffect(const InterfaceController* face, const ForceEffectScene& scene) {
  if (g_mouse == nullptr) return;
  const int32_t wanted = WantedForceEffect(scene);
  if (wanted != g_current) {
    // An effect that was already running when chosen is left to run on.
    if (!g_alreadyPlaying && g_current != -1) StopForceEffect(face, g_current);
    g_alreadyPlaying = false;
    if (wanted != -1) {
      g_alreadyPlaying = IsForceEffectPlaying(wanted);
      StartForceEffect(face, wanted);
    }
    g_current = wanted;
  } else if (g_current != -1 && g_alreadyPlaying && !IsForceEffectPlaying(g_current)) {
    // The earlier run has ended while the effect is still wanted, so it is started afresh and will
    // be stopped at the next change.
    g_alreadyPlaying = false;
    StartForceEffect(face, g_current);
  }
}

int32_t CurrentForceEffect() { return g_current; }
