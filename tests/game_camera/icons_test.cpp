// The camera's drawing on the GL device, read back: the control icons at
// the hand (kept 16 pixels inside the screen, no icon once faded out), the
// force-field wall and its flash, help bubbles (panels, mouse picture,
// pointer arrows, hidden by a dialog box), and the button hint's side. Also
// the mouse picture's cells and blinking, and the fight-status overlay.
#include "tests/support/render_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "game/camera/cameraicons.h"
#include "game/camera/camerazones.h"
#include "game/camera/helpbubbles.h"
#include "game/core/kernel/gamething.h"
#include "platform/d3d/draw_observer.h"
#include "tests/game_camera/camera_fixture.h"
#include "tests/platform_d3d/d3d_fixture.h"
#include "tests/support/game_heap.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

using namespace d3dtest;

struct Box {
  int x0, y0, x1, y1, count;
};

class DrawNeighbours : public cameratest::TestNeighbours {
 public:
  bool HandWorldPoint(TW3DVector* out) override {
    *out = hand;
    return true;
  }
  void HandScreenPosition(int32_t* x, int32_t* y) override {
    *x = handX;
    *y = handY;
  }
  bool HasLockedTarget() override { return lockedTarget; }
  bool DialogHidesHelp() override { return dialog; }
  TW3DVector hand{100, 2, 100};
  int32_t handX = 32, handY = 32;
  bool lockedTarget = false;
  bool dialog = false;
};

class CameraDrawTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    device_->EndScene();
    testsupport::AttachRenderDevice(device_.get());
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    providers_.emplace(&n_);
    n_.frameMs = 200;
    material_ = TW3DMaterial::Create(0, nullptr);  // opaque, untextured: the vertex colour
    SetCameraIconMaterial(material_);
    ResetCameraZones(0);
    ResetCameraState();
    camera_ = std::make_unique<GCamera>(MapCoordsFromWorld(100.0f, 90.0f));
    SetTheCamera(camera_.get());
    ASSERT_TRUE(CameraIconsSetUp());
    TW3DCamera::Init(kSize, kSize);
    // Looking along +z at the hand: 10 units ahead, on the screen's centre.
    TW3DCamera::SetLookAt({100, 2, 90}, {100, 2, 100});
  }
  void TearDown() override {
    for (HelpItem* item = HelpItems(); item != nullptr; item = HelpItems()) {
      RemoveHelpItem(item);
      delete item;
    }
    SetTheCamera(nullptr);
    camera_.reset();
    ResetCameraZones(0);
    ResetCameraState();
    FreeCameraIcons();
    SetCameraIconMaterial(nullptr);
    TW3DMaterial::Free(material_);
    providers_.reset();
    TW3DCamera::Close();
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }
  void ClearTarget() { ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK); }
  Box Covered() {
    const std::uint16_t* p = Pixels();
    Box b{kSize, kSize, -1, -1, 0};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (p[y * kSize + x] != 0) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
          ++b.count;
        }
    return b;
  }
  static int Green(std::uint16_t pixel) { return (pixel >> 5) & 0x3F; }
  testsupport::ScopedGameContext context_;
  DrawNeighbours n_;
  std::optional<cameratest::CameraProviders> providers_;
  TW3DMaterial* material_ = nullptr;
  std::unique_ptr<GCamera> camera_;
};

TEST_F(CameraDrawTest, TheTurnIconIsDrawnAtTheHandAndKeptInsideTheScreen) {
  CameraModeNew3::IconFlags() = 0x2;  // the turn icon, in use
  CameraControlIconsFrame(nullptr);   // 200 ms: faded fully in
  EXPECT_FLOAT_EQ(CameraIconFade(1), 1.0f);
  const TW3DSprite* sprite = CameraIconSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->flags & TW3DSprite::kFrameMask, 13u);  // frame 12 + icon
  EXPECT_EQ(sprite->colour, 0xFFFFFFFFu);
  EXPECT_NEAR(sprite->size, 10.0f * 0.045454547f, 1e-4f);  // depth 10
  Box box = Covered();
  ASSERT_GT(box.count, 0);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 32.0, 1.0);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 32.0, 1.0);
  // Half a sprite of 0.4545 units at depth 10 is about 2 pixels: a small
  // icon whatever the depth.
  EXPECT_LE(box.x1 - box.x0 + 1, 6);

  // A hand near the left edge: the icon stays 16 pixels inside.
  ClearTarget();
  n_.hand = TW3DVector{95.5f, 2, 100};
  int32_t px = 0, py = 0;
  float depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreen(n_.hand, &px, &py, &depth), 0);
  ASSERT_LT(px, 12);
  n_.handX = px;
  n_.handY = py;
  CameraControlIconsFrame(nullptr);
  box = Covered();
  ASSERT_GT(box.count, 0);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 16.0, 1.0);

  // Shown no longer: it fades out at 5 per second and is then not drawn.
  ClearTarget();
  CameraModeNew3::IconFlags() = 0;
  CameraControlIconsFrame(nullptr);
  EXPECT_FLOAT_EQ(CameraIconFade(1), 0.0f);
  EXPECT_EQ(Covered().count, 0);
}

