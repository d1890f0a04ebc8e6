/*
 * Holds the storage for the world's balance records, one fixed-size array a kind, and hands it out
 * in two ways. A plain function returns the array with its concrete type, to be paired with the
 * matching count constant; a `GetTable` override gives the same array as `GBaseInfo*` together
 * with its length, for callers that know only the base class. Both lead to the same mutable
 * records, so a change made through one is seen through the other. Trees add a fixed colour and a
 * write by byte offset that goes through `GetTable` to reach every tree record.
 */
#include "game/core/balance/inforecords_world.h"

namespace {

// The arrays have static storage, so pointers to them stay good until the program ends and no
// caller frees them. The unnamed namespace keeps the names local: other code reaches them only
// through the functions below.
GFlowersInfo g_flowersInfoTable[kFlowersInfoCount];
GAnimatedStaticInfo g_animatedStaticInfoTable[kAnimatedStaticInfoCount];
GMobileStaticInfo g_mobileStaticInfoTable[kMobileStaticInfoCount];
GScaffoldInfo g_scaffoldInfoTable[kScaffoldInfoCount];
GPotInfo g_potInfoTable[kPotInfoCount];
GArrowInfo g_arrowInfoTable[kArrowInfoCount];
GBallInfo g_ballInfoTable[kBallInfoCount];
GPBallInfo g_pBallInfoTable[kPBallInfoCount];
GPFootballInfo g_pFootballInfoTable[kPFootballInfoCount];
GPFootballPositionInfo g_pFootballPositionInfoTable[kPFootballPositionInfoCount];
GFootballPositionInfo g_footballPositionInfoTable[kFootballPositionInfoCount];
GPlaytimeInfo g_playtimeInfoTable[kPlaytimeInfoCount];
GDanceInfo g_danceInfoTable[kDanceInfoCount];
GFieldInfo g_fieldInfoTable[kFieldInfoCount];
GFieldTypeInfo g_fieldTypeInfoTable[kFieldTypeInfoCount];
GFishFarmInfo g_fishFarmInfoTable[kFishFarmInfoCount];
GTreeInfo g_treeInfoTable[kTreeInfoCount];
GBigForestInfo g_bigForestInfoTable[kBigForestInfoCount];
GScriptHighlightInfo g_scriptHighlightInfoTable[kScriptHighlightInfoCount];
GMapShieldInfo g_mapShieldInfoTable[kMapShieldInfoCount];
GFurnitureInfo g_furnitureInfoTable[kFurnitureInfoCount];
GLeashSelectorInfo g_leashSelectorInfoTable[kLeashSelectorInfoCount];
GAnimalInfo g_animalInfoTable[kAnimalInfoCount];
GAnimalStateTableInfo g_animalStateTableInfoTable[kAnimalStateTableInfoCount];
GSpeedThreshold g_speedThresholdTable[kSpeedThresholdCount];
GTerrainMaterialInfo g_terrainMaterialInfoTable[kTerrainMaterialInfoCount];
GWeatherInfo g_weatherInfoTable[kWeatherInfoCount];
GClimateInfo g_climateInfoTable[kClimateInfoCount];
GSpookyVoiceInfo g_spookyVoiceInfoTable[kSpookyVoiceInfoCount];
HelpSpiritInfo g_helpSpiritInfoTable[kHelpSpiritInfoCount];
HelpSystemInfo g_helpSystemInfoTable[kHelpSystemInfoCount];
GHelpSpritesGuidance g_helpSpritesGuidanceTable[kHelpSpritesGuidanceCount];
GToolTipsInfo g_toolTipsInfoTable[kToolTipsInfoCount];
GSoundInfo g_soundInfoTable[kSoundInfoCount];
GPlayerInfo g_playerInfoTable[kPlayerInfoCount];

}  // namespace

// This kind declares no `GetTable` of its own, so the array and its length are tied together only
// by `kFlowersInfoCount`.
GFlowersInfo* FlowersInfoTable() { return g_flowersInfoTable; }

GAnimatedStaticInfo* AnimatedStaticInfoTable() { return g_animatedStaticInfoTable; }

GMobileStaticInfo* MobileStaticInfoTable() { return g_mobileStaticInfoTable; }

// The answer doesn't depend on the record it is called on: any one of them yields the whole table
// from its first element. `count` is written unconditionally and must point to an int. The result
// must be cast back to the concrete class before indexing, since stepping a `GBaseInfo*` would use
// the base's size as the stride.
GBaseInfo* GMobileStaticInfo::GetTable(int32_t* count) {
  *count = kMobileStaticInfoCount;
  return g_mobileStaticInfoTable;
}

GScaffoldInfo* ScaffoldInfoTable() { return g_scaffoldInfoTable; }

GPotInfo* PotInfoTable() { return g_potInfoTable; }

GBaseInfo* GPotInfo::GetTable(int32_t* count) {
  *count = kPotInfoCount;
  return g_potInfoTable;
}

GArrowInfo* ArrowInfoTable() { return g_arrowInfoTable; }

