// The camera asks the providers of the game's context: a question to one
// that is not installed stops the program naming it, never a silent "no".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/camera/bookmarks.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/gamecontext.h"
#include "tests/support/game_context.h"
#include "tw3dlib/camera/camera.h"

namespace {

TEST(CameraProviders, AQuestionToAProviderNotInstalledFailsNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;                             // as the failure names it
    std::function<void(GameContext&)> uninstall;  // takes the provider out
    std::function<void(GCamera&)> ask;            // a camera step that asks it
  };
  const Case cases[] = {
      {"local display \\(LocalDisplay\\)", [](GameContext& c) { c.Install(static_cast<LocalDisplay*>(nullptr)); },
       [](GCamera& camera) { camera.Update(); }},
      {"local control \\(LocalControl\\)", [](GameContext& c) { c.Install(static_cast<LocalControl*>(nullptr)); },
       [](GCamera& camera) { camera.Top()->HandleInput(0); }},
      {"towns \\(TownSystem\\)", [](GameContext& c) { c.Install(static_cast<TownSystem*>(nullptr)); },
       [](GCamera&) { TourNextTown(); }},
  };
  TW3DCamera::SetViewport(640, 480);
  for (const Case& c : cases) {
    testsupport::ScopedGameContext game;
    auto camera = std::make_unique<GCamera>(MapCoordsFromWorld(2560, 2560));
    SetTheCamera(camera.get());
    c.uninstall(game.context);
    EXPECT_DEATH(c.ask(*camera), std::string("the game asked the ") + c.name + ", which is not installed") << c.name;
    game.standIns.InstallAll(game.context);
    SetTheCamera(nullptr);
  }
}

}  // namespace
