// Writes T3D mesh images ("T3D0"), mesh files, the mesh pack
// "Data\AllMeshes.g3d" (texture segments and "MESHES"), animation files and
// the animation pack "Data\AllAnims.anm" ("Body" and "Vesper%d"), field by
// field in the engine's little-endian layouts. Every array starts on a 4-byte
// boundary.
//
// Contract: any thread; the caller owns everything passed in. Tool-side only
// (fixtures and the default world), never game state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/texture/texture.h"

namespace meshbuild {

struct Vertex {
  float x = 0, y = 0, z = 0, u = 0, v = 0, nx = 0, ny = 0, nz = 0;
};

struct BlendPair {
  std::uint16_t from = 0, to = 0;
  float weight = 0;
};

struct SkinRun {
  std::uint16_t count = 0, bone = 0;
};

struct Primitive {
  std::int32_t mode = 1;  // blend mode, 0..18
  std::uint8_t alphaRef = 0;
  std::uint8_t materialFlags = 0;  // 0x01 two-sided, 0x04 wrap, 0x10 no texture offset
  std::int32_t textureId = -1;
  std::uint32_t colour = 0xFFFFFFFFu;
  std::vector<Vertex> vertices;
  std::vector<std::array<std::uint16_t, 3>> triangles;
  std::vector<SkinRun> skinRuns;
  std::vector<BlendPair> blendPairs;
  // One flags byte per triangle (bit 0: a glowing face), written in the
  // faces block; shorter is padded with 0.
  std::vector<std::uint8_t> faceFlags;
};

// Identity rotation, no translation.
std::array<float, 12> Identity();
std::array<float, 12> Translation(float x, float y, float z);

struct Bone {
  std::int32_t parent = -1, firstChild = -1, nextSibling = -1;
  std::array<float, 12> rest = Identity();
};

struct Part {
  std::uint32_t flags = 0;  // 0x80000: a glowing part (its flagged faces carry fins)
  std::vector<Primitive> primitives;
  std::vector<Bone> bones;
  float size = 0.0f;  // the part's size value, written in the faces block
};

struct EmbeddedTexture {
  std::uint32_t typeWord = 0;            // the texture's identifier
  std::vector<std::uint16_t> pixels;     // 256 x 256; shorter is padded with 0
};

struct ExtRecord {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> entries;  // 48 bytes each
  std::vector<std::uint16_t> grid;    // width x height
};

struct MaterialRecord {
  std::int32_t mode = 1;
  std::uint8_t alphaRef = 0, flags = 0;
  std::int32_t textureId = 0;  // pack texture, 0 for none
  std::uint32_t colour = 0xFFFFFFFFu;
};

struct Anchor {
  std::array<float, 9> orientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<float, 3> position{};
  std::uint32_t id = 0;
  std::uint32_t mask = 0;  // the tags it answers to (a shared bit selects it)
};

struct Mesh {
  // Flags other than the optional-block bits, which follow from what is
  // present below.
  std::uint32_t flags = 0;
  std::vector<Part> parts;
  std::vector<std::uint32_t> packTextureIds;  // written with flag 0x1000
  std::vector<EmbeddedTexture> textures;      // written without it
  bool hasPoints = false;
  std::array<float, 6> points{};

  bool extHeader = false;
  std::vector<ExtRecord> extRecords;
  bool lightmaps = false;
  std::vector<float> lightmapCoords;  // u, v per vertex of every primitive
  std::vector<std::array<MaterialRecord, 2>> lightmapRecords;  // one per part
  bool roomParts = false;
  std::vector<std::array<std::uint32_t, 56>> roomPartRecords;  // one per part
  bool blendMatrices = false;
  std::vector<std::array<float, 12>> matrices;
  bool shadowShape = false;
  std::vector<std::uint8_t> shadowBytes;
  bool vertexBufferSlots = false;
  bool anchors = false;
  std::vector<Anchor> anchorEntries;
  // The faces block (flag 0x1000000): every part's size and every
  // primitive's face flags.
  bool faces = false;
};

std::vector<std::uint8_t> WriteMesh(const Mesh& mesh);
bool WriteMeshFile(const std::string& path, const Mesh& mesh, std::string* error);

// The "MESHES" segment of the images given.
std::vector<std::uint8_t> WriteMeshPackSegment(const std::vector<std::vector<std::uint8_t>>& images);
// The whole pack file: texture segments, then "MESHES".
bool WriteMeshPack(const std::string& path, const std::vector<TW3DPackSource>& textures,
                   const std::vector<std::vector<std::uint8_t>>& images, std::string* error);

struct Anim {
  std::string name;
  std::int32_t duration = 1000;
  float motion = 0;
  float travelDistance = 0;
  std::array<float, 3> travel{};
  std::uint32_t flags = 0;  // 0x100 cyclic
  // frames[f][p][b]: the parent-relative matrix of bone b of part p in frame f.
  std::vector<std::vector<std::vector<std::array<float, 12>>>> frames;
  std::uint32_t padding = 0;  // zero bytes after the frame data, which the engine does not read
};

// The animation file: the 84-byte header, then the frame table.
std::vector<std::uint8_t> WriteAnim(const Anim& anim);
bool WriteAnimFile(const std::string& path, const Anim& anim, std::string* error);
bool WriteAnimPack(const std::string& path, const std::vector<Anim>& anims, std::string* error);
// The same from animation files as written by WriteAnim (frame table at 84):
// "Body" holds their headers, "Vesper%d" the rest of each file.
bool WriteAnimPackFiles(const std::string& path, const std::vector<std::vector<std::uint8_t>>& files,
                        std::string* error);

}  // namespace meshbuild
