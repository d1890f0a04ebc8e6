/*
 * Draws symbols from formulas: a shape word selects a test that says whether a point lies inside,
 * and pixels are made by sampling that test. The source is read and checked in full first, so a
 * fault leaves the caller's file list untouched. Then the sixteen symbols go into one sheet in the
 * order of their lines, and each rival gets a large and a small picture of its shape. The drawing
 * relies on the words having been checked, since an unknown one would add -1 to the coverage.
 */
#include "tools/worlddata/symbol_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

float Inside(bool in) { return in ? 1.0f : 0.0f; }

// Edge distance of a convex polygon (negative inside).
float PolygonDistance(const std::vector<std::pair<float, float>>& p, float x, float y) {
  float d = -1e9f;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto [ax, ay] = p[i];
    const auto [bx, by] = p[(i + 1) % p.size()];
    // This normal points outward when the corners run clockwise on the screen, with y down; listed
    // the other way round, a polygon would have no inside. Two equal neighbouring corners would
    // make len 0.
    const float nx = by - ay, ny = ax - bx, len = std::hypot(nx, ny);
    // The largest edge distance decides. At (0, 0) the triangle's edges give about -0.36, -0.6 and
    // -0.36, so the result is -0.36 and the point is inside.
    d = std::max(d, ((x - ax) * nx + (y - ay) * ny) / len);
  }
  return d;
}

}  // namespace

float SymbolShape(const std::string& s, float x, float y) {
  const float r = std::hypot(x, y);
  const float a = std::atan2(y, x);
  if (s == "ring") return Inside(r < 0.8f && r > 0.55f);
  if (s == "disc") return Inside(r < 0.7f);
  if (s == "cross") return Inside((std::fabs(x) < 0.2f && std::fabs(y) < 0.8f) || (std::fabs(y) < 0.2f && std::fabs(x) < 0.8f));
  if (s == "saltire") return Inside(r < 0.85f && (std::fabs(x - y) < 0.28f || std::fabs(x + y) < 0.28f));
  if (s == "diamond") return Inside(std::fabs(x) + std::fabs(y) < 0.8f);
  if (s == "square") return Inside(std::max(std::fabs(x), std::fabs(y)) < 0.6f);
  if (s == "triangle") return Inside(PolygonDistance({{0.0f, -0.75f}, {0.75f, 0.6f}, {-0.75f, 0.6f}}, x, y) < 0.0f);
  if (s == "star") {
    // k is 1 straight up (a = -pi/2) and at every 72 degrees from there, where the radius reaches
    // 0.8. Between the points it is held at 0, which leaves a round body of 0.45.
    const float k = std::cos(5.0f * (a + 1.5707963f));
    return Inside(r < 0.45f + 0.35f * std::max(0.0f, k));
  }
  if (s == "moon") return Inside(r < 0.75f && std::hypot(x - 0.3f, y - 0.1f) > 0.6f);
  if (s == "sun") return Inside(r < 0.4f || (r < 0.85f && r > 0.5f && std::cos(8.0f * a) > 0.5f));
  // Adding 0.9 keeps fmod's argument positive over the drawn width. The bars cover x from -0.8 to
  // -0.6, -0.3 to 0 and 0.3 to 0.6, the first cut short by the limit on x.
  if (s == "bars") return Inside(std::fabs(y) < 0.75f && std::fmod(x + 0.9f, 0.6f) < 0.3f && std::fabs(x) < 0.8f);
  // The lines recur every 0.5 in y and are 0.18 thick; at x = 0 two of them are centred on y =
  // -0.25 and 0.25. Adding 2 keeps fmod's argument positive.
  if (s == "wave") return Inside(std::fabs(x) < 0.8f && std::fabs(std::fmod(y + 2.0f - 0.25f * std::sin(4.0f * x), 0.5f) - 0.25f) < 0.09f &&
                                 std::fabs(y) < 0.7f);
  if (s == "eye") return Inside((std::fabs(y) < 0.45f * (1.0f - x * x / 0.7f) && r > 0.25f) || r < 0.15f);
  if (s == "arrow") return Inside(PolygonDistance({{0.0f, -0.8f}, {0.6f, -0.1f}, {-0.6f, -0.1f}}, x, y) < 0.0f ||
                                  (std::fabs(x) < 0.18f && y > -0.15f && y < 0.8f));
  if (s == "hourglass") return Inside(std::fabs(y) < 0.75f && std::fabs(x) < std::fabs(y) * 0.9f + 0.08f);
  if (s == "crown") return Inside((y > 0.1f && y < 0.55f && std::fabs(x) < 0.7f) ||
                                  (y <= 0.1f && y > -0.6f && std::fabs(x) < 0.7f && std::cos(4.5f * x) < (y + 0.6f) * 1.8f - 1.0f));
  // Known shapes give 0 or 1 at every point, so callers can test a word by asking for its value at
  // (0, 0).
  return -1.0f;
}

bool BuildSymbolFiles(const std::string& source, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files,
                      std::string* error) {
  std::istringstream lines(source);
  std::string line;
  std::vector<std::string> symbols;
  std::vector<std::pair<std::string, std::string>> rivals;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string word, a, b, extra;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "symbol" && (in >> a) && !(in >> extra)) {
      if (SymbolShape(a, 0, 0) < 0) return fail("no shape " + a);
      symbols.push_back(a);
    } else if (word == "rival" && (in >> a >> b) && !(in >> extra)) {
      if (SymbolShape(b, 0, 0) < 0) return fail("no shape " + b);
      // The name is pasted into a path below, so separators and dots are refused.
      if (a.find_first_of("/\\.") != std::string::npos) return fail("a rival's name is a plain file name");
      rivals.emplace_back(a, b);
    } else {
      return fail("a line is: symbol <shape>, or rival <name> <shape>");
    }
  }
  if (symbols.size() != 16) {
    *error = std::to_string(symbols.size()) + " symbols; 16 are needed";
    return false;
  }
  // Four samples a pixel smooth the edges.
  auto cover = [](const std::string& shape, int x, int y, int side) {
    float sum = 0.0f;
    for (int s = 0; s < 4; ++s) {
      const float fx = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s & 1)) / static_cast<float>(side);
      const float fy = (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s >> 1)) / static_cast<float>(side);
      sum += SymbolShape(shape, fx * 2.0f - 1.0f, fy * 2.0f - 1.0f);
    }
    // The coverage has five levels: 0 to 4 samples inside give 0, 64, 128, 191 and 255.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(sum / 4.0f * 255.0f + 0.5f), 0, 255));
  };
  std::vector<std::uint8_t> rgb(256 * 256 * 3, 255), alpha(256 * 256, 0);
  // The low two bits of n choose the column and the rest the row: symbol 6 goes to column 2, row
  // 1, so its tile starts at pixel (128, 64).
  for (int n = 0; n < 16; ++n)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        alpha[static_cast<size_t>(((n >> 2) * 64 + y) * 256 + (n & 3) * 64 + x)] = cover(symbols[static_cast<size_t>(n)], x, y, 64);
  files->emplace_back("Data/Textures/OriginalChooseSymbol.raw", std::move(rgb));
  files->emplace_back("Data/Textures/OriginalChooseSymbola.raw", std::move(alpha));
  for (const auto& [name, shape] : rivals)
    for (const int side : {64, 32}) {
      std::vector<std::uint8_t> bytes;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) bytes.push_back(cover(shape, x, y, side));
      files->emplace_back("Data/Textures/" + name + (side == 32 ? "L" : "") + ".cps", std::move(bytes));
    }
  return true;
}
