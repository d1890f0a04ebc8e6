// The creature's body in the game world: the turn-side body of the engine
// (tw3dlib/creature/body_core.h: size, speeds, look, face, marks, key
// points, pushes, springs, the pose of each turn) with what needs the
// world: the ground under it, the free-space tests of where a creature may
// stand, the things its limbs may push, the body's frame step run once a
// game turn by the living pass, and its saved state.
// Contract: main (game) thread; the creature owns its body. GAME STATE: the
// body is updated in the living pass right after its creature's turn, with
// the turn's milliseconds, alike on every machine; the drawn body only
// blends the poses stored here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/creature/creaturefight.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/body_file.h"
#include "tw3dlib/maths/vector.h"

class Abode;
class Creature;
class GameArchive;
class GameThing;
class LandscapeTrack;
class Object;
class PhysicsThrower;
class TrackFollower;

// The body's scale limits (its UserSize) and the display height of scale 1.
inline constexpr float kCreatureScaleMin = 0.05f;
inline constexpr float kCreatureScaleMax = 4.0f;
inline constexpr float kCreatureHeightAtScale1 = 15.0f;
// Physical-action states the creature reads.
inline constexpr int32_t kBodyStanding = kBodyStateStanding;
inline constexpr int32_t kBodyMoving = kBodyStateMoving;
// The held-thing animations: throw away, eat, put down.
inline constexpr int32_t kBodyDiscardAnim = 95;
inline constexpr int32_t kBodyEatAnim = 96;
inline constexpr int32_t kBodyPutDownAnim = 97;
// The body's step each game turn (ten turns a second).
inline constexpr int32_t kCreatureBodyTurnMs = 100;
// Free-space radii: a place offered to the creature (and to scripts), and
// the body's own position.
inline constexpr float kCreaturePlaceRadius = 7.1f;
inline constexpr float kCreatureBodyPlaceRadius = 7.05f;

// A moving obstacle in a route planner's next search: a circle on the ground
// and the weight it was added with.
struct CreatureRouteObstacle {
  float x = 0.0f;
  float z = 0.0f;
  float margin = 0.0f;
  float weight = 0.0f;
};

// The body's route planner as the rest of the game reads it: its state in
// the track follower's numbering (0 not placed, 1 idle, 2 searching, 3
// following, 4 following while searching, 6 blocked; the body's follower
// sets it after each step), its own margin and its step budget.
// Stand-in: the obstacles other creatures add for its next search (making way) are kept as a record and
// never enter the follower's search. Replaced by: the make-way obstacles of the creature's route planner.
struct CreatureRoutePlanner {
  int32_t state = 0;
  float margin = 1.0f;
  int32_t stepBudget = 0;
  std::vector<CreatureRouteObstacle> obstacles;
  void AddObstacle(float x, float z, float around, float weight) { obstacles.push_back({x, z, around, weight}); }
  // Placed at a point: idle, no route, no obstacles.
  void Reset() {
    state = 1;
    obstacles.clear();
  }
};

// ---- Where a creature may stand (creaturebodyplace.cpp) ----
// The map's route kind of a cell (0 and 6 are open ground for a creature).
using CreatureCellKinds = uint8_t (*)(int32_t cellX, int32_t cellZ);
// Open when the point's cell is open and no blocked cell of the 3 x 3
// block around it has its centre nearer than `radius`; off the map is not.
bool CreatureIsPositionClear(const TW3DVector& point, float radius, CreatureCellKinds kinds);
// With the game's reachability map.
bool CreatureIsPositionClear(const TW3DVector& point, float radius);
// The first open place (radius 7.1) on rings of 0.5 around the point, 16
// directions each; false (out unchanged) when none lies within 1000.
bool CreatureFindNearestValidPosition(const TW3DVector& point, TW3DVector* out, CreatureCellKinds kinds);
// With the game's reachability map.
bool CreatureFindNearestValidPosition(const TW3DVector& point, TW3DVector* out);
// Whether a creature of `userSize` may walk over the thing, and whether its
// limb spheres may push or damage it.
int CreatureCanTrample(Object* thing, float userSize);
int CreatureCanLimbsTouch(Object* thing);

// The game's creature body: the turn-side body with its body file read
// device-free (skeleton, animations, keys), its physical-action machine, its
// walk along the track follower's routes and its actions with the world's
// things.
// Stand-in: skin painting, sparkle, hair and the camera focus are not kept. Replaced by: the drawn creature
// body's skin and the camera's focus record.
class CreatureBody : public TW3DBodyCore {
 public:
  CreatureBody();
  ~CreatureBody() override;
  CreatureBody(const CreatureBody&) = delete;
  CreatureBody& operator=(const CreatureBody&) = delete;

