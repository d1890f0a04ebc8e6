// The game's things on screen: the frame display list filled from the map's
// sector lists, every listed thing's engine object made from the mesh pack
// and refreshed once a frame (a moving living between its two turns' places
// and its walk animated by stride, abodes' windows lit at night), and the
// digest of what was drawn, the same in two runs of the same set-up; the
// walk and the window glow also read back from the drawn picture.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/treedisplay.h"
#include "game/world/display/workshopghosts.h"
#include "game/world/display/scaffolddisplay.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/scaffold.h"
#include "game/core/state/standins/nosound.h"
#include "game/world/things/abode.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/pot.h"
#include "game/world/trees/tree.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/fire_fake.h"
#include "tests/support/game_context.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"
#include "tools/landbuild/land_writer.h"
#include "tools/meshbuild/mesh_writer.h"
#include "game/world/people/villager.h"
#include "game/world/people/townspellicon.h"
#include "game/core/balance/inforecords_town.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/simd/float_to_int.h"
#include "twlib/window/tw_win.h"

namespace {

TEST(WindowGlow, LightsFromHalfPastEightAndFadesInOverTheFirstSteps) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(ObjectDisplay::WindowGlow(at, 23.0f, false), 0u) << "by day no glow";
  EXPECT_EQ(ObjectDisplay::WindowGlow(at, 20.5f, true), 0u);
  const std::uint32_t first = ObjectDisplay::WindowGlow(at, 20.5f + 1.0f / 8192.0f + 1e-6f, true);
  EXPECT_NE(first, 0u);
  EXPECT_LT(first & 0xFFu, 4u) << "1/256 of the full glow";
  EXPECT_EQ(first >> 24, 0xFFu);
  const std::uint32_t late = ObjectDisplay::WindowGlow(at, 22.0f, true);
  EXPECT_GE(late & 0xFFu, 224u);
  EXPECT_EQ((late >> 8) & 0xFFu, late & 0xFFu);
  EXPECT_NE(ObjectDisplay::WindowGlow(at, 2.99f, true), 0u);
  EXPECT_EQ(ObjectDisplay::WindowGlow(at, 12.0f, true), 0u);
  // Each building is offset by its place, up to an hour.
  const float east[3] = {5.0f, 0.0f, 0.0f};  // 0.5 of an hour later
  EXPECT_NE(ObjectDisplay::WindowGlow(east, 20.2f, true), 0u);
}

// Boxes for the mesh pack: a skinned unit box (the livings' mesh 0) and two
// rigid buildings.
meshbuild::Primitive Box(float h, float top) {
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = 1;
  const float c[8][3] = {{-h, 0, -h}, {h, 0, -h}, {h, top, -h}, {-h, top, -h},
                         {-h, 0, h},  {h, 0, h},  {h, top, h},  {-h, top, h}};
  for (const auto& k : c) {
    meshbuild::Vertex v;
    v.x = k[0], v.y = k[1], v.z = k[2], v.ny = 1;
    p.vertices.push_back(v);
  }
  const std::uint16_t faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (const auto& f : faces) {
    p.triangles.push_back({f[0], f[1], f[2]});
    p.triangles.push_back({f[0], f[2], f[3]});
  }
  return p;
}

class ObjectDisplayTest : public ThingsTest {
 protected:
  static void SetUpTestSuite() {
    static testsupport::WorkingDir work("veldmark-objectdisplay");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(64, 64, 16), TW_OK);
    // The animation pack: one cyclic walk of 1000 ms covering 2 units.
    meshbuild::Anim walk;
    walk.name = "walk";
    walk.duration = 1000;
    walk.travelDistance = 2.0f;
    walk.flags = 0x100;
    walk.frames.assign(2, std::vector<std::vector<std::array<float, 12>>>(1, {meshbuild::Identity()}));
    // The same walk, its one bone lifted 3 units in its second frame, so
    // that the frame reached shows in the picture.
    meshbuild::Anim lift = walk;
    lift.name = "lift";
    lift.frames[1][0][0] = meshbuild::Translation(0.0f, 3.0f, 0.0f);
    std::filesystem::create_directories("Data");
    std::string error;
    ASSERT_TRUE(meshbuild::WriteAnimPack("Data/AllAnims.anm", {walk, lift}, &error)) << error;
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }

  void SetUp() override {
    ThingsTest::SetUp();
    if (HasFatalFailure()) return;
    MeshBounds meshes[4];
    meshes[0].flags = kMeshAnimated;
    meshes[kMeshHouse].halfExtent[0] = meshes[kMeshHouse].halfExtent[2] = 4.0f;
    SetMeshList(meshes, 4);
    CreateMapSectors();
    TW3DSettings::SetMaxVRAM(1 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    meshbuild::Part skinned;
    skinned.flags = 1;
    skinned.bones.push_back(meshbuild::Bone{});
    skinned.primitives.push_back(Box(0.5f, 1.8f));
    skinned.primitives[0].skinRuns.push_back({8, 0});
    meshbuild::Mesh person, house, square, home;
    person.parts.push_back(skinned);
    house.parts.push_back(meshbuild::Part{0xE0000000u, {Box(4.0f, 6.0f)}, {}});  // every pass
    square.parts.push_back(meshbuild::Part{0, {Box(2.5f, 3.0f)}, {}});
    // The house again with a window on its -z face: an alternate-coloured
    // part in no pass, drawn only in a lit window's colour.
    home.parts = house.parts;
    meshbuild::Primitive window = Box(1.5f, 2.0f);
    for (meshbuild::Vertex& v : window.vertices) {
      v.y += 2.0f;
      v.z = v.z < 0.0f ? -4.3f : -4.05f;
    }
    home.parts.push_back(meshbuild::Part{0x1000u, {window}, {}});
    const std::vector<std::uint8_t> segment =
        meshbuild::WriteMeshPackSegment({meshbuild::WriteMesh(person), meshbuild::WriteMesh(house),
                                         meshbuild::WriteMesh(square), meshbuild::WriteMesh(home)});
    ASSERT_EQ(TW3DMesh::CreatePack(segment.data(), static_cast<std::uint32_t>(segment.size())), 1);
    TW3DAnim::CreatePack();
    ASSERT_EQ(TW3DAnim::PackCount(), 2);
    ObjectDisplay::Open();
    // Looking down on the middle of the placed area.
    TW3DCamera::SetLookAt({1200.0f, 900.0f, 400.0f}, {1200.0f, 0.0f, 1200.0f});
  }
  void TearDown() override {
    DeleteAllWorldThings();
    ObjectDisplay::Close();
    EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 0);
    TW3DAnim::FreePack();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    DestroyMapSectors();
    ThingsTest::TearDown();
  }

  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  MapCoords Place() {
    return MapCoords(static_cast<int32_t>((40u << 16) + Next() % (160u << 16)),
                     static_cast<int32_t>((40u << 16) + Next() % (160u << 16)));
  }
  // Buildings and livings from a seed.
  void Populate(uint32_t seed) {
    seed_ = seed;
    for (int i = 0; i < 40; ++i) {
      const MapCoords at = Place();
      auto* b = new (__FILE__, __LINE__) Building(at, Info(0), static_cast<float>(Next() % 628) * 0.01f, 1.0f, 1.0f,
                                                  0, i % 2 == 0 ? kMeshHouse : kMeshSquare);
      b->InitDisplay(at);
    }
    for (int i = 0; i < 20; ++i) {
      const MapCoords at = Place();
      auto* l = new (__FILE__, __LINE__) Living(at, &living_);
      l->InitDisplay(at);
    }
  }
  // One frame's display pass over every block: the list's count and digest.
  std::pair<int32_t, uint32_t> DrawAll(const ObjectDisplayFrame& frame) {
    FrameDisplayList& list = Landscape::DisplayList();
    list.Empty();
    for (int32_t x = 0; x < kMapSectorSide; ++x)
      for (int32_t z = 0; z < kMapSectorSide; ++z) ObjectDisplay::AddBlockObjects(x, z, list);
    ObjectDisplay::SetFrame(frame);
    EXPECT_EQ(TW3DRender::Device()->BeginScene(), 0);
    list.Pass(true, &ObjectDisplay::Update);
    TW3DRender::Device()->EndScene();
    const std::pair<int32_t, uint32_t> out{list.Count(), ObjectDisplay::FrameDigest(list)};
    list.Empty();
    return out;
  }

  // One thing refreshed and drawn alone on a black frame, read back as
  // 5-6-5 pixels, row by row.
  static std::vector<std::uint16_t> DrawnAlone(Object* thing) {
    platform::d3d::Device& device = *TW3DRender::Device();
    EXPECT_EQ(device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0f, 0),
              platform::d3d::D3D_OK);
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_TRUE(ObjectDisplay::Update(thing)) << "on screen and drawn";
    device.EndScene();
    EXPECT_EQ(device.ReadBackTarget(), platform::d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const std::uint16_t*>(back->Pixels());
    std::vector<std::uint16_t> out(kScreen * kScreen);
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) out[y * kScreen + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }
  static constexpr int kScreen = 64;
  static constexpr int32_t kMeshLitHome = 3;

  uint32_t seed_ = 0;
};

TEST_F(ObjectDisplayTest, TheSectorListsFeedTheFrameListAndTheDigestRepeats) {
  ObjectDisplayFrame frame;
  frame.hour = 22.0f;
  frame.night = true;
  frame.turnFraction = 0.25f;
  frame.frameMs = 40;
  Populate(77);
  const auto first = DrawAll(frame);
  EXPECT_EQ(first.first, 60);
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 60);
  // The same set-up again: the same things, places, colours and lights.
  DeleteAllWorldThings();
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 0) << "engine objects go with their things";
  Populate(77);
  const auto second = DrawAll(frame);
  EXPECT_EQ(second, first);
  // A different seed places things elsewhere.
  DeleteAllWorldThings();
  Populate(78);
  EXPECT_NE(DrawAll(frame).second, first.second);
}

// The same frame drawn by a separate process: its digest line, or "" when
// the child could not be run.
std::string DigestFromChildProcess() {
  const std::vector<std::string> lines =
      testsupport::SelfOutputLines("VELDMARK_OBJECTDISPLAY_CHILD=1", "ObjectDisplayTest.DigestChild", {"DIGEST "});
  return lines.empty() ? std::string() : lines.back();
}

ObjectDisplayFrame NightFrame() {
  ObjectDisplayFrame frame;
  frame.hour = 22.0f;
  frame.night = true;
  frame.turnFraction = 0.25f;
  frame.frameMs = 40;
  return frame;
}

