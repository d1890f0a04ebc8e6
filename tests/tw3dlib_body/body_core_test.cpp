// The turn-side creature body on a two-bone chain: size and speeds, the
// pose of the layers at chosen times and weights, mirroring, difference
// overlays, the frame blend, cue classes, shake, pushes, marks, the face
// and the key-point cache.
#include "tw3dlib/creature/body_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Bone 0 the root, bone 1 its child one unit up; rest rotations identity.
std::vector<TW3DBone> Chain() {
  std::vector<TW3DBone> bones(2);
  for (int k = 0; k < 2; ++k) {
    bones[k].parent = k - 1;
    bones[k].firstChild = k == 0 ? 1 : -1;
    bones[k].nextSibling = -1;
    bones[k].rest.SetIdentity();
  }
  bones[1].rest.m[10] = 1.0F;
  return bones;
}

// Two frames: the root turns about z from `from` to `to`; both channels'
// translations listed (bone 1 one unit up, plus `lift` in the second frame).
TW3DJointAnim Turn(float from, float to, std::int32_t duration, TW3DJointTriple lift = {{0, 0, 0}}) {
  TW3DJointAnim a;
  a.duration = duration;
  a.frameCount = 2;
  a.channelCount = 2;
  a.rotationList = {0};
  a.translationList = {0, 1};
  a.AllocateValues();
  a.Rotations(0)[0] = {{0, 0, from}};
  a.Rotations(1)[0] = {{0, 0, to}};
  a.Translations(0)[1] = {{0, 1, 0}};
  a.Translations(1)[1] = {{lift.v[0], 1 + lift.v[1], lift.v[2]}};
  return a;
}

// Where bone 1 stands when the root is turned by `angle` about z, computed
// apart from the body: the offset (0, 1, 0) through the rotation, times the
// world scale, plus the body's position.
TW3DVector Expected(float angle, float scale, const TW3DVector& at) {
  TW3DMatrix r;
  r.SetIdentity();
  r.SetEulerAngles(0.0F, 0.0F, angle);
  TW3DVector p{0.0F, 1.0F, 0.0F};
  r.TransformPoint(p);
  return {at.x + p.x * scale, at.y + p.y * scale, at.z + p.z * scale};
}

void ExpectNear(const TW3DVector& a, const TW3DVector& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3F);
  EXPECT_NEAR(a.y, b.y, 1e-3F);
  EXPECT_NEAR(a.z, b.z, 1e-3F);
}

class ChainBody : public ::testing::Test {
 protected:
  void SetUp() override {
    body.SetSkeleton(Chain());
    body.SetAnimation(0, &idle);
    body.SetAnimation(10, &a);
    body.SetAnimation(11, &b);
    body.position = {5.0F, 2.0F, -3.0F};
    // No hand or foot: nothing is scaled by size (see ScalesTheHandByTheLimbFactor).
    body.keys.rightHand = body.keys.rightFoot = -1;
  }
  // One layer, or two with weights w and 1 - w.
  void Pose(std::int32_t timeA, float w, std::int32_t timeB) {
    body.layerUsed = {1, w < 1.0F ? 1 : 0, 0, 0};
    body.layerAnim = {10, 11, 0, 0};
    body.cycleTime = {timeA, timeB, 0, 0};
    body.layerWeight = {w, 1.0F - w, 0.0F, 0.0F};
    body.ComposePose();
  }
  TW3DBodyCore body;
  TW3DJointAnim idle = Turn(0.0F, 0.0F, 1000);
  TW3DJointAnim a = Turn(0.0F, 0.6F, 1000);
  TW3DJointAnim b = Turn(-0.4F, 0.2F, 500);
};

}  // namespace

