/*
 * Turns a text list of eye sets into mesh files, five per set. The whole text is parsed before a
 * directory or mesh is made, so a faulty line writes nothing. A set's three sizes then drive the
 * ball and lid builders, which place their points through one vertex helper and wrap the result as
 * a mesh of one part and one primitive. The upper and lower lid are built once per set and written
 * under both the r_ and the l_ names.
 */
#include "tools/meshbuild/eye_meshes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace meshbuild {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 8;  // eyeball segments about its axis
constexpr int kLidColumns = 6;

// The normal is the direction from the origin to the point, so the lids are shaded as if they were
// pieces of a ball. A point at the origin has no direction and would divide by zero, so it keeps
// the normal a new Vertex has.
Vertex At(float x, float y, float z, float u, float v) {
  Vertex w;
  w.x = x;
  w.y = y;
  w.z = z;
  w.u = u;
  w.v = v;
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0f) {
    w.nx = x / length;
    w.ny = y / length;
    w.nz = z / length;
  }
  return w;
}

Mesh OnePrimitive(Primitive p) {
  Part part;
  part.primitives.push_back(std::move(p));
  Mesh m;
  m.parts.push_back(std::move(part));
  return m;
}

}  // namespace

// Blank lines and lines whose first word starts with '#' are skipped but still counted, so the
// reported number matches the text. After a failure `sets` holds the sets read before the faulty
// line.
bool ParseEyeSource(const std::string& text, std::vector<EyeSet>* sets, std::string* error) {
  sets->clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    EyeSet set;
    if (key != "eyes") {
      *error = "line " + std::to_string(number) + ": unknown word " + key;
      return false;
    }
    // Sizes are tested as not above zero, which refuses NaN as well as zero and negatives. Slashes
    // and dots are refused because the suffix becomes part of a file name.
    if (!(words >> set.suffix >> set.ballRadius >> set.lidWidth >> set.lidHeight) || !(set.ballRadius > 0.0f) ||
        !(set.lidWidth > 0.0f) || !(set.lidHeight > 0.0f) || set.suffix.find_first_of("/\\.") != std::string::npos) {
      *error = "line " + std::to_string(number) + ": malformed eyes";
      return false;
    }
    // A word read by >> cannot be empty, so "-" is how the text gives an empty suffix.
    if (set.suffix == "-") set.suffix.clear();
    sets->push_back(set);
  }
  if (sets->empty()) {
    *error = "no eyes";
    return false;
  }
  return true;
}

// A ball of two caps about the z axis (the way the eye looks), its front
// cap showing the iris cell: u 0..1/8, v 0..1/4.
Mesh EyeballMesh(const EyeSet& set) {
  Primitive p;
  const float r = set.ballRadius;
  p.vertices.push_back(At(0, 0, r, 0.0625f, 0.125f));   // the pupil
  p.vertices.push_back(At(0, 0, -r, 0.0625f, 0.125f));  // the back
  // The rim takes indices 2 to 9 after the two poles. At i = 0 the texture point is (0.125,
  // 0.125), at i = 2 it is (0.0625, 0.25), a circle around the poles' point.
  for (int i = 0; i < kAround; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kAround;
    const float c = std::cos(a), s = std::sin(a);
    p.vertices.push_back(At(r * c, r * s, 0.0f, 0.0625f + 0.0625f * c, 0.125f + 0.125f * s));
  }
  for (int i = 0; i < kAround; ++i) {
    const auto a = static_cast<std::uint16_t>(2 + i);
    // The remainder closes the ring: for i = 7, a is 9 and b is 2 again. The caps list a and b in
    // opposite order so that both wind the same way seen from outside.
    const auto b = static_cast<std::uint16_t>(2 + (i + 1) % kAround);
    p.triangles.push_back({0, b, a});
    p.triangles.push_back({1, a, b});
  }
  return OnePrimitive(std::move(p));
}

// An arched plate in front of the eyeball: two rows of columns across its
// width, the outer row on the ball's rim, the inner row over its front.
Mesh EyeLidMesh(const EyeSet& set, bool upper) {
  Primitive p;
  p.materialFlags = 0x01;  // seen from either side as it turns
  // Mirroring y for the lower lid also reverses its winding, as the triangle order below stays the
  // same; the two-sided flag covers that.
  const float side = upper ? 1.0f : -1.0f;
  const float front = set.ballRadius * 1.1f;
  for (int row = 0; row < 2; ++row) {
    for (int c = 0; c <= kLidColumns; ++c) {
      const float t = static_cast<float>(c) / kLidColumns;
      const float x = (t - 0.5f) * set.lidWidth;
      // Rounding can make the sine at t = 1 slightly negative, which would push the corner past
      // the centre line. Both rows meet at y = 0 at the ends; at the middle column they stand at
      // the full lid height and a fifth of it.
      const float arch = std::max(0.0f, std::sin(kPi * t));
      const float y = side * (row == 0 ? set.lidHeight * arch : set.lidHeight * 0.2f * arch);
      const float z = row == 0 ? front * 0.4f : front;
      p.vertices.push_back(At(x, y, z, 0.5f * t, row == 0 ? 0.0f : 0.5f));
    }
  }
  // Row 0 has indices 0 to 6 and row 1 has 7 to 13, so column 0 gives the triangles 0, 7, 1 and 1,
  // 7, 8.
  for (int c = 0; c < kLidColumns; ++c) {
    const auto a = static_cast<std::uint16_t>(c), b = static_cast<std::uint16_t>(c + 1);
    const auto d = static_cast<std::uint16_t>(c + kLidColumns + 1), e = static_cast<std::uint16_t>(c + kLidColumns + 2);
    p.triangles.push_back({a, d, b});
    p.triangles.push_back({b, d, e});
  }
  return OnePrimitive(std::move(p));
}

// Stops at the first mesh that fails; files finished before it stay on disk and in `written`.
bool WriteEyeMeshes(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                    std::string* error) {
  const fs::path source = fs::path(dataDir) / "world" / "eyes.txt";
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    *error = source.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<EyeSet> sets;
  std::string why;
  if (!ParseEyeSource(text.str(), &sets, &why)) {
    *error = source.string() + ": " + why;
    return false;
  }
  const fs::path dir = fs::path(worldDir) / "Data" / "MISC" / "Eyes";
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const EyeSet& set : sets) {
    const Mesh upper = EyeLidMesh(set, true), lower = EyeLidMesh(set, false);
    const std::pair<std::string, const Mesh*> files[] = {
        {"r_paupe_up", &upper}, {"r_paupe_down", &lower}, {"l_paupe_up", &upper}, {"l_paupe_down", &lower}};
    for (const auto& [stem, mesh] : files) {
      const std::string name = stem + set.suffix + ".t3d";
      if (!WriteMeshFile((dir / name).string(), *mesh, error)) return false;
      // Listed relative to the world directory and with forward slashes, whatever separator the
      // platform's paths use.
      written->push_back("Data/MISC/Eyes/" + name);
    }
    const std::string ball = "eye_ball" + set.suffix + ".t3d";
    if (!WriteMeshFile((dir / ball).string(), EyeballMesh(set), error)) return false;
    written->push_back("Data/MISC/Eyes/" + ball);
  }
  return true;
}

}  // namespace meshbuild
