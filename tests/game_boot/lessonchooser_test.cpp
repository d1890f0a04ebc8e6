// The owner's lesson chooser: the lesson buttons and the deed label a deed
// gives (by whether it has a target and whether its object is the creature
// itself), "Reward" turning to "Punish" as the slider crosses 0, and the
// commands its buttons send: the feedback (the value x 1000 cut toward 0),
// the older and newer deed, and the close that lets the creature practise;
// drawn, the bar in the highlight colour with its see-through thumb at the
// value and the buttons' backgrounds lit under the pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/boot/lessonchooser.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_boot/frame_colour.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturelearning.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kEat = 4;
constexpr int32_t kEatAlive = 11;

class RecordingSender final : public CreatureLessonChooser::Sender {
 public:
  struct Feedback {
    int32_t player, button, value;
  };
  void Feedback(int32_t player, int32_t button, int32_t value) override { feedback.push_back({player, button, value}); }
  void Older(int32_t player) override { older.push_back(player); }
  void Newer(int32_t player) override { newer.push_back(player); }
  void Closed(Creature* creature) override { closed.push_back(creature); }
  std::vector<struct Feedback> feedback;
  std::vector<int32_t> older, newer;
  std::vector<Creature*> closed;
};

class LessonChooserTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    if (HasFatalFailure()) return;
    auto& name = CreatureInitialDesireInfoTable()[kEat].own;
    std::memcpy(kept_, name.data(), sizeof kept_);
    std::memset(name.data(), 0, sizeof kept_);
    std::memcpy(name.data(), "Hunger", 6);
    Pointer(0, 0, 0, 0);
  }
  void TearDown() override {
    CreatureLessonChooser::Discard();
    Pointer(0, 0, 0, 0);
    std::memcpy(CreatureInitialDesireInfoTable()[kEat].own.data(), kept_, sizeof kept_);
    CreatureTest::TearDown();
  }
  static void Pointer(int x, int y, uint8_t events, uint8_t buttons) {
    TWMouse& m = TWWin::Mouse();
    m.X = x;
    m.Y = y;
    m.Events = events;
    m.Buttons = buttons;
  }
  // A remembered deed of eating: at a target, on an object (the creature
  // itself or another thing), with an extra object or none.
  CreatureContext Deed(GameThing* target, GameThing* object, GameThing* extra) {
    CreatureContext d;
    d.desire = kEat;
    d.action = kEatAlive;
    d.target.thing = target;
    d.target.description.MakeForType(2);
    d.object.thing = object;
    d.object.description.MakeForType(4);
    d.extra.thing = extra;
    d.extra.description.MakeForType(5);
    return d;
  }
  static std::string TypeName(const CreatureDeedObject& o) {
    return AttributeValueName(attributekind::kType, o.description.ObjectType());
  }
  char kept_[32] = {};
};

TEST_F(LessonChooserTest, ADeedGivesItsLessonButtonsAndLabel) {
  Creature* c = Make(kTemple, 0);
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  const std::string action = CreatureActionTableRow(kEatAlive).name;
  const struct {
    bool target;
    bool objectIsSelf;
    bool extra;
    int buttons;
  } cases[] = {{true, false, true, 4}, {false, false, false, 3}, {true, true, false, 3}, {false, true, false, 2}};
  for (const auto& k : cases) {
    const CreatureContext deed = Deed(k.target ? other : nullptr, k.objectIsSelf ? c : other, k.extra ? other : nullptr);
    for (const float feedback : {0.2f, 0.0f, -0.2f}) {
      const CreatureLessonChoice texts = CreatureLessonChoiceTexts(*c, deed, feedback);
      const std::string w = feedback >= 0.0f ? "Reward" : "Punish";
      std::vector<std::string> expect = {w + " Hunger"};
      if (k.target) expect.push_back(w + " Hunger on " + TypeName(deed.target));
      if (!k.objectIsSelf) expect.push_back(w + " choosing " + TypeName(deed.object) + " when having Hunger");
      expect.push_back(w + " " + action + " as method of satisfying Hunger");
      ASSERT_EQ(static_cast<int>(texts.buttons.size()), k.buttons);
      EXPECT_EQ(texts.buttons, expect);
      std::string label = "Feedback for Action: Hunger";
      if (k.target) label += " on " + TypeName(deed.target);
      label += ": " + action;
      if (!k.objectIsSelf) label += " on " + TypeName(deed.object);
      if (k.extra) label += " using " + TypeName(deed.extra);
      EXPECT_EQ(texts.label, label);
    }
  }
}

