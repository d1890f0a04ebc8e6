/*
 * Builds the dance data as a list of paths and bytes, writing nothing to disk. Each figure line of
 * the source text becomes a .dan file of evenly spaced points; five light textures and one ring
 * dance made from constants follow. A bad line or a wrong number of figures stops the work before
 * those are added.
 */
#include "tools/worlddata/dance_writer.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "game/world/dances/danceshapes.h"

namespace {

using Files = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct Corner {
  double x, z;
};

// 256 points at equal steps along the strokes, the first at the first corner.
std::vector<DanceShapePoint> Spread(const std::vector<Corner>& corners) {
  // Holds the path length up to each corner. At least two corners are needed, since the walk below
  // starts on leg 1; BuildDanceFiles checks this.
  std::vector<double> at{0.0};
  for (size_t i = 1; i < corners.size(); ++i)
    at.push_back(at.back() + std::hypot(corners[i].x - corners[i - 1].x, corners[i].z - corners[i - 1].z));
  std::vector<DanceShapePoint> out;
  // Only ever moves forward, because the wanted distance grows with each point.
  size_t leg = 1;
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    // Divides by the number of points, not one less, so the last point stops a step short of the
    // final corner. A closed path of length 4 ends at 3.984 with 256 points and doesn't repeat its
    // start.
    const double d = at.back() * i / kDanceShapePoints;
    while (leg + 1 < corners.size() && at[leg] < d) ++leg;
    const double length = at[leg] - at[leg - 1];
    // Two equal corners make a leg of length 0; the point then sits on the corner instead of
    // dividing by zero.
    const double f = length > 0.0 ? (d - at[leg - 1]) / length : 0.0;
    const double x = corners[leg - 1].x + (corners[leg].x - corners[leg - 1].x) * f;
    const double z = corners[leg - 1].z + (corners[leg].z - corners[leg - 1].z) * f;
    // Scales 1.0 to 65535 and rounds halves away from zero: 0.5 becomes 32768.
    out.push_back({static_cast<int32_t>(std::lround(x * 65535.0)), static_cast<int32_t>(std::lround(z * 65535.0))});
  }
  return out;
}

void Put(std::string* out, int32_t v) {
  // Shifts the unsigned form, so negatives come out as two's complement, low byte first: -2 is FE
  // FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  for (int b = 0; b < 4; ++b) out->push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

void PutFloat(std::string* out, float f) {
  int32_t v = 0;
  std::memcpy(&v, &f, 4);
  Put(out, v);
}

// One key action: its groups, its code and 14 parameter words.
void Action(std::string* out, int32_t code, std::vector<int32_t> words) {
  Put(out, 1);
  Put(out, 0);  // group 0
  Put(out, code);
  // Pads or cuts to 14 words, so an action always takes 17 words, 68 bytes, and the next one
  // starts where expected.
  words.resize(14, 0);
  for (int32_t w : words) Put(out, w);
}

std::string RingDance() {
  std::string out;
  Put(&out, 2);  // version
  Put(&out, 1);  // one key frame, at time 0
  PutFloat(&out, 0.0f);
  Put(&out, 0);
  // Matches the four Action calls that follow; change them together.
  Put(&out, 4);
  Action(&out, 0, {0});       // the circle
  Action(&out, 6, {1, 12});   // a fixed group of twelve
  int32_t size = 0;
  const float twenty = 20.0f;
  // Action takes integer words, so the float travels as its bits, 0x41A00000 for 20.
  std::memcpy(&size, &twenty, 4);
  Action(&out, 2, {size});    // 20 world units across
  Action(&out, 3, {0, 0, 0, 0, 1, 0, 0, 300});  // round the circle once in 300 turns
  PutFloat(&out, 0.0f);       // time
  Put(&out, 1);               // groups
  Put(&out, 30);
  Put(&out, 0);
  Put(&out, 5);               // minutes
  PutFloat(&out, 0.0f);       // rotation
  // Matches the length of the name written next.
  Put(&out, 4);
  out += "Ring";
  return out;
}

std::vector<std::uint8_t> LightTexture(int r, int g, int b) {
  std::vector<std::uint8_t> t;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The centre lies between texels. The four middle ones are at 0.202, so a channel of 255
      // becomes 203; the corners are at 1.01 and get 0.
      const double d = std::hypot(x - 2.5, y - 2.5) / 3.5;  // the corners stay dark
      const double k = d >= 1.0 ? 0.0 : 1.0 - d;
      t.push_back(static_cast<std::uint8_t>(std::lround(r * k)));
      t.push_back(static_cast<std::uint8_t>(std::lround(g * k)));
      t.push_back(static_cast<std::uint8_t>(std::lround(b * k)));
    }
  }
  return t;
}

}  // namespace

// Appends to `out` as it goes, so a failure can leave earlier figures in it.
bool BuildDanceFiles(const std::string& shapesSource, Files* out, std::string* error) {
  std::istringstream in(shapesSource);
  std::string line;
  int n = 0;
  int shapes = 0;
  while (std::getline(in, line)) {
    ++n;
    // Drops the carriage return of a CRLF file, which would otherwise make an empty line look like
    // a figure.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, pair;
    words >> name;
    std::vector<Corner> corners;
    while (words >> pair) {
      Corner c{};
      char comma = 0;
      std::istringstream p(pair);
      // Corners are split at spaces, so "0.5,-1" is read but "0.5, -1" is refused.
      if (!(p >> c.x >> comma >> c.z) || comma != ',' || std::fabs(c.x) > 1.0 || std::fabs(c.z) > 1.0) {
        *error = "world/danceshapes.txt:" + std::to_string(n) + ": not a corner in the unit square: " + pair;
        return false;
      }
      corners.push_back(c);
    }
    if (corners.size() < 2) {
      *error = "world/danceshapes.txt:" + std::to_string(n) + ": a figure needs two corners";
      return false;
    }
    const std::vector<DanceShapePoint> points = Spread(corners);
    out->push_back({"Data/" + name + ".dan", Bytes(DanceShapes::FileBytes(points.data(), kDanceShapePoints))});
    ++shapes;
  }
  if (shapes != kDanceShapeCount - kDanceShapeFirstFile) {
    *error = "world/danceshapes.txt: " + std::to_string(shapes) + " figures, not " +
             std::to_string(kDanceShapeCount - kDanceShapeFirstFile);
    return false;
  }
  const int colours[5][3] = {{255, 40, 40}, {40, 255, 60}, {255, 230, 40}, {60, 90, 255}, {255, 255, 255}};
  // Runs parallel to the colours above: entry i names the texture of colour i.
  const char* names[5] = {"DanceLightRed", "DanceLightGreen", "DanceLightYellow", "DanceLightBlue", "DanceLightWhite"};
  for (int i = 0; i < 5; ++i)
    out->push_back({std::string("Data/Textures/") + names[i] + ".raw", LightTexture(colours[i][0], colours[i][1], colours[i][2])});
  out->push_back({"Data/Dances/Ring.dnc", Bytes(RingDance())});
  return true;
}
