// The creature's 3-D body as the creature object keeps it in step: its world
// place, heading, scale, speed level, physical-action state, morph weights,
// hand point and the route planner's record (its state, its own margin and
// the moving obstacles other creatures add to it).
// Contract: main (game) thread; the creature owns its body. GAME STATE: the
// values feed the creature's turn alike on every machine; nothing here is
// drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

// The body's scale limits (its UserSize) and the display height of scale 1.
inline constexpr float kCreatureScaleMin = 0.05f;
inline constexpr float kCreatureScaleMax = 4.0f;
inline constexpr float kCreatureHeightAtScale1 = 15.0f;
// Physical-action states the creature reads.
inline constexpr int32_t kBodyStanding = 0;
inline constexpr int32_t kBodyMoving = 1;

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

// Stand-in: the body keeps its place, heading, scale and speed level with default answers: no meshes, no
// animations, no fight, standing (MoveState 0) unless told otherwise, radius a quarter of its display height,
// morph weights 0, skin blending and the finishing of actions do nothing. Replaced by: the creature body
// (TW3DCreature) with its morphable mesh.
class CreatureBody {
 public:
  // The scale (clamped to 0.05..4) with the speeds and turn rates that follow from it.
  void SetScale(float scale);
  // The speed level the walking code asks for, clamped to [0, 1].
  void SetRequiredSpeed(float level);
  // Placed on the ground at a world point (its height is the caller's).
  void PlaceAt(const TW3DVector& at) { position = at; }
  // The action, face and walk cleared and the planner reset at the body's place.
  void ResetBody();
  // The current pose becomes the previous one (the next frame blends from here).
  void CopyPoseToPrevious() { previousPosition = position; }
  float Radius() const { return userSize * kCreatureHeightAtScale1 * 0.25f; }
  bool InFightWithCreature() const { return false; }
  void BlendSkin() {}
  void ForceFinish() { moveState = kBodyStanding; }
  void ReleaseAnimations() {}
  void ClearHandFlag() {
    handFlag = 0;
    handPoint = TW3DVector{};
  }

  TW3DVector position{};
  TW3DVector previousPosition{};
  float heading = 0.0f;
  float userSize = 1.0f;
  float requiredSpeed = 0.0f;
  // Walking speed and turn rate of the scale (world units and radians a turn).
  float walkSpeed = 0.0f;
  float turnRate = 0.0f;
  int32_t moveState = kBodyStanding;
  // A = alignment, B = fatness, C = strength, each in [-1, 1].
  float morphWeightA = 0.0f;
  float morphWeightB = 0.0f;
  float morphWeightC = 0.0f;
  float lookRelativePitch = 0.0f;
  int32_t handFlag = 0;
  TW3DVector handPoint{};
  CreatureRoutePlanner planner;
};
