// The game object on its own heap, without a window or a world: the clock
// and due turns, pause and speed keys, quick-save stamps, player iterators,
// influence-ring requests, leaving the temple, the autosave switch, the
// creature snapshot file, the set-up writer's lines, the map set-up files'
// values carried into the game object and the in-game message boxes'
// handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <memory>
#include <random>
#include <thread>

#include "game/boot/game.h"
#include "tests/support/debug_capture.h"
#include "tests/support/game_object.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamevideo.h"
#include "game/boot/keycommands.h"
#include "game/core/command/commandcodes.h"
#include "game/boot/messageboxes.h"
#include "game/boot/netbase.h"
#include "game/hand/hand.h"
#include "game/player/ginterface.h"
#include "game/boot/texttable.h"
#include "game/boot/sessionglobals.h"
#include "game/boot/standin/frontend.h"
#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamearea.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/state/savegame.h"
#include "game/core/state/particlesteps.h"
#include "game/particles/display/local_link.h"
#include "game/particles/game_link.h"
#include "game/particles/hooks.h"
#include "platform/net/profiles.h"
#include "platform/net/netsettings.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/scancodes.h"
#include "platform/win/threads.h"
#include "game/core/local/global.h"
#include "game/core/state/netpackets.h"
#include "game/core/balance/inforecords.h"
#include "game/world/things/mobile.h"
#include "game/world/things/physicsobject.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t& g_now = testsupport::GameObjectTest::Now();

class GameTest : public testsupport::GameObjectTest {
 protected:
  void SetUp() override {
    g_now = 5000;
    DriveClock();
    MakeGame();
  }
  // A local session with the local player in slot 0.
  void OpenSession() {
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    ASSERT_EQ(game->SetupPlayers(), 0);
  }
  // Runs frames of `ms` each for `total` ms; the turns that ran.
  int32_t RunFrames(uint32_t ms, uint32_t total) {
    const int32_t start = game->State().data.turnSteps;
    for (uint32_t t = 0; t < total; t += ms) {
      g_now += ms;
      game->turnsThisFrame = 0;
      game->RunDueTurns();
    }
    return game->State().data.turnSteps - start;
  }

};

TEST_F(GameTest, TurnsFallDueByTheClockRate) {
  OpenSession();
  struct Case {
    float speed;
    int32_t turnsPerSecond;
  };
  for (const Case c : {Case{1.0f, 10}, Case{2.0f, 20}, Case{0.5f, 5}}) {
    game->clock.Prime(0);
    game->SetGameSpeed(c.speed);
    game->ResyncGameClock();
    RunFrames(10, 100);  // settle on a turn boundary
    EXPECT_NEAR(RunFrames(10, 1000), c.turnsPerSecond, 1) << c.speed;
  }
  game->SetPaused(true);
  EXPECT_FALSE(game->IsTurnDue());
  EXPECT_EQ(RunFrames(10, 1000), 0);
  game->SetPaused(false);
  EXPECT_GT(RunFrames(10, 1000), 0);
}

// Paused alone the clock stands and no turn is due; with the thrown things
// asked to move on while paused, paused turns (the game turn stays) run at
// the turn's pace and step them, as a headless game's paused turns do.
TEST_F(GameTest, APausedGameRunsPausedTurnsOnlyWhileThrownThingsMoveOn) {
  OpenSession();
  GameState& state = game->State();
  GMobileObjectInfo record;
  record.SetObjectType(2);
  MobileObject* crate = MobileObject::Create(MapCoords::FromCell(60, 60), &record, nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(PhysicsObject::StartForObject(crate), nullptr);  // a resting record: it goes at the next step
  game->clock.Prime(0);
  game->SetPaused(true);
  const int32_t turn = state.data.gameTurn;
  EXPECT_EQ(RunFrames(10, 1000), 0);
  EXPECT_EQ(PhysicsObject::Count(), 1) << "paused: no physics";
  state.flags |= kGamePhysicsWhilePaused;
  EXPECT_NEAR(RunFrames(10, 1000), 10, 1) << "a paused turn every 100 ms";
  EXPECT_EQ(state.data.gameTurn, turn);
  EXPECT_EQ(PhysicsObject::Count(), 0) << "the thrown things' step ran";
  state.flags &= ~kGamePhysicsWhilePaused;
  EXPECT_EQ(RunFrames(10, 1000), 0);
  crate->Remove(true);
}

TEST_F(GameTest, TurnIsDueExactlyAtItsBoundaryTick) {
  OpenSession();
  game->clock.Prime(0);
  game->State().data.gameTurn = 5;
  g_now += 499;  // 499 hundredths at rate 1: one short of turn 5's 500
  EXPECT_FALSE(game->IsTurnDue());
  g_now += 1;
  EXPECT_TRUE(game->IsTurnDue());
  game->SetGameSpeed(2.0f);  // at rate 2 the next turn is due 50 ms on
  game->State().data.gameTurn = 6;
  g_now += 49;
  EXPECT_FALSE(game->IsTurnDue());
  g_now += 1;
  EXPECT_TRUE(game->IsTurnDue());
}

TEST_F(GameTest, AStallOfThreeSecondsRunsOneTurnAndRebasesTheClock) {
  OpenSession();
  game->clock.Prime(0);
  RunFrames(10, 1000);  // ten turns
  const int32_t turn = game->State().data.gameTurn;
  g_now += 3000;        // stalled: thirty turns behind
  game->turnsThisFrame = 0;
  game->RunDueTurns();
  EXPECT_EQ(game->State().data.gameTurn, turn + 1);            // one turn only
  EXPECT_EQ(game->clock.Value(), turn * kTurnLength);  // re-based at that turn: the backlog is gone
  EXPECT_EQ(RunFrames(10, 90), 0);
  EXPECT_EQ(RunFrames(10, 10), 1);                     // and the clock goes on at its rate
}

TEST_F(GameTest, MultiplayerRunsTenTurnsAFrameAndKeepsTheRest) {
  OpenSession();
  game->State().gameMode = 2;  // local network
  game->clock.Prime(0);
  const int32_t start = game->State().data.gameTurn;
  g_now += 2450;  // turns 0..24 due: no backlog drop in multiplayer
  const int32_t perFrame[] = {10, 10, 5, 0};
  for (int32_t expected : perFrame) {
    const int32_t before = game->State().data.gameTurn;
    game->turnsThisFrame = 0;
    game->RunDueTurns();
    EXPECT_EQ(game->State().data.gameTurn - before, expected);
  }
  EXPECT_EQ(game->State().data.gameTurn, start + 25);
  game->State().gameMode = 0;
}

// The latency correction may move the start tick past now: the clock then
// stands just before its accumulated value instead of wrapping round.
// Over a real networked session on loopback (this game the host, a guest
// session beside it): a turn runs only on a superpacket. With many waiting a
// frame runs ten and leaves the rest; once none waits a frame runs none,
// however far behind the clock says the game is, and the next superpacket
// lets the turns go on.
TEST_F(GameTest, ANetworkedTurnWaitsForItsSuperpacket) {
  TWNetBase* base = TheNetBase();
  ASSERT_EQ(base->GetUser()->Login(u"Host", u""), TW_OK);
  base->GetUser()->SetId(100);
  const auto info = [](bool host, uint32_t offset, const char* bind) {
    TWSessionCreateInfo i;
    i.host = host;
    i.address = "127.0.0.1";
    i.settings.bindAddress = bind;
    i.settings.portOffset = offset;
    i.settings.idlePeriod = 20;
    // The guest below reads its turns but never acknowledges one: a window
    // wide enough that the server never waits for it (with the usual 32 a
    // slow host could find the server's last turn already read, and wait
    // for a superpacket that never comes).
    i.settings.turnWindow = 10000;
    i.settings.connectTimeout = 20000;
    i.memberIds = {100, 101};
    i.memberNames = {u"Host", u"Guest"};
    i.sessionData = MakeSessionStartData("DefaultLand", 0);
    return i;
  };
  std::random_device random;
  uint32_t offset = 0;
  std::string error;
  TW_RETURN made = TW_ERROR;
  for (int i = 0; i < 20 && made != TW_OK; ++i) {
    offset = 5000 + random() % 40000;
    made = TWNetBase::CreateSession(base, info(true, offset, "127.0.0.1"), &error);
  }
  ASSERT_EQ(made, TW_OK) << error;
  TWNetUser guestUser;
  guestUser.Login(u"Guest", u"");
  guestUser.SetId(101);
  std::unique_ptr<TWSession> guest = TWSession::Create(guestUser, info(false, offset, "127.0.0.2"), &error);
  ASSERT_TRUE(guest) << error;
  ASSERT_EQ(base->WaitForEvent6002(20000), 0);
  ASSERT_EQ(game->SetupPlayers(), 0);
  ASSERT_TRUE(game->State().IsMultiplayer());
  // The guest meets the start barrier, then reads its turns in the background.
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    guest->SyncAllAndStartSession(20000);
    while (!stop) {
      guest->WaitForInput(5);
      TWSessionEvent e;
      while (guest->PopEvent(&e)) {
      }
    }
  });
  ASSERT_EQ(game->State().session->SyncAllAndStartSession(20000), 0);
  // The machine's own clock: the latency samples compare it with the
  // session's event times.
  SetGameTickSource(nullptr);
  game->ResyncGameClock();
  platform::Sleep(600);  // some thirty superpackets on their way
  // The start's own events first (all ready rebases the clock), then the
  // clock a thousand turns behind.
  game->State().session->Pump();
  for (const TWSessionEvent* head = game->State().session->PeekEvent(); head != nullptr && head->type != kNetEventSuperpacket;
       head = game->State().session->PeekEvent())
    game->State().network.HandleSessionEvent();
  game->clock.accumulated += 100000;
  int32_t before = game->State().data.gameTurn;
  game->turnsThisFrame = 0;
  game->RunDueTurns();
  EXPECT_EQ(game->State().data.gameTurn - before, 10);
  // Frames until one finds no superpacket waiting.
  bool waited = false;
  for (int frame = 0; frame < 500 && !waited; ++frame) {
    before = game->State().data.gameTurn;
    game->turnsThisFrame = 0;
    game->RunDueTurns();
    waited = game->State().data.gameTurn == before;
  }
  ASSERT_TRUE(waited);
  EXPECT_TRUE(game->IsTurnDue()) << "the clock is not what the turn waits for";
  // The next superpacket comes within an idle period or so (the bound is
  // generous: a loaded machine may starve the sending thread for a while).
  bool ran = false;
  for (int i = 0; i < 2000 && !ran; ++i) {
    platform::Sleep(5);
    before = game->State().data.gameTurn;
    game->turnsThisFrame = 0;
    game->RunDueTurns();
    ran = game->State().data.gameTurn > before;
  }
  EXPECT_TRUE(ran) << "turn due " << game->IsTurnDue() << ", a superpacket waiting "
                   << game->State().session->NextPacketIsSuperpacket() << ", at turn " << game->State().data.gameTurn;
  stop = true;
  reader.join();
  guest.reset();
  game->State().DetachSession();
  game->State().gameMode = 0;
}

