// The numeric, date, time and speed natives, called through the table on the
// machine's global stack as the machine calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/world/animals/flock.h"
#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/script/highdetail.h"
#include "game/script/interaction.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "game/world/landload.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weatherthing.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/object.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/balance/inforecords.h"
#include "tests/game_script/script_world.h"

using namespace scripttest;

namespace {

class NativesTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    ASSERT_TRUE(Host().LoadScriptMachine());
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Coord(float x, float y, float z) {
    for (float v : {x, y, z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  static float Distance(float x1, float z1, float x2, float z2, float y2 = 0.0f) {
    Coord(x1, 0.0f, z1);
    Coord(x2, y2, z2);
    Call("GET_DISTANCE");
    return ScriptPopFloat();
  }
};

// Every record of the table has its own handler: none stops its task as
// "not available" (record 0 is the table's empty entry).
TEST_F(NativesTest, EveryRecordOfTheTableIsBuilt) {
  std::vector<std::string> unbuilt;
  for (uint32_t n = 1; n < kNativeFunctionCount; ++n)
    if (!NativeIsBuilt(n)) unbuilt.push_back(TheNativeFunctionTable()[n].Name);
  EXPECT_TRUE(unbuilt.empty()) << unbuilt.size() << " records unbuilt, the first " << unbuilt.front();
  EXPECT_EQ(kNativeFunctionCount, 464u);
}

TEST_F(NativesTest, DistanceOnTheGroundPlane) {
  EXPECT_EQ(Distance(0, 0, 0, 0, 7.0f), 0.0f);  // only y differs
  EXPECT_EQ(Distance(0, 0, 0.4f, 0), 0.0f);     // below half a unit
  EXPECT_FLOAT_EQ(Distance(0, 0, 0.6f, 0), 0.6f);
  EXPECT_EQ(Distance(1, 1, 4, 5), 5.0f);
}

TEST_F(NativesTest, RandomNumbersComeFromTheSharedGeneratorWithinTheirRange) {
  game_->data.syncSeed = 77;
  for (int i = 0; i < 50; ++i) {
    ScriptPushFloat(3.0f);
    ScriptPushFloat(3.0f);
    Call("RANDOM");
    EXPECT_EQ(ScriptPopFloat(), 3.0f);
    ScriptPush(1, VM_INTEGER);
    ScriptPush(6, VM_INTEGER);
    Call("RANDOM_ULONG");
    const uint32_t r = ScriptPop();
    EXPECT_GE(r, 1u);
    EXPECT_LE(r, 6u);
  }
  // Empty and wrapped ranges draw nothing and answer the low end.
  const uint32_t seed = game_->data.syncSeed;
  for (auto [low, high] : {std::pair<uint32_t, uint32_t>{5, 4}, {0, 0xFFFFFFFFu}, {9, 2}}) {
    ScriptPush(low, VM_INTEGER);
    ScriptPush(high, VM_INTEGER);
    Call("RANDOM_ULONG");
    EXPECT_EQ(ScriptPop(), low);
  }
  EXPECT_EQ(game_->data.syncSeed, seed);
  ScriptPushFloat(2.25f);
  Call("SQUARE_ROOT");
  EXPECT_EQ(ScriptPopFloat(), 1.5f);
  Call("GET_ACTION_TEXT_FOR_OBJECT");
  EXPECT_EQ(ScriptPop(), 828u);
}

std::vector<int32_t> g_zkKinds;

TEST_F(NativesTest, ZkSpecialsReachTheGameOrTheSwitch) {
  SetZkSpecialHandler([](int32_t kind) { g_zkKinds.push_back(kind); });
  struct Case {
    int32_t kind;
    bool handled;
    bool switchAfter;
  };
  const Case cases[] = {{0, true, false},  {1, true, false},  {3, true, false},  {6, true, false},
                        {14, false, true}, {7, false, true},  {13, false, true}, {15, false, false},
                        {-1, false, false}, {99, false, false}};
  for (const Case& c : cases) {
    g_zkKinds.clear();
    ScriptPush(static_cast<uint32_t>(c.kind), VM_INTEGER);
    Call("PLAY_ZK_SPECIAL");
    EXPECT_EQ(g_zkKinds, c.handled ? std::vector<int32_t>{c.kind} : std::vector<int32_t>{}) << c.kind;
    EXPECT_EQ(ZkSpecialSwitch(), c.switchAfter) << c.kind;
  }
  SetZkSpecialHandler(nullptr);
  ScriptPush(2, VM_INTEGER);
  Call("PLAY_ZK_SPECIAL");  // no handler: dropped
  EXPECT_TRUE(g_zkKinds.empty());
}

TEST_F(NativesTest, TargetRelativeToTwoPointsTurnsAboutTheVertical) {
  Coord(0, 0, 0);
  Coord(0, 0, 10);
  ScriptPushFloat(5.0f);
  ScriptPushFloat(90.0f);
  Call("GET_TARGET_RELATIVE_POS");
  const float z = ScriptPopFloat();
  const float y = ScriptPopFloat();
  const float x = ScriptPopFloat();
  EXPECT_NEAR(x, -5.0f, 0.001f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_NEAR(z, 10.0f, 0.001f);
}

TEST_F(NativesTest, RealDateIsTheSessionStartAdvancedByGameTime) {
  // 2026-12-17 14:30:00 (a Thursday) in the host's local time.
  Host().SetSessionDate(1797517800);
  game_->data.gameTurn = 0;
  Call("GET_REAL_TIME");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 14.5f);
  Call("GET_REAL_DAY");
  EXPECT_EQ(ScriptPopFloat(), 17.0f);
  Call("GET_REAL_MONTH");
  EXPECT_EQ(ScriptPopFloat(), 12.0f);
  Call("GET_REAL_YEAR");
  EXPECT_EQ(ScriptPopFloat(), 2026.0f);
  ASSERT_EQ(NativeNumber("GET_REAL_DAY"), 115);
  TheNativeFunctionTable()[116].Function();
  EXPECT_EQ(ScriptPopFloat(), 5.0f);  // Thursday
  // Ten hours of game turns later, the same on every machine.
  game_->data.gameTurn = 10 * 3600 * 10;
  Call("GET_REAL_DAY");
  EXPECT_EQ(ScriptPopFloat(), 18.0f);
  const ScriptCivilDate leap = ScriptCivilDateOf(951782400);  // 2000-02-29
  EXPECT_EQ(leap.year, 2000);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
}

TEST_F(NativesTest, ScriptHoursMapToSkyHoursThroughTheDayCycle) {
  GetGameDate().SetDayCycle(1700.0f, 0.083f, 0.07f);
  EXPECT_NEAR(ScriptHourToSky(3.5f), 0.786f, 0.001f);
  EXPECT_NEAR(ScriptHourToSky(12.0f), 12.0f, 0.001f);
  EXPECT_NEAR(ScriptHourToSky(20.5f), 24.0f - 0.786f, 0.001f);  // mirrored
  EXPECT_NEAR(SkyHourToScript(ScriptHourToSky(6.0f)), 6.0f, 0.001f);
  ScriptPush(5, VM_INTEGER);
  Call("GAME_TIME_ON_OFF");
  EXPECT_EQ(GetGameDate().timeOfDayRate, 1.0f);
  ScriptPush(0, VM_INTEGER);
  Call("GAME_TIME_ON_OFF");
  EXPECT_EQ(GetGameDate().timeOfDayRate, 0.0f);
  EXPECT_EQ(MoonPercentage(0.0f), 1.0f);
  EXPECT_NEAR(MoonPercentage(3.14159265f), 0.0f, 1e-6f);
  EXPECT_NEAR(MoonPercentage(1.5f * 3.14159265f), 0.5f, 1e-6f);
  // The phase from the date: day 10962 after 1970 starts a moon month; a
  // whole month (29.53 days) later the phase has come round.
  EXPECT_NEAR(MoonPhaseAngle(10962LL * 86400), 6.2831855f, 1e-5f);
  EXPECT_NEAR(MoonPhaseAngle((10962LL + 15) * 86400), (1.0 - 15 * 0.03386318012808897) * 6.2831854820251465, 1e-4);
  EXPECT_EQ(MoonPhaseAngle(10962LL * 86400 + 3600), MoonPhaseAngle(10962LL * 86400));  // whole days only
}

// The day cycle's natives: the arguments come as day length, night fraction,
// dawn-and-dusk fraction. A night of 0.2 and a dawn-and-dusk of 0.1 give
// A = 2.4, C = 3.6 and Q = 0.3, so the sky thresholds are 2.1, 2.7, 3.3 and
// 3.9, which script hours 3.5, 7.5, 8.0 and 8.5 map to. The reset gives
// back the default cycle (script hour 3.5 at sky hour 0.786).
TEST_F(NativesTest, GameTimePropertiesSetAndResetTheDayCycleInArgumentOrder) {
  GGameInfo& date = GetGameDate();
  date.SetDayCycle(1700.0f, 0.083f, 0.07f);
  for (float v : {1300.0f, 0.2f, 0.1f}) ScriptPushFloat(v);
  Call("SET_GAME_TIME_PROPERTIES");
  EXPECT_EQ(date.dayLength, 1300.0f);
  EXPECT_EQ(date.firstLightFraction, 0.2f);   // night
  EXPECT_EQ(date.secondLightFraction, 0.1f);  // dawn and dusk
  const float script[4] = {3.5f, 7.5f, 8.0f, 8.5f};
  const float sky[4] = {2.1f, 2.7f, 3.3f, 3.9f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ScriptHourToSky(script[i]), sky[i], 1e-4f) << script[i];
  EXPECT_NEAR(ScriptHourToSky(24.0f - 7.5f), 24.0f - 2.7f, 1e-4f);
  Call("RESET_GAME_TIME_PROPERTIES");
  EXPECT_EQ(date.dayLength, 1700.0f);
  EXPECT_EQ(date.firstLightFraction, 0.083f);
  EXPECT_EQ(date.secondLightFraction, 0.07f);
  EXPECT_NEAR(ScriptHourToSky(3.5f), 0.786f, 0.001f);
}

// A timed move of the hour arrives after its seconds of game time, against
// the day's own flow, and then the day flows on from there.
TEST_F(NativesTest, MoveGameTimeArrivesAfterItsSeconds) {
  GetGameDate().SetDayCycle(1700.0f, 0.083f, 0.07f);
  SetTimeOfDay(10.0f);
  GetGameDate().timeOfDayRate = 1.0f;
  ScriptPushFloat(12.0f);  // script hour 12 is sky hour 12
  ScriptPushFloat(2.0f);
  Call("MOVE_GAME_TIME");
  Turns(10);
  EXPECT_NEAR(GetTimeOfDay(), 11.0f, 0.01f);
  Turns(10);
  EXPECT_NEAR(GetTimeOfDay(), 12.0f, 0.01f);
  Turns(5);
  EXPECT_GT(GetTimeOfDay(), 12.0f);
  EXPECT_LT(GetTimeOfDay(), 12.1f);
  // No time: at once.
  ScriptPushFloat(12.0f);
  ScriptPushFloat(0.0f);
  Call("MOVE_GAME_TIME");
  EXPECT_EQ(GetTimeOfDay(), 12.0f);
}

TEST_F(NativesTest, GameSpeedBelongsToOneTaskAndEndsWithIt) {
  Host().gameSpeedOwner = 7;
  Host().SetGameSpeed(2.0f);
  GScript::OnTaskStopped(6);
  EXPECT_EQ(Host().gameSpeed, 2.0f);
  GScript::OnTaskStopped(7);
  EXPECT_EQ(Host().gameSpeed, 1.0f);
  EXPECT_EQ(Host().gameSpeedOwner, 0u);
  // Asked outside its owner (no task is running here): nothing changes.
  Host().gameSpeedOwner = 3;
  ScriptPushFloat(4.0f);
  Call("SET_GAMESPEED");
  EXPECT_EQ(Host().gameSpeed, 1.0f);
}

TEST_F(NativesTest, CountdownAndTimerNativesKeepTheirDefaults) {
  Call("COUNTDOWN_TIMER_EXISTS");
  EXPECT_EQ(ScriptPop(), 0u);
  ScriptPush(0, VM_THING);
  Call("GET_TIMER_TIME_REMAINING");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  ScriptPush(512, VM_THING);
  Call("GET_TIMER_TIME_SINCE_SET");
  EXPECT_EQ(ScriptPopFloat(), 3.4028235e38f);
  ScriptPush(0, VM_THING);
  Call("THING_VALID");
  EXPECT_EQ(ScriptPop(), 0u);
  // A timer of 2.5 s: 25 turns; after 30 turns 0 remain and 3 s have passed.
  ScriptPushFloat(2.5f);
  Call("CREATE_TIMER");
  const uint32_t handle = ScriptPop();
  ScriptManage::AddReference(static_cast<int32_t>(handle));
  auto* timer = dynamic_cast<ScriptTimer*>(ScriptManage::GetThing(static_cast<int32_t>(handle)));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->duration, 25);
  game_->data.gameTurn += 30;
  ScriptPush(handle, VM_THING);
  Call("GET_TIMER_TIME_REMAINING");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  ScriptPush(handle, VM_THING);
  Call("GET_TIMER_TIME_SINCE_SET");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 3.0f);
}

// The table as the machine holds it: its clock in record 29, the two
// records named GET_REAL_DAY with their own handlers, and the control flag
// of the native being called deciding whether a thing it resolves is marked.
TEST_F(NativesTest, TableRecordsAndTheControlFlagOfTheCalledNative) {
  const NativeFunctionTable* table = TheNativeFunctionTable();
  EXPECT_NE(table[29].Function, nullptr);  // the machine's clock
  EXPECT_NE(table[115].Function, table[116].Function);
  int controlling = 0;
  for (uint32_t n = 0; n < kNativeFunctionCount; ++n) controlling += table[n].ControlFlag != 0 ? 1 : 0;
  EXPECT_EQ(controlling, 14);
  ScriptMarker* marker = ScriptMarker::Create(MapCoords{100, 100});
  ASSERT_NE(marker, nullptr);
  const int32_t handle = ScriptManage::GetHandle(marker, 0);
  GScript::OnNativeCall(25);  // GET_DISTANCE: no control
  ASSERT_EQ(ScriptManage::GetThing(handle), marker);
  EXPECT_EQ(marker->mapFlags & kMapFlagScripted, 0);
  GScript::OnNativeCall(37);  // FLOCK_ATTACH: takes control
  ASSERT_EQ(ScriptManage::GetThing(handle), marker);
  EXPECT_NE(marker->mapFlags & kMapFlagScripted, 0);
  GScript::OnNativeCall(0);
  marker->Remove(true);
}

TEST_F(NativesTest, MachineErrorsCountPerTurnUpToThree) {
  EXPECT_EQ(GScript::OnScriptMessage(0, "summary"), 0);
  EXPECT_EQ(GScript::OnScriptMessage(1, "note"), 1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "first"), 1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "second"), 2);
  EXPECT_EQ(GScript::OnScriptMessage(3, "third"), 3);
  EXPECT_EQ(GScript::OnScriptMessage(3, "fourth"), 3);
  EXPECT_EQ(GScript::OnScriptMessage(2, "fifth"), 3);
  EXPECT_EQ(GScript::OnScriptMessage(4, "other level"), 4);  // counted only at 2 and 3
  Turns(1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "next turn"), 1);
}

