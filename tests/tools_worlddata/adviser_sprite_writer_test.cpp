// The advisers' glow sheet and puff cloud from the default world's source:
// each glow frame is bright at its middle and clear at its edges, its rays
// turn from frame to frame; the puff is a cloud, clear in the corners; a
// malformed source is refused with the line that is wrong.
#include "tools/worlddata/adviser_sprite_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string DefaultSource() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/data/world/advisersprites.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AdviserSpriteWriter, GlowFramesAndThePuffHaveTheirShapesInAlpha) {
  AdviserSpriteSource source;
  std::string error;
  ASSERT_TRUE(ParseAdviserSpriteSource(DefaultSource(), &source, &error)) << error;
  const std::vector<uint8_t> glow = BuildAdviserGlowAlpha(source);
  const std::vector<uint8_t> puff = BuildAdviserPuffAlpha(source);
  ASSERT_EQ(glow.size(), 256u * 256u);
  ASSERT_EQ(puff.size(), 256u * 256u);
  EXPECT_EQ(BuildWhitePicture().size(), 256u * 256u * 3u);
  const auto g = [&](int frame, int x, int y) {
    return glow[static_cast<size_t>(((frame / 4) * 64 + y) * 256 + (frame % 4) * 64 + x)];
  };
  bool turned = false;
  for (int f = 0; f < 16; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(g(f, 32, 32), 255) << "bright at the middle";
    for (int edge : {0, 63}) {
      EXPECT_EQ(g(f, edge, 32), 0) << "clear at the frame's edge";
      EXPECT_EQ(g(f, 32, edge), 0);
    }
    // The same point on a ring outside the core, from frame to frame.
    turned = turned || g(f, 48, 32) != g(0, 48, 32);
  }
  EXPECT_TRUE(turned) << "the rays turn";
  const auto p = [&](int x, int y) { return puff[static_cast<size_t>(y * 256 + x)]; };
  EXPECT_GT(p(128, 128), 200) << "the cloud's middle";
  for (int x : {0, 255})
    for (int y : {0, 255}) EXPECT_EQ(p(x, y), 0) << "clear corners";
}

TEST(AdviserSpriteWriter, TheEyeIsWhiteWithItsIrisAndADarkPupilAtTheMiddle) {
  AdviserSpriteSource source;
  std::string error;
  ASSERT_TRUE(ParseAdviserSpriteSource(DefaultSource(), &source, &error)) << error;
  const std::vector<uint8_t> eye = BuildAdviserEyePicture(source);
  ASSERT_EQ(eye.size(), 256u * 256u * 3u);
  const auto at = [&](int x, int y, int c) { return eye[static_cast<size_t>((y * 256 + x) * 3 + c)]; };
  for (int c = 0; c < 3; ++c) EXPECT_LT(at(128, 128, c), 30) << "the pupil";
  // Half way between the pupil's and the iris's edges: the iris's colour.
  const int ring = 128 + static_cast<int>(64.0f * (source.eyePupil + source.eyeIris));
  EXPECT_EQ(at(ring, 128, 0), source.eyeColour >> 16 & 0xFFu);
  EXPECT_EQ(at(ring, 128, 2), source.eyeColour & 0xFFu);
  for (int x : {0, 255})
    for (int y : {0, 255}) EXPECT_EQ(at(x, y, 1), 255) << "white beyond the iris";
  // Without an eye line there is no eye picture.
  AdviserSpriteSource bare;
  ASSERT_TRUE(ParseAdviserSpriteSource("glow 0.9 0.2 6 0.4 0.1\nlump 0 0 0.5\n", &bare, &error)) << error;
  EXPECT_TRUE(BuildAdviserEyePicture(bare).empty());
}

TEST(AdviserSpriteWriter, AMalformedSourceIsRefusedWithItsLine) {
  const std::string lump = "lump 0 0 0.5\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"glow 0.9 0.2 6 0.4\n" + lump, "line 1: glow <radius> <core> <rays> <ray> <turn>"},
      {"glow 1.5 0.2 6 0.4 0.1\n" + lump, "line 1: the glow's radius is a share 0..1 of the frame"},
      {"glow 0.5 0.7 6 0.4 0.1\n" + lump, "line 1: the glow's core lies inside its radius"},
      {"glow 0.9 0.2 2.5 0.4 0.1\n" + lump, "line 1: the glow has 0..32 rays"},
      {"glow 0.9 0.2 6 0.4 0.1\nlump 0.8 0 0.5\n", "line 2: a lump lies inside the picture"},
      {"glow 0.9 0.2 6 0.4 0.1\nlump a 0 0.5\n", "line 2: lump <x> <y> <radius>"},
      {"glow 0.9 0.2 6 0.4 0.1\nsmoke 1\n", "line 2: unknown word smoke"},
      {"glow 0.9 0.2 6 0.4 0.1\n" + lump + "eye 0.3 0.1 blue\n", "line 3: eye <iris> <pupil> <rrggbb>"},
      {"glow 0.9 0.2 6 0.4 0.1\n" + lump + "eye 0.3 0.1 3a78\n", "line 3: eye <iris> <pupil> <rrggbb>"},
      {"glow 0.9 0.2 6 0.4 0.1\n" + lump + "eye 0.2 0.3 3a78c8\n",
       "line 3: the pupil lies inside the iris, the iris within half the picture"},
      {"glow 0.9 0.2 6 0.4 0.1\n" + lump + "eye 0.3 0.1 3a78c8\neye 0.3 0.1 3a78c8\n", "line 4: eye given twice"},
      {lump, "no glow"},
      {"glow 0.9 0.2 6 0.4 0.1\n", "no lump"},
  };
  for (const auto& c : cases) {
    AdviserSpriteSource source;
    std::string error;
    EXPECT_FALSE(ParseAdviserSpriteSource(c.text, &source, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
