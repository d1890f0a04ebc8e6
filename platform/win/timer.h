// A periodic timer in the manner of the multimedia timer: a call-back runs on
// a timer thread of its own every `periodMs` milliseconds, on a fixed
// schedule (a late tick does not move the later ones).
//
// Contract: the call-back runs on the timer's thread, never on the caller's;
// it must take its own locks. Stop (and the destructor) waits until a running
// call-back has returned, so it must not be called from the call-back.
// Local-only: timer ticks never feed game state directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class PeriodicTimer {
 public:
  PeriodicTimer();
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // False when already running, the period is 0 or the thread could not start.
  bool Start(const char* name, std::uint32_t periodMs, std::function<void()> callback);
  void Stop();
  bool Running() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
