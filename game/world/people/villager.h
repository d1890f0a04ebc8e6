// Villager: one person of the world. A living that belongs to a player
// through its town, lives in a home (or on its town's or the game's homeless
// list), eats, carries food and wood, ages, dies, and does what its state
// machine says: every state is a row of the villager state table
// (villagerstates.h), whose handlers this class supplies.
// Contract: main (game) thread only. GAME STATE: every chance draw is the
// synchronized generator's; the game's villager count is the game data
// record's; towns, homes and the homeless list are the people's record
// (people.h). What the villager needs of the players, the reactions and the
// statistics goes to their providers in the game's context.
#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "game/world/things/living.h"

class PileResource;
class Pot;
class Abode;
class GVillagerInfo;
class WorshipSite;
class GVillagerStateTableInfo;
class Town;

// Villager flags (Villager::villagerFlags).
inline constexpr uint16_t kVillagerChosenFor = 0x0001;
inline constexpr uint16_t kVillagerWorshipper = 0x0002;
inline constexpr uint16_t kVillagerInsideHome = 0x0004;
inline constexpr uint16_t kVillagerChild = 0x0008;
inline constexpr uint16_t kVillagerToWorshipSite = 0x0010;
inline constexpr uint16_t kVillagerPickedUp = 0x0020;
inline constexpr uint16_t kVillagerUncounted = 0x0040;
inline constexpr uint16_t kVillagerFootballer = 0x0080;
inline constexpr uint16_t kVillagerDisciple = 0x0200;
inline constexpr uint16_t kVillagerTemporaryRole = 0x0400;
inline constexpr uint16_t kVillagerTransition = 0x0800;
inline constexpr uint16_t kVillagerSecondTransition = 0x1000;
inline constexpr uint16_t kVillagerInsideMark = 0x2000;

// The states the villager's own rules name.
inline constexpr int32_t kVillagerStateNone = 0;
inline constexpr int32_t kVillagerStateMove = 1;
inline constexpr int32_t kVillagerStateStartDying = 13;
inline constexpr int32_t kVillagerStateFallDead = 14;
inline constexpr int32_t kVillagerStateDeadBody = 15;
inline constexpr int32_t kVillagerStateDrowning = 16;
inline constexpr int32_t kVillagerStateExpire = 18;
inline constexpr int32_t kVillagerStateFinishAnimation = 23;
inline constexpr int32_t kVillagerStateInHand = 24;
inline constexpr int32_t kVillagerStateGoToDeliver = 31;
inline constexpr int32_t kVillagerStateRest = 36;
inline constexpr int32_t kVillagerStateStartSupplyWorship = 42;
inline constexpr int32_t kVillagerStateFetchWorshipFood = 43;
inline constexpr int32_t kVillagerStateCarryWorshipFood = 44;
inline constexpr int32_t kVillagerStateReachWorshipFood = 45;
inline constexpr int32_t kVillagerStateDeliverWorshipFood = 46;
inline constexpr int32_t kVillagerStateWait = 57;
inline constexpr int32_t kVillagerStateNewborn = 85;
inline constexpr int32_t kVillagerStateGoToCollectFood = 33;
inline constexpr int32_t kVillagerStateCollectFood = 34;
inline constexpr int32_t kVillagerStateAtHome = 38;
inline constexpr int32_t kVillagerStateMealFromHands = 117;
inline constexpr int32_t kVillagerStateMealAtHome = 118;
inline constexpr int32_t kVillagerStateBreed = 122;
inline constexpr int32_t kVillagerStateLabour = 110;
inline constexpr int32_t kVillagerStateDeliverToWorkshop = 210;
inline constexpr int32_t kVillagerStateFetchWoodForWorkshop = 211;
inline constexpr int32_t kVillagerStateAfterPoisonedMeal = 212;
inline constexpr int32_t kVillagerStateLookForTown = 130;
inline constexpr int32_t kVillagerStateGoRest = 131;
inline constexpr int32_t kVillagerStateIdle = 163;
inline constexpr int32_t kVillagerStateIdle2 = 164;
// A script's dancer, a dancer at an artifact, one gathered there dancing on.
inline constexpr int32_t kVillagerStateScriptGroup = 5;
inline constexpr int32_t kVillagerStateGoToGroupPlace = 230;
inline constexpr int32_t kVillagerStateGatherForDance = 253;
inline constexpr int32_t kVillagerStateLeaveWorship = 163;
inline constexpr int32_t kVillagerStateGoToWorship = 58;
inline constexpr int32_t kVillagerStateArriveAtWorship = 59;
inline constexpr int32_t kVillagerStateWorship = 60;
inline constexpr int32_t kVillagerStateWorshipBreak2 = 63;
inline constexpr int32_t kVillagerStateAfterWorshipMeal = 65;
inline constexpr int32_t kVillagerStateWaitAtWorship = 213;
inline constexpr int32_t kVillagerStateMealAtWorship = 241;
inline constexpr int32_t kVillagerStateGoHome = 248;
inline constexpr int32_t kVillagerStateLimp = 239;
inline constexpr int32_t kVillagerStateGoToAlarm = 242;
inline constexpr int32_t kVillagerStateStroll = 246;
// A state byte of 255 names no state (its animation is 385).
inline constexpr int32_t kVillagerStateCount = 255;
// The reaction states.
inline constexpr int32_t kStateLookAtThing = 6;
inline constexpr int32_t kStateWatchThing = 7;
inline constexpr int32_t kStateFollowThing = 8;
inline constexpr int32_t kStateStartCreeping = 9;
inline constexpr int32_t kStateKeepWatching = 30;
inline constexpr int32_t kStateCreepPause = 132;
inline constexpr int32_t kStateCreepCloser = 133;
inline constexpr int32_t kStateBeginHold = 134;
inline constexpr int32_t kStateReactionHold1 = 135;
inline constexpr int32_t kStateWalkToCrowd = 140;
inline constexpr int32_t kStateTurnToCrowd = 141;
inline constexpr int32_t kStateWatchCrowd = 142;
inline constexpr int32_t kStateGoToRingside = 143;
inline constexpr int32_t kStateWatchFight = 144;
inline constexpr int32_t kStateVisitMagicTree = 149;
inline constexpr int32_t kStateNextMagicTree = 150;
inline constexpr int32_t kStateFaceMagicTree = 151;
inline constexpr int32_t kStateAdmireMagicTree = 152;
inline constexpr int32_t kStateFaceThing = 158;
inline constexpr int32_t kStateWatchFlying = 161;
inline constexpr int32_t kStateTrackFlying = 162;
inline constexpr int32_t kStateShelter = 168;
inline constexpr int32_t kStateFainted = 194;
inline constexpr int32_t kStateConfused = 195;
inline constexpr int32_t kStateConfusedWander = 196;
inline constexpr int32_t kStateGoToTeleport = 201;
inline constexpr int32_t kStateEnterTeleport = 202;
inline constexpr int32_t kStateJoinGroup = 203;
inline constexpr int32_t kStateMourn = 205;
inline constexpr int32_t kStateApproachBody = 206;
inline constexpr int32_t kStateFaceBody = 207;
inline constexpr int32_t kStatePayRespects = 208;
inline constexpr int32_t kStateJoinCrowd = 214;
inline constexpr int32_t kStateFightFireReaction = 215;
inline constexpr int32_t kStateFleeFire = 219;
inline constexpr int32_t kStateWalkRoundFire = 220;
inline constexpr int32_t kStateAnswerBreeder = 227;
inline constexpr int32_t kStateWatchPredator = 231;
inline constexpr int32_t kStateWatchHeldVillager = 235;
inline constexpr int32_t kStateHide = 236;
inline constexpr int32_t kStateLeaveShelter = 237;
inline constexpr int32_t kStateHurryToTeleport = 251;
// The states of the creature's reaction.
inline constexpr int32_t kStateApproachCreature = 146;
inline constexpr int32_t kStatePauseBeforeCreature = 147;
inline constexpr int32_t kStateCreepToCreature = 148;
inline constexpr int32_t kStateGoBeforeCreature = 155;
inline constexpr int32_t kStateFaceCreature = 156;
inline constexpr int32_t kStateHonourCreature = 157;
inline constexpr int32_t kStateFleeCreature = 159;
inline constexpr int32_t kStateTurnToCreature = 160;
inline constexpr int32_t kStateWalkNearCreature = 167;
// The answer of the common operations while their walk is still under way
// (not state 36).
inline constexpr int32_t kWalkUnderWay = 36;
inline constexpr int32_t kVillagerNoStateAnimation = 385;
// The answer of a walk still under way (not a state).
inline constexpr int32_t kVillagerWalking = 36;

