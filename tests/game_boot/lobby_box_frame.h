// What the older lobby boxes' drawn-game tests share: the fixture that puts
// the built world in a working folder, sets the network settings (loopback,
// a random port offset, the older boxes, "ForceLan"), can make a joiner's
// world and maps and start our online service on loopback with accounts
// (each one's password its name and " pass"), run the drawn host beside a
// gamepeer joiner and check the kept login; the stage walker's opening
// their observers share; and the started game's stage and its checks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/netbase.h"
#include "game/lobby/onlineservice.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/peer_sync_compare.h"
#include "tests/game_boot/stage_walker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

class LobbyStages : public FrameTestObserver, public StageWalker {
 public:
  // A frame's start: the window closed after `frameLimit` frames, `f` the
  // front end (null in the game), then the opening below.
  bool OpenFrame(int frameLimit, LobbyFrontEnd*& f) {
    if (++frames > frameLimit) TWWin::RequestClose();
    f = TheLobbyFrontEnd();
    return Opening(f);
  }
  // The frame's opening: a click under way is finished (the stage goes on
  // once it lands), then stages -1 and 0: "ForceLan"'s address prompt is
  // declined and the connection choice passed. True when the frame is done.
  bool Opening(LobbyFrontEnd* f) {
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return true;
    }
    if (f == nullptr) return false;
    if (stage == -1) {
      if (f->addressPrompt.IsCurrent() && Settled()) clicker.ClickControl(f->addressPrompt.no);
      return true;
    }
    if (stage == 0) {
      if (f->addressPrompt.IsCurrent() && Stuck()) Back();
      else if (f->chooseConnection.IsCurrent() && Settled()) clicker.ClickControl(f->chooseConnection.nextButton);
      return true;
    }
    return false;
  }
};

// The turns a started game's joiner plays; the host plays a few more, so the
// joiner ends its game before the host closes.
constexpr int32_t kStartTurns = 300;

// The host's side of a started game of two: the host's sync record of every
// turn of the networked game is kept (also of the turns a loaded machine
// runs together in one frame), and the stage that plays it closes the
// window a few turns after the joiner's last.
class LobbyStartStages : public LobbyStages {
 public:
  void OnTurn(GGame& game, const TurnCommands&) override {
    if (TheLobbyFrontEnd() == nullptr && game.State().IsMultiplayer()) sync.Sample(game.State());
  }
  // The networked game's stage: true once the game has ended here.
  bool PlayNetworked(GGame& game, LobbyFrontEnd* f, int32_t lastTurn) {
    if (f == nullptr && game.State().IsMultiplayer() && game.State().data.gameTurn >= lastTurn + 5) {
      if (TWSession* s = TheNetBase()->GetSession()) sessionPlayers = s->GetPlayerCount();
      turns = game.State().data.gameTurn;
      TWWin::RequestClose();
      Next();
      return true;
    }
    return false;
  }

  // Stages 1 to 3 of a game over the internet: the internet chosen, its next
  // pressed and the login of `name` (its password its name and " pass").
  void InternetLogin(LobbyFrontEnd* f, const std::string& name) {
    switch (stage) {
      case 1:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.internet);
        else if (f->chooseConnection.IsCurrent() && Stuck()) Back();
        break;
      case 2:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        break;
      case 3:
        if (f->login.IsCurrent() && Settled()) {
          f->login.name->text = std::u16string(name.begin(), name.end());
          f->login.password->text = std::u16string(name.begin(), name.end()) + u" pass";
          clicker.ClickControl(f->login.box->FindControl(kLoginNext));
        }
        break;
      default: break;
    }
  }

  PeerSyncCompare sync;
  int32_t sessionPlayers = 0, turns = 0;
};

// Both machines played the same game of `turns` turns: the joiner's sync
// record of every turn it played is the host's of that turn, neither side
// went out of sync and the joiner ended well (its exit code).
inline void ExpectPlayedAlike(const PeerSyncCompare& sync, const std::filesystem::path& joinerOut, int32_t turns,
                              int code) {
  const PeerSyncCompare::Result same = sync.Compare(joinerOut / "sync.txt");
  EXPECT_EQ(same.lastJoinerTurn, turns);
  EXPECT_GE(same.joinerTurns, turns - 2);
  EXPECT_EQ(same.compared, same.joinerTurns) << "a turn the joiner played that the host did not record";
  EXPECT_EQ(same.firstDiffering, -1) << "the games part at turn " << same.firstDiffering << "\n host   " << same.hostLine
                                     << "\n joiner " << same.joinerLine;
  EXPECT_FALSE(sync.HostOutOfSync());
  std::ifstream joinerEvents(joinerOut / "events.txt");
  const std::string seen((std::istreambuf_iterator<char>(joinerEvents)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen.find("oos"), std::string::npos) << seen;
  EXPECT_EQ(code, 0) << seen;
}

}  // namespace testsupport

class LobbyBoxFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* built = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(built, nullptr);
    world_ = std::filesystem::path(built) / "world";
    ASSERT_TRUE(std::filesystem::exists(world_ / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world_;
    // The GL driver's own allocations are not the game's.
    const std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    work_ = std::make_unique<testsupport::WorkingDir>("veldmark-lobbybox");
    std::filesystem::copy(world_, Here(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::random_device random;
    offset = 5000 + random() % 30000;
    ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "ConnectTimeout", 60000), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "StartTimeout", 120000), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 1), TW_OK);
    ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "ForceLan", 1), TW_OK);
  }
  void TearDown() override {
    RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 0);
    if (service_) service_->Kill();
  }

  const std::filesystem::path& Here() const { return work_->Path(); }
  // The gamepeer joiner's arguments after its way in (`how`): machine 1 of
  // two on 127.0.0.2 with the joiner's world, maps and output folder.
  std::vector<std::string> JoinerArgs(std::vector<std::string> how, int32_t turns) const {
    const std::vector<std::string> rest = {"--number", "1", "--players", "2", "--world", (Here() / "joiner-world").string(),
                                           "--out", (Here() / "joiner-out").string(), "--bind", "127.0.0.2", "--offset",
                                           std::to_string(offset), "--maps", (Here() / "joiner-maps").string(),
                                           "--turns", std::to_string(turns)};
    how.insert(how.end(), rest.begin(), rest.end());
    return how;
  }
  // The drawn host's game, "veldmark -MULTIPLAYER" watched by `watch`, then
  // the joiner's end waited for; the joiner's exit code (-1 when it did not end).
  int RunHost(GameObserver& watch, TWPeerProcess& joiner) {
    SetGameObserver(&watch);
    WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
    SetGameObserver(nullptr);
    int code = -1;
    joiner.Wait(120000, &code);
    return code;
  }
  // A second machine's world and its maps folder (one two-player map
  // listed), with the folder its gamepeer writes to.
  void MakeJoiner() {
    std::filesystem::copy(world_, Here() / "joiner-world", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(Here() / "joiner-maps");
    std::ofstream(Here() / "joiner-maps" / "localmaps.txt") << "1:Two isles:mpm_two:2:\n";
    std::filesystem::create_directories(Here() / "joiner-out");
  }

#ifdef LOBBYSERVER_PATH
  // Our online service on loopback with the accounts registered, named in
  // the network settings; its address (empty when it did not start).
  std::string StartService(const std::vector<std::string>& accounts) {
    std::random_device random;
    std::string url;
    for (int attempt = 0; attempt < 5 && url.empty(); ++attempt) {
      const uint16_t port = static_cast<uint16_t>(20000 + random() % 30000);
      const std::filesystem::path ready = Here() / "ready";
      std::filesystem::remove(ready);
      service_ = std::make_unique<TWPeerProcess>();
      if (!service_->Start(LOBBYSERVER_PATH, {"--db", (Here() / "store.db").string(), "--bind", "127.0.0.1", "--port",
                                              std::to_string(port), "--ready", ready.string()}))
        return {};
      for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) {
        int code = 0;
        if (service_->Wait(10, &code)) break;
      }
      if (std::filesystem::exists(ready)) url = "http://127.0.0.1:" + std::to_string(port);
    }
    if (url.empty()) return {};
    for (const std::string& name : accounts) {
      lobby::OnlineService s(url);
      if (s.Register(name, name + " pass") != lobby::kLoginOk) return {};
      std::ofstream(Here() / (name + "-password")) << name << " pass\n";
    }
    if (RegistrySetString(kNetSettingsKey, "OnlineService", url.c_str()) != TW_OK) return {};
    return url;
  }
  // The service's id of an account, found by logging in and out.
  void AccountId(const std::string& url, const std::string& name, uint32_t* id) {
    lobby::OnlineService s(url);
    ASSERT_EQ(s.Login(name, name + " pass"), lobby::kLoginOk);
    *id = s.UserId();
    ASSERT_NE(*id, 0u);
    s.Logout();
  }
  // The game kept the host's login for the uploads at its end: the service
  // it holds is the host's account, and takes the statistics report the
  // host's machine (the session's server) sends.
  void ExpectKeptLogin(uint32_t hostId, const char* where) {
    SessionOnlineService& kept = TheSessionOnlineService();
    ASSERT_NE(kept.service, nullptr) << "the game started " << where << " kept no login";
    EXPECT_EQ(kept.service->UserId(), hostId);
    std::vector<lobby::OnlineStat> ranking;
    EXPECT_TRUE(kept.service->SendStats("DATA:FinalTotalBelief=321.50;", &ranking));
  }
#endif

  uint32_t offset = 0;

 private:
  std::unique_ptr<TWPeerProcess> service_;
  std::filesystem::path world_;
  std::unique_ptr<testsupport::WorkingDir> work_;
};
