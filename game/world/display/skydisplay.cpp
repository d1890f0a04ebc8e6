/*
 * Carries the game's hour and the sky alignment into the drawn sky, and works out the cloud colour
 * and the light round the hand. SetSkyAlignmentTarget only sets a goal; AdvanceSkyAlignment walks
 * the shared state toward it and refreshes the cloud colour, which UpdateSkyFrame passes to the
 * clouds. The engine's sky is touched only between OpenSky and CloseSky, guarded by the open flag.
 * While it is closed the alignment and cloud colour can still move, with white used as the sky
 * light.
 */
#include "game/world/display/skydisplay.h"

#include <cmath>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sky.h"
#include "game/script/natives/natives.h"
#include "game/world/display/skyclouds.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"
#include "twfile/tw_os_file.h"

namespace {

SkyDisplayState g_sky;
SkyHandSource g_hand = nullptr;
uint8_t g_handLight[kHandLightSize * kHandLightSize];
bool g_handLightLoaded = false;

}  // namespace

bool LoadHandLight() {
  // Cleared first, so that a failed reload makes HandLightMap return null instead of a stale or
  // half-read map.
  g_handLightLoaded = false;
  std::uint32_t size = 0;
  const char* name = ".\\Data\\Textures\\light_hand.raw";
  if (TWOSFile::GetLoadSize(name, &size) != TW_OK || size != sizeof g_handLight) return false;
  if (TWOSFile::LoadFile(name, g_handLight, sizeof g_handLight) != TW_OK) return false;
  for (uint8_t& b : g_handLight) {
    // Scales 0..255 down to 0..48 and rounds: 128 becomes 24, while 255 becomes 48 and is cut to
    // 47 below.
    const int v = static_cast<int>(static_cast<float>(b) * 0.1882353f + 0.5f);
    b = static_cast<uint8_t>(v > 47 ? 47 : v);
  }
  g_handLightLoaded = true;
  return true;
}

