// The frame: call-back order around the depth reset, the depth reset itself,
// the letterbox bars, the screen fade, frame timing (and a new stretch of
// frames' start) and the glyph cache's end-of-frame hooks.
#include "tw3dlib/render/frame.h"

#include <string>
#include <vector>

#include "core_fixture.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/polygons.h"

namespace coretest {
namespace {

// Drives whole frames through BeginFrame and EndFrame and checks what they leave behind: pixels,
// depth values, frame times and hook counts. Registered call-backs append to gSeen in the order
// they run, and Record adds the depth found at that moment, which tells a call before the depth
// reset from one after it. SetUp empties that list, and FrameTest::TearDown unregisters the
// call-backs and restores the world flag and letterbox before the renderer is finished.
struct Seen {
  std::string name;
  std::uint16_t depth;  // the depth buffer's first value when the call-back ran
};
std::vector<Seen> gSeen;

// The data pointer doubles as the label to record, so it must point to a C string. If the depth
// buffer can't be locked, 0xDEAD stays in the entry and matches neither 0 nor 65535, the two
// values the order test expects.
void Record(void* data) {
  const std::uint16_t* values = nullptr;
  int pitch = 0;
  std::uint16_t depth = 0xDEAD;
  if (TW3DRender::Device()->LockDepth(&values, &pitch) == d3d::D3D_OK) {
    depth = values[0];
    TW3DRender::Device()->UnlockDepth();
  }
  gSeen.push_back({static_cast<const char*>(data), depth});
}
void Other(void* /*data*/) { gSeen.push_back({"other", 0}); }

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Seen& s : gSeen) out.push_back(s.name);
  return out;
}

class FrameTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    gSeen.clear();
    baseCallbacks_ = TW3DRender::FrameCallbackCount();  // the overlay's
  }
  // Removes every pair a test might have added, whether or not it did, because removing an
  // unregistered pair does nothing. The slots_ addresses point into this fixture object, so they
  // must not stay registered once it is destroyed.
  void TearDown() override {
    for (const char* n : kNames) TW3DRender::RemoveFrameCallback(&Record, const_cast<char*>(n));
    for (int i = 0; i < 20; ++i) TW3DRender::RemoveFrameCallback(&Other, &slots_[i]);
    TW3DRender::WorldDrawing() = 1;
    TW3DCamera::Get().letterbox = 0.0F;
    RendererTest::TearDown();
  }
  // The address of each string tells one registration from another, while the text is only a
  // label. Tag(0) reads "5" but is also registered with priority 3.
  static constexpr const char* kNames[5] = {"5", "3 late", "3", "7", "3 again"};
  static void* Tag(int i) { return const_cast<char*>(kNames[i]); }
  int baseCallbacks_ = 0;
  int slots_[20] = {};
};

TEST_F(FrameTest, CallBacksRunInPriorityOrderAroundTheDepthReset) {
  TW3DRender::AddFrameCallback(5, 0, &Record, Tag(0));
  TW3DRender::AddFrameCallback(3, 1, &Record, Tag(1));
  TW3DRender::AddFrameCallback(3, 0, &Record, Tag(2));
  TW3DRender::AddFrameCallback(7, 0, &Record, Tag(3));
  TW3DRender::BeginFrame();
  ASSERT_EQ(Dev().Clear(d3d::kClearZBuffer, 0, 0.0F, 0), d3d::D3D_OK);  // depth 0 until the reset
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  ASSERT_EQ(gSeen.size(), 4u);
  // Priority orders call-backs only within their stage. "3 late" has the lowest priority number,
  // shared with "3", yet runs last because its second argument, 1, puts it after the depth reset.
  EXPECT_EQ(Names(), (std::vector<std::string>{"3", "5", "7", "3 late"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gSeen[i].depth, 0) << gSeen[i].name;
  EXPECT_EQ(gSeen[3].depth, 65535);
}

TEST_F(FrameTest, EqualPrioritiesKeepRegistrationOrderAndReRegisteringMovesBehind) {
  TW3DRender::AddFrameCallback(3, 0, &Record, Tag(2));
  TW3DRender::AddFrameCallback(3, 0, &Record, Tag(4));
  TW3DRender::AddFrameCallback(3, 0, &Record, Tag(0));
  TW3DRender::RunFrameCallbacks(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"3", "3 again", "5"}));
  gSeen.clear();
  // The same function and data again replace the old entry instead of adding a second one: "3", "3
  // again", "5" becomes "3 again", "5", "3", still three calls.
  TW3DRender::AddFrameCallback(3, 0, &Record, Tag(2));
  TW3DRender::RunFrameCallbacks(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"3 again", "5", "3"}));
  gSeen.clear();
  TW3DRender::RemoveFrameCallback(&Record, Tag(4));
  TW3DRender::RemoveFrameCallback(&Record, Tag(1));  // not registered: nothing
  TW3DRender::RunFrameCallbacks(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"5", "3"}));
}

