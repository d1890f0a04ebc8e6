// An adviser's glow and puff drawn from our own pictures (the world tool's
// "helpglow.raw" and "helppuff.raw"), over black on the GL device: the glow
// is bright at its middle and clear in the corners of its square; the
// puff's clouds light far fewer pixels than the same sprites drawn with a
// picture clear nowhere (squares), grey for the good adviser and dark red
// for the evil one; the glow's frame steps by 200 ms; flown into the world
// the glow stands at its place there, at the figure's size there, hidden
// by what is nearer the camera; and vanishing there its puff stands where
// it stood, at its depth and size there, where no puff showed before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/boot/advisereffects.h"
#include "game/help/helpdude.h"
#include "game/particles/display/caches.h"
#include "tests/support/temp_dir.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tw3dlib/camera/camera.h"
#include "tools/worlddata/adviser_sprite_writer.h"
#include "game/boot/adviserbody.h"
#include "tests/game_boot/adviser_draw_fixture.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"

namespace {

class SmallScreenVoice final : public AdviserVoice {
 public:
  // Through the camera while `camera` is set, else at the screen's middle.
  bool camera = false;
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return coretest::kSize; }
  int32_t ScreenHeight() override { return coretest::kSize; }
  bool Project(const TW3DVector& world, float* x, float* y) override {
    float depth = 0.0f;
    if (camera) return TW3DCamera::ProjectToScreenF(world, x, y, &depth) != 0;
    *x = coretest::kSize / 2.0f;
    *y = coretest::kSize / 2.0f;
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
};

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class AdviserSpritesTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    PSysCaches::Clear();
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
  }
  void TearDown() override {
    PSysCaches::Clear();
    RendererTest::TearDown();
  }

  // The renderer started again with no picture loaded yet.
  void Restart() {
    PSysCaches::Clear();
    RendererTest::TearDown();
    RendererTest::SetUp();
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
  }

  // The pictures as the world tool writes them, in the working folder; with
  // `solid` their alpha is whole everywhere (the sprites' squares).
  void WritePictures(bool solid) {
    const char* root = std::getenv("VELDMARK_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/data/world/advisersprites.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AdviserSpriteSource source;
    std::string error;
    ASSERT_TRUE(ParseAdviserSpriteSource(text, &source, &error)) << error;
    const std::filesystem::path folder = work_.Path() / "Data" / "Textures";
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "helpglow.raw", BuildWhitePicture());
    const std::vector<uint8_t> whole(256 * 256, 255);
    WriteBytes(folder / "helpglowa.raw", solid ? whole : BuildAdviserGlowAlpha(source));
    WriteBytes(folder / "helppuff.raw", BuildWhitePicture());
    WriteBytes(folder / "helppuffa.raw", solid ? whole : BuildAdviserPuffAlpha(source));
  }

  // A character at the middle of the screen with a glow 40 pixels a side.
  void Place(HelpDude& dude) {
    HelpDudeFile file = DefaultHelpDudeFile(dude.Index());
    file.glowSize = 0.8f;
    dude.Load(file);
    dude.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
  }

  static coretest::Rgb At(const std::vector<uint16_t>& pixels, int x, int y) {
    return coretest::Widen565(pixels[static_cast<size_t>(y * coretest::kSize + x)]);
  }
  static int Lit(const std::vector<uint16_t>& pixels) {
    int n = 0;
    for (uint16_t p : pixels) n += p != 0 ? 1 : 0;
    return n;
  }

  testsupport::WorkingDir work_{"veldmark-adviser-sprites"};
  SmallScreenVoice voice_;
  HelpDude* speaker_ = nullptr;
};

TEST_F(AdviserSpritesTest, TheGlowIsOurPictureNotASquare) {
  WritePictures(false);
  HelpDude dude(0, &voice_, &speaker_);
  Place(dude);
  int32_t rect[4] = {};
  ASSERT_TRUE(AdviserGlowRect(dude, rect));
  ASSERT_GE(rect[2] - rect[0], 30) << "large enough to tell its shape";
  const int cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;
  ClearAll(0xFF000000u);
  DrawAdviserGlow(dude, 255);
  const std::vector<uint16_t> glow = Pixels();
  const coretest::Rgb middle = At(glow, cx, cy);
  EXPECT_GT(middle.r, 200) << "white at its middle";
  EXPECT_GT(middle.b, 200);
  for (int x : {rect[0] + 2, rect[2] - 3})
    for (int y : {rect[1] + 2, rect[3] - 3}) EXPECT_LT(At(glow, x, y).g, 30) << "clear in the square's corner";
  // Round: well inside its square.
  const int side = rect[2] - rect[0];
  EXPECT_LT(Lit(glow), side * side * 4 / 5);
  EXPECT_GT(Lit(glow), side * side / 5);
}

