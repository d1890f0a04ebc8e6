// The camera in a saved game: a moved camera, its control word and its
// bookmarks (one on a place, one on a thing) come back in a fresh camera; a
// file saved with a camera loads where none runs and the other way round;
// a damaged camera item refuses the load and the game goes on as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "game/camera/cameramodes.h"
#include "game/camera/camerasave.h"
#include "game/core/state/syncstate.h"
#include "tests/game_camera/camera_fixture.h"
#include "tests/game_core/savegame_fixture.h"
#include "tw3dlib/camera/camera.h"

namespace {

constexpr int32_t kMarkLock = 0x5A5A1234;  // the camera's script lock: finds its record in the file

class SavedCameraTest : public SaveGameWorldTest {
 protected:
  void SetUp() override {
    SaveGameWorldTest::SetUp();
    TW3DCamera::SetViewport(640, 480);
    providers.emplace(&n);
    CameraControlFlags = 0x1BF;
    ResetCameraZones(0);
    RemovePersistentCameraZones();
    ClearAllBookmarks();
    SetCameraSaveLink(&link);
    StartCamera(MapCoords::FromCell(100, 100));
  }
  void TearDown() override {
    SetCameraSaveLink(nullptr);
    SetTheCamera(nullptr);
    camera.reset();
    ClearAllBookmarks();
    CameraControlFlags = 0x1BF;
    SetCameraFixedHeight(kFreshCameraFixedPitch, kFreshCameraFixedHeight, 0);
    providers.reset();
    SaveGameWorldTest::TearDown();
  }
  void StartCamera(const MapCoords& at) {
    SetTheCamera(nullptr);
    camera = std::make_unique<GCamera>(at);
    SetTheCamera(camera.get());
    camera->Update();
  }
  // Moves the camera, sets bookmark 1 on a place and 4 on a mist.
  GameThingWithPos* MoveAndMark() {
    camera->eye.Reset(TW3DVector{1000.0f, 300.0f, 1200.0f});
    camera->focus.Reset(TW3DVector{1100.0f, 0.0f, 1300.0f});
    camera->Update();
    camera->SetScriptLock(kMarkLock);
    SetBookmark(1, At(5));
    auto* mist = dynamic_cast<GameThingWithPos*>(game->lists.mistHead);
    if (mist != nullptr) SetBookmarkOnThing(4, mist);
    CameraControlFlags = 0x0F0;
    return mist;
  }
  // Where the camera's record starts (its save type word).
  static size_t CameraRecordAt(const std::vector<uint8_t>& bytes) {
    uint8_t mark[4];
    std::memcpy(mark, &kMarkLock, 4);
    auto it = std::search(bytes.begin(), bytes.end(), mark, mark + 4);
    EXPECT_NE(it, bytes.end());
    return static_cast<size_t>(it - bytes.begin()) - 51;
  }
  cameratest::TestNeighbours n;
  std::optional<cameratest::CameraProviders> providers;
  PlayerCameraSaveLink link;
  std::unique_ptr<GCamera> camera;
};

TEST_F(SavedCameraTest, AMovedCameraAndTwoBookmarksComeBackInAFreshCamera) {
  BuildWorld();
  RunTurns(2);
  GameThingWithPos* mist = MoveAndMark();
  ASSERT_NE(mist, nullptr);
  const MapCoords mistAt = mist->GetMapPosition();
  const TW3DVector eye = camera->EyeValue(), focus = camera->FocusValue();
  const Bookmark place = Bookmarks().marks[1];
  ASSERT_TRUE(SaveGameFile(*game, "camera.sav").ok);

  StartCamera(MapCoords::FromCell(10, 400));
  ClearAllBookmarks();
  CameraControlFlags = 0x1BF;
  const SaveGameResult r = LoadGameFile(*game, "camera.sav");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(camera->EyeValue().x, eye.x);
  EXPECT_EQ(camera->EyeValue().y, eye.y);
  EXPECT_EQ(camera->FocusValue().z, focus.z);
  EXPECT_EQ(camera->scriptLock, kMarkLock);
  EXPECT_EQ(CameraControlFlags, 0x0F0u);
  ASSERT_TRUE(Bookmarks().marks[1].InUse());
  EXPECT_EQ(Bookmarks().marks[1].point.x, place.point.x);
  EXPECT_EQ(Bookmarks().marks[1].point.z, place.point.z);
  EXPECT_EQ(Bookmarks().marks[1].eyeOffset.y, place.eyeOffset.y);
  ASSERT_TRUE(Bookmarks().marks[4].InUse());
  ASSERT_NE(Bookmarks().marks[4].tracked, nullptr);
  EXPECT_EQ(Bookmarks().marks[4].tracked->GetMapPosition().x, mistAt.x);
  EXPECT_EQ(Bookmarks().marks[4].tracked->GetMapPosition().z, mistAt.z);
  EXPECT_EQ(Bookmarks().lastUsed, 4);
  EXPECT_FALSE(Bookmarks().marks[2].InUse());
  // Once loaded (the loaded mode starts its own time), the game and its
  // camera save to the same bytes again and again.
  ASSERT_TRUE(SaveGameFile(*game, "again.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "again.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "third.sav").ok);
  EXPECT_EQ(Bytes("third.sav"), Bytes("again.sav"));
}

// What a running camera holds beyond its place: the fixed pitch and height a
// script set, and the time of a mode pushed a while ago (which steers its
// easing). Each comes back in a fresh camera, and the save made right after
// the load has the bytes of the first.
TEST_F(SavedCameraTest, CameraSettingsAndModeTimeComeBackAndSaveAgainToTheSameBytes) {
  struct Case {
    const char* name;
    void (*set)(GCamera* cam, GameThingWithPos* mistThing);
    void (*check)(GCamera* cam);
  };
  const Case cases[] = {
      {"fixed pitch and height from a script", [](GCamera*, GameThingWithPos*) { SetCameraFixedHeight(0.9f, 120.0f, 1); },
       [](GCamera*) {
         EXPECT_EQ(CameraFixedPitch, 0.9f);
         EXPECT_EQ(CameraFixedHeight, 120.0f);
         EXPECT_NE(CameraControlFlags & 0x40u, 0u);
       }},
      {"a free mode 1.3 s after its push",
       [](GCamera* cam, GameThingWithPos*) {
         ASSERT_NE(CameraModeFree::Create(cam), nullptr);
         for (int i = 0; i < 65; ++i) cam->Update();
       },
       [](GCamera* cam) {
         ASSERT_NE(cam->Top(), nullptr);
         EXPECT_EQ(cam->Top()->Type(), CameraModeType::Free);
         EXPECT_NEAR(cam->modeTime, 1.3f, 0.001f);
       }},
      {"a follow mode easing after a mist",
       [](GCamera* cam, GameThingWithPos* mistThing) {
         ASSERT_NE(CameraModeFollow::Create(cam, mistThing, 1.0f, 0, 0), nullptr);
         for (int i = 0; i < 30; ++i) cam->Update();
       },
       [](GCamera* cam) {
         ASSERT_NE(cam->Top(), nullptr);
         EXPECT_EQ(cam->Top()->Type(), CameraModeType::Follow);
         EXPECT_NEAR(cam->modeTime, 0.6f, 0.001f);
       }},
  };
  BuildWorld();
  RunTurns(2);
  // A load sets the autosave turn to the loaded turn: a game loaded once
  // saves what it loaded.
  ASSERT_TRUE(SaveGameFile(*game, "base.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "base.sav").ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCamera(MapCoords::FromCell(100, 100));
    SetCameraFixedHeight(kFreshCameraFixedPitch, kFreshCameraFixedHeight, 0);
    GameThingWithPos* mist = MoveAndMark();
    ASSERT_NE(mist, nullptr);
    c.set(camera.get(), mist);
    CameraControlFlags |= 0x40u;  // a control word that is not the fresh one
    ASSERT_TRUE(SaveGameFile(*game, "first.sav").ok);
    StartCamera(MapCoords::FromCell(10, 400));
    SetCameraFixedHeight(kFreshCameraFixedPitch, kFreshCameraFixedHeight, 0);
    const SaveGameResult r = LoadGameFile(*game, "first.sav");
    ASSERT_TRUE(r.ok) << r.error;
    c.check(camera.get());
    ASSERT_TRUE(SaveGameFile(*game, "second.sav").ok);
    EXPECT_EQ(Bytes("second.sav"), Bytes("first.sav"));
  }
}

// The camera's record in the file, field by field: the thing header, then
// the view ground point (12 bytes), mode time, frame step, script lock,
// moved (4 each), the eye-point colour (8), the focus's three smoothed
// values (48 each), the eye's three, the field of view's, the ground-lift
// byte and the top mode's save kind.
TEST_F(SavedCameraTest, TheCameraRecordLaysOutItsFieldsInTheirOrder) {
  BuildWorld();
  RunTurns(2);
  MoveAndMark();
  ASSERT_NE(CameraModeFree::Create(camera.get()), nullptr);
  camera->Update();
  ASSERT_TRUE(SaveGameFile(*game, "layout.sav").ok);
  const std::vector<uint8_t> bytes = Bytes("layout.sav");
  const size_t at = CameraRecordAt(bytes);
  ASSERT_LT(at + 408, bytes.size());
  const auto word = [&](size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, &bytes[at + offset], 4);
    return v;
  };
  const auto real = [&](size_t offset) {
    float v = 0.0f;
    std::memcpy(&v, &bytes[at + offset], 4);
    return v;
  };
  const auto smooth = [&](size_t offset, const SmoothFloat& expected) {
    uint8_t saved[SmoothFloat::kSavedSize];
    expected.Save(saved);
    return std::memcmp(saved, &bytes[at + offset], sizeof saved) == 0;
  };
  EXPECT_EQ(word(0), 119u);
  EXPECT_EQ(real(31), camera->viewGroundPoint.x);
  EXPECT_EQ(real(39), camera->viewGroundPoint.z);
  EXPECT_EQ(real(43), camera->modeTime);
  EXPECT_EQ(real(47), camera->frameStep);
  EXPECT_EQ(word(51), static_cast<uint32_t>(kMarkLock));
  EXPECT_EQ(word(55), static_cast<uint32_t>(camera->moved));
  EXPECT_EQ(word(59), camera->eyePointColour[0]);
  EXPECT_EQ(word(63), camera->eyePointColour[1]);
  EXPECT_TRUE(smooth(67, camera->focus.x));
  EXPECT_TRUE(smooth(67 + 2 * 48, camera->focus.z));
  EXPECT_TRUE(smooth(211, camera->eye.x));
  EXPECT_TRUE(smooth(211 + 48, camera->eye.y));
  EXPECT_TRUE(smooth(355, camera->fieldOfView));
  EXPECT_EQ(bytes[at + 403], static_cast<uint8_t>(camera->groundLiftOverride));
  EXPECT_EQ(word(404), 101u) << "the free mode's save kind";
}

// A not-a-number eye or focus never reaches the engine camera: the last
// good point stands in, and a good one is taken again once it comes back.
TEST_F(SavedCameraTest, ANotANumberEyeOrFocusLeavesTheEngineAtTheLastGoodPoints) {
  camera->eye.Reset(TW3DVector{1000.0f, 300.0f, 1200.0f});
  camera->focus.Reset(TW3DVector{1100.0f, 0.0f, 1300.0f});
  camera->Update();
  const TW3DVector goodEye = TW3DCamera::Get().eye;
  const TW3DVector goodFocus = TW3DCamera::Get().target;
  const float nan = std::nanf("");
  camera->eye.Reset(TW3DVector{nan, 300.0f, 1200.0f});
  camera->focus.Reset(TW3DVector{1100.0f, nan, 1300.0f});
  camera->Update();
  EXPECT_EQ(TW3DCamera::Get().eye.x, goodEye.x);
  EXPECT_EQ(TW3DCamera::Get().eye.z, goodEye.z);
  EXPECT_EQ(TW3DCamera::Get().target.x, goodFocus.x);
  EXPECT_FALSE(std::isnan(TW3DCamera::Get().target.y));
  camera->eye.Reset(TW3DVector{900.0f, 250.0f, 1000.0f});
  camera->focus.Reset(TW3DVector{950.0f, 0.0f, 1100.0f});
  camera->Update();
  // (The main mode moves the points a little within the frame.)
  EXPECT_NEAR(TW3DCamera::Get().eye.x, 900.0f, 1.0f);
  EXPECT_NEAR(TW3DCamera::Get().target.z, 1100.0f, 1.0f);
}

TEST_F(SavedCameraTest, CameraItemsLoadWithOrWithoutACamera) {
  BuildWorld();
  MoveAndMark();
  ASSERT_TRUE(SaveGameFile(*game, "with.sav").ok);
  // No camera runs: the camera record is read and dropped, the rest loads.
  SetTheCamera(nullptr);
  camera.reset();
  ClearAllBookmarks();
  SaveGameResult r = LoadGameFile(*game, "with.sav");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(TheCamera(), nullptr);
  EXPECT_TRUE(Bookmarks().marks[1].InUse());
  ASSERT_TRUE(SaveGameFile(*game, "headless.sav").ok);
  // A game saved with no camera loads into a running camera, which stays put.
  StartCamera(MapCoords::FromCell(10, 400));
  const TW3DVector eye = camera->EyeValue();
  r = LoadGameFile(*game, "headless.sav");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(camera->EyeValue().x, eye.x);
  EXPECT_EQ(camera->EyeValue().z, eye.z);
  // Without the camera's link the fresh values are written and read past.
  SetCameraSaveLink(nullptr);
  ASSERT_TRUE(SaveGameFile(*game, "fresh.sav").ok);
  EXPECT_EQ(Bytes("fresh.sav").size(), Bytes("headless.sav").size());
  r = LoadGameFile(*game, "fresh.sav");
  EXPECT_TRUE(r.ok) << r.error;
  // ... and so does a camera's record, read past in its shape with every
  // mode a camera writes (a headless machine loads a drawn game's save).
  // A followed thing of the world loaded last (each load makes it anew).
  const auto mist = [this] { return dynamic_cast<GameThingWithPos*>(game->lists.mistHead); };
  ASSERT_NE(mist(), nullptr);
  const struct {
    const char* name;
    std::function<bool(GCamera*)> push;
  } modes[] = {
      {"main", [](GCamera*) { return true; }},
      {"free", [](GCamera* c) { return CameraModeFree::Create(c) != nullptr; }},
      {"follow", [&](GCamera* c) { return CameraModeFollow::Create(c, mist(), 1.0f, 0, 0) != nullptr; }},
      {"follow heading",
       [&](GCamera* c) { return CameraModeFollowHeading::Create(c, mist(), 1.0f, 0.5f, 40.0f, 0.1f) != nullptr; }},
  };
  for (const auto& m : modes) {
    SetCameraSaveLink(&link);
    StartCamera(MapCoords::FromCell(100, 100));
    ASSERT_TRUE(m.push(camera.get())) << m.name;
    camera->Update();
    ASSERT_TRUE(SaveGameFile(*game, "moded.sav").ok) << m.name;
    const uint64_t saved = ComputeSavedStateHash(*game);
    SetCameraSaveLink(nullptr);
    r = LoadGameFile(*game, "moded.sav");
    EXPECT_TRUE(r.ok) << m.name << ": " << r.error;
    EXPECT_EQ(ComputeSavedStateHash(*game), saved) << m.name;
  }
}

TEST_F(SavedCameraTest, DamagedCameraItemsAreRefusedAndTheGameGoesOn) {
  BuildWorld();
  MoveAndMark();
  ASSERT_TRUE(SaveGameFile(*game, "good.sav").ok);
  const auto good = Bytes("good.sav");
  ASSERT_TRUE(LoadGameFile(*game, "good.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
  const auto running = Bytes("running.sav");
  const size_t at = CameraRecordAt(good);
  // The main mode's record: header 31, fields 373, mode kind 4; then the
  // held-thing reference, the zone block (seven words, point count, zone
  // count, record size).
  // After the zone count: the record size, the control word, the hand's
  // timing word and the fixed pitch (no zones are saved here).
  const size_t kind = at + 404, points = at + 412 + 28, zones = points + 4, pitch = zones + 16;
  auto put = [](std::vector<uint8_t>& b, size_t i, uint32_t v) { std::memcpy(&b[i], &v, 4); };
  uint32_t timing = 0;
  std::memcpy(&timing, &good[pitch - 4], 4);
  ASSERT_EQ(timing, 447u);
  struct Case {
    const char* name;
    size_t size;  // the file cut here (0: whole)
    size_t where;
    uint32_t value;
    const char* reason;
  };
  const Case cases[] = {
      {"cut in the camera's record", at + 100, 0, 0, ""},
      {"cut in the zone block", points + 2, 0, 0, ""},
      {"reference not a new record", 0, at - 4, 1, "camera reference"},
      {"not a camera's save type", 0, at, 118, "camera record"},
      {"mode of no kind", 0, kind, 55, "unknown kind"},
      {"force field too large", 0, points, 5000, "force field"},
      {"zone count past the file", 0, zones, 0x7FFFFFF0u, "zone count"},
      {"fixed pitch not a number", 0, pitch, 0x7FC00000u, "finite"},
      {"fixed height infinite", 0, pitch + 4, 0x7F800000u, "finite"},
  };
  // Read by the camera, and read past where none runs (a headless machine,
  // which keeps no bookmarks and saves a fresh camera's values).
  for (CameraSaveLink* reader : {static_cast<CameraSaveLink*>(&link), static_cast<CameraSaveLink*>(nullptr)}) {
    SetCameraSaveLink(reader);
    if (reader == nullptr) ClearAllBookmarks();
    ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
    const auto before = Bytes("running.sav");
    if (reader != nullptr) EXPECT_EQ(before, running);
    for (const Case& c : cases) {
      auto bytes = good;
      if (c.size != 0) bytes.resize(c.size);
      else put(bytes, c.where, c.value);
      WriteBytes("bad.sav", bytes);
      const SaveGameResult r = LoadGameFile(*game, "bad.sav");
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
      ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
      EXPECT_EQ(Bytes("running.sav"), before) << c.name << ": " << r.error;
    }
  }
  SetCameraSaveLink(&link);
}

}  // namespace
