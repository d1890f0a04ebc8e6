// The land's set-up reached from the lobby of the drawn game, through the
// window's event queue: "veldmark -MULTIPLAYER" (with "ForceLan", whose
// address prompt is declined) makes a local game of its
// own; on the channel's maps page the host opens the set-up boxes, changes a
// switch of the generated landscape and confirms both boxes, and the
// game-wide set-up record holds it while the channel takes the boxes'
// refresh flags and stays shown. The online maps button refuses without an
// internet connection (its message in the channel) and, with one, browses
// the service's map list, which the dialog stops fetching when it closes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/onlinelandscapes.h"
#include "game/boot/setupboxes.h"
#include "game/boot/texttable.h"
#include "game/core/setup/gamesetupoptions.h"
#include "game/frontend/setupbox.h"
#include "platform/net/netsettings.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/stage_walker.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The map list's download as the dialog sees it: started, then quiet.
class QuietDownload : public LandscapeDownload {
 public:
  int32_t DownloadFile(const std::string&, int32_t, const std::string&, const std::string& remote,
                       const std::string& local, int32_t) override {
    remoteAsked = remote;
    path = local;
    active = true;
    return kDownloadRunning;
  }
  int32_t Refresh() override { return kDownloadQuiet; }
  float Percentage() override { return 0.0f; }
  float SecondFigure() override { return 0.0f; }
  void Stop() override {
    active = false;
    ++stops;
  }
  bool Active() override { return active; }
  const std::string& LocalPath() const override { return path; }
  std::string remoteAsked, path;
  bool active = false;
  int stops = 0;
};

