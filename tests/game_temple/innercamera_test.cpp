// The rooms' camera: its opening flight ends on the path's last key (or at
// once on a click, with the screen covered), presses do not count while the
// temple's fade covers the screen, the pointer ray meets the floor and the
// wall with their normals, and the hub's eight wall directions.
#include "game/temple/innercamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/camera/camera.h"

namespace {

class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DCamera::SetLookAt({0, 15, 0}, {10, 15, 0});
    const std::vector<uint8_t> bytes = TempleCameraPath::Write(2000, {{{0, 30, 60}, {0, 8, 0}}, {{0, 20, 20}, {0, 6, 0}}});
    path_ = dir_.File("room.cam");
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    services_.fade = &fade_;
    services_.doors = &doors_;
    camera_.SetServices(&services_);
    fade_.level = 0.0f;
  }
  void TearDown() override { TW3DCamera::Close(); }
  void Run(float seconds, int32_t button = 0) {
    for (float t = 0; t < seconds; t += 0.05f) camera_.Update(scene_, 0.05f, button, 0, 320, 240, true);
  }

  testsupport::TempDir dir_{"veldmark-innercamera"};
  std::string path_;
  TempleFade fade_;
  TempleDoors doors_;
  InnerCameraServices services_;
  TempleScene scene_;
  InnerCamera camera_;
};

TEST_F(Camera, TheOpeningFlightEndsOnThePathsLastKey) {
  camera_.Load(path_);
  ASSERT_TRUE(camera_.Path().Loaded());
  EXPECT_EQ(camera_.state, InnerCamera::kPath);
  EXPECT_NEAR(camera_.Eye().z, 60.0f, 0.01f) << "the flight starts at the first key";
  Run(1.0f);
  EXPECT_EQ(camera_.state, InnerCamera::kPath);
  Run(2.0f);
  EXPECT_EQ(camera_.state, InnerCamera::kFreeLook) << "half a second past the path's end";
  EXPECT_NEAR(camera_.desiredEye.z, camera_.Eye().z, 0.5f);
  EXPECT_NEAR(camera_.Eye().y, 20.0f, 0.5f);
  EXPECT_NEAR(camera_.Eye().z, 20.0f, 0.5f);
}

TEST_F(Camera, AClickSkipsTheFlightUnlessTheFadeCoversTheScreen) {
  camera_.Load(path_);
  fade_.level = 0.5f;
  Run(0.1f, 1);
  EXPECT_EQ(camera_.state, InnerCamera::kPath) << "a press under the fade does not count";
  fade_.level = 0.1f;
  camera_.Update(scene_, 0.05f, 0, 0, 320, 240, true);
  camera_.Update(scene_, 0.05f, 1, 0, 320, 240, true);
  EXPECT_EQ(camera_.state, InnerCamera::kFreeLook);
  EXPECT_FLOAT_EQ(fade_.level, 1.0f) << "the screen fades from fully covered";
}

TEST_F(Camera, ThePointerRayMeetsTheFloorAndTheWall) {
  InnerCameraPick hit;
  ASSERT_TRUE(InnerCamera::PickRay({0, 10, 0}, {1, -1, 0}, {0, 0, 0}, 40.0f, true, &hit));
  EXPECT_TRUE(hit.floor);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  ASSERT_TRUE(InnerCamera::PickRay({0, 10, 0}, {1, 0, 0}, {0, 0, 0}, 40.0f, true, &hit));
  EXPECT_FALSE(hit.floor);
  EXPECT_NEAR(hit.distance, 40.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
  // Without floor picks a ray down meets the wall far below.
  ASSERT_TRUE(InnerCamera::PickRay({0, 10, 0}, {1, -1, 0}, {0, 0, 0}, 40.0f, false, &hit));
  EXPECT_FALSE(hit.floor);
  // From outside the drum, the entering side.
  ASSERT_TRUE(InnerCamera::PickRay({-60, 10, 0}, {1, 0, 0}, {0, 0, 0}, 40.0f, true, &hit));
  EXPECT_NEAR(hit.point.x, -40.0f, 1e-3f);
  EXPECT_FALSE(InnerCamera::PickRay({-60, 10, 0}, {-1, 0, 0}, {0, 0, 0}, 40.0f, true, &hit));
}

TEST_F(Camera, TheHubsWallDirections) {
  InnerCamera camera;
  const struct {
    float angle, height;
    int32_t sector;
  } cases[] = {
      {0.0f, 15.0f, 0},  {45.0f, 15.0f, 1},   {225.0f, 15.0f, 5}, {315.0f, 15.0f, 7},
      {22.5f, 15.0f, 255},  // between two directions
      {0.0f, 26.0f, 255},   // above the doors
  };
  for (const auto& c : cases) {
    const float a = c.angle * 3.14159265f / 180.0f;
    TW3DCamera::SetLookAt({0, c.height, 0}, {40.0f * std::cos(a), c.height, 40.0f * std::sin(a)});
    EXPECT_EQ(camera.GetPointedSector(scene_, 320, 240, 40.0f, false), c.sector) << c.angle << " " << c.height;
  }
  // The floor and near the axis are no direction.
  TW3DCamera::SetLookAt({0, 15, 0}, {30, 0, 0});
  EXPECT_EQ(camera.GetPointedSector(scene_, 320, 240, 40.0f, false), 255);
}

}  // namespace
