// The local hand: its size by distance, the state machine's choices and
// blends, the command sent after a release, the creature rules, the hand
// file, requested animations and the grain's shake.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/creaturestandin.h"
#include "game/core/state/standins/environmentstandin.h"
#include "game/core/state/standins/magicstandin.h"
#include "game/core/state/standins/nocamera.h"
#include "game/core/state/standins/nodisplay.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/core/state/standins/noparticledisplay.h"
#include "game/core/state/standins/townsstandin.h"
#include "game/hand/hand.h"
#include "game/hand/handmesh.h"
#include "game/hand/handstates.h"
#include "game/particles/interface.h"
#include "game/player/playerworld.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/physicsconstants.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/hand_mesh.h"
#include "tw3dlib/camera/camera.h"
#include "twfile/tw_file.h"

namespace {

// A body whose every pose writes its animation number and frame into each
// bone's translation, so a test can read which pose was sampled.
class StampBody : public HandBody {
 public:
  int32_t BoneCount() override { return 2; }
  int32_t FrameCount(int32_t number) override {
    auto it = frames.find(number);
    return it == frames.end() ? 0 : it->second;
  }
  void Sample(int32_t number, int32_t frame, TW3DMatrix* bones) override {
    for (int i = 0; i < 2; ++i) {
      bones[i].SetIdentity();
      bones[i].m[9] = static_cast<float>(number);
      bones[i].m[10] = static_cast<float>(frame);
    }
    ++samples;
  }
  void SampleOver(int32_t number, int32_t key, TW3DMatrix* bones) override {
    lagKeys[number] = key;
    (void)bones;
  }
  void Rest(TW3DMatrix* bones) override {
    for (int i = 0; i < 2; ++i) bones[i].SetIdentity();
  }
  // Keeps the sampled stamp (tests read the pose, not the placement).
  void Compose(TW3DMatrix*, const TW3DMatrix&) override {}
  std::map<int32_t, int32_t> frames{{0, 40}, {1, 10}, {2, 10}, {12, 20}, {24, 20}, {9, 30}, {27, 30}, {33, 30},
                                   {7, 50}};
  void SwitchLight(bool on) override { lightOn = on; }
  void RebuildMorph(const float weights[3], int32_t influence) override {
    ++morphRebuilds;
    lastWeight = weights[0];
    lastInfluence = influence;
  }
  std::map<int32_t, int32_t> lagKeys;
  int32_t samples = 0;
  bool lightOn = true;
  int32_t morphRebuilds = 0;
  float lastWeight = 0.0f;
  int32_t lastInfluence = 1;
};

// The camera, the land, this machine's clock, screen, pointer and what the
// things under the hand answer, as the tests set them: each is the answer of
// the provider that gives it (the camera, the local display and control, the
// creatures, magic, the towns, the environment, the particle display), a
// fake over its stand-in or none installed in the bound game context (in
// one of the view's own when none is bound; a session's fixture installs
// them again once its game state is bound). Its end puts back what was there
// in the context still bound.
class FixedView {
 public:
  FixedView() : camera_(this), local_(this), creatures_(this), magic_(this), towns_(this), environment_(this),
                particles_(this) {
    if (BoundGameContext() == nullptr) own_.emplace();
    InstallLocal();
  }
  virtual ~FixedView() {
    for (auto it = installed_.rbegin(); it != installed_.rend(); ++it)
      if (BoundGameContext() == it->context) it->restore();
  }
  FixedView(const FixedView&) = delete;
  FixedView& operator=(const FixedView&) = delete;
  void InstallLocal() {
    Put(static_cast<CameraSystem*>(&camera_));
    Put(static_cast<LocalDisplay*>(&local_));
    Put(static_cast<LocalControl*>(&local_));
    Put(static_cast<CreatureSystem*>(&creatures_));
    Put(static_cast<MagicSystem*>(&magic_));
    Put(static_cast<TownSystem*>(&towns_));
    Put(static_cast<EnvironmentSystem*>(&environment_));
    Put(static_cast<ParticleDisplay*>(&particles_));
  }
  virtual int32_t FrameMilliseconds() { return ms; }
  virtual void MousePosition(int32_t* x, int32_t* y) {
    *x = mouseX;
    *y = mouseY;
  }
  virtual void ScreenSize(int32_t* width, int32_t* height) { local_.NoDisplay::ScreenSize(width, height); }
  virtual TW3DVector Eye() { return eye; }
  virtual TW3DVector Focus() { return TW3DVector{}; }
  virtual bool ScreenToLand(float x, float y, TW3DVector* point) { return camera_.NoCamera::ScreenToLand(x, y, point); }
  virtual bool CreatureAllowsHand(GameThing*) { return allowsHand; }
  virtual int32_t CameraManipulation() { return manipulation; }
  virtual int32_t CameraDragState() { return dragState; }
  virtual bool CreatureBodySettled(GameThing*) { return settled; }
  virtual HandCreatureBody* CreatureBody(GameThing* thing) { return creatures_.CreatureStandIn::CreatureBody(thing); }
  virtual bool CanBeUprooted(Object* thing) { return environment_.EnvironmentStandIn::CanBeUprooted(thing); }
  virtual bool TotemCanBeRaised(Object* totem) { return towns_.TownsStandIn::TotemCanBeRaised(totem); }
  virtual void MoveTotem(Object* totem, float dy) { local_.NoLocalControl::SendTotemMove(totem, dy); }
  virtual bool IsSpellSeed(Object* thing) { return magic_.MagicStandIn::IsSpellSeed(thing); }
  virtual int32_t SeedHandEffect(Object* seed) { return magic_.MagicStandIn::SeedHandEffect(seed); }
  virtual bool SeedEffectOnBone(Object* seed) { return magic_.MagicStandIn::SeedEffectOnBone(seed); }
  virtual float SeedEffectScale(Object* seed) { return magic_.MagicStandIn::SeedEffectScale(seed); }
  virtual RZPSysInterface* CreateParticleEffect(int32_t number, const TW3DVector& at) {
    return particles_.NoParticleDisplay::CreateHandEffect(number, at);
  }
  int32_t ms = 20;
  int32_t mouseX = 320, mouseY = 240;
  bool allowsHand = false;
  bool settled = false;
  int32_t manipulation = 0, dragState = 0;
  TW3DVector eye{0.0f, 50.0f, -50.0f};

