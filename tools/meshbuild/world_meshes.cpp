// The default world's mesh pack from its text source and the balance tables.
#include "tools/meshbuild/world_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tw3dlib/mesh/mesh.h"

namespace fs = std::filesystem;

namespace meshbuild {

namespace {

struct P3 {
  float x = 0, y = 0, z = 0;
};
P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A solid's faces, each a convex polygon, flat shaded: every face has its
// own corners with the face's outward normal (away from `inside`). The
// engine lights a thing by the ground under it, so each face also carries a
// fixed sun shade: its corners sample the palette texture's swatch of the
// solid's colour at that shade (eight steps), which gives the shapes form.
class Solid {
 public:
  Solid(std::uint32_t rgb, P3 inside, std::vector<std::uint32_t>* swatches)
      : inside_(inside), rgb_(rgb & 0xFFFFFFu), swatches_(swatches) {
    prim_.mode = 2;  // opaque, the texture times the thing's light
    prim_.materialFlags = 0x01;  // two-sided: thin roofs and branches show from below
    prim_.textureId = static_cast<std::int32_t>(kPaletteTextureId);
  }
  void Face(std::vector<P3> poly) {
    if (poly.size() < 3) return;
    P3 n = Cross(Sub(poly[1], poly[0]), Sub(poly[2], poly[0]));
    P3 mid{};
    for (const P3& p : poly) mid = {mid.x + p.x, mid.y + p.y, mid.z + p.z};
    const float k = 1.0f / static_cast<float>(poly.size());
    mid = {mid.x * k, mid.y * k, mid.z * k};
    if (Dot(n, Sub(mid, inside_)) < 0) {
      std::reverse(poly.begin(), poly.end());
      n = {-n.x, -n.y, -n.z};
    }
    const float len = std::sqrt(Dot(n, n));
    if (len <= 0) return;
    n = {n.x / len, n.y / len, n.z / len};
    const int step = static_cast<int>(std::max(0.0f, Dot(n, kSun)) * 7.0f + 0.5f);
    const std::size_t swatch = Swatch(Shaded(step));
    const float u = (static_cast<float>(swatch % kSwatchesPerRow) + 0.5f) / static_cast<float>(kSwatchesPerRow);
    const float v = (static_cast<float>(swatch / kSwatchesPerRow) + 0.5f) / static_cast<float>(kSwatchesPerRow);
    const auto first = static_cast<std::uint16_t>(prim_.vertices.size());
    for (const P3& p : poly) {
      Vertex out;
      out.x = p.x, out.y = p.y, out.z = p.z, out.u = u, out.v = v, out.nx = n.x, out.ny = n.y, out.nz = n.z;
      prim_.vertices.push_back(out);
    }
    for (std::size_t i = 1; i + 1 < poly.size(); ++i)
      prim_.triangles.push_back({first, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + i + 1)});
  }
  std::vector<Primitive> Take() { return {std::move(prim_)}; }

 private:
  // Up and a little towards the south-east, where the first view looks from.
  static constexpr P3 kSun{0.37f, 0.77f, -0.52f};

  std::uint32_t Shaded(int step) const {
    const float f = 0.58f + 0.42f * static_cast<float>(step) / 7.0f;
    auto channel = [&](int shift) {
      return static_cast<std::uint32_t>(static_cast<float>((rgb_ >> shift) & 0xFF) * f + 0.5f) << shift;
    };
    return channel(16) | channel(8) | channel(0);
  }
  std::size_t Swatch(std::uint32_t rgb) {
    const auto it = std::find(swatches_->begin(), swatches_->end(), rgb);
    if (it != swatches_->end()) return static_cast<std::size_t>(it - swatches_->begin());
    swatches_->push_back(rgb);
    return swatches_->size() - 1;
  }

