// The first start: "veldmark" with no profile on the world our tools write,
// headless, driven through the window's event queue. The new-profile box is
// shown full-screen; a path-like name is refused with its message and the
// box goes on; "Tester" and Enter make the profile, its folder and the
// session, which then starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/playerprofile.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "platform/win/window.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

// The test runs the game's own main loop and steers it from a per-frame observer, a small stage
// machine that types into the window's event queue and notes what the new-profile box does. Each
// frame moves the fake clock on by 100, so the game's time follows the frame count. The observer
// only records; the checks come after WinMain returns, when the flags and strings it gathered are
// compared. A second test feeds names straight to the name check, with no game running.
uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr unsigned kEnter = 0x1C;

class FirstStartWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    // Ends a run that gets stuck: the close request lets WinMain return, and the stage reached
    // then tells where it stopped.
    if (++frames > 3000) TWWin::RequestClose();
    NewProfileBox* box = TheNewProfileBox();
    const bool shown = box != nullptr && box->IsCurrent();
    switch (stage) {
      case 0:
        if (shown && Waited(3)) {
          boxShown = true;
          cancelHidden = box->cancel->hidden;
          platform::WindowInjectText("..");
          Enter();
          Next();
        }
        break;
      case 1:
        if (Waited(4)) {
          // Read before Enter is sent, since that key closes the message this line looks for.
          refused = box != nullptr && box->box->messageOpen && box->refusal == kTextProfileNameRefused;
          noProfileYet = TWNetGetProfileCount() == 0;
          Enter();  // the message's OK
          Next();
        }
        break;
      case 2:
        if (Waited(4)) {
          // The shown test comes first because it also guards box against null.
          goesOn = shown && !box->box->messageOpen && box->box->focus == box->name;
          platform::WindowInjectText("Tester");
          Next();
        }
        break;
      case 3:
        if (Waited(8)) {
          typed = box != nullptr ? box->name->text : u"";
          Enter();
          Next();
        }
        break;
      case 4:
        // Waits for the box to go, not just for frames to pass; if it stays up, the run ends at
        // the frame limit with stage still 4.
        if (!shown && Waited(2)) {
          closed = true;
          profileMade = ProfileExists(u"Tester");
          current = GetCurrentProfileName();
          folder = TWNetGetProfileRoot() + "/" + ProfileNameToKey(u"Tester");
          Next();
        }
        break;
      case 5:
        if (game.State().data.gameTurn >= 5) {
          sessionRan = true;
          TWWin::RequestClose();
          // Moves on to stage 6, the value the test demands as proof that the whole script ran.
          Next();
        }
        break;
      default: break;
    }
  }
  void Enter() {
    platform::WindowInjectKey(kEnter, true, false);
    platform::WindowInjectKey(kEnter, false, false);
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  // Counts frames since the current stage began: a stage entered in frame 10 sees Waited(4) turn
  // true in frame 14, which gives injected input time to be handled.
  bool Waited(int n) const { return frames - stageFrame >= n; }

  int frames = 0, stage = 0, stageFrame = 0;
  bool boxShown = false, cancelHidden = false, refused = false, noProfileYet = false, goesOn = false;
  bool closed = false, profileMade = false, sessionRan = false;
  std::u16string typed, current;
  std::string folder;
};

TEST(NewProfileFrame, AFirstStartMakesAProfileAndItsFolder) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-newprofile-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_EQ(TWNetGetProfileCount(), 0u);

  FirstStartWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark", 1, &GameMain);
  // The observer lives on this stack frame, so both hooks are cleared before the test can return.
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  // Fatal, because the flags of stages that were not reached would only add misleading failures.
  ASSERT_GE(watch.stage, 6) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.boxShown);
  EXPECT_TRUE(watch.cancelHidden) << "no cancel while no profile exists";
  EXPECT_TRUE(watch.refused) << "\"..\" is a path, not a name";
  EXPECT_TRUE(watch.noProfileYet);
  EXPECT_TRUE(watch.goesOn);
  EXPECT_EQ(watch.typed, u"Tester");
  EXPECT_TRUE(watch.closed);
  EXPECT_TRUE(watch.profileMade);
  EXPECT_EQ(watch.current, u"Tester");
  EXPECT_TRUE(std::filesystem::is_directory(watch.folder)) << watch.folder;
  EXPECT_TRUE(watch.sessionRan);
}

TEST(NewProfileNames, EmptyLongAndPathLikeNamesAreRefused) {
  struct Case {
    std::u16string name;
    bool refused;
  };
  // The length limit is tested on both sides, 65 characters refused and 64 taken; "a.b" shows that
  // a dot inside a name is allowed.
  for (const Case& c : {Case{u"", true}, Case{u"..", true}, Case{u".", true}, Case{u"a/b", true},
                        Case{u"a\\b", true}, Case{u"c:x", true}, Case{std::u16string(65, u'x'), true},
                        Case{std::u16string(64, u'x'), false}, Case{u"Tester", false}, Case{u"a.b", false}})
    EXPECT_EQ(ProfileNameRefusal(c.name) != 0, c.refused) << std::string(c.name.begin(), c.name.end());
}

}  // namespace