// Death causes (the first byte of state word 3 while dying).
inline constexpr int32_t kDeathNoLifeRehomed = 0;
inline constexpr int32_t kDeathStarved = 1;
inline constexpr int32_t kDeathKilled = 2;
inline constexpr int32_t kDeathExpired = 3;
inline constexpr int32_t kDeathWorshipDrain = 4;
inline constexpr int32_t kDeathThrown = 5;
inline constexpr int32_t kDeathDrowned = 6;
inline constexpr int32_t kDeathSacrificed = 7;
inline constexpr int32_t kDeathDrained = 8;
inline constexpr int32_t kDeathOther = 9;
inline constexpr int32_t kDeathCauses = 10;

// The villager kinds: 7 x tribe + job for the nine tribes, then kinds of no
// tribe; 84 names none.
inline constexpr int32_t kVillagerJobs = 7;
inline constexpr int32_t kVillagerKindNone = 84;

class BuildingSite;

// A thing near a villager and how much it draws the villager (0..1).
struct NearbyThing {
  Object* thing;
  float weight;
};

class Villager : public Living {
 public:
  // The save-game factory's form (cleared; the record fills it).
  Villager();
  // A new villager at a position of a kind and age (years). Bit 0 of the
  // creation flag asks for the plain look.
  Villager(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag);
  ~Villager() override;
  // The factory: the special-villager draw first (2 in 10), then a plain
  // villager; null when the game heap is exhausted.
  static Villager* Create(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag);
  // The special villager made in place of a plain one (null: none).
  static Villager* CreateSpecial(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag);

  GVillagerInfo* Kind();
  // The row of a state (null for 255 and beyond).
  static GVillagerStateTableInfo* StateInfo(int32_t asked);

  // ---- the thing's answers ----
  const char* GetDebugName() override { return "Villager:"; }
  int32_t GetSaveType() override { return kSaveType; }
  static constexpr int32_t kSaveType = 6;
  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override;
  int IsActive() override;
  Town* GetTown() override { return town; }
  int AddResource(int32_t kind, float amount) override;
  int IsAvailable() override;
  void InitDisplay(const MapCoords& at) override;
  int CanBeThrown() override { return CanBeLifted(); }
  // Drawn with its kind's body mesh.
  int32_t GetMeshIndex() override;
  int IsVillager() override { return 1; }
  int Kill() override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void SetLife(float value) override;
  void SetAge(uint32_t years) override;
  int32_t DeadBodyTime() override;
  Graveyard* GetGraveyard() override;
  Object* Land(PhysicsObject* record, int insert) override;
  int IsChild() const { return (villagerFlags & kVillagerChild) != 0 ? 1 : 0; }
  // The short answers other kinds' rules ask of a villager: a child exactly
  // as IsChild says; the kind's sex (0 male, 1 female); the kind's mesh pair
  // (0 the other mesh, 1 the one shown); and free to be dealt with while
  // neither indoors (its own mark) nor marked on the map. The thing the two
  // "for" forms are given is not read.
  int CountsAsChild() const { return IsChild() == 1 ? 1 : 0; }
  int IsMale();
  int IsFemale();
  int32_t GetMeshIndexAt(int32_t i);
  int IsUnmarked() const;
  int IsUnmarkedFor(GameThing* /*thing*/) const { return IsUnmarked(); }
  int IsNotInGroupFor(GameThing* /*thing*/) { return IsInGroup() ? 0 : 1; }
  // Two words of a state's row of the state table (own block offsets 24
  // and 28); the state must be 0..254.
  static int32_t GetStateTableValue1(int32_t state);
  static int32_t GetStateTableValue2(int32_t state);
  // Active, outdoors, noticed and not hiding (236).
  int CanBeLifted();
  int CanBePickedUp(HandThrowRecord* hand) override { return CanBeLifted() != 0 ? Living::CanBePickedUp(hand) : 0; }
  // A child 5, an adult 4.
  int32_t PickUpKind() { return IsChild() != 0 ? 5 : 4; }
  // The hand took it: marked, a pair partner let go, the reaction to a
  // villager in the hand posted (held, 24, follows through SetInHand).
  int PickedUp(GPlayer* holder) override;
  // The hand's drop on a thing (which things take it is the living's
  // answer: a worship totem): the villager is sacrificed there.
  int32_t ApplyTo(GInterfaceStatus* status, Object* thing, const uint8_t* record) override;
  // Sacrificed on a worship totem by the god whose hand holds it: the site's
  // two totals grow by its worth (a child's by a quarter more), its god's
  // creature sees the deed, it dies of the sacrifice and goes. 3 when taken;
  // 23 (put down there) when the site is not active or the villager is
  // protected; 0 for a thing that is no worship totem.
  int OnWorshipTotem(Object* totem);

