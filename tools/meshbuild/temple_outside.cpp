/*
 * Turns the text source of the temple's outside into the mesh and picture files that a world
 * holds. The writer at the end reads the source, and the parser fills one struct with it or
 * refuses it. That struct is then passed unchanged to the builders, which take sizes, proportions
 * and colours from it and share no other state. The tower and the worship site are both rings
 * joined by one helper, the doorway is three boxes, and the pictures are painted pixel by pixel.
 * The builders take their step numbers and sizes as given, so the parser's checks have to come
 * first.
 */
#include "tools/meshbuild/temple_outside.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace meshbuild {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 8;  // the tower's sides
constexpr int kSide = 256;  // the pictures' size
// The order is that of the parser's words evil, neutral and good: position i here names the file
// painted from pictures[i], so the two lists have to change together.
constexpr const char* kPictureNames[3] = {"Evil", "Neutral", "Good"};

// Takes the next word as exactly six hex digits. The test for other characters comes before stoul,
// which therefore has no cause to throw, and a refused word leaves *rgb as it was.
bool ReadRgb(std::istringstream& in, std::uint32_t* rgb) {
  std::string word;
  if (!(in >> word) || word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  *rgb = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
  return true;
}

// The normal may come in at any length and is scaled to one here; a zero normal is skipped, which
// avoids a division by zero.
Vertex At(float x, float y, float z, float u, float v, float nx, float ny, float nz) {
  Vertex w;
  w.x = x, w.y = y, w.z = z, w.u = u, w.v = v;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0.0f) w.nx = nx / length, w.ny = ny / length, w.nz = nz / length;
  return w;
}

// Rings of (height, radius) joined into a closed tower, texture u round it
// and v up it; the seam's column is doubled so that u runs 0..1.
Primitive Tower(const std::vector<std::array<float, 2>>& rings, float top) {
  // Needs at least two rings, since the last one looks back at the ring before it, and a top above
  // zero, since v is divided by it.
  Primitive p;
  p.mode = 0;
  p.textureId = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (int i = 0; i <= kAround; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kAround;
      const float c = std::cos(a), s = std::sin(a);
      // How much the radius shrinks towards the next ring; the last ring reuses the step that
      // leads to it. A shrinking step tilts the normal upwards by 0.3, while a straight or
      // widening one keeps it level.
      const float rise = r + 1 < rings.size() ? rings[r][1] - rings[r + 1][1] : rings[r - 1][1] - rings[r][1];
      p.vertices.push_back(At(rings[r][1] * s, rings[r][0], rings[r][1] * c, static_cast<float>(i) / kAround,
                              1.0f - rings[r][0] / top, s, rise > 0.0f ? 0.3f : 0.0f, c));
    }
  }
  // Each ring has nine vertices, the ninth repeating the first place with u 1. For r 0 and i 0 the
  // corners are a 0, b 1, and c 9 and d 10 on the next ring, giving triangles 0, 1, 10 and 0, 10,
  // 9, which run anticlockwise seen from outside.
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int i = 0; i < kAround; ++i) {
      const auto a = static_cast<std::uint16_t>(r * (kAround + 1) + i);
      const auto b = static_cast<std::uint16_t>(a + 1);
      const auto c = static_cast<std::uint16_t>(a + kAround + 1), d = static_cast<std::uint16_t>(c + 1);
      p.triangles.push_back({a, b, d});
      p.triangles.push_back({a, d, c});
    }
  }
  return p;
}

