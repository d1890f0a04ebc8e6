// Threads, events and recursive locks.
//
// Contract: usable from any thread. Events and critical sections are owned by
// whoever constructs them and must outlive every waiter. Scheduling never
// feeds game state: code that must give the same result on every machine
// must not depend on which thread runs first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

// Thread identifiers are small process-wide numbers, never 0, assigned the
// first time a thread asks (threads started here get one at start).
using ThreadId = std::uint32_t;
ThreadId CurrentThreadId();

// Priority hints in the Windows scale (-15 idle .. 15 time-critical). Linux
// does not let an ordinary process raise a thread's priority, so every
// thread runs at the default priority and the hint is accepted but not
// applied; callers must not rely on priority for correctness.
enum ThreadPriority : int {
  kThreadPriorityIdle = -15,
  kThreadPriorityLowest = -2,
  kThreadPriorityBelowNormal = -1,
  kThreadPriorityNormal = 0,
  kThreadPriorityAboveNormal = 1,
  kThreadPriorityHighest = 2,
  kThreadPriorityTimeCritical = 15,
};

// Names are cut to the 15 characters the system keeps.
void SetCurrentThreadName(const char* name);
std::string CurrentThreadName();

// A joinable thread. The destructor joins a thread that was neither joined
// nor detached.
class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // stackSize 0 takes the system default. False when the thread could not start.
  bool Start(const char* name, std::function<void()> body, int priority = kThreadPriorityNormal,
             std::size_t stackSize = 0);
  void Join();
  void Detach();
  bool Joinable() const { return started_; }
  ThreadId Id() const { return id_; }

 private:
  unsigned long handle_ = 0;  // the system's thread handle
  bool started_ = false;
  ThreadId id_ = 0;
};

// Starts a thread that nobody joins. Returns its id, or 0 when it could not start.
ThreadId StartDetachedThread(const char* name, std::function<void()> body, int priority = kThreadPriorityNormal,
                             std::size_t stackSize = 0);

void Sleep(std::uint32_t milliseconds);

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult { Signalled, TimedOut };

// An event as the window layer uses it. Auto-reset: Set wakes exactly one
// waiter (or the next one to wait) and the event clears itself. Manual-reset:
// stays signalled, waking every waiter, until Reset.
class Event {
 public:
  enum class Mode { AutoReset, ManualReset };
  explicit Event(Mode mode = Mode::AutoReset, bool initiallySet = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits at most `timeoutMs` milliseconds (kInfinite: no limit).
  WaitResult Wait(std::uint32_t timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  const Mode mode_;
  bool signalled_;
};

// A recursive lock: the owning thread may enter again; each Enter needs its Leave.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace platform
