#include "game/world/display/skydisplay.h"

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sky.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"

namespace {

SkyDisplayState g_sky;

int Channel(uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFFu); }

// The drawn sky takes the game's hour and the day's light-change hours.
void HandTheDayToTheEngine() {
  float hours[4];
  CurrentGame().Sky().GetLightChangePoints(hours);
  TimeOfDay::SetPhaseHours(hours[0], hours[1], hours[2], hours[3]);
  TW3DSky::SetHour(GetTimeOfDay());
}

}  // namespace

SkyDisplayState& TheSkyDisplay() { return g_sky; }

int OpenSky() {
  if (g_sky.open) return 0;
  g_sky.open = true;
  TW3DSky::Open(GetTimeOfDay(), g_sky.alignment * 0.5f);
  HandTheDayToTheEngine();
  UpdateSkyColours();
  return 1;
}

int CloseSky() {
  if (!g_sky.open) return 0;
  g_sky.open = false;
  TW3DSky::Close();
  return 1;
}

void SetSkyAlignmentTarget(float x) {
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  g_sky.alignmentTarget = (1.0f - x) * 2.0f;
}

void AdvanceSkyAlignment(int32_t frameMs) {
  const float step = static_cast<float>(frameMs) * 0.01f * g_sky.alignmentSpeed;
  if (g_sky.alignment < g_sky.alignmentTarget) {
    g_sky.alignment += step;
    if (g_sky.alignment > g_sky.alignmentTarget) g_sky.alignment = g_sky.alignmentTarget;
  } else if (g_sky.alignment > g_sky.alignmentTarget) {
    g_sky.alignment -= step;
    if (g_sky.alignment < g_sky.alignmentTarget) g_sky.alignment = g_sky.alignmentTarget;
  }
  UpdateSkyColours();
  if (!g_sky.open) return;
  // The engine's sky takes the value and the game's hour; its colours and
  // dome rows follow in the ground pass.
  TW3DSkyState& engine = TW3DSky::State();
  engine.landAlignment = g_sky.alignment;
  HandTheDayToTheEngine();
}

uint32_t CloudColourFor(const uint32_t table[3], float alignment, uint32_t skyLight) {
  if (alignment < 0.0f) alignment = 0.0f;
  if (alignment > 2.0f) alignment = 2.0f;
  const int i = static_cast<int>(alignment);
  const int f = static_cast<int>((alignment - static_cast<float>(i)) * 256.0f);
  const uint32_t from = table[i], to = table[i + 1 > 2 ? 2 : i + 1];
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = Channel(from, shift), b = Channel(to, shift);
    // The floor of the signed product (an arithmetic shift).
    int c = a + (((b - a) * f) >> 8);
    if (shift < 24) {
      c = c * Channel(skyLight, shift) / 256;
      c = c + ((8960 - 70 * c) >> 8);
    }
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

void UpdateSkyColours() {
  // The engine's ambient colour stands for its sky light colour.
  const uint32_t light = g_sky.open ? TW3DSky::State().ambientColour : 0xFFFFFFFFu;
  g_sky.cloudColour = CloudColourFor(g_sky.skyColours, g_sky.alignment, light);
}

float HandLightStrengthFor(int brightness) {
  if (brightness >= 120) return 0.0f;
  float s = static_cast<float>(120 - brightness) / 15.0f;
  if (s > 1.0f) s = 1.0f;
  if (s < 0.0f) s = 0.0f;
  return s;
}

void UpdateSkyFrame() {
  if (!g_sky.open) return;
  const uint32_t ambient = TW3DSky::State().ambientColour;
  const int l = (Channel(ambient, 16) + Channel(ambient, 8) + Channel(ambient, 0)) / 3;
  g_sky.handLightStrength = HandLightStrengthFor(l);
  g_sky.lanternsOn = g_sky.handLightStrength > 0.0f;
  // No hand yet: the light stands where the sun is.
  g_sky.lightPosition = TW3DVector{0.0f, TW3DSky::GetSunHeight(), 0.0f};
}
