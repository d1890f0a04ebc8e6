// The engine setters, the wireframe state on a real device, and the screen
// fade colour and quad.
#include "tw3dlib/options/settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform_d3d/d3d_fixture.h"
#include "tw3dlib/render/render_states.h"

namespace {

// Everything a setter may touch.
struct State {
  // All eight values are read through public getters, so a setter that disturbs a neighbour shows
  // up as a second changed name.
  std::int32_t tnl, vram, wire, singleLayer, smallBump;
  float shadowDistance;
  std::string landscape;
  std::uint32_t fade;
};

// The braces fill State by position, so the getters must stay in the order of its members. The
// landscape name is copied into a std::string, so a later SetLandscapeFile cannot alter a snapshot
// already taken.
State Snapshot() {
  return {TW3DSettings::HardwareTnL(),     TW3DSettings::MaxVRAM(),      TW3DRender::FillModeWire(),
          TW3DOptions().singleLayerLand,   TW3DOptions().useSmallBump,   TW3DSettings::ShadowDistance(),
          TW3DSettings::LandscapeFile(),   TW3DRender::ScreenFadeColour()};
}

// Compares two snapshots field by field and returns the names that differ, in a fixed order. An
// empty result means that the setter had no visible effect, which fails a case just as two names
// do.
std::vector<std::string> Changed(const State& a, const State& b) {
  std::vector<std::string> names;
  if (a.tnl != b.tnl) names.push_back("tnl");
  if (a.vram != b.vram) names.push_back("vram");
  if (a.wire != b.wire) names.push_back("wire");
  if (a.singleLayer != b.singleLayer) names.push_back("singleLayer");
  if (a.smallBump != b.smallBump) names.push_back("smallBump");
  // Bits are compared instead of values, so a NaN equals itself and 0.0 differs from -0.0.
  if (std::bit_cast<std::uint32_t>(a.shadowDistance) != std::bit_cast<std::uint32_t>(b.shadowDistance))
    names.push_back("shadowDistance");
  if (a.landscape != b.landscape) names.push_back("landscape");
  if (a.fade != b.fade) names.push_back("fade");
  return names;
}

// Runs first in this program, before any setter.
TEST(SettingsTest, StartValues) {
  EXPECT_EQ(TW3DSettings::HardwareTnL(), 1);
  EXPECT_EQ(TW3DSettings::MaxVRAM(), 256 * 1024 * 1024);
  EXPECT_EQ(TW3DRender::FillModeWire(), 0);
  EXPECT_FLOAT_EQ(TW3DSettings::ShadowDistance(), 700.0F);
  EXPECT_EQ(TW3DOptions().useSmallBump, 1);
  EXPECT_STREQ(TW3DSettings::LandscapeFile(), "");
  // An alpha of 0 in the top byte also means that no fade is running.
  EXPECT_EQ(TW3DRender::ScreenFadeColour(), 0u);
  EXPECT_EQ(TW3DRender::IsStarted(), 0);
}

TEST(SettingsTest, EachSetterChangesExactlyItsValue) {
  // With no device attached the wireframe setter can only store its flag, which the last check of
  // this test relies on.
  ASSERT_EQ(TW3DRender::Device(), nullptr);
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> holds;
  };
  // The cases run in this order on shared engine state, and each must set something other than
  // what the one before left behind. HardwareTnL goes 1, 0, 7 and the wireframe flag 0, 5, 0; a
  // repeated value would give an empty list of changes and fail.
  const std::vector<Case> cases = {
      {"tnl", [] { TW3DSettings::SetHardwareTnL(0); }, [] { return TW3DSettings::HardwareTnL() == 0; }},
      {"tnl", [] { TW3DSetD3DSetup(7); }, [] { return TW3DSettings::HardwareTnL() == 7; }},
      {"vram", [] { TW3DSettings::SetMaxVRAM(12345678); }, [] { return TW3DSettings::MaxVRAM() == 12345678; }},
      {"vram", [] { TW3DSetVramMemory(-3); }, [] { return TW3DSettings::MaxVRAM() == -3; }},
      {"wire", [] { TW3DSettings::SetWireframe(5); }, [] { return TW3DRender::FillModeWire() == 5; }},
      {"wire", [] { TW3DSetWireframe(0); }, [] { return TW3DRender::FillModeWire() == 0; }},
      {"singleLayer", [] { TW3DSettings::SetFixeLand(3); }, [] { return TW3DOptions().singleLayerLand == 3; }},
      {"singleLayer", [] { TW3DSetUseLowTexture(0); }, [] { return TW3DOptions().singleLayerLand == 0; }},
      {"smallBump", [] { TW3DSettings::SetSmallBump(0); }, [] { return TW3DOptions().useSmallBump == 0; }},
      {"smallBump", [] { TW3DSetUseSmallBump(9); }, [] { return TW3DOptions().useSmallBump == 9; }},
      {"shadowDistance", [] { TW3DSettings::SetShadowDistance(std::bit_cast<std::int32_t>(123.5F)); },
       [] { return TW3DSettings::ShadowDistance() == 123.5F; }},
      {"shadowDistance", [] { TW3DSetVanishDistSquared(490000.0F); },
       [] { return TW3DSettings::ShadowDistance() == 490000.0F; }},
      {"landscape", [] { TW3DSettings::SetLandscapeFile("Data\\Landscape\\Land1.lnd"); },
       [] { return std::string(TW3DSettings::LandscapeFile()) == "Data\\Landscape\\Land1.lnd"; }},
      {"landscape", [] { TW3DSetMountainName("Other.lnd"); },
       [] { return std::string(TW3DSettings::LandscapeFile()) == "Other.lnd"; }},
      {"fade", [] { TW3DRender::SetScreenFade(0x80000000u); },
       [] { return TW3DRender::ScreenFadeColour() == 0x80000000u; }},
  };
  for (const Case& c : cases) {
    const State before = Snapshot();
    c.set();
    EXPECT_TRUE(c.holds()) << c.name;
    // The whole list is compared, so the test fails both when the named value stays the same and
    // when another one moves with it.
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{c.name}) << c.name;
  }
  // Without a device the wireframe switch is only remembered.
  EXPECT_EQ(TW3DRender::CachedRenderState(platform::d3d::RS_FILLMODE), -1);
}

