// The graphics options: seven detail levels (0 lowest .. 6; 5 is the custom
// level whose values live in the registry) turned into the engine-wide
// switches that the renderers read every frame.
//
// Contract: game thread. SetDetailLevel runs once at start-up, before the
// display mode is set; afterwards the values only change through the engine
// setters (settings.h). The module owns the values; the small-bump texture
// belongs to the landscape data, which installs its load/release routine
// here. Registry values are local configuration: nothing here feeds game
// state.
#pragma once

#include <cstdint>

// The setup key every installation writes its graphics choices under.
inline constexpr char kZVSetupKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";

struct TW3DGraphicsOptions {
  static constexpr int kLevels = 7;
  static constexpr int kCustomLevel = 5;

  std::int32_t detailLevel = 0;     // 0..6
  std::int32_t maxDetailLevel = 5;  // the highest level the options screen offers

  float levelOfDetail = 0.5F;  // "LevelOfDetail" x 0.0001: scales the object detail bands
  std::int32_t useSmallBump = 1;
  std::int32_t clouds = 0;
  std::int32_t cloudShadows = 0;
  float waterTiling = 0.0F;  // tiling factor of the water texture
  std::int32_t landRef = 0;  // land reflected in the water
  std::uint8_t citadelReflections = 0;
  std::uint8_t citadelLightmaps = 0;
  std::uint8_t citadelGlows = 0;
  std::uint8_t citadelVolumeLight = 0;
  std::uint8_t citadelPeople = 0;
  std::int32_t rainSplash = 0;  // splash sprites per rain impact
  std::int32_t fog = 0;
  std::int32_t weather = 0;
  std::int32_t light = 0;  // display objects may take the lit flag
  // One-layer landscape texturing: the "FixeLand" setting. The options write
  // it inverted from "FixeLand" and "UseMultiLayerOnLandscape" (the later
  // wins); the engine setter stores its argument unchanged.
  std::int32_t singleLayerLand = 0;
  std::int32_t shadowsOnObjects = 0;
  std::int32_t lowTexture = 0;  // textures from the packs' low-resolution segments
  float lightBoost = 0.0F;
};

// The engine-wide values.
TW3DGraphicsOptions& TW3DOptions();

// The landscape data's small-bump texture: load (non-zero) or release (zero).
// Called when "UseSmallBump" is set while the renderer runs.
using TW3DSmallBumpHook = void (*)(int load);
void SetSmallBumpHook(TW3DSmallBumpHook hook);
// Stores the "UseSmallBump" value and, while the renderer runs, loads or
// releases the small-bump texture at once.
void SetUseSmallBump(std::int32_t value);

// Turns `level` into the switches from the preset table; at the custom level
// the registry values under `keyPath` override them. With `skipLast` set the
// last six switches ("Weather", "Light", "FixeLand", "ShadowsOnObjects",
// "UseHighTexture", "UseMultiLayerOnLandscape") keep their values. A level
// outside 0..6 is reported and clamped.
void SetDetailLevel(const char* keyPath, std::uint8_t skipLast, std::int32_t level);
// The custom values; a value that cannot be read keeps the value in place,
// except "LevelOfDetail", which then counts as 5000.
void ReadCustomGraphicsOptions(const char* keyPath, std::uint8_t skipLast);
