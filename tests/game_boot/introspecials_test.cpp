// The opening land's staged effects: the light, the rising hand and its
// gesture as the script's kinds and the frames drive them, and the boat's
// two phases. The engine calls are a recorder; the animations are records
// of a known length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/boot/introboat.h"
#include "game/boot/introspecials.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/effects/intro_comet.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/object/object.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/mesh_writer.h"

namespace {

using namespace IntroSpecial;

TW3DAnim MakeAnim(int32_t duration, bool cyclic) {
  TW3DAnim a{};
  a.duration = duration;
  a.flags = cyclic ? TW3DAnim::kCyclic : 0u;
  return a;
}

class Recorder : public IntroSpecialCalls {
 public:
  TW3DAnim rising = MakeAnim(3000, true);
  TW3DAnim gesture = MakeAnim(4000, true);
  TW3DAnim boat1 = MakeAnim(5000, false);
  TW3DAnim boat2 = MakeAnim(8000, true);
  TW3DAnim* realBoat2 = nullptr;  // a loaded file in place of the bare record
  std::vector<std::string> loaded;
  std::vector<int32_t> followModes;
  std::vector<int32_t> samples;
  std::vector<TW3DVector> targets;
  int draws = 0;
  int splashes = 0;

  TW3DMesh* LoadMesh(const char* path) override {
    loaded.emplace_back(path);
    return nullptr;
  }
  TW3DAnim* LoadAnim(const char* path) override {
    loaded.emplace_back(path);
    if (std::strcmp(path, "Data\\MISC\\hand_intro2.anm") == 0) return &rising;
    if (std::strcmp(path, "Data\\MISC\\hand_intro.anm") == 0) return &gesture;
    if (std::strcmp(path, "Data\\MISC\\Boat1.anm") == 0) return &boat1;
    if (std::strcmp(path, "Data\\MISC\\Boat2.anm") == 0) return realBoat2 != nullptr ? realBoat2 : &boat2;
    return nullptr;
  }
  void FreeMesh(TW3DMesh*) override {}
  void FreeAnim(TW3DAnim*) override {}
  TW3DMesh* PackMesh(int) override { return nullptr; }
  TW3DAnim* PackAnim(int) override { return nullptr; }
  void Draw(TW3DObject*) override { ++draws; }
  void SetCameraTarget(const TW3DVector& t) override { targets.push_back(t); }
  void SetCameraFollowMode(int32_t mode) override { followModes.push_back(mode); }
  float GroundHeight(float, float) override { return 2.5f; }
  void PlaySample(int32_t sample, const TW3DVector&) override { samples.push_back(sample); }
  void Splash(const TW3DVector&, uint32_t) override { ++splashes; }
};

class IntroSpecialsTest : public ::testing::Test {
 protected:
  Recorder calls;
  void SetUp() override {
    SetIntroSpecialCalls(&calls);
    // No wait after arrival and a one-frame fade.
    IntroComet::SetScene(0, 1, 0);
  }
  void TearDown() override {
    EndIntroSpecials();
    SetIntroSpecialCalls(nullptr);
  }
  // Frames of 1000 ms until the state leaves `state` (at most `limit`).
  int RunWhile(int32_t state, int limit) {
    int n = 0;
    while (State() == state && n < limit) HandIntroUpdate(1000), ++n;
    return n;
  }
};

void ExpectAt(const TW3DObject* o, const TW3DVector& p) {
  EXPECT_NEAR(o->matrix.m[9], p.x, 1e-3f);
  EXPECT_NEAR(o->matrix.m[10], p.y, 1e-3f);
  EXPECT_NEAR(o->matrix.m[11], p.z, 1e-3f);
}

TEST_F(IntroSpecialsTest, LightHandsOverToTheRisingHandThenTheGestureRunsAndEnds) {
  IntroSpecialControl(0);
  EXPECT_EQ(State(), kLightFlying);
  ASSERT_NE(IntroComet::Get(), nullptr);
  // The light flies 4000 units in towards the fixed spot.
  EXPECT_NEAR(IntroComet::Get()->start.x, kLightPosition.x + 4000.0f * 0.697137f, 1.0f);

  IntroSpecialControl(1);
  EXPECT_TRUE(CameraLock());
  EXPECT_EQ(calls.followModes, std::vector<int32_t>{2});
  // 3990 units at 0.45 a millisecond: arrival in the ninth second.
  EXPECT_EQ(RunWhile(kLightFlying, 20), 9);
  EXPECT_EQ(State(), kHandRising);
  EXPECT_GE(calls.targets.size(), 9u);
  IntroSpecialControl(2);  // outside the flight: nothing
  EXPECT_TRUE(CameraLock());

  // Entering the rise: the hand is made, still while the light fades.
  HandIntroUpdate(1000);
  ASSERT_NE(HandObject(), nullptr);
  EXPECT_EQ(HandObject()->GetAnimation(), &calls.rising);
  ExpectAt(HandObject(), kRisingPosition);
  EXPECT_NEAR(HandObject()->matrix.m[0], kHandScale * 0.5f, 1e-4f);  // cos(-60 degrees) x scale
  // The light fades (a one-frame fade), then it is freed and the hand rises.
  HandIntroUpdate(1000);
  EXPECT_EQ(Delay(), 0);
  EXPECT_EQ(HandObject()->GetFrame(), 0);
  HandIntroUpdate(1000);
  EXPECT_EQ(IntroComet::Get(), nullptr);
  EXPECT_EQ(Delay(), 1000);
  EXPECT_EQ(HandObject()->GetFrame(), 1000);
  EXPECT_FALSE(HandFinished());
  HandIntroUpdate(1500);
  HandIntroUpdate(1000);  // 3500 wraps the 3000 ms rise
  EXPECT_TRUE(HandFinished());
  EXPECT_EQ(HandObject()->GetFrame(), 500);

  // The gesture: the same hand, a new animation, its own place.
  TW3DObject* hand = HandObject();
  IntroSpecialControl(4);
  EXPECT_EQ(State(), kHandAnimation);
  EXPECT_EQ(HandObject(), hand);
  EXPECT_EQ(hand->GetAnimation(), &calls.gesture);
  EXPECT_EQ(hand->GetFrame(), 0);
  ExpectAt(hand, kGesturePosition);
  HandIntroUpdate(500);  // not running yet
  EXPECT_EQ(hand->GetFrame(), 0);
  IntroSpecialControl(5);  // first: runs
  EXPECT_TRUE(HandRunning());
  HandIntroUpdate(500);
  EXPECT_EQ(hand->GetFrame(), 500);
  IntroSpecialControl(5);  // second: jumps and holds
  EXPECT_FALSE(HandRunning());
  EXPECT_EQ(hand->GetFrame(), kGestureJumpFrame);
  IntroSpecialControl(5);
  HandIntroUpdate(1000);
  EXPECT_EQ(hand->GetFrame(), 3379);
  HandIntroUpdate(1000);  // past the end: the hand goes
  EXPECT_EQ(State(), kIdle);
  EXPECT_EQ(HandObject(), nullptr);
  EXPECT_FALSE(HandRunning());
}

TEST_F(IntroSpecialsTest, KindsOutsideTheirStatesDoNothing) {
  for (int32_t kind : {1, 2, 5, 3, 7, -1, 100}) {
    IntroSpecialControl(kind);
    EXPECT_EQ(State(), kIdle) << kind;
    EXPECT_FALSE(CameraLock()) << kind;
    EXPECT_FALSE(HandRunning()) << kind;
    EXPECT_EQ(IntroComet::Get(), nullptr) << kind;
    EXPECT_EQ(IntroBoat::Get(), nullptr) << kind;
  }
  EXPECT_TRUE(calls.followModes.empty());
}

TEST_F(IntroSpecialsTest, ALightThatFinishesWithoutArrivingNeverRaisesTheHand) {
  IntroSpecialControl(0);
  IntroComet::Get()->state = IntroComet::kGone;
  HandIntroUpdate(1000);
  EXPECT_EQ(IntroComet::Get(), nullptr);
  for (int i = 0; i < 20; ++i) HandIntroUpdate(1000);
  EXPECT_EQ(State(), kLightFlying);
  EXPECT_EQ(HandObject(), nullptr);
}

TEST_F(IntroSpecialsTest, TheTipIsOnlyKnownWhileTheGestureRunsEarly) {
  TW3DVector tip{};
  IntroSpecialControl(4);
  EXPECT_FALSE(HandIntroTipPosition(&tip));  // not running
  IntroSpecialControl(5);
  // A hand mesh without named points has no tip either.
  EXPECT_FALSE(HandIntroTipPosition(&tip));
  HandObject()->SetFrame(kTipLastFrame + 1);
  EXPECT_FALSE(HandIntroTipPosition(&tip));
}

TEST_F(IntroSpecialsTest, EndFreesEverythingAndClearsTheFollowMode) {
  IntroSpecialControl(0);
  IntroSpecialControl(1);
  IntroSpecialControl(4);
  IntroSpecialControl(6);
  EndIntroSpecials();
  EXPECT_EQ(State(), kIdle);
  EXPECT_EQ(IntroComet::Get(), nullptr);
  EXPECT_EQ(HandObject(), nullptr);
  EXPECT_EQ(IntroBoat::Get(), nullptr);
  EXPECT_FALSE(CameraLock());
  EXPECT_EQ(calls.followModes.back(), 0);
}

TEST_F(IntroSpecialsTest, ScriptKindThreeMakesTheFlashAndOthersReachTheControl) {
  const WorldEffects::ScriptFlash* before = WorldEffects::ScriptFlash::Head();
  PlayZkSpecial(3);
  EXPECT_NE(WorldEffects::ScriptFlash::Head(), before);
  EXPECT_EQ(State(), kIdle);
  PlayZkSpecial(0);
  EXPECT_EQ(State(), kLightFlying);
  PlayZkSpecial(6);
  EXPECT_NE(IntroBoat::Get(), nullptr);
}

TEST_F(IntroSpecialsTest, TheBoatRowsInLandsAndDriftsAMinute) {
  IntroSpecialControl(6);
  IntroBoat* boat = IntroBoat::Get();
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(boat->Phase(), 0);
  // A second start replaces it with a fresh one.
  boat->Update(3500);
  IntroSpecialControl(6);
  boat = IntroBoat::Get();
  EXPECT_EQ(boat->Frame(), 0);
  EXPECT_EQ(boat->Elapsed(), 0);
  // The first three seconds the boat waits.
  boat->Update(1000);
  boat->Update(1000);
  EXPECT_EQ(boat->Frame(), 0);
  ASSERT_NE(boat->BoatObject(), nullptr);
  EXPECT_EQ(boat->BoatObject()->colour, IntroBoat::kColour);
  EXPECT_FLOAT_EQ(boat->BoatObject()->matrix.m[10], 2.5f);  // the ground at the start
  boat->Update(1001);
  EXPECT_EQ(boat->Frame(), 1001);
  // The sounds as the frame crosses 100 and 1500 (once each), the splashes
  // every 200 ms while the frame is in the splashing span.
  boat->UpdateEffects(16);
  EXPECT_EQ(calls.samples, std::vector<int32_t>{62});
  boat->UpdateEffects(16);
  EXPECT_EQ(calls.samples.size(), 1u);
  boat->Update(500);
  boat->UpdateEffects(300);
  EXPECT_EQ(calls.samples, (std::vector<int32_t>{62, 61}));
  EXPECT_EQ(calls.splashes, 2);
  // Within 400 frames of Boat1's end the second phase's boat takes over.
  boat->Update(3100);
  boat = IntroBoat::Get();
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(boat->Phase(), 1);
  boat->Update(10000);
  // 0.005 units a millisecond towards the shore, diagonally.
  EXPECT_NEAR(boat->BoatObject()->matrix.m[9], IntroBoat::kSecondStart.x - 50.0f * 0.70710678f, 1e-2f);
  EXPECT_NEAR(boat->BoatObject()->matrix.m[11], IntroBoat::kSecondStart.z - 50.0f * 0.70710678f, 1e-2f);
  EXPECT_EQ(boat->Frame(), 2000);  // Boat2 loops at 8000
  boat->Update(50000);
  EXPECT_NE(IntroBoat::Get(), nullptr);
  boat->Update(1);
  EXPECT_EQ(IntroBoat::Get(), nullptr);
}

// The second phase's boat is rocked by "Boat2.anm": its root at the frame
// is applied in the boat's own frame before the placement.
TEST_F(IntroSpecialsTest, TheSecondPhasesBoatRocksByItsAnimation) {
  testsupport::TempDir dir("introboat");
  meshbuild::Anim rock;
  rock.duration = 2000;
  rock.flags = 0x100;  // cyclic
  for (float lift : {0.75f, 0.75f}) rock.frames.push_back({{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, lift, 0}}});
  std::string error;
  const std::string file = dir.File("Boat2.anm");
  ASSERT_TRUE(meshbuild::WriteAnimFile(file, rock, &error)) << error;
  calls.realBoat2 = TW3DAnim::Load(file.c_str());
  ASSERT_NE(calls.realBoat2, nullptr);
  IntroBoat::Start(1);
  IntroBoat* boat = IntroBoat::Get();
  ASSERT_NE(boat, nullptr);
  boat->Update(500);
  ASSERT_NE(boat->BoatObject(), nullptr);
  EXPECT_NEAR(boat->BoatObject()->matrix.m[10], IntroBoat::kSecondStart.y + 0.75f, 1e-4f);
  EXPECT_NEAR(boat->BoatObject()->matrix.m[9], IntroBoat::kSecondStart.x - 2.5f * 0.70710678f, 1e-2f);
  IntroBoat::Destroy();
  IntroSpecialCalls().FreeAnim(calls.realBoat2);
}

TEST(IntroAdvanceFrame, WrapsLoopsHoldsOthersAndEndsMissingAnimations) {
  const TW3DAnim loop = MakeAnim(1000, true);
  const TW3DAnim once = MakeAnim(1000, false);
  struct Case {
    const TW3DAnim* anim;
    int32_t frame, ms, next;
    bool wrapped;
  };
  for (const Case& c : {Case{&loop, 900, 50, 950, false}, Case{&loop, 900, 250, 150, true},
                        Case{&once, 900, 250, 999, false}, Case{nullptr, 10, 5, 0, true}}) {
    bool wrapped = false;
    EXPECT_EQ(AdvanceFrame(c.anim, c.frame, c.ms, &wrapped), c.next) << c.frame << "+" << c.ms;
    EXPECT_EQ(wrapped, c.wrapped) << c.frame << "+" << c.ms;
  }
}

}  // namespace