// Run only as the child of the test below: one set-up, one frame, its digest.
TEST_F(ObjectDisplayTest, EachDisplayKeepsItsOwnEngineObject) {
  // A display made by copying a drawn one, one assigned over a drawn one and
  // one still standing after the drawing side closed and opened again: each
  // is drawn with an engine object of its own, and each object goes with its
  // own display.
  DisplayObject drawn(0);
  drawn.SetMesh(kMeshHouse);
  TW3DObject* const own = ObjectDisplay::EngineObject(&drawn);
  ASSERT_NE(own, nullptr);
  {
    DisplayObject copy(drawn);
    TW3DObject* const copied = ObjectDisplay::EngineObject(&copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, own) << "a copy is drawn with an object of its own";
    EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 2);
  }
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 1) << "the copy's object went with the copy";
  EXPECT_EQ(ObjectDisplay::EngineObject(&drawn), own);
  {
    DisplayObject other(0);
    other.SetMesh(kMeshSquare);
    TW3DObject* const theirs = ObjectDisplay::EngineObject(&other);
    ASSERT_NE(theirs, nullptr);
    other = drawn;
    EXPECT_EQ(ObjectDisplay::EngineObject(&other), theirs) << "an assignment keeps the object the display has";
    EXPECT_EQ(ObjectDisplay::EngineObject(&drawn), own);
  }
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 1);
  ObjectDisplay::Close();
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 0);
  ObjectDisplay::Open();
  TW3DObject* const again = ObjectDisplay::EngineObject(&drawn);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 1) << "made afresh and kept after the reopening";
  EXPECT_EQ(again->GetMesh(), TW3DMesh::PackMesh(kMeshHouse));
}

TEST_F(ObjectDisplayTest, DigestChild) {
  if (std::getenv("VELDMARK_OBJECTDISPLAY_CHILD") == nullptr) GTEST_SKIP() << "run by the two-process test";
  Populate(77);
  const auto drawn = DrawAll(NightFrame());
  std::printf("DIGEST %d %08x\n", drawn.first, drawn.second);
  std::fflush(stdout);
}

// Nothing that differs between processes (addresses, allocation order, the
// heap's layout) reaches the draw list's digest.
TEST_F(ObjectDisplayTest, TwoProcessesDrawTheSameFrameDigest) {
  const std::string first = DigestFromChildProcess();
  const std::string second = DigestFromChildProcess();
  ASSERT_FALSE(first.empty()) << "the child process printed no digest";
  EXPECT_EQ(second, first);
  int count = 0;
  unsigned digest = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "DIGEST %d %x", &count, &digest), 2);
  EXPECT_EQ(count, 60);
  // And the same as this process draws.
  Populate(77);
  const auto here = DrawAll(NightFrame());
  EXPECT_EQ(here.first, count);
  EXPECT_EQ(here.second, static_cast<uint32_t>(digest));
}

TEST_F(ObjectDisplayTest, AMovingLivingIsDrawnBetweenItsTurnsAndWalksByStride) {
  const MapCoords from(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* l = new (__FILE__, __LINE__) Living(from, &living_);
  l->InitDisplay(from);
  l->animation = 0;
  l->speed = 3000;
  l->scale = 2.0f;  // drawn at its own scale, its stride as long
  l->startPosition = from;
  l->position = MapCoords(from.x + 65536, from.z);
  l->movementState = kHugDirect;  // a walk under way
  ObjectDisplayFrame frame;
  frame.turnFraction = 0.5f;
  frame.frameMs = 100;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::Update(l);
  TW3DObject* e = ObjectDisplay::EngineObject(l->GetDisplayObject());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->IsAnimated());
  EXPECT_NEAR(e->matrix.m[9], 1205.0f, 1e-3f) << "half way between cell 120's and 121's x";
  EXPECT_NEAR(e->matrix.m[11], 1200.0f, 1e-3f);
  EXPECT_NEAR(e->matrix.m[4], 2.0f, 1e-3f) << "its own scale";
  EXPECT_FLOAT_EQ(e->scale, 2.0f);
  // distance = 3000 x 100 / (2 x 655350); frames = distance / stride x 1000.
  const int expected = static_cast<int>(3000.0f * 100.0f / (2.0f * 655350.0f) / 2.0f * 1000.0f);
  ASSERT_GT(expected, 0);
  EXPECT_EQ(e->GetFrame(), expected);
  ObjectDisplay::Update(l);
  EXPECT_EQ(e->GetFrame(), 2 * expected);
  // Holding still, though its last two places differ: the walk is what
  // moves it, so it stands at its current place and animates by the clock.
  l->movementState = kHugHold;
  frame.frameMs = 30;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::Update(l);
  EXPECT_EQ(e->GetFrame(), 2 * expected + 30);
  EXPECT_NEAR(e->matrix.m[9], 1210.0f, 1e-3f);
}

// An animal is drawn rolled into its turn: rows 0 and 1 turned by the roll.
// A jump the game sets shows at once; an ease the game starts runs by the
// frame time from the drawn roll to its target; the game's record is only
// read. A roll of 0 leaves the placement as any living's.
TEST_F(ObjectDisplayTest, AnAnimalRollsByTheEaseTheGameSetsRunByTheFrameTime) {
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(124u << 16));
  auto* animal = new (__FILE__, __LINE__) Animal(at, &AnimalInfoTable()[0], 1);
  animal->InitDisplay(at);
  animal->position = animal->startPosition = at;
  animal->scale = 1.0f;
  ObjectDisplayFrame frame;
  frame.frameMs = 100;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::Update(animal);
  TW3DObject* e = ObjectDisplay::EngineObject(animal->GetDisplayObject());
  ASSERT_NE(e, nullptr);
  const TW3DMatrix upright = e->matrix;
  // The drawn roll of rows 0 and 1 against the upright placement.
  auto drawnRoll = [&] {
    const float* m = e->matrix.m;
    const float* u = upright.m;
    return std::atan2(u[0] * m[3] + u[1] * m[4] + u[2] * m[5], u[0] * m[0] + u[1] * m[1] + u[2] * m[2]);
  };

  animal->bodyRoll.Reset(0.4f);
  ObjectDisplay::Update(animal);
  EXPECT_NEAR(drawnRoll(), 0.4f, 1e-5f) << "a jump shows at once";
  EXPECT_NEAR(e->matrix.m[9], upright.m[9], 1e-5f) << "the place is kept";
  EXPECT_NEAR(e->matrix.m[6] * e->matrix.m[6] + e->matrix.m[7] * e->matrix.m[7] + e->matrix.m[8] * e->matrix.m[8],
              upright.m[6] * upright.m[6] + upright.m[7] * upright.m[7] + upright.m[8] * upright.m[8], 1e-5f);

  animal->bodyRoll.SetTarget(0.0f, 0.0f, 1.0f);
  const SmoothFloat set = animal->bodyRoll;
  std::vector<float> rolls;
  for (int i = 0; i < 12; ++i) {
    ObjectDisplay::Update(animal);
    rolls.push_back(drawnRoll());
  }
  for (size_t i = 1; i < rolls.size(); ++i) EXPECT_LE(rolls[i], rolls[i - 1] + 1e-6f) << "frame " << i;
  EXPECT_GT(rolls[4], 0.0f) << "half a second in, still rolled";
  EXPECT_LT(rolls[4], 0.4f);
  EXPECT_NEAR(rolls.back(), 0.0f, 1e-5f) << "upright once the second has run";
  EXPECT_EQ(animal->bodyRoll.value, set.value) << "the game's record is not advanced by the frame";
  EXPECT_EQ(animal->bodyRoll.elapsed, set.elapsed);
  DeleteAllWorldThings();
}

// A villager is drawn turning towards the way the game faces it: 0.003
// radians a millisecond within a quarter turn, faster beyond it (twice the
// gap over a quarter turn times that), at once when within one step or
// first drawn; another living faces the game's way at once.
TEST_F(ObjectDisplayTest, AVillagerTurnsTowardsItsFacingByTheFrameTime) {
  class Villagerish final : public Living {
   public:
    using Living::Living;
    int IsVillager() override { return 1; }
  };
  MapCoords at(static_cast<int32_t>(126u << 16), static_cast<int32_t>(124u << 16));
  at.height = 0.5f;  // off the ground: no lean
  auto* villager = new (__FILE__, __LINE__) Villagerish(at, &living_);
  auto* other = new (__FILE__, __LINE__) Living(MapCoords(at.x + 65536, at.z), &living_);
  for (Living* l : {static_cast<Living*>(villager), other}) {
    l->InitDisplay(l->position);
    l->startPosition = l->position;
    l->position.height = 0.5f;
  }
  ObjectDisplayFrame frame;
  frame.frameMs = 100;
  ObjectDisplay::SetFrame(frame);
  auto facing = [](Living* l) {
    ObjectDisplay::Update(l);
    const float* m = ObjectDisplay::EngineObject(l->GetDisplayObject())->matrix.m;
    return TWWrapAngle(std::atan2(m[2], m[0]) - 1.5707964f);
  };
  EXPECT_NEAR(facing(villager), 0.0f, 1e-5f) << "first drawn: the game's way";
  villager->angle = other->angle = 1.0f;
  EXPECT_NEAR(facing(other), 1.0f, 1e-5f);
  struct Step {
    float simulated, shown;
  };
  // Steps of 0.3 a frame, the last within a step; then a turn of 2.14 to pi
  // at 100 x 2.14 / (pi / 2) x 2 x 0.003 the first frame.
  const float far = 1.0f + 100.0f * (3.14159265f - 1.0f) / 1.5707964f * 2.0f * 0.003f;
  for (const Step s : {Step{1.0f, 0.3f}, Step{1.0f, 0.6f}, Step{1.0f, 0.9f}, Step{1.0f, 1.0f},
                       Step{3.14159265f, far}}) {
    villager->angle = s.simulated;
    EXPECT_NEAR(facing(villager), s.shown, 1e-4f) << "towards " << s.simulated;
  }
  EXPECT_EQ(villager->angle, 3.14159265f) << "the game's angle is only read";
  DeleteAllWorldThings();
}

// A summoned wolf is drawn see-through by its fade: the engine colour's
// alpha is the fade to the nearest whole, blended below 255, opaque at 255.
TEST_F(ObjectDisplayTest, ASummonedWolfIsDrawnSeeThroughByItsFade) {
  const MapCoords at(static_cast<int32_t>(128u << 16), static_cast<int32_t>(124u << 16));
  auto* wolf = new (__FILE__, __LINE__) SpellWolf(at, &AnimalInfoTable()[0], 1);
  wolf->InitDisplay(at);
  wolf->position = wolf->startPosition = at;
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  struct Case {
    float fade;
    std::uint32_t alpha;
    bool blended;
  };
  for (const Case c : {Case{255.0f, 255u, false}, Case{127.6f, 128u, true}, Case{0.2f, 0u, true}}) {
    SCOPED_TRACE(c.fade);
    wolf->fade.Reset(c.fade);
    ObjectDisplay::Update(wolf);
    TW3DObject* e = ObjectDisplay::EngineObject(wolf->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colour >> 24, c.alpha);
    EXPECT_EQ(e->IsFaded(), c.blended);
  }
  DeleteAllWorldThings();
}

