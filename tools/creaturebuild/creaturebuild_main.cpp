// creaturebuild: writes the creature species' meshes, animation
// specification and body files from data/ into a world folder.
//   creaturebuild <data folder> <world folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/creaturebuild/creature_build.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: creaturebuild <data folder> <world folder>\n");
    return 2;
  }
  std::vector<std::string> written;
  std::string error;
  if (!creaturebuild::WriteCreatureFiles(argv[1], argv[2], &written, &error)) {
    std::fprintf(stderr, "creaturebuild: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& w : written) std::printf("%s\n", w.c_str());
  return 0;
}
