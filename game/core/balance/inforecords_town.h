// Town, villager and temple records.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

class GTownInfo : public GContainerInfo {
  VELDMARK_INFO_LEVEL(GContainerInfo, 376)
  GBaseInfo* GetTable(int32_t* count) override;
  void GetColour(uint8_t rgba[4]) override;
  // The town kind's values (our sources' layout).
  float StartingNeutralBelief() const { return own.F32(32); }
  int32_t PopulationWithoutHomes() const { return own.I32(48); }
  float Radius() const { return own.F32(64); }
  // The influence for a map mode (0: the default; 1..3 the modes).
  float Influence(int32_t mapMode) const {
    return own.F32(68 + 4 * static_cast<uint32_t>(mapMode >= 0 && mapMode <= 3 ? mapMode : 0));
  }
  float ServiceRadius() const { return own.F32(84); }
  float ForestSearchRadius() const { return own.F32(88); }
  int32_t OverlapPeriod() const { return own.I32(92); }
  int32_t ArtifactPeriod() const { return own.I32(96); }
  float FirstImpressionBonus() const { return own.F32(100); }
  float RecoveryStep() const { return own.F32(104); }
  int32_t StampTurns() const { return own.I32(108); }
  float StrollRadius() const { return own.F32(112); }
  int32_t SmallTownLimit() const { return own.I32(116); }
  float BeliefOffset() const { return own.F32(120); }
  // The villagers' belief speed multiplier at a difficulty level 0..5 (1
  // above), and in a networked game.
  float SpeedAtDifficulty(int32_t level) const {
    return level >= 0 && level <= 5 ? own.F32(124 + 4 * static_cast<uint32_t>(level)) : 1.0f;
  }
  float SpeedInMultiplayer() const { return own.F32(148); }
  // The turns between the town's steps of its buildings, and the turns an
  // alarm lasts.
  int32_t BuildingPeriod() const { return own.I32(152); }
  int32_t AlarmTime() const { return own.I32(156); }
  // The desires' tuning: food per consumer and the wood level (per
  // villager), the unhappiness report's scale and threshold, the buildings
  // one wood level serves, the relaxation's night-fade width, the hour
  // offset of waking and the scale of the alignment push.
  float FoodPerConsumer() const { return own.F32(52); }
  float WoodLevel() const { return own.F32(56); }
  float UnhappinessScale() const { return own.F32(160); }
  float UnhappinessThreshold() const { return own.F32(164); }
  int32_t BuildingsPerStep() const { return own.I32(168); }
  float RelaxationWidth() const { return own.F32(172); }
  float WakingLevel() const { return own.F32(176); }
  float AlignmentScale() const { return own.F32(180); }
  // How far the town's children may outnumber its places for them (and its
  // adults theirs, four times as far) while a breeder still works.
  int32_t BreedingLimit() const { return own.I32(184); }
  // What a gift of food or wood to the town's store (and a withdrawal from
  // it) is worth on the alignment, per unit of the town's desire it meets
  // (or raises).
  float GiftGiving() const { return own.F32(188); }
  float GiftTaking() const { return own.F32(192); }
};

