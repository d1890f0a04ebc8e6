// The creature room's camera: its opening flight ends looking about from
// the path's end; a click on a hot spot blends the view to that spot in a
// second and a press blends it back in half a second without selecting
// anything; a drag past three pixels selects nothing; without a creature
// the creature is never pointed at; the way out fades to white and asks to
// leave, and turning away first undoes the fade; the pitch stays within its
// limit however long a key is held; a scroll's focus flies up to it and a
// press flies back, stopping the scrolls' help; a press on the wall's
// sector 0 starts the flight back to the hub.
#include "game/temple/creatureroomcamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/camera/camera.h"

namespace {

const TW3DVector kPathEye{132, 14, -104}, kPathTarget{120, 10, -120};

float Distance(const TW3DVector& a, const TW3DVector& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CreatureCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    const std::vector<uint8_t> bytes =
        TempleCameraPath::Write(2000, {{{150, 20, -90}, {120, 10, -120}}, {kPathEye, kPathTarget}});
    path_ = dir_.File("creature.cam");
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    fade_.level = 0.0f;
    services_.fade = &fade_;
    services_.actionHeld = [this](int32_t action) { return action == held_; };
    services_.stopScript = [this](const char* script) { stopped_.push_back(script); };
    room_.hasCreature = [this] { return creature_; };
    room_.creatureUnderPointer = [this] { return underPointer_; };
    room_.requestLeave = [this] { ++leaves_; };
    camera_.SetServices(&services_);
    camera_.Load(path_);
    camera_.creatureSpotEye = {97.5f, 11.25f, -114.0f};
    camera_.creatureSpotTarget = {120.0f, 7.5f, -114.0f};
  }
  void TearDown() override { TW3DCamera::Close(); }

  void Frame(int32_t button = 0, int32_t x = 320, int32_t y = 240, float dt = 0.05f) {
    camera_.Update(scene_, dt, button, 0, x, y, true);
  }
  void Run(float seconds, int32_t button = 0, int32_t x = 320, int32_t y = 240) {
    for (float t = 0; t < seconds; t += 0.05f) Frame(button, x, y);
  }
  void Click(int32_t x, int32_t y) {
    Frame(1, x, y);
    Frame(0, x, y);
  }
  // Looking about from the flight's end, the view eased there.
  void Settle() {
    Run(3.0f);
    ASSERT_EQ(camera_.state, InnerCamera::kSettled);
    Run(2.0f);
  }
  // The screen point of a room point once the view is turned towards it.
  bool ScreenOf(const TW3DVector& p, int32_t* x, int32_t* y) {
    CreatureRoomCamera::AnglesTo(camera_.baseEye, p, &camera_.yaw, &camera_.pitch);
    camera_.yawAnchor = camera_.yaw, camera_.pitchAnchor = camera_.pitch;
    Run(2.0f);
    camera_.ApplyView();
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF(p, &fx, &fy, &depth) != 2) return false;
    *x = static_cast<int32_t>(std::lround(fx));
    *y = static_cast<int32_t>(std::lround(fy));
    return true;
  }

  testsupport::TempDir dir_{"veldmark-creatureroomcamera"};
  std::string path_;
  TempleFade fade_;
  InnerCameraServices services_;
  CreatureRoomCameraServices room_;
  TempleScene scene_;
  CreatureRoomCamera camera_{&room_};
  int32_t held_ = 0;
  bool creature_ = true, underPointer_ = false;
  int32_t leaves_ = 0;
  std::vector<std::string> stopped_;
};

TEST_F(CreatureCamera, TheOpeningFlightEndsLookingAboutFromThePathsEnd) {
  EXPECT_EQ(camera_.state, InnerCamera::kPath);
  Settle();
  EXPECT_LT(Distance(camera_.baseEye, kPathEye), 1e-3f);
  EXPECT_LT(Distance(camera_.Eye(), kPathEye), 0.05f);
  // The free view looks along the path's last direction, 20 units ahead.
  const TW3DVector look{camera_.Target().x - camera_.Eye().x, camera_.Target().y - camera_.Eye().y,
                        camera_.Target().z - camera_.Eye().z};
  const TW3DVector want{kPathTarget.x - kPathEye.x, kPathTarget.y - kPathEye.y, kPathTarget.z - kPathEye.z};
  const float lw = Distance(want, {0, 0, 0});
  EXPECT_NEAR(Distance(look, {0, 0, 0}), 20.0f, 0.1f);
  EXPECT_NEAR(look.x / 20.0f, want.x / lw, 0.01f);
  EXPECT_NEAR(look.y / 20.0f, want.y / lw, 0.01f);
  EXPECT_NEAR(look.z / 20.0f, want.z / lw, 0.01f);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kNoSpot);
}

