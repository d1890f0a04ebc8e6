// Creature: the player's giant pet, a living thing on the map that owns a
// body, a physique, a mind and an alignment (each embedded), its sub-action
// agenda, and the state the rest of the game reads of it: its name, owner,
// home and start points, confinement, tether, fade, pinned flag and the
// flags of its fights, reactions and hand interaction. This file gives the
// object (creation, removal, the game's list, save and set-up line); the
// answers the game asks of every placed thing are in creatureoperations.cpp,
// its place, teleport, fade, size and avoidance in creatureposition.cpp.
//
// Contract: main (game) thread only. GAME STATE: a creature is a block of
// the game heap on the game's list of livings and on its creature list
// (Creatures, creatures.h); every value is saved with it (save type 105)
// and computed alike on every machine. Its name and its mind files are the
// owner's: the name is shown, the files are written only on removal, never
// read back into the game's state by this object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/creature/creaturecasting.h"
#include "game/world/creature/creaturemind.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creaturealignment.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturephysique.h"
#include "game/world/creature/creaturereceivedspells.h"
#include "game/world/creature/creaturescriptwords.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/creature/creaturesubaction.h"
#include "game/world/magic/spellcaster.h"
#include "game/world/things/living.h"

class Citadel;
class CreatureInfo;
class PhysicsObject;
struct EffectValues;
struct TW3DPhysicsBody;
class GInterfaceStatus;
class GPlayer;

// The name's width in wide characters, its terminator included (a player's
// name fits whole).
inline constexpr int32_t kCreatureNameSize = 32;
inline constexpr int32_t kCreatureDebugNameSize = 64;
inline constexpr int32_t kCreatureStatistics = 7;
// The player's marking choices a creature keeps.
inline constexpr int32_t kCreatureMarkingChoices = 8;
// The debug page of the creature's sub-action lines and activity texts.
inline constexpr int32_t kCreatureDebugPage = 4;
// The length of a game turn in seconds (the fade's step).
inline constexpr float kCreatureTurnSeconds = 0.1f;
// Map units a world unit (positions and hooks are truncated to them).
inline constexpr float kCreatureMapUnitsPerWorldUnit = 6553.6f;
// Completed actions whose creature performs for its player (the following camera).
inline constexpr int32_t kActionLookAtHand = 8;
inline constexpr int32_t kActionLookAtCamera = 82;
inline constexpr int32_t kActionPracticeDance = 87;
inline constexpr int32_t kActionGoToMiddleOfScreen = 88;
inline constexpr int32_t kActionGoToHand = 89;
inline constexpr int32_t kActionWaveAtPlayer = 90;
inline constexpr int32_t kActionLookConfused = 92;
inline constexpr int32_t kActionDeadForever = 261;
// The sub-action the script machine holds a creature in.
inline constexpr int32_t kSubActionInScript = 64;
// Fade lock bits never clear: a locked record ignores every later target.
inline constexpr uint8_t kFadeLockAll = 0xFF;
// The map flag of a locked thing (the hand hands it nothing).
inline constexpr uint16_t kCreatureLockedFlag = 0x0400;
// The map flag the interface sets while the hand rests on the creature, and
// the status flag the creature sets on the status meanwhile.
inline constexpr uint16_t kCreatureInHandInteraction = 0x0010;
inline constexpr uint16_t kCreatureStatusInteracting = 0x0020;

// The statistics counters (Creature::statistics).
inline constexpr int32_t kStatPeopleKilled = 0;
inline constexpr int32_t kStatAnimalsKilled = 1;
inline constexpr int32_t kStatCreaturesKilled = 2;
inline constexpr int32_t kStatBattlesFought = 3;
inline constexpr int32_t kStatBattlesWon = 4;
inline constexpr int32_t kStatPoos = 5;
inline constexpr int32_t kStatMushroomsEaten = 6;
inline constexpr int32_t kCreatureFavouritesMax = 64;

// A favourite activity: its score, the action and the age it was taken at.
struct CreatureFavourite {
  float score = 0.0f;
  int32_t action = 0;
  int32_t age = 0;
};

// The trees the creature planted last: a ring of ten, the next entry to
// fill and how many are kept (saved from format 221).
struct CreaturePlantedTrees {
  static constexpr int32_t kSize = 10;
  GameThing* trees[kSize] = {};
  int32_t next = 0;
  int32_t count = 0;
};

// What the turn's small checks keep (saved from format 215).
struct CreatureChecks {
  std::vector<CreatureFavourite> favourites;
  int32_t favouritesTurn = 0;
  // Set once a fire or health response started: no further one.
  int32_t fireResponse = 0;
  // The turn of the last percentage text (long before the game at first).
  int32_t percentTextTurn = -1000;
  int32_t sizeLinkOn = 0;
  float sizeLinkFactor = 1.0f;
  // The help variant of the last death by state (3 life, 1 energy, 5 exhaustion; 0 none).
  int32_t lastDeathCause = 0;
};

// The chat lines a creature shows over itself (bounded: a longer line is cut
// and the oldest line goes when a new one finds the list full).
inline constexpr int32_t kCreatureChatLines = 32;
inline constexpr int32_t kCreatureChatTextMax = 255;
// Flags of a heard line: the line is the hearer's own (shown without a name).
inline constexpr int32_t kCreatureChatOwnLine = 4;

