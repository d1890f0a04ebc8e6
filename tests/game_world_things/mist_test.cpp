// A mist's reach: its size times the larger horizontal half-extent of the
// mist model's box, none without a display; distances from a point take it off.
#include <gtest/gtest.h>

#include "game/world/things/displayobject.h"
#include "game/world/things/mist.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

class MistRadiusTest : public ThingsTest {
 protected:
  void TearDown() override {
    Mist::SetModelMesh(0);
    SetMeshList(nullptr, 0);
    ThingsTest::TearDown();
  }
};

}  // namespace

TEST_F(MistRadiusTest, RadiusIsSizeTimesTheModelsWiderHorizontalHalfExtent) {
  struct Case {
    float hx, hy, hz;
    int32_t modelIndex;
    float size;
    float radius;
  };
  // The height never counts; an index outside the list reads entry 0 (1, 1, 1).
  const Case cases[] = {
      {3.0f, 50.0f, 2.0f, 1, 4.0f, 12.0f},
      {2.0f, 50.0f, 5.0f, 1, 4.0f, 20.0f},
      {0.5f, 0.5f, 0.5f, 1, 10.0f, 5.0f},
      {3.0f, 1.0f, 2.0f, 7, 4.0f, 4.0f},
  };
  for (const Case& c : cases) {
    MeshBounds meshes[2];
    meshes[1].halfExtent[0] = c.hx;
    meshes[1].halfExtent[1] = c.hy;
    meshes[1].halfExtent[2] = c.hz;
    SetMeshList(meshes, 2);
    Mist::SetModelMesh(c.modelIndex);
    Mist* mist = Mist::Create(MapCoords::FromCell(10, 10), c.size, 0x80FFFFFFu, 1.0f);
    ASSERT_NE(mist, nullptr);
    EXPECT_FLOAT_EQ(mist->GetRadius(), c.radius) << c.hx << "," << c.hz << " model " << c.modelIndex;
    const MapCoords far = MapCoords::FromCell(10, 30);
    EXPECT_FLOAT_EQ(mist->DistanceFrom(far), mist->position.Distance(far) - c.radius);
    mist->Remove(true);
  }
}

TEST_F(MistRadiusTest, AMistWithoutADisplayHasNoReach) {
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = 3.0f;
  SetMeshList(meshes, 2);
  Mist::SetModelMesh(1);
  // The factory's load form has no display until its AfterLoad.
  Mist loaded;
  loaded.size = 4.0f;
  EXPECT_EQ(loaded.GetRadius(), 0.0f);
  loaded.AfterLoad();
  EXPECT_FLOAT_EQ(loaded.GetRadius(), 12.0f);
}
