// TW3DPhysicsBody: the engine's rigid body. A cloud of equal point masses
// taken from a mesh's vertices, triangles between them for ray tests, an
// inertia tensor, linear velocity and angular momentum, and a penalty contact
// model against the ground, the sea and other bodies. The game's physics
// records own one body each and step it in fixed 0.005-second steps.
//
// Contract: main (game) thread only, inside the game turn; the body owns its
// point and face arrays. GAME STATE: single-precision IEEE arithmetic in a
// fixed order, sqrt only; the two transcendental values it needs (a small
// rotation's sine and cosine, the spin retention's power) come from fixed
// polynomials in this module, never the maths library. The ground is read
// through the installed TW3DPhysicsGround (none installed: flat ground at
// height 0 with no sea).
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

// What the body asks of the landscape. Positions are world units; the owner
// converts them to map positions the way its own height rule wants.
class TW3DPhysicsGround {
 public:
  virtual ~TW3DPhysicsGround() = default;
  virtual float Height(float x, float z) const = 0;
  // Unit ground normal (y >= 0).
  virtual void Normal(float x, float z, TW3DVector* out) const = 0;
  // True for a cell (x and z in cells, 0..511) that is off the map, in an
  // absent block, or whose corner height byte is 0: open sea.
  virtual bool IsSeaCell(int32_t cellX, int32_t cellZ) const = 0;
};

// The mesh a body is built from: parts of primitives, each a vertex list and
// triangles of indices into it.
struct TW3DPhysicsPrimitive {
  std::vector<TW3DVector> vertices;
  std::vector<uint32_t> triangles;  // three indices a triangle
};
struct TW3DPhysicsMeshPart {
  uint32_t flags = 0;  // 0x2000: chosen for physics; bit 29: shadow pass
  std::vector<TW3DPhysicsPrimitive> primitives;
};
struct TW3DPhysicsMesh {
  std::vector<TW3DPhysicsMeshPart> parts;
  // Half extent in y of the mesh's box (sets the rest counter's start).
  float halfExtentY = 1.0f;
};

inline constexpr uint32_t kPhysicsPartChosen = 0x2000;
inline constexpr uint32_t kPhysicsPartShadow = 0x20000000;

inline constexpr float kPhysicsSpeedLimit = 124.0f;
inline constexpr float kPhysicsSpinLimit = 9.424778f;  // 3 pi
inline constexpr float kPhysicsStep = 0.005f;

// Integrate's answers.
inline constexpr int32_t kIntegrateNothing = 0;
inline constexpr int32_t kIntegrateMoved = 1;
inline constexpr int32_t kIntegrateCameToRest = 2;
inline constexpr int32_t kIntegrateWoken = 3;
inline constexpr int32_t kIntegrateFellOut = 4;

struct TW3DPhysicsPoint {
  float firstDepth = 0.0f;
  TW3DVector anchor{0.0f, 0.0f, 0.0f};
  TW3DVector local{0.0f, 0.0f, 0.0f};
  float restDistance = 0.0f;
  float distance = 0.0f;
  float depth = 0.0f;
  TW3DVector contact{0.0f, 0.0f, 0.0f};
  TW3DVector worldPosition{0.0f, 0.0f, 0.0f};
  TW3DVector contactNormal{0.0f, 0.0f, 0.0f};
  struct TW3DPhysicsBody* partner = nullptr;
};

struct TW3DPhysicsFace {
  uint32_t a = 0, b = 0, c = 0;
  TW3DVector localNormal{0.0f, 0.0f, 0.0f};
  TW3DVector worldNormal{0.0f, 0.0f, 0.0f};
};

// The external collision shape a body may carry instead of its faces in ray
// tests made against it.
class TW3DPhysicsShape {
 public:
  virtual ~TW3DPhysicsShape() = default;
  // The nearest hit of a ray from `from` along `direction`; false for none.
  virtual bool Hit(const TW3DVector& from, const TW3DVector& direction, TW3DVector* hit, TW3DVector* normal) const = 0;
  virtual TW3DVector ReferencePoint() const = 0;
};

