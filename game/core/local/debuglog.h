// The game's debug logs: villager, town, creature, memory and random logs,
// each with a switch and a file.
// Contract: main (game) thread only. Local-only diagnostics: a line is
// written only while the log's switch is on AND its file is open, and
// writing never changes game state. Switches, once on, stay on for the run
// (commands and set-up files only turn them on); files are opened and closed
// by their owner (the game object) and are closed by CloseAllGameLogFiles.
//
// Stand-in: the game object holds these six file handles; until it exists
// they live here.
#pragma once

#include <cstdint>

enum class GameLog : int { Villagers = 0, Town, Creatures, Memory, Rand, Spare, Count };

void SetGameLogSwitch(GameLog log, bool on);
bool GameLogSwitch(GameLog log);

// Opens (creates or truncates) the log's file; false when it cannot be made.
// A file already open is closed first.
bool OpenGameLogFile(GameLog log, const char* path);
void CloseGameLogFile(GameLog log);
void CloseAllGameLogFiles();
bool GameLogFileOpen(GameLog log);

// True when a line written now would reach the file.
bool GameLogActive(GameLog log);
// printf-style line, written only while GameLogActive (cut at 2047 characters).
void GameLogPrintf(GameLog log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The caller's call stack as text lines joined by '\n'; valid until the next
// call on the same thread. Only asked for while a log line is written.
const char* GetCurrentStackString();
