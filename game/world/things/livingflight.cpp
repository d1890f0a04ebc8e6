// A living thing as a projectile: the hull its physics body is built from.
#include <cmath>

#include "game/world/things/living.h"
#include "game/world/things/physicsconstants.h"
#include "tw3dlib/physics/physics_body.h"

namespace {

// The single-precision cosine and sine of pi/2: the quarter turn every
// hull point takes about the vertical axis (fixed, alike on every machine).
constexpr float kQuarterCos = -4.37113883e-08f;
constexpr float kQuarterSin = 1.0f;

// Twenty faces over the twelve points (three rings of four).
constexpr uint32_t kHullFaces[20][3] = {{1, 2, 0},   {0, 3, 1},  {5, 1, 3},   {7, 5, 3},   {7, 3, 0},
                                        {4, 7, 0},   {6, 4, 0},  {2, 6, 0},   {6, 2, 1},   {5, 6, 1},
                                        {9, 5, 7},   {11, 9, 7}, {11, 7, 4},  {8, 11, 4},  {10, 8, 4},
                                        {6, 10, 4},  {10, 6, 5}, {9, 10, 5},  {11, 10, 9}, {8, 10, 11}};

}  // namespace

void Living::SetupLivingHull(TW3DPhysicsBody* body, int32_t bodyKind, float mass, float h, float w, float s) {
  body->SetParameters(mass < 0.01f ? 0.01f : mass, PhysicsConstantsRow(bodyKind), 1);
  // A villager is wide across x, an animal long along z.
  const bool animal = bodyKind == kLivingBodyAnimal;
  const float ax = animal ? 0.25f : 0.8f, az = animal ? 0.8f : 0.32f;
  const float mx = animal ? 0.3f : 0.9f, mz = animal ? 0.9f : 0.32f;
  const float ring[4][2] = {{1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
  body->points.assign(12, TW3DPhysicsPoint{});
  body->radius = 0.0f;
  for (int i = 0; i < 12; ++i) {
    const int level = i / 4;  // top, middle, bottom
    const float* sign = ring[i % 4];
    const float x = sign[0] * w * (level == 1 ? mx : ax);
    const float z = sign[1] * w * (level == 1 ? mz : az);
    const float y = level == 0 ? h * 0.5f : (level == 1 ? 0.0f : -h * 0.5f);
    TW3DPhysicsPoint& p = body->points[static_cast<size_t>(i)];
    p.local = TW3DVector{x * kQuarterCos - z * kQuarterSin, y, x * kQuarterSin + z * kQuarterCos};
    const float len = std::sqrt(p.local.Dot(p.local));
    if (len > body->radius) body->radius = len;
  }
  body->faces.assign(20, TW3DPhysicsFace{});
  for (int f = 0; f < 20; ++f) {
    body->faces[static_cast<size_t>(f)].a = kHullFaces[f][0];
    body->faces[static_cast<size_t>(f)].b = kHullFaces[f][1];
    body->faces[static_cast<size_t>(f)].c = kHullFaces[f][2];
  }
  body->centreOfMass = TW3DVector{0.0f, h * 0.5f / (s != 0.0f ? s : 1.0f), 0.0f};
  body->ComputeInertia();
  // Twice the material's wind resistance: a flailing body drags more.
  body->drag *= 2.0f;
  body->SyncFromObject();
}

void Living::SetupPhysicsBody(TW3DPhysicsBody* body) {
  SetupLivingHull(body, IsPhysical(), GetMass(), GetDisplayHeight(), GetRadius(), GetScale());
}