struct TW3DPhysicsBody {
  // The placement of the display object the body follows (its matrix with
  // the scale in the rotation) and the scale.
  TW3DMatrix objectMatrix{};
  float scale = 1.0f;
  TW3DMatrix inertia{};
  TW3DMatrix inverseInertia{};
  TW3DVector angularMomentum{0.0f, 0.0f, 0.0f};
  int32_t dynamic = 0;
  TW3DPhysicsBody* contactPartner = nullptr;
  TW3DMatrix world{};
  TW3DMatrix previousWorld{};
  TW3DVector velocity{0.0f, 0.0f, 0.0f};
  TW3DVector predictedCentre{0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
  TW3DVector centreOfMass{0.0f, 0.0f, 0.0f};
  TW3DVector force{0.0f, 0.0f, 0.0f};
  TW3DVector torque{0.0f, 0.0f, 0.0f};
  TW3DVector constantForce{0.0f, 0.0f, 0.0f};
  TW3DVector constantTorque{0.0f, 0.0f, 0.0f};
  float mass = 0.0f;
  float buoyancyDivisor = 0.0f;
  float stiffness = 0.0f;
  float contactDamping = 0.0f;
  float friction = 0.0f;
  float spinRetention = 0.0f;
  float drag = 0.0f;
  float radius = 0.0f;
  int32_t contactCount = 0;
  std::vector<TW3DPhysicsPoint> points;
  std::vector<TW3DPhysicsFace> faces;
  const TW3DPhysicsShape* collisionShape = nullptr;
  int32_t restCounter = 0;
  uint8_t resting = 0;
  uint8_t justBuilt = 0;
  uint8_t touched = 0;
  uint8_t inWater = 0;
  // The ground touched a point in this step (a landscape contact).
  uint8_t touchedGround = 0;
  // Set when Integrate brings the body to rest while the ground touches it;
  // cleared when it moves again. The owner lets two bodies at rest meet only
  // when one of them was stopped so.
  uint8_t stoppedByLandscape = 0;
  // Set when the last Integrate moved the body (answers 1 and 3): the owner
  // adds the velocity of those steps only to what the body travelled.
  uint8_t accumulate = 0;
  // The projected shadow's handle (drawing only; never read by the step).
  void* shadowTexture = nullptr;

  // Stores the display placement and scale; clears centre, radius, velocity,
  // speed, momentum and the stopped and accumulate flags; the rest counter
  // starts at -(scale x half height x 1000).
  void Init(const TW3DMatrix& placement, float newScale, float meshHalfExtentY);
  // Mass, the material row c0..c5 and the dynamic flag.
  void SetParameters(float newMass, const float row[6], int32_t isDynamic);
  // Points, faces and mass properties from the mesh; ends with ComputeInertia
  // and SyncFromObject. `groundOffsets` (or null) holds one y offset per
  // vertex of the whole mesh in part, primitive, vertex order.
  void BuildFromMeshData(const TW3DPhysicsMesh& mesh, const float* groundOffsets);
  void ComputeInertia();
  // The display placement (objectMatrix) becomes the body's placement.
  void SyncFromObject();
  void CollideWithLandscape(int32_t onlyLift, int32_t align);
  void PrepareStep();
  void ApplyEnvironment();
  void CollideWithBody(TW3DPhysicsBody& other);
  void ApplyContactForces();
  int32_t Integrate();
  // The interpolated placement for drawing (display units: scale in the
  // rotation, origin at the mesh origin).
  void UpdateDisplay(TW3DMatrix* out, float blend, bool animated) const;
  void GetWorldMatrix(TW3DMatrix* out) const;
  int32_t RayHitFaces(const TW3DVector& origin, const TW3DVector& direction, TW3DVector* hit,
                      TW3DVector* normal) const;
  int32_t RayHitFacesFar(const TW3DVector& origin, const TW3DVector& direction, TW3DVector* hit,
                         TW3DVector* normal) const;
  float GetMaxPenetration(const TW3DPhysicsBody& other, const TW3DVector& direction) const;
  void ClearContacts();
  void FreeBuffers();

  TW3DVector Position() const { return TW3DVector{world.m[9], world.m[10], world.m[11]}; }
  void SetPosition(const TW3DVector& p) {
    world.m[9] = p.x;
    world.m[10] = p.y;
    world.m[11] = p.z;
  }
};

// The ground every body reads (null: flat ground at 0, no sea). The
// installer owns it and keeps it alive while installed.
void TW3DPhysicsSetGround(const TW3DPhysicsGround* ground);
const TW3DPhysicsGround* TW3DPhysicsGetGround();

// x^0.005 for x in (0, 1] (the spin retention of a rotational damping value),
// from fixed polynomials: alike on every machine.
float TW3DPhysicsRetention(float x);
