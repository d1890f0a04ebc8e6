#include "game/boot/displaylink.h"

#include "game/boot/game.h"
#include "game/world/display/statusbars.h"
#include "tw3dlib/effects/blob_list.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

void GameDisplayLink::AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) {
  TW3DAddLine(from, TW3DVector{to.x - from.x, to.y - from.y, to.z - from.z}, colour, width, 4);
}

int32_t GameDisplayLink::CameraFrameMilliseconds() { return game_->CameraFrameDuration(); }

int32_t GameDisplayLink::LastFrameMilliseconds() { return game_->lastFrameMs; }
float GameDisplayLink::TurnFraction() { return game_->turnFraction; }

void GameDisplayLink::ScreenSize(int32_t* width, int32_t* height) {
  const TWScreen& s = TWWin::Screen();
  *width = s.Width;
  *height = s.Height;
}

void GameDisplayLink::CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) {
  StatusBars::Record& r = StatusBars::Current();
  r.alpha = level;
  r.mode = fourBars != 0 ? 1 : 0;
  r.a = a;
  r.b = b;
  r.c = c;
  r.d = 0.0f;
}
