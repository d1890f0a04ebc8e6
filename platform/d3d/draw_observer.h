// A look at every pre-transformed triangle list the device accepts, for the
// benchmarks that replay one frame's triangles through the direct loop.
// Contract: main thread; the observer is called inside the device's draw,
// after the call is checked and before it is drawn, with the caller's arrays
// (valid only during the call; 32-byte or 40-byte vertices by `fvf`),
// whether the draw writes colour (false: it cannot change a pixel's colour,
// so the device writes its depth only) and whether its program adds the
// vertices' specular colour. One
// observer at a time; null (the default) observes nothing. Local-only.
#pragma once

#include <cstdint>

namespace platform::d3d {

using DrawObserver = void (*)(std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
                              const std::uint16_t* indices, std::uint32_t indexCount, bool writesColour,
                              bool addsSpecular);
void SetDrawObserver(DrawObserver observer);

// How many triangle draws the devices have handed GL so far (consecutive
// draws under the same states go as one).
std::uint64_t DeviceDrawCalls();
// Merging on (the default) or off, to compare both in one run: each draw
// then goes to GL by itself, drawn when the next begins.
void SetDrawMerging(bool on);
// The batches' GL stores mapped once and kept mapped, where GL has it (the
// default), or mapped a batch at a time, to compare both: the setting holds
// for the stores a device makes after it (a device makes its first when it
// first draws a batch).
void SetPersistentStreams(bool on);
// Waits until GL has finished everything handed it so far (the last frame's
// presentation too), so that a timed frame starts with the rasteriser idle.
void FinishDrawing();

}  // namespace platform::d3d
