/*
 * Reads a short list of colours and paints from it the pictures of sky, sea, light and shadow,
 * returned as pairs of path and bytes. The parser checks each line and the completeness of the
 * palette; the builder then computes each texel from its coordinates, with no file access. Nearly
 * all the variety comes from one hashed noise with fixed seeds, so the same source gives the same
 * bytes, and changing a seed or a constant in the hash changes the pictures that use it. Colours
 * travel as 0xRRGGBB and are split into bytes only when stored.
 */
#include "tools/worlddata/sky_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Mixes a lattice point and a seed into 32 scattered bits. Unsigned arithmetic wraps by
// definition, so the result is the same on every run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return h;
}

// Smooth value noise in 0..1 on a lattice of `cell` pixels, tiling every 256.
float Noise(int x, int y, int cell, std::uint32_t seed) {
  // Tiling needs `cell` to divide 256. With cells of 64 there are 4 lattice columns, and the one
  // right of x = 255 is 4 % 4 = 0, the same as at the left edge. The remainder also lets callers
  // pass coordinates beyond 255.
  const int n = 256 / cell;
  const int cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  auto v = [&](int a, int b) {
    return static_cast<float>(Hash(static_cast<std::uint32_t>(a % n), static_cast<std::uint32_t>(b % n), seed) & 0xFFFF) /
           65535.0f;
  };
  // Smoothstep weights have no slope at the lattice points, so the cell borders do not show as
  // creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = v(cx, cy) + (v(cx + 1, cy) - v(cx, cy)) * sx;
  const float bottom = v(cx, cy + 1) + (v(cx + 1, cy + 1) - v(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Three layers of noise, each half as coarse and half as strong as the one before; dividing by 4 +
// 2 + 1 keeps the sum in 0..1.
float Fractal(int x, int y, std::uint32_t seed) {
  return (Noise(x, y, 64, seed) * 4 + Noise(x, y, 32, seed + 1) * 2 + Noise(x, y, 16, seed + 2)) / 7.0f;
}

int Channel(std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

// Blends each of the three bytes separately, from a at t = 0 to b at t = 1, rounding to nearest.
// Black and white at 0.5 give 127.5 + 0.5 = 128, or 0x808080.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, float t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float v = static_cast<float>(Channel(a, shift)) + (static_cast<float>(Channel(b, shift)) - static_cast<float>(Channel(a, shift))) * t;
    out |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255)) << shift;
  }
  return out;
}

// Keeps the top five bits of each channel, red highest: 0xFF0000 becomes 0x7C00.
std::uint16_t To555(std::uint32_t c) {
  return static_cast<std::uint16_t>((c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31));
}

