// The numeric, date, time and speed natives, called through the table on the
// machine's global stack as the machine calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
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

TEST_F(NativesTest, MachineErrorsCountPerTurnUpToThree) {
  EXPECT_EQ(GScript::OnScriptMessage(0, "summary"), 0);
  EXPECT_EQ(GScript::OnScriptMessage(1, "note"), 1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "first"), 1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "second"), 2);
  EXPECT_EQ(GScript::OnScriptMessage(3, "third"), 3);
  EXPECT_EQ(GScript::OnScriptMessage(3, "fourth"), 3);
  EXPECT_EQ(GScript::OnScriptMessage(2, "fifth"), 3);
  Turns(1);
  EXPECT_EQ(GScript::OnScriptMessage(2, "next turn"), 1);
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
