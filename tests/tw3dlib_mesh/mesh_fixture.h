// Shared set-up of the mesh tests: the texture and mesh modules open, a
// private folder for files, captured debugger output, engine-memory leak
// checks, and the generated meshes the tests load.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/engine_file_test.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_file.h"

namespace meshtest {

using meshbuild::Vertex;

class MeshTest : public testsupport::EngineFileTest {
 protected:
  MeshTest() : EngineFileTest("veldmark_mesh_") {}
  void SetUp() override {
    EngineFileTest::SetUp();
    ASSERT_EQ(TW3DTexture::Open(), 1);
    ASSERT_EQ(TW3DMesh::Open(), 1);
  }
  void TearDown() override {
    if (TW3DMesh::IsOpen()) TW3DMesh::Close();
    TW3DPackFile().Close();
    if (TW3DTexture::IsOpen()) TW3DTexture::Close();
    EngineFileTest::TearDown();
  }
};

// A unit cube centred on (1, 2, 3): eight shared corners (one u, v each),
// twelve triangles wound outward, and an embedded texture `textureId`.
inline meshbuild::Mesh TexturedCube(std::uint32_t textureId = 0x77) {
  meshbuild::Primitive p;
  p.mode = 2;
  p.textureId = static_cast<std::int32_t>(textureId);
  for (int i = 0; i < 8; ++i) {
    Vertex v;
    v.x = 1.0F + ((i & 1) ? 0.5F : -0.5F);
    v.y = 2.0F + ((i & 2) ? 0.5F : -0.5F);
    v.z = 3.0F + ((i & 4) ? 0.5F : -0.5F);
    v.u = (i & 1) ? 1.0F : 0.0F;
    v.v = (i & 2) ? 1.0F : 0.0F;
    p.vertices.push_back(v);
  }
  // Faces as quads a b c d, counter-clockwise seen from outside.
  const std::uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    p.triangles.push_back({q[0], q[1], q[2]});
    p.triangles.push_back({q[0], q[2], q[3]});
  }
  meshbuild::Mesh mesh;
  mesh.parts.push_back(meshbuild::Part{0, {p}, {}});
  meshbuild::EmbeddedTexture texture;
  texture.typeWord = textureId;
  texture.pixels.assign(65536, 0x7C00);
  mesh.textures.push_back(texture);
  return mesh;
}

// A strip of four quads along y, skinned to two bones: bone 0 at the origin,
// bone 1 one unit up (its rest matrix relative to bone 0). Vertices are
// stored in their bone's space: rows 0-2 on bone 0, rows 3-4 on bone 1 (y 0
// and 1 there). One blend pair pulls vertex 9 toward vertex 7.
inline meshbuild::Mesh SkinnedStrip() {
  meshbuild::Primitive p;
  p.mode = 1;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 2; ++col) {
      Vertex v;
      v.x = static_cast<float>(col);
      v.y = row < 3 ? static_cast<float>(row) * 0.5F : static_cast<float>(row - 3);
      v.u = static_cast<float>(col);
      v.v = static_cast<float>(row) * 0.25F;
      p.vertices.push_back(v);
    }
  for (std::uint16_t row = 0; row < 4; ++row) {
    const auto a = static_cast<std::uint16_t>(2 * row);
    p.triangles.push_back({a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3)});
    p.triangles.push_back({a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 2)});
  }
  p.skinRuns = {{6, 0}, {4, 1}};
  p.blendPairs = {{9, 7, 0.25F}};
  meshbuild::Part part;
  part.flags = 0x1;
  part.primitives.push_back(p);
  meshbuild::Bone root;
  root.firstChild = 1;
  meshbuild::Bone upper;
  upper.parent = 0;
  upper.rest = meshbuild::Translation(0, 1, 0);
  part.bones = {root, upper};
  meshbuild::Mesh mesh;
  mesh.flags = 0x100;
  mesh.parts.push_back(part);
  return mesh;
}

// One two-sided untextured triangle in colour 0xFF336699, blend mode 5.
inline meshbuild::Mesh TwoSidedTriangle() {
  meshbuild::Primitive p;
  p.mode = 5;
  p.materialFlags = 0x01;
  p.colour = 0xFF336699u;
  Vertex a, b, c;
  b.x = 1;
  c.z = 1;
  p.vertices = {a, b, c};
  p.triangles = {{0, 1, 2}};
  meshbuild::Mesh mesh;
  mesh.parts.push_back(meshbuild::Part{0x800 | 0x20000000u, {p}, {}});
  return mesh;
}

// The triangle with a point record and every optional block.
inline meshbuild::Mesh WithEveryBlock() {
  meshbuild::Mesh m = TwoSidedTriangle();
  m.hasPoints = true;
  m.points = {1, 2, 3, 4, 5, 6};
  m.flags |= 0x400 | 0x800;
  m.extHeader = true;
  // 3 grid values: the second record starts on a 2-byte boundary only.
  meshbuild::ExtRecord r1{3, 1, std::vector<std::uint8_t>(48, 1), {1, 2, 3}};
  meshbuild::ExtRecord r2{1, 3, {}, {7, 8, 9}};
  m.extRecords = {r1, r2};
  m.lightmaps = true;
  m.lightmapCoords = {0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F};
  meshbuild::MaterialRecord lightmap;
  lightmap.mode = 14;
  lightmap.textureId = 0;
  meshbuild::MaterialRecord second;
  second.mode = 3;
  second.textureId = 0x55;
  m.lightmapRecords = {{lightmap, second}};
  m.roomParts = true;
  std::array<std::uint32_t, 56> room{};
  room[25] = 7;
  m.roomPartRecords = {room};
  m.blendMatrices = true;
  m.matrices = {meshbuild::Translation(1, 2, 3), meshbuild::Identity()};
  m.shadowShape = true;
  m.shadowBytes = {1, 2, 3, 4, 5, 6, 7, 8};
  m.vertexBufferSlots = true;
  m.anchors = true;
  meshbuild::Anchor anchor;
  anchor.position = {4, 5, 6};
  anchor.id = 42;
  m.anchorEntries = {anchor};
  return m;
}

inline bool Near(float a, float b, float tolerance = 1e-5F) { return std::fabs(a - b) <= tolerance; }

}  // namespace meshtest