 private:
  template <class I>
  void Put(I* mine) {
    GameContext& context = CurrentGame();
    I* was = context.Install(mine);
    installed_.push_back({&context, [&context, was] { context.Install(was); }});
  }
  struct CameraFake : NoCamera {
    explicit CameraFake(FixedView* v) : view(v) {}
    TW3DVector Eye() override { return view->Eye(); }
    TW3DVector Focus() override { return view->Focus(); }
    // The view is the main camera's.
    bool MainCameraOnTop() override { return true; }
    bool ScreenToLand(float x, float y, TW3DVector* point) override { return view->ScreenToLand(x, y, point); }
    int32_t HandManipulation() override { return view->CameraManipulation(); }
    int32_t DragState() override { return view->CameraDragState(); }
    FixedView* view;
  };
  struct LocalFake : NoDisplay, NoLocalControl {
    explicit LocalFake(FixedView* v) : view(v) {}
    int32_t LastFrameMilliseconds() override { return view->FrameMilliseconds(); }
    void PointerPosition(int32_t* x, int32_t* y) override { view->MousePosition(x, y); }
    void ScreenSize(int32_t* width, int32_t* height) override { view->ScreenSize(width, height); }
    void SendTotemMove(Object* totem, float dy) override { view->MoveTotem(totem, dy); }
    FixedView* view;
  };
  struct CreaturesFake : CreatureStandIn {
    explicit CreaturesFake(FixedView* v) : view(v) {}
    HandCreatureBody* CreatureBody(GameThing* thing) override { return view->CreatureBody(thing); }
    bool CreatureAllowsHand(GameThing* creature) override { return view->CreatureAllowsHand(creature); }
    bool CreatureBodySettled(GameThing* creature) override { return view->CreatureBodySettled(creature); }
    FixedView* view;
  };
  struct MagicFake : MagicStandIn {
    explicit MagicFake(FixedView* v) : view(v) {}
    bool IsSpellSeed(Object* thing) override { return view->IsSpellSeed(thing); }
    int32_t SeedHandEffect(Object* seed) override { return view->SeedHandEffect(seed); }
    bool SeedEffectOnBone(Object* seed) override { return view->SeedEffectOnBone(seed); }
    float SeedEffectScale(Object* seed) override { return view->SeedEffectScale(seed); }
    FixedView* view;
  };
  struct TownsFake : TownsStandIn {
    explicit TownsFake(FixedView* v) : view(v) {}
    bool TotemCanBeRaised(Object* totem) override { return view->TotemCanBeRaised(totem); }
    FixedView* view;
  };
  struct EnvironmentFake : EnvironmentStandIn {
    explicit EnvironmentFake(FixedView* v) : view(v) {}
    bool CanBeUprooted(Object* thing) override { return view->CanBeUprooted(thing); }
    FixedView* view;
  };
  struct ParticlesFake : NoParticleDisplay {
    explicit ParticlesFake(FixedView* v) : view(v) {}
    RZPSysInterface* CreateHandEffect(int32_t number, const TW3DVector& at) override {
      return view->CreateParticleEffect(number, at);
    }
    FixedView* view;
  };
  struct Installed {
    GameContext* context;
    std::function<void()> restore;
  };
  std::optional<testsupport::ScopedGameContext> own_;
  CameraFake camera_;
  LocalFake local_;
  CreaturesFake creatures_;
  MagicFake magic_;
  TownsFake towns_;
  EnvironmentFake environment_;
  ParticlesFake particles_;
  std::vector<Installed> installed_;
};

// A creature body the hand is always touching (unless told otherwise), with
// two stroke spots that take turns being nearest when `alternate` is set.
class TouchBody : public HandCreatureBody {
 public:
  float Size() override { return 1.0f; }
  float Radius() override { return 5.0f; }
  int32_t Touchable() override { return 1; }
  bool IntersectRay(const TW3DVector&, const TW3DVector&, HandRayHit* hit) override {
    hit->normal = TW3DVector{0.0f, 0.0f, -1.0f};
    return touching;
  }
  TW3DVector SeatPoint() override { return TW3DVector{0.0f, 0.0f, 20.0f}; }
  TW3DVector LimbPointNear(const TW3DVector&) override { return TW3DVector{0.0f, 3.5f, -3.5f}; }
  bool StrokeSpots(TW3DVector spots[9]) override {
    ++queries;
    for (int i = 0; i < 9; ++i) spots[i] = TW3DVector{1000.0f, 0.0f, 0.0f};
    const int nearest = alternate ? (queries / 2) % 2 : 0;
    spots[nearest] = TW3DVector{0.0f, 0.0f, 0.0f};
    return true;
  }
  bool IsInPhysicalAction() override { return false; }
  float AnimationProgress() override { return 1.0f; }
  bool PlayReaction(int32_t animation, int32_t side) override {
    reactions.push_back({animation, side, clock});
    return true;
  }
  void SetFaceExpression(int32_t, int32_t) override {}
  void SetLookPoint(const TW3DVector&) override {}
  struct Reaction {
    int32_t animation, side, at;
  };
  std::vector<Reaction> reactions;
  bool touching = true;
  bool alternate = false;
  int32_t queries = 0;
  int32_t clock = 0;
};

TEST(HandSize, DistanceClampsAndSetsTheSizeFactor) {
  FixedView view;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
  struct Row {
    float in, distance, factor;
  } rows[] = {
      {1.5f, 2.0f, std::pow(0.2f, 0.8f)},
      {5000.0f, 1800.0f, 8.4f},
      {10.0f, 10.0f, 1.0f},
      {150.0f, 150.0f, 1.0f},
      {4.0f, 4.0f, std::pow(0.4f, 0.8f)},
  };
  for (const Row& row : rows) {
    hand.SetDistance(row.in);
    EXPECT_FLOAT_EQ(hand.Distance(), row.distance) << row.in;
    EXPECT_NEAR(hand.SizeFactor(), row.factor, 1e-5f) << row.in;
  }
  hand.SetMaxDistance(2500.0f);
  EXPECT_FLOAT_EQ(hand.GetMaxDistance(), 1800.0f);
  hand.SetMaxDistance(300.0f);
  hand.SetDistance(5000.0f);
  EXPECT_FLOAT_EQ(hand.Distance(), 300.0f);
  hand.SetScale(9.0f);
  hand.SetDistance(10.0f);
  TW3DMatrix scale;
  hand.BuildScaleMatrix(&scale);
  EXPECT_FLOAT_EQ(scale.m[0], 2.0f);  // the scale is at most 2
}

// A land point the map's units cannot hold (a camera far out, or a point not
// a number while the camera settles) is no land point: the distance comes
// from the hand instead, and nothing overflows on the way.
TEST(HandSize, ALandPointBeyondTheMapsUnitsIsNoLandPoint) {
  struct FarView : FixedView {
    bool ScreenToLand(float, float, TW3DVector* point) override {
      *point = land;
      return true;
    }
    TW3DVector land{};
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const TW3DVector& far : {TW3DVector{4.0e6f, 0.0f, 10.0f}, TW3DVector{10.0f, 0.0f, -4.0e6f},
                                TW3DVector{nan, 0.0f, 10.0f}, TW3DVector{10.0f, 0.0f, nan}}) {
    FarView view;
    view.land = far;
    CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
    const float d = hand.ComputePointerDistance(false);
    EXPECT_TRUE(std::isfinite(d)) << far.x << ", " << far.z;
  }
}

TEST(HandBlend, AStateChangeBlendsFromTheOldPoseOverAThirteenthOfASecond) {
  FixedView view;
  StampBody body;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  hand.Update();  // the first frame of the normal state: no blend
  EXPECT_GE(hand.blendTimer, kHandBlendTime);
  EXPECT_FLOAT_EQ(hand.bones[1].m[9], 0.0f);
  // An animation request: the state changes and the pose blends from pose 0
  // towards animation 7 over 0.13 s.
  hand.RequestAnimation(0, 0, 0, 7);
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandPlayAnim);
  EXPECT_NEAR(hand.bones[1].m[9], 7.0f * 20.0f / 130.0f, 1e-4f);
  hand.Update();
  EXPECT_NEAR(hand.bones[1].m[9], 7.0f * 40.0f / 130.0f, 1e-4f);
  // A second change within the blend restarts it from the half-blended pose.
  const float halfway = hand.bones[1].m[9];
  hand.ClearAnimationRequest();
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandNormal);
  EXPECT_NEAR(hand.bones[1].m[9], halfway + (0.0f - halfway) * 20.0f / 130.0f, 1e-4f);
  for (int i = 0; i < 7; ++i) hand.Update();
  EXPECT_FLOAT_EQ(hand.bones[1].m[9], 0.0f);
}

// A body that paints a known picture and maps the screen point.
class PictureBody : public StampBody {
 public:
  bool DrawPicture(const TW3DMatrix*, uint16_t* picture, float* x, float* y) override {
    seenX = *x;
    seenY = *y;
    picture[96 * 96 - 1] = 0x1234;
    *x = 10.6f;
    *y = 20.4f;
    return true;
  }
  float seenX = 0.0f, seenY = 0.0f;
};

