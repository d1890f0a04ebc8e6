// The help launcher: opens the game's help file, named on the second line of
// "Support/cfg", with the desktop's opener.
//
// Contract: main thread; the opener is called at most once. The help file
// must lie inside the "Support" folder: a name that leaves it (by "..", an
// absolute path elsewhere or a symbolic link) is refused, so an edited cfg
// cannot make the desktop open an arbitrary file or program.
#pragma once

#include <functional>
#include <string>

namespace helprun {

// The help file opened when "cfg" is missing.
inline constexpr const char* kDefaultHelpFile = "Veldmark.html";

enum class Outcome { Opened, NoSupportFolder, EmptyName, OutsideSupport, OpenerFailed };

struct Result {
  Outcome outcome = Outcome::NoSupportFolder;
  std::string path;  // the file handed to the opener (when one was)
};

// Runs the launcher for the working folder `folder` ("Support" below it).
Result Run(const std::string& folder, const std::function<bool(const std::string&)>& opener);

}  // namespace helprun
