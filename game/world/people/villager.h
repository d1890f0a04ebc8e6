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
#include <string>

#include "game/world/things/living.h"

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
inline constexpr int32_t kVillagerStateMealFromHands = 117;
inline constexpr int32_t kVillagerStateLookForTown = 130;
inline constexpr int32_t kVillagerStateGoRest = 131;
inline constexpr int32_t kVillagerStateIdle = 163;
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
  void EndReaction() override;
  int32_t PeekTransition(int32_t asked);
  int32_t TakeTransition(int32_t asked);
  void FinishState();
  int32_t GetAnimation();
  int32_t CurrentAnimation() override { return GetAnimation(); }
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
  using Living::Die;
  int32_t HungerStep();
  int32_t SeekFood();
  void GrowStep(uint32_t age);
  void GrowUp();
  void SetScaleForAge(uint32_t age);
  void PregnancyStep();
  bool IsExpecting() const { return pregnancyTimer != 0; }
  bool IsHungry();
  bool IsFitForWork();
  bool IsFreeForJobs();
  bool IsBusyWithWorship();
  bool IsFreeWorker(bool allowDisciple);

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
  // Home life's search for something to do at home; 1 when it found some.
  int SeekHome();
  // The disciple's work of its role; 1 when there was some.
  int DoDiscipleWork();
  // Taken into the creature's group: walks to its place (204); 1, else 0.
  int32_t JoinCreatureGroup(Object* creature);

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
  // The rest of state 36 (home life is not built: the villager rests where it is).
  int32_t RestHere();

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
  int SaveLivingTargets(GameArchive& ar);
  int SaveFirstPair(GameArchive& ar);
  int SaveWordAndPair(GameArchive& ar);
  int SaveFirstTwoWords(GameArchive& ar);
  // TownCheck handlers.
  bool AnswerAlarm() { return true; }
  bool GetRemembered() { return stateRecord[2] != 0; }
  // GetAnimation handlers (the villager animation choices: their own rules
  // belong to the animation table, which answers through the neighbours).
  int32_t AnimationOfState();
  // TransitionAnimation handlers (mode 0 before a change, 1 after).
  int32_t TransitionFromTiredWalk(int32_t mode, int32_t asked);
  int32_t Transition287(int32_t mode, int32_t) { return mode == 1 ? 287 : 323; }
  int32_t Transition340(int32_t mode, int32_t asked) { return mode == 1 || asked == stateRecord[0] ? -1 : 340; }
  int32_t Transition285(int32_t mode, int32_t) { return mode == 1 ? 285 : 321; }
  int32_t Transition294(int32_t mode, int32_t) { return mode == 1 ? 294 : 330; }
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
  float loadedAngle = 0.0f;
  // The current state's words s0..s6 (positions, counts, small values).
  int32_t stateData[7] = {};
  // The things the states name, kept beside their words (s2, s3, s4).
  GameThing* stateThing[7] = {};
  Abode* home = nullptr;
  Town* town = nullptr;
  // Counted towards the town's ill villagers (life below 0.7).
  static constexpr float kIllLife = 0.7f;
};

// "TRIBE_JOB" -> 7 x tribe + job (names compared without case); 84 when
// nothing matches.
int32_t ParseVillagerType(const char* text);
// The first kind of the tribe and job, null for none.
GVillagerInfo* FindVillagerKind(int32_t tribe, int32_t job);
const char* VillagerJobName(int32_t job);
const char* VillagerTribeName(int32_t tribe);
