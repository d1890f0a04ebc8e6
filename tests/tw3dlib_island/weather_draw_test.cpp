// The engine's weather over the island: a night frame with lanterns and two
// storms' ground stamps (and a lightning flash) is undone whole after the
// frame; rain and snow thresholds, fades and splashes; the glow level's cap;
// the rain and snow height easing; the screen glow's sampler and quad; the
// storms' cloud puffs.
#include <fstream>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/weather/weather.h"

namespace islandtest {
namespace {

// A fixed weather: every point has the same rain and snow; storms as given.
class FixedWeather : public TW3DWeather::Source {
 public:
  void RainAndSnowAt(const TW3DVector&, int* r, int* s) override {
    *r = rain;
    *s = snow;
    ++reads;
  }
  void Storms(std::vector<TW3DWeather::StormView>* out) override { *out = storms; }
  int rain = 0, snow = 0, reads = 0;
  std::vector<TW3DWeather::StormView> storms;
};

int MistCount() {
  int n = 0;
  for (TW3DMistObject* m = TW3DMistObject::FirstMist(); m != nullptr; m = m->nextMist) ++n;
  return n;
}

int Luma(std::uint32_t c) { return static_cast<int>((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)); }

void WriteNightPalette() {
  std::filesystem::create_directories("Data/WeatherSystem");
  std::ofstream f("Data/WeatherSystem/palette.raw", std::ios::binary);
  for (int row = 0; row < 32; ++row)
    for (int c = 0; c < 32; ++c) {
      std::uint32_t v = 0xFF000000u | static_cast<std::uint32_t>(8 * c) * 0x010101u;
      if (row == 3) v = 0xFF080810u;
      if (row == 6) v = 0xFFFFC060u;  // the lantern end of the light ramp
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)};
      f.write(reinterpret_cast<const char*>(bytes), 4);
    }
  // The lanterns' pool of light.
  std::filesystem::create_directories("Data/Textures");
  std::ofstream d("Data/Textures/village_diffuse.raw", std::ios::binary);
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 14; ++c) {
      const int dr = r - 7, dc = c - 7;
      d.put(static_cast<char>(std::max(0, 255 - 18 * (dr * dr + dc * dc) / 4)));
    }
  // A storm's shadow.
  std::filesystem::create_directories("data/textures");
  std::ofstream s("data/textures/sstorm.raw", std::ios::binary);
  for (int i = 0; i < 40 * 40; ++i) s.put(static_cast<char>(20));
}

class WeatherDrawTest : public IslandTest {
 protected:
  void SetUp() override {
    IslandTest::SetUp();
    WriteNightPalette();
    TW3DSky::Open(12.0f, 0.5f);
    TW3DWeather::SetSource(&weather);
    TW3DWeather::Open(TW3DWeather::kGlowFeature | TW3DWeather::kRainFeature | TW3DWeather::kSnowFeature, 16);
  }
  void TearDown() override {
    TW3DWeather::Close();
    TW3DWeather::SetSource(nullptr);
    TW3DWeather::SetSplashFunction(nullptr);
    TW3DLantern::DestroyAll();
    TW3DSky::Close();
    IslandTest::TearDown();
  }
  FixedWeather weather;
};

