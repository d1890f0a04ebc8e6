/*
 * Makes two unrelated pictures: a logo parsed from text art, and a particle sheet computed from
 * distances. The logo's source is checked completely, line by line and then by row count, before
 * the picture is touched, so a failure leaves the caller's buffer unchanged. The particle sheet
 * takes no input and cannot be refused; its shapes lie in the alpha alone, over plain white.
 */
#include "tools/worlddata/logo_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

bool BuildLogoPicture(const std::string& art, std::vector<std::uint8_t>* picture, std::string* error) {
  std::istringstream lines(art);
  std::string line;
  std::map<char, std::uint32_t> colours;
  std::vector<std::string> rows;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("colour ", 0) == 0) {
      std::istringstream in(line.substr(7));
      std::string letter, hex, extra;
      // The digits are checked here so that stoul below cannot throw.
      if (!(in >> letter >> hex) || (in >> extra) || letter.size() != 1 || hex.size() != 6 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail("a colour line is: colour <letter> RRGGBB");
      // A letter must be given its colour before the first row that uses it. Giving it again
      // recolours earlier rows too, as colours are looked up only after the last line.
      colours[letter[0]] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
      continue;
    }
    if (line.size() != kLogoArtCells + 2 || line.front() != '|' || line.back() != '|')
      return fail("a row is 32 cells between '|' marks");
    const std::string cells = line.substr(1, kLogoArtCells);
    for (char c : cells)
      if (colours.count(c) == 0) return fail(std::string("no colour for '") + c + "'");
    rows.push_back(cells);
  }
  if (rows.size() != static_cast<std::size_t>(kLogoArtCells)) {
    *error = std::to_string(rows.size()) + " rows; 32 are needed";
    return false;
  }
  const int side = 2 * kLogoArtCells;
  picture->assign(static_cast<std::size_t>(side * side * 3), 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Each cell covers 2 x 2 pixels, hence the halving. The letter is sure to be in the map, as
      // every row was checked when read.
      const std::uint32_t rgb = colours[rows[static_cast<std::size_t>(y / 2)][static_cast<std::size_t>(x / 2)]];
      std::uint8_t* p = picture->data() + 3 * (y * side + x);
      // The colour D6B668 is stored as 214, 182, 104.
      p[0] = static_cast<std::uint8_t>(rgb >> 16);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb);
    }
  return true;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildParticleSheet() {
  constexpr int kSide = 256;
  std::vector<std::uint8_t> rgb(kSide * kSide * 3, 255), alpha(kSide * kSide, 0);
  auto put = [&](int x, int y, float a) {
    const auto v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(a * 255.0f + 0.5f), 0, 255));
    // Keeps the larger alpha, so a later shape cannot dim an earlier one.
    alpha[static_cast<std::size_t>(y * kSide + x)] = std::max(alpha[static_cast<std::size_t>(y * kSide + x)], v);
  };
  // The panel corner: a disc filling the 64-pixel square, its edge one pixel soft.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - 32.0f, static_cast<float>(y) + 0.5f - 32.0f);
      // The clamp in put turns this distance into a solid disc: more than one pixel inside the rim
      // gives 255, half a pixel inside gives 128, outside gives 0.
      put(x, y, 32.0f - d);
    }
  // The particle glow: cell 5 of eight (x 160..191, y 0..31), bright in the
  // middle and falling off smoothly to nothing at the cell's edge.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - 16.0f, static_cast<float>(y) + 0.5f - 16.0f) / 16.0f;
      // Halfway out the alpha is a quarter, stored as 64. Without the test for 1 the square would
      // rise again in the cell's corners, where d reaches about 1.37.
      const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
      put(160 + x, y, a);
    }
  return {{"Data/Textures/gatheringtext.raw", std::move(rgb)}, {"Data/Textures/gatheringtexta.raw", std::move(alpha)}};
}
