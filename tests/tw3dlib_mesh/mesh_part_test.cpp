// Part walks gated by the detail threshold, triangle access, and blending
// between meshes of one layout (vertices, blend matrices, textures).
#include <vector>

#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/texture/sram_tex.h"

namespace {

using namespace meshtest;

// Two primitives (a triangle, then the cube's twelve) in one part with
// detail threshold 3, and the untextured triangle as a second part.
meshbuild::Mesh TwoPrimitivePart() {
  meshbuild::Mesh m = TexturedCube();
  meshbuild::Primitive cube = m.parts[0].primitives[0];
  m.parts[0].primitives = {TwoSidedTriangle().parts[0].primitives[0], cube};
  // The detail threshold sits in the flags from bit 4 up, so 3 << 4 is read back as 3 by
  // GetMaxDetailThreshold. Plain assignment drops the other flags of the cube's part.
  m.parts[0].flags = 3 << 4;
  m.parts.push_back(TwoSidedTriangle().parts[0]);
  return m;
}

// Owns one mesh for the length of a test: the constructor writes the description to an image and
// loads it, the destructor releases it. The image is gone once the constructor ends. Do not copy a
// Loaded, since both copies would release the same mesh.
struct Loaded {
  TW3DMesh* mesh;
  explicit Loaded(const meshbuild::Mesh& m, int noTextures = 0) {
    const auto image = meshbuild::WriteMesh(m);
    mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), noTextures);
  }
  ~Loaded() { TW3DMesh::Release(mesh); }
};

TEST_F(MeshTest, ItemsFollowTheDetailLevel) {
  Loaded l(TwoPrimitivePart());
  ASSERT_NE(l.mesh, nullptr);
  TW3DPart* part = l.mesh->parts[0];
  EXPECT_EQ(TW3DMesh::GetMaxDetailThreshold(l.mesh), 3);
  // DetailLevel hands out a reference to a setting that belongs to no single part, so the test
  // puts it back to 0 at its end.
  TW3DMeshPart::DetailLevel() = 2;
  EXPECT_EQ(TW3DMeshPart::CountItems(part), 0);
  TW3DVertex a{}, b{}, c{};
  a.x = -7;
  TW3DMeshPart::GetItem(part, 0, &a, &b, &c);
  EXPECT_EQ(a.x, -7.0F) << "below the threshold nothing is copied";

  TW3DMeshPart::DetailLevel() = 3;
  // A level equal to the threshold is enough: 1 triangle plus the cube's 12.
  EXPECT_EQ(TW3DMeshPart::CountItems(part), 13);
  EXPECT_EQ(TW3DMeshPart::Current(), part);
  // Item 1 is the cube's first triangle (corners 0, 2, 3).
  TW3DMeshPart::GetItem(part, 1, &a, &b, &c);
  EXPECT_EQ(a.x, 0.5F);
  EXPECT_EQ(b.y, 2.5F);
  EXPECT_EQ(c.x, 1.5F);
  a.x = -7;
  // Items run from 0 to 12, so 13 is the first number outside.
  TW3DMeshPart::GetItem(part, 13, &a, &b, &c);
  EXPECT_EQ(a.x, -7.0F) << "nothing beyond the part";
  // The primitive helper falls back to triangle 0 beyond its count.
  TW3DPrimitive::GetTriangleVertices(part->primitives[1], 99, &a, &b, &c);
  EXPECT_EQ(a.x, 0.5F);
  TW3DMeshPart::DetailLevel() = 0;
}

// The draw callback gets nothing but the primitive, so what it saw is gathered in a global, which
// a test must clear before its walk.
std::vector<TW3DPrimitive*> gDrawn;
void Record(TW3DPrimitive* p) { gDrawn.push_back(p); }
// Marks the start of each primitive's output with its counts. The returned vertex count is what
// the walker advances both outputs by and adds to its total, here 3 + 8 = 11.
int Transform(TW3DPrimitive* p, void* a, void* b, void*) {
  static_cast<float*>(a)[0] = static_cast<float>(p->vertexCount);
  static_cast<std::int32_t*>(b)[0] = p->triangleCount;
  return p->vertexCount;
}
std::vector<std::uint32_t> gRasterInput;
void Raster(TW3DPrimitive*, const std::uint32_t* input, void*) { gRasterInput.push_back(input[0]); }

