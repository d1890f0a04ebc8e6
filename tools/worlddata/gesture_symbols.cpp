/*
 * Turns the drawn line of a gesture into a block of points and names one file for each gesture
 * that qualifies. The line is measured first, then cut stretch by stretch, and only then is the
 * header written, because it needs the final point count. The helpers append to the buffer, so the
 * order of the calls is the file's layout.
 */
#include "tools/worlddata/gesture_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void PutWord(std::vector<uint8_t>* out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(w >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>* out, float f) {
  uint32_t w = 0;
  std::memcpy(&w, &f, sizeof w);
  PutWord(out, w);
}

}  // namespace

std::vector<uint8_t> BuildPathSymbolBlock(const std::vector<std::pair<float, float>>& line) {
  // Every corner of the line kept, each stretch cut into pieces by its share
  // of the line's length (about kPathSymbolPoints points in all), so that
  // the game's even resampling walks the very outline.
  std::vector<std::pair<double, double>> points;
  double total = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i)
    total += std::hypot(line[i].first - line[i - 1].first, line[i].second - line[i - 1].second);
  for (std::size_t i = 0; i + 1 < line.size() && total > 0.0; ++i) {
    const double length = std::hypot(line[i + 1].first - line[i].first, line[i + 1].second - line[i].second);
    // Two stretches of 0.6 and 0.2 get 47 and 16 pieces, so 64 points with the closing one.
    // Rounding can shift the total: two equal stretches get 32 each, giving 65. The minimum of 1
    // keeps the corner of even a very short stretch.
    const auto pieces = std::max<long>(1, std::lround((kPathSymbolPoints - 1) * length / total));
    // Stops short of the stretch's end, which is the next stretch's start; the line's last point
    // is added after the loop.
    for (long k = 0; k < pieces; ++k) {
      const double f = static_cast<double>(k) / static_cast<double>(pieces);
      points.emplace_back(line[i].first + (line[i + 1].first - line[i].first) * f,
                          line[i].second + (line[i + 1].second - line[i].second) * f);
    }
  }
  if (!line.empty()) points.emplace_back(line.back().first, line.back().second);
  std::vector<uint8_t> out;
  const auto count = static_cast<uint32_t>(points.size());
  PutWord(&out, 12 + 24 * count);
  PutWord(&out, 0);
  PutWord(&out, count);
  for (const auto& [x, y] : points) {
    // The point (0.25, 0) becomes x = -50, z = 100; y is turned over because it grows downwards in
    // the source.
    PutFloat(&out, static_cast<float>(x * 200.0 - 100.0));
    PutFloat(&out, 0.0f);
    PutFloat(&out, static_cast<float>(100.0 - y * 200.0));
    for (int z = 0; z < 3; ++z) PutFloat(&out, 0.0f);
  }
  return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildPathSymbolFiles(const std::vector<GestureDef>& gestures) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const GestureDef& g : gestures) {
    if (g.line.size() < 2 || g.number >= 24) continue;
    files.emplace_back("Data/Symbols/PathSymbol" + std::to_string(g.number) + ".cam", BuildPathSymbolBlock(g.line));
  }
  return files;
}
