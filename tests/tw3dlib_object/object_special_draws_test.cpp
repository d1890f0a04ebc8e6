// Draw paths outside the software frame: the device-transformed draw through
// the dynamic vertex ring, and a complex object painted into the software
// image pass's picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "object_fixture.h"
#include "platform/d3d/d3d.h"
#include "tw3dlib/effects/hand_image.h"
#include "tw3dlib/effects/image_pass.h"
#include "tw3dlib/render/dynamic_vb.h"

namespace objecttest {
namespace {

TEST_F(ObjectTest, TheDynamicRingRefusesOversizedLocksAndStartsAgainAtItsEnd) {
  EXPECT_EQ(TW3DRender::LockDynamicVB(TW3DRender::kDynamicVBMaxLock + 1), nullptr);
  EXPECT_EQ(TW3DRender::LockDynamicVB(-1), nullptr);
  platform::d3d::Vertex* first = TW3DRender::LockDynamicVB(2048);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TW3DRender::DrawDynamicVB(2048, nullptr, 0), platform::d3d::D3D_OK);
  platform::d3d::Vertex* second = TW3DRender::LockDynamicVB(2048);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(TW3DRender::DrawDynamicVB(2048, nullptr, 0), platform::d3d::D3D_OK);
  // The ring is full: the next lock starts again at its first slot.
  platform::d3d::Vertex* third = TW3DRender::LockDynamicVB(1);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third - second, -2048);
  EXPECT_EQ(TW3DRender::DrawDynamicVB(1, nullptr, 0), platform::d3d::D3D_OK);
  // A draw without a lock is refused.
  EXPECT_NE(TW3DRender::DrawDynamicVB(1, nullptr, 0), platform::d3d::D3D_OK);
}

TEST_F(ObjectTest, TheDeviceTransformedDrawCoversWhatTheSoftwareDrawCovers) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0x20000000u, {Box(0, 0, 0, 3, 3, 3)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(4.0f, 0, 30.0f);
  object->SetPassMask(1);
  object->SetClipping(true);

  object->Draw();
  const std::vector<std::uint16_t> software = Pixels();
  ClearAll(0xFF000000u);
  object->DrawTransformed();
  const std::vector<std::uint16_t> hardware = Pixels();
  // The same face over the same pixels, give or take a pixel at its edges.
  struct Extent {
    int x0 = coretest::kSize, y0 = coretest::kSize, x1 = -1, y1 = -1;
  };
  auto extent = [](const std::vector<std::uint16_t>& pixels) {
    Extent e;
    for (int y = 0; y < coretest::kSize; ++y)
      for (int x = 0; x < coretest::kSize; ++x)
        if (pixels[y * coretest::kSize + x] != 0)
          e.x0 = std::min(e.x0, x), e.y0 = std::min(e.y0, y), e.x1 = std::max(e.x1, x), e.y1 = std::max(e.y1, y);
    return e;
  };
  const Extent s = extent(software), h = extent(hardware);
  ASSERT_GT(s.x1 - s.x0, 5);
  ASSERT_GE(h.x1, 0) << "the device drew the object";
  EXPECT_NEAR(h.x0, s.x0, 1);
  EXPECT_NEAR(h.x1, s.x1, 1);
  EXPECT_NEAR(h.y0, s.y0, 1);
  EXPECT_NEAR(h.y1, s.y1, 1);
  // Right of centre, where the object stands, not at the origin.
  EXPECT_EQ(LitIn(hardware, 0, coretest::kSize / 2 - 2), 0);
  object->Release();
  TW3DMesh::Release(mesh);
}