  P3 inside_;
  std::uint32_t rgb_;
  std::vector<std::uint32_t>* swatches_;
  Primitive prim_;
};

constexpr float kTurn = 6.28318530718f;

// A flat sheet across x and y facing -z, drawn two-sided in every pass, its
// corners spanning one 1/8 cell of a sprite sheet (u, v 0..0.125) rather
// than a palette swatch: a mist bank, turned to the camera as it draws.
Primitive Sheet(P3 c, float hx, float hy) {
  Primitive p;
  p.mode = 6;
  p.materialFlags = 0x01;
  const float corners[4][4] = {{-1, -1, 0, 0.125f}, {1, -1, 0.125f, 0.125f}, {1, 1, 0.125f, 0}, {-1, 1, 0, 0}};
  for (const auto& k : corners) {
    Vertex v;
    v.x = c.x + k[0] * hx, v.y = c.y + k[1] * hy, v.z = c.z, v.u = k[2], v.v = k[3], v.nz = -1;
    p.vertices.push_back(v);
  }
  p.triangles = {{0, 2, 1}, {0, 3, 2}};
  return p;
}

std::vector<Primitive> Box(std::uint32_t rgb, P3 c, P3 h, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, c, sw);
  auto at = [&](int i, int j, int k) { return P3{c.x + (i ? h.x : -h.x), c.y + (j ? h.y : -h.y), c.z + (k ? h.z : -h.z)}; };
  s.Face({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)});
  s.Face({at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
  s.Face({at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)});
  s.Face({at(1, 0, 0), at(1, 0, 1), at(1, 1, 1), at(1, 1, 0)});
  s.Face({at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)});
  s.Face({at(0, 1, 0), at(1, 1, 0), at(1, 1, 1), at(0, 1, 1)});
  return s.Take();
}

// Eaves at cy - hy along both long sides, the ridge at cy + hy over the
// middle; gable ends at x = cx -/+ hx.
std::vector<Primitive> Roof(std::uint32_t rgb, P3 c, P3 h, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, {c.x, c.y - 0.5f * h.y, c.z}, sw);
  const float lo = c.y - h.y, hi = c.y + h.y;
  const P3 a0{c.x - h.x, lo, c.z - h.z}, a1{c.x + h.x, lo, c.z - h.z};
  const P3 b0{c.x - h.x, lo, c.z + h.z}, b1{c.x + h.x, lo, c.z + h.z};
  const P3 r0{c.x - h.x, hi, c.z}, r1{c.x + h.x, hi, c.z};
  s.Face({a0, a1, r1, r0});
  s.Face({b0, b1, r1, r0});
  s.Face({a0, b0, r0});
  s.Face({a1, b1, r1});
  s.Face({a0, a1, b1, b0});
  return s.Take();
}

std::vector<P3> Ring(P3 c, float y, float r, int n, float turn) {
  std::vector<P3> ring;
  for (int i = 0; i < n; ++i) {
    const float a = kTurn * (static_cast<float>(i) + turn) / static_cast<float>(n);
    ring.push_back({c.x + r * std::cos(a), y, c.z + r * std::sin(a)});
  }
  return ring;
}

std::vector<Primitive> Cone(std::uint32_t rgb, P3 c, float r, float h, int n, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, {c.x, c.y + 0.25f * h, c.z}, sw);
  const std::vector<P3> base = Ring(c, c.y, r, n, 0);
  const P3 tip{c.x, c.y + h, c.z};
  for (int i = 0; i < n; ++i) s.Face({base[static_cast<std::size_t>(i)], base[static_cast<std::size_t>((i + 1) % n)], tip});
  s.Face(base);
  return s.Take();
}

std::vector<Primitive> Drum(std::uint32_t rgb, P3 c, float r, float h, int n, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, {c.x, c.y + 0.5f * h, c.z}, sw);
  const std::vector<P3> lo = Ring(c, c.y, r, n, 0), hi = Ring(c, c.y + h, r, n, 0);
  for (int i = 0; i < n; ++i) {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % n);
    s.Face({lo[a], lo[b], hi[b], hi[a]});
  }
  s.Face(lo);
  s.Face(hi);
  return s.Take();
}

// A flat ring of n sides round the z axis through c, in the x-y plane: outer
// radius r, w wide (its hole r - w across the middle), each side one quad
// facing -z (what looks along +z sees it whole).
std::vector<Primitive> Hoop(std::uint32_t rgb, P3 c, float r, float w, int n, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, {c.x, c.y, c.z + 1.0f}, sw);
  auto at = [&](float radius, int i) {
    const float a = kTurn * static_cast<float>(i % n) / static_cast<float>(n);
    return P3{c.x + radius * std::cos(a), c.y + radius * std::sin(a), c.z};
  };
  for (int i = 0; i < n; ++i) s.Face({at(r, i), at(r, i + 1), at(r - w, i + 1), at(r - w, i)});
  return s.Take();
}

