/*
 * Computes three square pictures and returns each as two byte lists, one of colour and one of
 * alpha. Each sheet function starts from a blank Picture, tests pixels against simple shapes or
 * formulas and stores the results through Picture::Put. BuildCameraPictures runs the three and
 * pairs their planes with file names; nothing is read from disk or written to it.
 */
#include "tools/cameradata/camera_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

// Also the row stride in Put. The two sheets place their cells with fixed numbers that assume 256,
// so this cannot change alone.
constexpr int kSize = 256;

// Both planes start at zero, so a pixel that is never put stays black and fully transparent.
struct Picture {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kSize * kSize * 3, 0);
  std::vector<uint8_t> alpha = std::vector<uint8_t>(kSize * kSize, 0);
  void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b, float a) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    // Rows run from the top without padding: (193, 1) is index 449, its red byte is at 1347 and
    // its alpha at 449.
    const size_t i = static_cast<size_t>(y) * kSize + static_cast<size_t>(x);
    rgb[i * 3] = r;
    rgb[i * 3 + 1] = g;
    rgb[i * 3 + 2] = b;
    // Clamped before scaling so the result fits a byte, then rounded: 0.85 gives 216.75 and is
    // stored as 217.
    alpha[i] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(a, 0.0f, 1.0f)));
  }
};

// Coverage of a rounded rectangle (x0..x1, y0..y1, corner radius r) at a pixel centre.
float RoundedBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
  // The nearest point of the rectangle shrunk by r on each side. Width and height must be at least
  // 2r, or std::clamp gets its bounds in the wrong order.
  const float cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
  const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
  // A one-pixel ramp across the edge: distance r - 0.5 gives 1, r gives 0.5 and r + 0.5 gives 0.
  return std::clamp(r + 0.5f - d, 0.0f, 1.0f);
}

// The interface sheet: frame pieces at (0, 64)-(63, 127), the key cap at
// (128, 0)-(191, 63) and four arrows in the 30-pixel squares from (193, 1).
Picture InterfaceSheet() {
  Picture p;
  for (int y = 64; y < 128; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y - 64) + 0.5f;
      const float outer = RoundedBox(fx, fy, 2, 2, 62, 62, 18);
      // Both corner arcs share a centre (2 + 18 = 5 + 15 = 20), which keeps the border three
      // pixels wide around the bends too.
      const float inner = RoundedBox(fx, fy, 5, 5, 59, 59, 15);
      const uint8_t v = inner > 0.5f ? 255 : 200;
      p.Put(x, y, v, v, v, outer * (inner > 0.5f ? 0.85f : 1.0f));
    }
  }
  for (int y = 0; y < 64; ++y) {
    for (int x = 128; x < 192; ++x) {
      const float fx = static_cast<float>(x - 128) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float cap = RoundedBox(fx, fy, 1, 1, 63, 63, 14);
      // Set 3 pixels below the cap's upper edge but 11 above its lower one, so the darker side
      // shows mostly at the foot.
      const float top = RoundedBox(fx, fy, 5, 4, 59, 52, 10);
      const uint8_t v = top > 0.5f ? 235 : 150;
      p.Put(x, y, v, v, v, cap);
    }
  }
  // Left, right, up, down; each a triangle filling its square.
  const int squares[4][2] = {{193, 33}, {225, 1}, {193, 1}, {225, 33}};
  for (int a = 0; a < 4; ++a) {
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / 30.0f, v = (static_cast<float>(y) + 0.5f) / 30.0f;
        float along = 0.0f, across = 0.0f;  // along: 0 at the base, 1 at the tip
        switch (a) {
          case 0: along = 1.0f - u, across = v; break;
          case 1: along = u, across = v; break;
          case 2: along = 1.0f - v, across = u; break;
          default: along = v, across = u; break;
        }
        // The half width shrinks from 0.5 at the base to 0 at the tip: halfway along, across must
        // lie between 0.25 and 0.75.
        const bool inside = std::fabs(across - 0.5f) < 0.5f * (1.0f - along) && along > 0.05f;
        if (inside) p.Put(squares[a][0] + x, squares[a][1] + y, 255, 255, 255, 1.0f);
      }
    }
  }
  return p;
}

// One 64-pixel mouse cell: `lit` bit 1 grab (left) button, bit 2 action
// (right) button; `wheel` draws the wheel, `turn` (0..3, or -1) marks it.
void MouseCell(Picture& p, int cell, int lit, bool wheel, int turn) {
  // Cells count along the rows, four to a row: cell 13 starts at (64, 192).
  const int ox = (cell % 4) * 64, oy = (cell / 4) * 64;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float dx = (fx - 32.0f) / 18.0f, dy = (fy - 34.0f) / 26.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0f) continue;
      uint8_t c = 220;
      uint8_t red = c, green = c, blue = c;
      // The order of this chain matters: outline and split are tested first, so a lit button never
      // paints over them.
      if (r > 0.9f) red = green = blue = 60;  // the outline
      else if (fy < 30.0f && std::fabs(fx - 32.0f) < 1.0f) red = green = blue = 60;  // button split
      else if (fy < 30.0f && ((fx < 32.0f && (lit & 1)) || (fx >= 32.0f && (lit & 2)))) red = 255, green = 200, blue = 40;
      // Painted after the body colours, so the wheel covers the split and any lit button beneath
      // it.
      if (wheel && std::fabs(fx - 32.0f) < 3.0f && fy > 14.0f && fy < 28.0f) {
        red = green = blue = 90;
        // Marks sit at 16, 19, 22 and 25, two pixel rows each, so all four steps stay within the
        // wheel. A turn of -1 draws none.
        if (turn >= 0 && std::fabs(fy - (16.0f + 3.0f * static_cast<float>(turn))) < 1.5f) red = 255, green = 255, blue = 255;
      }
      p.Put(ox + x, oy + y, red, green, blue, 1.0f);
    }
  }
}

Picture MouseSheet() {
  Picture p;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) MouseCell(p, row * 4 + col, col, row == 1 || (row == 2 && col == 3), -1);
  // Fills the last row, cells 12 to 15, with no button lit.
  for (int step = 0; step < 4; ++step) MouseCell(p, 12 + step, 0, true, step);
  return p;
}

// The force-field wall: blue-white vertical streaks, brightest at the foot.
Picture ForceFieldTexture() {
  Picture p;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
      // Eight whole waves across the width, one every 32 pixels, so the left and right edges join
      // when the texture repeats sideways.
      const float streak = 0.5f + 0.5f * std::cos(u * 6.2831853f * 8.0f);
      const float glow = 0.35f + 0.65f * streak * streak;
      // The peaks are 220 and 240, so the casts cannot overflow a byte.
      p.Put(x, y, static_cast<uint8_t>(120 + 100 * streak), static_cast<uint8_t>(180 + 60 * streak), 255,
            glow * (0.3f + 0.7f * v));
    }
  }
  return p;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildCameraPictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  const std::pair<const char*, Picture> pictures[] = {
      {"atmos", InterfaceSheet()}, {"mousehelp", MouseSheet()}, {"forcefield", ForceFieldTexture()}};
  for (const auto& [name, picture] : pictures) {
    out.emplace_back(std::string("Data/Textures/") + name + ".raw", picture.rgb);
    // The "a" goes before the extension: mousehelp.raw holds 196608 bytes, mousehelpa.raw 65536.
    out.emplace_back(std::string("Data/Textures/") + name + "a.raw", picture.alpha);
  }
  return out;
}
