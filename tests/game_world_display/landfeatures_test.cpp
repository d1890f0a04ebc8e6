// The lands' fixed scenery: made on the first frame of their land (meshes
// from the files our mesh tool writes), remade after a land change with a new
// ambient sound, the waterfall's spray every 0.7 s and its water scrolling
// within -1..1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/world/display/landfeatures.h"
#include "game/world/display/splashes.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The sound tags made: the marker each follows, its sound and values.
struct Tag {
  // Held by value, so a test can still read where a sound was placed after the scenery has moved
  // on to another marker.
  LandFeatureMarker marker;
  int32_t sound;
  std::vector<int32_t> values;
};
class Sounds final : public LandFeatureSounds {
 public:
  // Handles count up from 1 and are not reused. A handle of 0 can therefore mean no sound, and a
  // sound started again can be told from the first one.
  int32_t CreateOnThing(const LandFeatureMarker& marker, int32_t sound, const int32_t (&values)[7]) override {
    started.push_back({marker, sound, std::vector<int32_t>(values, values + 7)});
    return next++;
  }
  void Remove(int32_t handle) override { stopped.push_back(handle); }
  std::vector<Tag> started;
  std::vector<int32_t> stopped;
  int32_t next = 1;
};

// The window and the mesh pack are made once for the suite, while the renderer, the splashes and
// the sound recorder start afresh for each test. Tests drive the scenery through Frame alone.
class LandFeaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because the tests run after this function has returned and still need the directory
    // that the pack is written to.
    static testsupport::WorkingDir work("veldmark-landfeatures");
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
    TW3DCamera::SetLookAt({3000.0f, 200.0f, 2900.0f}, {3059.0f, 0.0f, 3145.0f});
    TheSplashes().Clear();
    LandFeatures::SetSounds(&sounds_);
  }
  void TearDown() override {
    // The scenery closes first, while the renderer and the recorder it was given are both still
    // there. The recorder's pointer is then taken back, as sounds_ ends with the fixture.
    LandFeatures::Close();
    LandFeatures::SetSounds(nullptr);
    TheSplashes().Clear();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
  }
  static void Frame(int32_t land, int32_t ms) {
    LandFeatureFrame f;
    f.landNumber = land;
    f.frameMs = ms;
    // The spray test relies on this colour: it expects the same 204060 with alpha 80 in place of
    // FF.
    f.skyLight = 0xFF204060u;
    LandFeatures::Update(f);
  }

  Sounds sounds_;
};