// A drawn villager shows the carried-item table's entry for its carry look,
// placed as the villager is and in its colour and light; an empty entry, a
// look past the table or a villager not drawn shows nothing.
TEST_F(ObjectDisplayTest, AVillagerShowsItsCarriedItemByItsCarryLook) {
  class Item final : public TW3DObject {
   public:
    void Render() override { ++renders; }
    void Release() override {}
    int renders = 0;
  };
  GVillagerInfo kind;
  kind.SetObjectType(1);
  kind.own.SetF32(0, 1.0f);
  MapCoords at(static_cast<int32_t>(126u << 16), static_cast<int32_t>(124u << 16));
  at.height = 0.5f;
  auto* villager = new (__FILE__, __LINE__) Villager(at, &kind, 0, 0);
  villager->InitDisplay(villager->position);
  villager->startPosition = villager->position;
  villager->position.height = 0.5f;
  villager->angle = 0.7f;
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  auto* logs = new Item;
  ObjectDisplay::SetCarriedItem(3, logs);
  ObjectDisplay::SetCarriedItem(ObjectDisplay::kCarriedItemLooks, logs);  // past the table: ignored
  struct Case {
    uint8_t look;
    int renders;
  };
  for (const Case c : {Case{3, 1}, Case{4, 0}, Case{0, 0}, Case{16, 0}, Case{200, 0}}) {
    villager->carryLook = c.look;
    logs->renders = 0;
    logs->colour = 0x12345678u;
    ASSERT_TRUE(ObjectDisplay::Update(villager)) << "look " << int{c.look};
    EXPECT_EQ(logs->renders, c.renders) << "look " << int{c.look};
    if (c.renders == 0) continue;
    const TW3DObject* shown = ObjectDisplay::EngineObject(villager->GetDisplayObject());
    for (int k = 0; k < 12; ++k) EXPECT_EQ(logs->matrix.m[k], shown->matrix.m[k]) << k;
    EXPECT_EQ(logs->scale, shown->scale);
    EXPECT_EQ(logs->colour, shown->colour);
    EXPECT_EQ(logs->specular, shown->specular);
  }
  EXPECT_EQ(villager->carryLook, 200) << "the game's look is only read";
  ObjectDisplay::SetCarriedItem(3, nullptr);
  delete logs;
  DeleteAllWorldThings();
}

// A workshop making a scaffold shows a see-through scaffold on each of its
// free spots, breathing from a third of the ground's alpha to none half a
// period later; an idle workshop shows none, and the frame's refresh queues
// the ghosts with the other see-through things.
TEST_F(ObjectDisplayTest, AWorkshopMakingAScaffoldBreathesGhostsOnItsFreeSpots) {
  const MapCoords at(static_cast<int32_t>(130u << 16), static_cast<int32_t>(130u << 16));
  auto* shop = new (__FILE__, __LINE__) Workshop(at, Info(0), nullptr, 0.0f, 1.0f);
  shop->InitDisplay(at);
  WorkshopGhosts::Close();  // the clock from 0
  ObjectDisplayFrame frame;
  ObjectDisplay::SetFrame(frame);
  EXPECT_EQ(WorkshopGhosts::Draw(*shop), 0) << "idle";
  shop->buildCountdown = 10;
  shop->spotState[1] = Workshop::kSpotHeld;
  EXPECT_EQ(WorkshopGhosts::Draw(*shop), 2) << "the two free spots, not the held one";
  const TW3DObject* ghost = WorkshopGhosts::GhostObject();
  ASSERT_NE(ghost, nullptr);
  float angle = 0.0f;
  TW3DVector spot{0, 0, 0};
  shop->SpotPosition(2, &angle).ToWorld(&spot);
  EXPECT_NEAR(ghost->matrix.m[9], spot.x, 1e-3f);
  EXPECT_NEAR(ghost->matrix.m[11], spot.z, 1e-3f);
  EXPECT_TRUE(ghost->IsFaded());
  const uint32_t fullest = ghost->colour >> 24;
  EXPECT_GT(fullest, 0u);
  frame.frameMs = 1000;
  ObjectDisplay::SetFrame(frame);
  WorkshopGhosts::Draw(*shop);
  EXPECT_EQ(ghost->colour >> 24, 0u) << "half a period on";
  const int queued = TW3DRender::SortedQueueCount();
  ObjectDisplay::Update(shop);
  EXPECT_EQ(TW3DRender::SortedQueueCount(), queued + 1);
  DeleteAllWorldThings();
}

// A scaffold in this machine's hand shows its plan's building at the land
// under the hand, see-through at two thirds of the ground's alpha there,
// growing while the plan is kept (its sound 51 at the land under the hand,
// once) and shrinking when it is not (sound 50 at the scaffold, once); a
// scaffold without a plan shows nothing and plays nothing.
TEST_F(ObjectDisplayTest, AHeldScaffoldShowsItsPlanUnderTheHandWithItsSounds) {
  class Sounds final : public NoSound {
   public:
    void PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector* /*at*/) override {
      played.push_back(bank * 1000 + sample);
    }
    void PlaySampleAtThing(int32_t bank, int32_t sample, Object* /*at*/) override {
      played.push_back(bank * 1000 + sample);
    }
    std::vector<int32_t> played;
  } sounds;
  testsupport::Providers<GameSound> installed(&sounds);
  const MapCoords at(static_cast<int32_t>(124u << 16), static_cast<int32_t>(124u << 16));
  auto* scaffold = new (__FILE__, __LINE__) Scaffold(at, &ScaffoldInfoTable()[0], nullptr, nullptr, 0.0f, 1.0f);
  scaffold->InitDisplay(at);
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  const TW3DVector ground{1250.0f, 0.0f, 1250.0f};
  EXPECT_FALSE(ScaffoldDisplay::DrawHeldGhost(*scaffold, ground, 33)) << "no plan";
  EXPECT_TRUE(sounds.played.empty());
  scaffold->plan = PlannedAbode::Create(at, &AbodeInfoTable()[0], nullptr, 0.0f, 1.0f);
  ASSERT_NE(scaffold->plan, nullptr);
  scaffold->plan->info = Info(0);
  ASSERT_TRUE(scaffold->HasPlan(0));
  scaffold->planScale = 2.0f;
  scaffold->planCountdown = 200;
  scaffold->scaffoldFlags |= Scaffold::kKeepPlan;
  ASSERT_TRUE(ScaffoldDisplay::DrawHeldGhost(*scaffold, ground, 0));
  ASSERT_TRUE(ScaffoldDisplay::DrawHeldGhost(*scaffold, ground, 40)) << "the same scaffold: its clock runs on";
  EXPECT_EQ(sounds.played, (std::vector<int32_t>{1051})) << "51 once while it grows";
  scaffold->scaffoldFlags &= static_cast<uint16_t>(~Scaffold::kKeepPlan);
  ASSERT_TRUE(ScaffoldDisplay::DrawHeldGhost(*scaffold, ground, 0));
  EXPECT_EQ(sounds.played, (std::vector<int32_t>{1051, 1050}));
  // Where and how it stands: at the land under the hand, see-through at two
  // thirds of the ground's alpha, at the shrinking ghost's scale: 200 - 40 of
  // the plan's time left, 160 x 0.0025 x 2.
  const TW3DObject* ghost = ScaffoldDisplay::GhostObject(scaffold->GetDisplayObject());
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->matrix.m[9], ground.x);
  EXPECT_EQ(ghost->matrix.m[11], ground.z);
  EXPECT_NEAR(ghost->scale, 0.8f, 1e-5f);
  EXPECT_TRUE(ghost->IsFaded());
  TW3DObject* plain = ObjectDisplay::EngineObject(scaffold->GetDisplayObject());
  ASSERT_NE(plain, nullptr);
  plain->matrix = ghost->matrix;
  ObjectDisplay::LightByGround(plain, nullptr);
  EXPECT_EQ(ghost->colour >> 24, (plain->colour >> 24) * 2 / 3) << "two thirds of the ground's alpha there";
  EXPECT_GT(ghost->colour >> 24, 100u);
  DeleteAllWorldThings();
}

// A villager inside its home, or in a state whose row marks it unseen
// (animation -4), is not drawn; out again, or in a seen state, it is.
TEST_F(ObjectDisplayTest, AVillagerInsideItsHomeOrInAnUnseenStateIsNotDrawn) {
  GVillagerInfo kind;
  kind.SetObjectType(1);
  kind.own.SetF32(0, 1.0f);
  MapCoords at(static_cast<int32_t>(126u << 16), static_cast<int32_t>(124u << 16));
  auto* villager = new (__FILE__, __LINE__) Villager(at, &kind, 0, 0);
  villager->InitDisplay(villager->position);
  villager->startPosition = villager->position;
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  GVillagerStateTableInfo& row = VillagerStateTableInfoTable()[villager->GetEffectiveState()];
  const int32_t animation = row.own.I32(0);
  struct Case {
    const char* name;
    bool inside;
    int32_t rowAnimation;
    bool drawn;
  };
  for (const Case c : {Case{"outside", false, animation, true}, Case{"inside its home", true, animation, false},
                       Case{"unseen state", false, -4, false}, Case{"out again", false, animation, true}}) {
    villager->villagerFlags = static_cast<uint16_t>(c.inside ? kVillagerInsideHome : 0);
    row.own.SetI32(0, c.rowAnimation);
    EXPECT_EQ(ObjectDisplay::Update(villager), c.drawn) << c.name;
  }
  row.own.SetI32(0, animation);
  DeleteAllWorldThings();
}

