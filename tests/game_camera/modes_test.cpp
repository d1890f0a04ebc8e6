// The other camera modes and the bookmarks: follow easing, distance limits
// and its key zoom; taking the camera back from a follow and a path; the
// free mode's decay; follow-heading spin; the creature-interaction framing;
// the dance camera's end and the dances' cues; bookmarks (return point, next and previous,
// removed things, the saved form); the help counters.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/cameramodes.h"
#include "game/camera/dancecamera.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"
#include "tests/game_camera/camera_fixture.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {
using cameratest::CameraTest;
using cameratest::Distance;

// Drives one camera through its stack of modes and checks where the eye and focus end up. Creating
// a mode puts it on top of the stack. Camera updates then move the points, and a mode that has
// finished or lost its subject leaves at a purge, or at an update that resets the whole stack. The
// fixture's `n` feeds keys and the status point to the camera, and both stay set until a test
// changes them. Bookmarks, the engine camera and the help counters are shared state, so the tests
// that use them set or restore what they rely on.
class ModeTest : public CameraTest {
 protected:
  // Allocates through the overload of new that takes a file and line, so heap_ has to be alive
  // when this is called.
  GameThingWithPos* MakeThing(float x, float z) {
    auto* t = new (__FILE__, __LINE__) GameThingWithPos();
    t->position = MapCoordsFromWorld(x, z);
    return t;
  }
  testsupport::ScopedGameHeap heap_;
};

TEST_F(ModeTest, FollowEasesAndClampsItsDistance) {
  GameThingWithPos* thing = MakeThing(2600, 2600);
  CameraModeFollow* f = CameraModeFollow::Create(camera.get(), thing, 1.0f, 0, 0);
  ASSERT_NE(f, nullptr);
  // Read before any update, so this is the distance Create itself picks.
  EXPECT_FLOAT_EQ(f->distance, 80.0f);  // 8 x the display height (10)
  EXPECT_FLOAT_EQ(f->EasingTime(), 2.0f);
  camera->modeTime = 1.0f;
  EXPECT_FLOAT_EQ(f->EasingTime(), 1.5f);
  camera->modeTime = 2.5f;
  // A straight line through the first two samples (2.0 at 0 s, 1.5 at 1 s) would give 0.75 here;
  // 1.0 shows the fall has levelled off.
  EXPECT_FLOAT_EQ(f->EasingTime(), 1.0f);
  f->distance = 1.0f;
  // The limits are applied by the update, not by the assignment: 1 becomes 2 here, and 2000
  // becomes 1500 below.
  camera->Update();
  EXPECT_FLOAT_EQ(f->distance, 2.0f);
  f->distance = 2000.0f;
  camera->Update();
  EXPECT_FLOAT_EQ(f->distance, 1500.0f);
  f->distance = 100.0f;
  // Starts below the lowest pitch allowed (about 13.8 degrees), so the frames must lift it. They
  // also let the eye settle at the new distance.
  f->pitch = -0.5f;
  Frames(200);
  EXPECT_GE(f->pitch, 0.24166098f);
  TW3DVector q = WorldPointOf(thing->position);
  // The camera circles a point 5 above the thing's ground point. Measured from the ground, the
  // distance would be at least 101.3 at this pitch, outside the tolerance of 1.
  q.y += 5.0f;
  EXPECT_NEAR(Distance(camera->EyeValue(), q), 100.0f, 1.0f);
  // A zoom key held: the distance grows by 1.036 twice a frame.
  n.actions[kCamActionZoomIn] = true;
  // Calls the mode directly, so exactly one frame of zoom applies: 100 x 1.036 x 1.036 = 107.33.
  f->HandleInput(0);
  n.actions[kCamActionZoomIn] = false;
  EXPECT_NEAR(f->distance, 100.0f * 1.036f * 1.036f, 0.01f);
  // A movement key without a modifier takes the camera back.
  n.actions[kCamActionForward] = true;
  f->HandleInput(0);
  n.actions[kCamActionForward] = false;
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  // Taking the camera back does not remove the follow mode; a new main mode goes on top and the
  // follow stays directly beneath it.
  EXPECT_EQ(camera->ModeAt(camera->ModeCount() - 2), f);
  // The follow mode goes at the purge once its thing is removed.
  thing->flags |= kThingRemoved;
  // The turn update has to come before the purge: it lets the mode notice that its thing is gone,
  // and the purge then drops it. Main, follow, main becomes two main modes.
  camera->UpdateModesTurn();
  camera->PurgeModes();
  EXPECT_EQ(camera->ModeCount(), 2);
}

