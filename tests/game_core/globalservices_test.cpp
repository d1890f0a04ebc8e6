// The value-noise lattice and the on-screen message lines of the global
// services record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/valuenoise.h"
#include "game/core/local/glanguage.h"
#include "game/core/local/global.h"
#include "platform/twlog/tw_assert.h"
#include "twlib/plugin/tw_dll.h"

namespace {

// Checks the value-noise lattice, the global record's starting switches, the on-screen message
// lines and the language plugin holder. The message tests share the one record behind TheGlobal(),
// so their fixture blanks its lines and installs a recording canvas before each test, then takes
// the canvas out again. The canvas keeps the printed texts, their x positions and the beeps, and
// gives each character a width of 6 so that positions can be worked out by hand.
struct RecordingCanvas : ScreenMessageCanvas {
  bool lockFails = false;
  int beeps = 0;
  std::vector<std::string> printed;
  std::vector<int> printedX;
  bool Lock() override { return !lockFails; }
  void Unlock() override {}
  const char* PlayerName(int32_t) override { return "Ann"; }
  int32_t TextWidth(const char* text) override { return static_cast<int32_t>(std::string(text).size()) * 6; }
  int32_t LineHeight() override { return 10; }
  void FillRect(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t) override {}
  void Print(int32_t x, int32_t, const char* text, uint8_t, uint8_t, uint8_t) override {
    printed.push_back(text);
    printedX.push_back(x);
  }
  void Beep() override { ++beeps; }
};

class ScreenMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& line : TheGlobal().lines) line = ScreenMessageLine();
    TheGlobal().canvas = &canvas;
  }
  // The canvas is a member of the fixture, so the record must drop its pointer before the fixture
  // is destroyed.
  void TearDown() override { TheGlobal().canvas = nullptr; }
  RecordingCanvas canvas;
};

}  // namespace

TEST(ValueNoise, LatticeLookupsWrapAndComeFromTheSynchronizedSeed) {
  EXPECT_EQ(ValueNoise::Permutation(0), 225);
  EXPECT_EQ(ValueNoise::Permutation(15), 252);
  // Holds only while nothing in this process has called Init yet.
  EXPECT_FALSE(ValueNoise::IsReady());
  EXPECT_EQ(ValueNoise1(17), 0.0f);  // before Init every value is 0

  GData data;
  data.syncSeed = kSessionSeed;
  BindGameData(&data);
  ValueNoise::Init();
  BindGameData(nullptr);
  EXPECT_TRUE(ValueNoise::IsReady());
  // A second generator with the same seed repeats the draws Init made, so the loop must draw once
  // per entry and in index order.
  GData replay;
  replay.syncSeed = kSessionSeed;
  for (uint32_t i = 0; i < 256; ++i) {
    // A draw of 0 gives 1, and a draw just under 2 gives a value just above -1, hence the strict
    // lower bound and the inclusive upper one below.
    const float expected = 1.0f - replay.FloatRand(2.0f, "", 0);
    ASSERT_EQ(ValueNoise::Value(i), expected) << i;
    ASSERT_GT(ValueNoise::Value(i), -1.0f);
    ASSERT_LE(ValueNoise::Value(i), 1.0f);
  }
  // Permutation(0) is 225, and -1 + 225 = 224, the index looked up here.
  EXPECT_EQ(ValueNoise2(-1, 0), ValueNoise::Value(ValueNoise::Permutation(224)));
  // -1 wraps to 255 instead of reading before the table.
  EXPECT_EQ(ValueNoise1(-1), ValueNoise::Value(ValueNoise::Permutation(255)));
  for (int32_t x : {0, 5, -300, 1000}) {
    EXPECT_EQ(ValueNoise3(x, 7, -9), ValueNoise3(x + 256, 7 - 256, -9 + 512));
    EXPECT_EQ(ValueNoise2(x, 3), ValueNoise2(x - 512, 3 + 256));
  }
}

