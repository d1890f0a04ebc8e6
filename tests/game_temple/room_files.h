// The default world's temple room files (meshes, camera paths, glows) as
// the world writer makes them from data/citadel/rooms.txt, written under a
// test's working folder where the rooms look for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/worlddata/templeroom_writer.h"

namespace templetest {

inline void WriteDefaultRoomFiles(const std::filesystem::path& folder) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "VELDMARK_SOURCE_DIR";
  std::ifstream in(std::string(source) + "/data/citadel/rooms.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles(text.str(), &files, &error)) << error;
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace templetest
