// Force-feedback effects: without a mouse (this build) nothing plays; with
// one installed, the player's level gates the effects, the continuous choice
// stops a burning hand's effect when it changes, and an effect that was
// already playing when chosen is left to end and started again while chosen.
#include <algorithm>
#include <set>

#include "game/control/forcefeedback.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

class FakeMouse : public ForceFeedbackDevice {
 public:
  bool LoadEffect(int32_t number, const char*, int32_t* loadedPeriod, int32_t* loadedDuration) override {
    *loadedPeriod = number == 8 ? 100 : 0;
    *loadedDuration = number == 8 ? 300 : 0;
    return true;
  }
  void Start(int32_t number, uint32_t) override {
    playing.insert(number);
    starts.push_back(number);
  }
  void Stop(int32_t number) override {
    playing.erase(number);
    stops.push_back(number);
  }
  bool IsPlaying(int32_t number) override { return playing.count(number) != 0; }
  void SetPeriodic(int32_t, int32_t p, int32_t d, int32_t) override {
    period = p;
    duration = d;
  }
  std::set<int32_t> playing;
  std::vector<int32_t> starts, stops;
  int32_t period = 0, duration = 0;
};

class ForceFeedback : public HandSession {
 protected:
  void TearDown() override {
    ShutdownForceFeedback();
    SetForceFeedbackLevel(1);
    HandSession::TearDown();
  }
  FakeMouse mouse_;
};

TEST_F(ForceFeedback, WithoutAMouseNothingPlays) {
  MakeLocal();
  InitForceFeedback(nullptr);
  EXPECT_FALSE(HasForceFeedbackMouse());
  StartForceEffect(face, kForceGripForce);
  ForceEffectScene scene;
  scene.holding = true;
  scene.heldBurning = true;
  ChooseForceEffect(face, scene);
  EXPECT_EQ(CurrentForceEffect(), -1);
  EXPECT_FALSE(IsForceEffectPlaying(kForceGripForce));
  EXPECT_EQ(ForceEffectInfo(47)->name, std::string("SpellTeleport"));
  EXPECT_EQ(ForceEffectInfo(48), nullptr);
}

TEST_F(ForceFeedback, TheLevelGatesEffectsOnTheLocalInterfaceOnly) {
  InitForceFeedback(&mouse_);
  ASSERT_TRUE(HasForceFeedbackMouse());
  StartForceEffect(face, kForceGripForce);
  EXPECT_TRUE(mouse_.starts.empty()) << "not the local interface";
  MakeLocal();
  SetForceFeedbackLevel(1);
  for (int32_t number : {int32_t{kForceMovingHandSmooth}, int32_t{kForceMovingFish}, 16, int32_t{kForceGripForce}, 48, -1})
    StartForceEffect(face, number);
  EXPECT_EQ(mouse_.starts, (std::vector<int32_t>{16, kForceGripForce})) << "level 2 effects need level 2";
  SetForceFeedbackLevel(0);
  mouse_.starts.clear();
  StartForceEffect(face, kForceGripForce);
  StartForceEffect(face, 17);
  EXPECT_EQ(mouse_.starts, std::vector<int32_t>{17}) << "level 0 effects always play";
  // The speed of a periodic effect: period x (1 - t), at least 3, duration by its ratio.
  SetForceEffectSpeed(8, 0.5f);
  EXPECT_EQ(mouse_.period, 50);
  EXPECT_EQ(mouse_.duration, 150);
  SetForceEffectSpeed(8, 0.999f);
  EXPECT_EQ(mouse_.period, 3);
}

