// helprun: opens the game's help file (see helprun.h). Ends with exit code 0
// whatever happens; a refused name is said on standard error.
#include <cstdio>

#include "helprun/helprun.h"
#include "platform/win/process.h"

int main() {
  helprun::Result r = helprun::Run(".", [](const std::string& path) { return platform::ShellOpenDocument(path); });
  if (r.outcome == helprun::Outcome::OutsideSupport) {
    std::fputs("helprun: the help file named in Support/cfg lies outside the Support folder; not opened\n", stderr);
  }
  return 0;
}