// A box's six faces into `p`, centred at (cx, cy, cz).
void AddBox(Primitive* p, float cx, float cy, float cz, float hx, float hy, float hz) {
  const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& f : n) {
    // Two directions spanning the face: a is x, or y for a face that looks along x, and b is f
    // cross a. So a cross b is f again, and the corners in k run anticlockwise seen from outside
    // on every face. For the top face, f is +y, a is +x and b is -z.
    const float a[3] = {f[0] != 0 ? 0.0f : 1.0f, f[0] != 0 ? 1.0f : 0.0f, 0.0f};
    const float b[3] = {f[1] * a[2] - f[2] * a[1], f[2] * a[0] - f[0] * a[2], f[0] * a[1] - f[1] * a[0]};
    const auto first = static_cast<std::uint16_t>(p->vertices.size());
    const float k[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& q : k)
      p->vertices.push_back(At(cx + hx * (f[0] + q[0] * a[0] + q[1] * b[0]), cy + hy * (f[1] + q[0] * a[1] + q[1] * b[1]),
                               cz + hz * (f[2] + q[0] * a[2] + q[1] * b[2]), (q[0] + 1) * 0.5f, (q[1] + 1) * 0.5f, f[0],
                               f[1], f[2]));
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
  }
}

// Keeps the upper four bits of each channel under a full alpha: 0x8040C0 becomes 0xF84C.
std::uint16_t Pixel4444(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(0xF000u | ((rgb >> 20) & 0xFu) << 8 | ((rgb >> 12) & 0xFu) << 4 |
                                    ((rgb >> 4) & 0xFu));
}

}  // namespace

bool ParseTempleOutside(const std::string& text, TempleOutsideSource* source, std::string* error) {
  *source = TempleOutsideSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Bits 0 to 2 are the sizes, 3 to 7 the alignments, 8 to 10 the pictures, 11 to 14 the bands, 15
  // the doorway and 16 the worship line. A repeated entry sets its bit again and its later values
  // win.
  unsigned seen = 0;  // one bit per entry
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    bool ok = false;
    int index = -1;
    if (key == "size") {
      // The range test stands before the reads into the array, and && stops there, so a bad index
      // never reaches it. The other indexed entries rely on the same order.
      ok = words >> index && index >= 0 && index < 3 && words >> source->sizes[index][0] >> source->sizes[index][1] &&
           source->sizes[index][0] > 0.0f && source->sizes[index][1] > 0.0f;
      if (ok) seen |= 1u << index;
    } else if (key == "alignment") {
      auto& a = source->alignments;
      // The first number, the spire, may be 0 for none; the second, the waist, lies above 0 and at
      // most 1, so the tower never widens towards its ledge.
      ok = words >> index && index >= 0 && index < 5 && words >> a[index][0] >> a[index][1] && a[index][0] >= 0.0f &&
           a[index][1] > 0.0f && a[index][1] <= 1.0f;
      if (ok) seen |= 1u << (3 + index);
    } else if (key == "picture") {
      std::string name;
      words >> name;
      const char* const names[3] = {"evil", "neutral", "good"};
      for (int i = 0; i < 3; ++i)
        if (name == names[i]) index = i;
      ok = index >= 0 && ReadRgb(words, &source->pictures[index][0]) && ReadRgb(words, &source->pictures[index][1]);
      if (ok) seen |= 1u << (8 + index);
    } else if (key == "band") {
      ok = words >> index && index >= 0 && index < 4 && ReadRgb(words, &source->bands[index]);
      if (ok) seen |= 1u << (11 + index);
    } else if (key == "doorway") {
      auto& d = source->doorway;
      // The fourth number is the doorway's place along z and may be zero or negative, so only the
      // three sizes are tested.
      ok = words >> d[0] >> d[1] >> d[2] >> d[3] && d[0] > 0.0f && d[1] > 0.0f && d[2] > 0.0f;
      if (ok) seen |= 1u << 15;
    } else if (key == "worship") {
      ok = words >> source->worship[0] >> source->worship[1] && source->worship[0] > 0.0f && source->worship[1] > 0.0f;
      if (ok) seen |= 1u << 16;
    } else {
      *error = "line " + std::to_string(number) + ": unknown word " + key;
      return false;
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": faulty " + key + " line";
      return false;
    }
  }
  // All 17 bits must be set, which is 0x1FFFF. On any failure the source may be partly filled and
  // is not to be used.
  if (seen != (1u << 17) - 1u) {
    *error = "every size, alignment, picture, band, the doorway and the worship line are needed";
    return false;
  }
  return true;
}

