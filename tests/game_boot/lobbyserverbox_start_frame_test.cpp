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
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbybox.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/netbase.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/lobby/onlineservice.h"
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

class StartWatch : public testsupport::LobbyStages {
 public:
  void OnFrame(GGame& game) override {
    if (++frames > 30000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    if (Opening(f)) return;
    if (f == nullptr && stage < 6) return;
    switch (stage) {
      case 1:  // the internet chosen
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.internet);
        else if (f->chooseConnection.IsCurrent() && Stuck()) Back();
        break;
      case 2:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        break;
      case 3:  // the login
        if (f->login.IsCurrent() && Settled()) {
          f->login.name->text = u"ann";
          f->login.password->text = u"ann pass";
          clicker.ClickControl(f->login.box->FindControl(kLoginNext));
        }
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
        if (f == nullptr && game.State().IsMultiplayer()) sync.Sample(game.State());
        if (f == nullptr && game.State().IsMultiplayer() && game.State().data.gameTurn >= kTurns + 5) {
          if (TWSession* s = TheNetBase()->GetSession()) sessionPlayers = s->GetPlayerCount();
          turns = game.State().data.gameTurn;
          TWWin::RequestClose();
          Next();
        }
        break;
      default: break;
    }
  }
  testsupport::PeerSyncCompare sync;
  bool serverMode = false;
  int32_t members = 0;
  int32_t sessionPlayers = 0, turns = 0;
};

TEST_F(LobbyBoxFrame, AChannelOfTheLobbyServerStartsAGameBothMachinesPlayAlike) {
  const fs::path here = Here();
  MakeJoiner();

  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 2), TW_OK);
  const std::string url = StartService({"ann", "bob"});
  ASSERT_FALSE(url.empty()) << "the service did not start";
  uint32_t annId = 0;
  {
    lobby::OnlineService ann(url);
    ASSERT_EQ(ann.Login("ann", "ann pass"), lobby::kLoginOk);
    annId = ann.UserId();
    ASSERT_NE(annId, 0u);
    ann.Logout();
  }

  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(GAMEPEER_PATH,
                           {"--lobby-server", url, "--account", "bob", "--password-file", (here / "bob-password").string(),
                            "--number", "1", "--players", "2", "--world", (here / "joiner-world").string(), "--out",
                            (here / "joiner-out").string(), "--bind", "127.0.0.2", "--offset", std::to_string(offset),
                            "--maps", (here / "joiner-maps").string(), "--turns", std::to_string(kTurns)}));
  StartWatch watch;
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);
  int code = -1;
  joiner.Wait(120000, &code);
  // The game kept the host's login for the uploads at its end: the service
  // it holds is ann's, and takes the statistics report the host's machine
  // (the session's server) sends.
  SessionOnlineService& kept = TheSessionOnlineService();
  ASSERT_NE(kept.service, nullptr) << "the game started on the lobby server kept no login";
  EXPECT_EQ(kept.service->UserId(), annId);
  std::vector<lobby::OnlineStat> ranking;
  EXPECT_TRUE(kept.service->SendStats("DATA:FinalTotalBelief=321.50;", &ranking));

  ASSERT_GE(watch.stage, 6) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.serverMode);
  EXPECT_EQ(watch.members, 2);
  ASSERT_GE(watch.stage, 7) << "the networked game did not play";
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.turns, kTurns);
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << "the joiner's session opened from the start record";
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
