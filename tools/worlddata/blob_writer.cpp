#include "tools/worlddata/blob_writer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSheet = 256;
constexpr int kCell = 32;
constexpr float kPi = 3.14159265f;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }

// The alpha (0..1) and brightness (0..1) of a point (u, v in -1..1) of a frame.
void Shade(int frame, float u, float v, float* alpha, float* light) {
  const float r = std::sqrt(u * u + v * v);
  *alpha = 0.0f;
  *light = 1.0f;
  if (frame < 16) {
    // A spark: a bright core and four rays turning an eighth of a turn.
    const float turn = static_cast<float>(frame) / 16.0f * (kPi / 4.0f);
    const float a = std::atan2(v, u) + turn;
    const float rays = std::pow(std::fabs(std::cos(2.0f * a)), 12.0f);
    const float pulse = 0.75f + 0.25f * std::cos(static_cast<float>(frame) / 16.0f * 2.0f * kPi);
    const float core = std::max(0.0f, 1.0f - r / (0.35f * pulse));
    *alpha = std::clamp(core + rays * std::max(0.0f, 1.0f - r), 0.0f, 1.0f);
  } else if (frame < 32) {
    // A splash: a ring that spreads and thins.
    const float grow = static_cast<float>(frame - 16) / 15.0f;
    const float radius = 0.25f + 0.6f * grow, width = 0.22f - 0.12f * grow;
    const float d = std::fabs(r - radius) / width;
    *alpha = d >= 1.0f ? 0.0f : (1.0f - d * d) * (1.0f - 0.5f * grow);
  } else if (frame < 40) {
    // A drop: round, lighter towards the top, a little smaller each frame.
    const float radius = 0.8f - 0.05f * static_cast<float>(frame - 32);
    const float d = r / radius;
    *alpha = d >= 1.0f ? 0.0f : std::min(1.0f, (1.0f - d) * 3.0f);
    *light = 0.7f + 0.3f * std::clamp(-v, 0.0f, 1.0f);
  }
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildBlobFiles() {
  std::vector<std::uint8_t> colour(kSheet * kSheet * 3, 0), alpha(kSheet * kSheet, 0);
  for (int frame = 0; frame < 40; ++frame) {
    const int x0 = (frame % 8) * kCell, y0 = (frame / 8) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / (kCell / 2.0f) - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / (kCell / 2.0f) - 1.0f;
        float a = 0.0f, light = 1.0f;
        Shade(frame, u, v, &a, &light);
        const std::size_t at = static_cast<std::size_t>((y0 + y) * kSheet + x0 + x);
        alpha[at] = Byte(255.0f * a);
        // White, so the blob's own colour tints it.
        const std::uint8_t g = Byte(255.0f * light);
        colour[3 * at] = colour[3 * at + 1] = colour[3 * at + 2] = g;
      }
  }
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  files.emplace_back("Data/blobs.raw", std::move(colour));
  files.emplace_back("Data/blobsa.raw", std::move(alpha));
  return files;
}
