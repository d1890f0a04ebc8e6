// TW3DLeash: the rope of the creature's leash, 40 points between two ends,
// with stiff one-way springs, quadratic drag and gravity, kept above the
// ground; its tension (0..1) is what the game reads.
//
// Contract: main thread, stepped by its owner with the elapsed time. Local
// display: the rope never feeds game state (the game reads the tension only
// to show and sound the leash). The ground comes from the engine landscape.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kLeashPoints = 40;

struct TW3DLeashPoint {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  TW3DVector velocity{0.0f, 0.0f, 0.0f};
  TW3DVector force{0.0f, 0.0f, 0.0f};
  float stretch = 0.0f;
};

struct TW3DLeash {
  TW3DVector endA{0.0f, 0.0f, 0.0f};
  TW3DVector endB{0.0f, 0.0f, 0.0f};
  float tension = 0.0f;
  TW3DLeashPoint points[kLeashPoints];
  float restLength = 0.0f;     // L0
  float maximumLength = 0.0f;  // L1
  float thirdLength = 0.0f;    // L2
  float radius = 0.15f;
  float textureV[2] = {0.125f, 0.25f};
  float textureRepeat = 2.5f;
  uint8_t flag = 0;

  void Init(const TW3DVector& a, const TW3DVector& b);
  void Step(const TW3DVector& targetA, const TW3DVector& targetB, float elapsed);
  // Below 0: end A; 40 and above: end B; else the point.
  TW3DVector GetPoint(int32_t index) const;

  // The ground height under a world point (the engine landscape's; tests
  // may replace it). Null: the engine landscape.
  static void SetGroundFunction(float (*height)(float x, float z));
  static float GroundHeight(float x, float z);

 private:
  void ComputeForces();
  void Integrate();
};
