/*
 * Turns the shape text into finished pictures in memory, one line at a time. DrawPictures splits a
 * line into words, checks them and paints onto the picture started last. Fill, box, ellipse and
 * text paint through Lay, which clips and blends colour and alpha, while noise sets the colour
 * bytes directly. Pictures gather in a local list that reaches the caller only once the whole text
 * has passed, so a fault in the last line yields no pictures at all.
 */
#include "tools/effectbuild/picture_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace effectbuild {

namespace {

// Side of each picture in pixels. The fault messages below spell out 256 as text, so they have to
// change along with it.
constexpr int kSize = 256;

// The 5 x 7 face: one row a string, '#' lit.
struct Glyph {
  char letter;
  const char* rows[7];
};
// Only the letters listed here can be drawn; any other character makes its text line fail. A new
// entry needs seven strings of five characters, because drawing reads exactly that many.
constexpr Glyph kFace[] = {
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
};

const Glyph* GlyphOf(char c) {
  for (const Glyph& g : kFace)
    if (g.letter == c) return &g;
  return nullptr;
}

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

bool ParseColour(const std::string& word, Colour* c) {
  // Checking for six hex digits first means strtoul never meets a sign, a prefix or an overflow.
  // "ff8000" gives red 255, green 128, blue 0.
  if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long v = std::strtoul(word.c_str(), nullptr, 16);
  *c = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return true;
}

// A whole number in [lo, hi].
bool ParseInt(const std::string& word, long lo, long hi, long* v) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(word.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so the end must be the terminator: "12x" is
  // refused rather than read as 12.
  if (*end != '\0' || n < lo || n > hi) return false;
  *v = n;
  return true;
}

// Lays `colour` and `alpha` over pixel (x, y) by coverage `cover` (0..1).
void Lay(Picture& p, int x, int y, float cover, Colour colour, int alpha) {
  // Clipping here lets a word run past the right or bottom edge without writing outside the
  // buffers.
  if (x < 0 || y < 0 || x >= kSize || y >= kSize || cover <= 0.0f) return;
  cover = std::min(cover, 1.0f);
  const std::size_t at = static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x);
  // Moves the old value towards the new one by the coverage: 100 under 200 at cover 0.25 becomes
  // 125, and full cover replaces it.
  auto mix = [cover](uint8_t under, int over) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(under) + (static_cast<float>(over) - under) * cover));
  };
  uint8_t* px = &p.rgb[at * 3];
  px[0] = mix(px[0], colour.r), px[1] = mix(px[1], colour.g), px[2] = mix(px[2], colour.b);
  p.alpha[at] = mix(p.alpha[at], alpha);
}

// A value in [0, 1) for a lattice point of the noise (an integer hash).
float Lattice(uint32_t seed, int x, int y) {
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16, h *= 0x7FEB352Du, h ^= h >> 15, h *= 0x846CA68Bu, h ^= h >> 16;
  // Keeps the top 24 bits, which a float holds exactly, so dividing by 2^24 stays below 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// Each lattice corner gets a hashed value and a pixel blends the four around it. With cell 64
// there are 4 cells a side; pixel x = 200 lies in column 3, and its right neighbour, column 4,
// wraps to 0. A cell of 256 makes all four corners the same point, hence one flat colour. Alpha is
// left as it was.
void Noise(Picture& p, uint32_t seed, int cell, Colour a, Colour b) {
  const int cells = kSize / cell;  // the lattice wraps, so the picture repeats seamlessly
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int cx = x / cell, cy = y / cell;
      // The curve is flat at 0 and 1, so no crease shows where cells meet; 0.125 eases to about
      // 0.043.
      auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
      const float fx = ease(static_cast<float>(x % cell) / static_cast<float>(cell));
      const float fy = ease(static_cast<float>(y % cell) / static_cast<float>(cell));
      const float v00 = Lattice(seed, cx % cells, cy % cells), v10 = Lattice(seed, (cx + 1) % cells, cy % cells);
      const float v01 = Lattice(seed, cx % cells, (cy + 1) % cells), v11 = Lattice(seed, (cx + 1) % cells, (cy + 1) % cells);
      const float v = (v00 + (v10 - v00) * fx) + ((v01 + (v11 - v01) * fx) - (v00 + (v10 - v00) * fx)) * fy;
      uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 3];
      auto mix = [v](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - from) * v));
      };
      px[0] = mix(a.r, b.r), px[1] = mix(a.g, b.g), px[2] = mix(a.b, b.b);
    }
}