  // ---- the state machine (villagerstates.cpp) ----
  int32_t GetEffectiveState();
  bool IsDominantState(int32_t asked);
  bool GetOwnDrainFlag();
  int32_t SetState(int32_t wanted) override;
  int32_t SetStates(int32_t main, int32_t overlay);
  int32_t SetMovingState(int32_t movementKind, int32_t wanted) override;
  bool RequestState(int32_t asked);
  bool RequestStates(int32_t main, int32_t overlay);
  bool StatesAccept(int32_t asked);
  int AcceptsState(int32_t asked) override { return StatesAccept(asked) ? 1 : 0; }
  void SetStateByte(int32_t layer, uint8_t asked) override;
  void RememberState(int32_t comeBackTo) override;
  void EnterReturnState();
  // A walk that keeps its arrival state under it (the walk to a tree, near
  // the creature, after the ball, the limp) enters that arrival at its end.
  // One entered again on its own (back from a throw, or at the end of a walk
  // round a fire) has none: it goes on in `otherwise`, never in state 0,
  // which no update leaves.
  int32_t EnterArrival(int32_t otherwise);
  void EndReaction() override;
  int32_t PeekTransition(int32_t asked);
  int32_t TakeTransition(int32_t asked);
  void FinishState();
  int32_t GetAnimation();
  int32_t CurrentAnimation() override { return GetAnimation(); }
  // The display's question: a choice that would draw keeps what is shown.
  int32_t DisplayedAnimation() override;
  int32_t ProcessStates();
  int32_t LivingTurn() override { return ProcessStates(); }
  int32_t RunStateUpdate();
  int StatesShareHandler(int32_t asked) override;
  bool SameCanEnter(int32_t a, int32_t b);
  void UpdateMoveSpeed();
  void ScaleSpeed(int32_t base, bool personal);
  void RecordActivity(int32_t asked, bool entering);
  // Whether the town's alarm reaches the villager (its effective state's
  // town check answers yes).
  bool AnswersAlarm();
  // The two state layers' data, in the save record.
  int ArchiveStateData(int32_t layer, GameArchive& ar);

  // ---- life (villager.cpp) ----
  int32_t UpdateLife();
  void Die(int32_t cause, GameThing* killer, float amount, bool dropLoad);
  // Killed by an effect (a stomp, a miracle, a thrown thing): the villager
  // dies in place with the kill's cause and leaves a body, credited to the
  // killer's player.
  int Die(GPlayer* killer, float lifeBefore) override;
  int32_t HungerStep();

  // ---- food (villagerfood.cpp) ----
  // 1 - f^3 of the food level f (at most 1).
  float GetHungerUrge();
  // 0 while the life is full, 1 at and below the kind's rest threshold.
  float GetTiredness();
  // A meal at the present hunger, less while the town wants food; whole units.
  int32_t GetFoodNeeded();
  // Looks for food: eats what it carries when that is a meal, goes home
  // when the home holds enough, fetches it from the store; 1 when it set
  // about it, 0 when there is nothing to look for.
  int32_t SeekFood();
  int32_t SeekFoodIfHungry();
  // Eats up to a meal of what it carries; answers the food level.
  float Eat();
  // Up to n of the home's food into the hands; the amount taken.
  int32_t TakeFoodFromHome(int32_t n);
  // The villager's claim on its town's attention (0..1): hunger and
  // tiredness past the kind's threshold; a child at least 0.11.
  float GetNeediness();
  bool IsPoisoned() const { return (livingFlags & kLivingPoisoned) != 0; }

  // ---- home life (villagerhome.cpp) ----
  // Home and in (37), or, without a home, a rest spot near the town (238)
  // or a town to look for (130).
  int32_t GoHome();
  int32_t GoHomeOrRest(int32_t arrival, int32_t rest);
  // The point a villager goes in by: just outside the home on its side;
  // and whether it stands there.
  MapCoords HomeDoorPoint();
  bool AtHomeDoor();
  // A walkable point (the given one or two more tries 3 to 8 away) with
  // nobody resting in the open within 5 units; false after three tries.
  bool FindRestSpot(MapCoords* point);
  // The needs check at home (pregnancy, then hunger and rest past 0.9 of
  // the kind's levels); true when it started something.
  bool NeedsCheckAtHome();
  // Food or rest, whichever need stands further past t; true when started.
  bool TendNeeds(float t);
  // The town's desires choose a task at the villager's neediness.
  int32_t AskTownDesires();
  bool SeeToNeeds();
  bool MoveIntoFreeHome();
  // Leaves its home and the homeless list for the abode of its town.
  void MoveIntoHome(Abode* abode);
  // A rest step: life up by scale x the kind's gain; true while resting goes on.
  bool RestStep(float stepScale);
  // Dies of old age (cause 9) past the kind's old age by chance; always
  // past its oldest age. True when it died.
  bool CheckOldAgeDeath();
  bool IsOfBreedingAge();
  // Once a stay at home: the old-age test, then a partner at home.
  bool TryToBreed();
  // The turns a pair's breeding lasts for this villager.
  int32_t BreedingPauseWith(Villager* partner);
  void LeaveHome();
  void BecomeHomeless();
  void WalkOutAndResume(const MapCoords& point, int32_t resume);
  // The kind of the same job in a tribe (unless the kind keeps its own).
  void ChangeKind(int32_t tribe, bool show);
  // The parts of other subsystems home life calls.
  int32_t GoBuildAt(MultiMapFixed* building);
  // Both face each other and enter the state when their gap is within the
  // distance (world units), else both walk to the point between them and
  // enter it there; 1 when both set about it.
  int32_t StartPairAction(Villager* partner, int32_t state, float distance = 0.562f);
  void ConceiveIfAble(Villager* father);
  void Conceive(Villager* father);

  // ---- children (villagerchild.cpp) ----
  // A newborn: home when hungry, its town's task, the creche, else with
  // its mother (114). 1.
  int32_t StartChildhood();
  // At home: a mother no longer valid is forgotten.
  void ChildhoodStep();
  // Active, of the child's tribe, female and not busy.
  bool IsMotherValid();
  // The mother left: the child rests (131) when free, and forgets her; 1
  // when she was its mother.
  int32_t OnMotherGone(Villager* gone);
  // A hungry child (any adult) goes home; true when it did.
  bool ChildGoesHomeWhenHungry();
  int32_t GoToCreche();
  // The creche's next play spot (its child position while the creche has
  // no play points); keeps the play step.
  MapCoords NextPlaySpot(Abode* creche);
  // A villager without a fit home looks for one in its town (or for a
  // town); 0 for a child or one well housed.
  int32_t FindHome();

