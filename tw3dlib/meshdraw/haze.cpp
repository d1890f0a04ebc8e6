/*
 * Turns a camera-space depth into a darkening multiplier and a colour to add, both looked up in
 * one shared table. Set fills the table ahead of drawing, so the per-vertex work is a step lookup
 * and three multiplications. World points first go through the camera matrix to get their depth.
 * GetFactor skips the steps and answers with a continuous fraction from the same range.
 */
#include "tw3dlib/meshdraw/haze.h"

#include <cmath>

#include "tw3dlib/camera/camera.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

struct HazeTable {
  float start = 0.0f, end = 1.0f, scale = 1024.0f;
  std::uint32_t multiplier[TW3DHaze::kSteps];
  std::uint32_t added[TW3DHaze::kSteps];
  HazeTable() {
    for (int i = 0; i < TW3DHaze::kSteps; ++i) {
      multiplier[i] = 0xFFFFFFFFu;
      added[i] = 0xFF000000u;
    }
  }
};

// Built on first use, so a reader that runs before any Set finds the neutral table.
HazeTable& Table() {
  static HazeTable table;
  return table;
}

// The mask keeps one byte and does not clamp: 256 would wrap to 0, so colour components must stay
// within 0 to 255.
std::uint32_t Round(float v) { return static_cast<std::uint32_t>(std::lrint(v)) & 0xFF; }

int StepOf(float depth) {
  const HazeTable& h = Table();
  if (depth < h.start) return 0;
  if (depth > h.end) return TW3DHaze::kSteps - 1;
  // A depth equal to the end gives 1024, one past the table, which the clamp below brings back to
  // 1023.
  int k = static_cast<int>((depth - h.start) * h.scale);
  if (k < 0) k = 0;
  if (k > TW3DHaze::kSteps - 1) k = TW3DHaze::kSteps - 1;
  return k;
}

}  // namespace

bool TW3DHaze::Set(float red, float green, float blue, float amount, float start, float end) {
  if (!(end - start != 0.0f) || !std::isfinite(start) || !std::isfinite(end)) {
    DebugPrintf("TW3DHaze::Set: start %g and end %g make no range.\n", static_cast<double>(start),
                static_cast<double>(end));
    return false;
  }
  HazeTable& h = Table();
  h.start = start;
  h.end = end;
  // Steps per unit of depth: start 100 and end 612 give 2, so depth 356 falls on step 512.
  h.scale = 1024.0f / (end - start);
  for (int i = 0; i < kSteps; ++i) {
    const float f = static_cast<float>(i) / 1024.0f;
    // An amount beyond 256 would make the level negative: it stops at black.
    std::int32_t level = 256 - static_cast<std::int32_t>(f * amount);
    if (level < 0) level = 0;
    if (level > 256) level = 256;
    // With an amount of 128, step 512 has level 256 - 64 = 192 and grey 192 x 255 >> 8 = 191.
    const std::uint32_t grey = static_cast<std::uint32_t>(level * 255) >> 8;
    h.multiplier[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    h.added[i] = 0xFF000000u | Round(f * red) << 16 | Round(f * green) << 8 | Round(f * blue);
  }
  return true;
}

float TW3DHaze::Depth(const TW3DVector& world) {
  const TW3DMatrix& m = TW3DCamera::Get().cameraMatrix;
  return world.x * m.m[2] + world.y * m.m[5] + world.z * m.m[8] + m.m[11];
}

float TW3DHaze::GetFactor(const TW3DVector& world) {
  const HazeTable& h = Table();
  const float depth = Depth(world);
  if (depth < h.start) return 0.0f;
  if (depth > h.end) return 1.0f;
  // Dividing by 1024 undoes the step scale and leaves (depth - start) / (end - start).
  return (depth - h.start) * h.scale / 1024.0f;
}

std::uint32_t TW3DHaze::Apply(const TW3DVector& world, std::uint32_t* colour) {
  return ApplyAtDepth(Depth(world), colour);
}

std::uint32_t TW3DHaze::ApplyAtDepth(float depth, std::uint32_t* colour) {
  const HazeTable& h = Table();
  const int k = StepOf(depth);
  const std::uint32_t m = h.multiplier[k], c = *colour;
  std::uint32_t out = c & 0xFF000000u;
  // The shift divides by 256, not 255, so even multiplier 255 takes a little off: 200 becomes 199.
  // The haze colour is returned, not added; that is left to the caller.
  for (int shift = 0; shift < 24; shift += 8) out |= (((c >> shift) & 0xFF) * ((m >> shift) & 0xFF) >> 8) << shift;
  *colour = out;
  return h.added[k];
}

float TW3DHaze::Start() { return Table().start; }
float TW3DHaze::End() { return Table().end; }
float TW3DHaze::Scale() { return Table().scale; }
std::uint32_t TW3DHaze::Multiplier(int step) { return Table().multiplier[step < 0 ? 0 : step > kSteps - 1 ? kSteps - 1 : step]; }
std::uint32_t TW3DHaze::Added(int step) { return Table().added[step < 0 ? 0 : step > kSteps - 1 ? kSteps - 1 : step]; }
