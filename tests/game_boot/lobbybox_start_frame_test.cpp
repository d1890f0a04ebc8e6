// A game started from the lobby box in the drawn game, driven through the
// window's event queue: "veldmark -MULTIPLAYER" with the network settings'
// OlderLobbyBoxes set takes the local network to the lobby box over its own
// lobby. A second machine (a gamepeer on another loopback address) joins
// that lobby's channel and tells its maps; the host presses start, the start
// record reaches the joiner, whose session joins the host's, and both play
// the same networked game of two for some hundreds of turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/boot/lobbyscreens.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/lobby_box_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTurns = testsupport::kStartTurns;

// The host's side of a started game: the joiner in the box's channel, the
// start pressed, the networked game played.
class StartWatch : public testsupport::LobbyStartStages {
 public:
  void OnFrame(GGame& game) override {
    LobbyFrontEnd* f = nullptr;
    if (OpenFrame(20000, f)) return;
    switch (stage) {
      case 1:
        if (f != nullptr && f->findGame.IsCurrent() && Settled())
          clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        else if (f != nullptr && f->chooseConnection.IsCurrent() && Stuck())
          Back();
        break;
      case 2:  // the joiner in the own lobby's channel, its maps told: start
        if (f != nullptr && f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && f->lobbyBox->host &&
            f->lobbyBox->memberRows.size() == 2 && !f->lobbyBox->memberRows[1].maps.empty() &&
            !f->lobbyBox->start->hidden && Settled()) {
          members = static_cast<int>(f->lobbyBox->members->Count());
          mapsTold = !f->lobbyBox->memberRows[1].maps.empty();
          clicker.ClickControl(f->lobbyBox->start);
        } else if (f != nullptr && f->findGame.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 3:  // the networked game plays
        if (!PlayNetworked(game, f, kTurns) && f != nullptr && f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() &&
            Stuck())
          Back();
        break;
      default: break;
    }
  }
  int members = 0;
  bool mapsTold = false;
};

TEST_F(LobbyBoxFrame, ASecondMachineJoinsTheLobbyBoxAndTheHostsStartReachesBoth) {
  const fs::path here = Here();
  MakeJoiner();
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.2"), TW_OK);

  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(GAMEPEER_PATH, JoinerArgs({"--older-lobby", "127.0.0.1"}, kTurns)));
  StartWatch watch;
  const int code = RunHost(watch, joiner);

  ASSERT_GE(watch.stage, 3) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_EQ(watch.members, 2);
  EXPECT_TRUE(watch.mapsTold) << "the joiner's maps reached the host";
  ASSERT_GE(watch.stage, 4) << "stopped at stage " << watch.stage;
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.turns, kTurns);
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << "the joiner's session opened from the start record";
  EXPECT_EQ(TheSessionOnlineService().service, nullptr) << "a local-network game keeps no online login";
  testsupport::ExpectPlayedAlike(watch.sync, here / "joiner-out", kTurns, code);
}

}  // namespace
