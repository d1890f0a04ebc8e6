/*
 * Draws each gesture's stroke into its own cell of one of two in-memory sheets and returns their
 * colour and alpha buffers as four named files. A stroke is first scaled into its cell, then every
 * pixel of the cell is shaded by its distance to the stroke. The colour buffer holds only grey
 * levels, light for the stroke and dark for the rim, while the alpha buffer holds the coverage of
 * both together.
 */
#include "tools/worlddata/gesture_icons.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSheet = 256;
constexpr int kCell = 64;
constexpr int kCellsPerSheet = 16;
constexpr float kInset = 12.0f;    // pixels kept clear round a drawing
constexpr float kRadius = 3.2f;    // half the stroke's width
constexpr float kOutline = 1.6f;   // the dark rim round the stroke

struct Sheet {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kSheet * kSheet * 3, 0);
  std::vector<uint8_t> alpha = std::vector<uint8_t>(kSheet * kSheet, 0);
};

// Distance from the point p to the stretch a-b. Clamping t to 0..1 measures past the ends to the
// end point itself, which rounds caps and corners; a stretch of no length gets t = 0 instead of a
// division by zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float length2 = dx * dx + dy * dy;
  float t = length2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float cx = ax + t * dx - px, cy = ay + t * dy - py;
  return std::sqrt(cx * cx + cy * cy);
}

// The stroke as drawn (the source's line, else its key points), fitted into
// the cell keeping its proportions.
std::vector<std::pair<float, float>> CellStroke(const GestureDef& g, int ox, int oy) {
  std::vector<std::pair<float, float>> points = g.line;
  if (points.empty())
    for (const GesturePoint& p : g.points) points.emplace_back(p.x, p.y);
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const auto& [x, y] : points) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // The longer side decides the scale for both axes: a stroke 1 wide and 0.5 high becomes 40 x 20
  // pixels. The tiny minimum keeps a single point from dividing by zero and leaves it at the
  // cell's centre.
  const float span = std::max({maxX - minX, maxY - minY, 1e-6f});
  const float scale = (static_cast<float>(kCell) - 2.0f * kInset) / span;
  const float cx = (minX + maxX) / 2.0f, cy = (minY + maxY) / 2.0f;
  for (auto& [x, y] : points) {
    x = static_cast<float>(ox) + kCell / 2.0f + (x - cx) * scale;
    y = static_cast<float>(oy) + kCell / 2.0f + (y - cy) * scale;
  }
  return points;
}

void DrawIcon(Sheet& sheet, const GestureDef& g) {
  // Gesture 21 is cell 5 of its sheet, so its corner is at (64, 64).
  const int cell = g.number % kCellsPerSheet;
  const int ox = (cell % 4) * kCell, oy = (cell / 4) * kCell;
  const std::vector<std::pair<float, float>> stroke = CellStroke(g, ox, oy);
  if (stroke.empty()) return;
  for (int y = oy; y < oy + kCell; ++y) {
    for (int x = ox; x < ox + kCell; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float d = std::hypot(px - stroke[0].first, py - stroke[0].second);
      for (std::size_t i = 1; i < stroke.size(); ++i)
        d = std::min(d, SegmentDistance(px, py, stroke[i - 1].first, stroke[i - 1].second, stroke[i].first,
                                         stroke[i].second));
      // The start is a round dot, so the icon shows where to begin.
      const float start = std::hypot(px - stroke[0].first, py - stroke[0].second) - 2.0f * kRadius;
      // Signed distance to the drawn shape, negative inside it: the nearer of the stroke's side
      // and the start dot, which has twice the stroke's radius. The dot reaches 6.4 pixels and rim
      // and soft edge 2.1 more, within the 12 kept clear, so the cell border cuts nothing off.
      const float body = std::min(d - kRadius, start);
      const float cover = std::clamp(kOutline + 0.5f - body, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      // The change from light to dark ends at body 0.5, while the alpha starts to fall only at
      // 1.1, so the light stroke never fades directly into the background.
      const float inside = std::clamp(0.5f - body, 0.0f, 1.0f);
      const std::size_t i = static_cast<std::size_t>(y) * kSheet + static_cast<std::size_t>(x);
      const auto v = static_cast<uint8_t>(std::lround(40.0f + 215.0f * inside));
      sheet.rgb[i * 3] = v;
      sheet.rgb[i * 3 + 1] = v;
      sheet.rgb[i * 3 + 2] = v;
      sheet.alpha[i] = static_cast<uint8_t>(std::lround(255.0f * cover));
    }
  }
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildGestureIconSheets(
    const std::vector<GestureDef>& gestures) {
  Sheet sheets[2];
  // The range check keeps the sheet index at 0 or 1 and leaves the cell of number 0 empty.
  for (const GestureDef& g : gestures)
    if (g.number > 0 && g.number < 2 * kCellsPerSheet) DrawIcon(sheets[g.number / kCellsPerSheet], g);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (int s = 0; s < 2; ++s) {
    const std::string name = "Data/Textures/S_Gesture" + std::to_string(s);
    out.emplace_back(name + ".raw", std::move(sheets[s].rgb));
    out.emplace_back(name + "a.raw", std::move(sheets[s].alpha));
  }
  return out;
}
