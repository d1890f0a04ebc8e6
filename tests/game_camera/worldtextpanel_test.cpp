#include "game/camera/worldtextpanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "tw3dlib/camera/camera.h"

namespace {

struct TestLink final : WorldTextPanelLink {
  float frameMs = 0.0f;
  bool pointer = false;
  int32_t px = 0, py = 0;
  bool drag = false;
  int32_t reported = 0;
  int32_t helpAdvances = 0;
  int32_t iconAsked = -1;
  int32_t localPlayer = -1;
  float FrameMilliseconds() override { return frameMs; }
  bool IsLocalPlayer(int32_t player) override { return player == localPlayer; }
  uint32_t PlayerColour(int32_t) override { return 0xFF204060u; }
  void AdvanceHelpQueue() override { ++helpAdvances; }
  bool Pointer(int32_t* x, int32_t* y) override {
    *x = px;
    *y = py;
    return pointer;
  }
  bool IsDraggingPanel(const WorldTextPanel&) override { return drag; }
  void ReportUnderPointer(WorldTextPanel*, float) override { ++reported; }
  bool DrawInterfaceIcon(int32_t number, float, float, float, uint32_t) override {
    iconAsked = number;
    return true;
  }
  struct Drawn {
    int32_t what;  // a gesture icon's number; -1 an up arrow, -2 a down arrow
    float x, y, size;
    uint32_t colour;
  };
  std::vector<Drawn> drawn;
  uint32_t tick = 0;
  uint32_t TickCount() override { return tick; }
  void DrawGestureIcon(int32_t number, float x, float y, float size, float, uint32_t colour) override {
    drawn.push_back({number, x, y, size, colour});
  }
  void DrawScrollArrow(bool up, float x, float y, float size, float, uint32_t colour) override {
    drawn.push_back({up ? -1 : -2, x, y, size, colour});
  }
};

class WorldTextPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::SetViewport(640, 480);
    // Looking along +z from the origin: a point (0, 0, d) lies d deep on the
    // screen's centre.
    TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 10});
    SetWorldTextPanelLink(&link);
    panel.SetSize(400, 250, 19.0f);
  }
  void TearDown() override { SetWorldTextPanelLink(nullptr); }
  TestLink link;
  WorldTextPanel panel;
};

TEST_F(WorldTextPanelTest, SizeAndDistanceAlphaFollowTheDepth) {
  struct Row {
    float depth, width, height, alpha;
  };
  for (const Row& r : {Row{2.0f, 400, 250, 0}, Row{3.0f, 400, 250, 0}, Row{5.0f, -1, -1, 0.4f},
                       Row{8.0f, -1, -1, 1.0f}, Row{375.0f, -1, -1, 0.5f}, Row{450.0f, 400.0f / 14, 250.0f / 14, 0},
                       Row{900.0f, 400.0f / 14, 250.0f / 14, 0}}) {
    ASSERT_EQ(panel.Project({0, 0, r.depth}, 10.0f, 0.2f), 1) << r.depth;
    if (r.width >= 0) {
      EXPECT_NEAR(panel.width, r.width, 1e-3) << r.depth;
      EXPECT_NEAR(panel.height, r.height, 1e-3) << r.depth;
    }
    EXPECT_NEAR(panel.distanceAlpha, r.alpha, 1e-5) << r.depth;
    EXPECT_FLOAT_EQ(panel.depth, r.depth);
  }
  // The rectangle hangs above the anchor, the tail's share to its left.
  ASSERT_EQ(panel.Project({0, 0, 3.0f}, 10.0f, 0.2f), 1);
  EXPECT_FLOAT_EQ(panel.rectLeft, 320.0f + 10.0f - 0.2f * 400.0f);
  EXPECT_FLOAT_EQ(panel.rectBottom, 240.0f - 40.0f);
  EXPECT_EQ(panel.anchoredLeft, 0);

  // Behind the camera (depth below 1) or off the screen: nothing shown, and
  // behind the camera the rectangle stays as it was.
  panel.rectLeft = -77.0f;
  EXPECT_EQ(panel.Project({0, 0, 0.5f}, 10.0f, 0.2f), 0);
  EXPECT_EQ(panel.rectLeft, -77.0f);
  EXPECT_EQ(panel.Project({0, 0, -20.0f}, 10.0f, 0.2f), 0);
  EXPECT_EQ(panel.Project({500, 0, 10.0f}, 10.0f, 0.2f), 0);
}

