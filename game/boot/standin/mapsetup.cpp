/*
 * Follows the start-up script to the land script it names and picks out the land number and
 * landscape file by text search, without running any command. FindCommand locates a command at the
 * start of a line, and the callers read its argument from the position it returns.
 */
#include "game/boot/standin/mapsetup.h"

#include <cstdlib>
#include <vector>

#include "platform/win/file.h"

namespace {

bool ReadText(const std::string& path, std::string* out) {
  platform::FileHandle f = platform::FileOpen(path.c_str(), platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (f == nullptr) return false;
  uint64_t size = 0;
  bool ok = platform::FileGetSize(f, &size) && size <= (1u << 24);
  if (ok) {
    out->resize(static_cast<std::size_t>(size));
    uint32_t done = 0;
    // An empty file counts as read, since there is nothing to fetch.
    ok = size == 0 || (platform::FileRead(f, out->data(), static_cast<uint32_t>(size), &done) && done == size);
  }
  platform::FileClose(f);
  return ok;
}

// Where `command(` begins a line (blanks allowed before it), or npos.
std::size_t FindCommand(const std::string& text, const char* command) {
  const std::string key = std::string(command) + "(";
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    std::size_t b = at;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    // Returns the position just after the bracket. A match with other text before it on its line,
    // such as "X LOAD_LANDSCAPE(", is passed over and the search goes on.
    if (b == 0 || text[b - 1] == '\n') return at + key.size();
    at += key.size();
  }
  return std::string::npos;
}

}  // namespace

std::string FindCommandText(const std::string& text, const char* command) {
  std::size_t at = FindCommand(text, command);
  if (at == std::string::npos) return "";
  const std::size_t open = text.find('"', at);
  const std::size_t eol = text.find('\n', at);
  // Both quotes must lie on the command's own line, or a string from a later command would be
  // taken as this one's argument.
  if (open == std::string::npos || (eol != std::string::npos && open > eol)) return "";
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string::npos || (eol != std::string::npos && close > eol)) return "";
  return text.substr(open + 1, close - open - 1);
}

NewLandResult SetupNewLand() {
  NewLandResult r;
  std::string startup;
  if (!ReadText(kMapStartupFile, &startup)) return r;
  r.landFile = FindCommandText(startup, "LOAD_FEATURE_SCRIPT");
  std::string land;
  // On this return ok stays false, though landFile may already hold the name that could not be
  // read.
  if (r.landFile.empty() || !ReadText(r.landFile, &land)) return r;
  const std::size_t at = FindCommand(land, "SET_LAND_NUMBER");
  // strtol stops at the closing bracket, so "SET_LAND_NUMBER(3)" gives 3.
  if (at != std::string::npos) r.landNumber = static_cast<int32_t>(std::strtol(land.c_str() + at, nullptr, 10));
  r.landscapeFile = FindCommandText(land, "LOAD_LANDSCAPE");
  r.ok = true;
  return r;
}
