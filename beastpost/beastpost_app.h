// Beastpost's two faces over UploadFlow: the window and the command line
//
//   beastpost --upload [--profile NAME] [--login NAME] --password-stdin
//
// (the password is read from standard input, never from the arguments, where
// other users could see it).
//
// Contract: main thread.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "beastpost/cfg_text.h"

namespace beastpost {

// The profiles' names, sorted, as the window lists them.
std::vector<std::u16string> SortedProfiles();

// Exit codes: 0 uploaded; 1 the upload failed; 2 a bad argument.
int RunCommandLine(const CfgTable& cfg, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

// Runs the window until it is closed; the program's exit code.
int RunWindow(const CfgTable& cfg);

}  // namespace beastpost
