// effectbuild <data/spells folder> <world folder>: writes the default world's
// particle effects, their name headers and pictures; every fault is printed
// with its file and line and the program ends non-zero.
#include <cstdio>

#include "tools/effectbuild/effect_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: effectbuild <data/spells folder> <world folder>\n");
    return 2;
  }
  const effectbuild::Result result = effectbuild::WriteEffects(argv[1], argv[2]);
  for (const std::string& e : result.errors) std::fprintf(stderr, "effectbuild: %s\n", e.c_str());
  if (!result.Ok()) return 1;
  std::printf("effectbuild: %zu files written\n", result.written.size());
  return 0;
}