// The host's switches through their natives, with whole numbers given as
// reals (expressions) or as integers (constants).
TEST_F(NativesTest, FadeAndDrawSwitchNatives) {
  // Red 255, green 0, blue 0 over 2 s: 12.75 a turn.
  for (float v : {255.0f, 0.0f, 0.0f, 2.0f}) ScriptPushFloat(v);
  Call("SET_FADE");
  EXPECT_EQ(Host().fadeRate, 12.75f);
  Call("FADE_FINISHED");
  EXPECT_EQ(ScriptPop(), 0u);
  // 200 seconds is -56 in the time's signed byte: covered at once.
  for (float v : {0.0f, 0.0f, 255.0f, 200.0f}) ScriptPushFloat(v);
  Call("SET_FADE");
  EXPECT_EQ(Host().fadeRate, 0.0f);
  EXPECT_EQ(Host().FadeColourWord(), 0xFF0000FFu);
  Call("FADE_FINISHED");
  EXPECT_EQ(ScriptPop(), 1u);
  ScriptPush(0, VM_INTEGER);
  Call("SET_FADE_IN");
  EXPECT_EQ(Host().FadeColourWord() >> 24, 0u);

  struct Switch {
    const char* native;
    uint32_t GScript::*field;
  };
  for (const Switch& s : {Switch{"SET_DRAW_LEASH", &GScript::leashDrawing},
                          Switch{"SET_DRAW_HIGHLIGHT", &GScript::highlightDrawing},
                          Switch{"SET_CREATURE_SOUND", &GScript::creatureSound},
                          Switch{"ENABLE_DISABLE_ALIGNMENT_MUSIC", &GScript::alignmentMusic},
                          Switch{"SET_INTERFACE_CITADEL", &GScript::templeSwitch}}) {
    ScriptPush(0, VM_BOOL);
    Call(s.native);
    EXPECT_EQ(Host().*s.field, 0u) << s.native;
    ScriptPushFloat(1.0f);
    Call(s.native);
    EXPECT_EQ(Host().*s.field, 1u) << s.native;
  }
}

