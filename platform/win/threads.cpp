/*
 * Builds named threads with small numeric ids on pthreads, and events on a mutex with a condition
 * variable. Both ways of starting a thread go through Launch, which hands a heap block to
 * ThreadMain; that sets the id and name before running the body. A joinable thread must be joined
 * or detached once, and started_ tracks whether that is still owed.
 */
#include "platform/win/threads.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {
namespace {

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "the thread handle must fit its slot");

std::atomic<ThreadId> g_nextId{1};
// 0 means no id has been given to this thread yet.
thread_local ThreadId t_id = 0;

// Relaxed order is enough: ids only have to differ, they do not publish other data.
ThreadId NewId() {
  ThreadId id = g_nextId.fetch_add(1, std::memory_order_relaxed);
  if (id == 0) id = g_nextId.fetch_add(1, std::memory_order_relaxed);  // after a wrap
  return id;
}

struct StartBlock {
  std::string name;
  std::function<void()> body;
  ThreadId id;
};

void* ThreadMain(void* raw) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
  t_id = block->id;
  SetCurrentThreadName(block->name.c_str());
  block->body();
  return nullptr;
}

// Starts the thread; on success fills `handle` and returns its id.
ThreadId Launch(const char* name, std::function<void()> body, std::size_t stackSize, bool detached,
                pthread_t* handle) {
  auto block = std::make_unique<StartBlock>();
  block->name = name != nullptr ? name : "";
  block->body = std::move(body);
  block->id = NewId();
  // Copied now because the new thread may free the block before Launch returns.
  const ThreadId id = block->id;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  if (stackSize != 0) {
    // pthread_attr_setstacksize rejects sizes below this minimum, so a small request is raised to
    // it.
    if (stackSize < static_cast<std::size_t>(PTHREAD_STACK_MIN)) stackSize = PTHREAD_STACK_MIN;
    pthread_attr_setstacksize(&attr, stackSize);
  }
  if (detached) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const int rc = pthread_create(handle, &attr, ThreadMain, block.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return 0;
  // Released only after a successful start; on the failure returns above, the unique_ptr still
  // frees the block.
  block.release();  // the thread owns it now
  return id;
}

}  // namespace

ThreadId CurrentThreadId() {
  if (t_id == 0) t_id = NewId();
  return t_id;
}

void SetCurrentThreadName(const char* name) {
  // Fifteen characters and the terminator; Linux refuses a longer name outright instead of cutting
  // it.
  char cut[16] = {};
  if (name != nullptr) std::strncpy(cut, name, sizeof cut - 1);
  pthread_setname_np(pthread_self(), cut);
}

std::string CurrentThreadName() {
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

Thread::~Thread() {
  if (started_) Join();
}

// May be called again after Join or Detach, which clear started_; id_ keeps the last thread's
// number until then.
bool Thread::Start(const char* name, std::function<void()> body, int /*priority*/, std::size_t stackSize) {
  if (started_) return false;
  pthread_t handle{};
  id_ = Launch(name, std::move(body), stackSize, false, &handle);
  if (id_ == 0) return false;
  handle_ = static_cast<unsigned long>(handle);
  started_ = true;
  return true;
}

void Thread::Join() {
  if (!started_) return;
  pthread_join(static_cast<pthread_t>(handle_), nullptr);
  started_ = false;
}

void Thread::Detach() {
  if (!started_) return;
  pthread_detach(static_cast<pthread_t>(handle_));
  started_ = false;
}

ThreadId StartDetachedThread(const char* name, std::function<void()> body, int /*priority*/,
                             std::size_t stackSize) {
  pthread_t handle{};
  return Launch(name, std::move(body), stackSize, true, &handle);
}

void Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Event::Event(Mode mode, bool initiallySet) : mode_(mode), signalled_(initiallySet) {}

void Event::Set() {
  {
    // Changing the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  if (mode_ == Mode::AutoReset) {
    cond_.notify_one();
  } else {
    cond_.notify_all();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

// The predicate absorbs spurious wake-ups and an event set beforehand; a timeout of 0 just tests
// the flag.
WaitResult Event::Wait(std::uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto ready = [this] { return signalled_; };
  if (timeoutMs == kInfinite) {
    cond_.wait(lock, ready);
  } else if (!cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return WaitResult::TimedOut;
  }
  // Cleared under the same lock, so one Set releases one waiter; two Sets before a Wait count as
  // one.
  if (mode_ == Mode::AutoReset) signalled_ = false;
  return WaitResult::Signalled;
}

}  // namespace platform
