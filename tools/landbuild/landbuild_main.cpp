// landbuild: writes the default world's landscape file, an island of our own.
//   landbuild <out file> [--seed N] [--radius CELLS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/landbuild/land_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: landbuild <out file> [--seed N] [--radius CELLS]\n");
    return 2;
  }
  std::uint32_t seed = 1;
  int radius = 110;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--radius") == 0 && i + 1 < argc) {
      radius = std::atoi(argv[++i]);
      // Wider islands need more than the 255 blocks a landscape may hold.
      if (radius < 8 || radius > 120) {
        std::fprintf(stderr, "landbuild: radius must be 8..120 cells\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "landbuild: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  if (!landbuild::Write(argv[1], landbuild::MakeIsland(seed, radius), &error)) {
    std::fprintf(stderr, "landbuild: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
