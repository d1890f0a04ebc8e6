// A worship icon's charge ring on screen: "veldmark -NEWGAME" on the world
// our tools write, the camera held close over the first town's first icon.
// Two pictures of the uncharged icon (the second a control for what moves by
// itself), then the hand clicks it: one picture while it charges (its ring
// and flash) and one once its seed is in the hand (its pulsing ring). The charged pictures differ from
// the first near the icon far more than the control does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/state/gamestate.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/display/spellicondisplay.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spellseed.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/effect_textures.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 20;
constexpr int kSettleFrames = 3;
constexpr int kPictures = 4;  // uncharged, uncharged again, charging, ready

class IconFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 2500) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (icon == nullptr) {
      Town* town = state.people.FindTown(1);
      WorshipSite* site = town != nullptr ? town->worshipSite : nullptr;
      if (site == nullptr) return;
      // An icon whose miracle the player may use now.
      for (WorshipSpellIcon* i : site->icons)
        if (icon == nullptr && i->CanStartCharging(state.players[0].GetFirstInterfaceStatus(), -1, false)) icon = i;
      if (icon == nullptr) return;
    }
    // Once the two uncharged pictures are taken the local hand's status
    // charges the icon (its ring and flash), then takes its seed (the ring
    // full and pulsing while the seed is held).
    GameThing* status = state.players[0].GetFirstInterfaceStatus();
    if (stage == 2) {
      if (startTurn < 0) startTurn = state.data.gameTurn;
      icon->charging = 1;
      icon->charger = status;
      icon->storedCharge = 0.3f * icon->GetCost();
      icon->chargeStartTurn = startTurn;
    } else if (stage == 3 && !IconSeedIsHeld(icon)) {
      icon->charging = 0;
      icon->charger = nullptr;
      icon->storedCharge = icon->GetCost();
      icon->GiveSeedToHand(status);
    }
    TW3DVector at;
    icon->GetGraphicPosition().ToWorld(&at);
    const TW3DVector look{at.x, at.y, at.z};
    const TW3DVector eye{at.x, at.y + 7.0f, at.z - 9.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& /*game*/) override {
    if (icon == nullptr || stage >= kPictures) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = kPictures;
      TWWin::RequestClose();
      return;
    }
    // The charging picture while the icon charges; the ready one once its
    // seed is in the hand.
    if (stage == 2 && icon->charging == 0) return;
    if (stage == 3 && !IconSeedIsHeld(icon)) return;
    // The land's textures built first, so that the ground looks the same in
    // every picture however long the flash below keeps the charging one.
    if (stage == 0 && TW3DLandscape::TextureJobCount() > 0) return;
    if (++settled < kSettleFrames) return;
    // The flash rises in the first second of each pulse cycle, a clock of
    // the frames' own (wall-clock) time: the charging picture waits for this
    // frame's flash to be well under way, whatever the machine's frame rate.
    if (stage == 2) {
      const float flash = SpellIconDisplay::FlashSeconds(SpellIconDisplay::PulseClock());
      if (flash < 0.2f || flash > 0.6f) return;
    }
    // The ready ring pulses on the same clock: its picture waits for the
    // bright half of a pulse.
    if (stage == 3 && ChargeRingPulseBrightness(SpellIconDisplay::PulseClock()) < 100.0f) return;
    settled = 0;
    device->ReadBackTarget();
    std::vector<Rgb>& out = pictures[stage];
    testsupport::ReadBackFrame(&out, &width, &height);
    if (++stage == kPictures) TWWin::RequestClose();
  }

  // Pixels in the middle third of the picture (where the icon stands) that
  // differ clearly between two pictures.
  int Changed(const std::vector<Rgb>& a, const std::vector<Rgb>& b) const {
    int n = 0;
    for (int y = height / 3; y < 2 * height / 3; ++y)
      for (int x = width / 3; x < 2 * width / 3; ++x) {
        const Rgb& p = a[static_cast<std::size_t>(y) * width + x];
        const Rgb& q = b[static_cast<std::size_t>(y) * width + x];
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    return n;
  }

  WorshipSpellIcon* icon = nullptr;
  int32_t startTurn = -1;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> pictures[kPictures];
};

}  // namespace

TEST(SpellIconFrame, AChargedIconsRingAndFlashShowNearItAndNotWhenUncharged) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-spellicon-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The ring glows with the light sheets' stars, which come with the
  // build's effect files.
  testsupport::CopyEffectTextures(work.Path(), {"S_LightSheetStars"});

  IconFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.icon, nullptr) << "no worship icon on the land (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, kPictures) << "not every picture drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    for (int i = 0; i < kPictures; ++i)
      testsupport::WritePpm(std::string(keep) + ".icon." + std::to_string(i) + ".ppm", shot.width, shot.height,
                            shot.pictures[i]);
  const int control = shot.Changed(shot.pictures[0], shot.pictures[1]);
  const int charging = shot.Changed(shot.pictures[0], shot.pictures[2]);
  const int ready = shot.Changed(shot.pictures[0], shot.pictures[3]);
  std::printf("icon ring pixels: control %d, charging %d, ready %d\n", control, charging, ready);
  EXPECT_GT(charging, 3 * control + 30) << "the charging ring and its flash show near the icon";
  EXPECT_GT(ready, 3 * control + 30) << "the ready ring shows near the icon";
}
