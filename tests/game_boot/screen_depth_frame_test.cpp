// The screen depth of the set-up ("ScreenD"): the default island drawn on a
// 32-bit screen shows the scene it shows on a 16-bit one. Each depth runs
// "veldmark -NEWGAME" in a process of its own (the game is one per process)
// for 50 turns with the camera at the fixed land view, and writes its frame
// as 8-bit channels; the mean colours of a grid of regions then agree within
// a tolerance.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "platform/d3d/d3d.h"
#include "platform/win/registry.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 50;

struct Frame {
  int bits = 0;  // of the back surface
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
};

// Takes the first frame drawn after 50 turns as 8-bit channels.
class Capture : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    g_now += 100;  // a turn a frame
    PlaceCameraAtLandView();
    if (++frames > 5000) TWWin::RequestClose();
  }
  void OnFrameDrawn(GGame& game) override {
    if (taken || game.State().data.gameTurn < kTurns) return;
    taken = true;
    TWWin::RequestClose();
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    frame.bits = static_cast<int>(back->Format().bits);
    frame.width = back->Width();
    frame.height = back->Height();
    for (int y = 0; y < frame.height; ++y) {
      const std::uint8_t* row = back->Pixels() + static_cast<std::size_t>(y) * back->PitchBytes();
      for (int x = 0; x < frame.width; ++x) {
        if (frame.bits == 16) {
          frame.pixels.push_back(Widen565(static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8)));
        } else {
          const std::uint8_t* p = row + 4 * x;
          frame.pixels.push_back({p[2], p[1], p[0]});
        }
      }
    }
  }

  int frames = 0;
  bool taken = false;
  Frame frame;
};

// Runs the game with the stored depth in a child process working in `dir`;
// the child writes its frame to `dir`/frame.rgb and ends without the
// process's exit handlers.
void RunChild(const fs::path& dir, uint32_t depth) {
  std::error_code ignored;
  fs::current_path(dir, ignored);
  platform::RegistryWriteDWord(platform::RegRoot::CurrentUser, kSetupRegistryKey, "ScreenD", depth);
  Capture capture;
  SetGameObserver(&capture);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  const Frame& f = capture.frame;
  std::FILE* out = std::fopen("frame.rgb", "wb");
  if (out == nullptr || f.pixels.empty()) ::_exit(2);
  std::fprintf(out, "%d %d %d\n", f.bits, f.width, f.height);
  for (const Rgb& c : f.pixels) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                    static_cast<unsigned char>(c.b)};
    std::fwrite(bytes, 1, 3, out);
  }
  ::_exit(std::fclose(out) == 0 ? 0 : 2);
}

// The frame of a new game on the default world at the stored depth.
Frame DrawAtDepth(uint32_t depth) {
  Frame f;
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  EXPECT_NE(source, nullptr);
  if (source == nullptr) return f;
  testsupport::WorkingDir work("veldmark-depth-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  EXPECT_TRUE(written.Ok()) << written.errors.front();
  if (!written.Ok()) return f;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) RunChild(work.Path(), depth);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "depth " << depth << ": the game's status " << status;
  std::ifstream in(work.Path() / "frame.rgb", std::ios::binary);
  if (!(in >> f.bits >> f.width >> f.height) || in.get() != '\n') return Frame{};
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.width <= 0 || f.height <= 0 || bytes.size() != static_cast<std::size_t>(f.width) * f.height * 3) return Frame{};
  for (std::size_t i = 0; i < bytes.size(); i += 3) f.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return f;
}

// The mean colour of a block of pixels.
Rgb Mean(const Frame& f, int x0, int y0, int w, int h) {
  long r = 0, g = 0, b = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const Rgb& c = f.pixels[static_cast<std::size_t>(y) * f.width + x];
      r += c.r, g += c.g, b += c.b;
    }
  const long n = static_cast<long>(w) * h;
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

TEST(ScreenDepthFrame, ThirtyTwoBitsShowTheSixteenBitScene) {
  const Frame sixteen = DrawAtDepth(16);
  const Frame deep = DrawAtDepth(32);
  ASSERT_EQ(sixteen.bits, 16);
  ASSERT_EQ(deep.bits, 32);
  ASSERT_EQ(deep.width, sixteen.width);
  ASSERT_EQ(deep.height, sixteen.height);
  // An 8 x 6 grid of regions: sky, sea and land alike.
  constexpr int kColumns = 8, kRows = 6, kTolerance = 8;
  const int w = sixteen.width / kColumns, h = sixteen.height / kRows;
  int lit = 0, largest = 0;
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      const Rgb a = Mean(sixteen, i * w, j * h, w, h), b = Mean(deep, i * w, j * h, w, h);
      lit += a.r + a.g + a.b > 90;
      largest = std::max({largest, std::abs(b.r - a.r), std::abs(b.g - a.g), std::abs(b.b - a.b)});
      EXPECT_NEAR(b.r, a.r, kTolerance) << "region " << i << ", " << j;
      EXPECT_NEAR(b.g, a.g, kTolerance) << "region " << i << ", " << j;
      EXPECT_NEAR(b.b, a.b, kTolerance) << "region " << i << ", " << j;
    }
  std::printf("largest difference of a region's mean channel: %d; %d of %d regions lit\n", largest, lit,
              kColumns * kRows);
  // The scene itself: most regions are not black.
  EXPECT_GT(lit, kColumns * kRows / 2);
}

}  // namespace