void Ellipse(Picture& p, float cx, float cy, float rx, float ry, float soft, Colour c, int alpha) {
  const float inner = std::min(rx, ry);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Adding 0.5 measures from the pixel's centre; d is then 1 exactly on the outline.
      const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Pixels inside the edge, measured along the smaller radius.
      const float inside = (1.0f - d) * inner;
      // The soft band is centred on the outline. With soft 4, a pixel on the outline gets 0.5, one
      // 2 pixels inside gets 1 and one 2 pixels outside gets 0. Softness 0 gives a hard edge and
      // avoids the division.
      const float cover = soft > 0.0f ? std::clamp(inside / soft + 0.5f, 0.0f, 1.0f) : (d <= 1.0f ? 1.0f : 0.0f);
      Lay(p, x, y, cover, c, alpha);
    }
}

// A bare ".raw" is refused, as is any name with a separator, a colon, ".." or a leading dot.
bool PlainRawName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".raw") == 0 &&
         name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos && name[0] != '.';
}

// A plain name, or folders of plain names under the world ending in one:
// never absolute, never climbing out.
bool WorldRawPath(const std::string& path) {
  std::size_t start = 0;
  // Checks each part before a slash. "Data/x.raw" passes; "/x.raw" and "Data//x.raw" fail on an
  // empty folder, and "../x.raw" on the leading dot.
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string folder = path.substr(start, slash - start);
    if (folder.empty() || folder[0] == '.' || folder.find_first_of("\\:") != std::string::npos) return false;
  }
  return PlainRawName(path.substr(start));
}

}  // namespace