// A followed villager feeds the status panel each frame: three rows (mode
// 0) at full alpha, the first row 1 - life, so full life shows 0%.
TEST_F(ModeTest, AFollowedVillagerFeedsTheStatusRowsWithOneMinusItsLife) {
  struct Villagers final : cameratest::TestNeighbours {
    bool VillagerStatus(GameThingWithPos*, float* life, float* value1, float* value2) override {
      *life = villagerLife;
      *value1 = 0.75f;
      *value2 = 0.4f;
      return true;
    }
    // Keeps only the latest call's values, while the count shows how many calls were made.
    void CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) override {
      ++calls;
      rows = fourBars, alpha = level, first = a, second = b, third = c;
    }
    float villagerLife = 1.0f;
    int calls = 0, rows = -1, alpha = 0;
    // Starts at -1 because 0 is an expected result for the first row, so a call that never came
    // cannot pass for one.
    float first = -1.0f, second = -1.0f, third = -1.0f;
  } villagers;
  // Declared after villagers, so it is destroyed first and does not outlive the object it points
  // to.
  cameratest::CameraProviders villagerProviders(&villagers);
  GameThingWithPos* thing = MakeThing(2600, 2600);
  ASSERT_NE(CameraModeFollow::Create(camera.get(), thing, 1.0f, 0, 0), nullptr);
  camera->Update();
  EXPECT_EQ(villagers.calls, 1);
  EXPECT_EQ(villagers.rows, 0);
  EXPECT_EQ(villagers.alpha, 255);
  EXPECT_FLOAT_EQ(villagers.first, 0.0f) << "full life: the first row shows 0%";
  // The second row is turned round as well, 1 - 0.75 = 0.25, while the third passes through
  // unchanged.
  EXPECT_FLOAT_EQ(villagers.second, 0.25f);
  EXPECT_FLOAT_EQ(villagers.third, 0.4f);
  // Changing the life between frames shows that the value is asked for again at each update, not
  // kept from creation.
  villagers.villagerLife = 0.3f;
  camera->Update();
  EXPECT_FLOAT_EQ(villagers.first, 0.7f);
}

TEST_F(ModeTest, ScriptCameraEasesFasterAndPlaysNoMissingTrack) {
  CameraModeScript* s = CameraModeScript::Create(camera.get());
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->EasingTime(), 0.4f);
  camera->modeTime = 3.0f;
  // Both samples are a fifth of the follow mode's 2.0 and 1.0.
  EXPECT_FLOAT_EQ(s->EasingTime(), 0.2f);
  s->MoveEyeTo(TW3DVector{2500, 50, 2500}, 1.0f);
  s->MoveFocusTo(TW3DVector{2560, 0, 2560}, 1.0f);
  // No frame has run since the move was ordered, so the camera cannot have arrived yet.
  EXPECT_EQ(camera->HasArrived(), 0);
  Frames(100);
  EXPECT_EQ(camera->HasArrived(), 1);
  s->Finish();
  // Finish releases the mode lock at once, but the mode stays on the stack until the purge below.
  EXPECT_EQ(camera->IsModeLocked(), 0);
  camera->PurgeModes();
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
}

TEST_F(ModeTest, FreeModeDecaysAndKeepsEyeAndFocusTogether) {
  CameraModeFree* f = CameraModeFree::Create(camera.get());
  ASSERT_NE(f, nullptr);
  f->speed = 10.0f;
  const TW3DVector e0 = camera->EyeValue(), f0 = camera->FocusValue();
  camera->Update();
  // One frame multiplies the speed by exp(-0.1), so 10 drops to about 9.05.
  EXPECT_NEAR(f->speed, 10.0f * std::exp(-0.1f), 1e-4f);
  const TW3DVector e1 = camera->EyeValue(), f1 = camera->FocusValue();
  // Eye and focus shift by the same vector, so the gap between them must not change.
  EXPECT_NEAR(Distance(e1, f1), Distance(e0, f0), 1e-2f);
  // The bound of 40 holds whether the step uses the speed before the decay (50) or after it (about
  // 45.2).
  EXPECT_GT(Distance(e1, e0), 40.0f);  // 5 x speed along the view
}

