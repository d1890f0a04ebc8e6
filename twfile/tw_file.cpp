/*
 * Reads and writes a file of named segments through either a platform handle or the caller's three
 * functions. Open checks or writes the magic and, for an existing file, builds the directory that
 * lookups by name use; writing does not add to it, so a new segment is found only after the
 * directory is read again. A streamed segment goes through OpenSegment, WriteSegmentData and
 * CloseSegment, in that order, since its size is filled in last. FilePosition tells where a
 * streamed segment's data will start.
 */
#include "twfile/tw_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "twfile/cd_twin.h"
#include "twfile/le32.h"
#include "twfile/report.h"

using twfile_detail::GetU32;
using twfile_detail::PutU32;
using twfile_report::Refuse;

namespace {

constexpr char kMagic[TW_FILE_MAGIC_SIZE] = {'T', 'a', 'R', 'n', 'W', 'i', 'C', 'k'};
constexpr std::uint32_t kFirstDataOffset = TW_FILE_MAGIC_SIZE + TW_FILE_HEADER_SIZE;  // 44
constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

// Names are read at most this far: a longer one can match no entry, and a
// caller's 33-byte descriptor name need not be terminated.
constexpr std::size_t kNameScan = TW_FILE_NAME_LENGTH + 1;

// The comparison is exact, case included. An entry's name ends by byte 33 at the latest, so a
// 40-character name that shares its first 32 characters with an entry still differs at the 33rd
// and does not match.
bool SameName(const char* entryName, const char* name) {
  return std::strncmp(entryName, name, kNameScan) == 0;
}

}  // namespace

void TWFileSegmentEntry::Init(const char* name, std::uint32_t offset, std::uint32_t size) {
  std::memset(Name, 0, sizeof Name);
  if (name) std::memcpy(Name, name, strnlen(name, TW_FILE_NAME_LENGTH));
  Offset = offset;
  Size = size;
}

TWFile::~TWFile() { Close(); }

TW_RETURN TWFile::SetName(const char* path) {
  if (OpenFlag) return Refuse("!OpenFlag", "Fennick: Call to TWFile::SetName on a file which was open");
  if (!path || !*path)
    return Refuse("name && strlen(name)", "Fennick: Call to TWFile::SetName with invalid or NULL name");
  try {
    Name = path;
  } catch (const std::bad_alloc&) {
    return TW_NO_MEMORY;
  }
  return TW_OK;
}

void TWFile::SetWriteFunction(TWFileReadFunc read, TWFileWriteFunc write, TWFileSeekFunc seek, void* user) {
  if (OpenFlag) {
    Refuse("!OpenFlag", "Fennick: Call to SetWriteFunction on an open file", "return;");
    return;
  }
  // Each raw operation tests its own pointer, and Open skips the platform handle when WriteFunc is
  // set. A partial set would send the remaining operations to a null handle, so all three come
  // together. As nulls are refused, installed functions can be replaced but not removed.
  if (!read || !write || !seek) {
    Refuse("wf && rf && fpf", "Fennick: must supply all three parameters", "return;");
    return;
  }
  ReadFunc = read;
  WriteFunc = write;
  SeekFunc = seek;
  UserData = user;
}

// The bytes moved are told through `got`, not the return code. A custom function moves all or
// nothing, so its failure is TW_OK with `got` 0, which ReadDirectory takes as the end of the file
// and ReadData as a short read.
TW_RETURN TWFile::RawRead(void* buffer, std::uint32_t count, std::uint32_t* got) {
  *got = 0;
  if (ReadFunc) {
    if (ReadFunc(buffer, count, UserData)) *got = count;
    return TW_OK;
  }
  if (!platform::FileRead(Handle, buffer, count, got)) {
    twfile_report::PlatformError();
    return TW_ERROR;
  }
  return TW_OK;
}

TW_RETURN TWFile::RawSeek(std::int64_t position, int origin, std::uint64_t* at) {
  if (SeekFunc) {
    // Custom functions take a signed 32-bit position, so a target past 2147483647 fails here and
    // does not reach them as a wrapped value.
    if (position < INT32_MIN || position > INT32_MAX) return TW_ERROR;
    std::int32_t r = SeekFunc(static_cast<std::int32_t>(position), origin, UserData);
    if (r < 0) return TW_ERROR;
    *at = static_cast<std::uint64_t>(r);
    return TW_OK;
  }
  if (!platform::FileSeek(Handle, position, origin, at)) {
    twfile_report::PlatformError();
    return TW_ERROR;
  }
  return TW_OK;
}

