// Detail presets and the custom values of the registry.
#include "tw3dlib/options/graphics_options.h"

#include <cstdint>

#include "platform/twlog/tw_registry.h"
#include "tw3dlib/options/settings.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

TW3DGraphicsOptions gOptions;
// While this is null, SetUseSmallBump just stores its value.
TW3DSmallBumpHook gSmallBumpHook = nullptr;

constexpr int kLevels = TW3DGraphicsOptions::kLevels;
using Column = std::int32_t[kLevels];

// One row a switch, one column a level. The inverted switches hold the
// engine flag, not the registry value.
constexpr Column kLevelOfDetail = {2000, 3000, 4000, 5000, 5000, 5000, 5000};
constexpr Column kUseSmallBump = {1, 1, 1, 1, 1, 1, 1};
constexpr Column kClouds = {0, 0, 0, 1, 1, 1, 1};
constexpr Column kCloudShadows = {0, 0, 0, 1, 1, 1, 1};
// In hundredths, unlike the registry value: 80 at level 4 becomes a factor of 0.8.
constexpr Column kWaterTiling = {0, 20, 40, 60, 80, 50, 100};
constexpr Column kLandRef = {0, 0, 0, 1, 1, 1, 1};
constexpr Column kCitadelReflections = {0, 0, 0, 0, 1, 1, 1};
constexpr Column kCitadelLightmaps = {0, 1, 1, 1, 1, 1, 1};
constexpr Column kCitadelGlows = {0, 0, 1, 1, 1, 1, 1};
constexpr Column kCitadelVolumeLight = {0, 0, 0, 1, 1, 1, 1};
constexpr Column kCitadelPeople = {0, 0, 1, 1, 1, 1, 1};
constexpr Column kRainSplash = {0, 0, 3, 5, 8, 8, 8};
constexpr Column kFog = {0, 0, 0, 1, 1, 1, 1};
constexpr Column kWeather = {0, 0, 0, 1, 1, 1, 1};
constexpr Column kLight = {0, 0, 1, 1, 1, 1, 1};
constexpr Column kFixeLand = {0, 0, 0, 0, 0, 0, 0};
constexpr Column kShadowsOnObjects = {0, 0, 0, 1, 1, 1, 1};
// Holds lowTexture, the opposite of the name: the 1 at levels 0 and 1 selects the low-resolution
// textures.
constexpr Column kUseHighTexture = {1, 1, 0, 0, 0, 0, 0};
constexpr Column kUseMultiLayerOnLandscape = {1, 0, 0, 0, 0, 0, 0};

constexpr std::uint32_t kDefaultLevelOfDetail = 5000;

// The same scale serves presets and registry: 3000 becomes 0.3, 5000 becomes 0.5.
float LevelOfDetailFactor(double value) { return static_cast<float>(value * 0.0001); }
std::uint8_t NonZero(std::uint32_t value) { return value != 0 ? 1 : 0; }
// Any non-zero setting counts as on, so both 1 and 7 give 0, and 0 gives 1.
std::int32_t Inverted(std::uint32_t value) { return value == 0 ? 1 : 0; }

// Reads an unsigned value; false (out untouched) when it cannot be read.
bool ReadULong(const char* key, const char* name, std::uint32_t* out) {
  return RegistryRetrieveULong(key, name, out) == TW_OK;
}
bool ReadDouble(const char* key, const char* name, double* out) {
  return RegistryRetrieveDouble(key, name, out) == TW_OK;
}

// Overwrites `target` with the registry value when there is one.
void ReadInt(const char* key, const char* name, std::int32_t* target) {
  // Reading into a local first means a failed read leaves the target as it was. The other Read
  // helpers work the same way, which is what lets custom values lie over a preset.
  std::uint32_t v = 0;
  if (ReadULong(key, name, &v)) *target = static_cast<std::int32_t>(v);
}
void ReadFlagByte(const char* key, const char* name, std::uint8_t* target) {
  std::uint32_t v = 0;
  if (ReadULong(key, name, &v)) *target = NonZero(v);
}
void ReadInverted(const char* key, const char* name, std::int32_t* target) {
  std::uint32_t v = 0;
  if (ReadULong(key, name, &v)) *target = Inverted(v);
}
void ReadFloat(const char* key, const char* name, float* target) {
  double v = 0.0;
  if (ReadDouble(key, name, &v)) *target = static_cast<float>(v);
}

}  // namespace

// Hands out the live object, so a write through the reference takes effect for every reader at
// once, with no further step.
TW3DGraphicsOptions& TW3DOptions() { return gOptions; }

void SetSmallBumpHook(TW3DSmallBumpHook hook) { gSmallBumpHook = hook; }

void SetUseSmallBump(std::int32_t value) {
  // The raw value is stored even when the renderer is not running; the hook is called just when it
  // is, and receives plain 0 or 1.
  gOptions.useSmallBump = value;
  if (TW3DRender::IsStarted() != 0 && gSmallBumpHook != nullptr) gSmallBumpHook(value != 0 ? 1 : 0);
}

