#include "tools/meshbuild/temple_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace meshbuild {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kWallSides = 32;
// Controls: rings of this many along the wall, the first ring at this
// height over the floor, the next ones above it.
constexpr int kPartsPerRing = 18;
constexpr float kFirstRingHeight = 9.0f, kRingStep = 4.5f;
constexpr float kPartHalf[3] = {0.5f, 1.7f, 2.2f};  // out of the wall, up, along it
constexpr float kLeafWidth = 4.0f, kLeafHeight = 16.0f, kLeafThickness = 0.6f;
// A sign's centre over the top of its way.
constexpr float kSignOverWay = 2.5f;
// A scroll's page: its texture's 237 x 255 pixels round the texture's
// centre, where the scroll text is centred and laid, shown upright on the
// face towards the room, the box as tall as that page over its width.
constexpr float kPageWidth = 237.0f, kPageHeight = 255.0f, kTextureSize = 256.0f;
constexpr float kPageU0 = (kTextureSize - kPageWidth) / 2.0f / kTextureSize;
constexpr float kPageU1 = (kTextureSize + kPageWidth) / 2.0f / kTextureSize;
constexpr float kPageV0 = (kTextureSize - kPageHeight) / 2.0f / kTextureSize;
constexpr float kPageV1 = (kTextureSize + kPageHeight) / 2.0f / kTextureSize;

struct Frame {
  float r[9];  // rows: out of the wall, up, along the wall
  float t[3];
};

Frame FrameAt(float angle, float x, float y, float z) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Frame{{c, 0, s, 0, 1, 0, -s, 0, c}, {x, y, z}};
}

void Place(const Frame& f, const float in[3], float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = in[0] * f.r[j] + in[1] * f.r[3 + j] + in[2] * f.r[6 + j] + f.t[j];
}

// The pictures' frames face along their z axis; every other control along
// its negative x axis.
bool FacesAlongZ(const std::string& name) {
  return name.find("PICTURE") != std::string::npos || name.find("Picture") != std::string::npos;
}

bool IsScroll(const std::string& name) {
  return name.find("SCROLL") != std::string::npos || name.find("Scroll") != std::string::npos;
}