  // ---- the housewife, conception and birth (villagerhousewife.cpp) ----
  // The food the home's inhabitants eat at a meal, and whether it holds that.
  int32_t HomeFoodNeed();
  bool HomeHasFoodForAll();
  // Expecting nothing, of breeding age with a home, in a town that wants
  // children, and a child's place of the home still free.
  bool CanConceive();
  // The baby: in the mother's home, else her town, else the game's homeless.
  Villager* GiveBirth();
  void GrowStep(uint32_t age);
  void GrowUp();
  void SetScaleForAge(uint32_t age);
  // Counts the hunger clock's elapsed turns off the pregnancy and starts
  // labour at 0 (true when it did). The home check asks without counting:
  // the life step counts the same elapsed turns when the hunger clock moves
  // on, so a turn is never taken off twice.
  bool PregnancyStep(bool count = true);
  bool IsExpecting() const { return pregnancyTimer != 0; }
  bool IsHungry();
  bool IsFitForWork();
  bool IsFreeForJobs();
  bool IsBusyWithWorship();
  bool IsFreeWorker(bool allowDisciple);

  // The meals and the workshop's wood (villagerfood.cpp).
  int32_t MealFromHands();
  int32_t MealAtHome();
  int32_t AfterPoisonedMeal();
  int32_t FetchWoodForWorkshop();
  int32_t DeliverToWorkshop();
  // The housewife's, labour's and birth's states (villagerhousewife.cpp).
  int32_t KeepHouse();
  int32_t GoForFood();
  int32_t TakeFoodFromStore();
  int32_t CarryFoodHome();
  int32_t StoreFood();
  int32_t CheckLarder();
  int32_t StartCooking();
  int32_t Cook();
  int32_t WaitAtHome();
  int32_t WaitForFood();
  int32_t Labour();
  int32_t GiveBirthStep();
  int32_t AfterBirth();
  // The children's states (villagerchild.cpp).
  int32_t ChildAtCreche();
  int32_t ChildWithMother();
  int32_t ChildMotherLost();
  // Home life's states (villagerhome.cpp).
  int32_t ArriveHome();
  int32_t DecideAtHome();
  int32_t StartRest();
  int32_t RestAtHome();
  int32_t RestInOpen();
  int32_t ReturnHome();
  int32_t Breed();
  int32_t Breeding();
  int32_t AfterBreeding();
  int32_t Homeless();
  int32_t ResumeRemembered();
  int32_t GrownUpStep();
  int32_t GoToGroupPlace();
  int32_t GatherForDance();
  int32_t UpdateGoHome() { return GoHome(); }

  // ---- the common operations (villagercommon.cpp) ----
  // Game state, the simulation thread. A store is the town's active storage
  // pit, else the villager's home; null when neither exists.
  Abode* GetStore();
  // Active and built: a store villagers may take from and give to.
  static bool IsUsableStore(Abode* abode);
  // Where a load of the kind (0 food, 1 wood) goes: a usable store's door;
  // the villager's own place without a town; else the usable pit's door,
  // else the town's pile of the kind near the villager.
  MapCoords GetStorePoint(int32_t kind);
  // Up to n of the kind out of the abode into the hands; the amount taken.
  int32_t TakeFromAbode(Abode* abode, int32_t kind, int32_t n);
  // Walks to the abode's point for the kind (kWalkUnderWay while walking),
  // there TakeFromAbode: 0 when nothing came, kWalkUnderWay when less than
  // n, 1 when n.
  int32_t TakeFromStoreAt(Abode* abode, int32_t kind, int32_t n);
  // Walks to the building's point (kWalkUnderWay, *n = 0, while walking);
  // there it takes up to *n of the kind out of the hands; *n = the amount
  // accepted; 1, or 0 when it took nothing. A worship site keeps food only.
  int32_t GiveToAbode(MultiMapFixed* abode, int32_t kind, int32_t* n);
  // Takes up to n of the kind from the usable store, else from the town's
  // pile; then arrivalState (0: none) or failState. n = 0 or nothing
  // found: failState and 1.
  int32_t FetchResource(int32_t kind, int32_t n, int32_t arrivalState, int32_t failState);
  // The town's pile of the kind (made when it has none) and its point
  // nearest the villager; null without a town.
  Pot* TownPile(int32_t kind, MapCoords* point);
  // How near a villager must stand to a pile to use it.
  static constexpr float kPileReachDistance = 1.5f;
  // The food the villager still wants in its hands, at least 0.
  int32_t GetFoodWanted();
  // A point 1.5 to 3 from the home's door, outwards; the villager's own
  // place without a home.
  MapCoords GetDoorPoint();
  // Stroll points near the home and in the town; false when there is none.
  bool GetHomeStrollPoint(MapCoords* out);
  bool GetTownStrollPoint(MapCoords* out);
  // Faces the thing (state 233) when within 5 of its edge, else walks to
  // 5 beyond its edge on the villager's side first.
  int32_t GoToThing(Object* thing);
  // Walks to a place around the town centre to wait for work (221); 0
  // without a town.
  int32_t GoToWorkGathering();
  // A villager inside its home walks out to its door point (163).
  int32_t LeaveHomeToDoor();
  // Within radius of `near`: stays (faces facePoint when given) and
  // strolls (246), else walks to the chooser's point in the present state.
  int32_t MoveNear(bool (Villager::*chooser)(MapCoords*), const MapCoords& near, float radius,
                   const MapCoords* facePoint);
  // States 57 and `overlay` for `turns` turns; 1 when they were entered.
  int32_t PlayOverlayFor(int32_t turns, int32_t overlay);
  // A homeless villager moves into a free home, else it sees to its needs;
  // 1 when it did either.
  int SeekHome();
  // The disciple's work of its role; 1 when there was some.
  int DoDiscipleWork();
  // Taken into the creature's group: walks to its place (204); 1, else 0.
  int32_t JoinCreatureGroup(Object* creature);

  // ---- the tasks the town's desires offer (1: the villager took it; the
  // food and wood jobs are the farmers' and woodcutters') ----
  // Playtime's task: none (answers 0); the pastimes are Relaxation's.
  int32_t PlaytimeTask();
  int32_t BuildAbodes();
  int32_t BuildCivic();
  int32_t BuildNearest();
  int32_t RepairTown();
  int32_t SupplyWorkshop();
  int32_t IsAcceptedByTown();
  int32_t GoHomeToRest();

  // ---- carrying ----
  void AddFood(int32_t n);
  void AddWood(int32_t n, int32_t woodKind);
  int32_t TakeFood(int32_t n);
  int32_t TakeWood(int32_t n);
  int32_t TakeResource(int32_t kind, int32_t n);
  int32_t FoodCapacityLeft();
  int32_t WoodCapacityLeft();
  int32_t GetMainLoad(int32_t* kind);
  int TakeLoadHome();
  void UpdateCarryLook();
  void DropCarriedLoad();

  // ---- home, town and the homeless ----
  Abode* GetHome() { return home; }
  void SetHome(Abode* newHome);
  void SetTown(Town* newTown) { town = newTown; }
  void ChangeTown(Abode* abode);
  void AddToHomeless();
  void UnlinkFromGameHomeless();
  bool IsHomeless();
  void LeaveCommunity();
  void FreeMothersChildren();
  void MarkInsideHome();
  void MarkOutsideHome();
  void OnLanded();
  void LandAfterThrow();
  void LandInWater();

