/*
 * Keeps a layer of drifting clouds in coordinates that run along and across the wind, and turns
 * them into world space when an update places the mist objects. LoadClouds has to run first: it
 * fills the shared layer with the clouds, the wind's cosine and sine and the shadow image, all of
 * which UpdateClouds reads. An update moves, wraps and fades a cloud, then queues its shadow and
 * renders its mist. FreeClouds releases the objects, and LoadClouds calls it so that a reload
 * starts from an empty layer.
 */
#include "game/world/display/skyclouds.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/options/graphics_options.h"
#include "twfile/tw_os_file.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int kShadowSize = 40;
// The wind's angle, 3 pi / 4.
constexpr double kWindAngle = 2.35619455575943;

struct CloudLayer {
  int wanted = 70;
  std::vector<SkyCloud> clouds;
  float windCos = 0.0f, windSin = 0.0f;
  std::vector<std::uint8_t> shadow;  // kShadowSize x kShadowSize, or empty
};
CloudLayer g_layer;

}  // namespace

void SetCloudCount(int count) { g_layer.wanted = count; }
int CloudCount() { return static_cast<int>(g_layer.clouds.size()); }
const SkyCloud* Clouds() { return g_layer.clouds.data(); }

void LoadClouds() {
  FreeClouds();
  int count = g_layer.wanted;
  // Only this local count is clamped, so CloudCount tells how many were made, not how many were
  // asked for.
  if (count > kMaxClouds) count = kMaxClouds;
  if (count < 0) count = 0;
  g_layer.clouds.resize(static_cast<std::size_t>(count));
  for (SkyCloud& c : g_layer.clouds) {
    c.x = RandomFloatRange(-8000.0f, 8000.0f);
    c.y = RandomFloatRange(300.0f, 500.0f);
    c.z = RandomFloatRange(-5000.0f, 5000.0f);
    auto* mist = static_cast<TW3DMistObject*>(TW3DObject::Create(7));
    c.object = mist;
    // A failed creation leaves the object null; UpdateClouds and FreeClouds both test for that.
    if (mist == nullptr) continue;
    const float size = RandomFloatRange(13.0f, 50.0f);
    mist->spread = RandomFloatRange(2.5f, 5.0f);
    mist->SetPosAngleScale(TW3DVector{c.x, c.y, c.z}, TW3DVector{0.0f, 0.0f, 0.0f}, size);
    mist->SetColours(0xFFFFFFFFu, 0);
    mist->mistFlags |= TW3DMistObject::kFarMode;
    mist->SetHidden(false);
  }
  g_layer.windCos = static_cast<float>(std::cos(kWindAngle));
  g_layer.windSin = static_cast<float>(std::sin(kWindAngle));
  // The shadow: read whole; a missing or short file leaves no shadow.
  std::uint32_t size = 0;
  const char* name = ".\\Data\\Textures\\sclouds.raw";
  if (TWOSFile::GetLoadSize(name, &size) == TW_OK && size >= kShadowSize * kShadowSize) {
    // The buffer takes the whole file, because the load below reads all of its bytes even when
    // there are more than 1600.
    g_layer.shadow.assign(size, 0);
    if (TWOSFile::LoadFile(name, g_layer.shadow.data(), size) != TW_OK) g_layer.shadow.clear();
  }
}

void FreeClouds() {
  for (SkyCloud& c : g_layer.clouds)
    if (c.object != nullptr) c.object->Release();
  g_layer.clouds.clear();
  g_layer.shadow.clear();
}

float WrapCloudX(float x) {
  // Example: 8100 gives 16100 / 16000, a whole count of 1, and so -7900.
  if (x > 8000.0f) x -= 16000.0f * static_cast<float>(TWFloatToInt((x + 8000.0f) / 16000.0f));
  return x;
}

int CloudFade(float x) {
  float b = 255.0f;
  // The slope is 255 / 2000: at 7200 the result is 800 x 0.1275 = 102. Past 8000 it would go
  // negative, so x must be wrapped first.
  if (x < -6000.0f) b = (x + 8000.0f) * 0.1275f;
  else if (x > 6000.0f) b = (8000.0f - x) * 0.1275f;
  return static_cast<int>(std::nearbyint(b));
}

TW3DVector CloudWorldPosition(const SkyCloud& c) {
  // Example: x 8000, z 0 lands at about (-4377, 6937) in world x and z.
  return {c.x * g_layer.windCos - c.z * g_layer.windSin + 1280.0f, c.y,
          c.x * g_layer.windSin + c.z * g_layer.windCos + 1280.0f};
}

void UpdateClouds(int32_t frameMs, uint32_t cloudColour) {
  if (TW3DOptions().clouds == 0) return;
  const int colourAlpha = static_cast<int>(cloudColour >> 24);
  for (std::size_t i = 0; i < g_layer.clouds.size(); ++i) {
    SkyCloud& c = g_layer.clouds[i];
    // The drift is 70 units a second, so a 20 ms frame moves a cloud by 1.4.
    c.x = WrapCloudX(c.x + static_cast<float>(frameMs) * 70.0f * 0.001f);
    int b = CloudFade(c.x);
    float scale = -1.0f;
    // The first two stay put at the two ends of the run, large and faint.
    if (i < 2) {
      scale = 300.0f;
      c.y = 500.0f;
      c.z = 0.0f;
      c.x = i == 0 ? 8000.0f : -8000.0f;
      b = 192;
    }
    // The two alphas multiply: a fade of 192 under a colour alpha of 200 gives 150.
    const int a = b * colourAlpha / 255;
    TW3DMistObject* mist = c.object;
    if (mist == nullptr) continue;
    const TW3DVector at = CloudWorldPosition(c);
    if (scale > 0.0f) {
      mist->SetPosAngleScale(at, TW3DVector{0.0f, 0.0f, 0.0f}, scale);
      mist->spread = 20.0f;
    } else {
      mist->SetPosition(at.x, at.y, at.z);
    }
    mist->SetColours(static_cast<uint32_t>(a & 0xFF) << 24 | (cloudColour & 0x00FFFFFFu), 0);
    if (a == 0) continue;
    if (TW3DOptions().cloudShadows != 0 && !g_layer.shadow.empty()) {
      const float ground[3] = {at.x, 0.0f, at.z};
      TW3DRender::QueueBillboard(ground, g_layer.shadow.data(), kShadowSize, 1, static_cast<float>(a) / 255.0f, 2, 0);
    }
    mist->Render();
  }
}