// A sphere of n sides and n / 2 bands round c, two-sided so that it shows
// from inside (a sky dome); each face shaded by the sun like any solid.
std::vector<Primitive> Dome(std::uint32_t rgb, P3 c, float r, int n, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, c, sw);
  const int bands = std::max(2, n / 2);
  auto ring = [&](int band) {
    const float a = kTurn * 0.5f * static_cast<float>(band) / static_cast<float>(bands);
    return Ring(c, c.y - r * std::cos(a), r * std::sin(a), n, 0);
  };
  const P3 bottom{c.x, c.y - r, c.z}, top{c.x, c.y + r, c.z};
  for (int band = 0; band < bands; ++band) {
    const std::vector<P3> lo = ring(band), hi = ring(band + 1);
    for (int i = 0; i < n; ++i) {
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % n);
      if (band == 0) s.Face({bottom, hi[b], hi[a]});
      else if (band == bands - 1) s.Face({lo[a], lo[b], top});
      else s.Face({lo[a], lo[b], hi[b], hi[a]});
    }
  }
  return s.Take();
}

// The sky's vault seen from inside: a bowl of n sides over c from the
// zenith down to a rim a little below the horizon, its faces towards c,
// mapped by the sky image: v runs from the zenith (0) to the horizon (1, the
// rim below it keeps the horizon's row), u round the bowl from 0 to 1 and
// back to 0, so the image's two sides meet without a seam. No swatch: the
// sky gives it its own texture as it draws.
Primitive Vault(P3 c, float r, int n) {
  Primitive p;
  p.mode = 2;
  p.materialFlags = 0x01;
  const int bands = std::max(2, n / 2);
  const int rings = bands + 2;  // the zenith's ring, the bands, the rim below the horizon
  for (int ring = 0; ring < rings; ++ring) {
    const float down = ring <= bands ? 0.25f * kTurn * static_cast<float>(ring) / static_cast<float>(bands)
                                     : 0.25f * kTurn * 1.2f;
    const float v = std::min(1.0f, static_cast<float>(ring) / static_cast<float>(bands));
    for (int i = 0; i <= n; ++i) {
      const float a = kTurn * static_cast<float>(i) / static_cast<float>(n);
      const float across = 2.0f * static_cast<float>(i) / static_cast<float>(n);
      Vertex out;
      out.x = c.x + r * std::sin(down) * std::cos(a);
      out.y = c.y + r * std::cos(down);
      out.z = c.z + r * std::sin(down) * std::sin(a);
      out.u = across <= 1.0f ? across : 2.0f - across;
      out.v = v;
      // Facing the centre.
      out.nx = -std::sin(down) * std::cos(a), out.ny = -std::cos(down), out.nz = -std::sin(down) * std::sin(a);
      p.vertices.push_back(out);
    }
  }
  const auto at = [&](int ring, int i) { return static_cast<std::uint16_t>(ring * (n + 1) + i); };
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int i = 0; i < n; ++i) {
      if (ring > 0) p.triangles.push_back({at(ring, i), at(ring + 1, i + 1), at(ring, i + 1)});
      p.triangles.push_back({at(ring, i), at(ring + 1, i), at(ring + 1, i + 1)});
    }
  return p;
}

// The upper half of a dome: a bowl turned over, open at its rim round the
// centre's height (an eyelid over an eyeball).
std::vector<Primitive> Cap(std::uint32_t rgb, P3 c, float r, int n, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, c, sw);
  const int bands = std::max(1, n / 4);
  auto ring = [&](int band) {
    const float a = kTurn * 0.25f * (1.0f + static_cast<float>(band) / static_cast<float>(bands));
    return Ring(c, c.y - r * std::cos(a), r * std::sin(a), n, 0);
  };
  const P3 top{c.x, c.y + r, c.z};
  for (int band = 0; band < bands; ++band) {
    const std::vector<P3> lo = ring(band), hi = ring(band + 1);
    for (int i = 0; i < n; ++i) {
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % n);
      if (band == bands - 1) s.Face({lo[a], lo[b], top});
      else s.Face({lo[a], lo[b], hi[b], hi[a]});
    }
  }
  return s.Take();
}

