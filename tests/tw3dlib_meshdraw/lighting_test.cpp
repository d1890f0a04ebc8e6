// Vertex lighting: the standard model's levels, the untextured colour, the
// light brought into object and bone space, and the soft model.
#include "tw3dlib/meshdraw/lighting.h"

#include <cmath>

#include "meshdraw_fixture.h"

namespace meshdrawtest {
namespace {

class LightingTest : public DrawTest {
 protected:
  // A fan of small triangles at depth 10, one vertex per normal given.
  static OwnedPrimitive WithNormals(const std::vector<TW3DVector>& normals, std::uint8_t flags = 0,
                                    std::uint32_t colour = 0xFFFFFFFFu) {
    OwnedPrimitive prim(flags, colour);
    for (const TW3DVector& n : normals) prim.Add(0, 0, 10, n.x, n.y, n.z);
    prim.Tri(0, 0, 0);
    return prim;
  }
};

TEST_F(LightingTest, TheStandardModelGivesAmbientPlusClampedDiffuse) {
  TW3DVector unused;
  TW3DRender::SetLightPosition(unused, {0.0f, 0.0f, 0.0f});
  // The object far below the light: its light points straight up.
  TW3DMatrix world = kIdentity;
  world.m[10] = -1000.0f;
  TW3DRender::SetObjectLight(world);
  EXPECT_NEAR(TW3DDrawState::Get().objectLight.y, 1.0f, 1e-4f);
  EXPECT_NEAR(TW3DDrawState::Get().objectLight.x, 0.0f, 1e-6f);

  struct Case {
    TW3DVector normal;
    std::uint32_t diffuse;
  };
  const Case cases[] = {
      {{0, -1, 0}, 0xFF595959u},  // facing away: the ambient 90 alone (255 x 90 >> 8 = 89)
      {{1, 0, 0}, 0xFF595959u},   // side-on: i = 0
      {{0, 1, 0}, 0xFFFDFDFDu},   // facing it: level 254, never 255
      {{0, 0.6f, 0.8f}, 0xFFBBBBBBu},  // i = 153 (152.99 rounded, not cut): level 188
  };
  std::vector<TW3DVector> normals;
  for (const Case& c : cases) normals.push_back(c.normal);
  OwnedPrimitive textured = WithNormals(normals);
  TW3DTexture* fake = reinterpret_cast<TW3DTexture*>(&textured);  // only tested against null
  textured.p.material.texture = fake;
  TW3DRender::MaterialSwitch() = 0;  // the fake texture must not be bound
  TW3DPrimitive::DrawLit(textured.Get());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(V(static_cast<int>(i)).diffuse, cases[i].diffuse) << i;
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 1);
  TW3DPrimitive::DrawLitUnclipped(textured.Get());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(V(static_cast<int>(i)).diffuse, cases[i].diffuse) << i;
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 1) << "the unclipped drawer does not count";
  TW3DRender::MaterialSwitch() = 1;

  // Untextured: the object colour times the material colour, alpha too.
  OwnedPrimitive plain = WithNormals({{0, -1, 0}, {0, 1, 0}}, 0, 0x80FF0000u);
  TW3DPrimitive::DrawLit(plain.Get());
  EXPECT_EQ(V(0).diffuse, 0x80590000u);
  EXPECT_EQ(V(1).diffuse, 0x80FD0000u);
  EXPECT_EQ(TW3DPrimitive::ModulateColour(0xFFFFFFFFu, 0x80FF0000u), 0x80FF0000u);
  EXPECT_EQ(TW3DPrimitive::ModulateColour(0x80808080u, 0x80808080u), 0x40404040u);
}

TEST_F(LightingTest, SkinnedPrimitivesTakeTheLightIntoEachBone) {
  // Bone 0 turned half a turn about z (x and y reversed), bone 1 not turned.
  TW3DMatrix bones[2] = {{{-1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 10}}, {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 10}}};
  part_.flags |= 1;
  TW3DDrawState::Get().boneCursor = bones;
  TW3DCamera::Get().lightCamera = {0.0f, 1000.0f, 10.0f};
  OwnedPrimitive prim = WithNormals({{0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {0, 1, 0}});
  prim.runs = {{2, 0}, {2, 1}};
  TW3DPrimitive::DrawLit(prim.Get());
  EXPECT_EQ(V(0).diffuse, 0xFFFDFDFDu) << "in bone 0 the light is below";
  EXPECT_EQ(V(1).diffuse, 0xFF595959u);
  EXPECT_EQ(V(2).diffuse, 0xFF595959u);
  EXPECT_EQ(V(3).diffuse, 0xFFFDFDFDu);
}

TEST_F(LightingTest, TheSoftModelHasAFloorAndAGainAndIgnoresTheMaterialColour) {
  TW3DVector unused;
  TW3DRender::SetLightPosition(unused, {0.0f, 1000.0f, 0.0f});
  TW3DMatrix bones[1] = {kIdentity};
  part_.flags |= 1;
  TW3DDrawState::Get().boneCursor = bones;
  const float d = 0.47f;  // 1.3 d + 0.4 passes 1
  OwnedPrimitive prim = WithNormals({{0, -1, 0}, {0, d, std::sqrt(1 - d * d)}, {0, 0.2f, std::sqrt(0.96f)}}, 0,
                                    0x80FF0000u);
  prim.runs = {{3, 0}};
  TW3DPrimitive::DrawLitSoft(prim.Get());
  EXPECT_EQ(V(0).diffuse, 0xFF656565u);  // level 102
  EXPECT_EQ(V(1).diffuse, 0xFFFEFEFEu);  // level 255
  // 1.3 x 0.2 + 0.4 = 0.66: level trunc(168.3) = 168.
  EXPECT_EQ(V(2).diffuse, 0xFFA7A7A7u);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 0);

  // World-space bones: each run placed by its bone, then by the camera.
  TW3DCamera::Get().cameraMatrix = kIdentity;
  bones[0].SetIdentityAt({1.0f, 0.0f, 10.0f});
  TW3DPrimitive::DrawLitSoft(prim.Get());
  EXPECT_FLOAT_EQ(V(0).x, (1.0f / 20.0f + 1.0f) * Cam().halfWidth);  // (0, 0, 10) + (1, 0, 10)
  EXPECT_EQ(TW3DDrawState::Get().objectMatrix, &TW3DDrawState::Get().composed);

  // A rigid primitive is not drawn by it.
  part_.flags &= ~1u;
  gSubmits = 0;
  OwnedPrimitive rigid = WithNormals({{0, 1, 0}});
  TW3DPrimitive::DrawLitSoft(rigid.Get());
  EXPECT_EQ(gSubmits, 0);
}

}  // namespace
}  // namespace meshdrawtest