// The interaction level: stored by the host, its row handed to this
// machine's player; level 9 and levels above 15 are only stored.
TEST_F(NativesTest, InterfaceInteractionStoresTheLevelAndAppliesItsRow) {
  struct Target : ScriptInteractionTarget {
    void ApplyInteraction(const InterfaceInteraction& row) override { rows.push_back(row); }
    std::vector<InterfaceInteraction> rows;
  } target;
  SetScriptInteractionTarget(&target);
  struct Case {
    uint32_t level;
    bool applied;
    InterfaceInteraction::Bits bits;
    uint8_t orBits;
    int64_t mask;
    bool pitchPair;
    float hand;
    int32_t first, second;
  };
  using I = InterfaceInteraction;
  const Case cases[] = {
      {1, true, I::kBitsAdded, 6, 8, true, 75.0f, 1, 0},
      {2, true, I::kBitsAdded, 6, 8, true, 1800.0f, 1, 0},
      {0, true, I::kBitsCleared, 0, 0x1BF, false, 1800.0f, 1, 1},
      {8, true, I::kBitsAdded, 6, 0, false, -1.0f, 0, 0},
      {12, true, I::kBitsAdded, 4, 0, false, -1.0f, 0, 0},
      {7, true, I::kBitsCleared, 0, 38, false, 1800.0f, 1, 0},
      {15, true, I::kBitsAdded, 6, 63, false, 1800.0f, 1, 0},
      {9, false, I::kBitsUnchanged, 0, -1, false, -1.0f, -1, -1},
      {16, false, I::kBitsUnchanged, 0, -1, false, -1.0f, -1, -1},
  };
  for (const Case& c : cases) {
    target.rows.clear();
    ScriptPush(c.level, VM_INTEGER);
    Call("SET_INTERFACE_INTERACTION");
    EXPECT_EQ(Host().interactionLevel, c.level);
    ASSERT_EQ(target.rows.size(), c.applied ? 1u : 0u) << "level " << c.level;
    if (!c.applied) continue;
    const I& r = target.rows[0];
    EXPECT_EQ(r.bits, c.bits) << "level " << c.level;
    EXPECT_EQ(r.orBits, c.orBits) << "level " << c.level;
    EXPECT_EQ(r.cameraMask, c.mask) << "level " << c.level;
    EXPECT_EQ(r.pitchPair, c.pitchPair) << "level " << c.level;
    EXPECT_EQ(r.handRange, c.hand) << "level " << c.level;
    EXPECT_EQ(r.keysUnrestricted, c.first) << "level " << c.level;
    EXPECT_EQ(r.cameraJumpsAllowed, c.second) << "level " << c.level;
  }
  // Clearing the scripts' effects lifts every restriction (level 0).
  target.rows.clear();
  Host().ClearScriptEffects();
  EXPECT_EQ(Host().interactionLevel, 0u);
  ASSERT_EQ(target.rows.size(), 1u);
  EXPECT_EQ(target.rows[0].keysUnrestricted, 1);
  EXPECT_EQ(target.rows[0].cameraJumpsAllowed, 1);
  SetScriptInteractionTarget(nullptr);
}

