// GComputerPlayer: the rival god the computer plays for one player. It owns
// the player's desire tree and an action state (`PlayerActionState`) whose
// invisible hand it moves exactly as a scripted hand is moved; it remembers
// what its hand passed near, the spells it cast, its attitude to every
// player and a queue of desires scripts asked for. Once a turn the player's
// turn calls `Think`, which keeps that knowledge current, lets the running
// hand actions go on and, through the tree, starts a new desire or switches
// to a much better one. It changes the world only through its hand.
// Contract: main (game) thread. GAME STATE: run alike on every machine from
// the player's turn (nothing reads the local player); saved as save type 102
// with its records 103, 104, 268 and 269. Owned by the game's computer
// players (`ComputerPlayers`); made in the game heap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/player/computer/desiretree.h"
#include "game/player/playeractions.h"

class Creature;
class GPlayer;
class MultiMapFixed;
class Town;
class Villager;
class WorshipSpellIcon;

inline constexpr int32_t kComputerPlayerSaveType = 102;
inline constexpr int32_t kComputerSeenSaveType = 103;
inline constexpr int32_t kComputerSpellCastSaveType = 104;
inline constexpr int32_t kComputerQueueSaveType = 268;
inline constexpr int32_t kComputerAttitudeSaveType = 269;
inline constexpr int32_t kComputerPlayerKind = 38;
inline constexpr int32_t kComputerMagicTypes = 42;
inline constexpr int32_t kComputerQueueNameSize = 260;
inline constexpr float kComputerHandSpeed = 90.0f;
inline constexpr float kComputerSightRadius = 30.0f;
inline constexpr uint32_t kComputerSeenLimit = 50;
// A full evaluation that found nothing worth doing rests this long.
inline constexpr uint32_t kComputerRestTurns = 30;

// A thing the hand passed near, and the turn it was first seen.
class GComputerSeen : public GameThing {
 public:
  GComputerSeen() = default;
  GComputerSeen(GameThing* seen, uint32_t turn) : thing(seen), firstSeen(turn) {}
  const char* GetDebugName() override { return "ComputerSeen:"; }
  int32_t GetSaveType() override { return kComputerSeenSaveType; }
  void Archive(GameArchive& ar) override;
  GameThing* thing = nullptr;
  uint32_t firstSeen = 0;
  GComputerSeen* next = nullptr;
};

// A spell the hand cast, and the turn of the cast.
class GComputerSpellCast : public GameThing {
 public:
  GComputerSpellCast() = default;
  GComputerSpellCast(GameThing* cast, uint32_t turn) : spell(cast), castTurn(turn) {}
  const char* GetDebugName() override { return "ComputerSpellCast:"; }
  int32_t GetSaveType() override { return kComputerSpellCastSaveType; }
  void Archive(GameArchive& ar) override;
  GameThing* spell = nullptr;
  uint32_t castTurn = 0;
  GComputerSpellCast* next = nullptr;
};

// The computer player's attitude to one player (1.0 at creation).
class GComputerAttitudeToPlayer : public GameThing {
 public:
  const char* GetDebugName() override { return "ComputerAttitudeToPlayer:"; }
  int32_t GetSaveType() override { return kComputerAttitudeSaveType; }
  void Archive(GameArchive& ar) override;
  float attitude = 1.0f;
};

// A desire a script asked for, with its two objects.
class GComputerPlayerQueue : public GameThing {
 public:
  GComputerPlayerQueue() = default;
  GComputerPlayerQueue(const char* desire, GameThing* firstObject, GameThing* secondObject, uint32_t turn);
  const char* GetDebugName() override { return "GComputerPlayerQueue:"; }
  int32_t GetSaveType() override { return kComputerQueueSaveType; }
  void Archive(GameArchive& ar) override;
  // Always terminated (at most 259 characters).
  char name[kComputerQueueNameSize] = {};
  GameThing* first = nullptr;
  GameThing* second = nullptr;
  uint32_t queuedTurn = 0;
  GComputerPlayerQueue* next = nullptr;
};

class GComputerPlayer : public GameThingWithPos {
 public:
  // The load form: no player, no tree, no action state until it is read.
  GComputerPlayer();
  GComputerPlayer(GPlayer* owner, float handSpeed, float sightRadius, uint32_t seenLimit);
  ~GComputerPlayer() override;
  GComputerPlayer(const GComputerPlayer&) = delete;
  GComputerPlayer& operator=(const GComputerPlayer&) = delete;

  // ---- GameThing ----
  GPlayer* GetPlayer() override { return player_; }
  const char* GetDebugName() override { return "GComputerPlayer:"; }
  int32_t GetSaveType() override { return kComputerPlayerSaveType; }
  int32_t GetKindNumber() override { return kComputerPlayerKind; }
  void Archive(GameArchive& ar) override;

  // ---- life ----
  void Init();
  void Stop();
  void Restart() {
    Stop();
    Init();
  }
  // Deletes the tree, the action state and every record it keeps.
  void Close();
  void Update() {}
  void Think();

  // ---- queries ----
  TW3DVector GetHandPosition() const;
  MapCoords GetHandMapPosition() const;
  Creature* GetCreature() const;
  float GetAttitude(const GPlayer& other) const;
  void SetAttitude(const GPlayer& other, float value);
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool IsPaused() const { return paused_ != 0; }
  CPDesireNode* Tree() const { return tree_; }
  PlayerActionState* ActionState() const { return actions_.get(); }
  uint32_t LastIdleTurn() const { return lastIdleTurn_; }
  bool SkipFlag() const { return skip_ != 0; }
  bool SetUpDone() const { return setUpDone_ != 0; }
  bool ScriptActionRunning() const { return scriptActionRunning_ != 0; }
  bool ScriptHold() const { return scriptHold_ != 0; }
  int32_t SeenCount() const { return seenCount_; }
  const GComputerSeen* FirstSeen() const { return seen_; }
  int32_t QueueCount() const { return queueCount_; }
  int32_t SpellCastCount() const { return castCount_; }
  const GComputerSpellCast* FirstSpellCast() const { return casts_; }
  uint32_t SpellInterest(int32_t type) const;
  float HandSpeed() const { return handSpeed_; }

  // ---- the spell in the hand ----
  // Readies the spell in the hand before a cast: the spell of its temple's
  // icon of the magic type, when that icon is charged whole, whose charge the
  // hand then holds. The spell the hand held goes back to its icon (0 only
  // closes it down). False when nothing is readied.
  bool PrepareSpell(int32_t type);
  // The magic type readied in the hand (0: none) and the charge it holds.
  int32_t ReadiedSpell() const { return readiedSpell_; }
  float ReadiedCharge() const { return readiedCharge_; }

  // ---- script control (each false without an action state) ----
  bool SetPaused(bool value);
  bool SetHandSpeed(float speed);
  bool SetHandToPos(const TW3DVector& at);
  bool SetHandToPosDirectY(const TW3DVector& at);
  bool MoveHandToPos(const TW3DVector& at, float speed);
  bool MoveHandToPosDirectY(const TW3DVector& at, float speed);
  bool QueueNamedDesire(const char* name, GameThing* first, GameThing* second);
  bool ClearQueue();
  int PerformNamedDesire(const char* name, GameThing* first, GameThing* second, float value);
  bool SetDesireWeight(const char* name, float weight);
  bool SetDesireMultiplier(const char* name, float multiplier);
  // The name and weight file: every node's name with its zero, then its
  // weight (4 bytes), depth first. 0 when the file cannot be opened (or,
  // loading, a record's name is not the node's: nothing is changed then).
  int SaveDesireWeights(const char* fileName);
  int LoadDesireWeights(const char* fileName);

