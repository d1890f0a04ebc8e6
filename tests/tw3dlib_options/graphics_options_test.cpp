// Detail presets and custom values read from a private registry file.
#include "tw3dlib/options/graphics_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/twlog/tw_registry.h"
#include "platform/win/registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/options/settings.h"

using testsupport::TempDir;

namespace {

// A second key beside kZVSetupKey, so the custom-level test can tell which switches are read from
// the key handed in and which from the setup key.
constexpr char kCustomKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\Custom";

// Every switch as one comparable row.
struct Switches {
  // The order of these fields is a contract: Read() and the kPresets rows fill them by position.
  // The sixteen ints share one type, so two swapped entries would still compile. They are ints,
  // not bools, because some switches hold more than 0 and 1, such as a rain splash of 8.
  float lod, water, boost;
  int bump, clouds, cloudShadows, landRef, refl, lightmaps, glows, volume, people, rain, fog, weather, light,
      singleLayer, shadowsOnObjects, lowTexture;
};

// Copies the live options by value, so the row compared stays the same even if the options change
// afterwards.
Switches Read() {
  const TW3DGraphicsOptions& o = TW3DOptions();
  return {o.levelOfDetail,      o.waterTiling,      o.lightBoost,   o.useSmallBump,      o.clouds,
          o.cloudShadows,       o.landRef,          o.citadelReflections, o.citadelLightmaps, o.citadelGlows,
          o.citadelVolumeLight, o.citadelPeople,    o.rainSplash,   o.fog,               o.weather,
          o.light,              o.singleLayerLand,  o.shadowsOnObjects, o.lowTexture};
}

// The trace puts the caller's label on each failure below, and EXPECT rather than ASSERT lets one
// run report all the switches that differ.
void ExpectSwitches(const Switches& want, const std::string& what) {
  SCOPED_TRACE(what);
  const Switches got = Read();
  EXPECT_FLOAT_EQ(got.lod, want.lod);
  EXPECT_FLOAT_EQ(got.water, want.water);
  EXPECT_FLOAT_EQ(got.boost, want.boost);
  EXPECT_EQ(got.bump, want.bump);
  EXPECT_EQ(got.clouds, want.clouds);
  EXPECT_EQ(got.cloudShadows, want.cloudShadows);
  EXPECT_EQ(got.landRef, want.landRef);
  EXPECT_EQ(got.refl, want.refl);
  EXPECT_EQ(got.lightmaps, want.lightmaps);
  EXPECT_EQ(got.glows, want.glows);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.people, want.people);
  EXPECT_EQ(got.rain, want.rain);
  EXPECT_EQ(got.fog, want.fog);
  EXPECT_EQ(got.weather, want.weather);
  EXPECT_EQ(got.light, want.light);
  EXPECT_EQ(got.singleLayer, want.singleLayer);
  EXPECT_EQ(got.shadowsOnObjects, want.shadowsOnObjects);
  EXPECT_EQ(got.lowTexture, want.lowTexture);
}