// The introduction's sequence is answered from the turns' record: started by
// the light (0), held while the gesture waits (4), run for its 40 turns once
// it sets off (5), held again by a second 5 (the jump) with 16 turns left,
// and ended by THING_ZK_SPECIAL 18's end. No drawn effects take part.
TEST_F(NativesTest, ZkSequencePlayedFollowsTheTurnsNotTheFrames) {
  auto played = [](int32_t special) {
    ScriptPush(static_cast<uint32_t>(special), VM_INTEGER);
    Call("IS_PLAYING_ZK_SPECIAL");
    return ScriptPop();
  };
  auto play = [](int32_t kind) {
    ScriptPush(static_cast<uint32_t>(kind), VM_INTEGER);
    Call("PLAY_ZK_SPECIAL");
  };
  auto turns = [this](int32_t n) { game_->data.gameTurn += n; };
  EXPECT_EQ(played(2), 1u);
  EXPECT_EQ(played(13), 0u) << "none started";
  play(5);
  EXPECT_EQ(played(13), 0u) << "a gesture step without the sequence starts nothing";
  play(0);
  turns(500);
  EXPECT_EQ(played(13), 1u) << "the light and the rising hand wait for the gesture";
  play(4);
  turns(500);
  EXPECT_EQ(played(13), 1u) << "the gesture is held until it sets off";
  play(5);
  turns(39);
  EXPECT_EQ(played(13), 1u);
  play(5);  // the jump: held with 16 turns left
  turns(100);
  EXPECT_EQ(played(13), 1u);
  play(5);
  turns(15);
  EXPECT_EQ(played(13), 1u);
  turns(1);
  EXPECT_EQ(played(13), 0u) << "the gesture has run out";
  EXPECT_EQ(played(2), 1u);
  play(0);
  EXPECT_EQ(played(13), 1u) << "a new light starts it again";
  EndZkSequence();  // THING_ZK_SPECIAL 18's end
  EXPECT_EQ(played(13), 0u) << "ended by the script";
}

TEST_F(NativesTest, FadeOfTwoSecondsTakesTwentyTurns) {
  Host().StartFade(10, 20, 30, 2);
  EXPECT_EQ(Host().fadeRate, 12.75f);
  int turns = 0;
  while (!Host().IsFadeFinished() && turns < 100) {
    Turns(1);
    ++turns;
  }
  EXPECT_EQ(turns, 21);  // 20 steps up to 255, the 21st finds it full
  EXPECT_EQ(Host().FadeColourWord(), 0xFF0A141Eu);  // blue, green, red, alpha
  Host().EndFade(0);
  EXPECT_EQ(Host().FadeColourWord() >> 24, 0u);
}

}  // namespace

TEST_F(NativesTest, ADancesParticipantsAreCountedWalkedTakenOutAndDisbanded) {
  GLivingInfo kind;
  kind.own.SetF32(0, 1.0f);
  Dance* dance = Dance::Create(MapCoords::FromCell(50, 50));
  uint8_t fixedOfFive[56] = {};
  const int32_t words[2] = {1, 5};
  std::memcpy(fixedOfFive, words, sizeof words);
  dance->ApplyAction(dance->Group(0), 6, fixedOfFive, 0);
  dance->groupCount = 1;  // as its dance file would say
  Living* dancers[3];
  int32_t handles[3];
  for (int i = 0; i < 3; ++i) {
    dancers[i] = new (__FILE__, __LINE__) Living(MapCoords::FromCell(50, static_cast<uint16_t>(52 + i)), &kind);
    ASSERT_EQ(dance->TryJoin(dancers[i]), 1);
    handles[i] = ScriptManage::GetHandle(dancers[i], 0);
  }
  const int32_t d = ScriptManage::GetHandle(dance, 0);
  auto size = [&](int32_t container) {
    ScriptPush(static_cast<uint32_t>(container), VM_THING);
    Call("ID_SIZE");
    return ScriptPopFloat();
  };
  auto next = [&](int32_t previous) {
    ScriptPush(static_cast<uint32_t>(d), VM_THING);
    ScriptPush(static_cast<uint32_t>(previous), VM_THING);
    Call("GET_NEXT_IN_CONTAINER");
    return static_cast<int32_t>(ScriptPop());
  };
  auto detach = [&](int32_t object) {
    ScriptPush(static_cast<uint32_t>(object), VM_THING);
    ScriptPush(static_cast<uint32_t>(d), VM_THING);
    Call("FLOCK_DETACH");
    return static_cast<int32_t>(ScriptPop());
  };
  EXPECT_EQ(size(d), 3.0f);
  EXPECT_EQ(size(0), 0.0f) << "no container";
  EXPECT_EQ(size(handles[0]), 0.0f) << "a living is no container";

  // Walking the members in the dance's order.
  ScriptPush(static_cast<uint32_t>(d), VM_THING);
  Call("GET_FIRST_IN_CONTAINER");
  EXPECT_EQ(static_cast<int32_t>(ScriptPop()), handles[0]);
  EXPECT_EQ(next(handles[0]), handles[1]);
  EXPECT_EQ(next(handles[1]), handles[2]);
  EXPECT_EQ(next(handles[2]), 0) << "the last";
  EXPECT_EQ(next(0), handles[0]) << "a previous that is gone starts again";

  // A named dancer is taken out; with none named, one other than the leader.
  EXPECT_EQ(detach(handles[1]), handles[1]);
  EXPECT_EQ(dancers[1]->group, nullptr);
  EXPECT_EQ(size(d), 2.0f);
  EXPECT_EQ(detach(d), 0) << "the dance is no living";
  EXPECT_EQ(detach(0), handles[2]);
  EXPECT_EQ(size(d), 1.0f);

  // Deleting the dance's handle disbands what is left.
  ScriptManage::DisbandGroup(handles[0]);  // a living: no group, nothing happens
  EXPECT_EQ(size(d), 1.0f);
  ScriptManage::DisbandGroup(d);
  EXPECT_EQ(size(d), 0.0f);
  EXPECT_EQ(dancers[0]->group, nullptr);

  // No thing is a flock yet.
  ScriptPush(static_cast<uint32_t>(handles[0]), VM_THING);
  ScriptPush(static_cast<uint32_t>(d), VM_THING);
  Call("FLOCK_MEMBER");
  EXPECT_EQ(ScriptPop(), 0u);
  ScriptPush(static_cast<uint32_t>(d), VM_THING);
  Call("FLOCK_WITHIN_LIMITS");
  EXPECT_EQ(ScriptPop(), 1u);
  for (Living* l : dancers) l->Remove(true);
  dance->Remove(true);
}

