// The animal state table's rows and the animal's state machine over them:
// asking for a state (leave check of the effective state, enter check of
// the new one), the moving states and their queued state, the effective
// state, resuming, and the state's update each turn.
#include "game/world/animals/animalstates.h"

#include "game/world/animals/animal.h"
#include "game/world/animals/animalanimation.h"
#include "game/world/animals/animalrecord.h"

namespace {

using L = AnimalLeave;

int32_t AnswerZero(Animal* /*a*/) { return 0; }
int32_t AnswerOne(Animal* /*a*/) { return 1; }
int32_t WalkAround(Animal* a) { return a->StepWalkAround(); }
int32_t RouteStep(Animal* a) { return a->LivingStep(); }
int32_t WallHugStep(Animal* a) { return a->AnimalWalkStep(); }
int32_t ReactKeepAway(Animal* a) { return a->ReactionRangeCheck(); }
int32_t ReactWatch(Animal* a) { return a->ReactionFace(); }
int32_t ReactApproach(Animal* a) { return a->ReactionStepTowards(); }
int32_t Landed(Animal* a) { return a->StepLanded(); }
int32_t FaceThing(Animal* a) {
  a->FaceReactingToObject();
  return 1;
}
int32_t Corpse(Animal* a) { return a->DeadBodyTurn(); }
int32_t GoToThing(Animal* a) { return a->TargetStep(); }
int32_t FinishAnimation(Animal* a) { return a->AnimationEndStep(); }
int32_t Stand(Animal* a) { return a->StepStand(); }
int32_t FlyOff(Animal* a) { return a->StepFlyOff(); }
int32_t FlyWithFlock(Animal* a) { return a->StepFlyWithFlock(); }
int32_t FlyIdle(Animal* a) { return a->StepNothing(); }
int32_t Land(Animal* a) { return a->StepLand(); }
int32_t Hunt(Animal* a) { return a->StepHunt(); }
int32_t Rejoin(Animal* a) { return a->StepRejoin(); }

// The living's script-control and group-place steps hold the animal where
// the script or the group put it.
int32_t Held(Animal* /*a*/) { return 1; }
int32_t Die(Animal* a) { return a->StepDie(); }
int32_t Dying(Animal* a) { return a->StepDying(); }
int32_t Caught(Animal* a) { return a->StepCaught(); }
int32_t HeldDown(Animal* a) { return a->StepHeldDown(); }
int32_t EatFromStore(Animal* a) { return a->EatFromStore(); }
int32_t ReachBall(Animal* a) { return a->StepReachBall(); }
int32_t Wander(Animal* a) { return a->StepWander(); }
int32_t Graze(Animal* a) { return a->StepGraze(); }
int32_t Eat(Animal* a) { return a->StepEat(); }
int32_t GoToSleep(Animal* a) { return a->StepGoToSleep(); }
int32_t Sleep(Animal* a) { return a->StepSleep(); }
int32_t GoToDestination(Animal* a) { return a->StepGoToDestination(); }
int32_t Forage(Animal* a) { return a->StepForage(); }
int32_t StartEating(Animal* a) { return a->StepStartEating(); }
int32_t FinishEating(Animal* a) { return a->StepFinishEating(); }
int32_t Chase(Animal* a) { return a->StepChase(); }
int32_t Stalk(Animal* a) { return a->StepStalk(); }
int32_t Decide(Animal* a) { return a->Decide(); }
int32_t Flee(Animal* a) { return a->StepFlee(); }
int32_t Breed(Animal* a) { return a->StepBreed(); }
int32_t SeekFood(Animal* a) { return a->StepSeekFood(); }

// The rows in state order (see animalrecord.h for the balance values of each).
const AnimalStateRow kRows[kAnimalStateCount] = {
    {AnswerZero, false, L::kAny},           // 0 Inactive
    {WalkAround, false, L::kEndWalk},       // 1 WalkAround
    {RouteStep, false, L::kEndWalk},        // 2 WalkRoute
    {RouteStep, false, L::kEndWalk},        // 3 WalkOver
    {Held, false, L::kScript},              // 4 Scripted
    {Held, false, L::kAny},                 // 5 InGroup
    {ReactKeepAway, false, L::kEndReaction},  // 6 ReactKeepAway
    {ReactWatch, false, L::kEndReaction},   // 7 ReactWatch
    {ReactApproach, false, L::kEndReaction},  // 8 ReactApproach
    {ReactWatch, false, L::kEndReaction},   // 9 ReactWatchAgain
    {AnswerOne, false, L::kFlight},         // 10 InFlight
    {Landed, false, L::kAlways},            // 11 Landed
    {FaceThing, false, L::kAny},            // 12 FaceThing
    {Die, false, L::kAny},                  // 13 Die
    {Dying, false, L::kAny},                // 14 Dying
    {Corpse, false, L::kAny},               // 15 Dead
    {Dying, false, L::kAny},                // 16 DyingAgain
    {Caught, false, L::kAny},               // 17 Caught
    {HeldDown, false, L::kAlways},          // 18 HeldDown
    {GoToThing, false, L::kEndReaction},    // 19 GoToThing
    {EatFromStore, false, L::kEndReaction}, // 20 EatFromStore
    {GoToThing, false, L::kEndReaction},    // 21 GoToThingAgain
    {AnswerOne, false, L::kEndReaction},    // 22 AtThing
    {FinishAnimation, false, L::kAny},      // 23 FinishAnimation
    {AnswerOne, false, L::kHand},           // 24 InHand
    {GoToThing, false, L::kEndReaction},    // 25 GoToObject
    {ReachBall, false, L::kEndReaction},    // 26 ReachBall
    {Wander, false, L::kEndWalk},           // 27 WanderAgain
    {WallHugStep, false, L::kEndWalk},      // 28 WalkAroundStep
    {RouteStep, false, L::kEndWalk},        // 29 FollowFootpath
    {ReactWatch, false, L::kEndReaction},   // 30 ReactWatchThird
    {Wander, false, L::kAny},               // 31 Wander
    {Graze, true, L::kAny},                 // 32 Graze
    {Eat, false, L::kAny},                  // 33 Eat
    {GoToSleep, false, L::kAny},            // 34 GoToSleep
    {Sleep, true, L::kAny},                 // 35 Sleep
    {GoToDestination, false, L::kAny},      // 36 GoToDestination
    {Forage, false, L::kAny},               // 37 Forage
    {StartEating, false, L::kAny},          // 38 StartEating
    {FinishEating, false, L::kAny},         // 39 FinishEating
    {Chase, false, L::kAny},                // 40 Chase
    {Stalk, false, L::kEndWalk},            // 41 Stalk
    {Stand, false, L::kEndWalk},            // 42 Stand
    {Decide, false, L::kAny},               // 43 Decide
    {FlyOff, false, L::kEndWalk},           // 44 FlyOff
    {FlyWithFlock, false, L::kAny},         // 45 FlyWithFlock
    {FlyIdle, false, L::kAny},              // 46 FlyIdle
    {Land, false, L::kAny},                 // 47 Land
    {Rejoin, false, L::kAny},               // 48 Rejoin
    {Flee, false, L::kEndReaction},         // 49 Flee
    {Breed, false, L::kAny},                // 50 Breed
    {Hunt, true, L::kAny},                  // 51 Hunt
    {SeekFood, true, L::kAny},              // 52 SeekFood
};

bool IsDyingState(int32_t s) { return s >= kAnimalStateDie && s <= 17; }

}  // namespace