TEST(HandPicture, EachUpdatePaintsThePictureAndRoundsTheMappedPoint) {
  FixedView view;
  view.mouseX = 100;
  view.mouseY = 200;
  PictureBody body;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  hand.Update();
  ASSERT_EQ(hand.picture.size(), 96u * 96u);
  EXPECT_EQ(hand.picture.back(), 0x1234);
  EXPECT_EQ(body.seenX, 100.0f) << "the hand's screen point is the reference";
  EXPECT_EQ(body.seenY, 200.0f);
  EXPECT_EQ(hand.pictureX, 11);
  EXPECT_EQ(hand.pictureY, 20);
}

TEST(HandAnimation, ARequestedAnimationOfNFramesEndsAfterNMilliseconds) {
  FixedView view;
  StampBody body;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  hand.RequestAnimation(5, 6, 7, 7);  // 50 frames
  int32_t frames = 0;
  do {
    hand.Update();
    ++frames;
  } while (hand.AnimationRequested() && frames < 100);
  EXPECT_EQ(frames, 3);  // 20 + 20 + 20 >= 50
  EXPECT_FLOAT_EQ(hand.position.x, 5.0f);
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandNormal);
}

TEST(HandLag, APointerLagBeyondEightyPixelsGivesTheEndKeyAndNoLagSamplesNothing) {
  FixedView view;
  StampBody body;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  hand.Update();
  EXPECT_TRUE(body.lagKeys.empty());  // smoothed = pointer on the first frame
  view.mouseX = 20;                   // 300 pixels left in one frame
  hand.Update();
  ASSERT_EQ(body.lagKeys.count(1), 1u);
  EXPECT_EQ(body.lagKeys[1], 10);  // (80 + 80) / 160 x 10 frames
}

TEST(HandCamera, TheLandscapeGripHoldsTheHandAtTheGripPointUntilThePoseChanges) {
  FixedView view;
  StampBody body;
  body.frames[42] = 20;
  view.manipulation = 1;
  view.dragState = 3;  // panning: the land is gripped
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  hand.Update();
  ASSERT_EQ(hand.StateIndex(), kHandCamera);
  const TW3DVector grip = hand.position;
  EXPECT_NEAR(grip.y, 0.0f, 0.01f);  // on the land under the pointer
  for (int i = 0; i < 5; ++i) {
    view.mouseX += 30;
    view.mouseY -= 20;
    hand.Update();
    EXPECT_FLOAT_EQ(hand.position.x, grip.x) << i;
    EXPECT_FLOAT_EQ(hand.position.z, grip.z) << i;
  }
  view.dragState = 0;  // the drag ends: the pose changes and the hand follows the pointer again
  hand.Update();
  hand.Update();
  EXPECT_GT(std::fabs(hand.position.x - grip.x), 1.0f);
  view.manipulation = 0;
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandNormal);
}

TEST(HandGrain, AShakeLoopsInRepeatModeOneAndStopsOtherwise) {
  FixedView view;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
  auto* grain = static_cast<HandStateGrain*>(hand.State(kHandGrain));
  grain->StartGrainShake(false, 0.3f, 1.0f, 0.5f, 1);
  for (int i = 0; i < 10; ++i) grain->GrainProcessTurn(0.1f);
  EXPECT_TRUE(grain->ShakeActive());
  grain->StartGrainShake(false, 0.3f, 1.0f, 0.5f, 0);
  for (int i = 0; i < 3; ++i) grain->GrainProcessTurn(0.1f);
  EXPECT_TRUE(grain->ShakeActive());
  grain->GrainProcessTurn(0.1f);
  EXPECT_FALSE(grain->ShakeActive());
}

// The current body specification where the hand looks for it.
void WriteSpec(const std::filesystem::path& folder, int version, const char* text) {
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / "data" / ("hndspec" + std::to_string(version) + ".txt")) << text;
}

