// The fuzz input as a read-only file for the segmented-file library's custom read, write and seek
// functions (header-only fuzz helper).
#pragma once

#include <cstdint>
#include <cstring>

namespace fuzzsupport {

struct MemoryFile {
  const std::uint8_t* data;
  std::uint32_t size, at;
};

inline int MemoryRead(void* buffer, std::uint32_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  if (count > m->size - m->at) return 0;
  std::memcpy(buffer, m->data + m->at, count);
  m->at += count;
  return 1;
}

inline int MemoryWrite(const void*, std::uint32_t, void*) { return 0; }

inline std::int32_t MemorySeek(std::int32_t position, int origin, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const std::int64_t target = (origin == 1 ? static_cast<std::int64_t>(m->at) : 0) + position;
  if (target < 0 || target > m->size) return -1;
  m->at = static_cast<std::uint32_t>(target);
  return static_cast<std::int32_t>(target);
}

}  // namespace fuzzsupport