TEST_F(GameTest, AClockStartedPastNowStandsJustBeforeItsValue) {
  game->clock.Prime(500);
  game->clock.startTick = g_now + 30;
  EXPECT_EQ(game->clock.Value(), 470);
  g_now += 40;
  EXPECT_EQ(game->clock.Value(), 510);
}

// A networked game whose connection is gone shows the lost-connection box
// (its button quits) once a session; a single-player game never does.
TEST_F(GameTest, ALostConnectionShowsItsBoxOnceInANetworkedGame) {
  OpenSession();
  TheGameMessageBox() = GameMessageBox{};
  game->lostConnectionShown = false;
  EXPECT_FALSE(CheckLostConnection(*game));  // single player
  EXPECT_FALSE(TheGameMessageBox().shown);
  game->State().DetachSession();
  TWNetBase::Reset(TheNetBase());  // the session is gone
  game->State().gameMode = 2;
  EXPECT_TRUE(CheckLostConnection(*game));
  EXPECT_TRUE(TheGameMessageBox().shown);
  EXPECT_EQ(TheGameMessageBox().handler, kBoxLostConnection);
  EXPECT_EQ(TheGameMessageBox().text, GameText(kLostConnectionText));
  EXPECT_FALSE(CheckLostConnection(*game));  // once
  HandleGameMessageBoxEvent(*game, kBoxEventDefault, kBoxControlOk);
  EXPECT_EQ(game->loopState, kLoopQuit);
  game->State().gameMode = 0;
}

// A machine whose script machine did not load would play another game than
// its peers: it neither hosts nor joins a networked game.
TEST_F(GameTest, NoNetworkedGameWithoutTheScriptMachine) {
  ASSERT_FALSE(game->State().script.HasMachine());  // no plug-in beside the tests
  // A packet save of one turn: a networked game without a network.
  const std::string save = (fs::current_path() / "refused.pks").string();
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  TWSession* live = TheNetBase()->GetSession();
  std::string error;
  ASSERT_EQ(live->StartPacketSave(save, &error), TW_OK) << error;
  const uint8_t block[2] = {0, 79};
  ASSERT_EQ(live->Write(block, sizeof block), TW_OK);
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = 0;
  while (live->GetSuperPacketNextData(&data, &length, &writer) == TW_OK) {
  }
  TWNetBase::Reset(TheNetBase());
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "ReplayPackets", save.c_str()), TW_OK);
  game->startKind = kStartMultiplayer;
  EXPECT_FALSE(game->RunMultiplayerFrontEnd());
  EXPECT_EQ(game->startKind, kStartContinue);
  EXPECT_EQ(TheNetBase()->GetSession(), nullptr) << "the replay was not opened";
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "ReplayPackets", ""), TW_OK);
}

// A video of 100 frames at 10 a second, stepped by hand.
struct FakeVideo final : GameVideoFrames {
  static int opened;
  int shown = 0;
  int draws = 0;
  uint32_t lastColour = 0;
  float y = 0.0f, height = 0.0f;
  int FrameCount() const override { return 100; }
  int FramesPerSecond() const override { return 10; }
  int CurrentFrame() const override { return shown; }
  void NextFrame() override { ++shown; }
  void Draw(uint32_t colour, float top, float, float h) override {
    ++draws;
    lastColour = colour;
    y = top;
    height = h;
  }
  static std::unique_ptr<GameVideoFrames> Open(const char* path) {
    if (std::string(path) != "cut.bik") return nullptr;
    ++opened;
    return std::make_unique<FakeVideo>();
  }
};
int FakeVideo::opened = 0;

// The in-game video pauses the game while it plays full; Escape makes its
// next 48 frames a fade out (the game runs again under it), a second Escape
// in the fade ends it, and the end gives the game back as it was. A file
// that cannot be opened shows nothing and leaves the game unpaused.
TEST_F(GameTest, AnInGameVideoPausesThenFadesOutOnASkipAndGivesTheGameBack) {
  SetGameVideoOpener(&FakeVideo::Open);
  game->videoTimerEnabled = false;
  game->PlayGameVideo("missing.bik", "bank");
  EXPECT_FALSE(game->VideoPlaying());
  EXPECT_FALSE(game->State().IsPaused());

  game->PlayGameVideo("cut.bik", "bank");
  ASSERT_TRUE(game->VideoPlaying());
  EXPECT_TRUE(game->State().IsPaused());
  EXPECT_EQ(game->video.endFrame, 100);
  EXPECT_EQ(game->video.lastAllowedFrame, 50);  // five seconds before the end
  auto* frames = static_cast<FakeVideo*>(game->video.frames.get());
  // The 16 ms step shows the frames that are due: 2.5 s in, 25 of them.
  g_now += 2500;
  for (int i = 0; i < 40; ++i) game->video.Step();
  EXPECT_EQ(frames->shown, 25);
  EXPECT_TRUE(game->UpdateGameVideo()) << "shown alone at full blend";
  game->DrawGameVideo(800, 600);
  EXPECT_EQ(frames->lastColour >> 24, 255u);
  EXPECT_FLOAT_EQ(frames->y, 75.0f);  // 16:9 bands of (600 - 450) / 2
  EXPECT_FLOAT_EQ(frames->height, 450.0f);

  game->SkipVideo();
  EXPECT_EQ(game->video.lastAllowedFrame, 25);
  EXPECT_EQ(game->video.endFrame, 73);
  EXPECT_FALSE(game->State().IsPaused());
  g_now += 1200;  // 12 frames into the fade
  for (int i = 0; i < 40; ++i) game->video.Step();
  EXPECT_EQ(frames->shown, 37);
  EXPECT_FALSE(game->UpdateGameVideo()) << "the land shows under the fade";
  EXPECT_NEAR(game->video.blend, 1.0f - 12.0f / 49.0f, 1e-5f);
  game->DrawGameVideo(800, 600);
  EXPECT_EQ(frames->lastColour >> 24, static_cast<uint32_t>(255.0f * (1.0f - 12.0f / 49.0f)));
  // Escape again in the fade: the video ends.
  game->SkipVideo();
  EXPECT_EQ(game->video.frames, nullptr);
  EXPECT_EQ(game->video.ended, 1);
  game->UpdateGameVideo();
  EXPECT_FALSE(game->VideoPlaying());
  EXPECT_EQ(game->video.ended, 0);
  EXPECT_FALSE(game->State().IsPaused());

  // Played to its end from a paused game: paused it stays.
  game->SetPaused(true);
  game->PlayGameVideo("cut.bik", "bank");
  g_now += 20000;
  for (int i = 0; i < 120; ++i) game->video.Step();
  EXPECT_EQ(game->video.frames->CurrentFrame(), 100);
  EXPECT_FALSE(game->UpdateGameVideo());
  EXPECT_FALSE(game->VideoPlaying());
  EXPECT_TRUE(game->State().IsPaused());
  EXPECT_EQ(FakeVideo::opened, 2);
  SetGameVideoOpener(nullptr);
}

