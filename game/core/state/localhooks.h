// GameLocalHooks: what the game state asks of the machine that runs it, in
// one small interface the drawing program (GGame) implements: the local
// player's number and the start kind a saved game records, the clock's
// re-base after a load, the machine's own reset before a load, the
// single-player game-over test, the game speed a script asks for and the
// local creature's values a script curse keeps. A headless game installs
// none, and the game state answers for itself (player 0, start kind 0, no
// game over, no creature).
// Contract: main (game) thread; installed with GameState::SetLocalHooks and
// must outlive its installation. LOCAL: what the hooks do never feeds game
// state except where a hook says so (the reset before a load, and the game
// over, which starts the "GameOver" script on this single-player machine).
#pragma once

#include <cstdint>

class GameLocalHooks {
 public:
  virtual ~GameLocalHooks() = default;
  // The machine's values a saved game carries.
  virtual uint8_t LocalPlayerNumber() const = 0;
  virtual int32_t StartKindValue() const = 0;
  // A load has finished (the clock re-bases on the loaded turn).
  virtual void OnGameLoaded() = 0;
  // Clears the current game before a saved one is read, in place of the
  // game state's own clearing (the local game clears its hand, display and
  // camera with the world).
  virtual void ResetForLoad() = 0;
  // The single-player game-over test of the turn's end (the local player's
  // citadel).
  virtual void CheckGameOver() = 0;
  // The game speed a script asks for: the local clock follows it.
  virtual void SetScriptGameSpeed(float speed) = 0;
  // The local player's creature's height, strength and alignment for a
  // script curse; false while there is none.
  virtual bool GetCurseCreatureValues(float* values) = 0;
  virtual void SetCurseCreatureValues(const float* values) = 0;
};
