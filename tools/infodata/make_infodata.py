#!/usr/bin/env python3
"""Writes the default world's balance-table sources (data/scripts/Info*.txt).

Every section is described once below: its record blocks as lists of fields,
the file it goes to, and its entry names. Values come from small tables, one
per family of records (miracles, animals, villagers, buildings, trees...);
identifiers (meshes, sounds, help texts, icons...) are handed out in order so
each record has its own; tuning tables with no family yet take a value in a
range picked by the field's name, fixed by a hash. The output is the same on
every run. Lines end in CR LF, as the table reader expects.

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

# The creature action that casts each magic type (by the type's number; the
# types without one cast nothing): the first action row of the type's cast
# family, and the creature miracles 26..41 the rows 105..120 in order.
CREATURE_CAST_ACTIONS = {1: 46, 2: 96, 3: 97, 4: 45, 5: 99, 6: 100, 7: 47, 8: 185, 9: 186, 10: 101,
                         11: 102, 12: 182, 13: 49, 14: 48, 15: 98, 17: 95, 18: 103, 19: 54, 20: 184,
                         21: 104, 22: 240, 23: 325}
CREATURE_CAST_ACTIONS.update({t: t + 79 for t in range(26, 42)})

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
    "Object": ["ObjectType", "Flags", "Name:88", "InfoMask", "HelpTextParam", "ResourceKind",
               "ImpactMaterial"] + [f"EffectFactor{i + 1}/f" for i in range(7)]
              + ["MassFactor/f", "ValueFactor/f", "FoodFactor", "EffectScale/f", "ReactionFactor/f",
                 "IgnitionTemperature/f", "HelpTextId", "InfoMaskValue/f", "InfoCount", "KindValueA",
                 "KindTestWord", "KindValueB", "Radius/f", "Height/f", "FootprintX", "FootprintZ",
                 "WoodCost", "FoodCost", "ThrowSpeed/f", "HeatCapacity/f", "AnimationId", "IconId",
                 "BurnTime", "CanBePickedUp", "CanBeThrown"],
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
               "ReactTime", "DeathSound", "BirthSound", "RandomJobChance", "Spare2", "Spare3", "Spare4",
               "Spare5", "Spare6", "Spare7", "Spare8"],
    "MobileObject": ["ObjectFlags", "MeshIndex", "Lifetime", "PickUpSound"],
    "Feature": ["MeshIndex"],
    "CitadelPart": ["PartKind", "MeshIndex", "Size/f", "GlowMesh", "BuildOrder"],
    "Container": ["MaxMembers"],
    # The seven effect values, the reach of an area application, a spare word.
    "Effect": ["EffectBurn/f", "EffectCrush/f", "EffectHit/f", "EffectHeal/f", "EffectFlyAway/f",
               "EffectAlignmentModification/f", "EffectBeliefModification/f", "Radius/f", "EffectSpare"],
    # The miracle's record: its spell's effect file and kind code, its seed,
    # gesture and level, where it may be cast and the seed's flags.
    "Magic": ["MagicType@ENUM_MAGIC_TYPE", "ForceEffect", "StopForceOnRelease", "MagicSpare",
              "SpellEffect", "KindCode", "SpellSeedIndex", "GestureId", "PowerLevel", "CastRule",
              "ShownInHand", "DrawsFromCaster", "CastFromAbove", "Playful", "Aggressive",
              "Compassionate", "Healing", "HandEffect"],
    "MagicObject": [],
    "MagicRadiusSpell": ["SmallestRadius/f", "LargestRadius/f", "ReferenceRadius/f"],
}

# Own blocks of the record classes (class: fields); widths are checked below.
OWN = {
    "GMagicHealInfo": ["HealRadius/f", "MostTargets"],
    "GMagicTeleportInfo": ["CostFactor/f"],
    "GMagicForestInfo": ["TreeCount", "TreeSpacing/f", "GrowRate", "ShrinkRate", "TreeScale/f"],
    "GMagicResourceInfo": ["WoodFlag", "FirstAmount", "LaterAmount", "PowerPerUnit", "ScatterFlag"],
    "GMagicStormAndTornadoInfo": ["WindStrength/f", "LiftForce/f"],
    "GMagicShieldInfo": ["ThrowDrain/f", "BaseHeight/f", "HeightPerScale/f", "BobPerScale/f"],
    "GMagicWaterInfo": [],
    "GMagicFlockFlyingInfo": ["AnimalCount", "AlignmentThreshold/f", "Spacing/f"],
    "GMagicFlockGroundInfo": ["AnimalCount", "Unused", "Spacing/f", "RunValue/f"],
    "GMagicCreatureSpellInfo": ["ReceivedSlot", "CreatureCost/f", "LearnTime", "MinSize/f", "MaxSize/f",
                                "EffectScale/f", "RepeatTime", "FearCaused/f", "AweCaused/f", "Spare1",
                                "Spare2", "Spare3", "Spare4", "TakeEffectTime/f", "WearOffTime/f", "Spare5",
                                "AimCone/f"],
    # The miracle's name, its durations, power and costs, reactions, the
    # creature's desires it raises, the boost categories and help texts.
    "GMagicEffectInfo": ["Name:48", "NameSpare/f", "SeedDuration/f", "CreatureDuration/f", "ScriptDuration/f",
                         "InitialPower/f", "Cost/f", "PowerPerAction/f", "PowerShareRate/f", "DrainFactor/f",
                         "DividesByBoost", "ReactOnStart", "ReactOnTarget", "ReactionKind", "CreatureDesire1",
                         "CreatureDesire2", "CreatureOpinion"] + ints("Spare", 8)
                        + ["ReactionStrength/f", "ComputerValue/f"] + ints("Boost", 9)
                        + ["CastAtPointed", "CastAtSelf", "SpellHelp", "SpellHelpParam", "CantLearnHelp",
                           "NearlyLearntHelp", "InViewHelp", "InViewHelpParam", "ToolTip",
                           "ComputerTownValue/f", "ComputerDuration/f"],
    "GSpellSeedInfo": ["Gesture1", "Gesture2", "ChargeTime", "Cost/f", "KeepsSpellInPlace", "KeptInHand",
                       "AimsAtObjects", "Flags", "Spare", "MainMagic@ENUM_MAGIC_TYPE",
                       "PowerUpMagic1@ENUM_MAGIC_TYPE", "PowerUpMagic2@ENUM_MAGIC_TYPE",
                       "PowerUpMagic3@ENUM_MAGIC_TYPE", "PowerUpValue1/f", "PowerUpValue2/f",
                       "PowerUpValue3/f", "SeedMesh"] + ints("Param", 19),
    # The animal's own part: the first word names its species (the class made).
    "GAnimalInfo": ["SpeciesCode", "GrowthStages", "MaxTurn", "DefaultMesh", "StageScale1/f",
                    "StageScale2/f", "StageScale3/f", "StageScale4/f", "StageMesh1", "StageMesh2",
                    "StageMesh3", "StageMesh4", "AnimalWalkSpeed", "FleeSpeed", "FarApproachSpeed",
                    "NearApproachSpeed", "AnimalRunSpeed", "MovingState", "HungerPeriod", "SleepPeriod",
                    "BreedPeriod", "FieldOfView", "PickUp", "DietMask", "MergeFlocks", "StalkFar/f",
                    "StalkNear/f", "GiveUpDistance/f", "ForageRadius", "HuntRadius", "HuntTime",
                    "CheckGround", "RoamDistance", "FlockRadius", "FlockSpacing/f", "MaxFlockSize",
                    "DwellTime", "ClimbRate/f", "BirdLow/f", "BirdHigh/f", "BirdSpread/f",
                    "AnimalStrength/f", "SpeciesName:48"],
    "CreatureInfo": ["CreatureMesh", "StartSize/f", "MaxSize/f", "GrowthRate/f", "StartStrength/f",
                     "StartSpeed/f", "LearnRate/f", "Name:64"] + ints("Param", 64)
                    + ["MinimumFeedback/f", "IndirectFeedback/f", "PracticeFactor/f"]
                    + ["LowestDesire/f", "IncreaseTimeMin/f", "IncreaseTimeMax/f", "MaximumGain/f",
                       "SourceRaise/f"] + [f"Character{i + 1}/f" for i in range(9)],
    "DifferentCreatureInfo": ["Name:32", "StrengthFactor/f", "SpeedFactor/f", "GrowthFactor/f",
                              "LearnFactor/f", "HungerFactor/f", "SleepFactor/f", "Alignment/f",
                              "Aggression/f"] + ints("Param", 7),
    "CreatureDesireForType": ["Desire:32"] + ints("CycleTime", 9),
    "CreatureDevelopmentPhaseEntry": ["Phase:32"] + ints("Activate", 10) + ints("Deactivate", 4)
                                     + ["RoamDistance/f"] + ints("Spare", 6),
    "CreatureDevelopmentDurationEntry": ["Creature:32"] + ints("Seconds", 6),
    "GCitadelInfo": ["RoomCount", "BeliefRange/f", "WorshipRadius/f", "HeartMesh", "Name:32"] + ints("Param", 4),
    "GCitadelHeartInfo": ["PulseRate/f", "InfluenceFactor/f", "DamageToDestroy/f", "AnimalCount", "Spare2",
                          "Spare3", "Spare4", "Spare5", "Spare6"],
    "GCreaturePenInfo": ["Capacity", "DoorMesh", "RestRate/f", "Spare"],
    "GWorshipSiteInfo": ["MaxWorshippers", "PrayerPerWorshipper/f", "FoodUse/f", "ChantSound",
                         "DanceRadius/f", "ReserveBase/f", "ReservePerWorshipper/f", "PrayerHeldBack/f",
                         "ArtifactGrowth/f", "TotemMesh", "LifeDrain/f"],
    "GSpellIconInfo": ["IconMesh", "HoverHeight/f", "SpinRate/f"],
    "GAbodeInfo": ["AbodeKind", "BuildSkill", "AbodeName:52", "AbodeMesh", "Capacity",
                   "FoodStore/f", "WoodStore/f", "BuildWood", "Comfort/f", "Attraction/f",
                   "ChildrenMax", "WorkersMax", "WantedAtPopulation", "DecayDamage/f",
                   "DamagedThreshold/f", "AdultQuota/f", "HighlightId", "HighlightList",
                   "RepairWeight/f", "WorthWeight/f", "BaseNeed/f", "MinLevel",
                   # The help event a building of the kind raises once it is
                   # in view, and the rule that lets it (0: none).
                   "InViewHelpEvent", "InViewHelpRule"]
                  + [f"Param{i}" for i in range(5, 11)],
    "GVillagerInfo": ["Tribe", "Sex@ENUM_SEX", "Role", "StartAge", "Carry/f", "Skill/f",
                      "Piety/f", "BodyMesh", "HeadMesh", "WorkRate/f", "EatRate/f", "Name:64",
                      "AdultAge", "OldAge", "OldestAge", "MaxFoodCarried", "MaxWoodCarried",
                      "WoodLoadToShow", "FoodLoadToShow", "TradeAmount", "TradeAmount2", "CorpseTurns",
                      "CorpseTurnsWithGraveyard", "HungerRate/f", "HungerThreshold/f",
                      "StarvingThreshold/f", "StarveDamage/f", "HungerInterval", "RestLifeThreshold/f",
                      "InjuryChance/f", "RecoverTimer", "MissionaryStrength/f", "WorshipFactor/f"]
                     + ints("SpeedClass", 5)
                     + ["WeakLifeLimit/f", "TiredLifeLimit/f", "TownSpeedBase/f", "TownSpeedDivisor/f",
                        "WoodSlowdown/f", "FoodSlowdown/f", "RestSpeedFactor/f", "PauseRange",
                        "StrollPause", "StrollTime", "ShowLifeLimit/f", "MealSize/f", "ChildMesh",
                        "ChildAnim1", "ChildAnim2"]
                     + [f"ScaleByAge{i + 1}/f" for i in range(24)]
                     + ["MealValue/f", "NeedsThreshold/f", "BuildRate", "FullLife/f", "RestedLife/f",
                        "RestPeriod", "RestLifeGain/f", "BreedingAgeMin", "BreedingAgeMax",
                        "ConceptionChance/f", "BreedingPause", "DiscipleHungerThreshold/f",
                        "KeepsKindWhenGrown", "GroupWaitTime", "CookTime", "ForageWait"],
    "GSpecialVillagerInfo": ["Name:48", "Age", "Sex", "Category", "Spare1", "Spare2", "Spare3", "Spare4"],
    "GTreeInfo": ["TreeKind", "WoodAmount/f", "GrowTime", "MaxAge", "FruitKind", "FruitValue/f",
                  "Sway/f", "Season@ENUM_SEASON", "Burnable", "GrowthInterval", "GrowthStep/f",
                  "RainGrowthFactor/f", "WateringFactor/f", "DisplayValue", "LeafColour/h"],
    "GScriptHighlightInfo": ["GlowColour", "PulseRate/f", "Height/f"],
    "GMapShieldInfo": ["ShieldMesh"],
    "GBallInfo": ["Bounce/f", "Drag/f", "KickForce/f"] + ints("Param", 8),
    "GTownInfo": ["TownName:32", "StartBelief/f", "BeliefDecay/f", "GrowthRate/f", "MaxVillagers",
                  "HomelessLimit", "FoodPerVillager/f", "WoodLevel/f", "DesireRadius/f",
                  "CentreRadius/f", "InfluenceDefault/f", "InfluenceMode1/f", "InfluenceMode2/f",
                  "InfluenceMode3/f", "ServiceRadius/f", "ForestSearchRadius/f", "OverlapPeriod",
                  "ArtifactPeriod", "FirstImpressionBonus/f", "RecoveryStep/f", "StampTurns",
                  "StrollRadius/f", "SmallTownLimit", "BeliefOffset/f"]
                 + [f"SpeedAtDifficulty{i + 1}/f" for i in range(6)] + ["SpeedInMultiplayer/f"]
                 + ["BuildingPeriod", "AlarmTime"]
                 + ["UnhappinessScale/f", "UnhappinessThreshold/f", "BuildingsPerStep", "RelaxationWidth/f",
                    "WakingLevel/f", "AlignmentScale/f", "BreedingLimit", "GiftGiving/f", "GiftTaking/f"]
                 + ints("Param", 45),
    "GJobInfo": ["JobName:24", "SpringRate", "SummerRate", "AutumnRate", "WinterRate", "Tool",
                 "WorkTime", "RestTime", "Priority", "MinAge"] + ints("Param", 3),
    "GFlowersInfo": ["BloomSeason@ENUM_SEASON"],
    "GAnimatedStaticInfo": ["AnimSpeed/f", "Loop"],
    "GScaffoldInfo": ["GhostTurnRate/f", "AvailableDelay", "ReactionRadius/f", "ReactionShare/f", "MaxWoodUnits/h"],
    "GMobileStaticInfo": ["StaticMesh", "StaticKind", "Debris"],
    "GPotInfo": ["PileKind", "PotResource", "Capacity/f", "UnitsPerStep/f", "CapacityIndex", "PotReaction",
                 "HandPortion/f", "ScoopMin/f", "ScoopMax/f", "HeldCapacity/f", "ScoopTime/f", "Portion/f"],
    "GPrayerIconInfo": ["IconMesh"],
    "GPrayerSiteInfo": ["SiteMesh", "PrayerRadius/f"],
    "GShowNeedsInfo": ["NeedsMesh", "Spare", "FullValue/f", "MinimumValue/f", "HeightFactor/f"],
    # Offsets 0, 12, 20, 24 and 44 to 52 are read by no rule.
    "GTownDesireInfo": ["Spare0", "FlagShowLevel/f", "SatisfiedLevel/f", "Spare1", "FlagKind", "Spare2",
                        "Spare3", "FlagMesh", "FlagPlace", "FlagScale/f", "BeliefFactor/f", "StartingPatience/f",
                        "BeliefLossFactor/f", "PatienceDecay/f", "BeliefDecay/f", "NeglectLevel/f", "NeglectFactor/f",
                        "NeglectTurns"] + [f"TribeFactor{i + 1}/f" for i in range(9)]
                       + ["FlagHelpText", "FlagHelpParam", "FlagHelpText2", "FlagHelpText3", "FlagHelpText4"],
    "GWorshipSiteUpgradeInfo": ["UpgradeCost"],
    "HelpSpiritInfo": ["SpiritKind"],
    "GArrowInfo": ["Speed/f", "Damage/f", "Range/f", "Gravity/f", "StickTime", "Spare1", "Spare2"],
    "GSpotVisualInfo": ["Name:32", "EffectKind", "Lifetime", "ReactionKind", "Follow", "Attach",
                        "Spare1", "Spare2", "Spare3", "Spare4"],
    "GFieldInfo": ["FieldMesh", "CropsPerHarvest", "GrowTime", "WorkersMax", "Fertility/f",
                   "Spare1", "Spare2", "Spare3", "Spare4", "Spare5", "Spare6"],
    "GFieldTypeInfo": ["SecondStageGrowth/f", "RipeGrowth/f", "StepsNeeded/f", "HandPortion/f", "FullFood/f",
                       "MaxFarmers", "DryEarlyRate/f", "DryLateRate/f", "RainEarlyRate/f", "RainLateRate/f",
                       "UnripeWaste/f", "SpellGrowth/f", "CropMesh"],
    "GFishFarmInfo": ["Capacity/f", "TurnsPerFish/h", "MaxFishermen/h"],
    "GFootballPositionInfo": ["X/f", "Z/f", "Role", "Spare1", "Spare2"],
    "GPlaytimeInfo": ["StartHour/f", "EndHour/f", "Chance/f", "Game", "MinPlayers"],
    # The alignment's scale (how far one turn's deeds move a god), then, from
    # the seventh word, what a death of each reason is worth on the owner's
    # alignment (none, starving, spell, animal, chant, thrown, drowned by a
    # hand, sacrifice). The death amounts sit where older files kept zeros,
    # so a file written before them still loads and books no death.
    "GPlayerInfo": ["AlignmentScale/f"] + ints("Spare", 5)
                   + ["DeathNone/f", "DeathStarving/f", "DeathSpell/f", "DeathAnimal/f", "DeathChant/f",
                      "DeathThrown/f", "DeathDrowned/f", "DeathSacrifice/f", "Spare6", "Spare7"],
    # The ambient sound map's nine values (0-3, 5-9), then the towns' two
    # music ranges (10, 11); 4 and 12-14 are spare.
    "GSoundInfo": ["FairWeatherPercent/f", "RainDivisor/f", "InnerDistance/f", "OuterDistance/f", "Spare1/f",
                   "LowHeight/f", "HighHeight/f", "StrataStart/f", "StrataPeak/f", "StrataEnd/f",
                   "TownMusicRange/f", "TownMusicNear/f", "Spare2/f", "Spare3/f", "Spare4/f"],
    "GBeliefInfo": ["BeliefPerMiracle/f", "BeliefPerGift/f", "PatienceFloor/f", "TakeoverFactor/f",
                    "OldOwnerFactor/f", "ThreatMargin/f"],
    "GHelpSpritesGuidance": ints("HelpText", 34),
    "GInfluenceInfo": ["FullFraction/f", "FalloffFraction/f", "EdgeDrop/f"],
    "HelpSystemInfo": ["HelpRange/f", "WidescreenTransitionTime/f", "BaseReadingTime", "ReadingTimePerLetter"],
    "GAlignmentInfo": ["Name:24", "GoodLimit/f", "EvilLimit/f", "ShiftRate/f", "Spare1",
                       "Spare2", "Spare3", "Spare4", "Spare5"],
    "ReactionInfo": ["Name:32", "Priority", "ResponseA1", "ResponseA2", "NearDistance/f", "Range/f",
                     "Radius/f", "Falloff/f", "MinimumDistance/f", "PauseWhileHeld", "StartsSmall",
                     "DefaultPriority/f", "RecoveryRate/f"],
    # The action's desire at byte 152, the two normal skills and the magic type
    # it needs at 156, 160 and 164, its satisfaction factor at 192 and its
    # forcing flag at 200.
    "CreatureActionInfo": ["Name:48"] + ints("Param", 26) + ["Desire", "RequiredSkill1", "RequiredSkill2",
                                                              "RequiredMagic"] + ints("Param", 36)[30:]
                          + ["SatisfyFactor/f", "Param38", "SatisfyForce"] + ints("Param", 52)[39:46]
                          + ["EarnsFeedback", "FeedbackWindow/f", "StrokeMeansEat", "FullExperience/f"]
                          + ints("Param", 52)[50:],
    "CreatureDesireActionEntry": ints("Action", 30),
    "CreatureDesireDependency": [f"Weight{i + 1}/f" for i in range(40)],
    "CreatureInitialDesireInfo": ["Desire:32"] + ints("Source", 8)
                                 + ["NeedsTarget", "Growth", "Maximum/f", "DecayMin/f", "DecayMax/f",
                                    "FeedbackFactor/f", "DistanceWeight/f", "Period/f", "PeriodFeedback"]
                                 + [f"IncreaseTime{i + 1}/f" for i in range(17)]
                                 + ["LearnsFromFeedback", "LearnsWhenForgotten", "LessonAboutObject",
                                    "LessonText1:64", "LessonText2:64", "LessonText3:64"] + ints("Spare", 15),
    "CreatureDesireSourceTable": ["Source:32", "OwnDesire", "Reset", "Weight/f", "LevelJitter/f",
                                  "ThresholdJitter/f"] + ints("Spare", 24),
    "CreatureInitialSourceInfo": [f"Kind{i + 1}/f" for i in range(17)],
    "CreatureSourceBoundsInfo": ["Minimum/f", "Maximum/f", "Step/f"],
    "CreatureDesireAttributeEntry": ints("Attribute", 10),
    "CreatureActionKnownAboutEntry": ["Action:32", "PracticeTime/f", "LowestStage", "InUse", "PracticesNeeded",
                                      "CastAction", "EnergyFactor/f"] + ints("Known", 14)[6:],
    "CreatureMagicActionKnownAboutEntry": ["Magic@ENUM_MAGIC_TYPE", "StartKnown"],
    "CreatureMimicInfo": ["Action:48", "Priority/f", "OwnLeash", "FirstLook"] + ints("Candidate", 6)
                         + ["Desire", "Repeats", "ThirdStage"] + ints("Param", 32)[12:],
    "GTerrainMaterialInfo": ["Name:32"] + ints("Param", 16),
    "GTribeInfo": ["TribeKind@ENUM_TRIBE", "BuildStyle", "DanceStyle"],
    # A low and a high speed (map units a turn) between which a walking
    # animation changes: rows 0 men, 1 women, 2 herd animals, 3 horses,
    # 6 lions, 7 tigers, 8 leopards, 9 wolves.
    "GSpeedThreshold": ["LowSpeed", "HighSpeed"],
    "GPBallInfo": ["Bounce/f", "Drag/f"],
    "GPFootballInfo": ["PitchMesh"],
    "GPFootballPositionInfo": ["X/f", "Z/f", "Role", "Spare1", "Spare2"],
    # Byte 0 the duration in turns, bytes 32 and 36 the creature's dancers
    # and dance length, byte 72 the choreography's dance file, byte 136 the
    # wait-for-dancers flag, byte 152 the dancers wanted.
    "GDanceInfo": ["Duration"] + ints("Param", 7) + ["CreatureDancers", "CreatureLength"]
                  + [f"Param{i}" for i in range(8, 16)] + ["Choreography:64", "WaitForDancers"] + ints("Spare", 3)
                  + ["WantedDancers", "Spare4"],
    # Word n of a row (counting the record's four header words) is field n - 4.
    "GVillagerStateTableInfo": ["DefaultAnimation", "Activity", "ActivityAmount/f", "Dominant",
                                "NeverRemembered", "OwnDrain", "QueryA", "QueryB", "ReturnTo",
                                "SpeedClass", "Name:32", "TownWord"] + ints("Param", 23)
                               + ["JobFlags", "Param24", "Param25", "ReactionWord", "ReactionNeutral",
                                  "Param26", "KeepsInside", "MayLimp", "FoodWeight/f", "Param28",
                                  "HungryLooks", "StarvingLooks", "NoRest", "CarryLook", "Param29",
                                  "LifeChecks", "MayRest", "ReactionsAllowed", "NoTransition", "LandReturn",
                                  "LifeDrain/f", "Param31", "HelpText"],
    # Word n of a row is field n; the name fills the words 9 to 40.
    "GAnimalStateTableInfo": ["Param1", "Param2", "Param3", "Settled", "Param5", "FirstAttribute",
                              "SecondAttribute", "ResumeState", "Param9", "StateName:128", "CountsNeeds"],
    "GTotemStatueInfo": ["StatueMesh"],
    "GBigForestInfo": ["ForestMesh", "TreeCount"],
    "GFurnitureInfo": ["FurnitureKind"],
    "GWeatherInfo": ["Name:24", "Temperature", "RainShare", "SnowShare", "Heat", "WindX", "WindZ"] + ints("Param", 9),
    # Per season (four each): the rain budget's lower and upper bound, the
    # lowest and highest temperature, the two wind speeds; six spare words.
    "GClimateInfo": ["Name:24"] + [f"{k}{s + 1}/f" for k in ("RainLow", "RainHigh", "TempLow", "TempHigh", "WindA",
                                                              "WindB") for s in range(4)] + ints("Param", 6),
    # The gestures that mean something to the hand (0 none): the two that open
    # an icon selection, the player's gesture spell, the creature command;
    # the seeds' ready delay and a creature's word; the creature fight
    # gesture, the three leash modes' and the two time limits (seconds).
    "GSpellSystemInfo": ["IconGesture1", "IconGesture2", "PlayerSpellGesture", "CreatureCommandGesture", "MaxSpells",
                         "ReadyDelay/f", "CreatureWord", "CreatureFightGesture", "LeashGesture1", "Param1",
                         "LeashGesture2", "LeashGesture3", "IconTimeLimit/f", "CommandTimeLimit/f", "Param2"],
    "GVortexInfo": ["Radius/f", "Life", "Spin/f", "Pull/f", "Colour"] + ints("Param", 7),
    "GMagicFireBallInfo": ["TemperatureFactor/f", "ColdTemperature/f", "MergeBonus/f"],
    # What a chest gives: a seed kind (-1 none), an unread word, the gesture
    # shown when there is no seed kind, the help number, belief for its town,
    # a mobile-static row (-1 none) and the scaffold flag. Its food and wood
    # are the object block's food and wood words.
    "GRewardInfo": ["SeedKind", "Unused", "GestureType", "HelpNumber", "Belief/f", "ObjectRow", "Scaffold"],
    "GLeashSelectorInfo": ["LeashMesh"],
    # A progress reward's miracle and, for each land number 0 to 5, whether it may be given there.
    "GRewardProgress": ["Miracle@ENUM_MAGIC_TYPE", "Land0", "Land1", "Land2", "Land3", "Land4", "Land5"],
    "GSpookyVoiceInfo": ["Name:30", "Voice/h", "Pitch/h"],
    "GScriptOpposingCreature": ["Creature", "Player", "Strength/f"],
    # A tip's priority (0.9 and more: important), its display time and its
    # linger time, in units of 0.4 s.
    "GToolTipsInfo": ["Priority/f", "DisplayTime/f", "SecondTime/f"],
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


SPECIAL_VILLAGER_NAMES = [
    "Aldis Fenwater", "Borin Stake", "Cadda Mirrow", "Dunnel Oake", "Elspet Harrow", "Fenric Dale",
    "Gilda Thorne", "Hobb Cartwright", "Isla Wrenfield", "Jory Marsh", "Kestra Vane", "Lorcan Ashby",
    "Maud Pellow", "Nyle Brackens", "Orla Stillwater", "Pym Hollins", "Quenna Rook", "Rudd Fallow",
    "Sella Brightwell", "Tobin Crale", "Una Meadowes", "Varro Flint", "Wenna Larksong", "Yarrow Teel",
    "Zora Blackmere", "Alder Gorse", "Brisa Kettle", "Colm Hatherley", "Delphie Sorrel", "Edric Muir",
    "Fenna Quill", "Garret Loam", "Hesper Wynd", "Ivo Tanglewood", "Jessamy Croft", "Kell Ormond",
    "Liesl Brambling", "Madoc Penhale", "Nessa Goodfield", "Osric Mallory", "Petra Sallow", "Quill Ashgrove",
    "Rowena Tarn", "Stellan Reed", "Tamsin Hale", "Ulric Benning", "Veda Marlow", "Wystan Cobb",
]
# Each name with its sex, 0 and 1 in turn.
SPECIAL_VILLAGERS = [(n, i % 2) for i, n in enumerate(SPECIAL_VILLAGER_NAMES)]


def names(prefix, n):
    return [f"{prefix}_{i + 1:02d}" for i in range(n)]


def tribe_names(parts, extra):
    return [f"{t}_{p}" for t in TRIBES for p in parts] + extra


ABODES = ["TOWN_CENTRE", "HUT", "HOUSE", "LONG_HOUSE", "STORE", "WORKSHOP", "NURSERY",
          "GRAVEYARD", "WONDER", "SHRINE", "WELL", "DOCK", "BARN", "MARKET", "TOWER", "GATE"]
# The mobile static records from this one on are rocks (of 61).
ROCK_STATICS = 53
# The info type of every villager row (see the value of its first column).
VILLAGER_OBJECT_TYPE = 5
# Seven jobs a tribe (kind = 7 x tribe + job), then the kinds of no tribe.
VILLAGERS = ["HOUSEWIFE", "FORESTER", "FISHERMAN", "FARMER", "SHEPHERD", "LEADER", "TRADER"]
TRIBELESS_VILLAGERS = ["WANDERER", "HERMIT", "PEDLAR", "PILGRIM", "MINSTREL", "TINKER", "SEER",
                       "HUNTER", "SAILOR", "POET", "HEALER", "MASON", "SMITH", "WEAVER", "POTTER",
                       "BREWER", "PIPER", "JUGGLER", "BEGGAR", "SCRIBE", "NOMAD"]

# The animal records, one per species code (the record's index is its code):
# the kinds no class makes (goats, zebras, vultures, deer, rabbits and the
# board pieces past 26) keep a record for the lands and scripts that name them.
ANIMAL_RECORDS = ["LION", "TIGER", "WOLF", "LEOPARD", "SHEEP", "GOAT", "TORTOISE", "ZEBRA", "COW",
                  "HORSE", "PIG", "CROW", "DOVE", "SWALLOW", "PIGEON", "SEAGULL", "BAT", "VULTURE",
                  "DEER", "RABBIT", "SPELL_DOVE", "SPELL_BAT", "SPELL_WOLF", "PIECE_LION", "PIECE_SHEEP",
                  "PIECE_WOLF", "PIECE_VILLAGER", "PIECE_HORSE", "PIECE_PIG", "PIECE_TORTOISE", "CHICKEN"]

# The 53 animal states, numbered as the animal's state machine numbers them.
ANIMAL_STATE_NAMES = [
    "Inactive", "WalkAround", "WalkRoute", "WalkOver", "Scripted", "InGroup", "ReactKeepAway",
    "ReactWatch", "ReactApproach", "ReactWatchAgain", "InFlight", "Landed", "FaceThing", "Die",
    "Dying", "Dead", "DyingAgain", "Caught", "HeldDown", "GoToThing", "EatFromStore",
    "GoToThingAgain", "AtThing", "FinishAnimation", "InHand", "GoToObject", "ReachBall",
    "WanderAgain", "WalkAroundStep", "FollowFootpath", "ReactWatchThird", "Wander", "Graze", "Eat",
    "GoToSleep", "Sleep", "GoToDestination", "Forage", "StartEating", "FinishEating", "Chase",
    "Stalk", "Stand", "Decide", "FlyOff", "FlyWithFlock", "FlyIdle", "Land", "Rejoin", "Flee",
    "Breed", "Hunt", "SeekFood"]
assert len(ANIMAL_STATE_NAMES) == 53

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
    ("Info2", "DETAIL_ANIMAL_INFO", LIV + ["GAnimalInfo"], 31, ANIMAL_RECORDS),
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
    ("Info4", "DETAIL_ABODE_INFO", MMF + ["GAbodeInfo"], 149,
     tribe_names(ABODES, ["RUIN", "STONE_CIRCLE", "LOOKOUT", "FOOTBALL", "WINDMILL"])),
    ("Info4", "DETAIL_VILLAGER_INFO", LIV + ["GVillagerInfo"], 84,
     tribe_names(VILLAGERS, TRIBELESS_VILLAGERS)),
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
    ("Info4", "DETAIL_SHOW_NEEDS_INFO", OBJ + ["GShowNeedsInfo"], 4, ["NEED_FOOD", "NEED_REST", "NEED_WORSHIPPERS", "NEED_WORKSHOP_WOOD"]),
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
    ("Info8", "DETAIL_ANIMAL_STATE_TABLE_INFO", ["GAnimalStateTableInfo"], 53,
     ["ANIMAL_STATE_" + n.upper() for n in ANIMAL_STATE_NAMES]),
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
    # Three places lose a small rate (a hunger rate of 0.0002 would read as
    # nothing): a value they move by more than a hundredth of itself keeps
    # six significant figures.
    if v != 0.0 and abs(float(text) - v) > abs(v) * 0.01:
        text = f"{v:.6g}"
    return text


# ---------------------------------------------------------------- families
#
# Values are chosen per record family. Each family is one table (a row per
# record, or one profile shared by a section) plus a few rules for identifiers.
# Units: distances in metres (a villager is about 1.7 m tall), weights in
# kilograms, speeds in metres a second, times in game turns (ten a second)
# unless a field says Hour or Age (game hours and years), mana in the hand's
# own units (a full store is 100,000).
#
# A field not given by its family falls back to the hash range further down.

def fh(*parts):
    """A fixed fraction in [0, 1) for a record, the same on every run."""
    return (h(*parts) % 10007) / 10007.0


def vary(base, spread, *parts):
    """base moved by up to +-spread (a fraction) by a fixed hash."""
    return base * (1.0 + spread * (2.0 * fh(*parts) - 1.0))


class Id:
    """An identifier that is handed out in order: every record gets its own."""
    def __init__(self, kind):
        self.kind = kind


MESH, SOUND, HELP, ICON, ANIM, PARTICLE, TEXT, TEXTURE = (
    Id("mesh"), Id("sound"), Id("help"), Id("icon"), Id("anim"), Id("particle"),
    Id("text"), Id("texture"))
# Meshes given to records after the first numbering was laid down: numbered
# from 1000 so the meshes numbered before keep their numbers (the rules and
# saved games name some of them).
LATE_MESH = Id("latemesh")
# The football pitch's abode mesh: a number of its own past the late ones.
PITCH_MESH = 1200
# The records added after the pitch take their meshes after it, and no other
# identifier, so that no earlier record's numbers move.
LATE_ABODE_MESHES = {"FOOTBALL": PITCH_MESH, "WINDMILL": PITCH_MESH + 1}

# First number of each identifier kind; numbers then run on through the file.
ID_FIRST = {"mesh": 1, "sound": 100, "help": 1000, "icon": 1, "anim": 1, "particle": 1,
            "text": 5000, "texture": 1, "latemesh": 1000}
_next_id = dict(ID_FIRST)


_given = {}


def take_id(kind, section, entry, name):
    """The next number of a kind; a field of the same name met again in the
    same record (a body mesh in two blocks) keeps the number it got."""
    key = (section, entry, name)
    if key not in _given:
        _given[key] = _next_id[kind.kind]
        _next_id[kind.kind] += 1
    return _given[key]


def id_kind(name):
    """The identifier kind of a field, or None when it is not an identifier."""
    if name.endswith("Mesh") or name == "MeshIndex":
        return MESH
    table = {"HelpTextId": HELP, "SoundId": SOUND, "IconId": ICON, "AnimationId": ANIM,
             "AnimSet": ANIM, "SoundSet": SOUND, "DeathSound": SOUND, "BirthSound": SOUND,
             "PickUpSound": SOUND, "ChantSound": SOUND, "ParticleSet": PARTICLE,
             "TextId": TEXT, "Texture": TEXTURE}
    return table.get(name)


# ---- objects: one profile per kind of thing; sizes scale with "size".
#      weight kg, radius m, height m, life points, pick/throw/burn/float.
OBJECT_KINDS = {
    #            weight  radius height life  pick throw burn float throw-speed
    "building":  (20000.0, 5.0,  6.0, 1000,  0, 0, 1, 0, 0.0),
    "stone":     (60000.0, 6.0,  5.0, 3000,  0, 0, 0, 0, 0.0),
    "villager":  (60.0,    0.4,  1.7,  100,  1, 1, 1, 1, 14.0),
    "animal":    (60.0,    0.5,  1.0,  100,  1, 1, 1, 1, 14.0),
    "creature":  (40000.0, 3.0, 12.0, 2000,  0, 0, 1, 1, 0.0),
    "spirit":    (0.0,     0.5,  1.5,  100,  0, 0, 0, 1, 0.0),
    "tree":      (1500.0,  1.0,  9.0,  400,  1, 1, 1, 1, 6.0),
    "plant":     (2.0,     0.5,  0.3,   20,  0, 0, 1, 1, 0.0),
    "item":      (15.0,    0.4,  0.6,   50,  1, 1, 1, 1, 16.0),
    "rock":      (400.0,   0.8,  0.8,  800,  1, 1, 0, 0, 8.0),
    "ball":      (1.0,     0.3,  0.6,   20,  1, 1, 0, 1, 20.0),
    "seed":      (1.0,     0.3,  0.6,   10,  1, 1, 0, 1, 18.0),
    "magic":     (0.0,     1.0,  1.0,   10,  0, 0, 0, 1, 0.0),
    "marker":    (0.0,     1.0,  2.0,   10,  0, 0, 0, 1, 0.0),
    "field":     (5000.0,  6.0,  0.5,  300,  0, 0, 1, 0, 0.0),
    "arrow":     (0.2,     0.1,  0.1,    5,  0, 0, 1, 1, 30.0),
}


def object_values(kind, size=1.0, wood=0, food=0, mana=0.0, burn=None, pick=None):
    weight, radius, height, life, can_pick, can_throw, can_burn, can_float, throw = OBJECT_KINDS[kind]
    weight *= size ** 3
    life = round(life * size ** 2)
    radius *= size
    height *= size
    if burn is not None:
        can_burn = burn
    if pick is not None:
        can_pick = can_throw = pick
    cells = max(1, round(radius * 2 / 3.0)) if kind in ("building", "stone", "field") else 1
    v = {
        "Flags": 0, "Life": life, "MaxLife": life, "Scale": 1.0, "MinScale": 0.9,
        "MaxScale": 1.1, "Weight": weight, "Radius": radius, "Height": height,
        "FootprintX": cells, "FootprintZ": cells, "WoodCost": wood, "FoodCost": food,
        "ManaCost": mana, "ThrowSpeed": throw if can_throw else 0.0,
        "Bounce": 0.7 if kind == "ball" else (0.2 if can_throw else 0.0),
        "Friction": 0.3 if kind == "ball" else 0.8, "ShadowSize": radius * 1.2,
        "BurnTime": round(300 * size) if can_burn else 0,
        "BurnChance": 0.3 if can_burn else 0.0, "DamageTaken": 1.0 if life else 0.0,
        "CanBePickedUp": can_pick, "CanBeThrown": can_throw, "CanBurn": can_burn,
        "CanFloat": can_float, "AlignmentOnTouch": 0.0, "BeliefOnTouch": 0.0,
        "DecayTime": 0, "RespawnTime": 0, "LightRadius": 0.0,
        "HelpTextId": HELP, "SoundId": SOUND, "IconId": ICON,
        "AnimationId": ANIM if kind in ("villager", "animal", "creature", "spirit") else 0,
        "Profile": kind,
    }
    if kind in ("magic", "marker", "spirit"):
        v.update({"ShadowSize": 0.0, "HelpTextId": 0, "IconId": 0, "DamageTaken": 0.0})
    if kind == "magic":
        v["LightRadius"] = 8.0 * size
    if kind in ("villager", "animal"):
        v["DecayTime"] = 600       # a body lies a minute before it goes
    return v


# Profile values the object queries' fields are derived from; they are not
# written themselves.
OBJECT_PROFILE_ONLY = {"Life", "MaxLife", "Weight", "SoundId",
                       "Scale", "MinScale", "MaxScale", "ManaCost", "Bounce", "Friction", "ShadowSize",
                       "BurnChance", "DamageTaken", "CanBurn", "CanFloat", "AlignmentOnTouch",
                       "BeliefOnTouch", "DecayTime", "RespawnTime", "LightRadius", "Profile"}

# Impact materials of the things' knocks: stone, else wood.
IMPACT_STONE, IMPACT_WOOD = 7, 0


def with_object_queries(v):
    """Adds the fields the object queries read (effect factors, mass, value,
    ignition, reaction and mask values) from a record's profile values and
    drops the profile-only values."""
    kind = v.get("Profile", "item")
    burns = v.get("CanBurn", 0)
    harmed = 1.0 if v.get("DamageTaken", 0.0) else 0.0
    living = kind in ("villager", "animal", "creature")
    pick, throw = v.get("CanBePickedUp", 0), v.get("CanBeThrown", 0)
    out = {k: x for k, x in v.items() if k not in OBJECT_PROFILE_ONLY}
    out.update({
        "HelpTextParam": 0,
        "ResourceKind": 2 if "WoodAmount" in v else (1 if v.get("FoodCost", 0) else -1),
        "ImpactMaterial": IMPACT_STONE if kind in ("rock", "stone") else IMPACT_WOOD,
        # heat, the two kinds of damage, healing and three more: a kind that
        # takes no damage takes none of them; only burnable kinds feel heat.
        "EffectFactor1": 1.0 if burns and harmed else 0.0,
        "EffectFactor2": harmed, "EffectFactor3": harmed, "EffectFactor4": harmed,
        "EffectFactor5": harmed, "EffectFactor6": harmed, "EffectFactor7": harmed,
        "MassFactor": float(v.get("Weight", 0.0)),
        "ValueFactor": float(v.get("MaxLife", 0)) / 100.0,
        "FoodFactor": int(v.get("FoodCost", 0)),
        "EffectScale": 1.0,
        "ReactionFactor": 1.0 if living else 0.5,
        "IgnitionTemperature": 150.0 if burns else 0.0,
        "InfoMask": (1 if pick else 0) | (2 if throw else 0) | (4 if burns else 0) | (8 if living else 0),
        "InfoMaskValue": float(v.get("ThrowSpeed", 0.0)),
        "InfoCount": 1,
        "KindValueA": 0, "KindTestWord": 0, "KindValueB": 0,
        # what a fire must heat before the thing burns (the fire takes at least 1)
        "HeatCapacity": 1.0,
    })
    return out


def fixed_values(cells_wide, cells_deep, build_time, max_damage, wood, blocks=1):
    return {"CellsWide": cells_wide, "CellsDeep": cells_deep, "BuildTime": build_time,
            "RepairRate": 0.5 if wood else 0.0, "MaxDamage": max_damage,
            "WoodToBuild": wood, "CollapseTime": 50 if wood else 0, "BlocksPath": blocks}


def fixed_from_object(o, build_time=0, wood=0):
    return fixed_values(o["FootprintX"], o["FootprintZ"], build_time, float(o["MaxLife"]), wood,
                        1 if o["Radius"] >= 0.8 else 0)


# ---- miracles. Target bits: 1 ground, 2 people, 4 animals, 8 creatures,
#      16 buildings, 32 trees and loose objects. Alignment runs -1 (evil) to 1.
ALL_TARGETS = 63
MAGIC = {
    #  name                 cost  per-sec duration charge range targets align  awe  cooldown learn
    "NONE":              (    0.0,   0.0,    0,  0,   0.0, 0,           0.0,  0.0,   0, 0),
    "FIREBALL":          ( 2000.0,   0.0,   40, 10,  80.0, ALL_TARGETS, -0.4,  5.0,  20, 1),
    "LIGHTNING":         ( 3500.0,   0.0,   20, 15, 100.0, ALL_TARGETS, -0.5,  7.0,  30, 1),
    "SOLO_BOLT":         ( 1500.0,   0.0,   10,  8,  60.0, 14,          -0.6,  4.0,  15, 1),
    "WATER_SPRAY":       (  400.0,  40.0,   50,  5,  30.0, 49,           0.1,  2.0,  10, 1),
    "HAND_GLOW":         (   50.0,   5.0,  100,  0,   0.0, 0,            0.0,  0.5,   0, 0),
    "STONE_THROW":       (  300.0,   0.0,   30,  5,  50.0, 30,          -0.2,  2.0,  10, 1),
    "MEGA_BLAST":        (20000.0,   0.0,   30, 40, 120.0, ALL_TARGETS, -0.9, 10.0, 300, 0),
    "BLESSING":          ( 6000.0,   0.0,  600, 20,  60.0, 6,            0.8,  6.0, 100, 1),
    "CURSE":             ( 6000.0,   0.0,  600, 20,  60.0, 6,           -0.8,  6.0, 100, 1),
    "HEAL_ONE":          ( 1500.0,   0.0,   50, 10,  40.0, 14,           0.6,  3.0,  20, 1),
    "HEAL_MANY":         ( 7000.0,   0.0,  150, 20,  60.0, 14,           0.8,  6.0, 100, 1),
    "TELEPORT":          ( 5000.0,   0.0,   20, 20,   0.0, 0,            0.0,  4.0, 100, 0),
    "GROW_FOREST":       ( 8000.0,   0.0,  300, 30,  60.0, 1,            0.4,  5.0, 200, 1),
    "FOOD":              ( 1000.0,   0.0,   20, 10,  60.0, 1,            0.3,  2.0,  30, 1),
    "FOOD_PLENTY":       ( 6000.0,   0.0,   40, 30,  60.0, 1,            0.5,  4.0, 150, 1),
    "STORM":             (10000.0, 200.0,  600, 30, 100.0, ALL_TARGETS, -0.3,  8.0, 300, 1),
    "TORNADO":           (15000.0, 300.0,  400, 40, 100.0, ALL_TARGETS, -0.7,  9.0, 400, 1),
    "HAIL":              (12000.0, 250.0,  300, 35, 100.0, ALL_TARGETS, -0.6,  8.0, 350, 1),
    "SHIELD":            ( 3000.0,  50.0,  600, 15,  60.0, 1,            0.3,  4.0,  60, 1),
    "SHIELD_STRONG":     ( 9000.0, 120.0,  900, 30,  60.0, 1,            0.4,  7.0, 200, 1),
    "WOOD":              ( 1200.0,   0.0,   20, 10,  60.0, 1,            0.3,  2.0,  30, 1),
    "WATER":             ( 2000.0,  30.0,  300, 15,  60.0, 33,           0.5,  3.0,  60, 1),
    "RAIN":              ( 4000.0,  60.0,  900, 25, 100.0, 33,           0.6,  5.0, 120, 1),
    "FLOCK_BIRDS":       ( 2500.0,   0.0,  600, 15,  80.0, 1,            0.2,  4.0, 100, 0),
    "FLOCK_BEASTS":      ( 5000.0,   0.0,  900, 20,  80.0, 1,            0.1,  6.0, 150, 0),
    # The creature's own miracles: range 0 works on the creature itself.
    "CREATURE_STRENGTH": ( 2000.0,   0.0,  600, 10,   0.0, 8,            0.0,  3.0, 100, 1),
    "CREATURE_SPEED":    ( 2000.0,   0.0,  600, 10,   0.0, 8,            0.0,  3.0, 100, 1),
    "CREATURE_SIZE_UP":  ( 4000.0,   0.0,  900, 20,   0.0, 8,            0.0,  5.0, 200, 1),
    "CREATURE_SIZE_DOWN":( 3000.0,   0.0,  900, 20,   0.0, 8,           -0.1,  3.0, 200, 1),
    "CREATURE_HEAL":     ( 2500.0,   0.0,   50, 10,   0.0, 8,            0.3,  3.0,  60, 1),
    "CREATURE_SLEEP":    ( 1500.0,   0.0, 1200, 10,   0.0, 8,            0.0,  1.0, 300, 1),
    "CREATURE_FEAR":     ( 3000.0,   0.0,  300, 15,  40.0, 14,          -0.6,  5.0, 150, 1),
    "CREATURE_COURAGE":  ( 2500.0,   0.0,  600, 15,  40.0, 14,           0.4,  4.0, 150, 1),
    "CREATURE_FIRE":     ( 3500.0,   0.0,   40, 15,  60.0, ALL_TARGETS, -0.5,  6.0,  60, 1),
    "CREATURE_FROST":    ( 3500.0,   0.0,   60, 15,  60.0, ALL_TARGETS, -0.3,  6.0,  60, 1),
    "CREATURE_WIND":     ( 3000.0,   0.0,   80, 15,  60.0, ALL_TARGETS, -0.2,  5.0,  60, 1),
    "CREATURE_SING":     ( 1000.0,   0.0,  300, 10,  50.0, 6,            0.5,  3.0, 100, 1),
    "CREATURE_DANCE":    ( 1000.0,   0.0,  300, 10,  50.0, 6,            0.5,  3.0, 100, 1),
    "CREATURE_LEARN":    ( 1500.0,   0.0,  600, 10,   0.0, 8,            0.1,  1.0, 300, 1),
    "CREATURE_FORGET":   ( 1500.0,   0.0,  100, 10,   0.0, 8,           -0.1,  1.0, 300, 1),
    "CREATURE_GLOW":     (  500.0,   0.0,  600,  5,   0.0, 8,            0.0,  2.0,  60, 1),
}
assert list(MAGIC) == MAGIC_TYPES

# What each miracle does where it lands: damage, radius, force, chance to set
# fire, healing, colour (0xRRGGBB).
MAGIC_EFFECT = {
    "FIREBALL": (120.0, 6.0, 20.0, 0.8, 0.0, 0xFF6020), "LIGHTNING": (200.0, 4.0, 10.0, 0.5, 0.0, 0xC0D0FF),
    "SOLO_BOLT": (80.0, 1.0, 5.0, 0.2, 0.0, 0xE0E0FF), "WATER_SPRAY": (0.0, 3.0, 15.0, 0.0, 0.0, 0x3070FF),
    "HAND_GLOW": (0.0, 0.0, 0.0, 0.0, 0.0, 0xFFFFC0), "STONE_THROW": (40.0, 2.0, 40.0, 0.0, 0.0, 0x908070),
    "MEGA_BLAST": (600.0, 25.0, 120.0, 0.9, 0.0, 0xFFA000), "BLESSING": (0.0, 10.0, 0.0, 0.0, 20.0, 0xFFE080),
    "CURSE": (20.0, 10.0, 0.0, 0.0, 0.0, 0x602080), "HEAL_ONE": (0.0, 1.0, 0.0, 0.0, 100.0, 0x80FF80),
    "HEAL_MANY": (0.0, 12.0, 0.0, 0.0, 60.0, 0x80FF80), "STORM": (30.0, 40.0, 30.0, 0.1, 0.0, 0x404060),
    "TORNADO": (150.0, 20.0, 200.0, 0.0, 0.0, 0x807060), "HAIL": (60.0, 30.0, 10.0, 0.0, 0.0, 0xE0F0FF),
    "CREATURE_FIRE": (100.0, 5.0, 15.0, 0.8, 0.0, 0xFF6020), "CREATURE_FROST": (60.0, 6.0, 5.0, 0.0, 0.0, 0xA0E0FF),
    "CREATURE_WIND": (20.0, 8.0, 80.0, 0.0, 0.0, 0xD0D0D0), "CREATURE_HEAL": (0.0, 0.0, 0.0, 0.0, 200.0, 0x80FF80),
}


# The effect file a cast miracle shows (0: none). A plain spell's effect
# values reach the world only through its effect's events, so every miracle a
# player casts names one: the thrown fire for the fireball, the forked bolt
# for the lightning, the one strike for the lone bolt, the spray for the water
# spray, the glow at the casting hand for the hand glow, the falling stone for
# the stone throw, the rising sparkles and the falling gloom for the blessing
# and the curse, the healing ring for the heals, the blast for the mega
# blast, the gathering cloud for the storms and the tornado (whose cloud, of
# the tornado's kind, grows the funnel).
SPELL_EFFECT_FILE = {"FIREBALL": 43, "LIGHTNING": 7, "SOLO_BOLT": 62, "WATER_SPRAY": 17, "HAND_GLOW": 48,
                     "STONE_THROW": 135, "MEGA_BLAST": 11, "BLESSING": 143, "CURSE": 117,
                     "HEAL_ONE": 21, "HEAL_MANY": 21, "WATER": 16, "RAIN": 16,
                     "STORM": 6, "TORNADO": 6, "HAIL": 6, "FOOD": 9, "FOOD_PLENTY": 10, "WOOD": 15}
# The creature miracles' effects by the received-spell slot they fill: frost
# about the freezing creature, specks orbiting the itchy one, a warm glow on
# the body made nice, and for every other slot motes spiralling round the
# body.
CREATURE_SPELL_EFFECT_FILE = {0: 90, 8: 93, 15: 87}
CREATURE_SPELL_GENERAL_EFFECT = 85


def spell_effect_file(name):
    slot = MAGIC_TYPES.index(name) - 26
    if slot >= 0:
        return CREATURE_SPELL_EFFECT_FILE.get(slot, CREATURE_SPELL_GENERAL_EFFECT)
    return SPELL_EFFECT_FILE.get(name, 0)


# Where a miracle may be cast (0 anywhere on the map, 1 land, 2 in influence,
# 3 land in influence): those that make things on the ground need land.
CAST_ON_LAND = {"HEAL_ONE", "HEAL_MANY", "TELEPORT", "GROW_FOREST", "FOOD", "FOOD_PLENTY", "WOOD",
                "FLOCK_BEASTS"}


def seed_of_magic(name):
    """The seed that holds the miracle: the one it is the main miracle of,
    else the one it powers up; -1 for a miracle no seed holds."""
    if name in SEED_MAIN:
        return SEED_MAIN.index(name)
    for index, (power, _) in sorted(SEED_POWER_UP.items()):
        if power == name:
            return index
    return -1


# The kind value of a miracle record, which its spell's particle effects read:
# 1 marks the tornado (a storm cloud of kind 1 grows the tornado's funnel), 0
# a fireball that takes the fireballs' second row; every other miracle 27,
# the plain things' kind.
MAGIC_KIND_CODE = {"TORNADO": 1}


# The effect a miracle's seed shows in the hand that holds it (0 none): the
# heals' green sparks (SF_HealChakraInHand).
HAND_EFFECT_FILE = {"HEAL_ONE": 50, "HEAL_MANY": 50}


def magic_values(name):
    cost, per_sec, duration, charge, rng, targets, align, awe, cooldown, learn = MAGIC[name]
    v = {"ForceEffect": 0, "StopForceOnRelease": 0, "MagicSpare": 0,
         "SpellEffect": spell_effect_file(name), "KindCode": MAGIC_KIND_CODE.get(name, 27), "SpellSeedIndex": seed_of_magic(name),
         "GestureId": 0, "PowerLevel": -1, "CastRule": 1 if name in CAST_ON_LAND else 0,
         "ShownInHand": 1, "DrawsFromCaster": 0 if name == "NONE" else 1, "CastFromAbove": 0,
         "Playful": 1 if awe >= 5.0 and align >= 0.0 else 0, "Aggressive": 1 if align < -0.3 else 0,
         "Compassionate": 1 if align > 0.3 else 0,
         "Healing": 1 if name in ("HEAL_ONE", "HEAL_MANY", "CREATURE_HEAL") else 0,
         "HandEffect": HAND_EFFECT_FILE.get(name, 0)}
    if name != "NONE":
        v.update({"GestureId": magic_gesture(name)})
        burn_ids("magic", name, ICON, SOUND, PARTICLE)
    return v


# The gesture shapes of the gestures file (data/world/gestures.txt): 1 to 23,
# 0 being none.
GESTURE_SHAPES = 23


def magic_gesture(name):
    """The shape a miracle is drawn with in the air: one the gestures file
    has, the miracles taking the shapes in the order of their types and
    starting again at the first after the last (a creature draws a creature
    miracle's shape before it casts it, and a shape the file lacks could not
    be traced)."""
    return (MAGIC_TYPES.index(name) - 1) % GESTURE_SHAPES + 1


def burn_ids(tag, entry, *kinds):
    """Takes identifiers a record no longer has fields for, so that every
    later record keeps the number it had."""
    for kind in kinds:
        take_id(kind, tag, entry, kind.kind)


# Own blocks of the miracles that have one.
MAGIC_OWN = {
    "HEAL_ONE": {"HealRadius": 5.0, "MostTargets": 1},
    "HEAL_MANY": {"HealRadius": 20.0, "MostTargets": 20},
    "TELEPORT": {"CostFactor": 1.0},
    "GROW_FOREST": {"TreeCount": 8, "TreeSpacing": 4.0, "GrowRate": 2, "ShrinkRate": 4, "TreeScale": 1.0},
    "FOOD": {"WoodFlag": 0, "FirstAmount": 100, "LaterAmount": 50, "PowerPerUnit": 1, "ScatterFlag": 1},
    "FOOD_PLENTY": {"WoodFlag": 0, "FirstAmount": 400, "LaterAmount": 200, "PowerPerUnit": 1, "ScatterFlag": 1},
    "WOOD": {"WoodFlag": 1, "FirstAmount": 100, "LaterAmount": 50, "PowerPerUnit": 1, "ScatterFlag": 0},
    "STORM": {"SmallestRadius": 20.0, "LargestRadius": 60.0, "ReferenceRadius": 40.0, "WindStrength": 15.0, "LiftForce": 2.0},
    "TORNADO": {"SmallestRadius": 10.0, "LargestRadius": 30.0, "ReferenceRadius": 20.0, "WindStrength": 40.0, "LiftForce": 25.0},
    "HAIL": {"SmallestRadius": 15.0, "LargestRadius": 45.0, "ReferenceRadius": 30.0, "WindStrength": 10.0, "LiftForce": 0.0},
    # The shields: radius range and upkeep reference, the drain of a rock thrown at the physical one
    # (x 0.0001 per unit of impact), its height over the ground and its bob.
    "SHIELD": {"SmallestRadius": 10.0, "LargestRadius": 40.0, "ReferenceRadius": 20.0, "ThrowDrain": 50.0,
               "BaseHeight": 0.0, "HeightPerScale": 4.0, "BobPerScale": 2.0},
    "SHIELD_STRONG": {"SmallestRadius": 15.0, "LargestRadius": 60.0, "ReferenceRadius": 30.0, "ThrowDrain": 30.0,
                      "BaseHeight": 0.0, "HeightPerScale": 4.0, "BobPerScale": 2.0},
    # The flocks: animals at most, the alignment from which the flying flock is of doves, the spacing of the
    # formation; the wolves' run value.
    "FLOCK_BIRDS": {"AnimalCount": 20, "AlignmentThreshold": 0.0, "Spacing": 40.0},
    "FLOCK_BEASTS": {"AnimalCount": 12, "Unused": 0, "Spacing": 30.0, "RunValue": 5.0},
}


def creature_spell_values(name):
    cost, _, duration, _, _, _, align, awe, cooldown, _ = MAGIC[name]
    return {"ReceivedSlot": MAGIC_TYPES.index(name) - 26, "CreatureCost": cost, "LearnTime": round(cost / 2),
            "MinSize": 0.5 if cost < 3000 else 1.0, "MaxSize": 3.0, "EffectScale": 1.0,
            "RepeatTime": cooldown, "FearCaused": max(0.0, -align), "AweCaused": awe / 10.0,
            "Spare1": 0, "Spare2": 0, "Spare3": 0, "Spare4": 0, "Spare5": 0,
            "TakeEffectTime": 2.0, "WearOffTime": 3.0, "AimCone": 0.5}


def effect_amounts(burn=0.0, crush=0.0, hit=0.0, heal=0.0, fly=0.0, belief=0.0, radius=0.0):
    return {"EffectBurn": burn, "EffectCrush": crush, "EffectHit": hit, "EffectHeal": heal,
            "EffectFlyAway": fly, "EffectAlignmentModification": 1.0, "EffectBeliefModification": belief,
            "Effect.Radius": radius, "EffectSpare": 0}


# The general effect rows: 3 is a blow, 4 a creature putting out a fire.
GENERAL_EFFECTS = {3: effect_amounts(hit=0.1, crush=0.05, radius=1.0), 4: effect_amounts(burn=-8.0, radius=2.0)}


def general_effect_values(index):
    burn_ids("effect", index, PARTICLE, SOUND)
    return GENERAL_EFFECTS.get(index, effect_amounts(hit=0.02 * (index + 1), radius=1.0 + index))


# Each miracle's name among the game's English texts (data/text/english.txt),
# in magic-type order from this number: the text its tool tip and the
# creature room's magic scroll name it by.
MIRACLE_NAME_TEXTS = 4346


# Harmful miracles make the living flee (reaction 3), the others look (4).
# The computer player reads two columns: how impressive the miracle is (its
# awe, 0..1) and how destructive (its damage against 200, at most 1).
def magic_effect_values(name):
    cost, per_sec, duration, _, _, _, align, awe, _, _ = MAGIC[name]
    damage, radius, force, fire, heal, colour = MAGIC_EFFECT.get(name, (0.0, 0.0, 0.0, 0.0, 0.0, 0xFFFFFF))
    if name == "NONE":
        amounts = effect_amounts()
    else:
        burn_ids("magic effect", name, PARTICLE, SOUND)
        amounts = effect_amounts(burn=fire * 100.0, crush=damage / 1000.0, hit=damage / 400.0, heal=heal / 200.0,
                                 fly=force / 200.0, belief=awe / 10.0, radius=radius)
    v = dict(amounts)
    seconds = duration / 10.0
    v.update({"Name": '"' + name + '"', "NameSpare": 0.0, "SeedDuration": seconds,
              "CreatureDuration": seconds, "ScriptDuration": seconds, "InitialPower": cost / 10.0,
              "Cost": cost, "PowerPerAction": cost / 100.0, "PowerShareRate": max(per_sec / 10.0, 1.0),
              "DrainFactor": 1.0, "DividesByBoost": 0, "ReactOnStart": 0 if name == "NONE" else 1,
              "ReactOnTarget": 0, "ReactionKind": -1 if name == "NONE" else (3 if damage > 0.0 else 4),
              "CreatureDesire1": 40, "CreatureDesire2": 40, "CreatureOpinion": 40,
              "ReactionStrength": 1.0, "ComputerValue": awe / 10.0, "CastAtPointed": 1, "CastAtSelf": 0,
              "SpellHelp": 0, "SpellHelpParam": 0, "CantLearnHelp": 0, "NearlyLearntHelp": 0, "InViewHelp": 0,
              "InViewHelpParam": 0,
              "ToolTip": 0 if name == "NONE" else MIRACLE_NAME_TEXTS + MAGIC_TYPES.index(name) - 1,
              "ComputerTownValue": min(damage / 200.0, 1.0),
              "ComputerDuration": seconds})
    for i in range(8):
        v["Spare%d" % (i + 1)] = 0
    # Every miracle is boosted by the first category; harm by the second,
    # help by the third.
    for i in range(9):
        v["Boost%d" % (i + 1)] = 1 if i == 0 or (i == 1 and damage > 0.0) or (i == 2 and heal > 0.0) else 0
    return v


# Spell seeds: the miracle each one holds. The first 25 hold one miracle each;
# the last five are charged seeds whose miracle grows into a stronger one.
SEED_MAIN = MAGIC_TYPES[1:26] + ["FIREBALL", "LIGHTNING", "HEAL_ONE", "STORM", "SHIELD"]
# How each seed kind's graphic pulses (its display kind): 0 only a glow, 1 an
# echo shrinking inside it, 2 a copy widening and fading, 5 breathing wide,
# 6 breathing narrow, 7 a pulsing light, 3 plain.
SEED_DISPLAY = {"WATER_SPRAY": 0, "HEAL_ONE": 1, "HEAL_MANY": 1, "MEGA_BLAST": 2, "SHIELD": 2,
                "SHIELD_STRONG": 2, "STORM": 5, "HAIL": 5, "RAIN": 5, "TORNADO": 6, "LIGHTNING": 7,
                "SOLO_BOLT": 7, "TELEPORT": 7}
SEED_POWER_UP = {25: ("MEGA_BLAST", 2.0), 26: ("SOLO_BOLT", 1.5), 27: ("HEAL_MANY", 1.5),
                 28: ("TORNADO", 2.0), 29: ("SHIELD_STRONG", 1.5)}


# The gestures that choose a seed's icon in the temple: the first opens the
# selection (the spell system's two icon gestures: the three for the
# miracles that harm and the flocks, the circle for the rest), the second
# picks the icon among those the first opened, each its own there. The
# selection takes the lowest-numbered offered gesture a drawing matches, and
# the drop's scribble (5) cancels it first, so the choices leave out every
# shape whose drawing the recogniser also takes for another, lower choice:
# the forks (9 to 12), which most turning shapes match, and the stroke down
# (7), which the R and the house match; never an opening gesture, the
# scribble or the hidden square wave (23). A charged seed (a miracle's second
# seed, never an icon of a town's own) has its miracle's first seed's
# gestures.
ICON_OPENING_HARM, ICON_OPENING_OTHER = 6, 4
ICON_CHOICE_GESTURES = [1, 2, 3, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22]


def seed_opening_gesture(index):
    main = SEED_MAIN[index]
    harms = MAGIC_EFFECT.get(main, (0.0,))[0] > 0.0 or main.startswith("FLOCK_")
    return ICON_OPENING_HARM if harms else ICON_OPENING_OTHER


def seed_gestures(index):
    first = SEED_MAIN.index(SEED_MAIN[index])
    if first != index:
        return seed_gestures(first)
    opening = seed_opening_gesture(index)
    place = sum(1 for i in range(index) if SEED_MAIN.index(SEED_MAIN[i]) == i and seed_opening_gesture(i) == opening)
    assert place < len(ICON_CHOICE_GESTURES), "more icons opened by one gesture than choices"
    return opening, ICON_CHOICE_GESTURES[place]


def seed_values(index):
    main = SEED_MAIN[index]
    cost, _, _, charge, rng, _, _, _, _, _ = MAGIC[main]
    power, value = SEED_POWER_UP.get(index, ("NONE", 0.0))
    first, second = seed_gestures(index)
    return dict(object_values("seed", mana=cost),
                Gesture1=first, Gesture2=second,
                ChargeTime=charge, Cost=cost, KeepsSpellInPlace=1, KeptInHand=0,
                AimsAtObjects=1 if MAGIC[main][5] & ~1 else 0, Flags=0,
                MainMagic="MAGIC_TYPE_" + main, PowerUpMagic1="MAGIC_TYPE_" + power,
                PowerUpMagic2="MAGIC_TYPE_NONE", PowerUpMagic3="MAGIC_TYPE_NONE",
                PowerUpValue1=value, PowerUpValue2=0.0, PowerUpValue3=0.0,
                Param14=SEED_DISPLAY.get(main, 3))


# ---- living things.
MOVE_WALK, MOVE_SWIM, MOVE_FLY = 1, 2, 4

# Diets: 0 grazes, 1 hunts, 2 eats anything, 3 seeds and insects, 4 fish.
ANIMALS = {
    #            kg     height walk  run  swim  age adult diet herd tame  food  milk wool aggr  timid fly  noct str  attack
    "SHEEP":    (60.0,   0.9, 0.8,  3.0, 0.5,  12, 1, 0, 20, 0.8,  40.0, 0.5, 1.0, 0.0,  0.9,  0.0, 0, 1.0,  0.0),
    "COW":      (600.0,  1.5, 0.8,  3.0, 0.6,  20, 2, 0, 12, 0.8, 300.0, 2.0, 0.0, 0.1,  0.6,  0.0, 0, 4.0,  2.0),
    "PIG":      (120.0,  0.8, 0.8,  3.5, 0.5,  15, 1, 2,  8, 0.7,  80.0, 0.0, 0.0, 0.1,  0.6,  0.0, 0, 2.0,  1.0),
    "GOAT":     (50.0,   0.8, 1.0,  4.0, 0.3,  15, 1, 0, 10, 0.6,  30.0, 1.0, 0.3, 0.2,  0.6,  0.0, 0, 1.0,  1.0),
    "HORSE":    (500.0,  1.7, 1.5, 12.0, 0.8,  30, 3, 0, 10, 0.6, 250.0, 0.5, 0.0, 0.1,  0.7,  0.0, 0, 5.0,  3.0),
    "CHICKEN":  (2.0,    0.4, 0.5,  2.0, 0.0,   8, 1, 3, 15, 0.7,   3.0, 0.0, 0.0, 0.0,  0.9,  0.0, 0, 0.1,  0.0),
    "DOG":      (30.0,   0.6, 1.2,  8.0, 1.0,  13, 1, 1,  1, 0.9,  10.0, 0.0, 0.0, 0.4,  0.3,  0.0, 0, 1.5,  5.0),
    "CAT":      (4.0,    0.3, 1.0,  7.0, 0.0,  15, 1, 1,  1, 0.5,   2.0, 0.0, 0.0, 0.2,  0.6,  0.0, 1, 0.5,  2.0),
    "WOLF":     (45.0,   0.8, 1.5, 11.0, 1.0,  12, 2, 1,  6, 0.1,  20.0, 0.0, 0.0, 0.8,  0.2,  0.0, 1, 3.0, 15.0),
    "BEAR":     (300.0,  1.2, 1.2,  9.0, 1.5,  25, 4, 2,  1, 0.05, 150.0, 0.0, 0.0, 0.7,  0.1,  0.0, 0, 8.0, 30.0),
    "LION":     (190.0,  1.2, 1.3, 14.0, 0.5,  15, 3, 1,  5, 0.05,  80.0, 0.0, 0.0, 0.9,  0.05, 0.0, 0, 9.0, 35.0),
    "TIGER":    (220.0,  1.1, 1.3, 15.0, 1.5,  15, 3, 1,  1, 0.02,  90.0, 0.0, 0.0, 0.9,  0.05, 0.0, 1, 10.0, 40.0),
    "ZEBRA":    (350.0,  1.4, 1.4, 15.0, 0.5,  25, 3, 0, 20, 0.2, 150.0, 0.0, 0.0, 0.1,  0.8,  0.0, 0, 4.0,  3.0),
    "RHINO":    (2000.0, 1.7, 1.0, 11.0, 0.5,  40, 6, 0,  3, 0.05, 600.0, 0.0, 0.0, 0.6,  0.2,  0.0, 0, 15.0, 40.0),
    "LEOPARD":  (60.0,   0.7, 1.3, 16.0, 0.5,  14, 2, 1,  1, 0.05,  25.0, 0.0, 0.0, 0.8,  0.2,  0.0, 1, 5.0, 25.0),
    "DEER":     (90.0,   1.2, 1.2, 13.0, 1.0,  15, 2, 0, 10, 0.2,  50.0, 0.0, 0.0, 0.0,  0.95, 0.0, 0, 2.0,  1.0),
    "RABBIT":   (2.0,    0.25, 0.8, 10.0, 0.0,  8, 1, 0,  6, 0.3,   2.0, 0.0, 0.0, 0.0,  1.0,  0.0, 0, 0.1,  0.0),
    "TORTOISE": (150.0,  0.6, 0.1,  0.2, 0.3, 100, 20, 0, 1, 0.5,  40.0, 0.0, 0.0, 0.0,  0.7,  0.0, 0, 2.0,  0.0),
    "MONKEY":   (20.0,   0.6, 1.0,  6.0, 0.3,  25, 5, 2, 12, 0.4,   8.0, 0.0, 0.0, 0.2,  0.5,  0.0, 0, 1.5,  3.0),
    "OSTRICH":  (100.0,  2.2, 1.5, 18.0, 0.0,  40, 3, 2,  6, 0.2,  50.0, 0.0, 0.0, 0.2,  0.8,  0.0, 0, 3.0,  4.0),
    "SWALLOW":  (0.02,   0.1, 0.5, 11.0, 0.0,   4, 1, 3, 30, 0.1,   0.1, 0.0, 0.0, 0.0,  0.9, 15.0, 0, 0.0,  0.0),
    "CROW":     (0.5,    0.3, 0.8, 12.0, 0.0,  15, 2, 2, 12, 0.2,   0.3, 0.0, 0.0, 0.1,  0.7, 20.0, 0, 0.1,  0.5),
    "GULL":     (1.0,    0.3, 0.8, 12.0, 0.5,  20, 3, 4, 20, 0.2,   0.5, 0.0, 0.0, 0.1,  0.7, 15.0, 0, 0.1,  0.5),
    "PIGEON":   (0.3,    0.3, 0.6, 13.0, 0.0,   6, 1, 3, 25, 0.6,   0.2, 0.0, 0.0, 0.0,  0.8, 15.0, 0, 0.0,  0.0),
    "EAGLE":    (5.0,    0.8, 0.8, 16.0, 0.0,  25, 4, 1,  1, 0.05,  2.0, 0.0, 0.0, 0.5,  0.4, 40.0, 0, 1.0,  4.0),
    "DOLPHIN":  (150.0,  0.8, 0.0,  0.0, 9.0,  40, 8, 4,  8, 0.7,  60.0, 0.0, 0.0, 0.0,  0.5,  0.0, 0, 4.0,  2.0),
    "FISH":     (2.0,    0.2, 0.0,  0.0, 3.0,   5, 1, 4, 30, 0.1,   2.0, 0.0, 0.0, 0.0,  0.9,  0.0, 0, 0.1,  0.0),
    "BAT":      (0.03,   0.1, 0.3,  8.0, 0.0,  12, 1, 3, 40, 0.0,   0.05, 0.0, 0.0, 0.0, 0.8, 10.0, 1, 0.0,  0.0),
    "MOUSE":    (0.02,   0.05, 0.5, 3.0, 0.0,   2, 1, 3, 10, 0.1,   0.02, 0.0, 0.0, 0.0, 1.0,  0.0, 1, 0.0,  0.0),
    "FOX":      (7.0,    0.4, 1.1, 13.0, 0.5,   8, 1, 1,  1, 0.1,   4.0, 0.0, 0.0, 0.4,  0.5,  0.0, 1, 1.0,  6.0),
    "BADGER":   (12.0,   0.3, 0.7,  7.0, 0.5,  12, 1, 2,  4, 0.1,   6.0, 0.0, 0.0, 0.4,  0.4,  0.0, 1, 1.5,  6.0),
}


def wall_hug_values(radius, walk):
    return {"WallHugDistance": radius * 1.5, "TurnRate": 30, "AvoidRadius": radius * 2.0,
            "StepHeight": max(0.2, radius * 0.5), "LookAhead": max(1.0, walk * 3.0),
            "StuckTime": 30, "RetryCount": 3}


def living_values(walk, run, swim, health, max_age, adult_age, food, strength, attack,
                  timid, nocturnal=0, herd=1, radius=0.5):
    """The living block of anything that walks, swims or flies."""
    return {
        "WalkSpeed": walk, "RunSpeed": run, "SwimSpeed": swim, "MaxHealth": health,
        "HealthRegen": health / 500.0, "MaxAge": max_age, "AdultAge": adult_age,
        "FoodPerDay": food, "SleepHours": 8.0, "WakeHour": 19.0 if nocturnal else 6.0,
        "SightRange": 30.0, "HearingRange": 20.0, "Strength": strength,
        "Defence": strength * 0.5, "AttackDamage": attack, "AttackRange": radius + 0.5,
        "AttackTime": 15 if attack else 0, "FleeDistance": 30.0 * timid,
        "PanicTime": round(100 * timid), "ReproduceChance": 0.05 if max_age else 0.0,
        "GestationTime": 20 if max_age else 0, "RandomJobChance": 0, "ThrowDamageFactor": 1.0,
        # Only a born swimmer never drowns; a paddler lasts a while.
        "DrownTime": 0 if swim > 0 and swim >= walk else (600 if swim > 0 else 150),
        "BurnDamage": 5.0, "FallDamage": 1.0,
        "WaterFear": 0.0 if swim > 0 and swim >= walk else (0.3 if swim > 0 else 0.6), "FireFear": 0.8, "DarkFear": 0.0 if nocturnal else 0.3,
        "GroupRadius": 10.0 if herd > 1 else 0.0, "FollowDistance": 3.0 if herd > 1 else 0.0,
        "IdleTime": 50, "WanderRadius": 20.0, "CorpseTime": 600, "MeatValue": 0.0,
        "WorshipValue": 0.0, "HappinessBase": 0.5, "BodyMesh": MESH, "HeadMesh": MESH,
        "AnimSet": ANIM, "SoundSet": SOUND, "ShadowMesh": 0, "ReactRange": 15.0, "ReactTime": 5,
        "DeathSound": SOUND, "BirthSound": SOUND,
    }


# Each animal record: the living block's row of ANIMALS, and the animal's own
# values: growth stages, hunger, sleep and breed periods (turns), whether the
# hand may lift it, whether its flocks merge, the new flock's radius and
# spacing, its largest size, the turns a flock dwells, how far its leader
# roams, and its kind: herd, hunter or bird.
ANIMAL_SPECIES = {
    #                  row         stages hunger sleep breed pick merge radius space size dwell roam kind
    "LION":           ("LION",        3,  1800, 2400, 6000, 1, 0,  60, 12.0,  6, 300, 120, "hunter"),
    "TIGER":          ("TIGER",       3,  1800, 2400, 6000, 1, 0,  50, 12.0,  3, 300, 120, "hunter"),
    "WOLF":           ("WOLF",        3,  1500, 2400, 6000, 1, 0,  60, 10.0,  8, 250, 150, "hunter"),
    "LEOPARD":        ("LEOPARD",     3,  1800, 2400, 6000, 1, 0,  40, 10.0,  3, 300, 120, "hunter"),
    "SHEEP":          ("SHEEP",       3,  1200, 3000, 4000, 1, 1,  60,  8.0, 20, 400,  80, "herd"),
    "GOAT":           ("GOAT",        3,  1200, 3000, 4000, 1, 1,  60,  8.0, 12, 400,  80, "herd"),
    "TORTOISE":       ("TORTOISE",    4,  2400, 4000, 9000, 1, 1,  30,  6.0,  4, 800,  30, "herd"),
    "ZEBRA":          ("ZEBRA",       3,  1200, 3000, 5000, 1, 1,  80, 10.0, 20, 400, 100, "herd"),
    "COW":            ("COW",         3,  1200, 3000, 5000, 1, 1,  70, 12.0, 12, 500,  80, "herd"),
    "HORSE":          ("HORSE",       3,  1200, 3000, 5000, 1, 1,  80, 12.0, 10, 400, 100, "herd"),
    "PIG":            ("PIG",         3,  1000, 3000, 4000, 1, 1,  50,  8.0,  8, 400,  60, "herd"),
    "CROW":           ("CROW",        2,  1500, 2400, 5000, 0, 1, 100, 10.0, 12, 300, 200, "bird"),
    "DOVE":           ("PIGEON",      2,  1500, 2400, 5000, 0, 1, 100, 10.0, 16, 300, 200, "bird"),
    "SWALLOW":        ("SWALLOW",     2,  1500, 2400, 5000, 0, 1, 100,  8.0, 30, 300, 250, "bird"),
    "PIGEON":         ("PIGEON",      2,  1500, 2400, 5000, 0, 1, 100, 10.0, 25, 300, 200, "bird"),
    "SEAGULL":        ("GULL",        2,  1500, 2400, 5000, 0, 1, 120, 12.0, 20, 300, 250, "bird"),
    "BAT":            ("BAT",         2,  1500, 2400, 5000, 0, 1,  80,  6.0, 40, 300, 200, "bird"),
    "VULTURE":        ("EAGLE",       2,  2000, 2400, 8000, 0, 0, 120, 15.0,  4, 300, 300, "bird"),
    "DEER":           ("DEER",        3,  1200, 3000, 5000, 1, 1,  80, 10.0, 10, 400, 100, "herd"),
    "RABBIT":         ("RABBIT",      2,   800, 2000, 2000, 1, 1,  30,  4.0,  6, 300,  40, "herd"),
    "SPELL_DOVE":     ("PIGEON",      1,     0,    0,    0, 0, 0, 100, 10.0, 20, 300, 200, "bird"),
    "SPELL_BAT":      ("BAT",         1,     0,    0,    0, 0, 0,  80,  6.0, 20, 300, 200, "bird"),
    "SPELL_WOLF":     ("WOLF",        1,  1500,    0,    0, 0, 0,  60, 10.0, 12, 250, 150, "hunter"),
    "PIECE_LION":     ("LION",        1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "hunter"),
    "PIECE_SHEEP":    ("SHEEP",       1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "herd"),
    "PIECE_WOLF":     ("WOLF",        1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "hunter"),
    "PIECE_VILLAGER": ("SHEEP",       1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "herd"),
    "PIECE_HORSE":    ("HORSE",       1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "herd"),
    "PIECE_PIG":      ("PIG",         1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "herd"),
    "PIECE_TORTOISE": ("TORTOISE",    1,     0,    0,    0, 0, 0,  30, 10.0,  1, 0,     0, "herd"),
    "CHICKEN":        ("CHICKEN",     2,   800, 2000, 2000, 1, 1,  30,  4.0, 15, 300,  40, "herd"),
}
assert list(ANIMAL_SPECIES) == ANIMAL_RECORDS

# World units a turn to the walker's speed (map units a turn).
MAP_PER_WORLD = 65536.0 / 10.0


def animal_values(name):
    row, stages, hunger, sleep, breed, pick, merge, radius_f, spacing, size_max, dwell, roam, kind = \
        ANIMAL_SPECIES[name]
    (kg, height, walk, run, swim, age, adult, diet, herd, tame, food, milk, wool, aggr, timid,
     fly, nocturnal, strength, attack) = ANIMALS[row]
    size = (kg / 60.0) ** (1.0 / 3.0)
    radius = 0.5 * size
    in_water_only = walk == 0.0
    o = object_values("animal", size=size, pick=0 if (fly or in_water_only) else 1)
    o["Height"] = height
    o["CanFloat"] = 1 if swim > 0 or fly else 0
    o["Life"] = o["MaxLife"] = round(20 + 10 * kg ** 0.5)
    # Predators take prey of object code 2 (and 4 of another species).
    o["ObjectType"] = {"herd": 2, "hunter": 4, "bird": 3}[kind]
    moves = (MOVE_WALK if walk else 0) | (MOVE_SWIM if swim else 0) | (MOVE_FLY if fly else 0)
    v = dict(o, MoveFlags=moves, **wall_hug_values(radius, max(walk, swim)))
    v.update(living_values(walk, run if walk else swim * 2.0, swim, float(o["Life"]), age, adult,
                           kg * 0.03, strength, attack, timid, nocturnal, herd, radius))
    v["MeatValue"] = food
    # Sacrificed on a worship totem, an animal is worth half a villager for
    # every sheep's weight of it.
    v["WorshipValue"] = round(0.5 * size, 3)
    v["SightRange"] = 40.0 if fly or aggr > 0.5 else 25.0

    def speed(world):
        return round(world * MAP_PER_WORLD / 10.0)

    young = 0.5 if stages > 1 else 1.0
    scales = [round(young + (1.0 - young) * min(i, stages - 1) / max(1, stages - 1), 3) for i in range(4)]
    if kind == "bird":
        scales[0] = float(fly)  # a bird reads its first scale as its cruising height
    v.update({
        "SpeciesCode": ANIMAL_RECORDS.index(name), "GrowthStages": stages, "MaxTurn": 96 if kind != "bird" else 64,
        "DefaultMesh": MESH, "StageScale1": scales[0], "StageScale2": scales[1], "StageScale3": scales[2],
        "StageScale4": scales[3], "StageMesh1": MESH, "StageMesh2": MESH, "StageMesh3": MESH, "StageMesh4": MESH,
        "AnimalWalkSpeed": speed(max(walk, 0.3)), "FleeSpeed": speed(run * 0.8), "FarApproachSpeed": speed(walk),
        "NearApproachSpeed": speed(walk * 0.5), "AnimalRunSpeed": speed(run), "MovingState": 2,
        "HungerPeriod": hunger, "SleepPeriod": sleep, "BreedPeriod": breed, "FieldOfView": 512,
        "PickUp": pick, "DietMask": {"herd": 1, "hunter": 2, "bird": 4}[kind], "MergeFlocks": merge,
        "StalkFar": 120.0, "StalkNear": 40.0, "GiveUpDistance": 200.0, "ForageRadius": 60,
        "HuntRadius": 250 if kind == "hunter" else 0, "HuntTime": 600 if kind == "hunter" else 0,
        "CheckGround": 1 if kind == "herd" else 0, "RoamDistance": roam, "FlockRadius": radius_f,
        "FlockSpacing": spacing, "MaxFlockSize": size_max, "DwellTime": dwell,
        "ClimbRate": 0.5 if kind == "bird" else 0.0, "BirdLow": -5.0 if kind == "bird" else 0.0,
        "BirdHigh": 10.0 if kind == "bird" else 0.0, "BirdSpread": 8.0 if kind == "bird" else 0.0,
        "AnimalStrength": strength, "Name": '"' + name + '"'})
    return v


# The walking animations' speed bands (map units a turn), by row.
SPEED_THRESHOLDS = [(700, 2000), (650, 1800), (600, 1800), (1000, 4000), (600, 3000), (600, 3000),
                    (900, 5000), (900, 5500), (900, 6000), (1000, 4500)]

# The animal state table's values: a settled state does something (the
# moving states walk towards their queued one); the needs count in the
# animal's ordinary states; every state resumes by deciding anew.
ANIMAL_MOVING_STATES = {1, 2, 3, 19, 21, 25, 28, 29}
ANIMAL_NEEDS_STATES = {27, 31, 32, 33, 34, 36, 37, 42, 43, 45, 46, 48, 50, 52}


def animal_state_values(index):
    return {"Param1": 0, "Param2": 0, "Param3": 0, "Settled": 0 if index in ANIMAL_MOVING_STATES else 1,
            "Param5": 0, "FirstAttribute": 0, "SecondAttribute": 0, "ResumeState": 43, "Param9": 0,
            "StateName": '"' + ANIMAL_STATE_NAMES[index] + '"', "CountsNeeds": 1 if index in ANIMAL_NEEDS_STATES else 0}


# Villagers: one row per job; every tribe has each job. The kinds of no
# tribe take the job of their row in this table.
VILLAGER_ROLES = {
    #            job sex       start carry skill piety work  eat
    "HOUSEWIFE": (0, "FEMALE",  20, 20.0, 0.5, 0.5, 1.0, 0.9),
    "FORESTER":  (1, "MALE",    22, 60.0, 0.6, 0.3, 1.1, 1.1),
    "FISHERMAN": (2, "MALE",    20, 30.0, 0.6, 0.4, 1.0, 1.0),
    "FARMER":    (3, "MALE",    20, 40.0, 0.6, 0.4, 1.0, 1.0),
    "SHEPHERD":  (4, "FEMALE",  18, 30.0, 0.5, 0.4, 0.9, 1.0),
    "LEADER":    (5, "MALE",    40, 10.0, 0.4, 0.9, 0.7, 0.8),
    "TRADER":    (6, "MALE",    30, 50.0, 0.6, 0.3, 0.9, 1.0),
}


def villager_values(entry, index):
    tribal = entry.split("_")[0] in TRIBES
    role_name = entry.split("_", 1)[1] if tribal else VILLAGERS[index % len(VILLAGERS)]
    role, sex, start, carry, skill, piety, work, eat = VILLAGER_ROLES[role_name]
    if not tribal:
        sex = ("MALE", "FEMALE")[h(entry, "sex") % 2]
    walk = round(vary(1.0, 0.1, entry, "walk"), 2)
    adult = 14 + h(entry, "adult") % 5
    v = dict(object_values("villager"), MoveFlags=MOVE_WALK | MOVE_SWIM, **wall_hug_values(0.4, walk))
    v.update(living_values(walk, walk * 2.5, 0.6, 100.0, 60 + h(entry, "age") % 31,
                           adult, 1.0 * eat, 1.0, 2.0, 0.5, herd=2, radius=0.4))
    v.update({"WorshipValue": 1.0 + piety, "HappinessBase": 0.6, "GroupRadius": 8.0,
              "Tribe": TRIBES.index(entry.split("_")[0]) if tribal else -1,
              "Sex": sex, "Role": role, "StartAge": start, "Carry": carry, "Skill": skill,
              "Piety": piety, "WorkRate": work, "EatRate": eat,
              # Age: adult from `adult`, slowing from 55, dying of age by 90.
              "AdultAge": adult, "OldAge": 55, "OldestAge": 90,
              # Loads, in units of food and wood.
              "MaxFoodCarried": int(carry), "MaxWoodCarried": int(carry * 1.5),
              "WoodLoadToShow": 4, "FoodLoadToShow": 4, "TradeAmount": 40, "TradeAmount2": 20,
              # A body lies 60 s, 30 s where the town has a graveyard (turns).
              "CorpseTurns": 600, "CorpseTurnsWithGraveyard": 300,
              # Hunger: a full villager goes hungry in about 2.5 game days.
              "HungerRate": 0.0002 * eat, "HungerThreshold": 0.3, "StarvingThreshold": 0.1,
              # A hungry villager loses 0.015 of its life each hunger step of
              # 50 turns, more than rest gives back: one left with nothing to
              # eat dies within about 8,500 turns of going hungry, and still
              # has over half its life when it starts to starve and looks for
              # food wherever it is.
              "StarveDamage": 0.015, "HungerInterval": 50, "RestLifeThreshold": 0.3,
              "InjuryChance": 0.02, "RecoverTimer": 100, "MissionaryStrength": 1.0,
              "WorshipFactor": 0.5,
              # Speeds by class (map units a turn): tired, alarmed, walk, run, weak.
              "SpeedClass1": 900, "SpeedClass2": 2400, "SpeedClass3": 1600, "SpeedClass4": 3000,
              "SpeedClass5": 600,
              "WeakLifeLimit": 0.1, "TiredLifeLimit": 0.25, "TownSpeedBase": 1.0,
              "TownSpeedDivisor": 10.0, "WoodSlowdown": 0.0, "FoodSlowdown": 0.0,
              "RestSpeedFactor": 0.8, "PauseRange": 60, "StrollPause": 40, "StrollTime": 200,
              "ShowLifeLimit": 0.2, "ChildMesh": 0, "ChildAnim1": 0, "ChildAnim2": 0,
              # A meal: ten units of food, eaten when hungry, fill the villager;
              # tiredness past half calls for rest; a build action uses 4 wood.
              "MealSize": 10.0, "MealValue": 1.0, "NeedsThreshold": 0.5, "BuildRate": 4,
              # Rest: a step of 20 turns gives 0.005 life, up to full, and ends
              # at 0.9; breeding from 18 to 45, a pair's pause 40 turns, one
              # chance in three to conceive.
              "FullLife": 1.0, "RestedLife": 0.9, "RestPeriod": 20, "RestLifeGain": 0.005,
              "BreedingAgeMin": 18, "BreedingAgeMax": 45, "ConceptionChance": 0.33,
              "BreedingPause": 40, "DiscipleHungerThreshold": 0.2, "KeepsKindWhenGrown": 0,
              "GroupWaitTime": 100,
              # The house: cooking 30 turns, another look for food after 60;
              # a pregnancy of 1500 turns; one baby in ten of another job.
              "CookTime": 30, "ForageWait": 60, "GestationTime": 1500, "RandomJobChance": 10})
    # A child's scale by year: from 0.4 at birth to 0.9 as it comes of age.
    for year in range(24):
        v[f"ScaleByAge{year + 1}"] = round(min(0.9, 0.4 + 0.5 * year / adult), 3)
    return v


# The creature kinds: strength, speed, growth, learning, hunger, sleep,
# alignment they lean to, aggression, body weight (tonnes).
CREATURES = [
    ("Ape", 1.0, 1.0, 1.0, 1.3, 1.0, 1.0, 0.0, 0.4, 30.0),
    ("Cow", 0.9, 0.8, 1.1, 0.9, 1.3, 1.2, 0.3, 0.2, 40.0),
    ("Tiger", 1.2, 1.2, 0.9, 0.9, 1.1, 1.0, -0.3, 0.8, 35.0),
    ("Wolf", 1.0, 1.3, 1.0, 1.0, 1.1, 0.9, -0.2, 0.7, 30.0),
    ("Lion", 1.3, 1.1, 0.9, 0.9, 1.2, 1.1, -0.1, 0.8, 38.0),
    ("Leopard", 1.0, 1.3, 1.0, 1.0, 1.0, 1.0, -0.2, 0.7, 28.0),
    ("Bear", 1.4, 0.9, 0.9, 0.9, 1.3, 1.3, 0.0, 0.6, 45.0),
    ("Horse", 1.1, 1.3, 1.0, 1.0, 1.1, 0.9, 0.2, 0.3, 38.0),
    ("Zebra", 1.0, 1.3, 1.0, 1.0, 1.1, 0.9, 0.1, 0.3, 35.0),
    ("Tortoise", 1.2, 0.6, 0.8, 1.1, 0.8, 1.3, 0.3, 0.2, 50.0),
    ("Sheep", 0.8, 0.9, 1.1, 1.0, 1.0, 1.1, 0.4, 0.1, 28.0),
    ("Polar Bear", 1.4, 0.9, 0.9, 0.9, 1.3, 1.2, 0.0, 0.6, 48.0),
    ("Rhino", 1.5, 0.9, 0.8, 0.8, 1.2, 1.0, -0.1, 0.7, 55.0),
    ("Gorilla", 1.3, 1.0, 0.9, 1.2, 1.1, 1.0, 0.0, 0.5, 40.0),
    ("Mandrill", 1.0, 1.1, 1.0, 1.2, 1.0, 1.0, -0.1, 0.5, 30.0),
    ("Ox", 1.3, 0.8, 1.0, 0.9, 1.3, 1.1, 0.2, 0.3, 48.0),
    ("Crocodile", 1.2, 0.9, 0.9, 0.8, 0.9, 1.2, -0.4, 0.8, 42.0),
]
assert len(CREATURES) == 17


def creature_values(index):
    name, strength, speed, growth, learn, hunger, sleep, align, aggr, tonnes = CREATURES[index]
    walk, run = 2.5 * speed, 6.0 * speed
    o = object_values("creature", size=(tonnes / 40.0) ** (1.0 / 3.0))
    v = dict(o, MoveFlags=MOVE_WALK | MOVE_SWIM, **wall_hug_values(o["Radius"], walk))
    # The creature does not die of age; it is grown from the start.
    v.update(living_values(walk, run, 2.0 * speed, 1000.0 * strength, 0, 0, 200.0 * hunger,
                           10.0 * strength, 50.0 * strength, 0.2, radius=o["Radius"]))
    v.update({"SleepHours": 8.0 * sleep, "SightRange": 80.0, "HearingRange": 60.0,
              "ReproduceChance": 0.0, "GestationTime": 0, "WanderRadius": 40.0,
              "CorpseTime": 0, "ReactRange": 40.0,
              "CreatureMesh": MESH, "StartSize": 1.0, "MaxSize": 3.0, "GrowthRate": 0.001 * growth,
              "StartStrength": strength, "StartSpeed": speed, "LearnRate": learn})
    # The mind: the desires' floor, the bounds of their increase times, the
    # feedback's gain on their maxima, the help's raise of a source and the
    # nine character values (laziness, homeliness, inquisitiveness,
    # playfulness, moodiness, then the room's value and three of vision).
    v.update({"LowestDesire": 0.0, "IncreaseTimeMin": 5.0, "IncreaseTimeMax": 600.0, "MaximumGain": 0.1,
              "SourceRaise": 0.25})
    v.update({f"Character{i + 1}": round(0.3 + 0.4 * fh(name, "character", str(i)), 2) for i in range(9)})
    return name, v


# The creature's mind. Each desire lists the sources that raise it and the
# actions that serve it (an action may serve several desires: its completion
# satisfies the first desire that lists it); stage 0 switches on the few a
# young creature has.
# (desire, sources, actions, increase seconds)
CREATURE_DESIRES = {
    39: ([5, 22], [161], 40.0),      # lazing about: its laziness, its exhaustion
    35: ([56, 11], [165], 50.0),     # staying by its home: nearness, homeliness
    17: ([36, 37], [89], 90.0),      # seeking its player: ignored, left alone
    14: ([14], [161], 60.0),         # resting: low energy
    6: ([26], [20], 45.0),           # curiosity: its inquisitiveness (examining by looking)
    4: ([21], [19], 80.0),           # the call of the body
    9: ([35], [87], 70.0),           # play: playfulness
    18: ([39, 1], [23], 60.0),       # telling its player how it feels: moodiness, events
}
# Per stage: the desires switched on, then those switched off (42: none).
CREATURE_STAGES = {0: ([39, 35, 17, 14, 6, 4], []), 2: ([9, 18], []), 6: ([], [35])}
# The sources a creature reads from itself (their levels are read each turn).
SOURCE_READERS = {1, 5, 10, 11, 14, 16, 17, 21, 22, 24, 25, 26, 27, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42,
                  43, 49, 55, 56, 57, 58}
# Negative: the first desire starting inhibits the second for -240 x w seconds.
CREATURE_DEPENDENCIES = {(17, 35): -0.05, (9, 39): -0.05}


def creature_mind_values(section, index):
    """The family values of the mind's tables; None for other sections."""
    if section == "DETAIL_CREATURE_DESIRE_TABLE":
        sources, _, seconds = CREATURE_DESIRES.get(index, ([], [], 60.0))
        v = {f"Source{i + 1}": (sources[i] if i < len(sources) else 61) for i in range(8)}
        v.update({"NeedsTarget": 0, "Growth": 0, "Maximum": 1.0, "DecayMin": 0.99, "DecayMax": 0.995,
                  "FeedbackFactor": 0.5, "DistanceWeight": 1.0, "Period": 1.0, "PeriodFeedback": 1})
        v.update({f"IncreaseTime{k + 1}": round(seconds * (0.9 + 0.2 * fh(section, str(index), str(k))), 1)
                  for k in range(17)})
        return v
    if section == "DETAIL_CREATURE_DESIRE_ACTION_TABLE":
        actions = CREATURE_DESIRES.get(index, ([], [], 0))[1]
        return {f"Action{i + 1}": (actions[i] if i < len(actions) else 0) for i in range(30)}
    if section in ("DETAIL_CREATURE_COMPASSION_FOR_TOWN_ACTION_TABLE",
                   "DETAIL_CREATURE_COMPASSION_FOR_CREATURE_ACTION_TABLE"):
        return {f"Action{i + 1}": 0 for i in range(30)}
    if section == "DETAIL_CREATURE_DESIRE_DEPENDENCIES":
        return {f"Weight{i + 1}": CREATURE_DEPENDENCIES.get((index, i), 0.0) for i in range(40)}
    if section == "DETAIL_CREATURE_DESIRE_SOURCE_TABLE":
        owners = [d for d in sorted(CREATURE_DESIRES) if index in CREATURE_DESIRES[d][0]]
        reader = index in SOURCE_READERS
        return {"OwnDesire": owners[0] if owners else 40, "Reset": 0 if reader else 1,
                "Weight": 1.0 if reader else 0.95, "LevelJitter": 0.05, "ThresholdJitter": 0.1}
    if section == "DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_VALUE":
        return {f"Kind{k + 1}": 0.0 for k in range(17)}
    if section == "DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_THRESHOLD":
        return {f"Kind{k + 1}": round(0.2 + 0.2 * fh(section, str(index), str(k)), 2) for k in range(17)}
    if section == "DETAIL_CREATURE_DESIRE_SOURCE_THRESHOLD_BOUNDS":
        return {"Minimum": 0.0, "Maximum": 1.0, "Step": 0.05}
    if section == "DETAIL_CREATURE_DEVELOPMENT":
        on, off = CREATURE_STAGES.get(index, ([], []))
        v = {f"Activate{i + 1}": (on[i] if i < len(on) else 42) for i in range(10)}
        v.update({f"Deactivate{i + 1}": (off[i] if i < len(off) else 42) for i in range(4)})
        v["RoamDistance"] = 20.0 + 15.0 * index
        return v
    if section == "DETAIL_CREATURE_ACTION":
        owners = [d for d in sorted(CREATURE_DESIRES) if index in CREATURE_DESIRES[d][1]]
        # No action needs a normal skill (6: none) or a magic type of its own
        # here: the casts name their magic type in the action table's row.
        return {"Desire": owners[0] if owners else 40, "SatisfyFactor": 0.3 if owners else 1.0,
                "SatisfyForce": 1 if owners else 0, "RequiredSkill1": 6, "RequiredSkill2": 6, "RequiredMagic": 0}
    return None