TEST_F(FrameTest, TheSeventeenthRegistrationIsRefused) {
  int i = 0;
  // The list may already hold entries that aren't this test's, so i ends as the number added here
  // and not as the limit. Each entry gets its own slot address, as a repeated pair would only move
  // and the count would never reach the limit.
  while (TW3DRender::FrameCallbackCount() < TW3DRender::kMaxFrameCallbacks) {
    TW3DRender::AddFrameCallback(static_cast<std::uint32_t>(i), 0, &Other, &slots_[i]);
    ++i;
  }
  TW3DRender::AddFrameCallback(1, 0, &Record, Tag(0));
  EXPECT_EQ(TW3DRender::FrameCallbackCount(), TW3DRender::kMaxFrameCallbacks);
  // Refused also when it would only have moved an entry.
  TW3DRender::AddFrameCallback(1000, 0, &Other, &slots_[0]);
  TW3DRender::AddFrameCallback(0, 0, nullptr, nullptr);
  gSeen.clear();
  TW3DRender::RunFrameCallbacks(0);
  EXPECT_EQ(static_cast<int>(gSeen.size()), i);  // "other" first still: not moved behind
  EXPECT_EQ(TW3DRender::FrameCallbackCount(), TW3DRender::kMaxFrameCallbacks);
}

TEST_F(FrameTest, DepthResetKeepsTheColourAndPutsTheFarEndEverywhere) {
  TW3DRender::BeginFrame();
  ClearAll(0xFF0000FFu);
  const std::int32_t rect[4] = {10, 10, 40, 30};
  TW3DRender::DrawScreenRect(rect, 0xFFFF0000u, 0);
  // Depth 0 is the nearest value, so a reset that had to pass a LESSEQUAL test against it would
  // change nothing. Finding 65535 everywhere shows that the reset writes whatever was there
  // before.
  ASSERT_EQ(Dev().Clear(d3d::kClearZBuffer, 0, 0.0F, 0), d3d::D3D_OK);
  const std::vector<std::uint16_t> before = Pixels();
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  EXPECT_EQ(Pixels(), before);
  const std::vector<std::uint16_t> z = Depths();
  EXPECT_EQ(Count(z, 65535), kSize * kSize);
}

TEST_F(FrameTest, WithoutTheWorldNoCallBackRunsButTheResetAndBarsAreDrawn) {
  TW3DRender::AddFrameCallback(5, 0, &Record, Tag(0));
  TW3DRender::AddFrameCallback(3, 1, &Record, Tag(1));
  // The flag silences both stages, which is why one call-back is registered before the reset and
  // one after it.
  TW3DRender::WorldDrawing() = 0;
  TW3DCamera::Get().letterbox = 1.0F;
  const std::int32_t h = TW3DCamera::GetLetterboxHeight();
  ASSERT_EQ(h, 14);  // (64 - 64 x 0.5625) / 2
  TW3DRender::BeginFrame();
  ClearAll(0xFFFFFFFFu);
  ASSERT_EQ(Dev().Clear(d3d::kClearZBuffer, 0, 0.0F, 0), d3d::D3D_OK);
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(Count(Depths(), 65535), kSize * kSize);
  const std::vector<std::uint16_t> p = Pixels();
  for (int y = 0; y < kSize; ++y) {
    // With h = 14 the bars are rows 0 to 13 and 50 to 63, leaving the 36 white rows 14 to 49
    // between them.
    const bool bar = y < h || y >= kSize - h;
    for (int x = 0; x < kSize; ++x)
      ASSERT_EQ(p[y * kSize + x], bar ? kBlack565 : kWhite565) << x << "," << y;
  }
}