  // ---- what the tree's handlers share ----
  void ResetActions();
  // The action state starts the queued hand actions (their expected time).
  void StartActions();
  void SetScriptActionRunning(bool on) { scriptActionRunning_ = on ? 1 : 0; }
  bool Require(bool condition, const char* text);
  bool PickUp(GameThing* thing);
  bool Queue(int32_t action, HandActionArguments arguments);
  float RateHandReach(const MapCoords& at);
  float RateReachToward(const MapCoords& at, const MapCoords& from);
  float RateNearHand(const MapCoords& at);
  float RateSpellIconReady(int32_t type, WorshipSpellIcon** icon);
  // The temple's first icon of the magic type and its worship site's slot
  // (null when none).
  WorshipSpellIcon* FindTempleIcon(int32_t type, int32_t* site);
  float RateSpell(int32_t type, const MapCoords* at, WorshipSpellIcon** icon);
  float RateSpellForNode(CPDesireNode& node, int32_t type, const MapCoords* at);
  using ColumnTest = float (*)(GComputerPlayer& player, int32_t type, const MapCoords* at);
  float RateBestSpell(ColumnTest test, const MapCoords* at, WorshipSpellIcon** icon);
  // The best ready miracle by the test, its icon made the node's target; 0
  // and the target untouched when no icon has one.
  float RateBestSpellForNode(CPDesireNode& node, ColumnTest test, const MapCoords& at);
  bool FetchSpell(WorshipSpellIcon* icon);
  bool CastSpellOnObject(GameThing* object, WorshipSpellIcon* icon, float radius);
  bool CastSpellAtPosition(const MapCoords& at, WorshipSpellIcon* icon, float distance);
  // A spell the hand cast: recorded, and the readied spell spent.
  void AddSpellCast(GameThing* spell);
  void DropFinishedSpellCasts();
  bool IsSpellCastNear(const MapCoords& at, int32_t type, float radius) const;
  void LetCreatureWatchSpell(int32_t type);
  float CreatureCareNeed();
  float CreatureMagicNeed(int32_t type);
  float RateTakeOver(GPlayer& rival, Town** best);
  // The building-site search shared by the wood and workers ratings.
  float RateBuildingSite(CPDesireNode& node, bool wood);
  // Whether the villager is worth carrying and rates above `best` (then
  // raised to its rating).
  bool IsGoodVillagerToCarry(Villager* villager, float* best);
  float RateFromOtherTown(CPDesireNode& node, int32_t material);
  // The food place (each town's list of `places`) worth most from the hand
  // by its food `fraction` (below 0: not a candidate), strictly above
  // `floor`; it becomes the node's target (none: 0).
  float RateFoodPlace(CPDesireNode& node, float floor, std::vector<MultiMapFixed*> (*places)(Town& town),
                      float (*fraction)(MultiMapFixed& place));
  // A living villager of the parent-target town, not held, busy or flagged,
  // of the first sex (0, then 1) that has no breeder disciple: the node's
  // target and 1.0 (none: 0).
  float FindBreederCandidate(CPDesireNode& node);
  // The disciple table's choice for the parent-target town: a breeder while
  // it has fewer than two, else the role it wants most; the role in the
  // node's amount, the villager its target.
  float RateDiscipleByTable(CPDesireNode& node);
  // The best free scaffold standing at the player's towns' workshops for
  // its towns' building desires (none: 0); never `exclude`.
  float FindBestScaffold(GameThing* exclude, GameThing** out);
  int FetchFromOtherTown(CPDesireNode& node, bool toStore);
  // The creature's trip to a building: 0 without a creature or when its
  // leash holds the building (or, with `sameTown`, one of its town).
  float RateCreatureTrip(GameThing* building, bool sameTown);
  // The creature led on its leash (in `mode`) to the town's centre; a
  // helping trip sets its journey speed first and counts a lesson.
  int LeadCreatureToTown(CPDesireNode& node, Town* town, int32_t mode, bool help);
  // The own town a rival's recent attacks threaten most, with that rival
  // (both null when no rival's attack is recorded): min(2 x harm, 1) x (1 -
  // min(turns since the last hit / 1200, 1))^3.
  float FindThreatenedTown(Town** town, GPlayer** attacker);
  // A lesson for the creature: kind 0 an ordinary action (only number 2 has
  // a lesson: examining and raising the totem nearby), kind 1 a miracle cast
  // at it from the icon. The creature's known list learns it first.
  bool Teach(Creature* creature, WorshipSpellIcon* icon, int32_t kind, int32_t number);