// The preset columns as engine values: lod, water, boost, bump, clouds, cloud
// shadows, land reflection, the five temple switches, rain, fog, weather,
// light, single-layer land, shadows on objects, low textures.
const Switches kPresets[7] = {
    {0.2F, 0.0F, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
    {0.3F, 0.2F, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0.4F, 0.4F, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 3, 0, 0, 1, 0, 0, 0},
    {0.5F, 0.6F, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 5, 1, 1, 1, 0, 1, 0},
    {0.5F, 0.8F, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 1, 1, 1, 0, 1, 0},
    {0.5F, 0.5F, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 1, 1, 1, 0, 1, 0},
    {0.5F, 1.0F, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 1, 1, 1, 0, 1, 0},
};

// The options, the started flag, the bump hook and the registry path are global and outlive a
// test, so the fixture resets them around each one.
class GraphicsOptionsTest : public ::testing::Test {
 protected:
  // The store path is set first, so that the writes of a test land in its own directory. gtest
  // builds a new fixture object per test, which renews dir_, but calls_ is static and has to be
  // cleared by hand.
  void SetUp() override {
    platform::RegistrySetStorePath(dir_.File("registry"));
    TWRegistrySetCurrentKey(0);
    TW3DOptions() = TW3DGraphicsOptions{};
    TW3DRender::SetStarted(0);
    calls_.clear();
    SetSmallBumpHook(&RecordBump);
  }
  void TearDown() override {
    SetSmallBumpHook(nullptr);
    TW3DRender::SetStarted(0);
    platform::RegistrySetStorePath("");
  }
  // ASSERT in a helper leaves only the helper: a failed write marks the test as failed, but its
  // remaining lines still run.
  static void Put(const char* key, const char* name, std::uint32_t v) {
    ASSERT_EQ(RegistrySetULong(key, name, v), TW_OK);
  }
  // Needed beside Put because the stored type matters: "WaterTiling" and "LightBoost" are read as
  // doubles, and a DWORD under such a name is ignored.
  static void PutDouble(const char* key, const char* name, double v) {
    ASSERT_EQ(RegistrySetDouble(key, name, v), TW_OK);
  }
  // Static, so that its address is a plain function pointer without an object; calls_ must be
  // static for the same reason. It records the hook's argument: 1 to load, 0 to release.
  static void RecordBump(int load) { calls_.push_back(load); }

  TempDir dir_;
  static std::vector<int> calls_;
};
std::vector<int> GraphicsOptionsTest::calls_;

// The levels run one after another without a reset, so each must overwrite what the one before
// left. Level 6 is accepted although the maximum reads 5: that maximum does not cap the level.
TEST_F(GraphicsOptionsTest, EveryLevelGivesItsPresetColumnWithAnEmptyRegistry) {
  for (int level = 0; level < 7; ++level) {
    SetDetailLevel(kZVSetupKey, 0, level);
    EXPECT_EQ(TW3DOptions().detailLevel, level);
    EXPECT_EQ(TW3DOptions().maxDetailLevel, 5);
    ExpectSwitches(kPresets[level], "level " + std::to_string(level));
  }
  // Level 0: one-layer land and low textures; level 1 keeps low textures on
  // multi-layer land.
  SetDetailLevel(kZVSetupKey, 0, 0);
  EXPECT_EQ(TW3DOptions().singleLayerLand, 1);
  EXPECT_EQ(TW3DOptions().lowTexture, 1);
  SetDetailLevel(kZVSetupKey, 0, 1);
  EXPECT_EQ(TW3DOptions().singleLayerLand, 0);
  EXPECT_EQ(TW3DOptions().lowTexture, 1);
}

// "LevelOfDetail" is stored in ten-thousandths: 2500 gives 0.25. The glows, volume light and
// people are not written here, so they keep the 1 of preset 5.
TEST_F(GraphicsOptionsTest, CustomLevelReadsItsKeyAndTheSetupKey) {
  Put(kCustomKey, "LevelOfDetail", 2500);
  Put(kCustomKey, "UseSmallBump", 0);
  Put(kCustomKey, "Clouds", 0);
  Put(kCustomKey, "CloudShadows", 7);  // kept as it is
  PutDouble(kCustomKey, "WaterTiling", 3.5);  // the factor itself: not scaled
  Put(kCustomKey, "LandRef", 0);
  Put(kCustomKey, "CitadelReflections", 300);  // any non-zero value is 1
  Put(kCustomKey, "CitadelLightmaps", 0);
  Put(kCustomKey, "RainSplash", 2);
  PutDouble(kCustomKey, "LightBoost", 0.25);
  Put(kCustomKey, "Weather", 0);
  Put(kCustomKey, "Light", 0);
  Put(kCustomKey, "FixeLand", 0);  // inverted: single layer
  Put(kCustomKey, "ShadowsOnObjects", 0);
  // These three come from the setup key only.
  Put(kCustomKey, "Fog", 1);
  // A decoy, like the "Fog" above it: were it read from this key, lowTexture would end as 0
  // instead of the expected 1.
  Put(kCustomKey, "UseHighTexture", 1);
  Put(kZVSetupKey, "Fog", 0);
  Put(kZVSetupKey, "UseHighTexture", 0);  // inverted: low textures
  // Without this value the maximum would be 5, so the 6 below shows that it is read from the key
  // handed in.
  Put(kCustomKey, "maxdetailidx", 6);

  SetDetailLevel(kCustomKey, 0, 5);
  EXPECT_EQ(TW3DOptions().maxDetailLevel, 6);
  ExpectSwitches({0.25F, 3.5F, 0.25F, 0, 0, 7, 0, 1, 0, 1, 1, 1, 2, 0, 0, 0, 1, 0, 1}, "custom");
}

TEST_F(GraphicsOptionsTest, MissingAndWrongTypedValuesKeepThePresets) {
  // Preset 5 has clouds on, so converting this text to 0 would show up as a difference.
  ASSERT_EQ(RegistrySetString(kZVSetupKey, "Clouds", "0"), TW_OK);  // a text is no number
  Put(kZVSetupKey, "WaterTiling", 9);                               // a DWORD is no double
  SetDetailLevel(kZVSetupKey, 0, 5);
  ExpectSwitches(kPresets[5], "wrong types");

  // A missing "LevelOfDetail" counts as 5000 whatever stood before.
  SetDetailLevel(kZVSetupKey, 0, 2);
  ASSERT_FLOAT_EQ(TW3DOptions().levelOfDetail, 0.4F);
  // Called directly because SetDetailLevel at level 2 leaves the preset's 0.4 alone; the read
  // itself puts 5000 / 10000 = 0.5 in its place.
  ReadCustomGraphicsOptions(kZVSetupKey, 0);
  EXPECT_FLOAT_EQ(TW3DOptions().levelOfDetail, 0.5F);
  EXPECT_FLOAT_EQ(TW3DOptions().waterTiling, 0.4F);  // the others stand
}

// The later value wins when both are present. With {1, 0}, "FixeLand" gives 0 and the multi-layer
// value then turns it to 1; with {0, 1} it goes from 1 to 0.
TEST_F(GraphicsOptionsTest, UseMultiLayerOnLandscapeIsReadAfterFixeLand) {
  struct Case {
    int fixeLand, multiLayer;  // -1: absent
    int singleLayer;
  };
  const Case cases[] = {{-1, -1, 0}, {1, 0, 1}, {0, -1, 1}, {0, 1, 0}, {1, -1, 0}};
  for (const Case& c : cases) {
    // The registry keeps its values between cases, so both are deleted first; otherwise -1 would
    // not mean absent.
    platform::RegistryDeleteValue(platform::RegRoot::CurrentUser, kZVSetupKey, "FixeLand");
    platform::RegistryDeleteValue(platform::RegRoot::CurrentUser, kZVSetupKey, "UseMultiLayerOnLandscape");
    if (c.fixeLand >= 0) Put(kZVSetupKey, "FixeLand", c.fixeLand);
    if (c.multiLayer >= 0) Put(kZVSetupKey, "UseMultiLayerOnLandscape", c.multiLayer);
    SetDetailLevel(kZVSetupKey, 0, 5);
    EXPECT_EQ(TW3DOptions().singleLayerLand, c.singleLayer) << c.fixeLand << " " << c.multiLayer;
  }
}

// The marks 41 to 45 occur in no preset and not in the registry values above, so finding them
// again proves that neither step wrote these switches.
TEST_F(GraphicsOptionsTest, SkipKeepsTheLastSixSwitches) {
  Put(kZVSetupKey, "Weather", 1);
  Put(kZVSetupKey, "Light", 1);
  Put(kZVSetupKey, "FixeLand", 0);
  Put(kZVSetupKey, "ShadowsOnObjects", 1);
  Put(kZVSetupKey, "UseHighTexture", 0);
  Put(kZVSetupKey, "UseMultiLayerOnLandscape", 0);
  Put(kZVSetupKey, "Fog", 0);
  for (int level : {0, 5}) {
    TW3DGraphicsOptions& o = TW3DOptions();
    o.weather = 41;
    o.light = 42;
    o.singleLayerLand = 43;
    o.shadowsOnObjects = 44;
    o.lowTexture = 45;
    SetDetailLevel(kZVSetupKey, 1, level);
    EXPECT_EQ(o.weather, 41);
    EXPECT_EQ(o.light, 42);
    EXPECT_EQ(o.singleLayerLand, 43);
    EXPECT_EQ(o.shadowsOnObjects, 44);
    EXPECT_EQ(o.lowTexture, 45);
    EXPECT_EQ(o.clouds, kPresets[level].clouds);  // the first group is applied
  }
  // The last pass was level 5, whose preset has fog on, so this 0 can only come from the registry.
  EXPECT_EQ(TW3DOptions().fog, 0);  // read before the skip
}

// Both ends are clamped, 9 to 6 and -1 to 0, and the stored maximum of 99 becomes 6. The capture
// has to exist before the first call to catch its message.
TEST_F(GraphicsOptionsTest, OutOfRangeLevelsAreClamped) {
  Put(kZVSetupKey, "maxdetailidx", 99);
  testsupport::DebugCapture capture;
  SetDetailLevel(kZVSetupKey, 0, 9);
  EXPECT_EQ(TW3DOptions().maxDetailLevel, 6);
  EXPECT_EQ(TW3DOptions().detailLevel, 6);
  ExpectSwitches(kPresets[6], "level 9");
  SetDetailLevel(kZVSetupKey, 0, -1);
  EXPECT_EQ(TW3DOptions().detailLevel, 0);
  EXPECT_NE(capture.Text().find("SetDetailLevel: level 9 out of range"), std::string::npos);
  EXPECT_NE(capture.Text().find("level -1 out of range"), std::string::npos);
}

// The option is stored whether or not the renderer runs; only the hook call depends on it. At
// level 3 the stored "UseSmallBump" of 0 is not applied, so the hook sees a single 1, while level
// 5 applies the registry over its preset.
TEST_F(GraphicsOptionsTest, SmallBumpTextureFollowsTheSwitchOnlyWhileTheRendererRuns) {
  Put(kZVSetupKey, "UseSmallBump", 0);
  SetDetailLevel(kZVSetupKey, 0, 5);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(TW3DOptions().useSmallBump, 0);

  TW3DRender::SetStarted(1);
  SetDetailLevel(kZVSetupKey, 0, 5);  // preset 1 loads, then the custom 0 releases
  EXPECT_EQ(calls_, (std::vector<int>{1, 0}));
  calls_.clear();
  SetDetailLevel(kZVSetupKey, 0, 3);
  EXPECT_EQ(calls_, (std::vector<int>{1}));
  EXPECT_EQ(TW3DOptions().useSmallBump, 1);
}

}  // namespace