# What the creature learns by: the attributes each desire's trees may split
# on (type, allegiance, animate, owner, then a villager's sex and job, life,
# fire, a town's belief and size), the deeds that earn feedback within ten
# seconds, the practice of skills (30 s) and magic (5 practices) from stage 2.
LEARNING_ATTRIBUTES = [6, 0, 2, 3, 18, 17, 7, 22, 9, 11]


def creature_learning_values(section, index):
    """The family values of the learner's fields; None for other sections."""
    if section == "DETAIL_CREATURE_DESIRE_ATTRIBUTE_TABLE":
        return {f"Attribute{i + 1}": k for i, k in enumerate(LEARNING_ATTRIBUTES)}
    if section == "DETAIL_CREATURE_DESIRE_TABLE":
        return {"LearnsFromFeedback": 1, "LearnsWhenForgotten": 1, "LessonAboutObject": 1,
                "LessonText1": '"desire %d"' % index, "LessonText2": '"want %d"' % index,
                "LessonText3": '"act for %d on"' % index}
    if section == "DETAIL_CREATURE_ACTION":
        # Stroking while it examines what it holds tells it to eat it.
        return {"EarnsFeedback": 1, "FeedbackWindow": 10.0, "StrokeMeansEat": 1 if index == 275 else 0,
                "FullExperience": 10.0}
    if section == "DETAIL_CREATURE_INFO":
        return {"MinimumFeedback": 0.3, "IndirectFeedback": 0.3, "PracticeFactor": 1.0}
    if section == "DETAIL_CREATURE_NORMAL_ACTION_KNOWN_ABOUT_TABLE":
        return {"PracticeTime": 30.0, "LowestStage": 2, "InUse": 1, "PracticesNeeded": 0, "CastAction": 0,
                "EnergyFactor": 0.0}
    if section == "DETAIL_MIMIC_PLAYER_ACTION_TABLE":
        # No deed is copied until the kinds are authored (priority 0).
        v = {"Priority": 0.0, "OwnLeash": 0, "FirstLook": 0, "Desire": 40, "Repeats": 2, "ThirdStage": 1}
        v.update({f"Candidate{i + 1}": 0 for i in range(6)})
        return v
    return None