TW_RETURN TWFile::SeekTo(std::int64_t target) {
  if (target < 0 || target > UINT32_MAX) return TW_ERROR;
  std::uint64_t at = 0;
  if (RawSeek(target, 0, &at) != TW_OK) return TW_ERROR;
  FilePosition = static_cast<std::uint32_t>(at);
  return TW_OK;
}

TW_RETURN TWFile::Open(int mode) {
  if (OpenFlag) return Refuse("!OpenFlag", "Fennick: Call to TWFile::Open on a file which was already open");
  if (mode != TW_FILE_READ_ONLY && mode != TW_FILE_NEW && mode != TW_FILE_APPEND)
    return Refuse("mode==TW_FILE_READ_ONLY || mode==TW_FILE_NEW || mode==TW_FILE_APPEND",
                  "Fennick: Invalid mode specified on TWFile::Open");
  if (Name.empty()) return Refuse("Name && strlen(Name)", "Fennick: no name or null pointer on TWFile::Open");
  if (mode == TW_FILE_APPEND && WriteFunc) return Refuse("!WriteFunc", "Fennick: open not supported in this mode");

  // Asked of the disk even when custom functions stand in for it.
  std::uint32_t attributes = 0;
  bool exists = platform::FileGetAttributes(Name.c_str(), &attributes);
  if (!exists && mode != TW_FILE_NEW) {
    twfile_report::CodedError(1, Name.c_str());
    return TW_FAIL;
  }
  // The maximum stands for an unknown length: with it the size checks in ReadDirectory and
  // GetSegment let every segment pass, as custom functions give no length to compare with.
  DataLength = UINT64_MAX;
  if (!WriteFunc) {
    platform::FileHandle h = nullptr;
    if (mode == TW_FILE_READ_ONLY) {
      h = platform::FileOpen(Name.c_str(), platform::FileAccess::Read, platform::FileCreation::OpenExisting);
    } else if (mode == TW_FILE_APPEND) {
      h = platform::FileOpen(Name.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::OpenExisting);
    } else {
      h = platform::FileOpen(Name.c_str(), platform::FileAccess::ReadWrite,
                             exists ? platform::FileCreation::TruncateExisting
                                    : platform::FileCreation::CreateAlways);
    }
    if (!h) {
      twfile_report::PlatformError();
      return TW_ERROR;
    }
    Handle = h;
    std::uint64_t length = 0;
    if (platform::FileGetSize(Handle, &length)) DataLength = length;
  }
  // Both are set before the magic is handled, because WriteData refuses a closed file or a wrong
  // mode, and Close does nothing unless OpenFlag is set.
  OpenFlag = 1;
  FileMode = mode;

  if (mode == TW_FILE_NEW) {
    TW_RETURN r = WriteData(kMagic, sizeof kMagic);
    if (r != TW_OK) {
      Close();
      return r;
    }
  } else {
    char magic[TW_FILE_MAGIC_SIZE];
    std::uint32_t got = 0;
    TW_RETURN r = RawRead(magic, sizeof magic, &got);
    if (r != TW_OK || got != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0) {
      Close();
      twfile_report::CodedError(0, Name.c_str());
      return TW_FAIL;
    }
    ReadDirectory();
  }
  // The directory scan or the newly written magic ends just past the first 8 bytes. In read-only
  // mode the first GetNextSegment relies on this to find the first header.
  FilePosition = TW_FILE_MAGIC_SIZE;
  if (mode == TW_FILE_APPEND && !Directory.empty()) {
    // New segments go right after the last listed one, over any cut header that follows it. With a
    // last entry at offset 44 and size 100, the next header starts at 144 and its data at 180.
    const TWFileSegmentEntry& last = Directory.back();
    if (SeekTo(static_cast<std::int64_t>(last.Offset) + last.Size) != TW_OK) {
      // The last segment claims more than the file can address: nothing can
      // be appended, and a failed open leaves the file closed.
      twfile_report::Log("Could not seek to end of file");
      Close();
      return TW_ERROR;
    }
  }
  return TW_OK;
}

