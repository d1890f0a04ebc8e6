// The renderer's frames-per-second estimate, taken at the start of every
// frame over stretches of at least 3000 ms and 4 frames; the game's
// end-of-turn statistics read it.
//
// Contract: game thread. BeginFrame hands over the engine clock (ms) and the
// engine frame counter. Local-only: the estimate describes this machine and
// must never decide game state.
#pragma once

#include <cstdint>

namespace TW3DRender {

constexpr std::int32_t kFrameRateStart = 5;
constexpr std::int32_t kFrameRateWindowMs = 3000;
constexpr std::int32_t kFrameRateMinFrames = 4;

// One step: `now` is the engine clock in milliseconds, `frameCounter` the
// engine's frame counter. A new value is kept only when it is at least 5.
void UpdateFrameRate(std::int32_t now, std::int32_t frameCounter);
inline void MeasureFrameRate(std::int32_t now, std::int32_t frameCounter) { UpdateFrameRate(now, frameCounter); }
std::int32_t FrameRate();
// Back to the start value with no stretch begun (the renderer's start).
void ResetFrameRate();

}  // namespace TW3DRender
