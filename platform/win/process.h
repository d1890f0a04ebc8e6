// Child processes: start a program with arguments (never through a shell),
// wait for it, stop it; and the desktop's opener for a document.
//
// Contract: any thread. A process id belongs to whoever started it; it is
// waited for (or stopped and waited for) once. Local-only.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched on PATH when it has no '/') with the arguments as
// given. Standard input reads from /dev/null; output is inherited. Returns the
// process id, or -1 when the program could not be started.
int ProcessStart(const std::vector<std::string>& argv);

// Waits up to `timeoutMs` (-1: without limit) for the process to end.
// True with its exit status (or 128 + signal) when it ended.
bool ProcessWait(int pid, int timeoutMs, int* exitStatus);

// Asks the process to end (SIGTERM), waits up to a second, then kills it.
void ProcessStop(int pid);

// Asks the desktop to open a document with its associated program:
// VELDMARK_OPENER names the opener when set, else "xdg-open". The opener is
// started with the path as its one argument and is not waited for (its exit
// is reaped in the background). False when the path is empty or the opener
// could not be started.
bool ShellOpenDocument(const std::string& path);

}  // namespace platform
