// An adviser's body from the default world's source: the jaw follows the
// strongest of the three mouth weights and rests when they are 0; a row
// whose bone count differs from the mesh's stays out; a character without
// an embedded body has none to draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/boot/adviserbody.h"
#include "game/help/helpdude.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/maths/matrix.h"

namespace {

class QuietVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 640; }
  int32_t ScreenHeight() override { return 480; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = 320.0f;
    *y = 240.0f;
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
};

bool Same(const TW3DMatrix& a, const TW3DMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AdviserBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("VELDMARK_SOURCE_DIR");
    std::string error;
    ASSERT_TRUE(meshbuild::ReadAdviserSource(std::string(root != nullptr ? root : ".") + "/data", &source, &error))
        << error;
    file = DefaultHelpDudeFile(0);
    file.meshImage = meshbuild::WriteAdviserMesh(source);
    const auto rows = meshbuild::WriteAdviserRows(source);
    for (size_t r = 0; r < rows.size(); ++r) file.rowImages[r] = rows[r];
    for (size_t b = 0; b < source.body.boneNames.size(); ++b) {
      if (source.body.boneNames[b] == "jaw") jaw = b;
      if (source.body.boneNames[b] == "arml") arms[0] = b;
      if (source.body.boneNames[b] == "armr") arms[1] = b;
    }
  }

  // The jaw's pose for mouth weights (e, o, s).
  TW3DMatrix Jaw(AdviserBody& body, const HelpDude& dude, float e, float o, float s) {
    const float mouth[3] = {e, o, s};
    std::vector<TW3DMatrix> bones;
    body.Pose(dude, mouth, &bones);
    return bones.at(jaw);
  }

  meshbuild::AdviserSource source;
  HelpDudeFile file;
  size_t jaw = 0;
  size_t arms[2] = {};
  QuietVoice voice;
  HelpDude* speaker = nullptr;
};

TEST_F(AdviserBodyTest, TheJawFollowsTheStrongestMouthWeight) {
  HelpDude dude(0, &voice, &speaker);
  dude.Load(file);
  AdviserBody body;
  ASSERT_TRUE(body.Take(dude));
  const TW3DMatrix shut = Jaw(body, dude, 0.0f, 0.0f, 0.0f);
  const TW3DMatrix e = Jaw(body, dude, 1.0f, 0.0f, 0.0f);
  const TW3DMatrix o = Jaw(body, dude, 0.0f, 1.0f, 0.0f);
  const TW3DMatrix halfO = Jaw(body, dude, 0.0f, 0.5f, 0.0f);
  EXPECT_FALSE(Same(shut, e));
  EXPECT_FALSE(Same(shut, o));
  EXPECT_FALSE(Same(e, o)) << "two mouth shapes";
  EXPECT_FALSE(Same(halfO, o)) << "the weight is the phase of the shape";
  EXPECT_TRUE(Same(Jaw(body, dude, 0.3f, 1.0f, 0.2f), o)) << "the strongest shape has the jaw";
  EXPECT_TRUE(Same(Jaw(body, dude, -1.0f, 0.0f, 0.0f), shut)) << "weights at or below 0 are skipped";
}

TEST_F(AdviserBodyTest, TheArmRisesAsTheCharacterPointsAndFallsAsItStops) {
  HelpDude dude(0, &voice, &speaker);
  dude.Load(file);
  dude.JumpToScreenPoint(320.0f, 240.0f);
  AdviserBody body;
  ASSERT_TRUE(body.Take(dude));
  const float shut[3] = {0.0f, 0.0f, 0.0f};
  std::vector<TW3DMatrix> rest, bones;
  body.Pose(dude, shut, &rest);
  // Far to the left: the right arm goes up (action 26), then is held (10).
  dude.PointAtScreenPoint(40.0f, 240.0f);
  ASSERT_EQ(dude.Action(), 26u);
  dude.Update(0.1f, true, false);
  body.Pose(dude, shut, &bones);
  EXPECT_FALSE(Same(bones.at(arms[1]), rest.at(arms[1]))) << "the pointing arm is rising";
  EXPECT_TRUE(Same(bones.at(arms[0]), rest.at(arms[0]))) << "the other arm stays down";
  const TW3DMatrix rising = bones.at(arms[1]);
  for (int i = 0; i < 4; ++i) dude.Update(0.1f, true, false);
  ASSERT_EQ(dude.Action(), 10u);
  body.Pose(dude, shut, &bones);
  EXPECT_FALSE(Same(bones.at(arms[1]), rising)) << "held higher than while rising";
  // Told to hover: the arm is lowered first (42), then it is down again.
  dude.RequestAction(kDudeHover, false);
  ASSERT_EQ(dude.Action(), 42u);
  for (int i = 0; i < 4; ++i) dude.Update(0.1f, true, false);
  body.Pose(dude, shut, &bones);
  EXPECT_TRUE(Same(bones.at(arms[1]), rest.at(arms[1])));
}

TEST_F(AdviserBodyTest, ARowOfAnotherSkeletonStaysOutAndNoBodyDrawsNothing) {
  // Row 8 claims one bone more than the mesh has.
  std::vector<uint8_t>& row = file.rowImages[8];
  const uint32_t bones = static_cast<uint32_t>(source.body.boneNames.size()) + 1;
  std::memcpy(row.data() + 4, &bones, 4);
  HelpDude dude(0, &voice, &speaker);
  dude.Load(file);
  AdviserBody body;
  ASSERT_TRUE(body.Take(dude)) << "the other rows still make a body";
  EXPECT_TRUE(Same(Jaw(body, dude, 0.0f, 1.0f, 0.0f), Jaw(body, dude, 0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(Same(Jaw(body, dude, 1.0f, 0.0f, 0.0f), Jaw(body, dude, 0.0f, 0.0f, 0.0f)));

  HelpDude bare(1, &voice, &speaker);
  bare.Load(DefaultHelpDudeFile(1));
  AdviserBody none;
  EXPECT_FALSE(none.Take(bare));
  EXPECT_FALSE(none.Loaded());
}

}  // namespace