TEST_F(AdviserSpritesTest, ThePuffIsCloudsTintedByTheAdviser) {
  for (int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    // The same sprites (the character's own generator) drawn with a picture
    // clear nowhere, squares, then with our cloud.
    int lit[2] = {};
    int r = 0, g = 0;
    for (bool clouds : {false, true}) {
      Restart();
      WritePictures(!clouds);
      HelpDude dude(index, &voice_, &speaker_);
      Place(dude);
      dude.SetScale(4.0f);
      dude.StartPuff();
      ASSERT_TRUE(dude.PuffActive());
      ClearAll(0xFF000000u);
      DrawAdviserPuff(dude);
      const std::vector<uint16_t> pixels = Pixels();
      lit[clouds ? 1 : 0] = Lit(pixels);
      r = g = 0;
      for (uint16_t p : pixels) {
        const coretest::Rgb c = coretest::Widen565(p);
        r += c.r;
        g += c.g;
      }
    }
    ASSERT_GT(lit[1], 0) << "the puff shows";
    EXPECT_LT(lit[1] * 10, lit[0] * 8) << "clouds, not squares";
    if (index == 0) EXPECT_NEAR(static_cast<double>(r) / g, 1.0, 0.1) << "grey";
    else EXPECT_GT(r, 3 * g) << "dark red";
  }
}

TEST_F(AdviserSpritesTest, InTheWorldTheGlowStandsAtItsDepthAtTheFiguresSizeThere) {
  WritePictures(false);
  voice_.camera = true;
  HelpDude dude(0, &voice_, &speaker_);
  HelpDudeFile file = DefaultHelpDudeFile(0);
  file.glowSize = 0.3f;
  file.glowOffset = TW3DVector{0.0f, 0.1f, -0.1f};
  dude.Load(file);
  dude.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
  int32_t flat[4] = {};
  float flatDepth = 0.0f;
  ASSERT_TRUE(AdviserGlowRect(dude, flat, &flatDepth));
  // Flown in to stand over a point far ahead.
  dude.PointAtWorldPoint({0.0f, 0.0f, 40.0f}, true, 8.0f, 5.0f);
  dude.SetWorldBlend(1.0f);
  int32_t rect[4] = {};
  float depth = 0.0f;
  ASSERT_TRUE(AdviserGlowRect(dude, rect, &depth));
  TW3DMatrix placed;
  AdviserBody::PlacedMatrix(dude, nullptr, &placed);
  TW3DVector at = file.glowOffset;
  placed.TransformPoint(at);
  float x = 0.0f, y = 0.0f, expectDepth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(at, &x, &y, &expectDepth), 0);
  EXPECT_NEAR(depth, expectDepth, 1e-3f);
  EXPECT_GT(depth, 2.0f * flatDepth) << "far beyond the overlay's depth";
  EXPECT_NEAR(0.5f * static_cast<float>(rect[0] + rect[2]), x, 1.0f) << "at its place there";
  EXPECT_NEAR(0.5f * static_cast<float>(rect[1] + rect[3]), y, 1.0f);
  // Four times the figure, seen from its depth there.
  const float side = static_cast<float>(flat[2] - flat[0]) * 4.0f * dude.ViewDistance() / depth;
  EXPECT_NEAR(static_cast<float>(rect[2] - rect[0]), side, 1.5f);
  ASSERT_GT(rect[2] - rect[0], 10);
  // A red wall behind it, then one in front of it.
  for (float wall : {depth + 10.0f, depth - 5.0f}) {
    SCOPED_TRACE(wall);
    ClearAll(0xFF000000u);
    ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(wall));
    DrawAdviserGlow(dude, 255);
    const coretest::Rgb middle = At(Pixels(), static_cast<int>(x), static_cast<int>(y));
    if (wall > depth) EXPECT_GT(middle.g, 200) << "the glow over what is behind it";
    else EXPECT_LT(middle.g, 40) << "hidden by what is nearer";
  }
}

