// The picture rooms' orbiting camera looking about: its tilt follows its
// height, from 0.2 at the lowest (9) to 0.8 at the highest (80), and a
// height asked beyond either bound is held to it first.
#include "game/temple/pictureroom.h"

#include <gtest/gtest.h>

#include "game/temple/templescene.h"
#include "tw3dlib/camera/camera.h"

namespace {

TEST(PictureRoomCamera, TheTiltFollowsTheHeightBetweenItsBounds) {
  TW3DCamera::Init(640, 480);
  const struct {
    float asked, height, tilt;
  } cases[] = {{9.0f, 9.0f, 0.2f}, {80.0f, 80.0f, 0.8f}, {44.5f, 44.5f, 0.5f}, {3.0f, 9.0f, 0.2f}, {200.0f, 80.0f, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    TempleScene scene;
    ChallengeRoomCamera camera;
    camera.state = InnerCamera::kSettled;
    camera.heightTarget = c.asked;
    for (int frame = 0; frame < 400; ++frame) camera.Fly(scene, 0.05f, 0, 0, 320, 240, true);  // 20 s
    EXPECT_FLOAT_EQ(camera.heightTarget, c.height);
    EXPECT_NEAR(camera.tiltTarget, c.tilt, 1e-3f);
    EXPECT_NEAR(camera.tilt.value, c.tilt, 1e-2f) << "the view eased there";
  }
  TW3DCamera::Close();
}

}  // namespace
