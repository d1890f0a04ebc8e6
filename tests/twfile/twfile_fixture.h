// A fresh temporary folder per test, made the working folder, with a CD
// folder beside it; helpers to write and read raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/win/path.h"
#include "platform/win/registry.h"
#include "tests/support/temp_dir.h"

using Bytes = std::vector<unsigned char>;

inline void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
  // Lets `p` name subfolders that do not exist yet.
  std::filesystem::create_directories(p.parent_path());
  // Binary mode stops Windows from turning 0x0A into 0x0D 0x0A; truncation drops the tail of a
  // longer earlier file.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// A file that cannot be opened gives an empty result, just as an empty file does.
inline Bytes ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream-buffer iterators keep whitespace bytes, which formatted reads would skip.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "cd");
    platform::RegistrySetStorePath((root_ / "registry").string());
    // Must be read before the switch below, since TearDown returns to it.
    previous_ = fs::current_path();
    fs::current_path(root_ / "work");
    platform::SetCDRoot((root_ / "cd").string());
  }
  void TearDown() override {
    // Runs before `tmp_` is destroyed; Windows refuses to delete a process's current folder.
    std::filesystem::current_path(previous_);
  }

  std::filesystem::path Work(const std::string& rel) const { return root_ / "work" / rel; }
  std::filesystem::path CD(const std::string& rel) const { return root_ / "cd" / rel; }

 private:
  testsupport::TempDir tmp_{"veldmark-twfile"};
  // Stays below `tmp_`: members initialise in declaration order.
  const std::filesystem::path& root_ = tmp_.Path();
  std::filesystem::path previous_;
};