// The same with its 16 ms timer on its own thread and the machine's clock:
// frames arrive by themselves, the frame waits for the timer's next at full
// blend, and a skip in the fade stops the timer from the frame's side.
TEST_F(GameTest, TheVideosTimerDeliversItsFramesAndStopsWithIt) {
  SetGameVideoOpener(&FakeVideo::Open);
  SetGameTickSource(nullptr);
  game->PlayGameVideo("cut.bik", "bank");
  ASSERT_TRUE(game->VideoPlaying());
  EXPECT_TRUE(game->video.timer.Running());
  platform::Sleep(300);
  EXPECT_TRUE(game->UpdateGameVideo());
  int shown = 0;
  {
    platform::CriticalSectionLock hold(game->video.lock);
    shown = game->video.frames->CurrentFrame();
  }
  EXPECT_GE(shown, 2);
  EXPECT_LT(shown, 100);
  game->SkipVideo();  // the fade
  platform::Sleep(250);
  game->SkipVideo();  // and, a frame or two into it, its end
  EXPECT_FALSE(game->VideoPlaying());
  EXPECT_FALSE(game->video.timer.Running());
  game->UpdateGameVideo();
  EXPECT_FALSE(game->State().IsPaused());
  SetGameVideoOpener(nullptr);
}

TEST(GameVideo, BandsLetterBoxASixteenByNinePicture) {
  EXPECT_EQ(VideoBandHeight(800, 600), 75);
  EXPECT_EQ(VideoBandHeight(1024, 768), 96);
  EXPECT_EQ(VideoBandHeight(1920, 1080), 0);
  EXPECT_EQ(VideoBandHeight(1280, 1024), 152);
}

TEST(LatencyCorrection, TheWindowAverageLessHalfTheSpreadOverFour) {
  int32_t window[10] = {};
  int32_t last = 0;
  for (int i = 0; i < 10; ++i) last = LatencyCorrection(window, 40);
  EXPECT_EQ(last, 10);  // ten samples of 40: the clock runs ahead by 10 ms a turn
  // Shifting: the oldest sample leaves. 9 x 40 + 140: mean 50, spread 100: (50 - 50) / 4.
  EXPECT_EQ(LatencyCorrection(window, 140), 0);
  EXPECT_EQ(window[0], 40);
  EXPECT_EQ(window[9], 140);
  // Negative results round down (arithmetic shifts) and the mean truncates toward zero.
  int32_t negative[10] = {};
  for (int i = 0; i < 9; ++i) LatencyCorrection(negative, -7);
  // Nine of -7 and one of -10: sum -73, /10 = -7; spread 3, >>1 = 1; -8 >> 2 = -2.
  EXPECT_EQ(LatencyCorrection(negative, -10), -2);
  // The first sample of a session: nine zeros and 41: 4 - 20 = -16, >>2 = -4.
  int32_t fresh[10] = {};
  EXPECT_EQ(LatencyCorrection(fresh, 41), -4);
}

TEST_F(GameTest, LatencySamplesMoveTheStartTick) {
  OpenSession();
  game->clock.Prime(0);
  const uint32_t start = game->clock.startTick;
  for (int i = 0; i < 9; ++i) game->ApplyLatencySample(40);
  const uint32_t afterNine = game->clock.startTick;
  game->ApplyLatencySample(40);
  EXPECT_EQ(afterNine - game->clock.startTick, 10u);  // back by 10 ms: the clock runs ahead
  EXPECT_EQ(game->clock.Value(), static_cast<int32_t>(g_now - game->clock.startTick));
  EXPECT_NE(start, game->clock.startTick);
}

TEST_F(GameTest, NoSessionRunsNoTurns) {
  game->clock.Prime(0);
  EXPECT_EQ(RunFrames(10, 1000), 0);
}

TEST_F(GameTest, ClockPauseResumeAndPrimeKeepTheRate) {
  GameClock& c = game->clock;
  c.Prime(0);
  c.SetRate(2.0f);
  g_now += 100;
  EXPECT_EQ(c.Value(), 200);
  c.Pause();
  g_now += 500;
  EXPECT_EQ(c.Value(), 200);
  c.SetRate(0.5f);  // paused: only the saved rate changes
  EXPECT_TRUE(c.IsPaused());
  c.Prime(1000);    // a paused clock resumes at its saved rate
  g_now += 100;
  EXPECT_EQ(c.Value(), 1050);
  c.Prime(0);       // a running clock keeps its rate
  g_now += 100;
  EXPECT_EQ(c.Value(), 50);
}

TEST_F(GameTest, SpeedAndPauseKeys) {
  struct Case {
    float before;
    int32_t code;
    float after;
  };
  for (const Case c : {Case{0.6f, kKeyDigit1, 0.5f}, Case{0.5f, kKeyDigit1, 0.5f}, Case{1.5f, kKeyDigit2, 2.0f},
                       Case{2.0f, kKeyDigit2, 2.0f}}) {
    game->gameSpeed = c.before;
    EXPECT_EQ(game->HandleKeyCommand(c.code, kKeyModAlt), 1);
    EXPECT_FLOAT_EQ(game->gameSpeed, c.after) << c.before;
  }
  EXPECT_EQ(game->HandleKeyCommand(kKeyP, kKeyModShift), 0);
  EXPECT_FALSE(game->State().IsPaused());
  EXPECT_EQ(game->HandleKeyCommand(kKeyP, 0), 1);
  EXPECT_TRUE(game->State().IsPaused());
  EXPECT_TRUE(game->clock.IsPaused());
  game->State().gameMode = 1;  // multiplayer: pause is refused, speed sets the session's turn period
  game->SetPaused(false);
  EXPECT_TRUE(game->State().IsPaused());
  game->SetGameSpeed(0.5f);
  EXPECT_EQ(game->sessionIdlePeriodMs, 200);
}

TEST_F(GameTest, FrameInterpolationGivesTheTurnFraction) {
  OpenSession();
  game->clock.Prime(0);
  game->ResyncGameClock();
  RunFrames(10, 10);  // turn 0 runs
  game->InterpolateFrame();
  g_now += 50;
  game->InterpolateFrame();
  EXPECT_NEAR(game->turnFraction, 0.5f, 0.11f);
  g_now += 500;  // far past the next turn without running it: held below 1
  game->InterpolateFrame();
  EXPECT_FLOAT_EQ(game->turnFraction, 0.99f);
  game->SetPaused(true);
  game->InterpolateFrame();
  EXPECT_EQ(game->frameElapsed, 0);
}

TEST_F(GameTest, QuickSaveNeedsFourTurnsBetween) {
  game->State().data.gameTurn = 100;
  EXPECT_EQ(game->ExecuteKeyAction(kActionQuickSave), 1);
  EXPECT_EQ(game->ExecuteKeyAction(kActionQuickSave), 1);
  EXPECT_EQ(game->State().packet.Count(), 1);
  game->State().data.gameTurn = 103;
  game->ExecuteKeyAction(kActionQuickSave);
  EXPECT_EQ(game->State().packet.Count(), 1);
  game->State().data.gameTurn = 104;
  game->ExecuteKeyAction(kActionQuickSave);
  EXPECT_EQ(game->State().packet.Count(), 2);
  game->help.Start();
  game->help.SetWidescreen(true, 7);
  EXPECT_EQ(game->ExecuteKeyAction(kActionToggleGameFlag), 0);  // the help system holds the input
}

