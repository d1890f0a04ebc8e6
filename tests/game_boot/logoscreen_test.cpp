// The logo screen: its timeline (fade, sky, caption, eye path and
// fly-through), the wheel's zoom and the pointer push, and whole runs on the
// renderer with our logo files: it ends on its time, on a key pressed while
// a frame runs (not on one from before), and on a mouse button, whose hold
// keeps empty frames coming until it is released; the user logo file gives
// the picture and the caption one run in four.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/logoscreen.h"
#include "game/boot/gametemplerooms.h"
#include "game/temple/templemanager.h"
#include "platform/d3d/d3d.h"
#include "platform/ddraw/ddraw.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/game_context.h"
#include "tw3dlib/simd/simd_setup.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"
#include "tools/effectbuild/effect_writer.h"
#include "tools/worlddata/logo_writer.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

TEST(LogoScreenTimeline, FadeSkyCaptionAndParticleAlphaFollowTheTime) {
  struct Case {
    float t;
    int32_t fade;
    float caption;
    int32_t particles;
  };
  const Case cases[] = {
      {0.0f, 255, 0.0f, 255},  {6.0f, 127, 0.0f, 255},  // 127.5 truncated
      {12.0f, 0, 0.0f, 255},   {22.5f, 0, 0.5f, 255},  {30.0f, 0, 1.0f, 255},
      {32.0f, 127, 1.0f, 255}, {33.5f, 255, 0.5f, 63},  {34.0f, 255, 0.0f, 0}, {36.0f, 255, 0.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogoScreen::FadeAlpha(c.t), c.fade) << c.t;
    EXPECT_FLOAT_EQ(LogoScreen::CaptionLevel(c.t), c.caption) << c.t;
    EXPECT_EQ(LogoScreen::ParticleAlpha(LogoScreen::FlyFactor(c.t)), c.particles) << c.t;
  }
  // The dome darkens from white at alpha 160 to grey 65 at alpha 230.
  EXPECT_EQ(LogoScreen::SkyColour(10.0f), 0xA0FFFFFFu);
  EXPECT_EQ(LogoScreen::SkyColour(23.0f), 0xB2CDCDCDu);  // k 50: alpha 160 + 18
  EXPECT_EQ(LogoScreen::SkyColour(30.0f), 0xE6414141u);
  EXPECT_FLOAT_EQ(LogoScreen::Ease(-1.0f), 0.0f);
  EXPECT_NEAR(LogoScreen::Ease(0.5f), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(LogoScreen::Ease(2.0f), 1.0f);
}

TEST(LogoScreenTimeline, EyeSettlesWhereThePictureFormsThenFliesThroughIt) {
  TW3DVector eye, target;
  LogoScreen::EyePath(2.0f, &eye, &target);
  const float near = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
  EXPECT_GT(near, 5.0f);
  EXPECT_LT(near, 40.0f);  // wandering close to the cloud
  LogoScreen::EyePath(28.0f, &eye, &target);
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.z, 100.0f, 1e-4f);
  EXPECT_FLOAT_EQ(target.z, 0.0f);
  // At t 32 the eye reaches the picture's plane, still looking along -z.
  LogoScreen::EyePath(32.0f, &eye, &target);
  EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
  EXPECT_NEAR(target.z, -100.0f, 1e-3f);
  LogoScreen::EyePath(35.0f, &eye, &target);
  EXPECT_NEAR(eye.z, -150.0f, 1e-3f);
  EXPECT_LT(target.z, eye.z);
}

TEST(LogoScreenTimeline, WheelOnlySlowsAndPushDecaysToNothing) {
  EXPECT_FLOAT_EQ(LogoScreen::ApplyWheel(1.0f, 600), 1.0f);
  EXPECT_FLOAT_EQ(LogoScreen::ApplyWheel(0.105f, -600), 0.1f);
  const float slower = LogoScreen::ApplyWheel(1.0f, -240);
  EXPECT_NEAR(slower, std::exp(-0.16f), 1e-5f);
  EXPECT_FLOAT_EQ(LogoScreen::ApplyWheel(slower, 240), 1.0f);
  int32_t v = 5;
  std::vector<int32_t> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(v = LogoScreen::SmoothPush(v, 0));
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(LogoScreen::SmoothPush(0, 30), 3);
  EXPECT_EQ(LogoScreen::SmoothPush(0, -30), -3);
  EXPECT_TRUE(LogoScreen::UserLogoTurn(999));
  EXPECT_FALSE(LogoScreen::UserLogoTurn(1000));
  EXPECT_FALSE(LogoScreen::UserLogoTurn(3999));
  EXPECT_TRUE(LogoScreen::UserLogoTurn(16000));
}

