/*
 * Builds and runs a tree of weighted goals for a computer player, using constant tables whose
 * records refer to their children by row number in the next table. A scoring pass goes down the
 * tree, turns ratings, weights and multipliers into values, and carries the winning leaf back up
 * in bestLeaf_. Execution starts at that leaf and climbs to the nearest node with an action.
 * Scoring therefore has to come before Execute, which runs whatever choice was last stored. The
 * result of an action resets the multiplier of the node that ran it, and this shifts the node's
 * later scores until the multiplier has recovered.
 */
#include "game/player/computer/desiretree.h"

#include <cstring>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gamething.h"
#include "game/player/computer/computerplayer.h"

namespace {

// Level by level, in the order the children's indexes count them.
const CPDesireNodeInfo kLevel1[] = {
    {"PlayerInteract: 13 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 5000u, {1, 0, -1, -1, -1, -1, -1, -1}},  // 0
    {"CreatureInteract: 14 ", &GComputerPlayer::RateCreatureCare, nullptr, 1.0f, 1.0f, 1.001f, 100u, {3, 4, 5, 6, -1, -1, -1, -1}},  // 1
    {"TownInteract: 15 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 300u, {7, 8, 9, 10, -1, -1, -1, -1}},  // 2
    {"DefeatPlayer: 16 ", &GComputerPlayer::RateAlways, nullptr, 1.0f, 1.0f, 1.001f, 200u, {2, 11, 12, 13, 15, 14, -1, -1}},  // 3
    {"ReactToPlayer: 17 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 50u, {15, 17, 16, 18, -1, -1, -1, -1}},  // 4
    {"WorldInteract: 18 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 5000u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 5
};
// The child lists here are row numbers in kLevel3. Several rows may list the same child: row 35
// appears under rows 11, 12 and 14, and each listing becomes a separate node with its own weight,
// multiplier and target. No record in the first two levels has an action, so execution that climbs
// past level 3 reaches the root and returns 0.
const CPDesireNodeInfo kLevel2[] = {
    {"GiveToPlayer: 23 ", &GComputerPlayer::RateNothing, nullptr, 0.25f, 1.0f, 1.001f, 0u, {5, 6, 0, -1, -1, -1, -1, -1}},  // 0
    {"TalktoPlayer: 24 ", &GComputerPlayer::RateNothing, nullptr, 0.25f, 1.0f, 1.001f, 0u, {1, 2, 3, 4, -1, -1, -1, -1}},  // 1
    {"ExpandInfluence: 25 ", &GComputerPlayer::RateExpandInfluence, nullptr, 0.75f, 1.0f, 1.001f, 0u, {49, 50, 51, -1, -1, -1, -1, -1}},  // 2
    {"Lookaftercreature: 27 ", nullptr, nullptr, 0.4f, 1.0f, 1.001f, 0u, {7, 8, 9, 10, 11, 12, 13, 14}},  // 3
    {"TeachCreature: 28 ", nullptr, nullptr, 0.5f, 1.0f, 1.001f, 0u, {15, 16, 17, 18, -1, -1, -1, -1}},  // 4
    {"PlayWithCreature: 29 ", nullptr, nullptr, 0.25f, 1.0f, 1.001f, 0u, {19, 20, 21, 22, 23, -1, -1, -1}},  // 5
    {"ReactToCreatureEmergency: 30 ", nullptr, nullptr, 0.95f, 1.0f, 1.001f, 0u, {24, 25, 26, -1, -1, -1, -1, -1}},  // 6
    {"AttendTownDesires: 32 ", nullptr, nullptr, 0.7f, 1.0f, 1.001f, 0u, {27, 28, 30, 29, 30, -1, -1, -1}},  // 7
    {"ExpandTown: 33 ", nullptr, nullptr, 0.7f, 1.0f, 1.001f, 0u, {46, 47, 48, -1, -1, -1, -1, -1}},  // 8
    {"AttendToWorshippersWorshippers: 34 ", nullptr, nullptr, 0.7f, 1.0f, 1.001f, 0u, {32, 33, 34, 37, -1, -1, -1, -1}},  // 9
    {"IncreaseTownPopulation: 35 ", nullptr, nullptr, 0.7f, 1.0f, 1.001f, 0u, {53, -1, -1, -1, -1, -1, -1, -1}},  // 10
    {"DefeatPlayer: 37 ", &GComputerPlayer::RateDefeatPlayer, nullptr, 0.1f, 1.0f, 1.001f, 0u, {35, 36, 37, -1, -1, -1, -1, -1}},  // 11
    {"PlayerWithMoreSpells: 38 ", &GComputerPlayer::RateRivalPlayer, nullptr, 0.1f, 1.0f, 1.001f, 0u, {35, 36, 37, -1, -1, -1, -1, -1}},  // 12
    {"PlayerWithBetterCreature: 39 ", &GComputerPlayer::RateRivalPlayer, nullptr, 0.1f, 1.0f, 1.001f, 0u, {38, -1, -1, -1, -1, -1, -1, -1}},  // 13
    {"PlayerWithMoreWorshippers: 40 ", &GComputerPlayer::RatePlayerWithMoreWorshippers, nullptr, 0.1f, 1.0f, 1.001f, 0u, {35, 36, -1, -1, -1, -1, -1, -1}},  // 14
    {"ReactToPlayer: 42 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {39, 40, 41, 42, -1, -1, -1, -1}},  // 15
    {"CheckTownsForBeliefAttack: 43 ", &GComputerPlayer::RateBeliefAttack, nullptr, 1.0f, 1.0f, 1.001f, 0u, {52, -1, -1, -1, -1, -1, -1, -1}},  // 16
    {"CheckTownForDamage: 44 ", &GComputerPlayer::RateTownDamage, nullptr, 1.0f, 1.0f, 1.001f, 0u, {43, 44, -1, -1, -1, -1, -1, -1}},  // 17
    {"CheckTownForProtection: 45 ", &GComputerPlayer::RateTownProtection, nullptr, 1.0f, 1.0f, 1.001f, 0u, {45, -1, -1, -1, -1, -1, -1, -1}},  // 18
};
// The child lists here are row numbers in kLevel4. A row with neither rating nor children, such as
// row 1, evaluates to 0 and cannot win a scoring pass, because a winner must be above 0. A row
// with both a rating and children needs both to score: row 7 ends at 0 unless row 3, 4 or 12 of
// the next level gives something above 0.
const CPDesireNodeInfo kLevel3[] = {
    {"ThrowThingAtPlayer: 50 ", &GComputerPlayer::RateNothing, &GComputerPlayer::DoNothing, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 0
    {"SendNiceTextToPlayer(Notdone): 52 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 1
    {"SendNastyTextToPlayer(Notdone): 53 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 2
    {"TauntPlayer(Notdone): 54 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {43, -1, -1, -1, -1, -1, -1, -1}},  // 3
    {"ScarePlayer(Notdone): 55 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 4
    {"GiveCreatureThingToPlayer(Notdone): 56 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 5
    {"GiveToPlayer(Notdone): 57 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 6
    {"GiveCreatureFood: 59 ", &GComputerPlayer::RateCreatureFoodNeed, &GComputerPlayer::DoGiveFoodToCreature, 1.0f, 1.0f, 1.001f, 0u, {3, 4, 12, -1, -1, -1, -1, -1}},  // 7
    {"CastFoodForMyCreature: 60 ", &GComputerPlayer::RateCreatureFoodNeed, nullptr, 1.0f, 1.0f, 1.001f, 0u, {29, -1, -1, -1, -1, -1, -1, -1}},  // 8
    {"MakeCreatureDrink: 61 ", &GComputerPlayer::RateCreatureDrinkNeed, &GComputerPlayer::DoMakeCreatureDrink, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 9
    {"RestoreCreatureHealth: 62 ", &GComputerPlayer::RateDamagedEmergency, nullptr, 1.0f, 1.0f, 1.001f, 0u, {30, -1, -1, -1, -1, -1, -1, -1}},  // 10
    {"MakeCreatureSleep: 63 ", &GComputerPlayer::RateCreatureSleepNeed, &GComputerPlayer::DoMakeCreatureSleep, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 11
    {"SendCreatureHome: 64 ", &GComputerPlayer::RateCreatureHomeNeed, &GComputerPlayer::DoSendCreatureHome, 0.5f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 12
    {"MoveCreaturetoWarmerArea: 65 ", &GComputerPlayer::RateCreatureWarmthNeed, &GComputerPlayer::DoSendCreatureHome, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 13
    {"MoveCreaturetoCoollerArea: 66 ", &GComputerPlayer::RateCreatureCoolnessNeed, &GComputerPlayer::DoSendCreatureHome, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 14
    {"TeachCreatureNormalAction: 68 ", &GComputerPlayer::RateTeachNormalAction, &GComputerPlayer::DoTeachNormalAction, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 15
    {"TeachCreatureAggressiveMagic: 69 ", &GComputerPlayer::RateTeachAggressiveMagic, nullptr, 1.0f, 1.0f, 1.001f, 0u, {31, -1, -1, -1, -1, -1, -1, -1}},  // 16
    {"TeachCreatureCompassionateMagic: 70 ", &GComputerPlayer::RateTeachCompassionateMagic, nullptr, 1.0f, 1.0f, 1.001f, 0u, {32, -1, -1, -1, -1, -1, -1, -1}},  // 17
    {"TeachCreatureImpressiveMagic: 71 ", &GComputerPlayer::RateTeachImpressiveMagic, nullptr, 1.0f, 1.0f, 1.001f, 0u, {33, -1, -1, -1, -1, -1, -1, -1}},  // 18
    {"ThrowFoodatCreature: 73 ", &GComputerPlayer::RateThrowFoodAtCreature, &GComputerPlayer::DoThrowFoodAtCreature, 1.0f, 1.0f, 1.001f, 0u, {3, -1, -1, -1, -1, -1, -1, -1}},  // 19
    {"SlapCreature: 74 ", &GComputerPlayer::RateSlapCreature, &GComputerPlayer::DoSlapCreature, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 20
    {"StrokeCreature: 75 ", &GComputerPlayer::RateStrokeCreature, &GComputerPlayer::DoStrokeCreature, 0.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 21
    {"AttachLeashtoMovingObject: 76 ", &GComputerPlayer::RateLeashToMovingObject, &GComputerPlayer::DoLeashToObject, 0.0f, 1.0f, 1.001f, 0u, {15, -1, -1, -1, -1, -1, -1, -1}},  // 22
    {"CastSpellOnMyCreatureForALaugh: 77 ", &GComputerPlayer::RateSpellForALaugh, nullptr, 0.0f, 1.0f, 1.001f, 0u, {34, -1, -1, -1, -1, -1, -1, -1}},  // 23
    {"ReacttoCreatureStarvingEmergency: 79 ", &GComputerPlayer::RateStarvingEmergency, &GComputerPlayer::DoFeedStarvingCreature, 1.0f, 1.0f, 1.001f, 0u, {12, 3, 4, 6, -1, -1, -1, -1}},  // 24
    {"ReacttoCreatureDamagedEmergency: 80 ", &GComputerPlayer::RateDamagedEmergency, nullptr, 1.0f, 1.0f, 1.001f, 0u, {35, -1, -1, -1, -1, -1, -1, -1}},  // 25
    {"ReacttoCreatureIllEmergency: 81 ", &GComputerPlayer::RateIllEmergency, &GComputerPlayer::DoNothing, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 26
    {"TownWithHighestFoodDesire: 83 ", &GComputerPlayer::RateTownFoodDesire, &GComputerPlayer::DoCarryToTownStore, 1.0f, 1.0f, 1.001f, 0u, {48, 0, 2, 3, 4, 5, -1, -1}},  // 27
    {"TownWithHighestWoodDesire: 84 ", &GComputerPlayer::RateTownWoodDesire, &GComputerPlayer::DoCarryToTownStore, 1.0f, 1.0f, 1.001f, 0u, {48, 0, 7, 8, 9, -1, -1, -1}},  // 28
    {"GiveBuildingSiteWorkers: 85 ", &GComputerPlayer::RateBuildingSiteWorkers, &GComputerPlayer::DoDropAtBuildingSite, 1.0f, 1.0f, 1.001f, 0u, {48, 1, 14, -1, -1, -1, -1, -1}},  // 29
    {"GiveBuildingSiteWood: 86 ", &GComputerPlayer::RateBuildingSiteWood, &GComputerPlayer::DoDropWoodAtBuildingSite, 1.0f, 1.0f, 1.001f, 0u, {11, 8, 9, -1, -1, -1, -1, -1}},  // 30
    {"GiveMyTownPopulation: 87 ", &GComputerPlayer::RateTownPopulation, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 31
    {"GiveWorshippersFood: 89 ", &GComputerPlayer::RateWorshippersFood, &GComputerPlayer::DoDropAtWorshipSite, 1.0f, 1.0f, 1.001f, 0u, {10, 3, 4, 6, -1, -1, -1, -1}},  // 32
    {"GiveWorshippersRest: 90 ", &GComputerPlayer::RateWorshippersRest, nullptr, 1.0f, 1.0f, 1.001f, 0u, {49, 46, -1, -1, -1, -1, -1, -1}},  // 33
    {"WorshipSiteThatNeedsVillagers: 91 ", &GComputerPlayer::RateWorshipSiteNeedsVillagers, nullptr, 1.0f, 1.0f, 1.001f, 0u, {44, 45, -1, -1, -1, -1, -1, -1}},  // 34
    {"TakeOverTown: 93 ", &GComputerPlayer::RateTakeOverTown, nullptr, 1.0f, 1.0f, 1.001f, 0u, {16, 17, 18, 19, -1, -1, -1, -1}},  // 35
    {"DestroyTown: 94 ", &GComputerPlayer::RateTakeOverTown, nullptr, 1.0f, 1.0f, 1.001f, 0u, {20, 21, 22, -1, -1, -1, -1, -1}},  // 36
    {"ChargeUpSpell: 96 ", &GComputerPlayer::RateChargeUpSpell, &GComputerPlayer::DoChargeUpSpell, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 37
    {"AttackCreature: 100 ", &GComputerPlayer::RateAttackCreature, nullptr, 1.0f, 1.0f, 1.001f, 0u, {23, 24, 25, -1, -1, -1, -1, -1}},  // 38
    {"ReactToAggressiveCreature: 102 ", &GComputerPlayer::RateAggressiveCreature, nullptr, 1.0f, 1.0f, 1.001f, 0u, {23, 24, 25, -1, -1, -1, -1, -1}},  // 39
    {"ReactToPlayerCastingSpells: 103 ", &GComputerPlayer::RateNothing, nullptr, 1.0f, 1.0f, 1.001f, 0u, {36, -1, -1, -1, -1, -1, -1, -1}},  // 40
    {"ReactToPlayerThrowingStuff: 104 ", &GComputerPlayer::RatePlayerThrowing, nullptr, 1.0f, 1.0f, 1.001f, 0u, {38, 36, -1, -1, -1, -1, -1, -1}},  // 41
    {"DefendTown: 105 ", &GComputerPlayer::RateDefendTown, nullptr, 1.0f, 1.0f, 1.001f, 0u, {26, 27, -1, -1, -1, -1, -1, -1}},  // 42
    {"FindBurningAbode: 109 ", &GComputerPlayer::RateBurningAbode, &GComputerPlayer::DoDropNearObject, 1.0f, 1.0f, 1.001f, 0u, {40, -1, -1, -1, -1, -1, -1, -1}},  // 43
    {"FindDamagedAbode: 110 ", &GComputerPlayer::RateDamagedAbode, &GComputerPlayer::DoDropNearObject, 1.0f, 1.0f, 1.001f, 0u, {0, -1, -1, -1, -1, -1, -1, -1}},  // 44
    {"FindUnprotectedAbode: 111 ", &GComputerPlayer::RateUnprotectedAbode, nullptr, 1.0f, 1.0f, 1.001f, 0u, {37, -1, -1, -1, -1, -1, -1, -1}},  // 45
    {"CombineScaffolds: 112 ", &GComputerPlayer::RateCombineScaffolds, &GComputerPlayer::DoCombineScaffolds, 1.0f, 1.0f, 1.001f, 0u, {41, -1, -1, -1, -1, -1, -1, -1}},  // 46
    {"FindPlaceToUseScaffoldForBuilding: 113 ", &GComputerPlayer::RatePlaceForScaffold, &GComputerPlayer::DoUseScaffold, 1.0f, 1.0f, 1.001f, 0u, {42, -1, -1, -1, -1, -1, -1, -1}},  // 47
    {"FillWorkshop: 114 ", &GComputerPlayer::RateFillWorkshop, &GComputerPlayer::DoDropOnObject, 1.0f, 1.0f, 1.001f, 0u, {13, 8, 9, -1, -1, -1, -1, -1}},  // 48
    {"TakeOverTownByImpressing: 115 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {16, 17, 18, -1, -1, -1, -1, -1}},  // 49
    {"TakeOverTownByFulfillingFoodDesire: 116 ", &GComputerPlayer::RateTakeOverByFood, &GComputerPlayer::DoCarryToTownStore, 1.0f, 1.0f, 1.001f, 0u, {2, 3, 4, 5, -1, -1, -1, -1}},  // 50
    {"TakeOverTownByFulfillingWoodDesire: 117 ", &GComputerPlayer::RateTakeOverByWood, &GComputerPlayer::DoCarryToTownStore, 1.0f, 1.0f, 1.001f, 0u, {7, 8, 9, -1, -1, -1, -1, -1}},  // 51
    {"DefendTownAgainstBeliefAttack: 118 ", nullptr, nullptr, 1.0f, 1.0f, 1.001f, 0u, {47, 16, -1, -1, -1, -1, -1, -1}},  // 52
    {"MakeDiscipleBreader: 119 ", &GComputerPlayer::RateTownPopulation, nullptr, 1.0f, 1.0f, 1.001f, 0u, {48, -1, -1, -1, -1, -1, -1, -1}},  // 53
};
// These are the leaves, so their child lists are empty. A leaf without an action still serves as a
// choice: when row 8 wins under row 28 of kLevel3, PerformAt climbs to that parent and runs
// DoCarryToTownStore there, and the parent can reach the leaf's target through GetChosenTarget.
const CPDesireNodeInfo kLevel4[] = {
    {"GetCreaturetoHelp: 124 ", &GComputerPlayer::RateCreatureHelpTown, &GComputerPlayer::DoCreatureHelpTown, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 0
    {"GetCreaturetoHelpBuild: 125 ", &GComputerPlayer::RateCreatureHelpTown, &GComputerPlayer::DoCreatureHelpBuild, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 1
    {"ShallCastFoodSpell: 126 ", &GComputerPlayer::RateFoodSpell, &GComputerPlayer::DoCastSpellOnTownStore, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 2
    {"GetFoodFromField: 127 ", &GComputerPlayer::RateFoodFromField, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 3
    {"GetFoodFromFishFarm: 128 ", &GComputerPlayer::RateFoodFromFishFarm, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 4
    {"GetFoodFromOtherTownForStoragePit: 129 ", &GComputerPlayer::RateFoodFromOtherTown, &GComputerPlayer::DoFetchFromOtherTownToStore, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 5
    {"GetFoodFromOtherTownForObject: 130 ", &GComputerPlayer::RateFoodFromOtherTown, &GComputerPlayer::DoFetchFromOtherTownToObject, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 6
    {"ShallCastWoodSpell: 132 ", &GComputerPlayer::RateWoodSpell, &GComputerPlayer::DoCastSpellOnTownStore, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 7
    {"GetWoodFromForest: 133 ", &GComputerPlayer::RateWoodFromForest, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 8
    {"GetWoodFromOtherTown: 134 ", &GComputerPlayer::RateWoodFromOtherTown, &GComputerPlayer::DoFetchWood, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 9
    {"CastFoodSpellOnWorshipSite: 135 ", &GComputerPlayer::RateFoodSpell, &GComputerPlayer::DoCastSpellOnWorshipSite, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 10
    {"ShallCastWoodSpell: 136 ", &GComputerPlayer::RateWoodSpell, &GComputerPlayer::DoCastSpellOnBuildingSite, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 11
    {"CastFoodSpellOn: 137 ", &GComputerPlayer::RateFoodSpell, &GComputerPlayer::DoCastSpellOnTarget, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 12
    {"CastWoodSpellOn: 138 ", &GComputerPlayer::RateWoodSpell, &GComputerPlayer::DoCastSpellOnTarget, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 13
    {"FindFreeVillagerBuilderInTown: 139 ", &GComputerPlayer::RateFreeBuilderInTown, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 14
    {"FindFreeVillagerInArea: 140 ", &GComputerPlayer::RateFreeVillagerInArea, nullptr, 0.9f, 0.5f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 15
    {"UseCreatureToImpressTown: 142 ", &GComputerPlayer::RateCreatureHelpTown, &GComputerPlayer::DoCreatureImpressTown, 1.0f, 1.0f, 1.001f, 3300u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 16
    {"ThrowThingsToImpress: 143 ", &GComputerPlayer::RateThrowToImpress, &GComputerPlayer::DoThrowToImpress, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 17
    {"CastSpellToImpress: 144 ", &GComputerPlayer::RateImpressiveSpell, &GComputerPlayer::DoCastImpressiveSpell, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 18
    {"CastSpellToFulfilTownNeeds: 145 ", &GComputerPlayer::RateTownNeedsSpell, &GComputerPlayer::DoCastSpellOnTownStore, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 19
    {"DestroytownWithSpell: 147 ", &GComputerPlayer::RateDestructiveSpell, &GComputerPlayer::DoDestroyWithSpell, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 20
    {"DestroytownWithCreature: 148 ", &GComputerPlayer::RateCreatureHelpTown, &GComputerPlayer::DoCreatureDestroyTown, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 21
    {"DestroytownWithObject: 149 ", nullptr, &GComputerPlayer::DoThrowObjectAtTown, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 22
    {"AttackCreatureWithSpells: 151 ", &GComputerPlayer::RateAggressiveSpell, &GComputerPlayer::DoAttackCreatureWithSpells, 1.0f, 0.9f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 23
    {"AttackCreatureWithCreature: 152 ", &GComputerPlayer::RateAttackWithCreature, &GComputerPlayer::DoCreatureAttackCreature, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 24
    {"ThrowrockatCreature: 153 ", &GComputerPlayer::RateThrowRockAtCreature, &GComputerPlayer::DoThrowRockAtCreature, 0.95f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 25
    {"DefendTownWithCreature: 155 ", &GComputerPlayer::RateCreatureDefend, &GComputerPlayer::DoCreatureDefendTown, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 26
    {"DefendtownWithSpells: 156 ", &GComputerPlayer::RateTownShieldSpell, &GComputerPlayer::DoCastTownShield, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 27
    {"ObjectToLeashTo: 158 ", &GComputerPlayer::RateNothing, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 28
    {"CastFoodForMyCreature: 160 ", &GComputerPlayer::RateFoodSpell, &GComputerPlayer::DoCastFoodOnCreature, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 29
    {"RestoreMyCreatureHealth: 162 ", &GComputerPlayer::RateHealSpell, &GComputerPlayer::DoHealCreature, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 30
    {"TeachCreatureAggressiveMagic: 164 ", &GComputerPlayer::RateAggressiveSpell, &GComputerPlayer::DoTeachAggressiveMagic, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 31
    {"TeachCreatureCompassionateMagic: 166 ", &GComputerPlayer::RateCompassionateSpell, &GComputerPlayer::DoTeachCompassionateMagic, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 32
    {"TeachCreatureImpressiveMagic: 168 ", &GComputerPlayer::RateImpressiveSpell, &GComputerPlayer::DoTeachImpressiveMagic, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 33
    {"CastSpellOnMyCreatureForALaugh: 170 ", &GComputerPlayer::RateDestructiveSpell, &GComputerPlayer::DoSpellForALaugh, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 34
    {"RestoreMyCreatureHealth: 172 ", &GComputerPlayer::RateHealSpell, &GComputerPlayer::DoHealCreature, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 35
    {"UseCreatureAsDiverseionAgainstPlayer: 174 ", &GComputerPlayer::RateCreatureDefend, &GComputerPlayer::DoNothing, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 36
    {"CastShieldToProtect: 175 ", &GComputerPlayer::RateTownShieldSpell, &GComputerPlayer::DoCastTownShield, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 37
    {"CastPhysicalShieldToProtect: 177 ", &GComputerPlayer::RatePhysicalShield, &GComputerPlayer::DoCastPhysicalShield, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 38
    {"FindShieldSpell: 178 ", &GComputerPlayer::RateShieldSpellForAbode, &GComputerPlayer::DoCastShieldSpell, 0.5f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 39
    {"CastWaterSpell: 179 ", &GComputerPlayer::RateWaterSpell, &GComputerPlayer::DoCastSpellOnTarget, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 40
    {"FindScaffoldToCombineWith: 180 ", &GComputerPlayer::RateScaffoldToCombine, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 41
    {"FindLocationToUseScaffold: 181 ", &GComputerPlayer::RateScaffoldLocation, nullptr, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 42
    {"DIRECTPickupAndDropObject: 182 ", nullptr, &GComputerPlayer::DoDirectPickupAndDrop, 0.0f, 0.0f, 1.0f, 1u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 43
    {"RaiseTotemInTown: 183 ", &GComputerPlayer::RateNothing, &GComputerPlayer::DoRaiseTotem, 1.0f, 1.0f, 1.0f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 44
    {"TakeVillagerFromTownToWorshipSite: 184 ", &GComputerPlayer::RateVillagerForWorshipSite, &GComputerPlayer::DoTakeVillagerToWorshipSite, 1.0f, 1.0f, 1.0f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 45
    {"TakeVillagerFromWorshipSiteToTown: 185 ", &GComputerPlayer::RateTiredWorshipper, &GComputerPlayer::DoTakeVillagerHome, 1.0f, 1.0f, 1.0f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 46
    {"CastSpellToDefendAgainstBelief: 186 ", &GComputerPlayer::RateBeliefDefenceSpell, &GComputerPlayer::DoBeliefDefenceSpell, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 47
    {"CreateDiscipleToFulfillTownDesire: 187 ", &GComputerPlayer::RateDiscipleForDesire, &GComputerPlayer::DoCreateDisciple, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 48
    {"CastHealSpellAtWorshipSite: 188 ", &GComputerPlayer::RateHealSpell, &GComputerPlayer::DoCastHealAtWorshipSite, 1.0f, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},  // 49
};

// The child list is empty because BuildRoot hangs the whole of kLevel1 under the root without
// consulting it. With no action here, the climb in PerformAt ends at the root with 0.
const CPDesireNodeInfo kRoot = {"Master Decision Tree", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}};

// Taking the array by reference keeps its length in the type, so passing a plain pointer fails to
// compile instead of giving a wrong count.
template <class T, int N>
constexpr int32_t CountOf(const T (&)[N]) {
  return N;
}

// Child lists hold bare row numbers, so inserting or removing a row in the middle of a table
// silently redirects the parents that point past it. This check catches a changed row count but
// not two swapped rows. After an edit, adjust the lists in the level above as well as these
// numbers.
static_assert(CountOf(kLevel1) == 6 && CountOf(kLevel2) == 19 && CountOf(kLevel3) == 54 && CountOf(kLevel4) == 50,
              "the desire levels hold 6, 19, 54 and 50 records");

// The length of a node's name up to its last colon (the whole name without one).
size_t NamePartLength(const char* name) {
  // Cutting at the colon leaves the trailing number out of name searches: "DefeatPlayer: 16 "
  // gives 12, the length of "DefeatPlayer". The root's name has no colon and counts in full.
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? static_cast<size_t>(colon - name) : std::strlen(name);
}

}  // namespace

// Counting stops at the first -1, so a list has to be packed to the left; an index placed after a
// -1 would never be built. A full list of kDesireChildSlots entries needs no -1, because the bound
// is tested before the slot is read.
int32_t CPDesireNodeInfo::GetChildCount() const {
  int32_t n = 0;
  while (n < kDesireChildSlots && children[n] != -1) ++n;
  return n;
}

const CPDesireNodeInfo& DesireRootInfo() { return kRoot; }

// Levels run from 1 to 4. Any other level gives null and a count of 0, and BuildChildren relies on
// that to end its recursion below level 4. The count pointer may be null when only the records are
// wanted.
const CPDesireNodeInfo* DesireLevelInfo(int32_t level, int32_t* count) {
  const CPDesireNodeInfo* records = nullptr;
  int32_t n = 0;
  switch (level) {
    case 1: records = kLevel1, n = CountOf(kLevel1); break;
    case 2: records = kLevel2, n = CountOf(kLevel2); break;
    case 3: records = kLevel3, n = CountOf(kLevel3); break;
    case 4: records = kLevel4, n = CountOf(kLevel4); break;
    default: break;
  }
  if (count != nullptr) *count = n;
  return records;
}

// Without game data the turn is 0. Since 0 is a multiple of any period, EvaluateIfDue then treats
// every node as due.
uint32_t DesireTreeTurn() {
  const GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

// The weight is copied out of the constant record, so it can differ from node to node and be
// archived, while the rest is read through info_. The record must outlive the node, which the
// static tables guarantee. Passing a parent here does not put the node in that parent's list;
// AddChild does that.
CPDesireNode::CPDesireNode(const CPDesireNodeInfo* info, CPDesireNode* parent)
    : weight(info->weight), info_(info), parent_(parent) {}

CPDesireNode::~CPDesireNode() { DeleteChildren(); }

// Takes ownership: DeleteChildren later deletes the child. The child must have been constructed
// with this node as its parent and must not be in another list, since neither parent_ nor next_ is
// set here. Appending at the tail keeps table order, which decides ties in scoring, the numbering
// in FindByName and the order of archived values.
void CPDesireNode::AddChild(CPDesireNode* child) {
  if (lastChild_ == nullptr) firstChild_ = child;
  else lastChild_->next_ = child;
  lastChild_ = child;
  ++childCount_;
}

namespace {

// Makes the node's children from its record's child list, from the next level.
void BuildChildren(CPDesireNode* node, int32_t level, void (*add)(CPDesireNode*, CPDesireNode*)) {
  int32_t count = 0;
  const CPDesireNodeInfo* next = DesireLevelInfo(level + 1, &count);
  if (next == nullptr) return;
  const CPDesireNodeInfo* info = node->GetInfo();
  const int32_t n = info->GetChildCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = info->children[i];
    // An index outside the next table is skipped, so a bad entry costs one child instead of a read
    // past the array.
    if (index < 0 || index >= count) continue;
    auto* child = new CPDesireNode(&next[index], node);
    add(node, child);
    BuildChildren(child, level + 1, add);
  }
}

}  // namespace

// Builds the complete tree and hands it to the caller, who owns it; deleting the root frees every
// node below it.
CPDesireNode* CPDesireNode::BuildRoot() {
  auto* root = new CPDesireNode(&kRoot, nullptr);
  // BuildChildren is a free function, while a lambda written inside a member function has that
  // member's access to the class. Passing it down lets the helper link nodes whatever the access
  // level of AddChild.
  static void (*const add)(CPDesireNode*, CPDesireNode*) = [](CPDesireNode* parent, CPDesireNode* child) {
    parent->AddChild(child);
  };
  for (int32_t i = 0; i < CountOf(kLevel1); ++i) {
    auto* child = new CPDesireNode(&kLevel1[i], root);
    root->AddChild(child);
    BuildChildren(child, 1, add);
  }
  return root;
}

// Each child's destructor calls this again, so the whole subtree goes. The list is detached before
// anything is deleted, and bestLeaf_ is cleared because it may point into the subtree just freed.
// Calling it on a node without children only resets the choice and the argument.
void CPDesireNode::DeleteChildren() {
  CPDesireNode* child = firstChild_;
  firstChild_ = lastChild_ = nullptr;
  childCount_ = 0;
  while (child != nullptr) {
    // The link has to be read before the delete, since it lives inside the child.
    CPDesireNode* next = child->next_;
    delete child;
    child = next;
  }
  bestLeaf_ = nullptr;
  argument = PlayerSubActionArgument{};
}

// Brings a multiplier back towards 1 according to the turns since the last evaluation. With a
// recovery rate of 1.001 and 100 turns gone by, 0.01 grows by the factor 1 + 0.001 * 100 = 1.1 to
// 0.011. Growth compounds from call to call, so a node evaluated often recovers in fewer turns
// than one evaluated rarely. Because the growth is a product, a multiplier of 0 stays at 0.
void CPDesireNode::RecoverMultiplier(uint32_t turn) {
  // The exact comparison works because the clamp below stores exactly 1.0f once recovery is
  // complete.
  if (multiplier == 1.0f) return;
  const float dt = static_cast<float>(turn - lastEvaluationTurn);
  multiplier *= 1.0f + (info_->recoveryRate - 1.0f) * dt;
  if (multiplier >= 1.0f) multiplier = 1.0f;
}

// Scores this node and its subtree, and leaves the result in value, bestLeaf_ and target. A rated
// node starts from its own rating and names itself as the best leaf until a child beats zero. An
// unrated node only passes on its best child, so without children it stays at 0 with no best leaf.
float CPDesireNode::Evaluate(GComputerPlayer& player) {
  const uint32_t turn = DesireTreeTurn();
  // Recovery has to run before lastEvaluationTurn is overwritten below, or the elapsed time would
  // come out as 0 and the multiplier would never grow.
  RecoverMultiplier(turn);
  bestLeaf_ = nullptr;
  // The old target goes before the rating is called. If the node ends up with none of its own,
  // GetTarget falls back to an ancestor instead of returning a leftover from an earlier pass.
  target = nullptr;
  lastEvaluationTurn = turn;
  value = 0.0f;
  if (info_->rating != nullptr) {
    const float s = (player.*(info_->rating))(*this);
    value = s * weight * multiplier;
    bestLeaf_ = this;
    // A zero rating rules out the whole subtree, so the children are not visited and keep the
    // state of their last evaluation. The parent ignores this node as well, since it accepts only
    // values above its current best.
    if (value == 0.0f) return value;
    ScoreChildren(player);
    return value;
  }
  // An unrated node has nothing to pick a target with, so it copies the nearest one above it
  // before its children are scored.
  if (parent_ != nullptr) target = parent_->GetTarget();
  ScoreChildren(player);
  return value;
}

// Combines the best child with this node's own score. The children are compared after scaling by
// weight * multiplier. An unrated node takes that best as its value, while a rated one multiplies
// it into the value it already has. With rating 0.8, weight 0.5, multiplier 1 and a best child of
// 0.6, value starts at 0.4, best is 0.3 and the result is 0.12. A node without children keeps its
// value unchanged.
void CPDesireNode::ScoreChildren(GComputerPlayer& player) {
  if (firstChild_ == nullptr) return;
  const float factor = weight * multiplier;
  float best = 0.0f;
  for (CPDesireNode* child = firstChild_; child != nullptr; child = child->next_) {
    // The factor is fixed and best only grows, so once this test holds, the remaining children are
    // all skipped and keep their old state. It takes a child value above 1 to get there: with a
    // factor of 0.5, a child at 1.4 makes best 0.7.
    if (factor < best) continue;
    const float v = child->Evaluate(player) * factor;
    // The strict comparison lets the earlier child win a tie and keeps children at 0 from being
    // chosen. The child's own bestLeaf_ is taken over, so the pointer leads straight to the
    // deepest choice and not just one level down.
    if (v > best) {
      best = v;
      bestLeaf_ = child->bestLeaf_;
    }
  }
  if (info_->rating != nullptr) value *= best;
  else value = best;
}

// Unlike ScoreChildren, this respects the children's periods and applies no weight or multiplier
// of this node. If no child scores above 0 it returns 0 and leaves value and bestLeaf_ as they
// were, so the return value is what tells a caller whether this pass found a choice.
float CPDesireNode::FindBestChild(GComputerPlayer& player) {
  float best = 0.0f;
  for (CPDesireNode* child = firstChild_; child != nullptr; child = child->next_) {
    const float v = child->EvaluateIfDue(player);
    if (v > best) {
      best = v;
      value = v;
      bestLeaf_ = child->bestLeaf_;
    }
  }
  return best;
}

// A period of 0 means due on every call. Otherwise the node is due on turns divisible by its
// period: on turn 600 the level 1 records with periods 50, 100, 200 and 300 are evaluated and
// those with 5000 give 0. ScoreChildren calls Evaluate directly, so a period has no effect there.
float CPDesireNode::EvaluateIfDue(GComputerPlayer& player) {
  const uint32_t period = info_->period;
  if (period == 0 || DesireTreeTurn() % period == 0) return Evaluate(player);
  return 0.0f;
}

// Runs the stored choice and reduces the result to 0 or 1. currentChoiceValue is updated only
// after success, so a failed action leaves the value of the previous one in place.
int CPDesireNode::Execute(GComputerPlayer& player) {
  if (ExecuteBestLeaf(player) == 0) return 0;
  currentChoiceValue = value;
  return 1;
}

int CPDesireNode::ExecuteBestLeaf(GComputerPlayer& player) {
  return bestLeaf_ != nullptr ? bestLeaf_->PerformAt(player) : 0;
}

// Climbs from the chosen leaf until a node has an action and runs it on that node, not on the
// leaf. The nodes passed on the way are stamped with the turn too. Reaching the top without an
// action gives 0.
int CPDesireNode::PerformAt(GComputerPlayer& player) {
  lastExecutionTurn = DesireTreeTurn();
  if (info_->action != nullptr) return DoAction(player);
  return parent_ != nullptr ? parent_->PerformAt(player) : 0;
}

// ResetActions comes before the action and StartActions only after it reports success with a
// nonzero result. The caller must have checked that info_->action is set.
int CPDesireNode::DoAction(GComputerPlayer& player) {
  player.ResetActions();
  const int r = (player.*(info_->action))(*this);
  if (r == 0) {
    // A failure cuts this node's next scores to about a hundredth, so other branches can win while
    // the multiplier recovers. A node that would have scored 0.8 drops to roughly 0.008. Only the
    // node owning the action is changed; a leaf that passed the work up to it keeps its
    // multiplier.
    multiplier = 0.01f;
    return 0;
  }
  multiplier = info_->successMultiplier;
  player.StartActions();
  return r;
}

// Returns the nearest target, looking at this node first and then at its ancestors, or null if
// none of them has one. A leaf can thus work on something its parent picked.
GameThing* CPDesireNode::GetTarget() const {
  for (const CPDesireNode* n = this; n != nullptr; n = n->parent_)
    if (n->target != nullptr) return n->target;
  return nullptr;
}

// Gives the target of the choice below this node, where GetTarget looks only at the node and
// upwards. An action run on a parent can use both: GetTarget for its own object and this for the
// one the winning leaf found. A node without a best leaf, or which is its own, falls back to
// GetTarget.
GameThing* CPDesireNode::GetChosenTarget() const {
  const CPDesireNode* n = this;
  // A chain never revisits a node (each best leaf lies in its node's
  // subtree); the bound keeps a damaged chain from looping.
  for (int32_t steps = 0; steps < 256 && n->bestLeaf_ != nullptr && n->bestLeaf_ != n; ++steps) n = n->bestLeaf_;
  return n->GetTarget();
}

// Searches a node before its children and the children in list order. The counter is shared
// through the pointer by the whole recursion, so matches in one branch count towards those in the
// next.
CPDesireNode* CPDesireNode::FindByNameFrom(const char* name, int32_t* remaining) {
  const size_t k = NamePartLength(info_->name);
  // A node matches when its name part is a prefix of the name sought, not the other way round.
  // "TakeOverTownByImpressing" therefore also matches nodes called "TakeOverTown", and these use
  // up counts, while "GiveToPlayer" does not match "GiveToPlayer(Notdone)".
  if (std::strlen(name) >= k && std::strncmp(name, info_->name, k) == 0) {
    if (*remaining == 0) return this;
    --*remaining;
  }
  for (CPDesireNode* child = firstChild_; child != nullptr; child = child->next_)
    if (CPDesireNode* found = child->FindByNameFrom(name, remaining)) return found;
  return nullptr;
}

// The number n counts matches from 0, which separates nodes that share a name. From the root,
// "DefeatPlayer" with 0 finds the level 1 node and with 1 the level 2 node beneath it. A null
// name, a negative n or too few matches gives null.
CPDesireNode* CPDesireNode::FindByName(const char* name, int32_t n) {
  if (name == nullptr || n < 0) return nullptr;
  int32_t remaining = n;
  return FindByNameFrom(name, &remaining);
}

// Runs this node on objects supplied by the caller instead of on a choice from a full scoring
// pass. The value given is a starting point: wherever the children get scored, ScoreChildren
// scales or replaces it.
int CPDesireNode::PerformWithObjects(GComputerPlayer& player, GameThing* first, GameThing* second, float newValue) {
  value = newValue;
  target = first;
  if (info_->action == nullptr) {
    ScoreChildren(player);
    // Being its own best leaf means that no child was chosen. Going on would make PerformAt climb
    // from here and run an ancestor's action, so it gives up instead.
    if (bestLeaf_ == this) return 0;
  } else if (firstChild_ == nullptr) {
    // A childless node takes the second object as its own target and lends the first to its
    // parent. If second is null, GetTarget climbs one step and still finds first.
    if (parent_ != nullptr) parent_->target = first;
    target = second;
  } else if (second != nullptr) {
    // With two objects the first child stands in as the winner without being scored. GetTarget on
    // this node then gives first and GetChosenTarget gives second. If that child has an action of
    // its own, PerformAt runs it in place of this node's.
    firstChild_->target = second;
    firstChild_->bestLeaf_ = firstChild_;
    bestLeaf_ = firstChild_;
  } else {
    ScoreChildren(player);
  }
  const int r = ExecuteBestLeaf(player);
  // The flag is set only for a result of exactly 1; any other nonzero result is returned without
  // setting it.
  if (r == 1) player.SetScriptActionRunning(true);
  return r;
}

// The counterpart of PerformWithObjects for a place instead of a second object. The position is
// stored in this node's argument.
int CPDesireNode::PerformAtPosition(GComputerPlayer& player, GameThing* first, const TW3DVector& position,
                                    float newValue) {
  argument.position = position;
  target = first;
  value = newValue;
  if (info_->action == nullptr) {
    ScoreChildren(player);
  } else if (firstChild_ != nullptr) {
    // The position is copied to the first child too, because that child becomes the best leaf and
    // its action, if it has one, is called with the child as its node.
    firstChild_->argument.position = position;
    firstChild_->bestLeaf_ = firstChild_;
    bestLeaf_ = firstChild_;
  }
  const int r = ExecuteBestLeaf(player);
  if (r == 1) player.SetScriptActionRunning(true);
  return r;
}

// Handles two values per node, parent before children, with no names or counts in between. Values
// are matched to nodes by position alone, so data must be read into a tree of the same shape and
// order as the one that wrote it. Adding, removing or moving a table row or child entry shifts the
// values that follow. The walk stops as soon as the archive reports an error.
void CPDesireNode::ArchiveValues(GameArchive& ar) {
  ar.Field(multiplier);
  ar.Field(weight);
  for (CPDesireNode* child = firstChild_; child != nullptr && ar.Ok(); child = child->next_) child->ArchiveValues(ar);
}

// Counts this node as well as its descendants, so a leaf gives 1. A record listed by several
// parents counts once for each node built from it.
int32_t CPDesireNode::CountNodes() const {
  int32_t n = 1;
  for (const CPDesireNode* child = firstChild_; child != nullptr; child = child->next_) n += child->CountNodes();
  return n;
}
