// The veldmark program: the platform's WinMain with the process arguments as
// its command line and the game's GameMain as the routine it runs. The exit
// status is non-zero when the game could not start.
#include <string>

#include "game/boot/gamemain.h"
#include "twlib/window/tw_win.h"

int main(int argc, char** argv) {
  const std::string commandLine = JoinCommandLine(argc, argv);
  const int result = WinMain(nullptr, nullptr, commandLine.c_str(), 1, &GameMain);
  // GameMain answers 0 whatever happened; a game that could not start is a
  // failure of the program.
  return GameStartFailed() ? kStartFailedExitStatus : result;
}
