// Drawing on the GL device, read back: the default world's fountain shows its
// droplets where the camera sees them; a ribbon chain of N segments is drawn
// from 4N vertices and 6N indices; mesh particles draw their mesh and nothing
// when the mesh is missing; and the draw record's rules (which atoms draw,
// interpolation clamps, frame index, manager alpha); effects queued by depth
// still there when the renderer draws its queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/kernel/gdata.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/drawing.h"
#include "game/particles/display/hooks.h"
#include "game/particles/hooks.h"
#include "game/particles/render_particle.h"
#include "tests/game_particles/particle_fixture.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/meshdraw/draw_state.h"

namespace {

class ParticleDrawTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    data_.syncSeed = kSessionSeed;
    data_.quickSeed = kSessionSeed;
    BindGameData(&data_);
    SetLandscapeQuery(&land_);
    PSysSetGameLink(&link_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(psystest::WorldFolder());
    ClearEffectFileTable();
    TW3DDrawState::Reset();
    TW3DMeshPart::DetailLevel() = 0;
    TW3DRender::ObjectColour() = 0xFFFFFFFFu;
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    ClearAll(0xFF000000u);
    PSysDrawStatistics() = PSysDrawStats();
  }
  void TearDown() override {
    PSysShutdown();
    PSysDisplayShutdown();
    std::filesystem::current_path(previous_);
    PSysSetGameLink(nullptr);
    SetLandscapeQuery(nullptr);
    BindGameData(nullptr);
    RendererTest::TearDown();
  }
  RZPSysInterface* Make(int32_t index, const TW3DVector& at) {
    RZPSysInterface* e = CreateParticleEffect(nullptr, index, &at, nullptr, 1.0f, 1);
    EXPECT_NE(e, nullptr) << EffectFileError(index);
    return e;
  }
  void Turns(RZPSysInterface* e, int n) {
    for (int i = 0; i < n; ++i) {
      ++data_.gameTurn;
      e->UpdateOneTurn(nullptr);
    }
  }
  struct Box {
    int x0 = coretest::kSize, y0 = coretest::kSize, x1 = -1, y1 = -1, count = 0;
  };
  Box Lit() {
    Box b;
    const std::vector<std::uint16_t> p = Pixels();
    for (int y = 0; y < coretest::kSize; ++y) {
      for (int x = 0; x < coretest::kSize; ++x) {
        if (p[y * coretest::kSize + x] == 0) continue;
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        ++b.count;
      }
    }
    return b;
  }

  GData data_;
  psystest::FlatLand land_;
  psystest::TestLink link_;
  std::filesystem::path previous_;
};

TEST_F(ParticleDrawTest, AFrameShowsTheFountainsDropletsWhereTheCameraSeesThem) {
  const TW3DVector at{100, 0, 120};
  RZPSysInterface* fountain = Make(134, at);
  ASSERT_NE(fountain, nullptr);
  Turns(fountain, 12);
  // Looking at the fountain from 14 units, a little above the ground.
  TW3DCamera::SetLookAt({100, 2, 106}, {100, 1.5f, 120});
  DrawEffect(fountain, 0.5f, false);
  const Box lit = Lit();
  // Every droplet but the newest, which has had one update only.
  EXPECT_EQ(PSysDrawStatistics().spritesDrawn, fountain->manager->liveAtomCount - 1);
  EXPECT_GT(lit.count, 40) << "the droplets are on the screen";
  // The jet rises from the fountain's foot, in the middle of the picture.
  float fx = 0, fy = 0, depth = 0;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(at, &fx, &fy, &depth), 0);
  EXPECT_LE(lit.x0, static_cast<int>(fx) + 1);
  EXPECT_GE(lit.x1, static_cast<int>(fx) - 1);
  EXPECT_LT(lit.y0, static_cast<int>(fy)) << "droplets above the foot";
  // Drawn again turned away from it: nothing.
  ClearAll(0xFF000000u);
  TW3DCamera::SetLookAt({100, 2, 106}, {100, 1.5f, 90});
  DrawEffect(fountain, 0.5f, false);
  EXPECT_EQ(Lit().count, 0);
  delete fountain;
}

