// The game boots end to end: "veldmark -NEWGAME /VERSION" on the default
// world, headless, through GameMain, the logo video (written for the test),
// the one-time start-up, the front-end loop and session set-up into the
// frame loop. The harness drives the game clock with a fake tick count
// (20 ms a frame), presses keys through the window layer's key hook and
// turns the mouse wheel through the window layer, so every count below is
// exact up to one turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/introvideos.h"
#include "game/boot/loadingscreen.h"
#include "game/core/command/inputhooks.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/state/savegame.h"
#include "game/particles/display/hooks.h"
#include "game/particles/hooks.h"
#include "game/world/landload.h"
#include "game/world/things/livingreaction.h"
#include "platform/win/scancodes.h"
#include "platform/win/window.h"
#include "tests/platform_video/video_writer.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/landscape/landscape.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

int g_morphSteps = 0;
void CountMorphStep(void*) { ++g_morphSteps; }

constexpr uint32_t kFrameMs = 20;
constexpr int kTenSeconds = 10000 / kFrameMs;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void PressKey(int code, uint8_t modifiers) {
  TWKeyboard& keyboard = TWWin::Keyboard();
  ASSERT_NE(keyboard.Handler, nullptr);
  keyboard.Handler(256, code, modifiers, 0, keyboard.HandlerData);
}

// Plays a fixed script of phases, one step per frame, and records what the
// game did in each.
class Harness : public GameObserver {
 public:
  void OnStage(const char* name) override { stages.emplace_back(name); }
  void OnVideoFrame(const char* file, int videoFrame) override {
    if (std::string(file) == kTipsVideoFile) ++tipsFadeFrames;
    if (std::string(file) == kLogoVideoFile) {
      ++logoFrames;
      lastLogoStill = videoFrame;
    }
    g_now += kFrameMs;
  }
  void OnVideo(const char* file, int framesShown) override {
    videos.emplace_back(std::string(file) + " " + std::to_string(framesShown));
  }
  // The logo screen opens the first session; a key pressed on its third
  // frame ends it after that frame.
  void OnLogoScreenFrame(float t) override {
    if (t < 0.0f) return;
    if (++logoScreenFrames == 3) {
      platform::WindowInjectKey(platform::kScanSpace, true, false);
      platform::WindowInjectKey(platform::kScanSpace, false, false);
    }
    if (frame > 0) ++logoScreenAfterLoop;
  }

  void OnFrame(GGame& game) override {
    if (CurrentFloatControl() != kGameFloatControl) ++wrongFloatModeFrames;
    const int f = frame++;
    const int32_t turn = game.State().data.gameTurn;
    const int32_t real = game.State().data.turnSteps;
    uint32_t step = kFrameMs;
    // The particle cycle clock as the frame found it, in seconds (it advanced
    // by the game time of every frame drawn before).
    const float cycleClock = (static_cast<float>(PSysCycleClock::Cycles()) + PSysCycleClock::Fraction()) * 3.33f;
    if (f == 0) {
      cycleMark = cycleClock;
      mark = turn;
      landNumber = game.State().landNumber;
      landscapeFile = game.State().landscapeFile;
      landLoaded = TW3DLandscape::IsLoaded() == 1;
      GetLandCentre(&landCentre);
      mouseHookInstalled = TWWin::MouseHook() == &GameMouseHook;
      TheInputHookState().morphWheelStep = &CountMorphStep;
      platform::WindowInjectWheel(1);  // delivered by this frame's message pump
    }
    if (f == 5) morphSteps = g_morphSteps;
    if (f == kTenSeconds) {  // 10 s at normal speed, then Alt+2
      normalTurns = turn - mark;
      normalCycleSeconds = cycleClock - cycleMark;
      mark = turn;
      PressKey(3, 0x40);
    }
    if (f == 2 * kTenSeconds) {  // 10 s at double speed, then Alt+1 and pause
      doubleTurns = turn - mark;
      doubleSpeed = game.gameSpeed;
      PressKey(2, 0x40);
      PressKey(25, 0);
      mark = turn;
      realMark = real;
    }
    if (f == 2 * kTenSeconds + 1) {
      pausedFlag = game.State().IsPaused();
      cycleMark = cycleClock;
    }
    if (f == 2 * kTenSeconds + 250) {  // 5 s paused, then unpause
      pausedTurns = turn - mark;
      pausedRealTurns = real - realMark;
      pausedCycleSeconds = cycleClock - cycleMark;
      PressKey(25, 0);
    }
    if (f == 2 * kTenSeconds + 300) {  // a stall of 3 s (30 turns behind)
      mark = turn;
      step = 3000;
    }
    if (f == 2 * kTenSeconds + 301) stallFrameTurns = turn - mark;
    if (f == 2 * kTenSeconds + 350) stallTurns = turn - mark;
    if (f == 2 * kTenSeconds + 400) {  // 1.5 s behind: within the backlog
      mark = turn;
      step = 1500;
    }
    if (f > 2 * kTenSeconds + 400 && f <= 2 * kTenSeconds + 440) step = 1;
    if (f == 2 * kTenSeconds + 441) backlogTurns = turn - mark;
    if (f == 2 * kTenSeconds + 450) {
      framesAtClose = f;
      TWWin::RequestClose();
    }
    g_now += step;
  }