TEST_F(ForceFeedback, TheContinuousEffectFollowsTheHand) {
  InitForceFeedback(&mouse_);
  MakeLocal();
  ForceEffectScene burning;
  burning.holding = true;
  burning.heldBurning = true;
  ChooseForceEffect(face, burning);
  EXPECT_EQ(CurrentForceEffect(), kForceMovingHandBurning);
  EXPECT_TRUE(mouse_.playing.count(kForceMovingHandBurning));
  ForceEffectScene none;
  ChooseForceEffect(face, none);
  EXPECT_EQ(CurrentForceEffect(), -1);
  EXPECT_FALSE(mouse_.playing.count(kForceMovingHandBurning)) << "stopped at once";
  // Gripping the land feels nothing, whatever is under the hand.
  ForceEffectScene grip = burning;
  grip.pointerState = kPtrGripLandscape;
  EXPECT_EQ(WantedForceEffect(grip), -1);

  // An effect already playing when chosen is not stopped when the choice
  // moves on, and is started again when it ends while still chosen.
  mouse_.playing.insert(kForceInHandHeavy);
  ForceEffectScene panel;
  panel.overPanel = true;
  panel.panelEffect = kForceInHandHeavy;
  ChooseForceEffect(face, panel);
  mouse_.playing.erase(kForceInHandHeavy);  // it ends
  mouse_.starts.clear();
  ChooseForceEffect(face, panel);
  EXPECT_EQ(mouse_.starts, std::vector<int32_t>{kForceInHandHeavy});
  mouse_.playing.insert(kForceInHandHeavy);
  ChooseForceEffect(face, panel);  // marked again? no: the mark was cleared
  mouse_.stops.clear();
  ChooseForceEffect(face, none);
  EXPECT_EQ(mouse_.stops, std::vector<int32_t>{kForceInHandHeavy}) << "once restarted it is this choice's own";
  mouse_.playing.insert(kForceInHandHeavy);
  ChooseForceEffect(face, panel);  // chosen while playing: marked
  mouse_.stops.clear();
  ChooseForceEffect(face, none);
  EXPECT_TRUE(mouse_.stops.empty()) << "a marked effect is left to end";
}

// The temple room's and the panel's surfaces, as the choice is given them.
TEST(ForceEffectRules, RoomAndPanelSurfaces) {
  struct Room {
    bool inRoom, cursor, mainRoom;
    int32_t mode, expected;
  };
  for (const Room& r : {Room{false, true, true, 1, -1}, Room{true, true, true, 6, kForceMovingHandSmooth},
                        Room{true, false, true, 1, kForceMovingHandCitadel}, Room{true, false, true, 6, -1},
                        Room{true, false, false, 6, kForceMovingHandCitadel}, Room{true, false, false, 0, -1}})
    EXPECT_EQ(RoomForceEffect(r.inRoom, r.cursor, r.mainRoom, r.mode), r.expected)
        << r.inRoom << r.cursor << r.mainRoom << " mode " << r.mode;
  EXPECT_EQ(PanelForceEffect(false, true), -1);
  EXPECT_EQ(PanelForceEffect(true, true), kForceInHandHeavy);
  EXPECT_EQ(PanelForceEffect(true, false), kForceMovingHandSmooth);
}

// A pluck grips (GripForce) from the press; a thing that comes up swaps the
// grip for the uprooting, a press let go early only ends the grip.
TEST_F(ForceFeedback, APluckGripsUntilTheThingComesUpOrTheButtonIsLetGo) {
  InitForceFeedback(&mouse_);
  MakeLocal();
  struct Case {
    const char* what;
    int32_t heldFrames;
    bool lifted;
  };
  int32_t x = 400;
  for (const Case& c : {Case{"a click", 2, false}, Case{"a pluck", 3 * kFramesPerTurn, true}}) {
    x += 20;
    Living* thing = Born(x, 400);
    Point(x, 400);
    Frames(kFramesPerTurn - frameNumber % kFramesPerTurn);
    mouse_.starts.clear();
    mouse_.stops.clear();
    Press(TWMouseRightDown);
    Frames(c.heldFrames);
    Press(TWMouseRightUp);
    Frames(kFramesPerTurn);
    auto count = [](const std::vector<int32_t>& v, int32_t n) { return std::count(v.begin(), v.end(), n); };
    EXPECT_EQ(count(mouse_.starts, kForceGripForce), 1) << c.what;
    EXPECT_GE(count(mouse_.stops, kForceGripForce), 1) << c.what;
    EXPECT_FALSE(mouse_.playing.count(kForceGripForce)) << c.what;
    EXPECT_EQ(count(mouse_.starts, kForceMiscUpRoot), c.lifted ? 1 : 0) << c.what;
    EXPECT_EQ(face->Status()->GetHeldObject() == thing, c.lifted) << c.what;
    DropAllHeldThings();
  }
}

}  // namespace
}  // namespace handtest
