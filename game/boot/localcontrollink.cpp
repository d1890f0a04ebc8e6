#include "game/boot/localcontrollink.h"

#include "game/boot/game.h"

InterfaceHand* GameLocalControl::LocalHand() {
  InterfaceController* local = game_->GetLocalController();
  return local != nullptr ? local->LocalHand() : nullptr;
}

bool GameLocalControl::FirstButtonActive() { return game_->keyBindings.IsActionActive(1); }

bool GameLocalControl::HiddenGestureAllowed() {
  // The first land, in single player (story scripts are always on here).
  return game_->State().landNumber == 1 && !game_->State().IsMultiplayer();
}

void GameLocalControl::StartHiddenScript() { game_->State().script.StartScript("HiddenScript"); }
