// The world behind and under the land: the sky's colours over the day (fog
// range, light ramp, phase), the dome in front of the eye wherever it looks,
// the water showing over the deep sea and not over land, ground stamps and
// lantern pools stamped for one frame and undone.
#include <fstream>
#include <functional>
#include <string>

#include "platform/win/clock.h"
#include "tests/tw3dlib_island/island_fixture.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"

namespace islandtest {
namespace {

// A palette whose rows 0..2 (ambient by time) are greys of 8 x the column,
// row 3 a dark blue, row 4 the water colour, row 6 a warm lantern colour.
constexpr std::uint32_t kWater = 0xFF2050C0u, kDark = 0xFF080810u, kLantern = 0xFFFFC060u;

void WritePalette() {
  std::filesystem::create_directories("Data/WeatherSystem");
  std::filesystem::create_directories("Data/Textures");
  std::ofstream f("Data/WeatherSystem/palette.raw", std::ios::binary);
  for (int row = 0; row < 32; ++row)
    for (int c = 0; c < 32; ++c) {
      std::uint32_t v = 0xFF000000u | static_cast<std::uint32_t>(8 * c) * 0x010101u;
      if (row == 3) v = kDark;
      if (row == 4) v = kWater;
      if (row == 5 || row == 7) v = 0xFFFFFFFFu;
      if (row == 6) v = kLantern;
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)};
      f.write(reinterpret_cast<const char*>(bytes), 4);
    }
  std::ofstream d("Data/Textures/village_diffuse.raw", std::ios::binary);
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 14; ++c) {
      const int dr = r - 7, dc = c - 7;
      d.put(static_cast<char>(std::max(0, 255 - 18 * (dr * dr + dc * dc) / 4)));
    }
}

int Luma(std::uint32_t c) { return static_cast<int>((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)); }

class WorldPassTest : public IslandTest {
 protected:
  void SetUp() override {
    IslandTest::SetUp();
    WritePalette();
    TW3DOptions().fog = 1;
    TW3DSky::Open(12.0f, 0.5f);
  }
  void TearDown() override {
    TW3DLantern::DestroyAll();
    TW3DSky::Close();
    TW3DOptions().waterTiling = 0.0f;
    IslandTest::TearDown();
  }
};

TEST_F(WorldPassTest, SkyThroughTheDay) {
  TW3DSkyState& s = TW3DSky::State();
  // Clear day: fog from 400 to 900; a full storm: 15 to 350.
  TW3DSky::SetHour(12.0f);
  TW3DSky::UpdateColours();
  EXPECT_NEAR(TW3DFog().start, 400.0f, 0.5f);
  EXPECT_NEAR(TW3DFog().end, 900.0f, 0.5f);
  s.stormDarkness = 1.0f;
  TW3DSky::UpdateColours();
  EXPECT_NEAR(TW3DFog().start, 15.0f, 0.1f);
  EXPECT_NEAR(TW3DFog().end, 350.0f, 0.5f);
  s.stormDarkness = 0.0f;
  // Noon: the ambient is the palette's grey of column 30 (240), the ramp's
  // upper part blends the dark end toward it, the lantern part toward row 6.
  TW3DSky::UpdateColours();
  EXPECT_EQ(s.ambientColour & 0xFFFFFFu, 0xF0F0F0u);
  const std::uint32_t* ramp = TW3DLandscape::LightRamp();
  for (int k : {48, 100, 255}) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int want = std::min(255, (static_cast<int>(kDark >> shift & 255) * (255 - k) + 240 * k) / 200);
      EXPECT_EQ(static_cast<int>(ramp[k] >> shift & 255), want) << "entry " << k;
    }
  }
  EXPECT_GT(ramp[47] >> 16 & 255, (ramp[47] & 255) + 40);  // the lantern end: warm
  EXPECT_EQ(TW3DWater::Colour(), kWater & 0xFFFFFFu);
  // The sweep: phase 2 at 0:00 and 23:00, 1 at 7:15, 0 from 8.25 to 15.75;
  // the night's ramp darker than the day's.
  int dayLuma = 0, nightLuma = 0;
  for (int step = 0; step <= 48; ++step) {
    const float hour = static_cast<float>(step) * 0.5f;
    TW3DSky::SetHour(hour);
    TW3DSky::UpdateColours();
    if (step == 0 || step == 46) {
      EXPECT_EQ(s.phase, 2.0f) << hour;
      nightLuma = Luma(ramp[200]);
    }
    if (hour >= 8.25f && hour <= 15.75f) {
      EXPECT_EQ(s.phase, 0.0f) << hour;
      dayLuma = Luma(ramp[200]);
      EXPECT_NEAR(TW3DFog().start, 400.0f, 0.5f) << hour;
    }
    EXPECT_GE(TW3DFog().end, TW3DFog().start);
  }
  EXPECT_EQ(s.hour, 0.0f);  // 24 wraps to 0
  EXPECT_EQ(TimeOfDay::GetPhase(7.25f), 1.0f);
  EXPECT_GT(dayLuma, nightLuma + 100);
  TW3DSky::SetHour(-3.0f);
  EXPECT_EQ(s.hour, 21.0f);
  // The sun: clock hours through the sky's hour map.
  struct Sun {
    float clock, height, brightness;
  };
  for (const Sun& sun : {Sun{12.0f, 7500.0f, 255.0f}, Sun{9.0f, 3750.0f, 255.0f}, Sun{6.0f, 0.0f, 255.0f},
                         Sun{4.5f, 0.0f, 127.5f}, Sun{2.0f, 0.0f, 0.0f}, Sun{19.0f, 0.0f, 170.0f}, Sun{22.0f, 0.0f, 0.0f}}) {
    TW3DSky::SetHour(TimeOfDay::GetLight(sun.clock));
    EXPECT_NEAR(TW3DSky::GetSunHeight(), sun.height, 1.0f) << sun.clock;
    EXPECT_NEAR(TW3DSky::SunBrightness(), sun.brightness, 0.5f) << sun.clock;
  }
}

