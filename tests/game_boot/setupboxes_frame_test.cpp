// The game set-up boxes drawn on a real device: an 800 x 600 target under
// the offscreen driver, the pointer's presses fed to the toolkit's frame
// pass. The landscape box opened from the multiplayer box by a click on its
// button draws its count slider, check boxes, choice lists and spell button
// where its layout puts them; the spell box opened from it by a click draws
// its two miracle lists; nothing is drawn outside the 748 x 548 frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "game/boot/onlinelandscapes.h"
#include "game/boot/setupboxes.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_frontend/toolkit_fixture.h"
#include "tests/support/render_device.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"

namespace {

using namespace platform::d3d;

constexpr int kW = 800, kH = 600;
// A generous bound on the frames a click or a zoom may need.
constexpr int kFrameBound = 400;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb Widen(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
}

class SetupBoxesFrame : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    if (!platform::WindowExists()) ASSERT_TRUE(platform::WindowCreate("frame test", 0, 0, kW, kH, false));
    target_ = std::make_unique<platform::ddraw::Surface>(kW, kH, platform::ddraw::Format565(), false);
    int result = -1;
    device_ = Device::Create(target_.get(), &result);
    ASSERT_NE(device_, nullptr);
    testsupport::AttachRenderDevice(device_.get());
    TW3DRender::ScreenSize() = {static_cast<float>(kW), static_cast<float>(kH)};
    TW3DRender::MaterialSwitch() = 1;
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    SetRenderStateCached(RS_ZENABLE, 0);
    CreateOnlineLandscapes();
    CreateSetupBoxes(&record_);
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroySetupBoxes();
    DestroyOnlineLandscapes();
    if (device_ != nullptr && device_->InScene()) device_->EndScene();
    TW3DRender::SetDevice(nullptr);
    device_.reset();
    target_.reset();
    ToolkitTest::TearDown();
  }
  Rgb At(int x, int y) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(target_->Pixels());
    return Widen(reinterpret_cast<const std::uint16_t*>(p + static_cast<size_t>(y) * target_->PitchBytes())[x]);
  }
  // Presses and releases the left button over the control until `shown`
  // is current (a click that did not land is made again).
  bool ClickUntil(SetupControl* control, DialogBoxBase* shown) {
    const int x = (control->x0 + control->x1) / 2, y = (control->y0 + control->y1) / 2;
    for (int i = 0; i < kFrameBound && !shown->IsCurrent(); ++i) {
      Frame(x, y, 0);
      Frame(x, y, kSetupLeftButton);
      Frame(x, y, 0);
    }
    return shown->IsCurrent();
  }
  // Frames until the current box has zoomed fully in, then one drawn frame
  // on a black target, read back.
  void DrawSettled(SetupBox* box) {
    for (int i = 0; i < kFrameBound && box->zoom.value < 1.0f; ++i) Frame(5, 5, 0);
    ASSERT_GE(box->zoom.value, 1.0f);
    ASSERT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0F, 0), D3D_OK);
    Frame(5, 5, 0);
    ASSERT_EQ(device_->ReadBackTarget(), D3D_OK);
  }
  // The control's centre is drawn (it differs from the empty panel).
  void ExpectDrawn(SetupControl* c, const Rgb& panel) {
    const int x = (c->x0 + c->x1) / 2, y = (c->y0 + c->y1) / 2;
    EXPECT_FALSE(Near(At(x, y), panel)) << "control " << c->id << " at " << x << "," << y;
  }

  GameSetupOptions record_;
  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
};

TEST_F(SetupBoxesFrame, TheLandscapeAndSpellBoxesAreDrawnWhereTheirLayoutSays) {
  SetupMultiplayerMain* main = TheSetupMultiplayerMain();
  SetupLandscapeBox* land = main->landscape.get();
  main->Show();
  for (int i = 0; i < kFrameBound && main->box->zoom.value < 1.0f; ++i) Frame(5, 5, 0);
  ASSERT_FALSE(main->landscapeButton->hidden);
  ASSERT_TRUE(ClickUntil(main->landscapeButton, land)) << "the landscape button opens the landscape box";

  // The layout: where the controls are.
  struct Place {
    SetupControl* control;
    int x0, y0, x1, y1;
  };
  for (const Place& p : {Place{land->count, 100, 100, 200, 120}, Place{land->firstChoice, 100, 350, 300, 410},
                         Place{land->secondChoice, 320, 350, 520, 410}, Place{land->levels[0], 100, 290, 200, 310},
                         Place{land->name, 100, 440, 200, 470}}) {
    EXPECT_EQ(p.control->x0, p.x0) << p.control->id;
    EXPECT_EQ(p.control->y0, p.y0) << p.control->id;
    EXPECT_EQ(p.control->x1, p.x1) << p.control->id;
    EXPECT_EQ(p.control->y1, p.y1) << p.control->id;
  }

  DrawSettled(land->box);
  // Outside the frame nothing is drawn.
  EXPECT_TRUE(Near(At(4, 4), Rgb{0, 0, 0}));
  EXPECT_TRUE(Near(At(795, 595), Rgb{0, 0, 0}));
  // An empty spot of the panel, and each control differing from it.
  const Rgb panel = At(680, 220);
  EXPECT_FALSE(Near(panel, Rgb{0, 0, 0})) << "the box's panel is drawn";
  ExpectDrawn(land->count, panel);
  ExpectDrawn(land->firstChoice, panel);
  ExpectDrawn(land->secondChoice, panel);
  ExpectDrawn(land->checks[0], panel);
  ExpectDrawn(land->checks[1], panel);
  ExpectDrawn(land->box->FindControl(kSetupLandSpellButton), panel);

  SpellSetupBox* spells = land->spells.get();
  ASSERT_TRUE(ClickUntil(land->box->FindControl(kSetupLandSpellButton), spells)) << "the spell button opens it";
  DrawSettled(spells->box);
  const Rgb spellPanel = At(680, 220);
  EXPECT_EQ(spells->secondRow->x0, 90);
  EXPECT_EQ(spells->firstRow->x0, 330);
  ExpectDrawn(spells->secondRow, spellPanel);
  ExpectDrawn(spells->firstRow, spellPanel);
  EXPECT_TRUE(Near(At(4, 4), Rgb{0, 0, 0}));
}

}  // namespace
