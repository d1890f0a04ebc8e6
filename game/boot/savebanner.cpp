/*
 * Draws a save or load banner by rendering one extra world frame with a temporary late call-back.
 * Show adds the call-back, renders and removes it again, so later frames carry no banner. The
 * installed object is owned here and registered with the save code by pointer.
 */
#include "game/boot/savebanner.h"

#include <string>

#include "game/boot/game.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/texttable.h"
#include "game/core/state/savegame.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/frame_callbacks.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// After every other late call-back.
constexpr uint32_t kBannerPriority = 0x7FFFFFFFu;

class GameSaveLoadBanner final : public SaveLoadBanner {
 public:
  explicit GameSaveLoadBanner(GGame* game) : game_(game) {}

  void Show(bool saving, bool darken) override {
    // Only over a running game (not while a session is still being set up).
    if (game_ == nullptr || game_->sessionReady == 0 || showing_) return;
    showing_ = true;
    saving_ = saving;
    darken_ = darken;
    TW3DRender::AddFrameCallback(kBannerPriority, 1, &GameSaveLoadBanner::Draw, this);
    game_->RenderWorld();
    // Must name the same function and data as the registration above.
    TW3DRender::RemoveFrameCallback(&GameSaveLoadBanner::Draw, this);
  }
  // Erases nothing; it only lets the next Show draw again.
  void Hide() override { showing_ = false; }

 private:
  static void Draw(void* data) {
    auto* self = static_cast<GameSaveLoadBanner*>(data);
    const TWScreen& screen = TWWin::Screen();
    DrawSaveBanner(static_cast<float>(screen.Width), static_cast<float>(screen.Height), TW3DFont::Handle(0),
                   GameText(self->saving_ ? kSaveBannerTextId : kBannerTextId), self->darken_);
  }

  GGame* game_;
  bool showing_ = false;
  bool saving_ = false;
  bool darken_ = true;
};

GameSaveLoadBanner* g_banner = nullptr;

}  // namespace

void InstallSaveLoadBanner(GGame* game) {
  RemoveSaveLoadBanner();
  g_banner = new GameSaveLoadBanner(game);
  SetSaveLoadBanner(g_banner);
}

void RemoveSaveLoadBanner() {
  // Unregistered before the delete, so the save code never holds a freed banner. Calling this with
  // none installed is harmless, which Install relies on.
  SetSaveLoadBanner(nullptr);
  delete g_banner;
  g_banner = nullptr;
}