// A read-only open that fails is tried again on the CD twin of the name. On success Name keeps the
// twin, so GetName tells which path was opened. In the other modes every failure becomes TW_FAIL
// and the CD is not tried.
TW_RETURN TWReleasedFile::Open(int mode) {
  TW_RETURN result = TWFile::Open(mode);
  if (result == TW_OK) return result;
  if (mode != TW_FILE_READ_ONLY) return TW_FAIL;
  // A refused call (already open, no name) is not a missing file.
  if (IsOpen() || Name.empty()) return result;
  std::string local = Name;
  Name = twfile_detail::CDTwin(local.c_str());
  result = TWFile::Open(TW_FILE_READ_ONLY);
  twfile_report::Log(result == TW_OK ? "Loaded from CD" : "Could not be loaded from CD either!!!");
  // After a failed retry the name is the caller's again, ready for another try.
  if (result != TW_OK) Name = std::move(local);
  return result;
}

// The order matters: CloseSegment needs the handle and the open state to store the size, so it
// runs before either is dropped. The first failure is the one returned, and the rest is still
// released. Closing a closed file is TW_OK.
TW_RETURN TWFile::Close() {
  if (!OpenFlag) return TW_OK;
  TW_RETURN result = TW_OK;
  if (SegmentOpenFlag) {
    result = CloseSegment();
    // CloseSegment leaves the flag set when the size could not be stored; it is cleared here so
    // that the next Open does not start with a stale open segment.
    SegmentOpenFlag = 0;
  }
  FreeSegmentBuffer();
  OpenFlag = 0;
  if (Handle) {
    // The system releases the handle even when it reports a failure, so it
    // is forgotten either way; the failure still reaches the caller.
    if (!platform::FileClose(Handle)) {
      twfile_report::PlatformError();
      if (result == TW_OK) result = TW_FAIL;
    }
    Handle = nullptr;
  }
  Directory.clear();
  SegmentName.clear();
  DataLength = UINT64_MAX;
  return result;
}

// Walks the headers from just after the magic, skipping the data by its size each time. Earlier
// entries are dropped first, so a second call does not double them. Running out of bytes inside a
// name is the normal end and gives TW_OK.
TW_RETURN TWFile::ReadDirectory() {
  Directory.clear();
  TW_RETURN result = TW_OK;
  std::uint64_t at = 0;
  if (RawSeek(TW_FILE_MAGIC_SIZE, 0, &at) != TW_OK) return TW_ERROR;
  for (;;) {
    // Name and size in one read.
    unsigned char header[TW_FILE_HEADER_SIZE];
    std::uint32_t got = 0;
    if (RawRead(header, sizeof header, &got) != TW_OK) {
      result = TW_ERROR;
      break;
    }
    FilePosition += TW_FILE_HEADER_SIZE;
    if (got < TW_FILE_NAME_LENGTH) break;  // the end of the file (a cut name is ignored)
    if (got < TW_FILE_HEADER_SIZE) {       // a cut size: the entries found so far stay
      result = TW_FAIL;
      break;
    }
    char name[TW_FILE_NAME_LENGTH + 1] = {};
    std::memcpy(name, header, TW_FILE_NAME_LENGTH);
    std::uint32_t size = GetU32(header + TW_FILE_NAME_LENGTH);
    // The data offset is counted on from the entry before: a first segment of 100 bytes starts at
    // 44, the second at 44 + 100 + 36 = 180. The 64-bit sum cannot wrap, so the test against
    // UINT32_MAX sees the true value.
    std::uint64_t offset = Directory.empty()
                               ? kFirstDataOffset
                               : static_cast<std::uint64_t>(Directory.back().Offset) + Directory.back().Size +
                                     TW_FILE_HEADER_SIZE;
    if (offset > UINT32_MAX) {
      result = TW_FAIL;
      break;
    }
    try {
      TWFileSegmentEntry entry;
      entry.Init(name, static_cast<std::uint32_t>(offset), size);
      Directory.push_back(entry);
    } catch (const std::bad_alloc&) {
      // The segment is left out; the scan goes on.
    }
    // A size that runs past the end of the data still gets its entry, but
    // nothing can follow it.
    if (offset + size > DataLength) break;
    if (RawSeek(size, 1, &at) != TW_OK) break;
  }
  // Both outcomes leave the file just after the magic.
  if (RawSeek(TW_FILE_MAGIC_SIZE, 0, &at) != TW_OK && result == TW_OK) result = TW_ERROR;
  FilePosition = TW_FILE_MAGIC_SIZE;
  return result;
}

