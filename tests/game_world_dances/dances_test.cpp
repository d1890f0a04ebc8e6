// Dances: the figures' generators against golden points, damaged figure
// files refused, key frames due for half a second and merging their
// actions, the path wrapping round the figure, a waiting dance starting
// with its first member, the dancers' places on the figure, and a dance
// saved and loaded in the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/nocamera.h"
#include "game/world/dances/dance.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/dances/dancelight.h"
#include "game/world/dances/danceshapes.h"
#include "game/world/things/footpath.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct Words {
  uint8_t bytes[56] = {};
  Words& Int(int32_t i, int32_t v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
  Words& Float(int32_t i, float v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
};

class DanceTest : public ThingsTest {
 protected:
  Living* Born(int32_t cell) {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(40, static_cast<uint16_t>(cell)), &living_);
    l->InitDisplay(l->position);
    return l;
  }
  testsupport::TempDir tmp_{"veldmark-dances"};
};

bool Same(DanceShapePoint p, int32_t x, int32_t z) { return p.x == x && p.z == z; }

}  // namespace

TEST_F(DanceTest, GeneratorsGiveTheGoldenPoints) {
  DanceShapes::Build();
  // The circle starts at (65535, 0) and runs with z growing first.
  EXPECT_TRUE(Same(DanceShapes::GetPoint(0, 0), 65535, 0));
  EXPECT_GT(DanceShapes::GetPoint(0, 1).z, 0);
  EXPECT_NEAR(DanceShapes::GetPoint(0, 64).x, 0, 2);
  EXPECT_NEAR(DanceShapes::GetPoint(0, 64).z, 65535, 2);
  // The spiral writes all 256 points (the last just short of three turns).
  EXPECT_TRUE(Same(DanceShapes::GetPoint(2, 0), 0, 0));
  const DanceShapePoint last = DanceShapes::GetPoint(2, 255);
  EXPECT_NEAR(std::hypot(static_cast<double>(last.x), static_cast<double>(last.z)), 3276.0 * 255 * 0.07363107781640625, 3.0);
  // The triangle's corners start its sides.
  EXPECT_TRUE(Same(DanceShapes::GetPoint(8, 0), -65535, 0));
  EXPECT_NEAR(DanceShapes::GetPoint(8, 85).x, 32767, 1);
  EXPECT_NEAR(DanceShapes::GetPoint(8, 85).z, -56754, 1);
  EXPECT_NEAR(DanceShapes::GetPoint(8, 170).x, 32767, 1);
  EXPECT_NEAR(DanceShapes::GetPoint(8, 170).z, 56754, 1);
  // The square's first side, the lines, the point.
  EXPECT_TRUE(Same(DanceShapes::GetPoint(4, 1), -65535, -65504 + 2047));
  EXPECT_TRUE(Same(DanceShapes::GetPoint(5, 10), 0, 512 * 10 - 65536));
  EXPECT_TRUE(Same(DanceShapes::GetPoint(11, 3), 8192 + 224 * 3, 0));
  EXPECT_TRUE(Same(DanceShapes::GetPoint(7, 99), 0, 0));
  // The scatter is the same every build of the table, inside the unit disc.
  const DanceShapePoint scatter = DanceShapes::GetPoint(12, 17);
  DanceShapes::Build();
  EXPECT_TRUE(Same(DanceShapes::GetPoint(12, 17), scatter.x, scatter.z));
  EXPECT_LE(std::hypot(static_cast<double>(scatter.x), static_cast<double>(scatter.z)), 65536.0);
  EXPECT_STREQ(DanceShapes::Describe(18).displayName, "Figure Eight");
  EXPECT_STREQ(DanceShapes::Describe(45).fileName, "LetterZ");
}

