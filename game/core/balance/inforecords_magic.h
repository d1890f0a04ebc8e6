// Magic and spell records.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

class GMagicHealInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 8)
  float HealRadius() const { return own.F32(0); }
  int32_t MostTargets() const { return own.I32(4); }
};

class GMagicTeleportInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 4)
};

class GMagicForestInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 20)
  // The trees a cast keeps by default, the grow and shrink rates its
  // forest's trees take each turn, and the planted trees' scale.
  int32_t DefaultTreeCount() const { return own.I32(0); }
  int32_t GrowRate() const { return own.I32(8); }
  int32_t ShrinkRate() const { return own.I32(12); }
  float TreeScale() const { return own.F32(16); }
};

class GMagicResourceInfo : public GMagicObjectInfo {
  VELDMARK_INFO_LEVEL(GMagicObjectInfo, 20)
  // 0 food, else wood; the units of the first portion and of each later
  // one; the power a unit costs; 1: the food is scattered with the flag.
  int32_t WoodFlag() const { return own.I32(0); }
  int32_t FirstAmount() const { return own.I32(4); }
  int32_t LaterAmount() const { return own.I32(8); }
  int32_t PowerPerUnit() const { return own.I32(12); }
  int32_t ScatterFlag() const { return own.I32(16); }
};

class GMagicStormAndTornadoInfo : public GMagicRadiusSpellInfo {
  VELDMARK_INFO_LEVEL(GMagicRadiusSpellInfo, 8)
  // The value the storm's cloud writes into its weather (the record's fifth word).
  float WeatherValue() const { return own.F32(4); }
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
  // The received-spell slot (0..15) the spell fills in the target creature.
  int32_t ReceivedSlot() const { return own.I32(0); }
  float TakeEffectTime() const { return own.F32(52); }
  float WearOffTime() const { return own.F32(56); }
  float AimCone() const { return own.F32(64); }
};

// A miracle's effect row: the effect values, then the miracle's name, the
// durations and power of its spell, its reactions, the creature's desires it
// raises, the caster's boost categories that apply and its help texts.
class GMagicEffectInfo : public GEffectInfo {
  VELDMARK_INFO_LEVEL(GEffectInfo, 232)
  GBaseInfo* GetTable(int32_t* count) override;
  static constexpr int32_t kBoostCategories = 9;
  const char* GetName() override { return own.Text(0); }
  float SeedDuration() const { return own.F32(52); }
  float CreatureDuration() const { return own.F32(56); }
  float ScriptDuration() const { return own.F32(60); }
  float InitialPower() const { return own.F32(64); }
  float Cost() const { return own.F32(68); }
  float PowerPerAction() const { return own.F32(72); }
  float PowerShareRate() const { return own.F32(76); }
  float DrainFactor() const { return own.F32(80); }
  int32_t DividesByBoost() const { return own.I32(84); }
  int32_t ReactsOnStart() const { return own.I32(88); }
  int32_t ReactsOnTarget() const { return own.I32(92); }
  int32_t ReactionKind() const { return own.I32(96); }
  int32_t CreatureDesire(int which) const { return own.I32(which == 0 ? 100 : 104); }
  int32_t CreatureOpinion() const { return own.I32(108); }
  float ReactionStrength() const { return own.F32(144); }
  float ComputerValue() const { return own.F32(148); }
  // 0 outside 0..8.
  int32_t BoostMark(int32_t category) const {
    return category >= 0 && category < kBoostCategories ? own.I32(152 + 4 * static_cast<uint32_t>(category)) : 0;
  }
  int32_t CastsAtPointed() const { return own.I32(188); }
  int32_t CastsAtSelf() const { return own.I32(192); }
  int32_t SpellHelpText() const { return own.I32(196); }
  int32_t SpellHelpParam() const { return own.I32(200); }
  int32_t CantLearnHelpText() const { return own.I32(204); }
  int32_t NearlyLearntHelpText() const { return own.I32(208); }
  // The help event a spell of this kind raises when seen, and its rule (0: none).
  int32_t InViewHelpEvent() const { return own.I32(212); }
  int32_t InViewHelpRule() const { return own.I32(216); }
  int32_t ToolTip() const { return own.I32(220); }
  float ComputerTownValue() const { return own.F32(224); }
  float ComputerDuration() const { return own.F32(228); }
  // The product of the player's boost factors over the marked categories,
  // clamped to [0.5, 100] (1 without a player). GAME STATE.
  float GetBoostFactor(GPlayer* player) const;
  // The first marked category whose player factor exceeds 1; -1 when none
  // or without a player.
  int32_t GetBoostCategory(GPlayer* player) const;
};

class GSpellSeedInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 144)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(64); }
  // The row's two gestures (0 none): the first opens the icon selection its
  // family shares, the second is the spell's own.
  int32_t Gesture(bool second) const { return own.I32(second ? 4 : 0); }
  // The seed's spell stays where it was cast (0: it follows the hand).
  int32_t KeepsSpellInPlace() const { return own.I32(16); }
  // The seed may be cast at an object.
  int32_t AimsAtObjects() const { return own.I32(24); }
  int32_t MainMagicType() const { return own.I32(36); }
  // Slot 0..2.
  int32_t PowerUpMagicType(int slot) const { return own.I32(40 + 4 * static_cast<uint32_t>(slot)); }
  int32_t PowerUpValue(int slot) const { return own.I32(52 + 4 * static_cast<uint32_t>(slot)); }
};

// The spell system's one record: the gestures that mean something to the
// hand (0 none) and their time limits, and the seeds' ready delay.
class GSpellSystemInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(60)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t IconGesture(int i) const { return own.I32(4 * static_cast<uint32_t>(i)); }  // 0, 1
  int32_t PlayerSpellGesture() const { return own.I32(8); }
  int32_t CreatureCommandGesture() const { return own.I32(12); }
  float ReadyDelay() const { return own.F32(20); }
  int32_t CreatureFightGesture() const { return own.I32(28); }
  int32_t LeashGesture(int mode) const {  // modes 1..3
    return own.I32(mode == 1 ? 32 : 32 + 4 * static_cast<uint32_t>(mode));
  }
  float IconTimeLimit() const { return own.F32(48); }
  float CommandTimeLimit() const { return own.F32(52); }
};

class GVortexInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(48)
  GBaseInfo* GetTable(int32_t* count) override;
};

// A fireball's row: the initial temperature per unit of effect scale, the
// temperature below which it counts as put out, and the share a spell seed's
// charge gains when it takes the fireball.
class GMagicFireBallInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 12)
  GBaseInfo* GetTable(int32_t* count) override;
  float TemperatureFactor() const { return own.F32(0); }
  float ColdTemperature() const { return own.F32(4); }
  float MergeBonus() const { return own.F32(8); }
};

class GSpotVisualInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(68)
  GBaseInfo* GetTable(int32_t* count) override;
};

// One reaction kind: its name, priority (the low byte is a living's interest),
// the two response bases (turns a living keeps at it, turns before it takes
// the kind up again), the near distance and range, the radius within which
// living things are told of it, the falloff with distance and the minimum
// distance of the animal filter (world units), the pause while held, the
// small start and the default priority.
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
  // Whether the hand holding the subject pauses the kind's reactions, whether
  // a reaction of the kind starts with a radius of 1, and the kind's
  // priority where it has no rule of its own.
  int32_t PauseWhileHeld() const { return own.I32(64); }
  int32_t StartsSmall() const { return own.I32(68); }
  float DefaultPriority() const { return own.F32(72); }
  // What a town's weight of the kind recovers a turn.
  float RecoveryRate() const { return own.F32(76); }
};

class GRewardInfo : public GMobileObjectInfo {
  VELDMARK_INFO_LEVEL(GMobileObjectInfo, 28)
  GBaseInfo* GetTable(int32_t* count) override;
  // A chest's content: its food and wood are the object block's food and
  // wood words; then the seed kind (-1 none), the gesture shown when there
  // is no seed kind (a magic type, 0 none), the help number, belief for its
  // town, a mobile-static row (-1 none) and the scaffold flag.
  float FoodValue() const { return static_cast<float>(FoodCost()); }
  int32_t WoodValue() const { return WoodCost(); }
  int32_t SeedKind() const { return own.I32(0); }
  int32_t GestureType() const { return own.I32(8); }
  int32_t HelpNumber() const { return own.I32(12); }
  float Belief() const { return own.F32(16); }
  int32_t ObjectRow() const { return own.I32(20); }
  bool GivesScaffold() const { return own.I32(24) != 0; }
};

// A row of a progress table: a miracle and the land numbers (0..5) it may be
// given on.
class GRewardProgress : public GBaseInfo {
  VELDMARK_INFO_ROOT(28)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t MagicType() const { return own.I32(0); }
  bool AllowedOnLand(int32_t land) const { return land >= 0 && land < 6 && own.I32(4 + 4 * land) != 0; }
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