  // ---- names and set-up text ----
  // "TRIBE_JOB" of the kind (empty for a kind outside the table).
  std::string GetTypeName();
  // 1 when it wrote (once a writing pass): CREATE_SPECIAL_TOWN_VILLAGER for a
  // kind of no tribe, CREATE_TOWN_VILLAGER without a home or with an origin,
  // else CREATE_VILLAGER_POS (the position first, then the home's door, as
  // the reader takes them).
  int WriteSetupLine(std::string* out, const MapCoords* origin) override;
  void PrintDebug();

  // ---- the state handlers (villagerstates.cpp, villagerlife.cpp) ----
  // Each Update runs once a turn for the main state.
  int32_t UpdateNone() { return 0; }
  int32_t UpdateWalk();
  int32_t UpdateFollowRoute();
  int32_t UpdateWalkOnObject();
  int32_t UpdateScriptWait();
  // The scripts' own states: standing still (198), wandering round the
  // script position within the script float's radius, waiting between the
  // pair's two values of turns (199), and playing the pair's first value's
  // animation as many times as its second says, then waiting (200 -> 4).
  int32_t UpdateScriptStand();
  int32_t UpdateScriptWander();
  int32_t UpdateScriptPlayAnimation();
  // State 200's animation: the pair's first value.
  int32_t GetScriptAnimation();
  // A script's "finished" test: not while finishing an animation (23) or
  // while plays are left in 200.
  bool IsScriptDone();
  int32_t UpdateScriptGroup();
  int32_t UpdateReactionLook() { return ReactionFace(); }
  int32_t UpdateReactionFollow() { return ReactionStepTowards(); }
  int32_t UpdateInFlight() { return 1; }
  int32_t UpdateBecomeDisciple();
  int32_t StartDying();
  int32_t FallDead();
  int32_t BecomeBody();
  int32_t Drown();
  int32_t UpdateCaught() { return 1; }
  int32_t Expire();
  int32_t UpdateGoToFood() { return GoToObjectPoint(); }
  int32_t UpdateGoToWood() { return GoToObjectPoint2(); }
  int32_t UpdateFinishAnimation();
  int32_t HeldInHand();
  int32_t UpdateApproach() { return TargetStep(); }
  int32_t UpdateFollowFlock();
  int32_t UpdateFollowPath();
  int32_t UpdateWander() { return UpdateWalk(); }
  int32_t GoToDeliver();
  int32_t Deliver();
  int32_t GoToCollectFood();
  int32_t CollectFood();
  int32_t StoreFoodAtHome();
  int32_t UpdateWait();
  int32_t NewbornWait();
  int32_t Hold() { return 1; }
  int32_t StartPause();
  int32_t PauseThenRest();
  int32_t LookForTown();
  int32_t Decide() override;
  int32_t Wander();
  int32_t WaitForWork();
  int32_t FaceTarget();
  int32_t Limp();
  int32_t LookAtPoint();
  // The reaction code's flight from a point: the villager walks away from
  // it, joining the reaction, and on arrival (240) turns back to face it.
  void FleeFromReactionPoint(GameThing* reaction, const MapCoords& point);
  int32_t GoToAlarm();
  int32_t AtAlarm();
  int32_t LoopAnimation();
  int32_t StrollNearHome();
  int32_t Stroll();
  int32_t StrollInTown();
  // Supplying the worship site with food (42 to 46).
  int32_t StartSupplyWorship();
  int32_t FetchWorshipFood();
  int32_t CarryWorshipFood();
  int32_t ReachWorshipFood();
  int32_t DeliverWorshipFood();
  // Trading, breeding and settling (villagertrade.cpp). A trader's partner
  // town is its state thing 4 and the traded kind (0 food, 1 wood) word 3;
  // DecideTrade (0 without a partner) enters the leg ChooseTradeLeg picks:
  // loading at home (223) or unloading at the partner (224).
  int32_t DecideTrade();
  int32_t ChooseTradeLeg(int32_t kind);
  Town* TradePartner() const;
  // The walk to the partner's work gathering point (1 when it started).
  int32_t GoToPartnerGathering(Town* partner);
  int32_t TradeLoad();
  int32_t TradeUnload();
  // A breeder walks to a point beside a house of its town (0 without a town
  // or with too many people for its places) and waits there (225).
  int32_t StartBreeding();
  int32_t BreedWait();
  int32_t BreederCanEnter(int32_t effective, int32_t wanted);
  int32_t BreederAccepts(int32_t wanted);
  // The nearest villager of the other sex in nine cells round it: the two
  // court (122); without one it decides again.
  int32_t SeekPartner();
  // A missionary moves into the nearest building of any town (234).
  int32_t SettleInTown();
  // The rows whose behaviour belongs to a part of the game not built yet:
  // the villager decides again (163).
  int32_t NotBuiltUpdate();

  // ---- worship (villagerworship.cpp) ----
  WorshipSite* GetWorshipSite();
  // Sends the villager to its town's worship site; 1 when it set out.
  int32_t StartWorship(bool replacing);
  int32_t TryWorship();
  int32_t GoToWorship();
  int32_t ArriveAtWorship();
  int32_t JoinWorshipGroup();
  int32_t GoToWaitingPlace();
  void ListAsWorshipper();
  int32_t LeaveWorship();
  int32_t Worship();
  // 35 when the worship step ended (called off, dead, gone to eat), else 1.
  int32_t WorshipTick();
  int32_t WaitAtWorship();
  int32_t EnterWorshipSite();
  int32_t WorshipBreak();
  int32_t RejoinWorship();
  int32_t AfterWorshipMeal();
  int32_t EatAtWorship();