// Three rings of eight, each turned half a step and their radii varied, so
// the stone looks broken rather than turned.
std::vector<Primitive> Lump(std::uint32_t rgb, P3 c, float r, float h, std::vector<std::uint32_t>* sw) {
  Solid s(rgb, {c.x, c.y + 0.4f * h, c.z}, sw);
  static constexpr float kVary[8] = {1.0f, 0.86f, 0.97f, 0.8f, 0.93f, 1.05f, 0.84f, 0.95f};
  auto ring = [&](float y, float scale, float turn) {
    std::vector<P3> out = Ring(c, y, r * scale, 8, turn);
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].x = c.x + (out[i].x - c.x) * kVary[i];
      out[i].z = c.z + (out[i].z - c.z) * kVary[(i + 3) % 8];
    }
    return out;
  };
  const std::vector<P3> lo = ring(c.y, 1.0f, 0), mid = ring(c.y + 0.5f * h, 0.9f, 0.5f), hi = ring(c.y + h, 0.45f, 0);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t j = (i + 1) % 8;
    s.Face({lo[i], lo[j], mid[i]});
    s.Face({lo[j], mid[j], mid[i]});
    s.Face({mid[i], mid[j], hi[j]});
    s.Face({mid[i], hi[j], hi[i]});
  }
  s.Face(lo);
  s.Face(hi);
  return s.Take();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string LineError(std::size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool ReadText(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

}  // namespace

bool ParseWorldMeshSource(const std::string& text, WorldMeshSource* source, std::string* error) {
  const std::vector<std::string> lines = SplitLines(text);
  std::string open;  // the shape being given
  Mesh current;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream in(lines[n]);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    auto fail = [&](const std::string& what) {
      *error = LineError(n + 1, what);
      return false;
    };
    if (word == "shape") {
      std::string name;
      if (!open.empty() || !(in >> name)) return fail("a shape line needs a name, outside another shape");
      if (source->shapes.count(name) != 0) return fail("shape " + name + " is given twice");
      open = name;
      current = Mesh{};
      current.flags = 0x2000;  // the faces' own normals: flat shaded
      current.packTextureIds = {kPaletteTextureId};
      current.parts.push_back(Part{});
    } else if (word == "end") {
      if (open.empty() || current.parts[0].primitives.empty()) return fail("end of no shape, or a shape with no solid");
      // A glowing shape: every face of it carries fins.
      if (current.faces)
        for (Primitive& p : current.parts[0].primitives) p.faceFlags.assign(p.triangles.size(), 1);
      source->shapes.emplace(open, std::move(current));
      open.clear();
    } else if (word == "box" || word == "roof" || word == "cone" || word == "drum" || word == "lump" ||
               word == "dome" || word == "cap" || word == "window" || word == "hoop") {
      std::string colour;
      P3 c;
      float a = 0, b = 0, d = 0;
      if (open.empty() || !(in >> colour >> c.x >> c.y >> c.z >> a >> b)) return fail("bad " + word + " line");
      std::size_t used = 0;
      unsigned long rgb = 0;
      try {
        rgb = std::stoul(colour, &used, 16);
      } catch (...) {
        used = 0;
      }
      if (used != colour.size() || colour.size() != 6) return fail("colour " + colour + " is not RRGGBB");
      const bool third = word != "lump" && word != "dome" && word != "cap";
      if (third && !(in >> d)) return fail("bad " + word + " line");
      std::string extra;
      if (in >> extra) return fail("too many numbers on a " + word + " line");
      if (!(a > 0 && b > 0 && (!third || d > 0))) return fail("sizes must be above 0");
      if (word == "hoop" && !(b < a)) return fail("a hoop is narrower than its radius");
      const auto colour32 = static_cast<std::uint32_t>(rgb);
      // Windows gather in a part of their own after the body: alternate
      // coloured and in no pass, so the engine draws them only when the
      // thing is given a window colour (an abode at night), in that colour.
      if (word == "window" && current.parts.size() == 1) current.parts.push_back(Part{kWindowPartFlags, {}, {}});
      std::vector<Primitive>& prims = current.parts[word == "window" ? 1 : 0].primitives;
      std::vector<Primitive> made;
      std::vector<std::uint32_t>* sw = &source->swatches;
      if (word == "box" || word == "window") made = Box(colour32, c, {a, b, d}, sw);
      if (word == "roof") made = Roof(colour32, c, {a, b, d}, sw);
      if (word == "cone" || word == "drum" || word == "hoop") {
        if (d < 3 || d > 32 || d != std::floor(d)) return fail("a " + word + " has 3 to 32 sides");
        const int sides = static_cast<int>(d);
        if (word == "cone") made = Cone(colour32, c, a, b, sides, sw);
        if (word == "drum") made = Drum(colour32, c, a, b, sides, sw);
        if (word == "hoop") made = Hoop(colour32, c, a, b, sides, sw);
      }
      if (word == "lump") made = Lump(colour32, c, a, b, sw);
      if (word == "dome") {
        if (b < 4 || b > 32 || b != std::floor(b)) return fail("a dome has 4 to 32 sides");
        made = Dome(colour32, c, a, static_cast<int>(b), sw);
      }
      if (word == "cap") {
        if (b < 4 || b > 32 || b != std::floor(b)) return fail("a cap has 4 to 32 sides");
        made = Cap(colour32, c, a, static_cast<int>(b), sw);
      }
      for (Primitive& p : made) prims.push_back(std::move(p));
      if (source->swatches.size() > kSwatchesPerRow * kSwatchesPerRow) return fail("more colours than the palette holds");
    } else if (word == "vault") {
      P3 c;
      float r = 0, sides = 0;
      std::string extra;
      if (open.empty() || !(in >> c.x >> c.y >> c.z >> r >> sides) || (in >> extra)) return fail("bad vault line");
      if (!(r > 0)) return fail("sizes must be above 0");
      if (sides < 4 || sides > 32 || sides != std::floor(sides)) return fail("a vault has 4 to 32 sides");
      current.parts[0].flags |= 0xE0000000u;  // every pass: it is always far
      current.parts[0].primitives.push_back(Vault(c, r, static_cast<int>(sides)));
    } else if (word == "sheet") {
      P3 c;
      float hx = 0, hy = 0;
      std::string extra;
      if (open.empty() || !(in >> c.x >> c.y >> c.z >> hx >> hy) || (in >> extra)) return fail("bad sheet line");
      if (!(hx > 0 && hy > 0)) return fail("sizes must be above 0");
      current.parts[0].flags |= 0xE0000000u;  // every pass
      current.parts[0].primitives.push_back(Sheet(c, hx, hy));
    } else if (word == "fins") {
      float size = 0;
      std::string extra;
      if (open.empty() || !(in >> size) || (in >> extra) || !(size > 0))
        return fail("a fins line gives one size above 0, inside a shape");
      current.parts[0].flags |= 0x80000;
      current.parts[0].size = size;
      current.faces = true;
    } else if (word == "marker") {
      // A marked place of the shape (the anchor block): its number, its
      // point, and the height and half width of what it marks (the anchor's
      // up and side axes carry them), e.g. a pitch's goal mouths.
      float id = 0, height = 0, halfWidth = 0;
      P3 c;
      std::string extra;
      if (open.empty() || !(in >> id >> c.x >> c.y >> c.z >> height >> halfWidth) || (in >> extra))
        return fail("bad marker line");
      if (id < 0 || id > 255 || id != std::floor(id)) return fail("a marker's number is 0 to 255");
      if (!(height > 0 && halfWidth > 0)) return fail("sizes must be above 0");
      Anchor a;
      a.orientation = {1, 0, 0, 0, height, 0, 0, 0, halfWidth};
      a.position = {c.x, c.y, c.z};
      a.id = static_cast<std::uint32_t>(id);
      a.mask = 1;
      current.anchors = true;
      current.anchorEntries.push_back(a);
    } else if (word == "file") {
      std::string path, shape, extra;
      if (!open.empty() || !(in >> path >> shape) || (in >> extra)) return fail("a file line names a path and a shape");
      if (source->shapes.count(shape) == 0) return fail("no shape " + shape);
      if (path.find("..") != std::string::npos || path[0] == '/') return fail("a file stays inside the world folder");
      source->files.emplace_back(path, shape);
    } else if (word == "mesh") {
      // A mesh number no table names, which the game finds by its number
      // alone (the windmills' sails).
      std::string number, shape, extra;
      if (!open.empty() || !(in >> number >> shape) || (in >> extra)) return fail("a mesh line names a number and a shape");
      if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
        return fail("a mesh line's number is a number");
      if (source->shapes.count(shape) == 0) return fail("no shape " + shape);
      source->numbered[std::stoi(number)] = shape;
    } else if (word == "use" || word == "default") {
      if (!open.empty()) return fail(word + " inside a shape");
      WorldMeshSource::Use use;
      std::string target;
      if (word == "use" && !(in >> target)) return fail("a use line names a section");
      std::string shape;
      while (in >> shape) {
        if (source->shapes.count(shape) == 0) return fail("no shape " + shape);
        use.shapes.push_back(shape);
      }
      if (use.shapes.empty() || (word == "default" && use.shapes.size() != 1))
        return fail(word == "use" ? "a use line names at least one shape" : "default names one shape");
      if (word == "default") {
        source->defaultShape = use.shapes[0];
        continue;
      }
      const std::size_t at = target.find('@');
      if (at != std::string::npos) {
        const std::string number = target.substr(at + 1);
        if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
          return fail("a use line's record is a number");
        use.record = std::stoi(number);
        target.resize(at);
      }
      const std::size_t dot = target.find('.');
      use.section = target.substr(0, dot);
      if (dot != std::string::npos) use.field = target.substr(dot + 1);
      source->uses.push_back(std::move(use));
    } else {
      return fail("unknown word " + word);
    }
  }
  if (!open.empty()) {
    *error = "shape " + open + " has no end";
    return false;
  }
  if (source->defaultShape.empty()) {
    *error = "no default shape";
    return false;
  }
  return true;
}