// A town centre draws the spell icons at its places, each at its own place
// and lit by its own extra light, only while the centre is in a town and has
// life left; the icons stand on no cell, so nothing else draws them.
TEST_F(ObjectDisplayTest, ATownCentreLightsItsIconsByTheirOwnLight) {
  const MapCoords at(static_cast<int32_t>(130u << 16), static_cast<int32_t>(130u << 16));
  auto* centre = new (__FILE__, __LINE__) TownCentre(at, Info(0), nullptr, 0.0f, 1.0f);
  centre->InitDisplay(at);
  centre->life = 1.0f;
  TownStandIn town;
  centre->town = &town;
  const MapCoords places[2] = {MapCoords(at.x + 65536, at.z), MapCoords(at.x, at.z + 131072)};
  TW3DObject* shown[2] = {};
  for (int k = 0; k < 2; ++k) {
    centre->icons[2 * k] = TownCentreSpellIcon::Create(places[k], Info(0), 0.0f, k + 1, centre, 1.0f);
    ASSERT_NE(centre->icons[2 * k], nullptr);
    shown[k] = ObjectDisplay::EngineObject(centre->icons[2 * k]->GetDisplayObject(), 0);
    ASSERT_NE(shown[k], nullptr);
  }
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  auto draw = [&](uint32_t light0, uint32_t light1) {
    centre->icons[0]->extraLight = light0;
    centre->icons[2]->extraLight = light1;
    ASSERT_TRUE(ObjectDisplay::Update(centre));
  };
  draw(0xFF304050u, 0u);
  for (int k = 0; k < 2; ++k) {
    const float* m = shown[k]->matrix.m;
    TW3DVector want{0, 0, 0};
    ASSERT_NE(centre->icons[2 * k]->GetWorldPosition(&want), 0);
    EXPECT_NEAR(m[9], want.x, 1e-3f) << k;
    EXPECT_NEAR(m[11], want.z, 1e-3f) << k;
  }
  const uint32_t lit = shown[0]->specular, plain = shown[1]->specular;
  EXPECT_NE(lit, plain) << "each icon by its own light";
  // Out of a town, or with no life, the icons are not drawn (their light
  // stays last drawn's).
  centre->town = nullptr;
  draw(0u, 0xFF304050u);
  EXPECT_EQ(shown[0]->specular, lit);
  centre->town = &town;
  centre->life = 0.0f;
  draw(0u, 0xFF304050u);
  EXPECT_EQ(shown[0]->specular, lit);
  EXPECT_EQ(shown[1]->specular, plain);
  centre->life = 1.0f;
  draw(0u, 0xFF304050u);
  EXPECT_EQ(shown[0]->specular, plain);
  EXPECT_EQ(shown[1]->specular, lit);
  centre->town = nullptr;
  DeleteAllWorldThings();
}

TEST_F(ObjectDisplayTest, AbodesLightTheirWindowsAtNightOnly) {
  const MapCoords at(static_cast<int32_t>(130u << 16), static_cast<int32_t>(130u << 16));
  auto* home = new (__FILE__, __LINE__) Abode(at, Info(0), nullptr, 0.0f, 1.0f);
  home->InitDisplay(at);
  auto* shed = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  shed->InitDisplay(at);
  ObjectDisplayFrame frame;
  frame.hour = 22.0f;
  frame.night = true;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::Update(home);
  ObjectDisplay::Update(shed);
  TW3DObject* lit = ObjectDisplay::EngineObject(home->GetDisplayObject());
  TW3DObject* plain = ObjectDisplay::EngineObject(shed->GetDisplayObject());
  ASSERT_NE(lit, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(lit->alternateColour, ObjectDisplay::WindowGlow(&lit->matrix.m[9], 22.0f, true));
  EXPECT_NE(lit->alternateColour, 0u);
  EXPECT_EQ(plain->alternateColour, 0u) << "only abodes have lit windows";
  frame.hour = 12.0f;
  frame.night = false;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::Update(home);
  EXPECT_EQ(lit->alternateColour, 0u);
}


// In the picture: a walking living stands between its last two places by
// the turn fraction, so its pixels' middle moves by that share of the step,
// and the pose it shows is the walk's frame reached by the distance walked
// (the lifting walk raises the top of its box as the frame advances).
TEST_F(ObjectDisplayTest, AWalkingLivingsPixelsMoveByTheTurnFractionAndItsPoseByStride) {
  const MapCoords from(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* l = new (__FILE__, __LINE__) Living(from, &living_);
  l->InitDisplay(from);
  l->animation = 1;  // the lifting walk
  l->scale = 1.0f;
  l->speed = 3277;  // 0.5 units in 100 ms: a quarter of the 2-unit stride
  l->startPosition = from;
  l->position = MapCoords(from.x + 65536, from.z);  // 10 world units along x
  l->movementState = kHugDirect;
  TW3DCamera::SetLookAt({1205.0f, 1.5f, 1192.0f}, {1205.0f, 1.5f, 1200.0f});
  struct Case {
    float fraction;
    int32_t frame;  // each 100 ms refresh walks a further quarter stride
  };
  const Case cases[] = {{0.25f, 250}, {0.75f, 500}};
  float middles[2] = {0, 0}, expectedMiddles[2] = {0, 0};
  int tops[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    ObjectDisplayFrame frame;
    frame.turnFraction = cases[i].fraction;
    frame.frameMs = 100;
    ObjectDisplay::SetFrame(frame);
    const std::vector<std::uint16_t> pixels = DrawnAlone(l);
    TW3DObject* e = ObjectDisplay::EngineObject(l->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFrame(), cases[i].frame);
    double sum = 0;
    int count = 0, top = kScreen;
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x)
        if (pixels[y * kScreen + x] != 0) {
          sum += x + 0.5;
          ++count;
          top = std::min(top, y);
        }
    ASSERT_GT(count, 20) << "the living is drawn at fraction " << cases[i].fraction;
    middles[i] = static_cast<float>(sum / count);
    tops[i] = top;
    // Where the living stands between its turns' places, on screen.
    float x = 0, y = 0, depth = 0;
    ASSERT_EQ(TW3DCamera::ProjectToScreenF({1200.0f + 10.0f * cases[i].fraction, e->matrix.m[10] + 0.9f, 1200.0f},
                                           &x, &y, &depth),
              2);
    expectedMiddles[i] = x;
    EXPECT_NEAR(middles[i], x, 1.0f) << cases[i].fraction;
    // The top of the box as the pose at the frame reached lifts it.
    TW3DMatrix bones[TW3DObject::kBoneBufferSize];
    TW3DAnim::GetFrameMatrices(TW3DAnim::PackAnim(1), bones, e->GetMesh(), e->GetFrame(), e->matrix);
    float highest = static_cast<float>(kScreen);
    for (const float cx : {-0.5f, 0.5f})
      for (const float cz : {-0.5f, 0.5f}) {
        TW3DVector corner{cx, 1.8f, cz};
        bones[0].TransformPoint(corner);
        ASSERT_EQ(TW3DCamera::ProjectToScreenF(corner, &x, &y, &depth), 2);
        highest = std::min(highest, y);
      }
    EXPECT_NEAR(static_cast<float>(top), highest, 1.0f) << cases[i].fraction;
  }
  EXPECT_NEAR(middles[1] - middles[0], expectedMiddles[1] - expectedMiddles[0], 1.0f);
  EXPECT_GT(middles[1] - middles[0], 8.0f) << "half the step apart on screen";
  EXPECT_LT(tops[1], tops[0]) << "the walk advanced by stride lifts the box further";
}

// A home whose mesh has a window (a part drawn only in the glow colour)
// shows the window grey-white in the picture at night, where the wall
// shows by day; the wall beside it, and a plain building with the same
// mesh, look the same by day and by night.
class LitHome final : public Abode {
 public:
  using Abode::Abode;
  int32_t GetMeshIndex() override { return 3; }
};

TEST_F(ObjectDisplayTest, AnAbodesWindowGlowsInThePictureAtNightOnly) {
  const MapCoords at(static_cast<int32_t>(130u << 16), static_cast<int32_t>(130u << 16));
  auto* home = new (__FILE__, __LINE__) LitHome(at, Info(0), nullptr, 0.0f, 1.0f);
  home->InitDisplay(at);
  auto* shed = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshLitHome);
  shed->InitDisplay(at);
  TW3DCamera::SetLookAt({1300.0f, 3.0f, 1284.0f}, {1300.0f, 3.0f, 1300.0f});
  auto pixelAt = [](const std::vector<std::uint16_t>& pixels, const TW3DVector& p) {
    float x = 0, y = 0, depth = 0;
    EXPECT_EQ(TW3DCamera::ProjectToScreenF(p, &x, &y, &depth), 2);
    return pixels[static_cast<int>(y) * kScreen + static_cast<int>(x)];
  };
  const TW3DVector window{1300.0f, 3.0f, 1295.7f}, wall{1302.8f, 1.0f, 1296.0f};
  std::vector<std::uint16_t> homes[2], sheds[2];
  for (const bool night : {false, true}) {
    ObjectDisplayFrame frame;
    frame.hour = night ? 22.0f : 12.0f;
    frame.night = night;
    ObjectDisplay::SetFrame(frame);
    homes[night] = DrawnAlone(home);
    sheds[night] = DrawnAlone(shed);
  }
  EXPECT_NE(pixelAt(homes[0], wall), 0) << "the wall is drawn";
  EXPECT_EQ(pixelAt(homes[0], window), pixelAt(homes[0], wall)) << "by day the window is plain wall";
  EXPECT_EQ(pixelAt(homes[1], wall), pixelAt(homes[0], wall)) << "the wall keeps its colour at night";
  const std::uint16_t glow = pixelAt(homes[1], window);
  EXPECT_NE(glow, pixelAt(homes[0], window)) << "the window is lit at night";
  const Rgb c = Widen565(glow);
  EXPECT_NEAR(c.r, c.g, 8);
  EXPECT_NEAR(c.g, c.b, 8);
  EXPECT_GT(c.g, 40) << "a grey-white glow, not the dark";
  EXPECT_EQ(sheds[1], sheds[0]) << "a building that is no home lights no window";
}

