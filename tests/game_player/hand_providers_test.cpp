// The hand asks the providers of the game's context for this machine's
// clock, screen, pointer and temple view: a question to one that is not
// installed stops the program naming it, never a silent "no".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/hand/hand.h"
#include "game/hand/handview.h"
#include "tests/support/game_context.h"

namespace {

TEST(HandProviders, AQuestionToAProviderNotInstalledFailsNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;                             // as the failure names it
    std::function<void(GameContext&)> uninstall;  // takes the provider out
  };
  const Case cases[] = {
      {"local display \\(LocalDisplay\\)", [](GameContext& c) { c.Install(static_cast<LocalDisplay*>(nullptr)); }},
      {"local control \\(LocalControl\\)", [](GameContext& c) { c.Install(static_cast<LocalControl*>(nullptr)); }},
      {"temple rooms \\(TempleRooms\\)", [](GameContext& c) { c.Install(static_cast<TempleRooms*>(nullptr)); }},
  };
  for (const Case& c : cases) {
    testsupport::ScopedGameContext game;
    HandView view;
    CHand hand(TW3DVector{10, 10, 10}, nullptr, &view, nullptr);
    hand.Update();  // every provider installed: a frame runs
    c.uninstall(game.context);
    EXPECT_DEATH(hand.Update(), std::string("the game asked the ") + c.name + ", which is not installed") << c.name;
  }
}

}  // namespace
