#include "tools/worlddata/weather_writer.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Smooth value noise of one octave at a cell size, 0..1.
float Noise(int x, int y, int cell, std::uint32_t seed) {
  const int cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  auto v = [&](int i, int j) {
    // Wrapping at 256 so the pictures tile.
    const int n = 256 / cell;
    return static_cast<float>(
               Hash(static_cast<std::uint32_t>((cx + i) % n), static_cast<std::uint32_t>((cy + j) % n), seed) & 1023) /
           1023.0f;
  };
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const float top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
  const float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }

// A soft round spot: 1 at the middle, 0 at the radius.
float Spot(float x, float y, float cx, float cy, float radius) {
  const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius;
  return d >= 1.0f ? 0.0f : (1.0f - d * d);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildWeatherFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  // The atmosphere texture: white, its shapes in the alpha.
  std::vector<std::uint8_t> atmos(256 * 256 * 3, 255), atmosAlpha(256 * 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float a = 0.0f;
      // Rain: rows 127..131 hold streaks of broken brightness along u.
      if (y >= 127 && y <= 131) a = 60.0f + 180.0f * Noise(x, 0, 8, 5) * (y == 129 ? 1.0f : 0.6f);
      // The snowflake: a soft six-pointed spot in u 33..63, v 1..31.
      if (x >= 33 && x <= 63 && y >= 1 && y <= 31) {
        const float angle = std::atan2(fy - 16.0f, fx - 48.0f);
        const float arms = 0.6f + 0.4f * std::fabs(std::cos(3.0f * angle));
        a = 255.0f * Spot(fx, fy, 48.0f, 16.0f, 15.0f * arms);
      }
      // The lamp glow: a shimmering soft spot round (160, 96), clear of the
      // interface pieces that share the sheet (key cap above, arrows right).
      const float glow = Spot(fx, fy, 160.0f, 96.0f, 30.0f);
      if (glow > 0.0f) a = std::max(a, 255.0f * glow * (0.6f + 0.4f * Noise(x, y, 8, 9)));
      atmosAlpha[static_cast<std::size_t>(y * 256 + x)] = Byte(a);
    }
  files.emplace_back("Data/Textures/atmos.raw", std::move(atmos));
  files.emplace_back("Data/Textures/atmosa.raw", std::move(atmosAlpha));

  // The snow texture: white with a grainy cover.
  std::vector<std::uint8_t> snow, snowAlpha;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float n = 0.6f * Noise(x, y, 16, 21) + 0.4f * Noise(x, y, 4, 22);
      const std::uint8_t g = Byte(220.0f + 35.0f * n);
      snow.insert(snow.end(), {g, g, 255});
      snowAlpha.push_back(Byte(120.0f + 135.0f * n));
    }
  files.emplace_back("Data/Textures/snow.raw", std::move(snow));
  files.emplace_back("Data/Textures/snowa.raw", std::move(snowAlpha));

  // The storm's shadow: light values, 255 (no change) at the rim, darkest
  // (about 70) in the ragged middle.
  std::vector<std::uint8_t> storm;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const float s = Spot(static_cast<float>(x), static_cast<float>(y), 19.5f, 19.5f, 20.0f);
      const float n = Noise(x * 6, y * 6, 32, 31);
      storm.push_back(Byte(255.0f - 185.0f * s * (0.7f + 0.3f * n)));
    }
  files.emplace_back("Data/Textures/sstorm.raw", std::move(storm));

  // The snow noise map: tiling grain the snow whitening looks up.
  std::vector<std::uint8_t> noise;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      noise.push_back(
          Byte(255.0f * (0.5f * Noise(x, y, 32, 41) + 0.3f * Noise(x, y, 8, 42) + 0.2f * Noise(x, y, 2, 43))));
  files.emplace_back("Data/WeatherSystem/snowmap.raw", std::move(noise));

  // The fish sheet: 32-pixel cells, eight to a row; the swimming frames 8..23
  // (rows 1 and 2) each hold a small fish facing +u whose tail swings
  // through one beat over the sixteen frames.
  std::vector<std::uint8_t> fish(256 * 256 * 3, 0), fishAlpha(256 * 256, 0);
  for (int frame = 8; frame < 24; ++frame) {
    const int cx = (frame % 8) * 32 + 16, cy = (frame / 8) * 32 + 16;
    const float swing = 3.0f * std::sin(static_cast<float>(frame - 8) * 0.3926991f);
    for (int y = cy - 16; y < cy + 16; ++y)
      for (int x = cx - 16; x < cx + 16; ++x) {
        const float u = static_cast<float>(x - cx), v = static_cast<float>(y - cy);
        // The body: an ellipse 20 long and 7 wide; the tail: a fan behind it
        // whose middle follows the swing.
        float a = Spot(u * 0.35f, v, 0.0f, 0.0f, 3.5f);
        if (u < -6.0f && u > -13.0f) {
          const float w = (-6.0f - u) * 0.6f, mid = swing * (-6.0f - u) / 7.0f;
          if (std::fabs(v - mid) < w) a = std::max(a, 0.8f);
        }
        if (a <= 0.0f) continue;
        const size_t at = static_cast<size_t>(y * 256 + x);
        fishAlpha[at] = Byte(255.0f * std::min(1.0f, a * 1.6f));
        // Dark back, silver belly.
        const float shade = v < 0.0f ? 90.0f : 170.0f;
        fish[3 * at] = Byte(shade);
        fish[3 * at + 1] = Byte(shade + 20.0f);
        fish[3 * at + 2] = Byte(shade + 40.0f);
      }
  }
  files.emplace_back("Data/Textures/fish.raw", std::move(fish));
  files.emplace_back("Data/Textures/fisha.raw", std::move(fishAlpha));

  // The engine's effect sheets, 32-pixel cells eight to a row, every cell
  // alike so any frame a sprite names shows the shape: the dot texture (a
  // round white dot with a soft rim, tinted by the dots' colours) and the
  // common sprite texture (a soft white spot fading to its rim).
  std::vector<std::uint8_t> dot(256 * 256 * 3, 255), dotAlpha(256 * 256, 0);
  std::vector<std::uint8_t> sprite(256 * 256 * 3, 255), spriteAlpha(256 * 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float u = static_cast<float>(x % 32) + 0.5f, v = static_cast<float>(y % 32) + 0.5f;
      const float d = std::sqrt((u - 16.0f) * (u - 16.0f) + (v - 16.0f) * (v - 16.0f));
      const size_t at = static_cast<size_t>(y * 256 + x);
      dotAlpha[at] = Byte(255.0f * std::clamp((13.0f - d) / 2.0f, 0.0f, 1.0f));
      spriteAlpha[at] = Byte(255.0f * Spot(u, v, 16.0f, 16.0f, 15.5f));
    }
  files.emplace_back("Data/Textures/dot.raw", std::move(dot));
  files.emplace_back("Data/Textures/dota.raw", std::move(dotAlpha));
  files.emplace_back("Data/Textures/sprite.raw", std::move(sprite));
  files.emplace_back("Data/Textures/spritea.raw", std::move(spriteAlpha));

  // The creature's rising percent sign, the whole picture: two rings and the
  // slanted bar between them, white with a soft rim.
  std::vector<std::uint8_t> percent(256 * 256 * 3, 255), percentAlpha(256 * 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float u = static_cast<float>(x) + 0.5f, v = static_cast<float>(y) + 0.5f;
      auto ring = [&](float cx, float cy) {
        const float d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
        return std::fabs(d - 26.0f);  // distance from the ring's middle line
      };
      // The bar from (184, 40) to (72, 216): distance from the segment.
      const float ax = 184.0f, ay = 40.0f, bx = 72.0f, by = 216.0f;
      const float t = std::clamp(((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                                 0.0f, 1.0f);
      const float px = ax + (bx - ax) * t - u, py = ay + (by - ay) * t - v;
      const float d = std::min({ring(84.0f, 72.0f), ring(172.0f, 184.0f), std::sqrt(px * px + py * py)});
      percentAlpha[static_cast<size_t>(y * 256 + x)] = Byte(255.0f * std::clamp((11.0f - d) / 3.0f, 0.0f, 1.0f));
    }
  files.emplace_back("Data/Textures/percent.raw", std::move(percent));
  files.emplace_back("Data/Textures/percenta.raw", std::move(percentAlpha));
  return files;
}
