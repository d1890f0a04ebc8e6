// The game object on its own heap, without a window or a world: the clock
// and due turns, pause and speed keys, quick-save stamps, player iterators,
// influence-ring requests, leaving the temple, the autosave switch, the
// creature snapshot file, the set-up writer's lines, the map set-up files'
// values carried into the game object and the in-game message boxes'
// handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/boot/game.h"
#include "tests/support/game_object.h"
#include "game/boot/gameclock.h"
#include "game/boot/keycommands.h"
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
#include "game/particles/game_link.h"
#include "game/particles/hooks.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/win/file.h"
#include "platform/win/scancodes.h"
#include "game/core/local/global.h"
#include "game/core/state/netpackets.h"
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
    const int32_t start = game->data.turnSteps;
    for (uint32_t t = 0; t < total; t += ms) {
      g_now += ms;
      game->turnsThisFrame = 0;
      game->RunDueTurns();
    }
    return game->data.turnSteps - start;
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

TEST_F(GameTest, TurnIsDueExactlyAtItsBoundaryTick) {
  OpenSession();
  game->clock.Prime(0);
  game->data.gameTurn = 5;
  g_now += 499;  // 499 hundredths at rate 1: one short of turn 5's 500
  EXPECT_FALSE(game->IsTurnDue());
  g_now += 1;
  EXPECT_TRUE(game->IsTurnDue());
  game->SetGameSpeed(2.0f);  // at rate 2 the next turn is due 50 ms on
  game->data.gameTurn = 6;
  g_now += 49;
  EXPECT_FALSE(game->IsTurnDue());
  g_now += 1;
  EXPECT_TRUE(game->IsTurnDue());
}

TEST_F(GameTest, AStallOfThreeSecondsRunsOneTurnAndRebasesTheClock) {
  OpenSession();
  game->clock.Prime(0);
  RunFrames(10, 1000);  // ten turns
  const int32_t turn = game->data.gameTurn;
  g_now += 3000;        // stalled: thirty turns behind
  game->turnsThisFrame = 0;
  game->RunDueTurns();
  EXPECT_EQ(game->data.gameTurn, turn + 1);            // one turn only
  EXPECT_EQ(game->clock.Value(), turn * kTurnLength);  // re-based at that turn: the backlog is gone
  EXPECT_EQ(RunFrames(10, 90), 0);
  EXPECT_EQ(RunFrames(10, 10), 1);                     // and the clock goes on at its rate
}

TEST_F(GameTest, MultiplayerRunsTenTurnsAFrameAndKeepsTheRest) {
  OpenSession();
  game->gameMode = 2;  // local network
  game->clock.Prime(0);
  const int32_t start = game->data.gameTurn;
  g_now += 2450;  // turns 0..24 due: no backlog drop in multiplayer
  const int32_t perFrame[] = {10, 10, 5, 0};
  for (int32_t expected : perFrame) {
    const int32_t before = game->data.gameTurn;
    game->turnsThisFrame = 0;
    game->RunDueTurns();
    EXPECT_EQ(game->data.gameTurn - before, expected);
  }
  EXPECT_EQ(game->data.gameTurn, start + 25);
  game->gameMode = 0;
}

