// The world effects on screen with the default world's meshes: the fish
// plots' buoys (clipped at the water line, then once more whole), the
// short-lived effects' meshes from the pack, and the weather's debug view
// (wind arrows and storm outlines).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/world/display/effectsdisplay.h"
#include "game/world/display/fishdisplay.h"
#include "game/world/fish/fishschool.h"
#include "platform/win/window.h"
#include "tw3dlib/effects/sparkles.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/weather/weather.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

class EffectsDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static testsupport::WorkingDir work("veldmark-effectsdisplay");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(64, 64, 16), TW_OK);
    const char* root = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::string error;
    ASSERT_TRUE(meshbuild::WriteWorldMeshPack(std::string(root) + "/data", ".", &error)) << error;
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }

  void SetUp() override {
    TW3DSettings::SetMaxVRAM(1 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    TW3DCamera::SetLookAt({100.0f, 30.0f, 20.0f}, {100.0f, 0.0f, 50.0f});
  }
  void TearDown() override {
    WorldEffects::ClearAll();
    EffectsDisplay::Close();
    FishDisplay::Close();
    TW3DWeather::DebugView() = false;
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
  }
};

bool SamePlane(const float a[4], const float b[4]) {
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The ring is drawn clipped at the water line and advanced; the frame's
// second pass draws the same seven buoys where they are, whole: it neither
// moves them nor touches the clip plane.
TEST_F(EffectsDisplayTest, BuoysDrawClippedThenAgainWholeWithoutMoving) {
  FishDisplay::Open();
  ASSERT_TRUE(FishDisplay::HasBuoyMesh()) << "the buoy mesh our tool writes into the world";
  GData data;
  BindGameData(&data);
  FishPlotState plot;
  plot.centre = TW3DVector{100, 0, 50};
  plot.radius = 10.0f;
  {
    FishSchool school(TW3DVector{100, 0, 50});
    school.plot = &plot;
    static constexpr float kOpen[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(FishDisplay::DrawFrame(100), 7);
    EXPECT_TRUE(SamePlane(TW3DCamera::Get().clipPlane, kOpen));
    static constexpr float kMarker[4] = {1.0f, 0.0f, 0.0f, 5.0f};
    TW3DCamera::SetClipPlane(kMarker);
    const FishDisplay::Ring before = FishDisplay::Rings()[0].second;
    EXPECT_EQ(FishDisplay::DrawRingsAgain(), 7);
    EXPECT_TRUE(SamePlane(TW3DCamera::Get().clipPlane, kMarker)) << "the second pass is not clipped";
    const FishDisplay::Ring& after = FishDisplay::Rings()[0].second;
    EXPECT_EQ(after.phase, before.phase);
    EXPECT_EQ(after.bob[3], before.bob[3]);
    TW3DCamera::SetClipPlane(kOpen);
  }
  FishDisplay::DrawFrame(100);
  EXPECT_EQ(FishDisplay::DrawRingsAgain(), 0) << "no plot, no ring";
  BindGameData(nullptr);
}

// The effects' meshes come from the pack (a number outside it: mesh 0) with
// their alpha; unlit ones are white.
TEST_F(EffectsDisplayTest, EffectMeshesComeFromThePackWithTheirAlpha) {
  TW3DMesh::OpenPack();
  ASSERT_GT(TW3DMesh::PackCount(), 0);
  EXPECT_TRUE(EffectsDisplay::DrawMesh(TW3DMesh::PackCount() + 5, TW3DVector{100, 0, 50}, 0.5f, 1.0f, 127, false));
  EXPECT_EQ(EffectsDisplay::LastColour(), 0x7FFFFFFFu);

  EffectsDisplay::Open();
  // Each fading mesh starts a sparkle at its place: mode 1, spread 1, the
  // mode's own colour.
  WorldEffects::FadingMesh* m = WorldEffects::FadingMesh::Create(TW3DVector{100, 0, 50}, 0.0f, 1.0f, 1);
  const TW3DSparkle* sparkle = TW3DEffect::FirstSparkle();
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(sparkle->mode, 1);
  EXPECT_EQ(sparkle->spread, 1.0f);
  EXPECT_EQ(sparkle->colour, 0xFFFFFFFFu);
  TW3DEffect::RemoveSparkle(TW3DEffect::FirstSparkle());
  m->life = 500;
  WorldEffects::FadingMesh::UpdateAll(10);
  EXPECT_EQ(EffectsDisplay::LastColour() >> 24, 127u);
  EffectsDisplay::Close();
  WorldEffects::FadingMesh::UpdateAll(10);  // no drawer: nothing drawn, nothing fails
}

// The creature's caption draws the shared mesh of the file our tool writes,
// loaded once and given back when the drawing closes.
TEST_F(EffectsDisplayTest, CaptionDrawsItsSharedMeshFromItsFile) {
  EffectsDisplay::Open();
  EXPECT_NE(WorldEffects::PercentMaterial(), nullptr);
  EXPECT_FALSE(EffectsDisplay::HasCaptionMesh());  // not before a caption needs it
  WorldEffects::RisingCaption::Create(TW3DVector{100, 0, 50}, 3.0f, 0xFFFFFFFFu, u"", 1000);
  WorldEffects::RisingCaption::UpdateAll(500);  // a full pulse
  ASSERT_TRUE(EffectsDisplay::HasCaptionMesh()) << "Data/MISC/caption.t3d";
  EXPECT_EQ(EffectsDisplay::LastColour() >> 24, 255u);
  EffectsDisplay::Close();
  EXPECT_FALSE(EffectsDisplay::HasCaptionMesh());
}

class Windy final : public TW3DWeather::Source {
 public:
  void RainAndSnowAt(const TW3DVector&, int* rain, int* snow) override { *rain = *snow = 0; }
  static TW3DWeather::StormView Storm() {
    TW3DWeather::StormView s;
    s.key = 1;
    s.x = 100.0f, s.z = 50.0f;
    s.innerRadius = 20.0f, s.outerRadius = 60.0f;
    return s;
  }
  void Storms(std::vector<TW3DWeather::StormView>* out) override { out->push_back(Storm()); }
  // East of x = 100 a wind of (3, 4); west of it a breath below 0.5.
  TW3DVector WindAt(const TW3DVector& p) override {
    return p.x > 100.0f ? TW3DVector{3.0f, 0.0f, 4.0f} : TW3DVector{0.3f, 0.0f, 0.3f};
  }
};

TEST_F(EffectsDisplayTest, WindArrowsAndStormOutlinesOnlyInTheDebugView) {
  Windy windy;
  TW3DWeather::SetSource(&windy);
  TW3DWeather::Open(0, 16);
  // Points on the 80-unit grid within 500 of (100, 50) in x and z, 5 units
  // above the ground, only where the wind is above 0.5.
  const auto arrows = TW3DWeather::PlanWindArrows(TW3DVector{100, 30, 50}, [](float, float) { return 2.0f; });
  ASSERT_EQ(arrows.size(), 6u * 12u);  // x 160..560 by 12 rows from -400 to 480
  for (const TW3DWeather::WindArrow& a : arrows) {
    EXPECT_GT(a.position.x, 100.0f);
    EXPECT_EQ(std::fmod(a.position.x, 80.0f), 0.0f);
    EXPECT_EQ(a.position.y, 7.0f);
  }
  EXPECT_FLOAT_EQ(arrows[0].yaw, std::atan2(4.0f, 3.0f));
  EXPECT_FLOAT_EQ(arrows[0].scale, 0.2f);  // |wind| 5 x 0.04

  TW3DWeather::UpdateFrame(0.05f, TW3DVector{100, 30, 20});
  EXPECT_EQ(TW3DWeather::DrawWindArrows(TW3DVector{100, 30, 50}), 0);
  EXPECT_EQ(TW3DWeather::DrawStormOutlines(), 0);
  TW3DWeather::DebugView() = true;
  EXPECT_EQ(TW3DWeather::DrawWindArrows(TW3DVector{100, 30, 50}), static_cast<int>(arrows.size()))
      << "the arrow mesh our tool writes";
  EXPECT_EQ(TW3DWeather::DrawStormOutlines(), 32);

  // The star alternates between the radii, 2 pi / 32 apart, 1 above the ground.
  TW3DVector star[32];
  TW3DWeather::StormOutline(windy.Storm(), [](float, float) { return 4.0f; }, star);
  EXPECT_NEAR(star[0].x, 120.0f, 1e-4f);
  EXPECT_NEAR(star[0].z, 50.0f, 1e-4f);
  EXPECT_EQ(star[0].y, 5.0f);
  EXPECT_NEAR(std::hypot(star[1].x - 100.0f, star[1].z - 50.0f), 60.0f, 1e-3f);
  EXPECT_NEAR(std::atan2(star[1].z - 50.0f, star[1].x - 100.0f), 0.19634955f, 1e-5f);
  EXPECT_NEAR(star[8].z, 70.0f, 1e-4f);  // a quarter turn, inner radius
  TW3DWeather::Close();
  TW3DWeather::SetSource(nullptr);
}

}  // namespace

#include "game/world/display/splashes.h"
#include "game/world/display/weatherdisplay.h"
#include "game/world/weather/storm.h"

namespace {

// With the weather's display open, a storm's big lightning flash lights the
// screen glow (a small one half of it), and heavy rain's splashes go to the
// splash particles; closing takes the hooks out again.
TEST_F(EffectsDisplayTest, FlashesLightTheGlowAndHeavyRainSplashes) {
  WeatherDisplay::Open(16);
  TW3DStorm::SetRandomInterval([](float minimum, float) { return minimum; });
  TW3DStormParams params;
  TW3DStormParams::InitAt(&params, TW3DVector{100, 0, 50}, 50.0f, 100.0f);
  params.fadeTime = 0.1f;
  params.smallFlashInterval[0] = params.smallFlashInterval[1] = 0.15f;
  params.bigFlashInterval[0] = params.bigFlashInterval[1] = 0.35f;
  ASSERT_NE(TW3DStorm::Create(params), nullptr);
  TW3DWeather::FlashStrength() = 0.0f;
  TW3DStorm::UpdateAll(0.2f);  // past the fade time: both flash at once
  EXPECT_EQ(TW3DWeather::FlashStrength(), 1.0f);
  TW3DWeather::FlashStrength() = 0.0f;
  TW3DStorm::UpdateAll(0.2f);
  EXPECT_EQ(TW3DWeather::FlashStrength(), 0.5f) << "a small flash alone";
  TW3DWeather::FlashStrength() = 0.0f;
  TW3DStorm::UpdateAll(0.2f);
  EXPECT_EQ(TW3DWeather::FlashStrength(), 1.0f) << "a big flash";

  // Heavy rain's splashes go to the splash particles.
  TheSplashes().Clear();
  ASSERT_NE(TW3DWeather::CurrentSplashFunction(), nullptr);
  TW3DWeather::CurrentSplashFunction()(TW3DVector{101, 0, 51}, 0.6f, 0x80102030u);
  ASSERT_EQ(TheSplashes().Live(), 1);
  EXPECT_EQ(TheSplashes().At(0).x, 101.0f);
  EXPECT_EQ(TheSplashes().At(0).growth, 0.6f);
  EXPECT_EQ(TheSplashes().At(0).colour, 0x80102030u);

  TW3DStorm::DeleteAll();
  TW3DStorm::SetRandomInterval(nullptr);
  WeatherDisplay::Close();
  TW3DWeather::FlashStrength() = 0.0f;
  TW3DStorm* quiet = TW3DStorm::Create(params);
  ASSERT_NE(quiet, nullptr);
  TW3DStorm::SetRandomInterval([](float minimum, float) { return minimum; });
  for (int i = 0; i < 4; ++i) TW3DStorm::UpdateAll(0.2f);
  EXPECT_EQ(TW3DWeather::FlashStrength(), 0.0f) << "no hooks after the close";
  EXPECT_EQ(TW3DWeather::CurrentSplashFunction(), nullptr);
  TW3DStorm::DeleteAll();
  TW3DStorm::SetRandomInterval(nullptr);
  TheSplashes().Clear();
}

}  // namespace
