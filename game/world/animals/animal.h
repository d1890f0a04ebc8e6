// Animal: every creature of the world that is neither a villager nor a
// player's creature: herd animals, predators, birds and the animals miracles
// summon. A living that belongs to one flock (flock.h), keeps its record for
// life (animalrecord.h), counts its hunger, sleepiness and breeding, grows
// with its age, and runs the animal state table (animalstates.h) once a
// turn. Domestic animals are their town's livestock (the animals whose town
// is that town).
// Contract: main (game) thread only. GAME STATE: every chance draw is the
// synchronized generator's; the animal is on the game's list of livings
// and its flock's member list (neither owns it).
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/smoothfloat.h"
#include "game/world/things/living.h"

class Flock;
class GAnimalInfo;
class GAnimalStateTableInfo;
class Town;

// The states the animal's own code names (the animal state table's rows).
inline constexpr int32_t kAnimalStateInactive = 0;
inline constexpr int32_t kAnimalStateWalkAround = 1;
inline constexpr int32_t kAnimalStateInFlight = 10;
inline constexpr int32_t kAnimalStateLanded = 11;
inline constexpr int32_t kAnimalStateDie = 13;
inline constexpr int32_t kAnimalStateDead = 15;
inline constexpr int32_t kAnimalStateDyingAgain = 16;
inline constexpr int32_t kAnimalStateInHand = 24;
inline constexpr int32_t kAnimalStateWander = 31;
inline constexpr int32_t kAnimalStateStand = 42;
inline constexpr int32_t kAnimalStateDecide = 43;
inline constexpr int32_t kAnimalStateRejoin = 48;
inline constexpr int32_t kAnimalStateReactKeepAway = 6;
inline constexpr int32_t kAnimalStateCaught = 17;
inline constexpr int32_t kAnimalStateHeldDown = 18;
inline constexpr int32_t kAnimalStateGraze = 32;
inline constexpr int32_t kAnimalStateEat = 33;
inline constexpr int32_t kAnimalStateGoToSleep = 34;
inline constexpr int32_t kAnimalStateSleep = 35;
inline constexpr int32_t kAnimalStateForage = 37;
inline constexpr int32_t kAnimalStateStartEating = 38;
inline constexpr int32_t kAnimalStateFinishEating = 39;
inline constexpr int32_t kAnimalStateChase = 40;
inline constexpr int32_t kAnimalStateStalk = 41;
inline constexpr int32_t kAnimalStateFlee = 49;
inline constexpr int32_t kAnimalStateBreed = 50;
inline constexpr int32_t kAnimalStateHunt = 51;

// What an animal's behaviour steps answer: it started something (the turn
// is spent), or it found nothing to do.
inline constexpr int32_t kAnimalStarted = 35;
inline constexpr int32_t kAnimalNothing = 36;

// The living flag a caught prey carries (set as it enters Caught).
inline constexpr uint16_t kLivingCaught = 0x0800;

// The needs GetNeed answers.
inline constexpr int32_t kAnimalNeedNone = 0;
inline constexpr int32_t kAnimalNeedHunger = 1;
inline constexpr int32_t kAnimalNeedSleep = 2;
inline constexpr int32_t kAnimalNeedBreed = 3;

// The mood of an animal dropped onto a worship totem (removed at its death).
inline constexpr uint8_t kAnimalMoodSacrificed = 7;

// A steering velocity (map units a turn).
struct AnimalVelocity {
  int32_t x = 0;
  int32_t z = 0;
};

