// Shared set-up of the display-object tests: the renderer on the 64 x 64 GL
// device, a camera at the origin looking down +z, and meshes made by the
// mesh writer: three boxes side by side whose parts draw in pass masks 1, 2
// and 4 (left, middle, right), rigid or skinned with one bone per part.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/tw3dlib_core/core_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/render_states.h"

namespace objecttest {

// The six faces of a box centred at (cx, cy, cz), four corners each with
// the face normal, two triangles counter-clockwise from outside.
inline meshbuild::Primitive Box(float cx, float cy, float cz, float hx, float hy, float hz, std::uint8_t flags = 0) {
  const TW3DVector normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = flags;
  for (const TW3DVector& n : normals) {
    const TW3DVector a = n.x != 0 ? TW3DVector{0, 1, 0} : (n.y != 0 ? TW3DVector{0, 0, 1} : TW3DVector{1, 0, 0});
    TW3DVector b;
    n.Cross(b, a);
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const auto first = static_cast<std::uint16_t>(p.vertices.size());
    for (const auto& k : s) {
      meshbuild::Vertex v;
      v.x = cx + hx * (n.x + k[0] * a.x + k[1] * b.x);
      v.y = cy + hy * (n.y + k[0] * a.y + k[1] * b.y);
      v.z = cz + hz * (n.z + k[0] * a.z + k[1] * b.z);
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
      p.vertices.push_back(v);
    }
    p.triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
    p.triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
  }
  return p;
}

constexpr float kBoxHalf = 4.0f;
constexpr float kBoxStep = 12.0f;  // box centres at -12, 0, 12

// Parts of pass 1, 2 and 4 at x = -12, 0 and 12. Skinned: one bone per part.
inline TW3DMesh* ThreePassMesh(bool skinned) {
  meshbuild::Mesh m;
  for (int i = 0; i < 3; ++i) {
    meshbuild::Part part;
    part.flags = 0x20000000u << i;
    meshbuild::Primitive p = Box(kBoxStep * static_cast<float>(i - 1), 0, 0, kBoxHalf, kBoxHalf, kBoxHalf);
    if (skinned) {
      part.flags |= 1u;
      part.bones.push_back(meshbuild::Bone{});
      p.skinRuns.push_back({static_cast<std::uint16_t>(p.vertices.size()), 0});
    }
    part.primitives.push_back(p);
    m.parts.push_back(part);
  }
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
  return TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
}

inline TW3DMesh* MeshOf(const meshbuild::Mesh& m) {
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
  return TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
}

class ObjectTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DDrawState::Reset();
    savedDetail_ = TW3DOptions().levelOfDetail;
    TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    ClearAll(0xFF000000u);
  }
  void TearDown() override {
    TW3DOptions().levelOfDetail = savedDetail_;
    TW3DObject::World() = TW3DObjectWorld{};
    TW3DDrawState::Reset();
    RendererTest::TearDown();
  }
  // Lit pixels in columns [x0, x1).
  static int LitIn(const std::vector<std::uint16_t>& pixels, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < coretest::kSize; ++y)
      for (int x = x0; x < x1; ++x) n += pixels[y * coretest::kSize + x] != 0;
    return n;
  }
  static int LitAll(const std::vector<std::uint16_t>& pixels) { return LitIn(pixels, 0, coretest::kSize); }
  // The screen column of a world point.
  static int Column(const TW3DVector& p) {
    float x = 0, y = 0, depth = 0;
    TW3DCamera::ProjectToScreenF(p, &x, &y, &depth);
    return static_cast<int>(x);
  }
  static int Row(const TW3DVector& p) {
    float x = 0, y = 0, depth = 0;
    TW3DCamera::ProjectToScreenF(p, &x, &y, &depth);
    return static_cast<int>(y);
  }

  float savedDetail_ = 0.5f;
};

}  // namespace objecttest