TEST_F(ModeTest, FollowHeadingSpinWrapsAndPitchHasAFloor) {
  GameThingWithPos* thing = MakeThing(2600, 2600);
  CameraModeFollowHeading* h = CameraModeFollowHeading::Create(camera.get(), thing, 6.2f, 0.0f, 50.0f, 0.2f);
  camera->Update();
  // The spin grows by 0.2 a frame and wraps at a full turn: 6.2 + 0.2 - 6.2832 = 0.1168.
  EXPECT_NEAR(h->spin, 0.1168f, 1e-3f);
  float yaw = 0, pitch = 0;
  TW3DVector q = WorldPointOf(thing->position);
  q.y += 5.0f;
  // Measures from the eye's target, because the eased value may still lag after a single frame.
  // The pitch given was 0, and the floor lifts it to a hundredth of a turn, 3.6 degrees.
  AnglesBetweenPoints(camera->EyeTarget(), q, &yaw, &pitch);
  EXPECT_NEAR(pitch, 0.06283186f, 1e-3f);
}

TEST_F(ModeTest, CreatureInteractionFramesTheBody) {
  CreatureBodyView body{TW3DVector{2500, 10, 2500}, 1.0f, 0.0f};
  ASSERT_NE(CameraModeCtrInteract::Create(camera.get(), &body), nullptr);
  EXPECT_EQ(CameraModeCtrInteract::Create(camera.get(), &body), nullptr);  // a second one: none
  EXPECT_EQ(CameraModeFollow::Create(camera.get(), nullptr, 1.0f, 0, 0), nullptr);
  camera->Update();
  const TW3DVector e = camera->EyeTarget(), f = camera->FocusTarget();
  // The focus sits 7.5 above the body's position: 10 + 7.5.
  EXPECT_NEAR(f.y, 17.5f, 1e-4f);
  EXPECT_NEAR(Distance(e, f), 22.5f, 1e-3f);
  EXPECT_NEAR(f.z - e.z, 22.25f, 0.01f);
  // Together with the 22.25 along z this gives the 22.5 distance: the square root of 22.25² +
  // 3.34².
  EXPECT_NEAR(e.y - f.y, 3.34f, 0.01f);
  // The mode keeps the pointer and reads the body again at each update, so the body must outlive
  // the mode.
  body.scale = 2.0f;
  camera->Update();
  EXPECT_NEAR(Distance(camera->EyeTarget(), camera->FocusTarget()), 45.0f, 1e-3f);
  // The distance doubles with the scale but the height does not: the eye goes from 3.34 above the
  // focus to 8.83 below it, not to 6.68 above.
  EXPECT_NEAR(camera->EyeTarget().y - camera->FocusTarget().y, -8.83f, 0.01f);
}

// Covers two ways out: Finish, which needs a purge to take effect, and the held object going away,
// which the next update handles by itself.
TEST_F(ModeTest, DanceCameraEnds) {
  int held = 1;
  DanceCameraLink dance;
  dance.heldObject = &held;
  CameraModeDance* d = CameraModeDance::Create(camera.get(), &dance);
  ASSERT_NE(d, nullptr);
  d->Finish();
  camera->PurgeModes();
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  ASSERT_NE(CameraModeDance::Create(camera.get(), &dance), nullptr);
  dance.heldObject = nullptr;
  camera->Update();  // the whole stack becomes a lone main mode
  EXPECT_EQ(camera->ModeCount(), 1);
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
}

// A dance's cues: the first takes the camera, a second while its mode runs
// makes none; its removal ends the mode at the next purge and its record is
// forgotten; a cue after the mode went takes the camera again; a release
// gives the camera back in the next frame.
TEST_F(ModeTest, ADancesCueTakesTheCameraOnceAndItsEndOrReleaseGivesItBack) {
  DanceCameras dances;
  // The dances are told apart by address alone, so plain ints will do; their values are not used.
  int dance = 0, other = 0;
  ASSERT_TRUE(dances.Cue(camera.get(), &dance));
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Dance);
  EXPECT_FALSE(dances.Cue(camera.get(), &dance)) << "its mode runs";
  EXPECT_EQ(camera->ModeCount(), 2);
  EXPECT_EQ(dances.LinkOf(&dance)->cameraStarted, 1);
  EXPECT_FALSE(dances.Cue(nullptr, &other)) << "no camera on this machine";

  dances.Ended(&dance);
  // The lookup forgets the dance at once, while its mode stays until the purge. The record count
  // is checked only after Prune.
  EXPECT_EQ(dances.LinkOf(&dance), nullptr);
  camera->PurgeModes();
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  dances.Prune(camera.get());
  EXPECT_EQ(dances.Count(), 0u) << "the removed dance's record is forgotten";

  // The address was released by Ended, so the same pointer now counts as a new dance.
  ASSERT_TRUE(dances.Cue(camera.get(), &dance)) << "the same place, a new dance";
  camera->Top()->Finish();  // a script ends the dance camera
  camera->PurgeModes();
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  // Ended was not called this time, so the dance still has its record; the cue succeeds because
  // its mode has gone.
  EXPECT_TRUE(dances.Cue(camera.get(), &dance)) << "ended, it may take the camera again";
  dances.Released(&dance);
  camera->Update();  // the whole stack becomes a lone main mode
  EXPECT_EQ(camera->ModeCount(), 1);
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  dances.Prune(camera.get());
  EXPECT_EQ(dances.LinkOf(&dance), nullptr);
}