  // ---- the food jobs and the farmers (villagerfarmer.cpp) ----
  // The thing the job works on (the field, the fish farm, the felled tree).
  GameThing*& StateTarget() { return stateThing[3]; }
  // The town's best field (null: the town's best for the villager); 1 when
  // the villager set out to it.
  int32_t TakeUpFarming(GameThing* field);
  int32_t GoFarming(GameThing* field, int32_t asked);
  // The town's food desire: a delivery or the best food job; 1 when one was
  // started.
  int32_t ActOnFoodDesire();
  int32_t FarmerGoToSpot();
  int32_t FarmerSow();
  int32_t FarmerHarvest();
  // ---- the fishermen (villagerfisherman.cpp) ----
  int32_t TakeUpFishing();
  int32_t GoFishing(GameThing* farm);
  int32_t GoToWater();
  int32_t Fish();
  // ---- the woodcutters (villagerwoodcutter.cpp) ----
  int32_t ActOnWoodDesire();
  // 0 nothing, 1 the store, 2 the abode that holds the wood, 3 the tree
  // source; builder mode weighs the store by whether it can fill the hands.
  int32_t ChooseWoodSource(bool builderMode, Abode** abode, GameThing** source);
  int32_t GoToTree(GameThing* treeOrForest, int32_t arrival);
  // 0 no tree, 10 within reach of the nearest's felling place, else 1.
  int32_t FindNearestTree(Object** tree);
  int32_t AfterWood();
  int32_t WalkToTree();
  int32_t FindWoodWork() { return ActOnWoodDesire(); }
  int32_t AtTree();
  int32_t FellTree();
  int32_t DoneFelling();
  int32_t TakeWoodFromAbode();
  int32_t LookForTree();
  int32_t IdleAtOnce();
  int32_t NothingToDo() { return 1; }
  // ---- work at a given target (villagerworkat.cpp) ----
  // Moves into the abode when it has a free place for the villager's age,
  // else looks for a home in the abode's town; 1 when it moved in.
  int32_t TryJoinAbode(GameThing* thing);
  // The town's best home, else (while the town takes villagers) its centre
  // or newest building; 1 when it moved in.
  int32_t FindHomeInTown(Town* inTown);
  Abode* FindBestHomeIn(Town* inTown);
  // The role asked for (the temporary role flag set), then idle.
  void SetRoleAndIdle(int32_t role);
  // The things of the nine cells round a position weighed by their gap and
  // their kind's attraction, into the list (highest first); 1 when any was
  // added.
  int32_t CollectNearby(std::vector<NearbyThing>* list, const MapCoords& at);
  static float AttractionOf(Object* thing);
  int32_t FindHomeNearby();
  int32_t TargetBuilding();
  int32_t TargetAbode();
  int32_t TargetField();
  int32_t TargetFishFarm();
  int32_t TargetTree();
  int32_t TargetVillager();
  int32_t NoWork() { return 0; }

  // ---- the builders (villagerbuilder.cpp) ----
  // The town's best site for the villager, then GoBuild; 1 on success.
  int32_t TakeUpBuilding();
  // Needs a town and the site's building standing unfinished.
  int32_t GoBuild(BuildingSite* site);
  // Wood from the store, an abode or a tree first, or straight to a spot.
  int32_t StartBuilding(BuildingSite* site);
  int32_t FetchWoodForSite(BuildingSite* site);
  // A build spot of the site (its ring index in s3) and the walk there
  // (arrival 40); the current site when none is given.
  int32_t GoToBuildSpot(BuildingSite* site);
  int32_t GoToBuildSpot();
  // The site the villager works for, when the town still builds it.
  BuildingSite* CurrentSite();
  // Off the site's builders (when it lists him) and no site named.
  void LeaveBuildingSite();
  int32_t BuilderAtWoodSource();
  int32_t BuilderAtSpot();
  int32_t Build();
  int32_t BuilderReturn();
  int32_t BuilderResume();
  int32_t BuilderSteppedBack();
  // ---- the shepherds (villagershepherd.cpp) ----
  int32_t TakeChargeOfFlock(GameThing* flock);
  Living* NearestFlockMember(float within);
  int32_t TakeFlock();
  int32_t GoToFlock();
  int32_t JoinFlock();
  int32_t WatchFlock();
  int32_t LeadFlockToPasture();
  int32_t ShepherdWait();
  int32_t BringFlockHome();
  int32_t EndShepherding();
  int32_t ChooseAnimal();
  int32_t DriveAnimal();
  int32_t SlaughterAnimal();

  // ---- the firemen (villagerfireman.cpp) ----
  // Fights the nearest strongly burning fire of the fire's group: walks
  // round the fires to a place to stand (216); 1 when it set out.
  int32_t FightFire(GameThing* spreading);
  // Enters 220 and walks to the point round the burning things, then the
  // arrival state; 0 when 220 was refused.
  int32_t WalkAvoidingFire(const MapCoords& to, int32_t arrival);
  // The fire's calls: a villager set alight or threatened flees (219); a
  // fire gone out or a group ended stops its firemen.
  void CatchFire(GameThing* threat) override;
  void StopFightingFire(GameThing* which) override;
  int IsFightingFire() override;
  int32_t GetFireState() override;
  int32_t Douse();
  int32_t WalkRoundFire();
  int32_t FleeFireStep();
  // A villager removed leaves the fire group it is listed with.
  void LeaveFireGroup();
  int32_t FleeCanEnter(int32_t effective, int32_t wanted);
  int32_t FleeAccepts(int32_t wanted);

  // ---- the football players (villagerfootball.cpp) ----
  // The pitch asks each player once a turn: a role state (73, 74, 75) that
  // was asked for a new choice chooses from its table; 1 when it chose.
  int32_t ChooseFootballBehaviour();
  int32_t PlayFootball();
  int32_t FootballWalk();
  int32_t WaitForMatch();
  int32_t FetchBall();
  int32_t FacePitch();
  int32_t PrepareKickoff();
  int32_t Kickoff();
  int32_t WaitKickoff();
  int32_t WatchFootball();
  int32_t GatherForFootball();
  int32_t ChaseBall();

