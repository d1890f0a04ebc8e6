// The temple rooms the game state asks for, answered by the drawn game's
// interior (its `Temple`) and the game's temple state: shown while the state
// is 1, entered and left through the game (a script's or the door's), the
// transition fade put at rest on the interior's own fade, the current
// room's tool tip kept for the help.
//
// Contract: main (game) thread; a member of the game object, which installs
// it in its context. Local-only: nothing here feeds game state. The interior
// and the temple state belong to the game and outlive this provider.
#pragma once

#include <cstdint>
#include <functional>

#include "game/core/kernel/systems/templerooms.h"

class Temple;

class GameTempleRooms final : public TempleRooms {
 public:
  using EnterFn = std::function<void(int32_t room, int32_t value)>;
  using LeaveFn = std::function<void()>;

  GameTempleRooms(Temple& interior, const int32_t& templeState, EnterFn enter, LeaveFn leave);

  bool TempleShown() override { return templeState_ == 1; }
  // A game's start and end: the rooms exist between them.
  void Start() override;
  void Stop() override { exists_ = false; }
  // The 100 ms tick while the land is paused (counted: the interior steps
  // with the frame).
  void Tick() override { ++ticks_; }
  void RestTransitionFade() override;
  void ShowTempleRoomTip() override;
  int32_t TempleState() override { return templeState_; }
  void ScriptEnterTemple(int32_t room, int32_t value) override;
  void ScriptLeaveTemple() override;

  bool Exists() const { return exists_; }
  int32_t Ticks() const { return ticks_; }
  // The tip the current room last gave (kind, text, parameter).
  const int32_t* ShownTip() const { return tip_; }

 private:
  Temple& interior_;
  const int32_t& templeState_;
  EnterFn enter_;
  LeaveFn leave_;
  bool exists_ = false;
  int32_t ticks_ = 0;
  int32_t tip_[3] = {0, 0, 0};
};
