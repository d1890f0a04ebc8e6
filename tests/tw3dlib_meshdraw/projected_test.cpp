// The projector passes: triangles wholly off the picture or behind the
// projector are left out, partly off ones drawn; back faces go even when
// two-sided; the lifted pass rides the vertex-offset stream.
#include "tw3dlib/meshdraw/shadow_raster.h"

#include "meshdraw_fixture.h"

namespace meshdrawtest {
namespace {

// u across the view (u = 2 x / depth + 0.5), v 0.5, distance = depth.
float MapAcross(const TW3DRasterProjector*, const TW3DVector& camera, float* u, float* v) {
  *u = 2.0f * camera.x / camera.z + 0.5f;
  *v = 0.5f;
  return camera.z;
}

class ProjectedTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    projector_.mapPoint = &MapAcross;
    projector_.minDistance = 1.0f;
    TW3DDrawState::Get().projector = &projector_;
  }
  // A triangle at depth 10 from camera x0 to x1, wound toward the camera or away.
  static OwnedPrimitive Triangle(float x0, float x1, bool facing, std::uint8_t flags = 0) {
    OwnedPrimitive prim(flags);
    prim.Add(x0, 2, 10);
    prim.Add(x1, 2, 10);
    prim.Add(x0, -2, 10);
    if (facing)
      prim.Tri(0, 1, 2);
    else
      prim.Tri(0, 2, 1);
    return prim;
  }
  TW3DRasterProjector projector_;
};

TEST_F(ProjectedTest, OnlyTrianglesReachingThePictureAndFacingTheCameraAreDrawn) {
  struct Case {
    const char* what;
    float x0, x1;
    bool facing;
    std::uint8_t flags;
    float minDistance;
    int triangles;
  };
  // At depth 10: x -2..2 maps to u 0.1..0.9, 6..8 to 1.7..2.1, 1..6 to 0.7..1.7.
  const Case cases[] = {
      {"on the picture", -2, 2, true, 0, 1.0f, 1},
      {"wholly beyond u = 1", 6, 8, true, 0, 1.0f, 0},
      {"partly beyond u = 1", 1, 6, true, 0, 1.0f, 1},
      {"a back face", -2, 2, false, 0, 1.0f, 0},
      {"a two-sided back face", -2, 2, false, TW3DMaterial::kTwoSided, 1.0f, 0},
      {"nearer than the projector's reach", -2, 2, true, 0, 11.0f, 0},
  };
  for (const Case& c : cases) {
    projector_.minDistance = c.minDistance;
    OwnedPrimitive prim = Triangle(c.x0, c.x1, c.facing, c.flags);
    gSubmits = 0;
    TW3DPrimitive::DrawProjected(prim.Get());
    EXPECT_EQ(Triangles(), c.triangles) << c.what;
    EXPECT_EQ(gSubmits, c.triangles > 0 ? 1 : 0) << c.what;
  }
  OwnedPrimitive prim = Triangle(-2, 2, true);
  TW3DPrimitive::DrawProjected(prim.Get());
  EXPECT_FLOAT_EQ(V(0).u, 0.1f);
  EXPECT_FLOAT_EQ(V(1).u, 0.9f);
  EXPECT_EQ(V(0).diffuse, 0xFFFFFFFFu);
}

TEST_F(ProjectedTest, TheLiftedPassRaisesEachVertexAndMovesTheStreamOn) {
  OwnedPrimitive prim = Triangle(-2, 2, true);
  TW3DPrimitive::DrawProjected(prim.Get());
  const float flatY = V(2).y;
  const float offsets[4] = {0.0f, 0.0f, 1.0f, 9.0f};
  TW3DDrawState::Get().vertexOffsets = offsets;
  TW3DPrimitive::DrawProjectedLifted(prim.Get());
  EXPECT_EQ(TW3DDrawState::Get().vertexOffsets, offsets + 3);
  EXPECT_LT(V(2).y, flatY) << "raised by one unit: higher on the screen";
  TW3DDrawState::Get().vertexOffsets = nullptr;
}

}  // namespace
}  // namespace meshdrawtest
