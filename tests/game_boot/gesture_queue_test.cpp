// A recognised stroke becomes the effects' drawn gesture: its world points
// (those the recorder left at the origin dropped) and the recognised
// symbol fitted to the screen box of the stroke and laid on the land the
// view shows under it. Gesture 0 and a stroke of one point queue nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/boot/gesturelink.h"
#include "game/particles/gesture_path.h"
#include "game/particles/rules/gesture_rules.h"

namespace {

// Seen from straight above: pixel (x, y) shows the land at (x, 0, y).
class TopView : public GestureLandView {
 public:
  bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) override {
    *out = TW3DVector{static_cast<float>(x), 0, static_cast<float>(y)};
    return true;
  }
  float LandHeight(float, float) override { return 0.0f; }
  TW3DVector TowardsCamera(int32_t x, int32_t y, float) override {
    return TW3DVector{static_cast<float>(x), 400, static_cast<float>(y)};
  }
};

class GestureQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR names the build";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(build) / "world");
    FreeRecognisedGestures();
  }
  void TearDown() override {
    FreeRecognisedGestures();
    std::filesystem::current_path(previous_);
  }
  std::filesystem::path previous_;
};

TEST_F(GestureQueueTest, ARecognisedStrokeIsLaidOverTheBoxItWasDrawnIn) {
  const PathSymbol* symbol = GetPathSymbol(3);
  ASSERT_NE(symbol, nullptr);
  ASSERT_GT(symbol->Count(), 1) << "build the default world first";
  GestureSystem stroke;
  stroke.AddPoint(TW3DVector{0, 0, 0}, 100, 100);  // off the land: no world point
  for (int i = 0; i <= 20; ++i) {
    const int32_t x = 100 + 5 * i, y = 100 + (i % 2) * 100;  // a zig-zag over x 100..200, y 100..200
    stroke.AddPoint(TW3DVector{static_cast<float>(x), 1, static_cast<float>(y)}, x, y);
  }
  GestureMatch whole;
  whole.first = 0;
  whole.last = 255;  // to the stroke's end
  TopView view;
  ASSERT_TRUE(QueueStrokeAsDrawnGesture(stroke, whole, 3, TW3DVector{0, -1, 1}, view, nullptr, TW3DVector{7, 8, 9}));
  ASSERT_EQ(QueuedGestureCount(), 1);
  RecognisedGesture g = *NewestQueuedGesture();
  EXPECT_EQ(g.drawn.Count(), 21) << "the point off the land left out";
  ASSERT_EQ(g.ideal.Count(), 21) << "one ideal point per drawn one";
  EXPECT_FLOAT_EQ(g.position.x, 7.0f);
  EXPECT_TRUE(g.local);
  // The symbol keeps the box's centre (the fit only grows the box to the
  // symbol's proportions).
  float xMin = 1e30f, xMax = -1e30f, zMin = 1e30f, zMax = -1e30f;
  for (int32_t i = 0; i < g.ideal.Count(); ++i) {
    const TW3DVector p = g.ideal.PointAt(i);
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
  }
  EXPECT_NEAR((xMin + xMax) / 2, 150.0f, 30.0f);
  EXPECT_NEAR((zMin + zMax) / 2, 150.0f, 30.0f);
  EXPECT_GT(xMax - xMin, 20.0f) << "laid over the box, not at a point";
  EXPECT_LT(xMax - xMin, 400.0f);

  FreeRecognisedGestures();
  EXPECT_FALSE(QueueStrokeAsDrawnGesture(stroke, whole, 0, TW3DVector{0, -1, 1}, view, nullptr, TW3DVector{}));
  GestureSystem dot;
  dot.AddPoint(TW3DVector{5, 0, 5}, 5, 5);
  EXPECT_FALSE(QueueStrokeAsDrawnGesture(dot, whole, 3, TW3DVector{0, -1, 1}, view, nullptr, TW3DVector{}));
  EXPECT_EQ(QueuedGestureCount(), 0);
}

}  // namespace
