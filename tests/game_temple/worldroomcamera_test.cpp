// The hub's camera: its opening flight ends free in the hub view at tilt
// 0.7; the tilt stays within 0..1.5 whatever keys, drags and edges do; an
// orbit about a pressed point of the model keeps its elevation between
// pi/5 and 3 pi/8; a press on a way out flies through it (the gap beside
// the challenge way starts nothing, a room that is not ready is refused
// with its help script); a further press on the model jumps to the land
// only on land or near the model's middle; back from the scroll the view
// stays where it was unless the scroll had been reached; a camera carried
// over goes on along the flight from its nearest point.
#include "game/temple/worldroomcamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/temple/landmodel.h"
#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/camera/camera.h"

namespace {

constexpr float kPi = 3.14159265f;

// Every block of the land present, flat sea level: a model centred on the
// map with its scale set.
struct FlatLand final : LandModelSource {
  bool HasBlock(int32_t, int32_t) override { return true; }
  BlockTexture TextureOf(int32_t, int32_t) override { return BlockTexture::kNoPixels; }
  uint16_t Sample(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  uint8_t HeightAt(int32_t, int32_t) override { return 0; }
};

class HubCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DCamera::SetLookAt({0, 15, 0}, {10, 15, 0});
    const std::vector<uint8_t> bytes =
        TempleCameraPath::Write(3000, {{{0, 40, 70}, {0, 8, 0}}, {{0, 30, 40}, {0, 8, 0}}, {{0, 22, 22}, {0, 6, 0}}});
    path_ = dir_.File("main.cam");
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    fade_.level = 0.0f;
    services_.fade = &fade_;
    services_.actionHeld = [this](int32_t action) { return action == held_; };
    services_.stopScript = [this](const char* script) { stopped_.push_back(script); };
    model_.BuildTexture(land_);
    world_.model = [this]() -> const LandModel* { return &model_; };
    world_.groundHeight = [this](float, float) { return ground_; };
    world_.roomReady = [this](int32_t room) { return room != notReady_; };
    world_.helpSuppressed = [this] { return suppressed_; };
    world_.stopHelpScripts = [this] { ++helpStops_; };
    world_.startScript = [this](const char* script) { started_.push_back(script); };
    world_.forceFeedback = [this](int32_t effect) { effects_.push_back(effect); };
    world_.requestLeave = [this] { ++leaves_; };
    world_.jump = &jump_;
    camera_.SetServices(&services_);
    camera_.Load(path_);
  }
  void TearDown() override { TW3DCamera::Close(); }

  void Frame(int32_t button = 0, int32_t x = 320, int32_t y = 240, float dt = 0.05f) {
    camera_.Update(scene_, dt, button, 0, x, y, true);
  }
  void Run(float seconds, int32_t button = 0, int32_t x = 320, int32_t y = 240) {
    for (float t = 0; t < seconds; t += 0.05f) Frame(button, x, y);
  }
  // Free in the hub view, the opening flight over.
  void Settle() {
    Run(4.0f);
    ASSERT_EQ(camera_.state, InnerCamera::kSettled);
  }
  // The screen point of a room point as the camera will see it in its next
  // frame (its eye is applied first).
  bool ScreenOf(const TW3DVector& p, int32_t* x, int32_t* y) {
    camera_.ApplyView();
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF(p, &fx, &fy, &depth) != 2) return false;
    *x = static_cast<int32_t>(std::lround(fx));
    *y = static_cast<int32_t>(std::lround(fy));
    return true;
  }
  // The eye and target set to look along a wall direction at door height.
  void LookAtWall(float degrees) {
    const float a = degrees * kPi / 180.0f;
    const TW3DVector target{40.0f * std::cos(a), 15.0f, 40.0f * std::sin(a)};
    for (int i = 0; i < 3; ++i) camera_.eye[i].Reset(i == 1 ? 15.0f : 0.0f);
    camera_.target[0].Reset(target.x), camera_.target[1].Reset(target.y), camera_.target[2].Reset(target.z);
  }

  testsupport::TempDir dir_{"veldmark-worldroomcamera"};
  std::string path_;
  TempleFade fade_;
  InnerCameraServices services_;
  WorldRoomCameraServices world_;
  TempleScene scene_;
  FlatLand land_;
  LandModel model_;
  TempleLandJump jump_;
  WorldRoomCamera camera_{&world_};
  int32_t held_ = 0;
  float ground_ = 0.0f;
  int32_t notReady_ = -1;
  bool suppressed_ = false;
  int32_t helpStops_ = 0, leaves_ = 0;
  std::vector<std::string> stopped_, started_;
  std::vector<int32_t> effects_;
};

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST_F(HubCamera, TheOpeningFlightEndsFreeInTheHubViewAtItsRestingTilt) {
  EXPECT_EQ(camera_.state, InnerCamera::kPath);
  EXPECT_FLOAT_EQ(camera_.tilt.value, 0.5f);
  Settle();
  TW3DVector eye, target;
  WorldRoomCamera::HubView(0.7f, 0.0f, &eye, &target);
  EXPECT_LT(Distance(eye, {0, 9.92f, 18.32f}), 1e-4f);
  EXPECT_FLOAT_EQ(camera_.requestedTilt, 0.7f);
  Run(1.0f, 0, 320, 100);
  EXPECT_LT(Distance(camera_.Eye(), eye), 0.05f) << "the flight blends into the hub view";
  EXPECT_LT(Distance(camera_.Target(), target), 0.05f);
  // The hub view turned by a yaw of a quarter turn.
  WorldRoomCamera::HubView(1.0f, kPi / 2.0f, &eye, &target);
  EXPECT_LT(Distance(eye, {-20, 8, 0}), 1e-4f);
}

TEST_F(HubCamera, TheTiltStaysWithinItsRangeWhateverTheKeysDragsAndEdgesDo) {
  Settle();
  const auto inRange = [this] {
    EXPECT_GE(camera_.requestedTilt, 0.0f);
    EXPECT_LE(camera_.requestedTilt, WorldRoomCamera::kMaxTilt);
    EXPECT_GE(camera_.tilt.value, -1e-4f);
    EXPECT_LE(camera_.tilt.value, WorldRoomCamera::kMaxTilt + 1e-4f);
  };
  held_ = 9;  // pitch up
  Run(5.0f, 0, 320, 100);
  EXPECT_FLOAT_EQ(camera_.requestedTilt, WorldRoomCamera::kMaxTilt);
  inRange();
  held_ = 10;
  Run(5.0f, 0, 320, 100);
  EXPECT_FLOAT_EQ(camera_.requestedTilt, 0.0f);
  inRange();
  held_ = 0;
  // The top edge raises the view, the bottom edge lowers it.
  Run(20.0f, 0, 320, 0);
  EXPECT_FLOAT_EQ(camera_.requestedTilt, WorldRoomCamera::kMaxTilt);
  inRange();
  Run(20.0f, 0, 320, 479);
  EXPECT_FLOAT_EQ(camera_.requestedTilt, 0.0f);
  inRange();
  // Dragging the wall up and down by whole screens.
  LookAtWall(45.0f);
  Frame(0, 320, 240);
  for (int k = 0; k < 40; ++k) {
    Frame(1, 320, (k % 2) != 0 ? 20000 : -20000);
    inRange();
  }
}

TEST_F(HubCamera, AnOrbitAboutTheModelKeepsItsElevationWithinItsBounds) {
  Settle();
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ScreenOf({0, 0, -5}, &x, &y));
  Frame(1, x, y);
  ASSERT_EQ(camera_.press.place, 1) << "the press is on the model";
  for (const int32_t dy : {-100000, 100000, 0, -300}) {
    SCOPED_TRACE(dy);
    Run(1.0f, 1, x + 200, y + dy);
    const TW3DVector d{camera_.focusEye.x - camera_.focusTarget.x, camera_.focusEye.y - camera_.focusTarget.y,
                       camera_.focusEye.z - camera_.focusTarget.z};
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 6.0f, 1e-3f);
    const float elevation = std::asin(d.y / 6.0f);
    EXPECT_GE(elevation, WorldRoomCamera::kMinElevation - 1e-4f);
    EXPECT_LE(elevation, WorldRoomCamera::kMaxElevation + 1e-4f);
  }
  EXPECT_FLOAT_EQ(camera_.progress, 1.0f) << "held, the orbit's view takes over";
  Run(2.0f);
  EXPECT_FLOAT_EQ(camera_.progress, 0.0f) << "let go, the hub view comes back";
}