const AnimalStateRow* AnimalStateRowOf(int32_t state) {
  return state >= 0 && state < kAnimalStateCount ? &kRows[state] : nullptr;
}

// Out of flight: the hand, landing, or dying; out of the hand: a throw,
// landing, or dying.
bool AnimalInterruptionAllows(AnimalLeave leave, int32_t wanted) {
  if (IsDyingState(wanted) || wanted == kAnimalStateLanded) return true;
  if (leave == AnimalLeave::kFlight) return wanted == kAnimalStateInHand;
  if (leave == AnimalLeave::kHand) return wanted == kAnimalStateInFlight;
  return true;
}

bool AnimalLeaveAllows(Animal* animal, int32_t current, int32_t wanted) {
  const AnimalStateRow* row = AnimalStateRowOf(current);
  if (row == nullptr) return true;
  switch (row->leave) {
    case AnimalLeave::kAny:
    case AnimalLeave::kAlways:
    case AnimalLeave::kScript:
      return true;
    case AnimalLeave::kEndWalk:
      animal->ClearRoute();
      animal->reactingTo = nullptr;
      return true;
    case AnimalLeave::kEndReaction:
      return animal->LeaveReaction(wanted) != 0;
    case AnimalLeave::kFlight:
    case AnimalLeave::kHand:
      return AnimalInterruptionAllows(row->leave, wanted);
  }
  return true;
}

// ---- the animal's state machine ----

GAnimalStateTableInfo* Animal::StateInfo(int32_t asked) { return animalrecord::StateRow(asked); }

