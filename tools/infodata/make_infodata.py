#!/usr/bin/env python3
"""Writes the default world's balance-table sources (data/scripts/Info*.txt).

Every section is described once below: its record blocks as lists of fields,
the file it goes to, and its entry names. Values are made up here: each comes
from the field's kind and a hash of the entry and field names, so the output
is the same on every run. Lines end in CR LF, as the table reader expects.

Field notation inside a block:
  "Name"            32-bit integer
  "Name/f"          32-bit float
  "Name:N"          text of N bytes (N > 4)
  "Name/h"          16-bit integer
  "Name@ENUM_X"     a name of an entry of the enumeration ENUM_X
"""

import os
import sys
import zlib

TRIBES = ["CELTIC", "AFRICAN", "AZTEC", "JAPANESE", "INDIAN", "EGYPTIAN", "GREEK", "NORSE", "TIBETAN"]

MAGIC_TYPES = [
    "NONE", "FIREBALL", "LIGHTNING", "SOLO_BOLT", "WATER_SPRAY", "HAND_GLOW", "STONE_THROW",
    "MEGA_BLAST", "BLESSING", "CURSE", "HEAL_ONE", "HEAL_MANY", "TELEPORT", "GROW_FOREST",
    "FOOD", "FOOD_PLENTY", "STORM", "TORNADO", "HAIL", "SHIELD", "SHIELD_STRONG", "WOOD",
    "WATER", "RAIN", "FLOCK_BIRDS", "FLOCK_BEASTS", "CREATURE_STRENGTH", "CREATURE_SPEED",
    "CREATURE_SIZE_UP", "CREATURE_SIZE_DOWN", "CREATURE_HEAL", "CREATURE_SLEEP",
    "CREATURE_FEAR", "CREATURE_COURAGE", "CREATURE_FIRE", "CREATURE_FROST", "CREATURE_WIND",
    "CREATURE_SING", "CREATURE_DANCE", "CREATURE_LEARN", "CREATURE_FORGET", "CREATURE_GLOW",
]
assert len(MAGIC_TYPES) == 42

SEASONS = ["SPRING", "SUMMER", "AUTUMN", "WINTER"]
SEXES = ["MALE", "FEMALE"]

ENUMS = [
    ("ENUM_TRIBE", TRIBES),
    ("ENUM_MAGIC_TYPE", ["MAGIC_TYPE_" + m for m in MAGIC_TYPES]),
    ("ENUM_SEASON", SEASONS),
    ("ENUM_SEX", SEXES),
]

# ---------------------------------------------------------------- blocks

def ints(prefix, n):
    return [f"{prefix}{i + 1}" for i in range(n)]

BLOCKS = {
    "Object": ["ObjectType", "Flags", "Name:88", "HelpTextId", "Life", "MaxLife/f", "Scale/f",
               "MinScale/f", "MaxScale/f", "Weight/f", "Radius/f", "Height/f", "FootprintX",
               "FootprintZ", "WoodCost", "FoodCost", "ManaCost/f", "ThrowSpeed/f", "Bounce/f",
               "Friction/f", "SoundId", "AnimationId", "ShadowSize/f", "IconId", "BurnTime",
               "BurnChance/f", "DamageTaken/f", "CanBePickedUp", "CanBeThrown", "CanBurn",
               "CanFloat", "AlignmentOnTouch/f", "BeliefOnTouch/f", "DecayTime", "RespawnTime",
               "LightRadius/f", "Spare1", "Spare2", "Spare3"],
    "MultiMapFixed": ["CellsWide", "CellsDeep", "BuildTime", "RepairRate/f", "MaxDamage/f",
                      "WoodToBuild", "CollapseTime", "BlocksPath"],
    "SingleMapFixed": ["MeshIndex"],
    "Mobile": ["MoveFlags"],
    "MobileWallHug": ["WallHugDistance/f", "TurnRate", "AvoidRadius/f", "StepHeight/f",
                      "LookAhead/f", "StuckTime", "RetryCount"],
    "Living": ["WalkSpeed/f", "RunSpeed/f", "SwimSpeed/f", "MaxHealth/f", "HealthRegen/f",
               "MaxAge", "AdultAge", "FoodPerDay/f", "SleepHours/f", "WakeHour/f", "SightRange/f",
               "HearingRange/f", "Strength/f", "Defence/f", "AttackDamage/f", "AttackRange/f",
               "AttackTime", "FleeDistance/f", "PanicTime", "ReproduceChance/f", "GestationTime",
               "ThrowDamageFactor/f", "DrownTime", "BurnDamage/f", "FallDamage/f", "WaterFear/f",
               "FireFear/f", "DarkFear/f", "GroupRadius/f", "FollowDistance/f", "IdleTime",
               "WanderRadius/f", "CorpseTime", "MeatValue/f", "WorshipValue/f", "HappinessBase/f",
               "BodyMesh", "HeadMesh", "AnimSet", "SoundSet", "ShadowMesh", "ReactRange/f",
               "ReactTime", "DeathSound", "BirthSound", "Spare1", "Spare2", "Spare3", "Spare4",
               "Spare5", "Spare6", "Spare7", "Spare8"],
    "MobileObject": ["ObjectFlags", "MeshIndex", "Lifetime", "PickUpSound"],
    "Feature": ["MeshIndex"],
    "CitadelPart": ["PartKind", "MeshIndex", "Size/f", "GlowMesh", "BuildOrder"],
    "Container": ["MaxMembers"],
    "Effect": ["EffectKind", "Duration", "Radius/f", "Strength/f", "ParticleSet", "SoundId",
               "FadeIn", "FadeOut", "Colour"],
    "Magic": ["MagicType@ENUM_MAGIC_TYPE", "CastCost/f", "PerSecondCost/f", "Duration",
              "ChargeTime", "Range/f", "SpellSeedIndex", "PowerUpValue/f", "PowerUpSlot",
              "TargetFlags", "Alignment/f", "Impressiveness/f", "CooldownTurns", "GestureId",
              "IconId", "SoundId", "ParticleSet", "CreatureLearnable"],
    "MagicObject": [],
    "MagicRadiusSpell": ["Radius/f", "GrowTime", "ShrinkTime"],
}

