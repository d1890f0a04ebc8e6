/*
 * Keeps the glow's animation phase and the marked object in one state record, advanced by
 * BeginFrame and read through the accessors.
 */
#include "tw3dlib/render/glow_phase.h"

namespace {
struct GlowState {
  std::int32_t used = 0;
  std::int32_t phase = 0;
  std::int32_t frame = 0;
  void* marked = nullptr;
  std::int32_t markerCode = 0;
};
GlowState gGlow;
}  // namespace

void TW3DGlow::BeginFrame(std::int32_t frameTime) {
  gGlow.used = 0;
  gGlow.phase += frameTime;
  // A phase of exactly 500 is kept; 490 plus 20 gives 510, which wraps to 10.
  if (gGlow.phase > kPeriod) gGlow.phase %= kPeriod;
  // Truncated, so phase 250 gives 7.5 and frame 7.
  gGlow.frame = static_cast<std::int32_t>(15.0F / static_cast<float>(kPeriod) * static_cast<float>(gGlow.phase));
}

std::int32_t TW3DGlow::Phase() { return gGlow.phase; }
std::int32_t TW3DGlow::Frame() { return gGlow.frame; }
std::int32_t& TW3DGlow::UsedCount() { return gGlow.used; }
void TW3DGlow::Reset() { gGlow = GlowState{}; }
void*& TW3DGlow::MarkedObject() { return gGlow.marked; }
std::int32_t& TW3DGlow::MarkerCode() { return gGlow.markerCode; }
void TW3DGlow::ClearMark() {
  gGlow.marked = nullptr;
  gGlow.markerCode = 0;
}
