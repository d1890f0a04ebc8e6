// An adviser's body from the default world's source: the jaw follows the
// strongest of the three mouth weights and rests when they are 0; the arm
// rises to point and the aimed arm lies half over it; the dodge carries
// the figure aside by its root and leaves it there; the mood's face
// shows, the eyes take the mood's sizes and the pupils turn to look; rows
// played in their slots (by a speech tag or the control) show while they
// play, but for one kept still while the figure clings; looking at the
// cursor turns the head aside and up or down to it; it leans into its
// drift; a row whose bone count differs
// from the mesh's stays out; a character without an embedded body has none
// to draw.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/boot/adviserbody.h"
#include "game/help/audiotags.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_fixture.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/maths/matrix.h"

namespace {

bool Same(const TW3DMatrix& a, const TW3DMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AdviserBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(advisertest::ReadDefaultSource(&source));
    file = advisertest::FileWithBody(source, 0);
    // As the world tool writes it: the body's rows named, the eyes' bones.
    for (const meshbuild::AdviserRow& row : source.rows) {
      file.frames[static_cast<size_t>(row.row)] = row.frames;
      if (file.animations[static_cast<size_t>(row.row)].empty())
        file.animations[static_cast<size_t>(row.row)] = "Row" + std::to_string(row.row);
    }
    for (size_t k = 0; k < file.bones.size(); ++k) file.bones[k] = source.eyeBones[k];
    for (size_t b = 0; b < source.body.boneNames.size(); ++b) {
      if (source.body.boneNames[b] == "jaw") jaw = b;
      if (source.body.boneNames[b] == "arml") arms[0] = b;
      if (source.body.boneNames[b] == "armr") arms[1] = b;
      if (source.body.boneNames[b] == "head") head = b;
    }
  }

  // The jaw's pose for mouth weights (e, o, s).
  TW3DMatrix Jaw(AdviserBody& body, const HelpDude& dude, float e, float o, float s) {
    const float mouth[3] = {e, o, s};
    std::vector<TW3DMatrix> bones;
    body.Pose(dude, mouth, &bones);
    return bones.at(jaw);
  }

  // `dude` loaded from the file and standing at (x, y), its body taken and
  // (when `rest` is given) its pose with the mouth shut into `rest`.
  void Stand(HelpDude& dude, AdviserBody& body, float x, float y, std::vector<TW3DMatrix>* rest) {
    dude.Load(file);
    dude.JumpToScreenPoint(x, y);
    ASSERT_TRUE(body.Take(dude));
    if (rest != nullptr) body.Pose(dude, shut, rest);
  }

  meshbuild::AdviserSource source;
  HelpDudeFile file;
  size_t jaw = 0;
  size_t arms[2] = {};
  size_t head = 0;
  const float shut[3] = {0.0f, 0.0f, 0.0f};
  advisertest::StillVoice voice{640, 480, advisertest::Projection::kMiddle};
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
  AdviserBody body;
  std::vector<TW3DMatrix> rest, bones;
  ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 320.0f, 240.0f, &rest));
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

TEST_F(AdviserBodyTest, TheDodgeCarriesTheFigureAsideAndItStaysThere) {
  HelpDude dude(0, &voice, &speaker);
  AdviserBody body;
  std::vector<TW3DMatrix> rest, bones;
  ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 320.0f, 240.0f, &rest));
  // The dodge to the left: the root moves to the body's right as it plays.
  dude.RequestAction(kDudeAvoid + 0, false);
  ASSERT_EQ(dude.Action(), kDudeAvoid);
  const float x0 = dude.X();
  float before = rest.at(0).m[9];
  for (int i = 0; i < 3; ++i) {
    dude.Update(0.1f, true, false);
    body.Pose(dude, shut, &bones);
    EXPECT_GT(bones.at(0).m[9], before) << "further aside, frame " << i;
    before = bones.at(0).m[9];
    EXPECT_FLOAT_EQ(dude.X(), x0) << "its screen point stays while the root moves";
  }
  for (int i = 0; i < 5 && dude.Action() == kDudeAvoid; ++i) dude.Update(0.1f, true, false);
  ASSERT_EQ(dude.Action(), kDudeHover);
  body.Pose(dude, shut, &bones);
  EXPECT_FLOAT_EQ(bones.at(0).m[9], rest.at(0).m[9]) << "the root back at rest";
  EXPECT_LT(dude.X(), x0 - 0.05f) << "and the figure left on the screen, where the dodge took it";
}

// A bone's turn about its z axis, and the length of its first row.
float TurnZ(const TW3DMatrix& m) { return std::atan2(m.m[1], m.m[0]); }
float RowLength(const TW3DMatrix& m) { return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]); }