// Base-only things stand in no cell: the rebuild still lists those in a
// drawn block, and each is drawn where it stands through the one display
// object they share.
TEST_F(ObjectDisplayTest, BaseOnlyThingsJoinTheFrameListAndAreDrawnWhereTheyStand) {
  GMobileObjectInfo& record = MobileObjectInfoTable()[6];
  const int32_t oldMesh = record.own.I32(4);
  record.own.SetI32(4, kMeshSquare);
  const MapCoords left(static_cast<int32_t>(119u << 16), static_cast<int32_t>(120u << 16));
  const MapCoords right(static_cast<int32_t>(121u << 16), static_cast<int32_t>(120u << 16));
  GBaseOnly* one = GBaseOnly::Create(left, &record);
  GBaseOnly* two = GBaseOnly::Create(right, &record);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(MapSectorAt(7, 7)->count, 0) << "never in a sector list";
  TW3DCamera::SetLookAt({1200.0f, 25.0f, 1165.0f}, {1200.0f, 1.5f, 1200.0f});
  FrameDisplayList& list = Landscape::DisplayList();
  list.Empty();
  for (int32_t x = 0; x < kMapSectorSide; ++x)
    for (int32_t z = 0; z < kMapSectorSide; ++z) ObjectDisplay::AddBlockObjects(x, z, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE((list.At(0) == one && list.At(1) == two) || (list.At(0) == two && list.At(1) == one));
  // Listed once: the block's walk does not add them twice.
  ObjectDisplay::AddBlockObjects(7, 7, list);
  EXPECT_EQ(list.Count(), 2);

  platform::d3d::Device& dev = *TW3DRender::Device();
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  EXPECT_EQ(dev.BeginScene(), platform::d3d::D3D_OK);
  EXPECT_EQ(dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0),
            platform::d3d::D3D_OK);
  EXPECT_EQ(list.Pass(true, &ObjectDisplay::Update), 2);
  EXPECT_EQ(dev.EndScene(), platform::d3d::D3D_OK);
  EXPECT_TRUE(list.Drawn(0));
  EXPECT_TRUE(list.Drawn(1));
  EXPECT_EQ(one->GetDisplayObject(), GBaseOnly::SharedDisplay());
  EXPECT_EQ(ObjectDisplay::EngineObjectCount(), 1) << "one engine object for all of them";
  // Each stands drawn at its own point (counted in the depth buffer).
  const std::uint16_t* depth = nullptr;
  int pitch = 0;
  ASSERT_EQ(dev.LockDepth(&depth, &pitch), platform::d3d::D3D_OK);
  for (const float x : {1190.0f, 1210.0f}) {
    std::int32_t sx = 0, sy = 0;
    float d = 0.0f;
    ASSERT_EQ(TW3DCamera::ProjectToScreen({x, 1.5f, 1200.0f}, &sx, &sy, &d), 2) << x;
    ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < dev.Width() && sy < dev.Height()) << x;
    EXPECT_NE(depth[sy * (pitch / 2) + sx], 65535) << "nothing drawn at x " << x;
  }
  dev.UnlockDepth();
  list.Empty();

  // A removed one is not listed again.
  two->Remove(false);
  for (int32_t x = 0; x < kMapSectorSide; ++x)
    for (int32_t z = 0; z < kMapSectorSide; ++z) ObjectDisplay::AddBlockObjects(x, z, list);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0), one);
  list.Empty();
  GBaseOnly::ReleaseAll();
  record.own.SetI32(4, oldMesh);
}

// A building going up: its site and the progress it shows are the test's.
class RisingBuilding final : public Building {
 public:
  RisingBuilding(const MapCoords& at, GObjectInfo* record) : Building(at, record, 0.0f, 1.0f, 1.0f, 0, kMeshHouse) {}
  int HasBuildingSite() override { return 1; }
  float GetShownProgress() override { return shown; }
  float shown = 1.0f;
};

TEST_F(ObjectDisplayTest, ABuildingGoingUpIsDrawnCutAtItsShownProgress) {
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* house = new (__FILE__, __LINE__) RisingBuilding(at, Info(0));
  house->InitDisplay(at);
  TW3DCamera::SetLookAt({1200.0f, 20.0f, 1150.0f}, {1200.0f, 6.0f, 1200.0f});
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  platform::d3d::Device& dev = *TW3DRender::Device();
  auto drawn = [&](float shown) {
    house->shown = shown;
    EXPECT_EQ(dev.BeginScene(), platform::d3d::D3D_OK);
    EXPECT_EQ(dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0),
              platform::d3d::D3D_OK);
    EXPECT_TRUE(ObjectDisplay::Update(house)) << "on screen at " << shown;
    EXPECT_EQ(dev.EndScene(), platform::d3d::D3D_OK);
    // Counted in the depth buffer: what was drawn, whatever the light.
    const std::uint16_t* depth = nullptr;
    int pitch = 0;
    EXPECT_EQ(dev.LockDepth(&depth, &pitch), platform::d3d::D3D_OK);
    int covered = 0;
    for (int y = 0; depth != nullptr && y < dev.Height(); ++y)
      for (int x = 0; x < dev.Width(); ++x) covered += depth[y * (pitch / 2) + x] != 65535;
    dev.UnlockDepth();
    return covered;
  };
  const int whole = drawn(1.0f), half = drawn(0.5f), none = drawn(0.0f);
  EXPECT_GT(whole, 0);
  EXPECT_GT(half, 0);
  EXPECT_LT(half, whole) << "the upper half is cut away";
  EXPECT_EQ(none, 0) << "nothing of it stands yet";
}

// The help system and the local interface as this machine's player has them.
class SeenBy final : public NoHelp {
 public:
  void ConsiderObjectInView(GameThing* thing, float distance) override {
    seen.push_back(thing);
    lastDistance = distance;
  }
  std::vector<GameThing*> seen;
  float lastDistance = 0.0f;
};
std::vector<Object*> g_offered;
int Offered(Object* thing, float) {
  g_offered.push_back(thing);
  return 1;
}

TEST_F(ObjectDisplayTest, SeenThingsGoToTheHelpAndUnderThePointerToTheInterface) {
  testsupport::ScopedGameContext services;
  SeenBy help;
  services.context.Install(&help);
  ObjectDisplay::SetPickOffer(&Offered);
  g_offered.clear();
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(at);
  TW3DCamera::SetLookAt({1200.0f, 300.0f, 1100.0f}, {1200.0f, 0.0f, 1200.0f});
  std::int32_t x = 0, y = 0;
  float depth = 0.0f;
  ASSERT_EQ(TW3DCamera::ProjectToScreen({1200.0f, 3.0f, 1200.0f}, &x, &y, &depth), 2);
  // Far from the pointer: the help sees it, the interface is not offered it.
  TW3DObject::SetPointer(x + 1000, y + 1000);
  ObjectDisplayFrame frame;
  frame.frameMs = 40;
  ObjectDisplay::SetFrame(frame);
  EXPECT_TRUE(ObjectDisplay::Update(house));
  ASSERT_EQ(help.seen.size(), 1u);
  EXPECT_EQ(help.seen[0], house);
  EXPECT_GT(help.lastDistance, 0.0f);
  EXPECT_TRUE(g_offered.empty());
  // Under the pointer: offered as a pick candidate too, drawn or not.
  TW3DObject::SetPointer(x, y);
  EXPECT_TRUE(ObjectDisplay::Update(house));
  EXPECT_EQ(g_offered, std::vector<Object*>{house});
  TW3DObject* engine = ObjectDisplay::EngineObject(house->GetDisplayObject());
  EXPECT_TRUE(ObjectDisplay::OfferDisplayToInterface(engine, house));
  EXPECT_EQ(g_offered.size(), 2u);
  EXPECT_EQ(help.seen.size(), 3u);
  // Behind the camera nothing is offered.
  TW3DCamera::SetLookAt({1200.0f, 300.0f, 1300.0f}, {1200.0f, 0.0f, 1400.0f});
  EXPECT_FALSE(ObjectDisplay::OfferDisplayToInterface(engine, house));
  EXPECT_EQ(help.seen.size(), 3u);
  ObjectDisplay::SetPickOffer(nullptr);
}

}  // namespace

// A living's lighting: its fire wins over everything, then its skeleton
// look, then its own extra light, then the fixed glow, else the ground's
// refresh. The fire's tint
// multiplies and its flicker adds, and the fire graphic advances once a
// refresh.
TEST_F(ObjectDisplayTest, LivingsAreLitByTheirFireThenTheirOwnLightThenTheGlow) {
  struct Fires final: public testsupport::FireFake {
    uint32_t FireBurnTint(GameThing*) override { return 0xFF808080u; }
    uint32_t FireFlickerLight(GameThing*) override { return 0xFF300000u; }
    void AdvanceFireGraphic(GameThing*, float) override { ++advanced; }
    int advanced = 0;
  } fires;
  testsupport::Providers<FireSystem> firesInstalled(&fires);
  struct Glowing final : Living {
    using Living::Living;
    int IsGlowing() override { return 1; }
  };
  TW3DOptions().fog = 0;
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* plain = new (__FILE__, __LINE__) Living(at, &living_);
  auto* glowing = new (__FILE__, __LINE__) Glowing(at, &living_);
  auto* lamp = new (__FILE__, __LINE__) Glowing(at, &living_);
  auto* burning = new (__FILE__, __LINE__) Glowing(at, &living_);
  // A script's skeleton look wins over its own light and glow, not its fire.
  auto* skeleton = new (__FILE__, __LINE__) Glowing(at, &living_);
  skeleton->extraLight = 0xFF004000u;
  skeleton->SetSkeleton(true);
  burning->SetSkeleton(true);
  lamp->extraLight = 0xFF004000u;
  burning->extraLight = 0xFF004000u;
  burning->fire = plain;  // any record: the fire's answers come from the neighbours
  struct Case {
    Living* living;
    ObjectDisplay::Lighting lighting;
    uint32_t tint, add;
  };
  const Case cases[] = {
      {plain, ObjectDisplay::Lighting::kGround, 0, 0},
      {glowing, ObjectDisplay::Lighting::kGlow, 0xFFE8FFDDu, 0xFF001000u},
      {lamp, ObjectDisplay::Lighting::kExtra, 0xFFFFFFFFu, 0xFF004000u},
      {burning, ObjectDisplay::Lighting::kBurning, 0xFF808080u, 0xFF300000u},
      {skeleton, ObjectDisplay::Lighting::kSkeleton, 0xFFF0ECE0u, 0xFF303030u},
  };
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lighting));
    c.living->InitDisplay(at);
    EXPECT_EQ(ObjectDisplay::ChooseLighting(c.living), c.lighting);
    ObjectDisplay::Update(c.living);
    if (c.lighting == ObjectDisplay::Lighting::kGround) continue;
    TW3DObject* e = ObjectDisplay::EngineObject(c.living->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(e->Position(), &light, &ground);
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t l = light >> shift & 0xFFu, t = c.tint >> shift & 0xFFu;
      const uint32_t g = ground >> shift & 0xFFu, a = c.add >> shift & 0xFFu;
      EXPECT_EQ(e->colour >> shift & 0xFFu, l * t / 256) << "channel at " << shift;
      EXPECT_EQ(e->specular >> shift & 0xFFu, std::min(255u, g + a)) << "channel at " << shift;
    }
  }
  EXPECT_EQ(fires.advanced, 1) << "only the burning living's fire graphic advances";
  burning->fire = nullptr;
  firesInstalled.Restore();
}

