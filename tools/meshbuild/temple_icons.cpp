#include "tools/meshbuild/temple_icons.h"

#include <algorithm>
#include <cmath>

namespace meshbuild {
namespace {

constexpr float kPi = 3.14159265358979f;
// How far in front of the control's centre the icon's layers stand: the
// control's face is at -0.5.
constexpr float kBack = -0.62f, kFront = -0.72f;

// The picture's identifier in the meshes' materials (the room sets the
// picture itself on them).
constexpr std::int32_t kIconTextureId = 0x4943;
constexpr int kCell = 32, kCellsPerRow = 8, kPicture = 256;

// The colour darker, by `keep` 256ths of each channel.
std::uint32_t Shade(std::uint32_t rgb, std::uint32_t keep) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) out |= ((rgb >> shift & 0xFFu) * keep / 256u) << shift;
  return out;
}

// A textured, opaque, two-sided primitive whose every vertex shows the
// middle of one half of its palette cell.
struct Flat {
  Primitive p;
  float u = 0.0f, v = 0.0f;
  Flat(int cell, bool shade) {
    p.mode = 2;
    p.materialFlags = 0x01;
    p.textureId = kIconTextureId;
    p.colour = 0xFFFFFFFFu;
    cell = std::clamp(cell, 0, kTempleIconCells - 1);
    u = (static_cast<float>(cell % kCellsPerRow * kCell) + kCell * 0.5f) / kPicture;
    v = (static_cast<float>(cell / kCellsPerRow * kCell) + kCell * (shade ? 0.75f : 0.25f)) / kPicture;
  }
  Vertex At(float x, float y, float z) const {
    Vertex out;
    out.x = x, out.y = y, out.z = z, out.nz = -1.0f, out.u = u, out.v = v;
    return out;
  }
};

// An upright rectangle facing -z.
void AddQuad(Flat& f, float cx, float cy, float hx, float hy, float z) {
  Primitive& p = f.p;
  const auto first = static_cast<std::uint16_t>(p.vertices.size());
  p.vertices.push_back(f.At(cx - hx, cy - hy, z));
  p.vertices.push_back(f.At(cx + hx, cy - hy, z));
  p.vertices.push_back(f.At(cx + hx, cy + hy, z));
  p.vertices.push_back(f.At(cx - hx, cy + hy, z));
  p.triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 1)});
  p.triangles.push_back({first, static_cast<std::uint16_t>(first + 3), static_cast<std::uint16_t>(first + 2)});
}

// An upright regular polygon facing -z, a fan about its centre.
void AddDisc(Flat& f, float cx, float cy, float radius, int sides, float z) {
  Primitive& p = f.p;
  const auto centre = static_cast<std::uint16_t>(p.vertices.size());
  p.vertices.push_back(f.At(cx, cy, z));
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides) + kPi / 2.0f;
    p.vertices.push_back(f.At(cx + radius * std::cos(a), cy + radius * std::sin(a), z));
  }
  for (int i = 1; i <= sides; ++i)
    p.triangles.push_back({centre, static_cast<std::uint16_t>(centre + i + 1), static_cast<std::uint16_t>(centre + i)});
}

Mesh OnePart(Flat a, Flat b) {
  Part part;
  part.primitives.push_back(std::move(a.p));
  part.primitives.push_back(std::move(b.p));
  Mesh mesh;
  mesh.parts.push_back(std::move(part));
  return mesh;
}

}  // namespace

Mesh TempleBeltIconMesh(int cell, int grade) {
  grade = std::clamp(grade, 1, kTempleBeltGrades);
  // The band, from a third of the control's width at grade 1 to nearly all
  // of it at grade 4, and a darker buckle over its middle.
  Flat band(cell, false);
  AddQuad(band, 0.0f, 0.0f, 0.8f + 0.3f * static_cast<float>(grade), 0.35f, kBack);
  Flat buckle(cell, true);
  AddQuad(buckle, 0.0f, 0.0f, 0.42f, 0.5f, kFront);
  return OnePart(std::move(band), std::move(buckle));
}

Mesh TempleMedalIconMesh(int cell, int grade) {
  grade = std::clamp(grade, 1, kTempleMedalGrades);
  // A darker ribbon from the top of the control down behind the disc.
  Flat ribbon(cell, true);
  AddQuad(ribbon, 0.0f, 0.85f, 0.3f, 0.65f, kBack);
  Flat disc(cell, false);
  AddDisc(disc, 0.0f, -0.2f, 0.55f + 0.12f * static_cast<float>(grade), 6 + 2 * grade, kFront);
  return OnePart(std::move(ribbon), std::move(disc));
}

std::vector<std::uint8_t> TempleIconPicture(const std::vector<std::uint32_t>& colours) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPicture) * kPicture * 3, 0);
  const int count = std::min(static_cast<int>(colours.size()), kTempleIconCells);
  for (int k = 0; k < count; ++k) {
    const int x0 = k % kCellsPerRow * kCell, y0 = k / kCellsPerRow * kCell;
    for (int y = 0; y < kCell; ++y) {
      // The lower half is the colour darker: the buckle's and the ribbon's.
      const std::uint32_t colour = colours[static_cast<std::size_t>(k)];
      const std::uint32_t c = y < kCell / 2 ? colour : Shade(colour, 150);
      for (int x = 0; x < kCell; ++x) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y0 + y) * kPicture + static_cast<std::size_t>(x0 + x)) * 3];
        p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8), p[2] = static_cast<std::uint8_t>(c);
      }
    }
  }
  return rgb;
}

}  // namespace meshbuild
