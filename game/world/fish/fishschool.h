// Fish schools and fish plots: fish farms put schools of 15 fish into the
// sea near them; a school may belong to a plot, a ring of buoys, and when
// enough fish of its schools stay inside the ring long enough the catch is
// made.
//
// Contract: game thread only. GAME STATE: the fish swim and the catch is
// decided once per game turn (UpdateAll with the turn's 100 ms), drawing
// from the synchronized generator, never from the frame time or the camera
// (the drawing fades distant schools but moves nothing). The water is
// disturbed by game-state callers only (DisturbWater). Schools and plots
// are C++ heap objects owned by their makers (the fish farms); the module
// keeps the list of live schools.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct FishPlotState;

struct Fish {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float heading = 0.0f;  // radians, -pi..pi
  float speed = 1.0f;    // units per second
  float turnRate = 0.0f;
  float clock = 0.0f;  // animation, 0..15
  float scare = 0.0f;  // seconds
  // What the drawing shows: the sheet frame, the sprite's size and turn.
  int32_t frame = 0;
  float size = 1.0f;
  float turn = 0.0f;

  // A fish at a random offset from the centre.
  static Fish Create(const TW3DVector& centre);
  // One step of dt seconds towards the target; true when inside the plot.
  bool Update(const TW3DVector& target, const FishPlotState* plot, float dt);
};

struct FishPlotState {
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  int32_t fishNeeded = 0;
  int32_t wait = 0;  // ms
  int32_t done = 0;
  int32_t turnStamp = 0;       // the game turn of its last update
  int32_t inside = 0;          // fish inside this turn
  int32_t timeWithEnough = 0;  // ms
  // The display's closing starts with the catch.
  int32_t closing = 0;
};

struct FishSchool {
  static constexpr int kFish = 15;
  Fish fish[kFish];
  TW3DVector target{0.0f, 0.0f, 0.0f};
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  float wanderTimer = 0.0f;
  float wanderRadius = 7.0f;
  FishPlotState* plot = nullptr;
  FishSchool* next = nullptr;
  float fraction = 1.0f;

  // Linked at the head of the list of live schools; unlinked when deleted.
  explicit FishSchool(const TW3DVector& centre);
  // A school whose fish its owner fills in (a loaded one): linked, no draws.
  struct Restored {};
  FishSchool(const TW3DVector& centre, Restored);
  ~FishSchool();
  FishSchool(const FishSchool&) = delete;
  FishSchool& operator=(const FishSchool&) = delete;

  int ShownCount() const;
  // One step; the number of its fish inside its plot (0 when done).
  int Update(float dt, int32_t gameTurn);
  // Every school and plot for one game turn of `ms` milliseconds: the
  // fish swim and the plots count their fish; a plot whose inside count
  // holds at its need for its wait is done. The disturbance is cleared.
  static void UpdateAll(int32_t ms, int32_t gameTurn);
  static FishSchool* Head();
  // The first school without a plot with a shown fish within 2 units of
  // the point in x and z.
  static FishSchool* FindNear(const TW3DVector& point);
  // The water is disturbed at a point for this turn (fish within 8 flee).
  static void DisturbWater(const TW3DVector& point);
  // Told every fish of a plot's schools when a catch is made. By default
  // (and after null) each fish adds a ripple record to the landscape's
  // ripple table at its position: size 2, age limit 48.
  using CatchRipple = void (*)(const TW3DVector& at);
  static void SetCatchRipple(CatchRipple hook);
};
