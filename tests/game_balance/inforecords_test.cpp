// The record classes: blocks at their widths, the queries at their offsets,
// the tables they answer, and the tree records' offset store.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"

namespace {

// Sums the widths of the blocks a record lists through CollectBlocks. The 16-byte record header is
// not counted: a tree gives 240 (object) + 4 (single-map) + 58 (its own) = 302, while its record
// offsets run up to 318.
template <class T>
uint32_t RecordBytes(T& record) {
  InfoBlockList blocks;
  record.CollectBlocks(&blocks);
  return blocks.Total();
}

TEST(InfoRecordsTest, BlocksAddUpToTheCompiledRecordSizes) {
  EXPECT_EQ(RecordBytes(VillagerInfoTable()[0]), 916u);
  EXPECT_EQ(RecordBytes(CreatureInfoTable()[0]), 900u);
  EXPECT_EQ(RecordBytes(AbodeInfoTable()[0]), 440u);
  EXPECT_EQ(RecordBytes(ScaffoldInfoTable()[0]), 278u);
  EXPECT_EQ(RecordBytes(TreeInfoTable()[0]), 302u);
  EXPECT_EQ(RecordBytes(CreatureMagicActionKnownAboutTable()[0]), 96u);
  EXPECT_EQ(RecordBytes(TownInfoTable()[0]), 380u);
  GMagicWaterInfo water;
  EXPECT_EQ(RecordBytes(water), 72u);
  GMagicStormAndTornadoInfo storm;
  EXPECT_EQ(RecordBytes(storm), 92u);
  GMagicResourceInfo food;
  EXPECT_EQ(RecordBytes(food), 92u);
}

TEST(InfoRecordsTest, QueriesReadTheirBlockOffsets) {
  GAbodeInfo& abode = AbodeInfoTable()[5];
  abode.own.SetI32(0, 1028);
  abode.own.SetI32(4, 3);
  abode.own.SetI32(60, 412);
  std::memcpy(abode.own.bytes + 8, "HUT", 4);
  EXPECT_EQ(abode.GetBuildingType(), 1028);
  EXPECT_EQ(abode.GetBuildingSubType(), 3);
  EXPECT_EQ(abode.GetMeshIndex(), 412);
  EXPECT_STREQ(abode.AbodeName(), "HUT");

  // Seen through the base type, `own` names the object block rather than the abode's. The same
  // offsets 4 and 8 therefore hold separate values, and the writes below leave the abode's subtype
  // and name alone.
  GObjectInfo& object = abode;
  std::memcpy(object.own.bytes + 8, "CELTIC_HUT", 11);
  object.own.SetI32(4, 11);
  object.own.SetI32(96, 22);
  EXPECT_STREQ(object.GetName(), "CELTIC_HUT");
  EXPECT_EQ(object.GetFirstObjectValue(), 11);
  EXPECT_EQ(object.GetSecondObjectValue(), 22);

  // A name with no terminator in the file still ends inside the record.
  GFurnitureInfo furniture;
  std::memset(furniture.GObjectInfo::own.bytes, 'x', 240);
  // The name starts at byte 8 of the 240-byte object block, so 240 - 8 = 232 characters are left
  // when no zero byte ends it sooner.
  EXPECT_EQ(std::strlen(furniture.GetName()), 232u);

  GCitadelHeartInfo heart;
  EXPECT_EQ(heart.GetBuildingType(), 2052);
  GMultiMapFixedInfo plain;
  EXPECT_EQ(plain.GetBuildingType(), 1);
  EXPECT_EQ(plain.GetBuildingSubType(), -1);

  struct MeshCase {
    GObjectInfo* record;
    InfoBlock<4>* unused;
  };
  // The mesh index sits at a different offset for different kinds, and for some in a base class's
  // block, which the qualified `own` selects. The values differ so that a read from the wrong
  // place shows.
  GAnimalInfo animal;
  animal.own.SetI32(12, 31);
  EXPECT_EQ(animal.GetMeshIndex(), 31);
  GVillagerInfo villager;
  villager.own.SetI32(32, 32);
  EXPECT_EQ(villager.GetMeshIndex(), 32);
  GScaffoldInfo scaffold;
  scaffold.GMobileObjectInfo::own.SetI32(4, 9);
  EXPECT_EQ(scaffold.GetMeshIndex(), 9);
  GWorshipSiteInfo site;
  site.GCitadelPartInfo::own.SetI32(4, 8);
  EXPECT_EQ(site.GetMeshIndex(), 8);
  GFlowersInfo flowers;
  flowers.GFeatureInfo::own.SetI32(0, 7);
  EXPECT_EQ(flowers.GetMeshIndex(), 7);
  CreatureInfo creature;
  creature.own.SetI32(0, 99);
  // The creature's first field is not a mesh index: the 99 written there must not come back.
  EXPECT_EQ(creature.GetMeshIndex(), 0);
}

TEST(InfoRecordsTest, TablesAndColours) {
  struct Case {
    GBaseInfo* record;
    GBaseInfo* table;
    int32_t count;
  };
  GFlowersInfo flowers;
  GBigForestInfo forest;
  GMapShieldInfo shield;
  CreatureMagicActionKnownAboutEntry known;
  GScaffoldInfo scaffold;
  GLeashSelectorInfo leash;
  // A record answers a shared table even when it is a local object outside it. The table may
  // belong to a broader kind: a scaffold answers the mobile objects' 32 rows, although scaffolds
  // have a table of their own.
  const Case cases[] = {
      {&flowers, FeatureInfoTable(), 76},
      {&forest, ObjectInfoTable(), 45},
      {&leash, ObjectInfoTable(), 45},
      {&shield, SingleMapFixedInfoTable(), 4},
      {&known, CreatureNormalActionKnownAboutTable(), 6},
      {&scaffold, MobileObjectInfoTable(), 32},
      {&AbodeInfoTable()[3], AbodeInfoTable(), kAbodeInfoCount},
      {&JobInfoTable()[0], JobInfoTable(), 16},
      {&TribeInfoTable()[4], TribeInfoTable(), 9},
      {&PlayerInfoTable()[0], PlayerInfoTable(), 1},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a GetTable that leaves the count unwritten fails the check.
    int32_t count = -1;
    EXPECT_EQ(c.record->GetTable(&count), c.table);
    EXPECT_EQ(count, c.count);
  }
  TerrainMapInfo terrain;
  int32_t count = 0;
  EXPECT_EQ(terrain.GetTable(&count), &terrain.types[0]);
  EXPECT_EQ(count, 14);
  // A single terrain type has no table. The count still holds 14 from the call before, so the 0
  // proves it is written even when the answer is null.
  EXPECT_EQ(terrain.types[0].GetTable(&count), nullptr);
  EXPECT_EQ(count, 0);

  uint8_t rgba[4];
  TownInfoTable()[0].GetColour(rgba);
  EXPECT_EQ(rgba[0], 130);
  EXPECT_EQ(rgba[1], 236);
  TreeInfoTable()[0].GetColour(rgba);
  EXPECT_EQ(rgba[0], 94);
  EXPECT_EQ(rgba[2], 121);
  JobInfoTable()[0].GetColour(rgba);
  EXPECT_EQ(rgba[0], 255);
  // A job has a colour but no name; the answer is null, not an empty string, so callers must check
  // before using it.
  EXPECT_EQ(JobInfoTable()[0].GetName(), nullptr);
}

TEST(InfoRecordsTest, TreeRecordsTakeAValueAtARecordOffset) {
  // Offset 16 is the object block's first byte; 16 + 240 + 4 the tree block's.
  TreeInfoTable()[0].SetTableValue(0x01020304u, 16 + 240 + 4 + 8, 0);
  // The call goes through row 0, yet the value must reach every tree row. Offset 268 less the tree
  // block's start at 260 is byte 8.
  for (int i = 0; i < kTreeInfoCount; ++i) EXPECT_EQ(TreeInfoTable()[i].own.I32(8), 0x01020304) << i;
  // Across the object and single-map blocks: two bytes in each.
  TreeInfoTable()[0].SetTableValue(0xAABBCCDDu, 16 + 238, 0);
  // The low byte goes first: offset 254 is byte 238 of the object block, which takes DD and CC
  // before BB and AA spill into the next block.
  EXPECT_EQ(TreeInfoTable()[22].GObjectInfo::own.bytes[238], 0xDD);
  EXPECT_EQ(TreeInfoTable()[22].GObjectInfo::own.bytes[239], 0xCC);
  EXPECT_EQ(TreeInfoTable()[22].GSingleMapFixedInfo::own.bytes[0], 0xBB);
  EXPECT_EQ(TreeInfoTable()[22].GSingleMapFixedInfo::own.bytes[1], 0xAA);
  // Inside the header or past the end: nothing changes.
  TreeInfoTable()[0].SetTableValue(0xFFFFFFFFu, 4, 0);
  TreeInfoTable()[0].SetTableValue(0xFFFFFFFFu, 16 + 302 - 2, 0);
  // A write at 316 would cover 316 to 319, but the record ends at 318. It is refused whole, so
  // even the last byte that would fit stays 0.
  EXPECT_EQ(TreeInfoTable()[3].own.bytes[57], 0);
}

}  // namespace

namespace {

TEST(InfoRecordsTest, JobsAnswerTheValueOfTheCurrentSeason) {
  GJobInfo& job = JobInfoTable()[2];
  // The four season values lie at offsets 24, 28, 32 and 36, spring first, and become 10, 20, 30
  // and 40.
  for (int season = 0; season < 4; ++season) job.own.SetI32(24 + 4 * season, 10 * (season + 1));
  GetGameDate().UpdateDate(0);  // 5 May: spring
  EXPECT_EQ(job.GetSeasonValue(), 10);
  GetGameDate().UpdateDate(7400);  // about 75 days on: summer
  // 7400 of 36000 turns is about 75.1 days; added to the start at day 125.75 that gives day 200.8,
  // inside summer's 171 to 263.
  EXPECT_EQ(job.GetSeasonValue(), 20);
  // The calendar is shared, so it goes back to turn 0 for whatever test runs next.
  GetGameDate().UpdateDate(0);
}

}  // namespace