namespace {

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

void SetSkyHandSource(SkyHandSource source) { g_hand = source; }
const uint8_t* HandLightMap() { return g_handLightLoaded ? g_handLight : nullptr; }
// Map points stand 10 units apart, so 12 of them span 110 and the corner lies 55 before the hand,
// which centres the map on it.
float HandLightCorner(float c) { return c - static_cast<float>(10 * kHandLightSize - 10) / 2.0f; }

int OpenSky() {
  // Runs even when the sky is already open, so a repeated call still makes a fresh set of clouds.
  LoadClouds();
  if (g_sky.open) return 0;
  LoadHandLight();
  // Set before UpdateSkyColours, which reads the engine's ambient colour only while this flag is
  // true.
  g_sky.open = true;
  TW3DSky::Open(GetTimeOfDay(), g_sky.alignment * 0.5f);
  HandTheDayToTheEngine();
  UpdateSkyColours();
  return 1;
}

void RefreshSkyAfterLoad() {
  if (!g_sky.open) return;
  HandTheDayToTheEngine();
  TW3DSky::SetTimeNow(GetTimeOfDay());
  UpdateSkyColours();
}

int CloseSky() {
  FreeClouds();
  // Takes the hand's light off the ground before the open test, so this happens on a closed sky
  // too.
  TW3DRender::SetHandLight(nullptr, 0, 0.0f, 0.0f, 0.0f);
  if (!g_sky.open) return 0;
  g_sky.open = false;
  TW3DSky::Close();
  return 1;
}

void SetSkyAlignmentTarget(float x) {
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  // Example: x = 0.25 gives a target of 1.5, halfway between neutral and evil.
  g_sky.alignmentTarget = (1.0f - x) * 2.0f;
}

void AdvanceSkyAlignment(int32_t frameMs) {
  // At the default speed of 0.1 a 20 ms frame steps 0.02, so neutral to evil takes about a second.
  // The clamps below stop the value from swinging back and forth across the target.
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
  // At alignment 2 the index is already the last one, so both ends are the same entry and the
  // table is not overrun.
  const uint32_t from = table[i], to = table[i + 1 > 2 ? 2 : i + 1];
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Example for the alpha byte: alignment 0.5 gives f = 128, and going from 0 to 200 yields 0 +
    // (200 x 128 >> 8) = 100.
    const int a = Channel(from, shift), b = Channel(to, shift);
    // The floor of the signed product (an arithmetic shift).
    int c = a + (((b - a) * f) >> 8);
    if (shift < 24) {
      c = c * Channel(skyLight, shift) / 256;
      // Pulls the channel toward 128 by 70/256 of its distance: 128 stays as it is, 254 drops by
      // 35 to 219. Alpha skips both this and the sky light.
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
  // Example: brightness 108 gives 12 / 15 = 0.8; at 105 and below the strength is full.
  float s = static_cast<float>(120 - brightness) / 15.0f;
  if (s > 1.0f) s = 1.0f;
  if (s < 0.0f) s = 0.0f;
  return s;
}

void UpdateSkyFrame() {
  if (!g_sky.open) return;
  // A cut-scene's script may hide the sun and its glare.
  TW3DSky::State().sunHidden = ScriptSunDrawing() ? 0 : 1;
  UpdateClouds(TW3DRender::FrameTime(), g_sky.cloudColour);
  TW3DVector hand{0.0f, 0.0f, 0.0f};
  bool hidden = true;
  const bool haveHand = g_hand != nullptr && g_hand(&hand, &hidden);
  if (haveHand) {
    const float ground = TW3DLandscape::GetHeight(static_cast<int32_t>(hand.x * 6553.6f), static_cast<int32_t>(hand.z * 6553.6f));
    if (hand.y < ground + 10.0f) hand.y = ground + 10.0f;
  }
  const float phase = TW3DSky::State().phase;
  const uint32_t ambient = TW3DSky::State().ambientColour;
  const int l = (Channel(ambient, 16) + Channel(ambient, 8) + Channel(ambient, 0)) / 3;
  g_sky.handLightStrength = HandLightStrengthFor(l);
  g_sky.lanternsOn = g_sky.handLightStrength > 0.0f;
  const TW3DVector sun{TW3DSky::State().sunPosition.x, TW3DSky::GetSunHeight(), TW3DSky::State().sunPosition.z};
  // A hidden hand still moves this light position; being hidden only stops the pool on the ground
  // below.
  g_sky.lightPosition = g_sky.lanternsOn && haveHand ? hand : sun;
  // The hand's pool of light on the ground, laid by the ground pass.
  const bool lay = g_sky.handLightStrength > 0.0f && haveHand && !hidden;
  TW3DRender::SetHandLight(lay ? HandLightMap() : nullptr, kHandLightSize, HandLightCorner(hand.x),
                           HandLightCorner(hand.z), lay ? g_sky.handLightStrength : 0.0f);
  TW3DCamera& camera = TW3DCamera::Get();
  // By night the light comes from just beyond the hand toward the eye; by
  // day the engine's own far light is left (or put back) as it was.
  static bool moved = false;
  static TW3DVector dayLight{};
  if (phase > 1.5f && haveHand) {
    // Saved only on the first night frame. Saving again later would store the hand's own light as
    // the daylight, and the restore below would bring back the wrong place.
    if (!moved) dayLight = camera.lightPosition;
    moved = true;
    TW3DVector toEye{camera.eye.x - hand.x, camera.eye.y - hand.y, camera.eye.z - hand.z};
    const float len = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    // With the eye exactly at the hand there is no direction to divide out, so the light stays
    // where it was.
    if (len > 0.0f) {
      camera.lightPosition = TW3DVector{hand.x + 3.0f * toEye.x / len, hand.y + 3.0f * toEye.y / len,
                                        hand.z + 3.0f * toEye.z / len};
    }
  } else if (moved) {
    camera.lightPosition = dayLight;
    moved = false;
  }
}