TEST_F(DanceTest, DamagedFigureFilesAreRefusedWithAReason) {
  testsupport::WorkingDir work("veldmark-dance-files");
  std::filesystem::create_directories("data");
  const DanceShapePoint two[2] = {{100, 200}, {-300, 400}};
  std::string good = DanceShapes::FileBytes(two, 2);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: read
  } cases[] = {
      {"Good", good, ""},
      {"TooMany", DanceShapes::FileBytes(two, 2).replace(0, 4, std::string("\x2C\x01\x00\x00", 4)), "outside 0 to 256"},
      {"Negative", DanceShapes::FileBytes(two, 2).replace(0, 4, std::string("\xFF\xFF\xFF\xFF", 4)), "outside 0 to 256"},
      {"Short", good.substr(0, good.size() - 3), "shorter than its point count"},
      {"Empty", std::string(), "too short"},
  };
  for (const Case& c : cases) {
    std::ofstream(std::string("data/") + c.name + ".dan", std::ios::binary) << c.bytes;
    std::string why;
    const bool read = DanceShapes::LoadFile(c.name, 20, &why);
    EXPECT_EQ(read, c.reason[0] == 0) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    if (read) {
      EXPECT_TRUE(Same(DanceShapes::GetPoint(20, 1), -300, 400));
      EXPECT_TRUE(Same(DanceShapes::GetPoint(20, 2), 0, 0));  // beyond the count
    } else {
      EXPECT_TRUE(Same(DanceShapes::GetPoint(20, 0), 0, 0)) << c.name;
    }
  }
  // A missing file: the centre, nothing said.
  std::string why;
  EXPECT_FALSE(DanceShapes::LoadFile("Missing", 21, &why));
  EXPECT_TRUE(why.empty());
}

TEST_F(DanceTest, KeyFramesAreDueForHalfASecond) {
  DanceKeyFrame frame(12, {0}, kKeySetSize, Words().Float(0, 3.0f).bytes);
  for (int32_t clock = 8; clock <= 16; ++clock)
    EXPECT_EQ(frame.IsDue(static_cast<float>(clock)), clock >= 10 && clock <= 14) << clock;
  EXPECT_TRUE(frame.IsDue(14.9f));
}

TEST_F(DanceTest, AddingAnActionMergesWithItsType) {
  using G = std::vector<int32_t>;
  struct Case {
    const char* what;
    G first;
    G second;
    int32_t secondType;
    std::vector<G> groups;  // the actions' groups afterwards
    float firstValue;       // the first action's parameter afterwards
  } cases[] = {
      {"same groups: replaced", {1, 2}, {1, 2}, kKeySetSize, {{1, 2}}, 9.0f},
      {"fewer groups: widened", {1}, {1, 2}, kKeySetSize, {{1, 2}}, 9.0f},
      {"more groups: split", {1, 2, 3}, {2}, kKeySetSize, {{1, 3}, {2}}, 5.0f},
      {"other groups: added", {1}, {2}, kKeySetSize, {{1}, {2}}, 5.0f},
      {"other type: added", {1}, {1}, kKeySetAngle, {{1}, {1}}, 5.0f},
  };
  for (const Case& c : cases) {
    DanceKeyFrame frame(0, c.first, kKeySetSize, Words().Float(0, 5.0f).bytes);
    frame.AddAction(c.second, c.secondType, Words().Float(0, 9.0f).bytes);
    ASSERT_EQ(frame.actions.size(), c.groups.size()) << c.what;
    for (size_t i = 0; i < c.groups.size(); ++i) EXPECT_EQ(frame.actions[i]->groups, c.groups[i]) << c.what;
    EXPECT_EQ(frame.actions[0]->Float(0), c.firstValue) << c.what;
  }
  // Later actions the widened one now covers go.
  DanceKeyFrame frame(0, {1}, kKeySetSize, Words().bytes);
  frame.AddAction({2}, kKeySetSize, Words().bytes);
  frame.AddAction({1, 2}, kKeySetSize, Words().Float(0, 4.0f).bytes);
  ASSERT_EQ(frame.actions.size(), 1u);
  EXPECT_EQ(frame.actions[0]->groups, (G{1, 2}));
  // The printed form.
  const DanceKeyAction pos({1, 2}, kKeySetPos, Words().Float(0, 3.0f).Float(1, 4.0f).bytes);
  EXPECT_EQ(pos.Describe(), "SetPos on {1, 2, } (3.00, 4.00)");
  const DanceKeyAction act({0}, kKeySetAction, Words().Int(4, 12).Int(5, 2).Float(6, 1.5f).bytes);
  EXPECT_EQ(act.Describe(), "SetAction on {0, } (MoveToPos(2.00, 1.50))");
}

