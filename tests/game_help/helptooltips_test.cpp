// The tool tips on a fake machine: priorities decide which request replaces
// the tip on screen, forced requests always do, shown counts stop at 80 and
// leave important tips alone, ids outside the tips are ignored; the box is
// made, kept while it shows the same, remade when it changes, and removed
// once nobody asks for the tip and its linger turns are used; the tip's
// text takes its value.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/help/helptooltips.h"

namespace {

class Machine final : public ToolTipSurroundings {
 public:
  bool ActionKey(int32_t action, ToolTipKey* out) override {
    if (action != 2) return false;
    out->kind = 0;
    out->value = 1;
    out->text = u"Left button";
    return true;
  }
  std::u16string TipText(int32_t id) override {
    auto it = texts.find(id);
    return it != texts.end() ? it->second : u"A tip";
  }
  std::u16string PlayerName() override { return u"Ada"; }
  int32_t ScreenHeight() override { return 600; }
  void RequestTipUnderHand() override {
    if (underHand != 0) tips->Show(underHand, 2, 0, false, level);
  }
  bool HasBox() override { return hasBox; }
  bool BoxShows(const ToolTipBox& b) override { return b.text == box.text && b.key == box.key && b.layout == box.layout; }
  void FreeBox() override { hasBox = false; }
  void MakeBox(const ToolTipBox& b) override {
    box = b;
    hasBox = true;
    ++made;
  }

