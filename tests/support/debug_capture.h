// Captures the debugger output of a test into a string (header-only test helper).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/debugout.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// While alive, debug output goes to a private file instead of standard error; Text() reads it.
class DebugCapture {
 public:
  DebugCapture() : path_(dir_.File("debug.txt")) {
    platform::SetDebugOutputFile(path_.string());
    platform::SetDebugOutputEcho(false);
  }
  ~DebugCapture() {
    platform::SetDebugOutputFile("");
    platform::SetDebugOutputEcho(true);
  }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::string Text() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempDir dir_{"veldmark-debug"};
  std::filesystem::path path_;
};

}  // namespace testsupport