  // Reads the body file of a body name and binds it (keys, skeleton,
  // animations); false (the body kept as it was) when it does not read.
  bool LoadBodyFile(const char* name);
  const std::string& BodyName() const { return bodyName_; }
  const std::string& BodyFileError() const { return bodyError_; }

  // The creature whose body this is (set by the creature; none in tests).
  void SetCreature(Creature* owner) { creature_ = owner; }
  Creature* GetCreature() const { return creature_; }

  // The scale (clamped to 0.05..4) with the speeds and turn rates that follow from it.
  // The limb spheres' radii follow.
  void SetScale(float scale) {
    TW3DBodyCore::SetScale(scale);
    SetUpLimbSpheres();
  }
  // Placed on the ground at a world point (its height is the caller's).
  void PlaceAt(const TW3DVector& at) { position = at; }
  // The action, face and walk cleared, the planner reset at the body's place
  // and the pose composed there.
  void ResetBody() override;
  // The current pose becomes the previous one (the next frame blends from here).
  void CopyPoseToPrevious() {
    previousPosition = position;
    previousPose = currentPose;
  }
  float Radius() const { return userSize * kCreatureHeightAtScale1 * 0.25f; }
  // The body's two shares of the turn's synchronisation check (creaturebodysync.cpp):
  // 32-bit wrapping sums of its movement, timing, object, bone and fight
  // values (A) and of its grasp point, state, look and animation times (B);
  // a float enters as its bit pattern. While the creature log is on, each
  // operation writes the turn and one line per value into it.
  uint32_t GetSyncValueA();
  uint32_t GetSyncValueB();
  bool InFightWithCreature() const { return false; }
  void BlendSkin() {}
  void ReleaseAnimations() {}
  void ClearHandFlag() {
    TW3DBodyCore::ClearHandFlag();
    handPoint = TW3DVector{};
  }

  // The body's frame step for `ms` milliseconds: the engine's steps, then
  // the limb spheres, the held creature and the creature's map place.
  void Update(int32_t ms);
  // Moves the body out of places that are not free (fainting, getting up).
  void PushOutOfObstacles() override;
  // The limb spheres' step: things under a sphere that moved 0.75 x size
  // are pushed or thrown.
  void StepLimbSpheres();
  // Whether the point lies outside the route planner's obstacles of its map
  // block (never while walking).
  int IsPointFreeOfObstacles(const TW3DVector& point);
  // The first of the spots where the body could stand clear of the circles
  // its routes keep out of (the things in its way there, each grown by the
  // body's half-length, as its route search sees them) and on open ground;
  // -1 when none is.
  int32_t FirstSpotClearForRoutes(const TW3DVector* spots, int32_t count);
  int IsBusyForCarrying() const;
  int SetCarried(bool on);
  // Where a living thing will be after `seconds` at its speed.
  static TW3DVector GetLeadPoint(Object* living, float seconds);

  // The state that carries over turns (format 200 on; the action, walk and
  // route from format 208; the slaps from format 215; the pose from format
  // 309).
  void Archive(GameArchive& ar);
  void ArchiveActions(GameArchive& ar);
  void ArchivePose(GameArchive& ar, std::vector<TW3DMatrix>& pose, const char* what);
  void ArchiveSlaps(GameArchive& ar);

  // ---- The hand's reactions (creaturebodyhand.cpp) ----
  // A stroke's or slap's reaction: the animation on the side given (0 or 1)
  // at once, whatever the body was doing, played out as a one-shot that
  // returns to standing; 0 (nothing changed) when the body lacks it.
  int PlayReaction(int32_t animation, int32_t side);
  // A hard slap's record: the hit on the body as the hand found it and the
  // two values sent with it. At most kBodySlapRecords are kept; later ones
  // are dropped (false).
  struct SlapRecord {
    uint8_t hit[40] = {};
    int32_t first = 0;
    int32_t second = 0;
  };
  static constexpr std::size_t kBodySlapRecords = 1024;
  bool AddSlapRecord(const uint8_t hit[40], int32_t first, int32_t second);
  // A mark on the skin at a texel (its u, v and texture slot as the skin
  // lookup gives them: u, v, slot, cell bytes), of a kind and variant: its
  // top byte becomes 0xC0 | variant's low 3 bits << 3 | kind, its age 0.
  // Appended to the other marks; with 1024 of them it replaces the first of
  // the largest age instead. The index it took.
  int32_t AddMark(uint32_t texel, int32_t kind, int32_t variant);
  const std::vector<SlapRecord>& SlapRecords() const { return slaps_; }