class PathSource : public CameraPathSource {
 public:
  // Resets both points to fixed places on every call and counts the calls, so the test can match
  // drives to frames.
  void DriveCamera(SmoothVector& eye, SmoothVector& focus) override {
    ++drives;
    eye.Reset(TW3DVector{2500, 40, 2500});
    focus.Reset(TW3DVector{2560, 0, 2560});
  }
  void CameraReleased() override { ++released; }
  int drives = 0, released = 0;
};

TEST_F(ModeTest, PathDrivesTheCameraUntilAMovementKey) {
  PathSource source;
  // The path mode changes the near distance of the shared engine camera, so the old value is kept
  // to check that it is restored.
  const float nearBefore = TW3DCamera::Get().nearDistance;
  CameraModePath* p = CameraModePath::Create(camera.get(), &source);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().nearDistance, 0.1f);
  Frames(2);
  EXPECT_EQ(source.drives, 2);
  n.actions[kCamActionLeft] = true;
  Frames(1);
  n.actions[kCamActionLeft] = false;
  EXPECT_EQ(camera->Top()->Type(), CameraModeType::Main);
  EXPECT_EQ(source.released, 1);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().nearDistance, nearBefore);
  // The path mode object still exists here, as p is read below. Its pointer must be cleared
  // because the source is a local that dies before the fixture's camera.
  camera->ForgetPathSource(&source);
  EXPECT_EQ(p->pathSource, nullptr);
}

TEST_F(ModeTest, ReturnBookmarkSwapsBack) {
  // Lets the opening view settle, so that home is a resting place the later jumps can be compared
  // with.
  Frames(150);
  const TW3DVector home = camera->EyeTarget();
  n.status = MapCoordsFromWorld(2560, 2560);
  SetBookmark(0, MapCoordsFromWorld(2560, 2560));
  camera->TopMain()->ShowPlace(2800, 2300, 130, 0.785398f, false);
  Frames(200);
  const TW3DVector away = camera->EyeTarget();
  // Without a wide gap between the two places, the checks within 3 units below would prove
  // nothing.
  ASSERT_GT(Distance(home, away), 100.0f);
  // The status point is set by hand to where the camera stands before each jump. Every jump stores
  // the place it leaves: away here, then home, then away again.
  n.status = MapCoordsFromWorld(2800, 2300);
  JumpToBookmark(0);
  Frames(200);
  EXPECT_LT(Distance(camera->EyeTarget(), home), 3.0f);
  n.status = MapCoordsFromWorld(2560, 2560);
  JumpToReturnPoint();
  Frames(200);
  EXPECT_LT(Distance(camera->EyeTarget(), away), 3.0f);
  n.status = MapCoordsFromWorld(2800, 2300);
  JumpToReturnPoint();
  Frames(200);
  EXPECT_LT(Distance(camera->EyeTarget(), home), 3.0f);
}

TEST_F(ModeTest, NextAndPreviousWithOnlyTheCurrentBookmark) {
  SetBookmark(3, MapCoordsFromWorld(2500, 2500));
  Bookmarks().lastUsed = 3;
  Frames(10);
  JumpToNextBookmark();
  EXPECT_EQ(Bookmarks().lastUsed, 3);
  EXPECT_TRUE(Bookmarks().marks[kBookmarkReturn].InUse());  // it jumped
  // A jump fills the return bookmark, so it serves as the sign of one. It is emptied here so the
  // next check sees only the second call.
  ClearBookmark(kBookmarkReturn);
  JumpToPreviousBookmark();
  EXPECT_FALSE(Bookmarks().marks[kBookmarkReturn].InUse());  // it did not
}