// One line heard: the text as shown (a canned phrase keeps its number, -1
// for typed text, and shows this machine's words for it), the speaker's
// player number (-1: none) and the game turn it came in.
struct CreatureChatEntry {
  std::u16string text;
  int32_t phrase = -1;
  int32_t sender = -1;
  int32_t turn = 0;
};

// The creature's chat: its lines, the display record (seconds shown, a
// second time cleared by every line, the scale handed to the speech) and
// the online link's two baselines.
struct CreatureChat {
  std::vector<CreatureChatEntry> lines;
  float displayTime = 0.0f;
  float displaySince = 0.0f;
  float displayScale = 1.0f;
  float linkBaseline[2] = {};
};

class Creature : public Living, public SpellCaster {
 public:
  static constexpr int32_t kSaveType = 105;

  // The save-game factory's form: the parts empty; Archive's read runs Init.
  Creature();
  // A new creature of the kind at the position for the owner (or none).
  Creature(const MapCoords& at, CreatureInfo* kind, GPlayer* owner);
  ~Creature() override;

  // Null when the position is off the map, the kind is not one of the 17, or when
  // the owner's temple has no creature point (the half-made creature is
  // removed again before returning).
  static Creature* Create(const MapCoords& at, CreatureInfo* kind, GPlayer* owner);
  // Null also when the owner has a creature already; a creature made for a
  // player switches the game's creatures' deliberation on.
  static Creature* CreateForPlayer(const MapCoords& at, CreatureInfo* kind, GPlayer* owner);

  // Builds the parts and joins the game's creature list (a loaded creature
  // joins at the tail and keeps its saved mind, physique and lessons).
  void Init(const MapCoords& at, CreatureInfo* kind, GPlayer* owner, bool loading);
  // Writes the owner's mind files (unless told not to), lets go of what it
  // holds, leaves the creature list, then the living's removal.
  void Remove(bool deleteNow) override;

  CreatureBody* Get3DCreature() { return &body; }
  CreatureInfo* Kind() const { return kind_; }
  int32_t KindIndex() const;
  GPlayer* Owner() const { return owner_; }
  // The owner's number (-1: none).
  int32_t OwnerNumber() const { return ownerNumber_; }
  // A script hands the creature to another player (null: none): the owner
  // and its number only (creaturescriptwords.cpp; the player's link is the caller's).
  void SetOwner(GPlayer* owner);

  // The creature drops what it is doing; `text` is a label of the change only.
  void SetActivityText(const char* text, int stopBody, int freeAnimations);
  // Starts dying (0); 1 when it was dying already.
  int Die();
  // A death by a thing's harm is the creature's own death.
  int Die(GPlayer* /*killer*/, float /*lifeBefore*/) override { return Die(); }
  // ---- ending actions (creatureending.cpp) ----
  // Ends everything the creature is doing: the sub-actions, the held
  // thing, the plan, the body's action (stopBody: its walk too;
  // freeAnimations: its actions asked to finish) and the flags of the run.
  void StopAction(int stopBody, int freeAnimations);
  // The body's walk found no route to its target.
  void CannotFindRoute();
  // The body's timing after a stop: 5000 ms, mode 2, and the blend that
  // follows from the exhaustion.
  void ResetBodyTiming();
  // Frees the villagers recruited to dance with the creature.
  void ReleaseDancers();
  // 1 when the agenda's current sub-action is its last.
  int IsOnLastSubAction() const { return agenda.count == agenda.current + 1 ? 1 : 0; }
  // The cast's things let go (`ReleaseCasting`); the body keeps what its
  // hand holds.
  void ReleaseHeldThings();
  // ---- plans and forced actions (creatureplans.cpp) ----
  // Interrupts a reaction, stops what the creature does, makes the plan the
  // current one and starts its action; 0 when the action did not start (the
  // plan stays current), else 1 with the acting flag set.
  int StartPlan(const CreaturePlan& plan, int learn, int tellPartner);
  // The plan made current and its action started, without the interrupt,
  // the stop or the acting flag (the mind's own starts).
  int StartPlanQuietly(const CreaturePlan& plan, int learn);
  // A plan of the largest priority started at once (validity unchecked).
  int ForceAction(int32_t desire, GameThing* desireObject, int32_t action, GameThing* targetObject, GameThing* extra,
                  int learn, int tellPartner);
  // ForceAction (learn 1, tell partner 1), then the forced flag.
  int ForceActionAsOrder(int32_t desire, GameThing* desireObject, int32_t action, GameThing* targetObject,
                         GameThing* extra);
  // An action of the mind's choosing for one desire about one object; 1 when
  // one started.
  int PursueDesire(int32_t desire, GameThing* object);
  // 0 for an action that left the area while the creature is held to it;
  // else 0.5 .. 0.505 by the action's liking.
  float GetActionPreference(int32_t action) const;
  bool IsHeldToAllowedArea() const;

