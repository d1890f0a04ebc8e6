/*
 * Holds the fixed rules for each creature action and answers questions about them: which handler
 * starts it, what must hold first, which objects suit it and how towns take it. The table is built
 * once, on first use, from short text lists of row numbers, and is read-only afterwards. A second
 * source, the balance data, gives the required skills and magic, the held-object rule and the
 * starting liking. CreatureCanDoAction joins both sources for one creature, while the two Fits
 * functions judge the objects. The desire index is separate state that BuildDesireActionIndex must
 * fill before DesireActionPosition gives useful answers.
 */
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturechoice.h"

#include <cstdlib>
#include <cstring>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creaturelearning.h"

namespace {

// The position in this list is the action's number, so an entry put in or taken out in the middle
// shifts each name after it away from the row lists below. Names are not unique: GestureCircle
// fills a run of rows and WaterTree stands at both 304 and 327, so a name cannot serve as a key.
const char* const kActionNames[kCreatureActionCount] = {
    "Undefined", "MoveToPos", "FleeingFromObjectReaction", "LookingAtObjectReaction", "FollowingObjectReaction",
    "InspectObjectReaction", "Flying", "Landed", "LookAtHand", "Die", "ExamineByPickingUp", "EatAlive",
    "EatAfterExamining", "StompAndEat", "StoneAndEat", "Hurl", "RunAwayFromObject", "SleepAtHome", "Stomp", "Poo",
    "ExamineByLooking", "Fight", "FollowPlayer", "CommunicateState", "ShowPlayerAnObject", "GoToHillAndLook",
    "GoToHillAndSit", "GoToHillAndWalkAlongRidge", "GiveFoodFromFieldToStoragePit", "GiveFishToStoragePit",
    "GiveFruitFromTreeToStoragePit", "GiveMagicFoodToStoragePit", "GiveWoodFromTreeToStoragePit",
    "GiveMagicWoodToStoragePit", "HelpBuildHouse", "HelpRepairHouse", "BringToTown", "PutOutFire", "Stroke",
    "ShowImpressiveAnimation", "CastImpressiveSpell", "DanceWithVillagers", "ThrowInTheSea", "PullSillyFaces",
    "LookAtReflection", "CastLightningBolt", "CastFireball", "CastExplosion", "CastMagicFood", "CastMagicForest",
    "Puke", "ThrowStonesInSeaWithFriend", "PracticeThrow", "DestroyAggressor", "CastShield", "DrinkFromTheSea",
    "RaiseTotemPole", "LowerTotemPole", "HealHimself", "RestToGetBetter", "SmileAtFriend", "FollowFriendAround",
    "DanceWithFriend", "InspectCreature", "HoldObject", "EatFromStoragePit", "EatFromContainer", "PutDown",
    "GiveToCreature", "ThrowAtCamera", "RunAwayFromPlayer", "Sneeze", "Shiver", "StartFire", "ShowHotness",
    "Scratch", "ExploreCoastline", "ExploreTowns", "SleepByObject", "ExamineByFollowing", "LookAtFlyingObject",
    "SitDown", "LookAtCamera", "BuildHome", "BringHome", "SleepAtPos", "ShowLearntLesson", "PracticeDance",
    "GoToMiddleOfScreen", "GoToHand", "WaveAtPlayer", "WaveAtObject", "LookConfused", "ToBeDeleted", "EatFromTree",
    "CastLightningStorm", "CastFireballPU1", "CastFireballPU2", "CastMagicFoodPU1", "CastLightningBoltPU1",
    "CastLightningBoltPU2", "CastHealSpell", "CastHealSpellPU1", "CastTornado", "CastMagicWood",
    "CastMakeCreatureFreeze", "CastMakeCreatureSmall", "CastMakeCreatureBig", "CastMakeCreatureWeak",
    "CastMakeCreatureStrong", "CastMakeCreatureFat", "CastMakeCreatureThin", "CastMakeCreatureInvisible",
    "CastMakeCreatureNice", "CastMakeCreatureAngry", "CastMakeCreatureHungry", "CastMakeCreatureFrightened",
    "CastMakeCreatureTired", "CastMakeCreatureIll", "CastMakeCreatureThirsty", "CastMakeCreatureItchy", "CreateHome",
    "RunToObject", "RunAroundRaceTrack", "ObeyCreature", "ShowFriendSpellFireball", "ShowFriendSpellLightningBolt",
    "ShowFriendSpellLightningStorm", "ShowFriendSpellMagicFood", "ShowFriendSpellMagicWood", "ShowFriendObject",
    "ShowFriendHome", "ShowFriendCitadel", "KissFriend", "GoToTeleport", "GiveFoodToCreature",
    "CastWarmingSpellOnCreature", "CastCoolingSpellOnCreature", "CureIllnessOnCreature", "RunRaceWithFriend",
    "PlayGameOfThrowingStonesAtCan", "SitOnTopOfHillWithFriend", "TakeObjectFromHand", "GestureCircle",
    "GestureCircle", "GestureCircle", "GestureCircle", "GestureCircle", "GestureCircle", "GestureCircle",
    "GestureCircle", "GestureCircle", "GestureCircle", "GestureCircle", "GestureCircle", "FishAndEat",
    "RunAwayFromPos", "ExaminePos", "EatFromFoodPile", "SmashStoneInHalf", "BeSad", "BeIdle", "GoHome",
    "PointAtObject", "BringFoodHome", "HangAroundAtHome", "GoOutAndLookForFood", "ShowPlayerHowNiceYouThinkHeIs",
    "PointAtCamera", "PointAtHand", "RunHome", "PlayThrowingGameWithPlayer", "BeSillyWithPlayer",
    "ShowHowNiceYouThinkCreatureIs", "BeFrightenedOnTheSpot", "PooAtHome", "WatchTelly", "Fart", "RestOnTheSpot",
    "GoHomeToRecover", "MimicPlayer", "GetHigh", "CastTeleport", "CastShieldPU1", "CastPhysicalShield",
    "CastExplosionPU1", "CastExplosionPU2", "SwapMindWithOtherCreature", "LookButDontApproach", "LookForever",
    "LookAtCitadel", "LookAtMountains", "LookOutToSea", "LookAtSun", "LookAtMoon", "LookDownCliff",
    "ExploreAndCastTeleport", "HurlObjectInHand", "EatWithFriend", "DrinkWithFriend", "PooWithFriend",
    "SitWithFriend", "BeHappyWithFriend", "SleepWithFriend", "GoToBeachWithFriend", "EnterCitadel",
    "BePatheticToPlayer", "BeCrossWithPlayer", "KissFriendsArse", "ArgueWithFriend", "MopeAboutWithFriend",
    "ConfuseFriend", "ShowOffToFriend", "BehaveStrangely", "PineForFriend", "LookForFriend", "CastTeleportAndUseIt",
    "DiePermanently", "SitDownOnBeach", "ShowCreatureYouHateHim", "AttackerThrowBallAtGoal",
    "AttackerKickBallAtGoal", "DefenderStompOnBall", "DefenderClearBall", "GoalieCatchBall", "GoalieFoul",
    "CelebrateGoal", "CommiserateGoal", "CastOneOffSpellInHandAggressive", "CastOneOffSpellInHandCompassionate",
    "CastOneOffSpellInHandPlayful", "CastOneOffSpellInHandToRestoreHealth", "PickUpAndCastOneOffSpellAggressive",
    "PickUpAndCastOneOffSpellCompassionate", "PickUpAndCastOneOffSpellPlayful",
    "PickUpAndCastOneOffSpellToRestoreHealth", "Kick", "Catch", "PutOutFireWithMagicWater",
    "SprinkleMagicWaterOnCrops", "CastMagicWater", "PlayThrowingGameWithFriend", "NoticeHelpfulAction",
    "NoticeAggressiveAction", "NoticeAction", "PutFoodByWorshipSite", "CastMagicFoodByWorshipSite",
    "GiveWoodFromTreeToBuildingSite", "CastMagicWoodByBuildingSite", "PlantTree", "DanceOutsideWorshipSite",
    "DanceAroundArtefact", "ThrowToImpress", "StealSpell", "StealScaffolding", "CatchFireballAndThrowBack",
    "TellCreatureToSodOff", "OrderFriendAround", "TakeFoodFromFieldToHome", "TakeFishHome", "WaveAtFriend",
    "DeadForever", "GiveWoodFromTreeToWorkshop", "ThrowAround", "StealAndPutInTown", "StealAndPutByCitadel",
    "BreakRock", "NoticeStealingAction", "NoticePlayfulAction", "EatFromFieldWithFriend",
    "GetFriendToGiveMeFoodFromField", "EatFishWithFriend", "GetFriendToGiveMeFish", "AttackWithFriend",
    "HelpTownWithFriend", "ExamineObjectInHand", "EatObjectInHand", "StrokeObjectInHand", "ThrowObjectInHand",
    "GetAttentionFromFriend", "ExamineOtherCreatureWithFriend", "GiveFriendToy", "Sacrifice", "SetFireToObject",
    "WatchPlayer", "DropCowInStoragePit", "CastShieldAroundTown", "MakeBreederDisciple", "PlayGameWithVillagers",
    "TakeVillagerHomeToSleep", "KickBallAround", "ThrowBallAtObject", "DanceOnYourOwnByTheSea",
    "DancePlayfullyWithVillagersWatching", "DancePlayfullyWithVillagersParticipating", "TellVillagersAStory",
    "PlayfullyFrightenVillagers", "CastAmusingSpellOnCreature", "KickTree", "PlayfullyInteractWithVillager",
    "PutFishByWorshipSite", "PlayfullyKissVillager", "CastMagicWoodByWorkShop", "BringVillagerToWorshipSite",
    "WaterTree", "WaterField", "StealFoodFromFarm", "StealFoodFromStoragePit", "StealWoodFromStoragePit",
    "DanceAmorouslyWithVillagers", "StealSpellSeed", "StealAnimal", "StealVillager", "SleepOnTheSpot",
    "LookAtCameraInWideScreen", "HowlAtFriend", "HowlAtPlayer", "TellFriendAJoke", "PrayToPlayer", "PrayAtCitadel",
    "TalkToFriend", "PointOutHighlight", "TakeToyHome", "StrokeToy", "ThrowDie", "SprinkleMagicWaterPU1OnCrops",
    "WaterTreeForTown", "WaterTree",
};

// Calls f(row) for every row of a list such as "45..49 54 58".
template <typename F>
void ForRows(const char* list, F f) {
  // The lists may hold just numbers, ".." and spaces. On anything else strtol reads nothing and
  // leaves the pointer where it was, so the loop would not move on. The row numbers are not
  // checked here, and the callers use them directly as indexes, so each must be below
  // kCreatureActionCount.
  const char* p = list;
  while (*p != 0) {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    // A number without ".." is a range of one row.
    long last = first;
    p = end;
    // After the dots the second number is read and p moves past it. "45..49 54" gives 45, 46, 47,
    // 48 and 49, then 54.
    if (p[0] == '.' && p[1] == '.') last = std::strtol(p + 2, &end, 10), p = end;
    // Both ends are included, and a range whose end lies below its start calls f for no row.
    for (long row = first; row <= last; ++row) f(static_cast<int32_t>(row));
    while (*p == ' ') ++p;
  }
}

// A row that none of the lists names for some field keeps the value CreatureActionRow starts with.
struct Table {
  CreatureActionRow rows[kCreatureActionCount];
  Table();
};

// Fills the rows one field at a time, each from its own lists. The handler steps depend on their
// order: each row first gets its own number, then some lose it, then others are sent to a shared
// handler. Run the other way round, the first loop would undo the rest.
Table::Table() {
  for (int32_t a = 0; a < kCreatureActionCount; ++a) {
    rows[a].name = kActionNames[a];
    rows[a].handler = static_cast<int16_t>(a);
  }
  // These rows have no start handler, which -1 marks. Row 1 is left out of the list on purpose and
  // keeps its own number.
  ForRows("0 2..7", [this](int32_t r) { rows[r].handler = -1; });
  // Handlers that serve several rows, named after their first row.
  const struct {
    // Rows that share a handler are told apart by their start argument. Rows 46, 96 and 97 all go
    // to handler 46, with the arguments 1, 2 and 3.
    int16_t handler;
    const char* rows;
  } shared[] = {{15, "252"},       {28, "306"},         {41, "294 295"},
                {45, "99 100"},    {46, "96 97"},       {48, "246"},
                {52, "263"},       {68, "135"},         {98, "101 102 104 136..138 182..184 248 302"},
                {103, "185 186"},  {105, "106..120"},   {125, "126 127"},
                {128, "129"},      {143, "144..154"},   {238, "239 304 305 325"},
                {247, "262"},      {288, "293 309"},    {326, "327"}};
  for (const auto& s : shared) ForRows(s.rows, [this, &s](int32_t r) { rows[r].handler = s.handler; });

  using P = ActionPrecondition;
  // Some lists are split over two string literals, which the compiler joins with nothing between
  // them. The space before the closing quote is therefore needed: without it "305 " and "325..327"
  // would run together and be read as one number.
  const struct {
    P test;
    const char* rows;
  } preconditions[] = {
      {P::kCanCastActionSpell, "45..49 54 58 95 101 103..120 125..129 136..138 184 238 239 246 248 286 302 304 305 "
                               "325..327"},
      {P::kCanCastPowerUpSpell, "96..100 102 183 185 186"},
      {P::kIsNearFishingWater, "29 155 259 300"},
      {P::kCanCastTeleportAway, "182 196 216"},
      {P::kIsNearHome, "17 319"},
      {P::kIsOutOfOwnersView, "22 24"},
      {P::kIsInAllowedArea, "59 178"},
      {P::kCanSleepHere, "78 313"},
      {P::kIsPastStage2, "192 218"},
      {P::kHasTemple, "265 282"},
      {P::kIsOwnerHandActive, "8"},
      {P::kIsFitToFight, "21"},
      {P::kHasNotShownOffRecently, "39"},
      {P::kCanCastImpressiveSpell, "40"},
      {P::kCanDanceWithVillagers, "41"},
      {P::kHasFriend, "51"},
      {P::kIsDesireTownAttacked, "53"},
      {P::kCanFollowFriend, "61"},
      {P::kCanRunFromPlayer, "70"},
      {P::kIsNotScratching, "75"},
      {P::kIsNotSitting, "81"},
      {P::kHasUnfinishedHome, "83"},
      {P::kIsInOwnersView, "88"},
      {P::kCanGoToHand, "89"},
      {P::kHasNoHome, "121"},
      {P::kHasFinishedHome, "131"},
      {P::kIsAwayFromHome, "162"},
      {P::kIsAtHome, "175"},
      {P::kIsDaytime, "193"},
      {P::kIsNighttime, "194"},
      {P::kIsHungry, "198"},
      {P::kIsThirsty, "199"},
      {P::kNeedsToPoo, "200"},
      {P::kIsNotUnhappy, "202"},
      {P::kIsTired, "203"},
      {P::kCanSeeBeach, "204"},
      {P::kIsCross, "207"},
      {P::kHeldSpellIsAggressive, "228"},
      {P::kHeldSpellIsCompassionate, "229"},
      {P::kHeldSpellIsPlayful, "230"},
      {P::kHeldSpellRestoresHealth, "231"},
      {P::kCanCastMagicWater, "240"},
      {P::kDislikesNearestCreature, "273"},
      {P::kLikesNearestCreature, "274"},
      {P::kCanDancePlayfully, "294"},
      {P::kCanTellStory, "295"},
      {P::kKnowsAmusingSpell, "297"},
  };
  // A row has room for one precondition. No row stands in two of these lists; if one did, the
  // later list would win without notice.
  for (const auto& p : preconditions) ForRows(p.rows, [this, &p](int32_t r) { rows[r].canDo = p.test; });

  // The argument is kept apart from the handler, so rows with different handlers may carry the
  // same number: 1 belongs to rows 46, 125 and 294. A new row on a shared handler needs its own
  // entry here to differ from its neighbours.
  const struct {
    int32_t argument;
    const char* rows;
  } arguments[] = {{1, "46 125 294"},   {2, "96"},          {3, "97"},          {4, "45 126 143..154"},
                   {5, "99"},           {6, "100"},         {7, "47"},          {8, "185"},
                   {9, "186 295"},      {10, "101 288"},    {11, "102 293"},    {12, "41 182 196"},
                   {13, "49 309"},      {14, "48 128 246"}, {15, "98"},         {17, "95 127"},
                   {18, "103"},         {19, "54 183 286"}, {20, "184"},        {21, "104 129 248 302"},
                   {22, "238..240 304 305 326"},            {23, "325 327"}};
  for (const auto& a : arguments) ForRows(a.rows, [this, &a](int32_t r) { rows[r].startArgument = a.argument; });
  // The creature spells 105..120 take the magic types 26..41 in order.
  for (int32_t r = 105; r <= 120; ++r) rows[r].startArgument = r - 79;

  using S = Suitability;
  // The test that a target must pass for the row. A row with no entry keeps its starting test;
  // where that is kNone, CreatureActionTargetFits accepts any target.
  const struct {
    S test;
    const char* rows;
  } targets[] = {
      {S::kIsFreeCreature, "51 60 62 68 125..133 139..141 198..204 208..212 241 256 257 260 269..274 280 281 317 320"},
      {S::kIsCreature, "63 91 93 105..120 135..138 155 173 214 215 219 230 234 259 261 315"},
      {S::kIsVillager, "39 40 43 49 288 293 296 299 301 309"},
      {S::kIsTownStore, "28..33 285 286"},
      {S::kCanBePickedUpBy, "10 52 64 69 142 237"},
      {S::kIsFootballPlayer, "220..225"},
      {S::kIsWorshipSite, "245 246 250 300 303"},
      {S::kIsBuildingSite, "34 247 248"},
      {S::kIsWithinDanceRange, "41 294 295"},
      {S::kIsLivingThing, "263 277 282"},
      {S::kIsOwnStore, "306..308"},
      {S::kCanBeEatenAliveBy, "11 12"},
      {S::kCanBeStompedBy, "13 18"},
      {S::kCanBeHurledAt, "15 197"},
      {S::kIsOnFire, "37 238"},
      {S::kCanBeRaisedOrLowered, "56 57"},
      {S::kHasCrop, "66 258"},
      {S::kNeedsHealing, "101 102"},
      {S::kIsFoodFor, "164 276"},
      {S::kCanBeWatered, "239 325"},
      {S::kIsWorkshop, "262 302"},
      {S::kCanBeStolen, "264 265"},
      {S::kIsTree, "298 304"},
      {S::kCanBeStonedBy, "14"},
      {S::kCanBePooedOn, "19"},
      {S::kCanBeExaminedByLooking, "20"},
      {S::kCanBeFought, "21"},
      {S::kNeedsRepair, "35"},
      {S::kIsStoragePit, "36"},
      {S::kCanBeStrokedBy, "38"},
      {S::kCanBeThrownInSea, "42"},
      {S::kCanReceiveFood, "48"},
      {S::kShouldBeFollowed, "61"},
      {S::kHasFoodToEat, "65"},
      {S::kIsQuietPlace, "78"},
      {S::kCanBeExaminedByFollowing, "79"},
      {S::kCanBeBroughtHome, "84"},
      {S::kIsTallEnoughToEatFrom, "94"},
      {S::kCanReceiveWood, "104"},
      {S::kIsLooseMagicFood, "158"},
      {S::kIsStone, "159"},
      {S::kIsTemplePart, "190"},
      {S::kHasScoredForCreature, "226"},
      {S::kHasScoredAgainstCreature, "227"},
      {S::kCanBeKickedBy, "236"},
      {S::kHasStealableSpell, "253"},
      {S::kIsStealableScaffold, "254"},
      {S::kCanBeBroken, "266"},
      {S::kIsBusyWithOtherCreature, "279"},
      {S::kIsNotOnFire, "283"},
      {S::kCanBecomeBreederDisciple, "287"},
      {S::kIsFarFromHomeTown, "289"},
      {S::kIsBall, "290"},
      {S::kCanReceiveAmusingSpell, "297"},
      {S::kIsDryField, "305"},
      {S::kIsOtherPlayersSpellSeed, "310"},
      {S::kIsOtherPlayersAnimal, "311"},
      {S::kIsStealableVillager, "312"},
      {S::kIsToyAwayFromHome, "322"},
      {S::kIsStrokableToy, "323"},
      {S::kIsDie, "324"},
  };
  for (const auto& t : targets) ForRows(t.rows, [this, &t](int32_t r) { rows[r].targetTest = t.test; });

  // The first test for the second object. A row left at kNone is not open to anything:
  // CreatureActionSecondObjectFits then asks whether the thing can be picked up.
  const struct {
    S test;
    const char* rows;
  } seconds[] = {
      {S::kCanBePickedUpBy, "24 68 69 135 171 241 249"},
      {S::kIsTree, "30 32 35 247 262 326 327"},
      {S::kIsThrowable, "14 15"},
      {S::kHasCrop, "28 245"},
      {S::kIsToy, "281 291"},
      {S::kIsOtherPlayersStore, "307 308"},
      {S::kIsLooseMagicFood, "31"},
      {S::kIsMagicWood, "33"},
      {S::kIsAnimal, "36"},
      {S::kCanPutOutFire, "37"},
      {S::kCanBeSetOnFire, "73"},
      {S::kIsBuildingMaterial, "83"},
      {S::kIsAggressiveSpellSeed, "232"},
      {S::kIsCompassionateSpellSeed, "233"},
      {S::kIsPlayfulSpellSeed, "234"},
      {S::kIsHealthSpellSeed, "235"},
      {S::kCanBeThrownToImpress, "252"},
      {S::kIsCreature, "280"},
      {S::kIsOnFire, "283"},
      {S::kIsFarmAnimal, "285"},
      {S::kCanBeBroughtToWorship, "303"},
      {S::kIsOtherPlayersField, "306"},
  };
  for (const auto& s : seconds) ForRows(s.rows, [this, &s](int32_t r) { rows[r].secondObjectTest = s.test; });

  // A further test that must pass as well as the first one, not instead of it. For row 32 the
  // object has to be a tree and also something the creature can pick up; for row 171 it must be
  // something it can pick up and a toy.
  const struct {
    S test;
    const char* rows;
  } extras[] = {{S::kCanBePickedUpBy, "14 15 32 35..37 83 247 252 262 283 285 291"},
                {S::kIsToy, "171 241"},
                {S::kIsTallEnoughToEatFrom, "30"},
                {S::kIsFoodFor, "135"},
                {S::kIsPlantingPlace, "249"}};
  for (const auto& e : extras) ForRows(e.rows, [this, &e](int32_t r) { rows[r].secondObjectExtraTest = e.test; });

  // The three reaction lists share no row, so their order does not matter now. A row added to two
  // of them would take the reaction of the later one.
  ForRows("15 18 45..47 95..97 99 100 103 105 185 186 197 228 232 236 252 263 283 296",
          [this](int32_t r) { rows[r].townReaction = TownReactionKind::kAggressive; });
  ForRows("28..41 48 49 53 54 98 101 102 104 136..138 182..184 229..231 233..235 238..241 245..248 262 285..288 "
          "293..295 300 302 304 305 309 325..327",
          [this](int32_t r) { rows[r].townReaction = TownReactionKind::kHelpful; });
  // For these eating and in-hand rows the action alone does not settle the reaction;
  // CreatureActionTownReaction asks the target each time.
  ForRows("11..14 275..278", [this](int32_t r) { rows[r].townReaction = TownReactionKind::kAskTarget; });

  // Marks the rows that need a second object, and each of them also has an entry among the second
  // object tests. The reverse does not hold: row 37 has such a test but is not marked, so a new
  // row has to be considered for both lists.
  ForRows("14 15 24 28 30..33 35 36 68 69 73 83 135 171 232..235 241 245 247 249 252 262 280 281 283 285 291 303 "
          "306..308 326 327",
          [this](int32_t r) { rows[r].needsSecondObject = 1; });
}

const Table& TheTable() {
  // A local static is built on the first call and once only, even when several threads arrive
  // together. It also spares callers from depending on the order in which globals are set up.
  static const Table table;
  return table;
}

// Gives the balance record, or null for a number outside the table. Each caller then picks its own
// neutral answer, so a bad number reads as an action that asks for nothing.
const CreatureActionInfo* Info(int32_t action) {
  return IsCreatureAction(action) ? &CreatureActionInfoTable()[action] : nullptr;
}

// For each action, its place within a row of the desire table. It is all zeros until
// BuildDesireActionIndex has run.
int32_t g_desireActionIndex[kCreatureActionCount] = {};

// Stand-in: the creature's view half width is a fixed 100 world units (an eighth of it is the hand's near
// distance). Replaced by: Creature::GetViewHalfWidth of the creature queries.
constexpr float kViewHalfWidthStandIn = 100.0f;

}  // namespace

