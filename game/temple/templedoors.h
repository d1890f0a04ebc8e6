// The hub's double doors, through which the camera flies into the rooms:
// the selected door (the first leaf of a pair, -1 for none) and its
// parameter p (0 closed, rising to 1 fully open, from above 1 to 2
// closing) at a speed per second. The leaves swing apart by
// (1 - cos(pi p)) x 0.6981317 radians (about 80 degrees open).
//
// Contract: main thread; local-only (the hub's look). One per temple; the
// sound hook plays the door samples (60 opening, 61 closing; none unset).
#pragma once

#include <cstdint>
#include <functional>

class TempleDoors {
 public:
  static constexpr int32_t kSubMeshMatrices = 32;
  static constexpr int32_t kOpenSample = 60;
  static constexpr int32_t kCloseSample = 61;

  void SetSound(std::function<void(int32_t sample)> play) { play_ = std::move(play); }

  // Opens a door from `start` at `speed` (the selected door opening again
  // only changes its speed).
  void Open(int32_t door, float start, float speed);
  // Shuts the selected door at once.
  void Close();
  // An opening door closes from the same angle; a door exactly open
  // becomes 2.01 and shuts at once.
  void Reverse(int32_t door, float speed);
  void Update(float seconds);

  int32_t SelectedDoor() const { return door_; }
  float Parameter() const { return p_; }
  float Speed() const { return speed_; }
  // The leaves' angle now.
  float LeafAngle() const;
  // The yaw of each of the engine's sub-mesh matrices: -angle for the
  // selected leaf, +angle for the next, 0 for every other.
  void SubMeshYaws(float (&yaw)[kSubMeshMatrices]) const;

 private:
  void Play(int32_t sample) const {
    if (play_) play_(sample);
  }
  int32_t door_ = -1;
  float p_ = 0.0f;
  float speed_ = 0.0f;
  std::function<void(int32_t)> play_;
};