// The sky's images of the neutral land (the others fall back to them), each
// one plain colour: day, dusk and night.
void WriteSkyImages(std::uint16_t day, std::uint16_t dusk, std::uint16_t night) {
  const std::pair<const char*, std::uint16_t> images[3] = {{"day", day}, {"dusk", dusk}, {"night", night}};
  for (const auto& [phase, colour] : images) {
    std::ofstream f(std::string("Data/WeatherSystem/sky_ntrl_") + phase + ".555", std::ios::binary);
    const std::uint32_t head[4] = {0x555, 256, 256, 0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int i = 0; i < 256 * 256; ++i) f.write(reinterpret_cast<const char*>(&colour), 2);
  }
}

TEST_F(WorldPassTest, TheDomeMeshCoversEveryViewAndWithoutItTheSkyFillsTheViewAlike) {
  // The world's own dome shape, written as the world writer writes it.
  meshbuild::WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource("shape sky\n  vault 0 0 0 12000 16\nend\ndefault sky\n", &source, &error))
      << error;
  ASSERT_TRUE(meshbuild::WriteMeshFile("Data/WeatherSystem/sky.t3d", source.shapes.at("sky"), &error)) << error;
  WriteSkyImages(0x7FFF, 0x7FFF, 0x7FFF);  // white
  const auto litPixels = [](bool up) {
    int lit = 0;
    const std::vector<std::uint16_t> px = Pixels();
    // The whole view when looking up, else the half above the horizon; the
    // last column and row are outside the camera's clip rectangle, which the
    // dome's polygons are clipped to and the laid texture is not.
    for (int y = 0; y < (up ? kHeight - 1 : kHeight / 2); ++y)
      for (int x = 0; x < kWidth - 1; ++x) lit += px[static_cast<std::size_t>(y * kWidth + x)] != 0;
    return lit;
  };
  const auto frame = [&](const TW3DVector& eye, const TW3DVector& target, bool up) {
    Look(eye, target);
    EXPECT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    EXPECT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, 0, 1.0F, 0), d3d::D3D_OK);
    TW3DSky::Draw();
    EXPECT_EQ(Dev().EndScene(), d3d::D3D_OK);
    return litPixels(up);
  };
  for (bool withMesh : {true, false}) {
    if (!withMesh) std::filesystem::remove("Data/WeatherSystem/sky.t3d");
    TW3DSky::Close();
    TW3DSky::Open(12.0f, 0.5f);
    TW3DSky::State().sunHidden = 1;
    EXPECT_EQ(TW3DSky::State().skyObject != nullptr, withMesh);
    TW3DSky::Update();
    // Each way round from the land's corners and middle, level and straight up:
    // the sky's white in front of the eye wherever it stands.
    const int whole = (kWidth - 1) * kHeight / 2;
    for (const TW3DVector eye : {TW3DVector{2560, 300, 2560}, TW3DVector{200, 900, 4900}, TW3DVector{5000, 50, 100}}) {
      for (const TW3DVector d : {TW3DVector{1, 0.2f, 0}, TW3DVector{-1, 0.2f, 0}, TW3DVector{0, 0.2f, 1}, TW3DVector{0, 0.2f, -1}})
        EXPECT_EQ(frame(eye, {eye.x + 100 * d.x, eye.y + 100 * d.y, eye.z + 100 * d.z}, false), whole)
            << withMesh << " at " << eye.x << "," << eye.z << " towards " << d.x << "," << d.z;
      EXPECT_EQ(frame(eye, {eye.x + 1, eye.y + 100, eye.z}, true), (kWidth - 1) * (kHeight - 1)) << withMesh << " up";
    }
  }
  TW3DSky::State().sunHidden = 0;
  std::filesystem::remove("Data/WeatherSystem/sky_ntrl_day.555");
  std::filesystem::remove("Data/WeatherSystem/sky_ntrl_dusk.555");
  std::filesystem::remove("Data/WeatherSystem/sky_ntrl_night.555");
}

