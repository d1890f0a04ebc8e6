// Shadow texture records: the list, visibility and the projection of a
// ground point into the texture.
#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/shadow/shadow_texture.h"

namespace islandtest {
namespace {

TEST_F(IslandTest, ShadowTextureRecordsListShowAndProject) {
  TW3DShadowTexture* first = TW3DShadowTexture::Create();
  TW3DShadowTexture* second = TW3DShadowTexture::Create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(TW3DShadowTexture::Head(), second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(TW3DShadowTexture::IsShown(second), 1);
  second->alpha = 0;
  EXPECT_EQ(TW3DShadowTexture::IsShown(second), 0);  // enabled, but transparent
  ASSERT_NE(second->material, nullptr);
  EXPECT_EQ(second->material->blendMode, 6);

  // A light 100 above the origin over a shadow from -10 to 10: the ground
  // point (5, 0, 5) lands three quarters of the way across.
  second->liveMinX = second->liveMinZ = -10;
  second->liveMaxX = second->liveMaxZ = 10;
  second->referenceHeight = 0;
  const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  TW3DShadowTexture::SetupProjection(second, identity, {0, 100, 0});
  float u = 0, v = 0, depth = 0;
  TW3DShadowTexture::ProjectFromLight(second, {5, 0, 5}, &u, &v, &depth);
  EXPECT_FLOAT_EQ(u, 0.75f);
  EXPECT_FLOAT_EQ(v, 0.75f);
  TW3DShadowTexture::ProjectParallel(second, {-10, 0, 10}, &u, &v);
  EXPECT_FLOAT_EQ(u, 0.0f);
  EXPECT_FLOAT_EQ(v, 1.0f);

  TW3DShadowTexture::Destroy(second);
  EXPECT_EQ(TW3DShadowTexture::Head(), first);
  TW3DShadowTexture::Destroy(first);
  EXPECT_EQ(TW3DShadowTexture::Head(), nullptr);
}

}  // namespace
}  // namespace islandtest