TEST_F(LessonChooserTest, ThePanelsButtonsSendTheFeedbackAndMoveThroughTheDeeds) {
  Creature* c = Make(kTemple, 0);
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  CreatureContext deed = Deed(other, other, nullptr);
  deed.finished = true;
  c->mind.learning.lessons.Add(deed, nullptr);
  c->mind.learning.previousLesson.lines = 1;
  c->mind.learning.previousLesson.line[0] = "I've learnt to decrease my hunger";
  RecordingSender sender;
  CreatureLessonChooser::Toggle(c, sender);
  CreatureLessonChooser* panel = CreatureLessonChooser::Open();
  ASSERT_NE(panel, nullptr);
  panel->Update();
  ASSERT_EQ(panel->LessonButtonCount(), 4);
  EXPECT_EQ(panel->LessonButtonLabel(0), "Reward Hunger");
  EXPECT_EQ(panel->LessonText(), "I've learnt to decrease my hunger");
  EXPECT_EQ(panel->DeedLabel().rfind("Feedback for Action: Hunger on ", 0), 0u);

  // The slider dragged from 0.2 to -0.2: the buttons say "Punish".
  ASSERT_NE(panel->Slider(), nullptr);
  Pointer(20 + 384, 330, TWMouseLeftDown, 1);  // 0.6 of the bar: 0.2
  panel->Update();
  panel->Update();
  EXPECT_NEAR(panel->FeedbackValue(), 0.2f, 1e-5f);
  EXPECT_EQ(panel->LessonButtonLabel(3).rfind("Reward ", 0), 0u);
  Pointer(20 + 256, 330, 0, 1);  // 0.4 of the bar: -0.2
  panel->Update();
  panel->Update();
  EXPECT_NEAR(panel->FeedbackValue(), -0.2f, 1e-5f);
  for (int32_t i = 0; i < panel->LessonButtonCount(); ++i)
    EXPECT_EQ(panel->LessonButtonLabel(i).rfind("Punish ", 0), 0u) << i;
  Pointer(0, 0, 0, 0);
  panel->Update();

  // A lesson button sends the owner's feedback x 1000, cut toward 0 (0.005: 5).
  const struct {
    float value;
    int32_t sent;
  } presses[] = {{0.005f, 5}, {-0.2f, -200}, {0.9999f, 999}, {-1.0f, -1000}};
  for (const auto& p : presses) {
    panel->FeedbackValue() = p.value;
    Pointer(21, 41 + 20, TWMouseLeftDown, 0);  // the second lesson button
    panel->Update();
    ASSERT_FALSE(sender.feedback.empty());
    EXPECT_EQ(sender.feedback.back().player, 0);
    EXPECT_EQ(sender.feedback.back().button, 1);
    EXPECT_EQ(sender.feedback.back().value, p.sent) << p.value;
    EXPECT_EQ(TWWin::Mouse().Events, 0) << "the press is taken";
  }
  EXPECT_EQ(sender.feedback.size(), 4u);
  // Previous asks for an older deed, Next for a newer one, both of the owner.
  Pointer(21, 301, TWMouseLeftDown, 0);
  panel->Update();
  Pointer(101, 301, TWMouseLeftDown, 0);
  panel->Update();
  EXPECT_EQ(sender.older, std::vector<int32_t>{0});
  EXPECT_EQ(sender.newer, std::vector<int32_t>{0});
  // OK asks for the close; the panel's toggle closes it and lets the creature practise.
  Pointer(741, 561, TWMouseLeftDown, 0);
  panel->Update();
  EXPECT_TRUE(panel->Closing());
  CreatureLessonChooser::Toggle(c, sender);
  EXPECT_EQ(CreatureLessonChooser::Open(), nullptr);
  EXPECT_EQ(sender.closed, std::vector<Creature*>{c});
  // The panel only ever read the deed.
  EXPECT_EQ(c->mind.learning.lessons.Get(0)->state, deed.state);
}