namespace {

// The help system noting, for each thing offered, whether its display was
// marked frozen at that moment.
class FrozenSeen final : public NoHelp {
 public:
  void ConsiderObjectInView(GameThing* thing, float) override {
    auto* object = static_cast<Object*>(thing);
    frozen.push_back((object->GetDisplayObject()->flags & kDisplayLightingFrozen) != 0);
  }
  std::vector<bool> frozen;
};

// A refresh at once: frozen only for the call (the hand-over keeps the
// display's brightness), lit from the ground, offered only when asked; a
// burning thing takes its fire's lighting and its fire graphic advances.
TEST_F(ObjectDisplayTest, ARefreshAtOnceIsFrozenForItsCallAndOffersOnlyWhenAsked) {
  testsupport::ScopedGameContext services;
  FrozenSeen help;
  services.context.Install(&help);
  struct Fires final: public testsupport::FireFake {
    uint32_t FireBurnTint(GameThing*) override { return 0xFF808080u; }
    uint32_t FireFlickerLight(GameThing*) override { return 0xFF300000u; }
    void AdvanceFireGraphic(GameThing*, float) override { ++advanced; }
    int advanced = 0;
  } fires;
  testsupport::Providers<FireSystem> firesInstalled(&fires);
  TW3DOptions().fog = 0;
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(at);
  TW3DCamera::SetLookAt({1200.0f, 300.0f, 1100.0f}, {1200.0f, 0.0f, 1200.0f});
  ObjectDisplayFrame frame;
  frame.frameMs = 1600;  // a step of 100 brightness levels, were it not frozen
  ObjectDisplay::SetFrame(frame);
  DisplayObject* display = house->GetDisplayObject();
  ASSERT_NE(display, nullptr);
  TW3DObject* e = ObjectDisplay::EngineObject(display);
  ASSERT_NE(e, nullptr);
  display->brightness = 3;

  house->UpdateDisplayNow(false);
  EXPECT_TRUE(help.frozen.empty()) << "not offered when not asked";
  EXPECT_EQ(display->flags & kDisplayLightingFrozen, 0u) << "the mark lasts only for the call";
  EXPECT_EQ(display->brightness, 3) << "a frozen hand-over keeps the brightness";
  uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(e->Position(), &light, &ground);
  EXPECT_EQ(e->colour & 0xFFu, (light & 0xFFu) * 0xFFu / 256u) << "lit from the ground";

  house->UpdateDisplayNow(true);
  EXPECT_EQ(help.frozen, std::vector<bool>{true}) << "offered, while still marked";
  EXPECT_EQ(display->flags & kDisplayLightingFrozen, 0u);

  house->fire = house;  // any record: the fire's answers come from the neighbours
  house->UpdateDisplayNow(false);
  EXPECT_EQ(fires.advanced, 1);
  EXPECT_EQ(e->colour & 0xFFu, (light & 0xFFu) * 0x80u / 256u) << "the fire's tint";
  house->fire = nullptr;
  firesInstalled.Restore();

  // Without a display object nothing happens.
  auto* bare = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  bare->UpdateDisplayNow(true);
  EXPECT_EQ(help.frozen.size(), 1u);
}

// Events recorded by the sound player.
std::vector<ObjectDisplay::AnimationSound> g_sounds;
void Heard(const ObjectDisplay::AnimationSound& sound) { g_sounds.push_back(sound); }
std::vector<int32_t> Kinds() {
  std::vector<int32_t> kinds;
  for (const auto& s : g_sounds) kinds.push_back(s.kind);
  return kinds;
}

// An animation of 100 frames with an event on every tenth frame and one on
// frame 97: advancing from 95 by 10 plays 95..99, then 0..4 when it loops;
// a one-off stops at 100 with no second window.
TEST_F(ObjectDisplayTest, AnAnimationAdvancePlaysTheEventsOfTheFramesItPasses) {
  ObjectDisplay::SetAnimationSoundPlayer(&Heard);
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* l = new (__FILE__, __LINE__) Living(at, &living_);
  l->InitDisplay(at);
  const ObjectDisplay::AnimationEvent events[] = {{0, 10, 0}, {3, 13, 0}, {4, 14, 0}, {50, 50, 0},
                                                  {95, 95, 0}, {97, 147, 9}, {100, 100, 0}};
  ObjectDisplay::AnimationRecord anim;
  anim.length = 100;
  anim.stride = 2.0f;
  anim.events = events;
  anim.eventCount = 7;
  struct Case {
    bool looping;
    int32_t from, step, ends;
    std::vector<int32_t> kinds;
  };
  const Case cases[] = {
      {true, 95, 10, 5, {95, 147, 10, 13, 14}},
      {false, 95, 10, 100, {95, 147}},
      {true, 40, 20, 60, {50}},
      {true, 95, 5, 0, {95, 147}},  // lands on 0: no second window
      {false, 100, 10, 100, {}},    // stopped for good
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 1000 + c.step * 10 + (c.looping ? 1 : 0));
    anim.looping = c.looping;
    g_sounds.clear();
    EXPECT_EQ(ObjectDisplay::AdvanceAnimation(l, anim, c.from, c.step), c.ends);
    EXPECT_EQ(Kinds(), c.kinds);
  }
  // Kinds 147 and 148 come from bank 8, the others from bank 2; a plain
  // animation's sounds are variant 2.
  g_sounds.clear();
  anim.looping = true;
  ObjectDisplay::AdvanceAnimation(l, anim, 95, 3);
  ASSERT_EQ(g_sounds.size(), 2u);
  EXPECT_EQ(g_sounds[0].bank, 2);
  EXPECT_EQ(g_sounds[1].bank, 8);
  EXPECT_EQ(g_sounds[1].parameter, 9);
  EXPECT_EQ(g_sounds[1].variant, 2);
  // By stride: 1 unit of a 2-unit stride is half the animation.
  g_sounds.clear();
  EXPECT_EQ(ObjectDisplay::AdvanceAnimationByStride(l, anim, 0, 1.0f), 50);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{10, 13, 14}));
  // A voiced animation speaks only through a living, active thing; a
  // non-villager speaker is variant 3.
  anim.voice = 1;
  g_sounds.clear();
  ObjectDisplay::AdvanceAnimation(l, anim, 40, 20);
  ASSERT_EQ(g_sounds.size(), 1u);
  EXPECT_EQ(g_sounds[0].variant, 3);
  l->life = 0.0f;
  g_sounds.clear();
  ObjectDisplay::AdvanceAnimation(l, anim, 40, 20);
  EXPECT_TRUE(g_sounds.empty()) << "a dead speaker ends the walk";
  // Animations 399 and 401 sound only for villagers young in their state.
  anim.voice = 0;
  anim.index = 401;
  g_sounds.clear();
  ObjectDisplay::AdvanceAnimation(l, anim, 40, 20);
  EXPECT_TRUE(g_sounds.empty());
  ObjectDisplay::SetAnimationSoundPlayer(nullptr);
}

}  // namespace

namespace {

// A building's ambient sound: about one frame in 80000 / frame time, only
// near the camera, its kind by the hour; and the windmill's sails at its
// part 0, turned by the sail angle.
TEST_F(ObjectDisplayTest, BuildingsSoundNearTheCameraAndWindmillsTurnTheirSails) {
  ObjectDisplay::SetAnimationSoundPlayer(&Heard);
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* home = new (__FILE__, __LINE__) Abode(at, Info(0), nullptr, 0.0f, 1.0f);
  home->InitDisplay(at);
  TW3DCamera::SetLookAt({1200.0f, 100.0f, 1100.0f}, {1200.0f, 0.0f, 1200.0f});
  g_sounds.clear();
  int played = 0;
  for (int i = 0; i < 400; ++i) played += ObjectDisplay::TryAmbientSound(home, 40000, 22.0f) ? 1 : 0;  // 1 in 2
  EXPECT_GT(played, 100);
  EXPECT_LT(played, 300);
  ASSERT_FALSE(g_sounds.empty());
  EXPECT_EQ(g_sounds[0].bank, 2);
  EXPECT_EQ(g_sounds[0].voice, 19);
  EXPECT_EQ(g_sounds[0].kind, ObjectDisplay::AmbientEventKind(22.0f));
  EXPECT_LT(g_sounds[0].distance, 200.0f);
  EXPECT_FALSE(ObjectDisplay::TryAmbientSound(home, 0, 22.0f)) << "nothing while time stands";
  TW3DCamera::SetLookAt({1200.0f, 300.0f, 1100.0f}, {1200.0f, 0.0f, 1200.0f});
  played = 0;
  for (int i = 0; i < 100; ++i) played += ObjectDisplay::TryAmbientSound(home, 40000, 22.0f) ? 1 : 0;
  EXPECT_EQ(played, 0) << "200 units or more from the camera";
  EXPECT_EQ(ObjectDisplay::AmbientEventKind(12.0f), 71);
  EXPECT_EQ(ObjectDisplay::AmbientEventKind(0.0f), 74);
  ObjectDisplay::SetAnimationSoundPlayer(nullptr);

  // Every mesh of the list has a part 0 two units up and one along x.
  MeshBounds meshes[4];
  for (MeshBounds& m : meshes) {
    m.namedParts = 1;
    m.partPoint[0][0] = 1.0f;
    m.partPoint[0][1] = 2.0f;
  }
  SetMeshList(meshes, 4);
  auto* mill = new (__FILE__, __LINE__) Windmill(at, Info(0), nullptr, 0.0f, 1.0f);
  mill->InitDisplay(at);
  ObjectDisplay::SetSailAngle(1.5707964f);
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  ObjectDisplay::Update(mill);
  const TW3DObject* sails = ObjectDisplay::SailObject();
  ASSERT_NE(sails, nullptr);
  const DisplayMatrix& m = mill->GetDisplayObject()->matrix;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  m.Transform(1.0f, 2.0f, 0.0f, &x, &y, &z);
  EXPECT_NEAR(sails->matrix.m[9], x, 1e-3f);
  EXPECT_NEAR(sails->matrix.m[10], y, 1e-3f);
  EXPECT_NEAR(sails->matrix.m[11], z, 1e-3f);
  // A quarter turn: row 0 becomes minus the old row 1, row 1 the old row 0.
  EXPECT_NEAR(sails->matrix.m[1], -1.0f, 1e-5f);
  EXPECT_NEAR(sails->matrix.m[3], 1.0f, 1e-5f);
  // A plain abode draws no sails.
  EXPECT_FALSE(ObjectDisplay::DrawSails(nullptr));
}

// A point reported to the pointer and the help: offered for picking only
// with the pointer strictly inside its screen radius, to the help whenever
// on screen, to neither from behind the camera.
TEST_F(ObjectDisplayTest, APointReportedOnScreenIsOfferedWithinItsScreenRadius) {
  testsupport::ScopedGameContext services;
  SeenBy help;
  services.context.Install(&help);
  ObjectDisplay::SetPickOffer(&Offered);
  g_offered.clear();
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  TW3DCamera::SetLookAt({1200.0f, 30.0f, 1150.0f}, {1200.0f, 0.0f, 1200.0f});
  const TW3DVector point{1200.0f, 0.0f, 1200.0f};
  std::int32_t x = 0, y = 0;
  float depth = 0.0f;
  ASSERT_EQ(TW3DCamera::ProjectToScreen(point, &x, &y, &depth), 2);
  TW3DObject::SetPointer(x + 2, y);
  EXPECT_EQ(ObjectDisplay::ReportOnScreen(house, point, 3.0f), 2);
  EXPECT_EQ(g_offered, std::vector<Object*>{house});
  EXPECT_EQ(help.seen.size(), 1u);
  // Far outside the radius: the help only.
  TW3DObject::SetPointer(x + 40, y);
  EXPECT_EQ(ObjectDisplay::ReportOnScreen(house, point, 3.0f), 2);
  EXPECT_EQ(g_offered.size(), 1u);
  EXPECT_EQ(help.seen.size(), 2u);
  // Radius 0: nothing to point at.
  TW3DObject::SetPointer(x, y);
  EXPECT_EQ(ObjectDisplay::ReportOnScreen(house, point, 0.0f), 2);
  EXPECT_EQ(g_offered.size(), 1u);
  // Behind the camera: nothing at all.
  TW3DCamera::SetLookAt({1200.0f, 30.0f, 1250.0f}, {1200.0f, 0.0f, 1300.0f});
  EXPECT_EQ(ObjectDisplay::ReportOnScreen(house, point, 3.0f), 0);
  EXPECT_EQ(help.seen.size(), 3u);
  ObjectDisplay::SetPickOffer(nullptr);
}

}  // namespace