std::map<int32_t, MeshUse> CollectMeshNumbers(const std::vector<std::string>& infoTexts) {
  std::map<int32_t, MeshUse> uses;
  for (const std::string& text : infoTexts) {
    std::string section;
    std::vector<std::string> columns;
    int32_t record = 0;
    for (const std::string& line : SplitLines(text)) {
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      if (line.rfind("DETAIL_END", 0) == 0) {
        section.clear();
        continue;
      }
      std::vector<std::string> cells;
      std::size_t from = 0;
      for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        cells.push_back(line.substr(from, tab - from));
      cells.push_back(line.substr(from));
      if (section.empty()) {
        if (line.rfind("DETAIL_", 0) != 0) continue;
        section = cells[0];
        columns.clear();
        record = 0;
        for (std::size_t i = 1; i < cells.size(); ++i) {
          std::string name = cells[i].substr(0, cells[i].find(':'));
          if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
          columns.push_back(name);
        }
        continue;
      }
      for (std::size_t i = 0; i < columns.size() && i + 1 < cells.size(); ++i) {
        const std::string& name = columns[i];
        const bool mesh = name == "MeshIndex" || (name.size() > 4 && name.compare(name.size() - 4, 4, "Mesh") == 0);
        if (!mesh) continue;
        const std::string& cell = cells[i + 1];
        if (cell.empty() || cell.find_first_not_of("0123456789") != std::string::npos || cell.size() > 6) continue;
        uses.emplace(std::stoi(cell), MeshUse{section, name, record});
      }
      ++record;
    }
  }
  return uses;
}