TEST_F(WeatherDrawTest, NightFrameWithLanternsAndStormStampsIsUndone) {
  Look({2560, 300, 2100}, {2560, 0, 2560});
  TW3DLandscape::PrepareFrame();
  const TW3DVector lamps[3] = {{2565, 0, 2565}, {2765, 0, 2465}, {2365, 0, 2665}};
  for (const TW3DVector& p : lamps) ASSERT_NE(TW3DLantern::Create(p, 1), nullptr);
  TW3DWeather::StormView a, b;
  a.x = 2300;
  a.z = 2200;
  a.innerRadius = 100;
  a.outerRadius = 300;
  a.currentIntensity = 1.0f;
  a.darkness = 0.5f;
  a.flashState = 1;
  a.flashTime = 0.1f;
  a.flashPosition = {2700, 0, 2400};
  b = a;
  b.x = 2800;
  b.z = 2800;
  b.flashState = 0;
  weather.storms = {a, b};
  TW3DSky::SetHour(0.0f);
  TW3DSky::UpdateColours();
  TW3DLantern::UpdateAll();
  TW3DWeather::UpdateFrame(0.04f, TW3DVector{2560, 300, 2100});  // the flash stamp
  TW3DWeather::DrawAllClouds(1);                                 // the two storm shadows
  EXPECT_EQ(TW3DRender::GroundStampCount(), 3);
  TW3DRender::StampGround();
  const std::uint32_t* ramp = TW3DLandscape::LightRamp();
  for (const TW3DVector& p : lamps) {
    // The pool's middle: the stamp starts 50 before the lantern and is 14 cells wide.
    const int cx = static_cast<int>((p.x + 20) / 10), cz = static_cast<int>((p.z + 20) / 10);
    const TW3DLandscapeCorner* under = TW3DLandscape::CellCorner(cx, cz);
    const TW3DLandscapeCorner* around = TW3DLandscape::CellCorner(cx + 9, cz - 9);
    ASSERT_NE(under, nullptr);
    ASSERT_NE(around, nullptr);
    EXPECT_GT(Luma(ramp[under->light]), Luma(ramp[around->light]) + 60) << p.x << ", " << p.z;
  }
  // Under the storm shadow (away from the lanterns) the ground is darker than its base.
  const TW3DLandscapeCorner* shadowed = TW3DLandscape::CellCorner(230, 220);
  ASSERT_NE(shadowed, nullptr);
  EXPECT_LT(shadowed->light, shadowed->light2);
  TW3DRender::UnstampGround();
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
    for (const TW3DLandscapeCorner& c : TW3DLandscape::GetBlock(n)->corners) {
      ASSERT_EQ(c.light, c.light2) << "block " << n;
      ASSERT_EQ(c.red | c.green | c.blue, 0) << "block " << n;
    }
}

TEST_F(WeatherDrawTest, RainAndSnowThresholdsAndFades) {
  const float origin[2] = {2400, 2400};
  const float near[1] = {100};
  const TW3DVector camera{2480, 50, 2480};
  std::vector<TW3DWeather::PrecipitationDraw> draws;
  struct Case {
    int rain, snow;
    int rainDraws, rainValue, snowDraws, snowValue;
  };
  const Case cases[] = {
      {5, 5, 0, 0, 0, 0},          // 5 shows nothing
      {6, 6, 1, 5, 4, 15},         // 6: rain v = trunc(6 x 88 / 100) = 5; snow (6 x 256) / 100 = 15 per quarter
      {51, 0, 1, 44, 0, 0},        // v 44: no splashes
      {52, 0, 1, 45, 0, 0},        // v 45: splashes
      {127, 127, 1, 111, 4, 255},  // snow clamped to 255
  };
  for (const Case& c : cases) {
    weather.rain = c.rain;
    weather.snow = c.snow;
    TW3DWeather::PlanPrecipitation(origin, near, 1, camera, 0.0f, &draws);
    int rainDraws = 0, snowDraws = 0;
    for (const auto& d : draws) {
      if (d.snow == 0) {
        ++rainDraws;
        EXPECT_EQ(d.value, c.rainValue) << c.rain;
        EXPECT_EQ(d.x, 2480.0f);  // the block centre
        EXPECT_EQ(d.extra, c.rainValue << 16 | 31 << 8 | 31);
      } else {
        ++snowDraws;
        EXPECT_EQ(d.value, c.snowValue) << c.snow;
      }
    }
    EXPECT_EQ(rainDraws, c.rainDraws) << c.rain;
    EXPECT_EQ(snowDraws, c.snowDraws) << c.snow;
  }
  // A block at 560 or beyond ends the walk.
  const float far[1] = {560};
  TW3DWeather::PlanPrecipitation(origin, far, 1, camera, 0.0f, &draws);
  EXPECT_TRUE(draws.empty());
  // Rain 250 units away: half the drops at half the alpha; beyond 400 none.
  int alpha = 0, drops = 0;
  TW3DWeather::RainFade(100, 250.0f, &alpha, &drops);
  EXPECT_EQ(alpha, 50);
  EXPECT_EQ(drops, 64);
  TW3DWeather::RainFade(100, 401.0f, &alpha, &drops);
  EXPECT_EQ(alpha, -1);
  EXPECT_EQ(TW3DWeather::SnowFade(2, 0.0f), -1);
  EXPECT_EQ(TW3DWeather::SnowFade(200, 175.0f), 100);
  EXPECT_EQ(TW3DWeather::SnowFade(200, 301.0f), -1);
}

