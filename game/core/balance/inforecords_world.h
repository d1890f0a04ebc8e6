// World records: features, fixed and mobile objects, animals, terrain, weather, help, sound and players.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "game/core/balance/inforecords.h"

class GFlowersInfo : public GFeatureInfo {
  VELDMARK_INFO_LEVEL(GFeatureInfo, 4)
};

class GAnimatedStaticInfo : public GFeatureInfo {
  VELDMARK_INFO_LEVEL(GFeatureInfo, 8)
};

class GMobileStaticInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 12)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

// The scaffold kind: radians a turn its plan's model turns, the turns after
// a landing before villagers may use it, the reach and share of the towns'
// people who react to a new building, and the most wood units one holds.
class GScaffoldInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 18)
  float GhostTurnRate() const { return own.F32(0); }
  int32_t AvailableDelay() const { return own.I32(4); }
  float ReactionRadius() const { return own.F32(8); }
  float ReactionShare() const { return own.F32(12); }
  uint16_t MaxWoodUnits() const { return own.U16(16); }
};

// A pot kind: its class (0 a plain pot, 1 a food pile, 2 a wood pile), the
// resource of a plain pot, the most it holds (applied only while the
// capacity index is below 19), the amount that adds 1.0 to the shown scale,
// the reaction a forgotten pot posts (-1 none), the hand's grab, the scoop's
// first and full amounts and its time in seconds, the most a held pot may
// reach by scooping (0 no limit) and the portion a pick-up hands out.
class GPotInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 48)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t PileKind() const { return own.I32(0); }
  int32_t PotResource() const { return own.I32(4); }
  float Capacity() const { return own.F32(8); }
  float UnitsPerStep() const { return own.F32(12); }
  int32_t CapacityIndex() const { return own.I32(16); }
  int32_t PotReaction() const { return own.I32(20); }
  float HandPortion() const { return own.F32(24); }
  float ScoopMinimum() const { return own.F32(28); }
  float ScoopMaximum() const { return own.F32(32); }
  float HeldCapacity() const { return own.F32(36); }
  float ScoopTime() const { return own.F32(40); }
  float Portion() const { return own.F32(44); }
};

class GArrowInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 28)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GBallInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 44)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GPBallInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 8)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GPFootballInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GPFootballPositionInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(20)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GFootballPositionInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(20)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GPlaytimeInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(20)
  GBaseInfo* GetTable(int32_t* count) override;
};

// A dance's balance record: its duration in game turns (0: no limit), the
// name of its choreography's dance file (from byte 72, 64 bytes), whether it
// waits for dancers and the number of dancers it wants.
class GDanceInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(160)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t Duration() const { return own.I32(0); }
  // The choreography's file name, at most 63 characters.
  std::string Choreography() const {
    const char* text = own.Text(72);
    return std::string(text, strnlen(text, 64));
  }
  int32_t WaitsForDancers() const { return own.I32(136); }
  int32_t WantedDancers() const { return own.I32(152); }
};

class GFieldInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 44)
  GBaseInfo* GetTable(int32_t* count) override { return GObjectInfo::GetTable(count); }
};

// A crop field's kind: its growth stages (growth values), the preparation
// steps it needs, the food it holds when ripe, the hand's portion, the most
// farmers, the four growth rates (dry or rain, early or late stage), the
// share of the crop an unripe harvest wastes and a spell's growth.
class GFieldTypeInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 52)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(48); }
  float SecondStageGrowth() const { return own.F32(0); }
  float RipeGrowth() const { return own.F32(4); }
  float StepsNeeded() const { return own.F32(8); }
  float HandPortion() const { return own.F32(12); }
  float FullFood() const { return own.F32(16); }
  int32_t MaxFarmers() const { return own.I32(20); }
  // 0 dry early, 1 dry late, 2 rain early, 3 rain late.
  float GrowthRate(int32_t which) const { return which >= 0 && which < 4 ? own.F32(24 + 4 * static_cast<uint32_t>(which)) : 0.0f; }
  float UnripeWaste() const { return own.F32(40); }
  float SpellGrowth() const { return own.F32(44); }
};

// The fish farm's record: the fish it holds at most, the turns between two
// new fish and the most fishermen (two 16-bit words).
class GFishFarmInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 8)
  GBaseInfo* GetTable(int32_t* count) override;
  float Capacity() const { return own.F32(0); }
  int32_t TurnsPerFish() const { return static_cast<int16_t>(own.U32(4) & 0xFFFFu); }
  int32_t MaxFishermen() const { return static_cast<int16_t>(own.U32(4) >> 16); }
};