Mesh TempleOutsideMesh(const TempleOutsideSource& source, int sizeStep, int alignmentStep) {
  // Neither step is checked: sizeStep has to be 0 to 2 and alignmentStep 0 to 4.
  const float radius = source.sizes[static_cast<std::size_t>(sizeStep)][0];
  const float height = source.sizes[static_cast<std::size_t>(sizeStep)][1];
  const float spire = source.alignments[static_cast<std::size_t>(alignmentStep)][0];
  const float waist = source.alignments[static_cast<std::size_t>(alignmentStep)][1];
  const float top = height * (1.0f + spire);
  // Two rings share the half height and so make a flat ledge. With radius 10, height 40, waist 0.8
  // and spire 0.5, top is 60 and the rings are (0, 10), (20, 8), (20, 6), (40, 6) and (60, 1).
  const std::vector<std::array<float, 2>> rings = {{0.0f, radius},
                                                   {0.5f * height, radius * waist},
                                                   {0.5f * height, 0.75f * radius * waist},
                                                   {height, 0.75f * radius * waist},
                                                   {top, 0.1f * radius}};
  Part part;
  part.primitives.push_back(Tower(rings, top));
  Mesh m;
  m.parts.push_back(std::move(part));
  // The skin, which the game paints from the colour set's pictures.
  EmbeddedTexture skin;
  // The neutral picture's stone fills the skin whatever the alignment step.
  const std::uint32_t stone = source.pictures[1][0];
  skin.pixels.assign(static_cast<std::size_t>(kSide) * kSide,
                     static_cast<std::uint16_t>(((stone >> 19) & 0x1Fu) << 10 | ((stone >> 11) & 0x1Fu) << 5 |
                                                ((stone >> 3) & 0x1Fu)));
  m.textures.push_back(skin);
  // Its named points: 0 the door's foot, 1 the spire's tip, 2 and 3 the
  // ledge's left and right.
  m.blendMatrices = true;
  // A point's number is its position in this list, so the order must stay. The door faces +z, and
  // the ledge points lie on the ledge's inner edge.
  m.matrices = {Translation(0.0f, 0.0f, radius), Translation(0.0f, top, 0.0f),
                Translation(-0.75f * radius * waist, 0.5f * height, 0.0f),
                Translation(0.75f * radius * waist, 0.5f * height, 0.0f)};
  return m;
}

Mesh TempleDoorwayMesh(const TempleOutsideSource& source) {
  const float w = source.doorway[0], h = source.doorway[1], d = source.doorway[2], z = source.doorway[3];
  // AddBox takes half sizes, so w is half the doorway's width and a post is 0.4 w wide. With w 5
  // and h 10, the posts fill x -5 to -3 and 3 to 5 and the lintel y 8 to 10, leaving an opening 6
  // wide and 8 high.
  const float post = 0.2f * w;
  Primitive p;
  p.mode = 0;
  AddBox(&p, -w + post, 0.5f * h, z, post, 0.5f * h, 0.5f * d);
  AddBox(&p, w - post, 0.5f * h, z, post, 0.5f * h, 0.5f * d);
  AddBox(&p, 0.0f, h - post, z, w, post, 0.5f * d);
  Part part;
  part.primitives.push_back(std::move(p));
  Mesh m;
  m.parts.push_back(std::move(part));
  // Named points: 0 the threshold outside, 1 inside, 2 the lintel's middle.
  m.blendMatrices = true;
  m.matrices = {Translation(0.0f, 0.0f, z + 0.5f * d), Translation(0.0f, 0.0f, z - 0.5f * d),
                Translation(0.0f, h - post, z)};
  return m;
}

Mesh TempleWorshipMesh(const TempleOutsideSource& source) {
  const float r = source.worship[0], h = source.worship[1];
  Part part;
  // A straight wall, then a flat lid drawn in to a hundredth of the radius; both rings at height h
  // have v 0.
  part.primitives.push_back(Tower({{0.0f, r}, {h, r}, {h, 0.01f * r}}, h));
  Mesh m;
  m.parts.push_back(std::move(part));
  return m;
}

