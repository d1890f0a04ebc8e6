// The player's mail is not looked at while a networked game runs: the drawn
// game hosts a local-network game of two, a second game process joins it,
// and a mail that arrives during the game shows nothing however often a
// check is asked for; it shows in the single-player game that follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/mail_fixture.h"
#include "tests/support/frame_test_observer.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;
using testsupport::MailFrameTest;
using testsupport::NoticeLog;

namespace {

class NetworkedWatch : public testsupport::FrameTestObserver {
 public:
  explicit NetworkedWatch(const fs::path& maildir) : maildir_(maildir) {}
  void OnFrame(GGame& game) override {
    if (++frames > 40000) TWWin::RequestClose();
    log.Take(game.gathering);
    const int32_t turn = game.State().data.gameTurn;
    if (stage == 0 && game.State().IsMultiplayer()) {
      started = started || game.gathering.mailDriver == &game.mailDriver;
      // However often a check is asked for, none runs during the game.
      game.mailDriver.checkNow = 1;
      if (turn >= 10 && !mailWritten) {
        mailWritten = true;
        testsupport::TempDir::Write((maildir_ / "new" / "1700000400.D.host").string(),
                                    "From: Dee <dee@example.org>\nSubject: While you played\n\nbody\n");
      }
      multiplayerTurns = turn;
      checksDuring = game.mailDriver.ChecksMade();
      noticesDuring = log.notices.size();
      if (turn >= kNetworkedTurns) {
        // The networked game ends; the player goes on with a new game of
        // his own (a scripted one: no skip box over it).
        TheStartOptions().newGame = true;
        game.loopState = kLoopNewGame;
        stage = 1;
      }
    } else if (stage == 1 && !game.State().IsMultiplayer()) {
      if (!log.notices.empty()) {
        stage = 2;
        TWWin::RequestClose();
      }
    }
  }
  static constexpr int32_t kNetworkedTurns = 120;
  fs::path maildir_;
  NoticeLog log;
  int frames = 0, stage = 0;
  int32_t multiplayerTurns = 0;
  uint32_t checksDuring = 0;
  size_t noticesDuring = 0;
  bool started = false, mailWritten = false;
};

TEST_F(MailFrameTest, NoMailIsLookedAtWhileANetworkedGameRunsItShowsOnceTheGameEnds) {
  // The drawn game hosts a local-network game of two from its network
  // settings; the second machine is a game process that joins it.
  std::random_device random;
  const uint32_t offset = 3000 + random() % 40000;
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "HostPlayers", 2), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "IdlePeriod", 25), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "ConnectTimeout", 120000), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "StartTimeout", 240000), TW_OK);
  const fs::path joiner = work_->Path() / "joiner";
  fs::create_directories(joiner / "out");
  fs::copy(world_, joiner / "world", fs::copy_options::recursive);
  TWPeerProcess peer;
  ASSERT_TRUE(peer.Start(NETPLAYER_PATH, {"--out", (joiner / "out").string(), "--turns", "100000", "--world",
                                          (joiner / "world").string(), "--registry", (joiner / "registry").string(),
                                          "--join", "127.0.0.1", "--bind", "127.0.0.2", "--offset",
                                          std::to_string(offset), "--idle", "25", "--", "-MULTIPLAYER"}));
  NetworkedWatch watch(maildir_);
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER -FORCEINETCONN", 1, &GameMain);
  SetGameObserver(nullptr);
  peer.Kill();

  EXPECT_TRUE(watch.started) << "the mail driver did not start";
  ASSERT_TRUE(watch.mailWritten) << "no networked game: " << watch.multiplayerTurns << " turns";
  EXPECT_GE(watch.multiplayerTurns, NetworkedWatch::kNetworkedTurns);
  EXPECT_EQ(watch.checksDuring, 0u) << "the mailbox was looked at during the networked game";
  EXPECT_EQ(watch.noticesDuring, 0u);
  ASSERT_EQ(watch.stage, 2) << "no notice in the game after the networked one (" << watch.frames << " frames)";
  ASSERT_EQ(watch.log.notices.size(), 1u);
  EXPECT_EQ(watch.log.notices[0].text, watch.log.Expected(u"Dee", u"While you played"));
  EXPECT_EQ(watch.log.notices[0].reply, u"Dee");
}

}  // namespace