// One desire's tuning (record i belongs to town desire i).
class GTownDesireInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(128)
  GBaseInfo* GetTable(int32_t* count) override;
  // The desire flag shows while the smoothed value is at least this.
  float FlagShowLevel() const { return own.F32(4); }
  // A total at or above it counts as met.
  float SatisfiedLevel() const { return own.F32(8); }
  int32_t FlagKind() const { return own.I32(16); }
  int32_t FlagMesh() const { return own.I32(28); }
  // The flag's place round the town; -1: the desire has no flag.
  int32_t FlagPlace() const { return own.I32(32); }
  float FlagScale() const { return own.F32(36); }
  float BeliefFactor() const { return own.F32(40); }
  // A town's patience with the desire after a gain, the share of the excess
  // past it the owner loses a turn, and how much it wears down a turn.
  float StartingPatience() const { return own.F32(44); }
  float BeliefLossFactor() const { return own.F32(48); }
  float PatienceDecay() const { return own.F32(52); }
  float BeliefDecay() const { return own.F32(56); }
  // A total above it counts as neglected; the push's weight; the turns of
  // neglect until the push is full.
  float NeglectLevel() const { return own.F32(60); }
  float NeglectFactor() const { return own.F32(64); }
  int32_t NeglectTurns() const { return own.I32(68); }
  // The value's multiplier for a tribe 0..8 (1 for any other).
  float TribeFactor(int32_t tribe) const {
    return tribe >= 0 && tribe < 9 ? own.F32(72 + 4 * static_cast<uint32_t>(tribe)) : 1.0f;
  }
  // The flag's help text id, its parameter and three further help ids.
  int32_t HelpValue(int32_t i) const { return i >= 0 && i < 5 ? own.I32(108 + 4 * static_cast<uint32_t>(i)) : 0; }
  // Of the further values, the help event the flag raises when seen and its rule.
  int32_t FlagInViewHelpEvent() const { return HelpValue(2); }
  int32_t FlagInViewHelpRule() const { return HelpValue(3); }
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
  // The population from which a town without one wants this kind (-1:
  // never asked for by the civic desire).
  int32_t WantedAtPopulation() const { return own.I32(96); }
  int32_t MaxAdults() const { return own.I32(64); }
  int32_t MaxChildren() const { return own.I32(88); }
  // Life an empty abode loses each time its neglect fills; the life at or
  // below which it counts as damaged; the share of its adult places that is
  // full enough; the script highlight's id and list (0: none); the weights
  // of its repair priority and its worth.
  float DecayDamage() const { return own.F32(100); }
  float DamagedThreshold() const { return own.F32(104); }
  float AdultQuota() const { return own.F32(108); }
  int32_t HighlightId() const { return own.I32(112); }
  int32_t HighlightList() const { return own.I32(116); }
  float RepairWeight() const { return own.F32(120); }
  float WorthWeight() const { return own.F32(124); }
  // The town's need for one more of the kind before its kind's own rule,
  // and the smallest town level it is built at (0: never chosen for a place).
  float BaseNeed() const { return own.F32(128); }
  int32_t MinLevel() const { return own.I32(132); }
  // The help event a building of the kind raises once in view and the rule
  // that lets it (0: none).
  int32_t InViewHelpEvent() const { return own.I32(136); }
  int32_t InViewHelpRule() const { return own.I32(140); }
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
  // The kind's values (our sources' layout of the block). Tribe -1: a kind
  // of no tribe; sex 1 female; job 0..6.
  int32_t Tribe() const { return own.I32(0); }
  int32_t Sex() const { return own.I32(4); }
  int32_t Job() const { return own.I32(8); }
  int32_t AdultAge() const { return own.I32(108); }
  int32_t OldAge() const { return own.I32(112); }
  int32_t OldestAge() const { return own.I32(116); }
  int32_t MaxFoodCarried() const { return own.I32(120); }
  int32_t MaxWoodCarried() const { return own.I32(124); }
  int32_t WoodLoadToShow() const { return own.I32(128); }
  int32_t FoodLoadToShow() const { return own.I32(132); }
  int32_t TradeAmount() const { return own.I32(136); }
  int32_t TradeAmount2() const { return own.I32(140); }
  int32_t CorpseTurns() const { return own.I32(144); }
  int32_t CorpseTurnsWithGraveyard() const { return own.I32(148); }
  float HungerRate() const { return own.F32(152); }
  float HungerThreshold() const { return own.F32(156); }
  float StarvingThreshold() const { return own.F32(160); }
  float StarveDamage() const { return own.F32(164); }
  int32_t HungerInterval() const { return own.I32(168); }
  float RestLifeThreshold() const { return own.F32(172); }
  float InjuryChance() const { return own.F32(176); }
  int32_t RecoverTimer() const { return own.I32(180); }
  float MissionaryStrength() const { return own.F32(184); }
  float WorshipFactor() const { return own.F32(188); }
  // The speed table by speed class 0..4 (tired, alarmed, walk, run, weak);
  // a class outside it reads class 2.
  static constexpr int32_t kSpeedClasses = 5;
  int32_t Speed(int32_t speedClass) const {
    const int32_t c = speedClass >= 0 && speedClass < kSpeedClasses ? speedClass : 2;
    return own.I32(192 + 4 * static_cast<uint32_t>(c));
  }
  float WeakLifeLimit() const { return own.F32(212); }
  float TiredLifeLimit() const { return own.F32(216); }
  float TownSpeedBase() const { return own.F32(220); }
  float TownSpeedDivisor() const { return own.F32(224); }
  float WoodSlowdown() const { return own.F32(228); }
  float FoodSlowdown() const { return own.F32(232); }
  float RestSpeedFactor() const { return own.F32(236); }
  int32_t PauseRange() const { return own.I32(240); }
  int32_t StrollPause() const { return own.I32(244); }
  int32_t StrollTime() const { return own.I32(248); }
  float ShowLifeLimit() const { return own.F32(252); }
  float MealSize() const { return own.F32(256); }
  // The food level a whole meal gives, the tiredness past which a villager
  // counts as needy, and the work one building action does.
  float MealValue() const { return own.F32(368); }
  float NeedsThreshold() const { return own.F32(372); }
  int32_t BuildRate() const { return own.I32(376); }
  // Home life: rest restores up to the full life and ends at the rested
  // life, a step of the period giving the gain; breeding between two ages
  // (the lower included) with a chance to conceive and a pair's pause; a
  // working disciple's hunger level; whether the kind stays itself when
  // grown; a dance gathering's wait.
  float FullLife() const { return own.F32(380); }
  float RestedLife() const { return own.F32(384); }
  int32_t RestPeriod() const { return own.I32(388); }
  float RestLifeGain() const { return own.F32(392); }
  int32_t BreedingAgeMin() const { return own.I32(396); }
  int32_t BreedingAgeMax() const { return own.I32(400); }
  float ConceptionChance() const { return own.F32(404); }
  int32_t BreedingPause() const { return own.I32(408); }
  float DiscipleHungerThreshold() const { return own.F32(412); }
  int32_t KeepsKindWhenGrown() const { return own.I32(416); }
  int32_t GroupWaitTime() const { return own.I32(420); }
  // The housewife's cooking and her wait between tries at an empty store;
  // a pregnancy's turns (the living's gestation) and the percent chance a
  // baby takes a random job of its tribe (a living's word of our layout).
  int32_t CookTime() const { return own.I32(424); }
  int32_t ForageWait() const { return own.I32(428); }
  int32_t GestationTime() const { return GLivingInfo::own.I32(80); }
  int32_t RandomJobChance() const { return GLivingInfo::own.I32(180); }
  int32_t ChildMesh() const { return own.I32(260); }
  int32_t ChildAnimation(int32_t which) const { return own.I32(which == 0 ? 264 : 268); }
  // A child's display scale for a year of age; the years past the table
  // read its last entry.
  static constexpr int32_t kScaleYears = 24;
  float ScaleByAge(int32_t year) const {
    const int32_t y = year < 0 ? 0 : year >= kScaleYears ? kScaleYears - 1 : year;
    return own.F32(272 + 4 * static_cast<uint32_t>(y));
  }
};

class GSpecialVillagerInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(76)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t unfilled = 0;  // no file holds it
};

class GVillagerStateTableInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(260)
  GBaseInfo* GetTable(int32_t* count) override;
  // Word n of a state's row (n counts the record's four header words, as
  // the villagers' rules name them) is the block's bytes (n - 4) x 4.
  int32_t Word(int32_t n) const { return n >= 4 && n < 69 ? own.I32(4 * static_cast<uint32_t>(n - 4)) : 0; }
  float FloatWord(int32_t n) const { return n >= 4 && n < 69 ? own.F32(4 * static_cast<uint32_t>(n - 4)) : 0.0f; }
  bool Flag(int32_t n) const { return Word(n) != 0; }
  int32_t DefaultAnimation() const { return Word(4); }
  // The town activity 0..16 the state serves (-1 none) and its amount.
  int32_t Activity() const { return Word(5); }
  float ActivityAmount() const { return FloatWord(6); }
  bool Dominant() const { return Flag(7); }
  int32_t ReturnTo() const { return Word(12); }
  int32_t SpeedClass() const { return Word(13); }
  // The state's name (at most 31 characters).
  const char* StateName() const { return own.Text(40); }
  float LifeDrain() const { return FloatWord(66); }
  int32_t HelpText() const { return Word(68); }
};