const TWFileSegmentEntry* TWFile::FindSegment(const char* name) const {
  if (!name) return nullptr;
  // Searching from the back lets a later segment hide earlier ones of the same name, so appending
  // under an old name replaces it for lookups once the directory is read again.
  for (auto it = Directory.rbegin(); it != Directory.rend(); ++it)
    if (SameName(it->Name, name)) return &*it;
  return nullptr;
}

std::uint32_t TWFile::GetSegmentSize(const char* name) const {
  const TWFileSegmentEntry* entry = FindSegment(name);
  return entry ? entry->Size : kNotFound;
}

std::uint32_t TWFile::GetSegmentSize() {
  if (!SegmentOpenFlag) {
    Refuse("SegmentOpenFlag", "Fennick: GetSegmentSize on a segment which was not open", "return TW_ERROR;");
    return TW_ERROR;
  }
  return GetSegmentSize(SegmentName.c_str());
}

TW_RETURN TWFile::SeekSegment(const char* name, std::int32_t offset) {
  if (!name) return SeekTo(offset);
  if (!OpenFlag || (FileMode != TW_FILE_READ_ONLY && FileMode != TW_FILE_APPEND))
    return Refuse("OpenFlag && (FileMode==TW_FILE_READ_ONLY || FileMode==TW_FILE_APPEND)",
                  "Fennick: Wrong mode to seek");
  const TWFileSegmentEntry* entry = FindSegment(name);
  if (!entry) return TW_FAIL;
  // An offset equal to the size is allowed and lands just past the data. Small negative offsets
  // reach back into the header; TruncateAtSegment uses -36 to land on its first byte.
  if (offset > static_cast<std::int32_t>(entry->Size))
    return Refuse("(SLONG)offset<=(SLONG)entry->Size", "Fennick: Attempt to seek past end of segment in a file");
  return SeekTo(static_cast<std::int64_t>(entry->Offset) + offset);
}

TW_RETURN TWFile::GetSegment(const char* name, TWFileSegmentInfo* info, int allocate) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::GetSegment on a file which was not open");
  if (FileMode != TW_FILE_READ_ONLY)
    return Refuse("FileMode==TW_FILE_READ_ONLY", "Fennick: Call to TWFile::GetSegment wrong file mode");
  if (!info) return Refuse("seg->Data && seg->Size==entry->Size", "Fennick: Null pointer or incorrect memory size");
  if (SegmentOpenFlag) CloseSegment();
  const TWFileSegmentEntry* found = FindSegment(name);
  if (!found) return TW_FAIL;
  const TWFileSegmentEntry entry = *found;
  // This seek is the last use of `name`, and it comes before info->Name is cleared, so a caller
  // may pass info->Name itself as the name.
  if (SeekSegment(name, 0) != TW_OK) return TW_FAIL;
  std::memset(info->Name, 0, sizeof info->Name);
  std::memcpy(info->Name, entry.Name, strnlen(entry.Name, TW_FILE_NAME_LENGTH));
  if (allocate) {
    // A size that the file cannot hold is not worth a buffer: the read would come up short.
    if (static_cast<std::uint64_t>(entry.Offset) + entry.Size > DataLength) return TW_FAIL;
    info->Size = entry.Size;
    if (AllocSegment(info) != TW_OK) return TW_ERROR;
  } else if (!info->Data || info->Size != entry.Size) {
    return Refuse("seg->Data && seg->Size==entry->Size", "Fennick: Null pointer or incorrect memory size");
  }
  return ReadData(info->Data, entry.Size);
}