def creature_balance_values(index):
    name, strength, speed, growth, learn, hunger, sleep, align, aggr, _ = CREATURES[index]
    return {"StrengthFactor": strength, "SpeedFactor": speed, "GrowthFactor": growth,
            "LearnFactor": learn, "HungerFactor": hunger, "SleepFactor": sleep,
            "DifferentCreatureInfo.Alignment": align, "DifferentCreatureInfo.Aggression": aggr}


def spirit_values(index):
    v = dict(object_values("spirit"), MoveFlags=MOVE_WALK | MOVE_FLY, **wall_hug_values(0.5, 3.0))
    v.update(living_values(3.0, 8.0, 3.0, 100.0, 0, 0, 0.0, 0.0, 0.0, 0.0))
    v.update({"SleepHours": 0.0, "DrownTime": 0, "BurnDamage": 0.0, "FallDamage": 0.0, "WaterFear": 0.0,
              "FireFear": 0.0, "DarkFear": 0.0, "CorpseTime": 0, "ReproduceChance": 0.0,
              "GestationTime": 0, "HealthRegen": 0.0, "BirthSound": 0, "DeathSound": 0,
              "SpiritKind": index})
    return v


# ---- buildings. Wood costs grow with size, from the hut to the temple.
ABODE_TABLE = {
    #               wide deep height wood  homes store  children workers skill comfort attraction
    "TOWN_CENTRE":  (3, 3,  8.0,  300,  0,  2000.0, 0,  0, 3, 0.0, 1.0),
    "HUT":          (1, 1,  3.0,   50,  3,     0.0, 2,  0, 1, 0.4, 0.3),
    "HOUSE":        (2, 2,  4.0,  100,  5,     0.0, 3,  0, 1, 0.6, 0.4),
    "LONG_HOUSE":   (2, 4,  5.0,  200,  8,     0.0, 4,  0, 2, 0.7, 0.5),
    "STORE":        (3, 3,  5.0,  250,  0, 10000.0, 0,  0, 2, 0.0, 0.6),
    "WORKSHOP":     (2, 2,  5.0,  150,  0,     0.0, 0,  4, 2, 0.0, 0.4),
    "NURSERY":      (2, 2,  4.0,  150,  0,     0.0, 10, 2, 2, 0.5, 0.5),
    "GRAVEYARD":    (3, 3,  1.0,   30,  0,     0.0, 0,  0, 1, 0.0, 0.1),
    "WONDER":       (5, 5, 25.0, 3000,  0,     0.0, 0,  0, 5, 0.0, 1.0),
    "SHRINE":       (1, 1,  3.0,   80,  0,     0.0, 0,  0, 1, 0.0, 0.4),
    "WELL":         (1, 1,  2.0,   40,  0,     0.0, 0,  0, 1, 0.0, 0.3),
    "DOCK":         (2, 3,  2.0,  200,  0,     0.0, 0,  4, 2, 0.0, 0.3),
    "BARN":         (3, 2,  6.0,  180,  0,  5000.0, 0,  2, 2, 0.0, 0.3),
    "MARKET":       (3, 3,  4.0,  220,  0,  1000.0, 0,  4, 2, 0.0, 0.7),
    "TOWER":        (2, 2, 14.0,  400,  0,     0.0, 0,  2, 3, 0.0, 0.5),
    "GATE":         (2, 1,  8.0,  250,  0,     0.0, 0,  0, 3, 0.0, 0.4),
    "RUIN":         (2, 2,  3.0,    0,  0,     0.0, 0,  0, 0, 0.0, 0.0),
    "STONE_CIRCLE": (4, 4,  4.0,    0,  0,     0.0, 0,  0, 0, 0.0, 0.2),
    "LOOKOUT":      (1, 1, 10.0,  120,  0,     0.0, 0,  1, 2, 0.0, 0.2),
    # The football pitch: flat ground and two goals, built of nothing.
    "FOOTBALL":     (10, 6, 2.5,    0,  0,     0.0, 0,  0, 0, 0.0, 0.0),
    # The windmill: a tower whose sails the wind turns; no tribe builds one.
    "WINDMILL":     (1, 1, 9.0,   120,  0,     0.0, 0,  0, 2, 0.0, 0.3),
}
STONE_ABODES = {"GRAVEYARD", "WELL", "RUIN", "STONE_CIRCLE", "FOOTBALL"}