std::uint32_t Argb(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

void PutFloat(std::array<std::uint32_t, 56>& record, int word, float f) {
  std::memcpy(&record[static_cast<std::size_t>(word)], &f, 4);
}

void PutFrame(std::array<std::uint32_t, 56>& record, int word, const Frame& f) {
  for (int i = 0; i < 9; ++i) PutFloat(record, word + i, f.r[i]);
  for (int i = 0; i < 3; ++i) PutFloat(record, word + 9 + i, f.t[i]);
}

Frame Inverse(const Frame& f) {
  Frame inv{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv.r[i * 3 + j] = f.r[j * 3 + i];
  for (int j = 0; j < 3; ++j) inv.t[j] = -(f.t[0] * f.r[j * 3] + f.t[1] * f.r[j * 3 + 1] + f.t[2] * f.r[j * 3 + 2]);
  return inv;
}

// A box's six faces in the frame, with outward normals. A page box shows
// the scroll's page upright on its negative x face.
Primitive BoxIn(const Frame& f, const float half[3], std::uint32_t rgb, bool page = false) {
  Primitive p;
  p.mode = 0;
  p.materialFlags = 0x01;  // two-sided
  p.colour = Argb(rgb);
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      const auto first = static_cast<std::uint16_t>(p.vertices.size());
      float n[3] = {0, 0, 0};
      n[axis] = static_cast<float>(sign);
      float nw[3];
      const Frame turn{{f.r[0], f.r[1], f.r[2], f.r[3], f.r[4], f.r[5], f.r[6], f.r[7], f.r[8]}, {0, 0, 0}};
      Place(turn, n, nw);
      for (const auto& k : corners) {
        float local[3];
        local[axis] = half[axis] * static_cast<float>(sign);
        local[a] = half[a] * k[0] * static_cast<float>(sign);
        local[b] = half[b] * k[1];
        float w[3];
        Place(f, local, w);
        Vertex v;
        v.x = w[0], v.y = w[1], v.z = w[2], v.nx = nw[0], v.ny = nw[1], v.nz = nw[2];
        // Each face holds the whole texture, its top edge at v 0, for the
        // controls that show a picture on their box.
        v.u = (k[0] + 1.0f) * 0.5f, v.v = (1.0f - k[1]) * 0.5f;
        if (page && axis == 0 && sign < 0) {
          // Here k[0] runs down the face and k[1] along the wall, from the
          // page's left to its right as the room sees it.
          const float across = (k[1] + 1.0f) * 0.5f, down = (k[0] + 1.0f) * 0.5f;
          v.u = kPageU0 + (kPageU1 - kPageU0) * across;
          v.v = kPageV0 + (kPageV1 - kPageV0) * down;
        }
        p.vertices.push_back(v);
      }
      p.triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
      p.triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
    }
  return p;
}

std::array<std::uint32_t, 56> Record(const std::string& name, bool glow, const Frame& frame, const float lo[3],
                                     const float hi[3]) {
  std::array<std::uint32_t, 56> record{};
  char text[64] = {};
  std::memcpy(text, name.data(), std::min<std::size_t>(name.size(), 63));
  std::memcpy(record.data(), text, 64);
  record[16] = glow ? 1u : 0u;
  for (int i = 0; i < 3; ++i) PutFloat(record, 18 + i, frame.t[i]);
  PutFloat(record, 21, 1.0f);
  record[25] = 0xFFFFFFFFu;  // no matrix slot
  PutFrame(record, 26, frame);
  PutFrame(record, 38, Inverse(frame));
  for (int i = 0; i < 3; ++i) PutFloat(record, 50 + i, lo[i]), PutFloat(record, 53 + i, hi[i]);
  return record;
}

void AddPart(Mesh& mesh, Primitive primitive, std::array<std::uint32_t, 56> record) {
  Part part;
  part.primitives.push_back(std::move(primitive));
  mesh.parts.push_back(std::move(part));
  mesh.roomPartRecords.push_back(record);
}

}  // namespace

std::vector<std::string> TempleRoomSubMeshNames(const TempleRoomShape& shape) {
  std::vector<std::string> names{"WALL", "FLOOR"};
  for (const TempleRoomPart& p : shape.parts) {
    if (p.door) {
      names.push_back(p.name + " L");
      names.push_back(p.name + " R");
    } else {
      names.push_back(p.name);
    }
  }
  return names;
}