namespace {

class LevelLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 3.5f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 100) return false;  // no data past column 99
    *cell = LandscapeCell{};
    return true;
  }
};

int32_t Create(int32_t type, int32_t subtype, float x, float y, float z) {
  ScriptPush(static_cast<uint32_t>(type), VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(subtype), VM_INTEGER);
  for (float v : {x, y, z}) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_COORD);
  }
  TheNativeFunctionTable()[NativeNumber("CREATE")].Function();
  return static_cast<int32_t>(ScriptPop());
}

uint32_t AskOfHandle(const char* native, int32_t handle) {
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  TheNativeFunctionTable()[NativeNumber(native)].Function();
  return ScriptPop();
}

bool IsOfType(int32_t handle, int32_t type, int32_t subtype) {
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  ScriptPush(static_cast<uint32_t>(type), VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(subtype), VM_INTEGER);
  TheNativeFunctionTable()[NativeNumber("IS_OF_TYPE")].Function();
  return ScriptPop() != 0;
}

}  // namespace

// What CREATE makes of each type, the types and subtypes the things answer,
// and a script reset removing what the scripts made.
TEST_F(NativesTest, CreateMakesTheBuiltKindsAndTheyAnswerTheirTypes) {
  LevelLand land;
  SetLandscapeQuery(&land);
  struct Case {
    int32_t type, subtype;
    bool made;
    const char* why;
  } cases[] = {
      {1, 5000, true, "a marker takes no record"},
      {17, 5000, true, "a timer of 5000 seconds"},
      {20, 5000, false, "a mobile object needs its record"},
      {20, 3, true, "a mobile object of record 3"},
      {20, kMobileObjectInfoCount, false, "one record past the table"},
      {20, -1, false, "a negative record"},
      {8, 5000, false, "a mobile static needs its record"},
      {3, 0, false, "features are not built: the task would stop"},
      {42, 0, false, "no such type"},
      {0, 0, false, "no such type"},
  };
  for (const Case& c : cases) {
    const int32_t h = Create(c.type, c.subtype, 105.0f, 9.0f, 205.0f);
    EXPECT_EQ(h != 0, c.made) << c.why;
    if (h == 0) continue;
    EXPECT_EQ(ScriptManage::IsCreated(h), 1u) << c.why;
    EXPECT_EQ(AskOfHandle("GAME_TYPE", h), static_cast<uint32_t>(c.type)) << c.why;
    const uint32_t sub = c.subtype == 5000 ? 9999u : static_cast<uint32_t>(c.subtype);
    EXPECT_EQ(AskOfHandle("GAME_SUB_TYPE", h), sub) << c.why;
    EXPECT_TRUE(IsOfType(h, c.type, 5000)) << c.why;
    EXPECT_EQ(IsOfType(h, c.type, 3), c.subtype == 3) << c.why << ": 9999 matches only 5000";
    EXPECT_FALSE(IsOfType(h, 42, 5000)) << "type 42 is out of range";
  }
  // The height above the ground: kept for a marker, dropped for the others.
  const int32_t marker = Create(1, 5000, 105.0f, 9.0f, 205.0f);
  const int32_t object = Create(20, 3, 105.0f, 9.0f, 205.0f);
  ASSERT_NE(marker, 0);
  ASSERT_NE(object, 0);
  EXPECT_FLOAT_EQ(ScriptManage::GetThing(marker)->position.height, 5.5f);
  EXPECT_FLOAT_EQ(ScriptManage::GetThing(object)->position.height, 0.0f);
  EXPECT_EQ(ScriptManage::GetThing(object)->position.x, 688128);  // 105 x 6553.6
  EXPECT_EQ(AskOfHandle("GAME_TYPE", 0), 0u);
  EXPECT_FALSE(IsOfType(0, 1, 5000));

  // With an angle in degrees and a scale.
  for (float v : {90.0f, 2.0f}) ScriptPushFloat(v);
  ScriptPush(20u, VM_INTEGER);
  ScriptPush(3u, VM_INTEGER);
  for (float v : {50.0f, 0.0f, 50.0f}) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_COORD);
  }
  TheNativeFunctionTable()[NativeNumber("CREATE_WITH_ANGLE_AND_SCALE")].Function();
  auto* turned = dynamic_cast<Object*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
  ASSERT_NE(turned, nullptr);
  EXPECT_FLOAT_EQ(turned->GetAngle(), 1.5707963f);
  EXPECT_FLOAT_EQ(turned->GetScale(), 2.0f);

  // A mist: none for a height ratio of 0, else of the colour asked for.
  auto mist = [&](float ratio) {
    for (float v : {60.0f, 0.0f, 60.0f}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
    for (float v : {4.0f, 200.0f, 100.0f, 50.0f, 0.5f, ratio}) ScriptPushFloat(v);
    Call("CREATE_MIST");
    return dynamic_cast<Mist*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
  };
  EXPECT_EQ(mist(0.0f), nullptr);
  Mist* m = mist(2.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->colour, 0x7FC86432u);  // alpha 127, red 200, green 100, blue 50
  EXPECT_FLOAT_EQ(m->strength, 0.5f);

  // A reset of the scripts removes every thing they made.
  Host().Reset(false);
  EXPECT_EQ(ScriptManage::GetThing(marker), nullptr);
  EXPECT_EQ(ScriptManage::GetThing(object), nullptr);
  EXPECT_EQ(ScriptMarkerCount(), 0);
  ProcessDeferredDeletions(true);
  SetLandscapeQuery(nullptr);
}

TEST_F(NativesTest, LandHeightOnlyWhereTheLandHasCells) {
  LevelLand land;
  SetLandscapeQuery(&land);
  auto height = [&](float x, float z) {
    Coord(x, 123.0f, z);
    Call("GET_LAND_HEIGHT");
    return ScriptPopFloat();
  };
  EXPECT_EQ(height(100.0f, 100.0f), 3.5f);
  EXPECT_EQ(height(-1.0f, 100.0f), -10.0f);
  EXPECT_EQ(height(5120.0f, 100.0f), -10.0f);
  EXPECT_EQ(height(100.0f, 1005.0f), -10.0f) << "a cell without landscape data";
  SetLandscapeQuery(nullptr);
  EXPECT_EQ(height(100.0f, 100.0f), -10.0f) << "no landscape at all";
}