TEST_F(LandFeaturesTest, EachLandMakesItsSceneryAndAChangeMakesItAgainWithANewSound) {
  Frame(2, 16);
  EXPECT_EQ(LandFeatures::MainObject(), nullptr) << "land 2 has no scenery";
  Frame(3, 16);
  TW3DObject* waterfall = LandFeatures::MainObject();
  ASSERT_NE(waterfall, nullptr);
  ASSERT_NE(waterfall->GetMesh(), nullptr) << "the mesh file our tool wrote";
  EXPECT_FLOAT_EQ(waterfall->matrix.m[9], 3059.23f);
  EXPECT_FLOAT_EQ(waterfall->matrix.m[10], 0.0f) << "the waterfall stands at height 0";
  // Turned about the vertical by its angle, standing upright.
  EXPECT_NEAR(waterfall->matrix.m[4], 1.0f, 1e-5f) << "upright";
  // The cosine of 4.7 is about -0.0124, so the waterfall is turned by nearly three quarters of a
  // circle.
  EXPECT_NEAR(waterfall->matrix.m[0], std::cos(4.7f), 1e-4f);
  EXPECT_TRUE(waterfall->Fades());
  ASSERT_EQ(sounds_.started.size(), 1u);
  // The tag follows a marker at the waterfall's map position.
  EXPECT_EQ(sounds_.started[0].sound, 12);
  EXPECT_EQ(sounds_.started[0].values, (std::vector<int32_t>{0, 2, -1, 0, 1, 1, 0}));
  // A world unit is 6553.6 map units, so 10 units are 65,536 and this x is about 20.05 million.
  // The match is exact, so the scenery must convert with the same float product and truncation.
  EXPECT_EQ(sounds_.started[0].marker.x, static_cast<int32_t>(3059.23f * 6553.6f));
  EXPECT_EQ(sounds_.started[0].marker.z, static_cast<int32_t>(3145.33f * 6553.6f));
  ASSERT_NE(LandFeatures::Marker(), nullptr);
  const int32_t first = LandFeatures::SoundHandle();

  Frame(4, 16);
  // The whole list is compared, so the waterfall's sound must be stopped exactly once and nothing
  // else with it.
  EXPECT_EQ(sounds_.stopped, std::vector<int32_t>{first});
  ASSERT_NE(LandFeatures::MainObject(), nullptr);
  ASSERT_NE(LandFeatures::FigureObject(), nullptr);
  EXPECT_FLOAT_EQ(LandFeatures::MainObject()->matrix.m[9], 3538.0f) << "the arch";
  EXPECT_FALSE(LandFeatures::MainObject()->Fades()) << "the arch stays at any distance";
  EXPECT_FALSE(LandFeatures::FigureObject()->Fades());
  EXPECT_NEAR(LandFeatures::MainObject()->matrix.m[4], 1.1f, 1e-5f) << "the arch upright at its scale";
  ASSERT_EQ(sounds_.started.size(), 2u) << "the arch has its sound, the dinosaur none";
  EXPECT_EQ(sounds_.started[1].marker.x, static_cast<int32_t>(3538.0f * 6553.6f)) << "a new marker at the arch";
  EXPECT_EQ(sounds_.started[1].marker.height, LandFeatures::MainObject()->matrix.m[10]) << "on the ground there";

  Frame(3, 16);
  ASSERT_NE(LandFeatures::MainObject(), nullptr);
  EXPECT_EQ(LandFeatures::FigureObject(), nullptr);
  // The starts so far are waterfall, arch, waterfall: coming back to a land makes a new sound
  // instead of reviving the old handle.
  EXPECT_EQ(sounds_.started.size(), 3u) << "the waterfall's sound again";
  EXPECT_NE(LandFeatures::SoundHandle(), first);

  // After the world's things were deleted the sound is forgotten, not stopped.
  const std::size_t stops = sounds_.stopped.size();
  LandFeatures::NoteAllObjectsDeleted();
  // The land is the same as in the frame before, so this update must not start a replacement
  // sound: the handle stays 0.
  Frame(3, 16);
  EXPECT_EQ(LandFeatures::SoundHandle(), 0);
  EXPECT_EQ(LandFeatures::Marker(), nullptr);
  // Leaving the land takes the scenery down, but with the handle already forgotten there is
  // nothing to pass to Remove, so the count of stops must not grow.
  Frame(5, 16);
  EXPECT_EQ(sounds_.stopped.size(), stops);
  EXPECT_EQ(LandFeatures::MainObject(), nullptr);
}

TEST_F(LandFeaturesTest, TheSprayComesOnceThe07SecondsArePassedWhateverTheFrame) {
  for (int i = 0; i < 23; ++i) Frame(3, 30);  // 0.69 s
  EXPECT_EQ(TheSplashes().Live(), 0);
  // This brings the time to 1.19 s, past the mark by 0.49 s. One spray comes and the timer returns
  // to 0, so the excess is dropped and not carried into the next wait.
  Frame(3, 500);
  ASSERT_EQ(TheSplashes().Live(), 1);
  const SplashParticle& p = TheSplashes().At(0);
  EXPECT_FLOAT_EQ(p.x, 3018.8f);
  EXPECT_FLOAT_EQ(p.growth, 30.0f);
  EXPECT_EQ(p.texture, 48);
  EXPECT_EQ(p.colour, 0x80204060u) << "alpha 128 with the sky light";
  EXPECT_EQ(LandFeatures::SprayTimer(), 0.0f);
  // Five seconds would hold seven waits of 0.7 s, yet the count stays at the one spray made
  // before.
  Frame(4, 5000);
  EXPECT_EQ(TheSplashes().Live(), 1) << "no spray away from the waterfall";
}

TEST_F(LandFeaturesTest, TheWaterScrollStaysWithinOneWhateverTheTime) {
  // The scroll carries over from one step length to the next. A single frame of 2,000,000 ms
  // covers many whole scrolls, so taking off 1 just once would not bring it back into range.
  for (int32_t ms : {16, 333, 1999, 123456, 7, 2000000}) {
    for (int i = 0; i < 50; ++i) Frame(3, ms);
    EXPECT_GT(LandFeatures::TextureScroll(), -1.0f) << ms;
    EXPECT_LE(LandFeatures::TextureScroll(), 0.0f) << ms;
  }
  // A scroll stuck at 0 would pass each check in the loop, so this one is needed to show movement.
  EXPECT_LT(LandFeatures::TextureScroll(), 0.0f) << "the water moves";
}

}  // namespace