def building_values(wide, deep, height, wood, burn=1, build_time=None):
    """Object and fixed blocks of a building of wide x deep cells (3 m a cell)."""
    o = object_values("building", wood=wood, burn=burn)
    life = 300 * wide * deep + 10 * wood
    o.update({"Weight": 2000.0 * wide * deep * height / 3.0, "Radius": 1.5 * max(wide, deep),
              "Height": height, "FootprintX": wide, "FootprintZ": deep, "Life": life,
              "MaxLife": life, "ShadowSize": 1.5 * max(wide, deep),
              "BurnTime": 300 * wide * deep if burn else 0})
    o.update(fixed_values(wide, deep, 10 * wood if build_time is None else build_time,
                          float(life), wood))
    return o


def abode_values(entry):
    name = entry.split("_", 1)[1] if entry.split("_")[0] in TRIBES else entry
    (wide, deep, height, wood, homes, store, children, workers, skill, comfort,
     attraction) = ABODE_TABLE[name]
    v = building_values(wide, deep, height, wood, burn=0 if name in STONE_ABODES else 1)
    v.update({"BuildSkill": skill, "AbodeMesh": MESH, "Capacity": homes, "FoodStore": store,
              "WoodStore": store, "BuildWood": wood, "Comfort": comfort,
              "Attraction": attraction, "ChildrenMax": children, "WorkersMax": workers,
              "WantedAtPopulation": WANTED_AT.get(name, -1), "DecayDamage": 0.25,
              "DamagedThreshold": 0.5, "AdultQuota": 0.5, "HighlightId": 0, "HighlightList": 0,
              "RepairWeight": 1.0, "WorthWeight": 1.0, "BaseNeed": BASE_NEED.get(name, 0.2),
              "MinLevel": skill, "InViewHelpEvent": IN_VIEW_HELP.get(name, 0),
              "InViewHelpRule": 3 if name in IN_VIEW_HELP else 0})
    return v


