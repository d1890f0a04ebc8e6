// Shared set-up of the screen tests: a fresh temporary folder as the working
// directory (screenshots and files go there), a private registry store, and
// helpers that pump the window.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/registry.h"
#include "twlib/window/tw_win.h"

namespace testenv {

inline std::filesystem::path MakeTempDir(const char* stem) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path();
  for (int i = 0;; ++i) {
    fs::path dir = base / (std::string(stem) + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + std::to_string(i));
    if (fs::create_directory(dir)) return dir;
  }
}

// Moves into a fresh folder with its own registry store; returns the folder.
inline std::filesystem::path EnterTempDir(const char* stem) {
  const std::filesystem::path dir = MakeTempDir(stem);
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
