// The renderer's frame call-backs: up to 16 routines other modules register
// to draw at the end of every frame, run by EndFrame in ascending unsigned
// priority, equal priorities in registration order. A late call-back runs
// after the depth reset and the letterbox bars, so it draws over the whole
// scene; it carries the top bit in its stored priority and so sorts after
// every other one.
//
// Contract: game thread only; call-backs run on the thread that calls
// EndFrame. The list holds the caller's routine and data pointer, owning
// neither; it lives for the program. Local-only.
#pragma once

#include <cstdint>

namespace TW3DRender {

using FrameCallback = void (*)(void* data);

constexpr int kMaxFrameCallbacks = 16;
constexpr std::uint32_t kLateCallback = 0x80000000u;

// Registers fn with data; an entry of the same fn and data is moved. Nothing
// happens when the list already holds 16 (even for a re-registration) or fn
// is null.
void AddFrameCallback(std::uint32_t priority, std::uint8_t late, FrameCallback fn, void* data);
// Removes the first entry with fn and data; nothing when there is none.
void RemoveFrameCallback(FrameCallback fn, void* data);
int FrameCallbackCount();

// Runs the call-backs without (late 0) or with (late 1) the top bit, in list order.
void RunFrameCallbacks(int late);

}  // namespace TW3DRender
