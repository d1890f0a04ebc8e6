// The hand asks the providers of the game's context for all it reads: the
// camera's view, the land's display, this machine's clock, screen, pointer
// and temple view, the player's alignment, the particle display, and what
// the world, magic and the creatures answer about the things it holds. A
// question to one that is not installed stops the program naming it, never a
// silent "no".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/hand/hand.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/game_context.h"

namespace {

class HandProviders : public handtest::HandSession {};

// Takes the provider of interface I out of the bound context.
template <class I>
std::function<void()> Without() {
  return [] { CurrentGame().Install(static_cast<I*>(nullptr)); };
}

TEST_F(HandProviders, AQuestionToAProviderNotInstalledFailsNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
  hand.Update();  // every provider installed: a frame runs
  struct Case {
    const char* name;                // as the failure names it
    std::function<void()> uninstall;  // takes the provider out
    std::function<void()> ask;        // what the hand does that asks it
  };
  const auto frame = [&hand] { hand.Update(); };
  const Case cases[] = {
      {"local display \\(LocalDisplay\\)", Without<LocalDisplay>(), frame},
      {"local control \\(LocalControl\\)", Without<LocalControl>(), frame},
      {"temple rooms \\(TempleRooms\\)", Without<TempleRooms>(), frame},
      {"camera \\(CameraSystem\\)", Without<CameraSystem>(), frame},
      {"land display \\(LandDisplaySteps\\)", Without<LandDisplaySteps>(), frame},
      {"alignment \\(AlignmentSystem\\)", Without<AlignmentSystem>(), frame},
      {"particle display \\(ParticleDisplay\\)", Without<ParticleDisplay>(),
       [] { CHand another(TW3DVector{10, 10, 10}, nullptr, nullptr); }},
      {"magic \\(MagicSystem\\)", Without<MagicSystem>(), [&] { hand.TakeObject(a); }},
      {"game world \\(GameWorld\\)", Without<GameWorld>(), [&] { hand.TakeObject(a); }},
      {"creatures \\(CreatureSystem\\)", Without<CreatureSystem>(),
       [&] {
         hand.TakeObject(a);
         hand.GiveToCreature(b);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          c.uninstall();
          c.ask();
        },
        std::string("the game asked the ") + c.name + ", which is not installed")
        << c.name;
  }
}

}  // namespace