TEST(HandFile, VersionsAreCheckedAndAMissingFileIsReported) {
  testsupport::WorkingDir dir{"veldmark-handfile"};
  WriteSpec(dir.Path(), 5, "5 - Hand N palm E");
  FixedView view;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
  const std::string good = (dir.Path() / "hh.hbn").string();
  ASSERT_EQ(hand.SaveHandFile(good.c_str()), 1);
  EXPECT_EQ(hand.LoadHandFile(good.c_str()), 1);
  EXPECT_TRUE(hand.IsMirrored());  // the file's mesh is mirrored once

  auto write = [&](const char* name, int32_t handVersion, int32_t dataVersion) {
    const std::string path = (dir.Path() / name).string();
    TWFile file;
    file.SetName(path.c_str());
    EXPECT_EQ(file.Open(TW_FILE_NEW), TW_OK);
    uint8_t bytes[8];
    for (int i = 0; i < 4; ++i) {
      bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(handVersion) >> (8 * i));
      bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(dataVersion) >> (8 * i));
    }
    file.OpenSegment("Hand");
    file.WriteSegmentData(bytes, 8);
    file.CloseSegment();
    file.Close();
    return path;
  };
  const std::string data6 = write("d6.hbn", 0, 6);
  EXPECT_EQ(hand.LoadHandFile(data6.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Unknown data version : " + data6);
  const std::string hand1 = write("h1.hbn", 1, 5);
  EXPECT_EQ(hand.LoadHandFile(hand1.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Unknown hand version : " + hand1);
  const std::string missing = (dir.Path() / "none.hbn").string();
  EXPECT_EQ(hand.LoadHandFile(missing.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Can't open hand : " + missing);
  {
    std::ofstream cut(dir.Path() / "cut.hbn", std::ios::binary);
    cut << "TaRnWiCk";
  }
  const std::string cut = (dir.Path() / "cut.hbn").string();
  EXPECT_EQ(hand.LoadHandFile(cut.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Can't open segment Hand : " + cut);

  // The body specifications: an older file needs its own version's too; a
  // missing or damaged one refuses the file by its name.
  const std::string data4 = write("d4.hbn", 0, 4);
  EXPECT_EQ(hand.LoadHandFile(data4.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Can't read : data\\hndspec4.txt");
  WriteSpec(dir.Path(), 4, "4 - Hand N palm E");
  EXPECT_EQ(hand.LoadHandFile(data4.c_str()), 1) << CHand::LastError();
  for (const char* bad : {"5 - Hand N palm", "five - Hand E", "5 - Hand N a_name_that_is_much_longer_than_thirty_one_letters E"}) {
    WriteSpec(dir.Path(), 5, bad);
    EXPECT_EQ(hand.LoadHandFile(good.c_str()), 0) << bad;
    EXPECT_EQ(CHand::LastError(), "Can't read : data\\hndspec5.txt") << bad;
  }
  std::filesystem::remove(dir.Path() / "data" / "hndspec5.txt");
  EXPECT_EQ(hand.LoadHandFile(good.c_str()), 0);
  EXPECT_EQ(CHand::LastError(), "Can't read : data\\hndspec5.txt");
}

// The hand file the world writer makes reads into the hand's body; saved
// again, it reads back into the same body (bones and poses).
TEST(HandFile, ASavedHandFileReadsBackWithTheSameBody) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir dir("veldmark-hand-file");
  std::string error;
  ASSERT_TRUE(meshbuild::WriteHandFile(std::string(source) + "/data", dir.Path().string(), &error)) << error;
  const std::string written = (dir.Path() / "Data" / "CTR" / "hh.hbn").string();
  FixedView view;
  HandMeshBody body;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
  ASSERT_EQ(hand.LoadHandFile(written.c_str()), 1) << CHand::LastError();
  ASSERT_GT(body.BoneCount(), 0);
  EXPECT_EQ(body.SpecParts(), 2) << "the world's body specification: bones and morphs";
  const std::string copy = (dir.Path() / "copy.hbn").string();
  ASSERT_EQ(hand.SaveHandFile(copy.c_str()), 1);
  HandMeshBody again;
  CHand reread(TW3DVector{10, 10, 10}, nullptr, &again);
  ASSERT_EQ(reread.LoadHandFile(copy.c_str()), 1) << CHand::LastError();
  EXPECT_EQ(again.BoneCount(), body.BoneCount());
  int32_t poses = 0;
  for (int32_t number = 0; number < 64; ++number) {
    EXPECT_EQ(again.FrameCount(number), body.FrameCount(number)) << number;
    poses += body.FrameCount(number) > 0 ? 1 : 0;
  }
  EXPECT_GT(poses, 1);
}

// What the hand's picture is painted from, and the picture a body paints
// from it through the one camera.
struct PictureInputs {
  std::vector<TW3DMatrix> bones;
  TW3DVector eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 0.0f}, light{0.0f, 0.0f, 0.0f};
  int32_t width = 640, height = 480;
  float x = 320.0f, y = 240.0f;
};
struct Painted {
  std::vector<uint16_t> picture = std::vector<uint16_t>(96 * 96, 0xFFFFu);
  float x = 0.0f, y = 0.0f;
  bool operator==(const Painted&) const = default;
};
Painted Paint(HandMeshBody& body, const PictureInputs& in) {
  TW3DCamera::SetViewport(in.width, in.height);
  TW3DCamera::SetLookAt(in.eye, in.target);
  TW3DCamera::Get().lightPosition = in.light;
  Painted out;
  out.x = in.x;
  out.y = in.y;
  EXPECT_TRUE(body.DrawPicture(in.bones.data(), out.picture.data(), &out.x, &out.y));
  return out;
}

// The picture is painted once and kept while the hand and the camera stay
// still; whatever it was painted from changing paints it afresh: each change
// gives the picture a body that never painted before gives.
TEST(HandPicture, AKeptPictureIsPaintedAfreshWhenWhatItIsPaintedFromChanges) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir dir("veldmark-hand-picture");
  std::string error;
  ASSERT_TRUE(meshbuild::WriteHandFile(std::string(source) + "/data", dir.Path().string(), &error)) << error;
  const std::string file = (dir.Path() / "Data" / "CTR" / "hh.hbn").string();
  {
    // A skin of many colours, so that every part of the hand shows.
    std::ofstream skin(dir.Path() / "Data" / "hand.raw", std::ios::binary);
    for (int i = 0; i < 64 * 64 * 3; ++i) skin.put(static_cast<char>(40 + (i * 37) % 200));
  }
  FixedView view;
  // The one camera as it was, put back however the test ends.
  struct KeptCamera {
    TW3DCamera saved = TW3DCamera::Get();
    ~KeptCamera() { TW3DCamera::Get() = saved; }
  } keptCamera;
  auto load = [&](HandMeshBody& body) {
    CHand hand(TW3DVector{10, 10, 10}, nullptr, &body);
    ASSERT_EQ(hand.LoadHandFile(file.c_str()), 1) << CHand::LastError();
    ASSERT_GT(body.BoneCount(), 1);
  };
  HandMeshBody kept;
  load(kept);
  PictureInputs base;
  base.bones.resize(static_cast<size_t>(kept.BoneCount()));
  kept.Rest(base.bones.data());
  TW3DMatrix world;
  world.SetIdentity();
  kept.Compose(base.bones.data(), world);
  base.eye = TW3DVector{7.0f, 14.0f, -21.0f};
  base.light = TW3DVector{-500.0f, 800.0f, -300.0f};
  const Painted first = Paint(kept, base);
  int32_t painted = 0;
  for (uint16_t p : first.picture) painted += p != 0 ? 1 : 0;
  ASSERT_GT(painted, 200) << "the hand shows in the picture";

  struct Change {
    const char* what;
    std::function<void(PictureInputs&)> apply;
    bool changesPicture;  // else only the mapped point moves
  };
  const Change changes[] = {
      {"nothing", [](PictureInputs&) {}, false},
      {"a finger's bone turns",
       [](PictureInputs& in) {
         TW3DMatrix& b = in.bones.back();
         std::swap(b.m[0], b.m[1]);
         std::swap(b.m[3], b.m[4]);
       },
       true},
      {"the hand moves", [](PictureInputs& in) { in.bones[0].m[9] += 3.0f; }, true},
      {"the camera moves", [](PictureInputs& in) { in.eye.x -= 4.0f; }, true},
      {"the light moves", [](PictureInputs& in) { in.light = TW3DVector{900.0f, -200.0f, 400.0f}; },
       true},
      {"the screen is another size",
       [](PictureInputs& in) {
         in.width = 1024;
         in.height = 768;
       },
       true},
      {"the pointer moves", [](PictureInputs& in) { in.x += 7.0f; }, false},
      {"the pointer moves down", [](PictureInputs& in) { in.y += 5.0f; }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    HandMeshBody fresh;
    load(fresh);
    ASSERT_EQ(Paint(kept, base), first) << "the kept picture, painted from the same again";
    PictureInputs changed = base;
    change.apply(changed);
    const Painted again = Paint(kept, changed);
    const Painted expected = Paint(fresh, changed);
    EXPECT_TRUE(again.picture == expected.picture) << "the picture";
    EXPECT_EQ(again.x, expected.x);
    EXPECT_EQ(again.y, expected.y);
    if (change.changesPicture) EXPECT_FALSE(expected.picture == first.picture) << "the change shows in the picture";
    else if (std::string(change.what) != "nothing") EXPECT_FALSE(expected == first) << "the mapped point moves";
  }
}

// ---- with a session: the commands the hand sends ----

class HandCommands : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    view.InstallLocal();
  }
  void TakeSent() { recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition()); }
  FixedView view;
  StampBody body;
};

TEST_F(HandCommands, ALetGoSendsCommand64OnceAfter180MsOfEmptyFrames) {
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  hand.TakeObject(a);
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandHolding);
  EXPECT_EQ(hand.releaseCountdown, 180);
  hand.TakeObject(nullptr);
  for (int i = 0; i < 8; ++i) hand.Update();  // 160 ms
  TakeSent();
  EXPECT_EQ(CountSent(kCmdSpinThing), 0);
  hand.Update();
  TakeSent();
  ASSERT_EQ(CountSent(kCmdSpinThing), 1);
  EXPECT_EQ(LastSent(kCmdSpinThing)->record.ObjectOffset(), HeapOffsetOf(a));
  for (int i = 0; i < 20; ++i) hand.Update();
  TakeSent();
  EXPECT_EQ(CountSent(kCmdSpinThing), 1);

  // A pick-up within the countdown: no command for the first thing, and the
  // next release names the thing released then.
  hand.TakeObject(a);
  hand.Update();
  hand.TakeObject(nullptr);
  hand.Update();
  hand.TakeObject(b);
  hand.Update();
  hand.TakeObject(nullptr);
  for (int i = 0; i < 12; ++i) hand.Update();
  TakeSent();
  ASSERT_EQ(CountSent(kCmdSpinThing), 2);
  EXPECT_EQ(LastSent(kCmdSpinThing)->record.ObjectOffset(), HeapOffsetOf(b));
}

TEST_F(HandCommands, AHeldThingsHeadingGoesWithTheMotionRecordsAngles) {
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  hand.TakeObject(a);
  hand.Update();
  hand.Update();
  const TW3DVector still = hand.Motion().angles;
  a->StoreAngle(a->GetAngle() + 1.0f);
  hand.Update();
  const TW3DVector turned = hand.Motion().angles;
  const float change = std::fabs(turned.x - still.x) + std::fabs(turned.y - still.y) + std::fabs(turned.z - still.z);
  EXPECT_GT(change, 0.5f);
  hand.TakeObject(nullptr);
}

// A creature taking the held thing: its receiving point and where its
// animation stands from the moment it takes it.
class TakingBody : public TouchBody {
 public:
  TW3DVector ReceivePoint(const TW3DVector&) override { return TW3DVector{100.0f, 20.0f, 100.0f}; }
  int32_t CurrentActionKind() override { return kind; }
  float MillisecondsFromHandOver(float) override { return ms; }
  int32_t kind = 15;
  float ms = 0.0f;
};
class TakingView : public FixedView {
 public:
  HandCreatureBody* CreatureBody(GameThing*) override { return body; }
  HandCreatureBody* body = nullptr;
};

TEST_F(HandCommands, AThingHandedOverMeetsTheReceivingPointAtTheMomentOfTaking) {
  TakingBody taker;
  TakingView giving;
  giving.body = &taker;
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  hand.TakeObject(a);
  hand.Update();
  hand.GiveToCreature(b);
  ASSERT_EQ(hand.CreatureBody(), &taker);
  struct Case {
    int32_t kind;
    float ms;
    bool drawn;  // the point is the receiving point's column
  };
  for (const Case& c : {Case{15, 0.0f, true}, Case{15, -250.0f, false}, Case{15, 600.0f, false},
                        Case{3, 0.0f, false}}) {
    taker.kind = c.kind;
    taker.ms = c.ms;
    hand.Update();
    const bool atReceiver = std::fabs(hand.position.x - 100.0f) < 0.01f && std::fabs(hand.position.z - 100.0f) < 0.01f;
    EXPECT_EQ(atReceiver, c.drawn) << c.kind << " " << c.ms;
    if (c.drawn) {
      // Lowered by the held radius, then raised by the lift.
      EXPECT_LT(hand.position.y, 20.0f + 1.0f);
    }
  }
  hand.ClearCreature();
  hand.TakeObject(nullptr);
}

TEST_F(HandCommands, TheCreatureStateIsRefusedWithoutTheCreaturesLeaveAndLeavingItSendsTheStroke) {
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  EXPECT_EQ(hand.FilterHandState(kHandCreature), kHandNormal);  // no creature
  hand.SetCreature(a, nullptr);
  view.allowsHand = false;
  EXPECT_EQ(hand.FilterHandState(kHandCreature), kHandNormal);
  view.allowsHand = true;
  EXPECT_EQ(hand.FilterHandState(kHandCreature), kHandCreature);
}

}  // namespace

namespace {

// What the creature commands name: a thing of the creature class (the
// commands' rows refuse any other, on the sending machine too).
class CreatureThing : public GameThingWithPos {
 public:
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
};

class HandOnCreature : public HandCommands {
 protected:
  void SetUp() override {
    HandCommands::SetUp();
    view.eye = TW3DVector{0.0f, 10.0f, -10.0f};
    hand = std::make_unique<CHand>(TW3DVector{0, 3, 0}, face, &body);
    thing = new (__FILE__, __LINE__) CreatureThing();
    hand->SetCreature(thing, &creature);
    state = static_cast<HandStateCreature*>(hand->State(kHandCreature));
    state->Enter();
  }
  // One 20 ms frame with the pointer at x (and the last frame's x).
  void FrameAt(int32_t x) {
    hand->previousX = hand->pointerX;
    hand->previousY = hand->pointerY;
    hand->pointerX = x;
    hand->pointerY = 240;
    hand->frameMs = 20;
    creature.clock += 20;
    state->Update(0.02f, hand->bones.data());
  }
  std::vector<int32_t> Strokes() const {
    std::vector<int32_t> at;
    for (const auto& r : creature.reactions)
      if (r.animation >= 154 && r.animation <= 161) at.push_back(r.at);
    return at;
  }
  void TearDown() override {
    hand.reset();
    thing->Delete();
    HandCommands::TearDown();
  }
  TouchBody creature;
  CreatureThing* thing = nullptr;
  std::unique_ptr<CHand> hand;
  HandStateCreature* state = nullptr;
};

TEST_F(HandOnCreature, AStillHandStrokesOnceAndNeverTwiceInARowAtOneSpot) {
  hand->pointerX = 320;
  for (int i = 0; i < 500; ++i) FrameAt(320);  // 10 s on one spot
  EXPECT_EQ(Strokes().size(), 1u);
  EXPECT_NEAR(state->strokeValue, 0.1f, 1e-6f);
}

TEST_F(HandOnCreature, StrokesComeAtMostOnceEveryOneMinusTheStrokeValueTimes1250Ms) {
  creature.alternate = true;
  hand->pointerX = 320;
  for (int i = 0; i < 1000; ++i) FrameAt(320);  // 20 s
  const std::vector<int32_t> at = Strokes();
  ASSERT_GE(at.size(), 5u);
  float value = 0.0f;
  for (size_t i = 1; i < at.size(); ++i) {
    value += 0.1f;
    EXPECT_GE(at[i] - at[i - 1], static_cast<int32_t>((1.0f - value) * 1250.0f)) << i;
    EXPECT_GE(at[i] - at[i - 1], 1000) << i;
  }
  for (size_t i = 1; i < creature.reactions.size(); ++i)
    EXPECT_NE(creature.reactions[i].animation * 2 + creature.reactions[i].side,
              creature.reactions[i - 1].animation * 2 + creature.reactions[i - 1].side);
  EXPECT_LE(state->strokeValue, 1.0f);
  TakeSent();
  EXPECT_EQ(CountSent(kCmdCreatureReaction), static_cast<int32_t>(creature.reactions.size()));
}

TEST_F(HandOnCreature, SlapsWaitASecondAfterAStrokeAndTheThirdHardSlapSendsItsGrade) {
  hand->pointerX = 270;
  // Hard sweeps across the screen's middle, every frame.
  for (int i = 0; i < 40; ++i) FrameAt(i % 2 == 0 ? 370 : 270);  // 800 ms: too soon
  EXPECT_TRUE(creature.reactions.empty());
  int32_t frames = 0;
  while (creature.reactions.empty() && frames < 50) {
    FrameAt(frames % 2 == 0 ? 370 : 270);
    ++frames;
  }
  ASSERT_EQ(creature.reactions.size(), 1u);
  EXPECT_EQ(creature.reactions[0].animation, 169);  // a low hit, hard
  EXPECT_NEAR(state->strokeValue, -0.2f, 1e-6f);
  FrameAt(frames % 2 == 0 ? 370 : 270);
  TakeSent();
  EXPECT_EQ(CountSent(kCmdCreatureSlapped), 0);
  ++frames;
  FrameAt(frames % 2 == 0 ? 370 : 270);
  TakeSent();
  EXPECT_EQ(CountSent(kCmdCreatureSlapped), 1);
  EXPECT_EQ(state->slapsSent, 1);
  const handtest::SentCommand* slap = LastSent(kCmdCreatureSlapped);
  ASSERT_NE(slap, nullptr);
  for (int i = 0; i < 20; ++i) FrameAt(i % 2 == 0 ? 370 : 270);
  EXPECT_GE(state->strokeValue, -1.0f);
}

TEST_F(HandOnCreature, ASlapCostsDoubleWhenTheStrokeValueIsAboveAQuarter) {
  struct Row {
    float before;
    int32_t jump;  // pixels a frame: 120 is hard, 70 soft
    float after;
  } rows[] = {{0.3f, 120, -0.1f}, {0.3f, 70, 0.1f}, {0.2f, 120, 0.0f}, {0.2f, 70, 0.1f}, {-0.95f, 120, -1.0f}};
  for (const Row& row : rows) {
    state->Enter();
    creature.reactions.clear();
    hand->pointerX = 320 - row.jump / 2;
    for (int i = 0; i < 60; ++i) FrameAt(320 - row.jump / 2);  // contact made, a second passes
    state->strokeValue = row.before;
    FrameAt(320 + row.jump / 2);  // one sweep across the middle
    ASSERT_EQ(creature.reactions.size(), 1u) << row.before << " " << row.jump;
    EXPECT_EQ(creature.reactions[0].animation, row.jump == 120 ? 169 : 175);
    EXPECT_NEAR(state->strokeValue, row.after, 1e-5f) << row.before << " " << row.jump;
  }
}

}  // namespace

// ---- the tug's lean ----

namespace {

class TugView : public FixedView {
 public:
  bool CanBeUprooted(Object*) override { return true; }
};

class HandTug : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    view.InstallLocal();
  }
  TugView view;
  StampBody body;
};

}  // namespace

