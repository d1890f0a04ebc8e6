/*
 * Turns a short text description into raw 256 x 256 pictures. The parser checks each value's range
 * and fills the source struct; the builders then rely on those ranges and do little checking
 * themselves. The glow, puff and eye builders each map texel centres to -1..1, measure the
 * distance to a centre and turn it into a soft-edged shade. They share no state, so they can run
 * in any order once parsing has succeeded.
 */
#include "tools/worlddata/adviser_sprite_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kSide = 256;
constexpr int kFrameSide = 64;

// A soft fall from 1 at the middle to 0 at `radius` (squared, so that the
// edge has no seam).
float Soft(float d, float radius) {
  // The radius test also prevents a division by zero, so a core of size 0 simply adds nothing. At
  // half the radius the result is 0.5 squared, 0.25.
  if (radius <= 0.0f || d >= radius) return 0.0f;
  const float t = 1.0f - d / radius;
  return t * t;
}

bool Number(const std::string& word, float* out) {
  char* end = nullptr;
  *out = std::strtof(word.c_str(), &end);
  // The whole word must be a finite number: "0.5x", "nan" and an overflowing "1e99" are refused.
  // The output is overwritten even on failure.
  return end != word.c_str() && *end == '\0' && std::isfinite(*out);
}

}  // namespace

// Resets `out` first and fills it line by line, so after a failure it may hold the values of
// earlier lines; use it only when the result is true.
bool ParseAdviserSpriteSource(const std::string& text, AdviserSpriteSource* out, std::string* error) {
  *out = AdviserSpriteSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool glow = false, eye = false;
  while (std::getline(lines, line)) {
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines are
    // skipped but still counted, so error messages match the file.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    if (!(words >> word)) continue;
    const auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::vector<std::string> values;
    // Gathers all the remaining words, so that surplus values fail the count checks too.
    for (std::string v; words >> v;) values.push_back(v);
    if (word == "glow") {
      float v[5] = {};
      if (values.size() != 5) return fail("glow <radius> <core> <rays> <ray> <turn>");
      for (size_t i = 0; i < 5; ++i)
        if (!Number(values[i], &v[i])) return fail("glow <radius> <core> <rays> <ray> <turn>");
      if (!(v[0] > 0.0f && v[0] <= 1.0f)) return fail("the glow's radius is a share 0..1 of the frame");
      if (!(v[1] >= 0.0f && v[1] <= v[0])) return fail("the glow's core lies inside its radius");
      // The floor test refuses 2.5, which makes the later cast to int exact.
      if (!(v[2] >= 0.0f && v[2] <= 32.0f) || v[2] != std::floor(v[2])) return fail("the glow has 0..32 rays");
      if (!(v[3] >= 0.0f && v[3] <= 1.0f)) return fail("a ray's strength is 0..1");
      if (glow) return fail("glow given twice");
      glow = true;
      out->glowRadius = v[0];
      out->glowCore = v[1];
      out->glowRays = static_cast<int>(v[2]);
      out->glowRay = v[3];
      out->glowTurn = v[4];
    } else if (word == "lump") {
      AdviserSpriteSource::Lump lump;
      if (values.size() != 3 || !Number(values[0], &lump.x) || !Number(values[1], &lump.y) ||
          !Number(values[2], &lump.radius))
        return fail("lump <x> <y> <radius>");
      // The full circle must fit, so the cloud fades out before the picture's edge: x 0.75 with
      // radius 0.25 passes, with radius 0.5 it fails.
      if (!(lump.radius > 0.0f) || std::fabs(lump.x) + lump.radius > 1.0f || std::fabs(lump.y) + lump.radius > 1.0f)
        return fail("a lump lies inside the picture");
      out->lumps.push_back(lump);
    } else if (word == "eye") {
      float iris = 0.0f, pupil = 0.0f;
      char* end = nullptr;
      // The third word is read only when there are three; otherwise `end` stays null, and the
      // count test below stops before it is dereferenced.
      const unsigned long colour = values.size() == 3 ? std::strtoul(values[2].c_str(), &end, 16) : 0;
      if (values.size() != 3 || !Number(values[0], &iris) || !Number(values[1], &pupil) || end == values[2].c_str() ||
          *end != '\0' || values[2].size() != 6)
        return fail("eye <iris> <pupil> <rrggbb>");
      if (!(pupil > 0.0f && pupil < iris && iris <= 0.5f)) return fail("the pupil lies inside the iris, the iris within half the picture");
      if (eye) return fail("eye given twice");
      eye = true;
      out->eyeIris = iris;
      out->eyePupil = pupil;
      out->eyeColour = static_cast<std::uint32_t>(colour);
    } else {
      return fail("unknown word " + word);
    }
  }
  // Glow and lumps are required but the eye is not: without it the iris stays 0 and
  // BuildAdviserEyePicture returns nothing.
  if (!glow) {
    *error = "no glow";
    return false;
  }
  if (out->lumps.empty()) {
    *error = "no lump";
    return false;
  }
  return true;
}

