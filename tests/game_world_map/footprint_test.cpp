// The map-cell footprint iterator.
#include <set>
#include <utility>
#include <vector>

#include "game/world/things/displayobject.h"
#include "game/world/mapcellrect.h"
#include "tests/game_world_map/map_fixture.h"

namespace {

// A round body: mesh-list entry 1 (replaced at every call) at (x, z).
DisplayObject Body(float x, float z, float radius, float centreX = 0.0f) {
  // Entry 1 gets a box and a sphere of the same size; entry 0 keeps its defaults, as no body uses
  // it.
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = meshes[1].halfExtent[1] = meshes[1].halfExtent[2] = radius;
  meshes[1].radius = radius;
  meshes[1].centre[0] = centreX;
  SetMeshList(meshes, 2);
  DisplayObject display;
  display.SetMesh(1);
  display.matrix.t[0] = x;
  display.matrix.t[2] = z;
  return display;
}

// Drains the iterator, so a later Next gives null. Each pair is (row from x, column from z) in the
// order Next hands cells out, which the exact comparisons below rely on.
std::vector<std::pair<uint32_t, uint32_t>> Cells(MapCellRectIterator& it) {
  std::vector<std::pair<uint32_t, uint32_t>> cells;
  for (MapCell* cell = it.Next(); cell != nullptr; cell = it.Next()) cells.emplace_back(cell->GetX(), cell->GetZ());
  return cells;
}

}  // namespace

TEST_F(MapTest, BodyInsideOneCellCoversExactlyThatCell) {
  // Cells are 10 units wide and the reach is the radius plus 1: x spans 13 to 17 (row 1), z 23 to
  // 27 (column 2).
  MapCellRectIterator it(Body(15.0f, 25.0f, 1.0f));
  EXPECT_EQ(it.marked, 1);
  EXPECT_EQ(it.firstRow, 1);
  EXPECT_EQ(it.lastRow, 1);
  EXPECT_EQ(it.firstColumn, 2);
  EXPECT_EQ(it.lastColumn, 2);
  EXPECT_EQ(it.Next(), map_->GetCellAt(1, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(it.Next(), nullptr);  // and stays null
}

TEST_F(MapTest, BodyCoversTheCellsItsShapeReaches) {
  MapCellRectIterator it(Body(50.0f, 50.0f, 6.0f));
  // Reach 7 around (50, 50): rows and columns 4..5; every centre is 7.07 away, within 7.1 + 6.
  EXPECT_EQ(Cells(it), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 4}, {4, 5}, {5, 4}, {5, 5}}));
  EXPECT_EQ(it.marked, 4);
}

TEST_F(MapTest, ABrokenShapeStaysInOneColumn) {
  // Columns come from z, so the NaN strikes them and not the rows, which come from x.
  DisplayObject display = Body(55.0f, __builtin_nanf(""), 20.0f);
  MapCellRectIterator it(display);
  EXPECT_EQ(it.firstColumn, it.lastColumn);
  EXPECT_GE(it.marked, 1);
  EXPECT_EQ(static_cast<int32_t>(Cells(it).size()), it.marked);
}

TEST_F(MapTest, RectangleIsClampedAtZeroAndNeverMarksBeyondTheFarEdges) {
  // Reach 3 around x = -30 ends at -27, wholly below the map, so both row limits clamp to 0. The
  // centre of cell (0, 0) is 35 units away, past 7.1 + 2, yet the clamped middle is still covered.
  MapCellRectIterator low(Body(-30.0f, 5.0f, 2.0f));
  EXPECT_EQ(low.firstRow, 0);
  EXPECT_EQ(low.lastRow, 0);
  EXPECT_EQ(low.firstColumn, 0);
  EXPECT_EQ(Cells(low), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));  // the middle, on the map

  map_->Init(16, 16, 0);
  // On this 160-unit map, reach 21 around 158 gives 137 to 179, rows 13 to 17, so marking has to
  // skip 16 and 17.
  MapCellRectIterator high(Body(158.0f, 158.0f, 20.0f));
  EXPECT_GT(high.lastRow, 15);  // the rectangle runs past the edge...
  const auto cells = Cells(high);
  ASSERT_FALSE(cells.empty());
  for (const auto& [row, column] : cells) {  // ...the covered cells never do
    EXPECT_LT(row, 16u);
    EXPECT_LT(column, 16u);
  }
  EXPECT_EQ(static_cast<int32_t>(cells.size()), high.marked);
}

TEST_F(MapTest, FromObjectLeavesTheDisplayMatrixAsItWas) {
  land_.height = 3.0f;
  auto* display = new DisplayObject(Body(1.0f, 3.0f, 1.0f, 4.0f));  // off-centre: the turn matters
  display->matrix.t[1] = 2.0f;
  const DisplayMatrix before = display->matrix;
  Object* object = Make<Object>(0);
  object->display = display;
  object->position = MapCoords(12 << 16, 7 << 16, 0.5f);  // world (120, 70)
  object->scale = 2.0f;
  object->angle = 1.5707964f;

  MapCellRectIterator it;
  it.FromObject(object);
  EXPECT_EQ(display->matrix, before);
  EXPECT_EQ(display->scale, 2.0f);
  EXPECT_EQ(display->angle, 1.5707964f);
  // Scale 2 and a quarter turn move the off-centre body 8 units along z: (120, 78).
  const auto cells = Cells(it);
  ASSERT_FALSE(cells.empty());
  for (const auto& [row, column] : cells) {
    // The radius scales to 2, the reach is 3: x 117 to 123 gives rows 11 to 12, z 75 to 81 columns
    // 7 to 8. Without the turn the body would lie at x = 128 and touch row 13.
    EXPECT_GE(row, 11u);
    EXPECT_LE(row, 12u);
    EXPECT_GE(column, 7u);
    EXPECT_LE(column, 8u);
  }
  it.Release();
  EXPECT_EQ(it.Next(), nullptr);
  MapCellRectIterator none;
  none.FromObject(Make<Object>(0));  // no display object
  EXPECT_EQ(none.Next(), nullptr);
  object->Delete();  // and its display object with it
  SetMeshList(nullptr, 0);
}

TEST_F(MapTest, BrokenShapesStayInsideOneCell) {
  MapCellRectIterator nan(Body(__builtin_nanf(""), 10.0f, 1.0f));
  EXPECT_EQ(nan.lastRow - nan.firstRow, 0);
  // The radius alone would span about 2e8 cells per axis; a difference of at most 1023 caps the
  // rectangle at 1024 rows and columns.
  MapCellRectIterator huge(Body(5.0f, 5.0f, 1.0e9f));
  EXPECT_LE(huge.lastRow - huge.firstRow, 1023);
  EXPECT_LE(huge.lastColumn - huge.firstColumn, 1023);
}