  // ---- the turn (creatureupdate.cpp) ----
  // The creature's turn in its fixed order; 1.
  int32_t Update();
  // The current sub-action's turn: one runner step (creaturesubaction.cpp).
  void RunSubAction();
  void ProcessSubActionAgenda();
  // The action's end after its last sub-action: stopped through the stop path.
  void OnActionComplete();
  // The Interrupt handler of the current slot's row (the stop path's).
  void InterruptSubAction();
  // The agenda's, the handlers' and the plan's references to things removed
  // from the game dropped (each turn, before their blocks are freed).
  void ForgetRemovedSubActionThings();
  // The hand's activity near the creature, once a turn while it has a
  // player (creatureattitude.cpp).
  void UpdateHandActivity();
  // The body's scale from the physique's size, shrunk as the creature walks
  // into its temple's pen (creaturephysique.cpp).
  void UpdateDisplayScale();

  // ---- the mind's decisions (creaturemental.cpp) ----
  // Busy: a valid plan with a sub-action still to run.
  bool IsBusy() const;
  // The decision step of the turn: a stored what-to-do-next routine when
  // not busy, else the plans' update.
  void DecideNextAction();
  // Scores up to two queued desires (one with three or more creatures);
  // with the queue empty, switches to the best plan when its priority is
  // above twice the running plan's, else queues every activated, not
  // inhibited desire again. 1.
  int UpdatePlans();
  // The desire's plan forgotten (its priority 0).
  void ClearDesirePlan(int32_t desire);
  // The stage set: every desire off, then each stage's lists up to it.
  void SetDevelopmentStage(int32_t stage);
  // The desire followed alone for whole seconds (keep: desires 4, 7, 8
  // and 14 are held back too); cleared again only while the player's leash
  // allows it.
  void SetOnlyDesire(int32_t desire, float seconds, int keep);
  void ClearOnlyDesire();
  // The desire raised over all others, its sources filled and activated.
  void FocusOnDesire(int32_t desire);
  // The player's code raises a source (by the kind's raise amount) while
  // its desire is activated.
  void RaiseSourceWithHelp(int32_t source);
  // A container the creature believes in raises sources 1, 3 and 7 by 0.5
  // where the belief suits their desires.
  void NoticeTarget(GameThing* belief);
  // Vision's word that the plan's object and second object were seen.
  void RefreshPlanObjectPositions(int firstSeen, int secondSeen);
  // A routine left for the next turn the creature is not busy (replacing any
  // stored one).
  void StoreWhatNext(CreatureWhatNext routine, GameThing* object, int32_t integer,
                     const TW3DVector& point = TW3DVector{});
  // The last sub-action of the running action has finished: the desire's
  // satisfaction and the inhibitions that follow it.
  void OnLastSubActionFinished();

  // ---- the desires' scoring (creaturechoice.cpp) ----
  // The plan for a desire with its priority (0 when no action fits).
  CreaturePlan EvaluateDesire(int32_t desire);
  void ChooseActionForPlan(CreaturePlan* plan);
  // The mind's and physique's file paths for the creature's name in the
  // game's mind folder (the name made safe for a path).
  std::string MindFilePath() const;
  std::string PhysiqueFilePath() const;

  // ---- place, teleport, fade, size, avoidance (creatureposition.cpp) ----
  // The creature and its body put at a position (the map position stays
  // while pinned; the body moves all the same).
  void SetCreaturePosition(const MapCoords& at);
  // 6: stayed in its cell, 7: moved to another (6 without moving while pinned).
  int32_t SetPositionInCell(const MapCoords& to) override;
  // Queues the teleport plan; 1.
  int TeleportTo(const MapCoords& to);
  void SetFadeTarget(float target, float seconds, uint8_t lockBits);
  float GetFade() const { return fade_; }
  float GetFadeTarget() const { return fadeTarget_; }
  float GetFadeRate() const { return fadeRate_; }
  uint8_t GetFadeLock() const { return fadeLock_; }
  // The turn's fade step: the current fade moves by the rate a second for
  // the turn's length and stops at the target.
  void StepFade(float turnSeconds);
  float GetScale() override;
  void SetScale(float scale) override;
  void SetSize(float size);
  float GetVisualScale();
  float GetMass() override;
  void SetSpeed(float level, float ignored = 0.0f) override;
  float GetDefaultSpeed() const { return physique.defaultSpeed; }
  float GetAlternateSpeed() const { return physique.alternateSpeed; }
  // Whether this walking creature must step round the other; the other
  // adds itself to a planner as a moving obstacle (no callback: straight
  // into the planner with the weight).
  int CanPushCreature(Creature* other);
  using PushCallback = void (*)(Creature* creature, float x, float z, float margin);
  void PushCreature(CreatureRoutePlanner* planner, int unused, float weight, PushCallback callback);
  // While this creature walks: every other creature it must step round is
  // added to its planner (the body's walking code calls it).
  void AvoidOtherCreatures();