// Attaching livings and whole dances to a dance, as the controlling native
// does; a scripted dance the scripts drop is disbanded, and removed when they
// made it.
TEST_F(NativesTest, AttachingToADanceAndLettingTheDanceGo) {
  GLivingInfo kind;
  kind.own.SetF32(0, 1.0f);
  auto makeDance = [](uint16_t row) {
    Dance* dance = Dance::Create(MapCoords::FromCell(row, 50));
    uint8_t fixedOfFive[56] = {};
    const int32_t words[2] = {1, 5};
    std::memcpy(fixedOfFive, words, sizeof words);
    dance->ApplyAction(dance->Group(0), 6, fixedOfFive, 0);
    dance->groupCount = 1;
    return dance;
  };
  Dance* first = makeDance(50);
  Dance* second = makeDance(60);
  Living* dancers[3];
  int32_t handles[3];
  for (int i = 0; i < 3; ++i) {
    dancers[i] = new (__FILE__, __LINE__) Living(MapCoords::FromCell(50, static_cast<uint16_t>(52 + i)), &kind);
    handles[i] = ScriptManage::GetHandle(dancers[i], 0);
  }
  const int32_t a = ScriptManage::GetHandle(first, 1);
  const int32_t b = ScriptManage::GetHandle(second, 0);
  const int32_t marker = ScriptManage::GetHandle(ScriptMarker::Create(MapCoords::FromCell(5, 5)), 1);
  auto attach = [&](int32_t object, int32_t container) {
    GScript::OnNativeCall(static_cast<uint32_t>(NativeNumber("FLOCK_ATTACH")));
    ScriptPush(static_cast<uint32_t>(object), VM_THING);
    ScriptPush(static_cast<uint32_t>(container), VM_THING);
    ScriptPush(0u, VM_BOOL);
    Call("FLOCK_ATTACH");
    GScript::OnNativeCall(0);
    return static_cast<int32_t>(ScriptPop());
  };
  EXPECT_EQ(attach(handles[0], a), a);
  EXPECT_EQ(attach(handles[1], a), a);
  EXPECT_EQ(first->participants, 2);
  EXPECT_EQ(ScriptManage::Count(handles[0]), 1u) << "the scripts hold the dancer";
  EXPECT_NE(dancers[0]->mapFlags & kMapFlagScripted, 0) << "resolved by a controlling native";
  EXPECT_NE(first->mapFlags & kMapFlagScripted, 0);
  EXPECT_EQ(attach(marker, a), 0) << "a marker cannot dance";
  EXPECT_EQ(attach(handles[2], marker), 0) << "a marker is no container";
  EXPECT_EQ(attach(handles[2], 0), 0) << "no container";

  // A dance attached to another: its dancers move over.
  EXPECT_EQ(attach(a, b), b);
  EXPECT_EQ(first->participants, 0);
  EXPECT_EQ(second->participants, 2);
  EXPECT_EQ(ScriptManage::Count(handles[0]), 2u);
  EXPECT_EQ(attach(handles[0], b), b) << "leaving and joining the same dance";
  EXPECT_EQ(second->participants, 2);

  // The turn's sweep: the second dance (scripted, not made by a script) is
  // disbanded and stays; the first (made by a script) goes.
  ScriptManage::Sweep();
  EXPECT_EQ(second->participants, 0);
  EXPECT_EQ(second->IsActive(), 1);
  EXPECT_EQ(first->IsActive(), 0);
  for (Living* l : dancers) l->Remove(true);
  second->Remove(true);
  ProcessDeferredDeletions(true);
}

// Setting things down and deleting them in each mode.
TEST_F(NativesTest, SetPositionAndDeleteByMode) {
  ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
  LevelLand land;
  SetLandscapeQuery(&land);
  auto setPosition = [&](int32_t h, float x, float y, float z) {
    ScriptPush(static_cast<uint32_t>(h), VM_THING);
    Coord(x, y, z);
    Call("SET_POSITION");
  };
  auto remove = [&](int32_t h, int32_t mode) {
    ScriptPush(static_cast<uint32_t>(h), VM_THING);
    ScriptPush(static_cast<uint32_t>(mode), VM_INTEGER);
    Call("OBJECT_DELETE");
    return ScriptManage::GetThing(h) != nullptr;
  };
  const int32_t marker = Create(1, 5000, 10.0f, 3.5f, 10.0f);
  const int32_t object = Create(20, 3, 10.0f, 3.5f, 10.0f);
  setPosition(marker, 20.0f, 9.5f, 30.0f);
  setPosition(object, 20.0f, 9.5f, 30.0f);
  EXPECT_FLOAT_EQ(ScriptManage::GetThing(marker)->position.height, 6.0f) << "a marker keeps its height";
  EXPECT_EQ(ScriptManage::GetThing(marker)->position.z, 196608);
  EXPECT_FLOAT_EQ(ScriptManage::GetThing(object)->position.height, 0.0f) << "an object goes to the ground";
  EXPECT_EQ(ScriptManage::GetThing(object)->position.x, 131072);
  GameThingWithPos* flying = ScriptManage::GetThing(object);
  flying->mapFlags = static_cast<uint16_t>(flying->mapFlags | kMapFlagInFlight);
  setPosition(object, 50.0f, 0.0f, 50.0f);
  EXPECT_EQ(flying->position.x, 131072) << "a thing in flight stays";
  flying->mapFlags = static_cast<uint16_t>(flying->mapFlags & ~kMapFlagInFlight);

  EXPECT_TRUE(remove(marker, 7)) << "mode 7 removes nothing";
  EXPECT_TRUE(remove(marker, 1)) << "a marker has no display to fade";
  EXPECT_FALSE(remove(marker, 0));
  EXPECT_FALSE(remove(object, 1)) << "an object fades out and goes";
  EXPECT_FALSE(remove(Create(20, 3, 10.0f, 0.0f, 10.0f), 2)) << "an object explodes and goes";
  EXPECT_FALSE(remove(0, 0)) << "no thing: nothing happens";

  // A dance given any mode is disbanded; mode 7 leaves the dance itself.
  GLivingInfo kind;
  kind.own.SetF32(0, 1.0f);
  Dance* dance = Dance::Create(MapCoords::FromCell(50, 50));
  uint8_t fixedOfFive[56] = {};
  const int32_t words[2] = {1, 5};
  std::memcpy(fixedOfFive, words, sizeof words);
  dance->ApplyAction(dance->Group(0), 6, fixedOfFive, 0);
  dance->groupCount = 1;
  Living* dancer = new (__FILE__, __LINE__) Living(MapCoords::FromCell(50, 52), &kind);
  ASSERT_EQ(dance->TryJoin(dancer), 1);
  EXPECT_TRUE(remove(ScriptManage::GetHandle(dance, 0), 7));
  EXPECT_EQ(dance->participants, 0);
  EXPECT_EQ(dancer->group, nullptr);
  dancer->Remove(true);
  dance->Remove(true);
  Host().Reset(false);
  ProcessDeferredDeletions(true);
  SetLandscapeQuery(nullptr);
}

