// What an adviser's pose takes beside its action: the aimed arm's phase by
// the hand-to-target angle (0.5 level with the hand, clamped and y re-aimed
// beyond 50 degrees, row 28 at 0.2 in the world), the point at the camera
// rising at half a second's rate, the go-invisible gesture's flicker only
// over its windows, the look-around rows about the head's angles, and the
// eyes' sizes, lids and texture coordinates from the mood.
#include <gtest/gtest.h>

#include <cmath>

#include "game/help/helpdude.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class PoseVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = 600.0f;
    *y = 300.0f;
    return projects;
  }
  void Interjected(int32_t, int32_t) override {}
  bool projects = true;
};

// The default pair's file with every row the pose reads given frames.
HelpDudeFile PoseFile(int32_t index) {
  HelpDudeFile f = DefaultHelpDudeFile(index);
  for (int32_t r : {5, 6, 18, 19, 42, 46, 70, 71}) {
    f.animations[static_cast<size_t>(r)] = "Row" + std::to_string(r);
    f.frames[static_cast<size_t>(r)] = 1000;
  }
  f.frames[46] = 10000;
  f.pointingReach = 0.0f;  // the hand at the figure's point
  return f;
}

class HelpDudePoseTest : public ::testing::Test {
 protected:
  void Frames(HelpDude& d, int32_t n, float dt = 0.02f) {
    for (int32_t i = 0; i < n; ++i) {
      d.Update(dt, true, false);
      d.UpdateHead(dt, true);
    }
  }
  PoseVoice voice;
  HelpDude* speaker = nullptr;
};

TEST_F(HelpDudePoseTest, TheAimedArmTakesTheAngleToItsTarget) {
  // A target level with the hand, above it, and far below it.
  const struct {
    float dy;  // the target's pixel y from the figure's
    bool clamped;
  } cases[] = {{0.0f, false}, {-60.0f, false}, {300.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dy);
    HelpDude d(0, &voice, &speaker);
    d.Load(PoseFile(0));
    d.JumpToScreenPoint(300.0f, 250.0f);
    d.PointAtScreenPoint(420.0f, 250.0f + c.dy);
    Frames(d, 15);
    ASSERT_EQ(d.Action(), 9u) << "the left arm held up (the target lies to its right)";
    ASSERT_EQ(d.AimRow(), 28);
    const HelpDudeRow& aimed = d.Row(28);
    EXPECT_FLOAT_EQ(aimed.mix, 0.5f) << "laid at a half over the raised arm";
    const float tx = (420.0f - 400.0f) / 400.0f, ty = (250.0f + c.dy - 300.0f) / 400.0f;
    if (c.dy == 0.0f) {
      EXPECT_NEAR(aimed.phase, 0.5f, 1e-3f) << "level with the hand";
    } else if (!c.clamped) {
      const float degrees = std::atan2(d.Y() - ty, tx - d.X()) * 180.0f / kPi;
      EXPECT_NEAR(aimed.phase, degrees / 100.0f + 0.5f, 1e-3f);
      EXPECT_GT(aimed.phase, 0.5f) << "up towards a target above";
    } else {
      EXPECT_FLOAT_EQ(aimed.phase, 0.0f);
      EXPECT_GT(d.Y(), (250.0f - 300.0f) / 400.0f) << "y re-aimed down at the target";
    }
  }
  // Into the world: row 28 at 0.2.
  HelpDude w(1, &voice, &speaker);
  w.Load(PoseFile(1));
  w.PointAtWorldPoint({10.0f, 0.0f, 10.0f}, true, 8.0f, 5.0f);
  Frames(w, 15);
  ASSERT_GT(w.WorldBlend(), 0.0f);
  EXPECT_EQ(w.AimRow(), 28);
  EXPECT_FLOAT_EQ(w.Row(28).phase, 0.2f);
}

TEST_F(HelpDudePoseTest, PointingAtTheCameraRisesByHalfASecond) {
  voice.projects = false;  // a point behind the camera: point at the viewer
  HelpDude d(0, &voice, &speaker);
  d.Load(PoseFile(0));
  d.JumpToScreenPoint(400.0f, 300.0f);
  d.PointAtWorldPoint({0.0f, 0.0f, -5.0f}, false, 8.0f, 5.0f);
  Frames(d, 50);  // 1 s
  EXPECT_NEAR(d.CameraBlend(), 0.5f, 0.02f);
  EXPECT_NEAR(d.Row(42).weight, 0.25f, 0.01f);
  Frames(d, 75);
  EXPECT_FLOAT_EQ(d.CameraBlend(), 1.0f);
  EXPECT_FLOAT_EQ(d.Row(42).weight, 0.5f);
  ASSERT_GE(d.AimRow(), 0);
  EXPECT_FLOAT_EQ(d.Row(d.AimRow()).phase, 0.5f) << "the arm mixed to its middle";
  // Pointing stopped: held while the arm comes down (a quarter second),
  // then falling at the same rate.
  d.RequestAction(kDudeHover, false);
  Frames(d, 12);
  EXPECT_FLOAT_EQ(d.CameraBlend(), 1.0f);
  Frames(d, 51);
  EXPECT_NEAR(d.CameraBlend(), 0.5f, 0.02f);
}