// The range check that the lookups in this code go through before using an action as an index.
bool IsCreatureAction(int32_t action) { return action >= 0 && action < kCreatureActionCount; }

const CreatureActionRow& CreatureActionTableRow(int32_t action) {
  // A number outside the table falls back to row 0, "Undefined", which has no handler. The
  // reference is therefore valid for any input, but a caller that must tell a bad number from row
  // 0 has to check for itself.
  return TheTable().rows[IsCreatureAction(action) ? action : 0];
}

// Gives one of two skills the action depends on; which = 0 reads the first and any other value the
// second. The result 6 stands for no requirement, both here for a bad action and in
// CreatureCanDoAction, which skips it. The numbers 156 and 160 are byte offsets of neighbouring
// 32-bit fields.
int32_t ActionRequiredKnownAction(int32_t action, int which) {
  const CreatureActionInfo* info = Info(action);
  return info != nullptr ? info->own.I32(which == 0 ? 156 : 160) : 6;
}

// 0 means that no magic is needed; CreatureCanDoAction then skips the magic test.
int32_t ActionRequiredMagicType(int32_t action) {
  const CreatureActionInfo* info = Info(action);
  return info != nullptr ? info->own.I32(164) : 0;
}

// Any non-zero value in the record counts as yes, and a bad action number as no.
bool ActionForbidsHeldObject(int32_t action) {
  const CreatureActionInfo* info = Info(action);
  return info != nullptr && info->own.I32(168) != 0;
}