std::vector<std::string> AssignShapes(const WorldMeshSource& source, const std::map<int32_t, MeshUse>& uses) {
  int32_t count = uses.empty() ? 1 : std::max<int32_t>(1, uses.rbegin()->first + 1);
  if (!source.numbered.empty()) count = std::max(count, source.numbered.rbegin()->first + 1);
  std::vector<std::string> entries(static_cast<std::size_t>(count), source.defaultShape);
  for (const auto& [number, use] : uses) {
    if (number < 0) continue;
    // A rule for one record wins over one for the field, and that over one
    // for the whole section.
    const WorldMeshSource::Use* rule = nullptr;
    auto rank = [](const WorldMeshSource::Use& u) { return (u.record >= 0 ? 2 : 0) + (u.field.empty() ? 0 : 1); };
    for (const WorldMeshSource::Use& u : source.uses) {
      if (u.section != use.section || (!u.field.empty() && u.field != use.field)) continue;
      if (u.record >= 0 && u.record != use.record) continue;
      if (rule == nullptr || rank(u) > rank(*rule)) rule = &u;
    }
    if (rule == nullptr) continue;
    if (rule->record >= 0)
      entries[static_cast<std::size_t>(number)] = rule->shapes[0];
    else
      entries[static_cast<std::size_t>(number)] = rule->shapes[static_cast<std::size_t>(use.record) % rule->shapes.size()];
  }
  // A number given a shape of its own keeps it, whatever a table's rule says.
  for (const auto& [number, shape] : source.numbered) entries[static_cast<std::size_t>(number)] = shape;
  return entries;
}