class Animal : public Living {
 public:
  // The save-game factory's form (cleared; the record fills it).
  Animal();
  // A new animal of a record at a position and age (years): state 43, the
  // record's walk speed, its age's scale.
  Animal(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  ~Animal() override;

  // ---- making animals ----
  // An animal of the record's species in the flock (a new flock when none);
  // age 0 draws 5..24. Null when the species makes nothing.
  static Animal* CreateInFlock(const MapCoords& at, GAnimalInfo* kind, Town* town, Flock* flock, uint32_t age);
  // An animal in a flock of its own (the record's radius and spacing); age 0
  // draws 5..44.
  static Animal* CreateInNewFlock(const MapCoords& at, GAnimalInfo* kind, Town* town, uint32_t age);
  // The class of the record's species code (animalspecies.h); null for a
  // code that makes nothing.
  static Animal* CreateOfSpecies(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  // The animal becomes livestock of the nearest town nearer than the
  // distance (none: no town).
  void JoinNearestTown(float distance);

  GAnimalInfo* Kind() const;
  int32_t Species() const;
  Flock* GetFlock() const;

  // ---- the thing's answers ----
  const char* GetDebugName() override { return "Animal: "; }
  Town* GetTown() override { return town; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int32_t GetMeshIndex() override;
  int CanBePickedUp(HandThrowRecord* hand) override;
  int PickedUp(GPlayer* holder) override;
  int IsAnimalWalker() override { return 1; }
  // Thrown and landed as an animal's body.
  int32_t IsPhysical() override { return kLivingBodyAnimal; }
  int32_t GetMoveMask() override;
  void SetAge(uint32_t years) override;
  // The animal's CREATE_NEW_ANIMAL line: its record, the written number of
  // its flock's line (-1: none), its town's number and its age.
  int WriteSetupLine(std::string* out, const MapCoords* origin) override;
  int WriteSetupLineInFlock(std::string* out, const MapCoords* origin, int32_t flockNumber);
  // The script object type (birds answer 21).
  virtual int32_t GetScriptObjectType() { return 6; }
  // Whether the animal wants to eat the object: an active, unmarked thing on
  // the ground, when hungry, whose food bits meet the diet.
  bool WantsToEat(Object* food);
  // The food eating the animal gives (its kind's meat value) and that food
  // whole.
  float FoodValue();
  int32_t FoodAmount();

  // ---- the turn ----
  int32_t LivingTurn() override;
  void TickNeeds();
  int32_t GetNeed();
  // Four times a year of game time while growing: one growth step.
  void GrowthCheck();
  void GrowthStep();

  // ---- states ----
  int32_t SetState(int32_t wanted) override;
  int32_t SetMovingState(int32_t movementKind, int32_t wanted) override;
  int EnterState(int32_t wanted) override;
  int EnterStateMoving(int32_t movementKind, int32_t wanted) override;
  // The current state when it is settled, else the queued one.
  int32_t GetEffectiveState() const;
  static GAnimalStateTableInfo* StateInfo(int32_t state);
  // The resume state of the record of the resume byte.
  void Resume();
  int StatesShareHandler(int32_t wanted) override;
  // The shared leave check: the route ends and, into a state of another
  // leave check, the reaction ends.
  int LeaveReaction(int32_t wanted);
  int GetStateInfoFirst(int32_t state) override;
  int GetStateInfoSecond(int32_t state) override;
  int32_t StateToComeBackTo() override;

  // ---- the animal's operations (each state's update, and what the kinds override) ----
  virtual int32_t StepWalkAround();
  virtual int32_t StepLanded();
  virtual int32_t StepStand() { return 1; }
  virtual int32_t StepFlyOff() { return 1; }
  virtual int32_t StepFlyWithFlock() { return 1; }
  virtual int32_t StepNothing() { return 1; }
  virtual int32_t StepLand() { return 1; }
  virtual int32_t StepHunt() { return 1; }
  // ---- behaviour (animalbehaviour.cpp, animalhunt.cpp) ----
  // The decide step (43): breed when ready, else wander.
  int32_t Decide() override;
  virtual int32_t StepWander();
  virtual int32_t StepGraze();
  virtual int32_t StepEat();
  virtual int32_t StepGoToSleep();
  virtual int32_t StepSleep();
  virtual int32_t StepGoToDestination();
  virtual int32_t StepForage();
  virtual int32_t StepStartEating();
  virtual int32_t StepFinishEating();
  virtual int32_t StepBreed();
  virtual int32_t StepSeekFood();
  virtual int32_t StepChase();
  virtual int32_t StepStalk();
  virtual int32_t StepFlee();
  int32_t StepDie();
  virtual int32_t StepDying();
  int32_t StepCaught();
  int32_t StepHeldDown();
  int32_t EatFromStore();
  int32_t StepReachBall();
  // Hunger, then sleep: kAnimalStarted when it set off, else kAnimalNothing.
  virtual int32_t ActOnNeeds();
  virtual int32_t LookForFood();
  // n cells of the square spiral from the position, each examined; answers
  // how many of them held an object.
  int32_t SearchForFood(const MapCoords& at, int32_t n);
  void ExamineCell(const MapCoords& cell);
  // Whether the object is prey (it then becomes the food place).
  virtual bool IsPrey(Object* other);
  bool IsGoodFeedingCell(const MapCoords& cell);
  void Attack(Object* prey);
  void Pounce(Object* prey);
  // A point the distance out of the subject's way (beside its path when it
  // moves, straight away when it stands).
  virtual MapCoords FleePoint(Object* subject, float distance);
  // One step by the velocity when the way is open (true), else a slide
  // along the blocking cell edge (false).
  bool FreeStep();
  // How strongly the animal takes up a reaction kind (0: it ignores it).
  int CanReact(int32_t kind) override;
  int ReactsAtOnce(int32_t kind) override;
  void ReactAtOnce(GameThing* reaction, int32_t flag) override;
  virtual int32_t PredatorReactionPriority(Living* predator);
  int32_t BodyRemovalQuery() override { return mood; }
  // Merges with nearby flocks (forced), then wanders (31).
  virtual int32_t StepRejoin();
  virtual int IsLivestock() { return 0; }
  // False for a kind that never gets hungry, sleepy or ready to breed.
  virtual bool HasNeeds() { return true; }
  virtual int32_t GetFlockRank() { return 0; }
  virtual int CanTarget(GameThing* thing) { return thing != nullptr ? 1 : 0; }
  // Drops the target and food place, walks, and wanders (31).
  virtual void GiveUpHunt();
  // A free feeding cell for a hungry herd animal, or a bird's landing spot
  // (false: none).
  virtual bool FindGrazingSpot(MapCoords* /*out*/) { return false; }
  virtual bool FindLandingSpot(MapCoords* /*out*/) { return false; }
  // The answer of the chase animation selector (the stalk reads its stride).
  int32_t ChaseAnimation();
  // The current state's selector's animation (animalanimation.h).
  int32_t CurrentAnimation() override;
  // Whether a changed animation starts from its first frame (birds: never).
  virtual bool RestartsAnimation() { return true; }
  // The turn's refresh of the animation (its random choices may draw).
  void RefreshAnimationInTurn(bool restart);
  // ---- keeping the herd (animalherd.cpp) ----
  // The leader picks a new place for the herd once it has dwelt long enough
  // or strayed from the centre (kAnimalStarted), else nothing (0).
  int32_t LeadFlock();
  // Back within the spacing of the leader (kAnimalStarted when it set off;
  // 1 when it is where it should be).
  int32_t CatchUp();
  // The first free feeding cell within the flock radius of the centre, on
  // a spiral of (radius / 10)^2 cells from the position.
  bool FindFeedingCell(const MapCoords& from, float radius, MapCoords* out);
  virtual int CanFly() { return 0; }
  // The flock's centre at the animal (the predators place it otherwise).
  virtual void PlaceFlockCentre();
  virtual void StartFading(float /*seconds*/) {}
  virtual int UpdateFade() { return 0; }
  virtual float GetBankFactor() { return 0.0f; }
  virtual float GetTurnFactor() { return 0.0f; }
  virtual int32_t RateGround(const MapCoords& /*at*/) { return 100; }
  // A script lets the animal go: back to a flock and its rejoin step (alive)
  // or its death step.
  void ReturnToLife();
  // ---- moving (animalsteering.cpp) ----
  // Adds the increment, scaled by its larger part over the speed, within
  // what the speed leaves of the velocity; true when that is used up.
  bool AddWithinBudget(AnimalVelocity& v, int32_t ix, int32_t iz) const;
  // Keeping with the flock: towards the others, spaced from the nearest, at
  // its pace; true when the budget is used up.
  bool Herd(AnimalVelocity& v) const;
  // This turn's velocity: the pull of a target outside the band between
  // the distances (away inside it), herding, a random wander; the animal
  // turns towards it. Answers the velocity.
  AnimalVelocity Steer(const MapCoords* aim, int32_t inner, int32_t outer);
  // Turns towards a heading by at most what the turning circle allows, the
  // body rolling into the turn.
  void TurnTo(int32_t heading);
  // One walker step, climbing or sinking by at most the climb rate towards
  // the destination's height (a raised one: never below 2 above the ground).
  int32_t StepTowardsDestination();
  // False for a point inside either turning circle.
  bool CanReach(const MapCoords& p) const;
  // The turning circle's radius (world units); 0 for a kind that cannot turn.
  float TurningRadius() const;
  int32_t MaxTurnOf() const;

  // Merges the animal's flock with a nearby flock of its species within the
  // radius (flockmerge.cpp); forced, whatever the record says of merging.
  void MergeNearbyFlocks(const MapCoords& around, float radius, bool force = false);
  void PrintDebug();

  Town* town = nullptr;
  int16_t hunger = 0;
  int16_t sleepiness = 0;
  int16_t breeding = 0;
  int16_t groundRating = 0;
  // The turn the hunt began (saved from format 190; older files: turn 0).
  int32_t huntStart = 0;
  MapCoords foodPlace;
  GameThing* meal = nullptr;
  uint32_t spareWord = 0;
  int16_t sleepX = 0;
  int16_t sleepZ = 0;
  int16_t destinationX = 0;
  int16_t destinationZ = 0;
  uint8_t mood = 0;
  // The body's roll while it turns (saved as its 48 bytes).
  SmoothFloat bodyRoll;
  // Birds only: the object a bird has landed on and its place on it.
  Object* perch = nullptr;
  uint8_t perchPlace = 0;

 private:
  int32_t RunStateUpdate(int32_t state);
  // Drops a hunting target and the flock's target object once inactive.
  void DropInactiveTargets();
  void SetSleepPlaceToFlock();
  bool choosingInTurn_ = false;
};

// The animal a thing is, or null.
Animal* AsAnimal(GameThing* thing);
