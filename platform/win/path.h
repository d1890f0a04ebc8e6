// Path mapping: the game's Windows-style paths to host paths.
//
// Contract: any thread (an internal lock guards the setting and the cache).
// Local-only: it maps names, it never feeds game state.
//
// - "\" and "/" both separate components.
// - Every component resolves without regard to ASCII letter case, one
//   component at a time: an exact match wins, otherwise the alphabetically
//   first entry that differs only in case. Components that do not exist yet
//   are kept as written, so new files are created under the spelling given.
// - A path that starts with a drive ("D:\...") names the CD: it resolves
//   under the CD root folder (SetCDRoot, else the environment variable
//   VELDMARK_CD_ROOT). Without a CD root such a path resolves to nothing.
//   Whatever lies under the CD root is read-only to the file layer.
// - Resolved directories are cached; the file layer drops the cache whenever
//   it creates, moves or deletes something, and callers that change the tree
//   by other means call InvalidatePathCache.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct HostPath {
  std::string path;    // the host path to hand to the system
  bool onCD = false;   // the path named the CD drive
};

// False when the path cannot name anything (empty, or a CD path without a CD root).
bool ResolvePath(std::string_view path, HostPath* out);

// The CD folder; "" means no CD. The setter wins over VELDMARK_CD_ROOT.
void SetCDRoot(std::string_view folder);
std::string GetCDRoot();

void InvalidatePathCache();

// The system's temporary folder (TMPDIR, else /tmp), ending in a separator.
std::string GetTempFolder();
// A new folder only this user may enter, made in the temporary folder under
// the prefix with a unique ending; false (out untouched) when none can be
// made. RemoveFolder takes away an empty folder again.
bool MakePrivateTempFolder(std::string_view prefix, std::string* out);
bool RemoveFolder(const char* path);

// Windows-style name match: '*' any run, '?' any one character, letter case ignored;
// "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
