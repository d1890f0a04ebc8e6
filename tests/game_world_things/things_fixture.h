// The object map with a bound game data record (ids, the synchronized seed),
// numbered object records, a small mesh list and a living kind.
#pragma once

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_map/map_fixture.h"

// Mesh-list entries the tests use.
inline constexpr int32_t kMeshUnit = 0;     // 1 x 1 x 1
inline constexpr int32_t kMeshHouse = 1;    // 12 x 4 footprint, 6 high
inline constexpr int32_t kMeshSquare = 2;   // 5 x 5
inline constexpr int32_t kMeshPebble = 3;   // 0.2 x 0.2

class ThingsTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    data_ = new (__FILE__, __LINE__) GData();
    ASSERT_NE(data_, nullptr);
    BindGameData(data_);
    data_->syncSeed = kSessionSeed;
    data_->quickSeed = kSessionSeed;
    data_->SetupDataTables();
    MeshBounds meshes[4];
    meshes[kMeshHouse].halfExtent[0] = 12.0f;
    meshes[kMeshHouse].halfExtent[1] = 3.0f;
    meshes[kMeshHouse].halfExtent[2] = 4.0f;
    meshes[kMeshHouse].radius = 12.65f;
    meshes[kMeshSquare].halfExtent[0] = meshes[kMeshSquare].halfExtent[2] = 5.0f;
    meshes[kMeshSquare].radius = 7.1f;
    meshes[kMeshPebble].halfExtent[0] = meshes[kMeshPebble].halfExtent[1] = meshes[kMeshPebble].halfExtent[2] = 0.2f;
    meshes[kMeshPebble].radius = 0.3f;
    SetMeshList(meshes, 4);
    living_.SetObjectType(1);
    living_.own.SetF32(0, 1.0f);  // starting life
    living_.own.SetI32(4, 40);    // typical age
    living_.own.SetI32(8, 3000);  // speed
  }
  void TearDown() override {
    DeleteAllWorldThings();
    BindGameData(nullptr);
    SetMeshList(nullptr, 0);
    MapTest::TearDown();
  }
  GData* data_ = nullptr;
  GLivingInfo living_;
};

// A multi-cell thing with its own mesh whose built state follows its flags.
class Building : public MultiMapFixed {
 public:
  Building(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float progress, int site,
           int32_t mesh)
      : MultiMapFixed(at, record, newAngle, newScale, progress, site), mesh_(mesh) {}
  int32_t GetMeshIndex() override { return mesh_; }
  int32_t IsBuilt() override { return (stateFlags & kFixedBuilt) != 0 ? 1 : 0; }
  int32_t IsUndamaged() override { return GetLife() >= 1.0f ? 1 : 0; }

 private:
  int32_t mesh_;
};