class GTreeInfo : public GSingleMapFixedInfo {
  VELDMARK_INFO_LEVEL(GSingleMapFixedInfo, 58)
  GBaseInfo* GetTable(int32_t* count) override;
  void GetColour(uint8_t rgba[4]) override;
  // Stores `value` at `offset` bytes from the start of every tree record, the
  // 16-byte record header of the 32-bit layout included (so offset 16 is the
  // first byte of the object block).
  void SetTableValue(uint32_t value, int32_t offset, int32_t unused) override;
  // The kind's growth: turns between growth steps (at least 1), the scale a
  // step adds, the weight of local rain on a step, a watered step's factor,
  // and the value the tree's info query shows. The wood per unit of scale.
  int32_t GrowthInterval() const { return own.I32(36) > 0 ? own.I32(36) : 1; }
  float GrowthStep() const { return own.F32(40); }
  float RainGrowthFactor() const { return own.F32(44); }
  float WateringFactor() const { return own.F32(48); }
  int32_t DisplayValue() const { return own.I32(52); }
  float WoodFactor() const { return own.F32(4); }
};

class GBigForestInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 8)
  GBaseInfo* GetTable(int32_t* count) override { return GObjectInfo::GetTable(count); }
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GScriptHighlightInfo : public GSingleMapFixedInfo {
  VELDMARK_INFO_LEVEL(GSingleMapFixedInfo, 12)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GMapShieldInfo : public GSingleMapFixedInfo {
  VELDMARK_INFO_LEVEL(GSingleMapFixedInfo, 4)
};

class GFurnitureInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GLeashSelectorInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override { return GObjectInfo::GetTable(count); }
};

class GAnimalInfo : public GLivingInfo {
  VELDMARK_INFO_LEVEL(GLivingInfo, 216)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(12); }
};

class GAnimalStateTableInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(168)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GSpeedThreshold : public GBaseInfo {
  VELDMARK_INFO_ROOT(8)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GTerrainMaterialInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(96)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GWeatherInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(84)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GClimateInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(144)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GSpookyVoiceInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(34)
  GBaseInfo* GetTable(int32_t* count) override;
};

class HelpSpiritInfo : public GLivingInfo {
  VELDMARK_INFO_LEVEL(GLivingInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
};

// The help system's record: how near a building may be explained (world
// units), the letterbox's coming and going (seconds), and a line's reading
// time, a base and so much a letter (game turns).
class HelpSystemInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(16)
  GBaseInfo* GetTable(int32_t* count) override;
  float HelpRange() const { return own.F32(0); }
  float WidescreenTransitionTime() const { return own.F32(4); }
  int32_t BaseReadingTime() const { return own.I32(8); }
  int32_t ReadingTimePerLetter() const { return own.I32(12); }
};

// A help-sprite remark's record: the help texts one kind of spoken
// guidance picks from, up to 34, the list ending at the first 0.
inline constexpr int32_t kHelpSpritesGuidanceIds = 34;
class GHelpSpritesGuidance : public GBaseInfo {
  VELDMARK_INFO_ROOT(136)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t TextId(int32_t i) const { return own.I32(static_cast<uint32_t>(i) * 4u); }
};

// Tip i's record (text 3699 + i): its priority (0.9 and above is
// important), its display time and its linger time, in units of 0.4 s.
class GToolTipsInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(12)
  GBaseInfo* GetTable(int32_t* count) override;
  float Priority() const { return own.F32(0); }
  float DisplayTime() const { return own.F32(4); }
  float SecondTime() const { return own.F32(8); }
};

// The sound's record, fifteen values: the ambient sound map's nine (0-3 and
// 5-9, see `SoundMapValues`), then the towns' music ranges, the wide one the
// music holds within (10) and the near one that starts it (11).
class GSoundInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(60)
  GBaseInfo* GetTable(int32_t* count) override;
  static constexpr int32_t kValueCount = 15;
  float Value(int32_t i) const { return i >= 0 && i < kValueCount ? own.F32(static_cast<uint32_t>(4 * i)) : 0.0f; }
  float TownMusicRange() const { return Value(10); }
  float TownMusicNear() const { return Value(11); }
};

// The death reasons the player record prices (0 none, 1 starving, 2 spell,
// 3 animal, 4 chant, 5 thrown, 6 drowned by a hand, 7 sacrifice).
inline constexpr int32_t kDeathReasonCount = 8;

// The players' one balance record: the alignment's scale (the first word)
// and, from the seventh word, the worth of a death of each reason on its
// owner's alignment (before the scale).
class GPlayerInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(64)
  GBaseInfo* GetTable(int32_t* count) override;
  float AlignmentScale() const { return own.F32(0); }
  // 0 for a reason outside 0..7.
  float DeathAmount(int32_t reason) const {
    return reason >= 0 && reason < kDeathReasonCount ? own.F32(static_cast<uint32_t>(24 + 4 * reason)) : 0.0f;
  }
  uint8_t unfilled[64] = {};  // no file holds them
};