// The first comparison is written as "not at least -1" so that a value that is not a number falls
// into it, since comparing such a value gives false. It comes out as -1. Other examples: -3 gives
// -1, 0.4 stays 0.4 and 2.5 gives 1.
float ActionInitialLiking(int32_t action) {
  const CreatureActionInfo* info = Info(action);
  const float v = info != nullptr ? info->own.F32(212) : 0.0f;
  // A liking outside -1..1 (or not a number) in the balance data is held to the range.
  if (!(v >= -1.0f)) return v > 1.0f ? 1.0f : -1.0f;
  return v > 1.0f ? 1.0f : v;
}

// Stages 1 to 6 count as a home being built. Stage 0 is left to CreatureHasNoHome and anything
// above 6 is finished, so for stages from 0 upwards exactly one of the three home tests holds.
int CreatureHasUnfinishedHome(Creature* creature) {
  // The home's build stage: 0 while the creature has no home.
  return creature->homeBuildStage > 0 && creature->homeBuildStage <= 6 ? 1 : 0;
}

int CreatureHasNoHome(Creature* creature) { return creature->homeBuildStage == 0 ? 1 : 0; }

// Settles the tests that need little more than the creature's own fields and hands the others to
// CreatureMindCanDo. The result is 1 or 0 for the cases answered here. A bad action number is
// judged as row 0, so callers should check the range first, as CreatureCanDoAction does.
int EvaluateActionPrecondition(Creature* creature, const CreaturePlan& plan, int32_t action) {
  using P = ActionPrecondition;
  switch (CreatureActionTableRow(action).canDo) {
    case P::kNone:
      return 1;
    case P::kIsInAllowedArea:
      // A radius of zero or less means that the creature is not confined, and the distance is then
      // not worked out. A creature exactly on the edge still counts as inside.
      return creature->confinementRadius <= 0.0f ||
                     MapDistance(creature->position, creature->confinementCentre) <= creature->confinementRadius
                 ? 1
                 : 0;
    case P::kIsPastStage2:
      return creature->developmentStage > 2 ? 1 : 0;
    case P::kHasTemple:
      return creature->GetCitadel() != nullptr ? 1 : 0;
    case P::kHasUnfinishedHome:
      return CreatureHasUnfinishedHome(creature);
    case P::kHasNoHome:
      return CreatureHasNoHome(creature);
    case P::kHasFinishedHome:
      return creature->homeBuildStage > 6 ? 1 : 0;
    case P::kCanDanceWithVillagers:
      // The middle number in these three calls is the same as the row's start argument: 12 for row
      // 41, 1 for row 294 and 9 for row 295. The last number differs for each kind.
      return CreatureCanDanceAgain(*creature, 12, 200);
    case P::kCanDancePlayfully:
      return CreatureCanDanceAgain(*creature, 1, 300);
    case P::kCanTellStory:
      return CreatureCanDanceAgain(*creature, 9, 450);
    case P::kCanGoToHand: {
      // A negative owner number means no player, and so no hand to go to. The next test covers a
      // player whose hand has no point on the map.
      if (creature->OwnerNumber() < 0) return 0;
      MapCoords hand;
      if (!CurrentGame().World().PlayerHandPoint(creature->OwnerNumber(), &hand)) return 0;
      // The hand's height is dropped before the distance is taken.
      hand.height = 0.0f;
      // The limit is 100 / 8 = 12.5, and the distance must be greater. At 12.5 or closer the
      // creature is already at the hand and the action is refused; at 13 it is allowed.
      return MapDistance(creature->position, hand) > kViewHalfWidthStandIn / 8.0f ? 1 : 0;
    }
    // A new precondition without a case of its own lands here, so CreatureMindCanDo has to know
    // it.
    default:
      return CreatureMindCanDo(creature, plan, action);
  }
}

