/*
 * Wraps one platform file handle, and separately a directory search, in calls that answer
 * TW_RETURN codes. A TWOSFile keeps its handle from Open until Close, and the read, write, seek
 * and size calls pass that handle straight to the platform layer. TWReleasedOSFile::Open runs the
 * base open first and, for the two modes that need an existing file, tries again at the path
 * CDTwin gives. Searches use no file handle: their state lives in the caller's TWOSFileFindData,
 * which FindFirst starts, FindNext advances and FindClose ends.
 */
#include "twfile/tw_os_file.h"

#include <cstring>
#include <string>

#include "twfile/cd_twin.h"
#include "twfile/report.h"

namespace {

constexpr std::uint32_t kNormalFileBit = 0x80;

// Splits the packed DOS words into fields: five bits of day, four of month, then years since 1980.
// A date word of 0x5A6E gives day 14, month 3 and year 45 + 1980 = 2025. Zero words come out as
// day 0, month 0, year 1980, so a caller can tell such a date by its day.
void UnpackDos(std::int64_t when, TWOSFileDate* date, TWOSFileTime* time) {
  std::uint16_t d = 0, t = 0;
  // A time the DOS form cannot hold counts as zero words.
  if (!platform::TimeToDosDateTime(when, &d, &t)) d = t = 0;
  date->Day = static_cast<std::uint8_t>(d & 0x1F);
  date->Month = static_cast<std::uint8_t>((d >> 5) & 0x0F);
  date->Year = static_cast<std::uint16_t>((d >> 9) + 1980);
  date->DayOfWeek = 0;
  // The DOS form keeps seconds in steps of two, so an odd second cannot come back.
  time->Second = static_cast<std::uint8_t>((t & 0x1F) * 2);
  time->Minute = static_cast<std::uint8_t>((t >> 5) & 0x3F);
  time->Hour = static_cast<std::uint8_t>(t >> 11);
  time->Hundredths = 0;
}

// Rebuilds the caller's fields from Raw, so it must run after each accepted entry. Both names get
// a forced terminator because the copies are cut at the array size, whatever the source holds.
void FillFindData(TWOSFileFindData* data) {
  const platform::FindRecord& raw = data->Raw;
  std::memcpy(data->Name, raw.name, sizeof data->Name);
  data->Name[sizeof data->Name - 1] = '\0';
  std::memset(data->ShortName, 0, sizeof data->ShortName);
  std::memcpy(data->ShortName, raw.shortName, std::min(sizeof data->ShortName, sizeof raw.shortName));
  data->ShortName[sizeof data->ShortName - 1] = '\0';
  data->Attributes = raw.attributes;
  data->Size = static_cast<std::uint32_t>(raw.size);
  UnpackDos(raw.creationTime, &data->CreationDate, &data->CreationTime);
  UnpackDos(raw.writeTime, &data->WriteDate, &data->WriteTime);
}

}  // namespace

TWOSFile::~TWOSFile() {
  if (Handle) {
    twfile_report::Refuse("Handle == 0", "Pellow: Handle not closed for this file but should be");
    platform::FileClose(Handle);
    Handle = nullptr;
  }
}

// The path itself is tried first, then its CD twin. TW_OK does not tell which of the two was
// found, so an open at the path can still fail afterwards.
TW_RETURN TWOSFile::Exists(const char* path) {
  if (!path) return TW_FAIL;
  std::string twin = twfile_detail::CDTwin(path);
  std::uint32_t attributes = 0;
  if (platform::FileGetAttributes(path, &attributes)) return TW_OK;
  if (platform::FileGetAttributes(twin.c_str(), &attributes)) return TW_OK;
  return TW_FAIL;
}

TW_RETURN TWOSFile::Open(const char* path, int mode) {
  TW_RETURN found = Exists(path);
  // This check also passes when just the CD twin exists. The open below then fails at the path,
  // and that failure is what sends TWReleasedOSFile::Open on to the twin.
  if (found == TW_FAIL && (mode == TW_OSFILE_READ_WRITE || mode == TW_OSFILE_READ_ONLY)) return TW_ERROR;

  platform::FileHandle opened = nullptr;
  if (mode == TW_OSFILE_NEW) {
    opened = platform::FileOpen(path, platform::FileAccess::ReadWrite,
                                found == TW_FAIL ? platform::FileCreation::CreateAlways
                                                 : platform::FileCreation::TruncateExisting);
  } else if (mode == TW_OSFILE_READ_WRITE) {
    // Only a file at the path itself opens: creating an empty one when just
    // the CD copy exists would hide that copy from every later read.
    opened = platform::FileOpen(path, platform::FileAccess::ReadWrite, platform::FileCreation::OpenExisting);
  } else {
    opened = platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  }
  if (!opened) {
    twfile_report::PlatformError();
    return TW_ERROR;
  }
  // The previous handle is given up only once the new file is open, so a failed Open leaves the
  // object on the file it had.
  if (Handle) {
    twfile_report::Refuse("Handle == 0", "Pellow: try to get an handle but didn't close the previous one!");
    platform::FileClose(Handle);
  }
  Handle = opened;
  return TW_OK;
}

