// Town, villager and temple records.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

class GTownInfo : public GContainerInfo {
  VELDMARK_INFO_LEVEL(GContainerInfo, 376)
  GBaseInfo* GetTable(int32_t* count) override;
  void GetColour(uint8_t rgba[4]) override;
};

class GTownDesireInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(128)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GAbodeInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 168)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(60); }
  // 1028 marks a town centre.
  int32_t AbodeKind() const { return own.I32(0); }
  const char* AbodeName() const { return own.Text(8); }
  int32_t GetBuildingType() override { return own.I32(0); }
  int32_t GetBuildingSubType() override { return own.I32(4); }
};

class GJobInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(72)
  GBaseInfo* GetTable(int32_t* count) override;
  // Season 0..3.
  int32_t SeasonValue(int32_t season) const { return own.I32(24 + 4 * static_cast<uint32_t>(season & 3)); }
  // The value of the date record's current season.
  int32_t GetSeasonValue() const;
};

class GVillagerInfo : public GLivingInfo {
  VELDMARK_INFO_LEVEL(GLivingInfo, 432)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(32); }
};

class GSpecialVillagerInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(76)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t unfilled = 0;  // no file holds it
};

class GVillagerStateTableInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(260)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GCitadelInfo : public GContainerInfo {
  VELDMARK_INFO_LEVEL(GContainerInfo, 64)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GCitadelHeartInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 36)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetBuildingType() override { return 2052; }
};

class GCreaturePenInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 16)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GWorshipSiteInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 44)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GWorshipSiteUpgradeInfo : public GFeatureInfo {
  VELDMARK_INFO_LEVEL(GFeatureInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GSpellIconInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 12)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GPrayerSiteInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 8)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GPrayerIconInfo : public GSingleMapFixedInfo {
  VELDMARK_INFO_LEVEL(GSingleMapFixedInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GShowNeedsInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 20)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GTotemStatueInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GBeliefInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(24)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GInfluenceInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(12)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GAlignmentInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(56)
  GBaseInfo* GetTable(int32_t* count) override;
};

// The static tables, in record order.
inline constexpr int32_t kTownInfoCount = 1;
GTownInfo* TownInfoTable();
inline constexpr int32_t kTownDesireInfoCount = 17;
GTownDesireInfo* TownDesireInfoTable();
inline constexpr int32_t kAbodeInfoCount = 147;
GAbodeInfo* AbodeInfoTable();
inline constexpr int32_t kJobInfoCount = 16;
GJobInfo* JobInfoTable();
inline constexpr int32_t kVillagerInfoCount = 84;
GVillagerInfo* VillagerInfoTable();
inline constexpr int32_t kSpecialVillagerInfoCount = 48;
GSpecialVillagerInfo* SpecialVillagerInfoTable();
inline constexpr int32_t kVillagerStateTableInfoCount = 255;
GVillagerStateTableInfo* VillagerStateTableInfoTable();
inline constexpr int32_t kCitadelInfoCount = 1;
GCitadelInfo* CitadelInfoTable();
inline constexpr int32_t kCitadelHeartInfoCount = 1;
GCitadelHeartInfo* CitadelHeartInfoTable();
inline constexpr int32_t kCreaturePenInfoCount = 5;
GCreaturePenInfo* CreaturePenInfoTable();
inline constexpr int32_t kWorshipSiteInfoCount = 9;
GWorshipSiteInfo* WorshipSiteInfoTable();
inline constexpr int32_t kWorshipSiteUpgradeInfoCount = 1;
GWorshipSiteUpgradeInfo* WorshipSiteUpgradeInfoTable();
inline constexpr int32_t kSpellIconInfoCount = 2;
GSpellIconInfo* SpellIconInfoTable();
inline constexpr int32_t kPrayerSiteInfoCount = 1;
GPrayerSiteInfo* PrayerSiteInfoTable();
inline constexpr int32_t kPrayerIconInfoCount = 1;
GPrayerIconInfo* PrayerIconInfoTable();
inline constexpr int32_t kShowNeedsInfoCount = 4;
GShowNeedsInfo* ShowNeedsInfoTable();
inline constexpr int32_t kTotemStatueInfoCount = 9;
GTotemStatueInfo* TotemStatueInfoTable();
inline constexpr int32_t kBeliefInfoCount = 1;
GBeliefInfo* BeliefInfoTable();
inline constexpr int32_t kInfluenceInfoCount = 1;
GInfluenceInfo* InfluenceInfoTable();
inline constexpr int32_t kAlignmentInfoCount = 7;
GAlignmentInfo* AlignmentInfoTable();
