#include "game/world/display/treedisplay.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/fire.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/trees/tree.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/object/object.h"

namespace TreeDisplay {
namespace {

struct SwayState {
  SwayPhase phases[kSwayPhases];
  int32_t counter = 0;
  int32_t brightness = 200;
  bool started = false;
};
SwayState g_sway;

void Start() {
  if (g_sway.started) return;
  for (SwayPhase& p : g_sway.phases) p = SwayPhase{-0.03f, 0.0f, RandomFloatRange(1.0f, 2.0f), 0.0f};
  g_sway.started = true;
}

// The horizontal part of a direction, made unit length (zero stays zero).
void Flat(float x, float z, float* ox, float* oz) {
  const float length = std::sqrt(x * x + z * z);
  *ox = length > 0.0f ? x / length : 0.0f;
  *oz = length > 0.0f ? z / length : 0.0f;
}

// Within reach of the leaves' rustle: the camera within 10 of the tree
// across and 18 up or down.
bool WithinRustle(const TW3DVector& at, const TW3DVector& eye) {
  return std::fabs(at.x - eye.x) < 10.0f && std::fabs(at.z - eye.z) < 10.0f && std::fabs(at.y - eye.y) < 18.0f;
}

// Drawing values are rounded to the nearest (halves away from zero).
int32_t Rounded(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

void StepSway(int32_t frameMs, const TW3DVector& focus, const TW3DVector& eye, const TW3DVector& light) {
  Start();
  const int32_t ms = frameMs > 0 ? frameMs : 0;
  g_sway.counter += ms;
  if (g_sway.counter > 2000) {
    for (SwayPhase& p : g_sway.phases) p.speed = RandomFloatRange(1.0f, 2.0f);
    g_sway.counter = 0;
  }
  for (SwayPhase& p : g_sway.phases) {
    p.angle += static_cast<float>(ms) * p.speed * 0.0010606061f;
    p.x = -0.03f * std::cos(p.angle);
    p.z = 0.0f;
  }
  float vx = 0.0f, vz = 0.0f, sx = 0.0f, sz = 0.0f;
  Flat(eye.x - focus.x, eye.z - focus.z, &vx, &vz);
  Flat(light.x, light.z, &sx, &sz);
  const float u = vx * sx + vz * sz;
  g_sway.brightness = u >= 0.0f ? Rounded(200.0f + 55.0f * u) : 200;
}

const SwayPhase& Phase(int index) {
  Start();
  return g_sway.phases[((index % kSwayPhases) + kSwayPhases) % kSwayPhases];
}

int32_t Brightness() { return g_sway.brightness; }

void Reset() { g_sway = SwayState{}; }

int32_t BurnHeat(float temperature, float ignition) {
  if (temperature > 1.5f * ignition) return 255;
  if (!(ignition > 0.0f)) return 0;
  return Rounded((temperature - ignition) * 255.0f / (0.5f * ignition));
}

int32_t BurnDarkening(float life) {
  if (life > 0.9f) return std::max(Rounded(255.0f - (1.0f - life) * 2550.0f), 50);
  return 50;
}

uint32_t ScaleColour(uint32_t argb, int32_t factor) {
  const int32_t f = std::clamp(factor, 0, 256);
  uint32_t out = argb & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<uint32_t>(static_cast<int32_t>((argb >> shift) & 0xFFu) * f / 256) << shift;
  return out;
}

bool Draw(TW3DObject* e, DisplayObject* display, Tree* tree, int32_t frameMs) {
  if (e == nullptr || tree == nullptr) return false;
  const float scale = tree->GetScale();
  // Stand-in: the game registers no bending sources yet (nothing that
  // pushes through trees is built), so every tree sways in its phase: the
  // top sheared sideways by the phase's offsets. Replaced by: the bending
  // sources of the things that push through trees.
  const SwayPhase& sway = Phase((tree->displayBits & kTreeSwayMask) >> kTreeSwayShift);
  e->matrix.m[3] = scale * sway.x;
  e->matrix.m[5] = scale * sway.z;
  bool drawn = false;
  if (tree->fire != nullptr) {
    TW3DObject::UpdateLighting(e, CurrentGame().Fire().FireBurnTint(tree->fire),
                               CurrentGame().Fire().FireFlickerLight(tree->fire));
    const float life = tree->GetLife();
    e->colour = ScaleColour(e->colour, std::min(BurnDarkening(life), Brightness()));
    // Burning out, it thins sideways.
    if (life < 0.2f) {
      const float thin = 1.0f - (0.2f - life) * 5.0f;
      for (int i : {0, 1, 2, 6, 7, 8}) e->matrix.m[i] *= thin;
    }
    // Stand-in: the renderer keeps no burn glow per object, so the heat
    // (BurnHeat) shows only through the fire's own tint. Replaced by: the
    // renderer's burn glow.
    drawn = ObjectDisplay::DrawAndOffer(e, tree);
    tree->UpdateFireGraphic();
  } else {
    ObjectDisplay::LightByGround(e, display);
    e->colour = ScaleColour(e->colour, Brightness());
    drawn = ObjectDisplay::DrawAndOffer(e, tree);
  }
  // Now and then, close by, a tall tree rustles.
  if (frameMs > 0 && tree->GetDisplayHeight() > 10.0f) {
    const auto n = static_cast<uint32_t>(Rounded(1000.0f / static_cast<float>(frameMs)));
    const TW3DVector at = e->Position();
    const TW3DVector eye = TW3DCamera::Get().eye;
    if (n > 1 && GameQuickRand(n) == 1 && WithinRustle(at, eye)) {
      const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
      ObjectDisplay::AnimationSound sound;
      sound.object = tree;
      sound.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      sound.voice = 20;
      sound.kind = 70;
      sound.bank = 2;
      sound.looping = true;
      ObjectDisplay::PlayAnimationSound(sound);
    }
  }
  return drawn;
}

}  // namespace TreeDisplay