TEST_F(WeatherDrawTest, SplashesOnlyFromValue45) {
  static int splashes = 0;
  splashes = 0;
  TW3DWeather::SetSplashFunction([](const TW3DVector&, float size, std::uint32_t) {
    ++splashes;
    EXPECT_GE(size, 0.5f);
  });
  Look({2560, 300, 2100}, {2560, 0, 2560});
  for (int rain : {51, 52}) {
    weather.rain = rain;
    splashes = 0;
    ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
    const float origin[2] = {2400, 2400};
    const float near[1] = {10};
    std::vector<TW3DWeather::PrecipitationDraw> draws;
    TW3DWeather::PlanPrecipitation(origin, near, 1, TW3DVector{2480, 50, 2480}, 0.0f, &draws);
    ASSERT_EQ(draws.size(), 1u);
    TW3DLandscape::PrepareFrame();
    TW3DWeather::DrawPrecipitation(TW3DVector{2560, 300, 2100});
    EXPECT_GT(TW3DRender::SortedQueueCount(), 0);
    TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
    ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
    if (rain == 51)
      EXPECT_EQ(splashes, 0);
    else
      EXPECT_GT(splashes, 0);
  }
}

TEST_F(WeatherDrawTest, GlowCapAndHeightEasing) {
  weather.storms.clear();
  TW3DWeather::FlashStrength() = 1.0f;
  TW3DWeather::UpdateFrame(0.0f, TW3DVector{0, 0, 0});
  EXPECT_EQ(TW3DWeather::GlowLevel(), 90);  // 255 capped at 90
  TW3DWeather::FlashStrength() = 0.0f;
  TW3DWeather::StormLight() = 1.2f;  // (1.2 - 0.6) x 225 = 135, capped
  TW3DWeather::UpdateFrame(0.0f, TW3DVector{0, 0, 0});
  EXPECT_EQ(TW3DWeather::GlowLevel(), 90);
  TW3DWeather::StormLight() = 0.7f;
  TW3DWeather::UpdateFrame(0.0f, TW3DVector{0, 0, 0});
  EXPECT_EQ(TW3DWeather::GlowLevel(), 22);
  TW3DWeather::StormLight() = 0.5f;
  // A storm raises the rain height; without one it eases back to 160 by 30 % a frame.
  TW3DWeather::StormView s;
  s.x = 100;
  s.z = 100;
  s.innerRadius = 100;
  s.outerRadius = 300;
  s.currentIntensity = 0.5f;
  s.cloudHeight = 460;
  weather.storms = {s};
  TW3DWeather::UpdateFrame(0.04f, TW3DVector{0, 0, 0});
  EXPECT_NEAR(TW3DWeather::SpawnHeight(), 160 + 0.3f * 300, 1e-3f);
  EXPECT_TRUE(TW3DWeather::CameraInsideNearest());
  EXPECT_EQ(TW3DWeather::StormDarkness(), 127);
  weather.storms.clear();
  TW3DWeather::UpdateFrame(0.04f, TW3DVector{0, 0, 0});
  EXPECT_NEAR(TW3DWeather::SpawnHeight(), 250 - 0.3f * 90, 1e-3f);
  EXPECT_EQ(TW3DWeather::NearestStorm(), -1);
}

