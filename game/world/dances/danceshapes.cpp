/*
 * Fills and serves a per-game table of dance figures, each a fixed run of points that a path
 * position can index. The first shapes are computed with the game's trigonometry and integer
 * steps, the rest are read from small binary files. Access goes through Table or Prepare, which
 * build the whole table on first use. A shape that cannot be read stays at the centre point, so
 * callers get a usable point in every case. FileBytes writes the same layout that LoadFile reads.
 */
#include "game/world/dances/danceshapes.h"

#include <cmath>
#include <cstring>

#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gametrig.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.2831855f;

struct ShapeTable {
  bool built = false;
  DanceShapePoint points[kDanceShapeCount][kDanceShapePoints] = {};
};
const PerGame<ShapeTable> kShapes;

// The position in this list is the shape number, so the order must match the indices Build fills.
// "NoFile" entries are computed; the others name the file to load.
const DanceShapeDescription kDescriptions[kDanceShapeCount] = {
    {"Circle", "NoFile"},        {"Wavey Circle", "NoFile"},  {"Spiral", "NoFile"},
    {"Loop", "NoFile"},          {"Square", "NoFile"},        {"Line (V)", "NoFile"},
    {"Line (H)", "NoFile"},      {"Point", "NoFile"},         {"Triangle", "NoFile"},
    {"Heart", "NoFile"},         {"Octagon", "NoFile"},       {"Non-centred Line", "NoFile"},
    {"RandomScatter", "NoFile"}, {"Star", "Star"},            {"Man", "Man"},
    {"Cock", "Cock"},            {"Fish", "Fish"},            {"Lightning", "Lightning"},
    {"Figure Eight", "FigureEight"}, {"Arc", "Arc"},
    {"A (letter)", "LetterA"},   {"B (letter)", "LetterB"},   {"C (letter)", "LetterC"},
    {"D (letter)", "LetterD"},   {"E (letter)", "LetterE"},   {"F (letter)", "LetterF"},
    {"G (letter)", "LetterG"},   {"H (letter)", "LetterH"},   {"I (letter)", "LetterI"},
    {"J (letter)", "LetterJ"},   {"K (letter)", "LetterK"},   {"L (letter)", "LetterL"},
    {"M (letter)", "LetterM"},   {"N (letter)", "LetterN"},   {"O (letter)", "LetterO"},
    {"P (letter)", "LetterP"},   {"Q (letter)", "LetterQ"},   {"R (letter)", "LetterR"},
    {"S (letter)", "LetterS"},   {"T (letter)", "LetterT"},   {"U (letter)", "LetterU"},
    {"V (letter)", "LetterV"},   {"W (letter)", "LetterW"},   {"X (letter)", "LetterX"},
    {"Y (letter)", "LetterY"},   {"Z (letter)", "LetterZ"},
};

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

using Shape = DanceShapePoint[kDanceShapePoints];

// A point s steps of n from P towards Q, in polar form as the figures are
// drawn (direction and length of Q - P), truncated.
DanceShapePoint Between(DanceShapePoint p, DanceShapePoint q, int32_t s, int32_t n) {
  // The angle is measured from the z axis, hence sine for x and cosine for z. Step 0 gives P
  // exactly, because the length along the side is then 0.
  const float dx = static_cast<float>(q.x - p.x), dz = static_cast<float>(q.z - p.z);
  const float direction = GameAtan2(dx, dz);
  const float length = std::sqrt(dx * dx + dz * dz);
  const float along = length * static_cast<float>(s) / static_cast<float>(n);
  return {p.x + Trunc(along * GameSin(direction)), p.z + Trunc(along * GameCos(direction))};
}

// Fills first to last inclusive, n being the steps for the whole side. With 85 points and n = 85
// the last step is 84, so Q is left for the next side to start on.
void Side(Shape& out, int32_t first, int32_t last, DanceShapePoint p, DanceShapePoint q, int32_t n) {
  for (int32_t i = first; i <= last; ++i) out[i] = Between(p, q, i - first, n);
}

void Circle(Shape& out) {
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    const float a = static_cast<float>(i) * kTwoPi / 256.0f;
    out[i] = {Trunc(65535.0f * GameCos(a)), Trunc(65535.0f * GameSin(a))};
  }
}

void WaveyCircle(Shape& out) {
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    const float a = static_cast<float>(i) * kTwoPi / 256.0f;
    // Six waves per turn, the radius swinging between about 57344 and 73726.
    const float r = 8191.0f * GameSin(6.0f * a) + 65535.0f;
    out[i] = {Trunc(r * GameCos(a)), Trunc(r * GameSin(a))};
  }
}

