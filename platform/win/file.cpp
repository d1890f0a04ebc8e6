/*
 * Carries out file, folder and search operations with POSIX calls. Functions that take a path
 * first turn it into a HostPath; renames, deletions and folder creation also refuse paths on the
 * CD and drop the path cache once they succeed. Open files and searches are heap objects that the
 * caller holds as handles until the matching close call frees them. System errors pass through
 * Fail or FailErrno, which store the code for the thread. Both steps of a search share NextMatch,
 * which reads on from where the folder stream stands.
 */
#include "platform/win/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/win/lasterror.h"
#include "platform/win/path.h"

namespace platform {

// Owns one open descriptor. There is no destructor that closes it, so deleting the object anywhere
// but in FileClose would leak the descriptor.
struct OSFile {
  int fd = -1;
};

// The state of a search between calls. The read position inside dir is the cursor, and folder is
// kept because readdir gives bare names while stat needs a full path. FindCloseEntry must close
// dir before the object is deleted.
struct FindSearch {
  DIR* dir = nullptr;
  std::string folder;   // host folder being listed
  std::string pattern;  // last component of the pattern
};

namespace {

// Returns false so that a caller can store the code and leave in one statement; functions that
// return a handle call it and then return null.
bool Fail(int code) {
  SetLastError(static_cast<std::uint32_t>(code));
  return false;
}

// Must come directly after the failed system call, since any later library call may overwrite
// errno.
bool FailErrno() { return Fail(errno); }

// Resolves for a change to the tree: refused under the CD root, which is read-only.
bool ResolveForChange(const char* path, HostPath* host) {
  if (!path || !ResolvePath(path, host)) return Fail(ENOENT);
  if (host->onCD) return Fail(EROFS);
  return true;
}

// Uses the real birth time when both the headers and the file system offer it. Otherwise it
// answers the time of the last status change, which moves with a rename or a change of
// permissions.
std::int64_t BirthTime(const std::string& path, const struct stat& st) {
#ifdef STATX_BTIME
  struct statx sx;
  // statx can succeed without knowing the birth time, so the returned mask has to be tested as
  // well.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return sx.stx_btime.tv_sec;
#else
  (void)path;
#endif
  return st.st_ctim.tv_sec;
}

// Read-only means that this process may not write the entry, as access reports it, not that a
// certain mode bit is missing. A writable "a.txt" gives 0x80, a writable ".cfg" 0x02, and a
// writable folder ".old" 0x10 | 0x02 = 0x12.
std::uint32_t AttributesOf(const std::string& path, const struct stat& st, std::string_view name) {
  std::uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kFileAttributeDirectory;
  if (access(path.c_str(), W_OK) != 0) attributes |= kFileAttributeReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kFileAttributeHidden;
  // "Normal" stands alone: only a plain file with no other bit carries it.
  if (attributes == 0) attributes = kFileAttributeNormal;
  return attributes;
}

// Fills the record from the next entry of the search that matches its pattern.
bool NextMatch(FindSearch* search, FindRecord* record) {
  while (dirent* e = readdir(search->dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    if (!WildcardMatch(search->pattern, name)) continue;
    std::string full = search->folder;
    // A folder such as "/" already ends in a slash and must not get a second one.
    if (!full.empty() && full.back() != '/') full += '/';
    full += name;
    struct stat st;
    if (stat(full.c_str(), &st) != 0) continue;  // vanished or a dangling link
    *record = FindRecord{};
    // The view is not printed past its size, and names over 259 bytes are cut to leave room for
    // the NUL.
    std::snprintf(record->name, sizeof record->name, "%.*s", static_cast<int>(name.size()), name.data());
    record->attributes = AttributesOf(full, st, name);
    record->size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    record->creationTime = BirthTime(full, st);
    record->writeTime = st.st_mtim.tv_sec;
    return true;
  }
  // The end of the folder and a readdir error both arrive here as ENOENT. The record is untouched,
  // as it is only written after a match.
  return Fail(ENOENT);
}

}  // namespace

FileHandle FileOpen(const char* path, FileAccess access, FileCreation creation) {
  HostPath host;
  if (!path || !ResolvePath(path, &host)) {
    Fail(ENOENT);
    return nullptr;
  }
  // Keeps the descriptor from being inherited by a program started through exec.
  int flags = O_CLOEXEC;
  if (access == FileAccess::ReadWrite) {
    if (host.onCD) {
      Fail(EROFS);
      return nullptr;
    }
    flags |= O_RDWR;
  } else {
    flags |= O_RDONLY;
  }
  switch (creation) {
    case FileCreation::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreation::TruncateExisting: flags |= O_TRUNC; break;
    case FileCreation::OpenAlways: flags |= O_CREAT; break;
    case FileCreation::OpenExisting: break;
  }
  // Catches CreateAlways and TruncateExisting combined with read access. POSIX leaves O_TRUNC with
  // O_RDONLY undefined, so this must be refused before open could cut the file.
  if ((flags & O_TRUNC) && access != FileAccess::ReadWrite) {
    Fail(EINVAL);
    return nullptr;
  }
  int fd = open(host.path.c_str(), flags, 0666);
  if (fd < 0) {
    FailErrno();
    return nullptr;
  }
  struct stat st;
  // Opening a folder for reading succeeds on Linux, so folders are turned away here. The code is
  // set after close, which could otherwise overwrite it.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    Fail(EISDIR);
    return nullptr;
  }
  return new OSFile{fd};
}

bool FileClose(FileHandle file) {
  if (!file) return Fail(EBADF);
  // Copied out first, because the object is freed before the descriptor is closed.
  int fd = file->fd;
  delete file;
  // The descriptor is gone even when close reports an error.
  if (close(fd) != 0) return FailErrno();
  return true;
}

bool FileRead(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t* done) {
  if (done) *done = 0;
  if (!file) return Fail(EBADF);
  if (!buffer && count) return Fail(EFAULT);
  std::uint32_t total = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  // read may deliver less than asked, so the loop goes on until count is reached or a read gives
  // 0. With 60 bytes left and a count of 100, done becomes 60 and the result is true.
  while (total < count) {
    ssize_t got = read(file->fd, bytes + total, count - total);
    if (got < 0) {
      // A signal arrived before any byte was moved, so the same read is tried again.
      if (errno == EINTR) continue;
      if (done) *done = total;
      return FailErrno();
    }
    if (got == 0) break;
    total += static_cast<std::uint32_t>(got);
  }
  if (done) *done = total;
  return true;
}

// Mirrors FileRead. If 4096 of 10000 bytes are written and the next write fails, done is 4096 and
// the result is false, so a caller can tell how far it got.
bool FileWrite(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
  if (done) *done = 0;
  if (!file) return Fail(EBADF);
  if (!buffer && count) return Fail(EFAULT);
  std::uint32_t total = 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (total < count) {
    ssize_t put = write(file->fd, bytes + total, count - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (done) *done = total;
      return FailErrno();
    }
    if (put == 0) break;
    total += static_cast<std::uint32_t>(put);
  }
  if (done) *done = total;
  return true;
}

// Distance is signed: -10 with origin 2 on a 100-byte file lands at 90. The new position is
// written only on success.
bool FileSeek(FileHandle file, std::int64_t distance, int origin, std::uint64_t* newPosition) {
  if (!file) return Fail(EBADF);
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return Fail(EINVAL);
  }
  off_t at = lseek(file->fd, static_cast<off_t>(distance), whence);
  if (at < 0) return FailErrno();
  if (newPosition) *newPosition = static_cast<std::uint64_t>(at);
  return true;
}

