// The ambient sound map on a laid-out land: which atmospheres sound by place
// (open sea, a shore, countryside by day and by night, high above, in rain
// and wind), the factors at their edges, and the sound surface under a point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/help/soundmap.h"

namespace {

// A land of cells whose kind a rule gives, flat at height 0.
class Land final : public SoundMapLand {
 public:
  int32_t KindAtCell(int32_t x, int32_t z) override { return kind(x, z); }
  float GroundHeight(float, float) override { return 0.0f; }
  void Weather(const TW3DVector&, int32_t* r, int32_t* s, int32_t* wx, int32_t* wz) override {
    *r = rain;
    *s = snow;
    *wx = windX;
    *wz = 0;
  }
  float Darkness() override { return darkness; }

  std::function<int32_t(int32_t, int32_t)> kind = [](int32_t, int32_t) { return kAtmosSea; };
  int32_t rain = 0, snow = 0, windX = 0;
  float darkness = 1.0f;
};

// The camera at world (x, height, z).
TW3DVector At(float x, float y, float z) { return TW3DVector{x, y, z}; }

TEST(SoundMap, TheLevelsByPlace) {
  struct Case {
    const char* what;
    std::function<int32_t(int32_t, int32_t)> kind;
    TW3DVector camera;
    int32_t rain, snow, windX;
    float darkness;
    // Expected levels: sea, coastal, countryside, stratosphere, night, rain, wind.
    float sea, coastal, country, strata, night, rainLevel, wind;
  };
  const auto sea = [](int32_t, int32_t) { return kAtmosSea; };
  // Land (countryside) west of x cell 250, sea east of it, a shore cell column at 250.
  const auto shore = [](int32_t x, int32_t) {
    return x < 250 ? kAtmosCountryside : x == 250 ? kAtmosCoastal : kAtmosSea;
  };
  const auto country = [](int32_t, int32_t) { return kAtmosCountryside; };
  const Case cases[] = {
      {"open sea: only the sea, no night though it is dark", sea, At(2500, 20, 2500), 0, 0, 0, 2.0f, 1, 0, 0, 0, 0, 0, 0},
      {"on the shore: the coast full, the sea held back by it", shore, At(2505, 20, 2500), 0, 0, 0, 1.0f, 0, 1, 1, 0,
       0, 0, 0},
      {"countryside by day", country, At(1000, 20, 1000), 0, 0, 0, 1.0f, 0, 0, 1, 0, 0, 0, 0},
      {"countryside by night: the night instead", country, At(1000, 20, 1000), 0, 0, 0, 2.0f, 0, 0, 0, 0, 1, 0, 0},
      {"high above: the land ambiences silent, the stratosphere at its peak", country, At(1000, 700, 1000), 0, 0, 0,
       1.0f, 0, 0, 0, 1, 0, 0, 0},
      {"half way up the land's height band", country, At(1000, 180, 1000), 0, 0, 0, 1.0f, 0, 0, 0.5f, 0, 0, 0, 0},
      {"snow 30 and rain 50: fair weather gone, rain full", country, At(1000, 20, 1000), 50, 30, 0, 1.0f, 0, 0, 0, 0,
       0, 1, 0},
      {"light rain", country, At(1000, 20, 1000), 25, 0, 0, 1.0f, 0, 0, 0.5f, 0, 0, 0.5f, 0},
      {"a strong wind", country, At(1000, 20, 1000), 0, 0, 60, 1.0f, 0, 0, 1, 0, 0, 0, 1},
      {"a breeze of 30: half", country, At(1000, 20, 1000), 0, 0, 30, 1.0f, 0, 0, 1, 0, 0, 0, 0.5f},
  };
  for (const Case& c : cases) {
    Land land;
    land.kind = c.kind;
    land.rain = c.rain;
    land.snow = c.snow;
    land.windX = c.windX;
    land.darkness = c.darkness;
    GSoundMap map;
    map.Process(c.camera, land);
    EXPECT_NEAR(map.Level(kAtmosSea), c.sea, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosCoastal), c.coastal, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosCountryside), c.country, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosStratosphere), c.strata, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosNight), c.night, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosRain), c.rainLevel, 1e-4f) << c.what;
    EXPECT_NEAR(map.Level(kAtmosWind), c.wind, 1e-4f) << c.what;
    EXPECT_EQ(map.Level(kAtmosNone), 0.0f) << c.what;
  }
}

