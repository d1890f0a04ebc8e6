// The video player: frames decoded into the tile textures and drawn onto the
// screen, the tile grid's edges, placement and depth arguments, failed opens,
// the opaque-slot reservation and NextFrame on a second thread.
#include "tw3dlib/video/twvideo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/tw3dlib_video/video_fixture.h"
#include "tw3dlib/texture/sram_tex.h"

namespace {

using namespace vidtest;

// Each 256 x 256 tile of the picture in its own colour, changing per frame.
Rgb TileColour(int frame, int x, int y) {
  const int column = x / 256, row = y / 256;
  return Rgb{static_cast<std::uint8_t>(30 + 70 * column), static_cast<std::uint8_t>(40 + 80 * frame),
             static_cast<std::uint8_t>(40 + 100 * row)};
}

// A gradient without a black pixel, so that every copied pixel shows.
Rgb Gradient(int frame, int x, int y) {
  return Rgb{static_cast<std::uint8_t>(40 + (x * 7 + frame) % 200), static_cast<std::uint8_t>(40 + (y * 5) % 200),
             static_cast<std::uint8_t>(40 + (x + y) % 200)};
}

// The screen may differ from the source by the texture's truncation (4 bits
// in the alpha form) plus the 565 screen's.
constexpr int kTolerance = 20;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
const Rgb kBlack{0, 0, 0};

int FormatSlots(int format) {
  int n = 0;
  for (TW3DVRAMTex* s = TW3DVRAMTex::Head(); s != nullptr; s = s->next) n += s->format == format;
  return n;
}

class TWVideoTest : public VideoFixture {
 public:
  // A 640 x 480 video drawn over the whole 160 x 120 screen: each tile lands
  // on a quarter-size rectangle, the right column 32 pixels wide and the
  // bottom row 56 high; the corners show the picture's corners.
  void ExpectWholeScreenShows(int frame, const char* what) {
    struct Probe {
      int sx, sy, vx, vy;  // screen point, video point
    };
    const Probe probes[] = {{32, 32, 128, 128}, {96, 32, 384, 128},  {144, 32, 576, 128}, {32, 92, 128, 368},
                            {96, 92, 384, 368}, {144, 92, 576, 368}, {0, 0, 0, 0},        {159, 119, 639, 479},
                            {159, 0, 639, 0},   {0, 119, 0, 479}};
    for (const Probe& p : probes)
      EXPECT_TRUE(Near(ScreenAt(p.sx, p.sy), TileColour(frame, p.vx, p.vy), kTolerance))
          << what << " " << frame << " at screen " << p.sx << ", " << p.sy;
  }
  void DrawFrame(TWVideo& video, std::uint32_t colour, float x, float y, float w, float h, int depthWrite = 0) {
    BeginFrame();
    video.Draw(colour, x, y, w, h, depthWrite, 0);
    EndFrame();
  }
};

TEST_F(TWVideoTest, PlaysFrameByFrameOverTheScreenAndClosingGivesEverythingBack) {
  const std::string path = WriteVideo("tiles.nut", 640, 480, 3, TileColour);
  for (int opaque : {1, 0}) {
    SCOPED_TRACE(opaque != 0 ? "opaque form" : "alpha form");
    TWVideo video;
    const Counts before = Now();
    ASSERT_EQ(video.Open(path.c_str(), opaque, 0), 1);
    EXPECT_EQ(video.IsOpen(), 1);
    EXPECT_EQ(TWVideo::Current(), &video);
    EXPECT_EQ(video.Width(), 640);
    EXPECT_EQ(video.Height(), 480);
    EXPECT_EQ(video.FrameCount(), 3);
    EXPECT_EQ(video.FramesPerSecond(), 25);
    EXPECT_EQ(video.FramesShown(), 0);
    const Counts opened = Now();
    for (int frame = 0; frame < 3; ++frame) {
      video.NextFrame();
      EXPECT_EQ(video.FramesShown(), frame + 1);
      EXPECT_EQ(Now(), opened) << "a frame step takes no engine memory";
      DrawFrame(video, kWhite, 0, 0, 0, 0);
      ExpectWholeScreenShows(frame, "frame");
    }
    // One step past the end finds no frame; later steps do nothing.
    video.NextFrame();
    EXPECT_EQ(video.FramesShown(), 4);
    video.NextFrame();
    EXPECT_EQ(video.FramesShown(), 4);
    DrawFrame(video, kWhite, 0, 0, 0, 0);
    ExpectWholeScreenShows(2, "after the end, the last frame stays:");

    video.Close();
    EXPECT_EQ(video.IsOpen(), 0);
    EXPECT_EQ(video.TilesAcross(), 0);
    EXPECT_EQ(video.FrameBuffer(), nullptr);
    EXPECT_EQ(video.TileTexture(0, 0), nullptr);
    EXPECT_EQ(Now(), before) << "every texture, material and engine block given back";
    // Closed: drawing shows nothing.
    DrawFrame(video, kWhite, 0, 0, 0, 0);
    EXPECT_TRUE(Near(ScreenAt(80, 60), kBlack, 0));
  }
}

// Each tile holds its part of the frame buffer: 256 pixels a row, the last
// column and row only what is left of the picture; the rest stays black. In
// the alpha form every copied pixel is made opaque.
TEST_F(TWVideoTest, TilesCopyTheirPartOfTheFrameAndNoMore) {
  struct Case {
    int width, height, across, down, lastColumns, lastRows;
  };
  const Case cases[] = {{640, 480, 3, 2, 128, 224}, {512, 512, 2, 2, 256, 256}, {300, 40, 2, 1, 44, 40}};
  for (const Case& c : cases) {
    const std::string path =
        WriteVideo("grid" + std::to_string(c.width) + ".nut", c.width, c.height, 1, Gradient);
    for (int opaque : {1, 0}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (opaque != 0 ? " opaque" : " alpha"));
      TWVideo video;
      ASSERT_EQ(video.Open(path.c_str(), opaque, 0), 1);
      EXPECT_EQ(video.TilesAcross(), c.across);
      EXPECT_EQ(video.TilesDown(), c.down);
      video.NextFrame();
      const std::uint16_t* frame = video.FrameBuffer();
      ASSERT_NE(frame, nullptr);
      for (int row = 0; row < c.down; ++row)
        for (int column = 0; column < c.across; ++column) {
          const TW3DSRAMTex* image = TW3DTexture::GetSystemImage(video.TileTexture(column, row));
          ASSERT_NE(image, nullptr);
          ASSERT_EQ(image->Width(), 256);
          const int columns = column == c.across - 1 ? c.lastColumns : 256;
          const int rows = row == c.down - 1 ? c.lastRows : 256;
          int wrong = 0;
          for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
              const std::uint16_t got = image->pixels[y * 256 + x];
              std::uint16_t want = 0;
              if (x < columns && y < rows) {
                want = frame[(row * 256 + y) * c.width + column * 256 + x];
                if (opaque == 0) want |= 0xF000;
                if (want == 0 || (opaque == 0 && want == 0xF000)) ++wrong;  // the picture has no black pixel
              }
              if (got != want) ++wrong;
            }
          EXPECT_EQ(wrong, 0) << "tile " << column << ", " << row;
        }
    }
  }
}

