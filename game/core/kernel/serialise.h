// Serialise: the buffered little-endian stream of the game's side files
// (creature mind and physique files, group behaviours, multiplayer records).
// No header, tags or lengths of its own: each user writes and reads its own
// fields in a fixed order. Values are byte (1), short (2), long (4) and float
// (4, its own bit pattern), never split between two flushes.
// Contract: one stream belongs to the function that opened it, on one thread.
// Used in one direction only. Whether the bytes feed game state is the
// user's business; the byte form is identical on every machine.
// A memory-backed write hands the joined bytes to the caller at CloseMemory;
// the caller owns them and frees them with TWFree.
#pragma once

#include <cstdint>
#include <vector>

#include "twfile/tw_os_file.h"

class Serialise {
 public:
  static constexpr uint32_t kBufferSize = 1024;
  static constexpr uint32_t kNameSize = 256;

  Serialise() = default;
  Serialise(const Serialise&) = delete;
  Serialise& operator=(const Serialise&) = delete;

  // Create or truncate `name` for writing.
  void OpenFileForWrite(const char* name);
  // Open an existing file for reading; the first 1024 bytes are read at once.
  void OpenFileForRead(const char* name);
  // Write to memory: at CloseMemory the bytes go to *target, which must be
  // null to receive them.
  void OpenMemoryForWrite(uint8_t** target);
  // Read `size` bytes of memory that the caller keeps alive.
  void OpenMemoryForRead(const uint8_t* data, uint32_t size);

  Serialise& WriteByte(uint8_t value);
  Serialise& WriteByte(int8_t value) { return WriteByte(static_cast<uint8_t>(value)); }
  Serialise& WriteShort(uint16_t value);
  Serialise& WriteShort(int16_t value) { return WriteShort(static_cast<uint16_t>(value)); }
  Serialise& WriteLong(uint32_t value);
  Serialise& WriteLong(int32_t value) { return WriteLong(static_cast<uint32_t>(value)); }
  Serialise& WriteFloat(float value);

  Serialise& ReadByte(uint8_t* out);
  Serialise& ReadByte(int8_t* out);
  Serialise& ReadShort(uint16_t* out);
  Serialise& ReadShort(int16_t* out);
  Serialise& ReadLong(uint32_t* out);
  Serialise& ReadLong(int32_t* out);
  Serialise& ReadFloat(float* out);

  void FlushBuffer();
  void FillBuffer();

  // Flushes (unless reading) and closes the file.
  void CloseFile();
  // Joins the flushed blocks into one TWAlloc block at the caller's pointer
  // (nothing when that pointer is already set).
  void CloseMemory();

  bool IsOpen() const { return open_ != 0; }
  int32_t BytesWritten() const { return bytesWritten_; }
  // Bytes flushed to (or taken from) memory so far.
  uint32_t MemoryOffset() const { return memoryOffset_; }
  const char* Name() const { return name_; }
  // True once a read has taken bytes beyond the end of the data (they read
  // as zero): a short or damaged file.
  bool ReadPastEnd() const { return readPastEnd_; }

 private:
  void Put(const uint8_t* bytes, uint32_t size);
  void Take(uint8_t* bytes, uint32_t size);
  void CopyName(const char* name);
  // Appends `count` source bytes after the buffer's first `at` bytes; returns how many came.
  uint32_t Refill(uint32_t at, uint32_t count);

  TWReleasedOSFile file_;
  uint8_t buffer_[kBufferSize] = {};
  uint32_t position_ = 0;
  int32_t openKind_ = 0;
  int32_t open_ = 0;
  int32_t bytesWritten_ = 0;
  char name_[kNameSize] = {};
  std::vector<std::vector<uint8_t>> memoryBlocks_;
  uint32_t memoryOffset_ = 0;
  uint32_t memorySize_ = 0;
  uint8_t** memoryTarget_ = nullptr;
  const uint8_t* memorySource_ = nullptr;
  int32_t fileBacked_ = 0;
  // Bytes of the buffer (from its start) that hold real data when reading.
  uint32_t valid_ = 0;
  bool readPastEnd_ = false;
};