Mesh TempleRoomMesh(const TempleRoomShape& shape) {
  Mesh mesh;
  mesh.roomParts = true;
  const float cx = shape.centre[0], cy = shape.centre[1], cz = shape.centre[2];
  const float r = shape.radius, h = shape.height;
  const Frame identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};

  // The wall: a drum seen from inside (normals towards the centre).
  {
    Primitive wall;
    wall.mode = 0;
    wall.materialFlags = 0x01;
    wall.colour = Argb(shape.wallRgb);
    for (int i = 0; i <= kWallSides; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kWallSides;
      const float c = std::cos(a), s = std::sin(a);
      for (int up = 0; up < 2; ++up) {
        Vertex v;
        v.x = cx + r * c, v.y = cy + (up != 0 ? h : 0.0f), v.z = cz + r * s;
        v.nx = -c, v.nz = -s;
        wall.vertices.push_back(v);
      }
    }
    for (int i = 0; i < kWallSides; ++i) {
      const auto k = static_cast<std::uint16_t>(2 * i);
      wall.triangles.push_back({k, static_cast<std::uint16_t>(k + 2), static_cast<std::uint16_t>(k + 1)});
      wall.triangles.push_back({static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 2),
                                static_cast<std::uint16_t>(k + 3)});
    }
    const float lo[3] = {cx - r, cy, cz - r}, hi[3] = {cx + r, cy + h, cz + r};
    AddPart(mesh, std::move(wall), Record("WALL", false, identity, lo, hi));
  }
  // The floor: a disc facing up.
  {
    Primitive floor;
    floor.mode = 0;
    floor.materialFlags = 0x01;
    floor.colour = Argb(shape.floorRgb);
    Vertex middle;
    middle.x = cx, middle.y = cy, middle.z = cz, middle.ny = 1;
    floor.vertices.push_back(middle);
    for (int i = 0; i <= kWallSides; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kWallSides;
      Vertex v;
      v.x = cx + r * std::cos(a), v.y = cy, v.z = cz + r * std::sin(a), v.ny = 1;
      floor.vertices.push_back(v);
    }
    for (int i = 1; i <= kWallSides; ++i)
      floor.triangles.push_back({0, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i)});
    const float lo[3] = {cx - r, cy - 0.01f, cz - r}, hi[3] = {cx + r, cy + 0.01f, cz + r};
    AddPart(mesh, std::move(floor), Record("FLOOR", false, identity, lo, hi));
  }

  int ringPlace = 0;
  for (const TempleRoomPart& p : shape.parts) {
    if (p.door) {
      // Two leaves in the wall, each turning about its outer hinge.
      const float a = p.angle * kPi / 180.0f;
      const float ox = cx + (r - 0.5f) * std::cos(a), oz = cz + (r - 0.5f) * std::sin(a);
      for (int leaf = 0; leaf < 2; ++leaf) {
        const float along = (leaf == 0 ? -0.5f : 0.5f) * kLeafWidth;
        const Frame frame = FrameAt(a, ox - along * std::sin(a), cy + kLeafHeight * 0.5f, oz + along * std::cos(a));
        const float half[3] = {kLeafThickness * 0.5f, kLeafHeight * 0.5f, kLeafWidth * 0.5f};
        const float lo[3] = {-half[0], -half[1], -half[2]}, hi[3] = {half[0], half[1], half[2]};
        auto record = Record(p.name + (leaf == 0 ? " L" : " R"), p.glow, frame, lo, hi);
        // The leaf turns with the engine's sub-mesh matrix of its index,
        // about its hinge (the leaf's outer edge).
        const float hingeAlong = (leaf == 0 ? -1.0f : 1.0f) * kLeafWidth;
        record[25] = static_cast<std::uint32_t>(mesh.parts.size());
        PutFloat(record, 22, ox - hingeAlong * std::sin(a));
        PutFloat(record, 23, cy);
        PutFloat(record, 24, oz + hingeAlong * std::cos(a));
        AddPart(mesh, BoxIn(frame, half, p.rgb), record);
      }
      continue;
    }
    if (p.overWay) {
      const float a = p.angle * kPi / 180.0f;
      const float out = r - 1.0f;
      const Frame frame =
          FrameAt(a, cx + out * std::cos(a), cy + kLeafHeight + kSignOverWay, cz + out * std::sin(a));
      const float lo[3] = {-kPartHalf[0], -kPartHalf[1], -kPartHalf[2]};
      const float hi[3] = {kPartHalf[0], kPartHalf[1], kPartHalf[2]};
      AddPart(mesh, BoxIn(frame, kPartHalf, p.rgb), Record(p.name, p.glow, frame, lo, hi));
      continue;
    }
    const int ring = ringPlace / kPartsPerRing, place = ringPlace % kPartsPerRing;
    ++ringPlace;
    // Each ring is turned by half a place from the one under it.
    const float a = 2.0f * kPi * (static_cast<float>(place) + 0.5f * static_cast<float>(ring % 2) + 0.25f) /
                        kPartsPerRing +
                    shape.ringStart * kPi / 180.0f;
    const float y = cy + kFirstRingHeight + kRingStep * static_cast<float>(ring);
    const float out = r - 1.0f;
    Frame frame = FrameAt(a, cx + out * std::cos(a), y, cz + out * std::sin(a));
    float half[3] = {kPartHalf[0], kPartHalf[1], kPartHalf[2]};
    if (FacesAlongZ(p.name)) {
      // A picture's frame looks along its own z axis, into the room: its
      // rows are along the wall, up, and towards the centre.
      const float c = std::cos(a), s = std::sin(a);
      frame = Frame{{-s, 0, c, 0, 1, 0, -c, 0, -s}, {frame.t[0], frame.t[1], frame.t[2]}};
      half[0] = kPartHalf[2], half[2] = kPartHalf[0];
    }
    const bool page = IsScroll(p.name);
    if (page) half[1] = half[2] * kPageHeight / kPageWidth;
    const float lo[3] = {-half[0], -half[1], -half[2]}, hi[3] = {half[0], half[1], half[2]};
    AddPart(mesh, BoxIn(frame, half, p.rgb, page), Record(p.name, p.glow, frame, lo, hi));
  }
  return mesh;
}