// Draw places the picture at (x, y) scaled to the size given, modulated by
// the colour; QueueDraw keeps the same draw for one DrawQueued.
TEST_F(TWVideoTest, DrawsIntoTheRectangleGivenAndQueuedDrawsRunOnce) {
  const std::string path = WriteVideo("place.nut", 640, 480, 1, TileColour);
  TWVideo video;
  ASSERT_EQ(video.Open(path.c_str(), 1, 0), 1);
  video.NextFrame();
  // 640 x 480 into 80 x 60 at (16, 12): tiles 32 pixels wide, the last 16.
  const auto expectPlaced = [&](int scale) {
    const auto dim = [scale](Rgb c) {
      return Rgb{static_cast<std::uint8_t>(c.r * scale / 255), static_cast<std::uint8_t>(c.g * scale / 255),
                 static_cast<std::uint8_t>(c.b * scale / 255)};
    };
    EXPECT_TRUE(Near(ScreenAt(32, 28), dim(TileColour(0, 128, 128)), kTolerance));
    EXPECT_TRUE(Near(ScreenAt(64, 28), dim(TileColour(0, 384, 128)), kTolerance));
    EXPECT_TRUE(Near(ScreenAt(88, 28), dim(TileColour(0, 576, 128)), kTolerance));
    EXPECT_TRUE(Near(ScreenAt(32, 58), dim(TileColour(0, 128, 368)), kTolerance));
    EXPECT_TRUE(Near(ScreenAt(88, 70), dim(TileColour(0, 576, 470)), kTolerance));
    for (auto [x, y] : {std::pair{15, 40}, {96, 40}, {50, 11}, {50, 72}, {150, 100}})
      EXPECT_TRUE(Near(ScreenAt(x, y), kBlack, 0)) << "outside at " << x << ", " << y;
  };
  DrawFrame(video, kWhite, 16, 12, 80, 60);
  expectPlaced(255);
  DrawFrame(video, 0xFF808080u, 16, 12, 80, 60);
  expectPlaced(128);

  video.QueueDraw(kWhite, 16, 12, 80, 60, 0, 0);
  BeginFrame();
  TWVideo::DrawQueued();
  EndFrame();
  expectPlaced(255);
  BeginFrame();
  TWVideo::DrawQueued();
  EndFrame();
  EXPECT_TRUE(Near(ScreenAt(32, 28), kBlack, 0)) << "a queued draw runs once";
}

