// The lobby box in the drawn game, driven through the window's event queue:
// "veldmark -MULTIPLAYER" with the network settings' OlderLobbyBoxes set
// (and "ForceLan", whose address prompt is declined) takes the local
// network from the connection choice and the find-game choice to the lobby
// box over its own lobby; the pointer over the chat entry names it on the
// help line, and back returns to the find-game choice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class BoxWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame&) override {
    if (++frames > 6000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    if (f == nullptr) return;
    // A stage whose click missed (the box still moving) clicks again.
    switch (stage) {
      case -1:  // "ForceLan" asks for a host's address over the choice: declined
        if (f->addressPrompt.IsCurrent() && Settled()) clicker.ClickControl(f->addressPrompt.no);
        break;
      case 0:
        if (f->addressPrompt.IsCurrent() && Stuck()) Back();
        else if (f->chooseConnection.IsCurrent() && Settled()) clicker.ClickControl(f->chooseConnection.nextButton);
        break;
      case 1:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        else if (f->chooseConnection.IsCurrent() && Stuck()) Back();
        break;
      case 2:  // the lobby box in place of the list of games, its own lobby joined
        if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && Settled() && !f->lobbyBox->title->text.empty()) {
          boxShown = true;
          selectorShown = f->selector.IsCurrent();
          title = f->lobbyBox->title->text;
          clicker.ClickControl(f->lobbyBox->chatEntry);
        } else if (f->findGame.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 3:  // the pointer rests on the chat entry: the help line names it
        if (Settled()) {
          help = f->lobbyBox->help->text;
          clicker.ClickControl(f->lobbyBox->back);
        }
        break;
      case 4:
        if (f->findGame.IsCurrent() && Settled()) {
          backToFindGame = true;
          TWWin::RequestClose();
          Next();
        } else if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      default: break;
    }
  }
  void Next() {
    ++stage;
    Restart();
  }
  void Back() {
    --stage;
    Restart();
  }
  void Restart() {
    stageFrame = frames;
    stageTime = std::chrono::steady_clock::now();
  }
  bool Stuck() const {
    return frames - stageFrame >= 90 && std::chrono::steady_clock::now() - stageTime >= std::chrono::seconds(6);
  }
  bool Settled() const {
    return frames - stageFrame >= 15 && std::chrono::steady_clock::now() - stageTime >= std::chrono::milliseconds(1200);
  }
  std::chrono::steady_clock::time_point stageTime = std::chrono::steady_clock::now();
  Clicker clicker;
  int frames = 0, stage = -1, stageFrame = 0;
  bool boxShown = false, selectorShown = true, backToFindGame = false;
  std::u16string title, help;
};

TEST(LobbyBoxFrame, TheLocalNetworkOpensTheLobbyBoxWhenTheSettingsAskForTheOlderBoxes) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world;
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);

  testsupport::WorkingDir work("veldmark-lobbybox-frame");
  fs::copy(world, work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::random_device random;
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", 5000 + random() % 30000), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 1), TW_OK);
  ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "ForceLan", 1), TW_OK);

  BoxWatch watch;
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 3) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.boxShown);
  EXPECT_FALSE(watch.selectorShown) << "the lobby box stands in place of the list of games";
  EXPECT_NE(watch.title.find(GameText(3515)), std::u16string::npos) << "its own lobby's channel, connected";
  ASSERT_GE(watch.stage, 4) << "stopped at stage " << watch.stage;
  EXPECT_EQ(watch.help, GameText(3551));
  EXPECT_TRUE(watch.backToFindGame);
}

}  // namespace
