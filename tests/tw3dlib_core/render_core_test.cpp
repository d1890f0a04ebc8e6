// The renderer's life: start and finish with their texts, the depth-buffer
// choice, the projection, the clear modes, a mode change while started, and
// no engine memory left behind.
#include "tw3dlib/render/render_core.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core_fixture.h"
#include "platform/twlog/tw_version.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/polygons.h"

namespace coretest {
namespace {

using testsupport::DebugCapture;

// Unlike the other renderer tests, these call Start and Finish themselves, so the fixture supplies
// only the screen, a clock moved by hand and a texture memory limit. TearDown finishes a renderer
// that a failed test left running and takes back the sources and the card flag, so that one test's
// setup does not reach the next.
class LifeTest : public ScreenSuite {
 protected:
  void SetUp() override {
    gClock = 1000;
    TW3DRender::SetClockSource(&TestClock);
    TW3DSettings::SetMaxVRAM(1 << 20);
  }
  void TearDown() override {
    if (TW3DRender::IsStarted() != 0) {
      // Finish answers 0 and does nothing while Initialised is 0, and a test may have stopped with
      // it at 0.
      TW3DRender::Initialised() = 1;
      TW3DRender::Finish();
    }
    TW3DRender::SetDepthFormatSource(nullptr);
    TW3DRender::SetClockSource(nullptr);
    TWCardIsKyro = 0;
  }
};

TEST_F(LifeTest, StartAndFinishAnswerAndPrintAsTheirStateSays) {
  // While Initialised is 0 both calls are refused in silence. Once it is 1, a wrong call is still
  // refused but says so, as the next block shows.
  TW3DRender::Initialised() = 0;
  {
    DebugCapture capture;
    EXPECT_EQ(TW3DRender::Start(), 0);
    EXPECT_EQ(TW3DRender::Finish(), 0);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(TW3DRender::IsStarted(), 0);
  }
  TW3DRender::Initialised() = 1;
  {
    DebugCapture capture;
    EXPECT_EQ(TW3DRender::Finish(), 0);
    EXPECT_EQ(capture.Text(), "<<<<< TW3DRender: Finish without start. >>>>>\n");
  }
  {
    DebugCapture capture;
    ASSERT_EQ(TW3DRender::Start(), 1);
    const std::string text = capture.Text();
    // A search that may only match at position 0 is a test for a prefix. The texts below may stand
    // anywhere after it.
    EXPECT_EQ(text.rfind("#OPEN#\n", 0), 0u) << text;
    EXPECT_NE(text.find(" TEXTURE AVAILABLE \n"), std::string::npos);
    EXPECT_NE(text.find("#OPEN D3D#\n"), std::string::npos);
    EXPECT_NE(text.find("ZBUFFER: 16\n"), std::string::npos);
    EXPECT_NE(text.find("using z buffer for sun before check\n"), std::string::npos);
    EXPECT_EQ(TW3DRender::IsStarted(), 1);
    EXPECT_EQ(TW3DRender::FrameNumber(), 0);
  }
  {
    DebugCapture capture;
    EXPECT_EQ(TW3DRender::Start(), 0);
    // The opening line is printed before the second call is noticed, so both lines appear, and the
    // running renderer stays started.
    EXPECT_EQ(capture.Text(), "#OPEN#\n<<<<< TW3DRender Start: multi calls. >>>>>\n");
    EXPECT_EQ(TW3DRender::IsStarted(), 1);
  }
  {
    DebugCapture capture;
    EXPECT_EQ(TW3DRender::Finish(), 1);
    const std::string text = capture.Text();
    EXPECT_EQ(text.rfind("#CLOSE#\n", 0), 0u) << text;
    EXPECT_NE(text.find("#END CLOSE D3D#\n"), std::string::npos);
    EXPECT_EQ(TW3DRender::IsStarted(), 0);
    EXPECT_EQ(TW3DRender::Device(), nullptr);
  }
}

TEST_F(LifeTest, AStartFramesAndModeChangeFinishLeaveNoEngineMemory) {
  TW3DRender::Initialised() = 1;
  // Covers the whole life of the renderer, so complaints made during the mode change are caught as
  // well as those made by Finish.
  DebugCapture capture;
  ASSERT_EQ(TW3DRender::Start(), 1);
  // Kept to be compared after the mode change: the same address shows that the queue was not
  // rebuilt with the device.
  const TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  ASSERT_NE(queue, nullptr);
  const TW3DVector square[4] = {{0.0F, 0.0F, 10.0F}, {30.0F, 0.0F, 10.0F}, {30.0F, 30.0F, 10.0F}, {0.0F, 30.0F, 10.0F}};
  const std::int32_t tris[6] = {0, 1, 2, 0, 2, 3};
  for (int frame = 0; frame < 3; ++frame) {
    gClock += 33;
    TW3DRender::BeginFrame();
    TW3DRender::Clear();
    // Colours, texture coordinates and material may all be null for a 2D draw.
    TW3DRender::DrawPolygons2D(4, square, nullptr, nullptr, 2, tris, nullptr);
    EXPECT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  }
  // The screen's mode change closes and re-opens only the device.
  ASSERT_EQ(TWWin::Screen().SetMode(kSize, kSize, 16), TW_OK);
  ASSERT_NE(TW3DRender::Device(), nullptr);
  EXPECT_EQ(TW3DRender::SortedQueue(), queue);
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  ASSERT_EQ(TW3DRender::Finish(), 1);
  const std::string text = capture.Text();
  EXPECT_EQ(text.find("Bad release"), std::string::npos) << text;
  EXPECT_EQ(text.find("not released"), std::string::npos) << text;
  EXPECT_EQ(text.find("Already Close"), std::string::npos) << text;
  // Both are read after Finish, when the count of blocks and the count of bytes must have come
  // back to zero.
  EXPECT_EQ(TW3DMem::LiveBlocks(), 0);
  EXPECT_EQ(TW3DMem::LiveBytes(), 0);
}

// Depth formats a display might offer.
const d3d::ZBufferFormat kStencil{d3d::kPfZBuffer | 0x4000, 32, 8, 0xFFFFFF00, 0xFF};
// The flags are kPfZBuffer alone, as in kDepth16. kStencil carries one flag more, and that alone
// keeps it from being chosen.
const d3d::ZBufferFormat kDepth24{d3d::kPfZBuffer, 24, 0, 0xFFFFFF, 0};
const d3d::ZBufferFormat kDepth16{d3d::kPfZBuffer, 16, 0, 0xFFFF, 0};

int OnlyStencil(d3d::ZBufferFormatCallback cb, void* ctx) {
  cb(kStencil, ctx);
  cb(kStencil, ctx);
  return d3d::D3D_OK;
}
// Makes seven offers, of which the stencil one is passed over and six are acceptable. The first
// four of those, one of 24 bits and three of 16, fill the list.
int Six(d3d::ZBufferFormatCallback cb, void* ctx) {
  cb(kStencil, ctx);
  cb(kDepth24, ctx);
  for (int i = 0; i < 5; ++i) cb(kDepth16, ctx);
  return d3d::D3D_OK;
}
int Sixteen(d3d::ZBufferFormatCallback cb, void* ctx) {
  cb(kDepth16, ctx);
  return d3d::D3D_OK;
}

TEST_F(LifeTest, DepthFormatChoice) {
  TW3DRender::Initialised() = 1;
  struct Case {
    TW3DRender::EnumDepthFormatsFn source;
    int kyro;
    int count, bits, depth16;
    const char* sunText;
  };
  // The depth16 column is 1 only when the chosen format has 16 bits and the card is not a Kyro,
  // and the sun text follows it. The two kSixteen-bit rows differ in nothing but the card flag.
  const Case cases[] = {
      {&OnlyStencil, 0, 0, 0, 0, "no z buffer compatibility before check\n"},  // stencil flags never equal
      {&Six, 0, 4, 24, 0, "no z buffer compatibility before check\n"},         // the first wins; 4 kept
      {&Sixteen, 0, 1, 16, 1, "using z buffer for sun before check\n"},
      {&Sixteen, 1, 1, 16, 0, "no z buffer compatibility before check\n"},  // a Kyro never depth-tests the sun
  };
  for (const Case& c : cases) {
    // The source and the card flag are set before Start because the format is chosen during it.
    TW3DRender::SetDepthFormatSource(c.source);
    TWCardIsKyro = c.kyro;
    DebugCapture capture;
    ASSERT_EQ(TW3DRender::Start(), 1);
    EXPECT_EQ(TW3DRender::DepthFormatCount(), c.count);
    EXPECT_EQ(TW3DRender::DepthBits(), c.bits);
    EXPECT_EQ(TW3DRender::Depth16(), c.depth16);
    EXPECT_NE(capture.Text().find(c.sunText), std::string::npos) << capture.Text();
    // Without a depth buffer nothing is depth-tested.
    std::uint32_t zenable = 99;
    // Asks the device and not the cache. The starting value of 99 keeps a call that wrote nothing
    // from passing as depth-testing turned off.
    ASSERT_EQ(TW3DRender::Device()->GetRenderState(d3d::RS_ZENABLE, &zenable), d3d::D3D_OK);
    EXPECT_EQ(zenable != 0, c.bits != 0) << TW3DRender::CachedRenderState(d3d::RS_ZENABLE);
    ASSERT_EQ(TW3DRender::Finish(), 1);
  }
}

TEST(VersionRecord, TheEngineRegistersItsVersion) {
  TWVersionInfo info;
  ASSERT_TRUE(TWVersion::Find("TW3DLib", &info));
  EXPECT_EQ(info.Build, "RELEASE");
  EXPECT_EQ(info.Major, 5);
  EXPECT_EQ(info.Minor, 86);
  EXPECT_EQ(info.Date, "$Date: 24/05/01 17:12 $");
}

class CoreTest : public RendererTest {};

TEST_F(CoreTest, ProjectionIsSeventyDegreesForFovZeroWithFourThirdsVertically) {
  TW3DRender::Matrix4 out, stored;
  TW3DRender::SetProjection(out, stored, 2.0F, 1002.0F, 0.0F);
  // Half of seventy degrees is 35, which gives about 1.428 across and, times 4/3, about 1.904
  // down.
  const float c = 1.0F / std::tan(static_cast<float>(35.0 * std::numbers::pi / 180.0));
  EXPECT_NEAR(out.m[0][0], c, 1e-5F);
  EXPECT_NEAR(out.m[1][1], c * 4.0F / 3.0F, 1e-5F);
  // far / (far - near) is 1002 / 1000. Together with the -2.004 in the last row, a distance of 2
  // maps to depth 0 and a distance of 1002 to depth 1.
  EXPECT_FLOAT_EQ(out.m[2][2], 1002.0F / 1000.0F);
  EXPECT_FLOAT_EQ(out.m[2][3], 1.0F);
  EXPECT_FLOAT_EQ(out.m[3][2], -1002.0F / 1000.0F * 2.0F);
  EXPECT_FLOAT_EQ(out.m[3][3], 0.0F);
  EXPECT_FLOAT_EQ(out.m[0][1], 0.0F);
  d3d::Matrix device;
  // The stored matrix is the one the device was given, so its entries are compared exactly.
  ASSERT_EQ(Dev().GetTransform(d3d::TransformKind::Projection, &device), d3d::D3D_OK);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(device.m[r][k], stored.m[r][k]);
  // A wide field keeps the same 4/3 ratio.
  TW3DRender::SetProjection(out, stored, 1.0F, 100.0F, 2.0F);
  EXPECT_NEAR(out.m[1][1] / out.m[0][0], 1.3333334F, 1e-6F);

  TW3DMatrix m;
  // Numbering the entries from 1 shows where each one lands. The twelve floats are four rows of
  // three: row 1, column 2 is entry 5 with value 6, and row 3, column 0 is entry 9 with value 10.
  // The fourth column is filled in as 0, 0, 0, 1.
  for (int i = 0; i < 12; ++i) m.m[i] = static_cast<float>(i + 1);
  TW3DRender::ToDeviceMatrix(out, m);
  EXPECT_EQ(out.m[1][2], 6.0F);
  EXPECT_EQ(out.m[3][0], 10.0F);
  EXPECT_EQ(out.m[2][3], 0.0F);
  EXPECT_EQ(out.m[3][3], 1.0F);
}

// Every test paints a known picture and asks ClearAt which parts TW3DRender::Clear replaced. That
// works because the clear colour, blue, differs from the red painted first, and because the depth
// is put at 0 where a clear gives 65535.
class ClearTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    const std::uint32_t blue = 0xFF0000FFu;
    TW3DRender::SetClearColour(&blue);
    ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  }
  void TearDown() override {
    const std::uint32_t black = TW3DRender::kDefaultClearColour;
    TW3DRender::SetClearColour(&black);
    TW3DRender::WorldDrawing() = 1;
    RendererTest::TearDown();
  }
  // Paints the screen red at depth 0, clears, and tells what the clear did:
  // 'n' nothing, 'c' colour and depth, 'z' depth only.
  char ClearAt(std::int32_t clock) {
    // The clock is moved before Clear, which compares it with the remembered time in the automatic
    // mode.
    gClock = clock;
    ClearAll(0xFFFF0000u);
    // ClearAll leaves the depth at its far value, which could not be told from the result of the
    // clear under test, so the depth alone is set to 0 here.
    EXPECT_EQ(Dev().Clear(d3d::kClearZBuffer, 0, 0.0F, 0), d3d::D3D_OK);
    EXPECT_EQ(TW3DRender::Clear(), d3d::D3D_OK);
    const bool colour = Pixels()[100] == kBlue565;
    const bool depth = Depths()[100] == 65535;
    // The '?' stands for colour without depth, a result that no test expects.
    return colour && depth ? 'c' : depth ? 'z' : colour ? '?' : 'n';
  }
};

