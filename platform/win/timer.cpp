/*
 * Runs a call-back at a fixed period on its own thread, which sleeps on a condition variable so
 * that Stop can end the wait early and then join.
 */
#include "platform/win/timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/win/threads.h"

namespace platform {

struct PeriodicTimer::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  Thread thread;
};

PeriodicTimer::PeriodicTimer() : state_(std::make_unique<State>()) {}

PeriodicTimer::~PeriodicTimer() { Stop(); }

bool PeriodicTimer::Start(const char* name, std::uint32_t periodMs, std::function<void()> callback) {
  if (periodMs == 0 || !callback || state_->thread.Joinable()) return false;
  state_->stopping = false;
  State* state = state_.get();
  return state_->thread.Start(name, [state, periodMs, callback = std::move(callback)] {
    const auto period = std::chrono::milliseconds(periodMs);
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
      if (state->wake.wait_until(lock, next, [state] { return state->stopping; })) return;
      // Unlocked during the call-back, so Stop can set the flag meanwhile; it is seen at the next
      // wait.
      lock.unlock();
      callback();
      lock.lock();
      next += period;
      const auto now = std::chrono::steady_clock::now();
      // With a period of 10, a tick due at 100 that finishes at 125 makes next 110; that is below
      // 115, so next becomes 125.
      if (next < now - period) next = now;  // far behind: skip the lost ticks rather than race
    }
  });
}

void PeriodicTimer::Stop() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  state_->thread.Join();
}

bool PeriodicTimer::Running() const { return state_->thread.Joinable(); }

}  // namespace platform