// Every condition has to hold: a valid number, the row's precondition, up to two known skills, the
// magic type, and the area rule. It judges the creature and its plan; whether a given object suits
// is left to the two Fits functions.
bool CreatureCanDoAction(Creature* creature, const CreaturePlan& plan, int32_t action) {
  // Has to come first. The precondition lookup would quietly take a bad number as row 0, and
  // leftArea at the end is indexed with the action directly.
  if (!IsCreatureAction(action)) return false;
  if (EvaluateActionPrecondition(creature, plan, action) == 0) return false;
  for (int which = 0; which < 2; ++which) {
    const int32_t needed = ActionRequiredKnownAction(action, which);
    // Both skills are needed, not one of the two; a slot holding 6 asks for nothing.
    if (needed != 6 && !CreatureKnowsSkill(*creature, needed)) return false;
  }
  const int32_t magic = ActionRequiredMagicType(action);
  if (magic != 0 && !CreatureKnowsMagic(*creature, magic)) return false;
  // An action marked in leftArea is refused just while the creature is held to its allowed area.
  // Once it is no longer held, the mark has no effect here.
  return !(creature->IsHeldToAllowedArea() && creature->actions.leftArea[action] != 0);
}

bool CreatureActionTargetFits(Creature* creature, int32_t action, GameThingWithPos* thing) {
  // Refuses the object in the creature's own hand for actions that forbid it, before the
  // suitability test could accept it. The null check keeps a missing thing from matching an empty
  // hand.
  if (ActionForbidsHeldObject(action) && thing != nullptr && thing == creature->physique.held) return false;
  const Suitability test = CreatureActionTableRow(action).targetTest;
  // With no test set anything is accepted, a null thing included, so callers that need a target
  // must look for one themselves.
  if (test == Suitability::kNone) return true;
  return AskSuitability(test, thing, creature) != 0;
}