TEST_F(CameraDrawTest, NoIconsWithoutTheMainModeOnTop) {
  CameraModeNew3::IconFlags() = 0x2;
  SetTheCamera(nullptr);
  CameraControlIconsFrame(nullptr);
  EXPECT_FLOAT_EQ(CameraIconFade(1), 0.0f);
  EXPECT_EQ(Covered().count, 0);
}

TEST_F(CameraDrawTest, TheForceFieldWallIsDrawnAndFlashesWhereItIsHit) {
  // A square field whose near side crosses the view 15 units ahead.
  CameraZoneSettings& zs = ZoneSettings();
  const TW3DVector corners[4] = {{60, 0, 105}, {140, 0, 105}, {140, 0, 160}, {60, 0, 160}};
  for (int i = 0; i < 4; ++i) zs.points[i] = corners[i];
  zs.pointCount = 4;
  zs.forceFieldOn = 0;
  DrawForceFieldWall(20);
  EXPECT_EQ(Covered().count, 0);  // off: no wall
  zs.forceFieldOn = 1;
  DrawForceFieldWall(20);
  EXPECT_EQ(ForceFieldWallPoints(), 5);  // closed on the first corner
  // Its foot (y 0, 15 units ahead) is below the screen's centre; the wall
  // rises from there, fading towards its top 250 units up.
  const int foot = 32 + static_cast<int>(std::lround(2.0 * TW3DCamera::Get().scaleY / 15.0 * 32.0));
  const std::uint16_t faint = PixelAt(32, foot - 1);
  EXPECT_NE(faint, 0);
  EXPECT_EQ(PixelAt(32, foot + 3), 0);

  // A hit at the middle of the near side lights the points within 200.
  FlashForceField(TW3DVector{100, 2, 105}, 200.0f);
  EXPECT_NEAR(ForceFieldWallGlow(0), 1.0f - 40.0f / 200.0f, 1e-4f);
  EXPECT_NEAR(ForceFieldWallGlow(2), 1.0f - std::sqrt(40.0f * 40.0f + 55.0f * 55.0f) / 200.0f, 1e-4f);
  ClearTarget();
  DrawForceFieldWall(20);
  EXPECT_GT(Green(PixelAt(32, foot - 1)), Green(faint));
  // The glow fades with time.
  const float before = ForceFieldWallGlow(0);
  DrawForceFieldWall(100);
  EXPECT_NEAR(ForceFieldWallGlow(0), before - 0.2f, 1e-4f);
}

TEST_F(CameraDrawTest, AHelpBubbleDrawsItsPanelPictureAndPointers) {
  // A mouse picture 20 pixels high, its vertical centre at 30, left edge 20,
  // with a pointer below it; fully shown at once.
  HelpItem* item = CreateHelpItem(1.0f, 1.0f, 0.0f, 0, 0, 0, nullptr, 20, 30, 20, kHelpPointerDown, nullptr, nullptr,
                                  255);
  ASSERT_EQ(HelpItems(), item);
  CameraHelpProcess();
  Box box = Covered();
  // The picture panel (20, 20)-(40, 40) grown by a quarter of its height,
  // and the pointer (25, 40)-(35, 50) with its arrow grown by 2 pixels.
  EXPECT_NEAR(box.x0, 15, 1);
  EXPECT_NEAR(box.x1, 44, 1);
  EXPECT_NEAR(box.y0, 15, 1);
  EXPECT_NEAR(box.y1, 52, 1);
  EXPECT_NE(PixelAt(30, 30), 0);  // the mouse picture
  EXPECT_EQ(PixelAt(5, 5), 0);

  // A dialog box that hides help: the bubble fades but is not drawn.
  ClearTarget();
  n_.dialog = true;
  CameraHelpProcess();
  EXPECT_EQ(Covered().count, 0);
  n_.dialog = false;

  // Faded out (alpha bytes below 4): nothing is drawn.
  RemoveHelpItem(item);
  EXPECT_EQ(HelpItems(), nullptr);
  delete item;
  ClearTarget();
  item = CreateHelpItem(0.0f, 0.0f, 0.0f, 0, 0, 0, nullptr, 20, 30, 20, 0, nullptr, nullptr, 255);
  CameraHelpProcess();
  EXPECT_EQ(item->textColour >> 24, 0u);
  EXPECT_EQ(Covered().count, 0);
}

