// The frames-per-second estimate.
#include "tw3dlib/engine/frame_rate.h"

#include <cstdint>

namespace TW3DRender {
namespace {

struct FrameRateState {
  std::int32_t fps = kFrameRateStart;
  bool begun = false;
  std::int32_t lastTime = 0;
  std::int32_t lastFrames = 0;
};

FrameRateState gRate;

void BeginStretch(std::int32_t now, std::int32_t frameCounter) {
  gRate.begun = true;
  gRate.lastTime = now;
  gRate.lastFrames = frameCounter;
}

}  // namespace

void UpdateFrameRate(std::int32_t now, std::int32_t frameCounter) {
  // Time and frames are both counted from the same moment, so the first
  // estimate is as good as the later ones.
  if (!gRate.begun) {
    BeginStretch(now, frameCounter);
    return;
  }
  const std::int64_t elapsed = static_cast<std::int64_t>(now) - gRate.lastTime;
  const std::int64_t frames = static_cast<std::int64_t>(frameCounter) - gRate.lastFrames;
  // A clock or counter that went back (a clock restart, a renderer restart)
  // would stall the estimate for good: start a new stretch instead.
  if (elapsed < 0 || frames < 0) {
    BeginStretch(now, frameCounter);
    return;
  }
  if (elapsed < kFrameRateWindowMs || frames < kFrameRateMinFrames) return;
  const std::int64_t fps = frames * 1000 / elapsed;
  if (fps < kFrameRateStart) return;  // a slow stretch keeps the old value until enough frames pass
  gRate.fps = fps > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(fps);
  BeginStretch(now, frameCounter);
}

std::int32_t FrameRate() { return gRate.fps; }

void ResetFrameRate() { gRate = FrameRateState{}; }

}  // namespace TW3DRender
