// The camera and its mode stack: construction, push, pop, purge, overflow,
// the per-frame guards (range limit, eye in the focus, ground lift, the
// frame-step cap), script placement, and the saved camera with its top mode.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/cameramodes.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"
#include "tests/game_camera/camera_fixture.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {
using cameratest::CameraTest;
using cameratest::Distance;

// A mode that counts what the stack tells it.
class CountingMode : public CameraMode {
 public:
  // The stack takes the mode and the caller gets the same pointer back, just to read the counters
  // and to set alive. No test deletes it.
  static CountingMode* Make(GCamera* c) {
    auto* m = new CountingMode(c);
    c->PushMode(m);
    return m;
  }
  void Resume() override { ++resumes; }
  void Suspend() override { ++suspends; }
  // PurgeModes decides by this answer, so a test marks a mode dead by setting alive to 0 and then
  // purging.
  int IsAlive() override { return alive; }
  int resumes = 0, suspends = 0, alive = 1;

 private:
  using CameraMode::CameraMode;
};

TEST_F(CameraTest, ConstructionPlacesTheEyeAndPushesTheMainMode) {
  ASSERT_NE(camera->TopMain(), nullptr);
  EXPECT_EQ(camera->ModeCount(), 1);
  EXPECT_NEAR(Distance(camera->EyeValue(), camera->viewGroundPoint), 120.0f, 1e-3f);
  EXPECT_NEAR(camera->FocusValue().x, 2560.0f, 1e-2f);
  EXPECT_FLOAT_EQ(camera->fieldOfView.value, 1.2217305f);
  EXPECT_STREQ(camera->Top()->GetName(), "New3");
}

// modeTime starts at 5 so that its reset shows. The test checks the type of the new top and does
// not compare it with the old pointer, because an allocator may hand out the address of a freed
// mode again.
TEST_F(CameraTest, PopOfTheOnlyModeMakesANewMainMode) {
  CameraMode* first = camera->Top();
  camera->modeTime = 5.0f;
  camera->PopMode();
  ASSERT_EQ(camera->ModeCount(), 1);
  EXPECT_NE(camera->Top(), nullptr);
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  EXPECT_EQ(camera->modeTime, 0.0f);
  (void)first;
}

// The main mode, second and the ten from the loop fill the stack: 1 + 1 + 10 = 12. The next push
// keeps the count at 12 by dropping index 0, so second moves down to the bottom.
TEST_F(CameraTest, ThirteenthPushDropsTheOldest) {
  CameraMode* bottom = camera->ModeAt(0);
  CountingMode* second = CountingMode::Make(camera.get());
  for (int i = 0; i < 10; ++i) CountingMode::Make(camera.get());
  EXPECT_EQ(camera->ModeCount(), 12);
  EXPECT_EQ(camera->ModeAt(0), bottom);
  CountingMode::Make(camera.get());
  EXPECT_EQ(camera->ModeCount(), 12);
  EXPECT_EQ(camera->ModeAt(0), second);
  // Just the first push of the loop came directly over second. Later pushes, and the shift down to
  // index 0, must not suspend it again.
  EXPECT_EQ(second->suspends, 1);  // suspended by the push over it
}

// The stack is main, a, b. Removing a from the middle leaves b on top as before, so b gets no
// Resume. Removing c uncovers b, and that is the single Resume it gets.
TEST_F(CameraTest, PurgeRemovesDeadModesAndResumesOnlyANewTop) {
  CountingMode* a = CountingMode::Make(camera.get());
  CountingMode* b = CountingMode::Make(camera.get());
  a->alive = 0;
  camera->PurgeModes();
  EXPECT_EQ(camera->ModeCount(), 2);
  EXPECT_EQ(camera->Top(), b);
  EXPECT_EQ(b->resumes, 0);
  CountingMode* c = CountingMode::Make(camera.get());
  c->alive = 0;
  camera->PurgeModes();
  EXPECT_EQ(camera->Top(), b);
  EXPECT_EQ(b->resumes, 1);
  // With b dead as well, ResetModes has to end with one main mode on the stack and not with an
  // empty stack.
  b->alive = 0;
  camera->ResetModes();
  EXPECT_EQ(camera->ModeCount(), 1);
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
}

