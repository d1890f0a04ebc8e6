// The frames-per-second estimate driven by a fake engine clock.
#include "tw3dlib/engine/frame_rate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
  std::int32_t now, frames;  // engine clock (ms) and frame counter handed to the step
  std::int32_t fps;          // the estimate after it
};

void Drive(const std::vector<Step>& steps) {
  TW3DRender::ResetFrameRate();
  EXPECT_EQ(TW3DRender::FrameRate(), 5);
  for (const Step& s : steps) {
    TW3DRender::UpdateFrameRate(s.now, s.frames);
    EXPECT_EQ(TW3DRender::FrameRate(), s.fps) << "at " << s.now << " ms, frame " << s.frames;
  }
}

TEST(FrameRateTest, ThreeThousandMillisecondsAndFourFramesMakeAnEstimate) {
  Drive({
      {1000, 100, 5},   // the stretch begins
      {3999, 120, 5},   // 2999 ms: too soon
      {4000, 130, 10},  // 30 frames in 3000 ms
      {7000, 133, 10},  // 3 frames: kept
      {7100, 134, 10},  // 4 frames, but 1 fps: kept
      {7200, 150, 6},   // 20 frames in 3200 ms
  });
}

TEST(FrameRateTest, OnlyValuesOfFiveOrMoreAreKept) {
  // 14 frames in 3000 ms are 4 a second: kept out; 15 make 5: kept.
  Drive({{0, 0, 5}, {3000, 120, 40}, {6000, 134, 40}, {6000, 135, 5}});
}

TEST(FrameRateTest, TheFirstEstimateCountsFramesFromTheSameMomentAsTime) {
  // 30 frames a second from the first frame on.
  Drive({{500, 0, 5}, {3500, 90, 30}, {6500, 180, 30}});
}

TEST(FrameRateTest, AClockOrCounterGoingBackStartsANewStretch) {
  Drive({
      {10000, 500, 5},
      {200, 506, 5},    // clock restarted
      {3200, 596, 30},  // measured from the restart
      {3300, 0, 30},    // renderer restarted: frame counter from 0
      {6300, 150, 50},
  });
}

}  // namespace