  HelpToolTips* tips = nullptr;
  int32_t underHand = 0;
  int32_t level = 2;
  bool hasBox = false;
  ToolTipBox box;
  int made = 0;
  std::map<int32_t, std::u16string> texts = {{3816, u"Life: %3.0f%%"}, {3814, u"God %s"}, {3809, u"Tribute: %4.0f"}};
};

// 3699 is an ordinary tip (0.5), 3746 an important one (0.95).
constexpr int32_t kPlain = 3699, kOther = 3700, kImportant = 3746;

class ToolTipsTest : public ::testing::Test {
 protected:
  // The tips' records as the balance tables hold them: every tip ordinary,
  // shown 1.0 and lingering 0.4 (units of 0.4 s), 3746 important.
  void SetUp() override {
    for (int32_t i = 0; i < kToolTipsInfoCount; ++i) {
      GToolTipsInfo& record = ToolTipsInfoTable()[i];
      record.own.SetF32(0, i == kImportant - kToolTipFirst ? 0.95f : 0.5f);
      record.own.SetF32(4, 1.0f);
      record.own.SetF32(8, 0.4f);
    }
    machine.tips = &tips;
    tips.SetSurroundings(&machine);
  }
  void TearDown() override {
    for (int32_t i = 0; i < kToolTipsInfoCount; ++i) ToolTipsInfoTable()[i].own = {};
  }
  void Turn(int32_t level = 2) {
    tips.Update(level, false);
    tips.EndTurn();
  }
  Machine machine;
  HelpToolTips tips;
};

TEST_F(ToolTipsTest, PriorityDecidesWhoseTipShowsAndForcedRequestsAlwaysWin) {
  ASSERT_GT(ToolTipRecord(kImportant - kToolTipFirst).priority, ToolTipRecord(kPlain - kToolTipFirst).priority);
  tips.Show(kImportant, -1, 0, false, 2);
  EXPECT_EQ(tips.Current(), kImportant - kToolTipFirst);
  // While display turns are left an unforced request is ignored outright.
  tips.Show(kPlain, -1, 0, false, 2);
  EXPECT_EQ(tips.Current(), kImportant - kToolTipFirst);
  EXPECT_EQ(tips.RefusedCount(kImportant - kToolTipFirst), 0.0f);
  // Once they are used, a lower tip only adds to the refused count.
  while (tips.DisplayTurns() > 0) {
    tips.Show(kImportant, -1, 0, false, 2);
    Turn();
  }
  tips.Show(kPlain, -1, 0, false, 2);
  EXPECT_EQ(tips.Current(), kImportant - kToolTipFirst);
  EXPECT_EQ(tips.RefusedCount(kImportant - kToolTipFirst), 1.0f);
  EXPECT_EQ(tips.ShownCount(kPlain - kToolTipFirst), 0);
  // A forced request replaces it whatever its priority.
  tips.Show(kPlain, 2, 0, true, 2);
  EXPECT_EQ(tips.Current(), kPlain - kToolTipFirst);
  EXPECT_EQ(tips.Key().kind, 0) << "the action's mouse button";
  // Ids outside 3699..3868 and 0 are ignored; level 1 takes important tips only.
  for (int32_t id : {0, 3698, 3869, -5}) {
    tips.Show(id, -1, 0, true, 2);
    EXPECT_EQ(tips.Current(), kPlain - kToolTipFirst) << id;
  }
  tips.Show(kOther, -1, 0, true, 1);
  EXPECT_EQ(tips.Current(), kPlain - kToolTipFirst);
}

TEST_F(ToolTipsTest, ShownCountsStopAtEightyAndImportantTipsAreNeverCounted) {
  for (int i = 0; i < 100; ++i) {
    tips.Show(kPlain, -1, 0, true, 2);
    tips.Show(kImportant, -1, 0, true, 2);
  }
  EXPECT_EQ(tips.ShownCount(kPlain - kToolTipFirst), kToolTipShownCap);
  EXPECT_EQ(tips.ShownCount(kImportant - kToolTipFirst), 0);
}

TEST_F(ToolTipsTest, TheBoxComesStaysWhileAskedForAndGoesAfterItsLingerTurns) {
  machine.underHand = kPlain;
  Turn();
  ASSERT_TRUE(machine.hasBox);
  EXPECT_EQ(machine.box.text, u"A tip");
  EXPECT_EQ(machine.box.size, 600 / 25);
  EXPECT_EQ(machine.box.layout, kToolTipLayout);
  EXPECT_EQ(machine.box.shownCount, 1.0f) << "an unforced tip's third value is its shown count";
  EXPECT_EQ(machine.box.key.text, u"Left button");
  for (int i = 0; i < 40; ++i) Turn();
  EXPECT_EQ(machine.made, 1) << "the same box stays while the tip is asked for";
  // Nobody asks any more: a few linger turns, then the tip ends and the box goes.
  machine.underHand = 0;
  const int32_t linger = tips.LingerTurns();
  ASSERT_GT(linger, 0);
  for (int32_t i = 0; i < linger; ++i) Turn();
  EXPECT_TRUE(machine.hasBox);
  Turn();
  EXPECT_FALSE(machine.hasBox);
  EXPECT_EQ(tips.Current(), -1);
  // Tip level 0 takes the box away at once.
  machine.underHand = kPlain;
  Turn();
  EXPECT_TRUE(machine.hasBox);
  Turn(0);
  EXPECT_FALSE(machine.hasBox);
}

TEST_F(ToolTipsTest, ATipsTextTakesItsValue) {
  tips.ShowWithValue(3809, 1234.0f, 2);
  Turn();
  EXPECT_EQ(machine.box.text, u"Tribute: 1234");
  EXPECT_EQ(machine.box.shownCount, 0.0f) << "a forced tip shows at once";
  const struct {
    const char16_t* text;
    float value;
    const char16_t* want;
  } cases[] = {
      {u"Life: %3.0f%%", 42.4f, u"Life:  42%"},
      {u"Wood: %d", 7.9f, u"Wood: 7"},
      {u"God %s", 0.0f, u"God Ada"},
      {u"100%% sure", 0.0f, u"100% sure"},
      {u"%d and %d", 3.0f, u"3 and %d"},
  };
  for (const auto& c : cases) EXPECT_TRUE(FormatToolTip(c.text, c.value, u"Ada") == c.want) << c.value;
  // Two values fill two conversions in turn; a third is kept as it is.
  const float two[2] = {12.0f, 30.0f};
  EXPECT_TRUE(FormatToolTipValues(u"food %d, wood %d, %d", two, 2, u"") == u"food 12, wood 30, %d");
}

}  // namespace
