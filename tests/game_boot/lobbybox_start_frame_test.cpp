// A game started from the lobby box in the drawn game, driven through the
// window's event queue: "veldmark -MULTIPLAYER" with the network settings'
// OlderLobbyBoxes set takes the local network to the lobby box over its own
// lobby. A second machine (a gamepeer on another loopback address) joins
// that lobby's channel and tells its maps; the host presses start, the start
// record reaches the joiner, whose session joins the host's, and both play
// the same networked game of two for some hundreds of turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/netbase.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/lobby_box_frame.h"
#include "tests/game_boot/peer_sync_compare.h"

namespace fs = std::filesystem;

namespace {

// The turns the joiner plays; the host plays a few more, so the joiner ends
// its game before the host closes.
constexpr int32_t kTurns = 300;

// The host's side of a started game: the joiner in the box's channel, the
// start pressed, the networked game played.
class StartWatch : public testsupport::LobbyStages {
 public:
  void OnFrame(GGame& game) override {
    if (++frames > 20000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    if (Opening(f)) return;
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
        if (f == nullptr && game.State().IsMultiplayer()) sync.Sample(game.State());
        if (f == nullptr && game.State().IsMultiplayer() && game.State().data.gameTurn >= kTurns + 5) {
          if (TWSession* s = TheNetBase()->GetSession()) sessionPlayers = s->GetPlayerCount();
          turns = game.State().data.gameTurn;
          TWWin::RequestClose();
          Next();
        } else if (f != nullptr && f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      default: break;
    }
  }
  testsupport::PeerSyncCompare sync;
  int members = 0;
  bool mapsTold = false;
  int32_t sessionPlayers = 0, turns = 0;
};

TEST_F(LobbyBoxFrame, ASecondMachineJoinsTheLobbyBoxAndTheHostsStartReachesBoth) {
  const fs::path here = Here();
  MakeJoiner();
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.2"), TW_OK);

  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(GAMEPEER_PATH, {"--older-lobby", "127.0.0.1", "--number", "1", "--players", "2", "--world",
                                           (here / "joiner-world").string(), "--out", (here / "joiner-out").string(), "--bind",
                                           "127.0.0.2", "--offset", std::to_string(offset), "--maps",
                                           (here / "joiner-maps").string(), "--turns", std::to_string(kTurns)}));
  StartWatch watch;
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);
  int code = -1;
  joiner.Wait(120000, &code);

  ASSERT_GE(watch.stage, 3) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_EQ(watch.members, 2);
  EXPECT_TRUE(watch.mapsTold) << "the joiner's maps reached the host";
  ASSERT_GE(watch.stage, 4) << "stopped at stage " << watch.stage;
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.turns, kTurns);
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << "the joiner's session opened from the start record";
  EXPECT_EQ(TheSessionOnlineService().service, nullptr) << "a local-network game keeps no online login";
  // Both machines played the same game: the joiner's sync record of every
  // turn the host saw end in a frame is the host's.
  const testsupport::PeerSyncCompare::Result same = watch.sync.Compare(here / "joiner-out" / "sync.txt");
  EXPECT_EQ(same.lastJoinerTurn, kTurns);
  EXPECT_GE(same.compared, kTurns / 3) << "turns seen on both machines";
  EXPECT_EQ(same.firstDiffering, -1) << "the games part at turn " << same.firstDiffering << "\n host   " << same.hostLine
                                     << "\n joiner " << same.joinerLine;
  EXPECT_FALSE(watch.sync.HostOutOfSync());
  std::ifstream joinerEvents(here / "joiner-out" / "events.txt");
  const std::string seen((std::istreambuf_iterator<char>(joinerEvents)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen.find("oos"), std::string::npos) << seen;
  EXPECT_EQ(code, 0) << seen;
}

}  // namespace