TEST(BodyScale, SpeedsFollowTheAskedSizeAndTheStoredSizeIsLimited) {
  struct Case {
    float asked, userSize, walk, run, worldScale;
  };
  // e = 1.75 x size / 2 + 0.25; walk 8 e, run 20 e; the world scale from
  // the stored size.
  const Case cases[] = {{10.0F, 4.0F, 72.0F, 180.0F, 60.0F},
                        {1.0F, 1.0F, 9.0F, 22.5F, 15.0F},
                        {0.01F, 0.05F, 2.07F, 5.175F, 0.75F},
                        // No finite number: the limit, speeds included.
                        {NAN, 0.05F, 2.35F, 5.875F, 0.75F},
                        {INFINITY, 4.0F, 30.0F, 75.0F, 60.0F}};
  for (const Case& c : cases) {
    TW3DBodyCore body;
    body.SetScale(c.asked);
    EXPECT_FLOAT_EQ(body.userSize, c.userSize) << c.asked;
    EXPECT_FLOAT_EQ(body.worldScale, c.worldScale) << c.asked;
    EXPECT_NEAR(body.walkSpeed, c.walk, 1e-4F) << c.asked;
    EXPECT_NEAR(body.runSpeed, c.run, 1e-4F) << c.asked;
    EXPECT_FLOAT_EQ(body.idlePeriodTarget, 5.0F * std::sqrt(c.userSize));
  }
}

TEST_F(ChainBody, LayersPoseAtTheirTimesAndBlendByWeight) {
  struct Case {
    std::int32_t timeA;
    float w;
    std::int32_t timeB;
    float angleA, angleB;  // the root's angle of each layer at its time
  };
  // Frame times land on a frame (its own angle) or half-way (the halved
  // angle: the blended rows are made unit again); b is twice as fast.
  const Case cases[] = {{0, 1.0F, 0, 0.0F, 0.0F},      {500, 1.0F, 0, 0.3F, 0.0F},    {1000, 1.0F, 0, 0.6F, 0.0F},
                        {500, 0.5F, 250, 0.3F, -0.1F}, {1000, 0.25F, 0, 0.6F, -0.4F}, {0, 0.75F, 500, 0.0F, 0.2F}};
  for (const Case& c : cases) {
    Pose(c.timeA, c.w, c.timeB);
    const TW3DVector ea = Expected(c.angleA, 15.0F, body.position);
    const TW3DVector eb = Expected(c.angleB, 15.0F, body.position);
    const float w = c.w;
    SCOPED_TRACE(testing::Message() << c.timeA << " " << c.w << " " << c.timeB);
    ExpectNear(body.GetBonePosition(1),
               {w * ea.x + (1 - w) * eb.x, w * ea.y + (1 - w) * eb.y, w * ea.z + (1 - w) * eb.z});
    ExpectNear(body.GetBonePosition(0), body.position);
  }
}

TEST_F(ChainBody, MirroringFlipsChannelOneOnYWhenTheBodyAsksForIt) {
  // Bone 1 lifted by (0, 0.5, 0.25) at the end of animation 12; played
  // mirrored (each bone its own twin) the change flips z, or y with the
  // body file's bone-one flip.
  TW3DJointAnim lift = Turn(0.0F, 0.0F, 1000, {{0.0F, 0.5F, 0.25F}});
  body.SetAnimation(12, &lift);
  body.mirrorBone = {0, 1};
  struct Case {
    std::int32_t reverse, flip;
    TW3DVector offset;  // bone 1 from bone 0, in mesh units
  };
  const Case cases[] = {{0, 0, {0.0F, 1.5F, 0.25F}}, {1, 0, {0.0F, 1.5F, -0.25F}}, {1, 1, {0.0F, 0.5F, 0.25F}}};
  for (const Case& c : cases) {
    body.reverseAnim = c.reverse;
    body.keys.boneOneFlip = c.flip;
    body.layerUsed = {1, 0, 0, 0};
    body.layerAnim = {12, 0, 0, 0};
    body.cycleTime = {1000, 0, 0, 0};
    body.ComposePose();
    const TW3DVector p1 = body.GetBonePosition(1), p0 = body.GetBonePosition(0);
    SCOPED_TRACE(testing::Message() << c.reverse << " " << c.flip);
    ExpectNear({(p1.x - p0.x) / 15.0F, (p1.y - p0.y) / 15.0F, (p1.z - p0.z) / 15.0F}, c.offset);
  }
  // The sampler's switch is the body's only while it composes.
  EXPECT_FALSE(TW3DJointAnim::MirrorYOnChannel1);
}