  float GroundHeight(float x, float z) const override;
  std::uint32_t Random(std::uint32_t n) override;
  std::uint32_t ActionRandom(std::uint32_t n) override;
  void SetAnimationLength(int id, std::int32_t length) override;
  void MakeDropping() override;

  // ---- Walking (creaturebodywalk.cpp) ----
  // Starts or redirects a walk: 0 the point is no place for a creature, 1
  // refused (busy, carried, no walk animations), 4 walking.
  int WalkToPoint(const TW3DVector& point, float nearDistance, float farDistance, int32_t flags);
  // To a thing: its approach radius and the half length added to both.
  int WalkToObject(Object* thing, float nearDistance, float farDistance, int32_t flags);
  // The walk start towards a probe point: 4 turn first, 5 turning start, 6 walk on.
  int32_t StartWalkStep(const TW3DVector& from, const TW3DVector& to);
  void AnimateMoving() override;
  void UpdateWalkStates();
  void FollowRoute();
  void BlendWalkCycles(float distance);
  void DropRoute() override;
  // The route's goal as the walk was asked (height 0), its distances and flags.
  TW3DVector WalkGoal() const { return walkGoal_; }
  const TrackFollower* Follower() const { return follower_.get(); }

  // ---- Actions with things (creaturebodyobjects.cpp) ----
  // The thing an action aims at (null: none) and the thing in the hand.
  void SetActionTarget(Object* target) { actionTarget = target; }
  bool ActionTargetPoint(TW3DVector* at, float* speed, float* walkHeading) override;
  void ClearActionTarget() override { actionTarget = nullptr; }
  int PickUpTarget() override;
  void StompTarget() override;
  void LetGoHeld(const TW3DVector& at, const TW3DVector& velocity, bool eaten) override;
  void ThrowHeld(const TW3DVector& at, const TW3DVector& velocity) override;
  bool HeldRefusesThrow() override;
  bool TakeTargetFromHand() override;
  void KickTarget(const TW3DVector& point, const TW3DVector& direction) override;
  bool FlyingTarget(TW3DVector* position, TW3DVector* velocity) override;
  int CatchTarget() override;
  bool IsStepFree(const TW3DVector& point) override { return IsPointFreeOfObstacles(point) != 0; }
  bool IsOwnPlaceValid(const TW3DVector& point) override;
  void MoveToNearestValidPlace() override;
  // Blows of the body on a building (a limb, a stomp, a kick), each a point
  // and the push there: the building's fragment set (made from its mesh on
  // first use) is cut by the plane through the point facing the push, and
  // what lies beyond flies on with the push. Blows that break nothing off
  // leave no set made for them; blows that do damage the building on behalf
  // of the creature's player. Nothing for a body without a creature. The
  // pieces that flew off.
  int32_t StrikeBuilding(Abode* building, const TW3DVector* points, const TW3DVector* pushes, int32_t blows);
  // The creak of a tree pulled up or kicked where it stands, heard at `at`.
  void PlayTreeSound(const TW3DVector& at);
  // Makes a thing the held one (its display told) and releases it.
  void SetHeldObject(Object* thing);
  // The thrower of what the creature throws, kicks or sweeps away on its
  // player's behalf (null for a creature of no player): the hit counts for
  // that player, as a thing its hand threw would.
  PhysicsThrower* PlayerThrower() const;
  void ReleaseHeldObject();
  // Drops what the action aims at or holds once it has left the game.
  void DropLostThings();
  // What the turn's cues change in the world, run by the turn itself (the
  // frames play only their sounds, dust and footprints): a footfall in
  // shallow ground is recorded for the water. (A hand-effect cue's glow is
  // the casting's hand band, which the casting keeps.)
  void PlayTurnCues();

  TW3DVector previousPosition{};
  TW3DVector handPoint{};
  CreatureRoutePlanner planner;
  // A creature this body holds (placed at its hand each step), or none.
  Creature* heldCreature = nullptr;
  // The turn's footfall below height 1 (the lower foot of a footfall cue),
  // for the water's splashes; cleared each turn.
  int32_t footfallFlag = 0;
  TW3DVector footfallAt{};
  Object* actionTarget = nullptr;
  Object* heldObject = nullptr;
  // The walk's own state.
  int32_t fidgetTimer = 0;
  int32_t fidgeted = 0;
  int32_t lookAheadTimer = 0;
  TW3DVector lookAhead{};
  int32_t routeChanged = 0;
  int32_t routeStart = 0;
  float lastPlannerHeading = 0.0f;
  float stoppingDistance = 0.0f;
  // The timing a stop leaves (ms, mode and blend).
  int32_t timing = 0;
  int32_t timingMode = 0;
  float timingBlend = 0.0f;

