/*
 * Forwards enter and leave requests to the callbacks, and touches the interior directly just for
 * its fade and tool tip.
 */
#include "game/boot/gametemplerooms.h"

#include <utility>

#include "game/temple/templemanager.h"

GameTempleRooms::GameTempleRooms(Temple& interior, const int32_t& templeState, EnterFn enter, LeaveFn leave)
    : interior_(interior), templeState_(templeState), enter_(std::move(enter)), leave_(std::move(leave)) {}

void GameTempleRooms::Start() {
  exists_ = true;
  ticks_ = 0;
  tip_[0] = tip_[1] = tip_[2] = 0;
}

void GameTempleRooms::RestTransitionFade() {
  TempleFade& fade = interior_.Fade();
  fade.level = 0.0f;
  fade.target = 0.0f;
  fade.colour = 0xFF000000u;
  fade.finished = 0;
}

void GameTempleRooms::ShowTempleRoomTip() {
  // Outside state 1 the previous tip stays in tip_ until Start() zeroes it.
  if (templeState_ != 1) return;
  interior_.RoomAt(interior_.CurrentRoom()).GetToolTip(&tip_[0], &tip_[1], &tip_[2]);
}

void GameTempleRooms::ScriptEnterTemple(int32_t room, int32_t value) {
  // Calling an empty std::function would throw, so without a callback the request is dropped.
  if (enter_) enter_(room, value);
}

void GameTempleRooms::ScriptLeaveTemple() {
  if (leave_) leave_();
}