// Lowest byte first, whatever the machine's own order: 0x555 is stored as 55 05 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Adds to what *out already holds rather than clearing it; a repeated palette row or sky replaces
// the earlier one. The eight palette rows are required at the end, whereas missing skies or water
// raise no error.
bool ParseSkySource(const std::string& text, SkySource* out, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    auto colour = [&](const std::string& word, std::uint32_t* c) {
      if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      *c = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
      return true;
    };
    auto fail = [&](const char* what) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (kind == "palette") {
      // A line that ends after the word "palette" leaves the -1 in place and so fails the range
      // check.
      int row = -1;
      words >> row;
      if (row < 0 || row > 7) return fail("palette row must be 0..7");
      std::vector<std::uint32_t> keys;
      std::string word;
      while (words >> word) {
        std::uint32_t c = 0;
        if (!colour(word, &c)) return fail("a colour is six hex digits");
        keys.push_back(c);
      }
      // A row is 32 colours wide, so more keys than that could not all show.
      if (keys.empty() || keys.size() > 32) return fail("a palette row takes 1..32 key colours");
      out->paletteKeys[row] = keys;
    } else if (kind == "sky") {
      std::string align, phase, top, horizon;
      words >> align >> phase >> top >> horizon;
      if (align != "good" && align != "ntrl" && align != "evil") return fail("alignment is good, ntrl or evil");
      if (phase != "day" && phase != "dusk" && phase != "night") return fail("phase is day, dusk or night");
      std::uint32_t a = 0, b = 0;
      if (!colour(top, &a) || !colour(horizon, &b)) return fail("a colour is six hex digits");
      out->skies[align + "_" + phase] = {a, b};
    } else if (kind == "water") {
      std::string word;
      words >> word;
      if (!colour(word, &out->water)) return fail("a colour is six hex digits");
    } else {
      return fail("unknown line kind");
    }
  }
  for (int row = 0; row < 8; ++row)
    if (out->paletteKeys.count(row) == 0) {
      *error = "palette row " + std::to_string(row) + " missing";
      return false;
    }
  return true;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildSkyFiles(const SkySource& source) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  // The palette: 32 rows of 32 colours, each stored red, green, blue, alpha.
  std::vector<std::uint8_t> palette;
  for (int row = 0; row < 32; ++row)
    for (int c = 0; c < 32; ++c) {
      // White stands in for rows without keys; the parser accepts only rows 0..7, so rows 8..31 of
      // a parsed source stay white.
      std::uint32_t colour = 0xFFFFFF;
      const auto it = source.paletteKeys.find(row);
      if (it != source.paletteKeys.end()) {
        const auto& keys = it->second;
        // A single key is handled apart because `keys.size() - 2` below would wrap round.
        if (keys.size() == 1) {
          colour = keys[0];
        } else {
          // Spreads the keys evenly over the row. With 3 keys, column 20 gives at = 1.29, which is
          // 29 percent of the way from the second key to the third. Column 31 gives exactly 2, and
          // the cap on k turns that into the last pair at full weight.
          const float at = static_cast<float>(c) / 31.0f * static_cast<float>(keys.size() - 1);
          const auto k = std::min<std::size_t>(static_cast<std::size_t>(at), keys.size() - 2);
          colour = Mix(keys[k], keys[k + 1], at - static_cast<float>(k));
        }
      }
      palette.push_back(static_cast<std::uint8_t>(colour >> 16));
      palette.push_back(static_cast<std::uint8_t>(colour >> 8));
      palette.push_back(static_cast<std::uint8_t>(colour));
      palette.push_back(255);
    }
  files.emplace_back("Data/WeatherSystem/palette.raw", std::move(palette));

  // The dome images: a 16-byte head (tag, width, height, an unused word), then 5-5-5 pixels.
  std::uint32_t seed = 11;
  for (const auto& [name, colours] : source.skies) {
    std::vector<std::uint8_t> image;
    PutU32(image, 0x555);
    PutU32(image, 256);
    PutU32(image, 256);
    PutU32(image, 0);
    const bool night = name.find("night") != std::string::npos;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const float t = static_cast<float>(y) / 255.0f;
        // Squaring t holds the top colour longer: halfway down, the horizon's share is only a
        // quarter.
        std::uint32_t c = Mix(colours.first, colours.second, t * t);
        // Only noise above 0.55 makes cloud, which leaves clear gaps, and the cover thickens
        // toward the horizon. Noise of 0.75 gives 0.44 in the bottom row but 0.13 in the top one.
        const float cloud = std::max(0.0f, Fractal(x, y, seed) - 0.55f) * 2.2f * (0.3f + 0.7f * t);
        c = Mix(c, night ? 0x303848u : 0xF4F4F4u, std::min(1.0f, cloud));
        // About one pixel in 512 becomes a star, in rows 0..178 only. This comes after the clouds,
        // so a star shows through them.
        if (night && (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 511) == 0 && t < 0.7f)
          c = 0xE0E0F0u;
        const std::uint16_t p = To555(c);
        image.push_back(static_cast<std::uint8_t>(p));
        image.push_back(static_cast<std::uint8_t>(p >> 8));
      }
    files.emplace_back("Data/WeatherSystem/sky_" + name + ".555", std::move(image));
    ++seed;
  }

  // The sea: 256 x 256 x 3 bytes, tiling, soft bands of light around the colour.
  std::vector<std::uint8_t> water;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float n = Fractal(x, y, 77) - 0.5f;
      // Brightness runs from 0.75 to 1.25 of the water colour, and the clamp catches channels that
      // would pass 255.
      const float bright = 1.0f + n * 0.5f;
      for (int shift : {16, 8, 0})
        water.push_back(static_cast<std::uint8_t>(
            std::clamp(static_cast<int>(static_cast<float>(Channel(source.water, shift)) * bright), 0, 255)));
    }
  files.emplace_back("Data/Textures/water.raw", std::move(water));

  // The small bump: grey grain with its alpha (a light, even cover).
  std::vector<std::uint8_t> bump, bumpAlpha;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Grey runs from 48 to 208. The alpha below grows with the distance from mid grey, from 40
      // to 120, so the strongest grains cover most.
      const int g = std::clamp(static_cast<int>(128.0f + (Noise(x, y, 8, 91) - 0.5f) * 160.0f), 0, 255);
      bump.insert(bump.end(), {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g)});
      bumpAlpha.push_back(static_cast<std::uint8_t>(std::clamp(40 + std::abs(g - 128), 0, 255)));
    }
  files.emplace_back("Data/Textures/smallbump.raw", std::move(bump));
  files.emplace_back("Data/Textures/smallbumpa.raw", std::move(bumpAlpha));

  // A soft round blob: the stick shadows (32 x 32) and the lantern pool (14 x 14).
  auto blob = [](int size) {
    std::vector<std::uint8_t> out;
    const float c = static_cast<float>(size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
        // The half added to the radius puts zero at the outer border of the edge pixels, not at
        // their centres. For size 32 the four middle pixels reach 254, and the corners, at d =
        // 1.37, go negative and are clamped to 0.
        const float d = std::sqrt(dx * dx + dy * dy) / (c + 0.5f);
        out.push_back(static_cast<std::uint8_t>(std::clamp(static_cast<int>((1.0f - d * d) * 255.0f), 0, 255)));
      }
    return out;
  };
  files.emplace_back("Data/Textures/human_shadow.raw", blob(32));
  files.emplace_back("Data/Textures/village_diffuse.raw", blob(14));

  // The reflections of shiny things (256 x 256 x 3, indexed by the normal
  // seen from the camera: u across, v downward toward normals facing up).
  // The plain one: ground in the upper half, the day sky below the middle
  // with a sun glint; the glass ones: soft window streaks, and inversions.
  const auto day = source.skies.find("good_day");
  // A source without a "good_day" sky is allowed, so fixed blues take its place.
  const std::uint32_t skyTop = day != source.skies.end() ? day->second.first : 0x2F6FD8u;
  const std::uint32_t skyLow = day != source.skies.end() ? day->second.second : 0xB8DCF8u;
  std::vector<std::uint8_t> plain, glass, glassInverse, glass2Inverse;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float u = static_cast<float>(x) / 255.0f, v = static_cast<float>(y) / 255.0f;
      std::uint32_t c;
      if (v < 0.5f) {
        c = Mix(0x58603Au, 0x2C3420u, (0.5f - v) * 2.0f);
        c = Mix(c, 0x1C2414u, std::max(0.0f, Fractal(x, y, 131) - 0.5f));
      } else {
        c = Mix(skyLow, skyTop, (v - 0.5f) * 2.0f);
        const float gu = u - 0.68f, gv = v - 0.8f;
        // The glint is full at its centre and gone where the squared distance reaches 1 / 40,
        // about 40 texels out.
        c = Mix(c, 0xFFFBE8u, std::clamp(1.0f - 40.0f * (gu * gu + gv * gv), 0.0f, 1.0f));
      }
      for (int shift : {16, 8, 0}) plain.push_back(static_cast<std::uint8_t>(Channel(c, shift)));
      // Two soft upright stripes, the second weaker and narrower. Taking the larger instead of the
      // sum keeps `band` within 1, so the level below peaks at 24 + 231 = 255.
      const float band = std::max(std::exp(-std::pow((u - 0.3f) * 14.0f, 2.0f)),
                                  0.6f * std::exp(-std::pow((u - 0.62f) * 22.0f, 2.0f)));
      const int g = std::clamp(static_cast<int>(24.0f + 231.0f * band * (0.6f + 0.4f * v)), 0, 255);
      // u + v is constant along a diagonal, and the remainder by 0.5 repeats the streak, with
      // crests where u + v is 0.25, 0.75, 1.25 and 1.75.
      const float streak = std::exp(-std::pow((std::fmod(u + v, 0.5f) - 0.25f) * 16.0f, 2.0f));
      const int g2 = std::clamp(static_cast<int>(16.0f + 200.0f * streak), 0, 255);
      for (int k = 0; k < 3; ++k) {
        glass.push_back(static_cast<std::uint8_t>(g));
        glassInverse.push_back(static_cast<std::uint8_t>(255 - g));
        glass2Inverse.push_back(static_cast<std::uint8_t>(255 - g2));
      }
    }
  files.emplace_back("Data/Textures/envmap.raw", std::move(plain));
  files.emplace_back("Data/Textures/envmap_glass_fx.raw", std::move(glass));
  files.emplace_back("Data/Textures/envmap_glass_fx_inv.raw", std::move(glassInverse));
  files.emplace_back("Data/Textures/envmap_glass_fx2_inv.raw", std::move(glass2Inverse));

  // The weather texture the moon and its halo take: round the texel (64, 64)
  // the moon's face, lit on its right half and dark on its left (the sky
  // turns the moon's coordinates with its phase), and round (95, 95) the
  // halo's soft glow on black; opaque throughout.
  std::vector<std::uint8_t> weather, weatherAlpha(256 * 256, 255);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float mx = static_cast<float>(x - 64), my = static_cast<float>(y - 64);
      const float hx = static_cast<float>(x) - 95.5f, hy = static_cast<float>(y) - 95.5f;
      std::uint32_t c = 0;
      // The moon is tested first because its disc of radius 20 reaches into the corner of the
      // halo's square; the texels they share belong to the moon.
      if (mx * mx + my * my <= 20.0f * 20.0f) {
        // Coordinates times 4 make the grain four times finer than the clouds'. It runs from 0.9
        // to 1.1, and the cap at 1 leaves bright areas even, with darker patches between.
        const float grain = 0.9f + 0.2f * Fractal(x * 4, y * 4, 91);
        c = x >= 64 ? Mix(0, 0xF4F0E4u, std::min(1.0f, grain)) : 0x141824u;
      } else if (x >= 64 && y >= 64 && x < 128 && y < 128) {
        const float d = std::sqrt(hx * hx + hy * hy) / 32.0f;
        // The glow reaches zero 32 texels from the centre, just at the sides of its square, so no
        // border shows.
        const float glow = d < 1.0f ? (1.0f - d) * (1.0f - d) : 0.0f;
        c = Mix(0, 0xFFFFFFu, glow);
      }
      for (int shift : {16, 8, 0}) weather.push_back(static_cast<std::uint8_t>(Channel(c, shift)));
    }
  files.emplace_back("Data/Textures/Weather.raw", std::move(weather));
  files.emplace_back("Data/Textures/Weathera.raw", std::move(weatherAlpha));
  // The sun's texture: a warm glow, white at its heart, black at its edge
  // (the sun is added over the sky).
  std::vector<std::uint8_t> sun;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float dx = static_cast<float>(x) - 127.5f, dy = static_cast<float>(y) - 127.5f;
      const float d = std::sqrt(dx * dx + dy * dy) / 128.0f;
      const float glow = d < 1.0f ? 1.0f - d * d : 0.0f;
      // Black adds nothing to the sky, so the texture's square outline stays invisible. The tint
      // turns from near white to yellow at 0.35 of the radius, where the glow is still 0.88.
      const std::uint32_t c = Mix(0, d < 0.35f ? 0xFFFFF0u : 0xFFD890u, glow);
      for (int shift : {16, 8, 0}) sun.push_back(static_cast<std::uint8_t>(Channel(c, shift)));
    }
  files.emplace_back("Data/Textures/Sun.raw", std::move(sun));
  // The clouds' shadow on the ground: 40 x 40 levels, a soft round blot.
  std::vector<std::uint8_t> cloudShadow;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const float dx = static_cast<float>(x) - 19.5f, dy = static_cast<float>(y) - 19.5f;
      const float d = std::sqrt(dx * dx + dy * dy) / 20.0f;
      // The factor of 6 spreads the 40 texels over 234 noise pixels, enough for visible blotches.
      // It scales the shadow by 0.75 to 1.25, so the level stays below 138.
      const float n = 0.75f + 0.5f * Fractal(x * 6, y * 6, 123);
      cloudShadow.push_back(static_cast<std::uint8_t>(d < 1.0f ? std::min(255.0f, (1.0f - d * d) * 110.0f * n) : 0.0f));
    }
  files.emplace_back("Data/Textures/sclouds.raw", std::move(cloudShadow));
  // The hand's light on the ground at night: 12 x 12 levels, brightest under
  // the hand and gone at the map's edge.
  std::vector<std::uint8_t> handLight;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const float dx = static_cast<float>(x) - 5.5f, dy = static_cast<float>(y) - 5.5f;
      // The centre falls between texels, so the four middle ones, at d = 0.118, hold the peak of
      // 198 rather than 255.
      const float d = std::sqrt(dx * dx + dy * dy) / 6.0f;
      handLight.push_back(static_cast<std::uint8_t>(d < 1.0f ? (1.0f - d) * (1.0f - d) * 255.0f : 0.0f));
    }
  files.emplace_back("Data/Textures/light_hand.raw", std::move(handLight));
  return files;
}