TEST_F(AdviserBodyTest, TheAimedArmLiesHalfOverTheRaisedOneAndTheEyesTakeTheirMood) {
  HelpDude dude(0, &voice, &speaker);
  AdviserBody body;
  std::vector<TW3DMatrix> rest, bones;
  ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 300.0f, 240.0f, &rest));
  // A target up and to the right: the left arm raised (9), aimed above level.
  dude.PointAtScreenPoint(420.0f, 160.0f);
  for (int i = 0; i < 15; ++i) dude.Update(0.02f, true, false);
  ASSERT_EQ(dude.Action(), 9u);
  ASSERT_EQ(dude.AimRow(), 28);
  const float phase = dude.Row(28).phase;
  ASSERT_GT(phase, 0.55f);
  body.Pose(dude, shut, &bones);
  // Raised: -1.6; aimed at the phase: -0.73 .. -2.47 (data/world/adviser.txt).
  const float aimed = -0.73f + (-2.47f + 0.73f) * phase;
  EXPECT_NEAR(TurnZ(bones.at(arms[0])), 0.5f * (-1.6f + aimed), 0.03f) << "half way from raised to aimed";
  EXPECT_FLOAT_EQ(RowLength(bones.at(arms[0])), 1.0f) << "a turn, not a squeeze";

  // A mood with the left eye large and the right one small.
  std::array<float, 16> wide{1000.0f, 1000.0f, 0.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  dude.SetMoodRecord(3, wide);
  dude.SetMood(3, 1.0f);
  for (int i = 0; i < 30; ++i) dude.Update(0.02f, true, false);
  ASSERT_FLOAT_EQ(dude.EyeSize(0), 1.5f);
  // Mood 3 (sad) at level 1 hangs the head: its row's last frame, 0.3
  // radians about the head's side axis (data/world/adviser.txt).
  body.Pose(dude, shut, &bones);
  EXPECT_NEAR(bones.at(head).m[4], std::cos(0.3f), 1e-3f) << "the mood's face";
  EXPECT_NEAR(rest.at(head).m[4], 1.0f, 1e-6f);
  // Looking at the pointing target to its right turns the pupils.
  dude.ChooseLookTarget(0.02f, false, false, false, nullptr);
  dude.UpdateHead(0.02f, true);  // the eyes ahead of the head, which follows slowly
  ASSERT_NE(dude.EyeYaw(), 0.0f);
  body.Pose(dude, shut, &bones);
  const std::array<int32_t, 7>& eye = dude.Bones();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(RowLength(bones.at(static_cast<size_t>(eye[static_cast<size_t>(k)]))), 1.5f, 1e-4f) << "left " << k;
    EXPECT_NEAR(RowLength(bones.at(static_cast<size_t>(eye[static_cast<size_t>(3 + k)]))), 0.5f, 1e-4f) << "right " << k;
  }
  const TW3DMatrix& ball = bones.at(static_cast<size_t>(eye[0]));
  const TW3DMatrix& pupil = bones.at(static_cast<size_t>(eye[1]));
  EXPECT_GT(std::fabs(pupil.m[2] - ball.m[2]), 0.05f) << "the pupil turned across the ball";
}

TEST_F(AdviserBodyTest, MoodZeroHasAFaceRowToo) {
  HelpDude dude(0, &voice, &speaker);
  AdviserBody body;
  std::vector<TW3DMatrix> bones;
  ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 300.0f, 240.0f, nullptr));
  body.Pose(dude, shut, &bones);
  EXPECT_NEAR(bones.at(head).m[4], 1.0f, 1e-6f) << "at level 0 no face";
  // "Normal" (row 10) at level 1 lifts the head 0.06 radians
  // (data/world/adviser.txt).
  dude.SetMood(0, 1.0f);
  for (int i = 0; i < 30; ++i) dude.Update(0.02f, true, false);
  ASSERT_EQ(dude.Mood(), 0);
  ASSERT_FLOAT_EQ(dude.MoodLevel(), 1.0f);
  body.Pose(dude, shut, &bones);
  EXPECT_NEAR(bones.at(head).m[4], std::cos(0.06f), 1e-4f) << "mood 0's face";
}

