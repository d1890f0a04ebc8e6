// The default world's sky and small world textures, from data/world/sky.txt:
// the sky palette "Data/WeatherSystem/palette.raw", the nine dome images
// "Data/WeatherSystem/sky_<alignment>_<phase>.555", the sea's tiled texture
// "Data/Textures/water.raw", the small bump "Data/Textures/smallbump.raw"
// with its alpha, the stick-shadow blob "Data/Textures/human_shadow.raw" and
// the lantern pool "Data/Textures/village_diffuse.raw", and the four
// environment pictures of shiny things "Data/Textures/envmap.raw",
// "envmap_glass_fx.raw", "envmap_glass_fx_inv.raw" and
// "envmap_glass_fx2_inv.raw", the weather texture of the moon and its halo
// "Data/Textures/Weather.raw" with its alpha, the sun's
// "Data/Textures/Sun.raw", the clouds' shadow "Data/Textures/sclouds.raw"
// and the hand's light on the ground "Data/Textures/light_hand.raw".
//
// Contract: a build tool, one thread; deterministic (no clock, no random
// source but fixed hashes). Errors name the source line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SkySource {
  std::map<int, std::vector<std::uint32_t>> paletteKeys;  // row -> key colours
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> skies;  // "good_day" -> top, horizon
  std::uint32_t water = 0x3070B0;
};

bool ParseSkySource(const std::string& text, SkySource* out, std::string* error);

// Output files relative to the world folder, with their bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildSkyFiles(const SkySource& source);
