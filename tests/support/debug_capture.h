// Captures the debugger output of a test into a string (header-only test helper).
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/win/debugout.h"

namespace testsupport {

// While alive, debug output goes to a private file instead of standard error; Text() reads it.
class DebugCapture {
 public:
  DebugCapture()
      : path_(std::filesystem::temp_directory_path() /
              ("veldmark_debug_" + std::to_string(std::random_device{}()) + ".txt")) {
    platform::SetDebugOutputFile(path_.string());
    platform::SetDebugOutputEcho(false);
  }
  ~DebugCapture() {
    platform::SetDebugOutputFile("");
    platform::SetDebugOutputEcho(true);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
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
  std::filesystem::path path_;
};

}  // namespace testsupport
