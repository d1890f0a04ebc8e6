// A game started from the lobby box's server mode in the drawn game, driven
// through the window's event queue against our online service on loopback
// as the lobby server: "veldmark -MULTIPLAYER" with the network settings'
// OlderLobbyBoxes 2 takes the internet, after the login, to the lobby box
// over the service's named channels. The host types a channel's name and
// makes it; a second machine (a gamepeer on another loopback address,
// logged in as another account) finds it in the channel list, joins it and
// tells its maps; the host presses start, its session address and start
// record reach the joiner through the channel, the joiner's session joins
// the host's, and both play the same networked game of two for some
// hundreds of turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/boot/lobbybox.h"
#include "game/boot/lobbyscreens.h"
#include "game/frontend/setupbox.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/lobby_box_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTurns = testsupport::kStartTurns;

class StartWatch : public testsupport::LobbyStartStages {
 public:
  void OnFrame(GGame& game) override {
    LobbyFrontEnd* f = nullptr;
    if (OpenFrame(30000, f)) return;
    if (f == nullptr && stage < 6) return;
    switch (stage) {
      case 1:  // the internet chosen, then logged in as ann
      case 2:
      case 3:
        InternetLogin(f, "ann");
        break;
      case 4:  // the channels: a channel's name typed, the channel made
        if (f->login.IsCurrent() && f->login.box->messageOpen)
          f->login.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kLoginTagMapList);
        if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && f->lobbyBox->mode == kLobbyBoxServer &&
            f->lobbyBox->channel == nullptr && Settled()) {
          serverMode = true;
          if (f->lobbyBox->gameName->text.empty()) f->lobbyBox->gameName->text = u"Fen";
          if (!f->lobbyBox->join->hidden) clicker.ClickControl(f->lobbyBox->join);
        } else if (f->login.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 5:  // the joiner in the channel, its maps told: start
        if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && f->lobbyBox->host &&
            f->lobbyBox->memberRows.size() == 2 && !f->lobbyBox->memberRows[1].maps.empty() &&
            !f->lobbyBox->start->hidden && Settled()) {
          members = f->lobbyBox->members->Count();
          clicker.ClickControl(f->lobbyBox->start);
        }
        break;
      case 6:  // the networked game plays
        PlayNetworked(game, f, kTurns);
        break;
      default: break;
    }
  }
  bool serverMode = false;
  int32_t members = 0;
};

TEST_F(LobbyBoxFrame, AChannelOfTheLobbyServerStartsAGameBothMachinesPlayAlike) {
  const fs::path here = Here();
  MakeJoiner();

  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 2), TW_OK);
  const std::string url = StartService({"ann", "bob"});
  ASSERT_FALSE(url.empty()) << "the service did not start";
  uint32_t annId = 0;
  ASSERT_NO_FATAL_FAILURE(AccountId(url, "ann", &annId));

  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(
      GAMEPEER_PATH,
      JoinerArgs({"--lobby-server", url, "--account", "bob", "--password-file", (here / "bob-password").string()}, kTurns)));
  StartWatch watch;
  const int code = RunHost(watch, joiner);
  ASSERT_NO_FATAL_FAILURE(ExpectKeptLogin(annId, "on the lobby server"));

  ASSERT_GE(watch.stage, 6) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.serverMode);
  EXPECT_EQ(watch.members, 2);
  ASSERT_GE(watch.stage, 7) << "the networked game did not play";
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.turns, kTurns);
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << "the joiner's session opened from the start record";
  testsupport::ExpectPlayedAlike(watch.sync, here / "joiner-out", kTurns, code);
}

}  // namespace
