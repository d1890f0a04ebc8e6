// The passes a screen-space draw makes over its vertices and indices on the
// way into a batch: each reads its input once, whatever the count (the
// vector lanes and the scalar remainder give the same answers).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::d3d {

// What a draw's vertices hold in their colours, as far as the device asks:
// the bitwise or of every vertex's diffuse and of every specular colour.
struct VertexColours {
  std::uint32_t diffuse = 0, specular = 0;
  // Some vertex's diffuse alpha is not 0.
  bool AnyAlpha() const { return (diffuse >> 24) != 0; }
  // Some vertex's specular colour is not black (its alpha is not a colour).
  bool AnySpecular() const { return (specular & 0xFFFFFFu) != 0; }
};

// The colours of `count` vertices of `stride` bytes (32 or 40: the diffuse
// at 16 bytes in, the specular at 20).
VertexColours ScanVertexColours(const void* vertices, std::uint32_t count, std::size_t stride);
// Copies `count` vertices of `stride` bytes (32 or 40) to `out` and hands
// back their colours, in the one pass.
VertexColours CopyVertices(void* out, const void* vertices, std::uint32_t count, std::size_t stride);

// The highest of `count` indices (0 for none).
std::uint16_t HighestIndex(const std::uint16_t* indices, std::uint32_t count);
// Writes each index plus `base` to `out` (wrapping at 16 bits).
void RebaseIndices(std::uint16_t* out, const std::uint16_t* indices, std::uint32_t count, std::uint16_t base);
// RebaseIndices, handing back HighestIndex of the indices as given, in the
// one pass: for a destination whose writes nothing reads until the draw is
// taken.
std::uint16_t RebaseIndicesTakingHighest(std::uint16_t* out, const std::uint16_t* indices, std::uint32_t count,
                                         std::uint16_t base);

}  // namespace platform::d3d
