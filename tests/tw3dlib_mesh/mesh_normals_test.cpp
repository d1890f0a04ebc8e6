// Welded vertex normals of meshes without stored normals: the weld
// tolerances, the rule that leaves out a face normal close to one already
// taken, and the limit of ten recorded normals per welded vertex.
#include "tests/tw3dlib_mesh/mesh_fixture.h"

namespace {

using namespace meshtest;

// A triangle (apex, apex + b, apex + c) whose face normal (C - B) x (A - B)
// is b x c.
void AddTriangle(meshbuild::Primitive& p, Vertex apex, Vertex b, Vertex c) {
  const auto base = static_cast<std::uint16_t>(p.vertices.size());
  b.x += apex.x, b.y += apex.y, b.z += apex.z;
  c.x += apex.x, c.y += apex.y, c.z += apex.z;
  p.vertices.push_back(apex);
  p.vertices.push_back(b);
  p.vertices.push_back(c);
  p.triangles.push_back({base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)});
}

Vertex At(float x, float y, float z, float u = 0, float v = 0) {
  Vertex out;
  out.x = x, out.y = y, out.z = z, out.u = u, out.v = v;
  return out;
}

TW3DVector NormalOf(const TW3DMesh* mesh, int vertex) {
  const TW3DVertex& v = mesh->parts[0]->primitives[0]->vertices[vertex];
  return TW3DVector{v.nx, v.ny, v.nz};
}

TEST_F(MeshTest, WeldTolerances) {
  // Two faces meet at an apex: one facing +z, one facing +x. Welded apexes
  // share the mean of both normals; apart, each keeps its own face's.
  const struct {
    float dx, du;
    bool welded;
  } cases[] = {{0.004F, 0, true}, {0.006F, 0, false}, {0, 0.0019F, true}, {0, 0.002F, false}};
  for (const auto& c : cases) {
    meshbuild::Primitive p;
    AddTriangle(p, At(0, 0, 0), At(1, 0, 0), At(0, 1, 0));                   // +z
    AddTriangle(p, At(c.dx, 0, 0, c.du), At(0, 1, 0), At(0, 0, 1));          // +x
    meshbuild::Mesh m;
    m.parts.push_back(meshbuild::Part{0, {p}, {}});
    const auto image = meshbuild::WriteMesh(m);
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
    ASSERT_NE(mesh, nullptr);
    const TW3DVector a = NormalOf(mesh, 0), b = NormalOf(mesh, 3);
    const float s = 1.0F / std::sqrt(2.0F);
    if (c.welded) {
      EXPECT_TRUE(Near(a.x, s) && Near(a.z, s) && Near(b.x, s) && Near(b.z, s)) << c.dx << " " << c.du;
    } else {
      EXPECT_TRUE(Near(a.z, 1) && Near(b.x, 1)) << c.dx << " " << c.du;
    }
    TW3DMesh::Release(mesh);
  }
}

TEST_F(MeshTest, CloseFaceNormalsCountOnce) {
  // The second face's normal leans from the first by angle t: within the
  // 0.93 cosine it adds nothing, beyond it the apex takes the mean.
  for (const float t : {0.3F, 0.45F}) {
    meshbuild::Primitive p;
    AddTriangle(p, At(0, 0, 0), At(1, 0, 0), At(0, 1, 0));
    const float c = std::cos(t), s = std::sin(t);
    // b x c = (s, 0, c) with b = (0, 1, 0), c = (-c, 0, s).
    AddTriangle(p, At(0, 0, 0), At(0, 1, 0), At(-c, 0, s));
    meshbuild::Mesh m;
    m.parts.push_back(meshbuild::Part{0, {p}, {}});
    const auto image = meshbuild::WriteMesh(m);
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
    ASSERT_NE(mesh, nullptr);
    const TW3DVector n = NormalOf(mesh, 0);
    if (c > 0.93F) {
      EXPECT_TRUE(Near(n.x, 0) && Near(n.z, 1)) << t;
    } else {
      EXPECT_TRUE(Near(n.x, std::sin(t / 2)) && Near(n.z, std::cos(t / 2))) << t;
    }
    TW3DMesh::Release(mesh);
  }
}

TEST_F(MeshTest, TenNormalsAreRecorded) {
  // Eleven faces around one apex with normals 30 degrees apart in the x-z
  // plane (all dissimilar), then a twelfth with the eleventh's normal: the
  // eleventh was not recorded, so the twelfth adds as well.
  meshbuild::Primitive p;
  TW3DVector expected{0, 0, 0};
  for (int k = 0; k < 12; ++k) {
    const float angle = static_cast<float>(k < 11 ? k : 10) * 0.5235988F;
    const TW3DVector d{std::cos(angle), 0, std::sin(angle)};
    // b = (0, 1, 0), c = d x b: b x c = d.
    const float far = 2.0F + static_cast<float>(k);
    AddTriangle(p, At(0, 0, 0), At(0, far, 0), At(-d.z * far, 0, d.x * far));
    expected.AddInPlace(d);
  }
  expected.Normalise();
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {p}, {}});
  const auto image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  const TW3DVector n = NormalOf(mesh, 0);
  EXPECT_TRUE(Near(n.x, expected.x, 1e-4F) && Near(n.y, 0) && Near(n.z, expected.z, 1e-4F))
      << n.x << " " << n.z << " want " << expected.x << " " << expected.z;
  TW3DMesh::Release(mesh);
}

}  // namespace
