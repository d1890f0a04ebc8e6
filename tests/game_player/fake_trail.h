// The gesture trail as the dispatch sees it: the gestures "drawn" are set by
// the test and the trail forgets them when it is emptied; the points fed and
// the places asked are counted.
#pragma once

#include <cstdint>
#include <set>

#include "game/player/gestureneighbours.h"

namespace handtest {

class FakeTrail : public GestureRecogniser {
 public:
  void Reset() override {
    drawn.clear();
    points = 0;
    ++resets;
  }
  void AddPoint(const TW3DVector&, int32_t, int32_t) override { ++points; }
  void AddScreenPoint(int32_t, int32_t) override { ++points; }
  int32_t Count() override { return points; }
  bool IsRecognised(int32_t gesture) override { return drawn.count(gesture) != 0; }
  bool ResultPlace(int32_t, TW3DVector* place, float* size) override {
    *place = TW3DVector{static_cast<float>(places), 0.0f, 0.0f};
    *size = 1.0f;
    ++places;
    return true;
  }
  std::set<int32_t> drawn;
  int32_t points = 0, resets = 0, places = 0;
};

}  // namespace handtest
