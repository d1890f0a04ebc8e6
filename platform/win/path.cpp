/*
 * Turns a Windows-style path into a host path one component at a time, trying the given spelling
 * first and scanning the directory for a case-insensitive match when that fails. A single
 * mutex-guarded state holds the CD root, the cached directory lookups and the working folder those
 * lookups belong to. ResolvePath fills the cache, and a new CD root, a changed working folder or
 * an explicit invalidation empties it. The temporary-folder helpers and the wildcard matcher do
 * not touch that state.
 */
#include "platform/win/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {
namespace {

// Enough for every folder of the data; past it the cache starts afresh.
constexpr std::size_t kMaxCachedDirectories = 4096;

struct PathState {
  std::mutex mutex;
  std::optional<std::string> cdRoot;  // unset: the environment decides
  // (resolved parent) '\0' (component as spelled) -> resolved directory path
  std::unordered_map<std::string, std::string> directories;
  std::string cwd;  // the working folder the relative entries were resolved in
};

PathState& State() {
  static PathState state;
  return state;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An empty parent stands for the working folder, so the name stays relative. A parent that already
// ends in a slash gets no second one: "/" and "data" give "/data".
std::string Join(const std::string& parent, std::string_view name) {
  if (parent.empty()) return std::string(name);
  std::string out = parent;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// The entry of `dir` that equals `name` but for letter case; the
// alphabetically first one when several do, so the choice never depends on
// the order the system lists them in.
std::optional<std::string> ScanForName(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    // The name is copied because the entry's bytes may not outlive the next readdir. Comparison is
    // by byte, so capitals sort first: of "Data" and "DATA", "DATA" is chosen.
    if (SameIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  closedir(d);
  return best;
}

// The caller must hold the mutex. An explicitly set root hides the environment variable even when
// it is empty, which is how a caller can say there is no CD.
std::string CurrentCDRoot(PathState& s) {
  if (s.cdRoot) return *s.cdRoot;
  const char* env = std::getenv("VELDMARK_CD_ROOT");
  return env ? std::string(env) : std::string();
}

}  // namespace

void SetCDRoot(std::string_view folder) {
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.cdRoot = std::string(folder);
  s.directories.clear();
}

std::string GetCDRoot() {
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return CurrentCDRoot(s);
}

std::string GetTempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env != nullptr && *env != '\0' ? env : "/tmp";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

bool MakePrivateTempFolder(std::string_view prefix, std::string* out) {
  if (out == nullptr) return false;
  std::string pattern = GetTempFolder();
  // Separators in the prefix become '_' so that the folder lands directly in the temporary folder:
  // "a/b" gives "/tmp/a_bXXXXXX". mkdtemp then replaces the six X's in place, in this string's own
  // buffer.
  for (char c : prefix) pattern.push_back(c == '/' || c == '\\' ? '_' : c);
  pattern += "XXXXXX";
  // mkdtemp makes the folder with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  *out = pattern;
  return true;
}

bool RemoveFolder(const char* path) { return path != nullptr && rmdir(path) == 0; }

void InvalidatePathCache() {
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directories.clear();
}

bool ResolvePath(std::string_view in, HostPath* out) {
  if (in.empty() || !out) return false;
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);

  std::string result;
  bool onCD = false;
  std::size_t i = 0;
  // The letter itself is not looked at, so "C:" and "D:" both lead to the CD root. Separators
  // after the colon are skipped by the loop below.
  if (in.size() >= 2 && in[1] == ':' &&
      ((in[0] >= 'A' && in[0] <= 'Z') || (in[0] >= 'a' && in[0] <= 'z'))) {
    result = CurrentCDRoot(s);
    if (result.empty()) return false;
    onCD = true;
    i = 2;
  } else if (IsSeparator(in[0])) {
    result = "/";
  } else {
    // Relative entries of the cache hold only while the working folder stays.
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "";
    if (cwd != s.cwd) {
      s.directories.clear();
      s.cwd = std::move(cwd);
    }
  }

  bool parentExists = true;
  while (i < in.size()) {
    while (i < in.size() && IsSeparator(in[i])) ++i;
    std::size_t end = i;
    while (end < in.size() && !IsSeparator(in[end])) ++end;
    if (end == i) break;
    std::string_view part = in.substr(i, end - i);
    // Trailing separators do not count as a further component: in "saves\", "saves" is the last
    // one. The last component is left out of the cache because it may be a file.
    bool last = end >= in.size() || in.find_first_not_of("/\\", end) == std::string_view::npos;
    i = end;

    if (part == ".") continue;
    // ".." is passed on for the system to interpret. Once a component is missing, nothing below it
    // can be looked up, so the rest is appended as spelled.
    if (part == ".." || !parentExists) {
      result = Join(result, part);
      continue;
    }
    // The null byte keeps parent and name apart, since neither can contain one on the host: "a"
    // with "bc" and "ab" with "c" get different keys.
    std::string key = result;
    key += '\0';
    key += part;  // by spelling: an exact match must keep winning over a cached one
    if (auto hit = s.directories.find(key); hit != s.directories.end()) {
      result = hit->second;
      continue;
    }
    std::string exact = Join(result, part);
    struct stat st;
    std::string resolved;
    // lstat does not follow links, so a link whose target is missing still counts as an exact
    // match.
    if (lstat(exact.c_str(), &st) == 0) {
      resolved = exact;
    } else if (auto found = ScanForName(result, part)) {
      resolved = Join(result, *found);
    } else {
      resolved = exact;
      parentExists = false;
    }
    if (parentExists && !last) {
      if (s.directories.size() >= kMaxCachedDirectories) s.directories.clear();
      s.directories.emplace(std::move(key), resolved);
    }
    result = std::move(resolved);
  }
  if (result.empty()) result.assign(onCD ? "/" : ".");
  out->path = std::move(result);
  out->onCD = onCD;
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  // Matches greedily and, on a mismatch, goes back to the latest '*' and lets it take one more
  // character. With "*.sav" and "a.b.sav", the '.' first matches after "a", 's' then fails against
  // 'b', and the star grows until it covers "a.b".
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform
