// The picture, colour and graph controls without a device: a notifying
// picture reports its drop with the release point, an expanding one keeps
// its cell when no ring picture is hovered and takes a hovered one; the
// colour strip's position follows the drag, clamped; the graphs' automatic
// scales and their series operations, indices outside ignored.
#include <gtest/gtest.h>

#include "game/frontend/setuppicture.h"
#include "tests/game_frontend/toolkit_fixture.h"

namespace toolkittest {
namespace {

using PictureTest = ToolkitTest;

TEST_F(PictureTest, ANotifyingPictureReportsItsDropWithTheReleasePoint) {
  RecordedDialog dialog(Recorder());
  dialog.Make();
  auto* notifying = new SetupPicture(5, 300, 250, nullptr, 0, 4, false, 64, true);
  auto* plain = new SetupPicture(6, 450, 250, nullptr, 0, 4, false, 64, false);
  dialog.Show();
  for (int i = 0; i < 40; ++i) Frame(0, 0, 0);
  // Pressed on the notifying picture, released far away.
  Frame(330, 280, 0);
  Frame(330, 280, 1);
  Frame(600, 500, 1);
  events.clear();
  Frame(600, 500, 0);
  const std::vector<Event> dropped = {{kSetupPictureDropped, 5, 600, 500}};
  std::vector<Event> drops;
  for (const Event& e : events)
    if (e.event == kSetupPictureDropped) drops.push_back(e);
  EXPECT_EQ(drops, dropped);
  EXPECT_FALSE(notifying->dragging);
  // Released over itself without the option: no drop.
  events.clear();
  Frame(480, 280, 0);
  Frame(480, 280, 1);
  Frame(480, 280, 0);
  for (const Event& e : events) EXPECT_NE(e.event, kSetupPictureDropped);
  EXPECT_EQ(plain->selected, 0);
}

TEST_F(PictureTest, AnExpandingPictureTakesOnlyAHoveredRingCell) {
  RecordedDialog dialog(Recorder());
  dialog.Make();
  auto* picture = new SetupPicture(7, 368, 268, nullptr, 2, 4, true, 64, false);
  dialog.Show();
  picture->OnMouseDown(400, 300, true);
  EXPECT_EQ(picture->open.target, 1.0f);
  picture->OnMouseUp(400, 300, true);
  EXPECT_EQ(picture->selected, 2) << "no ring cell hovered";
  EXPECT_EQ(picture->open.target, 0.0f);
  picture->OnMouseDown(400, 300, true);
  picture->hoveredCell = 9;
  picture->OnMouseUp(400, 300, true);
  EXPECT_EQ(picture->selected, 9);
  // Ring layout: 16 cells, 6 on the inner ring; cell 0 straight up when open.
  EXPECT_EQ(picture->InnerCount(), 6);
  float x = 0, y = 0;
  picture->RingPoint(0, 255, &x, &y);
  EXPECT_NEAR(x, 400.0f, 1e-3f);
  EXPECT_NEAR(y, 300.0f - (32.0f + 24.0f), 1e-3f);
  picture->RingPoint(6, 255, &x, &y);
  EXPECT_NEAR(y, 300.0f - (32.0f + 72.0f), 1e-3f);
  float u = 0, v = 0, size = 0;
  picture->CellTexture(5, &u, &v, &size);
  EXPECT_NEAR(u, 0.25f + 1.0f / 512.0f, 1e-6f);
  EXPECT_NEAR(v, 0.25f + 1.0f / 512.0f, 1e-6f);
  EXPECT_NEAR(size, 0.25f - 1.0f / 256.0f, 1e-6f);
}

TEST_F(PictureTest, TheColourStripFollowsTheDragClamped) {
  SetupColourPicker strip(1, 100, 100, 60, 200, 1, nullptr);
  EXPECT_EQ(strip.KnobY(), 200);
  strip.OnDrag(0, 150);
  EXPECT_FLOAT_EQ(strip.position, 0.25f);
  strip.OnDrag(0, 50);
  EXPECT_FLOAT_EQ(strip.position, 0.0f);
  strip.OnDrag(0, 900);
  EXPECT_FLOAT_EQ(strip.position, 1.0f);
  EXPECT_EQ(strip.KnobY(), 300);
}

TEST_F(PictureTest, GraphScalesAndSeries) {
  SetupHLineGraph lines(1, 100, 100, 300, 200, u"", false);
  lines.SetScale(0.0f, 0.0f, false);
  EXPECT_EQ(lines.bottom, 0.0f);
  EXPECT_EQ(lines.top, 1.0f) << "no series: 0 to 1";
  lines.AddSeries({0xFF0000u, {2.0f, 8.0f, 5.0f}});
  lines.AddSeries({0x00FF00u, {-1.0f, 3.0f}});
  lines.SetScale(0.0f, 0.0f, false);
  EXPECT_EQ(lines.top, 8.0f);
  EXPECT_EQ(lines.bottom, -1.0f);
  lines.SetScale(0.0f, 0.0f, true);
  EXPECT_EQ(lines.bottom, 0.0f);
  lines.SetScale(10.0f, 20.0f, false);
  EXPECT_EQ(lines.bottom, 0.0f) << "a top at or below the bottom bottoms at 0";
  EXPECT_EQ(lines.top, 10.0f);
  lines.SetSeries(5, {0u, {}});
  GraphSeries out;
  EXPECT_FALSE(lines.GetSeries(2, &out));
  ASSERT_TRUE(lines.GetSeries(1, &out));
  EXPECT_EQ(out.values.size(), 2u);
  // Any release of a press on the graph toggles the stacked view.
  lines.OnMouseUp(0, 0, true);
  EXPECT_TRUE(lines.stacked);

  SetupVBarGraph bars(2, 100, 100, 300, 200, u"");
  bars.AddSeries({0xFFu, 0.0f});
  bars.AddSeries({0xFFu, -3.0f});
  bars.SetScale(0.0f);
  EXPECT_EQ(bars.top, 1.0f);
  EXPECT_EQ(bars.bottom, -3.0f);
  bars.Clear();
  EXPECT_TRUE(bars.bars.empty());
  EXPECT_EQ(bars.grow.value, 0.0f);
  EXPECT_EQ(bars.grow.target, 1.0f);

  SetupHSBarGraph stacked(3, 100, 100, 304, 40, u"");
  stacked.AddSeries({0xFFu, 2.0f});
  stacked.AddSeries({0xFF00u, -2.0f});
  stacked.SetScale(0.0f);
  EXPECT_EQ(stacked.top, 4.0f);
  const auto segments = stacked.Segments(1.0f);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_FLOAT_EQ(segments[0].second - segments[0].first, 150.0f);
  EXPECT_FLOAT_EQ(segments[1].first, segments[0].second);
  EXPECT_FLOAT_EQ(segments[1].second - segments[1].first, 150.0f);
}

}  // namespace
}  // namespace toolkittest