// A quick load goes back to an older turn than the keys' stamps: the keys
// act again at once after it, and within three turns of the next key as
// before. A new session starting at turn 0 after a long game likewise.
TEST_F(GameTest, QuickSlotKeysActAfterALoadWentBackInTime) {
  auto press = [&](int32_t action, int32_t turn) {
    game->State().data.gameTurn = turn;
    game->State().packet.Clear();
    game->ExecuteKeyAction(action);
    return static_cast<int>(game->State().packet.Count());
  };
  auto run = [&](int32_t code) {  // the command carried out after its turn
    game->pendingSlotCommand = code;
    game->RunSlotCommand();
  };
  ASSERT_EQ(press(kActionQuickSave, 100), 1);
  run(kCmdSaveQuickSlot);
  ASSERT_TRUE(IsSavedGameFile(SaveSlotPath(19).c_str()));
  ASSERT_EQ(press(kActionQuickSave, 250), 1);  // the quick slot now holds turn 250
  ASSERT_EQ(press(kActionQuickLoad, 300), 1);
  run(kCmdLoadQuickSlot);
  ASSERT_EQ(game->State().data.gameTurn, 100);  // the second save never ran: the slot holds turn 100
  EXPECT_EQ(press(kActionQuickLoad, 102), 1);
  run(kCmdLoadQuickSlot);
  ASSERT_EQ(game->State().data.gameTurn, 100);
  EXPECT_EQ(press(kActionQuickSave, 101), 1);
  EXPECT_EQ(press(kActionQuickSave, 103), 0);  // the guard still holds between presses
  EXPECT_EQ(press(kActionQuickLoad, 101), 1);
  EXPECT_EQ(press(kActionQuickLoad, 104), 0);
  // A new session after a long game.
  EXPECT_EQ(press(kActionQuickSave, 5000), 1);
  ResetSessionGlobals();
  EXPECT_EQ(press(kActionQuickSave, 0), 1);
}

// The continue slot read over a new game: one that is refused, whether its
// header or its world is damaged, is told in one sentence that says a new
// game starts; no slot and a good slot say nothing.
TEST_F(GameTest, ARefusedContinueSlotSaysANewGameStarts) {
  const std::string slot = SaveSlotPath(kContinueSlot);
  game->State().data.gameTurn = 321;
  ASSERT_TRUE(SaveToSlot(game->State(), kContinueSlot).ok);
  platform::HostPath host;
  ASSERT_TRUE(platform::ResolvePath(slot, &host));
  std::vector<uint8_t> whole;
  ASSERT_TRUE(platform::FileReadAll(slot.c_str(), 1u << 24, &whole));
  ASSERT_GT(whole.size(), 200u);
  auto write = [&](const std::vector<uint8_t>& bytes) {
    std::ofstream out(host.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  std::vector<uint8_t> badHeader = whole;
  for (int i = 4; i < 8; ++i) badHeader[static_cast<std::size_t>(i)] = 0xFF;  // the header text's length
  const std::vector<uint8_t> cutWorld(whole.begin(), whole.end() - 40);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file
    bool headerReads, loads;
    const char* told;  // the start of the line, or null for none
  };
  const Case cases[] = {
      {"no slot", {}, false, false, nullptr},
      {"header", badHeader, false, false, " cannot be loaded: "},
      {"world", cutWorld, true, false, " is damaged ("},
      {"good", whole, true, true, nullptr},
  };
  for (const Case& c : cases) {
    if (c.bytes.empty()) fs::remove(host.path);
    else write(c.bytes);
    EXPECT_EQ(GGame::HasContinueSlot(), c.headerReads) << c.name;
    game->State().data.gameTurn = 5;
    testsupport::DebugCapture capture;
    EXPECT_EQ(game->LoadContinueSlot(), c.loads) << c.name;
    EXPECT_EQ(game->State().data.gameTurn, c.loads ? 321 : 5) << c.name;
    const std::string text = capture.Text();
    if (c.told == nullptr) {
      EXPECT_EQ(text.find("The saved game"), std::string::npos) << c.name << ": " << text;
      continue;
    }
    const std::string lead = "The saved game " + slot + c.told;
    EXPECT_EQ(text.rfind(lead, 0), 0u) << c.name << ": " << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << c.name << ": one line: " << text;
    EXPECT_TRUE(text.ends_with("; a new game starts\n")) << c.name << ": " << text;
    EXPECT_EQ(text.find("goes on as it was"), std::string::npos) << c.name << ": " << text;
  }
}

// After the frame loop: the continue slot is saved unless the game is over,
// networked, a skirmish, a load is asked for or the land is the tutorial's
// (6); a session begun under a profile that is no longer current saves that
// profile's slot too, and the current profile is current again after.
TEST_F(GameTest, TheLoopsEndSavesTheContinueSlotUnlessTheTutorialLandOrAnEndedGame) {
  struct Case {
    const char* what;
    int32_t land, loopState, gameOver, gameMode, skirmish;
    bool saved;
  };
  const Case cases[] = {
      {"a land, a new game asked", 2, kLoopNewGame, 0, 0, 0, true},
      {"a land, back to the front end", 1, kLoopFrontEnd, 0, 0, 0, true},
      {"the tutorial land", 6, kLoopNewGame, 0, 0, 0, false},
      {"a load asked for", 2, kLoopLoadGame, 0, 0, 0, false},
      {"the game is over", 2, kLoopNewGame, 1, 0, 0, false},
      {"a networked game", 2, kLoopNewGame, 0, 2, 0, false},
      {"a skirmish", 2, kLoopNewGame, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    std::string savedGames = SaveGameFolder();
    std::replace(savedGames.begin(), savedGames.end(), '\\', '/');
    fs::remove_all(savedGames);
    game->State().landNumber = c.land;
    game->loopState = c.loopState;
    game->State().gameOver = c.gameOver;
    game->State().gameMode = c.gameMode;
    game->State().skirmish = c.skirmish;
    game->FinishMainLoop();
    EXPECT_EQ(GGame::HasContinueSlot(), c.saved) << c.what;
  }
  game->State().gameOver = game->State().gameMode = game->State().skirmish = 0;

  int saves = 0;
  SetSaveObserver([](SaveEvent e, void* n) { *static_cast<int*>(n) += e == SaveEvent::Started; }, &saves);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"First"), TW_OK);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Second"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Second"), TW_OK);
  game->State().landNumber = 2;
  game->loopState = kLoopNewGame;
  game->sessionProfile = u"SECOND";  // the same profile: one save
  game->FinishMainLoop();
  EXPECT_EQ(saves, 1);
  game->sessionProfile = u"First";
  game->FinishMainLoop();
  EXPECT_EQ(saves, 3) << "the current profile's slot, then the first profile's";
  EXPECT_EQ(TWNetGetCurrentUsedProfile(), u"Second");
  EXPECT_TRUE(game->sessionProfile.empty());
  game->sessionProfile = u"Gone";  // no such profile: no switch
  game->FinishMainLoop();
  EXPECT_EQ(saves, 4);
  SetSaveObserver(nullptr, nullptr);
}

// A save drops the input given while it ran: the mouse buttons are let go
// and the key buffer is empty afterwards, whatever the save's outcome.
TEST_F(GameTest, ASaveDropsTheInputThatWaited) {
  ASSERT_TRUE(game->keyBuffer.Create(kGameKeyBufferSize));
  for (const uint32_t failingWrite : {0u, 5u}) {
    ASSERT_TRUE(game->keyBuffer.Push(30, 0));
    TWWin::Mouse().OnButtonEvent(TWMouseLeftDown);
    ASSERT_NE(TWWin::Mouse().Buttons & TWMouseLeftDown, 0);
    GameOSFile::SetWriteFault(failingWrite);
    const SaveGameResult saved = SaveGameFile(game->State(), "dropped.sav");
    GameOSFile::SetWriteFault(0);
    EXPECT_EQ(saved.ok, failingWrite == 0) << saved.error;
    EXPECT_EQ(game->keyBuffer.count, 0) << failingWrite;
    EXPECT_EQ(TWWin::Mouse().Buttons & TWMouseLeftDown, 0) << failingWrite;
  }
}