TEST_F(AdviserBodyTest, RowsPlayedInTheirSlotsShowWhileTheyPlay) {
  // Each row played once, beside a twin that plays nothing: a speech tag's
  // left eye shut (row 5, "L Eye Shut": a tag's name is its first word, so
  // of the rows the tags name this one shows on its own), the nod (row 20)
  // and crossed arms (row 25);
  // the arms again while the figure clings to an edge, and once more with
  // the row's flag that keeps it still there.
  const struct {
    const char* name;
    const char* tag;  // played by this speech tag, else by its row
    int32_t row;
    bool cling;
    uint8_t flag;
    bool shown;
  } cases[] = {
      {"a speech tag's shut eye", "[T A L]", 5, false, 0, true},
      {"a nod", nullptr, 20, false, 0, true},
      {"crossed arms", nullptr, 25, false, 0, true},
      {"clinging", nullptr, 25, true, 0, true},
      {"kept still while clinging", nullptr, 25, true, 0x20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file.flags[static_cast<size_t>(c.row)] = c.flag;
    HelpDude dude(0, &voice, &speaker), twin(0, &voice, &speaker);
    AdviserBody body, twinBody;
    std::vector<TW3DMatrix> bones, still;
    ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 320.0f, 240.0f, nullptr));
    ASSERT_NO_FATAL_FAILURE(Stand(twin, twinBody, 320.0f, 240.0f, nullptr));
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        dude.Update(0.02f, true, false);
        twin.Update(0.02f, true, false);
      }
      body.Pose(dude, shut, &bones);
      twinBody.Pose(twin, shut, &still);
    };
    if (c.cling) {
      dude.ClingToEdge(-0.9f, 0.0f, true);
      twin.ClingToEdge(-0.9f, 0.0f, true);
      frames(5);
      ASSERT_NE(dude.Action() & kDudeCling, 0u);
    }
    const size_t lid = static_cast<size_t>(file.bones[2]);
    const size_t bone = c.row == 5 ? lid : (c.row == 20 ? head : arms[0]);
    if (c.tag != nullptr) {
      AudioTag tag;
      ParseAudioTag(&tag, c.tag);
      ApplyAudioTag(&tag, &dude, true, true);
    } else {
      dude.PlayRow(c.row, 1);
    }
    ASSERT_NE(dude.Row(c.row).state, 0);
    frames(c.row == 5 ? 1 : 10);  // the lid's row lasts 50 ms
    ASSERT_NE(dude.Row(c.row).state, 0);
    ASSERT_GT(dude.Row(c.row).phase, 0.3f);
    EXPECT_EQ(!Same(bones.at(bone), still.at(bone)), c.shown) << "half way through";
    if (c.row == 25) EXPECT_EQ(!Same(bones.at(arms[1]), still.at(arms[1])), c.shown) << "both arms";
    for (int i = 0; i < 40 && dude.Row(c.row).state != 0; ++i) frames(1);
    ASSERT_EQ(dude.Row(c.row).state, 0);
    frames(1);
    EXPECT_TRUE(Same(bones.at(bone), still.at(bone))) << "done: as the twin";
  }
}

TEST_F(AdviserBodyTest, TheFigureLeansIntoItsDrift) {
  // Drifting right on the screen it leans on row 3, its top towards the
  // screen's right (its own left, -x); drifting left on row 2, the other
  // way; beside a twin standing still.
  const struct {
    float to;  // pixels it drifts to from the middle
    int32_t row;
    float sign;  // of the top's lean on the screen
  } cases[] = {{600.0f, 3, 1.0f}, {40.0f, 2, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    HelpDude dude(0, &voice, &speaker), twin(0, &voice, &speaker);
    AdviserBody body, twinBody;
    std::vector<TW3DMatrix> bones, still;
    ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 320.0f, 240.0f, nullptr));
    ASSERT_NO_FATAL_FAILURE(Stand(twin, twinBody, 320.0f, 240.0f, nullptr));
    dude.MoveToScreenPoint(c.to, 240.0f, 0.5f, false);
    for (int i = 0; i < 8; ++i) {
      dude.Update(0.02f, true, false);
      twin.Update(0.02f, true, false);
    }
    ASSERT_EQ(dude.LeanRow(), c.row);
    EXPECT_EQ(twin.LeanRow(), -1);
    body.Pose(dude, shut, &bones);
    twinBody.Pose(twin, shut, &still);
    EXPECT_GT((still.at(0).m[3] - bones.at(0).m[3]) * c.sign, 0.0f) << "its top leans the way it goes";
  }
}

TEST_F(AdviserBodyTest, LookingAtTheCursorTurnsTheHeadAsideAndUpOrDownToIt) {
  // The figure at the middle of a 640 x 480 screen; its head's front in
  // the body's space, x to its right (the screen's left), y up.
  const struct {
    float x, y;    // the cursor in pixels
    float sx, sy;  // the signs of its front on the screen (0: either)
  } cases[] = {{600.0f, 420.0f, 1.0f, -1.0f}, {40.0f, 60.0f, -1.0f, 1.0f}, {320.0f, 460.0f, 0.0f, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    SCOPED_TRACE(c.y);
    HelpDude dude(0, &voice, &speaker);
    AdviserBody body;
    std::vector<TW3DMatrix> bones;
    ASSERT_NO_FATAL_FAILURE(Stand(dude, body, 320.0f, 240.0f, nullptr));
    dude.StartPuff();  // held where it is
    voice.hasCursor = true;
    voice.cursorX = c.x;
    voice.cursorY = c.y;
    dude.SetLookMode(4, false);  // a speech tag's look at the cursor
    for (int i = 0; i < 60; ++i) {
      dude.Update(0.02f, true, false);
      dude.ChooseLookTarget(0.02f, false, false, false, nullptr);
      dude.UpdateHead(0.02f, true);
    }
    ASSERT_EQ(dude.LookMode(), 4);
    body.Pose(dude, shut, &bones);
    const float* front = bones.at(head).m + 6;
    const float screenX = -front[0], screenY = front[1];
    if (c.sx != 0.0f) EXPECT_GT(screenX * c.sx, 0.05f) << "aside to it";
    EXPECT_GT(screenY * c.sy, 0.05f) << "up or down to it";
    EXPECT_NEAR(RowLength(bones.at(head)), 1.0f, 1e-4f) << "a turn, not a squeeze";
  }
  voice.hasCursor = false;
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