TEST_F(DanceTest, TheGroupStepWrapsThePathAndEndsAResize) {
  struct Case {
    float position, speed;
    int32_t reverse;
    float expected;
  } cases[] = {{255.5f, 1.0f, 0, 0.5f}, {0.5f, 1.0f, 1, 255.5f}, {10.0f, 2.0f, 0, 12.0f}, {10.0f, 2.0f, 1, 8.0f}};
  Dance* d = Dance::Make(MapCoords::FromCell(40, 40), 0, nullptr, 0, false);
  ASSERT_NE(d, nullptr);
  DanceGroup* g = d->groups[0];
  for (const Case& c : cases) {
    g->action = kDanceRotateDancers;
    g->pathPosition = c.position;
    g->pathSpeed = c.speed;
    g->reverse = c.reverse;
    g->Step();
    EXPECT_FLOAT_EQ(g->pathPosition, c.expected) << c.position << " " << c.reverse;
    EXPECT_EQ(g->moved, 1);
  }
  // A resize whose end time has passed stops where it reached.
  g->action = kDanceChangeSize;
  g->size = 20.0f;
  g->sizeSpeed = 1.5f;
  g->moveSpeed[0] = 2.0f;
  g->endTime = 3;
  d->time = 2.0f;
  g->Step();
  EXPECT_EQ(g->action, kDanceChangeSize);
  d->time = 3.0f;
  g->Step();
  EXPECT_FLOAT_EQ(g->size, 23.0f);
  EXPECT_EQ(g->action, kDanceStandStill);
  EXPECT_EQ(g->moveSpeed[0], 0.0f);
}

TEST_F(DanceTest, AWaitingDanceStartsWithItsFirstMemberAndEndsAfterItsTime) {
  DanceInfoTable()[15].own.SetI32(136, 1);  // waits for dancers
  DanceInfoTable()[3].own.SetI32(136, 0);
  Dance* waits = Dance::Make(MapCoords::FromCell(40, 40), 15, nullptr, 20, false);
  Dance* never = Dance::Make(MapCoords::FromCell(40, 40), 3, nullptr, 0, false);
  ASSERT_NE(waits, nullptr);
  ASSERT_NE(never, nullptr);
  EXPECT_EQ(Dance::Make(MapCoords::FromCell(40, 40), 25, nullptr, 0, false), nullptr);  // no such record
  for (Dance* d : {waits, never}) d->ApplyAction(d->groups[0], kKeyProportion, Words().Int(0, 1).Int(1, 4).bytes, 0);
  waits->ProcessTurn();
  EXPECT_EQ(waits->waiting, 1);  // nobody yet
  ASSERT_EQ(waits->TryJoin(Born(41)), 1);
  ASSERT_EQ(never->TryJoin(Born(42)), 1);
  GetGameData()->gameTurn = 100;
  waits->ProcessTurn();
  never->ProcessTurn();
  EXPECT_EQ(waits->waiting, 0);
  EXPECT_EQ(waits->startTime, 100);
  EXPECT_EQ(never->waiting, 1);  // only a script starts it
  GetGameData()->gameTurn = 121;
  waits->ProcessTurn();
  EXPECT_EQ(waits->waiting, 1);  // its 20 turns are over
  EXPECT_EQ(Dance::ChooseKindForSize(3.0f), 15);
  EXPECT_EQ(Dance::ChooseKindForSize(4.0f), 16);
  EXPECT_EQ(Dance::ChooseKindForSize(5.0f), 18);
}

