// The figure's eyes drawn from our eye picture (the world tool's
// "helpeye.raw") over the eye balls of the body, on the GL device (the
// figure flown into the world, so that the camera can come close): at rest
// pupils the dark pupil sits at the eye's middle with the iris's colour
// about it; the mood's pupil values move the pupil across the eye by the
// shift of the eye's texture coordinates (their sum along u, their
// difference along v), the evil adviser's along the other axis; a faded
// figure's eyes fade with it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/boot/adviserbody.h"
#include "game/boot/advisereffects.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_fixture.h"
#include "game/particles/display/caches.h"
#include "tests/support/temp_dir.h"
#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tools/worlddata/adviser_sprite_writer.h"

namespace {

using advisertest::SourceRoot;

class AdviserEyesTest : public meshdrawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    PSysCaches::Clear();
    // The eye picture as the world tool writes it, in the working folder.
    std::ifstream in(SourceRoot() + "/data/world/advisersprites.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AdviserSpriteSource sprites;
    std::string error;
    ASSERT_TRUE(ParseAdviserSpriteSource(text, &sprites, &error)) << error;
    const std::vector<uint8_t> eye = BuildAdviserEyePicture(sprites);
    ASSERT_FALSE(eye.empty());
    const std::filesystem::path folder = work_.Path() / "Data" / "Textures";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "helpeye.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(eye.data()), static_cast<std::streamsize>(eye.size()));
    ASSERT_TRUE(meshbuild::ReadAdviserSource(SourceRoot() + "/data", &source_, &error)) << error;
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
  }
  void TearDown() override {
    PSysCaches::Clear();
    DrawTest::TearDown();
  }

  // The figure standing in the world (facing the camera square), its mood
  // `record` at level 1 (no blink under way, pupils not turned), the
  // camera moved along its view to 6 units before the left eye.
  void Place(HelpDude& dude, const std::array<float, 16>& record) {
    HelpDudeFile file = advisertest::FileWithBody(source_, dude.Index());
    for (size_t k = 0; k < file.bones.size(); ++k) file.bones[k] = source_.eyeBones[k];
    dude.Load(file);
    dude.SetVisibility(1.0f);
    dude.SetVisibilityTarget(1.0f);
    dude.SetScale(2.0f);
    dude.SetMoodRecord(1, record);
    dude.SetMood(1, 1.0f);
    dude.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
    for (int i = 0; i < 40; ++i) dude.Update(0.02f, true, false);
    ASSERT_FLOAT_EQ(dude.MoodLevel(), 1.0f);
    dude.PointAtWorldPoint({0.0f, 0.0f, 40.0f}, true, 8.0f, 5.0f);
    dude.SetWorldBlend(1.0f);
    for (int pass = 0; pass < 2; ++pass) {
      ClearAll(0xFF800000u);
      body_.Draw(dude, 0xFF00FF00u);
      TW3DVector middle{}, axes[3];
      ASSERT_TRUE(body_.EyeBall(dude, 0, &middle, axes));
      if (pass == 0) {
        TW3DCamera::SetLookAt({middle.x, middle.y, middle.z - 6.0f}, middle);
        continue;
      }
      float depth = 0.0f;
      ASSERT_NE(TW3DCamera::ProjectToScreenF(middle, &eyeX_, &eyeY_, &depth), 0);
      const TW3DVector side{middle.x - axes[0].x * 0.034f, middle.y - axes[0].y * 0.034f, middle.z - axes[0].z * 0.034f};
      float sx = 0.0f, sy = 0.0f;
      ASSERT_NE(TW3DCamera::ProjectToScreenF(side, &sx, &sy, &depth), 0);
      half_ = std::hypot(sx - eyeX_, sy - eyeY_);
    }
    EXPECT_NEAR(eyeX_, coretest::kSize / 2.0f, 1.0f);
    EXPECT_NEAR(eyeY_, coretest::kSize / 2.0f, 1.0f);
    ASSERT_GT(half_, 8.0f) << "large enough to see the pupil move";
    ASSERT_LT(half_, 20.0f);
  }