# The help events of the buildings in view (the events that explain a thing
# by its own help text): one a kind of building, each raised only the first
# time (rule 3). Ruins and the pitch explain nothing.
IN_VIEW_HELP = {name: 48 + i for i, name in enumerate(ABODES)}
IN_VIEW_HELP.update({"STONE_CIRCLE": 48 + len(ABODES), "LOOKOUT": 49 + len(ABODES)})


# How much a town wants one more building of the kind before its own rule
# (homes by room, one store, one centre ...) weighs it; ruins are never built.
BASE_NEED = {"TOWN_CENTRE": 1.0, "HUT": 0.5, "HOUSE": 0.6, "LONG_HOUSE": 0.7, "STORE": 0.8,
             "WORKSHOP": 0.4, "NURSERY": 0.5, "GRAVEYARD": 0.3, "WONDER": 0.5, "SHRINE": 0.3,
             "WELL": 0.3, "RUIN": 0.0, "STONE_CIRCLE": 0.0}


# The population from which a town without one wants a building of the kind
# (the civic desire); the homes, the centre and the wonder are wanted otherwise.
WANTED_AT = {"STORE": 5, "WORKSHOP": 20, "NURSERY": 12, "GRAVEYARD": 15, "SHRINE": 25, "WELL": 10}


# ---- trees: wood, years to grow, years of life, fruit (0 none, 1 nuts,
#      2 fruit, 3 berries), fruit food, height, the season they bear in.
TREES = {
    "OAK": (300.0, 40, 300, 1, 5.0, 14.0, "AUTUMN"), "BEECH": (250.0, 35, 250, 1, 3.0, 13.0, "AUTUMN"),
    "BIRCH": (150.0, 20, 80, 0, 0.0, 12.0, "SPRING"), "PINE": (220.0, 30, 200, 0, 0.0, 15.0, "WINTER"),
    "FIR": (220.0, 30, 200, 0, 0.0, 15.0, "WINTER"), "CEDAR": (280.0, 40, 400, 0, 0.0, 16.0, "WINTER"),
    "PALM": (120.0, 15, 80, 2, 8.0, 12.0, "SUMMER"), "BANANA": (60.0, 5, 25, 2, 12.0, 6.0, "SUMMER"),
    "OLIVE": (150.0, 30, 500, 2, 6.0, 7.0, "AUTUMN"), "CYPRESS": (180.0, 30, 300, 0, 0.0, 14.0, "SUMMER"),
    "BAMBOO": (40.0, 3, 20, 0, 0.0, 8.0, "SPRING"), "WILLOW": (150.0, 20, 70, 0, 0.0, 10.0, "SPRING"),
    "ASH": (220.0, 30, 200, 0, 0.0, 14.0, "SUMMER"), "ELM": (250.0, 35, 250, 0, 0.0, 15.0, "SUMMER"),
    "YEW": (180.0, 50, 600, 3, 1.0, 10.0, "AUTUMN"), "MAPLE": (220.0, 30, 200, 0, 0.0, 13.0, "AUTUMN"),
    "CHERRY": (120.0, 20, 60, 2, 6.0, 8.0, "SUMMER"), "APPLE": (120.0, 15, 80, 2, 10.0, 7.0, "AUTUMN"),
    "BAOBAB": (400.0, 60, 1000, 2, 8.0, 18.0, "SUMMER"), "ACACIA": (150.0, 25, 150, 0, 0.0, 9.0, "SUMMER"),
    "BUSH": (20.0, 3, 30, 0, 0.0, 1.5, "SUMMER"), "BUSH_BERRY": (15.0, 3, 30, 3, 4.0, 1.5, "SUMMER"),
    "HEDGE": (25.0, 5, 50, 0, 0.0, 2.0, "SUMMER"),
}


