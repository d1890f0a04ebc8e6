// The hulls things fly as instead of their meshes: the hull of trees and
// crops and the hull of a thrown living are closed and face outwards, and a
// hull dropped on flat ground comes to rest on it.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsconstants.h"
#include "tw3dlib/physics/physics_body.h"

namespace {

TW3DMatrix At(float x, float y, float z) {
  TW3DMatrix m;
  m.SetIdentity();
  m.m[9] = x;
  m.m[10] = y;
  m.m[11] = z;
  return m;
}

// Every edge is met once each way (closed), and each face's normal points
// away from the body's centre (outwards).
void ExpectClosedAndOutward(const TW3DPhysicsBody& body) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const TW3DPhysicsFace& f : body.faces) {
    const uint32_t v[3] = {f.a, f.b, f.c};
    for (int i = 0; i < 3; ++i) ++edges[{v[i], v[(i + 1) % 3]}];
    const TW3DVector& a = body.points[f.a].local;
    const TW3DVector& b = body.points[f.b].local;
    const TW3DVector& c = body.points[f.c].local;
    const TW3DVector centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    EXPECT_GT(f.localNormal.Dot(centroid), 0.0f) << "face " << f.a << "," << f.b << "," << f.c << " faces inwards";
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " open";
  }
}

float LowestPoint(const TW3DPhysicsBody& body) {
  float lowest = 1e30f;
  for (const TW3DPhysicsPoint& p : body.points) lowest = p.worldPosition.y < lowest ? p.worldPosition.y : lowest;
  return lowest;
}

class HullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPhysicsConstants(DefaultPhysicsConstants());
    TW3DPhysicsSetGround(nullptr);  // flat ground at 0
  }
  void TearDown() override {
    body_.FreeBuffers();
    ClearPhysicsConstants();
  }
  TW3DPhysicsBody body_;
};

TEST_F(HullTest, TheTreeHullIsClosedOutwardAndRestsOnTheGround) {
  body_.Init(At(50.0f, 4.0f, 50.0f), 1.0f, 2.0f);
  SetupHullBody(nullptr, &body_, 5.0f, 4.0f, 0.5f, 1.0f);
  EXPECT_EQ(body_.points.size(), 16u);
  EXPECT_EQ(body_.faces.size(), 24u);
  EXPECT_FLOAT_EQ(body_.radius, 4.0f);
  ExpectClosedAndOutward(body_);
  body_.angularMomentum.Set(0.4f, 0.0f, 0.1f);  // it topples
  int32_t answer = 0;
  for (int steps = 0; steps < 20 * 400 && answer != kIntegrateCameToRest; ++steps) {
    body_.PrepareStep();
    body_.ApplyEnvironment();
    body_.ApplyContactForces();
    answer = body_.Integrate();
  }
  EXPECT_EQ(answer, kIntegrateCameToRest);
  EXPECT_NEAR(LowestPoint(body_), 0.0f, 0.1f);
}

TEST_F(HullTest, TheLivingHullsAreClosedAndOutward) {
  for (const int32_t kind : {Living::kLivingBodyVillager, Living::kLivingBodyAnimal}) {
    SCOPED_TRACE(kind);
    TW3DPhysicsBody body;
    body.Init(At(10.0f, 2.0f, 10.0f), 1.0f, 1.0f);
    Living::SetupLivingHull(&body, kind, 1.0f, 2.0f, 0.5f, 1.0f);
    EXPECT_EQ(body.points.size(), 12u);
    EXPECT_EQ(body.faces.size(), 20u);
    EXPECT_NEAR(body.centreOfMass.y, 1.0f, 1e-6f) << "half the height up";
    ExpectClosedAndOutward(body);
    body.FreeBuffers();
  }
}

}  // namespace