TEST_F(HelpDudePoseTest, GoingInvisibleFlickersOnlyOverItsWindows) {
  for (int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    HelpDude d(index, &voice, &speaker);
    d.Load(PoseFile(index));
    d.SetVisibility(1.0f);
    d.SetVisibilityTarget(1.0f);
    d.PlayRow(46, 1);
    // Per window of the row's phase: frames seen, frames put out.
    int32_t seen[3] = {}, out[3] = {};
    for (int32_t i = 0; i < 1000 && d.Row(46).state != 0; ++i) {
      Frames(d, 1, 0.01f);
      const float p = d.Row(46).phase;
      const int32_t w = p > 0.16f && p < 0.25f ? 0 : (p > 0.55f && p < 0.7f ? 1 : 2);
      ++seen[w];
      if (d.DrawAlpha() == 0.0f) ++out[w];
      else EXPECT_FLOAT_EQ(d.DrawAlpha(), 255.0f);
    }
    ASSERT_GT(seen[0], 50);
    EXPECT_GT(out[0], 0) << "out now and then in the first window";
    EXPECT_LT(out[0], seen[0] / 2) << "but mostly shown";
    EXPECT_EQ(out[1] > 0, index == 1) << "the second window is the evil adviser's alone";
    EXPECT_EQ(out[2], 0) << "never outside them";
    EXPECT_FALSE(d.Flickering()) << "done with the row";
  }
}

TEST_F(HelpDudePoseTest, TheHeadLooksAroundAboutItsAnglesByTheMoodsAmplitudes) {
  HelpDude d(0, &voice, &speaker);
  d.Load(PoseFile(0));
  Frames(d, 3);
  EXPECT_EQ(d.LookYawRow(), 70) << "the active adviser's steady rows";
  d.UpdateHead(0.02f, false);
  EXPECT_EQ(d.LookYawRow(), 18);
  EXPECT_EQ(d.LookPitchRow(), 19);
  EXPECT_NEAR(d.Row(18).weight, 0.5f + d.HeadYaw(), 1e-5f) << "no amplitude: the head's angle alone";
  std::array<float, 16> mood{5.0f, 10.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.3f, 0.2f};
  d.SetMoodRecord(0, mood);
  float low = 1.0f, high = 0.0f;
  for (int32_t i = 0; i < 1000; ++i) {
    Frames(d, 1, 0.05f);
    const float yaw = d.Row(70).weight - d.HeadYaw();
    low = std::min(low, yaw);
    high = std::max(high, yaw);
  }
  EXPECT_LT(low, 0.35f);
  EXPECT_GT(high, 0.65f);
  EXPECT_GE(low, 0.5f - 0.3f - 1e-4f) << "within the amplitude";
  EXPECT_LE(high, 0.5f + 0.3f + 1e-4f);
  // In the world no look rows.
  d.PointAtWorldPoint({10.0f, 0.0f, 10.0f}, true, 8.0f, 5.0f);
  Frames(d, 10);
  EXPECT_EQ(d.LookYawRow(), -1);
}

TEST_F(HelpDudePoseTest, TheEyesTakeTheirSizesLidsAndPupilsFromTheMood) {
  HelpDudeFile file = PoseFile(0);
  file.moods[2] = {1000.0f, 1000.0f, 0.5f, 1.5f, 0.5f, 0.25f, 0.4f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  for (int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    HelpDude d(index, &voice, &speaker);
    d.Load(file);
    float u = 0.0f, v = 0.0f;
    d.EyeTexture(0, &u, &v);
    const float a0 = file.eyeValues[2], b0 = file.eyeValues[1];
    EXPECT_FLOAT_EQ(index == 0 ? u : v, a0) << "still pupils: the offsets";
    EXPECT_FLOAT_EQ(index == 0 ? v : u, b0);
    d.SetMood(2, 1.0f);
    Frames(d, 30);  // the old mood falls, mood 2 rises to level 1
    ASSERT_EQ(d.Mood(), 2);
    ASSERT_FLOAT_EQ(d.MoodLevel(), 1.0f);
    EXPECT_FLOAT_EQ(d.EyeSize(0), 1.5f);
    EXPECT_FLOAT_EQ(d.EyeSize(1), 0.5f);
    EXPECT_NEAR(d.Row(5).weight, 0.4f, 1e-5f) << "the left lid at the mood's closure (no blink now)";
    EXPECT_NEAR(d.Row(6).weight, 1.0f, 1e-5f);
    // Pupils 0.5 and 0.25: sum 0.75, difference 0.25; the right eye's
    // difference below 0 is kept at 0.
    d.EyeTexture(0, &u, &v);
    const float a = a0 + file.eyeValues[0] * 0.75f, b = b0 - file.eyeValues[0] * 0.25f;
    EXPECT_FLOAT_EQ(index == 0 ? u : v, a);
    EXPECT_FLOAT_EQ(index == 0 ? v : u, b) << "the evil adviser's along the other axis";
    d.EyeTexture(1, &u, &v);
    EXPECT_FLOAT_EQ(index == 0 ? v : u, b0);
  }
}

}  // namespace