TEST_F(WorldTextPanelTest, AnchorSideDecidesWhereThePanelHangs) {
  panel.visibilityTimer = 1.0f;
  // Right half: the panel to the anchor's left, its tail near the right.
  panel.Update(nullptr, 0, {3, 0, 10}, -1, 0);
  EXPECT_EQ(panel.anchoredLeft, 1);
  float sx = 0, sy = 0, d = 0;
  ASSERT_EQ(TW3DCamera::ProjectToScreenF({3, 0, 10}, &sx, &sy, &d), 2);
  const float k = sx / 640.0f * 2.0f - 1.0f;
  const float tailRight = panel.tailPosition;
  EXPECT_FLOAT_EQ(tailRight, k * 0.6f + 0.2f);
  EXPECT_FLOAT_EQ(panel.rectLeft, sx - 10.0f - tailRight * panel.width);
  // Left half: to the anchor's right.
  panel.Update(nullptr, 0, {-3, 0, 10}, -1, 0);
  EXPECT_EQ(panel.anchoredLeft, 0);
  EXPECT_FLOAT_EQ(panel.tailPosition, tailRight);
  // The default colour halved for the body: 59, 189, 237 -> 29, 94, 118; a
  // player's colour when a player is given.
  EXPECT_EQ(panel.colour, 0xFF1D5E76u);
  panel.Update(nullptr, 0, {-3, 0, 10}, 2, 0);
  EXPECT_EQ(panel.colour, 0xFF102030u);
}

TEST_F(WorldTextPanelTest, UnrefreshedPanelFadesOverTheLastFiveSecondsOfFifteen) {
  link.frameMs = 500.0f;
  panel.visibilityTimer = 3.0f;
  float lastAlpha = 1.0f;
  for (int frame = 1; frame <= 32; ++frame) {
    panel.Update(nullptr, 0, {0, 0, 20}, -1, 0);
    const float elapsed = static_cast<float>(frame) * 500.0f;
    EXPECT_NEAR(panel.visibilityTimer, std::max(0.0f, 3.0f - elapsed * 0.0002f), 1e-4) << elapsed;
    // The alpha queued this frame: full for the first 10 s, then falling.
    if (elapsed <= 10500.0f) EXPECT_FLOAT_EQ(panel.alpha, 1.0f) << elapsed;
    if (elapsed > 10500.0f && elapsed <= 15000.0f) EXPECT_LT(panel.alpha, lastAlpha) << elapsed;
    lastAlpha = panel.alpha;
  }
  EXPECT_EQ(panel.visibilityTimer, 0.0f);
  // Gone: no refresh shows it any more.
  panel.alpha = 0.0f;
  panel.Update(nullptr, 0, {0, 0, 20}, -1, 0);
  EXPECT_EQ(panel.alpha, 0.0f);
}

TEST_F(WorldTextPanelTest, PointerKeepsThePanelAliveAndDraggingScrolls) {
  link.frameMs = 100.0f;
  panel.visibilityTimer = 0.5f;
  panel.lineHeight = 10.0f;
  panel.textHeight = 400.0f;  // far more than the panel holds
  link.pointer = true;
  link.px = 300;
  link.py = 150;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  EXPECT_EQ(link.reported, 1);
  EXPECT_FLOAT_EQ(panel.visibilityTimer, 3.0f - 100.0f * 0.0002f);
  // Dragging: the first frame takes the pointer, later ones scroll by it.
  link.drag = true;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  EXPECT_EQ(panel.dragging, 1);
  EXPECT_EQ(panel.scrollPosition, 0.0f);
  link.py = 180;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  EXPECT_FLOAT_EQ(panel.scrollPosition, 3.0f);
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);  // limits take effect on the next refresh
  EXPECT_EQ(panel.moreAbove, 1);
  EXPECT_EQ(panel.moreBelow, 1);
  // A long drag stops at the overflow, and back up at 0.
  link.py = 5000;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  const float overflow = (400.0f - (panel.rectBottom - panel.rectTop - 2.0f * panel.margin)) / 10.0f;
  EXPECT_FLOAT_EQ(panel.scrollPosition, overflow);
  EXPECT_EQ(panel.moreBelow, 0);
  link.py = -5000;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  EXPECT_EQ(panel.scrollPosition, 0.0f);
  link.drag = false;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, -1, 0);
  EXPECT_EQ(panel.dragging, 0);

  // The local player's panel well inside the screen moves the help queue on.
  link.localPlayer = 1;
  panel.Update(nullptr, 0, {0, 0, 3.0f}, 1, 0);
  EXPECT_EQ(link.helpAdvances, 1);
  panel.Update(nullptr, 0, {0, 0, 3.0f}, 2, 0);
  EXPECT_EQ(link.helpAdvances, 1);
}

