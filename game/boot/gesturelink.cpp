#include "game/boot/gesturelink.h"

#include <algorithm>

#include "game/boot/game.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

void GameGestureTrail::Reset() {
  stroke_.Reset();
  const TWScreen& s = TWWin::Screen();
  if (s.Width > 0 && s.Height > 0) {
    stroke_.screenWidth = s.Width;
    stroke_.screenHeight = s.Height;
    game_->gestures.screenWidth = s.Width;
    game_->gestures.screenHeight = s.Height;
  }
}

void GameGestureTrail::AddPoint(const TW3DVector& world, int32_t x, int32_t y) { stroke_.AddPoint(world, x, y); }

void GameGestureTrail::AddScreenPoint(int32_t x, int32_t y) { stroke_.RepeatLastPoint(x, y); }

bool GameGestureTrail::IsRecognised(int32_t gesture) {
  if (stroke_.Count() < 3) return false;
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke_);
  GestureMatch match;
  return game_->gestures.MatchById(gesture, drawn, &match) == 1;
}

bool GameGestureTrail::ResultPlace(int32_t gesture, TW3DVector* place, float* size) {
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke_);
  GestureMatch match;
  if (game_->gestures.MatchById(gesture, drawn, &match) != 1) return false;
  // The middle of the matched part's world points, and half its widest extent.
  int32_t first = 0, last = 0;
  stroke_.KeySampleRange(match, &first, &last);
  first = std::clamp(first, 0, stroke_.Count() - 1);
  last = std::clamp(last, first, stroke_.Count() - 1);
  TW3DVector lo = stroke_.Sample(first).world, hi = lo;
  for (int32_t i = first; i <= last; ++i) {
    const TW3DVector& w = stroke_.Sample(i).world;
    lo = TW3DVector{std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = TW3DVector{std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  *place = TW3DVector{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  *size = std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f;
  return true;
}

bool GameGestureNeighbours::TempleShown() { return game_->templeState == 1; }

bool GameGestureNeighbours::FirstButtonActive() { return game_->keyBindings.IsActionActive(1); }

bool GameGestureNeighbours::HiddenGestureAllowed() {
  // The first land, in single player (story scripts are always on here).
  return game_->landNumber == 1 && !game_->IsMultiplayer();
}

void GameGestureNeighbours::StartHiddenScript() { game_->script.StartScript("HiddenScript"); }
