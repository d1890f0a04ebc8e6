// Shared set-up of the screen tests: a fresh temporary folder as the working
// directory (screenshots and files go there), a private registry store, and
// helpers that pump the window.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/registry.h"
#include "tests/support/temp_dir.h"
#include "twlib/window/tw_win.h"

namespace testenv {

// Moves into a fresh folder with its own registry store; returns the folder.
// The folders stay for the rest of the run (the window layer may still write
// there) and go at its end.
inline std::filesystem::path EnterTempDir(const char* stem) {
  static std::vector<std::unique_ptr<testsupport::TempDir>> dirs;
  dirs.push_back(std::make_unique<testsupport::TempDir>(stem));
  const std::filesystem::path& dir = dirs.back()->Path();
  std::filesystem::current_path(dir);
  platform::RegistrySetStorePath((dir / "registry").string());
  return dir;
}

// Pumps the window's messages for about `ms` milliseconds.
inline void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    if (TWWin::HasMessage()) TWWin::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < end);
}

}  // namespace testenv
