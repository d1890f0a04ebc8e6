// A game heap with the game's 512 x 512 map and a flat landscape whose cells
// are land except where a test marks water.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <utility>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/thingtable.h"
#include "game/world/gmap.h"
#include "game/core/balance/inforecords.h"
#include "game/world/things/fixed.h"
#include "game/world/things/thinglists.h"
#include "tests/support/game_context.h"
#include "tests/support/game_heap.h"

class FlatLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return height; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = water.count({row, column}) != 0 ? kLandCellWater : 0;
    return true;
  }
  float height = 0.0f;
  std::set<std::pair<uint32_t, uint32_t>> water;
};

// Land a number of steps above the sea (20 unless a test says) everywhere
// but the cells marked water, which lie at sea level: a thrown thing lands
// on the land and stays alive.
class HighLand : public FlatLand {
 public:
  HighLand() = default;
  explicit HighLand(uint8_t landAltitude) : altitude(landAltitude) {}
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (!FlatLand::GetCell(row, column, cell)) return false;
    cell->altitude = (cell->flags & kLandCellWater) != 0 ? 0 : altitude;
    return true;
  }
  uint8_t altitude = 20;
};

class MapTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    map_ = new (__FILE__, __LINE__) GMap();
    ASSERT_NE(map_, nullptr);
    ASSERT_EQ(map_->Init(512, 512, 0), 1);
    SetLandscapeQuery(&land_);
    for (int32_t i = 0; i < kObjectInfoCount; ++i) ObjectInfoTable()[i].SetObjectType(i);
  }
  void TearDown() override {
    map_->Delete();
    ClearThingLists();
    SetLandscapeQuery(nullptr);
    SetMapExtent(512, 512);
  }
  static GObjectInfo* Info(int32_t type) { return &ObjectInfoTable()[type]; }
  // The world's things ask the game's subsystems: their stand-ins.
  testsupport::ScopedGameContext gameContext_;
  // A thing of an object type at the origin, not yet in the map.
  template <class T>
  T* Make(int32_t type) {
    if constexpr (std::is_base_of_v<MultiMapFixed, T>) {
      return new (__FILE__, __LINE__) T(MapCoords(), Info(type), 0.0f, 1.0f, 1.0f, 0);
    } else if constexpr (std::is_base_of_v<Fixed, T>) {
      return new (__FILE__, __LINE__) T(MapCoords(), Info(type), 0.0f, 1.0f);
    } else {
      return new (__FILE__, __LINE__) T(MapCoords(), Info(type));
    }
  }

  GMap* map_ = nullptr;
  FlatLand land_;
};