# Own blocks of the record classes (class: fields); widths are checked below.
OWN = {
    "GMagicHealInfo": ["HealPerSecond/f", "MaxHealed"],
    "GMagicTeleportInfo": ["MaxDistance/f"],
    "GMagicForestInfo": ["TreesPerCast", "TreeSpacing/f", "GrowTime", "MaxTrees", "TreeKind"],
    "GMagicResourceInfo": ["Amount/f", "ResourceKind", "DropHeight/f", "PileCount", "MeshIndex"],
    "GMagicStormAndTornadoInfo": ["WindStrength/f", "LiftForce/f"],
    "GMagicShieldInfo": ["Strength/f", "DecayRate/f", "ReflectChance/f", "MeshIndex"],
    "GMagicWaterInfo": [],
    "GMagicFlockFlyingInfo": ["FlockSize", "FlightHeight/f", "Speed/f"],
    "GMagicFlockGroundInfo": ["FlockSize", "Speed/f", "Spread/f", "AnimalKind"],
    "GMagicCreatureSpellInfo": ["CreatureCost/f", "LearnTime", "MinSize/f", "MaxSize/f",
                                "EffectScale/f", "RepeatTime", "GestureId", "FearCaused/f",
                                "AweCaused/f", "Spare1", "Spare2", "Spare3", "Spare4", "Spare5",
                                "Spare6", "Spare7", "Spare8"],
    "GMagicEffectInfo": ["Damage/f", "DamageRadius/f", "Force/f", "FireChance/f", "HealAmount/f",
                         "BeliefGain/f", "FearGain/f", "ManaReturn/f", "Name:64"] + ints("Param", 34),
    "GSpellSeedInfo": ["Kind", "Charges", "ChargeTime", "Cost/f", "HoldTime", "ThrowRange/f",
                       "GlowColour", "Flags", "Spare", "MainMagic@ENUM_MAGIC_TYPE",
                       "PowerUpMagic1@ENUM_MAGIC_TYPE", "PowerUpMagic2@ENUM_MAGIC_TYPE",
                       "PowerUpMagic3@ENUM_MAGIC_TYPE", "PowerUpValue1/f", "PowerUpValue2/f",
                       "PowerUpValue3/f", "SeedMesh"] + ints("Param", 19),
    "GAnimalInfo": ["Diet", "HerdSize", "Tameness/f", "AnimalMesh", "FoodValue/f", "MilkValue/f",
                    "WoolValue/f", "GrazeRate/f", "BreedAge", "Aggression/f", "Timidity/f",
                    "FlyHeight/f", "CanFly", "CanSwim", "Nocturnal", "Name:64"] + ints("Param", 23),
    "CreatureInfo": ["CreatureMesh", "StartSize/f", "MaxSize/f", "GrowthRate/f", "StartStrength/f",
                     "StartSpeed/f", "LearnRate/f", "Name:64"] + ints("Param", 81),
    "DifferentCreatureInfo": ["Name:32", "StrengthFactor/f", "SpeedFactor/f", "GrowthFactor/f",
                              "LearnFactor/f", "HungerFactor/f", "SleepFactor/f", "Alignment/f",
                              "Aggression/f"] + ints("Param", 7),
    "CreatureDesireForType": ["Desire:32"] + ints("CycleTime", 9),
    "CreatureDevelopmentPhaseEntry": ["Phase:32"] + ints("Value", 21),
    "CreatureDevelopmentDurationEntry": ["Creature:32"] + ints("Turns", 6),
    "GCitadelInfo": ["RoomCount", "BeliefRange/f", "WorshipRadius/f", "HeartMesh", "Name:32"] + ints("Param", 4),
    "GCitadelHeartInfo": ["PulseRate/f", "Power/f", "DamageToDestroy/f", "Spare1", "Spare2",
                          "Spare3", "Spare4", "Spare5", "Spare6"],
    "GCreaturePenInfo": ["Capacity", "DoorMesh", "RestRate/f", "Spare"],
    "GWorshipSiteInfo": ["MaxWorshippers", "ManaPerWorshipper/f", "FoodUse/f", "ChantSound",
                         "DanceRadius/f", "Spare1", "Spare2", "Spare3", "Spare4", "Spare5", "Spare6"],
    "GSpellIconInfo": ["IconMesh", "HoverHeight/f", "SpinRate/f"],
    "GAbodeInfo": ["AbodeKind", "BuildSkill", "AbodeName:52", "AbodeMesh", "Capacity",
                   "FoodStore/f", "WoodStore/f", "BuildWood", "Comfort/f", "Attraction/f",
                   "ChildrenMax", "WorkersMax"] + ints("Param", 18),
    "GVillagerInfo": ["Tribe@ENUM_TRIBE", "Sex@ENUM_SEX", "Role", "StartAge", "Carry/f", "Skill/f",
                      "Piety/f", "BodyMesh", "HeadMesh", "WorkRate/f", "EatRate/f", "Name:64"]
                     + ints("Param", 81),
    "GSpecialVillagerInfo": ["Name:32", "VillagerKind", "Wander/f", "Gift", "Spare1", "Spare2",
                             "Spare3", "Spare4", "Spare5", "Spare6", "Spare7", "Spare8"],
    "GTreeInfo": ["TreeKind", "WoodAmount/f", "GrowTime", "MaxAge", "FruitKind", "FruitValue/f",
                  "Sway/f", "Season@ENUM_SEASON", "Burnable", "Spare1", "Spare2", "Spare3",
                  "Spare4", "Spare5", "LeafColour/h"],
    "GScriptHighlightInfo": ["GlowColour", "PulseRate/f", "Height/f"],
    "GMapShieldInfo": ["ShieldMesh"],
    "GBallInfo": ["Bounce/f", "Drag/f", "KickForce/f"] + ints("Param", 8),
    "GTownInfo": ["TownName:32", "StartBelief/f", "BeliefDecay/f", "GrowthRate/f", "MaxVillagers",
                  "HomelessLimit", "FoodPerVillager/f", "WoodPerVillager/f", "DesireRadius/f",
                  "CentreRadius/f"] + ints("Param", 77),
    "GJobInfo": ["JobName:24", "SpringRate", "SummerRate", "AutumnRate", "WinterRate", "Tool",
                 "WorkTime", "RestTime", "Priority", "MinAge"] + ints("Param", 3),
    "GFlowersInfo": ["BloomSeason@ENUM_SEASON"],
    "GAnimatedStaticInfo": ["AnimSpeed/f", "Loop"],
    "GScaffoldInfo": ["Levels", "LevelHeight/f", "WoodPerLevel", "Spare", "Sway/h"],
    "GMobileStaticInfo": ["StaticMesh", "Breakable", "Debris"],
    "GPotInfo": ["Holds", "Capacity/f", "FillRate/f", "SpillChance/f"] + ints("Param", 8),
    "GPrayerIconInfo": ["IconMesh"],
    "GPrayerSiteInfo": ["SiteMesh", "PrayerRadius/f"],
    "GShowNeedsInfo": ["NeedsMesh", "Height/f", "Scale/f", "ShowTime", "NeedKind"],
    "GTownDesireInfo": ["Desire:32"] + ints("Weight", 24),
    "GWorshipSiteUpgradeInfo": ["UpgradeCost"],
    "HelpSpiritInfo": ["SpiritKind"],
    "GArrowInfo": ["Speed/f", "Damage/f", "Range/f", "Gravity/f", "StickTime", "Spare1", "Spare2"],
    "GSpotVisualInfo": ["Name:32", "Duration", "Size/f", "Colour", "Fade/f", "Rise/f",
                        "Spin/f", "Texture", "Spare1", "Spare2"],
    "GFieldInfo": ["FieldMesh", "CropsPerHarvest", "GrowTime", "WorkersMax", "Fertility/f",
                   "Spare1", "Spare2", "Spare3", "Spare4", "Spare5", "Spare6"],
    "GFieldTypeInfo": ["CropMesh", "CropKind", "GrowTime", "Yield/f", "Season@ENUM_SEASON",
                       "Spare1", "Spare2", "Spare3", "Spare4", "Spare5", "Spare6", "Spare7", "Spare8"],
    "GFishFarmInfo": ["FishPerDay/f", "Capacity"],
    "GFootballPositionInfo": ["X/f", "Z/f", "Role", "Spare1", "Spare2"],
    "GPlaytimeInfo": ["StartHour/f", "EndHour/f", "Chance/f", "Game", "MinPlayers"],
    "GPlayerInfo": ["StartMana/f", "MaxMana/f", "ManaRegen/f", "HandSpeed/f", "HandReach/f",
                    "StartBelief/f"] + ints("Param", 10),
    "GSoundInfo": ["Name:16"] + ints("Volume", 11),
    "GBeliefInfo": ["BeliefPerMiracle/f", "BeliefPerGift/f", "BeliefDecay/f", "FearFactor/f",
                    "AweFactor/f", "Spare"],
    "GHelpSpritesGuidance": ["Name:40"] + ints("Step", 24),
    "GInfluenceInfo": ["Radius/f", "Falloff/f", "Minimum/f"],
    "HelpSystemInfo": ["DelayTurns", "RepeatTurns", "MaxPerMinute", "Spare"],
    "GAlignmentInfo": ["Name:24", "GoodLimit/f", "EvilLimit/f", "ShiftRate/f", "Spare1",
                       "Spare2", "Spare3", "Spare4", "Spare5"],
    "ReactionInfo": ["Name:32"] + ints("Param", 12),
    "CreatureActionInfo": ["Name:48"] + ints("Param", 52),
    "CreatureDesireActionEntry": ["Desire:32"] + ints("Action", 22),
    "CreatureDesireDependency": ["Desire:32"] + ints("Dependency", 32),
    "CreatureInitialDesireInfo": ["Desire:32"] + ints("Value", 100),
    "CreatureDesireSourceTable": ["Source:32"] + ints("Weight", 29),
    "CreatureInitialSourceInfo": ["Source:32"] + ints("Value", 9),
    "CreatureSourceBoundsInfo": ["Minimum/f", "Maximum/f", "Default/f"],
    "CreatureDesireAttributeEntry": ["Desire:24", "Attribute", "Weight/f", "Flags", "Spare"],
    "CreatureActionKnownAboutEntry": ["Action:32"] + ints("Known", 14),
    "CreatureMagicActionKnownAboutEntry": ["Magic@ENUM_MAGIC_TYPE", "StartKnown"],
    "CreatureMimicInfo": ["Action:48"] + ints("Param", 32),
    "GTerrainMaterialInfo": ["Name:32"] + ints("Param", 16),
    "GTribeInfo": ["TribeKind@ENUM_TRIBE", "BuildStyle", "DanceStyle"],
    "GSpeedThreshold": ["Threshold/f", "AnimSpeed/f"],
    "GPBallInfo": ["Bounce/f", "Drag/f"],
    "GPFootballInfo": ["PitchMesh"],
    "GPFootballPositionInfo": ["X/f", "Z/f", "Role", "Spare1", "Spare2"],
    "GDanceInfo": ["Name:32"] + ints("Param", 32),
    "GVillagerStateTableInfo": ["Name:48"] + ints("Param", 53),
    "GAnimalStateTableInfo": ["Name:48"] + ints("Param", 30),
    "GTotemStatueInfo": ["StatueMesh"],
    "GBigForestInfo": ["ForestMesh", "TreeCount"],
    "GFurnitureInfo": ["FurnitureKind"],
    "GWeatherInfo": ["Name:24"] + ints("Param", 15),
    "GClimateInfo": ["Name:24"] + ints("Param", 30),
    "GSpellSystemInfo": ["MaxSpells", "GestureTolerance/f", "ChargeRate/f"] + ints("Param", 12),
    "GVortexInfo": ["Radius/f", "Life", "Spin/f", "Pull/f", "Colour"] + ints("Param", 7),
    "GMagicFireBallInfo": ["Speed/f", "Damage/f", "Radius/f"],
    "GRewardInfo": ["RewardKind", "Value/f", "Chance/f", "Alignment/f", "Spare1", "Spare2", "Spare3"],
    "GLeashSelectorInfo": ["LeashMesh"],
    "GRewardProgress": ["Level", "Threshold/f", "Reward", "Bonus/f", "Spare1", "Spare2", "Spare3"],
    "GSpookyVoiceInfo": ["Name:30", "Voice/h", "Pitch/h"],
    "GScriptOpposingCreature": ["Creature", "Player", "Strength/f"],
    "GToolTipsInfo": ["TextId", "Delay", "Kind"],
}

