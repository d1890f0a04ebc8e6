// Texel conversions of the texture formats into 8-bit RGBA (bytes R, G, B, A),
// the form the device uploads. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d.h"

namespace platform::d3d {

// Bytes per row of the format at this width (rows of 4 x 4 blocks for DXT).
int FormatPitch(TextureFormat format, int width);
// Bytes of a whole image.
std::size_t FormatSize(TextureFormat format, int width, int height);
// Expands `width` x `height` texels laid out with `pitch` bytes a row.
void ExpandToRgba(TextureFormat format, const std::uint8_t* src, int pitch, int width, int height,
                  std::vector<std::uint8_t>* rgba);
// The reverse: packs `width` x `height` RGBA texels into the format at
// `pitch` bytes a row. DXT targets are block-compressed (DXT1 takes the
// three-colour mode with a transparent entry where a block has texels of
// alpha below 128; DXT3 keeps the top four bits of alpha).
void PackFromRgba(TextureFormat format, const std::uint8_t* rgba, int width, int height, std::uint8_t* dst,
                  int pitch);

}  // namespace platform::d3d