  // CanEnter handlers (effective state before the change, wanted state).
  int32_t AlwaysEnter(int32_t, int32_t) { return 1; }
  int32_t BuildingSiteCanEnter(int32_t effective, int32_t wanted);
  int32_t FireCanEnter(int32_t effective, int32_t wanted);
  int32_t ScriptCanEnterCell(int32_t effective, int32_t wanted);
  int32_t FieldCanEnter(int32_t effective, int32_t wanted);
  int32_t FishFarmCanEnter(int32_t effective, int32_t wanted);
  int32_t DrowningCanEnter(int32_t effective, int32_t wanted);
  int32_t SaveRoleForHand(int32_t effective, int32_t wanted);
  int32_t WanderCanEnterCell(int32_t effective, int32_t wanted);
  int32_t FaceGatheringPoint(int32_t effective, int32_t wanted);
  int32_t StrollCanEnter(int32_t effective, int32_t wanted);
  int32_t OwnCanEnter(int32_t effective, int32_t wanted);
  // Accepts handlers (wanted state): 1 lets the state go.
  int32_t OnInterrupt(int32_t wanted);
  int32_t HomeAccepts(int32_t wanted);
  int32_t FootballAccepts(int32_t wanted);
  int32_t HerdAccepts(int32_t wanted);
  int32_t BuildingSiteAccepts(int32_t wanted);
  int32_t ReportWorshipSupply(int32_t wanted);
  int32_t WoodcutterAccepts(int32_t wanted);
  int32_t AcceptsPairChange(int32_t wanted);
  int32_t FireAccepts(int32_t wanted);
  int32_t MoveAccepts(int32_t wanted);
  int32_t ScriptAcceptsCell(int32_t wanted);
  int32_t FieldAccepts(int32_t wanted);
  int32_t ReleasePartner(int32_t wanted);
  int32_t TownListAccepts(int32_t wanted);
  int32_t FishFarmAccepts(int32_t wanted);
  int32_t LeaveWorshipWalk(int32_t wanted);
  int32_t LeaveWorshipGroup(int32_t wanted);
  int32_t LeaveWorshipMeal(int32_t wanted);
  int32_t AcceptsOnlyLanding(int32_t wanted);
  int32_t LandedAcceptsCell(int32_t wanted) { return LandedAccepts(wanted); }
  int32_t BodyAccepts(int32_t wanted);
  int32_t DrowningAccepts(int32_t wanted);
  int32_t LeaveHand(int32_t wanted);
  int32_t ExpireAcceptsCell(int32_t wanted) { return ExpireAccepts(wanted); }
  int32_t WanderAcceptsCell(int32_t wanted);
  int32_t OwnAccepts(int32_t wanted);
  // ---- group members, creature followers, keeping a distance (villagergroup.cpp) ----
  // States 153 and 193: on with the group toward its leader.
  int32_t UpdateGroupMove();
  // State 154: to its place in the group's area once the group is gathered.
  int32_t UpdateGroupGather();
  // State 204: following the creature's group.
  int32_t UpdateFollowCreature();
  // What a follower takes (90, 163, 204 as a follower; 10, 24 and 13..17
  // end the following; every other state is refused).
  int32_t FollowerAccepts(int32_t wanted);
  // State 166: back to the reaction's distance from its subject.
  int32_t UpdateKeepDistance();
  // To the idle state (163).
  void GoIdle();
  int32_t GrownUpAccepts(int32_t wanted);
  // State data layouts (one body saves, loads and hashes): non-zero when
  // the state has data.
  int SaveNoData(GameArchive&) { return 1; }
  int SaveBuildingSiteData(GameArchive& ar);
  int SaveTargetPair(GameArchive& ar);
  int SaveWord3(GameArchive& ar);
  int SaveDeathData(GameArchive& ar);
  int SaveWord0(GameArchive& ar);
  int SaveStateTarget(GameArchive& ar);
  int SaveFieldData(GameArchive& ar);
  int SaveFootballData(GameArchive& ar);
  int SaveHerdData(GameArchive& ar);
  int SaveScriptData(GameArchive& ar);
  int SaveFireData(GameArchive& ar);
  int SaveTargetAndThing(GameArchive& ar);
  int SaveDiscipleWait(GameArchive& ar);
  int SaveBuilderReturn(GameArchive& ar);
  int SaveBreederWait(GameArchive& ar);
  int SaveBreedingPartner(GameArchive& ar);
  int SaveLivingTargets(GameArchive& ar);
  int SaveFirstPair(GameArchive& ar);
  int SaveWordAndPair(GameArchive& ar);
  int SaveFirstTwoWords(GameArchive& ar);
  // TownCheck handlers.
  bool AnswerAlarm() { return true; }
  bool GetRemembered() { return stateRecord[2] != 0; }
  // GetAnimation handler: the state's selector (villageranim.h), which may
  // draw unless the display asks (a state without one shows its default).
  int32_t SelectedAnimation();
  // TransitionAnimation handler (mode 0 before a change, 1 when it is made):
  // the state's leave rule.
  int32_t LeaveAnimation(int32_t mode, int32_t asked);
  // PreUpdate handlers.
  void NoPreUpdate() {}
  void CheckReactionTarget();
  void ClearIfInactive();
  void ClearIfActive();

  // The general turn counter of the states (the living layer's countdown).
  int16_t& ActionDelay() { return countdown; }
  // The animation frames counted since the main state was entered.
  uint16_t AnimFrame() const { return static_cast<uint16_t>(stateRecord[4] | (stateRecord[5] << 8)); }
  void SetAnimFrame(uint16_t frame) {
    stateRecord[4] = static_cast<uint8_t>(frame & 0xFF);
    stateRecord[5] = static_cast<uint8_t>(frame >> 8);
  }
  // The cause of death kept while dying.
  int32_t DeathCause() const { return static_cast<int32_t>(stateData[3] & 0xFF); }
  // The values scripts give a villager for its script states: a pair of
  // ints, a position (map x, z) and a float. They live in the state words
  // those states save (s0, s1; s3, s4; s5), so a saved game keeps them.
  void SetScriptPair(int32_t first, int32_t second) {
    stateData[0] = first;
    stateData[1] = second;
  }
  int32_t ScriptPairFirst() const { return stateData[0]; }
  int32_t ScriptPairSecond() const { return stateData[1]; }
  void SetScriptPosition(const MapCoords& at) {
    stateData[3] = at.x;
    stateData[4] = at.z;
  }
  MapCoords ScriptPosition() const;
  void SetScriptFloat(float value);
  float ScriptFloat() const;
  // Gives the villager a disciple role (1..12) or takes its role away (0):
  // the town's role counts follow, the disciple flag is set (the temporary
  // role flag cleared) or both cleared. 0 for a role outside 0..12, which
  // changes nothing; else 1. The role's look and its sound are the display's.
  int SetDisciple(int32_t role, int32_t withSound);

