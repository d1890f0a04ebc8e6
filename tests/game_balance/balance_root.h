// A private copy of the default balance sources for one test, so no test
// depends on the working folder or writes into the source tree.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace balancetest {

namespace fs = std::filesystem;

class BalanceRoot {
 public:
  BalanceRoot() : path_(dir_.Path()) {
    fs::create_directories(path_ / "scripts");
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    EXPECT_NE(source, nullptr) << "VELDMARK_SOURCE_DIR is not set";
    if (source == nullptr) return;
    // Sources at a fixed time well in the past, so a test decides what is newer.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& entry : fs::directory_iterator(fs::path(source) / "data" / "scripts")) {
      if (!entry.is_regular_file()) continue;
      fs::path to = path_ / "scripts" / entry.path().filename();
      fs::copy_file(entry.path(), to);
      fs::last_write_time(to, past);
    }
  }
  BalanceRoot(const BalanceRoot&) = delete;
  BalanceRoot& operator=(const BalanceRoot&) = delete;

  std::string Root() const { return path_.string(); }
  fs::path Script(const std::string& name) const { return path_ / "scripts" / name; }

  // Sets a file's time relative to now (seconds; negative is the past).
  void SetAge(const std::string& name, int seconds) const {
    fs::last_write_time(Script(name), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Script(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream out(Script(name), std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  testsupport::TempDir dir_{"veldmark-balance"};
  fs::path path_;
};

}  // namespace balancetest
