// The partner family's way of writing a handler's queue: each step a
// sub-action with its argument, look and face, queued as a step of the
// acting creature, as its final step or as an order for the partner. Internal
// to the partner family's handlers (creatureactionspartner*.cpp).
// Contract: main (game) thread, inside the game turn; GAME STATE.
#pragma once

#include <cstdint>

#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"

namespace partnerqueue {

// A face callback: an expression (or a pair code) and its milliseconds.
struct Face {
  int32_t expression = kFaceNone;
  int32_t milliseconds = 0;
};
inline constexpr Face kNoFace{};
inline constexpr Face k16For2s{16, 2000};
inline constexpr Face k17For2s{17, 2000};
inline constexpr Face k20For2s{20, 2000};
inline constexpr Face k21For3s{21, 3000};
inline constexpr Face k22For3s{22, 3000};
inline constexpr Face k16Or22{kFace16Or22, 1000};
inline constexpr Face k16Or25{kFace16Or25, 2000};
inline constexpr Face k18Or17{kFace18Or17, 2000};
inline constexpr Face k19Or24{kFace19Or24, 2000};

class Queue {
 public:
  explicit Queue(CreatureAgenda& agenda) : agenda_(agenda) {}
  Creature& Me() const { return *agenda_.GetCreature(); }
  void Add(int32_t subAction, const SubArgument& argument, int32_t look = kLookNone, Face face = kNoFace) {
    agenda_.Add(subAction, argument, look, face.expression, face.milliseconds);
  }
  void Final(int32_t subAction, const SubArgument& argument, int32_t look = kLookNone, Face face = kNoFace) {
    agenda_.AddFinal(subAction, argument, look, face.expression, face.milliseconds);
  }
  void Order(Creature* partner, int32_t subAction, const SubArgument& argument, int32_t look = kLookNone,
             Face face = kNoFace) {
    agenda_.AddOrder(partner, subAction, argument, look, face.expression, face.milliseconds);
  }
  CreatureAgenda& Agenda() const { return agenda_; }

 private:
  CreatureAgenda& agenda_;
};

// Sub-action numbers of the table (creaturesubaction.cpp) the family queues
// beside the agenda's own.
inline constexpr int32_t kHeldObjectAction = 3;
inline constexpr int32_t kAddVillagersToDance = 12;
inline constexpr int32_t kFacialAnimation = 13;
inline constexpr int32_t kPoo = 15;
inline constexpr int32_t kDance = 23;
inline constexpr int32_t kWaitForDancersToStopMoving = 25;
inline constexpr int32_t kHeal = 27;
inline constexpr int32_t kStopMoving = 29;
inline constexpr int32_t kStartTheDance = 44;
inline constexpr int32_t kTellVillagersToDance = 46;
inline constexpr int32_t kStopLooking = 48;
inline constexpr int32_t kDrink = 51;
inline constexpr int32_t kPickupCreatedObject = 55;
inline constexpr int32_t kThrowAtPos = 56;
inline constexpr int32_t kFaceDownSlope = 68;
inline constexpr int32_t kWaitForObject = 70;
inline constexpr int32_t kWaitForCreatureToPickUp = 75;
inline constexpr int32_t kDemobiliseObject = 76;
inline constexpr int32_t kRemobiliseObject = 77;
inline constexpr int32_t kKiss = 79;
inline constexpr int32_t kPointAtObject = 81;
inline constexpr int32_t kSetSpeed = 84;
inline constexpr int32_t kGesture = 88;
inline constexpr int32_t kRequestPartner = 89;
inline constexpr int32_t kWaitForCreatureToBeFree = 90;
inline constexpr int32_t kCreateFishFromSea = 92;
inline constexpr int32_t kHideObjectInHand = 106;
inline constexpr int32_t kDestroyObjectToUse = 107;
inline constexpr int32_t kDestroyCreatedObject = 119;
inline constexpr int32_t kCreatedHandObjectExNihilo = 120;
inline constexpr int32_t kApplyDesireToObject = 121;
inline constexpr int32_t kMoveToWater = 122;
inline constexpr int32_t kSetDance = 126;
inline constexpr int32_t kTellVillagersToGoToStartDancePos = 131;
inline constexpr int32_t kStopBeingOnFire = 134;
inline constexpr int32_t kGetAwayFromObject = 135;
inline constexpr int32_t kTalk = 137;
inline constexpr int32_t kCreatePickUpThenRemove = 138;

// The text of a start that cannot be built, and its answer.
inline int32_t FailToConstruct(Creature& c) {
  c.SetActivityText("failed to construct subactions", 1, 1);
  return 1;
}

// The world point of a map position.
inline TW3DVector WorldPoint(const MapCoords& at) {
  TW3DVector p;
  at.ToWorld(&p);
  return p;
}

// The target's thing as a partner: another creature (null: none, not a
// creature, or the acting creature itself, which cannot partner itself).
inline Creature* TargetCreature(Creature& c) {
  GameThing* target = c.mind.plan.target;
  Creature* other = target != nullptr && target->IsActive() != 0 ? target->AsCreature() : nullptr;
  return other != &c ? other : nullptr;
}

}  // namespace partnerqueue
