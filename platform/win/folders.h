// The process's current folder, folder removal and link tests for the
// game's own paths (Windows-style, through platform/win/path.h), and the
// user's local date and time as texts.
//
// Contract: main thread (the current folder is the process's). Local-only:
// nothing here feeds game state (the clock read is the wall clock).
#pragma once

#include <string>

namespace platform {

// The process's current folder as a host path; false when it cannot be read.
bool GetCurrentFolder(std::string* out);
// Makes the folder current; false when it does not exist or cannot be entered.
bool SetCurrentFolder(const char* path);
// True when the entry itself (not what it points to) is a symbolic link.
bool IsSymbolicLink(const char* path);
// Removes an empty folder.
bool DirectoryRemove(const char* path);
// The local date in a long form ("Monday, 21 December 2026") and the local
// time ("14:05:09"); empty when the clock cannot be read.
std::string LocalLongDateText();
std::string LocalTimeText();

}  // namespace platform