  // ---- the tree's handlers (the records name them) ----
  // ---- ratings ----
  float RateAggressiveCreature(CPDesireNode& node);
  float RateAggressiveSpell(CPDesireNode& node);
  float RateAlways(CPDesireNode& node);
  float RateAttackCreature(CPDesireNode& node);
  float RateAttackWithCreature(CPDesireNode& node);
  float RateBeliefAttack(CPDesireNode& node);
  float RateBeliefDefenceSpell(CPDesireNode& node);
  float RateBuildingSiteWood(CPDesireNode& node);
  float RateBuildingSiteWorkers(CPDesireNode& node);
  float RateBurningAbode(CPDesireNode& node);
  float RateChargeUpSpell(CPDesireNode& node);
  float RateCombineScaffolds(CPDesireNode& node);
  float RateCompassionateSpell(CPDesireNode& node);
  float RateCreatureCare(CPDesireNode& node);
  float RateCreatureCoolnessNeed(CPDesireNode& node);
  float RateCreatureDefend(CPDesireNode& node);
  float RateCreatureDrinkNeed(CPDesireNode& node);
  float RateCreatureFoodNeed(CPDesireNode& node);
  float RateCreatureHelpTown(CPDesireNode& node);
  float RateCreatureHomeNeed(CPDesireNode& node);
  float RateCreatureSleepNeed(CPDesireNode& node);
  float RateCreatureWarmthNeed(CPDesireNode& node);
  float RateDamagedAbode(CPDesireNode& node);
  float RateDamagedEmergency(CPDesireNode& node);
  float RateDefeatPlayer(CPDesireNode& node);
  float RateDefendTown(CPDesireNode& node);
  float RateDestructiveSpell(CPDesireNode& node);
  float RateDiscipleForDesire(CPDesireNode& node);
  float RateExpandInfluence(CPDesireNode& node);
  float RateFillWorkshop(CPDesireNode& node);
  float RateFoodFromField(CPDesireNode& node);
  float RateFoodFromFishFarm(CPDesireNode& node);
  float RateFoodFromOtherTown(CPDesireNode& node);
  float RateFoodSpell(CPDesireNode& node);
  float RateFreeBuilderInTown(CPDesireNode& node);
  float RateFreeVillagerInArea(CPDesireNode& node);
  float RateHealSpell(CPDesireNode& node);
  float RateIllEmergency(CPDesireNode& node);
  float RateImpressiveSpell(CPDesireNode& node);
  float RateLeashToMovingObject(CPDesireNode& node);
  float RateNothing(CPDesireNode& node);
  float RatePhysicalShield(CPDesireNode& node);
  float RatePlaceForScaffold(CPDesireNode& node);
  float RatePlayerThrowing(CPDesireNode& node);
  float RatePlayerWithMoreWorshippers(CPDesireNode& node);
  float RateRivalPlayer(CPDesireNode& node);
  float RateScaffoldLocation(CPDesireNode& node);
  float RateScaffoldToCombine(CPDesireNode& node);
  float RateShieldSpellForAbode(CPDesireNode& node);
  float RateSlapCreature(CPDesireNode& node);
  float RateSpellForALaugh(CPDesireNode& node);
  float RateStarvingEmergency(CPDesireNode& node);
  float RateStrokeCreature(CPDesireNode& node);
  float RateTakeOverByFood(CPDesireNode& node);
  float RateTakeOverByWood(CPDesireNode& node);
  float RateTakeOverTown(CPDesireNode& node);
  float RateTeachAggressiveMagic(CPDesireNode& node);
  float RateTeachCompassionateMagic(CPDesireNode& node);
  float RateTeachImpressiveMagic(CPDesireNode& node);
  float RateTeachNormalAction(CPDesireNode& node);
  float RateThrowFoodAtCreature(CPDesireNode& node);
  float RateThrowRockAtCreature(CPDesireNode& node);
  float RateThrowToImpress(CPDesireNode& node);
  float RateTiredWorshipper(CPDesireNode& node);
  float RateTownDamage(CPDesireNode& node);
  float RateTownFoodDesire(CPDesireNode& node);
  float RateTownNeedsSpell(CPDesireNode& node);
  float RateTownPopulation(CPDesireNode& node);
  float RateTownProtection(CPDesireNode& node);
  float RateTownShieldSpell(CPDesireNode& node);
  float RateTownWoodDesire(CPDesireNode& node);
  float RateUnprotectedAbode(CPDesireNode& node);
  float RateVillagerForWorshipSite(CPDesireNode& node);
  float RateWaterSpell(CPDesireNode& node);
  float RateWoodFromForest(CPDesireNode& node);
  float RateWoodFromOtherTown(CPDesireNode& node);
  float RateWoodSpell(CPDesireNode& node);
  float RateWorshipSiteNeedsVillagers(CPDesireNode& node);
  float RateWorshippersFood(CPDesireNode& node);
  float RateWorshippersRest(CPDesireNode& node);
  // ---- actions ----
  int DoAttackCreatureWithSpells(CPDesireNode& node);
  int DoBeliefDefenceSpell(CPDesireNode& node);
  int DoCarryToTownStore(CPDesireNode& node);
  int DoCastFoodOnCreature(CPDesireNode& node);
  int DoCastHealAtWorshipSite(CPDesireNode& node);
  int DoCastImpressiveSpell(CPDesireNode& node);
  int DoCastPhysicalShield(CPDesireNode& node);
  int DoCastShieldSpell(CPDesireNode& node);
  int DoCastSpellOnBuildingSite(CPDesireNode& node);
  int DoCastSpellOnTarget(CPDesireNode& node);
  int DoCastSpellOnTownStore(CPDesireNode& node);
  int DoCastSpellOnWorshipSite(CPDesireNode& node);
  int DoCastTownShield(CPDesireNode& node);
  int DoChargeUpSpell(CPDesireNode& node);
  int DoCombineScaffolds(CPDesireNode& node);
  int DoCreateDisciple(CPDesireNode& node);
  int DoCreatureAttackCreature(CPDesireNode& node);
  int DoCreatureDefendTown(CPDesireNode& node);
  int DoCreatureDestroyTown(CPDesireNode& node);
  int DoCreatureHelpBuild(CPDesireNode& node);
  int DoCreatureHelpTown(CPDesireNode& node);
  int DoCreatureImpressTown(CPDesireNode& node);
  int DoDestroyWithSpell(CPDesireNode& node);
  int DoDirectPickupAndDrop(CPDesireNode& node);
  int DoDropAtBuildingSite(CPDesireNode& node);
  int DoDropAtWorshipSite(CPDesireNode& node);
  int DoDropNearObject(CPDesireNode& node);
  int DoDropOnObject(CPDesireNode& node);
  int DoDropWoodAtBuildingSite(CPDesireNode& node);
  int DoFeedStarvingCreature(CPDesireNode& node);
  int DoFetchFromOtherTownToObject(CPDesireNode& node);
  int DoFetchFromOtherTownToStore(CPDesireNode& node);
  int DoFetchWood(CPDesireNode& node);
  int DoGiveFoodToCreature(CPDesireNode& node);
  int DoHealCreature(CPDesireNode& node);
  int DoLeashToObject(CPDesireNode& node);
  int DoMakeCreatureDrink(CPDesireNode& node);
  int DoMakeCreatureSleep(CPDesireNode& node);
  int DoNothing(CPDesireNode& node);
  int DoRaiseTotem(CPDesireNode& node);
  int DoSendCreatureHome(CPDesireNode& node);
  int DoSlapCreature(CPDesireNode& node);
  int DoSpellForALaugh(CPDesireNode& node);
  int DoStrokeCreature(CPDesireNode& node);
  int DoTakeVillagerHome(CPDesireNode& node);
  int DoTakeVillagerToWorshipSite(CPDesireNode& node);
  int DoTeachAggressiveMagic(CPDesireNode& node);
  int DoTeachCompassionateMagic(CPDesireNode& node);
  int DoTeachImpressiveMagic(CPDesireNode& node);
  int DoTeachNormalAction(CPDesireNode& node);
  int DoThrowFoodAtCreature(CPDesireNode& node);
  int DoThrowObjectAtTown(CPDesireNode& node);
  int DoThrowRockAtCreature(CPDesireNode& node);
  int DoThrowToImpress(CPDesireNode& node);
  int DoUseScaffold(CPDesireNode& node);

