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
#include "beastpost/upload_flow.h"
#include "platform/gui/gui.h"

namespace beastpost {

// The profiles' names, sorted, as the window lists them.
std::vector<std::u16string> SortedProfiles();

// Exit codes: 0 uploaded; 1 the upload failed; 2 a bad argument.
int RunCommandLine(const CfgTable& cfg, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

// The dialog: the profile list, the login name and password, the progress
// bar, the status line and the upload and exit buttons.
class UploadWindow {
 public:
  UploadWindow(const CfgTable& cfg, UploadFlow* flow);
  // Draws one frame's controls (inside platform::gui::Window::Frame).
  void Draw();
  // One timer step of a running upload (every 120 ms while it runs).
  void Tick(int waitMs);
  bool Closed() const { return closed_; }

 private:
  const CfgTable& cfg_;
  UploadFlow* flow_;
  std::vector<std::u16string> profiles_;
  std::vector<std::string> names_;
  int selected_ = -1;
  std::string login_, password_;
  platform::gui::MessageBox box_;
  bool closed_ = false;
};

// Runs the window until it is closed; the program's exit code.
int RunWindow(const CfgTable& cfg);

}  // namespace beastpost