TEST_F(ParticleDrawTest, EffectsQueuedByDepthAreDrawnAtTheRenderersEndOfTheFrameAfterTheParticlesEnd) {
  // As a frame with many effects in view: each queued by its depth (more
  // than one block of the queue's records), the particles' end of the frame,
  // then the renderer's end drawing the sorted queue; the records queued
  // must still be there (they were let go at the particles' end, and read
  // freed) and every one draws.
  const TW3DVector at{100, 0, 120};
  RZPSysInterface* fountain = Make(134, at);
  ASSERT_NE(fountain, nullptr);
  Turns(fountain, 12);
  TW3DCamera::SetLookAt({100, 2, 106}, {100, 1.5f, 120});
  const bool made = TW3DRender::SortedQueue() == nullptr;
  if (made) TW3DRender::CreateSortedQueue();
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  constexpr int kQueued = 100;
  for (int i = 0; i < kQueued; ++i) QueueDrawManager(fountain->manager, 0.5f, at);
  EXPECT_EQ(TW3DRender::SortedQueueCount(), kQueued);
  PSysEndFrame();
  EXPECT_EQ(PSysDrawStatistics().spritesDrawn, 0) << "nothing drawn before the queue";
  TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
  EXPECT_EQ(PSysDrawStatistics().spritesDrawn, kQueued * (fountain->manager->liveAtomCount - 1));
  EXPECT_GT(Lit().count, 40);
  // The next frame lets the records go.
  PSysUpdateFrame();
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  if (made) TW3DRender::FreeSortedQueue(TW3DRender::SortedQueue());
  delete fountain;
}

TEST_F(ParticleDrawTest, ARibbonOfNSegmentsHasFourNVerticesAndSixNIndices) {
  RZPSysInterface* beam = Make(145, {0, 0, 0});
  ASSERT_NE(beam, nullptr);
  Turns(beam, 15);  // the joints rise along the curve into a column
  TW3DCamera::SetLookAt({0, 15, -40}, {0, 15, 0});
  DrawEffect(beam, 1.0f, false);
  const int32_t segments = 8 - 1;
  EXPECT_EQ(PSysDrawStatistics().chainsDrawn, 1);
  EXPECT_EQ(PSysDrawStatistics().lastChainVertices, 4 * segments);
  EXPECT_EQ(PSysDrawStatistics().lastChainIndices, 6 * segments);
  const Box lit = Lit();
  EXPECT_GT(lit.count, 20);
  EXPECT_GT(lit.y1 - lit.y0, 2 * (lit.x1 - lit.x0)) << "a tall column";
  // A chain whose joints were not drawn since its last ribbon draws nothing.
  DrawChainNow(beam->manager->collections->chain);
  EXPECT_EQ(PSysDrawStatistics().chainsDrawn, 1);
  delete beam;
}

TEST_F(ParticleDrawTest, TheLightningBoltDrawsItsForksBetweenItsGlowAndTheGround) {
  RZPSysInterface* bolt = Make(7, {100, 0, 100});
  ASSERT_NE(bolt, nullptr);
  Turns(bolt, 10);
  TW3DCamera::SetLookAt({100, 30, 40}, {100, 20, 100});
  DrawEffect(bolt, 1.0f, false);
  EXPECT_GE(PSysDrawStatistics().chainsDrawn, 1) << "at least the first fork of the bolt";
  EXPECT_GT(Lit().count, 20) << "the forks and the glow are on the screen";
  delete bolt;
}

