// The renderer's life: Start opens every part of the engine in a fixed order
// on the screen module's back surface, OpenDevice makes the device with its
// depth buffer, viewport, projection, light and material and builds the
// blend state blocks, Finish closes it all again and reports engine memory
// not given back. The screen's mode change closes and re-opens only the
// device (its CloseDevice/OpenDevice hooks, installed by Start) while the
// renderer stays started. The module also owns the projection, the clear of
// the back surface and depth buffer, and the clear colour.
//
// Contract: game thread only. The module owns the device (the render-state
// module borrows it through TW3DRender::Device()) and the per-frame sorted
// queue owner; the screen module owns the back surface. Diagnostic texts go
// to the debugger output only. Local-only: nothing here feeds game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/options/settings.h"

namespace TW3DRender {

using Matrix4 = platform::d3d::Matrix;

constexpr std::uint32_t kDefaultClearColour = 0xFF000000u;
constexpr int kMaxDepthFormats = 4;
constexpr float kFarPlane = 5000.0F;

// Set by the game's start-up before the renderer may start: while 0, Start
// and Finish return 0 at once and print nothing.
int& Initialised();

// 1 when started (0: not initialised, or already started). A device that
// cannot be made leaves the renderer started without one.
// int Start();   (declared in settings.h)
// 1 when finished (0: not initialised, or not started).
// int Finish();  (declared in settings.h)

// 0 when the device is ready (the final clear's result), 0 as well when no
// device could be made or the viewport was refused (the device stays null).
int OpenDevice();
// Always 1.
int CloseDevice();

// The projection: fov 0 means 70 degrees; c = 1 / tan(fov / 2) horizontally,
// c x 4/3 vertically whatever the screen's shape. Stored is rebuilt, set as
// the device's projection (when there is a device) and copied to out.
Matrix4& SetProjection(Matrix4& out, Matrix4& stored, float nearPlane, float farPlane, float fov);
const Matrix4& Projection();
// Rows 1-3 the rotation rows with 0, row 4 the translation with 1.
void ToDeviceMatrix(Matrix4& out, const TW3DMatrix& in);
void SetIdentity4x4(Matrix4& out);

// The depth-format enumeration's call-back: keeps up to four formats whose
// flags word is exactly the plain depth-buffer flag. Always 1 (go on).
int CollectDepthFormat(const platform::d3d::ZBufferFormat& format, void* context);
int DepthFormatCount();
const platform::d3d::ZBufferFormat& DepthFormat(int index);
// Where OpenDevice enumerates depth formats (the device's enumeration by
// default; null restores it).
using EnumDepthFormatsFn = int (*)(platform::d3d::ZBufferFormatCallback callback, void* context);
void SetDepthFormatSource(EnumDepthFormatsFn enumerate);
// The chosen depth buffer: bit depth, or 0 when the device has none.
int DepthBits();
// 1 when the chosen depth buffer has 16 bits and the card is not a Kyro.
int Depth16();
// The device textures from non-local video memory (1 also when its
// capabilities could not be read).
int AgpAvailable();
// Transform and lighting: the flag (the device could) and the switch (set:
// never used; it stays set in this system).
int TnL();
int& TnLSwitch();

// Once per frame before drawing. Clear mode 0 (automatic) clears target and
// depth on a frame whose clock left the window [remembered, remembered +
// 2000] and on the frame after, and never while the world-drawing flag is
// clear; 1 target and depth; 2 depth only; any other mode nothing. The
// device's result, or 0 when nothing was cleared.
int Clear();
int& ClearMode();
// The record's first word becomes the clear colour (ARGB).
void SetClearColour(const std::uint32_t* colour);
std::uint32_t ClearColour();
// The wireframe switch (fill mode 2 wireframe, 3 solid, through the cache).
inline void SetWireframe(int on) { SetFillMode(on); }

// The switch with which the game skips one of the world passes; Start clears it.
int& SkipWorldPass();
// Texture slots of the landscape: 128 with low textures, else 256.
int TextureSlotCount();
float TextureSlotMax();

}  // namespace TW3DRender
