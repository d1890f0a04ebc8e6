// Shared set-up of the creature body tests: a fresh working folder holding
// the default world's creature files as the content tool writes them, and
// byte helpers for the body file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/creaturebuild/creature_build.h"
#include "tw3dlib/creature/creature_body.h"

namespace creaturetest {

class CreatureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    std::vector<std::string> written;
    ASSERT_TRUE(creaturebuild::WriteCreatureFiles(std::string(source) + "/data", ".", &written, &error)) << error;
  }
  static std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  testsupport::WorkingDir work_{"veldmark_creature"};
};

// The segmented file's one segment starts after the magic and its header.
inline constexpr std::size_t kSegmentStart = 8 + 36;

inline std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace creaturetest