TEST_F(ParticleDrawTest, MeshParticlesDrawTheirMeshAndNothingWithoutOne) {
  // A cube mesh written to a file of our own.
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = 0x01;
  const float h = 1.0f;
  const float corners[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                               {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  for (const auto& c : corners) {
    meshbuild::Vertex v;
    v.x = c[0], v.y = c[1], v.z = c[2];
    p.vertices.push_back(v);
  }
  const std::uint16_t faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                      {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
  for (const auto& f : faces) p.triangles.push_back({f[0], f[1], f[2]});
  meshbuild::Mesh mesh;
  mesh.parts.push_back(meshbuild::Part{0xE0000000u, {p}, {}});
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(mesh);
  const testsupport::TempDir scratch("veldmark-particles");
  const std::filesystem::path file = scratch.Path() / "cube.t3d";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "mesh present" : "mesh missing");
    PSysFileData effect;
    const std::string name = present ? file.string() : std::string("missing_mesh.t3d");
    ASSERT_TRUE(effect.LoadText(0, "mesh.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticleMeshCreator Block BEGINPROPERTIES PROPERTY MeshFileName STRING " +
                                    name +
                                    " ENDPROPERTIES ENDCLASS\n"
                                    "BEGINCLASS CreateRuleAnAtom One BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                    "PROPERTY PCreator PERSIS_PNTR Block ENDPROPERTIES ENDCLASS\n"))
        << effect.LastError();
    PSysManager m(&effect);
    m.Start();
    m.Process(PSysUpdateParams(), 100);
    ASSERT_EQ(m.liveAtomCount, 1);
    ClearAll(0xFF000000u);
    PSysDrawStatistics() = PSysDrawStats();
    TW3DCamera::SetLookAt({4, 3, -6}, {0, 0, 0});
    DrawManager(&m, 1.0f, false);
    if (present) {
      EXPECT_EQ(PSysDrawStatistics().meshesDrawn, 1);
      EXPECT_GT(Lit().count, 50);
    } else {
      EXPECT_EQ(PSysDrawStatistics().meshesDrawn, 0);
      EXPECT_EQ(Lit().count, 0);
    }
  }
  PSysCaches::Clear();
  std::filesystem::remove(file);
}

TEST_F(ParticleDrawTest, TheDrawRecordsInterpolationFrameAndAlphaRules) {
  PSysFileData effect;
  ASSERT_TRUE(effect.LoadText(0, "rec.txt", "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"));
  PSysManager m(&effect);
  m.Start();
  AtomCollection* c = m.collections;
  AtomCore* a = AtomCore::NewAtom();
  c->AddAtom(a);
  // A point particle draws nothing itself: the statistics keep its record.
  a->renderParticle = PSYS_NEW Particle3DPnt();
  const PSysDrawStats& drawn = PSysDrawStatistics();
  DrawManager(&m, 0.5f, false);
  EXPECT_EQ(drawn.atomsDrawn, 0) << "a new atom is never drawn";
  c->UpdateAtoms(nullptr);
  DrawManager(&m, 0.5f, false);
  EXPECT_EQ(drawn.atomsDrawn, 0) << "after one update only with flag bit 0";
  a->atomFlags |= kAtomDrawAfterFirstUpdate;
  DrawManager(&m, 0.5f, false);
  EXPECT_EQ(drawn.atomsDrawn, 1);
  a->position.x = 10.0f;
  c->UpdateAtoms(nullptr);
  struct Case {
    float fraction, x;
  };
  for (const Case& k : {Case{0.5f, 5}, Case{7, 50}, Case{-1, 0}, Case{1, 10}}) {
    DrawManager(&m, k.fraction, false);
    EXPECT_FLOAT_EQ(drawn.lastState.matrix.m[9], k.x) << k.fraction;
  }
  // A looping animation of 8 frames at -1.5 draws frame 6; a non-looping one clamps.
  a->frameCount = 8, a->looping = 1, a->previousFrame = -1.5f, a->frame = -1.5f;
  DrawManager(&m, 0.0f, false);
  EXPECT_EQ(drawn.lastFrame, 6);
  a->looping = 0, a->previousFrame = 3.0f, a->frame = 20.0f;
  DrawManager(&m, 2.0f, false);
  EXPECT_EQ(drawn.lastFrame, 7);
  // The manager's alpha: 128 halves, 255 leaves.
  m.alpha = 128;
  DrawManager(&m, 1.0f, false);
  EXPECT_EQ(drawn.lastColour >> 24, static_cast<uint32_t>(255 * 128 >> 8));
  m.alpha = 255;
  DrawManager(&m, 1.0f, false);
  EXPECT_EQ(drawn.lastColour >> 24, 255u);
}

}  // namespace