bool FileGetSize(FileHandle file, std::uint64_t* size) {
  if (!file) return Fail(EBADF);
  struct stat st;
  if (fstat(file->fd, &st) != 0) return FailErrno();
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool FileReadAll(const char* path, std::uint64_t maxBytes, std::vector<std::uint8_t>* out) {
  out->clear();
  FileHandle f = FileOpen(path, FileAccess::Read, FileCreation::OpenExisting);
  if (f == nullptr) return false;
  std::uint64_t size = 0;
  // FileRead takes a 32-bit count, so larger files are refused whatever maxBytes allows.
  bool ok = FileGetSize(f, &size) && size <= maxBytes && size <= 0xFFFFFFFFu;
  // An empty file is a success with an empty vector and needs no read.
  if (ok && size > 0) {
    out->resize(static_cast<std::size_t>(size));
    std::uint32_t done = 0;
    // A read that comes up short, for example because the file shrank after its size was taken,
    // counts as a failure.
    ok = FileRead(f, out->data(), static_cast<std::uint32_t>(size), &done) && done == size;
  }
  FileClose(f);
  if (!ok) out->clear();
  return ok;
}

bool FileSetEnd(FileHandle file) {
  if (!file) return Fail(EBADF);
  // Moving by 0 from the current position only reports that position. At 40, a 100-byte file is
  // cut to 40 bytes and a 10-byte file grows to 40 with zeros.
  off_t at = lseek(file->fd, 0, SEEK_CUR);
  if (at < 0) return FailErrno();
  if (ftruncate(file->fd, at) != 0) return FailErrno();
  return true;
}

bool FileGetAttributes(const char* path, std::uint32_t* attributes) {
  HostPath host;
  if (!path || !ResolvePath(path, &host)) return Fail(ENOENT);
  struct stat st;
  if (stat(host.path.c_str(), &st) != 0) return FailErrno();
  std::string_view name(host.path);
  // AttributesOf looks for a leading dot in the last component: "/data/.cfg" must be tested as
  // ".cfg".
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (attributes) *attributes = AttributesOf(host.path, st, name);
  return true;
}

// rename would silently replace the target, so the target is looked up first. lstat makes even a
// dangling link count as existing. A move to another file system fails, as rename cannot cross
// them.
bool FileMove(const char* from, const char* to) {
  HostPath a, b;
  if (!ResolveForChange(from, &a) || !ResolveForChange(to, &b)) return false;
  struct stat st;
  // MoveFile never replaces an existing file.
  if (lstat(b.path.c_str(), &st) == 0) return Fail(EEXIST);
  if (rename(a.path.c_str(), b.path.c_str()) != 0) return FailErrno();
  InvalidatePathCache();
  return true;
}

bool FileFlush(FileHandle file) {
  if (!file) return Fail(EBADF);
  if (fsync(file->fd) != 0) return FailErrno();
  return true;
}

// Only the folder is synced here, not the contents of the file; a caller that needs those on the
// disk calls FileFlush on the open file beforehand.
bool FileReplace(const char* from, const char* to) {
  HostPath a, b;
  if (!ResolveForChange(from, &a) || !ResolveForChange(to, &b)) return false;
  if (rename(a.path.c_str(), b.path.c_str()) != 0) return FailErrno();
  InvalidatePathCache();
  std::string folder = b.path;
  const std::size_t slash = folder.rfind('/');
  // "/a/b.dat" gives "/a", "/b.dat" gives "/" and "b.dat" gives ".".
  folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : folder.substr(0, slash));
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool FileDelete(const char* path) {
  HostPath host;
  if (!ResolveForChange(path, &host)) return false;
  struct stat st;
  // lstat does not follow links, so a link to a folder is removed as a link, while a real folder
  // is refused.
  if (lstat(host.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(EISDIR);
  if (unlink(host.path.c_str()) != 0) return FailErrno();
  InvalidatePathCache();
  return true;
}

bool DirectoryCreate(const char* path) {
  HostPath host;
  if (!ResolveForChange(path, &host)) return false;
  // Creates one level only: a missing parent or an existing entry is a failure. The process's
  // umask narrows the mode.
  if (mkdir(host.path.c_str(), 0777) != 0) return FailErrno();
  InvalidatePathCache();
  return true;
}

FindHandle FindFirstEntry(const char* pattern, FindRecord* record) {
  if (!pattern || !record) {
    Fail(EINVAL);
    return nullptr;
  }
  std::string_view p(pattern);
  std::size_t cut = p.find_last_of("/\\");
  // The separator stays with the folder, so "\*.dat" searches "\" and not an empty path.
  // "save\*.dat" splits into "save\" and "*.dat"; a bare "*.dat" searches the current folder.
  std::string_view folder = cut == std::string_view::npos ? std::string_view(".") : p.substr(0, cut + 1);
  std::string_view last = cut == std::string_view::npos ? p : p.substr(cut + 1);
  // "D:" alone names the CD's top folder.
  std::string folderText(folder);
  // "D:*.dat" has no separator, so it becomes folder "D:\" and pattern "*.dat".
  if (cut == std::string_view::npos && p.size() >= 2 && p[1] == ':') {
    folderText = std::string(p.substr(0, 2)) + "\\";
    last = p.substr(2);
  }
  if (last.empty()) {
    Fail(ENOENT);
    return nullptr;
  }
  HostPath host;
  if (!ResolvePath(folderText, &host)) {
    Fail(ENOENT);
    return nullptr;
  }
  DIR* dir = opendir(host.path.c_str());
  if (!dir) {
    FailErrno();
    return nullptr;
  }
  // From here the search owns the folder stream, and every way out must hand it to the caller or
  // to FindCloseEntry.
  auto* search = new FindSearch{dir, host.path, std::string(last)};
  if (!NextMatch(search, record)) {
    FindCloseEntry(search);
    // Set again because closing the search may have changed the stored code.
    Fail(ENOENT);
    return nullptr;
  }
  return search;
}

bool FindNextEntry(FindHandle search, FindRecord* record) {
  if (!search || !record) return Fail(EINVAL);
  return NextMatch(search, record);
}

bool FindCloseEntry(FindHandle search) {
  if (!search) return Fail(EBADF);
  int rc = closedir(search->dir);
  delete search;
  if (rc != 0) return FailErrno();
  return true;
}

// Packs the UTC time into the two 16-bit DOS words. 2026-12-21 14:05:09 gives (46 << 9) | (12 <<
// 5) | 21 = 0x5D95 and (14 << 11) | (5 << 5) | 4 = 0x70A4; seconds are halved, so odd ones round
// down.
bool TimeToDosDateTime(std::int64_t unixSeconds, std::uint16_t* dosDate, std::uint16_t* dosTime) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return Fail(EINVAL);
  int year = tm.tm_year + 1900;
  // The year has 7 bits counted from 1980, which ends at 1980 + 127 = 2107.
  if (year < 1980 || year > 2107) return Fail(EINVAL);
  if (dosDate)
    *dosDate = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  if (dosTime)
    *dosTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return true;
}

}  // namespace platform