TEST_F(ModeTest, FollowedThingRemovedKeepsItsLastPlace) {
  GameThingWithPos* thing = MakeThing(2600, 2600);
  SetBookmarkOnThing(2, thing);
  ToggleFollowBookmark(2);
  EXPECT_EQ(Bookmarks().followed, 2);
  thing->position = MapCoordsFromWorld(2650, 2600);
  UpdateBookmarksTurn();
  EXPECT_EQ(Bookmarks().marks[2].point.x, thing->position.x);
  thing->flags |= kThingRemoved;
  UpdateBookmarksTurn();
  EXPECT_EQ(Bookmarks().marks[2].tracked, nullptr);
  // The point stays at the last place seen, 2650, and the bookmark remains the followed one
  // although its thing is gone.
  EXPECT_EQ(Bookmarks().marks[2].point.x, MapCoordsFromWorld(2650, 2600).x);
  EXPECT_EQ(Bookmarks().followed, 2);
  // The player steering ends following.
  CameraModeNew3::MovedByInput() = true;
  UpdateBookmarksTurn();
  EXPECT_EQ(Bookmarks().followed, -1);
  // This flag is shared between tests, so it is put back for those that run later.
  CameraModeNew3::MovedByInput() = false;
}

TEST_F(ModeTest, BookmarksSaveWithTheEyeOffsetTwice) {
  testsupport::TempDir dir("veldmark-bookmarks");
  const std::string path = dir.File("marks.sav");
  SetBookmark(1, MapCoordsFromWorld(2400, 2450));
  // Three different values replace the offset taken from the camera, so the loaded one can be
  // recognised.
  Bookmarks().marks[1].eyeOffset = TW3DVector{1, 2, 3};
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    GameArchive ar(&file, GameArchive::Mode::kWrite);
    ArchiveBookmarks(ar);
    file.Close();
  }
  // 11 records of 1 + 12 + 4 (reference) + 12 + 12 bytes, then three words.
  EXPECT_EQ(std::filesystem::file_size(path), 11u * (1 + 12 + 4 + 12 + 12) + 12u);
  ClearAllBookmarks();
  // Zeroed by hand, so the 3.0 checked below can only have come from the file.
  Bookmarks().marks[1].eyeOffset = TW3DVector{};
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  GameOSFile::BeginLoad();
  GameArchive ar(&file, GameArchive::Mode::kRead);
  ArchiveBookmarks(ar);
  EXPECT_TRUE(Bookmarks().marks[1].InUse());
  EXPECT_EQ(Bookmarks().marks[1].eyeOffset.z, 3.0f);
  EXPECT_EQ(Bookmarks().marks[1].point.x, MapCoordsFromWorld(2400, 2450).x);
}

TEST(HelpCounters, UsesCountOncePerStepAndRepairAClockReset) {
  testsupport::ScopedGameContext context;
  ResetControlCounters();
  ClearControlUseFlags();
  HelpClock() = 1000;
  RecordControlUse(0);
  // A second use in the same step is ignored until the use flags are cleared, so the stored count
  // stays at 1.
  RecordControlUse(0);
  EXPECT_EQ(ControlCounter(0).stored, 1);
  EXPECT_EQ(ControlCounter(0).UsesPerSecond(), 0.0f);
  ClearControlUseFlags();
  HelpClock() = 2000;
  RecordControlUse(0);
  EXPECT_EQ(ControlCounter(0).stored, 2);
  HelpClock() = 3000;
  // Matches one interval over the 2 s since the first use; two uses over 2 s would give 1.0. A
  // single use gave 0 above.
  EXPECT_FLOAT_EQ(ControlCounter(0).UsesPerSecond(), 0.5f);
  EXPECT_FLOAT_EQ(ControlCounter(0).SecondsSinceLastUse(), 1.0f);
  HelpClock() = 500;  // a reset clock
  EXPECT_EQ(ControlCounter(0).SecondsSinceLastUse(), 0.0f);
  // Asking for the elapsed time also repairs the record: a stored time ahead of the clock is
  // pulled back to 500, so the answer is 0 and not negative.
  EXPECT_EQ(ControlCounter(0).timestamps[0], 500);
  for (int i = 0; i < 70; ++i) {
    // Without this only the first of the 70 uses would count. The stored count then stops at 64.
    ClearControlUseFlags();
    RecordControlUse(1);
  }
  EXPECT_EQ(ControlCounter(1).stored, 64);
  RecordControlEvent(0x302, 0x3);  // zooming with keyboard and mouse button
  // The loop above cleared this flag, so only the event just recorded can have set it.
  EXPECT_EQ(ControlCounter(0).usedThisStep, 1);
  RecordControlEvent(0x201, 0);
  // Counter 6 was untouched since the reset, so its one use comes from this event.
  EXPECT_EQ(ControlCounter(6).stored, 1);
  HelpItemFade fade{0.0f, 1.0f, 0.0f};
  EXPECT_EQ(fade.Update(0.1f), 255u);
}

}  // namespace
