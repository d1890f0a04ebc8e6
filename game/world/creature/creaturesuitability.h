// The suitability questions the creature action table asks of a thing: does
// this thing suit a role in one of the creature's actions (the target, the
// second object), given the asking creature. One function answers every
// question for every thing class by the thing's kind, so the answers of all
// classes stand side by side.
// Contract: main (game) thread. GAME STATE: the answers read only the
// things' own saved state and feed the creature's choices alike on every
// machine.
#pragma once

#include <cstdint>

class Creature;
class GameThingWithPos;

enum class Suitability : uint8_t {
  kNone,  // no test: the row takes any thing
  kIsCreature,
  kIsStone,
  kNeedsHealing,
  kIsFoodFor,
  kCanBeEatenAliveBy,
  kCanBePickedUpBy,
  kCanBeStrokedBy,
  kCanBeSetOnFire,
  kCanBeStompedBy,
  kCanBeThrownToImpress,
  kCanBeHurledAt,
  kCanBeStonedBy,
  kCanBeExaminedByLooking,
  kCanBeFought,
  kIsStoragePit,
  kNeedsRepair,
  kIsOnFire,
  kIsNotOnFire,
  kIsAnimal,
  kCanPutOutFire,
  kCanReceiveFood,
  kCanReceiveWood,
  kIsVillager,
  kIsFarFromHomeTown,
  kCanBecomeBreederDisciple,
  kCanBeBroughtToWorship,
  kIsStealableVillager,
  kIsFarmAnimal,
  kCanBePooedOn,
  kIsWithinDanceRange,
  kCanBeRaisedOrLowered,
  kShouldBeFollowed,
  kIsTownStore,
  kIsWorshipSite,
  kIsWorkshop,
  kIsBuildingSite,
  kHasFoodToEat,
  kIsDryField,
  kHasCrop,
  kIsOtherPlayersField,
  kIsOtherPlayersStore,
  kIsOwnStore,
  kCanBeWatered,
  kIsTree,
  kIsPlantingPlace,
  kIsTallEnoughToEatFrom,
  kIsLooseMagicFood,
  kIsMagicWood,
  kCanBeExaminedByFollowing,
  kIsBuildingMaterial,
  kCanBeBroken,
  kIsTemplePart,
  kIsFootballPlayer,
  kHasScoredForCreature,
  kHasScoredAgainstCreature,
  kCanBeBroughtHome,
  kIsOtherPlayersAnimal,
  kIsOtherPlayersSpellSeed,
  kIsAggressiveSpellSeed,
  kIsCompassionateSpellSeed,
  kIsPlayfulSpellSeed,
  kIsHealthSpellSeed,
  kCanBeKickedBy,
  kCanBeStolen,
  kIsStealableScaffold,
  kHasStealableSpell,
  kIsFreeCreature,
  kIsBusyWithOtherCreature,
  kIsToyAwayFromHome,
  kIsToy,
  kIsBall,
  kIsDie,
  kIsStrokableToy,
  kIsLivingThing,
  kIsQuietPlace,
  kIsThrowable,
  kCanReceiveAmusingSpell,
  kCanBeThrownInSea,
  kCount
};

// The question's name ("IsStone"; "" for kNone).
const char* SuitabilityName(Suitability test);

// 1 when the thing suits the role for the creature, else 0 (0 for a null
// thing; kNone answers 1).
int AskSuitability(Suitability test, GameThingWithPos* thing, Creature* creature);

// 1 when the creature can play with the thing: it has a play for it, as it
// chooses one for a thing it comes across (Creature::ChoosePlayAction: never
// a creature, a living thing or a burning one; a thing it can lift is thrown
// about, one it can kick is kicked). A thing that is no object: 0.
int CanBePlayedWith(GameThingWithPos* thing, Creature* creature);

// The code a watching town records for an action aimed at the thing: 1 for
// things that are not alive; for living things 3 when it is a villager, else 1.
int32_t GetTownReaction(GameThingWithPos* thing);
