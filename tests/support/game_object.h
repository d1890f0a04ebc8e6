// The fixture base of the tests of the game object: a temporary working
// folder with its own registry store, the game heap, a game object made in
// it and named as the game, a game clock the test may drive, and the net
// base reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class GameObjectTest : public TempDirTest {
 public:
  // The tick the game clock reads once DriveClock ran.
  static uint32_t& Now() {
    static uint32_t now = 0;
    return now;
  }

 protected:
  explicit GameObjectTest(const std::string& stem = "veldmark-game") : TempDirTest(stem) {}
  ~GameObjectTest() override {
    if (game != nullptr) {
      delete game;
      SetTheGame(nullptr);
    }
    TWNetBase::Reset(TheNetBase());
    SetGameTickSource(nullptr);
  }

  // Makes the game object (once).
  void MakeGame() {
    if (game != nullptr) return;
    game = new GGame();
    ASSERT_NE(game, nullptr);
    SetTheGame(game);
  }
  // From here on the game clock reads Now().
  static void DriveClock() { SetGameTickSource(&Tick); }

  GGame* game = nullptr;

 private:
  static uint32_t Tick() { return Now(); }
  ScopedGameHeap heap_;
};

}  // namespace testsupport