// A save whose writes fail tells the player with the save-failed text of the
// language file (in an OK box); a good save shows nothing.
TEST_F(GameTest, AFailedSaveShowsTheSaveFailedText) {
  fs::create_directories("scripts");
  {
    // The table is filled in order: every text before the save-failed one.
    std::ofstream table(kTextTableFile, std::ios::binary);
    table << "NUM_ENTRIES(" << kSaveFailedText + 1 << ")\r\n";
    for (int32_t n = 0; n < kSaveFailedText; ++n) table << "ADD_TEXT(" << n << ", 0, 0, \"other\")\r\n";
    table << "ADD_TEXT(" << kSaveFailedText << ", 0, 0, \"Not saved; the old save is kept\")\r\n";
  }
  ASSERT_EQ(LoadInfoScriptTexts(), 1);
  TheGameMessageBox() = GameMessageBox{};
  ASSERT_TRUE(SaveGameFile(game->State(), "shown.sav").ok);
  EXPECT_FALSE(TheGameMessageBox().shown);
  GameOSFile::SetWriteFault(5);
  EXPECT_FALSE(SaveGameFile(game->State(), "shown.sav").ok);
  GameOSFile::SetWriteFault(0);
  EXPECT_TRUE(TheGameMessageBox().shown);
  EXPECT_EQ(TheGameMessageBox().handler, kBoxGameMessageOk);
  EXPECT_EQ(TheGameMessageBox().text, u"Not saved; the old save is kept");
  TheGameMessageBox() = GameMessageBox{};
  ClearGameTexts();
}

TEST_F(GameTest, PlayerIterators) {
  for (int i = 0; i < kPlayerCount; ++i) game->State().players[i].Setup(i == 2 ? kPlayerUnused : kPlayerHuman, i, "p");
  game->State().players[kNeutralPlayer].type = kPlayerNeutral;
  game->State().players[4].type = kPlayerNeutral;  // a neutral record below index 7 ends the game players
  std::vector<int32_t> seen;
  for (GPlayer* p = game->State().GetNextGamePlayer(nullptr); p != nullptr; p = game->State().GetNextGamePlayer(p)) seen.push_back(p->number);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
  seen.clear();
  for (GPlayer* p = game->State().GetNextPlayerInUse(nullptr); p != nullptr; p = game->State().GetNextPlayerInUse(p)) seen.push_back(p->number);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7}));
  game->State().players[1].state = 4;
  EXPECT_EQ(game->State().CountPlayersInGame(), 2);  // 0 and 3
  EXPECT_EQ(game->State().GetPlayer(8), nullptr);
}

// Session positions to interfaces and back, and the first player without a
// creature: a position answers the interface its session player drives, a
// player no session player drives its first interface; a user id its
// interface's position.
TEST_F(GameTest, SessionPositionsFindInterfacesAndUsers) {
  GameState& s = game->State();
  for (int i = 0; i < kPlayerCount; ++i) s.players[i].Setup(kPlayerHuman, i, "p");
  GInterface* zero = s.players[0].GetInterface(0);
  GInterface* two = s.players[2].GetInterface(0);
  GInterface* three = s.players[3].GetInterface(0);
  ASSERT_NE(zero, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(three, nullptr);
  TWPlayer first, second;
  first.number = 3;
  first.userId = 77;
  second.number = 5;
  second.userId = 91;
  s.sessionPositions[1] = 0;
  s.sessionPositions[3] = 2;
  s.sessionPositions[5] = 3;
  s.sessionPositions[6] = 2;
  two->SetNetworkPlayer(&first);
  three->SetNetworkPlayer(&second);
  EXPECT_EQ(s.GetPlayerInterfaceBySessionPosition(3), two);
  EXPECT_EQ(s.GetPlayerInterfaceBySessionPosition(5), three);
  EXPECT_EQ(s.GetPlayerInterfaceBySessionPosition(1), zero);
  EXPECT_EQ(s.GetPlayerInterfaceBySessionPosition(6), nullptr);  // player 2's interface is driven by number 3
  EXPECT_EQ(s.GetPlayerInterfaceBySessionPosition(8), nullptr);
  EXPECT_EQ(s.FindPlayerBySessionUser(91), 5);
  EXPECT_EQ(s.FindPlayerBySessionUser(77), 3);
  EXPECT_EQ(s.FindPlayerBySessionUser(12), -1);
  two->SetNetworkPlayer(nullptr);
  three->SetNetworkPlayer(nullptr);
  for (int n : {1, 3, 5, 6}) s.sessionPositions[n] = 0;

  alignas(16) unsigned char body[8] = {};
  Creature* someone = reinterpret_cast<Creature*>(body);  // never read: only its presence is asked
  s.players[0].creature = someone;
  s.players[1].creature = someone;
  EXPECT_EQ(s.FindFirstPlayerWithoutCreature(), &s.players[2]);
  for (int i = 0; i < kNeutralPlayer; ++i) s.players[i].creature = someone;
  EXPECT_EQ(s.FindFirstPlayerWithoutCreature(), nullptr);
  for (int i = 0; i < kNeutralPlayer; ++i) s.players[i].creature = nullptr;
}

// A script's interaction level restricts this machine's player: the local
// interface's restriction bits (its inactive bit left alone), the hand's
// range and the key bindings' two switches; level 0 lifts them.
TEST_F(GameTest, TheScriptsInteractionLevelRestrictsTheLocalPlayer) {
  OpenSession();
  game->keyBindings.SetDefaults();
  InterfaceController* face = game->GetLocalController();
  ASSERT_NE(face, nullptr);
  face->interfaceFlags = kInterfaceInactive;
  game->State().script.SetInterfaceInteraction(1);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive | kInterfaceRestricted | kInterfaceNoPickUp);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 1);
  EXPECT_EQ(game->keyBindings.cameraJumpsAllowed, 0);
  EXPECT_TRUE(game->keyBindings.IsActionRestricted(17)) << "no camera jump to the temple";
  if (CHand* hand = game->hand.Hand()) {
    EXPECT_EQ(hand->GetMaxDistance(), 75.0f);
  }
  // Level 12: only the second bit added, every key action but the camera's.
  face->interfaceFlags = kInterfaceInactive;
  game->State().script.SetInterfaceInteraction(12);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive | kInterfaceNoPickUp);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 0);
  EXPECT_EQ(game->keyBindings.FindActionByKey(203, 0), -1) << "the arrow keys are restricted";
  EXPECT_EQ(game->keyBindings.FindActionByKey(20, 0), 5) << "the chat key still works";
  EXPECT_EQ(game->keyBindings.FindActionByKey(62, 0), 20) << "so does entering a temple room";
  // Level 9 changes nothing; level 0 lifts everything.
  game->State().script.SetInterfaceInteraction(9);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 0);
  game->State().script.SetInterfaceInteraction(0);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive);
  EXPECT_EQ(game->keyBindings.FindActionByKey(203, 0), 7);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 1);
  EXPECT_EQ(game->keyBindings.cameraJumpsAllowed, 1);
  if (CHand* hand = game->hand.Hand()) {
    EXPECT_EQ(hand->GetMaxDistance(), 1800.0f);
  }
}

TEST_F(GameTest, InfluenceRingRequests) {
  game->State().RequestInfluenceRingUpdate(0.5f, 0.505f);
  EXPECT_EQ(game->State().influenceUpdate, 0);
  game->State().RequestInfluenceRingUpdate(0.5f, 0.52f);
  EXPECT_EQ(game->State().influenceUpdate, 1);
  game->State().data.gameTurn = 13;
  game->State().UpdateInfluenceRings();
  EXPECT_EQ(game->State().influenceUpdate, 1);
  game->State().data.gameTurn = 20;
  game->State().UpdateInfluenceRings();
  EXPECT_EQ(game->State().influenceUpdate, 0);
}

TEST_F(GameTest, TempleEntryPausesAndLeavingRestoresThePause) {
  game->ExecuteKeyAction(kActionTempleRoomFirst);  // no citadel: refused
  EXPECT_EQ(game->templeState, 0);
  game->State().players[0].hasCitadel = true;
  game->ExecuteKeyAction(kActionTempleRoomFirst + 3);
  EXPECT_EQ(game->templeState, 1);
  EXPECT_EQ(game->templeRoom, 5);
  EXPECT_TRUE(game->State().IsPaused());
  EXPECT_EQ(game->HandleKeyCommand(kKeyP, 0), 0);  // keys go to the temple
  game->LeaveTemple();
  EXPECT_EQ(game->templeState, 0);
  EXPECT_FALSE(game->State().IsPaused());
  EXPECT_EQ(game->loopState, kLoopRunning);  // entered from the land: the session goes on
}