class GCitadelInfo : public GContainerInfo {
  VELDMARK_INFO_LEVEL(GContainerInfo, 64)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GCitadelHeartInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 36)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetBuildingType() override { return 2052; }
  // The temple's influence radius added per unit of the heart's scale, and
  // the animals the heart keeps at full alignment.
  float InfluenceFactor() const { return own.F32(4); }
  int32_t AnimalCount() const { return own.I32(12); }
};

class GCreaturePenInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 16)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GWorshipSiteInfo : public GCitadelPartInfo {
  VELDMARK_INFO_LEVEL(GCitadelPartInfo, 44)
  GBaseInfo* GetTable(int32_t* count) override;
  // The worshippers the dance takes at once, the prayer one worshipper makes
  // in a turn, the reserve's size (base and per worshipper), the prayer the
  // influence and live seeds leave untouched, the artifacts' growth factor,
  // the totem's mesh and the life a worshipper loses each turn.
  int32_t GroupCapacity() const { return own.I32(0); }
  float PrayerPerWorshipper() const { return own.F32(4); }
  float ReserveBase() const { return own.F32(20); }
  float ReservePerWorshipper() const { return own.F32(24); }
  float PrayerHeldBack() const { return own.F32(28); }
  float ArtifactGrowth() const { return own.F32(32); }
  int32_t TotemMesh() const { return own.I32(36); }
  float LifeDrain() const { return own.F32(40); }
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
  // The value at which the indicator stands full height and size; at or
  // below the minimum it is not drawn; its height (world units) when full.
  float FullValue() const { return own.F32(8); }
  float MinimumValue() const { return own.F32(12); }
  float HeightFactor() const { return own.F32(16); }
};

class GTotemStatueInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GBeliefInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(24)
  GBaseInfo* GetTable(int32_t* count) override;
  // A new leader's belief is multiplied by the first when it takes a town;
  // the old owner's other towns' belief in it by the second.
  float TakeoverFactor() const { return own.F32(12); }
  float OldOwnerFactor() const { return own.F32(16); }
  // A town desire's patience wears down only while above the floor; the
  // local player is warned of a rival within the margin of its own belief.
  float PatienceFloor() const { return own.F32(8); }
  float ThreatMargin() const { return own.F32(20); }
};

class GInfluenceInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(12)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GAlignmentInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(56)
  GBaseInfo* GetTable(int32_t* count) override;
  // The weight of an object type (0..13).
  float TypeWeight(int32_t type) const {
    return type >= 0 && type < 14 ? own.F32(static_cast<uint32_t>(4 * type)) : 0.0f;
  }
};

// The static tables, in record order.
inline constexpr int32_t kTownInfoCount = 1;
GTownInfo* TownInfoTable();
inline constexpr int32_t kTownDesireInfoCount = 17;
GTownDesireInfo* TownDesireInfoTable();
// The seventeen town desires' fixed names ("Food" .. "Sleep"), a constant of
// the program (set-up lines and debug text name desires by them); null
// outside 0..16.
const char* TownDesireName(int32_t index);
// The desire of a name compared without regard to case; -1 for none.
int32_t FindTownDesireByName(const char* name);
inline constexpr int32_t kAbodeInfoCount = 149;
// The abode records come sixteen to a tribe, in the tribes' order; the
// records past the tribes' (the ruins, the pitch) belong to none.
inline constexpr int32_t kAbodeRecordsPerTribe = 16;
// The football pitch's record, appended past the tribes' and the ruins'.
inline constexpr int32_t kAbodeRecordFootball = 147;
GAbodeInfo* AbodeInfoTable();
// The index of an abode record among the tribes' (tribe x 16 + its place
// in the tribe's sixteen); -1 for a record past them (the ruins, the pitch,
// the windmill) or outside the table: no tribe's kind of building, so it
// takes no tribe's place whatever its index.
int32_t TribalAbodeIndex(const GAbodeInfo* record);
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
