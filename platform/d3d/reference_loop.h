// A yardstick for the device's speed: triangles drawn by a minimal direct
// OpenGL loop (textures of one picture or of given texels, a shader per number of texture reads
// with or without the specular colour added, alpha blending, depth test) into a 565 colour + 16-bit depth framebuffer,
// with no checks or caches. A replay can set each batch's raster state,
// texture reads, specular addition and texture as the device drew it, so both sides do the same
// work per pixel and switch textures between the same batches.
// Only the benchmarks use it. Main thread, on the window's GL context; it
// owns its GL objects from Open to Close and leaves GL bound to them between.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d/d3d.h"

namespace platform::d3d::reference {

bool Open(int width, int height, const std::uint16_t* texels565, int textureSize);
void Close();
// Clears colour and depth.
void Clear();
// Alpha blending on (as opened) or off.
void SetBlend(bool on);
// The depth test passes always (on) or on less-or-equal (off, as opened).
void SetDepthAlways(bool on);
// GL's raster state as the device sets it under these render states (depth
// test, depth writes, depth clamp, blending and its factors, culling, fill).
void SetRasterStates(const std::array<std::uint32_t, kRenderStateCount>& renderStates);
// Colour writes on (as opened and after SetRasterStates) or off (depth only,
// as the device draws what cannot change a pixel's colour).
void SetColourWrites(bool on);
// How many texture reads each pixel makes: 0..kTexturedStages (1 as opened).
void SetTextureReads(int count);
// Whether each pixel adds its vertices' specular colour (capped at white)
// after its texture reads, as the device does under specular enabled with
// some vertex's specular not black (off as opened).
void SetSpecularAdd(bool on);
// Binds the loop's texture `index` (0 as opened; a new index makes a texture
// of the opening picture), so that batches the device drew with another
// texture than the last are drawn after a texture switch here too.
void UseTexture(int index);
// Makes a texture of `width` x `height` 8-bit RGBA texels (bytes R, G, B,
// A, as the device uploads its own) and answers its number for BindTexture.
int AddTexture(const std::uint8_t* rgba, int width, int height);
// Binds the texture of that number to the texture unit that `stage`'s read
// samples (stage 0..kTexturedStages - 1).
void BindTexture(int stage, int number);
// Samples `stage`'s unit with the wrapping and filters the device gives a
// stage under these stage states (each unit repeats, filtered linearly, as
// opened).
void SetSampler(int stage, const std::array<std::uint32_t, kStageStateCount>& stageStates);
// Draws `indexCount` indices of 32-byte pre-transformed vertices.
void Draw(const platform::d3d::TLVertex* vertices, int vertexCount, const std::uint16_t* indices, int indexCount);
// Reads the colour buffer back (ends the frame the same way the device does).
void ReadBack(std::uint16_t* pixels);

}  // namespace platform::d3d::reference