TW_RETURN TWFile::GetNextSegment(TWFileSegmentInfo* info, int allocate) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::GetNextSegment on a file which was not open");
  if (FileMode != TW_FILE_READ_ONLY)
    return Refuse("FileMode==TW_FILE_READ_ONLY", "Fennick: Call to TWFile::GetNextSegment wrong file mode");
  // Closing moves the position to the end of the open segment, so the walk goes on with the one
  // after it.
  if (SegmentOpenFlag) CloseSegment();
  if (!info || (!allocate && (!info->Data || !info->Size)))
    return Refuse("seg->Data && seg->Size", "Fennick: Null pointer passed or zero size specified");
  char name[TW_FILE_NAME_LENGTH + 1] = {};
  // No whole header name here: the walk is over (even when a segment has an empty name).
  TW_RETURN r = ReadData(name, TW_FILE_NAME_LENGTH);
  // Too few bytes for a name is the end of the walk and gives TW_FAIL; a read that the platform
  // failed stays TW_ERROR.
  if (r != TW_OK) return r == TW_ERROR ? TW_ERROR : TW_FAIL;
  return GetSegment(name, info, allocate);
}

TW_RETURN TWFile::AllocSegment(TWFileSegmentInfo* info) {
  if (!info) return TW_ERROR;
  if (info->Size >= TW_MAX_SEGMENT_SIZE)
    return twfile_report::RefuseSize("seg->Size<TW_MAX_SEGMENT_SIZE", "Fennick: Segsize %lu appears too big",
                                     info->Size);
  // One buffer is kept at a time: the Data pointer of the last allocating read is invalid from
  // here on, even if the new allocation fails.
  FreeSegmentBuffer();
  // malloc(0) may return null, which would look like running out of memory; asking for one byte
  // keeps an empty segment distinct from that.
  void* data = std::malloc(info->Size ? info->Size : 1);
  if (!data) {
    twfile_report::OutOfMemory();
    return TW_NO_MEMORY;
  }
  info->Data = data;
  SegmentBuffer = *info;
  return TW_OK;
}

void TWFile::FreeSegmentBuffer() {
  std::free(SegmentBuffer.Data);
  SegmentBuffer = TWFileSegmentInfo{};
}

TW_RETURN TWFile::WriteSegment(TWFileSegmentInfo* info) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::WriteSegment on a file which was not open");
  if (FileMode != TW_FILE_NEW && FileMode != TW_FILE_APPEND)
    return Refuse("FileMode==TW_FILE_NEW || FileMode==TW_FILE_APPEND",
                  "Fennick: Call to TWFile::WriteSegment wrong file mode");
  if (!info || (!info->Data && info->Size)) return TW_ERROR;
  if (SegmentOpenFlag) CloseSegment();
  // The size is known: the header carries it at once, with no patch
  // afterwards (the same bytes as a streamed segment of this data).
  if (WriteHeader(info->Name, info->Size) != TW_OK) return TW_ERROR;
  if (WriteData(info->Data, info->Size) != TW_OK) return TW_ERROR;
  return TW_OK;
}

TW_RETURN TWFile::OverwriteSegment(TWFileSegmentInfo info) {
  if (!OpenFlag || FileMode != TW_FILE_APPEND)
    return Refuse("FileMode==TW_FILE_APPEND", "Brisko - file mode is not correct to overwrite");
  const TWFileSegmentEntry* entry = FindSegment(info.Name);
  if (!entry) return Refuse("segment_description", "Brisko - trying to overwrite a segment that is not there.");
  // The sizes must match because the next header follows the data directly; the stored header
  // stays as it is.
  if (entry->Size != info.Size) return Refuse("segment_description->Size == seg.Size", "Brisko - segment size mismatch.");
  TW_RETURN r = SeekSegment(entry->Name, 0);
  if (r != TW_OK) return r;
  return WriteData(info.Data, info.Size);
}

TW_RETURN TWFile::OpenSegment(const char* name) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::OpenSegment on a file which was not open");
  if (SegmentOpenFlag) CloseSegment();
  SegmentOpenFlag = 1;
  SegmentSize = 0;
  // Up to 33 bytes are kept, one more than an entry's name can hold, so an overlong name still
  // matches nothing and is not cut into one that does.
  SegmentName.assign(name ? name : "", name ? strnlen(name, kNameScan) : 0);
  TW_RETURN r;
  if (FileMode == TW_FILE_READ_ONLY) {
    const TWFileSegmentEntry* entry = FindSegment(SegmentName.c_str());
    if (entry) {
      SegmentSize = entry->Size;
      SegmentDataStart = entry->Offset;
      r = SeekSegment(SegmentName.c_str(), 0);
    } else {
      r = TW_FAIL;
    }
  } else {
    // Worked out before the header is written, since that moves FilePosition on by 36. With
    // FilePosition at 8 the data starts at 44.
    SegmentDataStart = FilePosition + TW_FILE_HEADER_SIZE;
    r = BeginSegment(name);
  }
  // A segment that did not open must not be closed later: its close would
  // patch a size into bytes that are not its header.
  if (r != TW_OK) SegmentOpenFlag = 0;
  return r;
}

