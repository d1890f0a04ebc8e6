/*
 * Tests the events, locks, threads, timer and millisecond clocks against real time and real
 * threads. Helper threads report through atomics, or through plain variables read only after a
 * join. Lower time bounds allow a millisecond for rounding, and loops that wait for progress have
 * an upper limit, so a failure ends the test instead of hanging it.
 */
#include "platform/win/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/twlog/tw_thread.h"
#include "platform/win/clock.h"
#include "platform/win/timer.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(EventTest, WaitTimesOutWhenNotSet) {
  Event event(Event::Mode::AutoReset);
  const auto start = Clock::now();
  EXPECT_EQ(event.Wait(40), WaitResult::TimedOut);
  // ElapsedMs cuts off fractions of a millisecond, hence one less than the 40 asked for.
  EXPECT_GE(ElapsedMs(start), 39);
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
}

TEST(EventTest, AutoResetWakesOneWaiterAndClears) {
  Event event(Event::Mode::AutoReset);
  std::atomic<int> woken{0};
  std::atomic<int> timedOut{0};
  auto waiter = [&] {
    // One Set releases only one of the two threads, so the other can end only by this timeout.
    if (event.Wait(1000) == WaitResult::Signalled) {
      ++woken;
    } else {
      ++timedOut;
    }
  };
  std::thread a(waiter);
  std::thread b(waiter);
  Sleep(50);  // both are waiting
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 1);
  EXPECT_EQ(timedOut.load(), 1);
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);  // cleared by the one wake

  // A Set with nobody waiting is kept for the next waiter, once.
  event.Set();
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
}

TEST(EventTest, ManualResetWakesAllAndStaysSignalled) {
  Event event(Event::Mode::ManualReset);
  std::atomic<int> woken{0};
  std::thread a([&] { woken += event.Wait(2000) == WaitResult::Signalled; });
  std::thread b([&] { woken += event.Wait(2000) == WaitResult::Signalled; });
  // A thread that reaches its Wait after the Set is still counted, because a manual-reset event
  // stays signalled.
  Sleep(20);
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 2);
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
  event.Reset();
  EXPECT_EQ(event.Wait(10), WaitResult::TimedOut);
  Event initially(Event::Mode::ManualReset, true);
  EXPECT_EQ(initially.Wait(0), WaitResult::Signalled);
}

TEST(CriticalSectionTest, OwnerReentersOthersWait) {
  CriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // the owner again
  bool other = true;
  // Tried from another thread because the owner would simply enter again. The lock is held twice
  // at this point, so it takes two calls to Leave before another thread gets in.
  std::thread([&] { other = cs.TryEnter(); }).join();
  EXPECT_FALSE(other);
  cs.Leave();
  std::thread([&] { other = cs.TryEnter(); }).join();
  EXPECT_FALSE(other) << "one Leave of two must keep the lock";
  cs.Leave();
  std::thread([&] {
    other = cs.TryEnter();
    if (other) cs.Leave();
  }).join();
  EXPECT_TRUE(other);
  {
    CriticalSectionLock lock(cs);
    CriticalSectionLock again(cs);
  }
  EXPECT_TRUE(cs.TryEnter());
  cs.Leave();
}

TEST(ThreadTest, StartsNamedThreadsWithDistinctIds) {
  Thread thread;
  std::string name;
  ThreadId inside = 0;
  // The body writes plain variables of the test; that is in order because they are read only after
  // Join.
  ASSERT_TRUE(thread.Start("A very long thread name", [&] {
    name = CurrentThreadName();
    inside = CurrentThreadId();
  }, kThreadPriorityTimeCritical, 256 * 1024));
  const ThreadId id = thread.Id();
  thread.Join();
  EXPECT_EQ(name, "A very long thr");  // cut to 15
  EXPECT_EQ(inside, id);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, CurrentThreadId());
  EXPECT_FALSE(thread.Joinable());
}

unsigned CountUp(void* argument) {
  static_cast<std::atomic<int>*>(argument)->fetch_add(1);
  return 0;
}

TEST(ThreadTest, TwBeginThreadRunsEntryWithArgument) {
  std::atomic<int> counter{0};
  const std::uint32_t id = _twbeginthread("Mouse Input thread", CountUp, 0, &counter, -255);
  EXPECT_NE(id, 0u);
  // The call gives back an id and nothing to join, so the counter is polled for about a second at
  // most.
  for (int i = 0; i < 200 && counter.load() == 0; ++i) Sleep(5);
  EXPECT_EQ(counter.load(), 1);
  EXPECT_EQ(_twbeginthread("none", nullptr, 0, nullptr, 0), 0u);
}

TEST(TimerTest, PeriodicTimerTicksUntilStopped) {
  PeriodicTimer timer;
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start("tick", 5, [&] { ++ticks; }));
  EXPECT_FALSE(timer.Start("again", 5, [] {}));
  for (int i = 0; i < 400 && ticks.load() < 5; ++i) Sleep(5);
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  // Taken after Stop, so a tick during the next 30 ms, six periods long, would show as a
  // difference.
  const int stopped = ticks.load();
  EXPECT_GE(stopped, 5);
  Sleep(30);
  EXPECT_EQ(ticks.load(), stopped);
  EXPECT_FALSE(timer.Start("zero", 0, [] {}));
}

TEST(ClockTest, MillisecondClocksAdvanceAndWrap) {
  const std::uint32_t start = GetTickCount();
  const std::uint64_t counter = QueryPerformanceCounter();
  Sleep(20);
  EXPECT_GE(GetTickCount() - start, 19u);
  // Dividing the frequency by 1000 gives counts per millisecond: at 1000000 a second, 19 ms are
  // 19000 counts.
  EXPECT_GE(QueryPerformanceCounter() - counter, QueryPerformanceFrequency() / 1000 * 19);
  const std::uint32_t media = TimeGetTime();
  EXPECT_LE(GetTickCount() - media, 1u);  // one source

  // Bring the clock 100 ms short of the wrap: differences across it stay right.
  SetMillisecondClockOffsetForTesting(0);
  // Unsigned arithmetic puts the reading at 2^32 - 100. With the clock at 5000 the offset is
  // 4294962196, and the two add up to 4294967196. The offset is cleared first so that this reading
  // is the plain one.
  SetMillisecondClockOffsetForTesting(0u - GetTickCount() - 100u);
  const std::uint32_t before = GetTickCount();
  Sleep(300);
  const std::uint32_t after = GetTickCount();
  EXPECT_LT(after, before) << "the clock did not wrap";
  // Unsigned subtraction carries across the wrap: from 4294967196 to 200 gives 300.
  EXPECT_GE(after - before, 299u);
  EXPECT_LT(after - before, 10000u);
  // The offset applies to the whole process, so it must not stay behind for other tests.
  SetMillisecondClockOffsetForTesting(0);
}

}  // namespace
