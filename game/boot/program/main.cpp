// The veldmark program: the platform's WinMain with the process arguments as
// its command line and the game's GameMain as the routine it runs.
#include <string>

#include "game/boot/gamemain.h"
#include "twlib/window/tw_win.h"

int main(int argc, char** argv) {
  const std::string commandLine = JoinCommandLine(argc, argv);
  return WinMain(nullptr, nullptr, commandLine.c_str(), 1, &GameMain);
}