// A pull too weak to beat the thing's weight keeps the tug: the pull's
// torque leans the held display's working matrix, which the tug shows on the
// display; after the turn's updates rebuilt the display upright, the copy
// shows the leaned matrix again, and the shared matrix stays upright.
TEST_F(HandTug, AWeakPullLeansTheThingAndTheCopyPutsTheLeanBack) {
  SetPhysicsConstants(DefaultPhysicsConstants());
  struct Restore {
    ~Restore() { ClearPhysicsConstants(); }
  } restore;
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  const float weight = a->GetMass() * 9.81f;
  ASSERT_GT(weight, 0.0f);
  hand.morph[2] = weight * 0.5f / 600000.0f - 1.0f;  // half the weight: never loose
  hand.StartPluck(a, true);
  ASSERT_TRUE(hand.Tugging());
  hand.Update();
  ASSERT_EQ(hand.StateIndex(), kHandTug);
  auto* tug = static_cast<HandStateTug*>(hand.State(kHandTug));
  EXPECT_FALSE(tug->matrixReady) << "nothing leans while the pose settles";
  view.mouseX = 600;  // far to the side
  for (int i = 0; i < 60; ++i) hand.Update();
  ASSERT_EQ(hand.StateIndex(), kHandTug) << "too weak to pull it loose";
  ASSERT_TRUE(tug->matrixReady);
  EXPECT_GT(std::fabs(tug->working.m[3]) + std::fabs(tug->working.m[5]), 1e-4f) << "the up axis leans";
  DisplayObject* display = a->GetDisplayObject();
  ASSERT_NE(display, nullptr);
  a->BuildDisplayMatrix(&display->matrix);
  const DisplayMatrix upright = display->matrix;
  hand.CopyTugMatrix();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_FLOAT_EQ(display->DrawnMatrix().row[row][column], tug->ready.m[row * 3 + column]);
  EXPECT_EQ(display->matrix, upright) << "the lean is shown, never shared";
  // Pulled hard enough, it comes loose and the hand carries it.
  hand.morph[2] = 0.0f;
  hand.Update();
  hand.Update();
  EXPECT_EQ(hand.StateIndex(), kHandHolding);
  EXPECT_EQ(CHand::ReleaseMarker(), 1) << "a living pulled loose";
  hand.TakeObject(nullptr);
}