TEST(GlobalRecord, SwitchesStartAsFixed) {
  const int32_t expected[kGlobalSwitches] = {1, 1, 1, 1, 1, 1, 1, 0, 0};
  for (int i = 0; i < kGlobalSwitches; ++i) EXPECT_EQ(TheGlobal().switches[i], expected[i]);
}

TEST_F(ScreenMessagesTest, SixthMessageScrollsTheOldestOut) {
  const char* texts[] = {"m0", "m1", "m2", "m3", "m4", "m5"};
  for (const char* text : texts) AddScreenMessage(-1, text);
  EXPECT_EQ(canvas.beeps, 6);
  for (int i = 0; i < kScreenMessageLines; ++i) EXPECT_STREQ(TheGlobal().lines[i].text, texts[i + 1]);
  EXPECT_EQ(TheGlobal().lines[4].lifetime, kScreenMessageLifetimeMs);
}

TEST_F(ScreenMessagesTest, LongTextIsCut) {
  AddScreenMessage(2, std::string(400, 'x').c_str());
  EXPECT_EQ(std::string(TheGlobal().lines[0].text), std::string(255, 'x'));
}

TEST_F(ScreenMessagesTest, DrawingAgesEveryLineButDropsOnlyLineZero) {
  AddScreenMessage(-1, "plain");
  AddScreenMessage(3, "named");
  DrawScreenMessages(250);  // ages by at most 100
  EXPECT_EQ(TheGlobal().lines[0].lifetime, kScreenMessageLifetimeMs - 100);
  EXPECT_EQ(TheGlobal().lines[1].lifetime, kScreenMessageLifetimeMs - 100);
  // The unnamed message takes one print, the named one two: prefix, then text.
  ASSERT_EQ(canvas.printed.size(), 3u);
  EXPECT_EQ(canvas.printed[0], "plain");
  EXPECT_EQ(canvas.printedX[0], 0);  // no prefix for player -1
  EXPECT_EQ(canvas.printed[1], "Ann: ");
  EXPECT_EQ(canvas.printed[2], "named");
  // "Ann: " has 5 characters, 5 * 6 = 30.
  EXPECT_EQ(canvas.printedX[2], 30);

  TheGlobal().lines[0].lifetime = -1;
  TheGlobal().lines[1].lifetime = -50;  // keeps ageing below 0 until it is line 0
  DrawScreenMessages(10);
  EXPECT_EQ(std::string(TheGlobal().lines[0].text), "named");
  EXPECT_EQ(TheGlobal().lines[0].lifetime, -60);
  EXPECT_EQ(TheGlobal().lines[1].text[0], '\0');

  canvas.lockFails = true;
  TheGlobal().lines[0].lifetime = 500;
  DrawScreenMessages(10);  // no lock: nothing drawn, nothing ages
  EXPECT_EQ(TheGlobal().lines[0].lifetime, 500);
}

namespace {
// Counts each report in the int that context points to, which must outlive the hook's
// installation.
int AnswerCorrect(const char*, const char*, const char*, int, const char*, void* context) {
  ++*static_cast<int*>(context);
  return TW_ASSERT_CORRECT;
}
}  // namespace

TEST(LanguageHolder, MissingPluginLeavesTheRegisteredObjectAndUnloadsCleanly) {
  int reports = 0;
  TWAssertSetTestHook(AnswerCorrect, &reports);
  TWDLL* first = nullptr;
  {
    // The inner scope ends the holder before ReleaseAll runs; first is not used after that.
    GLanguage language;
    EXPECT_EQ(language.Plugin(), nullptr);
    language.Load();  // no such library here: reported, not loaded
    first = language.Plugin();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsLoaded());
    language.Load();  // the same registered object comes back
    EXPECT_EQ(language.Plugin(), first);
  }
  EXPECT_GT(reports, 0);
  TWDLL::ReleaseAll();
  TWAssertSetTestHook(nullptr, nullptr);
}