  // The middle of the near black pixels within the eye's square (false:
  // none there).
  bool Pupil(const std::vector<uint16_t>& pixels, float* x, float* y) const {
    float sx = 0.0f, sy = 0.0f;
    int n = 0;
    const int r = static_cast<int>(half_) - 1;
    for (int yy = static_cast<int>(eyeY_) - r; yy <= static_cast<int>(eyeY_) + r; ++yy)
      for (int xx = static_cast<int>(eyeX_) - r; xx <= static_cast<int>(eyeX_) + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= coretest::kSize || yy >= coretest::kSize) continue;
        const coretest::Rgb c = coretest::Widen565(pixels[static_cast<size_t>(yy * coretest::kSize + xx)]);
        if (c.r > 60 || c.g > 60 || c.b > 60) continue;
        sx += static_cast<float>(xx) + 0.5f;
        sy += static_cast<float>(yy) + 0.5f;
        ++n;
      }
    if (n == 0) return false;
    *x = sx / static_cast<float>(n);
    *y = sy / static_cast<float>(n);
    return true;
  }

  // A mood record with no blink for a long while, eyes of size 1 and the
  // left eye's two pupil values.
  static std::array<float, 16> Pupils(float a, float b) {
    return {1000.0f, 1000.0f, 0.5f, 1.0f, a, b, 0.0f, 1.0f, a, b, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  }

  testsupport::WorkingDir work_{"veldmark-adviser-eyes"};
  meshbuild::AdviserSource source_;
  advisertest::StillVoice voice_{coretest::kSize, coretest::kSize, advisertest::Projection::kCamera};
  HelpDude* speaker_ = nullptr;
  AdviserBody body_;
  float eyeX_ = 0.0f, eyeY_ = 0.0f, half_ = 0.0f;
};

TEST_F(AdviserEyesTest, ThePupilSitsInTheMiddleAtRestAndTheMoodMovesIt) {
  // The picture's window moves with the coordinates: u to the right, v
  // down, its side 0.6 of the picture; the pupil moves the other way.
  // Good adviser: u gains 0.0742 x (a + b), v loses 0.0742 x (a - b);
  // the evil adviser's are swapped.
  constexpr float k = 0.07421875f, window = 0.6f;
  const struct {
    int32_t index;
    float a, b;
  } cases[] = {{0, 0.0f, 0.0f}, {0, 1.0f, 1.0f}, {0, 1.0f, 0.0f}, {1, 1.0f, 1.0f}, {1, 1.5f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "adviser " << c.index << " pupils " << c.a << " " << c.b);
    HelpDude dude(c.index, &voice_, &speaker_);
    Place(dude, Pupils(c.a, c.b));
    if (HasFatalFailure()) return;
    ClearAll(0xFF800000u);
    body_.Draw(dude, 0xFF00FF00u);
    DrawAdviserEyes(dude, body_, 255);
    const std::vector<uint16_t> pixels = Pixels();
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(Pupil(pixels, &px, &py)) << "a dark pupil in the eye";
    const float du = k * (c.a + c.b), dv = -k * std::max(0.0f, c.a - c.b);
    const float shiftU = c.index == 1 ? dv : du, shiftV = c.index == 1 ? du : dv;
    const float side = 2.0f * half_;
    EXPECT_NEAR(px - eyeX_, -shiftU / window * side, 1.2f);
    EXPECT_NEAR(py - eyeY_, -shiftV / window * side, 1.2f);
    if (c.a == 0.0f) {
      // The iris's blue about the pupil, the white beyond it.
      const coretest::Rgb iris = coretest::Widen565(
          pixels[static_cast<size_t>(static_cast<int>(eyeY_) * coretest::kSize + static_cast<int>(eyeX_ + 0.42f * half_))]);
      EXPECT_GT(iris.b, iris.r + 60) << "the iris";
      const coretest::Rgb white = coretest::Widen565(pixels[static_cast<size_t>(
          static_cast<int>(eyeY_) * coretest::kSize + static_cast<int>(eyeX_ + 0.85f * half_))]);
      EXPECT_GT(white.r, 200) << "the white of the eye";
      EXPECT_GT(white.g, 200);
    }
  }
}

TEST_F(AdviserEyesTest, AtAlphaZeroOrBeforeTheBodyIsDrawnNoEyesShow) {
  HelpDude dude(0, &voice_, &speaker_);
  Place(dude, Pupils(0.0f, 0.0f));
  if (HasFatalFailure()) return;
  ClearAll(0xFF800000u);
  body_.Draw(dude, 0xFF00FF00u);
  const std::vector<uint16_t> bare = Pixels();
  DrawAdviserEyes(dude, body_, 0);
  EXPECT_EQ(Pixels(), bare) << "alpha 0 draws nothing";
  // A body that drew nothing has no eyes to place.
  AdviserBody fresh;
  TW3DVector middle{}, axes[3];
  EXPECT_FALSE(fresh.EyeBall(dude, 0, &middle, axes));
}

}  // namespace
