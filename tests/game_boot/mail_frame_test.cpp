// The player's mail in the drawn game, from a real mailbox through the
// built e-mail plug-in: the profile's mail settings name a Maildir; with a
// connection (-FORCEINETCONN) the game starts its mail driver and the
// gathering room's poll turns each new mail into a notice line made of the
// language texts, the sender and the subject, keeping the sender as the
// reply address and the subject, and the room's ticker shows it. Mail
// already read and a malformed mail never show, and a mail is shown once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/gatheringroom.h"
#include "game/frontend/setupcontrol.h"
#include "tests/game_boot/mail_fixture.h"
#include "tests/support/frame_test_observer.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;
using testsupport::MailFrameTest;
using testsupport::Notice;
using testsupport::NoticeLog;

namespace {

class SinglePlayerWatch : public testsupport::FrameTestObserver {
 public:
  explicit SinglePlayerWatch(const fs::path& maildir) : maildir_(maildir) {}
  void OnFrame(GGame& game) override {
    if (++frames > 6000) TWWin::RequestClose();
    log.Take(game.gathering);
    started = started || game.gathering.mailDriver == &game.mailDriver;
    if (GatheringRoom* room = TheGatheringRoom(); room != nullptr && !log.notices.empty() && room->ticker != nullptr &&
                                                  !room->ticker->hidden && room->ticker->text == log.notices[0].text)
      tickerShown = true;
    if (stage == 0 && log.notices.size() == 1 && tickerShown) {
      // A mail arriving during play, looked at when the player asks.
      testsupport::TempDir::Write((maildir_ / "new" / "1700000300.C.host").string(),
                                  "From: Cy <cy@example.org>\nSubject: Harvest\n\nbody\n");
      game.mailDriver.checkNow = 1;
      stage = 1;
      stageFrame = frames;
    } else if (stage == 1 && log.notices.size() >= 2 && frames - stageFrame > 60) {
      // A few more checks find nothing new.
      game.mailDriver.checkNow = 1;
      stage = 2;
      stageFrame = frames;
    } else if (stage == 2 && frames - stageFrame > 60) {
      checks = game.mailDriver.ChecksMade();
      stage = 3;
      TWWin::RequestClose();
    }
  }
  fs::path maildir_;
  NoticeLog log;
  int frames = 0, stage = 0, stageFrame = 0;
  uint32_t checks = 0;
  bool started = false, tickerShown = false;
};

TEST_F(MailFrameTest, NewMailInTheProfilesMailboxBecomesTheGatheringRoomsNotice) {
  Mail("new", "1700000100.A.host", "From: \"Ada Lovelace\" <ada@example.org>\nSubject: Tea at four\n\nbody\n");
  Mail("cur", "1600000000.R.host:2,S", "From: Rex <rex@example.org>\nSubject: read long ago\n\n");
  Mail("new", "1700000200.bad.host", "Subject: a mail with no sender\n\nbody\n");
  SinglePlayerWatch watch(maildir_);
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME -FORCEINETCONN", 1, &GameMain);
  SetGameObserver(nullptr);

  EXPECT_TRUE(watch.started) << "the mail driver did not start";
  ASSERT_GE(watch.log.notices.size(), 1u) << "no mail notice after " << watch.frames << " frames";
  const Notice& ada = watch.log.notices[0];
  EXPECT_EQ(ada.text, watch.log.Expected(u"Ada Lovelace", u"Tea at four"));
  EXPECT_EQ(ada.reply, u"Ada Lovelace");
  EXPECT_EQ(ada.subject, u"Tea at four");
  EXPECT_TRUE(watch.tickerShown) << "the room's ticker did not show the notice";
  ASSERT_EQ(watch.stage, 3) << "stopped at stage " << watch.stage;
  ASSERT_EQ(watch.log.notices.size(), 2u) << "each new mail once, the read and the malformed one never";
  EXPECT_EQ(watch.log.notices[1].text, watch.log.Expected(u"Cy", u"Harvest"));
  EXPECT_EQ(watch.log.notices[1].subject, u"Harvest");
  EXPECT_GE(watch.checks, 3u);
}

}  // namespace
