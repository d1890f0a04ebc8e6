// Child processes for multi-process session tests and benchmarks: start a
// program with arguments, wait for it with a time-out, kill it.
//
// Contract: the thread that started a process waits for it and kills it.
// Kill ends that one process only. The destructor kills a process that is
// still running and reaps it. Local-only.
#pragma once

#include <string>
#include <vector>

class TWPeerProcess {
 public:
  TWPeerProcess() = default;
  ~TWPeerProcess();
  TWPeerProcess(const TWPeerProcess&) = delete;
  TWPeerProcess& operator=(const TWPeerProcess&) = delete;

  // Starts the program (a path) with the arguments; false when it cannot,
  // or while the one started before has not been seen to end (Wait).
  bool Start(const std::string& program, const std::vector<std::string>& args);
  // Waits up to timeoutMs; true with its exit code (128 + signal when a
  // signal ended it) once it has ended.
  bool Wait(unsigned timeoutMs, int* exitCode);
  void Kill();
  bool Running() const { return pid_ > 0 && !ended_; }

 private:
  int pid_ = -1;
  bool ended_ = false;
  int code_ = 0;
};
