/*
 * Works on the current folder, links and folder removal by resolving the game's path and then
 * making one system call, and formats the local date and time. Failures show only in the return
 * value: false, or an empty text.
 */
#include "platform/win/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/win/path.h"

namespace platform {

bool GetCurrentFolder(std::string* out) {
  char buffer[4096];
  if (out == nullptr || getcwd(buffer, sizeof buffer) == nullptr) return false;
  *out = buffer;
  return true;
}

bool SetCurrentFolder(const char* path) {
  HostPath host;
  if (path == nullptr || !ResolvePath(path, &host) || host.onCD) return false;
  if (chdir(host.path.c_str()) != 0) return false;
  // Relative paths now start from another folder, so earlier lookups no longer hold.
  InvalidatePathCache();
  return true;
}

bool IsSymbolicLink(const char* path) {
  HostPath host;
  if (path == nullptr || !ResolvePath(path, &host)) return false;
  // lstat describes the link itself; stat would follow it and never report one.
  struct stat info {};
  return lstat(host.path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool DirectoryRemove(const char* path) {
  HostPath host;
  if (path == nullptr || !ResolvePath(path, &host) || host.onCD) return false;
  const bool removed = rmdir(host.path.c_str()) == 0;
  InvalidatePathCache();
  return removed;
}

namespace {

std::string Format(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  if (localtime_r(&now, &local) == nullptr) return {};
  char text[128];
  // strftime returns 0 when the text does not fit, which gives an empty string. Day and month
  // names follow the C locale in force.
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

}  // namespace

std::string LocalLongDateText() { return Format("%A, %d %B %Y"); }
std::string LocalTimeText() { return Format("%H:%M:%S"); }

}  // namespace platform
