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

struct TW3DMaterial;
struct TW3DTexture;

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
  // Blend mode 15 on the shared leash texture, alpha reference 56, wrapped
  // and two-sided; owned by the rope (made by Init).
  TW3DMaterial* material = nullptr;

  TW3DLeash() = default;
  TW3DLeash(const TW3DLeash&) = delete;
  TW3DLeash& operator=(const TW3DLeash&) = delete;
  ~TW3DLeash();

  void Init(const TW3DVector& a, const TW3DVector& b);
  void Step(const TW3DVector& targetA, const TW3DVector& targetB, float elapsed);
  // Below 0: end A; 40 and above: end B; else the point.
  TW3DVector GetPoint(int32_t index) const;
  // The rope and its shadow with the rope's material (TW3DLeashDraw).
  void Draw() const;
  // The owner lets the leash go: the material loses its texture and is freed.
  void DetachMaterial();
  // "data\textures\leash.raw" (with its alpha file), made on first use and
  // shared by every leash; null while it cannot be made (no device).
  static TW3DTexture* GetTexture();

  // The ground height under a world point (the engine landscape's; tests
  // may replace it). Null: the engine landscape.
  static void SetGroundFunction(float (*height)(float x, float z));
  static float GroundHeight(float x, float z);

 private:
  void ComputeForces();
  void Integrate();
};
