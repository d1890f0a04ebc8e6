// The game's leak tracker and its "MemoryLeaks.txt" log.
// Contract: main thread. Local diagnostics only. The program entry calls
// StartGameLeakLog at start-up (the tracker then deletes and re-creates
// "MemoryLeaks.txt" in the working directory); the tracker lives until the
// process exits, which closes the log. While recording is on (off unless
// the game turns it on) every game-heap allocation and deletion made through
// Base is recorded.
#pragma once

class TWMemoryLeak;

TWMemoryLeak& StartGameLeakLog();
// Null until StartGameLeakLog.
TWMemoryLeak* GameLeakTracker();
void SetGameLeakRecording(bool on);
bool GameLeakRecording();
