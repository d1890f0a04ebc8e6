// The engine's plain entry points for the screen layer and the configuration
// script: start, finish and clear the renderer, the settings setters, and
// the screen fade colour that game code sets for one frame.
//
// Contract: game thread. Every setter stores its argument unchanged (the
// script converts units before the call). The module owns the values it
// stores; the renderer owns the device. Local-only: none of these values
// feeds game state.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/options/graphics_options.h"

namespace TW3DRender {

// The renderer's life (defined with the renderer).
int Start();
int Finish();
int ClearViewport();

inline int StartThunk() { return Start(); }
inline int FinishThunk() { return Finish(); }
// The screen layer clears through this while the renderer runs.
inline int ClearThunk() { return ClearViewport(); }

// The renderer's started flag: Start sets it, Finish clears it.
int IsStarted();
void SetStarted(int started);

// The wireframe switch: remembered, and sent to the device (FILLMODE 2
// wireframe, 3 solid) only when one exists and its cached state differs.
void SetFillMode(int wire);
int FillModeWire();

// The screen fade: an ARGB colour laid over the picture between the
// letterbox bars at the end of the frame; 0 at start. A fade is active while
// its alpha byte is not 0.
void SetScreenFade(std::uint32_t colour);
std::uint32_t ScreenFadeColour();
bool IsScreenFading();
// The fade quad: four screen-space vertices from (0, b) to (W - 1, H - 1 - b)
// in the fade colour, u and v 0..1, b the letterbox height less 1 when it is
// not 0; the six indices 0, 1, 2, 0, 2, 3.
void BuildScreenFadeQuad(int width, int height, int letterbox, std::uint32_t colour,
                         platform::d3d::TLVertex vertices[4], std::uint16_t indices[6]);
// Draws the fade with its letterbox bars and clears the colour; nothing while
// the alpha byte is 0 (defined with the screen-space submission).
void DrawScreenFade();

}  // namespace TW3DRender

namespace TW3DSettings {

constexpr std::int32_t kDefaultMaxVRAM = 256 * 1024 * 1024;
constexpr float kDefaultShadowDistance = 700.0F;
constexpr int kLandscapeFileChars = 1024;

// 1 (the start and what the start-up always passes): the hardware
// transform-and-lighting path is never used.
void SetHardwareTnL(std::int32_t value);
std::int32_t HardwareTnL();
// The video-memory texture budget in bytes.
void SetMaxVRAM(std::int32_t bytes);
std::int32_t MaxVRAM();
void SetWireframe(std::int32_t on);
// The landscape file of the next landscape load (at most 1024 characters).
void SetLandscapeFile(const char* name);
const char* LandscapeFile();
// The "FixeLand" setting (the single-layer landscape flag), unchanged.
void SetFixeLand(std::int32_t value);
// The "UseSmallBump" option (loads or releases the bump texture while the
// renderer runs).
void SetSmallBump(std::int32_t value);
// The projected-shadow distance, handed over as the bits of a float.
void SetShadowDistance(std::int32_t floatBits);
float ShadowDistance();
// The AGP texture memory budget in bytes, the flag that swaps the texture
// cache's AGP and local video memory roles, the engine's debug-information
// flag and the mouse-surface flag (which nothing reads): stored as given.
void SetAgpMemory(std::int32_t bytes);
std::int32_t AgpMemory();
void SetSwapTextureAgpVsLocal(std::int32_t value);
std::int32_t SwapTextureAgpVsLocal();
void SetShowDebugInfo(std::int32_t value);
std::int32_t ShowDebugInfo();
void SetAllocMouseSurface(std::int32_t value);
std::int32_t AllocMouseSurface();

}  // namespace TW3DSettings

// The script commands' names for the same setters.
inline void TW3DSetD3DSetup(std::int32_t value) { TW3DSettings::SetHardwareTnL(value); }
inline void TW3DSetVramMemory(std::int32_t bytes) { TW3DSettings::SetMaxVRAM(bytes); }
inline void TW3DSetWireframe(std::int32_t on) { TW3DSettings::SetWireframe(on); }
inline void TW3DSetMountainName(const char* name) { TW3DSettings::SetLandscapeFile(name); }
inline void TW3DSetUseLowTexture(std::int32_t value) { TW3DSettings::SetFixeLand(value); }
inline void TW3DSetUseSmallBump(std::int32_t value) { TW3DSettings::SetSmallBump(value); }
inline void TW3DSetAgpMemory(std::int32_t bytes) { TW3DSettings::SetAgpMemory(bytes); }
inline void TW3DSetSwapTextureAgpVsLocal(std::int32_t value) { TW3DSettings::SetSwapTextureAgpVsLocal(value); }
inline void TW3DSetShowDebugInfo(std::int32_t value) { TW3DSettings::SetShowDebugInfo(value); }
inline void TW3DSetAllocMouseSurface(std::int32_t value) { TW3DSettings::SetAllocMouseSurface(value); }
// Every landscape texture is built as it is needed: nothing to do at once.
inline void TW3DBuildAllMountainTextures(std::int32_t) {}
inline void TW3DSetVanishDistSquared(float distance) {
  TW3DSettings::SetShadowDistance(std::bit_cast<std::int32_t>(distance));
}
