/*
 * Starts child processes, waits for them and stops them, with the process id as the only handle. A
 * successful ProcessWait reaps the child, after which the id must not be waited for or signalled
 * again. ProcessStop and the background thread of ShellOpenDocument both reap through ProcessWait.
 */
#include "platform/win/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

int ProcessStart(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These pointers borrow the strings of argv, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? static_cast<int>(pid) : -1;
}

bool ProcessWait(int pid, int timeoutMs, int* exitStatus) {
  if (pid <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    // A negative timeout blocks here. Otherwise the loop polls about every 5 ms, and a timeout of
    // 0 checks just once.
    pid_t done = waitpid(static_cast<pid_t>(pid), &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (done == static_cast<pid_t>(pid)) {
      // A child killed by signal 9 reports 128 + 9 = 137.
      if (exitStatus != nullptr) {
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      }
      return true;
    }
    if (done < 0) return false;
    if (timeoutMs >= 0 &&
        std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ProcessStop(int pid) {
  // To kill, 0 or a negative id means a group of processes, so such ids must stop here.
  if (pid <= 0) return;
  kill(static_cast<pid_t>(pid), SIGTERM);
  if (ProcessWait(pid, 1000, nullptr)) return;
  kill(static_cast<pid_t>(pid), SIGKILL);
  ProcessWait(pid, -1, nullptr);
}

bool ShellOpenDocument(const std::string& path) {
  if (path.empty()) return false;
  const char* opener = std::getenv("VELDMARK_OPENER");
  std::string program = (opener != nullptr && *opener != '\0') ? opener : "xdg-open";
  int pid = ProcessStart({program, path});
  if (pid < 0) return false;
  // The opener may run as long as the document stays open: reap it in the background.
  std::thread([pid] { ProcessWait(pid, -1, nullptr); }).detach();
  return true;
}

}  // namespace platform