TEST_F(AdviserSpritesTest, LeavingTheWorldItsPuffStandsWhereItStoodAtItsDepthAndSizeThere) {
  WritePictures(false);
  voice_.camera = true;
  HelpDude dude(0, &voice_, &speaker_);
  dude.Load(DefaultHelpDudeFile(0));
  dude.SetVisibility(1.0f);
  dude.SetVisibilityTarget(1.0f);
  dude.SetScale(2.0f);
  dude.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
  // Flown in to stand over a point ahead, up to the right of its screen point.
  dude.PointAtWorldPoint({9.0f, -2.0f, 40.0f}, true, 8.0f, 5.0f);
  for (int i = 0; i < 60; ++i) dude.Update(0.02f, true, false);
  ASSERT_FLOAT_EQ(dude.WorldBlend(), 1.0f);
  ClearAll(0xFF000000u);
  DrawAdviserPuff(dude);
  EXPECT_EQ(Lit(Pixels()), 0) << "no puff before it vanishes";

  // It vanishes there: the puff starts as it stops pointing and leaves.
  dude.StartPuff();
  dude.RequestAction(kDudeHover, false);
  for (int i = 0; i < 3; ++i) dude.Update(0.02f, true, false);
  ASSERT_TRUE(dude.PuffActive());
  ASSERT_GE(dude.WorldBlend(), 0.5f) << "still in the world";
  TW3DMatrix placed;
  AdviserBody::PlacedMatrix(dude, nullptr, &placed);
  float px = 0.0f, py = 0.0f, depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(TW3DVector{placed.m[9], placed.m[10], placed.m[11]}, &px, &py, &depth), 0);
  // The clouds' box over black: where it stood in the world, apart from
  // its screen point.
  const auto box = [](int out[4]) {
    const std::vector<uint16_t> pixels = Pixels();
    out[0] = out[1] = coretest::kSize;
    out[2] = out[3] = -1;
    for (int y = 0; y < coretest::kSize; ++y)
      for (int x = 0; x < coretest::kSize; ++x)
        if (pixels[static_cast<size_t>(y * coretest::kSize + x)] != 0) {
          out[0] = std::min(out[0], x);
          out[1] = std::min(out[1], y);
          out[2] = std::max(out[2], x);
          out[3] = std::max(out[3], y);
        }
  };
  ClearAll(0xFF000000u);
  DrawAdviserPuff(dude);
  int there[4];
  box(there);
  ASSERT_GE(there[2], there[0]) << "the puff shows";
  EXPECT_TRUE(px >= there[0] && px <= there[2] && py >= there[1] && py <= there[3])
      << "about where it stands (" << px << ", " << py << ")";
  const float mid = coretest::kSize / 2.0f;
  ASSERT_GT(std::hypot(px - mid, py - mid), 12.0f) << "its place apart from its screen point";
  // At its depth there: hidden by a wall nearer than it, over one beyond.
  for (float wall : {depth - 8.0f, depth + 10.0f}) {
    SCOPED_TRACE(wall);
    ClearAll(0xFF000000u);
    ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(wall));
    DrawAdviserPuff(dude);
    int green = 0;
    for (uint16_t p : Pixels()) green += coretest::Widen565(p).g > 30 ? 1 : 0;
    if (wall < depth) EXPECT_EQ(green, 0) << "hidden by what is nearer";
    else EXPECT_GT(green, 10) << "over what is beyond";
  }
  // At its size there: the same puff on the overlay (the same moment) is
  // smaller by the figure's in-world scale seen from that depth.
  const float scale = AdviserSpriteScale(dude, depth);
  ASSERT_GT(scale, 1.3f);
  dude.SetWorldBlend(0.0f);
  ClearAll(0xFF000000u);
  DrawAdviserPuff(dude);
  int flat[4];
  box(flat);
  ASSERT_GE(flat[2], flat[0]);
  const float wide = static_cast<float>(there[2] - there[0] + 1), flatWide = static_cast<float>(flat[2] - flat[0] + 1);
  EXPECT_NEAR(wide / flatWide, scale, 0.25f * scale);
}

TEST(AdviserGlowFrame, TheFrameStepsEvery200MsThroughSixteen) {
  SmallScreenVoice voice;
  HelpDude* speaker = nullptr;
  HelpDude dude(0, &voice, &speaker);
  dude.Load(DefaultHelpDudeFile(0));
  const struct {
    float advance;
    int32_t frame;
  } cases[] = {{0.0f, 0}, {0.19f, 0}, {0.02f, 1}, {0.24f, 2}, {2.8f, 0}, {0.2f, 1}};
  for (const auto& c : cases) {
    dude.Update(c.advance, true, false);
    EXPECT_EQ(AdviserGlowFrame(dude), c.frame) << "at " << dude.Clock();
  }
}

}  // namespace
