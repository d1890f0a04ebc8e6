#include "game/particles/pool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct SizeClass {
  std::size_t elementSize;
  void* blocks;     // linked by their first pointer
  void* freeHead;   // linked by each element's first pointer
  int32_t blockCount;
};

SizeClass g_classes[PSysPool::kClasses] = {{32, nullptr, nullptr, 0},
                                           {64, nullptr, nullptr, 0},
                                           {128, nullptr, nullptr, 0},
                                           {256, nullptr, nullptr, 0},
                                           {512, nullptr, nullptr, 0}};
int32_t g_live = 0;

constexpr std::size_t kLine = 64;

int ClassOf(std::size_t size) {
  if (size < 32) return 0;
  if (size < 64) return 1;
  if (size < 128) return 2;
  if (size < 256) return 3;
  if (size < 512) return 4;
  return -1;
}

// A block: one link word (pointer sized here), then whole elements.
bool Grow(SizeClass& c) {
  auto* block = static_cast<unsigned char*>(std::malloc(PSysPool::kBlockBytes));
  if (block == nullptr) return false;
  void* next = c.blocks;
  std::memcpy(block, &next, sizeof next);
  c.blocks = block;
  ++c.blockCount;
  // The link word's 16 bytes keep elements 16-byte aligned; elements of two
  // memory lines or more start on a line (64 bytes) as well, so that a walk
  // over many of them reads no more lines of each than its size needs. Their
  // count a block is the same either way.
  std::size_t header = 16;
  if (c.elementSize >= 2 * kLine) header += (kLine - (reinterpret_cast<std::uintptr_t>(block) + header) % kLine) % kLine;
  const std::size_t count = (PSysPool::kBlockBytes - header) / c.elementSize;
  unsigned char* first = block + header;
  for (std::size_t i = 0; i < count; ++i) {
    void* link = i + 1 < count ? first + (i + 1) * c.elementSize : nullptr;
    std::memcpy(first + i * c.elementSize, &link, sizeof link);
  }
  c.freeHead = first;
  return true;
}

}  // namespace

void* PSysPoolAlloc(std::size_t size) {
  const int k = ClassOf(size);
  if (k < 0) return nullptr;
  SizeClass& c = g_classes[k];
  if (c.freeHead == nullptr && !Grow(c)) return nullptr;
  void* element = c.freeHead;
  void* next = nullptr;
  std::memcpy(&next, element, sizeof next);
  c.freeHead = next;
  std::memset(element, 0xCD, c.elementSize);
  ++g_live;
  return element;
}

void* PSysAlloc(std::size_t size, const char*, int) { return PSysPoolAlloc(size); }

void PSysFree(void* block, std::size_t size) {
  const int k = ClassOf(size);
  if (k < 0 || block == nullptr) return;
  SizeClass& c = g_classes[k];
  std::memcpy(block, &c.freeHead, sizeof c.freeHead);
  c.freeHead = block;
  --g_live;
}

namespace PSysPool {

void Init() {
  for (SizeClass& c : g_classes) {
    if (c.freeHead != nullptr) continue;
    c.blocks = nullptr;
  }
}

void ReleaseAll() {
  for (SizeClass& c : g_classes) {
    while (c.blocks != nullptr) {
      void* next = nullptr;
      std::memcpy(&next, c.blocks, sizeof next);
      std::free(c.blocks);
      c.blocks = next;
    }
    c.freeHead = nullptr;
    c.blockCount = 0;
  }
  g_live = 0;
}

int32_t BlockCount(std::size_t size) {
  const int k = ClassOf(size);
  return k < 0 ? 0 : g_classes[k].blockCount;
}

int32_t LiveCount() { return g_live; }

}  // namespace PSysPool

PSysBase::~PSysBase() { flags |= 0x03; }

void* PSysBase::operator new(std::size_t size, const char* file, int line) noexcept {
  return PSysAlloc(size, file, line);
}

void PSysBase::operator delete(void* block, std::size_t size) noexcept { PSysFree(block, size); }

void PSysBase::operator delete(void* block, const char*, int) noexcept {
  // Only reached when a constructor throws, which none does; the size is
  // unknown here, so the block is kept (the pool never shrinks anyway).
  (void)block;
}
