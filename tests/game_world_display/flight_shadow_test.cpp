// Rocks thrown up on the default island are still in the air at turn 20,
// and a frame of the world drawn then shows each one's shadow on the ground
// under it: the mean luminance of the ground inside each rock's predicted
// ground rectangle is lower than around it (pixels that show the rock itself
// are left out).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/display/flightdisplay.h"
#include "game/world/display/landdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "platform/net/session.h"
#include "platform/win/window.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/shadow/dynamic_texture.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 320, kHeight = 240;
constexpr int32_t kRocks = 3;
constexpr int32_t kTurns = 20;

double Luminance(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return 0.299 * (r << 3 | r >> 2) + 0.587 * (g << 2 | g >> 4) + 0.114 * (b << 3 | b >> 2);
}

class FlightShadowTest : public testsupport::GameHeapTest {
 protected:
  static void SetUpTestSuite() {
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(kWidth, kHeight, 16), TW_OK);
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }

  void TearDown() override {
    if (landShown_) TheLandDisplay().BeforeLandUnload();
    FlightDisplay::Clear();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    if (game_ != nullptr) {
      PhysicsObject::ClearAll();
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    TWNetBase::Reset(TheNetBase());
    ResetInfoTables();
    ClearPhysicsConstants();
  }

  std::vector<std::uint16_t> Pixels() {
    platform::d3d::Device& dev = *TW3DRender::Device();
    EXPECT_EQ(dev.ReadBackTarget(), platform::d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const std::uint16_t*>(back->Pixels());
    std::vector<std::uint16_t> out(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out[y * kWidth + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-flight-shadow"};
  GameState* game_ = nullptr;
  bool landShown_ = false;
};

TEST_F(FlightShadowTest, EachAirborneRockCastsItsShadowInTheFrameAtTurnTwenty) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  LoadInfoTables();
  ClearPhysicsConstants();
  ASSERT_EQ(LoadPhysicsConstants(), 1);

  game_ = new (__FILE__, __LINE__) GameState();
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  game_->AttachSession(TheNetBase()->GetSession());
  game_->players[0].Setup(kPlayerHuman, 0, "Player");
  game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
  ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
  game_->InstallSetupWorld();
  ASSERT_EQ(SetupNewLand(), 1);
  ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();

  // The renderer with the land's display, the default world's meshes.
  TW3DSettings::SetMaxVRAM(48 << 20);
  TW3DRender::Initialised() = 1;
  ASSERT_EQ(TW3DRender::Start(), 1);
  TW3DMesh::OpenPack();
  ASSERT_GT(TW3DMesh::PackCount(), 0);
  TheLandDisplay().AfterLandLoad();
  landShown_ = true;

  // The most level land near the island's middle.
  TW3DVector centre;
  GetLandCentre(&centre);
  float spotX = centre.x, spotZ = centre.z;
  int best = 1 << 30;
  for (int dz = -30; dz <= 30; dz += 2)
    for (int dx = -30; dx <= 30; dx += 2) {
      const int cx = static_cast<int>(centre.x / 10.0f) + dx, cz = static_cast<int>(centre.z / 10.0f) + dz;
      const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(cx, cz);
      if (c == nullptr || c->height < 12) continue;
      int low = 255, high = 0;
      for (int k = -3; k <= 3; ++k)
        for (int j = -3; j <= 3; ++j) {
          const TW3DLandscapeCorner* n = TW3DLandscape::CellCorner(cx + j, cz + k);
          if (n == nullptr) continue;
          low = std::min<int>(low, n->height);
          high = std::max<int>(high, n->height);
        }
      if (high - low < best) best = high - low, spotX = cx * 10.0f, spotZ = cz * 10.0f;
    }

  // Three rocks thrown steeply up at turn 0, 12 units apart.
  GMobileStaticInfo* rockRecord = &MobileStaticInfoTable()[9];
  rockRecord->SetObjectType(28);
  rockRecord->own.SetI32(4, 2);
  std::vector<Object*> rocks;
  std::vector<HandThrowRecord> hands(kRocks);
  for (int32_t i = 0; i < kRocks; ++i) {
    const float x = spotX + 12.0f * static_cast<float>(i - 1), z = spotZ;
    const MapCoords at(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
    Object* rock = MobileStatic::Create(at, rockRecord, nullptr, 0, 0.0f, 1.0f);
    ASSERT_NE(rock, nullptr);
    TW3DVector p;
    rock->position.ToWorld(&p);
    HandThrowRecord& hand = hands[static_cast<size_t>(i)];
    hand.displayPosition[0] = p.x;
    hand.displayPosition[1] = p.y + 4.0f;
    hand.displayPosition[2] = p.z;
    // Fast enough across the ground to count as a throw, not a put-down.
    hand.velocity[0] = 2.5f;
    hand.velocity[1] = 20.0f;
    hand.velocity[2] = 0.5f;
    hand.spin[0] = 0.5f, hand.spin[1] = 0.3f, hand.spin[2] = 0.1f;
    ASSERT_EQ(rock->ApplyThrowImpact(&hand, 1), 22);
    rocks.push_back(rock);
  }
  for (int32_t turn = 0; turn < kTurns; ++turn) {
    EXPECT_TRUE(game_->packet.FlushCommandPacket());
    game_->RunSessionTurn();
  }

  // The frame (twice: the first builds the near blocks' textures).
  const float ground = TW3DLandscape::GetHeight(static_cast<int32_t>(spotX * 6553.6f),
                                                static_cast<int32_t>(spotZ * 6553.6f));
  TW3DCamera::SetLookAt({spotX, ground + 55.0f, spotZ - 45.0f}, {spotX, ground, spotZ});
  WorldFrame frame;
  frame.frameMs = 20;
  frame.gameTurn = kTurns;
  std::vector<std::uint16_t> pixels;
  for (int pass = 0; pass < 2; ++pass) {
    platform::d3d::Device& dev = *TW3DRender::Device();
    ASSERT_EQ(dev.BeginScene(), platform::d3d::D3D_OK);
    ASSERT_EQ(dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0),
              platform::d3d::D3D_OK);
    Landscape::BeginFrame();
    Landscape::DrawWorldExtras(frame);
    ASSERT_EQ(dev.EndScene(), platform::d3d::D3D_OK);
    Landscape::EndFrame();
    pixels = Pixels();
  }

  const TW3DVector eye = TW3DCamera::Get().eye;
  for (int32_t i = 0; i < kRocks; ++i) {
    Object* rock = rocks[static_cast<size_t>(i)];
    const PhysicsObject* record = PhysicsObject::FindForObject(rock);
    ASSERT_NE(record, nullptr) << "rock " << i << " has landed before turn 20";
    ASSERT_EQ(record->body.resting, 0);
    const TW3DObject* engine = ObjectDisplay::EngineObject(rock->GetDisplayObject(), rock->GetMeshIndex());
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(FlightDisplay::ShadowOf(rock), nullptr);
    const TW3DVector at = engine->Position();
    const float below = TW3DLandscape::GetHeight(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f));
    EXPECT_GT(at.y - below, 5.0f) << "rock " << i << " is airborne";
    // The predicted ground rectangle: straight under the rock, the half of
    // its mesh's smaller ground extent; around it, a band beyond its radius.
    const TW3DMesh* mesh = engine->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const float inner = 0.5f * std::min(mesh->boxHalfExtents.x, mesh->boxHalfExtents.z);
    const float radius = mesh->radius;
    double sumIn = 0, sumRing = 0;
    int nIn = 0, nRing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        TW3DVector p;
        TW3DCamera::ScreenToWorldRay(x, y, p, 0.0f);
        const TW3DVector d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
        if (d.y >= 0.0f) continue;
        // Leave out the pixels that may show a rock.
        bool onRock = false;
        for (Object* other : rocks) {
          const TW3DObject* e = ObjectDisplay::EngineObject(other->GetDisplayObject(), other->GetMeshIndex());
          if (e == nullptr) continue;
          const TW3DVector c = e->Position();
          const TW3DVector w{c.x - eye.x, c.y - eye.y, c.z - eye.z};
          const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
          const float t = (w.x * d.x + w.y * d.y + w.z * d.z) / dd;
          const float qx = w.x - t * d.x, qy = w.y - t * d.y, qz = w.z - t * d.z;
          if (qx * qx + qy * qy + qz * qz < 2.0f * radius * radius) onRock = true;
        }
        if (onRock) continue;
        const float t = (below - eye.y) / d.y;
        const float gx = eye.x + d.x * t - at.x, gz = eye.z + d.z * t - at.z;
        const float m = std::max(std::fabs(gx), std::fabs(gz));
        const double lum = Luminance(pixels[static_cast<size_t>(y * kWidth + x)]);
        if (m < inner) sumIn += lum, ++nIn;
        else if (m > radius + 1.5f && m < radius + 5.0f) sumRing += lum, ++nRing;
      }
    ASSERT_GT(nIn, 3) << "rock " << i << "'s shadow is in view";
    ASSERT_GT(nRing, 10);
    // The square straight under the rock holds a score of pixels and the sun
    // sets the shadow a little aside, so a shadow's mean there sits 7 to 25
    // below the band's, whose own mean varies by 4 from rock to rock.
    EXPECT_LT(sumIn / nIn, sumRing / nRing - 5.0) << "rock " << i << ": the ground under it is darker";
  }

  // Only a display that casts shadows (user flag D or F) or is animated is
  // given one: the first rock's display, stripped of flag D, flies on with
  // none until flag F is set.
  FlightDisplay::Clear();
  TW3DObject* plain = ObjectDisplay::EngineObject(rocks[0]->GetDisplayObject(), rocks[0]->GetMeshIndex());
  ASSERT_NE(plain, nullptr);
  plain->SetUserFlagD(false);
  EXPECT_EQ(FlightDisplay::PrepareShadows(0.5f), kRocks);
  EXPECT_EQ(FlightDisplay::ShadowOf(rocks[0]), nullptr);
  EXPECT_NE(FlightDisplay::ShadowOf(rocks[1]), nullptr);
  plain->SetUserFlagF(true);
  EXPECT_EQ(FlightDisplay::PrepareShadows(0.5f), kRocks);
  EXPECT_NE(FlightDisplay::ShadowOf(rocks[0]), nullptr);
}

}  // namespace