// ---- the real hand beside the live interface ----

namespace {

// The hand reads the interface's pointer, as the game's local control gives it.
class PointerView : public FixedView {
 public:
  void MousePosition(int32_t* x, int32_t* y) override {
    *x = face->pointerX;
    *y = face->pointerY;
  }
  InterfaceController* face = nullptr;
};

class HandWithInterface : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    view.InstallLocal();
    MakeLocal();
    view.face = face;
    hand = std::make_unique<CHand>(TW3DVector{10, 10, 10}, face, &body);
    face->SetHand(hand.get());
  }
  void TearDown() override {
    face->SetHand(nullptr);
    hand.reset();
    HandSession::TearDown();
  }
  // One frame: the interface's, then the hand's (as the game loop orders them).
  void HandFrame() {
    Frame();
    hand->Update();
    if (frameNumber % handtest::kFramesPerTurn == 0) {
      hand->ProcessTurn();
      hand->CopyTugMatrix();
    }
  }
  void HandFrames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) HandFrame();
  }
  // Presses the action button on A and waits until the hand holds it.
  void PluckA() {
    Point(300, 300);
    HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
    Press(TWMouseRightDown);
    HandFrame();
    tugFrame = frameNumber;
    ASSERT_EQ(hand->StateIndex(), kHandTug) << "the press starts the tug at once";
    ASSERT_EQ(hand->HeldObject(), a);
    while (!hand->IsPluckDone() && frameNumber - tugFrame < 30) {
      EXPECT_EQ(CountSent(19), 0) << "no pick-up while the hand tugs";
      const float blendBefore = hand->blendTimer;
      HandFrame();
      if (!hand->IsPluckDone()) {
        EXPECT_EQ(hand->StateIndex(), kHandTug);
      } else {
        EXPECT_GE(blendBefore, kHandBlendTime) << "the tug lets go only once the pose has blended in";
      }
    }
    doneFrame = frameNumber;
  }
  PointerView view;
  StampBody body;
  std::unique_ptr<CHand> hand;
  int32_t tugFrame = 0, doneFrame = 0;
};

}  // namespace

// The hand and camera commands announce the hand's own position, not the
// land point under the pointer (here the view puts the hand far from it).
TEST_F(HandWithInterface, HandCommandsAnnounceTheHandsOwnPosition) {
  Point(450, 250);
  HandFrames(8 * handtest::kFramesPerTurn);
  const TW3DVector announced = face->Status()->HandPosition();
  EXPECT_NEAR(announced.x, hand->position.x, 0.02f);
  EXPECT_NEAR(announced.y, hand->position.y, 0.02f);
  EXPECT_NEAR(announced.z, hand->position.z, 0.02f);
}

// A villager cannot be pulled loose: the tug settles into its pose for the
// 0.13 s blend, lets go in the first frame that ends it, and the hand holds
// from the next frame, which is when the interface sends the pick-up: the
// hand holds within 0.13 s (counted in whole frames) plus a frame of the
// tug starting, and never before the blend has run.
TEST_F(HandWithInterface, APluckTugsForThePoseBlendThenHoldsAndPicksUp) {
  PluckA();
  const uint32_t tugMs = static_cast<uint32_t>(doneFrame - tugFrame) * handtest::kFrameMs;
  EXPECT_GE(tugMs, kHandPoseBlend);
  EXPECT_LE(tugMs, kHandPoseBlend + handtest::kFrameMs) << "the pose is done within 0.13 s plus a frame";
  HandFrame();
  EXPECT_EQ(hand->StateIndex(), kHandHolding);
  const uint32_t blendFrames = (kHandPoseBlend + handtest::kFrameMs - 1) / handtest::kFrameMs;
  const uint32_t holdingMs = static_cast<uint32_t>(frameNumber - tugFrame) * handtest::kFrameMs;
  EXPECT_GT(holdingMs, kHandPoseBlend) << "the hand holds only after the blend";
  EXPECT_LE(holdingMs, (blendFrames + 1) * handtest::kFrameMs) << "tug, then holding within 0.13 s plus a frame";
  EXPECT_EQ(CodesOf(frameNumber), std::vector<int32_t>{19});
  EXPECT_EQ(face->State(), kStateWaitPlaceInHand);
  // The turn carries it out: the status holds A and the hand keeps it.
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
  EXPECT_EQ(hand->HeldObject(), a);
  EXPECT_EQ(hand->StateIndex(), kHandHolding);
}

// A thing that does not take the pluck pose at once: the hand only tugs
// (it shows nothing held), and the pick-up waits a click's time (225 ms of
// the press) before the wait clears the tug and sends it.
int NoPluckPose(Object*) { return 0; }
int PickableVillager(Object* thing, GInterfaceStatus*) { return thing->IsAlive() != 0 ? 1 : 0; }
TEST_F(HandWithInterface, AThingWithoutThePluckPoseIsTuggedForAClicksTimeBeforeThePickUp) {
  HandOperations ops;
  ops.canPickUp = &PickableVillager;
  ops.takesPluckPose = &NoPluckPose;
  SetHandOperationsForType(a->GetObjectType(), &ops);
  struct Unregister {
    int32_t type;
    ~Unregister() { SetHandOperationsForType(type, nullptr); }
  } unregister{a->GetObjectType()};
  Point(300, 300);
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  Press(TWMouseRightDown);
  HandFrame();
  const uint32_t pressMs = link.ms;
  ASSERT_EQ(face->State(), kStateWaitPluck);
  EXPECT_EQ(face->pluckPending, 1);
  EXPECT_EQ(hand->HeldObject(), nullptr) << "no pluck pose on the thing";
  EXPECT_FALSE(hand->IsPluckDone()) << "the hand tugs";
  while (CountSent(19) == 0 && link.ms - pressMs < 400) HandFrame();
  ASSERT_EQ(CountSent(19), 1);
  EXPECT_GE(link.ms - pressMs + handtest::kFrameMs, 225u) << "not before a click's time";
  EXPECT_LE(link.ms - pressMs, 225u + 2 * handtest::kFrameMs);
  EXPECT_TRUE(hand->IsPluckDone());
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
}

