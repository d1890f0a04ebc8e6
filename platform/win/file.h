// Files and directories for the file library (the CreateFile family).
//
// Contract: any thread; a handle is used by one thread at a time and belongs
// to whoever opened it, who closes it once. Paths are the game's own
// (Windows-style, any letter case, "D:\" for the CD) and go through
// platform/win/path.h. Every failure sets the calling thread's last platform
// error (platform/win/lasterror.h). Local-only: nothing here feeds game state.
// Offsets are 64-bit here; the file formats above are 32-bit.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct OSFile;  // opaque
using FileHandle = OSFile*;  // null: no file

enum class FileAccess { Read, ReadWrite };

enum class FileCreation {
  CreateAlways,      // create, or truncate an existing file
  TruncateExisting,  // the file must exist; it is cut to zero length
  OpenAlways,        // open, or create when absent
  OpenExisting,      // the file must exist
};

// Attribute bits as the data's callers test them.
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeHidden = 0x02;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeNormal = 0x80;

// Null on failure. Anything under the CD root opens for reading only.
FileHandle FileOpen(const char* path, FileAccess access, FileCreation creation);
// False when the system reported a failure; the handle is released either way.
// A null handle is a failure.
bool FileClose(FileHandle file);
// One read (or write) of up to `count` bytes at the current position; the
// bytes moved go to `done` (when given). Reaching the end is not a failure.
bool FileRead(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t* done);
bool FileWrite(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t* done);
// Origin 0 from the start, 1 from the current position, 2 from the end.
// Moving before the start fails; moving past the end is allowed.
bool FileSeek(FileHandle file, std::int64_t distance, int origin, std::uint64_t* newPosition);
bool FileGetSize(FileHandle file, std::uint64_t* size);
// Cuts (or extends) the file at the current position.
bool FileSetEnd(FileHandle file);

// The whole file into `out`; false when it cannot be opened or read, or is larger than
// `maxBytes` (then `out` is left empty).
bool FileReadAll(const char* path, std::uint64_t maxBytes, std::vector<std::uint8_t>* out);

// The entry's attribute bits; false when it does not exist.
bool FileGetAttributes(const char* path, std::uint32_t* attributes);
bool FileMove(const char* from, const char* to);
// Puts the file's written bytes on the disk (fsync) before answering.
bool FileFlush(FileHandle file);
// Renames `from` over `to` in one step (an existing `to` is replaced, never
// lost first), then puts the folder's entry on the disk.
bool FileReplace(const char* from, const char* to);
bool FileDelete(const char* path);
bool DirectoryCreate(const char* path);

// One directory entry found by a search. Times are seconds since 1970, UTC.
struct FindRecord {
  char name[260] = {};       // long name, NUL-terminated (cut to fit)
  char shortName[14] = {};   // 8.3 name: always empty here
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t creationTime = 0;  // birth time where the system keeps it, else last change
  std::int64_t writeTime = 0;
};

struct FindSearch;  // opaque
using FindHandle = FindSearch*;

// `pattern` is a folder path and a last component with '*' and '?'.
// Null when the folder cannot be listed or nothing matches.
FindHandle FindFirstEntry(const char* pattern, FindRecord* record);
// False at the end.
bool FindNextEntry(FindHandle search, FindRecord* record);
bool FindCloseEntry(FindHandle search);

// FileTimeToDosDateTime without a change of time zone: false outside 1980..2107.
bool TimeToDosDateTime(std::int64_t unixSeconds, std::uint16_t* dosDate, std::uint16_t* dosTime);

}  // namespace platform