 private:
  void FirstSetUp();
  void LookAround();
  void ReleaseLeashWhenDone();
  void Decide();
  void DropGoneSeen();
  void DropGoneQueued();
  void RemoveQueueHead();
  void ClearLists();
  bool HandCommand(int32_t action, const TW3DVector& at, float speed);
  void ArchiveLists(GameArchive& ar);
  void ArchiveThought(GameArchive& ar);

  GPlayer* player_ = nullptr;
  CPDesireNode* tree_ = nullptr;
  int32_t mode_ = 0;
  std::unique_ptr<PlayerActionState> actions_;
  GComputerSpellCast* casts_ = nullptr;
  int32_t castCount_ = 0;
  GComputerSeen* seen_ = nullptr;
  int32_t seenCount_ = 0;
  GComputerPlayerQueue* queue_ = nullptr;
  int32_t queueCount_ = 0;
  float handSpeed_ = kComputerHandSpeed;
  float sightRadius_ = kComputerSightRadius;
  uint32_t seenLimit_ = kComputerSeenLimit;
  int32_t setUpDone_ = 0;
  uint32_t spellInterest_[kComputerMagicTypes] = {};
  float unused_ = 0.0f;
  uint32_t teachImpressive_ = 0, teachCompassionate_ = 0, teachAggressive_ = 0;
  int32_t readiedSpell_ = 0;
  float readiedCharge_ = 0.0f;
  uint32_t lastIdleTurn_ = 0;
  int32_t enabled_ = 0;
  int32_t paused_ = 0;
  int32_t scriptHold_ = 0;
  int32_t skip_ = 0;
  uint8_t setUpByte_ = 0;
  GComputerAttitudeToPlayer* attitudes_[8] = {};
  uint8_t scriptActionRunning_ = 0;
};