std::vector<std::uint8_t> TempleOutsidePicture(const TempleOutsideSource& source, int colourSet, int alignment) {
  // A 16-byte header, then two bytes a pixel, 131088 bytes in all. The side, 256, is stored low
  // byte first at offsets 4 and 8, as bytes 0 and 1; the rest of the header stays zero.
  std::vector<std::uint8_t> out(16 + 2 * static_cast<std::size_t>(kSide) * kSide, 0);
  out[4] = static_cast<std::uint8_t>(kSide & 0xFF), out[5] = static_cast<std::uint8_t>(kSide >> 8);
  out[8] = static_cast<std::uint8_t>(kSide & 0xFF), out[9] = static_cast<std::uint8_t>(kSide >> 8);
  const auto& picture = source.pictures[static_cast<std::size_t>(alignment)];
  const std::uint16_t stone = Pixel4444(picture[0]), trim = Pixel4444(picture[1]);
  const std::uint16_t band = Pixel4444(source.bands[static_cast<std::size_t>(colourSet)]);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Stone courses with trim lines, the owner's band round the waist.
      std::uint16_t c = stone;
      // A trim line every 32 rows, with upright joints every 64 columns, moved by 32 in every
      // other course: x 0, 64, 128, 192 in the first and 32, 96, 160, 224 in the second.
      if (y % 32 == 0 || (x % 64 == 0 && (y / 32) % 2 == 0) || (x % 64 == 32 && (y / 32) % 2 == 1)) c = trim;
      // Comes last so that the band covers the trim, including the line at row 128.
      if (y >= 120 && y < 136) c = band;
      const std::size_t at = 16 + 2 * (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x));
      out[at] = static_cast<std::uint8_t>(c & 0xFF);
      out[at + 1] = static_cast<std::uint8_t>(c >> 8);
    }
  }
  return out;
}

bool WriteTempleOutsideFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                             std::string* error) {
  const fs::path sourcePath = fs::path(dataDir) / "citadel" / "outside.txt";
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    *error = sourcePath.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  TempleOutsideSource source;
  std::string why;
  if (!ParseTempleOutside(text.str(), &source, &why)) {
    *error = sourcePath.string() + ": " + why;
    return false;
  }
  const fs::path dir = fs::path(worldDir) / "Data" / "Citadel" / "OutsideMeshes";
  std::error_code ec;
  // With an error_code the call does not throw; the file writes below decide whether the run
  // succeeds.
  fs::create_directories(dir, ec);
  // A path is listed only once its file is written, so after a failure the list holds just the
  // files finished before it, and those stay on disk.
  auto mesh = [&](const std::string& name, const Mesh& m) {
    if (!WriteMeshFile((dir / name).string(), m, error)) return false;
    written->push_back("Data/Citadel/OutsideMeshes/" + name);
    return true;
  };
  for (int s = 0; s < 3; ++s)
    for (int a = 0; a < 5; ++a) {
      char name[32];
      // The size step comes first, then the alignment step: B_TEMPLE23.t3d is size 2, alignment 3.
      std::snprintf(name, sizeof name, "B_TEMPLE%d%d.t3d", s, a);
      if (!mesh(name, TempleOutsideMesh(source, s, a))) return false;
    }
  // The first temple has the same shape as B_TEMPLE02.t3d, the smallest index of size at the
  // middle alignment.
  if (!mesh("B_FIRST_TEMPLE.t3d", TempleOutsideMesh(source, 0, 2)) || !mesh("Entrance.t3d", TempleDoorwayMesh(source)) ||
      !mesh("B_WORSHIP.t3d", TempleWorshipMesh(source)))
    return false;
  for (int set = 0; set < 4; ++set)
    for (int a = 0; a < 3; ++a) {
      const std::string name = std::string(kPictureNames[a]) + std::to_string(set) + ".16B";
      const std::vector<std::uint8_t> bytes = TempleOutsidePicture(source, set, a);
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // A failed open is caught here too, since the stream is then already in a failed state.
      if (!out) {
        *error = (dir / name).string() + ": cannot be written";
        return false;
      }
      written->push_back("Data/Citadel/OutsideMeshes/" + name);
    }
  return true;
}

}  // namespace meshbuild
