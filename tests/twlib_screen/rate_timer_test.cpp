// The stopwatch's arithmetic at given tick counts: pauses keep the first
// saved rate, a rate set while paused waits for the resume, a rate change
// continues from the same time, times truncate, a long pause adds its
// length times the tiny resume rate, and the tick counter's wrap changes
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "twlib/screen/rate_timer.h"

namespace {

struct Step {
  std::uint32_t at;
  std::function<void(RateTimer&, std::uint32_t)> act;
};

TEST(RateTimerArithmetic, TableOfUses) {
  auto pause = [](RateTimer& t, std::uint32_t now) { t.PauseAt(now); };
  auto resume = [](RateTimer& t, std::uint32_t now) { t.ResumeAt(now); };
  auto rate = [](float r) { return [r](RateTimer& t, std::uint32_t now) { t.SetRateAt(r, now); }; };
  auto restart = [](RateTimer& t, std::uint32_t now) { t.RestartAt(now); };
  struct Case {
    const char* what;
    std::uint32_t start;
    float rate;
    std::vector<Step> steps;
    std::uint32_t readAt;
    std::int32_t time;
    bool paused;
  };
  const Case cases[] = {
      {"runs from 0", 1000, 1.0f, {}, 1250, 250, false},
      {"truncated: rate 0.5, 3 ms", 0, 0.5f, {}, 3, 1, false},
      {"paused twice resumes at the first rate", 0, 3.0f, {{10, pause}, {20, pause}, {30, resume}}, 40, 60, false},
      {"a rate set while paused waits", 0, 1.0f, {{100, pause}, {200, rate(2.0f)}}, 300, 100, true},
      {"then runs at it once resumed", 0, 1.0f, {{100, pause}, {200, rate(2.0f)}, {300, resume}}, 350, 200, false},
      {"a rate change continues from the same time", 0, 1.0f, {{100, rate(0.5f)}}, 300, 200, false},
      {"rate 0 set while paused keeps it paused", 0, 1.0f, {{100, pause}, {150, rate(0.0f)}, {200, resume}}, 900, 100,
       true},
      // The tiny rate is the float just under 0.00001: 100 s of pause fold to
      // 0.99999997, truncated to nothing; 200 s to 1 ms.
      {"a 100 s pause adds less than 1 ms", 0, 1.0f, {{10, pause}, {100010, resume}}, 100010, 10, false},
      {"a 200 s pause adds 1 ms", 0, 1.0f, {{10, pause}, {200010, resume}}, 200010, 11, false},
      {"across the tick counter's wrap", 0xFFFFFF00u, 1.0f, {}, 0x100u, 0x200, false},
      {"restart: 0 again at the same rate", 0, 2.0f, {{500, restart}}, 600, 200, false},
      {"restart of a paused timer runs it at its saved rate", 0, 2.0f, {{100, pause}, {500, restart}}, 600, 200,
       false},
  };
  for (const Case& c : cases) {
    RateTimer t("test", c.rate);
    t.StartTick = c.start;
    for (const Step& s : c.steps) s.act(t, s.at);
    EXPECT_EQ(t.TimeAt(c.readAt), c.time) << c.what;
    EXPECT_EQ(t.IsPaused(), c.paused) << c.what;
  }
}

}  // namespace