std::int64_t gMoonDate = 0;
std::int64_t MoonDate() { return gMoonDate; }

TEST_F(WorldPassTest, SunSeenPastTheLandMoonAboveTheEyeAndItsPhaseReadEveryTwoSeconds) {
  TW3DSkyState& s = TW3DSky::State();
  // Over the open sea, the sun and the four points round it all in sight.
  Look({2560, 300, -3000}, {2560, 300, -4000});
  s.sunPosition = {2560, 2000, -9000};
  EXPECT_FLOAT_EQ(TW3DSky::MeasureSunVisibility(), 255.0f);
  // Low on the shore with the sun low behind the island: the three points
  // at the sea's height are behind the land.
  Look({2560, 12, 300}, {2560, 12, 2560});
  s.sunPosition = {2560, 10, 4900};
  EXPECT_LE(TW3DSky::MeasureSunVisibility(), 102.5f);
  // The moon stands over the eye only from 220 units up.
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  s.moonPosition = {0, 0, 0};
  Look({2560, 200, -3000}, {2560, 200, -4000});
  TW3DSky::Draw();
  EXPECT_EQ(s.moonPosition.x, 0.0f);
  Look({2560, 600, -3000}, {2560, 600, -4000});
  TW3DSky::Draw();
  EXPECT_FLOAT_EQ(s.moonPosition.x, 2560.0f + 4000.0f);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
  // The phase: full on the reference day, new fifteen days on; the date is
  // read again only after two seconds of ticks.
  TW3DSky::SetDateSource(&MoonDate);
  gMoonDate = 10962LL * 86400;
  s.clockSeconds = 0;
  int changed = -1;
  const float full = TW3DSky::GetMoonPhaseAngle(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_NEAR(full, 6.2831853f, 1e-4f);
  gMoonDate += 15LL * 86400;
  EXPECT_EQ(TW3DSky::GetMoonPhaseAngle(&changed), full);
  EXPECT_EQ(changed, 0);
  platform::SetMillisecondClockOffsetForTesting(2000);
  EXPECT_NEAR(TW3DSky::GetMoonPhaseAngle(&changed), 3.0917f, 1e-3f);
  EXPECT_EQ(changed, 1);
  platform::SetMillisecondClockOffsetForTesting(0);
  TW3DSky::SetDateSource(nullptr);
}

TEST_F(WorldPassTest, WaterShowsOverTheDeepSeaNotOverLand) {
  TW3DOptions().waterTiling = 0.5f;
  TW3DMaterial* water = TW3DMaterial::Create(1, nullptr);  // the colour alone
  Look({2560, 500, 900}, {2560, 0, 2200});
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  ASSERT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, 0xFFFF00FFu, 1.0F, 0), d3d::D3D_OK);
  TW3DSky::Update();
  TW3DSky::Draw();
  TW3DWater::Draw(water);
  EXPECT_GT(TW3DWater::LastRowCount(), 10);
  TW3DLandscape::DrawVisibleBlocks();
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
  TW3DMaterial::Free(water);
  const std::vector<std::uint16_t> pixels = Pixels();
  // Find a sea pixel (the ray's sea point far from any block) and a land one.
  int seaPixels = 0, landPixels = 0, seaWrong = 0, landWater = 0, blockSea = 0, blockSeaWrong = 0;
  const Rgb want = Widen565(static_cast<std::uint16_t>((kWater >> 19 & 31) << 11 | (kWater >> 10 & 63) << 5 | (kWater >> 3 & 31)));
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) {
      float wx = 0, wz = 0;
      if (!SeaPoint(x, y, &wx, &wz)) continue;
      const Rgb got = Widen565(pixels[y * kWidth + x]);
      const bool isWater = std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8;
      const int cx = static_cast<int>(wx / 10), cz = static_cast<int>(wz / 10);
      const TW3DLandscapeCorner* c = wx >= 0 && wz >= 0 ? TW3DLandscape::CellCorner(cx, cz) : nullptr;
      const float dx = wx - 2560, dz = wz - 2560;
      if (c == nullptr && dx * dx + dz * dz > 1700.0f * 1700.0f && dx * dx + dz * dz < 4000.0f * 4000.0f) {
        ++seaPixels;
        seaWrong += !isWater;
      }
      // The sea inside a block: the land's texture is transparent there.
      if (c != nullptr && (c->flags & TW3DCornerFlags::kAllZero) != 0 && (c + 18)->height == 0 &&
          (c + 1)->height == 0 && (c + 17)->height == 0) {
        ++blockSea;
        blockSeaWrong += !isWater;
      }
      if (c != nullptr && c->height > 40 && (c + 18)->height > 40) {
        ++landPixels;
        landWater += isWater;
      }
    }
  EXPECT_GT(seaPixels, 20);
  EXPECT_GT(landPixels, 20);
  EXPECT_EQ(seaWrong, 0);
  EXPECT_GT(blockSea, 5);
  EXPECT_EQ(blockSeaWrong, 0);
  EXPECT_EQ(landWater, 0);
}