TEST_F(WeatherDrawTest, GlowSamplesTheScreenAndAddsItOnlyAfterPrecipitation) {
  Look({2560, 300, 2100}, {2560, 0, 2560});
  TW3DLandscape::PrepareFrame();
  weather.rain = 60;
  TW3DWeather::FlashStrength() = 1.0f;  // glow 90
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  ASSERT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, 0xFFFF0000u, 1.0F, 0), d3d::D3D_OK);
  TW3DWeather::UpdateFrame(0.0f, TW3DCamera::Get().eye);
  ASSERT_EQ(TW3DWeather::GlowLevel(), 90);
  // The running values move an eighth of the way per sample: after one the
  // red is 255 << 12 >> 3 = 0x1FE00, nibble 1; after forty it has reached
  // the clamp 0xF7000, nibble 15. Green and blue stay 0.
  TW3DTextureLock lock;
  auto texel = [&](int x, int y) {
    TW3DTexture::Lock(TW3DWeather::SampleTexture(), &lock);
    const std::uint16_t v = lock.pixels[y * (lock.pitch / 2) + x];
    TW3DTexture::Unlock(TW3DWeather::SampleTexture());
    return v;
  };
  TW3DWeather::SampleScreen();
  EXPECT_EQ(texel(0, 0), 0xF100);
  for (int i = 0; i < 40; ++i) TW3DWeather::SampleScreen();
  EXPECT_EQ(texel(0, 0), 0xFF00);
  EXPECT_EQ(texel(15, 15), 0xFF00);
  EXPECT_EQ(texel(16, 0), 0);  // outside the sampled corner
  // Without rain or snow drawn this frame the quad is not drawn.
  ASSERT_EQ(Dev().Clear(d3d::kClearTarget, 0xFF202020u, 1.0F, 0), d3d::D3D_OK);
  TW3DWeather::DrawGlow();
  std::vector<std::uint16_t> before = Pixels();
  EXPECT_NEAR(Widen565(before[120 * kWidth + 160]).r, 0x20, 2);
  TW3DWeather::DrawPrecipitation(TW3DCamera::Get().eye);
  ASSERT_TRUE(TW3DWeather::PrecipitationDrawnThisFrame());
  TW3DWeather::DrawGlow();
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
  // The sampled red, scaled by 90 / 255, is added; green and blue are not.
  for (int p : {0, 120 * kWidth + 160, kWidth * kHeight - 1}) {
    const Rgb c = Widen565(Pixels()[p]);
    EXPECT_NEAR(c.r, 0x20 + 90 * 0xFF / 0xFF, 12) << p;
    EXPECT_NEAR(c.g, 0x20, 4) << p;
    EXPECT_NEAR(c.b, 0x20, 4) << p;
  }
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
}

TEST_F(WeatherDrawTest, NoGlowSamplingWithoutTheFeatureOrALevel) {
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  ASSERT_EQ(Dev().Clear(d3d::kClearTarget, 0xFFFFFFFFu, 1.0F, 0), d3d::D3D_OK);
  auto corner = [] {
    TW3DTextureLock lock;
    TW3DTexture::Lock(TW3DWeather::SampleTexture(), &lock);
    const std::uint16_t v = lock.pixels[0];
    TW3DTexture::Unlock(TW3DWeather::SampleTexture());
    return v;
  };
  TW3DWeather::UpdateFrame(0.0f, TW3DVector{0, 0, 0});
  ASSERT_EQ(TW3DWeather::GlowLevel(), 0);
  for (int i = 0; i < 40; ++i) TW3DWeather::SampleScreen();
  EXPECT_EQ(corner(), 0);
  // An 8-bit display drops the glow feature at open.
  TW3DWeather::Close();
  TW3DWeather::Open(TW3DWeather::kGlowFeature | TW3DWeather::kRainFeature, 8);
  EXPECT_EQ(TW3DWeather::Features() & TW3DWeather::kGlowFeature, 0);
  TW3DWeather::FlashStrength() = 1.0f;
  TW3DWeather::UpdateFrame(0.0f, TW3DVector{0, 0, 0});
  for (int i = 0; i < 40; ++i) TW3DWeather::SampleScreen();
  EXPECT_EQ(corner(), 0);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
}

