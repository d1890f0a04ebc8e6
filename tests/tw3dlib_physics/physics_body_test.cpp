// The rigid body: a cube's points and inertia, contact forces and friction,
// settling on flat ground (stopped by the landscape) or on another body (not),
// floating and sinking at sea, the fall-out and spin limits.
#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/physics/physics_body.h"

namespace {

// Flat ground at a height; cells listed as sea where the height is 0.
class TestGround : public TW3DPhysicsGround {
 public:
  // The coordinates are ignored, which makes the ground an endless level plane; a test moves it by
  // writing the height field.
  float Height(float, float) const override { return height; }
  void Normal(float, float, TW3DVector* out) const override { out->Set(0.0f, 1.0f, 0.0f); }
  // One flag answers for every cell, so the ground is either all land or all sea.
  bool IsSeaCell(int32_t, int32_t) const override { return sea; }
  float height = 0.0f;
  bool sea = false;
};

// A material row: density, spring, damping, friction, rotational damping, wind.
constexpr float kRock[6] = {2.5f, 200.0f, 2.0f, 0.9f, 0.85f, 0.05f};
// The density in the first column is read again by the sea test as the starting point of the
// buoyancy divisor.
constexpr float kWood[6] = {0.5f, 150.0f, 1.5f, 0.8f, 0.9f, 0.1f};

// Builds a cube centred on the origin, with s as half the edge length. It has one part, flagged as
// chosen, holding one primitive.
TW3DPhysicsMesh Cube(float s) {
  TW3DPhysicsMesh mesh;
  mesh.halfExtentY = s;
  TW3DPhysicsMeshPart part;
  part.flags = kPhysicsPartChosen;
  TW3DPhysicsPrimitive box;
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i pick the signs of x, y and z, so i = 5 (binary 101) gives (s, -s,
    // s).
    box.vertices.push_back(TW3DVector{(i & 1) != 0 ? s : -s, (i & 2) != 0 ? s : -s, (i & 4) != 0 ? s : -s});
  }
  // Two triangles for each side, with indices that follow the sign bits: 0, 2, 1 and 1, 2, 3 use
  // the four corners with z = -s. The winding makes each normal point outwards by the right-hand
  // rule, so keep the order when editing.
  const uint32_t tris[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  box.triangles.assign(tris, tris + 36);
  part.primitives.push_back(box);
  mesh.parts.push_back(part);
  return mesh;
}

// The same half size goes to Init and to the mesh so that the two agree. Placement comes first,
// then mass and material row, then the points and inertia from the mesh.
void MakeCube(TW3DPhysicsBody* body, const TW3DVector& at, float half, const float* row, float mass) {
  TW3DMatrix placement;
  placement.SetIdentityAt(at);
  body->Init(placement, 1.0f, half);
  body->SetParameters(mass, row, 1);
  body->BuildFromMeshData(Cube(half), nullptr);
}

// Turns each local point into world space, but computes only y: elements 1, 4 and 7 of the matrix
// plus the height of the body. A body without points would give 1e30.
float LowestPoint(const TW3DPhysicsBody& body) {
  float low = 1e30f;
  const TW3DVector t = body.Position();
  for (const TW3DPhysicsPoint& p : body.points) {
    const float* m = body.world.m;
    const float y = p.local.x * m[1] + p.local.y * m[4] + p.local.z * m[7] + t.y;
    low = y < low ? y : low;
  }
  return low;
}

// One full simulation step. ApplyEnvironment adds gravity and finds the ground contacts,
// ApplyContactForces turns those contacts into forces, and Integrate moves the body and reports
// what happened, so the order matters.
int32_t Step(TW3DPhysicsBody& body) {
  body.PrepareStep();
  body.ApplyEnvironment();
  body.ApplyContactForces();
  return body.Integrate();
}

class BodyTest : public ::testing::Test {
 protected:
  // The ground is registered by pointer for the whole physics module, so TearDown must unregister
  // it before the fixture and its ground_ are destroyed.
  void SetUp() override { TW3DPhysicsSetGround(&ground_); }
  void TearDown() override {
    TW3DPhysicsSetGround(nullptr);
    body_.FreeBuffers();
  }
  TestGround ground_;
  TW3DPhysicsBody body_;
};

TEST_F(BodyTest, CubeGivesEightPointsAndADiagonalInertia) {
  MakeCube(&body_, TW3DVector{5.0f, 20.0f, 5.0f}, 0.5f, kRock, 8.0f);
  ASSERT_EQ(body_.points.size(), 8u);
  EXPECT_EQ(body_.faces.size(), 12u);
  EXPECT_FLOAT_EQ(body_.centreOfMass.x, 0.0f);
  EXPECT_FLOAT_EQ(body_.centreOfMass.y, 0.0f);
  // I = m 8 (2 s^2) / 8 on the diagonal, the products cancel.
  const float expected = 8.0f * 8.0f * (2.0f * 0.25f) / 8.0f;
  EXPECT_FLOAT_EQ(body_.inertia.m[0], expected);
  EXPECT_FLOAT_EQ(body_.inertia.m[4], expected);
  EXPECT_FLOAT_EQ(body_.inertia.m[8], expected);
  for (int i : {1, 2, 3, 5, 6, 7}) EXPECT_FLOAT_EQ(body_.inertia.m[i], 0.0f) << i;
  // The radius reaches from the centre to a corner: the root of 3 x 0.25, about 0.866.
  EXPECT_NEAR(body_.radius, std::sqrt(0.75f), 1e-6f);
  EXPECT_EQ(body_.restCounter, -500);
  EXPECT_EQ(body_.justBuilt, 1);
}

TEST_F(BodyTest, ABodyInTheAirFeelsOnlyGravityAndDrag) {
  MakeCube(&body_, TW3DVector{5.0f, 20.0f, 5.0f}, 0.5f, kRock, 8.0f);
  const int32_t counter = body_.restCounter;
  body_.PrepareStep();
  body_.ApplyEnvironment();
  EXPECT_EQ(body_.contactCount, 0);
  // The body is not moving yet, so drag adds nothing and the force is the weight alone, -78.48.
  EXPECT_FLOAT_EQ(body_.force.y, -8.0f * 9.81f);
  body_.ApplyContactForces();
  // A step without contacts still raises the rest counter by 5, here from -500 to -495, and leaves
  // the force alone.
  EXPECT_EQ(body_.restCounter, counter + 5);
  EXPECT_FLOAT_EQ(body_.force.y, -8.0f * 9.81f);
}

TEST_F(BodyTest, FirstContactPushesWithStiffnessTimesDepth) {
  MakeCube(&body_, TW3DVector{5.0f, 0.4f, 5.0f}, 0.5f, kRock, 8.0f);  // lowest points 0.1 deep
  body_.PrepareStep();
  body_.ApplyEnvironment();
  // The centre is at 0.4 and the half edge is 0.5, so the four bottom corners lie at -0.1.
  EXPECT_EQ(body_.contactCount, 4);
  // Gravity is already in the force, so taking the difference later leaves the contact part alone.
  const float before = body_.force.y;
  body_.ApplyContactForces();
  for (const TW3DPhysicsPoint& p : body_.points) {
    if (p.depth <= 0.0f) continue;
    EXPECT_NEAR(p.firstDepth, 0.1f, 1e-6f);
    // After this step contactNormal holds the force at the point, not a unit direction.
    EXPECT_NEAR(p.contactNormal.y, body_.stiffness * 0.1f, 1e-3f);
  }
  EXPECT_NEAR(body_.force.y - before, 4.0f * body_.stiffness * 0.1f, 1e-2f);
}

TEST_F(BodyTest, AFrictionSpringPastItsLimitSlides) {
  MakeCube(&body_, TW3DVector{5.0f, 0.4f, 5.0f}, 0.5f, kRock, 8.0f);
  body_.PrepareStep();
  body_.ApplyEnvironment();
  // No Integrate follows, so the anchors stay where the body first touched while the next line
  // shifts it along x.
  body_.ApplyContactForces();  // first contact: anchors at the contacts
  // The body slides 1 unit sideways between two steps.
  body_.world.m[9] += 1.0f;
  body_.PrepareStep();
  body_.ApplyEnvironment();
  body_.ApplyContactForces();
  for (const TW3DPhysicsPoint& p : body_.points) {
    if (p.depth <= 0.0f) continue;
    // The total force is the normal force L (up) plus the friction spring.
    const float l = p.contactNormal.y;
    const float spring = std::hypot(p.contactNormal.x, p.contactNormal.z);
    EXPECT_NEAR(spring, l * body_.friction, 1e-3f * l) << "the spring is held at L x mu";
    const float ax = p.anchor.x - p.contact.x, ay = p.anchor.y - p.contact.y, az = p.anchor.z - p.contact.z;
    // The anchor is dragged along until stiffness times its distance from the contact equals the
    // capped force, so that distance is L x mu / stiffness.
    EXPECT_NEAR(body_.stiffness * std::sqrt(ax * ax + ay * ay + az * az), spring, 2e-3f * l)
        << "the anchor follows the contact";
  }
}

TEST_F(BodyTest, CubeDroppedOnFlatGroundSettles) {
  ground_.height = 12.0f;
  MakeCube(&body_, TW3DVector{100.0f, 16.0f, 100.0f}, 0.5f, kRock, 8.0f);
  // Tipped and spinning a little, so it lands on an edge.
  body_.angularMomentum.Set(0.3f, 0.0f, 0.2f);
  int32_t answer = 0, steps = 0, unflagged = 0;
  // A step lasts 0.005 seconds, so 20 * 200 steps allow 20 seconds to come to rest.
  for (; steps < 20 * 200 && answer != kIntegrateCameToRest; ++steps) {
    answer = Step(body_);
    // Every step that moves it asks for its velocity to be counted.
    if (answer == kIntegrateMoved && body_.accumulate == 0) ++unflagged;
  }
  ASSERT_EQ(answer, kIntegrateCameToRest) << "no rest within " << steps << " steps";
  EXPECT_EQ(unflagged, 0);
  EXPECT_NEAR(LowestPoint(body_), 12.0f, 0.05f);
  EXPECT_EQ(body_.speed, 0.0f);
  EXPECT_EQ(body_.stoppedByLandscape, 1) << "the ground stopped it";
  EXPECT_EQ(body_.accumulate, 0);
  // Once marked resting by its owner, further steps change nothing.
  body_.resting = 1;
  // Integrate reports coming to rest but the owner sets the resting flag; from then on a step
  // answers kIntegrateNothing and the body keeps its height.
  const TW3DVector at = body_.Position();
  EXPECT_EQ(Step(body_), kIntegrateNothing);
  EXPECT_EQ(body_.Position().y, at.y);
  EXPECT_EQ(body_.stoppedByLandscape, 1);
  // Built again, it is neither.
  body_.FreeBuffers();
  MakeCube(&body_, TW3DVector{100.0f, 16.0f, 100.0f}, 0.5f, kRock, 8.0f);
  EXPECT_EQ(body_.stoppedByLandscape, 0);
  EXPECT_EQ(body_.accumulate, 0);
}

TEST_F(BodyTest, ACubeStoppedOnAnotherBodyWasNotStoppedByTheLandscape) {
  // A wide resting slab high above the ground; a cube settles on it.
  ground_.height = 0.0f;
  TW3DPhysicsBody slab;
  // The top of the slab is at 10 + 3 = 13 and the bottom of the cube starts at 13.8 - 0.5 = 13.3,
  // so it falls 0.3.
  MakeCube(&slab, TW3DVector{100.0f, 10.0f, 100.0f}, 3.0f, kRock, 100.0f);
  slab.resting = 1;
  MakeCube(&body_, TW3DVector{100.0f, 13.8f, 100.0f}, 0.5f, kRock, 8.0f);
  int32_t answer = 0, steps = 0;
  for (; steps < 20 * 400 && answer != kIntegrateCameToRest; ++steps) {
    // Both bodies finish preparing and finding their ground contacts before the pair is tested,
    // and the pair is tested before either applies contact forces, so contacts between the two
    // count in this same step.
    for (TW3DPhysicsBody* b : {&body_, &slab}) {
      b->PrepareStep();
      b->ApplyEnvironment();
    }
    body_.CollideWithBody(slab);
    body_.ApplyContactForces();
    slab.ApplyContactForces();
    answer = body_.Integrate();
    slab.Integrate();
  }
  // Freed before the assertion, because a failing ASSERT returns from the test at once and would
  // skip it.
  slab.FreeBuffers();
  ASSERT_EQ(answer, kIntegrateCameToRest) << "no rest within " << steps << " steps";
  EXPECT_GT(body_.Position().y, 12.0f) << "on the slab";
  EXPECT_EQ(body_.stoppedByLandscape, 0);
}

TEST_F(BodyTest, ABodyOverTheSeaFloatsAndSlowlySinks) {
  ground_.height = 0.0f;
  ground_.sea = true;
  MakeCube(&body_, TW3DVector{100.0f, 0.6f, 100.0f}, 0.5f, kWood, 1.0f);
  float firstSecond = 0.0f;
  // 200 steps of 0.005 seconds make one second; the later loop adds a full minute.
  for (int i = 0; i < 200; ++i) Step(body_);
  firstSecond = body_.Position().y;
  EXPECT_EQ(body_.inWater, 1);
  EXPECT_GT(firstSecond, -0.5f) << "it floats";
  // The divisor starts from the density of wood, 0.5, and grows while the body is in the water,
  // which weakens the lift.
  EXPECT_GT(body_.buoyancyDivisor, kWood[0]);
  for (int i = 0; i < 200 * 60; ++i) Step(body_);
  EXPECT_LT(body_.Position().y, firstSecond - 0.1f) << "the buoyancy wanes, so it sinks";
}

TEST_F(BodyTest, BelowFourRadiiTheBodyFellOut) {
  // Four radii are about 4 x 0.866 = 3.46, so a centre at -10 is well past the limit.
  MakeCube(&body_, TW3DVector{5.0f, -10.0f, 5.0f}, 0.5f, kRock, 8.0f);
  const TW3DMatrix before = body_.world;
  body_.PrepareStep();
  body_.ApplyEnvironment();
  body_.ApplyContactForces();
  EXPECT_EQ(body_.Integrate(), kIntegrateFellOut);
  // A body that fell out is only reported; its placement stays as it was before the step.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(body_.world.m[i], before.m[i]);
}

TEST_F(BodyTest, SpinIsLimitedToThreePiForTheTurn) {
  MakeCube(&body_, TW3DVector{5.0f, 50.0f, 5.0f}, 0.5f, kRock, 8.0f);
  // A retention of 1 takes no spin away, so the limit is the only thing that can shorten the turn.
  body_.spinRetention = 1.0f;
  // 20 radians a second about y: L = I w.
  body_.angularMomentum.Set(0.0f, body_.inertia.m[4] * 20.0f, 0.0f);
  body_.PrepareStep();
  body_.ApplyEnvironment();
  body_.ApplyContactForces();
  body_.Integrate();
  // Reads the angle about y back from the first row of the matrix. The limit gives 9.42 x 0.005 =
  // 0.047 radians, where the unlimited spin would turn 0.1.
  const float turned = std::atan2(-body_.world.m[2], body_.world.m[0]);
  EXPECT_NEAR(std::fabs(turned), 9.424778f * 0.005f, 1e-5f);
}

// A material gives the share of motion kept over a second and the function turns it into the share
// for one step: 0.5 becomes about 0.99654, and 200 such steps multiply back to 0.5.
TEST_F(BodyTest, RetentionIsThePowerItStandsFor) {
  for (float x : {0.2f, 0.5f, 0.85f, 1.0f}) {
    EXPECT_NEAR(TW3DPhysicsRetention(x), std::pow(x, 0.005f), 1e-7f) << x;
  }
  EXPECT_EQ(TW3DPhysicsRetention(0.0f), 0.0f);
}

TEST_F(BodyTest, OnlyLiftLeavesAFloatingBodyWhereItIs) {
  ground_.height = 2.0f;
  MakeCube(&body_, TW3DVector{5.0f, 10.0f, 5.0f}, 0.5f, kRock, 8.0f);
  // The bottom of the cube hangs at 9.5 over ground at 2. With the first argument 1 the body could
  // only be raised, so it stays; with 0 it is lowered until its lowest point touches.
  body_.CollideWithLandscape(1, 0);
  EXPECT_FLOAT_EQ(body_.Position().y, 10.0f);
  body_.CollideWithLandscape(0, 0);
  EXPECT_NEAR(LowestPoint(body_), 2.0f, 1e-5f);
}

}  // namespace