TEST_F(WorldPassTest, StampsAndLanternPoolsAreUndoneAfterTheFrame) {
  Look({2560, 300, 2100}, {2560, 0, 2560});
  TW3DLandscape::PrepareFrame();  // marks the visible blocks
  const TW3DVector lamp{2565, 0, 2565};
  TW3DLantern* node = TW3DLantern::Create(lamp, 1);
  ASSERT_NE(node, nullptr);
  TW3DLandscapeCorner* under = TW3DLandscape::CellCorner(256, 256);
  ASSERT_NE(under, nullptr);
  const std::uint8_t base = under->light2;
  // By day nothing is stamped.
  TW3DSky::SetHour(12.0f);
  TW3DLantern::UpdateAll();
  TW3DRender::StampGround();
  EXPECT_EQ(under->light, base);
  TW3DRender::UnstampGround();
  // At night the pool picks the lantern end of the ramp: brighter than the ground around.
  TW3DSky::SetHour(0.0f);
  TW3DSky::UpdateColours();
  TW3DLantern::UpdateAll();
  EXPECT_EQ(TW3DLantern::NightLevel(), 255.0f);
  static const std::uint8_t kShadow[4 * 4] = {};
  const float at[3] = {2400, 0, 2400};
  static std::uint8_t red[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) red[i * 3] = 200;
  TW3DRender::QueueBillboard(at, kShadow, 4, 0, 1.0f, 2, 0);
  TW3DRender::QueueBillboard(at, red, 4, 0, 1.0f, 1, 0);
  TW3DRender::StampGround();
  EXPECT_LT(under->light, 48);
  const std::uint32_t* ramp = TW3DLandscape::LightRamp();
  EXPECT_GT(Luma(ramp[under->light]), Luma(ramp[base]) + 60);
  TW3DLandscapeCorner* stamped = TW3DLandscape::CellCorner(241, 241);
  ASSERT_NE(stamped, nullptr);
  EXPECT_EQ(stamped->light, 48);  // a light stamp of 0 at full strength stops at 48
  EXPECT_GT(stamped->red, 0);
  TW3DRender::UnstampGround();
  EXPECT_EQ(TW3DRender::GroundStampCount(), 0);
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n) {
    const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    for (const TW3DLandscapeCorner& c : b->corners) {
      ASSERT_EQ(c.light, c.light2) << "block " << n;
      ASSERT_EQ(c.red | c.green | c.blue, 0) << "block " << n;
    }
  }
}

