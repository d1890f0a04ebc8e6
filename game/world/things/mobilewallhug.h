// MobileWallHug as far as the living things use it: the countdown, speed,
// heading, movement state, target, destination and the walking step.
// Contract: main (game) thread only. GAME STATE: the step is integer map
// arithmetic through the fixed angle tables, alike on every machine.
//
// Stand-in: the wall-hugging walker (obstacle circling, routes, the
// reachability map) replaces the straight walk of HugStep.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"

// HugStep answers.
inline constexpr int32_t kStepWalking = 1;
inline constexpr int32_t kStepArrived = 10;

class MobileWallHug : public Mobile {
 public:
  MobileWallHug() = default;
  MobileWallHug(const MapCoords& at, GObjectInfo* record) : Mobile(at, record) {}
  const char* GetDebugName() override { return "MobileWallHug:"; }
  int Load(GameOSFile* file) override;
  int Save(GameOSFile* file) override;

  // A wall-hugging walk to the position; a routed one (movement state).
  void SetDestination(const MapCoords& to);
  void SetRouteDestination(const MapCoords& to, int32_t wanted);
  void ClearRoute() { walking = 0; }
  // One turn of walking: turns the heading to the destination and moves by
  // the speed (map units); kStepArrived on arrival, else kStepWalking (0
  // when not walking).
  virtual int32_t HugStep();
  // The heading in 2048ths of a turn, 0..2047.
  uint16_t GetHeading() const { return heading; }

  int16_t countdown = 0;
  uint16_t speed = 0;
  uint16_t heading = 0;
  uint8_t movementState = 0;
  uint8_t walking = 0;
  Object* target = nullptr;
  MapCoords destination;
};
