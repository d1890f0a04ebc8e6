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
#include <vector>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;
class Object;

// The body's scale limits (its UserSize) and the display height of scale 1.
inline constexpr float kCreatureScaleMin = 0.05f;
inline constexpr float kCreatureScaleMax = 4.0f;
inline constexpr float kCreatureHeightAtScale1 = 15.0f;
// Physical-action states the creature reads.
inline constexpr int32_t kBodyStanding = kBodyStateStanding;
inline constexpr int32_t kBodyMoving = kBodyStateMoving;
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

// Stand-in: the body's route planner is a record: its state in the track follower's numbering (0 not placed,
// 1 idle, 2 searching, 3 following, 4 following while searching, 6 blocked), its own margin, its step budget
// and the obstacles added for its next search; it never searches or walks. Replaced by: the body's track
// follower (tw3dlib/path/route_follower.h) once the body walks.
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
// Whether a creature of `userSize` may walk over the thing, and whether its
// limb spheres may push or damage it.
int CreatureCanTrample(Object* thing, float userSize);
int CreatureCanLimbsTouch(Object* thing);

// Stand-in: the body has no body file in the game: no skeleton and no animations, so its pose is empty, its
// key points are zero and its limb spheres have no bones; the physical-action machine is standing alone and
// skin painting, sparkle, hair and the camera focus are not kept. Replaced by: the creature body with its
// body file read device-free (TW3DCreature's morph data) and its physical-action machine.
class CreatureBody : public TW3DBodyCore {
 public:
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
  bool InFightWithCreature() const { return false; }
  void BlendSkin() {}
  void ForceFinish() { moveState = kBodyStanding; }
  void ReleaseAnimations() {}
  void ClearHandFlag() {
    TW3DBodyCore::ClearHandFlag();
    handPoint = TW3DVector{};
  }

  // The body's frame step for `ms` milliseconds: the engine's steps, then
  // the limb spheres, the held creature and the creature's map place.
  void Update(int32_t ms);
  // Moves the body out of places that are not free (fainting, getting up).
  void PushOutOfObstacles();
  // The limb spheres' step: things under a sphere that moved 0.75 x size
  // are pushed or thrown.
  void StepLimbSpheres();
  // Whether the point lies outside the route planner's obstacles of its map
  // block (never while walking).
  int IsPointFreeOfObstacles(const TW3DVector& point);
  int IsBusyForCarrying() const;
  int SetCarried(bool on);
  // Where a living thing will be after `seconds` at its speed.
  static TW3DVector GetLeadPoint(Object* living, float seconds);

  // The state that carries over turns (format 200 on).
  void Archive(GameArchive& ar);

  float GroundHeight(float x, float z) const override;
  std::uint32_t Random(std::uint32_t n) override;

  TW3DVector previousPosition{};
  TW3DVector handPoint{};
  CreatureRoutePlanner planner;
  // A creature this body holds (placed at its hand each step), or none.
  Creature* heldCreature = nullptr;

 private:
  Creature* creature_ = nullptr;
};
