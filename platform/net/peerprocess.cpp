/*
 * Runs one child process at a time through posix_spawn and polls waitpid for its end. The exit is
 * recorded by Wait alone, so after Kill the process still counts as running until Wait has reaped
 * it.
 */
#include "platform/net/peerprocess.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/clock.h"

extern char** environ;

TWPeerProcess::~TWPeerProcess() {
  if (Running()) {
    Kill();
    int code = 0;
    Wait(10000, &code);
  }
}

bool TWPeerProcess::Start(const std::string& program, const std::vector<std::string>& args) {
  // One process at a time: another starts once this one's end was seen.
  if (Running()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  pid_ = pid;
  ended_ = false;
  return true;
}

bool TWPeerProcess::Wait(unsigned timeoutMs, int* exitCode) {
  if (pid_ <= 0) return false;
  // The unsigned difference taken below stays right when the tick counter wraps to 0.
  const uint32_t start = platform::GetTickCount();
  while (!ended_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      ended_ = true;
      // A process that exits with 3 gives 3; one ended by SIGKILL, signal 9, gives 128 + 9 = 137.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      break;
    }
    if (r < 0) return false;
    if (platform::GetTickCount() - start >= timeoutMs) return false;
    usleep(5000);
  }
  if (exitCode != nullptr) *exitCode = code_;
  return true;
}

void TWPeerProcess::Kill() {
  if (Running()) kill(pid_, SIGKILL);
}