TEST_F(FrameTest, ScreenFadeCoversThePictureOnceAndIsCleared) {
  TW3DRender::SetScreenFade(0x00FF0000u);  // alpha 0: no fade, colour kept
  TW3DRender::BeginFrame();
  ClearAll(0xFFFFFFFFu);
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  EXPECT_EQ(Count(Pixels(), kWhite565), kSize * kSize);
  EXPECT_EQ(TW3DRender::ScreenFadeColour(), 0x00FF0000u);

  TW3DRender::SetScreenFade(0xFF00FF00u);
  TW3DRender::BeginFrame();
  ClearAll(0xFFFFFFFFu);
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  const std::vector<std::uint16_t> p = Pixels();
  EXPECT_EQ(p[32 * kSize + 32], kGreen565);
  EXPECT_EQ(p[0], kGreen565);
  // Leaves room for one row and one column at the picture's edge to stay uncovered: 63 x 63 is
  // 3969 of the 4096 pixels.
  EXPECT_GE(Count(p, kGreen565), 63 * 63);
  // A fade that was drawn is used up by its frame and the colour returns to 0, so it must be set
  // again for each frame that needs it.
  EXPECT_EQ(TW3DRender::ScreenFadeColour(), 0u);
}

// The first frame only gives the clock a reference point. After it the steps 40, 0 and -500 give
// frame times of 40, 1 and 1, so code that divides by the frame time never meets zero or a
// negative value.
TEST_F(FrameTest, FrameTimeIsTheClockStepAndAtLeastOne) {
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  const int frames = TW3DRender::FrameNumber();
  gClock += 40;
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::FrameTime(), 40);
  EXPECT_EQ(TW3DRender::InFrame(), 1);
  TW3DRender::EndFrame();
  EXPECT_EQ(TW3DRender::InFrame(), 0);
  TW3DRender::BeginFrame();  // the clock did not move
  EXPECT_EQ(TW3DRender::FrameTime(), 1);
  TW3DRender::EndFrame();
  gClock -= 500;  // and back
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::FrameTime(), 1);
  TW3DRender::EndFrame();
  EXPECT_EQ(TW3DRender::FrameNumber(), frames + 3);
}

// A new stretch of frames (a land's first frame after its loading screens)
// begins with the least frame time however long the clock ran since the
// frame before; the stretch's next frames step by the clock again.
TEST_F(FrameTest, ANewStretchOfFramesBeginsWithTheLeastFrameTime) {
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  TW3DRender::RestartFrameTime();
  gClock += 5000;  // the loading's time
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::FrameTime(), 1);
  TW3DRender::EndFrame();
  // This step is measured from the restarted frame, not from the one before the loading; otherwise
  // it would come out as 5100.
  gClock += 100;
  TW3DRender::BeginFrame();
  EXPECT_EQ(TW3DRender::FrameTime(), 100) << "the restart holds for one frame only";
  TW3DRender::EndFrame();
}

// The hooks below are lambdas without captures, so what they count has to live outside the test
// body.
int gAdvanced = 0;
int gEvictions = 0;
int gResets = 0;

TEST_F(FrameTest, GlyphCacheAdvancesEveryFrameAndResetsAfterTooManyEvictions) {
  gAdvanced = gResets = 0;
  // Exactly the limit is still allowed. The reset hook runs only once the count is above it, as
  // the second frame shows with one more.
  gEvictions = TW3DRender::kGlyphEvictionLimit;
  TW3DRender::SetGlyphCacheFrameHooks({[] { ++gAdvanced; }, [] { return gEvictions; }, [] { ++gResets; }});
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  EXPECT_EQ(gAdvanced, 1);
  EXPECT_EQ(gResets, 0);
  gEvictions = TW3DRender::kGlyphEvictionLimit + 1;
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  EXPECT_EQ(gAdvanced, 2);
  EXPECT_EQ(gResets, 1);
  // Empty hooks detach the lambdas, so frames of later tests don't go on changing these counters
  // or see an eviction count above the limit.
  TW3DRender::SetGlyphCacheFrameHooks({});
}

}  // namespace
}  // namespace coretest