Mesh TempleWaterMesh(const float centre[3], float radius, float height, std::uint32_t rgb) {
  // The ripples' texture identifier, which the engine finds them by (0
  // would be no texture).
  constexpr std::uint32_t kWaterTextureId = 0x5741;
  constexpr int kSide = 256;
  constexpr float kRepeats = 4.0f;
  Primitive water;
  // Blended and textured: the engine's mode 1 is blended but draws no
  // texture, which left the pool its layers' flat colour; 3 multiplies the
  // ripples by the layer's colour and takes the layer's alpha.
  water.mode = 3;
  water.materialFlags = 0x01 | 0x04;  // two-sided, wrapping
  water.textureId = kWaterTextureId;
  water.colour = Argb(rgb);
  Vertex middle;
  middle.x = centre[0], middle.y = centre[1] + height, middle.z = centre[2], middle.ny = 1;
  middle.u = middle.v = 0.5f * kRepeats;
  water.vertices.push_back(middle);
  for (int i = 0; i <= kWallSides; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kWallSides;
    const float c = std::cos(a), s = std::sin(a);
    Vertex v;
    v.x = centre[0] + radius * c, v.y = middle.y, v.z = centre[2] + radius * s, v.ny = 1;
    v.u = (0.5f + 0.5f * c) * kRepeats, v.v = (0.5f + 0.5f * s) * kRepeats;
    water.vertices.push_back(v);
  }
  for (int i = 1; i <= kWallSides; ++i)
    water.triangles.push_back({0, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i)});
  Part part;
  part.primitives.push_back(std::move(water));
  Mesh mesh;
  mesh.parts.push_back(std::move(part));
  // Ripples: bands of light and shade from two crossing waves, each a
  // whole number of periods across the picture so that it repeats, in
  // greys that the pool's colour tints.
  EmbeddedTexture ripples;
  ripples.typeWord = kWaterTextureId;
  ripples.pixels.resize(static_cast<std::size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float px = 2.0f * kPi * static_cast<float>(x) / kSide, py = 2.0f * kPi * static_cast<float>(y) / kSide;
      const float wave = 0.5f * (std::sin(3.0f * px + std::sin(2.0f * py)) + std::sin(5.0f * py + 2.0f * px));
      const float k = 0.8f + 0.2f * wave;
      // The engine's mesh pictures are 4-4-4-4, opaque.
      const auto channel = [k](float c) {
        return static_cast<std::uint16_t>(std::min(15.0f, std::max(0.0f, c * k / 255.0f * 15.0f)));
      };
      const std::uint16_t grey = channel(255.0f);
      ripples.pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(0xF000u | grey << 8 | grey << 4 | grey);
    }
  mesh.textures.push_back(std::move(ripples));
  return mesh;
}

Mesh TempleMovementMesh(const float points[3][3]) {
  Primitive floor;
  floor.mode = 0;
  Vertex middle;
  middle.ny = 1;
  floor.vertices.push_back(middle);
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    Vertex v;
    v.x = 6.0f * std::cos(a), v.z = 6.0f * std::sin(a), v.ny = 1;
    floor.vertices.push_back(v);
  }
  for (int i = 0; i < 6; ++i)
    floor.triangles.push_back({0, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i == 5 ? 1 : i + 2)});
  Part part;
  part.primitives.push_back(std::move(floor));
  Mesh mesh;
  mesh.parts.push_back(std::move(part));
  mesh.anchors = true;
  for (int i = 0; i < 3; ++i) {
    Anchor a;
    a.position = {points[i][0], points[i][1], points[i][2]};
    a.id = static_cast<std::uint32_t>(i);
    mesh.anchorEntries.push_back(a);
  }
  return mesh;
}

}  // namespace meshbuild
