// Living: the layer every living thing shares (villagers, animals, the
// creature): a state record driven by the kind's state table, a birth turn
// from which the age follows, the game's list of living things, a short
// memory of reactions, a recorded track to follow, death and the removal of
// the body, and the per-turn update of every living thing.
// Contract: main (game) thread only. GAME STATE: the living list runs newest
// first and is walked in that order every turn; the age draw is the
// synchronized random; the kinds supply their states through the virtual
// operations, whose defaults are given here.
#pragma once

#include <cstdint>

#include "game/world/things/mobilewallhug.h"
#include "game/world/things/scriptremind.h"

class GInterface;
class GLivingInfo;
class GPlayer;
class Graveyard;
class PhysicsObject;
class PhysicsThrower;

// Living flags.
inline constexpr uint16_t kLivingDead = 0x0001;
// Ate poisoned food: hurt at every hunger step, fed or not.
inline constexpr uint16_t kLivingPoisoned = 0x0200;
// Set while the living follows a creature (its follower list holds it).
inline constexpr uint16_t kLivingFollowingCreature = 0x0004;
inline constexpr uint16_t kLivingFootpathTowardsFirst = 0x0008;
inline constexpr uint16_t kLivingLandingSide = 0x0030;
// Shown as its bare skeleton (a script's switch): saved with the flags, read
// by the display, asked by scripts; the living's rules are unchanged.
inline constexpr uint16_t kLivingSkeleton = 0x1000;
// States the thrown living passes through.
inline constexpr int32_t kStateFlying = 10;
inline constexpr int32_t kStateLanded = 11;
inline constexpr int32_t kStateDrowning = 16;
inline constexpr int32_t kStateHeld = 24;
// Landing sides (living flags 0x0030): upright, on its front, on its back, no record.
inline constexpr int32_t kLandedUpright = 0;
inline constexpr int32_t kLandedNoRecord = 3;
// Deaths a landing causes (the villagers' death routine).
inline constexpr int32_t kDeathByLanding = 5;
inline constexpr int32_t kDeathByDrowning = 6;
// The death reason of a sacrifice at a totem.
inline constexpr int32_t kDeathBySacrifice = 7;
// Stand-in for the villager's info record: turns a living swims before it
// drowns, and the turns a dying one floats.
inline constexpr int16_t kDrowningTurns = 100;
inline constexpr int16_t kDyingInWaterTurns = 30;

// Turns in a game year (the game date's age unit).
inline constexpr int32_t kTurnsPerYear = 1500;
inline constexpr int32_t kDeadBodyTurns = 600;
// SetState / SetMovingState answers.
inline constexpr int32_t kStateRefused = 46;
inline constexpr int32_t kStateEnterFailed = 47;
// Dead-body turn answers.
inline constexpr int32_t kBodyRemoved = 5;
// Movement kinds the living layer names.
inline constexpr int32_t kMoveOnGroundObject = 3;
inline constexpr int32_t kMoveStanding = 23;
inline constexpr int32_t kMoveDataPath = 28;
inline constexpr int32_t kStateDying = 14;
inline constexpr int32_t kStateDead = 15;
// A hand-back along a recorded track walks in this state; a hand-back answers kHandedBack.
inline constexpr int32_t kStateBackToTrack = 247;
inline constexpr int32_t kHandedBack = 35;
// The target-following step's answer when the followed thing is gone.
inline constexpr int32_t kTargetLost = 38;
// Flock keeping walks in this state; reactions step towards their object in this one.
inline constexpr int32_t kStateFlockWalk = 27;
inline constexpr int32_t kStateReactionStep = 8;
inline constexpr int32_t kStateWalkingOff = 35;

struct ReactionMemory {
  int32_t kind = 0;
  int32_t turn = 0;
};

class Living : public MobileWallHug {
 public:
  // The save-game factory's form: cleared as on rebuild (life 0).
  Living();
  // At a position with the kind's record: life, speed and age from it
  // (age = random(X/2) + X - X/4 years for a typical age X); pushed at the
  // head of the living list.
  Living(const MapCoords& at, GObjectInfo* record);
  ~Living() override;