  // ---- reactions (villagerreaction.cpp) ----
  // Its interest in a food or a wood thing (the strengths of kinds 7, 12).
  bool WantsFood(Object* object);
  int WantsWood(Object* object);
  // Refused while worshipping or playing football, in a state whose row
  // allows no reactions or a dying one; below the kind's reaction life only
  // food is taken up.
  int CanReact(int32_t kind) override;
  // Belief-only kinds, and a villager that cannot be picked up, only credit
  // the reaction's belief and go on with what they did.
  int ReactsAtOnce(int32_t kind) override;
  void ReactAtOnce(GameThing* reaction, int32_t show) override;
  // The town's belief in the reaction's player rises by its share.
  void TakeReactionBelief(GameThing* reaction, bool show);
  void JoinReaction(GameThing* reaction, int32_t joinIn);
  // Resumes the remembered state, then leaves the reaction (a dancer
  // leaves its group).
  void FinishReaction() override;
  int32_t ReactionStrength(GameThing* reaction) override;
  void ReactionAct(int32_t kind, GameThing* subject, GameThing* reaction) override;
  int32_t ReactionDuration(GameThing* subject, int32_t kind, float distance) override;
  int32_t ReactionRepeat(GameThing* subject, int32_t kind, float distance) override;
  // ---- the creature's reaction, kind 6 (villagercreature.cpp) ----
  // Its interest and act by its town's attitude to the creature.
  int32_t CreatureReactionStrength(GameThing* creature, GameThing* reaction);
  void CreatureReactionAct(GameThing* creature, GameThing* reaction);
  // A creature's action on a villager impresses fear on its town.
  int32_t CreatureActionImpression() override { return 3; }
  // Re-reads the town's attitude after each step of the creature's states:
  // the alarm takes over; a fighting creature's ring draws the villager; an
  // ignored creature ends the reaction, a feared one is fled, a respected
  // one honoured. 1 when it changed the villager's state.
  int32_t CheckCreatureAttitude();
  int32_t CreatureGone();
  // Walks with an arrival state, in the walking state of these states (167).
  void WalkNear(const MapCoords& to, int32_t arrival);
  MapCoords CreatureViewPoint(Object* creature);
  int32_t ApproachCreature();
  int32_t PauseBeforeCreature();
  int32_t CreepToCreature();
  int32_t GoBeforeCreature();
  int32_t TurnToCreature();
  int32_t FaceCreature();
  int32_t HonourCreature();
  int32_t FleeCreature();
  int32_t WalkNearCreature();
  // ---- disciples (villagerdisciple.cpp) ----
  // Whether the villager's disciple role works for its town.
  bool DiscipleWorksForTown() const;
  // The role a villager takes when dropped beside a thing by the hand of a
  // player (0: none; its own role beside itself).
  int32_t DropRoleBeside(GameThing* thing, GPlayer* hand);
  // Whether a hand letting go of it may give it the role of what it lands
  // beside: not a child (which only joins its town's worship), a footballer,
  // nor one that is inactive, barred or unable to react to a disciple's
  // call. A god that carries one to work has it take up nothing there.
  bool TakesRoleWhenLetGo();
  // When the hand lets go: the first thing near the drop point that gives a
  // role makes the villager a disciple of it; with none, the role it had
  // when picked up comes back.
  void ChooseRoleOnRelease(GPlayer* hand);
  // The first thing near the villager that gives its role (null: none).
  GameThing* FirstThingForRole(int32_t role);
  // A missionary settled in a foreign town: the town keeps its carrier,
  // whose reaction is for the player of the town it came from.
  void SettleAsMissionary(Town* from);
  int32_t ParticipantCount(GameThing* reaction);
  int32_t TurnsSinceProtectionStamp();
  int32_t FireStrength(Object* object, GameThing* reaction);
  int32_t PredatorStrength(Object* predator);
  // Turns since the villager took up (or last left) the reaction's kind.
  uint32_t ReactionAge(GameThing* reaction);
  void FireAct(GameThing* subject, GameThing* reaction);
  void ShieldAct(GameThing* subject, GameThing* reaction);
  void DanceAct(int32_t kind, GameThing* subject, GameThing* reaction);
  bool SeekShelter();
  // The town's creche nearest the villager within 100 units (null: none).
  Abode* NearestShelter();
  void FinishReactionInto(int32_t next);
  // 1 after finishing a reaction whose subject has gone or is inactive.
  int32_t ReactionSubjectGone();
  int32_t LookAtThing();
  int32_t WatchThing();
  int32_t FollowThing();
  int32_t StartCreeping();
  int32_t CreepPause();
  int32_t CreepCloser();
  int32_t BeginHold();
  int32_t UpdateTakeFood() override { return TakeFoodReaction(); }
  int32_t UpdateTakeWood() override { return TakeWoodReaction(); }
  int32_t TakeFoodReaction();
  int32_t GoToWoodReaction();
  int32_t TakeWoodReaction();
  int32_t FetchBallReaction();
  int32_t WalkToCrowd();
  int32_t TurnToCrowd();
  int32_t WatchCrowd();
  int32_t JoinCrowd();
  int32_t GoToRingside();
  int32_t WatchFight();
  int32_t VisitMagicTree();
  int32_t NextMagicTree();
  int32_t FaceMagicTree();
  int32_t AdmireMagicTree();
  int32_t FaceThing();
  int32_t WatchFlying();
  int32_t TrackFlying();
  int32_t Fainted();
  int32_t Confused();
  int32_t ConfusedWander();
  int32_t GoToTeleport();
  int32_t EnterTeleport();
  int32_t JoinGroupState();
  int32_t Mourn();
  int32_t ApproachBody();
  int32_t FaceBody();
  int32_t PayRespects();
  int32_t FightFireReaction();
  int32_t AnswerBreeder();
  int32_t WatchPredator();
  int32_t WatchHeldVillager();
  int32_t HideFromPredator();
  int32_t LeaveShelter();
  int32_t ShelterUnderShield();

  uint16_t villagerFlags = 0;
  Villager* nextInList = nullptr;  // the homeless lists and a town's lists
  float foodLevel = 0.0f;
  int32_t lastHungerTurn = 0;
  uint8_t restCounter = 0;
  uint8_t carryLook = 0;
  uint8_t discipleRole = 0;
  uint16_t foodCarried = 0;
  uint16_t woodCarried = 0;
  int16_t pregnancyTimer = 0;
  GameThing* buildingSite = nullptr;
  Villager* mother = nullptr;
  // A child's play at the creche: the row of play points (low half) and
  // its step along it (high half).
  int32_t playStep = 0;
  float loadedAngle = 0.0f;
  // The current state's words s0..s6 (positions, counts, small values).
  int32_t stateData[7] = {};
  // The things the states name, kept beside their words (s2, s3, s4).
  GameThing* stateThing[7] = {};
  Abode* home = nullptr;
  Town* town = nullptr;
  // The town of another player whose building the villager was given (not
  // saved: a target's work starts afresh after a load).
  Town* foreignTown = nullptr;
  // The chosen row of the football role's table; the row count is none.
  // Not saved: 255, never chosen (a new or loaded player), chooses at the
  // pitch's next call.
  static constexpr uint8_t kFootballUnchosen = 255;
  uint8_t footballBehaviour = kFootballUnchosen;
  // Counted towards the town's ill villagers (life below 0.7).
  static constexpr float kIllLife = 0.7f;

 private:
  // Set while the display asks for the animation (no draw, no change).
  bool choosingForDisplay_ = false;
  // The animation a loaded record showed, for its new display object.
  int32_t loadedAnimation_ = -1;
  int32_t ChooseAnimation();
};

// "TRIBE_JOB" -> 7 x tribe + job (names compared without case); 84 when
// nothing matches.
// A disciple role's row of the role table (null outside 0..12): its state,
// whether its work is shown to others, its look, whether it works for its
// town, two values other rules read and whether a new disciple takes the
// tribe of the found thing's town.
inline constexpr int32_t kDiscipleRoleCount = 13;
struct DiscipleRoleValues {
  int32_t state = 0, shown = 0, look = 0, forTown = 0, c4 = 0, c5 = 0, takesTribe = 0;
};
const DiscipleRoleValues* DiscipleRoleRow(int32_t role);

int32_t ParseVillagerType(const char* text);
// The first kind of the tribe and job, null for none.
GVillagerInfo* FindVillagerKind(int32_t tribe, int32_t job);
const char* VillagerJobName(int32_t job);
const char* VillagerTribeName(int32_t tribe);