TW_RETURN TWFile::BeginSegment(const char* name) { return WriteHeader(name, 0); }

TW_RETURN TWFile::WriteHeader(const char* name, std::uint32_t size) {
  if (!name || !*name) return Refuse("name && strlen(name) > 0", "Fennick: zero length or bad segment name");
  unsigned char header[TW_FILE_HEADER_SIZE] = {};
  std::memcpy(header, name, strnlen(name, TW_FILE_NAME_LENGTH));
  PutU32(header + TW_FILE_NAME_LENGTH, size);
  return WriteData(header, sizeof header) == TW_OK ? TW_OK : TW_ERROR;
}

TW_RETURN TWFile::CloseSegment() {
  if (!SegmentOpenFlag) return TW_OK;
  if (FileMode == TW_FILE_NEW || FileMode == TW_FILE_APPEND) {
    std::uint32_t remembered = FilePosition;
    // The size field is the last four bytes of the header: for data at 44 it lies at 40, after the
    // 8-byte magic and the 32-byte name.
    if (SeekTo(static_cast<std::int64_t>(SegmentDataStart) - 4) != TW_OK) {
      twfile_report::Log("Could not set file pointer back to offset when closing segment");
      return TW_ERROR;
    }
    unsigned char size[4];
    PutU32(size, SegmentSize);
    TW_RETURN w = WriteData(size, sizeof size);
    if (w != TW_OK) {
      // The size did not reach the file: the segment stays open.
      SeekTo(remembered);
      return w;
    }
  }
  SegmentOpenFlag = 0;
  // After the patch the position is just past the header. Moving to the end of the data puts the
  // next header there when writing, and lets GetNextSegment go on from there when reading.
  return SeekTo(static_cast<std::int64_t>(SegmentDataStart) + SegmentSize);
}

TW_RETURN TWFile::WriteSegmentData(const void* buffer, std::uint32_t count) {
  if (!SegmentOpenFlag)
    return Refuse("SegmentOpenFlag", "Fennick: Call to TWFile::WriteSegmentData when segment was not open");
  if (FileMode != TW_FILE_NEW && FileMode != TW_FILE_APPEND)
    return Refuse("FileMode==TW_FILE_NEW || FileMode==TW_FILE_APPEND",
                  "Fennick: Call to TWFile::WriteSegmentData wrong file mode");
  if (count > UINT32_MAX - SegmentSize) return TW_ERROR;  // the size field could not hold it
  SegmentSize += count;
  return WriteData(buffer, count);
}

TW_RETURN TWFile::ReadSegmentBytes(void* buffer, std::uint32_t count, std::int32_t offset) {
  if (!SegmentOpenFlag)
    return Refuse("SegmentOpenFlag", "Fennick: Call to TWFile::GetSegmentData when segment was not open");
  if (offset != -1 && SeekSegment(SegmentName.c_str(), offset) != TW_OK) return TW_ERROR;
  return ReadData(buffer, count);
}

TW_RETURN TWFile::GetSegmentData(const char* name, void* buffer, std::uint32_t count, std::int32_t offset) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::GetSegmentData on a file which was not open");
  // In a write mode its OpenSegment would begin a new, empty segment of that
  // name, which then hides the one the caller wanted to read.
  if (FileMode != TW_FILE_READ_ONLY)
    return Refuse("FileMode==TW_FILE_READ_ONLY", "Fennick: Call to TWFile::GetSegmentData wrong file mode");
  if (SegmentOpenFlag) CloseSegment();
  // OpenSegment leaves the position at the first data byte, so an offset of -1 reads from the
  // start of the segment here.
  if (OpenSegment(name) != TW_OK) return TW_FAIL;
  if (ReadSegmentBytes(buffer, count, offset) != TW_OK) {
    CloseSegment();
    return TW_ERROR;
  }
  if (CloseSegment() != TW_OK) return TW_ERROR;
  return TW_OK;
}