TEST_F(ChainBody, AFaceExpressionAddsItsChangeSinceItsFirstFrame) {
  // Expression 50 turns the root from 0.2 to 0.5: at its end it adds 0.3 to
  // the pose below it, here layer 0 at 0.3 (a at 500 ms).
  TW3DJointAnim face = Turn(0.2F, 0.5F, 400);
  body.SetAnimation(50, &face);
  body.faceExpression = 50;
  body.facePosition = 400;
  Pose(500, 1.0F, 0);
  ExpectNear(body.GetBonePosition(1), Expected(0.6F, 15.0F, body.position));
  // A posed body takes no overlay.
  body.posed = 1;
  Pose(500, 1.0F, 0);
  ExpectNear(body.GetBonePosition(1), Expected(0.3F, 15.0F, body.position));
}

TEST_F(ChainBody, TheFrameBlendsTheLastTwoTurnsPosesAndPlaysCuesDue) {
  Pose(0, 1.0F, 0);
  // The first pose is its own previous one: the first frame blends nothing.
  for (std::size_t i = 0; i < 2; ++i)
    for (int k = 0; k < 12; ++k) EXPECT_EQ(body.previousPose[i].m[k], body.currentPose[i].m[k]);
  Pose(1000, 1.0F, 0);
  body.QueueCue(0.6F, 3, 7, false);
  body.QueueCue(0.2F, 4, 8, true);
  std::vector<TW3DBodyCue> played;
  const auto play = [](void* context, const TW3DBodyCue& cue) {
    static_cast<std::vector<TW3DBodyCue>*>(context)->push_back(cue);
  };
  std::vector<TW3DMatrix> frame;
  body.BlendFrame(0.5F, &frame, play, &played);
  ASSERT_EQ(frame.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    for (int k = 0; k < 12; ++k)
      EXPECT_FLOAT_EQ(frame[i].m[k], 0.5F * body.currentPose[i].m[k] + 0.5F * body.previousPose[i].m[k]);
  // Only the cue due before 0.5; the one at 0.6 waits for its frame.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].a, 4);
  body.BlendFrame(0.6F, &frame, play, &played);
  EXPECT_EQ(played.size(), 1u);
  body.BlendFrame(0.61F, &frame, play, &played);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].b, 7);
}

TEST_F(ChainBody, TheDrawnBodysCuePlayerReadsTheTurnsCuesOnceAndANewTurnLetsThemGo) {
  std::vector<TW3DBodyCue> played;
  const auto play = [](void* context, const TW3DBodyCue& cue) {
    static_cast<std::vector<TW3DBodyCue>*>(context)->push_back(cue);
  };
  body.BeginCueTurn();
  body.QueueCue(0.6F, 3, 7, false);
  body.QueueCue(0.2F, 4, 8, true);
  body.QueueCue(0.9F, 5, 9, false);
  TW3DBodyCueCursor cursor;
  // Frames at 0.5, 0.5 again, 0.95 and past the end of the turn: each cue
  // once, in the order of its time, and the queue stays the turn's.
  const struct {
    float f;
    std::vector<std::int32_t> a;
  } frames[] = {{0.5F, {4}}, {0.5F, {4}}, {0.95F, {4, 3, 5}}, {1.5F, {4, 3, 5}}};
  for (const auto& frame : frames) {
    body.PlayDueCues(frame.f, &cursor, play, &played);
    std::vector<std::int32_t> kinds;
    for (const TW3DBodyCue& cue : played) kinds.push_back(cue.a);
    EXPECT_EQ(kinds, frame.a) << frame.f;
    EXPECT_EQ(body.cueCount, 3);
  }
  // A second drawn body of the same turn plays them all as well.
  TW3DBodyCueCursor other;
  std::vector<TW3DBodyCue> seen;
  body.PlayDueCues(2.0F, &other, play, &seen);
  EXPECT_EQ(seen.size(), 3u);
  // The next turn lets the old cues go whether a frame played them or not,
  // and its own play from the start; 16 cues at most a turn.
  body.BeginCueTurn();
  EXPECT_EQ(body.cueCount, 0);
  for (int i = 0; i < kBodyCueQueue + 1; ++i) body.QueueCue(0.01F * static_cast<float>(i), 3, i, false);
  EXPECT_EQ(body.cueCount, kBodyCueQueue);
  played.clear();
  body.PlayDueCues(1.0F, &cursor, play, &played);
  ASSERT_EQ(played.size(), static_cast<std::size_t>(kBodyCueQueue));
  EXPECT_EQ(played.front().b, 0);
  EXPECT_EQ(played.back().b, kBodyCueQueue - 1) << "the seventeenth was dropped";
}

