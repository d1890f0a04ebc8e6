// The terrain material map on the default land: the kind of a cell as a
// table (off the map kind 1, a cell's own kind bits), the block counts of a
// rebuild (every block's cells counted but kinds 14 and 15, the summary one
// full block of kind 1), a changed cell counted in its block after the next
// rebuild, and the material row under a point.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/features/terrainmap.h"
#include "tests/support/default_land.h"
#include "game/world/landground.h"
#include "game/world/landload.h"

namespace {

class TerrainMapOnLand : public testsupport::DefaultLandTest {
 protected:
  static float BlockSum(int32_t block) {
    float sum = 0.0f;
    for (int32_t k = 0; k < kTerrainMapKinds; ++k) sum += GTerrainMap::Count(block, k);
    return sum;
  }
  // Sets cell (x, z)'s kind bits.
  static void SetKind(int32_t x, int32_t z, int32_t kind) { TheLandGroundToEdit().SetTerrainKind(x, z, kind); }
};

TEST_F(TerrainMapOnLand, KindsCountsAndMaterials) {
  // The land's set-up rebuilt the map: the summary holds one block of kind 1.
  EXPECT_FLOAT_EQ(GTerrainMap::Count(-1, 1), 256.0f);
  for (int32_t k = 0; k < kTerrainMapKinds; ++k)
    if (k != 1) EXPECT_FLOAT_EQ(GTerrainMap::Count(kTerrainBlocks, k), 0.0f) << k;

  // A cell of the land's middle block that holds data.
  int32_t cx = -1, cz = -1;
  for (int32_t b = 0; b < kTerrainBlocks && cx < 0; ++b)
    if (TheLandGround().BlockIndex(b / 32, b % 32) != 0 && b / 32 >= 8) {
      cx = 16 * (b / 32) + 4;
      cz = 16 * (b % 32) + 4;
    }
  ASSERT_GE(cx, 0) << "a block with land";
  // The kind under a point.
  SetKind(cx, cz, 7);
  SetKind(cx + 1, cz, 15);
  SetKind(cx + 2, cz, 2);
  struct Case {
    int32_t x, z, kind;
  };
  for (const Case& c : {Case{-1, 0, 1}, Case{512, 5, 1}, Case{0, 512, 1}, Case{70000, 3, 1}, Case{cx, cz, 7},
                        Case{cx + 1, cz, 15}, Case{cx + 2, cz, 2}})
    EXPECT_EQ(GTerrainMap::GetKindAtCell(c.x, c.z), c.kind) << c.x << ", " << c.z;

  const int32_t block = (cx / 16) * 32 + cz / 16;
  GTerrainMap::Rebuild();
  float uncounted = 0.0f;
  for (int32_t x = cx - 4; x < cx + 12; ++x)
    for (int32_t z = cz - 4; z < cz + 12; ++z) uncounted += GTerrainMap::GetKindAtCell(x, z) >= 14 ? 1.0f : 0.0f;
  EXPECT_GE(uncounted, 1.0f);
  EXPECT_FLOAT_EQ(BlockSum(block), 256.0f - uncounted) << "kinds 14 and 15 are not counted";
  EXPECT_GE(GTerrainMap::Count(block, 7), 1.0f);
  EXPECT_GE(GTerrainMap::Count(block, 2), 1.0f);
  const float sevens = GTerrainMap::Count(block, 7);
  SetKind(cx + 3, cz, 7);
  GTerrainMap::Rebuild();
  EXPECT_FLOAT_EQ(GTerrainMap::Count(block, 7), sevens + 1.0f);
  for (int32_t b : {0, 31, 500, 1023}) {
    float out = 0.0f;
    for (int32_t x = 16 * (b / 32); x < 16 * (b / 32) + 16; ++x)
      for (int32_t z = 16 * (b % 32); z < 16 * (b % 32) + 16; ++z) out += GTerrainMap::GetKindAtCell(x, z) >= 14 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(BlockSum(b), 256.0f - out) << "block " << b;
  }

  // The material under a point: 1 without a drawn landscape; with one, its
  // kind's row, row 0 past the table's 43.
  EXPECT_EQ(GTerrainMap::GetMaterialAt(100, 200), 1);
  GTerrainMap::SetMaterialSource([](int32_t x, int32_t z) { return x == 100 && z == 200 ? 5 : x == 7 ? 0 : 50; });
  struct Row {
    int32_t x, z, material, row;
  };
  for (const Row& r : {Row{100, 200, 5, 5}, Row{1, 1, 50, 0}, Row{7, 7, 1, 1}}) {
    EXPECT_EQ(GTerrainMap::GetMaterialAt(r.x, r.z), r.material);
    EXPECT_EQ(GTerrainMap::GetInfoAt(r.x, r.z), TerrainMaterialInfoTable() + r.row);
  }
  GTerrainMap::SetMaterialSource(nullptr);
  const TerrainMaterial m = ReadTerrainMaterial(*GTerrainMap::GetInfoAt(100, 200));
  EXPECT_GE(m.soundSet, 1);
  EXPECT_LE(m.soundSet, 8);

  GTerrainMap::ClearAll();
  EXPECT_FLOAT_EQ(GTerrainMap::Count(-1, 1), 0.0f);
  EXPECT_FLOAT_EQ(BlockSum(block), 0.0f);
}

}  // namespace