GBaseInfo* GArrowInfo::GetTable(int32_t* count) {
  *count = kArrowInfoCount;
  return g_arrowInfoTable;
}

GBallInfo* BallInfoTable() { return g_ballInfoTable; }

GBaseInfo* GBallInfo::GetTable(int32_t* count) {
  *count = kBallInfoCount;
  return g_ballInfoTable;
}

GPBallInfo* PBallInfoTable() { return g_pBallInfoTable; }

GBaseInfo* GPBallInfo::GetTable(int32_t* count) {
  *count = kPBallInfoCount;
  return g_pBallInfoTable;
}

GPFootballInfo* PFootballInfoTable() { return g_pFootballInfoTable; }

GBaseInfo* GPFootballInfo::GetTable(int32_t* count) {
  *count = kPFootballInfoCount;
  return g_pFootballInfoTable;
}

GPFootballPositionInfo* PFootballPositionInfoTable() { return g_pFootballPositionInfoTable; }

GBaseInfo* GPFootballPositionInfo::GetTable(int32_t* count) {
  *count = kPFootballPositionInfoCount;
  return g_pFootballPositionInfoTable;
}

GFootballPositionInfo* FootballPositionInfoTable() { return g_footballPositionInfoTable; }

GBaseInfo* GFootballPositionInfo::GetTable(int32_t* count) {
  *count = kFootballPositionInfoCount;
  return g_footballPositionInfoTable;
}

GPlaytimeInfo* PlaytimeInfoTable() { return g_playtimeInfoTable; }

GBaseInfo* GPlaytimeInfo::GetTable(int32_t* count) {
  *count = kPlaytimeInfoCount;
  return g_playtimeInfoTable;
}

GDanceInfo* DanceInfoTable() { return g_danceInfoTable; }

GBaseInfo* GDanceInfo::GetTable(int32_t* count) {
  *count = kDanceInfoCount;
  return g_danceInfoTable;
}

// `GetTable` on a field record forwards to `GObjectInfo::GetTable`, so this function is the way to
// this array.
GFieldInfo* FieldInfoTable() { return g_fieldInfoTable; }

GFieldTypeInfo* FieldTypeInfoTable() { return g_fieldTypeInfoTable; }

GBaseInfo* GFieldTypeInfo::GetTable(int32_t* count) {
  *count = kFieldTypeInfoCount;
  return g_fieldTypeInfoTable;
}

// The record's second word packs two signed 16-bit numbers: 0x00050064 reads as 100 turns a fish
// (low half) and 5 fishermen (high half).
GFishFarmInfo* FishFarmInfoTable() { return g_fishFarmInfoTable; }

GBaseInfo* GFishFarmInfo::GetTable(int32_t* count) {
  *count = kFishFarmInfoCount;
  return g_fishFarmInfoTable;
}

GTreeInfo* TreeInfoTable() { return g_treeInfoTable; }

GBaseInfo* GTreeInfo::GetTable(int32_t* count) {
  *count = kTreeInfoCount;
  return g_treeInfoTable;
}

// As with fields, the class's `GetTable` forwards to `GObjectInfo` and doesn't name this array.
GBigForestInfo* BigForestInfoTable() { return g_bigForestInfoTable; }

GScriptHighlightInfo* ScriptHighlightInfoTable() { return g_scriptHighlightInfoTable; }

GBaseInfo* GScriptHighlightInfo::GetTable(int32_t* count) {
  *count = kScriptHighlightInfoCount;
  return g_scriptHighlightInfoTable;
}

GMapShieldInfo* MapShieldInfoTable() { return g_mapShieldInfoTable; }

GFurnitureInfo* FurnitureInfoTable() { return g_furnitureInfoTable; }

GBaseInfo* GFurnitureInfo::GetTable(int32_t* count) {
  *count = kFurnitureInfoCount;
  return g_furnitureInfoTable;
}

GLeashSelectorInfo* LeashSelectorInfoTable() { return g_leashSelectorInfoTable; }

GAnimalInfo* AnimalInfoTable() { return g_animalInfoTable; }

GBaseInfo* GAnimalInfo::GetTable(int32_t* count) {
  *count = kAnimalInfoCount;
  return g_animalInfoTable;
}

GAnimalStateTableInfo* AnimalStateTableInfoTable() { return g_animalStateTableInfoTable; }

GBaseInfo* GAnimalStateTableInfo::GetTable(int32_t* count) {
  *count = kAnimalStateTableInfoCount;
  return g_animalStateTableInfoTable;
}

GSpeedThreshold* SpeedThresholdTable() { return g_speedThresholdTable; }

GBaseInfo* GSpeedThreshold::GetTable(int32_t* count) {
  *count = kSpeedThresholdCount;
  return g_speedThresholdTable;
}

GTerrainMaterialInfo* TerrainMaterialInfoTable() { return g_terrainMaterialInfoTable; }

GBaseInfo* GTerrainMaterialInfo::GetTable(int32_t* count) {
  *count = kTerrainMaterialInfoCount;
  return g_terrainMaterialInfoTable;
}