// The depth-write argument wins over the tile material's own setting, and
// the depth states are back to LESSEQUAL with writes on afterwards.
TEST_F(TWVideoTest, DepthArgumentsHoldForTheDrawOnly) {
  const std::string path = WriteVideo("depth.nut", 64, 48, 1, TileColour);
  TWVideo video;
  ASSERT_EQ(video.Open(path.c_str(), 1, 0), 1);
  video.NextFrame();
  for (int depthWrite : {1, 0}) {
    SCOPED_TRACE(depthWrite);
    BeginFrame();
    video.Draw(kWhite, 0, 0, 0, 0, depthWrite, 1);
    const std::uint16_t* depth = nullptr;
    int pitch = 0;
    ASSERT_EQ(device_->LockDepth(&depth, &pitch), D3D_OK);
    EXPECT_EQ(depth[60 * (pitch / 2) + 80], depthWrite != 0 ? 0 : 65535);
    ASSERT_EQ(device_->UnlockDepth(), D3D_OK);
    EndFrame();
    std::uint32_t zfunc = 0, zwrite = 0;
    ASSERT_EQ(device_->GetRenderState(RS_ZFUNC, &zfunc), D3D_OK);
    ASSERT_EQ(device_->GetRenderState(RS_ZWRITEENABLE, &zwrite), D3D_OK);
    EXPECT_EQ(zfunc, static_cast<std::uint32_t>(CMP_LESSEQUAL));
    EXPECT_EQ(zwrite, 1u);
  }
}

// A missing or unreadable file leaves the video closed (and closes what was
// open before); NextFrame and Draw then do nothing.
TEST_F(TWVideoTest, MissingOrCorruptFileLeavesTheVideoClosed) {
  const std::string good = WriteVideo("good.nut", 64, 48, 2, TileColour);
  std::string garbage(4096, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 % 251);
  std::ofstream(Path("garbage.nut"), std::ios::binary) << garbage;
  std::ofstream(Path("empty.nut"), std::ios::binary).flush();
  for (const char* name : {"missing.nut", "garbage.nut", "empty.nut"}) {
    SCOPED_TRACE(name);
    TWVideo video;
    const Counts before = Now();
    ASSERT_EQ(video.Open(good.c_str(), 1, 1), 1);
    EXPECT_EQ(video.Open(Path(name).c_str(), 1, 1), 0);
    EXPECT_EQ(video.IsOpen(), 0);
    EXPECT_EQ(video.Width(), 0);
    EXPECT_EQ(video.TilesAcross(), 0);
    EXPECT_EQ(video.ThumbnailTexture(), nullptr);
    EXPECT_EQ(Now(), before);
    video.NextFrame();
    EXPECT_EQ(video.FramesShown(), 0);
    EXPECT_EQ(video.FrameBuffer(), nullptr);
    video.QueueDraw(kWhite, 0, 0, 0, 0, 0, 0);
    BeginFrame();
    video.Draw(kWhite, 0, 0, 0, 0, 0, 0);
    TWVideo::DrawQueued();
    EndFrame();
    EXPECT_TRUE(Near(ScreenAt(80, 60), kBlack, 0));
  }
  TWVideo unnamed;
  EXPECT_EQ(unnamed.Open(nullptr, 1, 0), 0);
}