void SetDetailLevel(const char* keyPath, std::uint8_t skipLast, std::int32_t level) {
  TW3DGraphicsOptions& o = gOptions;

  // This limit is only recorded for the options screen; it does not cap the level applied below.
  // The comparison is unsigned, so a stored 0xFFFFFFFF also ends up as 6.
  std::uint32_t maxLevel = 0;
  if (!ReadULong(keyPath, "maxdetailidx", &maxLevel)) maxLevel = TW3DGraphicsOptions::kCustomLevel;
  // A higher value would offer levels that have no preset.
  if (maxLevel >= static_cast<std::uint32_t>(kLevels)) maxLevel = kLevels - 1;
  o.maxDetailLevel = static_cast<std::int32_t>(maxLevel);

  // The level indexes the preset table: never past its ends.
  if (level < 0 || level >= kLevels) {
    DebugPrintf("SetDetailLevel: level %d out of range\n", level);
    // Level -3 becomes 0 and level 9 becomes 6, so the table lookups below stay within their seven
    // columns.
    level = level < 0 ? 0 : kLevels - 1;
  }
  o.detailLevel = level;

  o.levelOfDetail = LevelOfDetailFactor(kLevelOfDetail[level]);
  // Goes through the setter, not the field, so that a running renderer loads or releases the
  // texture too.
  SetUseSmallBump(kUseSmallBump[level]);
  o.clouds = kClouds[level];
  o.cloudShadows = kCloudShadows[level];
  o.waterTiling = static_cast<float>(kWaterTiling[level] * 0.01);
  o.landRef = kLandRef[level];
  o.citadelReflections = NonZero(kCitadelReflections[level]);
  o.citadelLightmaps = NonZero(kCitadelLightmaps[level]);
  o.citadelGlows = NonZero(kCitadelGlows[level]);
  o.citadelVolumeLight = NonZero(kCitadelVolumeLight[level]);
  o.citadelPeople = NonZero(kCitadelPeople[level]);
  o.rainSplash = kRainSplash[level];
  o.fog = kFog[level];
  // There is no preset column for the boost. Each call resets it, and the custom values may then
  // raise it, so a boost does not carry over from the custom level to another.
  o.lightBoost = 0.0F;

  if (skipLast == 0) {
    o.weather = kWeather[level];
    o.light = kLight[level];
    o.singleLayerLand = kFixeLand[level];
    o.shadowsOnObjects = kShadowsOnObjects[level];
    o.lowTexture = kUseHighTexture[level];
    // Written last over the same flag as "FixeLand", so its preset stands.
    o.singleLayerLand = kUseMultiLayerOnLandscape[level];
  }

  // Must come after the presets: column 5 has already filled the switches, and any custom value
  // that cannot be read keeps that column's entry. With WaterTiling unreadable, for example, the
  // factor stays 0.5.
  if (o.detailLevel == TW3DGraphicsOptions::kCustomLevel) ReadCustomGraphicsOptions(keyPath, skipLast);
}

void ReadCustomGraphicsOptions(const char* keyPath, std::uint8_t skipLast) {
  TW3DGraphicsOptions& o = gOptions;

  std::uint32_t lod = 0;
  if (!ReadULong(keyPath, "LevelOfDetail", &lod)) lod = kDefaultLevelOfDetail;
  o.levelOfDetail = LevelOfDetailFactor(lod);

  std::uint32_t bump = 0;
  // When the value is unreadable the setter is not called again, and the preset's choice stands.
  if (ReadULong(keyPath, "UseSmallBump", &bump)) SetUseSmallBump(static_cast<std::int32_t>(bump));

  ReadInt(keyPath, "Clouds", &o.clouds);
  ReadInt(keyPath, "CloudShadows", &o.cloudShadows);
  ReadFloat(keyPath, "WaterTiling", &o.waterTiling);  // the factor itself, unscaled
  ReadInt(keyPath, "LandRef", &o.landRef);
  ReadFlagByte(keyPath, "CitadelReflections", &o.citadelReflections);
  ReadFlagByte(keyPath, "CitadelLightmaps", &o.citadelLightmaps);
  ReadFlagByte(keyPath, "CitadelGlows", &o.citadelGlows);
  ReadFlagByte(keyPath, "CitadelVolumeLight", &o.citadelVolumeLight);
  ReadFlagByte(keyPath, "CitadelPeople", &o.citadelPeople);
  ReadInt(keyPath, "RainSplash", &o.rainSplash);
  ReadFloat(keyPath, "LightBoost", &o.lightBoost);

  // Fog, the texture size and the land layering are machine-wide choices of
  // the setup program: they always come from its own key.
  ReadInt(kZVSetupKey, "Fog", &o.fog);

  // Fog is read above this return, so it follows the setup key even when the last switches are
  // skipped; the texture size and land layering below do not.
  if (skipLast != 0) return;

  ReadInt(keyPath, "Weather", &o.weather);
  ReadInt(keyPath, "Light", &o.light);
  // Provisional: the last read of this function targets the same flag and wins when it succeeds.
  // If that one fails, this value stands, and if both fail, the preset's 0.
  ReadInverted(keyPath, "FixeLand", &o.singleLayerLand);
  ReadInt(keyPath, "ShadowsOnObjects", &o.shadowsOnObjects);

  ReadInverted(kZVSetupKey, "UseHighTexture", &o.lowTexture);
  ReadInverted(kZVSetupKey, "UseMultiLayerOnLandscape", &o.singleLayerLand);
}
