// The scripts' screen texts and clipping window through their natives: a
// text fades in and out as timed (50 ms frames), one of fade time 0 shows
// at once and goes on the next frame once faded at once, FADE_ALL fades
// every text, the draw-text colour is taken when a text is made, texts are
// cut to 1023 characters, the window set again while fading out turns back
// from where it was, and the host's reset clears everything on the next frame.
#include <gtest/gtest.h>

#include <string>

#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/screentexts.h"
#include "game/script/scriptdll.h"
#include "tests/game_script/script_world.h"

using namespace scripttest;

namespace {

std::u16string TableText(int32_t number) { return u"text " + std::u16string(1, static_cast<char16_t>(u'0' + number)); }

class ScreenTextsTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    ASSERT_TRUE(Host().LoadScriptMachine());
    ScreenTexts::SetTextSource(&TableText);
  }
  void TearDown() override {
    ScreenTexts::ResetAll();  // the test world's texts outlive the test
    ScreenTexts::StepFrame(0);
    ScreenTexts::SetTextSource(nullptr);
    ScriptWorld::TearDown();
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Floats(std::initializer_list<float> values) {
    for (float v : values) ScriptPushFloat(v);
  }
  static void DrawText(int32_t number, float fadeSeconds) {
    ScriptPush(static_cast<uint32_t>(number), VM_INTEGER);
    Floats({0.1f, 0.2f, 0.5f, 0.25f, 0.05f, fadeSeconds});
    Call("GAME_DRAW_TEXT");
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) ScreenTexts::StepFrame(50);
  }
  static float Alpha(std::size_t i) { return ScreenTexts::Texts()[i].fade.alpha; }
};

}  // namespace

TEST_F(ScreenTextsTest, ATextFadesInAndOutAsTimed) {
  DrawText(3, 1.0f);
  ASSERT_EQ(ScreenTexts::Texts().size(), 1u);
  const ScreenTexts::Text& t = ScreenTexts::Texts()[0];
  EXPECT_EQ(t.text, u"text 3");
  EXPECT_FLOAT_EQ(t.left, 64.0f);  // 640 x 480 headless
  EXPECT_FLOAT_EQ(t.top, 96.0f);
  EXPECT_FLOAT_EQ(t.width, 320.0f);
  EXPECT_FLOAT_EQ(t.height, 120.0f);
  EXPECT_FLOAT_EQ(t.textHeight, 24.0f);
  EXPECT_FLOAT_EQ(Alpha(0), 0.0f);
  Frames(10);
  EXPECT_NEAR(Alpha(0), 0.5f, 1e-5f);
  Frames(15);
  EXPECT_FLOAT_EQ(Alpha(0), 1.0f) << "never past the target";

  Floats({2.0f});
  Call("FADE_ALL_DRAW_TEXT");
  Frames(20);
  ASSERT_EQ(ScreenTexts::Texts().size(), 1u);
  EXPECT_NEAR(Alpha(0), 0.5f, 1e-5f);
  Frames(20);
  EXPECT_TRUE(ScreenTexts::Texts().empty()) << "faded out: gone";
}

TEST_F(ScreenTextsTest, FadeAllFadesEveryTextAndTimeZeroActsOnTheNextFrame) {
  ScriptPush(200, VM_INTEGER);
  ScriptPush(0, VM_INTEGER);
  ScriptPush(0, VM_INTEGER);
  Call("SET_DRAW_TEXT_COLOUR");
  DrawText(1, 0.0f);
  ScriptPush(0, VM_INTEGER);
  ScriptPush(900, VM_INTEGER);  // clamped to 255
  ScriptPush(0, VM_INTEGER);
  Call("SET_DRAW_TEXT_COLOUR");
  DrawText(2, 0.5f);
  ASSERT_EQ(ScreenTexts::Texts().size(), 2u);
  EXPECT_EQ(ScreenTexts::Texts()[0].text, u"text 2") << "newest first";
  EXPECT_EQ(ScreenTexts::Texts()[0].colour, 0xFF00FF00u);
  EXPECT_EQ(ScreenTexts::Texts()[1].colour, 0xFFC80000u);
  EXPECT_FLOAT_EQ(Alpha(1), 1.0f) << "fade time 0: shown at once";
  Frames(1);
  EXPECT_FLOAT_EQ(Alpha(1), 1.0f);

  Floats({0.0f});
  Call("FADE_ALL_DRAW_TEXT");
  EXPECT_EQ(ScreenTexts::Texts().size(), 2u) << "still listed until the next frame";
  Frames(1);
  EXPECT_TRUE(ScreenTexts::Texts().empty()) << "both went";

  // A text fading in from 0 stays however faint a frame leaves it.
  DrawText(4, 1000.0f);
  ScreenTexts::StepFrame(0);
  Frames(1);
  EXPECT_EQ(ScreenTexts::Texts().size(), 1u);
}

TEST_F(ScreenTextsTest, ALongTextIsCutTo1023Characters) {
  ScreenTexts::Add(std::u16string(1500, u'x'), 0.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.0f, 640, 480);
  ASSERT_EQ(ScreenTexts::Texts().size(), 1u);
  EXPECT_EQ(ScreenTexts::Texts()[0].text.size(), 1023u);
}

TEST_F(ScreenTextsTest, TheWindowFadesBothWaysAndTheHostsResetClearsAll) {
  Floats({0.1f, 0.1f, 0.9f, 0.9f, 0.0f});
  Call("SET_CLIPPING_WINDOW");
  const ScreenTexts::Window& w = ScreenTexts::ClippingWindow();
  EXPECT_FLOAT_EQ(w.left, 64.0f);
  EXPECT_FLOAT_EQ(w.top, 48.0f);
  EXPECT_FLOAT_EQ(w.right, 576.0f);
  EXPECT_FLOAT_EQ(w.bottom, 432.0f);
  EXPECT_FLOAT_EQ(w.fade.alpha, 1.0f);
  Floats({1.0f});
  Call("CLEAR_CLIPPING_WINDOW");
  Frames(10);
  EXPECT_NEAR(w.fade.alpha, 0.5f, 1e-5f);
  // Set again while fading out: back up from 0.5, not from 0 or 1.
  Floats({0.1f, 0.1f, 0.9f, 0.9f, 1.0f});
  Call("SET_CLIPPING_WINDOW");
  EXPECT_NEAR(w.fade.alpha, 0.5f, 1e-5f);
  Frames(4);
  EXPECT_NEAR(w.fade.alpha, 0.7f, 1e-5f);

  DrawText(5, 3.0f);
  Frames(1);
  Host().Reset(false);
  Frames(1);
  EXPECT_TRUE(ScreenTexts::Texts().empty());
  EXPECT_LE(w.fade.alpha, ScreenTexts::kShownAlpha);
}