TEST(BodySound, SizeClassesOfFootfalls) {
  struct Case {
    float size;
    int sizeClass;
  };
  for (const Case c : {Case{0.5F, 3}, Case{1.0F, 2}, Case{2.0F, 1}, Case{4.0F, 1}, Case{0.05F, 3}}) {
    TW3DBodyCore body;
    body.SetScale(c.size);
    EXPECT_EQ(body.SizeClass(), c.sizeClass) << c.size;
  }
  TW3DBodyCore body;
  EXPECT_FLOAT_EQ(body.LeashFactor(), 1.3F);
  EXPECT_FLOAT_EQ(body.LimbFactor(), 1.25F);
}

TEST(BodyShake, AShakeOfOneDecaysBelowPointThreeAfter24Steps) {
  TW3DBodyCore body;
  body.SetShake(1.0F);
  const TW3DVector pull{0.0F, 0.0F, 10.0F};
  for (int step = 1; step <= 24; ++step) {
    body.StepFrame(100, pull);
    if (step == 23) EXPECT_GT(body.shakeIntensity, 0.3F);
  }
  EXPECT_EQ(body.shakeIntensity, 0.0F);
  // The pull pushed the springs.
  EXPECT_TRUE(body.wobbleActive != 0 || body.wobble[0].position.z != 0.0F);
  body.SetShake(0.19F);
  EXPECT_EQ(body.shakeIntensity, 0.0F);
}

TEST(BodyPush, PushesAreCappedAndIgnoredWhileFainted) {
  TW3DBodyCore body;
  body.SetTimeSteps(100);
  // A huge sideways impulse at the feet: the low spring, length 8 at most.
  body.ApplyPush({0.0F, 0.0F, 0.0F}, {1e9F, 5.0F, 0.0F});
  EXPECT_FLOAT_EQ(body.wobble[0].velocity.x, 8.0F);
  EXPECT_EQ(body.wobble[0].velocity.y, 0.0F);
  EXPECT_EQ(body.wobble[1].velocity.x, 0.0F);
  EXPECT_EQ(body.wobbleActive, 1);
  // Above 9 x size: the high spring.
  body.ApplyPush({0.0F, 10.0F, 0.0F}, {0.0F, 0.0F, 1e9F});
  EXPECT_FLOAT_EQ(body.wobble[1].velocity.z, 8.0F);
  TW3DBodyCore fainted;
  fainted.SetTimeSteps(100);
  fainted.moveState = kBodyStateFaint;
  fainted.ApplyPush({0.0F, 0.0F, 0.0F}, {1e9F, 0.0F, 0.0F});
  EXPECT_EQ(fainted.wobbleActive, 0);
  EXPECT_FLOAT_EQ(body.GetMass(), std::pow(8.333334F, 3.0F) * 100.0F);
}