int32_t Animal::GetEffectiveState() const {
  const int32_t current = stateRecord[0];
  GAnimalStateTableInfo* row = StateInfo(current);
  if (row == nullptr || animalrecord::IsSettled(*row)) return current;
  return stateRecord[1];
}

int Animal::EnterState(int32_t wanted) {
  const AnimalStateRow* row = AnimalStateRowOf(wanted);
  if (row == nullptr) return 0;
  // An enter check that always allows is the only kind the table has.
  SetStateByte(0, static_cast<uint8_t>(wanted));
  return 1;
}

// The walking states an animal moves in.
static bool IsWalkingState(int32_t s) { return s == 1 || s == 2 || s == 3 || s == 28 || s == 29; }

// A walk's movement kind names the walking state; a kind that names none
// (the living block's default is not the animal's) walks in the record's
// moving state, and failing that in the current state.
int Animal::EnterStateMoving(int32_t movementKind, int32_t wanted) {
  if (AnimalStateRowOf(wanted) == nullptr) return 0;
  GAnimalInfo* k = Kind();
  int32_t moving = stateRecord[0];
  if (IsWalkingState(movementKind)) {
    moving = movementKind;
  } else if (k != nullptr && IsWalkingState(animalrecord::MovingState(*k))) {
    moving = animalrecord::MovingState(*k);
  } else if (movementKind >= 0 && movementKind < kAnimalStateCount) {
    moving = movementKind;
  }
  if (stateRecord[0] != moving) SetStateByte(0, static_cast<uint8_t>(moving));
  SetStateByte(1, static_cast<uint8_t>(wanted));
  return 1;
}

// A state past the table is refused before any check runs: nothing of it is read.
int32_t Animal::SetState(int32_t wanted) {
  if (AnimalStateRowOf(wanted) == nullptr) return kStateEnterFailed;
  if (!AnimalLeaveAllows(this, GetEffectiveState(), wanted)) return kStateRefused;
  if (EnterState(wanted) == 0) return kStateEnterFailed;
  RefreshAnimationInTurn(RestartsAnimation());
  return 1;
}

int32_t Animal::SetMovingState(int32_t movementKind, int32_t wanted) {
  if (AnimalStateRowOf(wanted) == nullptr) return kStateEnterFailed;
  if (!AnimalLeaveAllows(this, GetEffectiveState(), wanted)) return kStateRefused;
  if (EnterStateMoving(movementKind, wanted) == 0) return kStateEnterFailed;
  RefreshAnimationInTurn(RestartsAnimation());
  return 1;
}

void Animal::Resume() {
  GAnimalStateTableInfo* row = StateInfo(stateRecord[2]);
  SetState(row != nullptr ? animalrecord::ResumeState(*row) : kAnimalStateDecide);
}

int32_t Animal::StateToComeBackTo() {
  GAnimalStateTableInfo* row = StateInfo(stateRecord[2]);
  return row != nullptr ? animalrecord::ResumeState(*row) : kAnimalStateDecide;
}

int Animal::StatesShareHandler(int32_t wanted) {
  const AnimalStateRow* a = AnimalStateRowOf(GetEffectiveState());
  const AnimalStateRow* b = AnimalStateRowOf(wanted);
  if (a == nullptr || b == nullptr) return 0;
  return a->leave == b->leave ? 1 : 0;
}

int Animal::LeaveReaction(int32_t wanted) {
  ClearRoute();
  if (StatesShareHandler(wanted) == 0) EndReaction();
  return 1;
}

int Animal::GetStateInfoFirst(int32_t asked) {
  GAnimalStateTableInfo* row = StateInfo(asked);
  return row != nullptr ? animalrecord::FirstAttribute(*row) : 0;
}

int Animal::GetStateInfoSecond(int32_t asked) {
  GAnimalStateTableInfo* row = StateInfo(asked);
  return row != nullptr ? animalrecord::SecondAttribute(*row) : 0;
}

int32_t Animal::RunStateUpdate(int32_t asked) {
  const AnimalStateRow* row = AnimalStateRowOf(asked);
  if (row == nullptr || row->update == nullptr) return 0;
  return row->update(this);
}

// Only a choice the turn makes may draw from the synchronized generator; one
// asked from elsewhere (the display's set-up after a load) keeps what is
// shown where the choice is random.
int32_t Animal::CurrentAnimation() { return AnimalAnimation(this, AnimalSelectorOf(stateRecord[0]), choosingInTurn_); }

void Animal::RefreshAnimationInTurn(bool restart) {
  choosingInTurn_ = true;
  RefreshAnimation(restart);
  choosingInTurn_ = false;
}

int32_t Animal::ChaseAnimation() { return AnimalAnimation(this, AnimalSelector::kChase, false); }