// Storms over an area end: those whose own radius reaches the point even
// with a radius of 0; a storm farther off goes on.
TEST_F(NativesTest, KillStormsInAreaEndsTheStormsThatReachThePoint) {
  TW3DStormParams near;
  TW3DStormParams::InitAt(&near, TW3DVector{100.0f, 0.0f, 100.0f}, 50.0f, 150.0f);
  TW3DStormParams far;
  TW3DStormParams::InitAt(&far, TW3DVector{1000.0f, 0.0f, 1000.0f}, 50.0f, 150.0f);
  TW3DStorm* a = TW3DStorm::Create(near);
  TW3DStorm* b = TW3DStorm::Create(far);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Coord(120.0f, 999.0f, 100.0f);
  ScriptPushFloat(0.0f);
  Call("KILL_STORMS_IN_AREA");
  EXPECT_EQ(TW3DStorm::FindActive(a), nullptr) << "20 away, inside its own 50";
  EXPECT_EQ(TW3DStorm::FindActive(b), b);
  Coord(1200.0f, 0.0f, 1000.0f);
  ScriptPushFloat(100.0f);
  Call("KILL_STORMS_IN_AREA");
  EXPECT_EQ(TW3DStorm::FindActive(b), b) << "200 away: beyond 100 + 50";
  Coord(1140.0f, 0.0f, 1000.0f);
  ScriptPushFloat(100.0f);
  Call("KILL_STORMS_IN_AREA");
  EXPECT_EQ(TW3DStorm::FindActive(b), nullptr);
  TW3DStorm::DeleteAll();
}

TEST_F(NativesTest, WeatherThingNativesChangeItsCloud) {
  // Made by CREATE as scripts make them: type 15 of the storm record.
  ScriptPush(15, VM_INTEGER);
  ScriptPush(3, VM_INTEGER);
  Coord(1000.0f, 0.0f, 1000.0f);
  Call("CREATE");
  const auto handle = static_cast<int32_t>(ScriptPop());
  auto* w = dynamic_cast<WeatherThing*>(ScriptManage::GetThing(handle));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->cloud, nullptr);
  EXPECT_EQ(w->cloud->params.innerRadius, 100.0f);
  EXPECT_EQ(w->cloud->params.outerRadius, 300.0f);
  EXPECT_EQ(w->cloud->params.lifetime, 100.0f);
  // The heading is the point less the thing's place at the given speed;
  // the three angular values the statement compiles after it are passed over.
  struct Case {
    float dx, dz, speed;
    int8_t windX, windZ;
  } cases[] = {{50.0f, 0.0f, 100.0f, 127, 0}, {-50.0f, 0.0f, 100.0f, -127, 0}, {0.0f, 30.0f, 1.0f, 0, 8},
               {0.0f, 0.0f, 5.0f, 0, 0}};
  for (const Case& c : cases) {
    ScriptPush(static_cast<uint32_t>(handle), VM_THING);
    Coord(1000.0f + c.dx, 0.0f, 1000.0f + c.dz);
    for (float v : {c.speed, 9.0f, 9.0f, 9.0f}) ScriptPushFloat(v);
    Call("SET_HEADING_AND_SPEED");
    EXPECT_EQ(w->cloud->params.weatherTemplate[4], c.windX) << c.dx << "," << c.dz;
    EXPECT_EQ(w->cloud->params.weatherTemplate[5], c.windZ) << c.dx << "," << c.dz;
  }
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  for (float v : {4.0f, 0.2f, 150.0f}) ScriptPushFloat(v);
  Call("CHANGE_CLOUD_PROPERTIES");
  EXPECT_EQ(w->cloud->params.cloudCount, 4);
  EXPECT_EQ(w->cloud->params.darkness, 0.2f);
  EXPECT_EQ(w->cloud->params.cloudHeight, 150.0f);
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  for (float v : {40.0f, 90.0f, 0.5f}) ScriptPushFloat(v);
  Call("CHANGE_INNER_OUTER_PROPERTIES");
  EXPECT_EQ(w->cloud->params.innerRadius, 40.0f);
  EXPECT_EQ(w->cloud->params.outerRadius, 90.0f);
  // On a flock: outer its radius, inner its spacing (a 0 leaves either as it
  // was), the calm its busy value, each truncated.
  Flock* flock = Flock::Create(MapCoords::FromCell(40, 40), 0, -1);
  ASSERT_NE(flock, nullptr);
  const int32_t flockHandle = ScriptManage::GetHandle(flock, 0);
  ScriptPush(static_cast<uint32_t>(flockHandle), VM_THING);
  for (float v : {3.7f, 25.9f, 2.5f}) ScriptPushFloat(v);
  Call("CHANGE_INNER_OUTER_PROPERTIES");
  EXPECT_EQ(flock->spacing, 3);
  EXPECT_EQ(flock->radius, 25);
  EXPECT_EQ(flock->busy, 2);
  ScriptPush(static_cast<uint32_t>(flockHandle), VM_THING);
  for (float v : {0.0f, 0.0f, 0.0f}) ScriptPushFloat(v);
  Call("CHANGE_INNER_OUTER_PROPERTIES");
  EXPECT_EQ(flock->spacing, 3);
  EXPECT_EQ(flock->radius, 25);
  EXPECT_EQ(flock->busy, 0);
  flock->Remove(true);
  ScriptPush(1, VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  Call("SET_AFFECTED_BY_WIND");
  EXPECT_EQ(w->driftsWithWind, 1);
  // On anything else the weather natives change nothing and stop no task.
  ScriptPush(0, VM_THING);
  for (float v : {4.0f, 0.2f, 150.0f}) ScriptPushFloat(v);
  Call("CHANGE_CLOUD_PROPERTIES");
  w->Remove(true);
  TW3DStorm::DeleteAll();
}

TEST_F(NativesTest, LandBalanceEntriesBySetLandBalance) {
  ResetGlobalLandBalance();
  struct Case {
    float index, value;
    int32_t entry;
    float expected;
  } cases[] = {
      {2.7f, 0.25f, 2, 0.25f},  // the index is truncated
      {7.0f, 3.0f, 7, 3.0f},
      {8.0f, 5.0f, 7, 3.0f},   // past the table: nothing stored
      {-1.0f, 5.0f, 0, 1.0f},  // nor before it
  };
  for (const Case& c : cases) {
    ScriptPushFloat(c.index);
    ScriptPushFloat(c.value);
    Call("SET_LAND_BALANCE");
    EXPECT_EQ(GetGlobalLandBalance(c.entry), c.expected) << c.index;
  }
  ResetGlobalLandBalance();
}

