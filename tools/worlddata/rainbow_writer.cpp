/*
 * Parses a small list of settings into a RainbowSource and paints two square pictures from it, one
 * of colour and one of opacity. The colour picture varies only from row to row; the opacity is the
 * product of a fade across the rows and a fade along the columns. The builders check nothing
 * themselves and rely on the parser's ranges and its demand for at least one band.
 */
#include "tools/worlddata/rainbow_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr int kSide = 256;

// 0..1 rising over `share` from the edge at t = 0 (all 1 with no share).
float Ramp(float t, float share) { return share > 0.0f ? std::min(1.0f, t / share) : 1.0f; }

}  // namespace

bool ParseRainbowSource(const std::string& text, RainbowSource* out, std::string* error) {
  *out = RainbowSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // A '#' starts a comment wherever it stands, so colours are written without one.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    if (!(words >> word)) continue;
    const auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::string value, extra;
    if (!(words >> value) || (words >> extra)) return fail(word + " takes one value");
    if (word == "band") {
      if (value.size() != 6 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail("band <rrggbb>");
      // stoul cannot throw here, as the value is known to be six hex digits. Bands keep the order
      // of their lines.
      out->bands.push_back(static_cast<std::uint32_t>(std::stoul(value, nullptr, 16)));
    } else if (word == "edge" || word == "tail") {
      char* end = nullptr;
      const float share = std::strtof(value.c_str(), &end);
      const float most = word == "edge" ? 0.5f : 1.0f;
      // The negated range also refuses a value that is not a number.
      if (end == value.c_str() || *end != '\0' || !(share >= 0.0f && share <= most))
        return fail(word + " is a share 0.." + (word == "edge" ? "0.5" : "1"));
      (word == "edge" ? out->edge : out->tail) = share;
    } else {
      return fail("unknown word " + word);
    }
  }
  if (out->bands.empty()) {
    *error = "no band";
    return false;
  }
  return true;
}

std::vector<std::uint8_t> BuildRainbowPicture(const RainbowSource& source) {
  std::vector<std::uint8_t> out(static_cast<size_t>(kSide) * kSide * 3);
  const size_t bands = source.bands.size();
  for (int y = 0; y < kSide; ++y) {
    // Needs at least one band, or `bands - 1` would wrap round. With 7 bands, row 36 gives 252 /
    // 256 = 0 and row 37 gives 259 / 256 = 1.
    const std::uint32_t c = source.bands[std::min(bands - 1, static_cast<size_t>(y) * bands / kSide)];
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* t = &out[static_cast<size_t>(y * kSide + x) * 3];
      t[0] = static_cast<std::uint8_t>(c >> 16);
      t[1] = static_cast<std::uint8_t>(c >> 8);
      t[2] = static_cast<std::uint8_t>(c);
    }
  }
  return out;
}

std::vector<std::uint8_t> BuildRainbowAlpha(const RainbowSource& source) {
  std::vector<std::uint8_t> out(static_cast<size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y) {
    // Texel centres: the distance to the nearer edge across, along from the tail.
    const float across = (static_cast<float>(y) + 0.5f) / kSide;
    // With an edge of 0.25, row 0 lies 0.00195 in, giving 0.0078 and an alpha of 2 where the tail
    // has reached 1.
    const float edge = Ramp(std::min(across, 1.0f - across), source.edge);
    for (int x = 0; x < kSide; ++x) {
      const float along = Ramp((static_cast<float>(x) + 0.5f) / kSide, source.tail);
      out[static_cast<size_t>(y * kSide + x)] = static_cast<std::uint8_t>(std::lround(255.0f * edge * along));
    }
  }
  return out;
}
