// The CD twin of a path: the same path on the drive named by
// TWCDDriveLetter. Internal to twfile.
#pragma once

#include <string>

namespace twfile_detail {

// "%c:\%s" from TWCDDriveLetter and the path. A path that already names a
// drive is its own twin, so a prefix is never doubled.
std::string CDTwin(const char* path);

// True when the path begins with a drive letter, a colon and a separator.
bool NamesDrive(const char* path);

}  // namespace twfile_detail