TW_RETURN TWFile::GetSegmentDataChunked(const char* name, void* buffer, std::uint32_t total, std::uint32_t chunk,
                                        TWFileProgressFunc progress, std::int32_t offset) {
  if (chunk == 0) chunk = total;  // no pieces asked for: one piece
  auto* out = static_cast<unsigned char*>(buffer);
  // Kept in 64 bits so that adding a chunk cannot wrap; it is tested against INT32_MAX before it
  // is narrowed for GetSegmentData.
  std::int64_t at = offset;
  // The last piece is left for after the loop. From offset 0 with a total of 100 and a chunk of
  // 40, the loop reads 40 bytes at 0 and 40 at 40, and the final call 20 at 80; `progress` runs
  // five times.
  while (total > chunk) {
    if (at > INT32_MAX) return TW_ERROR;
    if (progress) progress();
    TW_RETURN r = GetSegmentData(name, out, chunk, static_cast<std::int32_t>(at));
    if (progress) progress();
    if (r != TW_OK) return r;
    out += chunk;
    at += chunk;
    total -= chunk;
  }
  if (progress) progress();
  if (total) {
    if (at > INT32_MAX) return TW_ERROR;
    return GetSegmentData(name, out, total, static_cast<std::int32_t>(at));
  }
  return TW_OK;
}

// Cuts the file at the header of the newest segment of that name, which drops it and everything
// after it: for data at 180 the cut is at 144. The file must start closed, as this method does its
// own append open, and the cut needs a platform handle, so custom functions are refused.
TW_RETURN TWFile::TruncateAtSegment(const char* name) {
  if (OpenFlag) return Refuse("!OpenFlag", "Fennick: cannot truncate file while open");
  if (WriteFunc) return Refuse("!WriteFunc", "Fennick: Function not supported in this mode");
  if (Open(TW_FILE_APPEND) != TW_OK) return TW_FAIL;
  if (!FindSegment(name)) return TW_FAIL;
  if (SeekSegment(name, -static_cast<std::int32_t>(TW_FILE_HEADER_SIZE)) != TW_OK) return TW_FAIL;
  if (!platform::FileSetEnd(Handle)) twfile_report::PlatformError();
  return Close() == TW_OK ? TW_OK : TW_FAIL;
}

TW_RETURN TWFile::WriteData(const void* buffer, std::uint32_t count) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::WriteData when file was not open");
  if (FileMode != TW_FILE_NEW && FileMode != TW_FILE_APPEND)
    return Refuse("FileMode==TW_FILE_NEW || FileMode==TW_FILE_APPEND",
                  "Fennick: Call to TWFile::WriteData wrong file mode");
  if (!buffer && count) return TW_ERROR;
  FilePosition += count;
  if (WriteFunc) {
    if (!WriteFunc(buffer, count, UserData)) {
      twfile_report::CodedError(2, Name.c_str());
      return TW_FAIL;
    }
    return TW_OK;
  }
  std::uint32_t put = 0;
  if (!platform::FileWrite(Handle, buffer, count, &put)) {
    twfile_report::PlatformError();
    return TW_ERROR;
  }
  if (put < count) {
    twfile_report::CodedError(2, Name.c_str());
    return TW_FAIL;
  }
  return TW_OK;
}

TW_RETURN TWFile::ReadData(void* buffer, std::uint32_t count) {
  if (!OpenFlag) return Refuse("OpenFlag", "Fennick: Call to TWFile::ReadData when file was not open");
  if (FileMode != TW_FILE_READ_ONLY && FileMode != TW_FILE_APPEND)
    return Refuse("FileMode==TW_FILE_READ_ONLY || FileMode==TW_FILE_APPEND",
                  "Fennick: Call to TWFile::ReadData wrong file mode");
  if (!buffer && count) return TW_ERROR;
  FilePosition += count;
  std::uint32_t got = 0;
  if (RawRead(buffer, count, &got) != TW_OK) return TW_ERROR;
  // A short read is TW_FAIL, not TW_ERROR; GetNextSegment relies on the difference to recognise
  // the end of the file.
  return got == count ? TW_OK : TW_FAIL;
}