  std::vector<std::string> stages;
  std::vector<std::string> videos;
  int logoFrames = 0;
  int logoScreenFrames = 0;
  int logoScreenAfterLoop = 0;
  int tipsFadeFrames = 0;
  int lastLogoStill = 0;
  bool mouseHookInstalled = false;
  int morphSteps = -1;
  int frame = 0;
  float cycleMark = 0.0f;
  float normalCycleSeconds = -1.0f;
  float pausedCycleSeconds = -1.0f;
  int wrongFloatModeFrames = 0;
  int32_t mark = 0, realMark = 0;
  int32_t normalTurns = -1, doubleTurns = -1, pausedTurns = -1, pausedRealTurns = -1;
  int32_t stallFrameTurns = -1, stallTurns = -1, backlogTurns = -1;
  float doubleSpeed = 0;
  int32_t landNumber = -1;
  std::string landscapeFile;
  bool landLoaded = false;
  TW3DVector landCentre{};
  bool pausedFlag = false;
  int framesAtClose = -1;
};

TEST(GameBoot, NewGameRunsTurnsOnTheGameClockAndShutsDownClean) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The world's own folder is the working folder, with its own registry store.
  testsupport::WorkingDir work("veldmark-boot");
  const fs::path& world = work.Path();
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", world.string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The logo: two stills, a dark one and a light one.
  videotest::VideoSpec spec;
  std::string error;
  ASSERT_TRUE(videotest::WriteVideo((world / "Data" / "logo.bik").string(), spec,
                                    {videotest::SolidPicture(spec, {40, 40, 40}),
                                     videotest::SolidPicture(spec, {220, 220, 220})},
                                    &error))
      << error;
  // The tips: one picture a tip; without profiles the loading screen shows
  // tip 0, the first picture.
  ASSERT_TRUE(videotest::WriteVideo((world / "Data" / "tips.bik").string(), spec,
                                    {videotest::SolidPicture(spec, {10, 200, 10}),
                                     videotest::SolidPicture(spec, {200, 10, 10}),
                                     videotest::SolidPicture(spec, {10, 10, 200})},
                                    &error))
      << error;

  Harness harness;
  SetGameObserver(&harness);
  SetGameTickSource(&FakeTick);
  // WinMain (the platform's entry) calls the game's GameMain.
  ASSERT_NE(&GameMain, nullptr);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME /VERSION", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TheInputHookState().morphWheelStep = nullptr;

  std::printf("turns: normal %d double %d paused %d/%d stall %d+%d backlog %d, frames %d\n", harness.normalTurns,
              harness.doubleTurns, harness.pausedTurns, harness.pausedRealTurns, harness.stallFrameTurns,
              harness.stallTurns, harness.backlogTurns, harness.frame);
  // The boot path, in order.
  const std::vector<std::string> expected = {"GameMain", "InitOneTimeOnly", "FrontEndLoop", "SetupSession",
                                             "MainLoop", "EndSession", "GGame::Shutdown", "ShutdownGame"};
  std::size_t at = 0;
  for (const std::string& stage : harness.stages)
    if (at < expected.size() && stage == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "stopped before " << (at < expected.size() ? expected[at] : "");
  EXPECT_EQ(harness.wrongFloatModeFrames, 0);
  // The one-time start-up gave the reaction kinds their balance values (a
  // thing flying past interests the livings within 35 units).
  EXPECT_EQ(ReactionKindRowOf(9).priority, 160);
  EXPECT_EQ(ReactionKindRowOf(9).radius, 35.0f);
  // The logo played both stills (each fades in, holds and fades out over
  // 3.5 s of 20 ms frames); the pre-intro, due with no profile, has no file
  // in this world and was skipped.
  const std::vector<std::string> videos = {std::string(kLogoVideoFile) + " 2", std::string(kPreIntroVideoFile) + " 0",
                                           std::string(kTipsVideoFile) + " 1"};
  EXPECT_EQ(harness.videos, videos);
  EXPECT_EQ(harness.lastLogoStill, 2);
  // The loading screen faded in over the tips video's picture for a second.
  EXPECT_NEAR(harness.tipsFadeFrames, 1000 / 20, 2);
  EXPECT_NEAR(harness.logoFrames, 2 * 3500 / 20, 2 * 3);  // a frame more per phase at most
  // The logo screen ran before the loop's first frame, once; the key pressed
  // after its third frame reached the window with the fourth frame's flip
  // and ended the screen after that frame.
  EXPECT_EQ(harness.logoScreenFrames, 4);
  EXPECT_EQ(harness.logoScreenAfterLoop, 0);
  // The session installed the game's mouse hook; a wheel turn reached it.
  EXPECT_TRUE(harness.mouseHookInstalled);
  EXPECT_EQ(harness.morphSteps, 1);
  EXPECT_EQ(harness.landNumber, 2);  // the new game ran ".\\Scripts\\Map.txt" into its land file
  // Its land file loaded the world's landscape, the island the world writer
  // made: the land's centre comes from the island's blocks, not the
  // fall-back of a land that failed (2560, 2560).
  EXPECT_EQ(harness.landscapeFile, "Data\\Landscape\\Land2.dat");
  EXPECT_TRUE(harness.landLoaded);
  EXPECT_NE(harness.landCentre.x, kDefaultLandCentre);
  EXPECT_NE(harness.landCentre.z, kDefaultLandCentre);
  EXPECT_GT(harness.landCentre.x, 1000.0f);
  EXPECT_LT(harness.landCentre.x, 4000.0f);

  EXPECT_NEAR(harness.normalTurns, 100, 1);
  EXPECT_FLOAT_EQ(harness.doubleSpeed, 2.0f);
  EXPECT_NEAR(harness.doubleTurns, 200, 1);
  EXPECT_TRUE(harness.pausedFlag);
  EXPECT_EQ(harness.pausedTurns, 0);
  EXPECT_EQ(harness.pausedRealTurns, 0);
  // A 3 s stall runs one turn in its frame and re-bases: the next 49 frames
  // (980 ms) run about ten more, not the thirty it was behind.
  EXPECT_EQ(harness.stallFrameTurns, 1);
  EXPECT_NEAR(harness.stallTurns, 10, 1);
  // 1.5 s behind is kept and caught up one turn a frame.
  EXPECT_NEAR(harness.backlogTurns, 16, 1);
  EXPECT_GT(harness.framesAtClose, 0);
  // The particle system ran in the game: its frame step advanced its cycle
  // clock by the game time of the frames drawn (none while paused), and its
  // turn step preloaded the seven common effect files, one every 20 turns.
  EXPECT_NEAR(harness.normalCycleSeconds, 10.0f, 0.15f);
  EXPECT_FLOAT_EQ(harness.pausedCycleSeconds, 0.0f);
  EXPECT_EQ(PreloadCursor(), 7);

  // The close request led to the ordered shut-down with nothing leaked.
  const std::string leaks = ReadAll(world / "MemoryLeaks.txt");
  EXPECT_NE(leaks.find("Memory leak log:"), std::string::npos);
  EXPECT_EQ(leaks.find("Memory leak!!"), std::string::npos) << leaks.substr(0, 2000);
  // "/VERSION" wrote the checksum and the game still started.
  const std::string version = ReadAll(world / "mpver.txt");
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos) << version;
  // Quitting saved the continue slot in the profile's saved games: a whole
  // file, ready to be continued.
  const std::string continueSlot = SaveSlotPath(kContinueSlot);
  EXPECT_NE(continueSlot.find("Profiles\\"), std::string::npos) << continueSlot;
  EXPECT_NE(continueSlot.find("\\Saved Games\\20\\20.sav"), std::string::npos) << continueSlot;
  EXPECT_TRUE(IsSavedGameFile(continueSlot.c_str()));
  EXPECT_EQ(ReadLoadAttemptWord(continueSlot.c_str()), 0);
}

}  // namespace