// The eye differs from (2560, 2560) in x alone, so the distance can be read straight off x. At
// 3600 the target is pulled in to 3499 and the move gets a duration of 3 in place of the 1 asked
// for.
TEST_F(CameraTest, RangeLimitPullsFarEyeTargets) {
  CountingMode::Make(camera.get());  // a mode that steers nothing
  camera->eye.SetTarget(TW3DVector{2560.0f + 3600.0f, 0.0f, 2560.0f}, 1.0f);
  Frames(1);
  EXPECT_NEAR(camera->EyeTarget().x, 2560.0f + 3499.0f, 0.05f);
  EXPECT_FLOAT_EQ(camera->eye.x.duration, 3.0f);
  // Exactly 3500 is still allowed. A guard that used >= would pull this target in too.
  camera->eye.SetTarget(TW3DVector{2560.0f + 3500.0f, 0.0f, 2560.0f}, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->EyeTarget().x, 2560.0f + 3500.0f);
}

// Equal eye and focus give no direction to look in, so the drawn eye is put one unit aside in x
// and one up: (100, 50) becomes (99, 51). The check reads the engine's camera, where the drawn
// view ends up.
TEST_F(CameraTest, EyeInTheFocusIsDrawnBesideIt) {
  CountingMode::Make(camera.get());
  camera->eye.Reset(TW3DVector{100, 50, 100});
  camera->focus.Reset(TW3DVector{100, 50, 100});
  Frames(1);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().eye.x, 99.0f);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().eye.y, 51.0f);
}

TEST_F(CameraTest, GroundLiftExceptInTheFreeMode) {
  CountingMode::Make(camera.get());
  camera->eye.Reset(TW3DVector{100, -5, 100});
  // The focus lies 20 units away from the eye, so the guard for an eye in the focus stays out of
  // this test.
  camera->focus.Reset(TW3DVector{120, -5, 100});
  Frames(1);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().eye.y, 1.0f);  // 1 above the sea-level ground
  ASSERT_NE(CameraModeFree::Create(camera.get()), nullptr);
  // Eye and focus are set again because the lifted frame and the new mode may both have changed
  // them. What is drawn next then depends on the free mode alone.
  camera->eye.Reset(TW3DVector{100, -5, 100});
  camera->focus.Reset(TW3DVector{120, -5, 100});
  camera->Update();
  EXPECT_LT(TW3DCamera::Get().eye.y, 0.0f);
}

TEST_F(CameraTest, LongFrameCapsTheEyeButNotTheFieldOfView) {
  CountingMode::Make(camera.get());
  camera->eye.Reset(TW3DVector{2500, 10, 2500});
  camera->eye.SetTarget(TW3DVector{2600, 10, 2500}, 1.0f);
  camera->SetFieldOfView(2.0f, 1.0f);
  n.frameMs = 250;
  camera->Update();
  EXPECT_FLOAT_EQ(camera->eye.x.elapsed, 0.1f);
  EXPECT_FLOAT_EQ(camera->fieldOfView.elapsed, 0.25f);
  EXPECT_FLOAT_EQ(camera->frameStep, 0.1f);
}

TEST_F(CameraTest, ScriptPlacementAtTheEngineViewOnlyClearsMoved) {
  // One frame has to run first, so that the engine's camera holds the view that this camera drew.
  // The script then passes exactly those values back.
  Frames(1);
  const TW3DVector eye = TW3DCamera::Get().eye, target = TW3DCamera::Get().target;
  camera->moved = 1;
  const TW3DVector before = camera->EyeTarget();
  camera->SetPositionFromScript(eye, target);
  EXPECT_EQ(camera->moved, 0);
  EXPECT_EQ(camera->EyeTarget().x, before.x);
  // Any other view sets moved, and the eye is there at once: its current value, not merely its
  // target, is already 1.
  camera->SetPositionFromScript(TW3DVector{1, 2, 3}, TW3DVector{4, 5, 6});
  EXPECT_EQ(camera->moved, 1);
  EXPECT_EQ(camera->EyeValue().x, 1.0f);
}

// While the script mode is on the stack, a Create that respects the lock returns null and pushes
// nothing, so callers must expect null. The script mode is still on top after the three refusals.
TEST_F(CameraTest, ScriptCameraLocksOutModesThatAsk) {
  CameraModeScript* script = CameraModeScript::Create(camera.get());
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(camera->IsModeLocked(), 1);
  EXPECT_EQ(CameraModeNew3::Create(camera.get()), nullptr);
  EXPECT_EQ(CameraModeFree::Create(camera.get()), nullptr);
  EXPECT_EQ(CameraModeFollow::Create(camera.get(), nullptr, 1.0f, 0, 0), nullptr);
  EXPECT_EQ(camera->Top(), script);
  // A two-object camera does not ask.
  testsupport::ScopedGameHeap heap;
  auto* thing = new (__FILE__, __LINE__) GameThingWithPos();
  EXPECT_NE(CameraModeTwoObjects::Create(camera.get(), thing, TW3DVector{1, 2, 3}), nullptr);
  EXPECT_EQ(CameraModeTwoObjects::Create(camera.get(), thing, TW3DVector{1, 2, 3}), nullptr);  // the same again
  // The camera belongs to the fixture and outlives heap, which ends with this body. Emptying the
  // stack here drops the mode that was given thing first.
  camera->ResetModes();
}