std::vector<std::uint8_t> WriteWorldMeshSegment(const WorldMeshSource& source, const std::vector<std::string>& entries) {
  // Each distinct shape once, in name order; the directory points every
  // entry at its shape's image.
  std::map<std::string, std::vector<std::uint8_t>> images;
  for (const std::string& name : entries)
    if (images.count(name) == 0) images.emplace(name, WriteMesh(source.shapes.at(name)));
  std::vector<std::uint8_t> out(8 + 4 * entries.size(), 0);
  auto put = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(4, static_cast<std::uint32_t>(entries.size()));
  std::map<std::string, std::uint32_t> offsets;
  for (const auto& [name, image] : images) {
    while (out.size() % 4 != 0) out.push_back(0);
    offsets[name] = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), image.begin(), image.end());
  }
  for (std::size_t i = 0; i < entries.size(); ++i) put(8 + 4 * i, offsets[entries[i]]);
  return out;
}

std::vector<std::uint8_t> WritePaletteTexture(const std::vector<std::uint32_t>& swatches) {
  constexpr std::size_t kSide = 256, kCell = kSide / kSwatchesPerRow;
  std::vector<std::uint8_t> out(kSide * kSide * 2, 0);
  for (std::size_t i = 0; i < swatches.size() && i < kSwatchesPerRow * kSwatchesPerRow; ++i) {
    const std::uint32_t c = swatches[i];
    const auto texel = static_cast<std::uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
    const std::size_t x0 = (i % kSwatchesPerRow) * kCell, y0 = (i / kSwatchesPerRow) * kCell;
    for (std::size_t y = y0; y < y0 + kCell; ++y)
      for (std::size_t x = x0; x < x0 + kCell; ++x) {
        out[2 * (y * kSide + x)] = static_cast<std::uint8_t>(texel);
        out[2 * (y * kSide + x) + 1] = static_cast<std::uint8_t>(texel >> 8);
      }
  }
  return out;
}

bool WriteWorldMeshPack(const std::string& dataDir, const std::string& worldDir, std::string* error) {
  std::string text;
  const fs::path sourcePath = fs::path(dataDir) / "world" / "meshes.txt";
  if (!ReadText(sourcePath, &text)) {
    *error = sourcePath.string() + ": cannot be read";
    return false;
  }
  WorldMeshSource source;
  std::string why;
  if (!ParseWorldMeshSource(text, &source, &why)) {
    *error = sourcePath.string() + ": " + why;
    return false;
  }
  std::vector<std::string> infos;
  std::set<fs::path> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "scripts", ec))
    if (e.path().filename().string().rfind("Info", 0) == 0 && e.path().extension() == ".txt") names.insert(e.path());
  for (const fs::path& p : names) {
    infos.emplace_back();
    if (!ReadText(p, &infos.back())) {
      *error = p.string() + ": cannot be read";
      return false;
    }
  }
  const std::vector<std::uint8_t> segment = WriteWorldMeshSegment(source, AssignShapes(source, CollectMeshNumbers(infos)));
  const fs::path path = fs::path(worldDir) / "Data" / "AllMeshes.g3d";
  const fs::path temp = path.string() + ".tmp";
  fs::create_directories(path.parent_path(), ec);
  fs::remove(temp, ec);
  const std::vector<std::uint8_t> palette = WritePaletteTexture(source.swatches);
  TW3DPackSource texture;
  texture.id = kPaletteTextureId;
  texture.kind = 0;
  texture.full = palette.data();
  texture.fullSize = static_cast<std::uint32_t>(palette.size());
  if (TW3DMesh::WritePack(temp.string().c_str(), &texture, 1, static_cast<std::uint32_t>(segment.size()),
                          segment.data()) != TW_OK) {
    fs::remove(temp, ec);
    *error = path.string() + ": cannot be written";
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    *error = path.string() + ": cannot be written";
    return false;
  }
  for (const auto& [relative, shape] : source.files) {
    const fs::path file = fs::path(worldDir) / relative;
    fs::create_directories(file.parent_path(), ec);
    if (!WriteMeshFile(file.string() + ".tmp", source.shapes.at(shape), &why)) {
      *error = file.string() + ": " + why;
      return false;
    }
    fs::rename(file.string() + ".tmp", file, ec);
    if (ec) {
      *error = file.string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace meshbuild
