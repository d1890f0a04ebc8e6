// Direct3D 7's state defaults: which render-state and texture-stage-state
// numbers exist and what a fresh device answers for them. Pure data, any thread.
#pragma once

#include <cstdint>

namespace platform::d3d {

// False for numbers the device does not know (they are refused).
bool RenderStateExists(int state);
std::uint32_t RenderStateDefault(int state, bool hasDepthBuffer);
bool StageStateExists(int type);
std::uint32_t StageStateDefault(int stage, int type);

}  // namespace platform::d3d
