// The segmented file: the magic "TaRnWiCk" followed by named segments, each
// a 32-byte NUL-padded name, a 32-bit little-endian size and that many bytes.
//
// Contract: a TWFile is used by one thread at a time. It owns its name, its
// directory and the buffer of its last allocating read (GetSegment or
// GetNextSegment with allocation), which stays valid until the next such
// read, FreeSegmentBuffer or Close; callers copy what they keep and never
// free it. Custom read/write/seek functions let the file live in the caller's
// memory. Only TWCDDriveLetter is shared (read by TWReleasedFile::Open).
// Local-only: this layer moves bytes; what they mean is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"
#include "platform/win/file.h"

inline constexpr int TW_FILE_NEW = 0;
inline constexpr int TW_FILE_READ_ONLY = 2;
inline constexpr int TW_FILE_APPEND = 3;

// The library allocates no segment buffer of this size or more.
inline constexpr std::uint32_t TW_MAX_SEGMENT_SIZE = 80000000;

inline constexpr std::uint32_t TW_FILE_NAME_LENGTH = 32;    // bytes of a name in the file
inline constexpr std::uint32_t TW_FILE_HEADER_SIZE = 36;    // name + size
inline constexpr std::uint32_t TW_FILE_MAGIC_SIZE = 8;

// The caller's descriptor of one segment.
struct TWFileSegmentInfo {
  char Name[33] = {};
  std::uint32_t Size = 0;
  void* Data = nullptr;
};

// One directory entry.
struct TWFileSegmentEntry {
  char Name[33] = {};
  std::uint32_t Offset = 0;  // file offset of the segment's data
  std::uint32_t Size = 0;

  // Copies at most 32 characters of the name.
  void Init(const char* name, std::uint32_t offset, std::uint32_t size);
};

// Custom functions, installed together by SetWriteFunction.
// Write and read return non-zero when all `count` bytes were moved.
using TWFileWriteFunc = int (*)(const void* buffer, std::uint32_t count, void* user);
using TWFileReadFunc = int (*)(void* buffer, std::uint32_t count, void* user);
// Origin 0 from the start, 1 from the current position; the new absolute
// position, or -1 on failure.
using TWFileSeekFunc = std::int32_t (*)(std::int32_t position, int origin, void* user);
using TWFileProgressFunc = void (*)();

class TWFile {
 public:
  TWFile() = default;
  virtual ~TWFile();
  TWFile(const TWFile&) = delete;
  TWFile& operator=(const TWFile&) = delete;

  TW_RETURN SetName(const char* path);
  void SetWriteFunction(TWFileReadFunc read, TWFileWriteFunc write, TWFileSeekFunc seek, void* user);

  virtual TW_RETURN Open(int mode);
  TW_RETURN Close();

  // The newest entry of that name, or null.
  const TWFileSegmentEntry* FindSegment(const char* name) const;
  // The entry's size, or 0xFFFFFFFF when absent.
  std::uint32_t GetSegmentSize(const char* name) const;
  // The open segment's size as the directory has it (0xFFFFFFFF when not in it);
  // 3 when no segment is open.
  std::uint32_t GetSegmentSize();
  TW_RETURN SeekSegment(const char* name, std::int32_t offset);

  TW_RETURN GetSegment(const char* name, TWFileSegmentInfo* info, int allocate);
  TW_RETURN GetNextSegment(TWFileSegmentInfo* info, int allocate);
  TW_RETURN AllocSegment(TWFileSegmentInfo* info);
  void FreeSegmentBuffer();
  TW_RETURN WriteSegment(TWFileSegmentInfo* info);
  TW_RETURN OverwriteSegment(TWFileSegmentInfo info);

  TW_RETURN OpenSegment(const char* name);
  TW_RETURN CloseSegment();
  TW_RETURN WriteSegmentData(const void* buffer, std::uint32_t count);
  // `offset` -1: at the current position.
  TW_RETURN ReadSegmentBytes(void* buffer, std::uint32_t count, std::int32_t offset);
  TW_RETURN GetSegmentData(const char* name, void* buffer, std::uint32_t count, std::int32_t offset);
  TW_RETURN GetSegmentDataChunked(const char* name, void* buffer, std::uint32_t total, std::uint32_t chunk,
                                  TWFileProgressFunc progress, std::int32_t offset);
  TW_RETURN TruncateAtSegment(const char* name);

  TW_RETURN WriteData(const void* buffer, std::uint32_t count);
  TW_RETURN ReadData(void* buffer, std::uint32_t count);
  TW_RETURN BeginSegment(const char* name);
  TW_RETURN ReadDirectory();

  const char* GetName() const { return Name.c_str(); }
  bool IsOpen() const { return OpenFlag != 0; }
  bool IsSegmentOpen() const { return SegmentOpenFlag != 0; }
  int GetFileMode() const { return FileMode; }
  std::uint32_t GetFilePosition() const { return FilePosition; }
  std::size_t GetDirectoryCount() const { return Directory.size(); }

 protected:
  std::string Name;  // the path; after a CD retry it carries the drive prefix

 private:
  TW_RETURN RawRead(void* buffer, std::uint32_t count, std::uint32_t* got);
  TW_RETURN RawSeek(std::int64_t position, int origin, std::uint64_t* at);
  TW_RETURN SeekTo(std::int64_t target);
  // A header (name cut to 32 characters, NUL-padded; then the size) at the current position.
  TW_RETURN WriteHeader(const char* name, std::uint32_t size);

  std::vector<TWFileSegmentEntry> Directory;  // file order: the newest is at the back
  int OpenFlag = 0;
  platform::FileHandle Handle = nullptr;
  TWFileSegmentInfo SegmentBuffer;
  TWFileWriteFunc WriteFunc = nullptr;
  TWFileReadFunc ReadFunc = nullptr;
  TWFileSeekFunc SeekFunc = nullptr;
  void* UserData = nullptr;
  int FileMode = 0;
  int SegmentOpenFlag = 0;
  std::uint32_t SegmentSize = 0;
  std::uint32_t FilePosition = 0;
  std::uint32_t SegmentDataStart = 0;
  std::string SegmentName;
  // Bytes really in the file when it was opened; unknown (max) with custom functions.
  std::uint64_t DataLength = UINT64_MAX;
};

// The segmented file whose read-only open falls back to the CD drive.
class TWReleasedFile : public TWFile {
 public:
  TW_RETURN Open(int mode) override;
};