// A name of 1500 characters comes back as its first 1024; the rest is cut off without an error. A
// null name is accepted too and reads back as an empty string, not as a null pointer.
TEST(SettingsTest, LandscapeFileKeepsAtMost1024Characters) {
  const std::string longName(1500, 'x');
  TW3DSettings::SetLandscapeFile(longName.c_str());
  EXPECT_EQ(std::string(TW3DSettings::LandscapeFile()), longName.substr(0, 1024));
  TW3DSettings::SetLandscapeFile(nullptr);
  EXPECT_STREQ(TW3DSettings::LandscapeFile(), "");
}

TEST(SettingsTest, FadeIsActiveOnlyWithAlpha) {
  // Only the top byte decides: 0x00FFFFFF is white with alpha 0 and does not fade, while
  // 0x01000000 is black with alpha 1 and does.
  const struct {
    std::uint32_t colour;
    bool active;
  } cases[] = {{0x00000000u, false}, {0x00FFFFFFu, false}, {0x01000000u, true}, {0xFF102030u, true}};
  for (const auto& c : cases) {
    TW3DRender::SetScreenFade(c.colour);
    EXPECT_EQ(TW3DRender::IsScreenFading(), c.active) << std::hex << c.colour;
  }
  // The fade colour is engine-wide, so it is put back to 0 for whatever runs next.
  TW3DRender::SetScreenFade(0);
}

TEST(SettingsTest, FadeQuadSpansThePictureBetweenTheBars) {
  const struct {
    int letterbox;
    // On a picture 480 high a bar of 60 gives 60 - 1 = 59 and 480 - 60 = 420. A bar of 1 gives 0
    // and 479, the same quad as no bar at all.
    float top, bottom;
  } cases[] = {{0, 0.0F, 479.0F}, {1, 0.0F, 479.0F}, {60, 59.0F, 420.0F}};
  for (const auto& c : cases) {
    platform::d3d::TLVertex v[4];
    std::uint16_t idx[6];
    TW3DRender::BuildScreenFadeQuad(640, 480, c.letterbox, 0x80112233u, v, idx);
    SCOPED_TRACE(c.letterbox);
    // Corners run from the top left through top right and bottom right to bottom left, as x, y, u,
    // v. The right edge is 640 - 1 = 639.
    const float want[4][4] = {{0, c.top, 0, 0}, {639, c.top, 1, 0}, {639, c.bottom, 1, 1}, {0, c.bottom, 0, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, want[i][0]);
      EXPECT_EQ(v[i].y, want[i][1]);
      EXPECT_EQ(v[i].u, want[i][2]);
      EXPECT_EQ(v[i].v, want[i][3]);
      EXPECT_EQ(v[i].z, 0.0F);
      EXPECT_EQ(v[i].rhw, 1.0F);
      EXPECT_EQ(v[i].diffuse, 0x80112233u);
      EXPECT_EQ(v[i].specular, 0u);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(std::vector<std::uint16_t>(idx, idx + 6), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  }
}

class WireframeDeviceTest : public d3dtest::DeviceTest {
 protected:
  // The renderer lets go of the device before the base fixture tears down, so it is not left with
  // a pointer to a device that has gone.
  void TearDown() override {
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }
  // Asks the device itself and not the render state cache, so it proves what really arrived there.
  std::uint32_t FillMode() {
    std::uint32_t v = 0;
    EXPECT_EQ(device_->GetRenderState(platform::d3d::RS_FILLMODE, &v), platform::d3d::D3D_OK);
    return v;
  }
};

TEST_F(WireframeDeviceTest, TheSwitchReachesTheDeviceWhenThereIsOne) {
  TW3DSettings::SetWireframe(1);  // before the device: remembered only
  TW3DRender::SetDevice(device_.get());
  // 3 is the solid fill mode and 2 is wireframe. Attaching a device does not apply the remembered
  // flag.
  EXPECT_EQ(FillMode(), 3u);

  // The flag is already 1 here, so the setter must send the state even when its own value does not
  // change.
  TW3DSettings::SetWireframe(1);
  EXPECT_EQ(FillMode(), 2u);
  EXPECT_EQ(TW3DRender::CachedRenderState(platform::d3d::RS_FILLMODE), 2);
  TW3DSettings::SetWireframe(0);
  EXPECT_EQ(FillMode(), 3u);
  EXPECT_EQ(TW3DRender::CachedRenderState(platform::d3d::RS_FILLMODE), 3);
  EXPECT_EQ(TW3DRender::FillModeWire(), 0);
}

}  // namespace