  // ---- perception and the hand resting on it (creatureperception.cpp) ----
  // The owner's status whose camera looks at the creature (within 400 and a
  // cone of about 47 degrees), the nearest winning; null: none.
  GInterfaceStatus* IsPlayerLookingAtMe();
  int IsSelectedByOwner();
  int CanSeePlayerHand();
  // Within a little over 120 degrees of the heading, or in the own cell.
  int CanSeePosition(const MapCoords& p) const;
  // Within 2048 / divisor of the heading (the look heading), or in the own cell.
  int IsFacingPosition(const MapCoords& p, int32_t divisor) const;
  int IsLookingTowards(const MapCoords& p, int32_t divisor) const;
  int CanSeeCreature(Creature* other) const;
  int IsObjectNearEnough(Object* o);
  // The hand's interaction through the interface's lock: whether the hand
  // may rest on the creature, its start (the creature turns to the camera),
  // the body's readiness to end it, and its end (the pose let go).
  int CanSelectLock(GInterfaceStatus* status) override;
  int OnLock(GInterfaceStatus* status) override;
  int CheckBodyState() override;
  int OnUnlock(GInterfaceStatus* status) override;
  void TurnToFaceCamera();
  // The desire to show (40: none) and its animation (0: none).
  int32_t ChooseDesireToShow(int32_t* desire);
  int PlayDesireAnimation();
  void ReactToHandEvent(int32_t desire);
  // A stroke (above 0) or slap (below 0) of the player, -1..1: what the mind
  // learns of it is the mind's.
  void ReceivePlayerFeedback(float amount);

  // ---- per-turn checks, favourites and statistics (creaturechecks.cpp) ----
  // From stage 5 and while not locked: death when life, energy or
  // exhaustion run out.
  void CheckDeath();
  void CheckFire();
  // While no action holds it, the forced flags go every 15 seconds.
  void CheckRelease();
  void UpdateFavourites();
  void FollowLocalCreatureSize();
  // 0 when the victim (a creature, a person, an animal) was counted.
  int CountKill(GameThing* victim);
  int CountMushroom(Object* object);
  // At most once in 100 turns; 1 when shown.
  int ShowPercentText(float fraction);
  CreatureChecks checks;

  // ---- on the leash (creatureleash.cpp) ----
  bool IsOnLeash();
  // Walks towards the leash's end when farther than its slack.
  void FollowLeash();
  // The slack of the leash that holds it (its body's default without one).
  float LeashSlack();
  int32_t leashFollowTimer = 0;

  // ---- queries for handlers and sub-actions (creaturequeries.cpp) ----
  // The owner's status whose camera is nearest the creature (its eye
  // written); null: none.
  GInterfaceStatus* FindNearestOwnerView(TW3DVector* eye);
  // The owner's status whose hand is nearest (its hand written); null: none.
  GInterfaceStatus* FindNearestOwnerHand(TW3DVector* hand);
  // The camera's half width of view at its focus (0 without an owner's view).
  float GetViewHalfWidth();
  // A walk to a point or a thing: the body's stopping distance by its speed
  // level, the belief kept as the walk's target, at most the nearer limit
  // raised past the farther, a time limit of twice the distance + 5000 ms.
  void WalkToPosition(GameThing* belief, const TW3DVector& point, float minimum, float maximum);
  void WalkToObject(GameThing* belief, Object* object, float minimum, float maximum);
  int32_t WalkTimeLimit(const TW3DVector& point) const;
  // 0.95 of the body's reach towards the target, in the ground plane.
  TW3DVector GetReachPoint(const TW3DVector& point) const;
  int IsOutsideAllowedArea(const MapCoords& point) const;
  int IsFarFromHomePoint() const;
  int IsHomeFinished() const;
  int CanRepeatAction(int32_t action, float seconds) const;
  static int TestAbove51(uint32_t n);
  int IsOwnerHuman() const;
  float ClampSizeToPartnerBig(const Creature* partner) const;
  float ClampSizeToPartnerSmall(const Creature* partner) const;
  // The fight move its current animation is (10: none).
  int32_t GetFightMoveKind() const;
  void SetNoVariance(uint8_t on);
  float GetBodyScale() const;
  // The kind's factor by the body's scale (1 to 4).
  float GetSizeFactor() const;
  // The scripts' hold on the body's fight: who chooses its moves (0 none,
  // 1 the player's queue, 2 the computer), a move queued plainly, as a
  // spell move or as a direct animation, and the strikes of the three
  // height bands waiting in the queue.
  void SetFightControl(int32_t mode);
  int32_t GetFightControl() const;
  void QueueFightMove(int32_t move);
  void QueueFightSpellMove(int32_t move);
  void QueueFightDirectMove(int32_t move);
  int32_t CountQueuedStrikes() const;
  GameThing* walkTarget = nullptr;
  MapCoords walkPoint;
  int32_t walkLimitMs = 0;