GWeatherInfo* WeatherInfoTable() { return g_weatherInfoTable; }

GBaseInfo* GWeatherInfo::GetTable(int32_t* count) {
  *count = kWeatherInfoCount;
  return g_weatherInfoTable;
}

GClimateInfo* ClimateInfoTable() { return g_climateInfoTable; }

GBaseInfo* GClimateInfo::GetTable(int32_t* count) {
  *count = kClimateInfoCount;
  return g_climateInfoTable;
}

GSpookyVoiceInfo* SpookyVoiceInfoTable() { return g_spookyVoiceInfoTable; }

GBaseInfo* GSpookyVoiceInfo::GetTable(int32_t* count) {
  *count = kSpookyVoiceInfoCount;
  return g_spookyVoiceInfoTable;
}

HelpSpiritInfo* HelpSpiritInfoTable() { return g_helpSpiritInfoTable; }

GBaseInfo* HelpSpiritInfo::GetTable(int32_t* count) {
  *count = kHelpSpiritInfoCount;
  return g_helpSpiritInfoTable;
}

HelpSystemInfo* HelpSystemInfoTable() { return g_helpSystemInfoTable; }

GBaseInfo* HelpSystemInfo::GetTable(int32_t* count) {
  *count = kHelpSystemInfoCount;
  return g_helpSystemInfoTable;
}

// Text slots run from 0 to 33; the last starts at byte 132 and ends the 136-byte record, so a
// reader must stop at 34 even when no 0 has ended the list.
GHelpSpritesGuidance* HelpSpritesGuidanceTable() { return g_helpSpritesGuidanceTable; }

GBaseInfo* GHelpSpritesGuidance::GetTable(int32_t* count) {
  *count = kHelpSpritesGuidanceCount;
  return g_helpSpritesGuidanceTable;
}

// The index in the table is the tip's number, so order matters: with 170 records the last, 169,
// belongs to text 3868.
GToolTipsInfo* ToolTipsInfoTable() { return g_toolTipsInfoTable; }

GBaseInfo* GToolTipsInfo::GetTable(int32_t* count) {
  *count = kToolTipsInfoCount;
  return g_toolTipsInfoTable;
}

GSoundInfo* SoundInfoTable() { return g_soundInfoTable; }

GBaseInfo* GSoundInfo::GetTable(int32_t* count) {
  *count = kSoundInfoCount;
  return g_soundInfoTable;
}

// One record serves all players, so a change to it affects every one of them.
GPlayerInfo* PlayerInfoTable() { return g_playerInfoTable; }

GBaseInfo* GPlayerInfo::GetTable(int32_t* count) {
  *count = kPlayerInfoCount;
  return g_playerInfoTable;
}

// Every tree kind gets the same opaque green; nothing is read from the record. The caller supplies
// room for four bytes.
void GTreeInfo::GetColour(uint8_t rgba[4]) {
  rgba[0] = 94;
  rgba[1] = 238;
  rgba[2] = 121;
  rgba[3] = 255;
}

void GTreeInfo::SetTableValue(uint32_t value, int32_t offset, int32_t /*unused*/) {
  // The 32-bit record header (vtable, destroyed flag, registry link, serial)
  // comes before the blocks; an offset inside it, or past the blocks, names
  // no balance value and is ignored.
  constexpr int32_t kHeaderBytes = 16;
  int32_t count = 0;
  // The cast restores the concrete type, so that `trees[i]` steps by whole tree records.
  GTreeInfo* trees = static_cast<GTreeInfo*>(GetTable(&count));
  for (int32_t i = 0; i < count; ++i) {
    // A record's data lies in separate blocks, one for each class level that has its own; the list
    // puts them in a row so that one running offset can address them all.
    InfoBlockList blocks;
    trees[i].CollectBlocks(&blocks);
    // Offset 16 becomes 0, the first data byte; offset 14 becomes -2 and is refused below.
    int32_t at = offset - kHeaderBytes;
    // All four bytes must fit, or nothing is written. The sign is tested first, so the cast never
    // sees a negative number. Returning rather than skipping is enough because the records share
    // one class and so one layout.
    if (at < 0 || static_cast<uint32_t>(at) + 4 > blocks.Total()) return;
    // The place is looked up afresh for each byte because a value may straddle two blocks, whose
    // sizes need not be multiples of 4 (the tree's own is 58). With blocks of 10 and 58 bytes and
    // `at` 8, two bytes end the first block and two begin the second.
    for (int byte = 0; byte < 4; ++byte, ++at) {
      // Walks the blocks, taking off each size until the remainder falls inside one. The check
      // above keeps `at` below the total, so the walk ends before the list does.
      uint32_t rest = static_cast<uint32_t>(at);
      int b = 0;
      while (rest >= blocks.size[b]) rest -= blocks.size[b++];
      // Lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
      blocks.block[b][rest] = static_cast<uint8_t>(value >> (8 * byte));
    }
  }
}