// The latency correction may move the start tick past now: the clock then
// stands just before its accumulated value instead of wrapping round.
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
  game->DetachSession();
  TWNetBase::Reset(TheNetBase());  // the session is gone
  game->gameMode = 2;
  EXPECT_TRUE(CheckLostConnection(*game));
  EXPECT_TRUE(TheGameMessageBox().shown);
  EXPECT_EQ(TheGameMessageBox().handler, kBoxLostConnection);
  EXPECT_EQ(TheGameMessageBox().text, GameText(kLostConnectionText));
  EXPECT_FALSE(CheckLostConnection(*game));  // once
  HandleGameMessageBoxEvent(*game, kBoxEventDefault, kBoxControlOk);
  EXPECT_EQ(game->loopState, kLoopQuit);
  game->gameMode = 0;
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
  EXPECT_FALSE(game->IsPaused());
  EXPECT_EQ(game->HandleKeyCommand(kKeyP, 0), 1);
  EXPECT_TRUE(game->IsPaused());
  EXPECT_TRUE(game->clock.IsPaused());
  game->gameMode = 1;  // multiplayer: pause is refused, speed sets the session's turn period
  game->SetPaused(false);
  EXPECT_TRUE(game->IsPaused());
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
  game->data.gameTurn = 100;
  EXPECT_EQ(game->ExecuteKeyAction(kActionQuickSave), 1);
  EXPECT_EQ(game->ExecuteKeyAction(kActionQuickSave), 1);
  EXPECT_EQ(game->packet.Count(), 1);
  game->data.gameTurn = 103;
  game->ExecuteKeyAction(kActionQuickSave);
  EXPECT_EQ(game->packet.Count(), 1);
  game->data.gameTurn = 104;
  game->ExecuteKeyAction(kActionQuickSave);
  EXPECT_EQ(game->packet.Count(), 2);
  game->help.exists = game->help.blockA = game->help.blockB = true;
  EXPECT_EQ(game->ExecuteKeyAction(kActionToggleGameFlag), 0);  // the help system holds the input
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
    const SaveGameResult saved = SaveGameFile(*game, "dropped.sav");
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
  ASSERT_TRUE(SaveGameFile(*game, "shown.sav").ok);
  EXPECT_FALSE(TheGameMessageBox().shown);
  GameOSFile::SetWriteFault(5);
  EXPECT_FALSE(SaveGameFile(*game, "shown.sav").ok);
  GameOSFile::SetWriteFault(0);
  EXPECT_TRUE(TheGameMessageBox().shown);
  EXPECT_EQ(TheGameMessageBox().handler, kBoxGameMessageOk);
  EXPECT_EQ(TheGameMessageBox().text, u"Not saved; the old save is kept");
  TheGameMessageBox() = GameMessageBox{};
  ClearGameTexts();
}

TEST_F(GameTest, PlayerIterators) {
  for (int i = 0; i < kPlayerCount; ++i) game->players[i].Setup(i == 2 ? kPlayerUnused : kPlayerHuman, i, "p");
  game->players[kNeutralPlayer].type = kPlayerNeutral;
  game->players[4].type = kPlayerNeutral;  // a neutral record below index 7 ends the game players
  std::vector<int32_t> seen;
  for (GPlayer* p = game->GetNextGamePlayer(nullptr); p != nullptr; p = game->GetNextGamePlayer(p)) seen.push_back(p->number);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
  seen.clear();
  for (GPlayer* p = game->GetNextPlayerInUse(nullptr); p != nullptr; p = game->GetNextPlayerInUse(p)) seen.push_back(p->number);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7}));
  game->players[1].state = 4;
  EXPECT_EQ(game->CountPlayersInGame(), 2);  // 0 and 3
  EXPECT_EQ(game->GetPlayer(8), nullptr);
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
  game->script.SetInterfaceInteraction(1);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive | kInterfaceRestricted | kInterfaceNoPickUp);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 1);
  EXPECT_EQ(game->keyBindings.cameraJumpsAllowed, 0);
  EXPECT_TRUE(game->keyBindings.IsActionRestricted(17)) << "no camera jump to the temple";
  if (CHand* hand = game->hand.Hand()) {
    EXPECT_EQ(hand->GetMaxDistance(), 75.0f);
  }
  // Level 12: only the second bit added, every key action but the camera's.
  face->interfaceFlags = kInterfaceInactive;
  game->script.SetInterfaceInteraction(12);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive | kInterfaceNoPickUp);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 0);
  EXPECT_EQ(game->keyBindings.FindActionByKey(203, 0), -1) << "the arrow keys are restricted";
  EXPECT_EQ(game->keyBindings.FindActionByKey(20, 0), 5) << "the chat key still works";
  EXPECT_EQ(game->keyBindings.FindActionByKey(62, 0), 20) << "so does entering a temple room";
  // Level 9 changes nothing; level 0 lifts everything.
  game->script.SetInterfaceInteraction(9);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 0);
  game->script.SetInterfaceInteraction(0);
  EXPECT_EQ(face->interfaceFlags, kInterfaceInactive);
  EXPECT_EQ(game->keyBindings.FindActionByKey(203, 0), 7);
  EXPECT_EQ(game->keyBindings.actionsUnrestricted, 1);
  EXPECT_EQ(game->keyBindings.cameraJumpsAllowed, 1);
  if (CHand* hand = game->hand.Hand()) {
    EXPECT_EQ(hand->GetMaxDistance(), 1800.0f);
  }
}

