// The walk over the display objects on and about a landscape block: its
// clamped range, fixed before mobile objects in each cell, cells z fastest,
// objects without a display object passed over, and a removed fixed object
// ending its cell's fixed list.
#include <vector>

#include "game/world/landload.h"
#include "game/world/things/displayobject.h"
#include "tests/game_world_map/map_fixture.h"

namespace {

class BlockWalkTest : public MapTest {
 protected:
  // An object of `type` (8: fixed list, 1: mobile list) in a cell, with a display object when asked.
  Object* Put(int32_t type, uint16_t row, uint16_t column, DisplayObject* display) {
    Object* o = Make<Object>(type);
    o->position = MapCoords::FromCell(row, column);
    o->display = display;  // the object owns it from here
    for (DisplayObject*& own : d)
      if (own == display) own = nullptr;
    o->InsertInMap();
    return o;
  }
  std::vector<DisplayObject*> WalkAll(int32_t bx, int32_t bz) {
    std::vector<DisplayObject*> out;
    if (BlockWalkStart(bx, bz) == nullptr) return out;
    while (DisplayObject* next = BlockWalkNext()) out.push_back(next);
    return out;
  }
  void SetUp() override {
    MapTest::SetUp();
    for (int i = 0; i < 8; ++i) d[i] = shown[i] = new DisplayObject();
  }
  void TearDown() override {
    MapTest::TearDown();
    for (DisplayObject* own : d) delete own;
  }
  DisplayObject* d[8] = {};      // not yet handed to an object
  DisplayObject* shown[8] = {};  // every one, for comparisons
};

TEST_F(BlockWalkTest, VisitsFixedThenMobileCellByCellWithinTheMargin) {
  Put(1, 100, 100, shown[0]);    // mobile
  Put(8, 100, 100, shown[1]);    // fixed: comes first in its cell
  Put(8, 100, 100, nullptr);  // no display object: passed over
  Put(8, 100, 99, shown[2]);     // an earlier cell (z fastest)
  Put(8, 92, 116, shown[3]);     // the range's corners for block (6, 6): 92..116
  Put(8, 117, 100, shown[4]);    // outside
  Put(8, 91, 100, shown[5]);     // outside
  const std::vector<DisplayObject*> want = {shown[3], shown[2], shown[1], shown[0]};
  EXPECT_EQ(WalkAll(6, 6), want);
  // Block 31 ends at the map's last cell; block -1 is block 31.
  Put(8, 511, 511, shown[6]);
  EXPECT_EQ(WalkAll(31, 31), std::vector<DisplayObject*>{shown[6]});
  EXPECT_EQ(WalkAll(-1, 31), std::vector<DisplayObject*>{shown[6]});
}

TEST_F(BlockWalkTest, ARemovedFixedObjectEndsTheFixedListOfItsCell) {
  Put(1, 10, 10, shown[0]);
  Put(8, 10, 10, shown[1]);
  Object* removed = Put(8, 10, 10, shown[2]);
  Put(8, 10, 10, shown[3]);
  ASSERT_EQ(WalkAll(0, 0), (std::vector<DisplayObject*>{shown[1], shown[2], shown[3], shown[0]}));
  removed->flags |= kThingRemoved;
  const std::vector<DisplayObject*> want = {shown[1], shown[0]};
  EXPECT_EQ(WalkAll(0, 0), want);
  removed->flags &= static_cast<uint8_t>(~kThingRemoved);
}

}  // namespace
