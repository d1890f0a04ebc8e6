/*
 * Moves little-endian values between the caller and a file or memory through one 1024-byte buffer.
 * Writes go through Put, which flushes first when a value would not fit; reads go through Take,
 * which refills by sliding the unread tail to the front. The Open call sets the direction and
 * backing that the other methods branch on, and position_ is the buffer cursor in both directions.
 * Memory output gathers as a list of blocks until CloseMemory joins them.
 */
#include "game/core/kernel/serialise.h"

#include <bit>
#include <cstring>

#include "twlib/memory/twalloc.h"

namespace {
constexpr int kOpenForRead = 2;
constexpr int kOpenForWrite = 0;
}  // namespace

void Serialise::CopyName(const char* name) {
  std::strncpy(name_, name != nullptr ? name : "", kNameSize - 1);
  // strncpy adds no terminator when the name fills all 255 bytes, so it is set by hand.
  name_[kNameSize - 1] = '\0';
}

void Serialise::OpenFileForWrite(const char* name) {
  if (file_.Open(name, kOpenForWrite) == TW_OK) {
    open_ = 1;
    position_ = 0;
    openKind_ = kOpenForWrite;
    CopyName(name);
  } else {
    open_ = 0;
  }
  bytesWritten_ = 0;
  fileBacked_ = 1;
}

void Serialise::OpenFileForRead(const char* name) {
  // Must be set before Refill, which chooses between file and memory by this flag.
  fileBacked_ = 1;
  if (file_.Open(name, kOpenForRead) == TW_OK) {
    valid_ = Refill(0, kBufferSize);
    open_ = 1;
    position_ = 0;
    openKind_ = kOpenForRead;
    CopyName(name);
  } else {
    open_ = 0;
  }
  bytesWritten_ = 0;
  fileBacked_ = 1;
}

void Serialise::OpenMemoryForWrite(uint8_t** target) {
  fileBacked_ = 0;
  open_ = 1;
  openKind_ = kOpenForWrite;
  position_ = 0;
  bytesWritten_ = 0;
  memoryBlocks_.clear();
  memoryOffset_ = 0;
  memoryTarget_ = target;
}

void Serialise::OpenMemoryForRead(const uint8_t* data, uint32_t size) {
  fileBacked_ = 0;
  open_ = 1;
  openKind_ = kOpenForRead;
  bytesWritten_ = 0;
  memorySource_ = data;
  memorySize_ = data != nullptr ? size : 0;
  memoryOffset_ = 0;
  valid_ = Refill(0, kBufferSize);
  // Refill does not advance the offset itself. It is set to a full buffer even for shorter data;
  // the offset test in Refill then finds nothing more to copy.
  memoryOffset_ = kBufferSize;
  position_ = 0;
}

uint32_t Serialise::Refill(uint32_t at, uint32_t count) {
  uint32_t got = 0;
  if (fileBacked_ != 0) {
    // Keep reading until the count is met or the file ends.
    while (got < count) {
      uint32_t done = 0;
      if (file_.Read(buffer_ + at + got, count - got, &done) != TW_OK || done == 0) break;
      got += done;
    }
  } else if (memoryOffset_ < memorySize_) {
    const uint32_t left = memorySize_ - memoryOffset_;
    got = count < left ? count : left;
    std::memcpy(buffer_ + at, memorySource_ + memoryOffset_, got);
  }
  // What the data could not fill reads as zero.
  std::memset(buffer_ + at + got, 0, count - got);
  return got;
}

void Serialise::FlushBuffer() {
  if (fileBacked_ != 0) {
    if (position_ != 0) file_.Write(buffer_, position_);
  } else {
    // Blocks vary in length: a long arriving at position 1022 flushes a block of 1022 bytes and
    // starts the next one.
    memoryBlocks_.emplace_back(buffer_, buffer_ + position_);
    memoryOffset_ += position_;
  }
  position_ = 0;
}

// Drops the consumed bytes and tops the buffer up. With 1500 bytes in memory and position_ at
// 1022, the 2 unread bytes move to the front, 476 new ones follow, and valid_ becomes 478.
void Serialise::FillBuffer() {
  const uint32_t tail = kBufferSize - position_;
  // memmove, because the two ranges overlap whenever less than half the buffer has been consumed.
  std::memmove(buffer_, buffer_ + position_, tail);
  const uint32_t validTail = valid_ > position_ ? valid_ - position_ : 0;
  // New data continues the stream only where the old data reached the end.
  const uint32_t got = Refill(tail, position_);
  valid_ = validTail == tail ? tail + got : validTail;
  // Advanced only after Refill, which copies from the old offset.
  if (fileBacked_ == 0) memoryOffset_ += position_;
  position_ = 0;
}