TEST_F(DanceTest, KeyFramesRunAtTheirTimesAndDancersStandOnTheFigure) {
  DanceShapes::Build();
  const MapCoords centre = MapCoords::FromCell(50, 50);
  Dance* d = Dance::Make(centre, 0, nullptr, 0, false);
  ASSERT_NE(d, nullptr);
  d->ApplyAction(d->groups[0], kKeyProportion, Words().Int(0, 1).Int(1, 4).bytes, 0);
  d->AddKeyActionForGroup(30.0f, 0, kKeySetSize, Words().Float(0, 40.0f).bytes);
  d->Start();
  for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(d->TryJoin(Born(40 + i)), 1);
  float sizeAt[60];
  for (int32_t t = 0; t < 60; ++t) {
    sizeAt[t] = d->groups[0]->size;
    d->ProcessTurn();
  }
  EXPECT_EQ(sizeAt[29], 20.0f);  // the frame at 30 ran on turn 30
  EXPECT_EQ(sizeAt[31], 40.0f);
  // Four dancers a quarter of the circle apart, 20 world units from the middle.
  for (int32_t k = 0; k < 4; ++k) {
    const MapCoords p = d->PlacePosition(centre, d->groups[0], k);
    const DanceShapePoint s = DanceShapes::GetPoint(0, k * 64);
    const double wx = (p.x - centre.x) / 6553.6, wz = (p.z - centre.z) / 6553.6;
    EXPECT_NEAR(wx, s.x / 65536.0 * 20.0, 0.01) << k;
    EXPECT_NEAR(wz, s.z / 65536.0 * 20.0, 0.01) << k;
  }
}