TEST(LogoScreenBadges, PanelsFollowTheScreenSize) {
  using LogoScreen::BadgeRect;
  EXPECT_EQ(LogoScreen::SimdBadgePanel(1024, 768), (BadgeRect{25, 609, 132, 742}));
  EXPECT_EQ(LogoScreen::SimdBadgeCaption(1024), (BadgeRect{14, 582, 142, 605}));
  EXPECT_EQ(LogoScreen::ForceBadgePanel(1000, 700), (BadgeRect{751, 615, 990, 690}));
}

int32_t g_clock = 1000;
int32_t TestClock() { return g_clock; }
uint32_t g_tick = 1000;  // not a user-logo turn
uint32_t TestTick() { return g_tick; }

// Plays the screen: 100 ms a frame; a key or a button at a chosen frame; a
// held button released after a number of empty frames.
struct Player : GameObserver {
  int keyAt = -1, clickAt = -1, releaseAfter = 0;
  int frames = 0, held = 0;
  float lastT = 0.0f;
  // The frame's pixel at (sampleX, sampleY) read back on the first frame
  // past sampleT (-1: none).
  float sampleT = -1.0f;
  int sampleX = 0, sampleY = 0;
  int sampled = -1;
  void OnLogoScreenFrame(float t) override {
    if (t < 0.0f) {
      if (++held >= releaseAfter) TWWin::Mouse().OnButtonEvent(TWMouseLeftUp);
    } else {
      lastT = t;
      ++frames;
      if (sampleT >= 0.0f && t >= sampleT && sampled < 0) Sample();
      if (frames == keyAt) TWWin::Keyboard().KeyPressed = true;
      if (frames == clickAt) TWWin::Mouse().OnButtonEvent(TWMouseLeftDown);
    }
    g_clock += 100;
  }
  void Sample() {
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    sampled = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(sampleY) * back->PitchBytes())[sampleX];
  }
};

class LogoScreenRun : public ::testing::Test {
  // The logo screen puts the game's temple rooms at rest: their none here.
  testsupport::ScopedGameContext gameContext_;