# Block widths that the record classes expect.
WIDTH = {
    "Object": 240, "MultiMapFixed": 32, "SingleMapFixed": 4, "Mobile": 4, "MobileWallHug": 28,
    "Living": 212, "MobileObject": 16, "Feature": 4, "CitadelPart": 20, "Container": 4,
    "Effect": 36, "Magic": 72, "MagicObject": 0, "MagicRadiusSpell": 12,
    "GMagicHealInfo": 8, "GMagicTeleportInfo": 4, "GMagicForestInfo": 20, "GMagicResourceInfo": 20,
    "GMagicStormAndTornadoInfo": 8, "GMagicShieldInfo": 16, "GMagicWaterInfo": 0,
    "GMagicFlockFlyingInfo": 12, "GMagicFlockGroundInfo": 16, "GMagicCreatureSpellInfo": 68,
    "GMagicEffectInfo": 232, "GSpellSeedInfo": 144, "GAnimalInfo": 216, "CreatureInfo": 416,
    "DifferentCreatureInfo": 92, "CreatureDesireForType": 68, "CreatureDevelopmentPhaseEntry": 116,
    "CreatureDevelopmentDurationEntry": 56, "GCitadelInfo": 64, "GCitadelHeartInfo": 36,
    "GCreaturePenInfo": 16, "GWorshipSiteInfo": 44, "GSpellIconInfo": 12, "GAbodeInfo": 168,
    "GVillagerInfo": 432, "GSpecialVillagerInfo": 76, "GTreeInfo": 58, "GScriptHighlightInfo": 12,
    "GMapShieldInfo": 4, "GBallInfo": 44, "GTownInfo": 376, "GJobInfo": 72, "GFlowersInfo": 4,
    "GAnimatedStaticInfo": 8, "GScaffoldInfo": 18, "GMobileStaticInfo": 12, "GPotInfo": 48,
    "GPrayerIconInfo": 4, "GPrayerSiteInfo": 8, "GShowNeedsInfo": 20, "GTownDesireInfo": 128,
    "GWorshipSiteUpgradeInfo": 4, "HelpSpiritInfo": 4, "GArrowInfo": 28, "GSpotVisualInfo": 68,
    "GFieldInfo": 44, "GFieldTypeInfo": 52, "GFishFarmInfo": 8, "GFootballPositionInfo": 20,
    "GPlaytimeInfo": 20, "GPlayerInfo": 64, "GSoundInfo": 60, "GBeliefInfo": 24,
    "GHelpSpritesGuidance": 136, "GInfluenceInfo": 12, "HelpSystemInfo": 16, "GAlignmentInfo": 56,
    "ReactionInfo": 80, "CreatureActionInfo": 256, "CreatureDesireActionEntry": 120,
    "CreatureDesireDependency": 160, "CreatureInitialDesireInfo": 432, "CreatureDesireSourceTable": 148,
    "CreatureInitialSourceInfo": 68, "CreatureSourceBoundsInfo": 12, "CreatureDesireAttributeEntry": 40,
    "CreatureActionKnownAboutEntry": 88, "CreatureMagicActionKnownAboutEntry": 8,
    "CreatureMimicInfo": 176, "GTerrainMaterialInfo": 96, "GTribeInfo": 12, "GSpeedThreshold": 8,
    "GPBallInfo": 8, "GPFootballInfo": 4, "GPFootballPositionInfo": 20, "GDanceInfo": 160,
    "GVillagerStateTableInfo": 260, "GAnimalStateTableInfo": 168, "GTotemStatueInfo": 4,
    "GBigForestInfo": 8, "GFurnitureInfo": 4, "GWeatherInfo": 84, "GClimateInfo": 144,
    "GSpellSystemInfo": 60, "GVortexInfo": 48, "GMagicFireBallInfo": 12, "GRewardInfo": 28,
    "GLeashSelectorInfo": 4, "GRewardProgress": 28, "GSpookyVoiceInfo": 34,
    "GScriptOpposingCreature": 12, "GToolTipsInfo": 12,
}

