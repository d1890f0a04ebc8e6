#include "tw3dlib/engine/inv_sqrt_table.h"

#include <bit>
#include <cmath>

#include "tw3dlib/engine/tw3d_mem.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

std::uint8_t* gTable = nullptr;

}  // namespace

bool OpenInvSqrtTable() {
  if (gTable != nullptr) {
    DebugPrintf("InvSqrtTable::Open already open.\n");
    return true;
  }
  auto* table = static_cast<std::uint8_t*>(TW3DMem::Alloc(128));
  if (table == nullptr) {
    DebugPrintf("InvSqrtTable::Open out of memory.\n");
    return false;
  }
  for (std::uint32_t i = 0; i < 128; ++i) {
    const float v = std::bit_cast<float>((i | 0x1F80u) << 17);
    // Double precision, rounded once to float: the nearest float to 1/sqrt(v).
    const float r = static_cast<float>(1.0 / std::sqrt(static_cast<double>(v)));
    table[i] = static_cast<std::uint8_t>((std::bit_cast<std::uint32_t>(r) + 8192u) >> 15);
  }
  // v = 1 would wrap to 0; 255 makes x = 1 and its powers of 4 start just
  // below 1.0 instead of at 0.5.
  table[64] = 255;
  gTable = table;
  return true;
}

void CloseInvSqrtTable() {
  if (gTable == nullptr) {
    DebugPrintf("InvSqrtTable::Close not open.\n");
    return;
  }
  TW3DMem::Free(gTable);
  gTable = nullptr;
}

const std::uint8_t* InvSqrtTable() { return gTable; }