TEST_F(ObjectTest, WindowPartsGlowInTheAlternateColourAndOtherwiseDrawAsTheWalls) {
  // A wall on the left and a window (an alternate-coloured part) on the right.
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0x20000000u, {Box(-4, 0, 0, 3, 3, 1)}, {}});
  m.parts.push_back(meshbuild::Part{0x20000000u | 0x1000u, {Box(4, 0, 0, 3, 3, 1)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DObject* house = TW3DObject::Create(0);
  house->SetMesh(mesh);
  house->SetPosition(0, 0, 30.0f);
  house->SetPassMask(1);
  house->colour = 0xFF303030u;
  const int wall = Column({-4, 0, 29}), window = Column({4, 0, 29}), row = coretest::kSize / 2;
  auto green = [&](int x) {
    ClearAll(0xFF000000u);
    house->Draw();
    return coretest::Widen565(Pixels()[row * coretest::kSize + x]).g;
  };
  house->SetAlternateColour(0xFFE0E0E0u);  // lit windows
  const int litWindow = green(window), litWall = green(wall);
  house->SetAlternateColour(0);  // by day
  const int dayWindow = green(window), dayWall = green(wall);
  EXPECT_GT(litWindow, 200);
  EXPECT_LT(litWall, 80);
  EXPECT_EQ(litWall, dayWall);
  EXPECT_EQ(dayWindow, dayWall) << "without the glow the window is drawn as the wall is";
  house->Release();
  TW3DMesh::Release(mesh);
}

TEST_F(ObjectTest, AComplexObjectPaintsItsAdmittedPartsIntoTheImagePass) {
  TW3DMesh* skinned = ThreePassMesh(true);
  ASSERT_NE(skinned, nullptr);
  auto* complex = static_cast<TW3DComplexObject*>(TW3DObject::Create(3));
  complex->SetMesh(skinned);
  TW3DMatrix parts[3];
  for (TW3DMatrix& p : parts) p = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 60.0f}};
  complex->partMatrices = parts;
  complex->SetPosition(0, 0, 60.0f);
  std::vector<std::uint8_t> white(kHandTextureSize * kHandTextureSize * 3, 0xFF);
  ASSERT_TRUE(TW3DImagePass::SetTexture(white.data(), white.size()));
  std::vector<std::uint16_t> picture(kHandImageSize * kHandImageSize, 0x1234);
  auto paint = [&](int passMask) {
    complex->SetPassMask(passMask);
    TW3DImagePass::SetTarget(picture.data(), 32.0f, 32.0f);
    complex->DrawImagePass();
    return picture;
  };
  // Each primitive is fitted into the picture; the screen point lands where
  // it lies beside the last box painted.
  auto reference = [](float* x, float* y) { TW3DImagePass::ReferencePoint(x, y); };
  const std::vector<std::uint16_t> left = paint(1);
  float leftX = 0, leftY = 0;
  reference(&leftX, &leftY);
  const auto lit = [](const std::vector<std::uint16_t>& p) {
    return std::count_if(p.begin(), p.end(), [](std::uint16_t v) { return v != 0; });
  };
  EXPECT_GT(lit(left), 0);
  EXPECT_LT(lit(left), kHandImageSize * kHandImageSize) << "the picture is cleared first";
  paint(2);
  float middleX = 0, middleY = 0;
  reference(&middleX, &middleY);
  EXPECT_GT(std::fabs(middleX - leftX), 5.0f) << "another box, the point elsewhere beside it";
  // Passes 1 and 2 together: both boxes, the middle one painted last.
  const std::vector<std::uint16_t> both = paint(3);
  float bothX = 0, bothY = 0;
  reference(&bothX, &bothY);
  EXPECT_GT(lit(both), 0);
  EXPECT_FLOAT_EQ(bothX, middleX);
  EXPECT_FLOAT_EQ(bothY, middleY);
  // The drawing's own frame is untouched.
  EXPECT_EQ(LitAll(Pixels()), 0);
  // Without a picture nothing is painted.
  TW3DImagePass::SetTarget(nullptr, 0, 0);
  complex->DrawImagePass();
  complex->Release();
  TW3DMesh::Release(skinned);
}

}  // namespace
}  // namespace objecttest
