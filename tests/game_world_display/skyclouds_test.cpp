// The fair-weather clouds and the hand light: the run's wrap and fades, the
// two fixed clouds, the count's cap, the turn by the wind; the hand light map
// read into its 48 levels and its corner, and its strength by the light.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/world/display/skyclouds.h"
#include "game/world/display/skydisplay.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/options/graphics_options.h"

namespace {

TEST(SkyClouds, RunWrapsAndFadesAtItsEnds) {
  EXPECT_EQ(WrapCloudX(8001.0f), -7999.0f);
  EXPECT_EQ(WrapCloudX(7999.0f), 7999.0f);
  struct Case {
    float x;
    int fade;
  };
  // 127.5 taken to the nearest, ties to even: 128.
  for (const Case& c : {Case{7000.0f, 128}, Case{-7000.0f, 128}, Case{0.0f, 255}, Case{6000.0f, 255},
                        Case{7999.0f, 0}, Case{-8000.0f, 0}}) {
    EXPECT_EQ(CloudFade(c.x), c.fade) << c.x;
  }
}

TEST(SkyClouds, AtMostTwoHundredTheFirstTwoFixedTheRestDrifting) {
  SetCloudCount(250);
  LoadClouds();
  ASSERT_EQ(CloudCount(), kMaxClouds);
  TW3DOptions().clouds = 1;
  const float before = Clouds()[5].x;
  UpdateClouds(1000, 0x80FFFFFFu);  // a second: 70 units along the wind
  EXPECT_NEAR(Clouds()[5].x, WrapCloudX(before + 70.0f), 1e-2f);
  EXPECT_EQ(Clouds()[0].x, 8000.0f);
  EXPECT_EQ(Clouds()[1].x, -8000.0f);
  // The first: fade 192 of the colour's alpha 128, at 8000 along the wind
  // turned by 3 pi / 4 about (1280, 1280).
  ASSERT_NE(Clouds()[0].object, nullptr);
  EXPECT_EQ(Clouds()[0].object->colour >> 24, 96u);  // 192 x 128 / 255
  const TW3DVector at = CloudWorldPosition(Clouds()[0]);
  EXPECT_NEAR(at.x, 8000.0f * -0.70710678f + 1280.0f, 0.1f);
  EXPECT_NEAR(at.z, 8000.0f * 0.70710678f + 1280.0f, 0.1f);
  EXPECT_EQ(at.y, 500.0f);
  TW3DOptions().clouds = 0;
  FreeClouds();
  EXPECT_EQ(CloudCount(), 0);
  SetCloudCount(-3);
  LoadClouds();
  EXPECT_EQ(CloudCount(), 0);
  SetCloudCount(70);
}

TEST(SkyHandLight, MapLevelsCornerAndStrength) {
  testsupport::WorkingDir work("veldmark-hand-light");
  std::filesystem::create_directories("Data/Textures");
  {
    std::ofstream f("Data/Textures/light_hand.raw", std::ios::binary);
    for (int i = 0; i < kHandLightSize * kHandLightSize; ++i) f.put(static_cast<char>(i == 0 ? 255 : (i == 1 ? 100 : 0)));
  }
  ASSERT_TRUE(LoadHandLight());
  const uint8_t* map = HandLightMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map[0], 47);  // 255 x 48 / 255 rounded, capped at 47
  EXPECT_EQ(map[1], 19);  // 100 x 0.1882353 + 0.5
  EXPECT_EQ(map[2], 0);
  EXPECT_FLOAT_EQ(HandLightCorner(100.0f), 45.0f);  // 55 units before the hand
  EXPECT_FLOAT_EQ(HandLightStrengthFor(119), 1.0f / 15.0f);
  EXPECT_EQ(HandLightStrengthFor(120), 0.0f);
  EXPECT_EQ(HandLightStrengthFor(0), 1.0f);
  // A short map is no map.
  {
    std::ofstream f("Data/Textures/light_hand.raw", std::ios::binary | std::ios::trunc);
    f.put(1);
  }
  EXPECT_FALSE(LoadHandLight());
  EXPECT_EQ(HandLightMap(), nullptr);
}

}  // namespace