BLOCKS.update(OWN)

MAGIC = ["Magic"]
OBJ = ["Object"]
MMF = OBJ + ["MultiMapFixed"]
SMF = OBJ + ["SingleMapFixed"]
LIV = OBJ + ["Mobile", "MobileWallHug", "Living"]
MOB = OBJ + ["Mobile", "MobileObject"]
CIT = MMF + ["CitadelPart"]


def names(prefix, n):
    return [f"{prefix}_{i + 1:02d}" for i in range(n)]


def tribe_names(parts, extra):
    return [f"{t}_{p}" for t in TRIBES for p in parts] + extra


ABODES = ["TOWN_CENTRE", "HUT", "HOUSE", "LONG_HOUSE", "STORE", "WORKSHOP", "NURSERY",
          "GRAVEYARD", "WONDER", "SHRINE", "WELL", "DOCK", "BARN", "MARKET", "TOWER", "GATE"]
VILLAGERS = ["FARMER", "FISHER", "FORESTER", "HERDER", "BUILDER", "PREACHER", "HOMEMAKER",
             "ELDER", "TRADER"]

# (file, section, classes of the blocks in order, record count, entry names)
SECTIONS = [
    ("Info1", "DETAIL_MAGIC_GENERAL_INFO", MAGIC, 10, MAGIC_TYPES[0:10]),
    ("Info1", "DETAIL_MAGIC_HEAL_INFO", MAGIC + ["GMagicHealInfo"], 2, MAGIC_TYPES[10:12]),
    ("Info1", "DETAIL_MAGIC_TELEPORT_INFO", MAGIC + ["GMagicTeleportInfo"], 1, MAGIC_TYPES[12:13]),
    ("Info1", "DETAIL_MAGIC_FOREST_INFO", MAGIC + ["GMagicForestInfo"], 1, MAGIC_TYPES[13:14]),
    ("Info1", "DETAIL_MAGIC_FOOD_INFO", MAGIC + ["GMagicResourceInfo"], 2, MAGIC_TYPES[14:16]),
    ("Info1", "DETAIL_MAGIC_STORM_AND_TORNADO_INFO", MAGIC + ["MagicRadiusSpell", "GMagicStormAndTornadoInfo"], 3, MAGIC_TYPES[16:19]),
    ("Info1", "DETAIL_MAGIC_SHIELD_ONE_INFO", MAGIC + ["MagicRadiusSpell", "GMagicShieldInfo"], 2, MAGIC_TYPES[19:21]),
    ("Info1", "DETAIL_MAGIC_WOOD_INFO", MAGIC + ["GMagicResourceInfo"], 1, MAGIC_TYPES[21:22]),
    ("Info1", "DETAIL_MAGIC_WATER_INFO", MAGIC, 2, MAGIC_TYPES[22:24]),
    ("Info1", "DETAIL_MAGIC_FLOCK_FLYING_INFO", MAGIC + ["GMagicFlockFlyingInfo"], 1, MAGIC_TYPES[24:25]),
    ("Info1", "DETAIL_MAGIC_FLOCK_GROUND_INFO", MAGIC + ["GMagicFlockGroundInfo"], 1, MAGIC_TYPES[25:26]),
    ("Info1", "DETAIL_MAGIC_CREATURE_SPELL_INFO", MAGIC + ["GMagicCreatureSpellInfo"], 16, MAGIC_TYPES[26:42]),
    ("Info1", "DETAIL_MAGIC_EFFECT_INFO", ["Effect", "GMagicEffectInfo"], 42, ["EFFECT_" + m for m in MAGIC_TYPES]),
    ("Info2", "DETAIL_SPELL_SEEDS", OBJ + ["GSpellSeedInfo"], 30, names("SEED", 30)),
    ("Info2", "DETAIL_ANIMAL_INFO", LIV + ["GAnimalInfo"], 31,
     ["SHEEP", "COW", "PIG", "GOAT", "HORSE", "CHICKEN", "DOG", "CAT", "WOLF", "BEAR", "LION",
      "TIGER", "ZEBRA", "RHINO", "LEOPARD", "DEER", "RABBIT", "TORTOISE", "MONKEY", "OSTRICH",
      "SWALLOW", "CROW", "GULL", "PIGEON", "EAGLE", "DOLPHIN", "FISH", "BAT", "MOUSE", "FOX", "BADGER"]),
    ("InfoCreature1", "DETAIL_CREATURE_INFO", LIV + ["CreatureInfo"], 17, names("CREATURE", 17)),
    ("InfoCreature1", "DETAIL_CREATURE_BALANCE", ["DifferentCreatureInfo"], 17, names("CREATURE", 17)),
    ("InfoCreature1", "DETAIL_CREATURE_DESIRE_INITIAL_CYCLE_TIME", ["CreatureDesireForType"], 40, names("DESIRE", 40)),
    ("InfoCreature1", "DETAIL_CREATURE_DEVELOPMENT", ["CreatureDevelopmentPhaseEntry"], 14, names("PHASE", 14)),
    ("InfoCreature1", "DETAIL_CREATURE_DEVELOPS_TIME", ["CreatureDevelopmentDurationEntry"], 17, names("CREATURE", 17)),
    ("Info3", "DETAIL_CITADEL_INFO", ["Container", "GCitadelInfo"], 1, ["TEMPLE"]),
    ("Info3", "DETAIL_CITADEL_HEART_INFO", CIT + ["GCitadelHeartInfo"], 1, ["TEMPLE_HEART"]),
    ("Info3", "DETAIL_CREATURE_PEN_INFO", CIT + ["GCreaturePenInfo"], 5, names("PEN", 5)),
    ("Info3", "DETAIL_WORSHIP_SITE_INFO", CIT + ["GWorshipSiteInfo"], 9, [t + "_WORSHIP_SITE" for t in TRIBES]),
    ("Info3", "DETAIL_SPELL_ICON_INFO", MMF + ["GSpellIconInfo"], 2, ["SPELL_ICON", "SPELL_ICON_LARGE"]),
    ("Info4", "DETAIL_ABODE_INFO", MMF + ["GAbodeInfo"], 147,
     tribe_names(ABODES, ["RUIN", "STONE_CIRCLE", "LOOKOUT"])),
    ("Info4", "DETAIL_VILLAGER_INFO", LIV + ["GVillagerInfo"], 84,
     tribe_names(VILLAGERS, ["WANDERER", "HERMIT", "PEDLAR"])),
    ("Info4", "DETAIL_SPECIAL_VILLAGER_INFO", ["GSpecialVillagerInfo"], 48, names("SPECIAL", 48)),
    ("Info5", "DETAIL_TREE_INFO", SMF + ["GTreeInfo"], 23,
     ["OAK", "BEECH", "BIRCH", "PINE", "FIR", "CEDAR", "PALM", "BANANA", "OLIVE", "CYPRESS",
      "BAMBOO", "WILLOW", "ASH", "ELM", "YEW", "MAPLE", "CHERRY", "APPLE", "BAOBAB", "ACACIA",
      "BUSH", "BUSH_BERRY", "HEDGE"]),
    ("Info5", "DETAIL_MISC_INFO", SMF, 4, ["ROCK", "STUMP", "SIGN", "POST"]),
    ("Info5", "DETAIL_HIGHLIGHT_INFO", SMF + ["GScriptHighlightInfo"], 4, names("HIGHLIGHT", 4)),
    ("Info5", "DETAIL_MAP_SHIELD_INFO", SMF + ["GMapShieldInfo"], 2, ["MAP_SHIELD", "MAP_SHIELD_LARGE"]),
    ("Info5", "DETAIL_BALL_INFO", MOB + ["GBallInfo"], 1, ["BALL"]),
    ("Info4", "DETAIL_TOWN_INFO", ["Container", "GTownInfo"], 1, ["TOWN"]),
    ("Info4", "DETAIL_JOB_INFO", ["GJobInfo"], 16,
     ["FARMING", "FISHING", "FORESTRY", "HERDING", "BUILDING", "PREACHING", "HOMEMAKING",
      "LEADING", "TRADING", "CARRYING", "GATHERING", "WORSHIP", "PLAYING", "SLEEPING",
      "EATING", "IDLE"]),
    ("Info5", "DETAIL_FEATURE_INFO", MMF + ["Feature"], 76, names("FEATURE", 76)),
    ("Info5", "DETAIL_FLOWERS_INFO", MMF + ["Feature", "GFlowersInfo"], 2, ["FLOWERS_SPRING", "FLOWERS_SUMMER"]),
    ("Info5", "DETAIL_ANIMATED_STATIC_INFO", MMF + ["Feature", "GAnimatedStaticInfo"], 16, names("ANIMATED", 16)),
    ("Info5", "DETAIL_MOBILE_OBJECT_INFO", MOB, 32, names("MOBILE_OBJECT", 32)),
    ("Info5", "DETAIL_SCAFFOLD_INFO", MOB + ["GScaffoldInfo"], 1, ["SCAFFOLD"]),
    ("Info5", "DETAIL_MOBILE_STATIC_INFO", MMF + ["GMobileStaticInfo"], 61, names("MOBILE_STATIC", 61)),
    ("Info5", "DETAIL_POT_INFO", MOB + ["GPotInfo"], 19, names("POT", 19)),
    ("Info3", "DETAIL_PRAYER_ICON_INFO", SMF + ["GPrayerIconInfo"], 1, ["PRAYER_ICON"]),
    ("Info3", "DETAIL_PRAYER_SITE_INFO", MMF + ["GPrayerSiteInfo"], 1, ["PRAYER_SITE"]),
    ("Info4", "DETAIL_SHOW_NEEDS_INFO", OBJ + ["GShowNeedsInfo"], 4, ["NEED_FOOD", "NEED_WOOD", "NEED_HOMES", "NEED_CHILDREN"]),
    ("Info4", "DETAIL_TOWN_DESIRE_INFO", ["GTownDesireInfo"], 17, names("TOWN_DESIRE", 17)),
    ("Info3", "DETAIL_WORSHIP_SITE_UPGRADE_INFO", MMF + ["Feature", "GWorshipSiteUpgradeInfo"], 1, ["WORSHIP_UPGRADE"]),
    ("InfoHelp1", "DETAIL_HELP_SPIRIT_INFO", LIV + ["HelpSpiritInfo"], 3, ["SPIRIT_GOOD", "SPIRIT_EVIL", "SPIRIT_GUIDE"]),
    ("Info6", "DETAIL_SHOT_INFO", MOB + ["GArrowInfo"], 1, ["ARROW"]),
    ("Info6", "DETAIL_SPOT_VISUAL", ["GSpotVisualInfo"], 50, names("SPOT", 50)),
    ("Info6", "DETAIL_EFFECT_INFO", ["Effect"], 12, names("EFFECT", 12)),
    ("Info6", "DETAIL_FIELD_INFO", MMF + ["GFieldInfo"], 2, ["FIELD_SMALL", "FIELD_LARGE"]),
    ("Info6", "DETAIL_FIELD_TYPE_INFO", MMF + ["GFieldTypeInfo"], 6, ["WHEAT", "RICE", "MAIZE", "BARLEY", "MILLET", "VEGETABLES"]),
    ("Info6", "DETAIL_FISH_FARM_INFO", MMF + ["GFishFarmInfo"], 1, ["FISH_FARM"]),
    ("Info6", "DETAIL_FOOTBALL_POSITION_INFO", ["GFootballPositionInfo"], 10, names("POSITION", 10)),
    ("Info6", "DETAIL_PLAYTIME_INFO", ["GPlaytimeInfo"], 5, names("PLAYTIME", 5)),
    ("Info6", "DETAIL_PLAYER_INFO", ["GPlayerInfo"], 1, ["PLAYER"]),
    ("Info6", "DETAIL_SOUND_INFO", ["GSoundInfo"], 1, ["SOUND"]),
    ("Info6", "DETAIL_BELIEF_INFO", ["GBeliefInfo"], 1, ["BELIEF"]),
    ("InfoHelp1", "DETAIL_HELP_SPRITES_GUIDANCE", ["GHelpSpritesGuidance"], 22, names("GUIDANCE", 22)),
    ("Info6", "DETAIL_INFLUENCE_INFO", ["GInfluenceInfo"], 1, ["INFLUENCE"]),
    ("InfoHelp1", "DETAIL_HELP_SYSTEM_INFO", ["HelpSystemInfo"], 1, ["HELP"]),
    ("Info6", "DETAIL_ALIGNMENT_INFO", ["GAlignmentInfo"], 7, names("ALIGNMENT", 7)),
    ("Info7", "DETAIL_REACTION", ["ReactionInfo"], 41, names("REACTION", 41)),
    ("InfoCreature2", "DETAIL_CREATURE_ACTION", ["CreatureActionInfo"], 328, names("ACTION", 328)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_ACTION_TABLE", ["CreatureDesireActionEntry"], 40, names("DESIRE", 40)),
    ("InfoCreature2", "DETAIL_CREATURE_COMPASSION_FOR_TOWN_ACTION_TABLE", ["CreatureDesireActionEntry"], 17, names("TOWN_COMPASSION", 17)),
    ("InfoCreature2", "DETAIL_CREATURE_COMPASSION_FOR_CREATURE_ACTION_TABLE", ["CreatureDesireActionEntry"], 40, names("CREATURE_COMPASSION", 40)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_DEPENDENCIES", ["CreatureDesireDependency"], 40, names("DESIRE", 40)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_TABLE", ["CreatureInitialDesireInfo"], 40, names("DESIRE", 40)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_SOURCE_TABLE", ["CreatureDesireSourceTable"], 61, names("SOURCE", 61)),
    ("InfoCreature2", "DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_VALUE", ["CreatureInitialSourceInfo"], 61, names("SOURCE", 61)),
    ("InfoCreature2", "DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_THRESHOLD", ["CreatureInitialSourceInfo"], 61, names("SOURCE", 61)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_SOURCE_THRESHOLD_BOUNDS", ["CreatureSourceBoundsInfo"], 61, names("SOURCE", 61)),
    ("InfoCreature2", "DETAIL_CREATURE_DESIRE_ATTRIBUTE_TABLE", ["CreatureDesireAttributeEntry"], 40, names("DESIRE", 40)),
    ("InfoCreature2", "DETAIL_CREATURE_NORMAL_ACTION_KNOWN_ABOUT_TABLE", ["CreatureActionKnownAboutEntry"], 6, names("KNOWN", 6)),
    ("InfoCreature2", "DETAIL_CREATURE_MAGIC_ACTION_KNOWN_ABOUT_TABLE", ["CreatureActionKnownAboutEntry", "CreatureMagicActionKnownAboutEntry"], 42, ["KNOWN_" + m for m in MAGIC_TYPES]),
    ("InfoCreature2", "DETAIL_MIMIC_PLAYER_ACTION_TABLE", ["CreatureMimicInfo"], 46, names("MIMIC", 46)),
    ("Info7", "DETAIL_TERRAIN_MATERIAL_INFO", ["GTerrainMaterialInfo"], 43, names("MATERIAL", 43)),
    ("Info7", "DETAIL_TRIBE_INFO", ["GTribeInfo"], 9, TRIBES),
    ("Info7", "DETAIL_SPEED_THRESHOLD", ["GSpeedThreshold"], 10, names("SPEED", 10)),
    ("Info7", "DETAIL_PBALL_INFO", MOB + ["GPBallInfo"], 1, ["PBALL"]),
    ("Info7", "DETAIL_PFOOTBALL_INFO", MMF + ["GPFootballInfo"], 1, ["PFOOTBALL"]),
    ("Info7", "DETAIL_PFOOTBALL_POSITION_INFO", ["GPFootballPositionInfo"], 10, names("POSITION", 10)),
    ("Info7", "DETAIL_DANCE_INFO", ["GDanceInfo"], 25, names("DANCE", 25)),
    ("Info8", "DETAIL_VILLAGER_STATE_TABLE_INFO", ["GVillagerStateTableInfo"], 255, names("VILLAGER_STATE", 255)),
    ("Info8", "DETAIL_ANIMAL_STATE_TABLE_INFO", ["GAnimalStateTableInfo"], 53, names("ANIMAL_STATE", 53)),
    ("Info8", "DETAIL_TOTEM_STATUE_INFO", MMF + ["GTotemStatueInfo"], 9, [t + "_TOTEM" for t in TRIBES]),
    ("Info8", "DETAIL_BIG_FOREST_INFO", MMF + ["GBigForestInfo"], 4, names("BIG_FOREST", 4)),
    ("Info8", "DETAIL_FURNITURE_INFO", OBJ + ["GFurnitureInfo"], 31, names("FURNITURE", 31)),
    ("Info8", "DETAIL_WEATHER_INFO", ["GWeatherInfo"], 7, ["CLEAR", "CLOUDY", "RAIN", "STORM", "SNOW", "FOG", "HEAT"]),
    ("Info8", "DETAIL_CLIMATE_INFO", ["GClimateInfo"], 7, names("CLIMATE", 7)),
    ("Info9", "DETAIL_SPELL_SYSTEM_INFO", ["GSpellSystemInfo"], 1, ["SPELL_SYSTEM"]),
    ("Info9", "DETAIL_VORTEX_TYPE", ["GVortexInfo"], 3, ["VORTEX_SMALL", "VORTEX_MEDIUM", "VORTEX_LARGE"]),
    ("Info9", "DETAIL_MAGIC_FIREBALL_TYPE", OBJ + ["GMagicFireBallInfo"], 3, ["FIREBALL_SMALL", "FIREBALL_MEDIUM", "FIREBALL_LARGE"]),
    ("Info9", "DETAIL_REWARD_INFO", MOB + ["GRewardInfo"], 61, names("REWARD", 61)),
    ("Info9", "DETAIL_LEASH_SELECTOR_INFO", OBJ + ["GLeashSelectorInfo"], 1, ["LEASH_SELECTOR"]),
    ("Info9", "DETAIL_REWARD_PROGRESS_GOOD_TYPE", ["GRewardProgress"], 30, names("GOOD", 30)),
    ("Info9", "DETAIL_REWARD_PROGRESS_EVIL_TYPE", ["GRewardProgress"], 30, names("EVIL", 30)),
    ("InfoScript1", "DETAIL_SPOOKY_NAMES", ["GSpookyVoiceInfo"], 5, names("SPOOKY", 5)),
    ("InfoScript1", "DETAIL_OPPOSING_PLAYERS_CREATURE", ["GScriptOpposingCreature"], 17, names("OPPONENT", 17)),
    ("InfoHelp1", "DETAIL_HELP_SYSTEM_TOOLTIPS_INFO", ["GToolTipsInfo"], 170, names("TOOLTIP", 170)),
]

# The patch file re-declares a section; it hides the earlier declaration whole.
PATCHED = {"DETAIL_SPEED_THRESHOLD", "DETAIL_SPELL_SYSTEM_INFO"}

FILES = ["InfoHelp1", "InfoScript1", "Info1", "Info2", "Info3", "Info4", "Info5", "Info6",
         "Info7", "Info8", "Info9", "InfoCreature1", "InfoCreature2", "InfoScriptPatch1"]

# ---------------------------------------------------------------- fields


def parse(field):
    """(name, width, kind, enum)"""
    if "@" in field:
        name, enum = field.split("@")
        return name, 4, "enum", enum
    if ":" in field:
        name, width = field.split(":")
        return name, int(width), "text", None
    if field.endswith("/f"):
        return field[:-2], 4, "float", None
    if field.endswith("/h"):
        return field[:-2], 2, "int", None
    return field, 4, "int", None


def check_widths():
    for block, fields in BLOCKS.items():
        total = sum(parse(f)[1] for f in fields)
        if total != WIDTH[block]:
            sys.exit(f"block {block}: fields give {total} bytes, the record wants {WIDTH[block]}")


def h(*parts):
    return zlib.crc32("|".join(parts).encode())


def float_text(v):
    text = f"{v:.3f}".rstrip("0")
    if text.endswith("."):
        text += "0"
    return text


RANGES = [  # name fragment, float range, int range; the first match wins
    ("MinScale", (0.5, 0.9), (1, 1)), ("MaxScale", (1.1, 2.0), (1, 3)),
    ("MaxLife", (2000.0, 4000.0), (2000, 4000)), ("AdultAge", (14.0, 20.0), (14, 20)),
    ("MaxAge", (60.0, 100.0), (60, 100)), ("MinSize", (0.5, 1.0), (1, 2)), ("MaxSize", (3.0, 8.0), (3, 8)),
    ("WalkSpeed", (0.5, 1.5), (1, 2)), ("RunSpeed", (1.6, 4.0), (2, 4)),
    ("Speed", (0.4, 4.0), (1, 40)), ("Radius", (2.0, 60.0), (2, 60)), ("Range", (5.0, 120.0), (5, 120)),
    ("Cost", (50.0, 40000.0), (10, 500)), ("Mana", (100.0, 20000.0), (100, 20000)),
    ("Time", (1.0, 30.0), (10, 3000)), ("Turns", (1.0, 30.0), (100, 30000)), ("Duration", (1.0, 30.0), (20, 1200)),
    ("Age", (1.0, 80.0), (1, 80)), ("Chance", (0.01, 0.9), (1, 90)), ("Scale", (0.5, 2.0), (1, 4)),
    ("Mesh", (0.0, 1.0), (1, 900)), ("Weight", (0.1, 5.0), (1, 100)), ("Damage", (1.0, 400.0), (1, 400)),
    ("Height", (0.5, 30.0), (1, 30)), ("Strength", (0.5, 10.0), (1, 100)), ("Life", (50.0, 2000.0), (50, 2000)),
    ("Colour", (0.0, 1.0), (0, 0xFFFFFF)), ("Flags", (0.0, 1.0), (0, 255)), ("Id", (0.0, 1.0), (1, 6000)),
    ("Max", (1.0, 100.0), (2, 100)), ("Min", (0.0, 10.0), (0, 10)), ("Hour", (0.0, 24.0), (0, 23)),
    ("Spare", (0.0, 0.0), (0, 0)), ("Can", (0.0, 1.0), (0, 1)),
]


def value(section, entry, index, name, width, kind, enum, block):
    r = h(section, entry, name)
    if kind == "enum":
        items = dict(ENUMS)[enum]
        if enum == "ENUM_TRIBE" and section == "DETAIL_TRIBE_INFO":
            return TRIBES[index]
        if enum == "ENUM_TRIBE":
            return entry.split("_")[0] if entry.split("_")[0] in TRIBES else "CELTIC"
        if enum == "ENUM_MAGIC_TYPE" and name == "MagicType":
            return "MAGIC_TYPE_" + entry
        return items[r % len(items)]
    if kind == "text":
        if name in ("Name", "AbodeName") and block in ("Object", "GAbodeInfo"):
            return '"' + (entry.split("_", 1)[1] if block == "GAbodeInfo" and entry.split("_")[0] in TRIBES else entry) + '"'
        return '"' + (entry.replace("_", " ").title()) + '"'
    if name == "ObjectType":
        return str(index)
    if name == "AbodeKind":
        kind_of = ABODES.index(entry.split("_", 1)[1]) if entry.split("_")[0] in TRIBES else 16
        return "1028" if kind_of == 0 else str(kind_of)
    if name == "Spare" or name.startswith("Spare"):
        return "0"
    for frag, frange, irange in RANGES:
        if frag in name:
            break
    else:
        frange, irange = (0.1, 10.0), (0, 50)
    if kind == "float":
        lo, hi = frange
        return float_text(lo + (hi - lo) * ((r % 1000) / 999.0))
    lo, hi = irange
    if width == 2:
        hi = min(hi, 32767)
    return str(lo + r % (hi - lo + 1))


def declaration(field):
    name, width, kind, enum = parse(field)
    if kind == "enum":
        return f"{name}:{enum}"
    if width != 4:
        return f"{name}:{width}"
    return name


def section_text(section, blocks, count, entries):
    fields = []
    for b in blocks:
        for f in BLOCKS[b]:
            fields.append((b, f))
    # Names repeat between blocks (Spare1 in two levels): prefix with the block.
    seen = {}
    decls = []
    for b, f in fields:
        d = declaration(f)
        base = d.split(":")[0]
        key = base.lower()
        if key in seen:
            seen[key] += 1
            d = d.replace(base, f"{base}{seen[key]}", 1)
        else:
            seen[key] = 1
        decls.append(d)
    lines = [f"// {section}: {count} records", "\t".join([section] + decls)]
    assert len(entries) == count, section
    for i, entry in enumerate(entries):
        vals = []
        for b, f in fields:
            name, width, kind, enum = parse(f)
            vals.append(value(section, entry, i, name, width, kind, enum, b))
        lines.append("\t".join([entry] + vals))
    lines.append("DETAIL_END")
    lines.append("")
    return lines


def main():
    check_widths()
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "scripts")
    texts = {f: [f"// Balance tables: {f}.txt", "// Columns are separated by tabs; lines end in CR LF.", ""]
             for f in FILES}
    texts["InfoScript1"] += ["// Enumerations: a field typed with one of these turns a name into its number.", ""]
    for enum, items in ENUMS:
        texts["InfoScript1"].append(f"{enum}\tValue")
        for i, item in enumerate(items):
            texts["InfoScript1"].append(f"{item}\t{i}")
        texts["InfoScript1"] += ["ENUM_END", ""]
    total = 0
    size = 0
    for f, section, blocks, count, entries in SECTIONS:
        target = "InfoScriptPatch1" if section in PATCHED else f
        if section in PATCHED:
            # The earlier file keeps an older version that the patch replaces.
            texts[f] += [f"// {section} is replaced by InfoScriptPatch1.txt",
                         "\t".join([section] + [declaration(x) for b in blocks for x in BLOCKS[b]]),
                         "\t".join([entries[0]] + ["0"] * sum(len(BLOCKS[b]) for b in blocks)),
                         "DETAIL_END", ""]
        texts[target] += section_text(section, blocks, count, entries)
        total += count
        size += count * sum(WIDTH[b] for b in blocks)
    assert len(SECTIONS) == 102
    assert total == 2663, total
    assert size == 582022, size
    os.makedirs(out, exist_ok=True)
    for f in FILES:
        with open(os.path.join(out, f + ".txt"), "wb") as fh:
            fh.write("\r\n".join(texts[f]).encode("ascii") + b"\r\n")


if __name__ == "__main__":
    main()
