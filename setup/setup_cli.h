// The setup program's command line: the same dialogs without a window.
//
//   setup --dump                 print the settings the dialog would show
//   setup --set NAME=VALUE ...   change a registry value (as the dialogs would)
//   setup --custom               confirm the advanced dialog (detail 5, ...)
//   setup --profile NAME --mail FIELD=VALUE ...
//                                change a profile's mail settings (GrabEmail,
//                                UseOutlook, POP3ServerName, POP3UserName);
//                                --mail-password-stdin reads the password
//                                from standard input
//   setup --save                 Save & Exit: write everything
// Nothing is written without --save. Mail texts are never printed.
//
// Contract: main thread; called from main before any window opens.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "setup/edition.h"

namespace setup {

// True when the arguments ask for the command line rather than the window.
bool IsCommandLine(const std::vector<std::string>& args);

// Exit codes: 0 done; 1 the display detection failed; 2 a bad argument;
// 3 the settings could not be written.
int RunCommandLine(Edition edition, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace setup