// Two tests are asked in turn and both must pass. Row 30 wants a tree that is also tall enough to
// eat from, while a row without tests of its own gets the pick-up test alone.
bool CreatureActionSecondObjectFits(Creature* creature, int32_t action, GameThingWithPos* thing) {
  const CreatureActionRow& row = CreatureActionTableRow(action);
  const Suitability test =
      row.secondObjectTest == Suitability::kNone ? Suitability::kCanBePickedUpBy : row.secondObjectTest;
  if (AskSuitability(test, thing, creature) == 0) return false;
  return row.secondObjectExtraTest == Suitability::kNone ||
         AskSuitability(row.secondObjectExtraTest, thing, creature) != 0;
}

// Turns the row's reaction kind into the reaction a town shows. The target matters just for
// kAskTarget; for the other kinds it is not looked at.
int32_t CreatureActionTownReaction(int32_t action, GameThingWithPos* target) {
  switch (CreatureActionTableRow(action).townReaction) {
    case TownReactionKind::kAggressive:
      return kTownAggressive;
    case TownReactionKind::kHelpful:
      return kTownHelpful;
    case TownReactionKind::kAskTarget:
      return GetTownReaction(target);
    // Neutral leaves the switch for the return at the end. With no default label, compilers can
    // warn when a new kind is added but not handled; at run time such a kind would count as
    // neutral.
    case TownReactionKind::kNeutral:
      break;
  }
  return kTownNeutral;
}

// Turns the desire table round: the table lists actions by desire, and this notes for each action
// the place it holds in its row. An action listed under several desires keeps the place from the
// last of those rows, because later rows overwrite earlier ones.
void BuildDesireActionIndex() {
  // Clears what an earlier run left, so that an action no longer listed goes back to 0 when the
  // index is built again.
  for (int32_t& v : g_desireActionIndex) v = 0;
  const CreatureDesireActionEntry* rows = CreatureDesireActionTable();
  for (int32_t d = 0; d < kCreatureDesireActionCount; ++d)
    for (int32_t i = 0; i < kDesireActionsPerRow; ++i) {
      // The entries are 32-bit numbers side by side, so entry i starts at byte 4 * i: the one at i
      // = 3 is read at offset 12.
      const int32_t action = rows[d].own.I32(static_cast<uint32_t>(i) * 4);
      // A number outside the table in the balance data names no action.
      if (IsCreatureAction(action)) g_desireActionIndex[action] = i;
    }
}

// 0 has more than one meaning: the action comes first in its row, is in no row, is outside the
// table, or the index has not been built yet. An action listed third gives 2.
int32_t DesireActionPosition(int32_t action) { return IsCreatureAction(action) ? g_desireActionIndex[action] : 0; }