// Failure in a mode other than the two read modes ends here as TW_FAIL, where the base gives
// TW_ERROR. The retry goes through the base Open again, so the twin gets the same existence check
// and error report.
TW_RETURN TWReleasedOSFile::Open(const char* path, int mode) {
  TW_RETURN result = TWOSFile::Open(path, mode);
  if (result == TW_OK) return result;
  if (mode != TW_OSFILE_READ_WRITE && mode != TW_OSFILE_READ_ONLY) return TW_FAIL;
  std::string twin = twfile_detail::CDTwin(path);
  result = TWOSFile::Open(twin.c_str(), mode);
  twfile_report::Log(result == TW_OK ? "Loaded from CDROM instead\n" : "COULD NOT LOAD FROM CD EITHER!!!\n");
  return result;
}

TW_RETURN TWOSFile::Close() {
  platform::FileHandle h = Handle;
  // Cleared before the close is tried, so the destructor neither reports nor closes this handle
  // again, even when the close fails.
  Handle = nullptr;
  return platform::FileClose(h) ? TW_OK : TW_ERROR;
}

TW_RETURN TWOSFile::Read(void* buffer, std::uint32_t count, std::uint32_t* done) {
  std::uint32_t got = 0;
  bool ok = platform::FileRead(Handle, buffer, count, &got);
  // The count is handed over on failure too, so the caller learns how much arrived before the
  // error.
  if (done) *done = got;
  return ok ? TW_OK : TW_ERROR;
}

TW_RETURN TWOSFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* done) {
  std::uint32_t put = 0;
  bool ok = platform::FileWrite(Handle, buffer, count, &put);
  if (done) *done = put;
  return ok ? TW_OK : TW_ERROR;
}

// On failure the position is left unwritten. Only a failed seek from the start is logged.
TW_RETURN TWOSFile::Seek(std::int32_t distance, int origin, std::uint32_t* position) {
  if (origin < 0 || origin > 2) return TW_ERROR;
  std::uint64_t at = 0;
  if (!platform::FileSeek(Handle, distance, origin, &at)) {
    if (origin == 0) twfile_report::Log("File Seek Routine");
    return TW_ERROR;
  }
  if (position) *position = static_cast<std::uint32_t>(at);
  return TW_OK;
}

TW_RETURN TWOSFile::Tell(std::uint32_t* position) { return Seek(0, 1, position); }

// Sizes wrap at 4 GiB: a file of 4294967300 bytes answers 4.
TW_RETURN TWOSFile::GetSize(std::uint32_t* size) {
  std::uint64_t bytes = 0;
  if (!platform::FileGetSize(Handle, &bytes)) return TW_ERROR;
  if (size) *size = static_cast<std::uint32_t>(bytes);
  return TW_OK;
}

// The record must start out initialised, because a non-null Search is taken for a running search
// and closed. When entries exist but none fits the mask, the answer is TW_ERROR with Search still
// open, so FindClose is due then too.
TW_RETURN TWOSFile::FindFirst(const char* pattern, TWOSFileFindData* data, std::uint32_t attributeMask) {
  if (!data) return TW_ERROR;
  if (data->Search) FindClose(data);  // a record reused without FindClose
  data->Search = platform::FindFirstEntry(pattern, &data->Raw);
  if (!data->Search) return TW_ERROR;
  data->AttributeMask = attributeMask;
  // An entry fits when it shares at least one bit with the mask. An entry with no attribute bits
  // could never do that, so it is treated as a normal file.
  auto accepted = [&] {
    std::uint32_t a = data->Raw.attributes;
    return (a & attributeMask) != 0 || (a == 0 && (attributeMask & kNormalFileBit));
  };
  while (!accepted()) {
    if (!platform::FindNextEntry(data->Search, &data->Raw)) return TW_ERROR;
  }
  FillFindData(data);
  return TW_OK;
}

// Uses the mask stored by FindFirst. When the entries run out the search stays open until
// FindClose, and the unpacked fields keep the last match.
TW_RETURN TWOSFile::FindNext(TWOSFileFindData* data) {
  if (!data || !data->Search) return TW_ERROR;
  do {
    if (!platform::FindNextEntry(data->Search, &data->Raw)) return TW_ERROR;
  } while ((data->Raw.attributes & data->AttributeMask) == 0);
  FillFindData(data);
  return TW_OK;
}

TW_RETURN TWOSFile::FindClose(TWOSFileFindData* data) {
  if (!data || !data->Search) return TW_ERROR;
  bool ok = platform::FindCloseEntry(data->Search);
  // Search is cleared even if the close failed, so a second FindClose gives TW_ERROR without
  // reaching the platform and the record can start a new search.
  data->Search = nullptr;
  return ok ? TW_OK : TW_ERROR;
}

TW_RETURN TWOSFile::Move(const char* from, const char* to) {
  return platform::FileMove(from, to) ? TW_OK : TW_ERROR;
}

TW_RETURN TWOSFile::DeleteFile(const char* path) { return platform::FileDelete(path) ? TW_OK : TW_ERROR; }
