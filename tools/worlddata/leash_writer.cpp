#include "tools/worlddata/leash_writer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSheet = 256;
constexpr int kRope = 32;     // rows across one rope
constexpr int kStrand = 32;   // pixels along u of one strand's turn
constexpr float kPi = 3.14159265f;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildLeashFiles() {
  std::vector<std::uint8_t> colour(kSheet * kSheet * 3, 0), alpha(kSheet * kSheet, 0);
  for (int y = 0; y < kSheet; ++y) {
    // Across the rope: -1 at one edge, +1 at the other.
    const float w = (static_cast<float>(y % kRope) + 0.5f) / (kRope / 2.0f) - 1.0f;
    const float round = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // Solid in the middle, fading out over the outer fifth of each side.
    const float edge = std::clamp((1.0f - std::fabs(w)) / 0.2f, 0.0f, 1.0f);
    for (int x = 0; x < kSheet; ++x) {
      // Three strands slanting across the rope: the groove between two
      // strands is dark, each strand's crest light.
      const float along = static_cast<float>(x) + static_cast<float>(y % kRope) * 1.5f;
      const float turn = std::fmod(along * 3.0f / static_cast<float>(kStrand), 1.0f);
      const float crest = std::sin(kPi * turn);
      const float light = (0.45f + 0.55f * crest) * (0.55f + 0.45f * round);
      const std::size_t at = static_cast<std::size_t>(y * kSheet + x);
      // Hemp: a warm brown.
      colour[3 * at] = Byte(200.0f * light + 20.0f);
      colour[3 * at + 1] = Byte(150.0f * light + 15.0f);
      colour[3 * at + 2] = Byte(85.0f * light + 10.0f);
      alpha[at] = Byte(255.0f * edge * (0.75f + 0.25f * crest));
    }
  }
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  files.emplace_back("Data/Textures/leash.raw", std::move(colour));
  files.emplace_back("Data/Textures/leasha.raw", std::move(alpha));
  return files;
}
