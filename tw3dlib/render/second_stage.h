// The second texture stage: a detail, light or reflection texture combined
// with the first by one of the stage operations 1..7. When the device opens,
// each operation is probed and drawn one of three ways: on stage 1 directly
// (nvidia method), on stage 1 behind a copy stage (voodoo method), or as a
// second pass blended over the first (multipass method).
//
// Contract: main thread, on the render module's device (TW3DRender::SetDevice).
// The module owns the eight state blocks it records on that device from
// BuildBlendStateBlocks to ReleaseBlendStateBlocks; materials stay their
// creators'. Local-only: rendering never feeds game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DMaterial;
struct TW3DTexture;

namespace TW3DRender {

enum SecondStageMethodKind : int { kNvidiaMethod = 0, kVoodooMethod = 1, kMultipassMethod = 2 };

// The probe: chooses a method for each operation 1..7 from the device's
// capabilities, the card flags and the device's validation, and records a
// state block for each. The second form takes the capabilities to probe with
// (a device that reports others than it has).
void BuildBlendStateBlocks();
void BuildBlendStateBlocks(const platform::d3d::DeviceCaps& caps);
// Clears the second stage and deletes the state blocks.
void ReleaseBlendStateBlocks();
// The method chosen for an operation (-1 outside 1..7).
int SecondStageMethod(int mode);

// The current second-stage mode (0 and 1: no second texture) and whether it
// is drawn as a second pass.
int SecondStageMode();
bool SecondStageMultipass();

// Sets up the second texture; the low byte of the result is 1 when the mode
// is drawn in two passes. With `reset` the current and remembered second
// materials are forgotten and `material` is ignored.
int SetSecondMaterial(int mode, const TW3DMaterial* material, std::uint8_t reset);
// Sets the stage states of `mode` by its method.
void ApplyCombineMode(int mode);
// Sets a stage's texture when it differs from the one bound.
void SetStageTexture(const TW3DTexture* texture, int stage);

// The second pass of a multipass mode: saves the eight states it changes,
// draws the second texture from the second coordinate set where the depth
// equals the first pass's, blended by the mode. EndSecondPass puts them back.
void BeginSecondPass(int mode);
void EndSecondPass();

}  // namespace TW3DRender