std::vector<std::uint8_t> BuildAdviserGlowAlpha(const AdviserSpriteSource& s) {
  std::vector<std::uint8_t> out(static_cast<size_t>(kSide) * kSide, 0);
  for (int frame = 0; frame < 16; ++frame) {
    // Frame 6, for example, starts at column 2 × 64 = 128 and row 1 × 64 = 64.
    const int left = (frame % 4) * kFrameSide, top = (frame / 4) * kFrameSide;
    // Added to an atan2 angle below, so the turn is in radians per frame.
    const float turn = s.glowTurn * static_cast<float>(frame);
    for (int y = 0; y < kFrameSide; ++y)
      for (int x = 0; x < kFrameSide; ++x) {
        // Texel centres, -1..1 across the frame.
        const float u = (static_cast<float>(x) + 0.5f) / (kFrameSide / 2.0f) - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / (kFrameSide / 2.0f) - 1.0f;
        const float d = std::sqrt(u * u + v * v);
        const float disc = Soft(d, s.glowRadius);
        const float core = Soft(d, s.glowCore);
        float rays = 0.0f;
        if (s.glowRays > 0) {
          // The cosine peaks once per ray around the circle. Its negative half is cut off and the
          // sixth power narrows what remains. The root of the squared disc is a straight fade, so
          // rays stay visible further out than the disc yet still end at its radius.
          const float c = std::cos(static_cast<float>(s.glowRays) * (std::atan2(v, u) + turn));
          rays = s.glowRay * std::pow(std::max(0.0f, c), 6.0f) * std::sqrt(disc);
        }
        // Disc and core can sum to 1.55 in the middle, hence the clamp before scaling to a byte.
        const float a = std::clamp(0.55f * disc + core + rays, 0.0f, 1.0f);
        out[static_cast<size_t>((top + y) * kSide + left + x)] = static_cast<std::uint8_t>(std::lround(255.0f * a));
      }
  }
  return out;
}

std::vector<std::uint8_t> BuildAdviserPuffAlpha(const AdviserSpriteSource& s) {
  std::vector<std::uint8_t> out(static_cast<size_t>(kSide) * kSide, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / (kSide / 2.0f) - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / (kSide / 2.0f) - 1.0f;
      float a = 0.0f;
      for (const AdviserSpriteSource::Lump& lump : s.lumps)
        a += Soft(std::sqrt((u - lump.x) * (u - lump.x) + (v - lump.y) * (v - lump.y)), lump.radius);
      // Overlapping lumps add up and are capped: two shares of 0.6 give 255, not a wrapped byte.
      out[static_cast<size_t>(y * kSide + x)] = static_cast<std::uint8_t>(std::lround(255.0f * std::min(1.0f, a)));
    }
  return out;
}

std::vector<std::uint8_t> BuildAdviserEyePicture(const AdviserSpriteSource& s) {
  // An empty result means no eye was given; leaving here also avoids dividing by a zero iris
  // below.
  if (!(s.eyeIris > 0.0f)) return {};
  std::vector<std::uint8_t> out(static_cast<size_t>(kSide) * kSide * 3, 255);
  // The shift binds before the mask, red first: 0x336699 gives 51, 102, 153.
  const float colour[3] = {static_cast<float>(s.eyeColour >> 16 & 0xFFu), static_cast<float>(s.eyeColour >> 8 & 0xFFu),
                           static_cast<float>(s.eyeColour & 0xFFu)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / (kSide / 2.0f) - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / (kSide / 2.0f) - 1.0f;
      const float d = std::sqrt(u * u + v * v);
      // The iris's edge softened over a tenth of its radius; the pupil dark.
      const float iris = std::clamp((s.eyeIris - d) / (0.1f * s.eyeIris), 0.0f, 1.0f);
      const float pupil = std::clamp((s.eyePupil - d) / (0.1f * s.eyePupil), 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) {
        // White is mixed towards the iris colour, then that result towards 16 for the pupil, so
        // the pupil covers the iris. Both mixes stay between their end values, so the byte needs
        // no clamp.
        const float lit = 255.0f + (colour[c] - 255.0f) * iris;
        const float value = lit + (16.0f - lit) * pupil;
        out[static_cast<size_t>((y * kSide + x) * 3 + c)] = static_cast<std::uint8_t>(std::lround(value));
      }
    }
  return out;
}

std::vector<std::uint8_t> BuildWhitePicture() { return std::vector<std::uint8_t>(static_cast<size_t>(kSide) * kSide * 3, 255); }