TEST_F(GameTest, InfluenceRingRequests) {
  game->RequestInfluenceRingUpdate(0.5f, 0.505f);
  EXPECT_EQ(game->influenceUpdate, 0);
  game->RequestInfluenceRingUpdate(0.5f, 0.52f);
  EXPECT_EQ(game->influenceUpdate, 1);
  game->data.gameTurn = 13;
  game->UpdateInfluenceRings();
  EXPECT_EQ(game->influenceUpdate, 1);
  game->data.gameTurn = 20;
  game->UpdateInfluenceRings();
  EXPECT_EQ(game->influenceUpdate, 0);
}

TEST_F(GameTest, TempleEntryPausesAndLeavingRestoresThePause) {
  game->ExecuteKeyAction(kActionTempleRoomFirst);  // no citadel: refused
  EXPECT_EQ(game->templeState, 0);
  game->players[0].hasCitadel = true;
  game->ExecuteKeyAction(kActionTempleRoomFirst + 3);
  EXPECT_EQ(game->templeState, 1);
  EXPECT_EQ(game->templeRoom, 5);
  EXPECT_TRUE(game->IsPaused());
  EXPECT_EQ(game->HandleKeyCommand(kKeyP, 0), 0);  // keys go to the temple
  game->LeaveTemple();
  EXPECT_EQ(game->templeState, 0);
  EXPECT_FALSE(game->IsPaused());
  EXPECT_EQ(game->loopState, kLoopRunning);  // entered from the land: the session goes on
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
  game->flags &= ~kGameAutosave;
  game->ReadAutosaveSetting();  // missing: on
  EXPECT_NE(game->flags & kGameAutosave, 0u);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 2), TW_OK);
  game->ReadAutosaveSetting();  // bit 0 clear: off
  EXPECT_EQ(game->flags & kGameAutosave, 0u);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 3), TW_OK);
  game->ReadAutosaveSetting();
  EXPECT_NE(game->flags & kGameAutosave, 0u);
}

TEST_F(GameTest, CreatureSnapshotFile) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Snap Shot"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Snap Shot"), TW_OK);
  { std::ofstream("Profiles") << "a file where the folder should be"; }
  EXPECT_EQ(WriteCreatureSnapshot(), 0);  // the file cannot be created
  fs::remove("Profiles");
  std::snprintf(game->landFile, sizeof game->landFile, "%s", ".\\Scripts\\Land2.txt");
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
  game->help.exists = true;
  game->data.gameTurn = 500;
  game->loadRequestTurn = 498;
  game->lowMemoryState = 2;
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->packet.Count(), 0);  // within three turns of the reload request
  game->data.gameTurn = 502;
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->packet.Count(), 1);
  EXPECT_EQ(game->lowMemoryState, 0);
  game->ApplyLowMemoryRule();
  EXPECT_EQ(game->packet.Count(), 1);
}

