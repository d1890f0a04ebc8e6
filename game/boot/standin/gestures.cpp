/*
 * Loads the gesture file in one read and keeps a single byte of each record, leaving the list
 * empty on any failure.
 */
#include "game/boot/standin/gestures.h"

#include <cstdio>

#include "platform/win/file.h"

int GestureSystemDataList::Load(const char* path) {
  Clear();
  platform::FileHandle f = platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (f == nullptr) return 0;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  // Bounding the size before the resize keeps an oversized file from being read into memory.
  bool ok = platform::FileGetSize(f, &size) && size >= 4 && size <= 4 + uint64_t{kGestureMaxCount} * kGestureRecordSize;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    uint32_t done = 0;
    ok = platform::FileRead(f, bytes.data(), static_cast<uint32_t>(size), &done) && done == size;
  }
  platform::FileClose(f);
  if (!ok) return 0;
  const uint32_t count = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // Two records need exactly 4 + 2 * 1628 = 3260 bytes, so the loop below, whose last read is then
  // at 3236, stays inside the buffer.
  if (count == 0 || count > kGestureMaxCount || size != 4 + uint64_t{count} * kGestureRecordSize) return 0;
  for (uint32_t i = 0; i < count; ++i) numbers_.push_back(bytes[4 + i * kGestureRecordSize + 1604]);
  return 1;
}