TEST_F(HubCamera, APressOnAWayOutFliesThroughItToItsRoom) {
  const struct {
    float degrees;
    int32_t sector, room;
  } ways[] = {{0, 0, kTempleCreatureRoom},   {45, 1, kTempleOptionsRoom},    {90, 2, kNoTempleRoom},
              {135, 3, kTempleUniverseRoom}, {180, 4, kTempleCreditsRoom},   {225, 5, kTempleSavedGamesRoom},
              {270, 6, -1},                  {315, 7, kTempleChallengeRoom}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.sector);
    camera_.Load(path_);
    Settle();
    LookAtWall(w.degrees);
    Frame(1);
    EXPECT_EQ(camera_.PickResult(), w.sector);
    if (w.room < 0) {
      EXPECT_EQ(camera_.state, InnerCamera::kSettled) << "the gap is no way out";
      EXPECT_EQ(camera_.chosenDirection, -1);
      continue;
    }
    EXPECT_EQ(camera_.state, InnerCamera::kLeaving);
    EXPECT_EQ(camera_.targetRoom, w.room);
    EXPECT_EQ(camera_.chosenDirection, w.sector);
    // Out along the way's own direction.
    const float a = static_cast<float>(w.sector) * kPi / 4.0f;
    EXPECT_LT(Distance(camera_.restEye, {100.0f * std::cos(a), 8.0f, 100.0f * std::sin(a)}), 1e-3f);
    // Turned to the door after 1.5 s, through it after 5.
    Run(1.6f);
    EXPECT_EQ(camera_.outcome, 1);
    Run(3.6f);
    EXPECT_EQ(camera_.outcome, 2);
    EXPECT_EQ(camera_.state, InnerCamera::kLeaving);
  }
  EXPECT_TRUE(started_.empty());
}

TEST_F(HubCamera, AWayToARoomThatIsNotReadyIsRefusedWithItsHelp) {
  for (const bool suppressed : {false, true}) {
    SCOPED_TRACE(suppressed);
    suppressed_ = suppressed;
    started_.clear();
    helpStops_ = 0;
    notReady_ = kTempleCreatureRoom;
    camera_.Load(path_);
    Settle();
    LookAtWall(0.0f);
    Frame(1);
    EXPECT_EQ(camera_.state, InnerCamera::kSettled);
    EXPECT_EQ(helpStops_, suppressed ? 0 : 1);
    EXPECT_EQ(started_, suppressed ? std::vector<std::string>{}
                                   : std::vector<std::string>{"CitadelWorldRoomNotAvailable"});
  }
}

TEST_F(HubCamera, AFurtherPressOnTheModelJumpsOnlyOnLandOrNearTheMiddle) {
  const struct {
    TW3DVector point;
    float ground;
    bool jumps;
  } cases[] = {
      {{0, 0, -12}, 0.5f, false},  // the sea, far from the middle
      {{0, 0, -12}, 1.0f, false},  // at the shore's height
      {{0, 0, -12}, 3.0f, true},   // land
      {{0, 0, -5}, 0.0f, true},    // the sea near the middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.z << " " << c.ground);
    camera_.Load(path_);
    Settle();
    jump_ = {};
    effects_.clear();
    leaves_ = 0;
    fade_ = TempleFade{};
    fade_.level = 0.0f;
    ground_ = c.ground;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenOf(c.point, &x, &y));
    Frame(2, x, y);
    ASSERT_EQ(camera_.place, 1);
    EXPECT_EQ(jump_.requested, c.jumps);
    EXPECT_EQ(camera_.jumping, c.jumps);
    if (!c.jumps) {
      EXPECT_TRUE(effects_.empty());
      continue;
    }
    float wx = 0, wz = 0;
    model_.UnmapPoint({camera_.press.point.x, 0, camera_.press.point.z}, &wx, &wz);
    EXPECT_LT(Distance(jump_.target, {wx, c.ground, wz}), 1e-3f);
    EXPECT_LT(Distance(jump_.eye, {wx, c.ground + 50.0f, wz + 70.0f}), 1e-3f);
    EXPECT_FLOAT_EQ(fade_.target, 1.0f);
    EXPECT_EQ(fade_.colour, 0xFFFFFFFFu) << "a fade to white";
    EXPECT_EQ(effects_, std::vector<int32_t>{WorldRoomCamera::kJumpEffect});
    // A second press while the fade runs asks nothing more; the finished
    // fade leaves the temple once.
    Frame(0, x, y);
    Frame(2, x, y);
    EXPECT_EQ(effects_.size(), 1u);
    EXPECT_EQ(leaves_, 0);
    fade_.finished = 1;
    Frame(0, x, y);
    Frame(0, x, y);
    EXPECT_EQ(leaves_, 1);
    EXPECT_FALSE(camera_.jumping);
  }
}