void Spiral(Shape& out) {
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    // The step is 6 pi / 256, so the 256 points make three turns. The last, i = 255, has t of
    // about 18.776, just under the limit, and a radius of about 61,500.
    const float t = static_cast<float>(i) * 0.07363107781640625f;
    if (t >= 18.849555921f) break;
    out[i] = {Trunc(3276.0f * t * GameCos(t)), Trunc(3276.0f * t * GameSin(t))};
  }
}

void Loop(Shape& out) {
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    // Each half runs one full sine wave while z climbs from -8160 to 8032. The second half
    // restarts at the low end with x mirrored, and both cross the centre at k = 64.
    const int32_t k = i < 128 ? i : i - 128;
    const float s = 65535.0f * GameSin(static_cast<float>(2 * k) * kTwoPi / 256.0f);
    out[i] = {Trunc(i < 128 ? s : -s), (-16320 + 255 * k) / 2};
  }
}

void Square(Shape& out) {
  // Four sides of 64 points, filled together. The first runs z from -65504 to 63457 (k = 63),
  // stopping one step short of the corner where the second begins.
  for (int32_t k = 0; k < 64; ++k) {
    out[k] = {-65535, -65504 + 2047 * k};
    out[64 + k] = {-65504 + 2047 * k, 65535};
    out[128 + k] = {65535, 65504 - 2047 * k};
    out[192 + k] = {65504 - 2047 * k, -65535};
  }
}

void Lines(Shape& vertical, Shape& horizontal, Shape& offCentre) {
  // The centred lines run from -65536 to 65024; the off-centre one stays on the positive side,
  // from 8192 to 65312.
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    vertical[i] = {0, 512 * i - 65536};
    horizontal[i] = {512 * i - 65536, 0};
    offCentre[i] = {8192 + 224 * i, 0};
  }
}

void Triangle(Shape& out) {
  const DanceShapePoint a{-65535, 0}, b{32767, -56754}, c{32767, 56754};
  Side(out, 0, 84, a, b, 85);
  Side(out, 85, 169, b, c, 85);
  // The last side has 86 points, so its step reaches 85 of 85 and the figure closes on corner a;
  // 85 + 85 + 86 makes 256.
  Side(out, 170, 255, c, a, 85);
}

void Heart(Shape& out) {
  for (int32_t i = 0; i < 85; ++i) {
    // Two half circles bulging towards negative x, of 42 and 43 points: the first takes z from
    // -65534 to nearly 0, the second from 0 to nearly 65534. Two straight sides through the tip
    // then lead back to the start.
    const int32_t k = i < 42 ? i : i - 42;
    const float a = static_cast<float>(2 * k) * kPi / 85.0f - kPi / 2.0f;
    const float s = GameSin(a);
    out[i] = {Trunc(-32767.0f * GameCos(a)), i < 42 ? Trunc(32767.0f * s - 32767.0f) : Trunc(32767.0f * (s + 1.0f))};
  }
  const DanceShapePoint top{0, 65534}, tip{131068, 0}, bottom{0, -65534};
  Side(out, 85, 169, top, tip, 85);
  Side(out, 170, 255, tip, bottom, 85);
}

void Octagon(Shape& out) {
  DanceShapePoint corners[9];
  for (int32_t j = 0; j < 8; ++j) {
    const float a = static_cast<float>(j) * kPi / 4.0f;
    corners[j] = {Trunc(65535.0f * GameCos(a)), Trunc(65535.0f * GameSin(a))};
  }
  // Repeats the first corner so that the eighth side can read corners[j + 1].
  corners[8] = corners[0];
  for (int32_t j = 0; j < 8; ++j) Side(out, 32 * j, 32 * j + 31, corners[j], corners[j + 1], 32);
}

// Start-up randomness of its own (a fixed-seed xorshift), so the figure is
// the same on every machine and the session's generator is not advanced.
struct ScatterRand {
  uint32_t state = 0x5DA1C0DEu;
  float Next(float range) {
    // The state must never be 0, since xorshift would then stay at 0. Only the top 24 bits are
    // used, which a float holds exactly, giving a fraction from 0 up to but not including 1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f) * range;
  }
};

void RandomScatter(Shape& out) {
  // A fresh generator on each call makes a rebuild give the same points. Radius is drawn before
  // angle; swapping the two draws would change the figure. An even spread of radii crowds points
  // towards the centre.
  ScatterRand rand;
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    const float r = rand.Next(65536.0f);
    const float a = rand.Next(6.2831855f);
    out[i] = {Trunc(r * GameCos(a)), Trunc(r * GameSin(a))};
  }
}