// While any video lives the cache keeps 8 opaque slots in place of ordinary
// ones; the last one's destruction gives them back. The current video is
// forgotten when it is destroyed.
TEST_F(TWVideoTest, LiveVideosKeepTheOpaqueSlots) {
  EXPECT_EQ(TWVideo::LiveCount(), 0);
  EXPECT_EQ(FormatSlots(1), 3);
  const int ordinary = FormatSlots(0);
  const Counts before = Now();
  const std::string path = WriteVideo("live.nut", 64, 48, 1, TileColour);
  auto first = std::make_unique<TWVideo>();
  EXPECT_EQ(FormatSlots(1), 8);
  EXPECT_EQ(FormatSlots(0), ordinary - 5);
  auto second = std::make_unique<TWVideo>();
  EXPECT_EQ(TWVideo::LiveCount(), 2);
  EXPECT_EQ(FormatSlots(1), 8);
  ASSERT_EQ(second->Open(path.c_str(), 1, 0), 1);
  EXPECT_EQ(TWVideo::Current(), second.get());
  second.reset();
  EXPECT_EQ(TWVideo::Current(), nullptr);
  EXPECT_EQ(FormatSlots(1), 8) << "one video still lives";
  first.reset();
  EXPECT_EQ(TWVideo::LiveCount(), 0);
  EXPECT_EQ(FormatSlots(1), 3);
  EXPECT_EQ(FormatSlots(0), ordinary);
  EXPECT_EQ(TW3DVRAMTex::WantedOpaqueSlots(), 3);
  EXPECT_EQ(Now(), before);
}

// The frame timer's thread steps the video under the video lock while the
// main thread draws it: every frame arrives, and the busy flag shows the lock.
TEST_F(TWVideoTest, NextFrameOnAnotherThreadWhileTheMainThreadDraws) {
  const std::string path = WriteVideo("thread.nut", 300, 40, 24, Gradient);
  TWVideo video;
  ASSERT_EQ(video.Open(path.c_str(), 1, 1), 1);
  EXPECT_EQ(TWVideo::IsBusy(), 0);
  std::atomic<bool> done{false};
  std::atomic<int> busyInside{1};
  std::thread timer([&] {
    for (;;) {
      TWVideo::Lock();
      if (TWVideo::IsBusy() != 1) busyInside = 0;
      video.NextFrame();
      const bool end = video.FramesShown() > video.FrameCount();
      TWVideo::Unlock();
      if (end) break;
      std::this_thread::yield();
    }
    done = true;
  });
  int draws = 0;
  while (!done || draws < 2) {
    BeginFrame();
    video.QueueDraw(kWhite, 0, 0, 0, 0, 0, 0);
    TWVideo::DrawQueued();
    video.Draw(kWhite, 10, 10, 60, 20, 0, 0);
    EndFrame();
    ++draws;
  }
  timer.join();
  EXPECT_EQ(busyInside.load(), 1);
  EXPECT_EQ(TWVideo::IsBusy(), 0);
  EXPECT_EQ(video.FramesShown(), 25);
  // The last frame is what the tiles hold and what the screen shows.
  const TW3DSRAMTex* image = TW3DTexture::GetSystemImage(video.TileTexture(1, 0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels[10 * 256 + 20], video.FrameBuffer()[10 * 300 + 276]);
  DrawFrame(video, kWhite, 0, 0, 300, 40);
  EXPECT_TRUE(Near(ScreenAt(100, 20), Gradient(23, 100, 20), kTolerance));
}

// With low-resolution textures the tiles are 128 x 128: each takes its part of
// the picture at half size, and a frame step still takes no engine memory.
class TWVideoLowResolutionTest : public TWVideoTest {
 public:
  TWVideoLowResolutionTest() { lowResolution_ = 1; }
};

TEST_F(TWVideoLowResolutionTest, TilesTakeTheirPartAtHalfSize) {
  const std::string path = WriteVideo("low.nut", 640, 480, 2, TileColour);
  TWVideo video;
  ASSERT_EQ(video.Open(path.c_str(), 1, 1), 1);
  const Counts opened = Now();
  video.NextFrame();
  video.NextFrame();
  EXPECT_EQ(Now(), opened);
  const TW3DSRAMTex* right = TW3DTexture::GetSystemImage(video.TileTexture(2, 1));
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->Width(), 128);
  // The reduction sets the unused top bit of 555 pixels.
  const auto rgb = [](std::uint16_t p) { return TW3DTexture::Is565Mode() != 0 ? p : p & 0x7FFF; };
  const std::uint16_t colour = video.FrameBuffer()[300 * 640 + 600];
  EXPECT_NE(colour, 0);
  EXPECT_EQ(rgb(right->pixels[0]), colour);
  EXPECT_EQ(rgb(right->pixels[111 * 128 + 63]), colour) << "128 x 224 pixels become 64 x 112";
  EXPECT_EQ(rgb(right->pixels[111 * 128 + 64]), 0);
  EXPECT_EQ(rgb(right->pixels[112 * 128 + 63]), 0);
  DrawFrame(video, kWhite, 0, 0, 0, 0);
  ExpectWholeScreenShows(1, "half-size frame");
}

}  // namespace