TEST_F(ClearTest, FixedModes) {
  TW3DRender::ClearMode() = 1;
  EXPECT_EQ(ClearAt(1000), 'c');
  TW3DRender::ClearMode() = 2;
  EXPECT_EQ(ClearAt(1000), 'z');
  TW3DRender::ClearMode() = 3;
  EXPECT_EQ(ClearAt(1000), 'n');
}

TEST_F(ClearTest, AutomaticModeClearsWhenTheClockLeavesItsWindowAndOnceMore) {
  TW3DRender::ClearMode() = 0;
  // The first call may jump out of the remembered window and clear, and the second may be the
  // extra clear that follows. From the third on the state is known.
  ClearAt(100000);  // whatever an earlier test left remembered: a jump
  ClearAt(100000);
  EXPECT_EQ(ClearAt(100000), 'n');
  EXPECT_EQ(ClearAt(102000), 'n');  // the window's far end is inside it
  // The window reaches 2000 from where it was set: 100000 to 102000. 102001 is the first time
  // outside it and begins a new window.
  EXPECT_EQ(ClearAt(102001), 'c');
  EXPECT_EQ(ClearAt(102002), 'c');  // the frame after
  EXPECT_EQ(ClearAt(102003), 'n');
  // One unit before the window that began at 102001, which is enough to count as leaving it, and
  // again two clears follow.
  EXPECT_EQ(ClearAt(102000), 'c');  // the clock moved back
  EXPECT_EQ(ClearAt(102000), 'c');
  EXPECT_EQ(ClearAt(102000), 'n');
  TW3DRender::WorldDrawing() = 0;  // without the world, never
  // A jump this large would clear twice if the world were being drawn.
  EXPECT_EQ(ClearAt(900000), 'n');
  EXPECT_EQ(ClearAt(900000), 'n');
}

}  // namespace
}  // namespace coretest