namespace {

Object* g_heldThing = nullptr;
bool HeldHere(Object* thing) { return thing == g_heldThing; }

// A living the local hand holds is left to the hand: a list made before the
// pick-up still names it, and the frame pass neither places nor draws it;
// only livings are skipped, and once let go it is drawn again.
TEST_F(ObjectDisplayTest, ALivingInTheLocalHandIsLeftToTheHand) {
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* l = new (__FILE__, __LINE__) Living(at, &living_);
  l->InitDisplay(at);
  auto* shed = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  shed->InitDisplay(at);
  ObjectDisplayFrame frame;
  frame.frameMs = 40;
  ObjectDisplay::SetFrame(frame);
  ObjectDisplay::SetHeldByLocalHand(&HeldHere);
  ObjectDisplay::Update(l);
  TW3DObject* e = ObjectDisplay::EngineObject(l->GetDisplayObject());
  ASSERT_NE(e, nullptr);
  const int32_t before = e->GetFrame();
  const float x = e->matrix.m[9];

  g_heldThing = l;
  l->position = MapCoords(at.x + 65536, at.z);  // the hand moves it
  EXPECT_FALSE(ObjectDisplay::Update(l));
  EXPECT_EQ(e->GetFrame(), before) << "no animation step while held";
  EXPECT_FLOAT_EQ(e->matrix.m[9], x) << "no placement while held";
  g_heldThing = shed;  // a held building is not a living: refreshed as ever
  EXPECT_TRUE(ObjectDisplay::Update(shed));

  g_heldThing = nullptr;
  ObjectDisplay::Update(l);
  EXPECT_EQ(e->GetFrame(), before + 40);
  EXPECT_NEAR(e->matrix.m[9], x + 10.0f, 1e-3f);
  ObjectDisplay::SetHeldByLocalHand(nullptr);
}

// The collectable pieces (mesh 56, 81 or 82) draw with the engine's user
// field at 1; other statics leave it at 0.
TEST_F(ObjectDisplayTest, CollectablePiecesSetTheEnginesUserField) {
  GMobileStaticInfo* records = MobileStaticInfoTable();
  const int32_t saved = records[20].own.I32(0);
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  for (const int32_t mesh : {56, 81, 82, 55, 400}) {
    records[20].own.SetI32(0, mesh);
    MobileStatic* piece = MobileStatic::Create(at, &records[20], nullptr, 0, 0.0f, 1.0f);
    ASSERT_NE(piece, nullptr) << mesh;
    ObjectDisplay::Update(piece);
    TW3DObject* e = ObjectDisplay::EngineObject(piece->GetDisplayObject());
    ASSERT_NE(e, nullptr) << mesh;
    EXPECT_EQ(e->GetUserField(), mesh == 56 || mesh == 81 || mesh == 82 ? 1 : 0) << mesh;
    piece->Remove(false);
  }
  records[20].own.SetI32(0, saved);
}

// A built totem is drawn lowered by 1.3 x its height x (1 - its town's
// totem height) and opaque, while the thing itself stays where it stands;
// one not yet built shows the construction display (nothing at progress 0).
TEST_F(ObjectDisplayTest, ABuiltTotemRisesWithItsTownsTotemHeight) {
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* town = new (__FILE__, __LINE__) TownStandIn();
  auto* totem = new (__FILE__, __LINE__) Totem(at, Info(0), town, 0.0f, 1.0f);
  totem->InitDisplay(at);
  totem->SetBuildProgress(1.0f);
  ASSERT_EQ(totem->IsBuilt(), 1);
  const float height = totem->GetDisplayHeight();
  ASSERT_GT(height, 0.0f);
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  const float ground = totem->GetDisplayObject()->matrix.t[1];
  struct Case {
    float level, lowered;
  };
  for (const Case c : {Case{1.0f, 0.0f}, Case{0.5f, 0.65f}, Case{0.0f, 1.3f}}) {
    town->SetTotemHeight(c.level);
    ObjectDisplay::Update(totem);
    TW3DObject* e = ObjectDisplay::EngineObject(totem->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->matrix.m[10], ground - c.lowered * height, 1e-4f) << c.level;
    EXPECT_FALSE(e->IsFaded()) << c.level;
  }
  EXPECT_FLOAT_EQ(totem->position.height, 0.0f) << "the game's height is not the drawing's";
  EXPECT_FLOAT_EQ(totem->GetDisplayObject()->matrix.t[1], ground);

  auto* site = new (__FILE__, __LINE__) Totem(at, Info(0), town, 0.0f, 1.0f);
  site->InitDisplay(at);
  site->SetBuildProgress(0.0f);
  ASSERT_NE(site->IsBuilt(), 1);
  TW3DCamera::SetLookAt({1200.0f, 20.0f, 1150.0f}, {1200.0f, 6.0f, 1200.0f});
  EXPECT_TRUE(ObjectDisplay::Update(site)) << "on screen";
  TW3DObject* e = ObjectDisplay::EngineObject(site->GetDisplayObject());
  EXPECT_NEAR(e->matrix.m[10], site->GetDisplayObject()->matrix.t[1], 1e-4f) << "not lowered while going up";
  // The totems name the town: they go first.
  DeleteAllWorldThings();
  town->Delete();
}

// A tree sways in its phase (its angle's sixteenth of the turn): the top is
// sheared sideways by the phase's offset times its scale, in the drawing
// only; and it takes the trees' brightness, full looking down the light and
// 200 of 256 looking against it.
TEST_F(ObjectDisplayTest, ATreeSwaysInItsPhaseAndTakesTheTreesBrightness) {
  GTreeInfo& kind = TreeInfoTable()[3];
  kind.own.SetI32(0, kMeshHouse);
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  Tree* tree = Tree::Create(at, &kind, nullptr, 1.5f, 1.0f, 1.5f);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ((tree->displayBits & kTreeSwayMask) >> kTreeSwayShift, 3) << "trunc(1 x 8 / pi + 0.5)";
  tree->GetDisplayObject()->flags |= kDisplayNoLighting;
  struct Case {
    float lightZ;
    uint32_t colour;
  };
  // The view runs from the focus towards -z.
  for (const Case& c : {Case{-1.0f, 0xFFFEFEFEu}, Case{1.0f, 0xFFC7C7C7u}}) {
    TW3DCamera::Get().lightDirection = {0.0f, -0.5f, c.lightZ};
    ObjectDisplay::SetFrame(ObjectDisplayFrame{0.0f, 250, 12.0f, false});
    ASSERT_TRUE(ObjectDisplay::Update(tree)) << c.lightZ;
    TW3DObject* e = ObjectDisplay::EngineObject(tree->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->matrix.m[3], 1.5f * TreeDisplay::Phase(3).x, 1e-6f);
    EXPECT_FLOAT_EQ(e->matrix.m[5], 0.0f);
    EXPECT_EQ(e->colour, c.colour) << c.lightZ;
  }
  EXPECT_FLOAT_EQ(tree->GetDisplayObject()->matrix.row[1][0], 0.0f) << "the game's matrix stays upright";
  kind.own.SetI32(0, 0);
}

}  // namespace

namespace {

float GroundHere(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 0.1f * 65536.0f), TWFloatToInt(z * 0.1f * 65536.0f));
}

// A living on the ground leans with the slope along its length and breadth
// (the rise over one model unit), never by more than 0.3; one 0.25 above
// the ground stands upright.
TEST_F(ObjectDisplayTest, ALivingLeansWithTheSlopeUpToAThirdAndNotAboveTheGround) {
  // Steep along x around cell 116, gentle around cell 160.
  landbuild::Landscape land = landbuild::Landscape::Empty();
  for (int x = 0; x < 512; ++x)
    for (int z = 100; z < 200; ++z)
      land.Height(x, z) = static_cast<std::uint8_t>(x < 110 ? 0 : (x <= 122 ? 20 * (x - 110) : (x < 130 ? 240 : 10 + (x - 130))));
  land.MaskLand();
  std::string error;
  ASSERT_TRUE(landbuild::Write("lean.dat", land, &error)) << error;
  TW3DLandscape::SetFileName("lean.dat");
  ASSERT_EQ(TW3DLandscape::Load(), 1) << TW3DLandscape::LastLoadError();
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  struct Case {
    int cell;
    float height;
    bool clamped, upright;
  };
  for (const Case c : {Case{116, 0.0f, true, false}, Case{160, 0.0f, false, false}, Case{116, 0.25f, false, true}}) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " height " << c.height);
    MapCoords at((c.cell << 16) + 32768, (150 << 16) + 32768);
    at.height = c.height;
    auto* l = new (__FILE__, __LINE__) Living(at, &living_);
    l->InitDisplay(at);
    l->position = at;
    ObjectDisplay::Update(l);
    TW3DObject* e = ObjectDisplay::EngineObject(l->GetDisplayObject());
    ASSERT_NE(e, nullptr);
    // Facing angle 0 is drawn turned a quarter: its breadth (row 2) runs
    // down x, its length (row 0) along z, where the ground is level.
    const float x = e->matrix.m[9], z = e->matrix.m[11];
    const float rise = GroundHere(x - 1.0f, z) - e->matrix.m[10];
    EXPECT_NEAR(e->matrix.m[1], 0.0f, 1e-4f) << "level along its length";
    if (c.upright) {
      EXPECT_FLOAT_EQ(e->matrix.m[7], 0.0f);
    } else if (c.clamped) {
      ASSERT_LT(rise, -0.3f) << "steeper than a third";
      EXPECT_FLOAT_EQ(e->matrix.m[7], -0.3f);
    } else {
      ASSERT_GT(rise, -0.3f);
      ASSERT_LT(rise, -0.01f);
      EXPECT_NEAR(e->matrix.m[7], rise, 1e-4f);
    }
  }
  DeleteAllWorldThings();
  TW3DLandscape::FreeData();
}

}  // namespace

