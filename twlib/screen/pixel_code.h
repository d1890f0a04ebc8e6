// SelfModPixelCode: 16-bit pixel formats, in-place converters, the row table
// and the surface base the software rasterizer reads.
//
// Contract: main thread; module state is private. Local-only.
#pragma once

#include <cstdint>

namespace SelfModPixelCode {

void SetSurfaceBase(void* address);
void* GetSurfaceBase();
// 1 555, 2 565, 3 444, 0 other.
int ClassifyFormat(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
// 1 converter chosen; 0 same class; -1 target other; -2 source other; -3 both other.
int SelectConverter(std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t tr, std::uint32_t tg,
                    std::uint32_t tb);
void Convert(std::uint16_t* pixels, int count);
// Rows beyond the table's room (2048) are not entered.
void Setup(int width, int rows, int pitch);
const std::int32_t* GetRowTable();
int HasMmx();

}  // namespace SelfModPixelCode
