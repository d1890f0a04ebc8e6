// What a script's interaction level restricts on this machine: the local
// interface's restriction bits, the local hand's range and the key
// bindings' two switches.
// Contract: main (game) thread; one object, pointed at the game object and
// installed in the script host while that game lives (null game: nothing). LOCAL: it changes only this machine's player;
// the level itself is the host's shared state.
#pragma once

#include "game/script/interaction.h"

class GGame;

class GameScriptInteraction final : public ScriptInteractionTarget {
 public:
  void SetGame(GGame* game) { game_ = game; }
  void ApplyInteraction(const InterfaceInteraction& row) override;

 private:
  GGame* game_ = nullptr;
};
