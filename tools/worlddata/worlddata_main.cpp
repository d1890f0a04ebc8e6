// worlddata: writes the default world's first files from data/ into a world
// folder (the game's working folder).
//   worlddata <data folder> <world folder>
#include <cstdio>

#include "tools/worlddata/world_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: worlddata <data folder> <world folder>\n");
    return 2;
  }
  const WorldWriteResult r = WriteDefaultWorld(argv[1], argv[2]);
  for (const std::string& e : r.errors) std::fprintf(stderr, "worlddata: %s\n", e.c_str());
  return r.Ok() ? 0 : 1;
}