class SetupWatch : public GameObserver, public testsupport::StageWalker {
 public:
  void OnFrame(GGame&) override {
    if (++frames > 8000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    if (f == nullptr) return;
    SetupMultiplayerMain* setup = TheSetupMultiplayerMain();
    SetupOnlineLandscapes* maps = TheOnlineLandscapes();
    if (setup == nullptr || maps == nullptr) return;
    SetupLandscapeBox* land = setup->landscape.get();
    ChannelBox& channel = f->channel;
    // A stage whose click missed (the box still moving) clicks again.
    switch (stage) {
      case -1:  // "ForceLan" asks for a host's address over the choice: declined
        if (f->addressPrompt.IsCurrent() && Settled()) {
          promptShown = true;
          clicker.ClickControl(f->addressPrompt.no);
        }
        break;
      case 0:
        if (f->addressPrompt.IsCurrent() && Stuck()) Back();
        else if (f->chooseConnection.IsCurrent() && Settled()) clicker.ClickControl(f->chooseConnection.nextButton);
        break;
      case 1:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        else if (f->chooseConnection.IsCurrent() && Stuck()) Back();
        break;
      case 2:
        if (f->selector.IsCurrent() && Settled()) clicker.ClickControl(f->selector.create);
        else if (f->findGame.IsCurrent() && Stuck()) Back();
        break;
      case 3:  // the channel, hosted here: its maps page
        if (channel.IsCurrent() && f->data.HostHere() && Settled()) clicker.ClickControl(channel.tabs[1]);
        else if (f->selector.IsCurrent() && Stuck()) Back();
        break;
      case 4:
        if (channel.page == 1 && Settled()) {
          setupShown = !channel.landSetup->hidden;
          if (!setupShown) break;
          onlineShown = !channel.onlineMaps->hidden;
          clicker.ClickControl(channel.landSetup);
        } else if (channel.page != 1 && Stuck()) {
          Back();
        }
        break;
      case 5:  // the multiplayer set-up: the generated landscape's box
        if (setup->IsCurrent() && Settled() && !setup->landscapeButton->hidden) clicker.ClickControl(setup->landscapeButton);
        else if (channel.IsCurrent() && Stuck()) Back();
        break;
      case 6:  // option A's switch, then OK
        if (land->IsCurrent() && Settled()) {
          optionBefore = land->local.switch1;
          clicker.ClickControl(land->checks[0]);
        } else if (setup->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 7:
        if (land->local.switch1 == optionBefore && Stuck()) {
          Back();
        } else if (land->local.switch1 != optionBefore && Settled()) {
          clicker.ClickControl(land->box->FindControl(kSetupBoxOk));
        }
        break;
      case 8:
        if (setup->IsCurrent() && Settled()) {
          recordBeforeOk = GetGameSetupOptions().switch1;
          clicker.ClickControl(setup->box->FindControl(kSetupBoxOk));
        } else if (land->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 9:  // back in the channel (on its first page), the record confirmed
        if (channel.IsCurrent() && Settled()) {
          recordAfterOk = GetGameSetupOptions().switch1;
          flagsTaken = !TheSetupLobbyRefresh().channel && !TheSetupLobbyRefresh().gameListing;
          clicker.ClickControl(channel.tabs[1]);
        } else if (setup->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 10:  // no internet first
        if (channel.page == 1 && !channel.onlineMaps->hidden && Settled()) {
          SetInternetCheck([] { return false; });
          clicker.ClickControl(channel.onlineMaps);
        } else if (channel.page != 1 && Stuck()) {
          Back();
        }
        break;
      case 11:
        if (channel.box->messageOpen && Settled()) {
          noInternetText = channel.box->messageText != nullptr && channel.box->messageText->text == GameText(kTextNoInternet);
          platform::WindowInjectKey(0x1C, true, false);
          platform::WindowInjectKey(0x1C, false, false);
          Next();
        } else if (!channel.box->messageOpen && Stuck()) {
          Back();
        }
        break;
      case 12:
        if (!channel.box->messageOpen && channel.IsCurrent() && Settled()) {
          SetInternetCheck([] { return true; });
          auto quiet = std::make_unique<QuietDownload>();
          download = quiet.get();
          maps->download = std::move(quiet);
          clicker.ClickControl(channel.onlineMaps);
        }
        break;
      case 13:  // browsing: the map list asked for; closed again
        if (maps->IsCurrent() && Settled()) {
          browsing = maps->mode == kLandscapesBrowsing && download->remoteAsked == "GlobalList.txt";
          clicker.ClickControl(maps->box->FindControl(kLandscapesClose));
        } else if (channel.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 14:
        if (channel.IsCurrent() && Settled()) {
          stoppedOnClose = download->stops > 0 && !download->active;
          TWWin::RequestClose();
          Next();
        } else if (maps->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      default: break;
    }
  }
  QuietDownload* download = nullptr;
  int optionBefore = -1, recordBeforeOk = -1, recordAfterOk = -1;
  bool promptShown = false, setupShown = false, onlineShown = false, flagsTaken = false, noInternetText = false, browsing = false,
       stoppedOnClose = false;
};

TEST(LobbySetupFrame, TheHostSetsUpTheLandFromTheChannelAndBrowsesTheOnlineMaps) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world;
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);

  testsupport::WorkingDir work("veldmark-lobby-setup");
  fs::copy(world, work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::random_device random;
  const uint32_t offset = 5000 + random() % 30000;
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "ForceLan", 1), TW_OK);

  SetupWatch watch;
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);
  SetInternetCheck(nullptr);

  EXPECT_TRUE(watch.promptShown) << "the address prompt over the connection choice";
  ASSERT_GE(watch.stage, 5) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.setupShown) << "the host's set-up button on the maps page";
  EXPECT_TRUE(watch.onlineShown);
  ASSERT_GE(watch.stage, 11) << "stopped at stage " << watch.stage;
  // The switch reached the record only with the multiplayer box's OK.
  EXPECT_EQ(watch.recordBeforeOk, watch.optionBefore);
  EXPECT_EQ(watch.recordAfterOk, watch.optionBefore == 0 ? 1 : 0);
  EXPECT_TRUE(watch.flagsTaken) << "the channel takes the boxes' refresh flags";
  EXPECT_TRUE(watch.noInternetText);
  ASSERT_GE(watch.stage, 15) << "stopped at stage " << watch.stage;
  EXPECT_TRUE(watch.browsing);
  EXPECT_TRUE(watch.stoppedOnClose);
}

}  // namespace