 protected:
  static void SetUpTestSuite() {
    static testsupport::WorkingDir work("veldmark-logoscreen");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(160, 120, 16), TW_OK);
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/data/world/logo.txt");
    std::stringstream art;
    art << in.rdbuf();
    std::string error;
    ASSERT_TRUE(BuildLogoPicture(art.str(), &picture_, &error)) << error;
    Write("Data/twlogo.raw", picture_);
    for (const auto& [name, bytes] : BuildParticleSheet()) Write(name, bytes);
    // The badge's pictures, as the build's effect tool writes them.
    const effectbuild::Result pictures = effectbuild::WritePictures(std::string(source) + "/data/spells", ".");
    ASSERT_TRUE(pictures.Ok()) << pictures.errors.front();
    tempDir_ = work.Path() / "tmp";
    fs::create_directories(tempDir_);
    setenv("TMPDIR", tempDir_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("TMPDIR");
    TWWin::Shutdown();
  }
  static void Write(const fs::path& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(name.parent_path());
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  void SetUp() override {
    g_clock = 1000;
    g_tick = 1000;
    TW3DRender::SetClockSource(&TestClock);
    LogoScreen::SetTickSource(&TestTick);
    TW3DSettings::SetMaxVRAM(48 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    SetGameObserver(&player_);
  }
  void TearDown() override {
    SetGameObserver(nullptr);
    LogoScreen::SetTickSource(nullptr);
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    TW3DRender::SetClockSource(nullptr);
    fs::remove(tempDir_ / kUserLogoName);
  }

  Player player_;
  static inline std::vector<uint8_t> picture_;
  static inline fs::path tempDir_;
};

TEST_F(LogoScreenRun, EndsOnItsTimeWithOurLogoAndPutsTheFadeAndClearModeBack) {
  LogoScreen::Run();
  const LogoScreen::State& s = LogoScreen::Current();
  EXPECT_TRUE(s.finished);
  EXPECT_GE(s.t, 36.0f);
  EXPECT_LT(s.t, 36.2f);  // ended on the frame that passed 36
  // 0.11 a 100 ms frame (the first frame's time comes from set-up).
  EXPECT_NEAR(s.framesRun, 36.0f / 0.11f, 4);
  EXPECT_EQ(player_.frames, s.framesRun);
  EXPECT_TRUE(s.makerLogo);
  EXPECT_EQ(s.caption, u"  ");
  EXPECT_TRUE(std::equal(picture_.begin(), picture_.end(), s.picture));
  EXPECT_EQ(TW3DRender::ScreenFadeColour(), 0u);
  EXPECT_EQ(TW3DRender::ClearMode(), 1);
  // The dome drawn faded (0x80) and clipped (0x10000), never lit (0x20).
  EXPECT_EQ(s.skyFlags & 0x100A0u, 0x10080u);
}

TEST_F(LogoScreenRun, AKeyFromBeforeIsIgnoredAndOneDuringAFrameEndsIt) {
  TWWin::Keyboard().KeyPressed = true;  // pressed while the game loaded
  player_.keyAt = 5;
  LogoScreen::Run();
  EXPECT_EQ(LogoScreen::Current().framesRun, 5);
  EXPECT_FALSE(LogoScreen::Current().finished);
  EXPECT_FALSE(TWWin::Keyboard().KeyPressed);  // the latches are reset
}

TEST_F(LogoScreenRun, AClickEndsItAndAHeldButtonKeepsEmptyFramesComing) {
  player_.clickAt = 3;
  player_.releaseAfter = 4;
  LogoScreen::Run();
  EXPECT_EQ(LogoScreen::Current().framesRun, 3);
  EXPECT_EQ(LogoScreen::Current().heldFrames, 4);
  EXPECT_EQ(TWWin::Mouse().Buttons & 0x3, 0);
}

TEST_F(LogoScreenRun, OneRunInFourShowsTheUserLogoWithTheName) {
  g_tick = 2500;  // (2500 / 1000) AND 3 = 2: our logo, the file is not read
  std::vector<uint8_t> file(4608, 0);
  for (int i = 0; i < 4096; ++i) file[static_cast<size_t>(i)] = static_cast<uint8_t>(i & 0xFF);
  const std::u16string name = u"Ann";
  for (size_t c = 0; c < name.size(); ++c) file[4096 + 2 * c] = static_cast<uint8_t>(name[c]);
  Write(tempDir_ / kUserLogoName, file);
  player_.keyAt = 1;
  LogoScreen::Run();
  EXPECT_TRUE(LogoScreen::Current().makerLogo);

  g_tick = 4000;
  player_ = Player{};
  player_.keyAt = 1;
  LogoScreen::Run();
  const LogoScreen::State& s = LogoScreen::Current();
  EXPECT_FALSE(s.makerLogo);
  EXPECT_EQ(s.caption, name);
  EXPECT_EQ(s.picture[3 * 200], 200);
  EXPECT_EQ(s.picture[3 * 200 + 2], 200);

  // Without the file the user-logo turn falls back to our logo.
  fs::remove(tempDir_ / kUserLogoName);
  player_ = Player{};
  player_.keyAt = 1;
  LogoScreen::Run();
  EXPECT_TRUE(LogoScreen::Current().makerLogo);
}

TEST_F(LogoScreenRun, BadgesShowWhileTheCaptionDoesAndTheTemplesFadeIsPutAtRest) {
  testsupport::ScopedGameContext services;
  // The interior the game's temple rooms put at rest, mid-fade.
  struct Host final : TempleHost {
    bool GameOver() override { return false; }
    int32_t BoundAction(int32_t, int32_t) override { return 0; }
    void LeaveTemple() override {}
  } host;
  Temple interior(host);
  const int32_t templeState = 0;
  GameTempleRooms temple(interior, templeState, nullptr, nullptr);
  interior.Fade().level = 0.5f;
  interior.Fade().target = 1.0f;
  interior.Fade().colour = 0x80FFFFFFu;
  interior.Fade().finished = 3;
  services.context.Install(&temple);
  // The same moment with and without the SIMD pipeline's badge: the bottom
  // left corner shows the sky, or the badge's grey panel over it.
  const int32_t simd = TW3DUseSIMD;
  int samples[2] = {-1, -1};
  for (int on = 0; on < 2; ++on) {
    TW3DUseSIMD = on;
    g_clock = 1000;
    player_ = Player{};
    player_.sampleT = 28.0f;
    player_.sampleX = 12;
    player_.sampleY = 105;
    LogoScreen::Run();
    samples[on] = player_.sampled;
    // Drawn only while the caption's alpha is above 0 (t from 22 to 34).
    EXPECT_NEAR(LogoScreen::Current().badgeFrames, 12.0f / 0.11f, 3) << on;
  }
  TW3DUseSIMD = simd;
  ASSERT_GE(samples[0], 0) << "no renderer";
  const Rgb sky = Widen565(static_cast<uint16_t>(samples[0])), badge = Widen565(static_cast<uint16_t>(samples[1]));
  EXPECT_GT(badge.g, sky.g + 15) << "the grey panel lightens the darkened dome";
  EXPECT_EQ(interior.Fade().level, 0.0f);
  EXPECT_EQ(interior.Fade().target, 0.0f);
  EXPECT_EQ(interior.Fade().colour, 0xFF000000u);
  EXPECT_EQ(interior.Fade().finished, 0);
}

}  // namespace
