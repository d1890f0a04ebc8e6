/*
 * Run makes the support folder canonical, takes a file name from cfg or falls back on the default,
 * and resolves that name to a real path. The opener is reached only by a path that Inside finds
 * strictly below the folder; an earlier stop returns the outcome set so far.
 */
#include "helprun/helprun.h"

#include <filesystem>
#include <fstream>

#include "platform/win/path.h"

namespace helprun {
namespace fs = std::filesystem;

namespace {

// One line up to its line feed; a carriage return before it belongs to the line end.
bool ReadLine(std::ifstream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool Inside(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin(), p = path.begin();
  // Whole components are compared, so /a/Support2 is not inside /a/Support, and neither is the
  // folder itself.
  for (; f != folder.end(); ++f, ++p) {
    if (p == path.end() || *f != *p) return false;
  }
  return p != path.end();
}

}  // namespace

Result Run(const std::string& folder, const std::function<bool(const std::string&)>& opener) {
  Result result;
  platform::HostPath support;
  std::error_code error;
  if (!platform::ResolvePath(folder + "/Support", &support) || !fs::is_directory(support.path, error)) {
    result.outcome = Outcome::NoSupportFolder;
    return result;
  }
  const fs::path supportDir = fs::canonical(support.path, error);
  if (error) return result;

  std::string name = kDefaultHelpFile;
  platform::HostPath cfg;
  if (platform::ResolvePath((supportDir / "cfg").string(), &cfg)) {
    std::ifstream in(cfg.path);
    if (in) {
      std::string first;
      ReadLine(in, &first);
      // Cleared first, so a cfg without a second line ends as EmptyName instead of opening the
      // default file.
      name.clear();
      ReadLine(in, &name);
    }
  }
  if (name.empty()) {
    result.outcome = Outcome::EmptyName;
    return result;
  }

  // Relative names are below "Support"; the game's names use backslashes and
  // any letter case.
  platform::HostPath target;
  bool absolute = name[0] == '/' || name[0] == '\\';
  if (!platform::ResolvePath(absolute ? name : (supportDir.string() + "/" + name), &target)) {
    result.outcome = Outcome::OutsideSupport;
    return result;
  }
  // Links and ".." must be resolved before the test, because Inside compares components without
  // looking at the disk.
  fs::path resolved = fs::weakly_canonical(target.path, error);
  if (error || !Inside(supportDir, resolved)) {
    result.outcome = Outcome::OutsideSupport;
    return result;
  }
  result.path = resolved.string();
  result.outcome = opener(result.path) ? Outcome::Opened : Outcome::OpenerFailed;
  return result;
}

}  // namespace helprun