  // ---- The fight (creaturebodyfight.cpp) ----
  // The body's fight with the opponent's body in the arena: the queue and
  // gestures emptied first.
  int StartFight(CreatureBody* opponent, const TW3DVector& centre, float radius);
  void QueueFightMove(int32_t code, bool clearFirst);
  int QueueFightMoveTowards(const TW3DVector& point, bool clearFirst);
  void PerformNextQueuedMove();
  void PopFightMove();
  void StartFightMoveOfKind(int32_t code, float strength);
  int StartHitReaction(int32_t animation);
  bool IsHitImmune() const;
  bool IsBlocking() const;
  void ReduceFightHealth(float amount) { fight.health -= amount; }
  void OnFightHit(int32_t heightClass, float amount, Creature* attacker);
  int KeepInArena();
  void SeparateFighters();
  float GetFrontExtent() const;
  float GetHeadHeight() const;
  // The band of a blow aimed at a point of this body (the fight's attack
  // codes): 0 above 0.66 of its head's height over the ground under it, 1
  // from 0.33 up, 2 below.
  int32_t FightZoneOfHit(const TW3DVector& point) const;
  void SetLastMoveHold(int32_t ms);
  void AddFightGesture(int32_t kind, const TW3DVector& point);
  void AddFightGestureLine(const TW3DVector& a, const TW3DVector& b);
  // LOCAL: a gesture's move aimed from the rear bone at the opponent's, a
  // line of the gesture list; false (nothing added) without an opponent or
  // when either body has no rear bone to aim from.
  bool AddFightGestureAtOpponent();
  // LOCAL: a step's aim at a land point, a line of the gesture list from the
  // body to the point; false (nothing added) for a point outside the arena,
  // which the body never steps beyond.
  bool AddFightGestureTowards(const TW3DVector& point);
  // LOCAL: the gestures' markers for the eye (the interface's drag fraction
  // moves a line gesture's point towards its second end).
  std::vector<CreatureFightMarker> DrawFightGestures(const TW3DVector& eye, float dragFraction);
  void FightQueueLonger();
  void FightQueueShorter();
  void SetFightAIStrength(float s) { fight.aiStrength = s; }
  float GetFightAIStrength() const { return fight.aiStrength; }
  // The fight states' two steps of a frame (22-29, 32-34).
  bool AdvanceFightState() override;
  bool AnimateFightState() override;
  void FightEnded() override;
  CreatureBody* Opponent() const { return static_cast<CreatureBody*>(fightOpponent); }
  void ArchiveFight(GameArchive& ar);
  // A wound on the skin at a world point along a direction.
  void AddWound(const TW3DVector& point, const TW3DVector& direction, int32_t kind, int32_t variant);
  // The catch animation's reach at its catch time along the body's z axis
  // (mesh units; forward is negative), 0 without it.
  float CatchReach();
  CreatureFightState fight;
  struct Wound {
    TW3DVector point{};
    TW3DVector direction{};
    int32_t kind = 0;
    int32_t variant = 0;
  };
  int32_t woundCount = 0;
  Wound lastWound;

 private:
  // The computer's move in the ready stance, the strike's sweep and hit.
  void ChooseComputerMove();
  void AnimateStrike();
  void AnimateReady();
  void StrikeHit(const TW3DVector& point, const TW3DVector& blow);
  void CastSpellMove();
  // The fight step of a frame: the pace x 0.9 on a step, 0.6 otherwise.
  int32_t FightStep() const;
  void EnsureFollower();
  // The follower's state in the walk's own numbering: 0 idle, 2 searching,
  // 3 and 4 following, 6 no route.
  int32_t RouteState() const;
  // Runs the follower's searches to their end within the turn.
  void Search();
  // The walk restarted from a blocked place.
  void RestartBlocked();
  // The probe point ahead along the route and the walk start from it.
  void StartFromProbe();

  Creature* creature_ = nullptr;
  std::shared_ptr<TW3DBodyFile> file_;
  std::string bodyName_;
  std::string bodyError_;
  std::unique_ptr<LandscapeTrack> track_;
  std::unique_ptr<TrackFollower> follower_;
  // The store FirstSpotClearForRoutes fills afresh at each ask (emptied
  // first; made once: a store of its size made at every ask of a reach or a
  // stomp cost more than the ask itself). Kept in no save.
  std::unique_ptr<LandscapeTrack> spotTrack_;
  TW3DVector walkGoal_{};
  std::vector<SlapRecord> slaps_;
  float walkNear_ = 0.0f, walkFar_ = 0.0f;
  int32_t walkFlags_ = 0;
};