TEST_F(MeshTest, WalkersVisitEveryPrimitiveInOrder) {
  Loaded l(TwoPrimitivePart());
  ASSERT_NE(l.mesh, nullptr);
  TW3DPart* part = l.mesh->parts[0];
  gDrawn.clear();
  TW3DMeshPart::ForEachDraw(part, Record);
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[1], part->primitives[1]);

  // Outputs advance by what each step wrote.
  std::vector<float> a(16, 0);
  std::vector<std::int32_t> b(16, 0);
  EXPECT_EQ(TW3DMeshPart::ForEachShadowTransform(part, Transform, a.data(), sizeof(float), b.data(), sizeof(std::int32_t),
                                                 nullptr),
            11);
  EXPECT_EQ(a[0], 3.0F);
  EXPECT_EQ(a[3], 8.0F);
  // b also moves on by the first primitive's 3 vertices, not by its single triangle.
  EXPECT_EQ(b[3], 12);
  // Raster input advances two words per vertex.
  std::vector<std::uint32_t> input(22);
  // Each word holds its own index, so the first word a callback sees is its offset: 3 vertices of
  // two words put the second primitive at 6.
  for (std::uint32_t i = 0; i < input.size(); ++i) input[i] = i;
  gRasterInput.clear();
  TW3DMeshPart::ForEachShadowRaster(part, Raster, input.data(), nullptr);
  EXPECT_EQ(gRasterInput, (std::vector<std::uint32_t>{0, 6}));
}

TEST_F(MeshTest, InterpolateBlendsVerticesAndMatrices) {
  meshbuild::Mesh from = WithEveryBlock();
  meshbuild::Mesh to = from;
  for (auto& v : to.parts[0].primitives[0].vertices) v.y += 4, v.u += 1;
  to.matrices[0] = meshbuild::Translation(3, 2, 1);
  Loaded a(from), b(to), dst(from);
  ASSERT_NE(dst.mesh, nullptr);
  // Each value is a + 0.25 * (b - a): y becomes 0 + 0.25 * 4 = 1, and x, alike in both meshes,
  // stays.
  TW3DMesh::Interpolate(dst.mesh, a.mesh, b.mesh, 0.25F, 0);
  const TW3DVertex& v = dst.mesh->parts[0]->primitives[0]->vertices[1];
  EXPECT_EQ(v.x, 1.0F);
  EXPECT_EQ(v.y, 1.0F);
  EXPECT_EQ(v.u, 0.25F);
  EXPECT_EQ(dst.mesh->blendMatrices[0].m[9], 1.5F);
  EXPECT_EQ(dst.mesh->blendMatrices[0].m[11], 2.5F);

  // A mesh of another layout (here two parts) is refused.
  Loaded other(TwoPrimitivePart());
  TW3DMesh::Interpolate(dst.mesh, a.mesh, other.mesh, 1.0F, 0);
  EXPECT_EQ(dst.mesh->parts[0]->primitives[0]->vertices[1].y, 1.0F);
  EXPECT_NE(Debug().find("different layouts"), std::string::npos);
}

TEST_F(MeshTest, TextureBlend) {
  meshbuild::Mesh red = TexturedCube(0x10), blue = TexturedCube(0x11), dstSource = TexturedCube(0x12);
  blue.textures[0].pixels.assign(65536, 0x001F);
  Loaded a(red), b(blue), dst(dstSource);
  ASSERT_NE(dst.mesh, nullptr);
  TW3DTexture* texture = dst.mesh->textures[0];
  // Cleared first, so that the 1 found afterwards comes from Blend.
  texture->needsRefill = 0;
  TW3DMesh::Blend(dst.mesh, 255, a.mesh, b.mesh);
  // Taken once and read again after the later calls, which therefore have to write into the same
  // pixel storage.
  const std::uint16_t* pixels = TW3DSRAMTex::GetPixels(TW3DTexture::GetSystemImage(texture));
  EXPECT_EQ(pixels[500] & 0x7FFF, 0x001F) << "factor 255 copies b";
  EXPECT_EQ(texture->needsRefill, 1);

  Loaded none(TwoSidedTriangle());
  TW3DMesh::Blend(dst.mesh, 0, a.mesh, none.mesh);
  EXPECT_NE(Debug().find("TW3DMesh::Blend Bad parameters.\n"), std::string::npos);
  EXPECT_EQ(pixels[500] & 0x7FFF, 0x001F) << "mismatched counts change nothing";

  // The last argument 1 takes the textures into the blend.
  TW3DMesh::Interpolate(dst.mesh, a.mesh, b.mesh, 0.0F, 1);
  EXPECT_EQ(pixels[500] & 0x7FFF, 0x7C00) << "weight 0 gives a";
}

}  // namespace