namespace {

// A motion curve follows its quartic while running, then rests at its end
// value and rate with its time held at the duration.
namespace {

// A pot kind of the table: pile kind (0 pot, 1 food, 2 wood), resource,
// capacity and units per size step, shown with the square mesh.
void PotKind(int32_t entry, int32_t pileKind, int32_t resource) {
  GPotInfo& r = PotInfoTable()[entry];
  r.own.SetI32(0, pileKind);
  r.own.SetI32(4, resource);
  r.own.SetF32(8, 1000.0f);
  r.own.SetF32(12, 200.0f);
  r.own.SetI32(16, entry);
  r.own.SetI32(20, -1);  // no reaction
  r.GMobileObjectInfo::own.SetI32(4, kMeshSquare);
}

// The colour and light the fixed glow gives over the ground's at the point.
void ExpectGlowLit(TW3DObject* e) {
  uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(e->Position(), &light, &ground);
  for (int shift = 0; shift < 24; shift += 8) {
    EXPECT_EQ(e->colour >> shift & 0xFFu, (light >> shift & 0xFFu) * (0xFFE8FFDDu >> shift & 0xFFu) / 256)
        << "channel at " << shift;
    EXPECT_EQ(e->specular >> shift & 0xFFu, std::min(255u, (ground >> shift & 0xFFu) + (0xFF001000u >> shift & 0xFFu)))
        << "channel at " << shift;
  }
}

}  // namespace

// Pots: an empty one is not drawn (nor refreshed at once); a glowing one
// takes the fixed glow in both. A heap's sink curve runs by frame time and
// the heap is drawn at its depth, the game's matrix left where it rests;
// sunk its display height it is not drawn; a free food heap fades as it
// sinks; a wood heap does not glow.
TEST_F(ObjectDisplayTest, PotsGlowWhenFlaggedAndHeapsAreDrawnSunkByTheirCurve) {
  for (int32_t entry : {0, kPotFreeFood, kPotFoodPile, kPotFreeWood}) PotKind(entry, entry == 0 ? 0 : entry == kPotFreeWood ? 2 : 1, entry == kPotFreeWood ? 1 : 0);
  TW3DOptions().fog = 0;
  TW3DCamera::SetLookAt({1200.0f, 60.0f, 1150.0f}, {1200.0f, 0.0f, 1200.0f});
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  ObjectDisplayFrame frame;
  frame.frameMs = 500;
  ObjectDisplay::SetFrame(frame);

  Pot* pot = Pot::Create(at, 0, 0.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(pot, nullptr);
  ASSERT_NE(pot->GetDisplayObject(), nullptr);
  EXPECT_FALSE(ObjectDisplay::Update(pot)) << "an empty pot is not drawn";
  pot->AddAmount(0, 50.0f, false);
  ASSERT_GT(pot->amount, 0u);
  EXPECT_TRUE(ObjectDisplay::Update(pot));
  pot->SetGlow(true);
  EXPECT_EQ(pot->IsGlowing(), 1);
  EXPECT_TRUE(ObjectDisplay::Update(pot));
  TW3DObject* e = ObjectDisplay::EngineObject(pot->GetDisplayObject());
  ASSERT_NE(e, nullptr);
  ExpectGlowLit(e);
  e->colour = e->specular = 0;
  pot->UpdateDisplayNow(false);
  ExpectGlowLit(e);

  auto* heap = dynamic_cast<PileFood*>(Pot::Create(at, kPotFoodPile, 1000.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
  ASSERT_NE(heap, nullptr);
  const float height = heap->GetDisplayHeight();
  ASSERT_GT(height, 0.0f);
  const float resting = heap->GetDisplayObject()->matrix.t[1];
  EXPECT_FLOAT_EQ(heap->heap[PileResource::kHeapValue], 0.0f) << "a full heap stands on the ground";
  // Half taken: the curve runs from 0 to the new depth over a second.
  heap->TakeAmount(0, 500.0f, nullptr);
  const float depth = height * (heap->GetFullness() - 1.0f);
  ASSERT_LT(depth, 0.0f);
  EXPECT_FLOAT_EQ(heap->heap[PileResource::kHeapEnd], depth);
  EXPECT_FLOAT_EQ(heap->heap[PileResource::kHeapValue], 0.0f) << "the game only restarts the curve";
  EXPECT_TRUE(ObjectDisplay::Update(heap));
  TW3DObject* he = ObjectDisplay::EngineObject(heap->GetDisplayObject());
  ASSERT_NE(he, nullptr);
  EXPECT_NEAR(heap->heap[PileResource::kHeapValue], depth * 0.5f, 1e-4f) << "half way after half its time (eased)";
  EXPECT_NEAR(he->matrix.m[10], resting + depth * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(heap->GetDisplayObject()->matrix.t[1], resting) << "the game's matrix stays at the resting place";
  EXPECT_FALSE(he->IsFaded()) << "the hand's food heap does not fade";
  EXPECT_TRUE(ObjectDisplay::Update(heap));
  EXPECT_TRUE(ObjectDisplay::Update(heap));
  EXPECT_FLOAT_EQ(heap->heap[PileResource::kHeapValue], depth) << "at rest at the end";
  EXPECT_EQ(heap->heap[PileResource::kHeapRunning], 0.0f);
  heap->SetGlow(true);
  EXPECT_TRUE(ObjectDisplay::Update(heap));
  ExpectGlowLit(he);
  heap->SetGlow(false);
  // Sunk its whole display height: under the ground.
  heap->heap[PileResource::kHeapValue] = -height;
  EXPECT_FALSE(ObjectDisplay::Update(heap));

  auto* free = dynamic_cast<PileFood*>(Pot::Create(at, kPotFreeFood, 1000.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
  ASSERT_NE(free, nullptr);
  free->heap[PileResource::kHeapValue] = -0.5f * free->GetDisplayHeight();
  EXPECT_TRUE(ObjectDisplay::Update(free));
  TW3DObject* fe = ObjectDisplay::EngineObject(free->GetDisplayObject());
  ASSERT_NE(fe, nullptr);
  EXPECT_EQ(fe->colour >> 24, static_cast<uint32_t>(TWFloatToInt(255.0f * (1.0f - 0.125f)))) << "fade (1 - k) / 4, k 0.5";

  auto* wood = dynamic_cast<PileWood*>(Pot::Create(at, kPotFreeWood, 1000.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
  ASSERT_NE(wood, nullptr);
  wood->SetGlow(true);
  EXPECT_TRUE(ObjectDisplay::Update(wood));
  TW3DObject* we = ObjectDisplay::EngineObject(wood->GetDisplayObject());
  ASSERT_NE(we, nullptr);
  uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(we->Position(), &light, &ground);
  EXPECT_EQ(we->specular & 0xFF00u, ground & 0xFF00u) << "a wood heap is lit by the ground, not the glow";
}

// A drawn frame: a glowing heap's pixels take the glow's tint (less red and
// blue than the plain heap's), and a heap sunk under the ground is not drawn.
TEST_F(ObjectDisplayTest, AGlowingHeapShowsInThePictureAndASunkOneDoesNot) {
  PotKind(kPotFoodPile, 1, 0);
  TW3DOptions().fog = 0;
  TW3DCamera::SetLookAt({1200.0f, 20.0f, 1170.0f}, {1200.0f, 0.0f, 1200.0f});
  ObjectDisplay::SetFrame(ObjectDisplayFrame{});
  const MapCoords at(static_cast<int32_t>(120u << 16), static_cast<int32_t>(120u << 16));
  auto* heap = dynamic_cast<PileFood*>(Pot::Create(at, kPotFoodPile, 1000.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false));
  ASSERT_NE(heap, nullptr);
  const std::vector<std::uint16_t> plain = DrawnAlone(heap);
  heap->SetGlow(true);
  const std::vector<std::uint16_t> glowing = DrawnAlone(heap);
  int lit = 0, tinted = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == 0) continue;
    ++lit;
    if ((glowing[i] >> 11) < (plain[i] >> 11) && (glowing[i] & 0x1F) < (plain[i] & 0x1F)) ++tinted;
  }
  ASSERT_GT(lit, 0) << "the heap is in the picture";
  EXPECT_GT(tinted, lit / 2) << "the glow's tint";
  heap->heap[PileResource::kHeapValue] = -2.0f * heap->GetDisplayHeight();
  platform::d3d::Device& device = *TW3DRender::Device();
  ASSERT_EQ(device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0f, 0),
            platform::d3d::D3D_OK);
  ASSERT_EQ(device.BeginScene(), 0);
  EXPECT_FALSE(ObjectDisplay::Update(heap)) << "under the ground";
  device.EndScene();
}

TEST(MotionCurve, RunsItsQuarticThenRestsAtItsEnd) {
  ObjectDisplay::MotionCurve c;
  c.duration = 2.0f;
  c.start = 1.0f;
  c.r = 2.0f, c.a = 6.0f, c.j = 12.0f, c.k = 48.0f;
  c.endValue = -3.0f;
  c.endRate = 0.5f;
  c.active = 1;
  ObjectDisplay::AdvanceMotionCurve(&c, 0.5f);
  const float t = 0.5f;
  EXPECT_NEAR(c.value, 1.0f + 2.0f * t + 3.0f * t * t + 2.0f * t * t * t + 2.0f * t * t * t * t, 1e-5f);
  EXPECT_NEAR(c.rate, 2.0f + 6.0f * t + 6.0f * t * t + 8.0f * t * t * t, 1e-5f);
  ObjectDisplay::AdvanceMotionCurve(&c, 1.6f);
  EXPECT_FLOAT_EQ(c.time, 2.0f);
  EXPECT_FLOAT_EQ(c.value, -3.0f);
  EXPECT_FLOAT_EQ(c.rate, 0.5f);
  EXPECT_EQ(c.active, 0);
  c.value = 7.0f;  // later frames change nothing until it is restarted
  ObjectDisplay::AdvanceMotionCurve(&c, 1.0f);
  EXPECT_FLOAT_EQ(c.value, 7.0f);
  EXPECT_FLOAT_EQ(c.time, 2.0f);
}

}  // namespace
