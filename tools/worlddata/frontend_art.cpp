#include "tools/worlddata/frontend_art.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

class Atlas {
 public:
  Atlas() : texels_(static_cast<size_t>(kFrontEndAtlasSize) * kFrontEndAtlasSize * 3, 0) {}
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kFrontEndAtlasSize || y >= kFrontEndAtlasSize) return;
    std::uint8_t* t = &texels_[static_cast<size_t>((y * kFrontEndAtlasSize + x) * 3)];
    t[0] = c.r, t[1] = c.g, t[2] = c.b;
  }
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Put(x, y, c);
  }
  // A disc in the square (x, y, size), `ring` texels of edge in `edge`.
  void Disc(int x, int y, int size, Rgb inside, Rgb edge, int ring) {
    const int r2 = size * size / 4;
    const int inner = (size / 2 - ring) * (size / 2 - ring);
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        const int dx = 2 * i + 1 - size, dy = 2 * j + 1 - size;
        const int d = (dx * dx + dy * dy) / 4;
        if (d <= inner) Put(x + i, y + j, inside);
        else if (d <= r2) Put(x + i, y + j, edge);
      }
  }
  // An arrow pointing left inside the square.
  void Arrow(int x, int y, int size, Rgb c) {
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        const int half = std::abs(2 * j + 1 - size) / 2;
        if (i >= size / 4 + half && i < size * 3 / 4) Put(x + i, y + j, c);
      }
  }
  std::vector<std::uint8_t> Take() { return std::move(texels_); }

 private:
  std::vector<std::uint8_t> texels_;
};

constexpr int kCell = 16;

}  // namespace

std::vector<std::uint8_t> BuildFrontEndButtons() {
  Atlas a;
  const Rgb night{24, 30, 52}, slate{58, 74, 118}, sky{96, 120, 180}, gold{214, 182, 104}, ink{12, 14, 24},
      cream{236, 228, 200}, ember{232, 140, 48};
  // The panel cells the toolkit samples at their centres: 0 flat, 1 raised,
  // 2 hovered, 16 solid (the message frame), 17 and 18 for the input-method
  // list's looks.
  auto cell = [&](int style, Rgb c) {
    a.Fill((style % 16) * kCell, (style / 16) * kCell, (style % 16 + 1) * kCell, (style / 16 + 1) * kCell, c);
  };
  cell(0, night);
  cell(1, slate);
  cell(2, sky);
  cell(16, Rgb{40, 50, 84});
  cell(17, slate);
  cell(18, sky);
  // The frame's square (u 0.1875..0.3125, v 0..0.125: texels 48..80 x 0..32):
  // a gold border three texels wide round the night fill; its corners, edges
  // and middle are cut as a nine-slice. It is also the plain round buttons'
  // shadow cell, whose dark middle reads as a shadow.
  a.Fill(48, 0, 80, 32, gold);
  a.Fill(51, 3, 77, 29, ink);
  // The round buttons (cellDiv 8: 32 x 32 texels from the cell's corner):
  // 11 unlit, 13 lit, 43 and 45 the same with the checked mark.
  a.Disc(176, 0, 32, slate, gold, 3);
  a.Disc(208, 0, 32, sky, ember, 3);
  a.Disc(176, 32, 32, slate, gold, 3);
  a.Disc(184, 40, 16, cream, cream, 0);
  a.Disc(208, 32, 32, sky, ember, 3);
  a.Disc(216, 40, 16, cream, cream, 0);
  // The arrow button (u 0.3125, lit 0.4375) and its shadow (u 0.5625).
  a.Disc(80, 0, 32, slate, gold, 3);
  a.Arrow(80, 0, 32, cream);
  a.Disc(112, 0, 32, sky, ember, 3);
  a.Arrow(112, 0, 32, cream);
  a.Disc(144, 0, 32, ink, ink, 0);
  // The tab's bottom corners (u 0.9375..1.0 at v 0.125 and 0.15625).
  a.Fill(240, 32, 256, 48, gold);
  // The pictures of round-button kinds 4 to 10 (big, arrows, markers).
  a.Disc(64, 160, 96, slate, gold, 4);
  a.Disc(160, 160, 96, sky, ember, 4);
  for (int k = 0; k < 4; ++k) {
    const int x = k % 2 == 0 ? 32 : 80, y = k < 2 ? 64 : 112;
    a.Disc(x, y, 48, slate, gold, 3);
    a.Disc(x + 96, y, 48, sky, ember, 3);
  }
  a.Disc(224, 96, 32, slate, gold, 3);
  a.Disc(224, 128, 32, sky, ember, 3);
  return a.Take();
}

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kPointerFrames[8] = {9, 10, 11, 12, 41, 49, 57, 23};