  // ---- the answers of every placed thing (creatureoperations.cpp) ----
  GPlayer* GetPlayer() override;
  Creature* AsCreature() override { return this; }
  const char* GetDebugName() override { return "Creature:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  float GetRadius() override;
  float GetDisplayHeight() override;
  int32_t GetMeshIndex() override;
  int32_t GetHelpTextId() override;
  int32_t GetHelpTextParameter() override;
  int HasMoved() override;
  float GetExtraValue() override { return 0.0f; }
  int IsAvailable() override { return 1; }
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  int IsAlive() override { return 1; }
  int Kill() override;
  uint32_t GetAge() override;
  void SetAge(uint32_t years) override;
  int HasRoleFlag() override { return 0; }
  int32_t GetGroupRole() override { return 1; }
  bool IsInGroup() override;
  int AcceptsPrey() override { return 1; }
  int GetStateInfoFirst(int32_t /*state*/) override { return 0; }
  int GetStateInfoSecond(int32_t /*state*/) override { return 0; }
  int StatesShareHandler(int32_t /*wanted*/) override { return 0; }
  void SetHeading(int32_t index) override { SetHeadingIndex(index); }
  int32_t LivingTurn() override;
  // The body's step of the turn (creaturebodyturn.cpp).
  void BodyTurn() override;
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  // The creature's own answers of the table the game asks every thing (the
  // class-wide questions not declared by the bases yet).
  void ForgetGroupBehaviour() { danceGroup = nullptr; }
  int IsCreature() const { return 1; }
  int HasCreatureBody() const { return 1; }
  float GetAlignmentChangeRate() const;
  float GetSurfaceRadius() { return GetRadius(); }
  int32_t GetThingKind() const { return 8; }
  int32_t GetBeliefKind() const { return 0; }
  Citadel* GetCitadel() const;
  TW3DVector GetFacingVector() const;
  int32_t GetActivityCode() const;
  // The impression a reaction the creature caused makes on a watching villager.
  float GetReactionImpression(GameThing* reaction, GameThingWithPos* watcher);
  int IsDesireTargetA() const { return 1; }
  int IsDesireTargetB() const { return 1; }
  int IsDesireTargetC() const { return 1; }
  int IsDesireTargetD() const { return 1; }
  int IsDesireTargetE() const { return 1; }
  int GetAttachPoint(MapCoords* /*out*/) const { return 1; }
  int CountsAsCreature() const { return 1; }
  int IsFoodFor(GameThingWithPos* /*eater*/) const { return 0; }
  int CanBeExaminedByLooking() const { return 0; }
  int CanBeFought();
  // Whether the acting creature follows this one: the younger of two whose
  // ages differ by more than 10, else the one of the smaller heap offset.
  int ShouldBeFollowed(Creature* acting);
  int32_t GetCategoryCode() const { return 9; }
  int IsPerformingForPlayer() const;
  int IsInScriptSubAction() const;
  void SetLocked(bool on);
  int32_t GetGroupMemberKind() const { return 12; }
  float GetCameraHeading() const;
  int CanBeChased() const { return 0; }
  int IsHandInteractIdle() const { return handInteractState == 0 ? 1 : 0; }
  int HandInteractUpdate(TW3DVector* /*out*/) const { return 1; }
  int StopHandInteract();
  int HandInteractReleased() const { return 1; }
  int CanBeHeldByHand() const { return 0; }
  int AcceptsFirstHandPoint() const { return IsFighting(); }
  int AcceptsSecondHandPoint() const { return IsFighting(); }
  int AcceptsThirdHandPoint() const { return IsFighting(); }
  int HasAttachedRecord() const { return 1; }
  int IsEvil() const { return alignment.value < -0.25f ? 1 : 0; }
  float GetLookPitch() const { return body.lookRelativePitch; }
  MapCoords GetBodyMapPosition() const;
  void GetApproachOffset(TW3DVector* out) const { *out = TW3DVector{}; }
  MapCoords GetHomePosition() const { return creationPoint; }
  void GetRestPosition(MapCoords* out) const { *out = creationPoint; }
  int32_t GetNextState() const { return -1; }
  int32_t GetNextStateFor(int32_t /*state*/) const { return -1; }
  int HasStateEntry() const { return 0; }
  int32_t GetStateCode() const { return -1; }
  int StatesAccept() const { return 1; }
  int PlayStateAnimation() const { return 1; }
  int RequestState() const { return 1; }
  int CanReactTo() const { return 0; }
  void LeaveCurrentState() { EndReaction(); }
  int IsDead() const;
  int32_t GetCurrentState() const { return 0; }
  // 1 while the body has a fight partner.
  int IsFighting() const { return body.fightOpponent != nullptr ? 1 : 0; }
  // The action of the plan being run (-1: none).
  int32_t CurrentAction() const { return mind.plan.action; }

  // ---- swapping minds (creatureswapminds.cpp) ----
  // Each body keeps its name, scale and alignment and takes the other's
  // mind (through two mind files in a private temporary folder); the two
  // owners exchange creatures. A mind whose file cannot be read back stays.
  static void SwapMinds(Creature* a, Creature* b);
  // The practices the kind needs of a magic type: its creature-magic row's
  // practices needed x the kind's practice factor (0 above 41).
  float GetMagicTypeValue(int32_t type) const;
  // The body's three morph weights from the alignment, the displayed
  // fatness (a step towards the fatness) and the strength.
  void UpdateMorphWeights();
  // The owner's status whose leash holds the creature (null: none).
  GInterfaceStatus* GetOwnerNetPlayer();

  // ---- chat, the mood sample and the player's mood (creaturechat.cpp) ----
  // A chat line heard from a speaker (player number, -1 none; flags 4: the
  // hearer's own line, shown without the name). A canned phrase comes as its
  // number and no text. The local player's creature also logs the line in
  // the profile's "chat.log" (local only).
  void ReceiveChat(const char16_t* text, int32_t phrase, const char16_t* speaker, int32_t sender, int32_t flags);
  // Line n of the chat list: 1 with its colour, text, scale and size; 0
  // without an owner or without line n.
  int GetChatLine(int32_t n, uint32_t* colour, std::u16string* text, float* scale, float* size) const;
  static int ChatLineCallback(const Creature* creature, int32_t n, uint32_t* colour, std::u16string* text,
                              float* scale, float* size);
  // The online link's sample: the player's feedback and desire 5 since the
  // baselines, each within -1..1, added to the accumulator.
  void AddMoodSample(float accumulator[2]);
  // The link's five values sent as the creature's command data (88).
  void SendMoodCommand(float a, float b, float c, float x, float y);
  // The command data of 88: a flag word and the mood amount.
  void OnMoodCommand(int32_t flags, float amount);
  // A little scene of gestures for the player's mood: pleased (above 0),
  // cross (below 0 or no number) or neutral (0).
  void ReactToPlayerMood(float amount);

  // ---- the web page (creaturewebpage.cpp) ----
  // The creature's values written as the profile's "html\<name>.html" from
  // the page template and packed into "creature.twp" (local only).
  void ExportWebPage();

  // ---- the developer's outputs (creaturedebug.cpp) ----
  // The debug creature's state on the creature page of the debug text.
  void ShowDebugPage();
  // The mind's state into the creature log (things as heap offsets).
  void WriteSyncDump();

  // ---- the creature's data ----
  char16_t name[kCreatureNameSize] = {};
  CreaturePhysique physique;
  CreatureMind mind;
  GAlignment alignment;
  CreatureBody body;
  int32_t statistics[kCreatureStatistics] = {};
  float bigSpellLimit = 2.4f;
  float smallSpellLimit = 0.2f;
  uint8_t spellLimitByte = 0;
  uint32_t markings[kCreatureMarkingChoices] = {};
  int32_t leashState = 0;
  int32_t dying = 0;
  int32_t handInteractState = 0;
  float exploreNear = 30.0f;
  float exploreFar = 250.0f;
  CreatureSubActionAgenda agenda;
  // The words the sub-action handlers keep between turns.
  CreatureSubActionState sub;
  CreatureActionState actions;
  int32_t doNotSave = 0;
  int32_t reactionReady = 0;
  int32_t feedback = 0;
  GameThing* danceGroup = nullptr;
  // The held auxiliary thing, the two group behaviours joined, two more.
  GameThing* attached[5] = {};
  int32_t dancerCount = 0;
  int32_t battlesWon = 0;
  int32_t fightOver = 0;
  int32_t lastFightHitTurn = 0;
  int32_t showingHelpScript = 0;
  Creature* carriedBy = nullptr;
  int32_t attentionTimer = 0;
  GameThingWithPos* nearestTown = nullptr;
  GameThingWithPos* nearestTemple = nullptr;
  int32_t holdSwitch = 0;
  int32_t releaseCounter = 0;
  int32_t completedAction = 0;
  int32_t mortal = 0;
  MapCoords confinementCentre;
  float confinementRadius = 0.0f;
  int32_t returning = 0;
  int32_t homeBuildStage = 0;
  MapCoords homePoint;
  MapCoords creationPoint;
  char debugName[kCreatureDebugNameSize] = {};
  int32_t developmentStage = 0;
  int32_t stageCounter = 0;
  float watchedAverage = 0.0f;
  int32_t favouritesCapacity = 5;
  int32_t tethered = 0;
  GameThing* tether = nullptr;
  int32_t tetherOwner = -1;
  int32_t stopConfinement = 0;
  int32_t pinned = 0;
  MapCoords onwardPoint;
  float fadeFurther = 0.0f;
  uint8_t lastFlag = 0;
  int32_t reactionWords[14] = {};
  // The last dance with villagers (its start turn and dance kind; -1: none
  // yet) and the town whose villager it last showed off to, which the
  // dancing and showing-off rows' preconditions read.
  int32_t lastDanceTurn = 0;
  int32_t lastDanceKind = -1;
  GameThing* lastImpressedTown = nullptr;
  CreaturePlantedTrees plantedTrees;
  CreatureChat chat;

  // ---- fights (creaturefight.cpp) ----
  // While fighting the life's changes move the fight health too; a fight
  // health that reaches 0 decides the fight against this creature.
  float ReduceLife(float amount, GPlayer* player) override;
  float AddLife(float amount) override;
  // Command 80: aborts the creature's fight, or starts one with the nearest
  // other creature (both taught everything first).
  void FightCommand();
  // All 6 basic abilities and all 42 magic types known, without help.
  void LearnEverything();
  // ---- effects, damage and looks (creatureeffects.cpp) ----
  void GetEffectFactors(float out[7]) override;
  // The effect on the creature; `effect` may be scaled (a blow while the
  // body blocks) and the caller sees the change.
  // The effect's point is a map position and a height above the ground.
  float ApplyCreatureEffect(EffectValues& effect, int flag, const MapCoords& at, float height);
  float ApplyEffect(const EffectValues& effect) override;
  void ReactToEffect(const EffectValues& effect, const MapCoords& at, float height);
  void ApplySingleEffect(int32_t index, float amount, GameThing* source);
  // A blow of a fight (the victim body's hit): its turn noted, applied as a
  // single blow effect of amount x 0.05 with the fight's damage skipped.
  float TakeFightHit(int32_t heightClass, float amount, GameThing* attacker);
  // ---- impacts, catching and the hand's gifts (creatureimpacts.cpp) ----
  int32_t IsPhysical() override { return 0; }
  int CanBeThrown() override { return 0; }
  // Mass 1000 and material row 0, one point at each bone's reference place.
  void SetupPhysicsBody(TW3DPhysicsBody* physics) override;
  // The body's: the mean of the bones and the farthest bone from it.
  void GetBoundingSphere(TW3DVector* centre, float* radius) override { body.GetBoundingSphere(centre, radius); }
  void HitBy(PhysicsObject* record, int how) override;
  float GetImpactFactor(float speed);
  int CanCatch(Object* object);
  int CanReachInFlight(Object* object, PhysicsObject* flight);
  // Every creature of the game that can catch the thrown thing plans to.
  static void CatchThrownObject(Object* object, PhysicsObject* flight);
  int CanReceiveFromHand(GPlayer* giver, Object* object);
  int AcceptsFromHand(GInterfaceStatus* status, Object* held) override;
  int32_t Receive(GInterfaceStatus* status, Object* held) override;
  // 1 when the creature started taking the hand's thing.
  int TakeObjectFromHand(GInterfaceStatus* hand);
  void ActOnObjectInHand(Object* object);
  int32_t ChooseHeldObjectStep();
  void PlayWithFoundObject(int32_t count, Object* const* objects);
  int32_t ChoosePlayAction(Object* object);
  // The fight, effect and gift words kept between turns (saved from the
  // fights' format).
  int32_t fightStartMarks[2] = {};
  int32_t fixedFightStance = 0;
  float mindFightStance = 0.0f;
  float fightPreference = 0.0f;
  int32_t lastAttackedTurn = 0;
  int32_t playOnce = 0;
  int32_t handGift = 0;
  CreaturePlan savedPlan;
  GInterfaceStatus* giftHand = nullptr;
  // What the mind file carries of the creature beside its mind (saved from
  // format 236): the four leash-mode flags (one per mode 0..3), eight words
  // and a word of the creature's, its attached data block (empty: none; its
  // first four bytes hold its size) and whether it is a guest of a player
  // (that player's number, -1: none).
  uint32_t leashModes[4] = {};
  int32_t mindWords[8] = {};
  uint32_t mindWord = 0;
  std::vector<uint8_t> mindBlock;
  uint32_t guest = 0;
  int32_t guestOf = -1;
  // The player's direct control (creaturecontrol.cpp; saved from format 236).
  CreatureControlState control;
  // What a script driving the creature keeps (creaturescript.cpp; saved from format 236).
  CreatureScriptState script;
  CreatureScriptPair scriptPair;
  // The mind file this creature was made from (empty: none).
  std::string mindFileName;
  // ---- reactions (creaturereaction.cpp; saved from format 240) ----
  int CanReact(int32_t kind) override { return creaturereaction::CanReact(*this, kind); }
  int32_t ReactionStrength(GameThing* reaction) override { return creaturereaction::Interest(*this, reaction); }
  void ReactionAct(int32_t kind, GameThing* subject, GameThing* reaction) override {
    creaturereaction::Start(*this, kind, subject, reaction);
  }
  void ReactAtOnce(GameThing* reaction, int32_t /*flag*/) override { creaturereaction::AtOnce(*this, reaction); }
  int32_t ReactionDuration(GameThing* subject, int32_t kind, float distance) override {
    return creaturereaction::Duration(*this, subject, kind, distance);
  }
  int32_t ReactionRepeat(GameThing* subject, int32_t kind, float distance) override {
    return creaturereaction::Repeat(*this, subject, kind, distance);
  }
  CreatureReactionState reactionState;
  // ---- the creature miracles acting on it (creaturereceivedspells.*) ----
  // A creature spell of slot 0..15 cast on it for the seconds (negative:
  // endless), from the spell that carries it.
  void ReceiveSpell(int32_t slot, GameThing* spell, float seconds) { receivedSpells.Receive(*this, slot, spell, seconds); }
  void UpdateReceivedSpells() { receivedSpells.Update(*this); }
  void MarkDirectedObject(Object* object) { receivedSpells.MarkDirectedObject(*this, object); }
  void MarkDirectedPosition(const MapCoords& at) { receivedSpells.MarkDirectedPosition(*this, at); }
  void ClearDirectedMarker() { receivedSpells.ClearDirectedMarker(); }
  CreatureReceivedSpells receivedSpells;
  // ---- help and advice (creaturehelp.cpp; local: never saved or hashed) ----
  CreatureHelpState help;
  // From the turn: the owner's mind and physique files (and the web page)
  // every 600 turns of the creature's age, for the local player's creature.
  void WriteMindFileWhenDue();
  // ---- what scripts keep on it (creaturescriptwords.cpp; saved from format 263) ----
  CreatureScriptWords scriptWords;
  // ---- made by a networked game's session (saved from format 301) ----
  // The four network words, set (each 1) when the session's command made
  // the creature, and whether it was made from its clan's text form (a kind
  // and a name, no mind) rather than from a mind.
  uint32_t networkFlags[4] = {};
  int32_t clanCreature = 0;

  // ---- casting miracles (creaturecasting.cpp; saved from format 257) ----
  // The creature's cast of magic type t at a thing or a map position: 1
  // when the cast was made (its spell may still not have started), 0 when
  // refused (out of fight spell energy, not yet practised enough (the
  // failed attempt shown and the practice counted), too exhausted, or a
  // target the miracle refuses (the player's attention made its desire)).
  // The range is not read; `free` casts without paying.
  int CastMagicAtObject(int32_t type, GameThingWithPos* object, float range, int free);
  int CastMagicAtPos(int32_t type, const MapCoords& at, float range, int free);
  // 0.85 - the cost ratio of t's cost is above the exhaustion.
  bool CanCastMagicType(int32_t type) const;
  // x / ((W x height + Strength + 1) x K) and (height + Strength + 1) x
  // (Energy - E0) x K, by the kind's spell-power values.
  float GetSpellCostRatio(float amount) const;
  float GetAvailableSpellPower() const;
  // The action that casts t (its creature-magic row's; 0: none).
  int32_t GetMagicTypeCastAction(int32_t type) const;
  // What a running spell is given of the power it asks (the ratio of it
  // paid from Energy into Exhaustion), and the cast source from the hand.
  float DrawSpellPower(Spell* spell, float amount) override;
  void FillCastSource(Spell* spell, CastSource* source) override;
  void PayCastCost(int free);
  // The cast's things let go: a cast spell without a duration limit
  // stopped and forgotten, the hand visuals told to finish, the cast-spot
  // visual removed (part of ReleaseHeldThings; every cast starts with it).
  void ReleaseCasting();
  // Each turn: the ended cast spell and visuals forgotten, the live hand
  // visuals moved to the hand.
  void UpdateCastingHands();
  // Where casting hand visual 0 or 1 stands (world units).
  TW3DVector CastingHandPoint(int32_t visual);
  // The source aimed at the position; a miracle cast from above gets its
  // origin over the aim and two new hand visuals pointing at it.
  void AimCast(GameThingWithPos* object, const MapCoords& at, int32_t type, CastSource* source);
  // The player's miracle of type t seen cast at the thing: the next time
  // the creature is free it is forced into the action that casts t.
  void SetCopySpellRoutine(int32_t type, GameThing* thing);
  void CopyPlayerSpell(GameThing* thing, int32_t type);
  // Hand power-up band n set to (strength, value), removed at strength 0
  // (the band sound runs while any band shows); (0, 0) for a band not set.
  void SetHandBand(int32_t band, float value, float strength);
  void GetHandBand(int32_t band, float* value, float* strength) const;
  TW3DVector GetEffectPoint();
  // A locked creature, or one of a script whose owner holds it on the leash.
  int MayEnterVortex();
  void ArchiveCasting(GameArchive& ar);
  CreatureCastingState casting;

 private:
  // The defaults a new and a loaded creature both start with.
  void ClearState();
  void RecordLearningContext(int learn);
  void ApplyStartSuppression(int32_t desire);
  // The parts of the turn (creatureupdate.cpp).
  void UpdateOwnerRecords();
  void UpdateConfinement();
  void UpdateOnlyDesire();
  void RestartAfterHandInteraction();
  void Deliberate();
  void RunWhatNext();
  void RunObjectInHand(GameThing* held);
  // The mind's part of the turn before the body's own (the growth step, the
  // exploration, the beliefs, vision).
  void MindBeforeBody();
  // The mind's desires, plans and scalars in the saved record.
  void ArchiveMind(GameArchive& ar);
  void ArchiveChecks(GameArchive& ar);
  void ArchiveFights(GameArchive& ar);
  bool PractisedEnough(int32_t type) const;
  void FailUnpractisedCast(int32_t type, GameThing* object, const TW3DVector& point);
  void RefuseCast();
  void TakeName();
  void Unlink();

  CreatureInfo* kind_ = nullptr;
  GPlayer* owner_ = nullptr;
  int32_t ownerNumber_ = -1;
  uint8_t fadeLock_ = 0;
  float fade_ = 0.0f;
  float fadeTarget_ = 0.0f;
  float fadeRate_ = 0.0f;
};

// The name as a file name: letters, digits, '-' and '_' kept, every other
// character '_' ("Creature" for an empty name), so no name can reach
// outside the folder it is put in.
std::string CreatureSafeFileName(const char16_t* name);

// The set-up lines of the creatures standing in a map cell (in the cell's
// order).
void WriteCellCreatureLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset);

// The creature's position in world units as the body takes it (x and z of
// the map position / 6553.6, y the ground there plus the height offset).
TW3DVector CreatureWorldPoint(const MapCoords& at);

// Stand-in: the temple's creature pen and its hook 15 are the point 40 world units south (+z) of the temple's
// heart; a temple without a heart has no pen. Replaced by: the creature pen's mesh hook.
bool TempleCreaturePoint(Citadel* temple, MapCoords* out);
