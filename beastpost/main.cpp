// Beastpost: uploads the player's creature to the online creature service.
#include <iostream>
#include <string>
#include <vector>

#include "beastpost/beastpost_app.h"
#include "beastpost/cfg_text.h"

int main(int argc, char** argv) {
  beastpost::CfgTable cfg;
  cfg.Load("beastpost.cfg");
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) return beastpost::RunCommandLine(cfg, args, std::cin, std::cout, std::cerr);
  return beastpost::RunWindow(cfg);
}
