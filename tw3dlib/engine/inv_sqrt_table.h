// The engine's reciprocal-square-root table as an engine block: 128 bytes
// opened at renderer start and given back at renderer finish. FastInvSqrt
// (tw3dlib/maths/fast_inv_sqrt.h) carries the same entries built at compile
// time, so it works outside the renderer's lifetime too; this block is the
// copy that engine code indexing the table directly reads.
//
// Contract: game thread; the renderer owns the block between open and close.
// The entries feed game state only through FastInvSqrt's identical copy.
#pragma once

#include <cstdint>

// Builds the table (a second open is refused with a debugger line). False
// when engine memory runs out.
bool OpenInvSqrtTable();
// Frees it; a close without an open is reported and ignored.
void CloseInvSqrtTable();
// The 128 entries, or null while closed. Entry i is bits 15..22 of
// 1/sqrt(v_i), v_i the float with bits (i | 0x1F80) << 17; entry 64 is 255.
const std::uint8_t* InvSqrtTable();

namespace TW3DRender {
inline bool BuildRsqrtTable() { return OpenInvSqrtTable(); }
inline void FreeRsqrtTable() { CloseInvSqrtTable(); }
}  // namespace TW3DRender