TEST_F(WeatherDrawTest, CloudPuffsGrowToTheirCountWanderAndGoWithTheirStorm) {
  TW3DWeather::StormView a;
  a.key = 1;
  a.x = 2560, a.z = 2560;
  a.outerRadius = 300, a.currentInner = 100;
  a.currentIntensity = 1.0f;
  a.cloudCount = 3;
  TW3DWeather::StormView b = a;
  b.key = 2;
  b.cloudCount = 40;  // at most 16
  weather.storms = {a, b};
  for (int frame = 1; frame <= 20; ++frame) {
    TW3DWeather::UpdateFrame(0.02f, TW3DVector{0, 0, 0});
    TW3DWeather::DrawAllClouds(0);
    if (frame == 1) EXPECT_EQ(TW3DWeather::CloudPuffs(1)->size(), 1u);  // one more each frame
    TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  }
  EXPECT_EQ(TW3DWeather::CloudPuffs(1)->size(), 3u);
  EXPECT_EQ(TW3DWeather::CloudPuffs(2)->size(), 16u);
  // Every puff is a mist object of its own, in the flattened far mode, its
  // spread its size at the storm's scale.
  EXPECT_EQ(MistCount(), 19);
  for (const TW3DWeather::CloudPuff& p : *TW3DWeather::CloudPuffs(2)) {
    ASSERT_NE(p.object, nullptr);
    EXPECT_NE(p.object->mistFlags & TW3DMistObject::kFarMode, 0u);
    EXPECT_NEAR(p.object->spread, p.size * 400 * p.sizeFactor, 1e-4f);
    EXPECT_EQ(p.object->colour >> 24, 191u);  // 0.75 of the ambient alpha
    EXPECT_GE(p.size, 2.5f);
    EXPECT_LE(p.size, 5.0f);
    EXPECT_GE(p.sizeFactor, 0.02f);
    EXPECT_LE(p.sizeFactor, 0.03f);
  }
  weather.storms = {a};
  TW3DWeather::UpdateFrame(0.02f, TW3DVector{0, 0, 0});
  TW3DWeather::DrawAllClouds(0);
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  EXPECT_EQ(TW3DWeather::CloudPuffs(2), nullptr);
  EXPECT_EQ(MistCount(), 3);  // the gone storm's mists are released

  // A puff picks a target, reaches it in 400 steps, and sits over the storm
  // at (R + r) / 2 times its offset, above the ground by its height.
  TW3DWeather::CloudPuff p;
  p.offset[0] = -1.0f, p.offset[1] = 160.0f, p.offset[2] = 0.5f;
  a.darkness = 0.5f;
  a.cloudHeight = 160.0f;
  TW3DWeather::CloudPuffDraw d = TW3DWeather::StepCloudPuff(&p, a, 7.0f, 0xFF808080u);
  EXPECT_EQ(p.stepsLeft, 400);
  EXPECT_NEAR(d.position.x, 2560 - 200, 1e-3f);
  EXPECT_NEAR(d.position.z, 2560 + 100, 1e-3f);
  EXPECT_NEAR(d.position.y, 167.0f, 1e-3f);
  EXPECT_NEAR(d.scale, 400 * p.sizeFactor, 1e-5f);
  EXPECT_EQ(d.colour, 0xBF606060u);  // alpha 0.75 x 255, grey 128 x (1 - 0.25)
  EXPECT_TRUE(d.drawn);
  const float target[3] = {p.target[0], p.target[1], p.target[2]};
  EXPECT_GE(target[1], 160.0f);
  EXPECT_LE(target[1], 180.0f);
  for (int i = 0; i < 400; ++i) TW3DWeather::StepCloudPuff(&p, a, 7.0f, 0xFF808080u);
  EXPECT_EQ(p.stepsLeft, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.offset[i], target[i], 0.01f) << i;  // 400 float steps
  // A faint storm's puffs are not drawn (alpha 5 or less).
  a.currentIntensity = 0.02f;
  EXPECT_FALSE(TW3DWeather::StepCloudPuff(&p, a, 7.0f, 0xFF808080u).drawn);
}

}  // namespace
}  // namespace islandtest