TEST_F(CreatureCamera, AClickOnTheCreatureBlendsToItsSpotAndAPressBlendsBackSelectingNothing) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  underPointer_ = true;
  Frame(0, 300, 200);
  EXPECT_EQ(camera_.pointedHotSpot, 0);
  Click(300, 200);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kCreatureSpot);
  EXPECT_EQ(camera_.spotBlendTarget, 1.0f);
  // A second to blend in.
  Run(0.9f, 0, 300, 200);
  EXPECT_LT(camera_.spotBlend, 1.0f);
  Run(0.2f, 0, 300, 200);
  EXPECT_EQ(camera_.spotBlend, 1.0f);
  Run(1.0f, 0, 300, 200);
  EXPECT_LT(Distance(camera_.Eye(), camera_.creatureSpotEye), 0.1f);
  // A press over the creature while the spot is shown blends back and
  // selects nothing; half a second to blend out.
  Frame(1, 300, 200);
  EXPECT_EQ(camera_.spotBlendTarget, 0.0f);
  Frame(0, 300, 200);
  EXPECT_EQ(camera_.spotBlendTarget, 0.0f);
  Run(0.5f, 0, 300, 200);
  EXPECT_EQ(camera_.spotBlend, 0.0f);
  EXPECT_EQ(camera_.spotBlendTarget, 0.0f);
}

// Once a panel hook is given, the creature spot lasts only while the
// creature panel is the current box: the panel put away leaves the spot.
TEST_F(CreatureCamera, TheCreatureSpotLastsWhileItsPanelIsCurrent) {
  bool current = true;
  room_.creaturePanelCurrent = [&] { return current; };
  ASSERT_NO_FATAL_FAILURE(Settle());
  underPointer_ = true;
  Click(300, 200);
  ASSERT_EQ(camera_.spot, CreatureRoomCamera::kCreatureSpot);
  Run(1.0f, 0, 300, 200);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kCreatureSpot) << "the panel is up";
  current = false;
  Frame(0, 300, 200);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kNoSpot) << "the panel closed";
}

TEST_F(CreatureCamera, ADragSelectsNothingAndWithoutACreatureItIsNeverPointedAt) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  underPointer_ = true;
  const float yaw = camera_.yaw;
  // Pressed on the creature, moved four pixels, released: a drag that turns.
  Frame(1, 300, 200);
  Frame(1, 304, 200);
  Frame(0, 304, 200);
  EXPECT_TRUE(camera_.dragMoved);
  EXPECT_EQ(camera_.spotBlendTarget, 0.0f);
  EXPECT_NE(camera_.yaw, yaw);
  // Three pixels is still a click.
  Frame(1, 300, 200);
  Frame(1, 303, 200);
  Frame(0, 303, 200);
  EXPECT_FALSE(camera_.dragMoved);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kCreatureSpot);
  EXPECT_EQ(camera_.spotBlendTarget, 1.0f);
  // A click away from it cancels the spot.
  underPointer_ = false;
  Click(100, 100);
  Run(0.6f);
  ASSERT_EQ(camera_.spotBlend, 0.0f);
  creature_ = false;
  underPointer_ = true;
  Frame(0, 300, 200);
  EXPECT_EQ(camera_.pointedHotSpot, -1);
  Click(300, 200);
  EXPECT_EQ(camera_.spotBlendTarget, 0.0f);
}