TEST_F(GameTest, TheInteriorFadesInAndEscapeWalksBackToTheLand) {
  game->State().players[0].hasCitadel = true;
  game->ExecuteKeyAction(kActionTempleRoomFirst + 3);  // the saved-games room
  ASSERT_EQ(game->templeState, 1);
  EXPECT_TRUE(game->interior.Inside());
  EXPECT_EQ(game->interior.CurrentRoom(), 5);
  EXPECT_FLOAT_EQ(game->interior.Fade().level, 1.2f);
  EXPECT_EQ(game->interior.Fade().Alpha(), 255);
  // Escape in a room goes to the hub; in the hub it leaves for the land.
  EXPECT_EQ(game->HandleKeyCommand(kKeyEscape, 0), 1);
  EXPECT_EQ(game->interior.CurrentRoom(), 0);
  EXPECT_EQ(game->templeState, 1);
  EXPECT_EQ(game->HandleKeyCommand(kKeyEscape, 0), 1);
  EXPECT_EQ(game->templeState, 0);
  EXPECT_FALSE(game->interior.Inside());
  EXPECT_FALSE(game->State().IsPaused());
  EXPECT_EQ(game->interior.Fade().colour, 0xFFFFFFFFu) << "the land fades in from white";
}

TEST_F(GameTest, LeavingATempleEnteredFromTheFrontEndEndsTheSession) {
  FrontEndMode = 5;
  game->LeaveTemple();
  EXPECT_EQ(game->loopState, kLoopQuit);
  EXPECT_EQ(FrontEndMode, 7);
  game->loopState = kLoopRunning;
  game->LeaveTemple();
  EXPECT_EQ(game->loopState, kLoopRunning);
}

TEST_F(GameTest, AutosaveSwitchFollowsTheProfile) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Tester"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Tester"), TW_OK);
  game->State().flags &= ~kGameAutosave;
  game->ReadAutosaveSetting();  // missing: on
  EXPECT_NE(game->State().flags & kGameAutosave, 0u);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 2), TW_OK);
  game->ReadAutosaveSetting();  // bit 0 clear: off
  EXPECT_EQ(game->State().flags & kGameAutosave, 0u);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 3), TW_OK);
  game->ReadAutosaveSetting();
  EXPECT_NE(game->State().flags & kGameAutosave, 0u);
}

TEST_F(GameTest, CreatureSnapshotFile) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Snap Shot"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Snap Shot"), TW_OK);
  { std::ofstream("Profiles") << "a file where the folder should be"; }
  EXPECT_EQ(WriteCreatureSnapshot(), 0);  // the file cannot be created
  fs::remove("Profiles");
  std::snprintf(game->State().landFile, sizeof game->State().landFile, "%s", ".\\Scripts\\Land2.txt");
  game->localPlayer = 3;
  ASSERT_EQ(game->HandleKeyCommand(kKeyT, kKeyModControl | kKeyModAlt), 1);
  std::ifstream in(fs::path("Profiles") / ProfileNameToKey(u"Snap Shot") / "creaturesnapshot.csn", std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string land = ".\\Scripts\\Land2.txt";
  ASSERT_EQ(b.size(), 2u + 4 + 24 + 12 + 8 + 4 + 4 + land.size() + 4);
  EXPECT_EQ(b[0] | (b[1] << 8), 2409);
  EXPECT_EQ(b[2], 3);
  const std::size_t nameAt = 2 + 4 + 24 + 12 + 8 + 4;
  EXPECT_EQ(b[nameAt], land.size());
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(nameAt) + 4, b.end() - 4), land);
  EXPECT_EQ(b.back(), 0xFF);
}

TEST(LowMemoryRule, SaveRequestTable) {
  const uint32_t start = 1000, hourLater = start + 3600001;
  struct Case {
    int32_t turn;
    uint32_t now;
    int32_t state;
    uint32_t freeBytes;
    int32_t lastRequest;
    bool due;
  };
  const Case cases[] = {
      {4000, hourLater, 0, 500000, -1000, true},
      {3999, hourLater, 0, 500000, -1000, false},       // not a multiple of 2000
      {4000, start + 3600000, 0, 500000, -1000, false},  // not more than an hour
      {4000, hourLater, 1, 500000, -1000, false},        // a save already requested
      {4000, hourLater, 0, 0x80000u * kGameHeapScale, -1000, false},
      {4000, hourLater, 0, 500000, 3997, false},         // three turns apart
      {4000, hourLater, 0, 500000, 3996, true},          // four turns apart
  };
  for (const Case& c : cases)
    EXPECT_EQ(LowMemorySaveDue(c.turn, start, c.now, c.state, c.freeBytes, c.lastRequest), c.due)
        << c.turn << " " << c.now << " " << c.state << " " << c.freeBytes << " " << c.lastRequest;
  EXPECT_FALSE(LowMemorySaveDue(4000, 0, hourLater, 0, 500000, -1000));  // no session start tick
}

TEST(Statistics, PeriodIsTenTurnsOrFiveWhilePaused) {
  EXPECT_TRUE(StatisticsStepDue(10, false));
  EXPECT_TRUE(StatisticsStepDue(20, false));
  EXPECT_FALSE(StatisticsStepDue(15, false));
  EXPECT_TRUE(StatisticsStepDue(15, true));
  EXPECT_FALSE(StatisticsStepDue(12, true));
}

TEST_F(GameTest, ReloadFollowsASavedLowMemoryRequestOnce) {
  game->help.Start();
  game->State().data.gameTurn = 500;
  game->loadRequestTurn = 498;
  game->lowMemoryState = 2;
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->State().packet.Count(), 0);  // within three turns of the reload request
  game->State().data.gameTurn = 502;
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->State().packet.Count(), 1);
  EXPECT_EQ(game->lowMemoryState, 0);
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->State().packet.Count(), 1);
}