TEST_F(DanceTest, ADanceSavedMidwayLoadsTheSame) {
  RegisterWorldSaveClasses();
  RegisterInfo(&living_);
  Dance* d = Dance::Make(MapCoords::FromCell(40, 40), 16, nullptr, 600, true);
  ASSERT_NE(d, nullptr);
  d->AddKeyAction(40.0f, {0}, kKeySetAction, Words().Int(4, 1).Int(7, 300).bytes);
  d->Start();
  d->SetTempo(0.5f);
  d->EnsureFootpathLink(nullptr);
  for (int32_t t = 0; t < 50; ++t) d->GroupBehaviour::Update();
  const std::string path = (tmp_.Path() / "dance.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(d);
    ASSERT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  auto* loaded = dynamic_cast<Dance*>(file.ReadThingRef());
  ASSERT_NE(GameOSFile::readOk, 0);
  ASSERT_NE(loaded, nullptr);
  file.FixUpAfterLoad();
  EXPECT_EQ(loaded->danceKind, 16);
  EXPECT_EQ(loaded->duration, 600);
  EXPECT_EQ(loaded->followPlace, 1);
  EXPECT_EQ(loaded->waiting, 0);
  EXPECT_EQ(loaded->tempo, 0.5f);
  EXPECT_STREQ(loaded->phaseName, "begin");
  ASSERT_EQ(loaded->groups.size(), 1u);
  const DanceGroup* was = d->groups[0];
  const DanceGroup* now = loaded->groups[0];
  EXPECT_EQ(now->pathPosition, was->pathPosition);
  EXPECT_EQ(now->pathSpeed, was->pathSpeed);
  EXPECT_EQ(now->action, was->action);
  EXPECT_EQ(now->size, was->size);
  EXPECT_STREQ(now->name, was->name);
  ASSERT_NE(loaded->GetFootpathLink(), nullptr);  // its link came back with it
  // The whole dance hashes alike (its groups, key frames and actions as met).
  const auto hashOf = [](Dance* dance) {
    StateHash h(StateHash::Naming::kByMeeting);
    GameArchive ar(&h);
    ar.Thing(dance);
    return h.Value();
  };
  EXPECT_EQ(hashOf(loaded), hashOf(d));
  // Both run on alike.
  for (int32_t t = 0; t < 20; ++t) {
    d->GroupBehaviour::Update();
    loaded->GroupBehaviour::Update();
  }
  EXPECT_EQ(loaded->groups[0]->pathPosition, d->groups[0]->pathPosition);
  EXPECT_EQ(loaded->time, d->time);
  EXPECT_EQ(hashOf(loaded), hashOf(d));
  loaded->GetFootpathLink()->Delete();
  loaded->Delete();  // on no list
  for (int32_t type : {2, 39, 121, 122, 123}) RegisterSaveClass(type, nullptr, "");
  ClearInfoRegistry();
}

TEST_F(DanceTest, LightsFollowTheirGroupAndGoWithTheDancesReset) {
  Dance* d = Dance::Make(MapCoords::FromCell(40, 40), 0, nullptr, 0, false);
  ASSERT_NE(d, nullptr);
  d->ApplyAction(d->groups[0], kKeySetLightOnOrOff, Words().Int(0, 1).bytes, 0);
  EXPECT_EQ(d->slots[0], nullptr);  // no light without dancers
  ASSERT_EQ(d->TryJoin(Born(41)), 1);
  const size_t before = DanceLights::All().size();
  d->ApplyAction(d->groups[0], kKeySetLightOnOrOff, Words().Int(0, 1).bytes, 0);
  ASSERT_NE(d->slots[0], nullptr);
  EXPECT_EQ(DanceLights::All().size(), before + 1);
  d->ApplyAction(d->groups[0], kKeyAttachLightToGroup, Words().Int(0, 0).bytes, 0);
  d->ApplyAction(d->groups[0], kKeySetLightBitmap, Words().Int(0, 9).bytes, 0);
  EXPECT_EQ(d->groups[0]->lightCount, 1);
  EXPECT_EQ(d->slots[0]->colour, kDanceLightColours - 1);  // a colour past the five is the last
  // The light follows its group's centre.
  d->groups[0]->offsetX = 7.0f;
  d->slots[0]->Update();
  EXPECT_NEAR(d->slots[0]->current.x - d->slots[0]->previous.x, 7.0f, 0.01f);
  // Light actions for a group past the ten slots have no light to act on.
  d->ApplyAction(d->groups[0], kKeySetLightOnOrOff, Words().Int(0, 1).bytes, 12);
  d->Reset(1);
  EXPECT_EQ(d->slots[0], nullptr);
  EXPECT_EQ(d->groups[0]->lightCount, 0);
  EXPECT_EQ(DanceLights::All().size(), before);
  EXPECT_EQ(d->waiting, 1);
}

namespace {

// This machine's camera as the dances tell it: the cues, releases and ends.
class TellingCamera : public NoCamera {
 public:
  void DanceCameraCue(const GameThing* dance) override { cues.push_back(dance); }
  void DanceCameraEnded(const GameThing* dance) override { ended.push_back(dance); }
  std::vector<const GameThing*> cues, ended;
};

}  // namespace

// The camera key action asks for the camera only while something holds the
// dance's camera and it is not switched off; the dance's removal tells the
// camera. Nothing of the camera comes back into the dance.
TEST_F(DanceTest, TheCameraKeyActionCuesTheCameraOnlyWhileTheDanceHoldsIt) {
  TellingCamera camera;
  CameraSystem* previous = CurrentGame().Install(static_cast<CameraSystem*>(&camera));
  Dance* d = Dance::Make(MapCoords::FromCell(60, 60), 0, nullptr, 0, false);
  ASSERT_NE(d, nullptr);
  const struct {
    bool held;
    int32_t off;
    size_t cues;
  } cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 1}, {true, 0, 2}};
  for (const auto& c : cases) {
    d->cameraTarget = c.held ? d : nullptr;
    d->cameraOff = c.off;
    d->ApplyAction(d->groups[0], kKeySetCamera, Words().Float(9, 1.0f).bytes, 0);
    EXPECT_EQ(camera.cues.size(), c.cues) << "held " << c.held << ", off " << c.off;
  }
  EXPECT_EQ(camera.cues.back(), d);
  EXPECT_EQ(d->cameraAttached, 1);
  d->Remove(false);
  ASSERT_EQ(camera.ended.size(), 1u);
  EXPECT_EQ(camera.ended[0], d);
  CurrentGame().Install(previous);
}