TEST(SoundMap, SamplingCountsAndTheDistanceFactorsEdges) {
  Land land;
  // A lake cell exactly 20 units (the inner distance) east of the camera's cell centre.
  land.kind = [](int32_t x, int32_t z) { return x == 102 && z == 100 ? kAtmosStillWater : kAtmosCountryside; };
  GSoundMap map;
  map.Process(At(1005, 20, 1005), land);
  EXPECT_FLOAT_EQ(map.NearestDistance(kAtmosStillWater), 20.0f);
  EXPECT_FLOAT_EQ(map.DistanceFactor(kAtmosStillWater), 1.0f) << "at the inner distance: full";
  EXPECT_EQ(map.Record(kAtmosStillWater).count, 1);
  EXPECT_EQ(map.Record(kAtmosStillWater).x, 1025);
  // 15 cells each way: 31 x 31 sampled, none of type 0.
  EXPECT_EQ(map.SampledCount(), 31 * 31);
  EXPECT_FLOAT_EQ(map.TypeFraction(kAtmosStillWater), 1.0f / (31 * 31));
  // Farther: the factor falls linearly to 0 at the outer distance.
  land.kind = [](int32_t x, int32_t z) { return x == 109 && z == 100 ? kAtmosStillWater : kAtmosCountryside; };
  map.Process(At(1005, 20, 1005), land);
  EXPECT_NEAR(map.DistanceFactor(kAtmosStillWater), 1.0f - (90.0f - 20.0f) / 130.0f, 1e-5f);
  // At the map's corner the rectangle is clipped.
  map.Process(At(5, 20, 5), land);
  EXPECT_EQ(map.SampledCount(), 16 * 16);
}

TEST(SoundMap, TheSurfaceUnderAPoint) {
  struct Case {
    bool onMap, land;
    int32_t set;
    int32_t surface;
  };
  for (const Case& c : {Case{false, true, 1, kSurfaceDeepWater}, Case{true, false, 1, kSurfaceShallowWater},
                        Case{true, true, 5, kSurfaceSnow}, Case{true, true, 0, kSurfaceHard},
                        Case{true, true, 9, kSurfaceHard}, Case{true, true, 8, kSurfaceLooseFoliage}})
    EXPECT_EQ(AmbientSoundType(c.onMap, c.land, c.set), c.surface);
  EXPECT_STREQ(SoundSurfaceName(kSurfaceMud), "SOUND SURFACE TYPE MUD");
  EXPECT_STREQ(SoundSurfaceName(42), "SOUND SURFACE TYPE LAST");
}

}  // namespace

namespace {

// The sound's balance record: read whole when it makes sense, the built-in
// values (and no word) when empty, the built-in values and the refused value
// named when it does not make sense.
TEST(SoundBalance, TheRecordIsReadOrRefusedWhole) {
  // 0 fair weather, 1 rain, 2 inner, 3 outer, 5 low, 6 high, 7..9 high air,
  // 10 town wide, 11 town near.
  const float good[GSoundInfo::kValueCount] = {40, 30, 25, 160, 0, 70, 310, 450, 750, 1300, 500, 250, 0, 0, 0};
  struct Case {
    const char* what;
    int32_t value;  // the value changed (-1: none)
    float to;
    const char* named;  // in the refusal; null: read
  };
  const Case cases[] = {
      {"a sound record", -1, 0.0f, nullptr},
      {"the near range equal to the wide one", 11, 500.0f, nullptr},
      {"a near range of 0", 11, 0.0f, "town music ranges"},
      {"a near range past the wide one", 11, 600.0f, "town music ranges"},
      {"a wide range that is not a number", 10, std::nanf(""), "not a number"},
      {"a fair-weather threshold over 100", 0, 101.0f, "fair-weather"},
      {"a rain divisor of 0", 1, 0.0f, "rain divisor"},
      {"an outer distance inside the inner one", 3, 20.0f, "inner and outer"},
      {"a high height below the low one", 6, 50.0f, "low and high"},
      {"a high air's peak past its end", 8, 1400.0f, "high air"},
  };
  for (const Case& c : cases) {
    GSoundInfo info;
    for (int32_t i = 0; i < GSoundInfo::kValueCount; ++i) info.own.SetF32(static_cast<uint32_t>(4 * i), good[i]);
    if (c.value >= 0) info.own.SetF32(static_cast<uint32_t>(4 * c.value), c.to);
    std::string why;
    const SoundBalance b = ReadSoundBalance(info, &why);
    const SoundBalance built;
    if (c.named == nullptr) {
      EXPECT_EQ(why, "") << c.what;
      EXPECT_EQ(b.townRange, 500.0f) << c.what;
      EXPECT_EQ(b.townNear, c.value == 11 ? c.to : 250.0f) << c.what;
      EXPECT_EQ(b.map.fairWeatherPercent, 40.0f) << c.what;
      EXPECT_EQ(b.map.rainDivisor, 30.0f) << c.what;
      EXPECT_EQ(b.map.inner, 25.0f) << c.what;
      EXPECT_EQ(b.map.outer, 160.0f) << c.what;
      EXPECT_EQ(b.map.lowHeight, 70.0f) << c.what;
      EXPECT_EQ(b.map.highHeight, 310.0f) << c.what;
      EXPECT_EQ(b.map.strataStart, 450.0f) << c.what;
      EXPECT_EQ(b.map.strataPeak, 750.0f) << c.what;
      EXPECT_EQ(b.map.strataEnd, 1300.0f) << c.what;
    } else {
      EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
      EXPECT_EQ(b.townRange, built.townRange) << c.what;
      EXPECT_EQ(b.townNear, built.townNear) << c.what;
      EXPECT_EQ(b.map.outer, built.map.outer) << c.what;
    }
  }
  // No tables read: the built-in values, nothing said.
  std::string why;
  const SoundBalance empty = ReadSoundBalance(GSoundInfo{}, &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(empty.townRange, 400.0f);
  EXPECT_EQ(empty.townNear, 200.0f);
}

}  // namespace