// Whether every corner of the land holds no colour and its light as the land
// gives it: what a frame's clear of the stamps leaves.
std::string FirstUncleared() {
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n) {
    const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    for (int i = 0; i < 17 * 17; ++i) {
      const TW3DLandscapeCorner& c = b->corners[i];
      if (c.light != c.light2 || (c.red | c.green | c.blue) != 0)
        return "block " + std::to_string(n) + " corner " + std::to_string(i);
    }
  }
  return "";
}

// The lanterns' squares are cleared after a frame only when they may hold
// something the clear takes away; by day, with nothing new, the clear is
// skipped. Each change that leaves a square to clear is followed by a frame
// by day, after which the whole land must be clear as an unskipped clear
// leaves it.
TEST_F(WorldPassTest, TheLanternSquaresAreClearedAgainAfterAStampANewLanternOrANewLand) {
  Look({2560, 300, 2100}, {2560, 0, 2560});
  TW3DLandscape::PrepareFrame();
  auto frame = [](float hour) {
    TW3DSky::SetHour(hour);
    TW3DSky::UpdateColours();
    TW3DLantern::UpdateAll();
    TW3DRender::StampGround();
    TW3DRender::UnstampGround();
  };
  ASSERT_NE(TW3DLantern::Create(TW3DVector{2565, 0, 2565}, 1), nullptr);
  frame(12.0f);
  ASSERT_EQ(FirstUncleared(), "");
  // A corner of a lantern's square (cells from the lantern less 50, over 10).
  auto colour = [](int x, int z) {
    TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(x, z);
    ASSERT_NE(c, nullptr);
    c->red = 90;
    c->light = static_cast<std::uint8_t>(c->light2 / 2);
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a lantern is made over ground that holds colour (as a land image may give it)",
       [&] {
         colour(300, 260);
         ASSERT_NE(TW3DLantern::Create(TW3DVector{3025, 0, 2625}, 1), nullptr);
       }},
      {"the lanterns stamp their pools by night", [&] { frame(0.0f); }},
      {"the land under a lantern is written anew",
       [&] {
         colour(255, 255);
         TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(200, 200);
         ASSERT_NE(c, nullptr);
         TW3DLandscape::SetCornerHeight(200, 200, c->height);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    frame(12.0f);
    EXPECT_EQ(FirstUncleared(), "");
  }
}

}  // namespace
}  // namespace islandtest

namespace islandtest {
namespace {

TEST_F(IslandTest, GroundStampQueueLimitsAndClipping) {
  Look({2560, 300, 2100}, {2560, 0, 2560});
  TW3DLandscape::PrepareFrame();
  static const std::uint8_t kDark[4 * 4] = {};
  // Alpha is clamped to 0..255; the 201st stamp of a frame is ignored.
  const float at[3] = {2400, 0, 2400};
  TW3DRender::QueueBillboard(at, kDark, 4, 0, 1.5f, 2, 0);
  TW3DRender::QueueBillboard(at, kDark, 4, 0, -1.0f, 2, 0);
  for (int i = 2; i < 205; ++i) TW3DRender::QueueBillboard(at, kDark, 4, 0, 0.5f, 2, 0);
  EXPECT_EQ(TW3DRender::GroundStampCount(), TW3DRender::kMaxGroundStamps);
  TW3DRender::UnstampGround();
  // A square wholly off the map touches no corner; one over the edge is cut.
  const float off[3] = {-500, 0, 2400};
  TW3DRender::QueueBillboard(off, kDark, 4, 0, 1.0f, 2, 0);
  TW3DRender::StampGround();
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
    for (const TW3DLandscapeCorner& c : TW3DLandscape::GetBlock(n)->corners) ASSERT_EQ(c.light, c.light2);
  TW3DRender::UnstampGround();
}

}  // namespace
}  // namespace islandtest