// A terrain type of the game object's terrain map; never compiled.
class TerrainMapTypeInfo : public GBaseInfo {};

// The game object's terrain map: its own fourteen terrain types.
class TerrainMapInfo : public GBaseInfo {
 public:
  static constexpr int32_t kTypeCount = 14;
  GBaseInfo* GetTable(int32_t* count) override {
    *count = kTypeCount;
    return types;
  }
  TerrainMapTypeInfo types[kTypeCount];
};

// The static tables, in record order.
inline constexpr int32_t kFlowersInfoCount = 2;
GFlowersInfo* FlowersInfoTable();
inline constexpr int32_t kAnimatedStaticInfoCount = 16;
GAnimatedStaticInfo* AnimatedStaticInfoTable();
inline constexpr int32_t kMobileStaticInfoCount = 61;
GMobileStaticInfo* MobileStaticInfoTable();
inline constexpr int32_t kScaffoldInfoCount = 1;
GScaffoldInfo* ScaffoldInfoTable();
inline constexpr int32_t kPotInfoCount = 19;
GPotInfo* PotInfoTable();
inline constexpr int32_t kArrowInfoCount = 1;
GArrowInfo* ArrowInfoTable();
inline constexpr int32_t kBallInfoCount = 1;
GBallInfo* BallInfoTable();
inline constexpr int32_t kPBallInfoCount = 1;
GPBallInfo* PBallInfoTable();
inline constexpr int32_t kPFootballInfoCount = 1;
GPFootballInfo* PFootballInfoTable();
inline constexpr int32_t kPFootballPositionInfoCount = 10;
GPFootballPositionInfo* PFootballPositionInfoTable();
inline constexpr int32_t kFootballPositionInfoCount = 10;
GFootballPositionInfo* FootballPositionInfoTable();
inline constexpr int32_t kPlaytimeInfoCount = 5;
GPlaytimeInfo* PlaytimeInfoTable();
inline constexpr int32_t kDanceInfoCount = 25;
GDanceInfo* DanceInfoTable();
inline constexpr int32_t kFieldInfoCount = 2;
GFieldInfo* FieldInfoTable();
inline constexpr int32_t kFieldTypeInfoCount = 6;
GFieldTypeInfo* FieldTypeInfoTable();
inline constexpr int32_t kFishFarmInfoCount = 1;
GFishFarmInfo* FishFarmInfoTable();
inline constexpr int32_t kTreeInfoCount = 23;
GTreeInfo* TreeInfoTable();
inline constexpr int32_t kBigForestInfoCount = 4;
GBigForestInfo* BigForestInfoTable();
inline constexpr int32_t kScriptHighlightInfoCount = 4;
GScriptHighlightInfo* ScriptHighlightInfoTable();
inline constexpr int32_t kMapShieldInfoCount = 2;
GMapShieldInfo* MapShieldInfoTable();
inline constexpr int32_t kFurnitureInfoCount = 31;
GFurnitureInfo* FurnitureInfoTable();
inline constexpr int32_t kLeashSelectorInfoCount = 1;
GLeashSelectorInfo* LeashSelectorInfoTable();
inline constexpr int32_t kAnimalInfoCount = 31;
GAnimalInfo* AnimalInfoTable();
inline constexpr int32_t kAnimalStateTableInfoCount = 53;
GAnimalStateTableInfo* AnimalStateTableInfoTable();
inline constexpr int32_t kSpeedThresholdCount = 10;
GSpeedThreshold* SpeedThresholdTable();
inline constexpr int32_t kTerrainMaterialInfoCount = 43;
GTerrainMaterialInfo* TerrainMaterialInfoTable();
inline constexpr int32_t kWeatherInfoCount = 7;
GWeatherInfo* WeatherInfoTable();
inline constexpr int32_t kClimateInfoCount = 7;
GClimateInfo* ClimateInfoTable();
inline constexpr int32_t kSpookyVoiceInfoCount = 5;
GSpookyVoiceInfo* SpookyVoiceInfoTable();
inline constexpr int32_t kHelpSpiritInfoCount = 3;
HelpSpiritInfo* HelpSpiritInfoTable();
inline constexpr int32_t kHelpSystemInfoCount = 1;
HelpSystemInfo* HelpSystemInfoTable();
inline constexpr int32_t kHelpSpritesGuidanceCount = 22;
GHelpSpritesGuidance* HelpSpritesGuidanceTable();
inline constexpr int32_t kToolTipsInfoCount = 170;
GToolTipsInfo* ToolTipsInfoTable();
inline constexpr int32_t kSoundInfoCount = 1;
GSoundInfo* SoundInfoTable();
inline constexpr int32_t kPlayerInfoCount = 1;
GPlayerInfo* PlayerInfoTable();