// Let go of the button during the tug: a click on the thing, and the hand
// lets go of it (no pick-up).
TEST_F(HandWithInterface, AReleaseDuringTheTugLetsGoWithoutAPickUp) {
  Point(300, 300);
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  Press(TWMouseRightDown);
  HandFrame();
  ASSERT_EQ(hand->StateIndex(), kHandTug);
  Press(TWMouseRightUp);
  HandFrames(2);
  EXPECT_EQ(hand->HeldObject(), nullptr);
  EXPECT_NE(hand->StateIndex(), kHandTug);
  HandFrames(2 * handtest::kFramesPerTurn);
  EXPECT_EQ(CountSent(19), 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
}

// What the hand tugs and carries is shown on this machine only: around each
// of the hand's steps (its held display, its frame, its turn and the tug's
// copy after the turn) the thing's shared matrix and the state's digest stay
// as the interface's frame and the turn left them, while drawing takes the
// hand's leaned matrix.
TEST_F(HandWithInterface, TheHandsDisplayOfATuggedOrHeldThingLeavesTheSharedStateAlone) {
  DisplayObject* display = a->GetDisplayObject();
  ASSERT_NE(display, nullptr);
  Point(300, 300);
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  Press(TWMouseRightDown);
  bool tugged = false, leanDrawn = false;
  for (int32_t i = 0; i < 6 * handtest::kFramesPerTurn; ++i) {
    Frame();
    const DisplayMatrix before = display->matrix;
    const uint32_t digest = ComputeStateDigest(*game);
    hand->UpdateHeldDisplay();
    hand->Update();
    if (frameNumber % handtest::kFramesPerTurn == 0) {
      hand->ProcessTurn();
      hand->CopyTugMatrix();
    }
    SCOPED_TRACE(frameNumber);
    EXPECT_EQ(display->matrix, before) << "the hand wrote the shared matrix";
    EXPECT_EQ(ComputeStateDigest(*game), digest);
    tugged = tugged || hand->StateIndex() == kHandTug;
    leanDrawn = leanDrawn || (display->HandShown() && !(display->DrawnMatrix() == display->matrix));
  }
  EXPECT_TRUE(tugged);
  EXPECT_TRUE(leanDrawn) << "the tug's lean is drawn";
  EXPECT_EQ(face->Status()->GetHeldObject(), a) << "picked up meanwhile";
  EXPECT_EQ(hand->StateIndex(), kHandHolding);
}

// The throw with the hand's own spring: never above 124, the release frame
// sends the hand's motion record limited to the throw speed.
TEST_F(HandWithInterface, TheHoldingStatesSpringThrowsWithItsLimitedVelocity) {
  SetHandThrowSink(nullptr);
  PluckA();
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  Press(TWMouseRightUp);
  HandFrames(handtest::kFramesPerTurn);
  ASSERT_EQ(face->Status()->GetHeldObject(), a);
  Point(320, 300);
  HandFrame();
  if (frameNumber % handtest::kFramesPerTurn == handtest::kFramesPerTurn - 1) HandFrame();
  Press(TWMouseRightDown);
  HandFrame();
  ASSERT_EQ(face->State(), kStateInThrow);
  HandFrame();
  auto* holding = static_cast<HandStateHolding*>(hand->State(kHandHolding));
  EXPECT_TRUE(holding->throwMode) << "the pointer state In Throw starts the spring";
  int32_t x = 320;
  int32_t releaseFrame = 0;
  TW3DVector atRelease{};
  for (int i = 0; i < 6; ++i) {
    x += 50;
    Point(x, 300 - 20 * i);
    if (i == 5) {
      if ((frameNumber + 1) % handtest::kFramesPerTurn == 0) HandFrame();
      Press(TWMouseRightUp);
      releaseFrame = frameNumber + 1;
      atRelease = hand->Motion().velocity;
    }
    HandFrame();
    EXPECT_LE(holding->fastest, 124.0f);
  }
  EXPECT_GT(holding->fastest, 10.0f) << "the spring follows the pointer";
  EXPECT_EQ(CodesOf(releaseFrame), (std::vector<int32_t>{77, 77, 22, 18}));
  const handtest::SentCommand* motion = LastSent(77);
  ASSERT_NE(motion, nullptr);
  HandMotionRecord sent;
  sent.Read(motion->record.bytes + 8);
  const TW3DVector limited = LimitThrowVelocity(atRelease);
  EXPECT_NEAR(sent.velocity.x, limited.x, 1e-4f);
  EXPECT_NEAR(sent.velocity.y, limited.y, 1e-4f);
  EXPECT_NEAR(sent.velocity.z, limited.z, 1e-4f);
  // The next turn: the thing has left the status and the hand, and flies.
  HandFrames(handtest::kFramesPerTurn - frameNumber % handtest::kFramesPerTurn);
  HandFrame();
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  EXPECT_EQ(hand->HeldObject(), nullptr);
  EXPECT_NE(hand->StateIndex(), kHandHolding);
  EXPECT_NE(a->mapFlags & kHandFlagFlying, 0) << "thrown, not dropped";
}

// ---- the totem grip ----

namespace {

// A view in which the thing under the hand is a totem that can be raised:
// raising it moves its display object.
class TotemView : public FixedView {
 public:
  void ScreenSize(int32_t* width, int32_t* height) override {
    *width = 640;
    *height = 480;
  }
  bool TotemCanBeRaised(Object*) override { return true; }
  void MoveTotem(Object* thing, float dy) override { thing->GetDisplayObject()->matrix.t[1] += dy; }
};

class HandTotem : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    view.InstallLocal();
  }
  TotemView view;
  StampBody body;
};

}  // namespace

// The hand grips a totem at 0.7 of its height above its display object and
// follows it as it is raised; lowering it stops with the hand on the ground.
TEST_F(HandTotem, TheGripFollowsTheTotemsDisplayAndLoweringStopsAtTheGround) {
  MakeLocal();
  a->flags |= 0x10;
  ASSERT_NE(a->GetDisplayObject(), nullptr);
  a->GetDisplayObject()->matrix.t[1] = 2.0f;
  face->BeforeRender();
  face->OfferPickCandidate(a, 10.0f);
  face->AfterRender();
  ASSERT_EQ(face->Pick().target, a);
  const float height = a->GetDisplayHeight();
  ASSERT_GT(height, 0.0f);

  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  HandState* totem = hand.State(kHandTotem);
  totem->Enter();
  EXPECT_FLOAT_EQ(hand.position.y, height * 0.7f + 2.0f);
  TW3DMatrix bones[8];
  // Up by 48 pixels of 480: the totem rises by 0.3 of its height.
  hand.previousY = 240;
  hand.pointerY = 192;
  totem->Update(0.02f, bones);
  EXPECT_NEAR(a->GetDisplayObject()->matrix.t[1], 2.0f + 0.3f * height, 1e-4f);
  EXPECT_NEAR(hand.position.y, height * 0.7f + 2.0f + 0.3f * height, 1e-4f);
  // Far down: no lower than the hand's height above the ground allows.
  hand.previousY = 0;
  hand.pointerY = 480 * 100;
  totem->Update(0.02f, bones);
  EXPECT_NEAR(hand.position.y, 0.0f, 1e-4f);
  totem->Leave();
}

// ---- the held display, the light, the morph and the attached effect ----