// A state set and reset round each piece would end the device's run of draws
// at every piece: a panel's nine pieces and a key cap's three reach GL as one
// draw each, and show the pixels of the pieces drawn one by one.
TEST_F(CameraDrawTest, APanelsPiecesReachGLAsOneDrawOfTheSamePixels) {
  const struct {
    const char* what;
    void (*draw)();
    std::uint64_t pieces;
  } cases[] = {
      {"panel", [] { DrawHelpFrame(20, 20, 60, 40, 0xFF80C040u); }, 9},
      {"key cap", [] { DrawKeyCap(nullptr, 1.0f, 10, 12, 50, 28, 255); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint16_t> pictures[2];
    std::uint64_t draws[2] = {};
    for (int merged = 0; merged < 2; ++merged) {
      platform::d3d::SetDrawMerging(merged == 1);
      ClearTarget();
      (void)Pixels();  // nothing left to draw
      const std::uint64_t before = platform::d3d::DeviceDrawCalls();
      c.draw();
      const std::uint16_t* p = Pixels();
      draws[merged] = platform::d3d::DeviceDrawCalls() - before;
      pictures[merged].assign(p, p + kSize * kSize);
    }
    platform::d3d::SetDrawMerging(true);
    EXPECT_EQ(draws[0], c.pieces) << "each piece by itself";
    EXPECT_EQ(draws[1], 1u);
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_GT(Covered().count, 0);
  }
}

TEST_F(CameraDrawTest, AKeyItemDrawsAKeyCapAndAtHandBubblesChooseTheirSide) {
  // A key item: a key cap at least as wide as it is high.
  HelpItem* key = CreateHelpItem(1.0f, 1.0f, 0.0f, -1, 'C', 0, nullptr, 10, 20, 16, 0, nullptr, nullptr, 0);
  CameraHelpProcess();
  Box box = Covered();
  ASSERT_GT(box.count, 0);
  EXPECT_NEAR(box.x0, 10, 1);
  EXPECT_GE(box.x1 - box.x0 + 1, 16);
  EXPECT_NEAR(box.y0, 12, 1);
  EXPECT_NEAR(box.y1, 27, 1);
  RemoveHelpItem(key);
  delete key;  // the caller frees what it takes out

  // At the hand: x past two thirds of the screen puts the bubble on the
  // hand's left (its right edge at x + s/2); below a third, back on the right.
  HelpBubbleSide() = 0;
  HelpItem hint;
  hint.size = 8;
  hint.rowOrKey = 0;
  hint.flags = kHelpAtHand | kHelpAtHandY;
  TW3DCamera::Init(640, 480);
  TW3DCamera::SetLookAt({100, 2, 90}, {100, 2, 100});
  n_.hand = TW3DVector{100, 2, 100};  // projects to (320, 240)
  hint.x = 120;                       // 440: past two thirds
  DrawHelpItem(hint, 0);
  EXPECT_EQ(HelpBubbleSide(), 1);
  hint.x = 0;  // 320: in between, the side holds
  DrawHelpItem(hint, 0);
  EXPECT_EQ(HelpBubbleSide(), 1);
  hint.x = -120;  // 200: below a third
  DrawHelpItem(hint, 0);
  EXPECT_EQ(HelpBubbleSide(), 0);
}

TEST_F(CameraDrawTest, TheButtonHintGoesToTheSideAwayFromTheNearerEdge) {
  n_.lockedTarget = true;
  n_.hand = TW3DVector{96.0f, 2, 100};  // left third
  int32_t px = 0, py = 0;
  float depth = 0.0f;
  TW3DCamera::ProjectToScreen(n_.hand, &px, &py, &depth);
  n_.handX = px;
  n_.handY = py;
  DrawCameraControlIcons();
  EXPECT_EQ(CameraHintSide(), 0);  // on the right of the marker
  const Box right = Covered();
  ASSERT_GT(right.count, 0);
  EXPECT_GT(right.x0, 16 + 16);  // 32 pixels beside the marker, less the frame
  n_.hand = TW3DVector{104.0f, 2, 100};
  TW3DCamera::ProjectToScreen(n_.hand, &px, &py, &depth);
  n_.handX = px;
  n_.handY = py;
  ClearTarget();
  DrawCameraControlIcons();
  EXPECT_EQ(CameraHintSide(), 1);
  const Box left = Covered();
  ASSERT_GT(left.count, 0);
  EXPECT_LT(left.x1, 48 - 16);
}

TEST(MousePicture, CellsAndBlinking) {
  struct Case {
    int32_t type, row, kind;
    uint32_t ticks;
    int32_t cell;
    bool mirrored;
  } cases[] = {
      {0, 1, 0, 0, 4, false},      // still picture of the row
      {2, 1, 1, 0, 5, false},      // kind 1 lit while (t / 100) mod 5 < 2
      {2, 1, 1, 250, 4, false},    // ... dark afterwards
      {3, 0, 2, 80, 2, false},     // kind 2: lit at e = 1 of 12 (80 ms steps)
      {3, 0, 2, 160, 0, false},    // dark at e = 2
      {4, 2, 0, 999, 11, false},   // kind 0 is always lit
      {8, 0, 0, 100, 14, false},   // the wheel turning one way
      {8, 0, 0, 400, 11, false},   // e = 4: the rest cell
      {16, 0, 0, 300, 15, false},  // and the other way
      {6, 0, 0, 0, 1, true},       // any other type: mirrored
      {0, 3, 0, 0, -1, false},     // row 3: no picture
  };
  for (const Case& c : cases) {
    bool mirrored = false;
    EXPECT_EQ(MousePictureCell(c.type, c.row, c.kind, c.ticks, &mirrored), c.cell) << c.type << " " << c.ticks;
    EXPECT_EQ(mirrored, c.mirrored) << c.type;
  }
}

TEST(HelpText, WidthIsAtLeastTheHeight) {
  EXPECT_EQ(HelpTextWidth(nullptr, 1.0f, 0, 30), 0);
  EXPECT_EQ(HelpTextWidth(u"", 1.0f, 0, 30), 0);
  // Without a font the text has no width: 2w/3 is raised to w.
  EXPECT_EQ(HelpTextWidth(u"Ctrl", 1.0f, 0, 30), 30);
}

class FightStatusNeighbours : public cameratest::TestNeighbours {
 public:
  void InterfaceHint(int32_t hint) override { hints.push_back(hint); }
  void FighterStatusOverlay(GameThingWithPos* creature, int32_t level) override {
    shown.push_back(creature);
    levels.push_back(level);
  }
  std::vector<GameThingWithPos*> shown;
  std::vector<int32_t> levels;
  std::vector<int32_t> hints;
};

class FightStatusTest : public cameratest::CameraTest {
 protected:
  testsupport::ScopedGameHeap heap_;
};

TEST_F(FightStatusTest, BothFightersAreShownAtFullLevelWhileLocked) {
  FightStatusNeighbours fn;
  cameratest::CameraProviders fightProviders(&fn);
  auto* a = new (__FILE__, __LINE__) GameThingWithPos();
  auto* b = new (__FILE__, __LINE__) GameThingWithPos();
  CameraArena arena;
  arena.position = TW3DVector{2560, 0, 2560};
  arena.radius = 40.0f;
  arena.creatureA = a;
  arena.creatureB = b;
  CameraModeNew3* main = camera->TopMain();
  ASSERT_NE(main, nullptr);
  Frames(2);  // the view's centre finds the land
  main->DrawFightStatus();
  EXPECT_TRUE(fn.shown.empty());  // not locked
  main->locked = 1;
  main->lockArena = &arena;
  main->DrawFightStatus();
  ASSERT_EQ(fn.shown.size(), 2u);
  EXPECT_EQ(fn.shown[0], a);
  EXPECT_EQ(fn.shown[1], b);
  EXPECT_EQ(fn.levels[0], 255);
  EXPECT_EQ(fn.levels[1], 255);
  // A fighter without a body: nothing.
  arena.creatureB = nullptr;
  main->DrawFightStatus();
  EXPECT_EQ(fn.shown.size(), 2u);
  main->locked = 0;
  main->lockArena = nullptr;

  // A lock on a fight the view is far from does not hold; when the local
  // player's creature fights, the interface gives the creature-fight hint.
  CameraArena far;
  far.position = TW3DVector{200, 0, 200};
  far.radius = 20.0f;
  far.localPlayerFights = true;
  main->LockOnFight(&far);
  EXPECT_EQ(main->locked, 0);
  EXPECT_EQ(main->lockArena, nullptr);
  ASSERT_EQ(fn.hints.size(), 1u);
  EXPECT_EQ(fn.hints[0], 21);
}

}  // namespace

namespace {

class OutsideInfluence : public cameratest::TestNeighbours {
 public:
  bool HandInInfluence() override { return false; }
};

TEST_F(FightStatusTest, TheHandIconShowsOutsideTheInfluenceOnlyWithItsControl) {
  OutsideInfluence out;
  cameratest::CameraProviders outsideProviders(&out);
  Frames(1);
  EXPECT_NE(CameraModeNew3::IconFlags() & 0x8u, 0u);
  CameraControlFlags &= ~0x80u;
  Frames(1);
  EXPECT_EQ(CameraModeNew3::IconFlags() & 0x8u, 0u);
}

}  // namespace