TEST_F(GameTest, AreasListNewestFirst) {
  SetTheGame(nullptr);
  GameArea* stray = new (__FILE__, __LINE__) GameArea(MapCoords(1, 1), 1.0f);  // made with no game: on no list
  SetTheGame(game);
  GameArea* a = new (__FILE__, __LINE__) GameArea(MapCoords(10, 20), 5.0f);
  GameArea* b = new (__FILE__, __LINE__) GameArea(MapCoords(30, 40), 6.0f);
  EXPECT_EQ(game->State().areas, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(game->State().areaCount, 2);
  delete stray;
  EXPECT_EQ(game->State().areaCount, 2);
  delete a;
  EXPECT_EQ(game->State().areas, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(game->State().areaCount, 1);
  delete b;
  EXPECT_EQ(game->State().areas, nullptr);
}

// The set-up writer's lines read back by the land set-up reader: in order,
// the optional ones only when there is something to write.
TEST_F(GameTest, WriteSetupWritesTheGamesOwnLines) {
  GGameInfo& date = GetGameDate();
  const float saved[3] = {date.dayLength, date.firstLightFraction, date.secondLightFraction};
  date.dayLength = 24.0f;
  date.firstLightFraction = 0.25f;
  date.secondLightFraction = 0.75f;
  game->State().landNumber = 3;
  game->State().cameraStart = MapCoords::FromText("1250.00,780.00");
  game->State().townInfluenceMultiplier = 1.5f;
  struct Case {
    const char* landscape;
    const char* flyBy;
    int32_t outOfSync;
    const char* expected;
  };
  const Case cases[] = {
      {"Data\\Landscape\\Land3.lnd", "Scripts\\Fly.txt", 0,
       "SET_LAND_NUMBER(3)\n"
       "LOAD_LANDSCAPE(\"Data\\Landscape\\Land3.lnd\")\n"
       "START_CAMERA_POS(\"1250.00,780.00\")\n"
       "FLY_BY_FILE(\"Scripts\\Fly.txt\")\n"
       "SET_TOWN_INFLUENCE_MULTIPLIER(1.500000)\n"
       "SET_PLAYER_INFLUENCE_MULTIPLIER(1.000000)\n"
       "SET_NIGHTTIME(24.000000, 0.250000, 0.750000)\n"},
      {"", "", 0,
       "SET_LAND_NUMBER(3)\n"
       "START_CAMERA_POS(\"1250.00,780.00\")\n"
       "SET_TOWN_INFLUENCE_MULTIPLIER(1.500000)\n"
       "SET_PLAYER_INFLUENCE_MULTIPLIER(1.000000)\n"
       "SET_NIGHTTIME(24.000000, 0.250000, 0.750000)\n"},
      // An out-of-sync replay names the replay's own land.
      {"Data\\Landscape\\Land3.lnd", "", 1,
       "SET_LAND_NUMBER(3)\n"
       "LOAD_LANDSCAPE(\"oos.lnd\")\n"
       "START_CAMERA_POS(\"1250.00,780.00\")\n"
       "SET_TOWN_INFLUENCE_MULTIPLIER(1.500000)\n"
       "SET_PLAYER_INFLUENCE_MULTIPLIER(1.000000)\n"
       "SET_NIGHTTIME(24.000000, 0.250000, 0.750000)\n"},
  };
  for (const Case& c : cases) {
    std::snprintf(game->State().landscapeFile, sizeof game->State().landscapeFile, "%s", c.landscape);
    std::snprintf(game->State().flyByFile, sizeof game->State().flyByFile, "%s", c.flyBy);
    game->State().outOfSyncReplay = c.outOfSync;
    std::FILE* f = std::fopen("setup.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(game->State().WriteSetup(f, 0), 1);
    std::fclose(f);
    std::ifstream in("setup.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, c.expected) << c.landscape << " / " << c.flyBy;
  }
  date.dayLength = saved[0];
  date.firstLightFraction = saved[1];
  date.secondLightFraction = saved[2];
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A new game's set-up files set the game object's own values through the
// session's set-up world; the set-up writer writes them back, and the
// written lines read back give the same values.
TEST_F(GameTest, SetupFilesCarryTheLandsValuesIntoTheGameAndBack) {
  WriteText("Scripts/Map.txt", "LOAD_FEATURE_SCRIPT(\".\\Scripts\\Land5.txt\")\n");
  WriteText("Scripts/Land5.txt",
            "VERSION(2.300000)\n"
            "SET_LAND_NUMBER(5)\n"
            "LOAD_LANDSCAPE(\"Data\\Landscape\\Missing.dat\")\n"
            "START_CAMERA_POS(\"1250.00,780.00\")\n"
            "FLY_BY_FILE(\"Scripts\\Fly.txt\")\n"
            "SET_TOWN_INFLUENCE_MULTIPLIER(1.500000)\n"
            "SET_PLAYER_INFLUENCE_MULTIPLIER(0.750000)\n"
            "CREATE_MIST(\"100.00,200.00\", 1.0, 10, 1.0, 1.0)\n");
  game->State().InstallSetupWorld();
  EXPECT_EQ(GetSetupWorld(), &game->State().setupWorld);
  ASSERT_EQ(SetupNewLand(), 1);
  EXPECT_EQ(game->State().landNumber, 5);
  EXPECT_STREQ(game->State().landFile, ".\\Scripts\\Land5.txt");
  // The landscape file is missing, but its name is the land's all the same.
  EXPECT_STREQ(game->State().landscapeFile, "Data\\Landscape\\Missing.dat");
  EXPECT_EQ(game->State().cameraStart.x, MapCoords::FromText("1250.00,780.00").x);
  EXPECT_EQ(game->State().cameraStart.z, MapCoords::FromText("1250.00,780.00").z);
  EXPECT_STREQ(game->State().flyByFile, "Scripts\\Fly.txt");
  EXPECT_FLOAT_EQ(game->State().townInfluenceMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(game->State().playerInfluenceMultiplier, 0.75f);
  // Everything is recorded as well, the game's own lines too.
  EXPECT_EQ(game->State().setupWorld.Recorder().OfCommand(kLandSetLandNumber).size(), 1u);
  EXPECT_EQ(game->State().setupWorld.Recorder().OfCommand(kLandCreateMist).size(), 1u);

  std::FILE* f = std::fopen("Scripts/Written.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(game->State().WriteSetup(f, 0), 1);
  std::fclose(f);
  game->State().landNumber = 0;
  game->State().landscapeFile[0] = 0;
  game->State().flyByFile[0] = 0;
  game->State().cameraStart = MapCoords{};
  game->State().townInfluenceMultiplier = 1.0f;
  game->State().playerInfluenceMultiplier = 1.0f;
  ASSERT_EQ(SetupReadLandFile("Scripts\\Written.txt"), 1);
  EXPECT_TRUE(SetupLastErrors().empty()) << SetupLastErrors().front().message;
  EXPECT_EQ(game->State().landNumber, 5);
  EXPECT_STREQ(game->State().landFile, "Scripts\\Written.txt");
  EXPECT_STREQ(game->State().landscapeFile, "Data\\Landscape\\Missing.dat");
  EXPECT_EQ(game->State().cameraStart.x, MapCoords::FromText("1250.00,780.00").x);
  EXPECT_STREQ(game->State().flyByFile, "Scripts\\Fly.txt");
  EXPECT_FLOAT_EQ(game->State().townInfluenceMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(game->State().playerInfluenceMultiplier, 0.75f);

  // A fly-by name longer than the game keeps is dropped, not cut.
  const std::string longName = "Scripts\\" + std::string(200, 'f') + ".txt";
  ASSERT_EQ(SetupRunText("FLY_BY_FILE(\"" + longName + "\")\n"), 1);
  EXPECT_STREQ(game->State().flyByFile, "");

  game->State().RemoveSetupWorld();
  EXPECT_EQ(GetSetupWorld(), nullptr);
  EXPECT_TRUE(game->State().setupWorld.Recorder().Recorded().empty());
  // Removing twice, or from a game whose world is not installed, is harmless.
  game->State().RemoveSetupWorld();
}

// The game object takes its world out of the set-up module when it dies.
TEST_F(GameTest, DeletedGameLeavesNoSetupWorldBehind) {
  game->State().InstallSetupWorld();
  ASSERT_EQ(GetSetupWorld(), &game->State().setupWorld);
  delete game;
  game = nullptr;
  SetTheGame(nullptr);
  EXPECT_EQ(GetSetupWorld(), nullptr);
}

// Only the default event acts; each handler answers its own controls.
TEST_F(GameTest, MessageBoxHandlersActOnTheirControls) {
  struct Case {
    void (*show)(const std::u16string&);
    int32_t event, control;
    bool stillShown;
    int32_t loopState;
  };
  const Case cases[] = {
      {&ShowGameMessage, 3, 0, false, kLoopFrontEnd},
      {&ShowGameMessage, 2, 0, true, kLoopRunning},  // not the default event
      {&ShowGameMessageClose, 3, 10002, false, kLoopRunning},
      {&ShowGameQuestion, 3, 10003, false, kLoopFrontEnd},
      {&ShowGameQuestion, 3, 10002, false, kLoopRunning},
      {&ShowGameQuestion, 3, 10000, true, kLoopRunning},
      {&ShowGameMessageOk, 3, 10000, false, kLoopRunning},
      {&ShowGameMessageOk, 3, 10003, true, kLoopRunning},
      {&ShowFrontEndQuestion, 3, 10002, true, kLoopNewGame},
      {&ShowNetworkMessageBox, 3, 10000, false, kLoopRunning},
      {&ShowOutOfSyncBox, 3, 10002, false, kLoopRunning},  // play on
      {&ShowOutOfSyncBox, 3, 10003, false, kLoopFrontEnd},
      {&ShowOutOfSyncBox, 3, 10000, true, kLoopRunning},
      {&ShowLostConnectionBox, 3, 10000, false, kLoopQuit},
      {&ShowLostConnectionBox, 3, 10002, true, kLoopRunning},
  };
  for (const Case& c : cases) {
    game->loopState = kLoopRunning;
    c.show(u"Text");
    ASSERT_TRUE(TheGameMessageBox().shown);
    EXPECT_EQ(TheGameMessageBox().text, u"Text");
    HandleGameMessageBoxEvent(*game, c.event, c.control);
    EXPECT_EQ(TheGameMessageBox().shown, c.stillShown) << c.control;
    EXPECT_EQ(game->loopState, c.loopState) << c.control;
  }
  // The tutorial question: "no" starts the tutorial, unpaused.
  game->SetPaused(true);
  ShowTutorialQuestion(u"Tutorial?");
  EXPECT_EQ(TheGameMessageBox().style, 3);
  const int32_t started = game->State().script.startRequests;
  HandleGameMessageBoxEvent(*game, 3, 10002);
  EXPECT_FALSE(game->State().IsPaused());
  EXPECT_EQ(game->State().tutorial, 1);
  EXPECT_NE(game->State().flags & kGameGathering, 0u);
  EXPECT_EQ(game->State().script.startRequests, started + 1);
  // Leaving it clears both flags.
  ShowLeaveTutorialQuestion(u"Leave?");
  HandleGameMessageBoxEvent(*game, 3, 10002);
  EXPECT_EQ(game->State().tutorial, 0);
  EXPECT_EQ(game->State().flags & kGameGathering, 0u);
  EXPECT_FALSE(TheGameMessageBox().shown);
  // The Escape question's "yes" unpauses unless the temple is shown.
  game->SetPaused(true);
  TheGameMessageBox() = GameMessageBox{true, 3537, kBoxEscapeQuestion, 3, {}, {}};
  HandleGameMessageBoxEvent(*game, 3, 10003);
  EXPECT_FALSE(game->State().IsPaused());
}

bool ScreenMessageShown(const char* text) {
  for (const ScreenMessageLine& line : TheGlobal().lines)
    if (std::strcmp(line.text, text) == 0) return true;
  return false;
}

// The typed line holds what one chat packet to everybody carries, and only
// text a chat packet can carry (one UTF-16 unit a character, printable).
TEST(ChatEntry, KeepsPrintableCharactersUpToOnePacketsWorth) {
  ChatEntry line;
  line.Type(U'a');
  EXPECT_EQ(line.Text(), u"");  // closed: nothing is typed
  line.Open();
  for (char32_t c : {U'\x01', U'\x7F', U'\x85', U'\U0001F600', U'\u00E9', U'b'}) line.Type(c);
  EXPECT_EQ(line.Text(), u"\u00E9b");
  for (int i = 0; i < 200; ++i) line.Type(U'x');
  EXPECT_EQ(line.Text().size(), kChatEntryMaxChars);
  std::u16string sent;
  EXPECT_EQ(line.Key(platform::kScanReturn + 0x80, &sent), ChatEntry::KeyResult::Send);  // the keypad's Enter
  EXPECT_EQ(sent.size(), kChatEntryMaxChars);
  EXPECT_FALSE(line.IsOpen());
}

// A language text's "%s" takes the value; nothing else in it is a format.
TEST(NetworkTexts, TheNameGoesWhereTheTextSays) {
  EXPECT_EQ(FormatTextWith(u"%s has left the game.", "Ann"), "Ann has left the game.");
  EXPECT_EQ(FormatTextWith(u"Gone: %s (%d%%)", "Bo"), "Gone: Bo (%d%%)");
  EXPECT_EQ(FormatTextWith(u"Left", "Cy"), "Left Cy");
  EXPECT_EQ(FormatTextWith(u"", "Di"), "Di");
}

// The chat line typed in a networked game: Enter opens it, it takes the
// typed characters and every key, Enter sends it; it shows only when the
// turn carries it back, to the players it is meant for.
TEST_F(GameTest, TypedChatGoesThroughTheTurnToThePlayersItIsFor) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Chat Ter"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Chat Ter"), TW_OK);
  OpenSession();
  while (TWWin::PopChar() != 0) {
  }
  // Single player has nobody to talk to: Enter opens nothing.
  EXPECT_EQ(game->HandleChatKey(platform::kScanReturn, 0), 0);
  game->State().gameMode = 2;
  EXPECT_EQ(game->HandleChatKey(platform::kScanReturn, kKeyModShift), 0);
  ASSERT_EQ(game->HandleKeyCommand(platform::kScanReturn, 0), 1);
  ASSERT_TRUE(game->chatEntry.IsOpen());
  for (char32_t c : {U'h', U'i', U'\r', U'!'}) TWWin::PushChar(c);
  game->TakeTypedCharacters();
  EXPECT_EQ(game->chatEntry.Text(), u"hi!");
  // Every key is the line's while it is open: Alt+2 does not speed the game up.
  game->gameSpeed = 1.0f;
  EXPECT_EQ(game->HandleKeyCommand(kKeyDigit2, kKeyModAlt), 1);
  EXPECT_FLOAT_EQ(game->gameSpeed, 1.0f);
  EXPECT_EQ(game->HandleKeyCommand(kKeyBackspace, 0), 1);
  EXPECT_EQ(game->chatEntry.Text(), u"hi");
  EXPECT_EQ(game->HandleKeyCommand(platform::kScanReturn, 0), 1);
  EXPECT_FALSE(game->chatEntry.IsOpen());
  const int32_t listedBefore = game->gathering.lines.Count();
  EXPECT_EQ(game->networkLink.chatLinesHeard, 0u);  // nothing shows when it is sent
  game->State().network.ReadPackets();
  // This machine's own line: heard (shown, logged), not listed.
  EXPECT_EQ(game->networkLink.chatLinesHeard, 1u);
  EXPECT_TRUE(ScreenMessageShown("hi"));
  EXPECT_EQ(game->gathering.lines.Count(), listedBefore);
  std::vector<uint8_t> log;
  ASSERT_TRUE(platform::FileReadAll((ProfileDirectory() + "\\chat.log").c_str(), 4096, &log));
  const std::string logged(log.begin(), log.end());
  EXPECT_EQ(logged, "Chat Ter: hi\n");

  // Another player's lines: one for player 2 only is neither listed nor
  // heard here; one for everybody is both.
  auto chatFrom1 = [](const std::u16string& text, std::vector<uint8_t> to) {
    ChatPacket p;
    p.writer = 1;
    p.text = text;
    p.addressCount = static_cast<uint8_t>(to.size());
    for (size_t i = 0; i < to.size(); ++i) p.addressed[i] = to[i];
    CommandRecord r;
    EXPECT_TRUE(WriteChatPacket(p, &r));
    return r;
  };
  game->State().dispatcher.Dispatch(chatFrom1(u"psst", {2}), 1);
  EXPECT_EQ(game->gathering.lines.Count(), listedBefore);
  EXPECT_EQ(game->networkLink.chatLinesHeard, 1u);
  game->State().dispatcher.Dispatch(chatFrom1(u"hey", {}), 1);
  ASSERT_EQ(game->gathering.lines.Count(), listedBefore + 1);
  const std::u16string& listed = game->gathering.lines.Last()->text;
  EXPECT_EQ(listed.substr(listed.size() - 5), u": hey");
  EXPECT_EQ(game->networkLink.chatLinesHeard, 2u);

  // Escape drops a line unsent.
  ASSERT_EQ(game->HandleKeyCommand(platform::kScanReturn, 0), 1);
  TWWin::PushChar(U'x');
  game->TakeTypedCharacters();
  EXPECT_EQ(game->HandleKeyCommand(kKeyEscape, 0), 1);
  EXPECT_FALSE(game->chatEntry.IsOpen());
  game->State().network.ReadPackets();
  EXPECT_EQ(game->networkLink.chatLinesHeard, 2u);
  game->State().gameMode = 0;
}

}  // namespace

TEST_F(GameTest, TheTurnRunsTheParticleStepsAndTheLinkAnswersForTheGame) {
  OpenSession();
  // The steps and the answers are the game state's; the drawing's are the
  // game object's own.
  auto* steps = dynamic_cast<StateParticles*>(&game->State().Context().Particles());
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(&PSysGame(), static_cast<PSysGameLink*>(steps));
  EXPECT_EQ(&game->State().Context().ParticleDrawing(), &game->particleLink);
  EXPECT_EQ(&PSysLocal(), &game->particleLink);
  // The common effect files preload one every 20 game turns from the turn's
  // early particle step (the cursor lives as long as the program).
  const int32_t before = PreloadCursor();
  game->State().data.gameTurn = 19;
  game->State().ProcessTurn();  // turn 20
  game->State().ProcessTurn();  // turn 21
  EXPECT_EQ(PreloadCursor(), before < 7 ? before + 1 : 7);
  game->State().data.gameTurn = 39;
  game->SetPaused(true);
  game->State().ProcessTurn();  // paused: no world step, still turn 39
  EXPECT_EQ(PreloadCursor(), before < 7 ? before + 1 : 7);
  EXPECT_TRUE(PSysGame().IsPaused());
  // Frame time is the game clock's, nothing while paused.
  game->frameElapsed = 40;
  EXPECT_EQ(PSysLocal().FrameMilliseconds(), 0);
  game->SetPaused(false);
  EXPECT_FALSE(PSysGame().IsPaused());
  EXPECT_EQ(PSysLocal().FrameMilliseconds(), 40);
  // Players by number and their colours: the colour table's for the number on
  // the land, whatever the player's own colour word holds; a stranger is no player.
  game->State().players[3].colour = 0xFF102030u;
  EXPECT_EQ(PSysGame().PlayerByNumber(3), &game->State().players[3]);
  EXPECT_EQ(PSysGame().PlayerNumber(&game->State().players[3]), 3);
  const uint32_t tableColour = game->State().players[3].GetColourValue(game->State().landNumber);
  EXPECT_EQ(PSysGame().PlayerColourOfNumber(3), tableColour);
  EXPECT_EQ(PSysGame().PlayerColourValue(&game->State().players[3]), tableColour);
  EXPECT_NE(tableColour & 0x00FFFFFFu, 0u);
  GPlayer stranger;
  EXPECT_EQ(PSysGame().PlayerNumber(&stranger), -1);
  EXPECT_EQ(PSysGame().PlayerColourValue(&stranger), 0xFFFFFFFFu);
  EXPECT_EQ(PSysGame().NeutralPlayer(), &game->State().players[kNeutralPlayer]);
}
