// The advisers' trail texture from its source: the default world's bands run
// across the ribbon (rows) and hold along it (columns), the alpha softens
// both edges and rises from the oldest end; a malformed source is refused
// with the line that is wrong.
#include "tools/worlddata/rainbow_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Parses the ribbon's text source and checks the colour picture and the alpha built from it, or
// the parser's message when the text is bad. The default source must parse before either picture
// is built, since both come from the same RainbowSource. Both pictures are 256 by 256 and stored
// row by row, so a texel lies at y * 256 + x, times three for colour.
std::string DefaultSource() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/data/world/rainbow.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RainbowWriter, BandsRunAcrossTheRibbonAndTheAlphaSoftensItsEdgesAndTail) {
  RainbowSource source;
  std::string error;
  ASSERT_TRUE(ParseRainbowSource(DefaultSource(), &source, &error)) << error;
  ASSERT_GE(source.bands.size(), 3u);
  const std::vector<uint8_t> picture = BuildRainbowPicture(source);
  const std::vector<uint8_t> alpha = BuildRainbowAlpha(source);
  ASSERT_EQ(picture.size(), 256u * 256u * 3u);
  ASSERT_EQ(alpha.size(), 256u * 256u);
  // Packs the three bytes as 0xrrggbb, the form the parsed bands are held in, so a texel compares
  // directly with a band.
  const auto rgb = [&](int x, int y) {
    const uint8_t* t = &picture[static_cast<size_t>(y * 256 + x) * 3];
    return static_cast<uint32_t>(t[0]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[2];
  };
  EXPECT_EQ(rgb(0, 0), source.bands.front());
  EXPECT_EQ(rgb(200, 255), source.bands.back());
  EXPECT_EQ(rgb(0, 128), rgb(255, 128)) << "a band holds along the ribbon";
  EXPECT_NE(rgb(0, 0), rgb(0, 128)) << "the colours change across it";
  const auto a = [&](int x, int y) { return alpha[static_cast<size_t>(y * 256 + x)]; };
  EXPECT_EQ(a(255, 128), 255) << "whole in the middle of the newest end";
  EXPECT_LT(a(255, 0), 20) << "an edge fades out";
  EXPECT_EQ(a(255, 0), a(255, 255)) << "both edges alike";
  EXPECT_LT(a(0, 128), 20) << "the oldest end fades in";
  // Column 50 must still be on the rise, so the tail has to be longer than that.
  EXPECT_LT(a(50, 128), a(100, 128));
}

TEST(RainbowWriter, AMalformedSourceIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"band ff0000\nband red\n", "line 2: band <rrggbb>"},
      {"band ff0000\nedge 0.7\n", "line 2: edge is a share 0..0.5"},
      {"band ff0000\ntail -1\n", "line 2: tail is a share 0..1"},
      {"band ff0000 00ff00\n", "line 1: band takes one value"},
      {"# nothing\nstripe ff0000\n", "line 2: unknown word stripe"},
      {"edge 0.1\n", "no band"},
  };
  for (const auto& c : cases) {
    RainbowSource source;
    std::string error;
    EXPECT_FALSE(ParseRainbowSource(c.text, &source, &error)) << c.text;
    // The whole message is compared here. "no band" carries no line number because the lack shows
    // only once the text has ended.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
