/*
 * Wraps malloc and free with a 12-byte frame: the size word, a guard, the caller's data, then a
 * second guard. Alloc writes the frame and raises the live counts; Free steps back to it, lowers
 * the counts by the stored size and checks both guards. Report prints whatever the counts still
 * hold.
 */
#include "tw3dlib/engine/tw3d_mem.h"

#include <cstdlib>
#include <cstring>

#include "platform/twlog/tw_debug_printf.h"

namespace {

bool g_open = false;
int32_t g_liveBlocks = 0;
int32_t g_liveBytes = 0;

void OpenCounts() {
  g_liveBlocks = 0;
  g_liveBytes = 0;
  g_open = true;
}

// The guards sit at unaligned places; read and write them by bytes.
uint32_t ReadWord(const unsigned char* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteWord(unsigned char* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

void* TW3DMem::Alloc(uint32_t size) {
  if (!g_open) OpenCounts();
  // For a size of 10 this takes 22 bytes: size at 0, guard at 4, data at 8 to 17 and the end guard
  // at 18, which is why that guard can be unaligned.
  const std::size_t total = static_cast<std::size_t>(size) + kOverhead;
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (block == nullptr) return nullptr;
  // Counted only once the block exists, so a refusal leaves nothing to report at shutdown.
  g_liveBlocks += 1;
  g_liveBytes += static_cast<int32_t>(size);
  WriteWord(block, size);
  WriteWord(block + 4, kGuard);
  WriteWord(block + 8 + size, kGuard);
  return block + 8;
}

void TW3DMem::Free(void* data) {
  if (!g_open || data == nullptr) return;
  // Data must be a pointer that Alloc returned, since the frame is found 8 bytes before it.
  unsigned char* block = static_cast<unsigned char*>(data) - 8;
  const uint32_t size = ReadWord(block);
  g_liveBlocks -= 1;
  g_liveBytes -= static_cast<int32_t>(size);
  if (ReadWord(block + 4) != kGuard) {
    DebugPrintf("####################################\n");
    DebugPrintf("####################################\n");
  }
  if (ReadWord(block + 8 + size) != kGuard) {
    DebugPrintf("###################################\n");
    DebugPrintf("###################################\n");
  }
  std::free(block);
}

void* TW3DMem::Duplicate(const void* block) {
  if (block == nullptr) return nullptr;
  // The length is the first word of the data itself, not the size word Alloc keeps in front, so
  // the source need not come from this allocator.
  const uint32_t length = ReadWord(static_cast<const unsigned char*>(block));
  void* copy = Alloc(length);
  if (copy != nullptr) std::memcpy(copy, block, length);
  return copy;
}

void TW3DMem::Open() {
  if (g_open) {
    DebugPrintf("Already Open!\n");
    return;
  }
  OpenCounts();
}

void TW3DMem::Report() {
  if (!g_open) {
    DebugPrintf("Not Open!\n");
    return;
  }
  if (g_liveBlocks != 0 || g_liveBytes != 0)
    DebugPrintf("TW3DMem: Bad release: %d allocations, %d mem!\n", g_liveBlocks, g_liveBytes);
}

bool TW3DMem::IsOpen() { return g_open; }
int32_t TW3DMem::LiveBlocks() { return g_liveBlocks; }
int32_t TW3DMem::LiveBytes() { return g_liveBytes; }