TEST_F(WorldTextPanelTest, InlineTokens) {
  struct Row {
    const char16_t* text;
    int32_t used;
    float advance;
    int32_t icon;
  };
  for (const Row& r : {Row{u"$g5 rest", 3, 19.0f, -1}, Row{u"$g23", 4, 19.0f, -1}, Row{u"$g24", 4, 0.0f, -1},
                       Row{u"$g0", 3, 0.0f, -1}, Row{u"$m7", 3, 19.0f, 7}, Row{u"$x1", 0, 0.0f, -1},
                       Row{u"$g", 0, 0.0f, -1}, Row{u"plain", 0, 0.0f, -1}}) {
    link.iconAsked = -1;
    link.drawn.clear();
    float pen = 100.0f;
    EXPECT_EQ(WorldTextPanel::DrawInlineToken(r.text, &pen, 50.0f, 19.0f, 5.0f, 0.0f, 500.0f, 0x80FFFFFFu), r.used);
    EXPECT_FLOAT_EQ(pen, 100.0f + r.advance);
    EXPECT_EQ(link.iconAsked, r.icon);
    const bool gesture = r.text[1] == u'g' && r.advance > 0.0f;
    // A gesture icon: a black shadow 2 pixels right and down, then the icon.
    ASSERT_EQ(link.drawn.size(), gesture ? 2u : 0u);
    if (gesture) {
      const int32_t number = r.text[2] == u'5' ? 5 : 23;
      EXPECT_EQ(link.drawn[0].what, number);
      EXPECT_EQ(link.drawn[0].x, 102.0f);
      EXPECT_EQ(link.drawn[0].y, 52.0f);
      EXPECT_EQ(link.drawn[0].colour, 0x80000000u);
      EXPECT_EQ(link.drawn[1].what, number);
      EXPECT_EQ(link.drawn[1].x, 100.0f);
      EXPECT_EQ(link.drawn[1].y, 50.0f);
      EXPECT_EQ(link.drawn[1].size, 19.0f);
      EXPECT_EQ(link.drawn[1].colour, 0x80FFFFFFu);
    }
  }
  // Icon n is cell n % 16 of a 4 x 4 grid on sheet n / 16.
  float uv[4];
  EXPECT_EQ(GestureIconCell(5, uv), 0);
  EXPECT_EQ(uv[0], 0.25f);
  EXPECT_EQ(uv[1], 0.25f);
  EXPECT_EQ(uv[2], 0.5f);
  EXPECT_EQ(uv[3], 0.5f);
  EXPECT_EQ(GestureIconCell(23, uv), 1);
  EXPECT_EQ(uv[0], 0.75f);
  EXPECT_EQ(uv[1], 0.25f);
}

TEST_F(WorldTextPanelTest, ScrollArrowsBlinkAtTheEdgesWithMoreText) {
  ASSERT_EQ(panel.Project({0, 0, 20.0f}, 10.0f, 0.5f), 1);
  panel.alpha = 1.0f;
  const float size = (panel.rectBottom - panel.rectTop) * 0.2f;
  struct Row {
    uint32_t tick;
    uint8_t above, below;
    std::vector<int32_t> arrows;
  };
  for (const Row& r : {Row{0, 1, 1, {-1, -2}}, Row{399, 1, 0, {-1}}, Row{1500, 0, 1, {-2}}, Row{400, 1, 1, {}},
                       Row{749, 1, 1, {}}, Row{100, 0, 0, {}}}) {
    SCOPED_TRACE(r.tick);
    link.tick = r.tick;
    link.drawn.clear();
    panel.moreAbove = r.above;
    panel.moreBelow = r.below;
    panel.Draw();
    ASSERT_EQ(link.drawn.size(), r.arrows.size());
    for (size_t i = 0; i < r.arrows.size(); ++i) {
      const auto& d = link.drawn[i];
      EXPECT_EQ(d.what, r.arrows[i]);
      EXPECT_FLOAT_EQ(d.size, size);
      EXPECT_FLOAT_EQ(d.x + size / 2.0f, panel.left + panel.width / 2.0f);  // centred
      EXPECT_FLOAT_EQ(d.y, d.what == -1 ? panel.top : panel.top + panel.height - size);
    }
  }
}

TEST_F(WorldTextPanelTest, CornerSizeGrowsWithDepthAndShrinksWithPitch) {
  const float m = 2.0f * TW3DCamera::Get().nearDistance;
  EXPECT_FLOAT_EQ(WorldTextPanel::GetCornerSize(1.0f), m);
  EXPECT_FLOAT_EQ(WorldTextPanel::GetCornerSize(5.0f + m + 10.0f), m + 10.0f);  // level view
  TW3DCamera::SetLookAt({0, 10, 0}, {0, 0, 0.001f});                             // looking straight down
  // (the camera's pitch comes from its own angle tables, a little short of
  // a right angle here)
  EXPECT_LT(WorldTextPanel::GetCornerSize(5.0f + m + 10.0f), m + 0.5f);
}

}  // namespace