// Expects size to be at most kBufferSize, since one flush is the only room it makes; the writers
// here pass 1, 2 or 4. On a stream that is closed or opened for reading the value is dropped and
// not counted.
void Serialise::Put(const uint8_t* bytes, uint32_t size) {
  if (open_ == 0 || openKind_ == kOpenForRead) return;
  if (position_ + size > kBufferSize) FlushBuffer();
  std::memcpy(buffer_ + position_, bytes, size);
  position_ += size;
  bytesWritten_ += static_cast<int32_t>(size);
}

void Serialise::Take(uint8_t* bytes, uint32_t size) {
  if (open_ == 0 || openKind_ != kOpenForRead) {
    // The caller still gets defined values, but readPastEnd_ is not set; IsOpen is what tells a
    // failed open.
    std::memset(bytes, 0, size);
    return;
  }
  if (position_ + size > kBufferSize) FillBuffer();
  // Tested after the refill, when valid_ describes the current buffer. The flag stays set for
  // later reads, and the bytes past valid_ are the zeros Refill wrote.
  if (position_ + size > valid_) readPastEnd_ = true;
  std::memcpy(bytes, buffer_ + position_, size);
  position_ += size;
}

Serialise& Serialise::WriteByte(uint8_t value) {
  Put(&value, 1);
  return *this;
}

Serialise& Serialise::WriteShort(uint16_t value) {
  // Split by shifts, so the byte order does not depend on the machine: 0x1234 is stored as 0x34,
  // 0x12.
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Put(b, 2);
  return *this;
}

Serialise& Serialise::WriteLong(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Put(b, 4);
  return *this;
}

Serialise& Serialise::WriteFloat(float value) { return WriteLong(std::bit_cast<uint32_t>(value)); }

Serialise& Serialise::ReadByte(uint8_t* out) {
  Take(out, 1);
  return *this;
}

Serialise& Serialise::ReadByte(int8_t* out) {
  uint8_t v;
  Take(&v, 1);
  *out = static_cast<int8_t>(v);
  return *this;
}

Serialise& Serialise::ReadShort(uint16_t* out) {
  uint8_t b[2];
  Take(b, 2);
  *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return *this;
}

Serialise& Serialise::ReadShort(int16_t* out) {
  uint16_t v;
  ReadShort(&v);
  *out = static_cast<int16_t>(v);
  return *this;
}

Serialise& Serialise::ReadLong(uint32_t* out) {
  uint8_t b[4];
  Take(b, 4);
  *out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
  return *this;
}

Serialise& Serialise::ReadLong(int32_t* out) {
  uint32_t v;
  ReadLong(&v);
  *out = static_cast<int32_t>(v);
  return *this;
}

Serialise& Serialise::ReadFloat(float* out) {
  uint32_t v;
  ReadLong(&v);
  *out = std::bit_cast<float>(v);
  return *this;
}

void Serialise::CloseFile() {
  if (openKind_ != kOpenForRead) FlushBuffer();
  file_.Close();
  open_ = 0;
}

void Serialise::CloseMemory() {
  // Without a target, or with one already filled, nothing is joined, so a repeated call cannot
  // overwrite a block already handed over.
  if (memoryTarget_ == nullptr || *memoryTarget_ != nullptr) return;
  // The bytes still in the buffer become the last block; this must precede the size count.
  if (position_ != 0) FlushBuffer();
  size_t total = 0;
  for (const auto& block : memoryBlocks_) total += block.size();
  // One byte at least, so an empty result is still a block the caller frees.
  auto* joined = static_cast<uint8_t*>(TWAlloc(total != 0 ? total : 1, __FILE__, __LINE__));
  if (joined != nullptr) {
    size_t at = 0;
    for (const auto& block : memoryBlocks_) {
      if (!block.empty()) std::memcpy(joined + at, block.data(), block.size());
      at += block.size();
    }
  }
  *memoryTarget_ = joined;
  memoryBlocks_.clear();
}