TEST_F(GameTest, AreasListNewestFirst) {
  SetTheGame(nullptr);
  GameArea* stray = new (__FILE__, __LINE__) GameArea(MapCoords(1, 1), 1.0f);  // made with no game: on no list
  SetTheGame(game);
  GameArea* a = new (__FILE__, __LINE__) GameArea(MapCoords(10, 20), 5.0f);
  GameArea* b = new (__FILE__, __LINE__) GameArea(MapCoords(30, 40), 6.0f);
  EXPECT_EQ(game->areas, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(game->areaCount, 2);
  delete stray;
  EXPECT_EQ(game->areaCount, 2);
  delete a;
  EXPECT_EQ(game->areas, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(game->areaCount, 1);
  delete b;
  EXPECT_EQ(game->areas, nullptr);
}

// The set-up writer's lines read back by the land set-up reader: in order,
// the optional ones only when there is something to write.
TEST_F(GameTest, WriteSetupWritesTheGamesOwnLines) {
  GGameInfo& date = GetGameDate();
  const float saved[3] = {date.dayLength, date.firstLightFraction, date.secondLightFraction};
  date.dayLength = 24.0f;
  date.firstLightFraction = 0.25f;
  date.secondLightFraction = 0.75f;
  game->landNumber = 3;
  game->cameraStart = MapCoords::FromText("1250.00,780.00");
  game->townInfluenceMultiplier = 1.5f;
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
    std::snprintf(game->landscapeFile, sizeof game->landscapeFile, "%s", c.landscape);
    std::snprintf(game->flyByFile, sizeof game->flyByFile, "%s", c.flyBy);
    game->outOfSyncReplay = c.outOfSync;
    std::FILE* f = std::fopen("setup.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(game->WriteSetup(f, 0), 1);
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
  game->InstallSetupWorld();
  EXPECT_EQ(GetSetupWorld(), &game->setupWorld);
  ASSERT_EQ(SetupNewLand(), 1);
  EXPECT_EQ(game->landNumber, 5);
  EXPECT_STREQ(game->landFile, ".\\Scripts\\Land5.txt");
  // The landscape file is missing, but its name is the land's all the same.
  EXPECT_STREQ(game->landscapeFile, "Data\\Landscape\\Missing.dat");
  EXPECT_EQ(game->cameraStart.x, MapCoords::FromText("1250.00,780.00").x);
  EXPECT_EQ(game->cameraStart.z, MapCoords::FromText("1250.00,780.00").z);
  EXPECT_STREQ(game->flyByFile, "Scripts\\Fly.txt");
  EXPECT_FLOAT_EQ(game->townInfluenceMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(game->playerInfluenceMultiplier, 0.75f);
  // Everything is recorded as well, the game's own lines too.
  EXPECT_EQ(game->setupWorld.Recorder().OfCommand(kLandSetLandNumber).size(), 1u);
  EXPECT_EQ(game->setupWorld.Recorder().OfCommand(kLandCreateMist).size(), 1u);

  std::FILE* f = std::fopen("Scripts/Written.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(game->WriteSetup(f, 0), 1);
  std::fclose(f);
  game->landNumber = 0;
  game->landscapeFile[0] = 0;
  game->flyByFile[0] = 0;
  game->cameraStart = MapCoords{};
  game->townInfluenceMultiplier = 1.0f;
  game->playerInfluenceMultiplier = 1.0f;
  ASSERT_EQ(SetupReadLandFile("Scripts\\Written.txt"), 1);
  EXPECT_TRUE(SetupLastErrors().empty()) << SetupLastErrors().front().message;
  EXPECT_EQ(game->landNumber, 5);
  EXPECT_STREQ(game->landFile, "Scripts\\Written.txt");
  EXPECT_STREQ(game->landscapeFile, "Data\\Landscape\\Missing.dat");
  EXPECT_EQ(game->cameraStart.x, MapCoords::FromText("1250.00,780.00").x);
  EXPECT_STREQ(game->flyByFile, "Scripts\\Fly.txt");
  EXPECT_FLOAT_EQ(game->townInfluenceMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(game->playerInfluenceMultiplier, 0.75f);

  // A fly-by name longer than the game keeps is dropped, not cut.
  const std::string longName = "Scripts\\" + std::string(200, 'f') + ".txt";
  ASSERT_EQ(SetupRunText("FLY_BY_FILE(\"" + longName + "\")\n"), 1);
  EXPECT_STREQ(game->flyByFile, "");

  game->RemoveSetupWorld();
  EXPECT_EQ(GetSetupWorld(), nullptr);
  EXPECT_TRUE(game->setupWorld.Recorder().Recorded().empty());
  // Removing twice, or from a game whose world is not installed, is harmless.
  game->RemoveSetupWorld();
}

// The game object takes its world out of the set-up module when it dies.
TEST_F(GameTest, DeletedGameLeavesNoSetupWorldBehind) {
  game->InstallSetupWorld();
  ASSERT_EQ(GetSetupWorld(), &game->setupWorld);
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
  const int32_t started = game->script.startRequests;
  HandleGameMessageBoxEvent(*game, 3, 10002);
  EXPECT_FALSE(game->IsPaused());
  EXPECT_EQ(game->tutorial, 1);
  EXPECT_NE(game->flags & kGameGathering, 0u);
  EXPECT_EQ(game->script.startRequests, started + 1);
  // Leaving it clears both flags.
  ShowLeaveTutorialQuestion(u"Leave?");
  HandleGameMessageBoxEvent(*game, 3, 10002);
  EXPECT_EQ(game->tutorial, 0);
  EXPECT_EQ(game->flags & kGameGathering, 0u);
  EXPECT_FALSE(TheGameMessageBox().shown);
  // The Escape question's "yes" unpauses unless the temple is shown.
  game->SetPaused(true);
  TheGameMessageBox() = GameMessageBox{true, 3537, kBoxEscapeQuestion, 3, {}};
  HandleGameMessageBoxEvent(*game, 3, 10003);
  EXPECT_FALSE(game->IsPaused());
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
  game->gameMode = 2;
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
  game->ReadCommands();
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
  game->dispatcher.Dispatch(chatFrom1(u"psst", {2}), 1);
  EXPECT_EQ(game->gathering.lines.Count(), listedBefore);
  EXPECT_EQ(game->networkLink.chatLinesHeard, 1u);
  game->dispatcher.Dispatch(chatFrom1(u"hey", {}), 1);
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
  game->ReadCommands();
  EXPECT_EQ(game->networkLink.chatLinesHeard, 2u);
  game->gameMode = 0;
}

}  // namespace

TEST_F(GameTest, TheTurnRunsTheParticleStepsAndTheLinkAnswersForTheGame) {
  OpenSession();
  EXPECT_EQ(game->services.particles, &game->particleLink);
  EXPECT_EQ(&PSysGame(), &game->particleLink);
  // The common effect files preload one every 20 game turns from the turn's
  // early particle step (the cursor lives as long as the program).
  const int32_t before = PreloadCursor();
  game->data.gameTurn = 19;
  game->ProcessTurn();  // turn 20
  game->ProcessTurn();  // turn 21
  EXPECT_EQ(PreloadCursor(), before < 7 ? before + 1 : 7);
  game->data.gameTurn = 39;
  game->SetPaused(true);
  game->ProcessTurn();  // paused: no world step, still turn 39
  EXPECT_EQ(PreloadCursor(), before < 7 ? before + 1 : 7);
  // Frame time is the game clock's, nothing while paused.
  game->frameElapsed = 40;
  EXPECT_EQ(PSysGame().FrameMilliseconds(), 0);
  game->SetPaused(false);
  EXPECT_EQ(PSysGame().FrameMilliseconds(), 40);
  // Players by number and their colours; a stranger is no player.
  game->players[3].colour = 0xFF102030u;
  EXPECT_EQ(PSysGame().PlayerByNumber(3), &game->players[3]);
  EXPECT_EQ(PSysGame().PlayerNumber(&game->players[3]), 3);
  EXPECT_EQ(PSysGame().PlayerColourOfNumber(3), 0xFF102030u);
  GPlayer stranger;
  EXPECT_EQ(PSysGame().PlayerNumber(&stranger), -1);
  EXPECT_EQ(PSysGame().PlayerColourValue(&stranger), 0xFFFFFFFFu);
  EXPECT_EQ(PSysGame().NeutralPlayer(), &game->players[kNeutralPlayer]);
}
