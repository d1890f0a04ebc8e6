// An adviser flown into the world is drawn there as a thing of the scene:
// pointed at a world point with the into-world flag, once its world blend
// is whole its body stands at its place in the world (over the point by its
// height and bob, nearer the camera by its size), not at its screen point,
// four times its overlay size; it is hidden behind what is nearer the
// camera and shows in front of what is farther; fading out there, only the
// puff it vanishes in shows where it stood.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/boot/adviserbody.h"
#include "game/boot/advisereffects.h"
#include "game/particles/display/caches.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_draw_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tools/worlddata/adviser_sprite_writer.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"

namespace {

class AdviserWorldTest : public advisertest::AdviserDrawTest {
 protected:
  AdviserWorldTest() : AdviserDrawTest(advisertest::Projection::kCamera) {}
  void SetUp() override {
    AdviserDrawTest::SetUp();
    if (HasFatalFailure()) return;
    dude_.SetVisibility(1.0f);
    dude_.SetVisibilityTarget(1.0f);
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    dude_.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
  }

  // Green pixels within `r` of (x, y).
  static int GreenNear(const std::vector<uint16_t>& pixels, float x, float y, int r) {
    int n = 0;
    for (int yy = static_cast<int>(y) - r; yy <= static_cast<int>(y) + r; ++yy)
      for (int xx = static_cast<int>(x) - r; xx <= static_cast<int>(x) + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= coretest::kSize || yy >= coretest::kSize) continue;
        const coretest::Rgb c = coretest::Widen565(pixels[static_cast<size_t>(yy * coretest::kSize + xx)]);
        n += c.g > 150 && c.r < 100 && c.b < 100 ? 1 : 0;
      }
    return n;
  }
};

TEST_F(AdviserWorldTest, FlownIntoTheWorldItStandsAtItsPlaceThereAmongTheScenesDepths) {
  // A point down and to the right, far in front of the camera; it flies
  // in to stand high over it.
  dude_.PointAtWorldPoint({7.0f, -6.0f, 30.0f}, true, 8.0f, 10.0f);
  for (int i = 0; i < 60; ++i) dude_.Update(0.02f, true, false);
  ASSERT_FLOAT_EQ(dude_.WorldBlend(), 1.0f);
  const TW3DVector forward{0.0f, 0.0f, 1.0f};
  const TW3DVector place = dude_.InWorldPlace(forward);
  EXPECT_NEAR(place.z, 22.0f, 1e-3f) << "its size nearer the camera";
  EXPECT_NEAR(place.y, -6.0f + 10.0f + std::sin(2.3f * dude_.WorldClock()), 1e-3f) << "over the point by height and bob";
  TW3DMatrix placed;
  AdviserBody::PlacedMatrix(dude_, nullptr, &placed);
  EXPECT_NEAR(placed.m[9], place.x, 1e-3f);
  EXPECT_NEAR(placed.m[11], place.z, 1e-3f);
  const float side = std::sqrt(placed.m[0] * placed.m[0] + placed.m[1] * placed.m[1] + placed.m[2] * placed.m[2]);
  EXPECT_NEAR(side, 4.0f * dude_.SizeFactor() * dude_.Scale() * dude_.ModelSize(), 1e-3f) << "four times as large";

  float px = 0.0f, py = 0.0f, depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(place, &px, &py, &depth), 0);
  const float sx = dude_.PixelX(), sy = dude_.PixelY();
  ASSERT_GT(std::hypot(px - sx, py - sy), 14.0f) << "the world place apart from its screen point";

  // Over a wall far behind it: the body shows at its world place only.
  ClearAll(0xFF000000u);
  ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(60.0f));
  body_.Draw(dude_, 0xFF00FF00u);
  std::vector<uint16_t> pixels = Pixels();
  EXPECT_GT(GreenNear(pixels, px, py, 3), 10) << "at its place in the world";
  EXPECT_EQ(GreenNear(pixels, sx, sy, 2), 0) << "not on the overlay";
  // Behind a wall nearer the camera than it: hidden.
  ClearAll(0xFF000000u);
  ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(10.0f));
  body_.Draw(dude_, 0xFF00FF00u);
  pixels = Pixels();
  EXPECT_EQ(GreenNear(pixels, px, py, 6), 0) << "hidden by what is nearer";
}

TEST_F(AdviserWorldTest, FadingOutThereOnlyThePuffItVanishesInShows) {
  // Our puff's cloud as the world tool writes it, in a working folder.
  testsupport::WorkingDir work("veldmark-adviser-world-puff");
  std::ifstream in(advisertest::SourceRoot() + "/data/world/advisersprites.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AdviserSpriteSource sprites;
  std::string error;
  ASSERT_TRUE(ParseAdviserSpriteSource(text, &sprites, &error)) << error;
  const std::filesystem::path folder = work.Path() / "Data" / "Textures";
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("helppuff.raw", BuildWhitePicture());
  write("helppuffa.raw", BuildAdviserPuffAlpha(sprites));
  PSysCaches::Clear();
  dude_.PointAtWorldPoint({7.0f, -6.0f, 30.0f}, true, 8.0f, 10.0f);
  for (int i = 0; i < 60; ++i) dude_.Update(0.02f, true, false);
  ASSERT_FLOAT_EQ(dude_.WorldBlend(), 1.0f);
  TW3DMatrix placed;
  AdviserBody::PlacedMatrix(dude_, nullptr, &placed);
  float px = 0.0f, py = 0.0f, depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(TW3DVector{placed.m[9], placed.m[10], placed.m[11]}, &px, &py, &depth), 0);
  // Grey pixels (the puff's) within 12 of its place.
  const auto grey = [&](const std::vector<uint16_t>& pixels) {
    int n = 0;
    for (int y = static_cast<int>(py) - 12; y <= static_cast<int>(py) + 12; ++y)
      for (int x = static_cast<int>(px) - 12; x <= static_cast<int>(px) + 12; ++x) {
        if (x < 0 || y < 0 || x >= coretest::kSize || y >= coretest::kSize) continue;
        const coretest::Rgb c = coretest::Widen565(pixels[static_cast<size_t>(y * coretest::kSize + x)]);
        n += c.r > 40 && std::abs(c.r - c.g) < 30 && std::abs(c.r - c.b) < 30 ? 1 : 0;
      }
    return n;
  };
  const struct {
    const char* name;
    float visibility;
    bool puff;
    bool body, clouds;
  } cases[] = {
      {"shown, no puff", 1.0f, false, true, false},
      {"shown in its puff", 1.0f, true, true, true},
      {"fading out in its puff", 0.3f, true, false, true},
      {"faded out, no puff", 0.3f, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HelpDude dude(0, &voice_, &speaker_);
    meshbuild::AdviserSource source;
    ASSERT_NO_FATAL_FAILURE(advisertest::ReadDefaultSource(&source));
    dude.Load(advisertest::FileWithBody(source, 0));
    dude.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
    dude.PointAtWorldPoint({7.0f, -6.0f, 30.0f}, true, 8.0f, 10.0f);
    for (int i = 0; i < 60; ++i) dude.Update(0.02f, true, false);
    if (c.puff) dude.StartPuff();
    dude.SetVisibility(c.visibility);
    ClearAll(0xFF000000u);
    DrawAdviserInWorld(dude, body_, 0x0000FF00u, nullptr);
    const std::vector<uint16_t> pixels = Pixels();
    EXPECT_EQ(GreenNear(pixels, px, py, 6) > 10, c.body);
    EXPECT_EQ(grey(pixels) > 10, c.clouds);

  }
}

}  // namespace