TEST_F(CreatureCamera, TheWayOutFadesToWhiteAndLeavesUnlessThePlayerTurnsAway) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ScreenOf(CreatureRoomCamera::kWayOutTarget, &x, &y));
  Frame(0, x, y);
  EXPECT_EQ(camera_.pointedHotSpot, 4);
  Click(x, y);
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kWayOutSpot);
  EXPECT_EQ(fade_.target, 1.0f);
  EXPECT_EQ(fade_.colour, 0xFFFFFFFFu);
  // Turned away by a key half way: the fade goes back down, nothing leaves.
  Run(0.5f, 0, x, y);
  held_ = 7;
  Frame(0, x, y);
  held_ = 0;
  EXPECT_EQ(camera_.spot, CreatureRoomCamera::kNoSpot);
  Frame(0, x, y);
  EXPECT_EQ(fade_.target, 0.0f);
  Run(1.0f, 0, x, y);
  EXPECT_EQ(leaves_, 0);
  // Clicked again and left to arrive: covered in white, the leave asked.
  ASSERT_TRUE(ScreenOf(CreatureRoomCamera::kWayOutTarget, &x, &y));
  Click(x, y);
  for (int i = 0; i < 30 && leaves_ == 0; ++i) {
    fade_.Advance(0.05f);
    Frame(0, x, y);
  }
  EXPECT_EQ(leaves_, 1);
  EXPECT_EQ(fade_.level, 1.0f);
  EXPECT_EQ(fade_.target, 0.0f);
  EXPECT_LT(Distance(camera_.desiredEye, CreatureRoomCamera::kWayOutEye), 1e-3f);
}

TEST_F(CreatureCamera, ThePitchStaysWithinItsLimitWhateverIsHeld) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  for (int32_t action : {9, 10}) {
    held_ = action;
    Run(20.0f);
    EXPECT_LE(std::fabs(camera_.pitch), CreatureRoomCamera::kPitchLimit);
    EXPECT_LE(std::fabs(camera_.pitchAnchor), CreatureRoomCamera::kPitchLimit);
    EXPECT_NEAR(std::fabs(camera_.pitch), CreatureRoomCamera::kPitchLimit, 1e-4f);
  }
  held_ = 8;
  Run(20.0f);
  EXPECT_GE(camera_.yaw, 0.0f);
  EXPECT_LT(camera_.yaw, 6.2831854f);
}

TEST_F(CreatureCamera, AScrollsFocusFliesUpToItAndAPressFliesBack) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  camera_.focusedSubMesh = 55;
  camera_.focusEye = {125, 12, -140};
  camera_.focusTarget = {125, 12, -155};
  Frame();
  EXPECT_EQ(camera_.state, InnerCamera::kRoomOwn);
  Run(2.0f);
  EXPECT_EQ(camera_.progress, 1.0f);
  EXPECT_LT(Distance(camera_.desiredEye, camera_.focusEye), 1e-3f);
  Frame(1);
  EXPECT_EQ(camera_.state, InnerCamera::kSettled);
  EXPECT_EQ(camera_.focusedSubMesh, -1);
  EXPECT_EQ(stopped_.size(), 4u);
  Frame(0);
  Run(2.0f);
  EXPECT_EQ(camera_.progress, 0.0f);
  EXPECT_LT(Distance(camera_.desiredEye, kPathEye), 1e-3f);
}

TEST_F(CreatureCamera, APressOnSectorZeroLeavesForTheHub) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  // Sector 0 of the sectors' drum about the hub (radius 78), low enough
  // that the point lies within 79 of the hub's centre.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ScreenOf({78.0f, 10.0f, 0.0f}, &x, &y));
  Frame(0, x, y);
  EXPECT_EQ(camera_.pointedSector, 0);
  // Higher up the same way the point is past 79: a press there stays.
  int32_t hx = 0, hy = 0;
  ASSERT_TRUE(ScreenOf({78.0f, 20.0f, 0.0f}, &hx, &hy));
  Frame(1, hx, hy);
  Frame(0, hx, hy);
  EXPECT_EQ(camera_.state, InnerCamera::kSettled);
  ASSERT_TRUE(ScreenOf({78.0f, 10.0f, 0.0f}, &x, &y));
  Frame(1, x, y);
  EXPECT_EQ(camera_.state, InnerCamera::kLeaving);
  EXPECT_EQ(camera_.targetRoom, kTempleHub);
  EXPECT_EQ(camera_.lastExitSector, 0);
  EXPECT_NEAR(camera_.restEye.x, 40.0f, 1e-4f);
  EXPECT_NEAR(camera_.savedEye.y, 16.0f, 1e-4f);
}

}  // namespace