// Inside the pointer's arrow (cell coordinates 0..31, tip at (2, 0)).
bool InArrow(int x, int y) {
  const int dx = x - 2, dy = y;
  if (dy < 0 || dy > 26 || dx < 0) return false;
  // The two edges from the tip: down the left side and down-right.
  if (dx > dy * 2 / 3 + 1) return false;
  if (dy > 20 && dx < (dy - 20) * 2) return false;
  return true;
}

// How much glow frame f puts on a texel of the arrow's edge.
int Glow(int f, int x, int y) {
  const double angle = std::atan2(static_cast<double>(y) - 14.0, static_cast<double>(x) - 8.0);
  const double phase = kTwoPi * f / 8.0;
  const double c = std::cos(angle - phase);
  return c > 0.0 ? static_cast<int>(c * 255.0) : 0;
}

}  // namespace

std::vector<std::uint8_t> BuildFrontEndBackground() {
  Atlas a;
  for (int y = 0; y < kFrontEndAtlasSize; ++y)
    for (int x = 0; x < kFrontEndAtlasSize; ++x) {
      const double u = kTwoPi * x / kFrontEndAtlasSize, v = kTwoPi * y / kFrontEndAtlasSize;
      const double band = 0.5 + 0.25 * std::sin(2.0 * u + std::sin(v)) + 0.25 * std::cos(3.0 * v - std::cos(u));
      const double thread = std::pow(std::fabs(std::sin(4.0 * u + 3.0 * v)), 24.0);
      auto mix = [&](int night, int slate, int gold) {
        const double c = night + (slate - night) * band;
        return static_cast<std::uint8_t>(std::lround(c + (gold - c) * thread * 0.6));
      };
      a.Put(x, y, Rgb{mix(18, 58, 214), mix(22, 74, 182), mix(44, 118, 104)});
    }
  return a.Take();
}

std::vector<std::uint8_t> BuildFrontEndPointer() {
  Atlas a;
  for (int f = 0; f < 8; ++f) {
    const int cx = kPointerFrames[f] % 8 * 32, cy = kPointerFrames[f] / 8 * 32;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (!InArrow(x, y)) continue;
        const bool edge = !InArrow(x - 1, y) || !InArrow(x + 1, y) || !InArrow(x, y - 1) || !InArrow(x, y + 1);
        if (!edge) {
          a.Put(cx + x, cy + y, Rgb{236, 228, 200});
          continue;
        }
        const int g = Glow(f, x, y);
        a.Put(cx + x, cy + y,
              Rgb{static_cast<std::uint8_t>(120 + g * 112 / 255), static_cast<std::uint8_t>(90 + g * 50 / 255),
                  static_cast<std::uint8_t>(40 + g * 8 / 255)});
      }
  }
  return a.Take();
}

std::vector<std::uint8_t> BuildFrontEndPointerAlpha() {
  std::vector<std::uint8_t> alpha(static_cast<size_t>(kFrontEndAtlasSize) * kFrontEndAtlasSize, 0);
  for (int f = 0; f < 8; ++f) {
    const int cx = kPointerFrames[f] % 8 * 32, cy = kPointerFrames[f] / 8 * 32;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (InArrow(x, y)) alpha[static_cast<size_t>((cy + y) * kFrontEndAtlasSize + cx + x)] = 255;
  }
  return alpha;
}