def tree_values(entry):
    wood, grow, age, fruit, fruit_food, height, season = TREES[entry]
    size = height / 9.0
    o = object_values("tree", size=size)
    o.update({"Weight": wood * 6.0, "Radius": max(0.5, height / 12.0), "Height": height,
              "ShadowSize": height / 3.0, "Life": round(wood * 2), "MaxLife": round(wood * 2),
              "HelpTextId": HELP, "RespawnTime": 0})
    o.update({"MeshIndex": MESH, "TreeKind": list(TREES).index(entry), "WoodAmount": wood,
              "GrowTime": grow * 100,  # a year of growth takes ten seconds of play "GTreeInfo.MaxAge": age, "FruitKind": fruit,
              "FruitValue": fruit_food, "Sway": 0.2 if height > 5 else 0.05, "Season": season,
              "Burnable": 1, "LeafColour": leaf_colour(entry),
              # A growth step every grow / 2 turns, twenty steps from a sapling
              # to full size; watering doubles a step, heavy rain adds half.
              "GrowthInterval": max(2, grow // 2), "GrowthStep": 0.05, "RainGrowthFactor": 0.5,
              "WateringFactor": 2.0, "DisplayValue": round(wood)})
    return o


def generic_size(section, entry, lo, hi):
    return lo + (hi - lo) * fh(section, entry, "size")


def leaf_colour(entry):
    """A 16-bit 5-6-5 green, a little different for each kind."""
    r, g, b = 4 + h(entry, "r") % 6, 30 + h(entry, "g") % 20, 2 + h(entry, "b") % 6
    return (r << 11) | (g << 5) | b


def citadel_part(kind, order, size=1.0):
    return {"PartKind": kind, "CitadelPart.MeshIndex": MESH, "Size": size, "GlowMesh": MESH,
            "BuildOrder": order}


JOBS = {
    #             spring summer autumn winter tool work rest priority min-age
    "FARMING":   (100, 80, 100, 20, 1, 600, 100, 5, 12),
    "FISHING":   (80, 100, 80, 40, 2, 500, 100, 4, 12),
    "FORESTRY":  (80, 80, 100, 60, 3, 600, 150, 4, 14),
    "HERDING":   (100, 100, 80, 60, 4, 600, 100, 3, 10),
    "BUILDING":  (100, 100, 80, 40, 5, 800, 200, 5, 14),
    "PREACHING": (100, 100, 100, 100, 0, 400, 100, 2, 20),
    "HOMEMAKING": (100, 100, 100, 100, 0, 500, 100, 3, 14),
    "LEADING":   (100, 100, 100, 100, 0, 300, 100, 2, 30),
    "TRADING":   (80, 100, 100, 40, 0, 500, 100, 2, 16),
    "CARRYING":  (100, 100, 100, 80, 0, 300, 100, 4, 12),
    "GATHERING": (80, 100, 100, 20, 0, 400, 100, 3, 8),
    "WORSHIP":   (100, 100, 100, 100, 0, 300, 50, 5, 10),
    "PLAYING":   (100, 100, 80, 50, 0, 200, 50, 1, 0),
    "SLEEPING":  (100, 100, 100, 100, 0, 0, 0, 6, 0),
    "EATING":    (100, 100, 100, 100, 0, 50, 0, 6, 0),
    "IDLE":      (100, 100, 100, 100, 0, 0, 0, 0, 0),
}

# Crops: the growth of the late stage and of ripeness, the ploughing steps, the
# food of a ripe field, the farmers it takes and its dry early growth rate (the
# late rate is half of it, rain doubles both). A field grows every ten turns.
FIELD_CROPS = {
    "WHEAT": (50.0, 100.0, 4.0, 60.0, 2, 1.0), "RICE": (60.0, 120.0, 5.0, 80.0, 3, 1.0),
    "MAIZE": (50.0, 100.0, 4.0, 70.0, 2, 0.9), "BARLEY": (45.0, 90.0, 4.0, 55.0, 2, 1.1),
    "MILLET": (40.0, 80.0, 3.0, 45.0, 2, 1.2), "VEGETABLES": (30.0, 60.0, 3.0, 40.0, 2, 1.5),
}


# Spot visuals by kind: the effect file each shows (numbers of the effect
# table; 0 shows nothing), its lifetime in turns, whether it is drawn where
# its effect has moved (follow) and whether its effect is attached to the
# thing it belongs to. No kind raises a reaction yet (41).
SPOT_VISUALS = {
    2: (29, 20, 0, 0),    # the hand slapping the ground
    3: (30, 30, 0, 0),    # a miracle landing on its target
    4: (26, 20, 0, 0),    # a refusal
    6: (134, 60, 0, 0),   # a town changing player
    9: (30, 30, 0, 0),    # an animal born of a miracle
    11: (26, 20, 0, 0),   # a fight move refused
    12: (145, 20, 0, 1),  # the marker of a directed thing
    14: (145, 30, 0, 0),  # a living thing and the point it was sent to
    20: (48, 40, 1, 1),   # the glow at a creature's hands
    21: (120, 30, 0, 0),  # the temple heart's plasma arcs (its power drawn, its shield, its death)
    27: (30, 30, 0, 0),   # a spell dispenser storing a seed
    31: (2, 60, 0, 0),    # fireworks over a town changing player
    41: (30, 70, 0, 1),   # a mind swap
    46: (48, 1, 0, 1),    # a food pile's glow
}
SPOT_EFFECT_CYCLE = (30, 29, 16, 115, 2, 26, 145, 134, 37)


# The miracles the progress reward hands out, in the order a player gains
# them, good and evil, each with the first land it may be given on (the
# rest of the 30 rows name none).
REWARD_PROGRESS_GOOD = [("FOOD", 0), ("WOOD", 0), ("WATER", 0), ("HEAL_ONE", 1), ("FLOCK_BIRDS", 1),
                        ("SHIELD", 1), ("GROW_FOREST", 2), ("FOOD_PLENTY", 2), ("TELEPORT", 2), ("RAIN", 3),
                        ("HEAL_MANY", 3), ("BLESSING", 3), ("SHIELD_STRONG", 4), ("WATER_SPRAY", 4)]
REWARD_PROGRESS_EVIL = [("FIREBALL", 0), ("STONE_THROW", 0), ("LIGHTNING", 0), ("SOLO_BOLT", 1),
                        ("FLOCK_BEASTS", 1), ("STORM", 1), ("CURSE", 2), ("HAIL", 2), ("TELEPORT", 2),
                        ("TORNADO", 3), ("SHIELD", 3), ("MEGA_BLAST", 4)]


def spot_visual_values(index):
    if index in SPOT_VISUALS:
        effect, lifetime, follow, attach = SPOT_VISUALS[index]
    elif index >= 45:
        effect, lifetime, follow, attach = 0, 0, 0, 0  # spare kinds
    else:
        effect, lifetime, follow, attach = SPOT_EFFECT_CYCLE[index % len(SPOT_EFFECT_CYCLE)], 30, 0, 0
    return {"EffectKind": effect, "Lifetime": lifetime, "ReactionKind": 41, "Follow": follow, "Attach": attach}


# Reaction kinds, one row each: the kind's name; its priority (the low byte
# is the interest a living takes in it, 0: never taken up); how many turns a
# living keeps at it (A1) and how many must pass before it takes the kind up
# again (A2), each growing by up to half the falloff for a living close by;
# the near distance (closer, a living backs off) and the range (farther, it
# gives up), the radius within which living things are told of it, the
# falloff of interest and strengths with distance (0..1) and the distance
# below which a big animal no longer repels. Turns are of 100 milliseconds;
# distances in world units.
REACTIONS = [
    ("Unnamed",                             50,  20, 100,  5.0, 20.0, 15.0, 0.5, 0.0),
    ("LookAtStaticObject",                  60,  30, 200,  5.0, 25.0, 20.0, 0.5, 0.0),
    ("FollowObject",                        80,  50, 150,  3.0, 40.0, 25.0, 0.5, 0.0),
    ("FleeFromSpell",                      180,  40,  60, 10.0, 40.0, 30.0, 1.0, 0.0),
    ("LookAtSpell",                        120,  40, 150,  8.0, 50.0, 40.0, 0.5, 0.0),
    ("FollowSpell",                        100,  60, 150,  5.0, 50.0, 30.0, 0.5, 0.0),
    ("ReactToCreature",                    150,  60, 200, 10.0, 60.0, 40.0, 0.6, 0.0),
    ("ReactToFood",                        140, 100, 100,  2.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToMagicTree",                    90,  50, 300,  5.0, 30.0, 25.0, 0.5, 0.0),
    ("ReactToFlyingObject",                160,  30,  80,  5.0, 40.0, 35.0, 0.8, 0.0),
    ("ReactToFire",                        200, 100,  50,  8.0, 40.0, 30.0, 0.5, 0.0),
    ("ReactToBall",                        110, 150, 300,  3.0, 40.0, 30.0, 0.5, 0.0),
    ("ReactToWood",                        130, 100, 100,  2.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToShield",                      170, 200, 100,  0.0, 30.0, 40.0, 0.3, 0.0),
    ("ReactToGift",                        120,  50, 200,  3.0, 30.0, 25.0, 0.5, 0.0),
    ("ReactToBuilding",                    100,  80, 600,  5.0, 40.0, 40.0, 0.5, 0.0),
    ("ReactToHandPickUp",                    0,  20, 100,  5.0, 20.0, 20.0, 0.5, 0.0),
    ("ReactToHandUsingTotem",                0,  20, 100,  5.0, 20.0, 20.0, 0.5, 0.0),
    ("ReactToObjectCrushed",                 0,  20, 100,  5.0, 20.0, 20.0, 0.5, 0.0),
    ("ReactToFight",                       140, 150, 300, 15.0, 60.0, 60.0, 0.5, 0.0),
    ("ReactToTeleport",                     90,  60, 300,  3.0, 30.0, 25.0, 0.5, 0.0),
    ("LookAtNiceSpell",                    110,  40, 150,  8.0, 50.0, 40.0, 0.5, 0.0),
    ("ReactToHandFillingStoragePit",         0,  20, 100,  5.0, 20.0, 20.0, 0.5, 0.0),
    ("ReactToDeath",                       120,  60, 300,  5.0, 30.0, 25.0, 0.5, 0.0),
    ("ReactToDisciple",                    100,  20, 200,  2.0, 10.0, 10.0, 0.5, 0.0),
    ("ReactToFainting",                    150,  50, 100,  0.0,  5.0,  5.0, 0.5, 0.0),
    ("ReactToConfused",                    150,  50, 100,  0.0,  5.0,  5.0, 0.5, 0.0),
    ("ReactToFallingTree",                 170,  20,  80,  6.0, 25.0, 25.0, 0.8, 0.0),
    ("FleeFromPredator",                   220,  60,  40, 15.0, 50.0, 40.0, 0.8, 5.0),
    ("ReactToCrowd",                        70,  50, 300,  5.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToBreeder",                      90, 100, 600,  2.0, 20.0, 20.0, 0.5, 0.0),
    ("ReactToTownCelebration",             110, 150, 600, 10.0, 80.0, 80.0, 0.5, 0.0),
    ("ReactToVillagerInHand",               90,  30, 200,  5.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToBurningObjectInHand",         190,  30,  60, 10.0, 40.0, 40.0, 0.8, 0.0),
    ("ReactToMagicWaterPuttingOutFire",      0,  20, 100,  5.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToMagicShieldStruck",           180,  50,  50,  0.0, 30.0, 40.0, 0.5, 0.0),
    ("ReactToMagicShieldDestroyed",        200,  40, 100, 10.0, 40.0, 40.0, 0.8, 0.0),
    ("ReactToImpressiveSpell",             130,  50, 200, 10.0, 60.0, 50.0, 0.5, 0.0),
    ("ReactToScaffold",                     60,  30, 300,  5.0, 25.0, 20.0, 0.5, 0.0),
    ("ReactToMissionary",                    0,  20, 100,  5.0, 30.0, 30.0, 0.5, 0.0),
    ("ReactToFightWon",                      0,  20, 100,  5.0, 30.0, 30.0, 0.5, 0.0),
]
assert len(REACTIONS) == 41
# Looking at a still thing, following one and a ball: nobody watches or
# follows what the hand is holding.
REACTIONS_PAUSED_WHILE_HELD = (1, 2, 11)


def reaction_values(index):
    name, priority, a1, a2, near, far, radius, falloff, minimum = REACTIONS[index]
    assert near <= far and 0.0 <= falloff <= 1.0 and 0 <= priority <= 255
    return {"Name": name, "Priority": priority, "ResponseA1": a1, "ResponseA2": a2, "NearDistance": near,
            "Range": far, "Radius": radius, "Falloff": falloff, "MinimumDistance": minimum,
            "PauseWhileHeld": 1 if index in REACTIONS_PAUSED_WHILE_HELD else 0, "StartsSmall": 0,
            # A town's weight of the kind, lowered as its people react,
            # comes back by this much a turn.
            "DefaultPriority": 1.0, "RecoveryRate": 0.001}


VILLAGER_STATE_NAMES = [
    "NONE", "MOVE_TO_POS", "FOLLOW_ROUTE", "WALK_ON_OBJECT", "SCRIPT_WAIT", "SCRIPT_GROUP",
    "LOOK_AT_THING", "WATCH_THING", "FOLLOW_THING", "START_CREEPING", "IN_FLIGHT",
    "BECOME_DISCIPLE", "TURN_TO_THING", "START_DYING", "FALL_DEAD", "DEAD_BODY", "DROWNING",
    "CAUGHT", "EXPIRE", "GO_TO_FOOD", "TAKE_FOOD", "GO_TO_WOOD", "TAKE_WOOD", "FINISH_ANIMATION",
    "IN_HAND", "APPROACH_THING", "FETCH_BALL", "FOLLOW_FLOCK", "FOLLOW_PATH", "WANDER",
    "KEEP_WATCHING", "GO_TO_DELIVER", "DELIVER", "GO_TO_COLLECT_FOOD", "COLLECT_FOOD",
    "STORE_FOOD_AT_HOME", "GO_HOME", "ARRIVE_HOME", "DECIDE_AT_HOME", "BUILDER_FETCH_WOOD",
    "BUILDER_AT_SPOT", "BUILDING", "SUPPLY_WORSHIP", "SUPPLY_WORSHIP_FETCH", "SUPPLY_WORSHIP_FULL",
    "SUPPLY_WORSHIP_WAIT", "SUPPLY_WORSHIP_DELIVER", "WOODCUTTER_WALK", "WOODCUTTER_FIND_WORK",
    "WOODCUTTER_AT_TREE", "WOODCUTTER_FELL", "BUILDER_WOOD_END", "WOODCUTTER_DONE",
    "TAKE_WOOD_FROM_ABODE", "BUILDER_WOOD_WAIT", "FISHERMAN_GO_TO_WATER", "FISHING",
    "WAIT_THEN_RESUME", "GO_TO_WORSHIP", "ARRIVE_AT_WORSHIP", "WORSHIP", "ENTER_WORSHIP_SITE",
    "WORSHIP_BREAK", "WORSHIP_BREAK_2", "REJOIN_WORSHIP", "AFTER_WORSHIP_MEAL", "GROUP_WALK",
    "FARMER_GO_TO_SPOT", "FARMER_SOW", "FARMER_HARVEST", "FOOTBALL_70", "FOOTBALL_WALK",
    "FOOTBALL_WAIT_FOR_MATCH", "FOOTBALL_ATTACKER", "FOOTBALL_GOALIE", "FOOTBALL_DEFENDER",
    "FOOTBALL_76", "FOOTBALL_77", "FOOTBALL_FETCH_BALL", "FOOTBALL_FACE_PITCH",
    "FOOTBALL_PREPARE_KICKOFF", "FOOTBALL_KICKOFF", "FOOTBALL_WAIT_KICKOFF", "FOOTBALL_WATCH",
    "FOOTBALL_GATHER", "NEWBORN", "HOLD", "HOLD_2", "PAUSE", "PAUSE_THEN_REST", "GROUP_MEMBER",
    "TAKE_FLOCK", "LEAD_FLOCK_TO_PASTURE", "SHEPHERD_IDLE", "BRING_FLOCK_HOME", "WATCH_FLOCK",
    "SHEPHERD_WAIT", "SLAUGHTER_ANIMAL", "SHEPHERD_REST", "GO_TO_FLOCK", "KEEP_HOUSE",
    "GO_FOR_FOOD", "TAKE_FOOD_FROM_STORE", "CARRY_FOOD_HOME", "STORE_FOOD", "CHECK_LARDER",
    "START_COOKING", "COOK", "WAIT_AT_HOME", "WAIT_FOR_FOOD", "LABOUR", "GIVE_BIRTH", "AFTER_BIRTH",
    "CHILD_AT_CRECHE", "CHILD_WITH_MOTHER", "CHILD_MOTHER_LOST", "HOME_IDLE", "MEAL_FROM_HANDS",
    "MEAL_AT_HOME", "START_REST", "REST_AT_HOME", "GO_HOME_2", "BREED", "BREEDING",
    "AFTER_BREEDING", "HOME_IDLE_2", "HOME_IDLE_3", "HOME_IDLE_4", "HOME_IDLE_5", "HOMELESS",
    "LOOK_FOR_TOWN", "GO_REST", "CREEP_PAUSE", "CREEP_CLOSER", "BEGIN_HOLD", "REACTION_HOLD_1",
    "REACTION_HOLD_2", "REACTION_HOLD_3", "REACTION_HOLD_4", "REACTION_HOLD_5", "WALK_TO_CROWD",
    "TURN_TO_CROWD", "WATCH_CROWD", "GO_TO_RINGSIDE", "WATCH_FIGHT", "WAIT", "APPROACH_CREATURE",
    "PAUSE_BEFORE_CREATURE", "CREEP_TO_CREATURE", "VISIT_MAGIC_TREE", "NEXT_MAGIC_TREE",
    "FACE_MAGIC_TREE", "ADMIRE_MAGIC_TREE", "GROUP_MOVE", "GROUP_GATHER", "GO_BEFORE_CREATURE",
    "FACE_CREATURE", "HONOUR_CREATURE", "FACE_THING", "FLEE_CREATURE", "TURN_TO_CREATURE",
    "WATCH_FLYING_THING", "TRACK_FLYING_THING", "IDLE", "IDLE_2", "HOLD_3", "KEEP_DISTANCE",
    "WALK_NEAR_CREATURE", "SHELTER_UNDER_SHIELD", "HOME_IDLE_6", "TARGET_NONE", "TARGET_BUILDING",
    "TARGET_ABODE", "TARGET_FIELD", "TARGET_FISH_FARM", "TARGET_TREE", "TARGET_176", "TARGET_177",
    "TARGET_178", "TARGET_VILLAGER", "TARGET_180", "TARGET_181", "BUILDER_WAIT", "BUILDER_RESUME",
    "BUILDER_RETURN", "BUILDER_RETURN_2", "FIND_TREE", "FIND_TREE_WAIT", "BUILDER_FIND_TREE",
    "BUILDER_FIND_TREE_WAIT", "CHOOSE_ANIMAL", "JOIN_FLOCK", "END_SHEPHERDING", "GROUP_MOVE_2",
    "FAINTED", "CONFUSED", "CONFUSED_WANDER", "RESUME_REMEMBERED", "SCRIPT_STAND", "SCRIPT_WANDER",
    "SCRIPT_PLAY_ANIM", "GO_TO_TELEPORT", "ENTER_TELEPORT", "JOIN_GROUP", "FOLLOW_CREATURE",
    "MOURN", "APPROACH_BODY", "FACE_BODY", "PAY_RESPECTS", "HOME_IDLE_7", "DELIVER_TO_WORKSHOP",
    "FETCH_WOOD_FOR_WORKSHOP", "AFTER_POISONED_MEAL", "WAIT_AT_WORSHIP", "JOIN_CROWD", "FIGHT_FIRE",
    "FIREMAN_DOUSE", "FIREMAN_END", "FIREMAN_END_2", "FLEE_FIRE", "WALK_AVOIDING_FIRE",
    "WAIT_FOR_WORK", "FOOTBALL_CHASE_BALL", "TRADE_LOAD", "TRADE_UNLOAD", "BREEDER_WAIT", "SETTLE",
    "ANSWER_BREEDER", "DRIVE_ANIMAL", "FIND_HOME_NEARBY", "GO_TO_GROUP_PLACE", "WATCH_PREDATOR",
    "BUILDER_STEP_BACK", "FACE_TARGET", "GROWN_UP", "WATCH_HELD_VILLAGER", "HIDE_FROM_PREDATOR",
    "LEAVE_SHELTER", "REST_IN_OPEN", "LIMP", "LOOK_AT_POINT", "MEAL_AT_WORSHIP", "GO_TO_ALARM",
    "AT_ALARM", "LOOP_ANIMATION", "STROLL_HOME", "STROLL", "FOLLOW_DANCE_PATH", "RETURN_HOME",
    "AT_HOME_2", "HOME_WAIT", "HURRY_TO_TELEPORT", "STROLL_TOWN", "GATHER_FOR_DANCE",
    "SEEK_PARTNER",
]
assert len(VILLAGER_STATE_NAMES) == 255


def state_set(*spans):
    out = set()
    for span in spans:
        if isinstance(span, tuple):
            out.update(range(span[0], span[1] + 1))
        else:
            out.add(span)
    return out


# The villager states' rows. The walks (1-3, 28) and the one-shot holders
# (23, 57) and the limp (239) carry the state that follows as their second
# state, which is the one that counts: they are not dominant.
STATE_CARRIERS = state_set((1, 3), 23, 28, 57, 239)
# Passing states: never the state to come back to.
STATE_PASSING = state_set(0, 10, 11, (13, 18), 23, 24, 57, 85, 163, 164, 239)
STATE_DYING = state_set(10, 11, (13, 18), 24)
STATE_AT_HOME = state_set((35, 38), 100, (118, 121), (125, 127), 248, 249)
STATE_IDLE = state_set(129, 130, 163, 164, 245, 246, 252)
# The town desire each job's states serve (its index in the town desire
# table: 0 Food, 1 Wood, 2 Playtime, 3 Protection, 7 Supply_Worship, 9
# To_Build); the desires count the villagers serving them.
STATE_ACTIVITY = {}
for activity, states in (
        (0, state_set((67, 69), 55, 56, (91, 99), (190, 192), 228, (100, 109))),
        (1, state_set((47, 50), 52, 53, 186, 187)),
        (9, state_set((39, 41), 51, 54, (182, 185), 188, 189, 232)),
        (7, state_set((42, 46))), (2, state_set((70, 84), 222)), (3, state_set((216, 220)))):
    for state in states:
        STATE_ACTIVITY[state] = activity
STATE_WALKS = state_set(31, 33, 36, 58, 130, 242, 245, 246, 252)
# The reaction states and the walks and waits they use: moving between them
# keeps the villager's reaction.
STATE_REACTION_NEUTRAL = state_set((1, 3), (6, 9), (19, 22), 25, 26, 28, 30, 57, (132, 144), (146, 152), (155, 162),
                                   167, 168, (194, 196), (201, 203), (205, 208), 214, 215, 227, 231, (235, 237),
                                   240, 251)


# The town desires in index order: the satisfied level (below it a desire
# gives no work), the desire flag's show level and place (-1: no flag), and
# the neglect level, weight and turns of the alignment push.
TOWN_DESIRES = [
    ("Food", 0.2, 0.4, 0, 0.6, 0.5, 3000), ("Wood", 0.2, 0.4, 1, 0.8, 0.2, 3000),
    ("Playtime", 0.05, 1.0, -1, 1.0, 0.0, 0), ("Protection", 0.3, 0.5, 2, 0.8, 0.3, 1000),
    ("Mercy", 0.3, 0.5, 3, 0.8, 0.3, 1000), ("Abodes", 0.2, 0.4, 4, 0.7, 0.3, 3000),
    ("Civic_Buildings", 0.3, 0.5, 5, 0.9, 0.1, 6000), ("Supply_Worship", 0.2, 1.0, -1, 1.0, 0.0, 0),
    ("For_Children", 0.3, 0.5, 6, 1.0, 0.0, 0), ("To_Build", 0.05, 1.0, -1, 1.0, 0.0, 0),
    ("For_Rain", 0.3, 0.5, 7, 1.0, 0.0, 0), ("For_Sun", 0.3, 0.5, 8, 1.0, 0.0, 0),
    ("Repair_Town", 0.1, 0.5, 9, 0.9, 0.2, 3000), ("Suppy_Workshop", 0.2, 1.0, -1, 1.0, 0.0, 0),
    ("For_Wonder", 0.5, 0.7, 10, 1.0, 0.0, 0), ("Relaxation", 0.3, 1.0, -1, 1.0, 0.0, 0),
    ("Sleep", 0.3, 1.0, -1, 1.0, 0.0, 0),
]
assert len(TOWN_DESIRES) == 17


def town_desire_values(index):
    _, satisfied, show, place, neglect, factor, turns = TOWN_DESIRES[index]
    v = {"FlagShowLevel": show, "SatisfiedLevel": satisfied, "FlagKind": -1, "FlagMesh": LATE_MESH,
         "FlagPlace": place, "FlagScale": 1.0, "BeliefFactor": 0.01, "BeliefDecay": 0.01,
         # A desire summed past its patience costs the owner this share of the
         # excess a turn; the patience, full again after every gain, wears down
         # by the decay a turn while no gain comes.
         "StartingPatience": 2.0, "BeliefLossFactor": 0.0001, "PatienceDecay": 0.0001,
         "NeglectLevel": neglect, "NeglectFactor": factor, "NeglectTurns": turns,
         "FlagHelpText": 0, "FlagHelpParam": 0, "FlagHelpText2": 0, "FlagHelpText3": 0, "FlagHelpText4": 0}
    v.update({f"TribeFactor{i + 1}": 1.0 for i in range(9)})
    return v


def villager_state_values(index):
    dominant = index != 0 and index not in STATE_CARRIERS
    live = dominant and index not in STATE_DYING
    return {"Name": '"' + VILLAGER_STATE_NAMES[index] + '"', "DefaultAnimation": 385,
            "Activity": STATE_ACTIVITY.get(index, -1), "ActivityAmount": 1.0 if index in STATE_ACTIVITY else 0.0,
            "Dominant": 1 if dominant else 0, "NeverRemembered": 1 if index in STATE_PASSING else 0,
            "OwnDrain": 0, "QueryA": 0, "QueryB": 0, "ReturnTo": 163,
            "SpeedClass": 3 if index in (159, 219) else 2, "TownWord": 0,
            "JobFlags": 1 if index in STATE_IDLE else 0, "ReactionWord": 0,
            "ReactionNeutral": 1 if index in STATE_REACTION_NEUTRAL else 0,
            "KeepsInside": 1 if index in STATE_AT_HOME else 0, "MayLimp": 1 if index in STATE_WALKS else 0,
            # Idle, dancing at the worship site, watching the flock, resting
            # at home or waiting at the gathering point for work, a hungry
            # villager breaks off to eat while it is still strong: one left
            # waiting there until it starves walks to the store too weak to
            # reach it.
            "HungryLooks": 1 if index in STATE_IDLE or index in (38, 60, 95, 119, 120, 221) else 0,
            "StarvingLooks": 1 if live and index not in (117, 118) else 0,
            "NoRest": 1 if index in STATE_DYING or index in STATE_AT_HOME else 0, "CarryLook": 0,
            "LifeChecks": 1 if live or index in STATE_CARRIERS and index != 0 else 0,
            "MayRest": 1 if live and index not in STATE_AT_HOME else 0,
            "NoTransition": 1 if index in STATE_DYING else 0,
            # Outdoors and alive a villager notices what happens around it;
            # an idle one is the most drawn to food lying near.
            "ReactionsAllowed": 1 if live and index not in STATE_AT_HOME else 0,
            "FoodWeight": 1.0 if index in STATE_IDLE else 0.5 if live else 0.0,
            # A worker thrown from its job goes back to it once it lands.
            "LandReturn": 1 if index in STATE_ACTIVITY else 0,
            "LifeDrain": 0.0002 if index == 60 else 0.0, "HelpText": 0}


def weather_values(index):
    """A scripted weather thing's cloud: the temperature it brings (degrees),
    its rain and snow shares and heat (hundredths), its wind (bytes)."""
    temperature, rain, snow, heat, wind_x, wind_z = [
        (20, 0, 0, 0, 0, 0),       # clear
        (14, 20, 0, 30, 4, 2),     # cloudy
        (10, 100, 0, 60, 6, 3),    # rain
        (8, 120, 0, 100, 20, 10),  # storm
        (-4, 0, 100, 40, 5, 0),    # snow
        (9, 5, 0, 80, 0, 0),       # fog
        (34, 0, 0, 0, 2, 2),       # heat
    ][index]
    return {"Temperature": temperature, "RainShare": rain, "SnowShare": snow, "Heat": heat, "WindX": wind_x,
            "WindZ": wind_z}


def climate_values(index):
    """A climate by season (spring, summer, autumn, winter): record 0 the
    island's temperate one, the others wetter, drier, colder or warmer."""
    # The rain budgets stay below 1: a climate starts with its upper budget
    # as its desire to rain and rains on the first day once that reaches 1.
    wet = [1.0, 1.2, 0.6, 1.1, 0.8, 1.3, 0.4][index]
    warm = [0.0, -4.0, 6.0, -12.0, 3.0, 2.0, 10.0][index]
    v = {}
    for s, (low, high, t0, t1, a, b) in enumerate([(0.2, 0.6, 6.0, 18.0, 1.0, 3.0), (0.1, 0.4, 14.0, 30.0, 0.5, 2.0),
                                                     (0.3, 0.7, 5.0, 16.0, 2.0, 5.0), (0.2, 0.65, -6.0, 6.0, 2.0, 6.0)]):
        v[f"RainLow{s + 1}"] = low * wet
        v[f"RainHigh{s + 1}"] = min(0.95, high * wet)
        v[f"TempLow{s + 1}"] = t0 + warm
        v[f"TempHigh{s + 1}"] = t1 + warm
        v[f"WindA{s + 1}"] = a
        v[f"WindB{s + 1}"] = b
    return v



# The pot kinds. 2 is a storage pit's food pot and 3 to 7 its five wood piles;
# 9 and 10 the free wood and food piles that spills, miracles and building
# sites make; 11 and 12 the wood and food piles the hand and villagers carry;
# the rest plain pots. Reactions: 7 calls villagers to food, 12 to wood.
# The handfuls a creature takes up from a pile or field: 13, 14 and 16 are
# wood, 15 (fruit from a tree) and 17 (from a field or a food pile) food.
HAND_PILE_RESOURCE = {13: 1, 14: 1, 15: 0, 16: 1, 17: 0}


def pot_values(index):
    # (pile kind, resource, capacity, units per step, capacity index, reaction,
    #  hand portion, scoop min, scoop max, held capacity, scoop time, portion)
    if index == 2:
        row = (1, 0, 2000.0, 400.0, 2, 7, 20.0, 5.0, 50.0, 0.0, 2.0, 0.0)
    elif 3 <= index <= 7:
        row = (2, 1, 300.0, 60.0, index, 12, 10.0, 2.0, 20.0, 0.0, 2.0, 0.0)
    elif index == 9:
        row = (2, 1, 1000.0, 200.0, 19, 12, 10.0, 2.0, 20.0, 0.0, 2.0, 20.0)
    elif index == 10:
        row = (1, 0, 1000.0, 200.0, 19, 7, 20.0, 5.0, 50.0, 0.0, 2.0, 100.0)
    elif index == 11:
        row = (2, 1, 500.0, 100.0, 11, 12, 10.0, 2.0, 20.0, 200.0, 2.0, 20.0)
    elif index == 12:
        row = (1, 0, 1000.0, 200.0, 12, 7, 20.0, 5.0, 50.0, 500.0, 2.0, 100.0)
    elif index in HAND_PILE_RESOURCE:
        row = (0, HAND_PILE_RESOURCE[index], 100.0, 20.0, index, -1, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0)
    else:
        row = (0, index % 2, 100.0, 20.0, index, -1, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0)
    names = ["PileKind", "PotResource", "Capacity", "UnitsPerStep", "CapacityIndex", "PotReaction",
             "HandPortion", "ScoopMin", "ScoopMax", "HeldCapacity", "ScoopTime", "Portion"]
    return dict(zip(names, row))


def reward_values(index):
    """A chest's content by its row: food, belief, wood, a rock, a scaffold,
    the progress reward (row 50), else a miracle's seed row (or, on every
    seventh such row, a gesture shown)."""
    v = {"SeedKind": -1, "Unused": 0, "GestureType": 0, "HelpNumber": 3800 + index, "Belief": 0.0,
         "ObjectRow": -1, "Scaffold": 0, "FoodCost": 0, "WoodCost": 0}
    if index == 0 or index == 50:
        return v
    kind = index % 10
    if kind == 1:
        v["FoodCost"] = 5 * (1 + index // 10)
    elif kind == 2:
        v["Belief"] = 0.5 * (1 + index // 10)
    elif kind == 3:
        v["WoodCost"] = 5 * (1 + index // 10)
    elif kind == 4:
        v["ObjectRow"] = 2
    elif kind == 5:
        v["Scaffold"] = 1
    elif kind == 6 and index % 20 == 6:
        v["GestureType"] = 1 + index // 10
    else:
        v["SeedKind"] = index % 30
    return v

# The help-sprite remarks: how many lines each record holds. The records no
# remark offers (kinds 10, 16 and 20) keep two, the alignment drifts' four
# (two from each adviser), the others three; the desire records (kinds 14
# and 15) go from the mildest line to the most pressing.
GUIDANCE_FIRST_TEXT = 5300
GUIDANCE_STRIDE = 4
GUIDANCE_LINES = [3, 2, 3, 3, 3, 3, 3, 2, 3, 3, 3, 2, 3, 3, 3, 3, 4, 4, 3, 4, 4, 3]
assert len(GUIDANCE_LINES) == 22 and max(GUIDANCE_LINES) <= GUIDANCE_STRIDE


def section_values(section, entry, index):
    """The family values of one record, by field name ("Block.Field" where a
    name occurs in two blocks); None for fields left to the fallback."""
    if section in ("DETAIL_MAGIC_GENERAL_INFO", "DETAIL_MAGIC_HEAL_INFO", "DETAIL_MAGIC_TELEPORT_INFO",
                   "DETAIL_MAGIC_FOREST_INFO", "DETAIL_MAGIC_FOOD_INFO", "DETAIL_MAGIC_STORM_AND_TORNADO_INFO",
                   "DETAIL_MAGIC_SHIELD_ONE_INFO", "DETAIL_MAGIC_WOOD_INFO", "DETAIL_MAGIC_WATER_INFO",
                   "DETAIL_MAGIC_FLOCK_FLYING_INFO", "DETAIL_MAGIC_FLOCK_GROUND_INFO"):
        values = dict(magic_values(entry), **MAGIC_OWN.get(entry, {}))
        if section == "DETAIL_MAGIC_SHIELD_ONE_INFO":
            burn_ids("magic", entry, MESH)  # the mesh field the shields' records had
        return values
    if section == "DETAIL_MAGIC_CREATURE_SPELL_INFO":
        return dict(magic_values(entry), **creature_spell_values(entry))
    if section == "DETAIL_MAGIC_EFFECT_INFO":
        return magic_effect_values(entry[len("EFFECT_"):])
    if section == "DETAIL_EFFECT_INFO":
        return general_effect_values(index)
    if section == "DETAIL_SPELL_SEEDS":
        return seed_values(index)
    if section == "DETAIL_SPOT_VISUAL":
        return spot_visual_values(index)
    if section == "DETAIL_REACTION":
        return reaction_values(index)
    if section == "DETAIL_ANIMAL_INFO":
        return animal_values(entry)
    if section == "DETAIL_ANIMAL_STATE_TABLE_INFO":
        return animal_state_values(index)
    if section == "DETAIL_CREATURE_INFO":
        return dict(creature_values(index)[1], **creature_learning_values(section, index))
    if section == "DETAIL_CREATURE_BALANCE":
        return creature_balance_values(index)
    if section == "DETAIL_VILLAGER_INFO":
        return villager_values(entry, index)
    if section == "DETAIL_VILLAGER_STATE_TABLE_INFO":
        return villager_state_values(index)
    if section == "DETAIL_HELP_SPIRIT_INFO":
        return spirit_values(index)
    if section == "DETAIL_ABODE_INFO":
        return abode_values(entry)
    if section == "DETAIL_CLIMATE_INFO":
        return climate_values(index)
    if section == "DETAIL_WEATHER_INFO":
        return weather_values(index)
    if section == "DETAIL_CITADEL_INFO":
        return {"MaxMembers": 16, "RoomCount": 6, "BeliefRange": 150.0, "WorshipRadius": 30.0,
                "HeartMesh": MESH}
    if section == "DETAIL_CITADEL_HEART_INFO":
        # The temple: the largest building and the dearest in wood.
        v = building_values(6, 6, 20.0, 5000, burn=0, build_time=6000)
        return dict(v, **citadel_part(0, 0, 2.0), PulseRate=1.0, InfluenceFactor=100.0,
                    DamageToDestroy=50000.0, AnimalCount=10)
    if section == "DETAIL_CREATURE_PEN_INFO":
        v = building_values(4, 4, 10.0, 0, burn=0)
        return dict(v, **citadel_part(1, index + 1), Capacity=1, DoorMesh=MESH, RestRate=2.0)
    if section == "DETAIL_WORSHIP_SITE_INFO":
        v = building_values(4, 4, 6.0, 0, burn=0)
        return dict(v, **citadel_part(2, 6), MaxWorshippers=50, PrayerPerWorshipper=1.0,
                    FoodUse=0.1, ChantSound=SOUND, DanceRadius=12.0, ReserveBase=100.0,
                    ReservePerWorshipper=20.0, PrayerHeldBack=10.0, ArtifactGrowth=0.0, TotemMesh=LATE_MESH,
                    LifeDrain=0.0001)
    if section == "DETAIL_SPELL_ICON_INFO":
        o = object_values("marker", size=1.0 + index)
        return dict(o, **fixed_values(1, 1, 0, 0.0, 0, 0), HoverHeight=3.0, SpinRate=0.5)
    if section == "DETAIL_TREE_INFO":
        return tree_values(entry)
    if section == "DETAIL_MISC_INFO":
        kind = {"ROCK": ("rock", 1.0), "STUMP": ("tree", 0.3), "SIGN": ("item", 1.5), "POST": ("item", 1.5)}[entry]
        o = object_values(kind[0], size=kind[1])
        if entry == "STUMP":
            o.update({"Height": 0.5, "CanBePickedUp": 0, "CanBeThrown": 0, "ThrowSpeed": 0.0})
        return dict(o, MeshIndex=MESH)
    if section == "DETAIL_HIGHLIGHT_INFO":
        return dict(object_values("marker"), MeshIndex=MESH, GlowColour=0xFFFF80, PulseRate=1.0,
                    **{"GScriptHighlightInfo.Height": 4.0 + index})
    if section == "DETAIL_MAP_SHIELD_INFO":
        return dict(object_values("magic", size=1.0 + index), MeshIndex=MESH, ShieldMesh=MESH)
    if section in ("DETAIL_BALL_INFO", "DETAIL_PBALL_INFO"):
        v = dict(object_values("ball"), MoveFlags=MOVE_WALK, ObjectFlags=0, MeshIndex=MESH,
                 Lifetime=0, PickUpSound=SOUND, Drag=0.05)
        if section == "DETAIL_BALL_INFO":
            v.update({"GBallInfo.Bounce": 0.7, "KickForce": 8.0})
        else:
            v["GPBallInfo.Bounce"] = 0.7
        return v
    if section == "DETAIL_TOWN_INFO":
        return {"MaxMembers": 300, "StartBelief": 0.0, "BeliefDecay": 0.01, "GrowthRate": 0.02,
                "MaxVillagers": 300, "HomelessLimit": 10, "FoodPerVillager": 40.0,
                "WoodLevel": 40.0, "DesireRadius": 60.0, "CentreRadius": 30.0,
                "InfluenceDefault": 60.0, "InfluenceMode1": 60.0, "InfluenceMode2": 80.0,
                "InfluenceMode3": 40.0, "ServiceRadius": 60.0, "ForestSearchRadius": 80.0,
                "OverlapPeriod": 200, "ArtifactPeriod": 400, "FirstImpressionBonus": 0.5,
                "RecoveryStep": 0.001, "StampTurns": 600, "StrollRadius": 6.0, "SmallTownLimit": 3,
                "BeliefOffset": 0.0, "SpeedAtDifficulty1": 1.0, "SpeedAtDifficulty2": 1.0,
                "SpeedAtDifficulty3": 1.0, "SpeedAtDifficulty4": 1.0, "SpeedAtDifficulty5": 1.0,
                "SpeedAtDifficulty6": 1.0, "SpeedInMultiplayer": 1.0,
                "BuildingPeriod": 10, "AlarmTime": 300,
                # The desires: unhappiness summed over five raw desires, the
                # wood level per five buildings, the evening's relaxation and
                # the night's sleep (hours), the alignment push's scale.
                "UnhappinessScale": 5.0, "UnhappinessThreshold": 0.7, "BuildingsPerStep": 5,
                "RelaxationWidth": 4.0, "WakingLevel": 0.5, "AlignmentScale": 0.01,
                # A breeder works while the town's children outnumber its
                # places for them by fewer than this (its adults by four
                # times as many).
                "BreedingLimit": 2,
                # A gift that meets the whole of the town's food or wood
                # desire is worth a tenth on the giver's alignment; taking as
                # much back costs the town's owner as much.
                "GiftGiving": 0.1, "GiftTaking": 0.1}
    if section == "DETAIL_TOWN_DESIRE_INFO":
        return town_desire_values(index)
    if section == "DETAIL_JOB_INFO":
        spring, summer, autumn, winter, tool, work, rest, priority, min_age = JOBS[entry]
        return {"SpringRate": spring, "SummerRate": summer, "AutumnRate": autumn,
                "WinterRate": winter, "Tool": tool, "WorkTime": work, "RestTime": rest,
                "Priority": priority, "MinAge": min_age}
    if section in ("DETAIL_FEATURE_INFO", "DETAIL_TOTEM_STATUE_INFO"):
        size = 0.5 if section == "DETAIL_TOTEM_STATUE_INFO" else generic_size(section, entry, 0.4, 1.6)
        o = object_values("stone", size=size)
        v = dict(o, **fixed_from_object(o))
        v.update({"StatueMesh": MESH} if section == "DETAIL_TOTEM_STATUE_INFO" else {"MeshIndex": MESH})
        return v
    if section == "DETAIL_FLOWERS_INFO":
        o = object_values("plant", size=1.0)
        return dict(o, **fixed_from_object(o), MeshIndex=MESH,
                    BloomSeason="SPRING" if entry.endswith("SPRING") else "SUMMER")
    if section == "DETAIL_ANIMATED_STATIC_INFO":
        o = building_values(1, 1, generic_size(section, entry, 3.0, 8.0), 0)
        return dict(o, AnimationId=ANIM, MeshIndex=MESH, AnimSpeed=1.0, Loop=1)
    if section in ("DETAIL_MOBILE_OBJECT_INFO", "DETAIL_POT_INFO", "DETAIL_REWARD_INFO"):
        o = object_values("item", size=generic_size(section, entry, 0.6, 1.6))
        v = dict(o, MoveFlags=MOVE_WALK, ObjectFlags=0, MeshIndex=MESH, Lifetime=0,
                 PickUpSound=SOUND)
        if section == "DETAIL_POT_INFO":
            v.update(pot_values(index))
        if section == "DETAIL_REWARD_INFO":
            v.update(reward_values(index))
        return v
    if section == "DETAIL_SCAFFOLD_INFO":
        # A frame that stands where a building goes up; it has no map block.
        o = {k: v for k, v in building_values(2, 2, 10.0, 80).items()
             if k not in fixed_values(1, 1, 0, 0.0, 0)}
        return dict(o, MoveFlags=0, ObjectFlags=0, MeshIndex=MESH, Lifetime=0, PickUpSound=0,
                    GhostTurnRate=0.01, AvailableDelay=60, ReactionRadius=50.0, ReactionShare=0.1,
                    MaxWoodUnits=10)
    if section == "DETAIL_MOBILE_STATIC_INFO":
        o = object_values("item", size=generic_size(section, entry, 1.0, 2.5))
        # The static kind: the last eight records are rocks (2), which the
        # land places none of; every other a plain static (1).
        return dict(o, **fixed_from_object(o), StaticMesh=MESH, StaticKind=2 if index >= ROCK_STATICS else 1,
                    Debris=3 + h(entry, "debris") % 6)
    if section == "DETAIL_PRAYER_ICON_INFO":
        return dict(object_values("marker"), MeshIndex=MESH, IconMesh=MESH)
    if section == "DETAIL_PRAYER_SITE_INFO":
        o = object_values("marker", size=2.0)
        return dict(o, **fixed_values(2, 2, 0, 0.0, 0, 0), SiteMesh=MESH, PrayerRadius=20.0)
    if section == "DETAIL_SHOW_NEEDS_INFO":
        # A need level of 1 stands full size 6 units up; at 0.05 or less it hides.
        return dict(object_values("marker"), NeedsMesh=MESH, Spare=0, FullValue=1.0, MinimumValue=0.05,
                    HeightFactor=6.0)
    if section == "DETAIL_WORSHIP_SITE_UPGRADE_INFO":
        o = building_values(2, 2, 4.0, 400, burn=0)
        return dict(o, MeshIndex=MESH, UpgradeCost=400)
    if section == "DETAIL_SHOT_INFO":
        return dict(object_values("arrow"), MoveFlags=MOVE_FLY, ObjectFlags=0, MeshIndex=MESH,
                    Lifetime=300, PickUpSound=0, Speed=30.0, Damage=10.0,
                    **{"GArrowInfo.Range": 60.0}, Gravity=9.8, StickTime=100)
    if section == "DETAIL_FIELD_INFO":
        wide = 3 + 2 * index
        o = object_values("field", size=wide / 2.0)
        o.update({"FootprintX": wide, "FootprintZ": wide, "Weight": 0.0})
        return dict(o, **fixed_values(wide, wide, 0, float(o["MaxLife"]), 0, 0), FieldMesh=MESH,
                    CropsPerHarvest=20 * wide, GrowTime=3000, WorkersMax=wide + 1, Fertility=1.0)
    if section == "DETAIL_FIELD_TYPE_INFO":
        second, ripe, steps, full, farmers, rate = FIELD_CROPS[entry]
        o = object_values("field", size=0.5)
        o.update({"Weight": 0.0})
        return dict(o, **fixed_values(1, 1, 0, float(o["MaxLife"]), 0, 0), CropMesh=MESH,
                    SecondStageGrowth=second, RipeGrowth=ripe, StepsNeeded=steps, HandPortion=10.0,
                    FullFood=full, MaxFarmers=farmers, DryEarlyRate=rate, DryLateRate=rate / 2,
                    RainEarlyRate=rate * 2, RainLateRate=rate, UnripeWaste=0.5, SpellGrowth=ripe / 4)
    if section == "DETAIL_FISH_FARM_INFO":
        o = object_values("field", size=1.0, burn=0)
        o.update({"Weight": 0.0, "CanFloat": 1})
        # A hundred fish at most, one more every 20 turns, three fishermen.
        return dict(o, **fixed_values(1, 1, 0, float(o["MaxLife"]), 0, 0), Capacity=100.0, TurnsPerFish=20,
                    MaxFishermen=3)
    if section == "DETAIL_PFOOTBALL_INFO":
        o = object_values("field", size=3.0, burn=0)
        o.update({"Weight": 0.0})
        return dict(o, **fixed_values(10, 6, 0, float(o["MaxLife"]), 0, 0), PitchMesh=MESH)
    if section == "DETAIL_BIG_FOREST_INFO":
        o = object_values("stone", size=2.0 + index, burn=1)
        o.update({"Weight": 0.0, "Height": 14.0})
        return dict(o, **fixed_from_object(o), ForestMesh=MESH, TreeCount=20 * (index + 1))
    if section == "DETAIL_FURNITURE_INFO":
        return dict(object_values("item", size=generic_size(section, entry, 0.5, 1.5)), FurnitureKind=index)
    if section == "DETAIL_MAGIC_FIREBALL_TYPE":
        size = (0.5, 1.0, 2.0)[index]
        o = object_values("magic", size=size, mana=MAGIC["FIREBALL"][0] * size)
        # A fireball forms in the hand and leaves it only by being thrown.
        o.update({"CanBeThrown": 1, "ThrowSpeed": 25.0, "CanBurn": 1})
        # Hot enough to set alight what it burns near; put out below 60; a
        # seed that takes it gains a share of its charge.
        return dict(o, **{"GMagicFireBallInfo.TemperatureFactor": 400.0 * size,
                          "GMagicFireBallInfo.ColdTemperature": 60.0,
                          "GMagicFireBallInfo.MergeBonus": 0.25 * size})
    if section == "DETAIL_LEASH_SELECTOR_INFO":
        return dict(object_values("marker"), LeashMesh=MESH)
    if section == "DETAIL_SPECIAL_VILLAGER_INFO":
        # The personal names villagers may carry.
        name, sex = SPECIAL_VILLAGERS[index]
        return {"Name": '"' + name + '"', "Age": 16 + round(44 * fh(entry, "age")), "Sex": sex, "Category": 0}
    if section == "DETAIL_CREATURE_DEVELOPS_TIME":
        # Seconds spent in each of the first six stages of growing up (the
        # creature's turn counts them); later stages take longer.
        speed = CREATURES[index][3]
        return {f"Seconds{i + 1}": round(3000 * (i + 1) / speed) for i in range(6)}
    if section == "DETAIL_ALIGNMENT_INFO":
        # Seven bands from very evil to very good, each 2/7 of the scale wide.
        low = -1.0 + 2.0 * index / 7.0
        return {"EvilLimit": low, "GoodLimit": low + 2.0 / 7.0, "ShiftRate": 0.01}
    if section in ("DETAIL_REWARD_PROGRESS_GOOD_TYPE", "DETAIL_REWARD_PROGRESS_EVIL_TYPE"):
        order = REWARD_PROGRESS_GOOD if section == "DETAIL_REWARD_PROGRESS_GOOD_TYPE" else REWARD_PROGRESS_EVIL
        name, first_land = order[index] if index < len(order) else ("NONE", 6)
        return dict({"Miracle": "MAGIC_TYPE_" + name},
                    **{f"Land{land}": 1 if land >= first_land else 0 for land in range(6)})
    if section == "DETAIL_SPEED_THRESHOLD":
        return dict(zip(("LowSpeed", "HighSpeed"), SPEED_THRESHOLDS[index]))
    if section == "DETAIL_INFLUENCE_INFO":
        return {"FullFraction": 0.5, "FalloffFraction": 0.3, "EdgeDrop": 0.2}
    if section == "DETAIL_PLAYTIME_INFO":
        start = (8.0, 10.0, 14.0, 16.0, 18.0)[index]
        return {"StartHour": start, "EndHour": start + 2.0, "GPlaytimeInfo.Chance": 0.3,
                "Game": index, "MinPlayers": 2 + 2 * (index % 3)}
    if section in ("DETAIL_FOOTBALL_POSITION_INFO", "DETAIL_PFOOTBALL_POSITION_INFO"):
        # Five a side: keeper, two backs, two forwards; the second side mirrored.
        x, z, role = [(0.0, -14.0, 0), (-6.0, -8.0, 1), (6.0, -8.0, 1), (-4.0, -2.0, 2), (4.0, -2.0, 2)][index % 5]
        side = 1.0 if index < 5 else -1.0
        return {"X": x * side, "Z": z * side, "Role": role}
    if section == "DETAIL_OPPOSING_PLAYERS_CREATURE":
        return {"Creature": index, "Player": 1 + index % 3, "GScriptOpposingCreature.Strength": 0.5 + 0.05 * index}
    if section == "DETAIL_TRIBE_INFO":
        return {"BuildStyle": index, "DanceStyle": index}
    if section == "DETAIL_DANCE_INFO":
        # Every dance walks the ring of our own choreography; the artifacts'
        # dances (15, 16, 18 by the thing's size) run a minute for six dancers.
        # The others run until they are removed. A creature's dance asks for
        # at least a pair of villagers free to join it, as a small village can
        # muster (it recruits pairs, at most twelve and no more than two thirds
        # of the town's people).
        length = [23, 10, 49, 48, 27, 19, 26, 9, 12, 12, 3, 35, 34, 7, 26, 24, 45, 5, 19, 9, 11, 18, 44, 36, 49][index]
        creature = (2, length)
        return {"Choreography": '"Data\\Dances\\Ring.dnc"', "WaitForDancers": 1, "WantedDancers": 6,
                "Duration": 600 if index in (15, 16, 18) else 0,
                "CreatureDancers": creature[0], "CreatureLength": creature[1]}
    if section == "DETAIL_PLAYER_INFO":
        # A turn's deeds, clamped to one, move a god's alignment by a
        # hundredth at most: a hundred turns (ten seconds) of nothing but
        # evil take a neutral god to the wall. A death is evil by how much
        # of it is the god's own doing: a sacrifice most, a villager thrown,
        # drowned or struck down by a miracle next, one worshipped to death
        # or starved through neglect less, one taken by an animal least.
        return {"AlignmentScale": 0.01, "DeathNone": 0.0, "DeathStarving": -0.2, "DeathSpell": -0.5,
                "DeathAnimal": -0.1, "DeathChant": -0.3, "DeathThrown": -0.5, "DeathDrowned": -0.6,
                "DeathSacrifice": -1.0}
    if section == "DETAIL_BELIEF_INFO":
        # A town desire's patience wears down no lower than the floor; the
        # local player is warned of a rival's belief within the margin of its own.
        return {"BeliefPerMiracle": 1.0, "BeliefPerGift": 0.5, "PatienceFloor": 1.5, "ThreatMargin": 0.5,
                # On a takeover the new leader's belief in the town is raised by the
                # first (up to its cap) and the old owner keeps the second of its
                # belief in each of its towns. The first over the second is the lead
                # a town's new god starts with over the god it took the town from
                # (1.1 / 0.9: over a fifth), so the town goes back only when belief
                # moves by that much; against the neutral belief, which the loss
                # does not touch, the lead is the first's tenth. A first below the
                # second would hand a town between two nearly equal gods back and
                # forth every turn, each time cutting the loser in all its towns.
                "TakeoverFactor": 1.1, "OldOwnerFactor": 0.9}
    if section == "DETAIL_HELP_SYSTEM_INFO":
        # A building this near the camera may be explained; the letterbox
        # comes and goes in a second; a line is read in 10 turns and one a letter.
        return {"HelpRange": 300.0, "WidescreenTransitionTime": 1.0, "BaseReadingTime": 10,
                "ReadingTimePerLetter": 1}
    if section == "DETAIL_SOUND_INFO":
        # The ambiences: rain full at 50 percent, a kind heard whole within
        # 20 units and not past 150, the land's below 60 and silent above 300,
        # the high air's from 400 through 700 to 1200. A town's music plays
        # within 200 units of it and holds within 400.
        return {"FairWeatherPercent": 50.0, "RainDivisor": 50.0, "InnerDistance": 20.0, "OuterDistance": 150.0,
                "Spare1": 0.0, "LowHeight": 60.0, "HighHeight": 300.0, "StrataStart": 400.0, "StrataPeak": 700.0,
                "StrataEnd": 1200.0, "TownMusicRange": 400.0, "TownMusicNear": 200.0, "Spare2": 0.0, "Spare3": 0.0,
                "Spare4": 0.0}
    if section == "DETAIL_SPELL_SYSTEM_INFO":
        # The star casts the player's gesture spell again. The circle and
        # the three open the selection of the icons they start; the house
        # calls up the creature's commands, the forks right, up and left set
        # its leash modes 1 to 3 there, and a stroke straight down aims a
        # fight move. Each its own gesture: none is the drop's scribble (5),
        # the star or the hidden square wave (23).
        return {"IconGesture1": 4, "IconGesture2": 6, "PlayerSpellGesture": 8, "CreatureCommandGesture": 21,
                "MaxSpells": 12, "ReadyDelay": 0.5, "CreatureWord": 0, "CreatureFightGesture": 7,
                "LeashGesture1": 9, "Param1": 0, "LeashGesture2": 10, "LeashGesture3": 11, "IconTimeLimit": 3.0,
                "CommandTimeLimit": 5.0, "Param2": 0}
    if section == "DETAIL_VORTEX_TYPE":
        return {"GVortexInfo.Radius": 5.0 * (index + 1), "Life": 100 * (index + 1),
                "Spin": 2.0, "Pull": 3.0 * (index + 1), "Colour": 0x8040FF}
    if section == "DETAIL_HELP_SPRITES_GUIDANCE":
        # Record r serves guidance kind 9 + r and speaks help texts
        # 5300 + 4r onwards (data/text/help.txt); the rest of the list is 0.
        first = GUIDANCE_FIRST_TEXT + GUIDANCE_STRIDE * index
        return {f"HelpText{i + 1}": first + i if i < GUIDANCE_LINES[index] else 0 for i in range(34)}
    if section == "DETAIL_HELP_SYSTEM_TOOLTIPS_INFO":
        # Tip i is text 3699 + i. The value tips, the leash's and the tips a
        # miracle forces on screen are important; the tips of what the hand
        # holds or can do stay a little longer.
        text = 3699 + index
        important = text in (3746, 3747, 3748, 3809, 3818, 3819, 3713, 3825)
        return {"Priority": 0.95 if important else 0.5, "DisplayTime": 1.6 if 3712 <= text <= 3726 else 1.0,
                "SecondTime": 0.4}
    mind = creature_mind_values(section, index)
    learning = creature_learning_values(section, index)
    if mind is not None or learning is not None:
        return dict(mind or {}, **(learning or {}))
    if section == "DETAIL_CREATURE_MAGIC_ACTION_KNOWN_ABOUT_TABLE":
        magic = entry[len("KNOWN_"):]
        return dict(creature_learning_values("DETAIL_CREATURE_NORMAL_ACTION_KNOWN_ABOUT_TABLE", index),
                    Magic="MAGIC_TYPE_" + magic, PracticeTime=0.0, PracticesNeeded=5,
                    CastAction=CREATURE_CAST_ACTIONS.get(index, 0), EnergyFactor=1.0,
                    StartKnown=1 if magic in ("HAND_GLOW", "CREATURE_HEAL", "CREATURE_SLEEP") else 0)
    return {}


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


def formatted(v, kind, width, section, entry, name):
    if isinstance(v, Id):
        v = take_id(v, section, entry, name)
    if kind in ("enum", "text"):
        return str(v)
    if kind == "float":
        return float_text(float(v))
    n = int(round(v))
    if width == 2:
        n = max(-32768, min(32767, n))
    return str(n)


def value(section, entry, index, name, width, kind, enum, block, family):
    """The text of one field. family holds the record's family values."""
    r = h(section, entry, name)
    given = family.get(f"{block}.{name}", family.get(name))
    if name == "ScatterFlag":
        # The resource miracles' last word once held a mesh: its number stays
        # taken so every later mesh keeps its own.
        take_id(MESH, section, entry, "MeshIndex")
    if section == "DETAIL_ABODE_INFO" and entry in LATE_ABODE_MESHES and kind != "enum" and kind != "text":
        # The pitch and the windmill came after the numbering was laid down:
        # each mesh is a late one and they take no other identifier, so no
        # later record's changes.
        ident = given if isinstance(given, Id) else id_kind(name)
        if ident is MESH or ident is LATE_MESH:
            return str(LATE_ABODE_MESHES[entry])
        if ident is not None:
            return "0"
    if kind == "enum":
        items = dict(ENUMS)[enum]
        if enum == "ENUM_TRIBE" and section == "DETAIL_TRIBE_INFO":
            return TRIBES[index]
        if enum == "ENUM_TRIBE":
            return entry.split("_")[0] if entry.split("_")[0] in TRIBES else "CELTIC"
        if enum == "ENUM_MAGIC_TYPE" and name == "MagicType":
            return "MAGIC_TYPE_" + entry
        if given is not None:
            return str(given)
        return items[r % len(items)]
    if kind == "text":
        if isinstance(given, str) and given.startswith('"'):
            return given
        if name in ("Name", "AbodeName") and block in ("Object", "GAbodeInfo"):
            return '"' + (entry.split("_", 1)[1] if block == "GAbodeInfo" and entry.split("_")[0] in TRIBES else entry) + '"'
        if section in ("DETAIL_CREATURE_INFO", "DETAIL_CREATURE_BALANCE") and name == "Name":
            return '"' + CREATURES[index][0] + '"'
        if section == "DETAIL_REACTION" and name == "Name":
            return '"' + given + '"'
        return '"' + (entry.replace("_", " ").title()) + '"'
    if name == "ObjectType":
        # Every creature kind is a living of info type 1: that puts it in its
        # cell's mobile list (where a heal finds the hurt) and is how the hand
        # knows a creature it locks on.
        if section == "DETAIL_CREATURE_INFO":
            return "1"
        # Every villager is a living of info type 5, of every tribe and job
        # alike: a mobile-list type (where reactions, heals and searches for
        # people look) that no creature or animal kind shares.
        if section == "DETAIL_VILLAGER_INFO":
            return str(VILLAGER_OBJECT_TYPE)
        return str(index)
    if name == "AbodeKind":
        # The kinds the abode factory makes a class of its own for; the others
        # their place in the list (WELL, the eleventh, would read as a windmill).
        own_class = {"TOWN_CENTRE": 1028, "STORE": 36, "WORKSHOP": 132, "NURSERY": 68, "GRAVEYARD": 516,
                     "WONDER": 256, "WELL": 17}
        if entry == "FOOTBALL":
            return "4100"
        if entry == "WINDMILL":
            return "10"
        if entry.split("_")[0] not in TRIBES:
            return "16"
        kind = entry.split("_", 1)[1]
        return str(own_class.get(kind, ABODES.index(kind)))
    if name == "Spare" or name.startswith("Spare"):
        return "0"
    if given is not None:
        return formatted(given, kind, width, section, entry, name)
    if id_kind(name) is not None:
        return formatted(id_kind(name), kind, width, section, entry, name)
    if name.startswith("Can") or name.endswith("Flags"):
        return "0"
    if family and name.startswith("Param") and section != "DETAIL_CREATURE_ACTION":
        return "0"  # extra values a family does not use yet
    # Tables of tuning numbers with no family of their own: a value in a range
    # picked by the field's name, fixed by a hash.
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
        family = section_values(section, entry, i) or {}
        if "Object" in blocks:
            family = with_object_queries(family)
        known = {parse(f)[0] for b, f in fields} | {f"{b}.{parse(f)[0]}" for b, f in fields}
        unused = set(family) - known
        if unused:
            sys.exit(f"{section} {entry}: no field for {sorted(unused)}")
        vals = []
        for b, f in fields:
            name, width, kind, enum = parse(f)
            vals.append(value(section, entry, i, name, width, kind, enum, b, family))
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
    assert total == 2665, total
    assert _next_id["latemesh"] <= PITCH_MESH, _next_id["latemesh"]
    assert size == 582902, size
    os.makedirs(out, exist_ok=True)
    for f in FILES:
        with open(os.path.join(out, f + ".txt"), "wb") as fh:
            fh.write("\r\n".join(texts[f]).encode("ascii") + b"\r\n")


if __name__ == "__main__":
    main()