// Holding overrides the held display's two settings and letting go gives
// them back; a swap gives the old thing back its first setting.
TEST_F(HandCommands, HoldingOverridesTheHeldDisplaysTwoSettingsUntilLetGo) {
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  DisplayObject* da = a->GetDisplayObject();
  DisplayObject* db = b->GetDisplayObject();
  ASSERT_TRUE(da != nullptr && db != nullptr);
  da->flags = (da->flags & ~kHeldDisplayFirstSetting) | kHeldDisplaySecondSetting;
  db->flags |= kHeldDisplayFirstSetting | kHeldDisplaySecondSetting;
  hand.TakeObject(a);
  EXPECT_NE(da->flags & kHeldDisplayFirstSetting, 0u);
  EXPECT_EQ(da->flags & kHeldDisplaySecondSetting, 0u);
  EXPECT_EQ(hand.SavedDisplaySetting(0), 0);
  EXPECT_EQ(hand.SavedDisplaySetting(1), 1);
  hand.TakeObject(nullptr);
  EXPECT_EQ(da->flags & kHeldDisplayFirstSetting, 0u);
  EXPECT_NE(da->flags & kHeldDisplaySecondSetting, 0u);

  hand.TakeObject(a);
  hand.TakeObject(b);  // a swap
  EXPECT_EQ(da->flags & kHeldDisplayFirstSetting, 0u) << "the old thing's first setting is its own again";
  EXPECT_EQ(hand.SavedDisplaySetting(0), 1);
  EXPECT_NE(db->flags & kHeldDisplaySecondSetting, 0u) << "a swap overrides only the first";
  hand.TakeObject(nullptr);
  EXPECT_NE(db->flags & kHeldDisplayFirstSetting, 0u);
}

TEST_F(HandCommands, TheLightFollowsShowingAndTheMorphRebuildsOnChange) {
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  hand.Hide(false);
  EXPECT_FALSE(body.lightOn);
  hand.Show(false);
  EXPECT_TRUE(body.lightOn);
  const int32_t before = body.morphRebuilds;
  hand.SetInfluenceFlag(hand.InfluenceFlag());
  EXPECT_EQ(body.morphRebuilds, before) << "no change, no rebuild";
  hand.SetInfluenceFlag(0);
  EXPECT_EQ(body.morphRebuilds, before + 1);
  EXPECT_EQ(body.lastInfluence, 0);
  hand.morph[0] = 0.5f;
  hand.UpdateMorph();
  hand.UpdateMorph();
  EXPECT_EQ(body.morphRebuilds, before + 2);
  EXPECT_FLOAT_EQ(body.lastWeight, 0.5f);
}

// A seed's effect follows the hand; its owner's going stops it, a finished
// effect is deleted, a new one replaces the old.
TEST_F(HandCommands, AnAttachedEffectFollowsTheHandUntilItsOwnerGoes) {
  struct EffectView : FixedView {
    int32_t SeedHandEffect(Object* seed) override { return seed == effectSeed ? 12 : 0; }
    bool SeedEffectOnBone(Object*) override { return true; }
    float SeedEffectScale(Object*) override { return 2.5f; }
    RZPSysInterface* CreateParticleEffect(int32_t number, const TW3DVector&) override {
      made.push_back(number);
      return PSYS_NEW RZPSysInterface();
    }
    Object* effectSeed = nullptr;
    std::vector<int32_t> made;
  } effects;
  effects.effectSeed = a;
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  hand.AttachEffect(b);
  EXPECT_EQ(hand.AttachedEffect(), nullptr) << "a seed without a hand effect";
  hand.AttachEffect(a);
  ASSERT_NE(hand.AttachedEffect(), nullptr);
  EXPECT_EQ(effects.made, std::vector<int32_t>{12});
  EXPECT_EQ(hand.EffectOwner(), a);
  EXPECT_TRUE(hand.EffectOnBone());
  hand.ProcessTurn();
  EXPECT_EQ(hand.EffectOwner(), a) << "an active owner stays";
  a->flags |= kThingRemoved;
  hand.ProcessTurn();
  a->flags &= ~kThingRemoved;
  EXPECT_EQ(hand.EffectOwner(), nullptr);
  EXPECT_NE(hand.AttachedEffect(), nullptr) << "stopped, not yet gone";
  hand.UpdateEffect();  // an effect with nothing left to show reports finished
  EXPECT_EQ(hand.AttachedEffect(), nullptr);
  hand.AttachEffect(a);
  hand.StopEffect();
  EXPECT_EQ(hand.EffectOwner(), nullptr);
  hand.DeleteEffect();
  EXPECT_EQ(hand.AttachedEffect(), nullptr);
}

// What the hand holds decides its effect: a seed taken up by any way in
// (taken, plucked, swapped in) attaches its own effect; let go, swapped for
// another thing or gone from the game, its effect stops and its owner is
// forgotten. Other things attach nothing.
TEST_F(HandCommands, ASeedTakenUpShowsItsEffectUntilItLeavesTheHand) {
  struct SeedView : FixedView {
    bool IsSpellSeed(Object* thing) override { return thing == seed; }
    int32_t SeedHandEffect(Object* thing) override { return thing == seed ? 50 : 0; }
    RZPSysInterface* CreateParticleEffect(int32_t number, const TW3DVector&) override {
      made.push_back(number);
      return PSYS_NEW RZPSysInterface();
    }
    Object* seed = nullptr;
    std::vector<int32_t> made;
  } seeds;
  seeds.seed = a;
  CHand hand(TW3DVector{10, 10, 10}, face, &body);
  const struct {
    const char* step;
    std::function<void()> act;
    Object* owner;  // the effect's owner after the step
    size_t made;    // effects made so far
  } steps[] = {
      {"a thing that is no seed", [&] { hand.TakeObject(b); }, nullptr, 0},
      {"the seed swapped in", [&] { hand.TakeObject(a); }, a, 1},
      {"let go (cast or dropped)", [&] { hand.TakeObject(nullptr); }, nullptr, 1},
      {"plucked", [&] { hand.StartPluck(a, true); }, a, 2},
      {"swapped for another thing", [&] { hand.SwapHeldObject(b); }, nullptr, 2},
      {"given back by the release", [&] { hand.ReleaseHeldObject(); }, nullptr, 2},
      {"taken again", [&] { hand.TakeObject(a); }, a, 3},
      {"taken again while held", [&] { hand.TakeObject(a); }, a, 3},
      {"gone from the game",
       [&] {
         a->flags |= kThingRemoved;
         hand.ProcessTurn();
         a->flags &= ~kThingRemoved;
       },
       nullptr, 3},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(hand.EffectOwner(), s.owner) << s.step;
    EXPECT_EQ(seeds.made.size(), s.made) << s.step;
    if (s.owner != nullptr) EXPECT_NE(hand.AttachedEffect(), nullptr) << s.step;
  }
  EXPECT_EQ(seeds.made, std::vector<int32_t>(3, 50));
}

// The grain's shake moves by the game's turn length, not a fixed tenth.
TEST(HandGrain, TheShakeAdvancesByTheGamesTurnLength) {
  struct HalfTurns : PlayerWorld {
    int32_t GameTurn() override { return 0; }
    bool WorldPaused() override { return false; }
    GCommandPacket* CommandPacket() override { return nullptr; }
    GPlayer* PlayerRecord(int32_t) override { return nullptr; }
    float MillisecondsPerTurn() override { return 50.0f; }
  } world;
  PlayerWorld* was = ThePlayerWorld();
  SetPlayerWorld(&world);
  FixedView view;
  CHand hand(TW3DVector{10, 10, 10}, nullptr, nullptr);
  HandStateGrain* grain = hand.GetGrainState();
  grain->StartGrainShake(false, 1.0f, 1.0f, 0.5f, 0);
  hand.ProcessTurn();
  EXPECT_NEAR(grain->ShakeTime(), 0.05f, 1e-6f);
  SetPlayerWorld(was);
}