TEST_F(LessonChooserTest, WithoutADeedOnlyTheNavigationShows) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  RecordingSender sender;
  CreatureLessonChooser panel(c, sender);
  panel.Update();
  EXPECT_EQ(panel.LessonButtonCount(), 0);
  EXPECT_EQ(panel.DeedLabel(), "");
  Pointer(21, 301, TWMouseLeftDown, 0);
  panel.Update();
  EXPECT_EQ(sender.older.size(), 1u);
}

// The panel drawn on an 800 x 600 frame: the feedback bar filled with the
// shared highlight colour, its thumb at the value in the thumb colour at
// half alpha over it, a lesson button's background white, and lit in the
// highlight colour while the pointer is over it.
class LessonChooserFrame : public LessonChooserTest {
 protected:
  static void SetUpTestSuite() {
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(800, 600, 16), TW_OK);
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }
  void SetUp() override {
    LessonChooserTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DSettings::SetMaxVRAM(1 << 22);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
  }
  void TearDown() override {
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    LessonChooserTest::TearDown();
  }
  std::vector<Rgb> Frame(CreatureLessonChooser& panel) {
    platform::d3d::Device& device = *TW3DRender::Device();
    EXPECT_EQ(device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0f, 0),
              platform::d3d::D3D_OK);
    EXPECT_EQ(device.BeginScene(), 0);
    panel.Draw();
    device.EndScene();
    EXPECT_EQ(device.ReadBackTarget(), platform::d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<Rgb> out(800 * 600);
    for (int y = 0; y < 600; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
      for (int x = 0; x < 800; ++x) out[static_cast<size_t>(y) * 800 + x] = Widen565(row[x]);
    }
    return out;
  }
  static bool Near(const Rgb& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 10 && std::abs(c.g - g) <= 10 && std::abs(c.b - b) <= 10;
  }
};

TEST_F(LessonChooserFrame, TheBarItsThumbAndTheButtonsAreDrawn) {
  Creature* c = Make(kTemple, 0);
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  c->mind.learning.lessons.Add(Deed(other, other, nullptr), nullptr);
  RecordingSender sender;
  CreatureLessonChooser panel(c, sender);
  panel.Update();
  std::vector<Rgb> f = Frame(panel);
  const auto at = [&f](int x, int y) { return f[static_cast<size_t>(y) * 800 + x]; };
  EXPECT_TRUE(Near(at(30, 330), 198, 200, 179)) << "the bar in the highlight colour";
  EXPECT_TRUE(Near(at(650, 338), 198, 200, 179));
  // The thumb at 0 on columns 338 to 342: (93, 94, 84) at alpha 127 over the bar.
  for (int x : {338, 340, 342}) EXPECT_TRUE(Near(at(x, 330), 145, 147, 131)) << x;
  EXPECT_TRUE(Near(at(336, 330), 198, 200, 179)) << "only the thumb's five columns";
  EXPECT_TRUE(Near(at(21, 45), 255, 255, 255)) << "a lesson button's background";
  EXPECT_TRUE(Near(at(30, 200), 0, 0, 0)) << "nothing between the buttons and the bar";
  // The pointer over the first lesson button lights it; the thumb follows the value.
  Pointer(21, 45, 0, 0);
  panel.FeedbackValue() = 1.0f;
  panel.Update();
  f = Frame(panel);
  EXPECT_TRUE(Near(at(21, 45), 198, 200, 179)) << "lit under the pointer";
  EXPECT_TRUE(Near(at(657, 330), 145, 147, 131)) << "the thumb at 1 ends at the bar's end";
  EXPECT_TRUE(Near(at(340, 330), 198, 200, 179));
}

}  // namespace
