// Magic and spell records.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

class GMagicHealInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 8)
};

class GMagicTeleportInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 4)
};

class GMagicForestInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 20)
};

class GMagicResourceInfo : public GMagicObjectInfo {
  VELDMARK_INFO_LEVEL(GMagicObjectInfo, 20)
};

class GMagicStormAndTornadoInfo : public GMagicRadiusSpellInfo {
  VELDMARK_INFO_LEVEL(GMagicRadiusSpellInfo, 8)
};

class GMagicShieldInfo : public GMagicRadiusSpellInfo {
  VELDMARK_INFO_LEVEL(GMagicRadiusSpellInfo, 16)
};

class GMagicWaterInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 0)
};

class GMagicFlockFlyingInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 12)
};

class GMagicFlockGroundInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 16)
};

class GMagicCreatureSpellInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 68)
};

class GMagicEffectInfo : public GEffectInfo {
  VELDMARK_INFO_LEVEL(GEffectInfo, 232)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GSpellSeedInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 144)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(64); }
  int32_t MainMagicType() const { return own.I32(36); }
  // Slot 0..2.
  int32_t PowerUpMagicType(int slot) const { return own.I32(40 + 4 * static_cast<uint32_t>(slot)); }
  int32_t PowerUpValue(int slot) const { return own.I32(52 + 4 * static_cast<uint32_t>(slot)); }
};

class GSpellSystemInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(60)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GVortexInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(48)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GMagicFireBallInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 12)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GSpotVisualInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(68)
  GBaseInfo* GetTable(int32_t* count) override;
};

// One reaction kind: its name, priority (the low byte is a living's interest),
// the two response bases (turns a living keeps at it, turns before it takes
// the kind up again), the near distance and range, the radius within which
// living things are told of it, the falloff with distance and the minimum
// distance of the animal filter (world units).
class ReactionInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(80)
  GBaseInfo* GetTable(int32_t* count) override;
  const char* GetName() override { return own.Text(0); }
  int32_t Priority() const { return own.I32(32); }
  int32_t ResponseA1() const { return own.I32(36); }
  int32_t ResponseA2() const { return own.I32(40); }
  float NearDistance() const { return own.F32(44); }
  float Range() const { return own.F32(48); }
  float Radius() const { return own.F32(52); }
  float Falloff() const { return own.F32(56); }
  float MinimumDistance() const { return own.F32(60); }
  int32_t unfilled = 0;  // no file holds it
};

class GRewardInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 28)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GRewardProgress : public GBaseInfo {
  VELDMARK_INFO_ROOT(28)
  GBaseInfo* GetTable(int32_t* count) override;
};

// The static tables, in record order.
inline constexpr int32_t kMagicEffectInfoCount = 42;
GMagicEffectInfo* MagicEffectInfoTable();
inline constexpr int32_t kSpellSeedInfoCount = 30;
GSpellSeedInfo* SpellSeedInfoTable();
inline constexpr int32_t kSpellSystemInfoCount = 1;
GSpellSystemInfo* SpellSystemInfoTable();
inline constexpr int32_t kVortexInfoCount = 3;
GVortexInfo* VortexInfoTable();
inline constexpr int32_t kMagicFireBallInfoCount = 3;
GMagicFireBallInfo* MagicFireBallInfoTable();
inline constexpr int32_t kSpotVisualInfoCount = 50;
GSpotVisualInfo* SpotVisualInfoTable();
inline constexpr int32_t kReactionInfoCount = 41;
ReactionInfo* ReactionInfoTable();
inline constexpr int32_t kRewardInfoCount = 61;
GRewardInfo* RewardInfoTable();
inline constexpr int32_t kGoodRewardProgressCount = 30;
GRewardProgress* GoodRewardProgressTable();
inline constexpr int32_t kEvilRewardProgressCount = 30;
GRewardProgress* EvilRewardProgressTable();