class CameraSaveTest : public CameraTest {
 protected:
  testsupport::TempDir dir{"veldmark-camera"};
};

TEST_F(CameraSaveTest, FollowOnTopReloadsTheSame) {
  testsupport::ScopedGameHeap heap;
  auto* thing = new (__FILE__, __LINE__) GameThingWithPos();
  thing->position = MapCoords(static_cast<int32_t>(2600 * 6553.6f), static_cast<int32_t>(2500 * 6553.6f));
  CameraModeFollow* follow = CameraModeFollow::Create(camera.get(), thing, 1.0f, 0, 0);
  ASSERT_NE(follow, nullptr);
  follow->yaw = 0.5f;
  follow->pitch = 0.7f;
  follow->distance = 77.0f;
  // Five frames let the follow mode steer the eye, so the file holds moves in progress. They may
  // also change yaw, pitch and distance, so the checks below compare with follow's present values
  // and not with the numbers set above.
  Frames(5);
  const std::string path = dir.File("camera.sav");
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    // The same object is listed in the file when saving and again when loading. The loaded mode's
    // target can then be compared by pointer.
    file.things.push_back(thing);
    GameOSFile::BeginSave();
    ASSERT_EQ(camera->Save(&file), 1);
    file.Close();
  }
  GCamera loaded(MapCoords{});
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    file.things.push_back(thing);
    GameOSFile::BeginLoad();
    int32_t type = 0, instance = -1;
    // Save wrote the type and the instance itself, but Load begins after them. The caller has to
    // read both words first, or Load would take them for camera data.
    file.Load4(&type);
    file.Load4(&instance);
    EXPECT_EQ(type, kCameraSaveType);
    ASSERT_EQ(loaded.Load(&file), 1);
    file.Close();
  }
  // A new camera already has a main mode of its own. A count of 2 shows that loading did not stack
  // the saved modes on top of it.
  ASSERT_EQ(loaded.ModeCount(), 2);
  EXPECT_EQ(loaded.ModeAt(0)->Type(), CameraModeType::Main);
  ASSERT_EQ(loaded.Top()->Type(), CameraModeType::Follow);
  auto* again = static_cast<CameraModeFollow*>(loaded.Top());
  EXPECT_EQ(again->target, thing);
  EXPECT_FLOAT_EQ(again->yaw, follow->yaw);
  EXPECT_FLOAT_EQ(again->pitch, follow->pitch);
  EXPECT_FLOAT_EQ(again->distance, follow->distance);
  // These are compared exactly, with no tolerance: a current value, a target and an elapsed time,
  // each from a different axis.
  EXPECT_EQ(loaded.EyeValue().x, camera->EyeValue().x);
  EXPECT_EQ(loaded.focus.z.target, camera->focus.z.target);
  EXPECT_EQ(loaded.eye.y.elapsed, camera->eye.y.elapsed);
  // Makes the fixture's camera the current one again before loaded goes out of scope.
  SetTheCamera(camera.get());
}

TEST_F(CameraSaveTest, TruncatedSaveIsRefused) {
  const std::string path = dir.File("short.sav");
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    // The type and instance are valid and the data stops after a single float, so the refusal has
    // to come from Load running out of data and not from a wrong header.
    file.Save4(kCameraSaveType);
    file.Save4(int32_t{0});
    file.SaveFloat(1.0f);
    file.Close();
  }
  GCamera loaded(MapCoords{});
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  GameOSFile::BeginLoad();
  int32_t type = 0, instance = 0;
  file.Load4(&type);
  file.Load4(&instance);
  EXPECT_EQ(loaded.Load(&file), 0);
  // Even after a refused load the camera must have a mode on its stack, so that Top() still gives
  // one.
  EXPECT_GE(loaded.ModeCount(), 1);
  SetTheCamera(camera.get());
}

}  // namespace