namespace scripttest {
namespace {

// What the display side is asked to do with the scenes' close-up models.
struct RecordingHighDetail final : HighDetailDisplay {
  void Show(GameThingWithPos* thing) override { shown.push_back(thing); }
  void Hide(GameThingWithPos* thing) override { hidden.push_back(thing); }
  void HideAll() override { ++hideAll; }
  void SetFlags(GameThingWithPos*, int32_t value) override { flags = value; }
  void HideModel(GameThingWithPos* thing) override { modelHidden = thing; }
  std::vector<GameThingWithPos*> shown, hidden;
  int hideAll = 0;
  int32_t flags = -1;
  GameThingWithPos* modelHidden = nullptr;
};

void ZkSpecial(int32_t enable, int32_t command, int32_t handle) {
  ScriptPush(static_cast<uint32_t>(enable), VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(command), VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  ScriptPush(0, VM_INTEGER);  // the statement's unused number
  const int32_t n = NativeNumber("THING_ZK_SPECIAL");
  TheNativeFunctionTable()[n].Function();
}

void HighGraphicsDetail(int32_t on, int32_t handle) {
  ScriptPush(static_cast<uint32_t>(on), VM_INTEGER);
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  const int32_t n = NativeNumber("SET_HIGH_GRAPHICS_DETAIL");
  ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n)));
  TheNativeFunctionTable()[n].Function();
}

}  // namespace

// The list of close-up instances is the host's: the turning commands act
// only on a thing that has one (alike on a machine that draws nothing), and
// every instance goes when the script gives the camera back or resets.
TEST_F(NativesTest, HighDetailInstancesTurnTheirThingAndGoWithTheCamera) {
  RecordingHighDetail display;
  SetHighDetailDisplay(&display);
  MobileObject* thing =
      MobileObject::Create(MapCoords::FromCell(50, 50), &MobileObjectInfoTable()[0], nullptr, 1.0f, 1.0f);
  ASSERT_NE(thing, nullptr);
  const int32_t handle = ScriptManage::GetHandle(thing, 0);

  ZkSpecial(1, 9, handle);  // no instance: nothing
  EXPECT_FLOAT_EQ(thing->GetAngle(), 1.0f);
  ZkSpecial(1, 19, handle);  // hiding the model needs none
  EXPECT_EQ(display.modelHidden, thing);

  HighGraphicsDetail(1, handle);
  HighGraphicsDetail(1, handle);  // a second switch-on keeps the one instance
  EXPECT_EQ(HighDetail::Count(), 1);
  EXPECT_EQ(display.shown, (std::vector<GameThingWithPos*>{thing, thing}));
  ASSERT_NE(HighDetail::FlagsOf(thing), nullptr);
  EXPECT_EQ(*HighDetail::FlagsOf(thing), 0);

  struct Step {
    int32_t enable, command;
    float angle;
    int32_t flags;
  };
  const Step steps[] = {
      {1, 16, 1.0f + 1.5707964f, 2}, {1, 8, 1.0f + 1.5707964f, 0}, {1, 7, 1.0f + 1.5707964f, 1},
      {0, 8, 1.0f + 1.5707964f, 3},  {1, 17, 1.0f, 3},              {1, 9, -1.0f, 3},
      {1, 42, -1.0f, 3},
  };
  for (const Step& s : steps) {
    ZkSpecial(s.enable, s.command, handle);
    EXPECT_NEAR(thing->GetAngle(), s.angle, 1e-5f) << s.command;
    EXPECT_EQ(*HighDetail::FlagsOf(thing), s.flags) << s.command;
    EXPECT_EQ(display.flags, s.flags) << s.command;
  }

  // Script camera control ends: every instance goes.
  Host().cameraOwner = 7;
  Host().EndCameraControl();
  EXPECT_EQ(HighDetail::Count(), 0);
  EXPECT_EQ(display.hideAll, 1);
  ZkSpecial(1, 16, handle);
  EXPECT_NEAR(thing->GetAngle(), -1.0f, 1e-5f) << "no instance left to turn";

  HighGraphicsDetail(1, handle);
  HighGraphicsDetail(0, handle);
  EXPECT_EQ(display.hidden, std::vector<GameThingWithPos*>{thing});
  EXPECT_EQ(HighDetail::Count(), 0);
  HighGraphicsDetail(1, handle);
  Host().Reset(false);
  EXPECT_EQ(HighDetail::Count(), 0);
  EXPECT_GE(display.hideAll, 2);
  SetHighDetailDisplay(nullptr);
  thing->Remove(true);
}

// The introduction's staged effects end when a script says so (command 18
// on a thing with an instance) and when the land's scripts end (the reset).
TEST_F(NativesTest, TheIntroductionsSequenceEndsOnCommandEighteenAndWithTheLand) {
  static int ends = 0;
  ends = 0;
  SetZkSequenceEnd([] { ++ends; });
  RecordingHighDetail display;
  SetHighDetailDisplay(&display);
  MobileObject* thing =
      MobileObject::Create(MapCoords::FromCell(60, 60), &MobileObjectInfoTable()[0], nullptr, 1.0f, 1.0f);
  ASSERT_NE(thing, nullptr);
  const int32_t handle = ScriptManage::GetHandle(thing, 0);
  HighGraphicsDetail(1, handle);
  ZkSpecial(1, 18, handle);
  EXPECT_EQ(ends, 1);
  Host().Reset(false);
  EXPECT_EQ(ends, 2);
  SetZkSequenceEnd(nullptr);
  Host().Reset(false);  // no routine: nothing to call
  EXPECT_EQ(ends, 2);
  SetHighDetailDisplay(nullptr);
  thing->Remove(true);
}

}  // namespace scripttest

// The scripts' video sequence 2 starts the creature's falling sequence (the
// fade cleared at once) and stops it again; other sequences leave it alone.
TEST_F(NativesTest, VideoSequenceTwoStartsAndStopsTheFallingSequence) {
  static int starts = 0, stops = 0;
  starts = stops = 0;
  SetFallingSequenceSwitch([] { return ++starts > 0; }, [] { ++stops; });
  auto sequence = [](float on, float number) {
    ScriptPushFloat(on);
    ScriptPushFloat(number);
    Call("SET_AVI_SEQUENCE");
  };
  for (float v : {0.0f, 0.0f, 0.0f, 200.0f}) ScriptPushFloat(v);
  Call("SET_FADE");
  ASSERT_NE(Host().FadeColourWord() >> 24, 0u);
  sequence(1.0f, 2.0f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Host().FadeColourWord() >> 24, 0u) << "the fade is cleared";
  sequence(0.0f, 3.0f);
  sequence(1.0f, 7.0f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 0) << "other sequences leave it alone";
  sequence(0.0f, 2.0f);
  EXPECT_EQ(stops, 1);
  SetFallingSequenceSwitch(nullptr, nullptr);
}