bool DrawPictures(const std::string& text, const std::string& source, std::vector<Picture>* out, std::string* error) {
  std::vector<Picture> pictures;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Reports the current line number, empties the caller's list and answers false, so a check can
  // return it directly.
  auto fail = [&](const std::string& what) {
    *error = source + ":" + std::to_string(number) + ": " + what;
    out->clear();
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Comments are cut before splitting, which is why colours are written without '#'. Lines left
    // empty still count towards the number in messages.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    const std::string& shape = w[0];
    const std::size_t values = w.size() - 1;
    if (shape == "picture") {
      if (values < 1 || values > 3 || (values >= 2 && w[2] != "alpha"))
        return fail("'picture' takes a file name and, at most, the word alpha and the twin's name");
      if (!WorldRawPath(w[1])) return fail("'" + w[1] + "' is not a file name ending .raw inside the world");
      if (values == 3 && !PlainRawName(w[3])) return fail("'" + w[3] + "' is not a plain file name ending .raw");
      for (const Picture& p : pictures)
        if (p.file == w[1]) return fail("picture '" + w[1] + "' is drawn twice");
      Picture p;
      p.file = w[1];
      p.writeAlpha = values >= 2;
      if (values == 3) p.alphaName = w[3];
      p.rgb.assign(static_cast<std::size_t>(kSize) * kSize * 3, 0);
      p.alpha.assign(static_cast<std::size_t>(kSize) * kSize, 0);
      pictures.push_back(std::move(p));
      continue;
    }
    // The shapes below paint on pictures.back(), which needs a picture to exist.
    if (pictures.empty()) return fail("'" + shape + "' before the first picture");
    Picture& p = pictures.back();
    Colour c, c2;
    // Holds the line's numbers in order, with alpha straight after the coordinates; ellipse uses
    // all six.
    long v[6] = {};
    if (shape == "fill") {
      if (values != 2) return fail("'fill' takes a colour and an alpha");
      if (!ParseColour(w[1], &c) || !ParseInt(w[2], 0, 255, &v[0])) return fail("'fill' needs rrggbb and 0..255");
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) Lay(p, x, y, 1.0f, c, static_cast<int>(v[0]));
    } else if (shape == "box") {
      if (values != 6) return fail("'box' takes x0 y0 x1 y1, a colour and an alpha");
      for (int i = 0; i < 4; ++i)
        if (!ParseInt(w[1 + i], 0, kSize, &v[i])) return fail("'box' corners are 0..256");
      if (!ParseColour(w[5], &c) || !ParseInt(w[6], 0, 255, &v[4])) return fail("'box' needs rrggbb and 0..255");
      // Corners may be 256 because the far one is excluded: 0 0 256 256 covers the whole picture,
      // while equal corners cover nothing and are refused.
      if (v[2] <= v[0] || v[3] <= v[1]) return fail("'box' is empty");
      for (long y = v[1]; y < v[3]; ++y)
        for (long x = v[0]; x < v[2]; ++x) Lay(p, static_cast<int>(x), static_cast<int>(y), 1.0f, c, static_cast<int>(v[4]));
    } else if (shape == "ellipse") {
      if (values != 7) return fail("'ellipse' takes cx cy rx ry soft, a colour and an alpha");
      // Centres may lie off the picture, from -256 to 512. Radii start at 1 because Ellipse
      // divides by them.
      for (int i = 0; i < 5; ++i)
        if (!ParseInt(w[1 + i], i < 2 ? -kSize : (i < 4 ? 1 : 0), 2 * kSize, &v[i]))
          return fail("'ellipse' needs a centre, radii of 1 or more and a softness of 0 or more");
      if (!ParseColour(w[6], &c) || !ParseInt(w[7], 0, 255, &v[5])) return fail("'ellipse' needs rrggbb and 0..255");
      Ellipse(p, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]),
              static_cast<float>(v[4]), c, static_cast<int>(v[5]));
    } else if (shape == "text") {
      if (values != 7) return fail("'text' takes x y sx sy, a colour, an alpha and a word");
      for (int i = 0; i < 4; ++i)
        if (!ParseInt(w[1 + i], i < 2 ? 0 : 1, kSize, &v[i])) return fail("'text' needs a place and cell sizes of 1 or more");
      if (!ParseColour(w[5], &c) || !ParseInt(w[6], 0, 255, &v[4])) return fail("'text' needs rrggbb and 0..255");
      long x0 = v[0];
      // Letters are painted as they are checked. An unknown one may follow others already drawn,
      // but the local list is then dropped whole.
      for (char letter : w[7]) {
        const Glyph* g = GlyphOf(letter);
        if (g == nullptr) return fail(std::string("the face has no letter '") + letter + "'");
        for (int r = 0; r < 7; ++r)
          for (int k = 0; k < 5; ++k) {
            if (g->rows[r][k] != '#') continue;
            // Each lit cell becomes a block of sx by sy pixels. At x 10, y 20 with cells 3 by 2,
            // column 4 of row 1 fills x 22 to 24 and y 22 to 23.
            for (long y = 0; y < v[3]; ++y)
              for (long x = 0; x < v[2]; ++x)
                Lay(p, static_cast<int>(x0 + k * v[2] + x), static_cast<int>(v[1] + r * v[3] + y), 1.0f, c,
                    static_cast<int>(v[4]));
          }
        // Five columns of letter and one blank: with sx 3, letters start 18 pixels apart.
        x0 += 6 * v[2];
      }
    } else if (shape == "noise") {
      if (values != 4) return fail("'noise' takes a seed, a cell size and two colours");
      // The remainder is taken only after the cell size is known to be at least 1. A size of 48
      // leaves 16 over and is refused, since the lattice could not wrap evenly.
      if (!ParseInt(w[1], 0, 0x7FFFFFFF, &v[0]) || !ParseInt(w[2], 1, kSize, &v[1]) || kSize % v[1] != 0)
        return fail("'noise' needs a seed and a cell size that divides 256");
      if (!ParseColour(w[3], &c) || !ParseColour(w[4], &c2)) return fail("'noise' needs two colours rrggbb");
      Noise(p, static_cast<uint32_t>(v[0]), static_cast<int>(v[1]), c, c2);
    } else {
      return fail("unknown shape '" + shape + "'");
    }
  }
  *out = std::move(pictures);
  return true;
}

}  // namespace effectbuild
