// GameMain: the game's own main routine, which the platform's WinMain calls
// once with the split command line; and the start-up and shut-down steps
// around the game object.
// Contract: main thread. GameMain owns the whole life of the game: it
// creates the game heap and the one game object (TheGame()), runs the
// front-end loop of sessions, and shuts everything down in a fixed order.
// It returns 0 in every case; whether the game could start is kept apart
// (GameStartFailed), so the program's exit status can say so.
#pragma once

#include <cstdint>
#include <string>

int GameMain(int argc, char** argv);
// The program's exit status when the game could not start (no display, no or
// broken data, no heap).
inline constexpr int kStartFailedExitStatus = 1;
// True when the last GameMain could not start the game: it ended before the
// front-end loop (DirectX check, display, heaps, the one-time start-up).
bool GameStartFailed();
// The command line as GetCommandLine would give it: the arguments joined by
// blanks, quoted where they hold a blank.
std::string JoinCommandLine(int argc, char** argv);
// 0 on success, 3 when the heaps or the game object cannot be made.
int SetupDisplayAndGame();
// The disc's drive letter ('D' until a disc was found).
char GameDiscDrive();
bool FindGameDisc();
void PlayLogoVideo();
void PlayPreIntroVideo();
bool IsSkipRequested();
void PreciseSleep(int32_t microseconds);
void ShutdownGame();