ShapeTable& Table() {
  DanceShapes::Prepare();
  return *kShapes;
}

// Little-endian whatever the host's byte order; the shifts are done unsigned so a high top byte is
// well defined.
int32_t ReadInt(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

namespace DanceShapes {

void Build() {
  ShapeTable& t = *kShapes;
  // Set before the files are loaded: LoadFile calls Table, which calls Prepare, and with the flag
  // still false that would start Build again without end.
  t.built = true;
  std::memset(t.points, 0, sizeof t.points);
  Circle(t.points[0]);
  WaveyCircle(t.points[1]);
  Spiral(t.points[2]);
  Loop(t.points[3]);
  Square(t.points[4]);
  Lines(t.points[5], t.points[6], t.points[11]);
  // Shape 7, the point, stays at the centre.
  Triangle(t.points[8]);
  Heart(t.points[9]);
  Octagon(t.points[10]);
  RandomScatter(t.points[12]);
  // The results are ignored on purpose of the table's rule: a failed load leaves that shape all
  // zero and the others still load.
  for (int32_t i = kDanceShapeFirstFile; i < kDanceShapeCount; ++i) LoadFile(kDescriptions[i].fileName, i);
}

void Prepare() {
  if (!kShapes->built) Build();
}

std::string FilePath(const char* fileName) { return std::string(".\\data\\") + fileName + ".dan"; }

bool LoadFile(const char* fileName, int32_t index, std::string* why) {
  if (index < 0 || index >= kDanceShapeCount || fileName == nullptr) return false;
  ShapeTable& t = Table();
  Shape& shape = t.points[index];
  // Cleared before the file is opened, so a missing file leaves zeros, not the earlier figure. In
  // that case why is not written.
  for (DanceShapePoint& p : shape) p = DanceShapePoint{};
  const std::string path = FilePath(fileName);
  TWReleasedOSFile file;
  if (file.Open(path.c_str(), TW_OSFILE_READ_ONLY) != TW_OK) return false;
  // Failures after opening end here, so the shape is zeroed, the reason given if wanted, and the
  // file closed.
  auto refuse = [&](const char* reason) {
    for (DanceShapePoint& p : shape) p = DanceShapePoint{};
    if (why != nullptr) *why = path + ": " + reason;
    file.Close();
    return false;
  };
  uint32_t size = 0;
  unsigned char head[4] = {};
  uint32_t done = 0;
  if (file.GetSize(&size) != TW_OK || file.Read(head, 4, &done) != TW_OK || done != 4)
    return refuse("too short for its point count");
  const int32_t n = ReadInt(head);
  // A shape holds 256 points: a count outside 0..256 is a damaged file,
  // whose points have no place in the table.
  if (n < 0 || n > kDanceShapePoints) return refuse("a point count outside 0 to 256");
  // The count is already known to be 0 to 256, so the product cannot overflow and the read fits
  // body. A full shape needs 4 + 8 * 256 = 2052 bytes; extra bytes are ignored.
  if (size < 4u + 8u * static_cast<uint32_t>(n)) return refuse("shorter than its point count");
  unsigned char body[8 * kDanceShapePoints];
  if (file.Read(body, 8u * static_cast<uint32_t>(n), &done) != TW_OK || done != 8u * static_cast<uint32_t>(n))
    return refuse("shorter than its point count");
  // Points from n onwards keep the zeros set above.
  for (int32_t i = 0; i < n; ++i) shape[i] = {ReadInt(body + 8 * i), ReadInt(body + 8 * i + 4)};
  file.Close();
  return true;
}

DanceShapePoint GetPoint(int32_t shape, int32_t i) {
  // Out-of-range requests get the centre point without building the table.
  if (shape < 0 || shape >= kDanceShapeCount || i < 0 || i >= kDanceShapePoints) return {};
  return Table().points[shape][i];
}

const DanceShapeDescription& Describe(int32_t shape) {
  // An unknown shape number is described as shape 0, the circle, so the reference is valid for any
  // input.
  return kDescriptions[shape >= 0 && shape < kDanceShapeCount ? shape : 0];
}

// The count, then x and z of each point, low byte first: one point (1, -1) gives 12 bytes, the
// last four all FF. The caller must supply at least count points.
std::string FileBytes(const DanceShapePoint* points, int32_t count) {
  std::string out;
  auto put = [&](int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
  };
  put(count);
  for (int32_t i = 0; i < count; ++i) {
    put(points[i].x);
    put(points[i].z);
  }
  return out;
}

}  // namespace DanceShapes