TEST_F(HubCamera, BackFromTheScrollTheViewStaysUnlessTheScrollWasReached) {
  for (const bool reached : {false, true}) {
    SCOPED_TRACE(reached);
    camera_.Load(path_);
    Settle();
    camera_.requestedYaw = 1.0f;
    held_ = 9;
    Run(0.5f, 0, 320, 100);
    held_ = 0;
    Run(1.0f, 0, 320, 100);
    camera_.focusedSubMesh = 3;
    camera_.focusEye = {30, 15, 0};
    camera_.focusTarget = {40, 15, 0};
    Frame(0, 320, 100);
    EXPECT_EQ(camera_.state, InnerCamera::kRoomOwn);
    const float yaw = camera_.yaw.value, tilt = camera_.tilt.value;
    ASSERT_NEAR(yaw, 1.0f, 0.01f);
    ASSERT_GT(tilt, 1.0f);
    Run(reached ? 2.0f : 0.3f, 0, 320, 100);
    EXPECT_EQ(camera_.progress == 1.0f, reached);
    Frame(1, 320, 100);
    EXPECT_EQ(camera_.state, InnerCamera::kSettled);
    EXPECT_EQ(camera_.focusedSubMesh, -1);
    EXPECT_EQ(stopped_.back(), "CitadelWorldRoomScrollHelp");
    if (reached) {
      EXPECT_FLOAT_EQ(camera_.yaw.value, 0.0f);
      EXPECT_FLOAT_EQ(camera_.tilt.value, WorldRoomCamera::kRestTilt);
    } else {
      EXPECT_FLOAT_EQ(camera_.yaw.value, yaw);
      EXPECT_FLOAT_EQ(camera_.tilt.value, tilt);
    }
  }
}

TEST_F(HubCamera, ACarriedOverCameraGoesOnFromTheFlightsNearestPoint) {
  TW3DVector e, t;
  camera_.Path().Evaluate(1700, &e, &t);
  SmoothFloat eye[3], target[3];
  eye[0].Reset(e.x), eye[1].Reset(e.y + 0.01f), eye[2].Reset(e.z);
  for (SmoothFloat& v : target) v.Reset(0.0f);
  camera_.jumping = true;
  camera_.Reset(true, eye, target);
  EXPECT_NEAR(camera_.time, 1.7f, 1e-4f);
  EXPECT_FALSE(camera_.jumping);
  // Without carrying over the flight starts at its beginning.
  camera_.Reset(false, nullptr, nullptr);
  EXPECT_FLOAT_EQ(camera_.time, 0.0f);
}

}  // namespace

// A land rising from west to east: its relief stands well above the floor's
// plane, so a press that met only the plane would land beyond the point
// drawn under the pointer.
struct RisingLand final : LandModelSource {
  bool HasBlock(int32_t, int32_t) override { return true; }
  BlockTexture TextureOf(int32_t, int32_t) override { return BlockTexture::kNoPixels; }
  uint16_t Sample(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  uint8_t HeightAt(int32_t i, int32_t) override { return static_cast<uint8_t>(std::min(255, 120 + 2 * i)); }
};

TEST_F(HubCamera, APressOnTheModelFindsTheLandPointDrawnUnderThePointer) {
  RisingLand land;
  LandModel model;
  model.BuildTexture(land);
  model.RefreshHeights(land);
  world_.model = [&model]() -> const LandModel* { return &model; };
  const struct {
    float worldX, worldZ;
  } cases[] = {{2560, 2560}, {1200, 3400}, {3900, 1800}, {2000, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worldX << " " << c.worldZ);
    camera_.Load(path_);
    Settle();
    const LandModelPoint drawn = model.MapPoint(c.worldX, c.worldZ);
    ASSERT_GT(drawn.y, 0.2f) << "the relief stands above the floor";
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenOf({drawn.x, drawn.y, drawn.z}, &x, &y));
    Frame(1, x, y);
    ASSERT_EQ(camera_.place, 1);
    ASSERT_EQ(camera_.press.place, 1);
    float wx = 0, wz = 0;
    model.UnmapPoint({camera_.press.point.x, camera_.press.point.y, camera_.press.point.z}, &wx, &wz);
    // Within a cell of the point drawn there (the window's pixel rounding
    // moves it a little), and back onto the model at the press's height.
    EXPECT_LT(std::fabs(wx - c.worldX), 80.0f);
    EXPECT_LT(std::fabs(wz - c.worldZ), 80.0f);
    EXPECT_NEAR(model.MapPoint(wx, wz).y, camera_.press.point.y, 0.01f);
    Frame(0, x, y);
  }
}