  Living* AsLiving() override { return this; }
  int32_t GetSaveType() override { return 0; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void InitDisplay(const MapCoords& at) override;
  int IsAlive() override;
  int ReactsToHarm() override { return 1; }
  // Free to be dealt with while it is not marked (map flag 0x2000); the
  // kinds narrow it (a villager also by its own marks).
  int IsAvailable() override { return (mapFlags & kMapFlagMarked) == 0 ? 1 : 0; }

  // Thrown and dropped (livingflight.cpp). A living is villager-class until
  // the villager and animal classes exist: it may be thrown while the hand
  // may lift it (alive), takes the villager's material row and flies as a
  // hull of 12 points round its height and radius.
  int CanBeThrown() override { return IsAlive(); }
  int32_t IsPhysical() override { return kLivingBodyVillager; }
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  static constexpr int32_t kLivingBodyVillager = 7;
  static constexpr int32_t kLivingBodyAnimal = 8;
  // The hull of a living of body kind 7 (villager) or 8 (animal): mass,
  // display height h, radius w and scale s.
  static void SetupLivingHull(TW3DPhysicsBody* body, int32_t bodyKind, float mass, float h, float w, float s);
  // Held by a hand: the state is remembered and the living is held (24).
  void SetInHand(bool on) override;
  // Taken up by a creature: held (24) as by a hand, the state it leaves
  // remembered; 0 when its state refuses to be left for it.
  int TakeHeldState();
  // Let go: out of its group, its state remembered, and flying (10) when
  // its own flight began; one that could not leave the ground lands at once.
  PhysicsObject* Drop(const ReleaseRecord& release) override;
  // Set down by a hand without a throw, already out of the hand at its
  // place: it lands there with no flight, as a drop that cannot leave the
  // ground does (a villager then takes the role of what it is beside).
  void SetDownByHand(GPlayer* by);
  // Flying (10) before the flight starts; a living refusing it stays.
  FlightResult StartFlight(const float* velocity, const float* spin, Object* holder, int startPhysics,
                           PhysicsThrower* thrower) override;
  // Back down: the side it lies on, its heading from the body, then
  // drowning in water or stunned (11) on land; dead when it was not alive.
  Object* Land(PhysicsObject* record, int insert) override;
  // The landing of an animal (body kind 8).
  Object* LandAsAnimal(PhysicsObject* record, int insert);
  void GetBoundingSphere(TW3DVector* centre, float* radius) override;
  // Hit by a flying thing (how 0) or pushed (how 1: thrown up with no thrower).
  void HitBy(PhysicsObject* record, int how) override;
  // Killed where it stands (a hand's player's creature sees it); 0 when not active.
  virtual int KilledOnTheSpot();
  // Dropped on a worship totem: the totem gains the living's worth and the
  // living goes; 3, or 0 when the thing is no worship totem.
  virtual int SacrificeAtTotem(GInterface* face, Object* totem);
  // What its sacrifice is worth: (life / 2 + 1/2) x its kind's worship value x life.
  float SacrificeWorth();
  // The hand's drop on a thing: a worship totem takes the living as a
  // sacrifice (it leaves the hand, gone); anything else refuses it.
  int CanApplyTo(GInterfaceStatus* status, Object* thing) override;
  int32_t ApplyTo(GInterfaceStatus* status, Object* thing, const uint8_t* record) override;
  // The villagers' closeness of a point within a distance m (0..1).
  static float Closeness(Living* villager, const MapCoords& point, float m);
  int32_t GetKindCode() override { return 22; }

  // Age in game years (unsigned division of the turns lived).
  virtual uint32_t GetAge();
  virtual void SetAge(uint32_t years);

  // States. The kind decides what it accepts and how it enters a state; the
  // defaults accept every state and enter it by storing it.
  virtual int32_t SetState(int32_t wanted);
  virtual int32_t SetMovingState(int32_t movementKind, int32_t wanted);
  virtual int AcceptsState(int32_t /*state*/) { return 1; }
  virtual int32_t AnimationFor(int32_t /*state*/) { return -1; }
  virtual int32_t NextAnimationFor(int32_t /*state*/) { return -1; }
  virtual int EnterState(int32_t wanted);
  virtual int EnterStateMoving(int32_t movementKind, int32_t wanted);
  virtual void LeaveStateHook() {}
  // Byte 2 of the state record: the state to come back to after an
  // interruption (a hand, a script, a target lost).
  virtual void RememberState(int32_t comeBackTo) { stateRecord[2] = static_cast<uint8_t>(comeBackTo); }
  // The state the kind comes back to when a script hands it back or a
  // followed thing is lost (none here: 0). A script's snapshot remembers it.
  virtual int32_t StateToComeBackTo() { return 0; }
  // The walker's follow step names this state when its target is lost.
  int32_t LostTargetState() override { return StateToComeBackTo(); }
  virtual int32_t CurrentAnimation() { return animation; }
  // The animation the display shows: the current one, asked without
  // changing game state (no synchronized draw).
  virtual int32_t DisplayedAnimation() { return CurrentAnimation(); }
  // Whether it is on the move (a walk under way); the display walks it by
  // stride between its last two places while it is.
  virtual int IsMoving() { return IsWalking() ? 1 : 0; }
  virtual void PlayAnimation(int32_t index, bool restart);
  void RefreshAnimation(bool restart) { PlayAnimation(CurrentAnimation(), restart); }
  void AfterStateEntered(int32_t stateAnimation, int32_t wanted);
  virtual void SetStateByte(int32_t index, uint8_t value);
  uint8_t GetAnimState() const { return stateRecord[0]; }

  int WalkTo(const MapCoords& to, int32_t wanted);
  int MoveTo(const MapCoords& to, int32_t wanted);
  // Walks to a position at a building: straight there from the building's
  // door, else along the building's footpaths (GFootpathLink::MoveLivingTo;
  // straight when it has none).
  int MoveToAbode(MultiMapFixed* abode, const MapCoords& to, int32_t wanted);
  int32_t TurnTowards(const MapCoords& point, int32_t step);

  // ---- moves, animations and the state-table handlers (livingstates.cpp) ----
  // Walks to a thing (movement kind 2); the thing becomes the target first.
  bool MoveToObject(Object* thing, int32_t wanted);
  // Walks on a ground object's surface: state byte 3 once the walk started.
  void MoveAlongGroundObject(Object* ground, const MapCoords& to, int32_t wanted);
  // Standing at the abode's door: on to the position; else the abode's
  // footpaths route it (a plain routed walk when the abode has none).
  int MoveToAbode(Object* abode, const MapCoords& to, int32_t wanted);
  // Enters the state standing (movement kind 23) when the kind accepts it; else 0.
  int32_t TryPlayAnimation(int32_t wanted);
  // The current animation has run `cycles` full cycles since the state
  // began: turns in the state x the turn's milliseconds >= cycles x the
  // animation's length (1: it has played to its end).
  bool IsAnimFrameReached(int32_t cycles);
  // Shows the kind's current animation when it changed (from frame 0).
  void UpdateAnimationMesh();
  // The current reaction when it is one (null otherwise).
  class ReactionRecord* GetReaction();
  // The remembered turn of a kind becomes the current turn.
  void RefreshMemory(int32_t kind);
  // The position of the living's place in its group around the centre; false without a group.
  bool IsPosInGroupArea(const MapCoords& centre, MapCoords* out);
  virtual bool IsInGroup() { return group != nullptr; }
  // Leaves the current reaction and the living list, and nothing else.
  void LeaveReactionAndList();

  // Defaults of the kinds' operations.
  virtual int IsInStateOne() { return stateRecord[0] == 1 ? 1 : 0; }
  virtual int IsInStateRange() { return stateRecord[0] >= 13 && stateRecord[0] <= 17 ? 1 : 0; }
  virtual int IsNotDying() { return IsDeadOrDying() == 0 ? 1 : 0; }
  // The footpath's last usable node in the walking direction, else the walk's target point.
  virtual MapCoords PathEndPoint();
  virtual int32_t EnterState15() { return TryPlayAnimation(15); }
  // State 18 for 300 turns.
  virtual int32_t EnterState18();
  // Swims a turn less; at 0 a protected living is stunned (11), any other dies (15).
  virtual int32_t DrowningCountdown();
  // To the point the reacting-to thing offers this living (state 20, or 22); else the reaction ends.
  virtual int32_t GoToObjectPoint() { return GoToObjectPointIn(20); }
  virtual int32_t GoToObjectPoint2() { return GoToObjectPointIn(22); }
  // Drops the route; a held reaction is left.
  virtual int32_t ClearWalk();
  // Drops the route and the target; 1.
  virtual int32_t ClearTarget();
  // Off the footpath: out of its node's occupants, the node cleared, the
  // route dropped; 1.
  virtual int32_t LeaveFootpath();
  // Out of its group (the places of the others renumbered); nothing without one.
  virtual void LeaveGroup();
  // States 10, 11 (24 for the second) and 16 always pass; others as StateAllowed says.
  virtual int AcceptStateFilter(int32_t wanted);
  virtual int AcceptStateFilter2(int32_t wanted);
  // The leave tests of the landed state (11) and of the expiring state (18):
  // a plain living leaves them for any state.
  virtual int LandedAccepts(int32_t /*wanted*/) { return 1; }
  virtual int ExpireAccepts(int32_t /*wanted*/) { return 1; }
  // Sound tags where it stands (39) and where it goes (38), then moved there.
  virtual void MoveWithSoundTags(const MapCoords& to);
  // The kind's queries for a spot to stand on (both 1 here).
  virtual int CanStandHere(const MapCoords& /*at*/) { return 1; }
  virtual int CanStandHere2(const MapCoords& /*at*/) { return 1; }
  // A spot within [minimum, maximum) world units of the centre whose cell
  // the living may walk and the kind accepts; two random tries, each with
  // 25 spiral steps; then the centre, then 10 units ahead.
  MapCoords FindFreeSpot(const MapCoords& centre, float minimum, float maximum);

  // State-table handlers: each runs once a turn while its state is current
  // and answers the step result (10 = arrived).
  int32_t AnimalWalkStep();
  int32_t AnimalDirectStep();
  int32_t LivingStep();
  int32_t TargetStep();
  int32_t CountdownStep();
  int32_t AnimationEndStep();
  int32_t GroundStep();
  static int32_t ConstantZeroStep(Living*) { return 0; }
  static int32_t ConstantOneStep(Living*) { return 1; }

  // Death: refused in flight; restarts the body countdown when already dead.
  virtual int Kill();
  virtual int32_t DeadBodyTime() { return kDeadBodyTurns; }
  // One turn of a dead body: kBodyRemoved when it goes, else 1.
  virtual int32_t DeadBodyTurn();
  virtual int IsDeadOrDying();
  // A role mark of the kind's (none here: 0).
  virtual int HasRoleFlag() { return 0; }
  // Which groups of a group behaviour take the living (their kind).
  virtual int32_t GetGroupRole() { return 0; }
  // The kind's removal query (7: remove the body at once).
  virtual int32_t BodyRemovalQuery() { return 0; }
  // The graveyard that takes this living's body (its town's current one).
  virtual Graveyard* GetGraveyard() { return graveyard; }

  // The kind's per-turn state machine; the default walks, arrives and dies.
  virtual int32_t LivingTurn();
  // The turn of the living's animated body, run by the living pass right
  // after LivingTurn (a creature's body steps here); nothing by default.
  virtual void BodyTurn() {}

  // The kinds' further hooks and questions, with the plain living's
  // answers (the villagers, animals and creature give them meaning).
  virtual void KindHook() {}
  virtual bool KindHookQuery() { return false; }
  // Whether the living has moved (the object's answer).
  virtual int HasMovedForwarder() { return HasMoved(); }
  // The per-turn steps of the taking-food (20), taking-wood (22) and in-hand
  // (24) states and of the deciding state: a plain living ends its reaction
  // once it reached the food, does nothing while it takes wood or is held,
  // and decides nothing (0); the kinds eat, carry and choose.
  virtual int32_t UpdateTakeFood() {
    EndReaction();
    return 1;
  }
  virtual int32_t UpdateTakeWood() { return 1; }
  virtual int32_t UpdateInHand() { return 1; }
  virtual int32_t Decide() { return 0; }
  virtual void StateEnteredHook(int32_t /*state*/) {}

  // Recorded tracks.
  int StartDataPath(int32_t trackNumber, int32_t wanted, float startFraction, float endFraction, int32_t direction);
  int32_t DataPathStep();
  bool HasReached(float fraction);
  float GetDataPathProgress();

  // Script snapshot: a script or a state handler takes the living over
  // (naming a state code) and later hands it back. Hand-over drops the
  // route and records the target, the target point (its own position when
  // that is the origin, unless the remembered state is 200) and the kind's
  // values in the reminder; it answers StateAllowed(code), or 1 when the
  // kind refuses. Hand-over 2 remembers state 5 and also leaves the group.
  // Hand-back, for a kind whose rule allows it and a reminder remembering
  // the code: restores the snapshot and walks back (along the recorded
  // track's current point in state 247 when on one) and answers 35; else 1.
  // Hand-back 2 walks on to the current destination without restoring.
  virtual int32_t ScriptHandOver(int32_t code);
  virtual int32_t ScriptHandOver2(int32_t code);
  virtual int32_t ScriptHandBack(int32_t current, int32_t code);
  // The enter tests of the in-hand state (24) and of the wander state (29),
  // asked with the effective state and the new one: a plain living enters
  // (1); a villager saves its role for the hand.
  virtual int InHandCanEnter(int32_t /*effective*/, int32_t /*wanted*/) { return 1; }
  virtual int WanderCanEnter(int32_t /*effective*/, int32_t /*wanted*/) { return 1; }
  virtual int32_t ScriptHandBack2(int32_t current, int32_t code);
  // The entries through which the state tables reach the snapshot.
  virtual int32_t ForwardHandBack(int32_t current, int32_t code) { return ScriptHandBack(current, code); }
  virtual int32_t ForwardHandOver(int32_t code) { return ScriptHandOver(code); }
  virtual int32_t ForwardHandOverAgain(int32_t code) { return ScriptHandOver(code); }
  // The third hand-back belongs to the villagers; a plain living is never
  // handed back by it (1).
  virtual int32_t ScriptHandBack3(int32_t /*current*/, int32_t /*code*/) { return 1; }
  // The state handler that makes a reminder for a living without one: 1.
  int32_t ReminderHandler();
  // Kind queries of the snapshot. A kind may refuse a hand-over; the
  // hand-back rule belongs to the villagers (a state comparison of theirs),
  // so a plain living is never handed back; the five values are a
  // villager's (a plain living keeps none).
  virtual int RefusesScriptHandOver() { return 0; }
  virtual int AllowsScriptHandBack(int32_t /*current*/, int32_t /*code*/) { return 0; }
  virtual void GetScriptValues(ScriptRemindValues* /*out*/) {}
  virtual void SetScriptValues(const ScriptRemindValues& /*values*/) {}
  // 1 when one of the kind's three state queries accepts the state (by
  // default only the held state, 24).
  virtual int StateAllowed(int32_t wanted) {
    return GetStateInfoFirst(wanted) != 0 || GetStateInfoSecond(wanted) != 0 || IsHeldState(wanted) != 0 ? 1 : 0;
  }
  // The two attributes of a state's row in the kind's state table (none here).
  virtual int GetStateInfoFirst(int32_t /*state*/) { return 0; }
  virtual int GetStateInfoSecond(int32_t /*state*/) { return 0; }
  virtual int IsHeldState(int32_t wanted) { return wanted == kStateHeld ? 1 : 0; }
  // Whether a new state keeps the current state's job (the kind's state
  // table shares the leave test); a plain living has no jobs (0).
  virtual int StatesShareHandler(int32_t /*wanted*/) { return 0; }

  // ---- flocks and reactions (livingreaction.cpp) ----
  // Whether it may take up a reaction of a kind now (livingreaction::CanReact).
  virtual int CanReact(int32_t kind);
  // Whether it answers a reaction of the kind at once instead of taking it
  // up, and that answer; a plain living takes every kind up (0, nothing).
  virtual int ReactsAtOnce(int32_t /*kind*/) { return 0; }
  virtual void ReactAtOnce(GameThing* /*reaction*/, int32_t /*flag*/) {}
  // The kind's own answers to a reaction it is offered: its interest (0..255,
  // 0 ignores it), what it does on taking it up, how many turns it keeps at
  // the kind and how many must pass before the kind takes it again. A plain
  // living answers with the shared table (livingreaction.h); the villagers
  // replace them.
  virtual int32_t ReactionStrength(GameThing* reaction);
  virtual void ReactionAct(int32_t kind, GameThing* subject, GameThing* reaction);
  virtual int32_t ReactionDuration(GameThing* subject, int32_t kind, float distance);
  virtual int32_t ReactionRepeat(GameThing* subject, int32_t kind, float distance);
  // Sets the flock; a previous flock first drops the living. Answers the new
  // flock when one was set before, else null.
  GameThing* SetLeashOwner(GameThing* newFlock);
  // Flock keeping: 1 without a flock or inside the flock's first radius; 0
  // when a member is near enough its leader or gives up; else it walks to a
  // free spot (state 27) and answers 35.
  virtual int32_t StayWithFlock();
  // The check at the start of the living's turn: an inactive reaction is
  // left; a gone reacting-to object, or a kind whose duration (its first
  // strength, livingreaction::Duration) has run out, ends it.
  void ReactionCheck();
  // Leaves the reaction's participants, refreshes the remembered turn of
  // its kind (when remembered) and forgets it; the reacting-to object is
  // cleared in every case. The reaction is any thing that implements
  // ReactionRecord (livingreaction.h).
  void LeaveReaction();
  // Ends the reaction: the kind's end hook, then leaving it when one is held.
  virtual void EndReaction();
  // Ends the reaction and, when it is still held, leaves it.
  virtual void FinishReaction();
  // What a kind does when the living stops reacting to it (nothing here).
  virtual void EndReactionHook(int32_t /*kind*/) {}
  // The state the range check watches in or backs off in.
  static constexpr int32_t kStateReactionWatch = 30;
  // Within the reaction's range watch or back off, else end it: 1 (0 without an object).
  virtual int32_t ReactionRangeCheck();
  // Beyond the range end it, else turn towards the object (128 steps).
  virtual int32_t ReactionFace();
  // Within range face the object; beyond it walk to the point at the range
  // on the line to it (state 8).
  virtual int32_t ReactionStepTowards();
  // The creeping (9) and keep-watching (30) states watch as the watching
  // state does: they forward to ReactionFace.
  virtual int32_t UpdateStartCreeping() { return ReactionFace(); }
  virtual int32_t UpdateKeepWatching() { return ReactionFace(); }
  // Turns to the reacting-to object and restarts the animation.
  virtual void FaceReactingToObject();

  // The board puzzle's questions of a piece: whether it may move to or take
  // on a square, its moves, its square and its side. A living that is no
  // piece refuses every move and stands on square (0, 0) of side 0.
  virtual bool CanMoveTo(int32_t /*column*/, int32_t /*row*/) { return false; }
  virtual bool CanTake(int32_t /*column*/, int32_t /*row*/) { return false; }
  virtual void MoveBy(int32_t /*columns*/, int32_t /*rows*/) {}
  virtual int32_t GetColumn() { return 0; }
  virtual int32_t GetRow() { return 0; }
  virtual void SetColumn(int32_t /*column*/) {}
  virtual void SetRow(int32_t /*row*/) {}
  virtual bool GetSide() { return false; }
  // Whether a hunter may take this living as prey (every living: 1).
  virtual int AcceptsPrey() { return 1; }
  void SetHighlightColour(uint32_t colour) override { extraLight = colour; }
  // The skeleton look (kLivingSkeleton).
  bool IsSkeleton() const { return (livingFlags & kLivingSkeleton) != 0; }
  void SetSkeleton(bool on) {
    livingFlags = static_cast<uint16_t>(on ? livingFlags | kLivingSkeleton : livingFlags & ~kLivingSkeleton);
  }

  // Reaction memory: at most three entries, oldest first.
  void Remember(int32_t kind, int32_t turn);
  int32_t GetMemoryValue(int32_t kind);

  GLivingInfo* LivingInfo();

  uint8_t stateRecord[6] = {};
  GameThing* currentReaction = nullptr;
  ReactionMemory memory[3];
  int32_t memoryCount = 0;
  int32_t infoValue = 0;
  int32_t birthTurn = 0;
  Living* nextLiving = nullptr;
  uint8_t spareByte = 0;
  DataPath* dataPath = nullptr;
  DataForScriptRemind* scriptReminder = nullptr;
  uint16_t livingFlags = 0;
  GameThing* flock = nullptr;
  GameThing* reactingTo = nullptr;
  Object* groundObject = nullptr;
  int32_t extraValue1 = 0;
  GameThing* footpath = nullptr;
  GameThing* footpathNode = nullptr;
  int32_t extraValue2 = 0;
  uint8_t spareByte2 = 0;
  GameThing* group = nullptr;
  uint8_t placeInGroup = 0;
  int32_t animation = -1;
  // Light added to its lighting on screen (ARGB; 0 none): its highlight
  // colour, which a heal's glow sets. Read by the display only (not saved:
  // the heal sets it again each turn).
  uint32_t extraLight = 0;
  Graveyard* graveyard = nullptr;  // stand-in for the town's current graveyard

 private:
  int32_t GoToObjectPointIn(int32_t wanted);
  void Rebuild();
  void UnlinkFromLivingList();
};

// The per-turn update of every living thing (the game turn, after the forests).
// First the creatures (the game's creature list, CreatureSystem): every
// planner gets max(1, 32 / busy planners) steps, and the minds 2 passes
// with fewer than three creatures, else 1.
void UpdateAllLivings();
// The creature minds' passes of this turn (GAME STATE; 2 before any turn).
int32_t CreatureMindPasses();
Living* LivingListHead();
int32_t LivingCount();
// Forgets the list (a world reset; the things go with the heap).
void ClearLivingList();