TEST(BodyMarks, MarksAgeEvery600StepsAndLeaveAtTheirLifetime) {
  TW3DBodyCore body;
  body.marks.bloodCount = 2;
  body.marks.blood[0] = 0x1234u | 62u << 16;
  body.marks.blood[1] = 0x5678u | 63u << 16;
  body.marks.otherCount = 2;
  body.marks.other[0] = 0x0001u | (31u | 0u << 8) << 16;  // kind 0: lifetime 32
  body.marks.other[1] = 0x0002u | (5u | 1u << 8) << 16;   // kind 1: lifetime 64
  body.AgeMarks(599);
  EXPECT_EQ(body.marks.bloodCount, 2u);
  body.AgeMarks(1);
  // The age-63 blood mark is gone and the last took its place; the kind-0
  // mark reached its lifetime.
  ASSERT_EQ(body.marks.bloodCount, 1u);
  EXPECT_EQ(body.marks.blood[0], 0x1234u | 63u << 16);
  ASSERT_EQ(body.marks.otherCount, 1u);
  EXPECT_EQ(body.marks.other[0], 0x0002u | (6u | 1u << 8) << 16);
  EXPECT_FLOAT_EQ(body.GetMarksFill(), 1.0F / 1024.0F);
}

TEST(BodyFace, ExpressionsHoldAnHourAndRunBackAtAQuarter) {
  TW3DBodyCore body;
  TW3DJointAnim five = Turn(0.0F, 0.1F, 1000);
  body.SetAnimation(5, &five);
  body.SetFaceExpression(5, 0);
  EXPECT_EQ(body.faceTimeLeft, 3600000);
  body.SetTimeSteps(100);
  body.UpdateFace();  // starts at 0
  body.UpdateFace();
  EXPECT_EQ(body.facePosition, 100);
  body.SetFaceExpression(0, 0);
  body.UpdateFace();
  EXPECT_EQ(body.facePosition, 75);
  EXPECT_EQ(body.faceExpression, 5);
  for (int i = 0; i < 3; ++i) body.UpdateFace();
  EXPECT_EQ(body.faceExpression, 0);
  EXPECT_EQ(body.GetMirrorBone(-1), -1);
}

TEST_F(ChainBody, ScalesTheHandByTheLimbFactor) {
  // Bone 1 the hand: its rotation rows grow by 1.25 at size 1, which moves
  // nothing but its children (it has none); bone 0 the hand scales bone 1's
  // offset.
  body.keys.rightHand = 0;
  Pose(0, 1.0F, 0);
  ExpectNear(body.GetBonePosition(1), {5.0F, 2.0F + 15.0F * 1.25F, -3.0F});
}

TEST_F(ChainBody, KeyPointsAreCachedUntilTheSkeletonChanges) {
  // The grasp point: bone 1 (a leaf: its own position) in animation 86 at
  // the grasp time, in body space.
  TW3DJointAnim reach = Turn(0.0F, 0.6F, 1000);
  body.SetAnimation(86, &reach);
  body.keys.rightHand = 1;
  body.keys.graspTime = 1000;
  body.UpdateGraspPoint();
  ExpectNear(body.graspPoint, Expected(0.6F, 1.0F, {0.0F, 0.0F, 0.0F}));
  // Changed animation: the cached point stays until weight B moves.
  reach = Turn(0.0F, 0.0F, 1000);
  body.morphWeightC = 0.5F;
  body.StepFrame(100, body.position);
  body.UpdateGraspPoint();
  ExpectNear(body.graspPoint, Expected(0.6F, 1.0F, {0.0F, 0.0F, 0.0F}));
  body.morphWeightB = 0.05F;
  body.StepFrame(100, body.position);
  body.UpdateGraspPoint();
  ExpectNear(body.graspPoint, {0.0F, 1.0F, 0.0F});
  // Two bodies of one size kiss at full height.
  TW3DJointAnim kiss = Turn(0.0F, 0.0F, 100);
  body.SetAnimation(212, &kiss);
  body.SetAnimation(213, &kiss);
  TW3DBodyCore other = body;
  EXPECT_EQ(body.CanReachForKiss(other), 1);
  EXPECT_FLOAT_EQ(body.kissBlend, 1.0F);
}
