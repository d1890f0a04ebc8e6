/*
 * Prefixes a driveless path with the drive in TWCDDriveLetter; a null path gives an empty string.
 */
#include "twfile/cd_twin.h"

#include "twfile/tw_os_file.h"

char TWCDDriveLetter = 'D';

namespace twfile_detail {

bool NamesDrive(const char* path) {
  if (!path) return false;
  char c = path[0];
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // Each test stops at the terminator, so "C" is not read past its end.
  return letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

std::string CDTwin(const char* path) {
  if (!path) return std::string();
  if (NamesDrive(path)) return path;
  std::string twin;
  twin += TWCDDriveLetter;
  twin += ":\\";
  twin += path;
  return twin;
}

}  // namespace twfile_detail
