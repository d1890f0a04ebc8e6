// The start handlers of the partner family, each named after the first
// row of the action table it serves; the rows that share one pass their
// argument (the dance kind, the magic type). Each queues its sub-actions on
// the agenda and answers 0 when the action may start, 1 when not.
// Contract: main (game) thread, inside the game turn; GAME STATE.
#pragma once

#include <cstdint>

class CreatureAgenda;

// ---- entertaining villagers (creatureactionspartner.cpp) ----
int32_t Stroke(CreatureAgenda& agenda, int32_t argument);
int32_t ShowImpressiveAnimation(CreatureAgenda& agenda, int32_t argument);
int32_t DanceWithVillagers(CreatureAgenda& agenda, int32_t argument);
int32_t PullSillyFaces(CreatureAgenda& agenda, int32_t argument);
int32_t PlayGameWithVillagers(CreatureAgenda& agenda, int32_t argument);

// ---- spell seeds and magic water (creatureactionspartner.cpp) ----
int32_t CastLightningStorm(CreatureAgenda& agenda, int32_t argument);
int32_t ExploreAndCastTeleport(CreatureAgenda& agenda, int32_t argument);
int32_t CastOneOffSpellInHandCompassionate(CreatureAgenda& agenda, int32_t argument);
int32_t CastOneOffSpellInHandPlayful(CreatureAgenda& agenda, int32_t argument);
int32_t CastOneOffSpellInHandToRestoreHealth(CreatureAgenda& agenda, int32_t argument);
int32_t PickUpAndCastOneOffSpellAggressive(CreatureAgenda& agenda, int32_t argument);
int32_t PickUpAndCastOneOffSpellCompassionate(CreatureAgenda& agenda, int32_t argument);
int32_t PickUpAndCastOneOffSpellPlayful(CreatureAgenda& agenda, int32_t argument);
int32_t PickUpAndCastOneOffSpellToRestoreHealth(CreatureAgenda& agenda, int32_t argument);
int32_t PutOutFireWithMagicWater(CreatureAgenda& agenda, int32_t argument);
int32_t CastMagicWater(CreatureAgenda& agenda, int32_t argument);

// ---- food with a partner (creatureactionspartnerfriends.cpp) ----
int32_t EatFromFieldWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t GetFriendToGiveMeFoodFromField(CreatureAgenda& agenda, int32_t argument);
int32_t EatFishWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t GetFriendToGiveMeFish(CreatureAgenda& agenda, int32_t argument);

// ---- social deeds with a partner (creatureactionspartnerfriends.cpp) ----
int32_t TellCreatureToSodOff(CreatureAgenda& agenda, int32_t argument);
int32_t OrderFriendAround(CreatureAgenda& agenda, int32_t argument);
int32_t WaveAtFriend(CreatureAgenda& agenda, int32_t argument);
int32_t AttackWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t HelpTownWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t GetAttentionFromFriend(CreatureAgenda& agenda, int32_t argument);
int32_t ExamineOtherCreatureWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t GiveFriendToy(CreatureAgenda& agenda, int32_t argument);
int32_t HowlAtFriend(CreatureAgenda& agenda, int32_t argument);
int32_t TellFriendAJoke(CreatureAgenda& agenda, int32_t argument);
int32_t TalkToFriend(CreatureAgenda& agenda, int32_t argument);

// ---- showing things to a partner (creatureactionspartnershow.cpp) ----
int32_t ObeyCreature(CreatureAgenda& agenda, int32_t argument);
int32_t ShowFriendSpellFireball(CreatureAgenda& agenda, int32_t argument);
int32_t ShowFriendSpellMagicFood(CreatureAgenda& agenda, int32_t argument);
int32_t ShowFriendObject(CreatureAgenda& agenda, int32_t argument);
int32_t ShowFriendHome(CreatureAgenda& agenda, int32_t argument);
int32_t ShowFriendCitadel(CreatureAgenda& agenda, int32_t argument);

// ---- games and feelings with a partner (creatureactionspartnershow.cpp) ----
int32_t KissFriend(CreatureAgenda& agenda, int32_t argument);
int32_t RunRaceWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t PlayGameOfThrowingStonesAtCan(CreatureAgenda& agenda, int32_t argument);
int32_t SitOnTopOfHillWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t ShowCreatureYouHateHim(CreatureAgenda& agenda, int32_t argument);
int32_t PineForFriend(CreatureAgenda& agenda, int32_t argument);
int32_t LookForFriend(CreatureAgenda& agenda, int32_t argument);

// ---- leisure with a friend (creatureactionspartnerleisure.cpp) ----
int32_t EatWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t DrinkWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t PooWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t SitWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t BeHappyWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t SleepWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t GoToBeachWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t KissFriendsArse(CreatureAgenda& agenda, int32_t argument);
int32_t ArgueWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t MopeAboutWithFriend(CreatureAgenda& agenda, int32_t argument);
int32_t ConfuseFriend(CreatureAgenda& agenda, int32_t argument);
int32_t ShowOffToFriend(CreatureAgenda& agenda, int32_t argument);
int32_t PlayThrowingGameWithFriend(CreatureAgenda& agenda, int32_t argument);

// Runs the start handler of another row with the argument (the rows that
// hand their start to another row's handler).
int32_t RunOtherRowHandler(CreatureAgenda& agenda, int32_t action, int32_t argument);
