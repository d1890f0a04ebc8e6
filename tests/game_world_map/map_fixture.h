// A game heap with the game's 512 x 512 map and a flat landscape whose cells
// are land except where a test marks water.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/thingtable.h"
#include "game/world/gmap.h"
#include "game/world/mapobject.h"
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

class MapTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    map_ = new (__FILE__, __LINE__) GMap();
    ASSERT_NE(map_, nullptr);
    ASSERT_EQ(map_->Init(512, 512, 0), 1);
    SetLandscapeQuery(&land_);
  }
  void TearDown() override {
    map_->Delete();
    SetLandscapeQuery(nullptr);
    SetMapExtent(512, 512);
  }
  template <class T>
  T* Make(int32_t type) {
    return new (__FILE__, __LINE__) T(type);
  }

  GMap* map_ = nullptr;
  FlatLand land_;
};
