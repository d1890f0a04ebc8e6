// The engine parts the renderer opens and steps: the water strips, the
// landscape's open flag, the glow phase, the stick-shadow resources across a
// restart, and the sorted queue drained once a frame.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/glow_phase.h"
#include "tw3dlib/landscape/landscape_open.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/stick_shadow.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/texture/texture.h"

namespace coretest {
namespace {

using testsupport::DebugCapture;

// Each test finds the renderer already started by RendererTest, works on the engine's static
// interfaces, and reads back counts, captured debug text or cleared state. What a test closes it
// opens again before its end, so that the renderer is finished in the state it was started in. The
// glow and queue tests lean on BeginFrame and EndFrame to do the resetting.
class ModulesTest : public RendererTest {};

TEST_F(ModulesTest, WaterStripsFollowTheScreenAndRefuseADoubleOpenOrClose) {
  ASSERT_TRUE(TW3DWater::IsOpen());  // by the start
  EXPECT_EQ(TW3DWater::StripCount(), kSize / 2);
  const std::uint16_t* t = TW3DWater::Indices();
  // Entries 6 to 11 are the second strip's two triangles. They begin at vertex 2 and share
  // vertices 2 and 3 with the strip before.
  EXPECT_EQ((std::vector<int>{t[6], t[7], t[8], t[9], t[10], t[11]}), (std::vector<int>{2, 3, 4, 3, 5, 4}));
  EXPECT_EQ(TW3DWater::Vertices()[1].x, static_cast<float>(kSize));
  EXPECT_EQ(TW3DWater::Vertices()[1].diffuse, 0xFFFFFFFFu);
  EXPECT_NEAR(TW3DWater::Wave(4), 1.0F, 1e-6F);
  {
    DebugCapture capture;
    TW3DWater::Open(480);
    EXPECT_EQ(capture.Text(), "TW3DWater::Open already open\n");
    // Taking the refused height of 480 would have made this 240.
    EXPECT_EQ(TW3DWater::StripCount(), kSize / 2);
  }
  const std::int32_t blocks = TW3DMem::LiveBlocks();
  TW3DWater::Close();
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks - 2);
  {
    DebugCapture capture;
    TW3DWater::Close();
    EXPECT_EQ(capture.Text(), "TW3DWater::Close not open\n");
  }
  TW3DWater::Open(kSize);  // for the finish
}

TEST_F(ModulesTest, LandscapeOpenAndCloseTellDoubleCalls) {
  ASSERT_TRUE(TW3DLandscape::IsOpen());
  // One capture spans the refused Open and both Closes. The first Close is silent, so exactly two
  // lines are expected.
  DebugCapture capture;
  EXPECT_EQ(TW3DLandscape::Open(), 0);
  TW3DLandscape::Close();
  TW3DLandscape::Close();
  EXPECT_EQ(capture.Text(), "## TW3DLandscape Open: Already Open.\n## TW3DLandscape Close: Already Close.\n");
  TW3DLandscape::Open();
}

TEST_F(ModulesTest, GlowPhaseRunsSixteenStepsOverFiveHundredUnits) {
  TW3DGlow::Reset();
  struct Step {
    std::int32_t frameTime, phase, frame;
  };
  // The phase carries over from row to row: 200, then 500, which does not wrap yet, then 600
  // wrapped to 100, then 533 wrapped to 33. The frames agree with phase * 15 / 500 rounded down:
  // 6, 15, 3, and 0.99 giving 0.
  const Step steps[] = {{200, 200, 6}, {300, 500, 15}, {100, 100, 3}, {433, 33, 0}};
  for (const Step& s : steps) {
    // A stale count is planted for every row, so the 0 below must come from BeginFrame.
    TW3DGlow::UsedCount() = 9;
    TW3DGlow::BeginFrame(s.frameTime);
    EXPECT_EQ(TW3DGlow::Phase(), s.phase);
    EXPECT_EQ(TW3DGlow::Frame(), s.frame);
    EXPECT_EQ(TW3DGlow::UsedCount(), 0);
  }
  int marked = 0;
  TW3DGlow::MarkedObject() = &marked;
  TW3DGlow::MarkerCode() = 5;
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  EXPECT_EQ(TW3DGlow::MarkedObject(), nullptr);  // one frame only
  EXPECT_EQ(TW3DGlow::MarkerCode(), 0);
}

TEST_F(ModulesTest, StickShadowBlobAndMaterialComeBackAfterARestart) {
  namespace fs = std::filesystem;
  fs::create_directories("Data/Textures");
  {
    std::ofstream blob("Data/Textures/human_shadow.raw", std::ios::binary);
    std::vector<char> bytes(1024, 0);
    // The blob holds one byte per texel in rows of 32, so byte 33 is row 1, column 1. Only the
    // high four bits survive, in the texel's top nibble: 0xA7 becomes 0xA000 and 0x5F becomes
    // 0x5000.
    bytes[0] = static_cast<char>(0xA7);
    bytes[33] = static_cast<char>(0x5F);
    blob.write(bytes.data(), 1024);
  }
  // The fixture started the renderer before the file existed; only a new start can read it.
  ASSERT_EQ(TW3DRender::Finish(), 1);
  ASSERT_EQ(TW3DRender::Start(), 1);
  TW3DMaterial* material = TW3DShadow::Material();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->blendMode, 6);
  EXPECT_NE(material->flags & TW3DMaterial::kTwoSided, 0);
  ASSERT_EQ(material->texture, TW3DShadow::Texture());
  TW3DTextureLock lock;
  ASSERT_NE(TW3DTexture::Lock(TW3DShadow::Texture(), &lock), 0);
  ASSERT_NE(lock.pixels, nullptr);
  EXPECT_EQ(lock.pixels[0], 0xA000);
  // The pitch counts bytes, so the step to the next row is made on a byte pointer.
  const auto* row1 =
      reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(lock.pixels) + lock.pitch);
  EXPECT_EQ(row1[1], 0x5000);
  TW3DTexture::Unlock(TW3DShadow::Texture());
  fs::remove_all("Data");
}

// Lives at namespace scope because the queued callbacks capture nothing and get a null context.
int gQueueCalls = 0;

TEST_F(ModulesTest, SortedQueueIsDrainedOnceAFrame) {
  gQueueCalls = 0;
  TW3DRender::BeginFrame();
  ASSERT_TRUE(TW3DRender::QueueSorted(
      TW3DRender::SortedQueue(), nullptr, [](void*) { ++gQueueCalls; }, 1.0F, 0));
  TW3DRender::EndFrame();
  EXPECT_EQ(gQueueCalls, 1);
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 0);  // emptied by the new frame
  ASSERT_TRUE(TW3DRender::QueueSorted(
      TW3DRender::SortedQueue(), nullptr, [](void*) { ++gQueueCalls; }, 1.0F, 0));
  // EndFrame must not run the entry a second time: the total becomes 2, not 3.
  TW3DRender::DrawSortedQueue();  // the game drew it itself
  TW3DRender::EndFrame();
  EXPECT_EQ(gQueueCalls, 2);
}

}  // namespace
}  // namespace coretest
