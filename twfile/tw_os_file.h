// The plain file of the file library and its whole-file loaders.
//
// Contract: a TWOSFile is used by one thread at a time and owns its handle
// (close it before it goes out of scope; the destructor closes a forgotten
// one). The static services share nothing but TWCDDriveLetter, which they
// read. Buffers from LoadFileAlloc belong to the caller, who frees them with
// free(). Paths are the game's own (Windows-style, any letter case); a read
// falls back to the CD drive where stated. Local-only: the files themselves
// may feed game state, this layer does not decide any.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "platform/win/file.h"

// The letter of the drive that carries the game's CD; 'D' until the game's
// CD locator sets it. One per copy of the library.
extern char TWCDDriveLetter;

inline constexpr int TW_OSFILE_NEW = 0;         // read and write; created or truncated
inline constexpr int TW_OSFILE_READ_WRITE = 1;  // read and write; the file must exist at the path
inline constexpr int TW_OSFILE_READ_ONLY = 2;   // read; the file must exist

struct TWOSFileDate {
  std::uint8_t Day = 0;        // 1-31
  std::uint8_t Month = 0;      // 1-12
  std::uint16_t Year = 0;      // the full year
  std::uint8_t DayOfWeek = 0;  // always 0
};

struct TWOSFileTime {
  std::uint8_t Hour = 0;
  std::uint8_t Minute = 0;
  std::uint8_t Second = 0;      // even, 0-58
  std::uint8_t Hundredths = 0;  // always 0
};

// One directory search, owned by the caller.
struct TWOSFileFindData {
  char Name[260] = {};
  char ShortName[16] = {};
  std::uint32_t Attributes = 0;
  std::uint32_t Size = 0;  // low 32 bits
  TWOSFileDate CreationDate;
  TWOSFileTime CreationTime;
  TWOSFileDate WriteDate;
  TWOSFileTime WriteTime;
  platform::FindHandle Search = nullptr;  // null when no search is running
  std::uint32_t AttributeMask = 0;
  platform::FindRecord Raw;
};

class TWOSFile {
 public:
  TWOSFile() = default;
  virtual ~TWOSFile();
  TWOSFile(const TWOSFile&) = delete;
  TWOSFile& operator=(const TWOSFile&) = delete;

  // TW_OK with the file open; TW_ERROR when refused or the open fails.
  virtual TW_RETURN Open(const char* path, int mode);
  // TW_OK only when the system closed the file cleanly; the handle is gone either way.
  TW_RETURN Close();
  // One read or write; a short count is not an error (compare `done`).
  TW_RETURN Read(void* buffer, std::uint32_t count, std::uint32_t* done = nullptr);
  TW_RETURN Write(const void* buffer, std::uint32_t count, std::uint32_t* done = nullptr);
  // Origin 0 start, 1 current, 2 end; the new position's low 32 bits.
  TW_RETURN Seek(std::int32_t distance, int origin, std::uint32_t* position = nullptr);
  TW_RETURN Tell(std::uint32_t* position);
  TW_RETURN GetSize(std::uint32_t* size);

  bool IsOpen() const { return Handle != nullptr; }

  // TW_OK when the path or its CD twin exists, TW_FAIL when neither does.
  static TW_RETURN Exists(const char* path);
  static TW_RETURN FindFirst(const char* pattern, TWOSFileFindData* data, std::uint32_t attributeMask);
  static TW_RETURN FindNext(TWOSFileFindData* data);
  static TW_RETURN FindClose(TWOSFileFindData* data);
  static TW_RETURN Move(const char* from, const char* to);
  static TW_RETURN DeleteFile(const char* path);

  // Whole files, read through TWReleasedOSFile (so the CD counts) and, when
  // the file is absent, through its ".zzz" compressed twin.
  static TW_RETURN GetLoadSize(const char* path, std::uint32_t* size);
  // TW_OK only when the whole file fitted; a longer file fills the buffer and gives TW_FAIL.
  static TW_RETURN LoadFile(const char* path, void* buffer, std::uint32_t capacity,
                            std::uint32_t* placed = nullptr);
  // On TW_OK the caller owns *buffer (free()); on any failure *buffer is null.
  static TW_RETURN LoadFileAlloc(const char* path, void** buffer, std::uint32_t* size = nullptr);
  static TW_RETURN SaveFile(const char* path, const void* data, std::uint32_t count,
                            std::uint32_t* written = nullptr);

 protected:
  platform::FileHandle Handle = nullptr;
};

// The plain file whose read opens fall back to the CD drive.
class TWReleasedOSFile : public TWOSFile {
 public:
  TW_RETURN Open(const char* path, int mode) override;
};
