// The temple's rooms (the front end's rooms inside the citadel): their
// 100 ms tick while the land is paused, whether they are shown, and the fade
// between them and the land.
// Contract: main (game) thread. LOCAL. Headless the game state installs
// NoTempleRooms (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

class TempleRooms {
 public:
  virtual ~TempleRooms() = default;

  // Views and input.
  virtual bool TempleShown() = 0;

  virtual void Start() = 0;

  virtual void Stop() = 0;

  virtual void Tick() = 0;

  // The transition fade between the temple and the land at rest: both fade
  // values 0, the colour 0xFF000000, the state 0.
  virtual void RestTransitionFade() = 0;
  // The rooms' own tool tip.
  virtual void ShowTempleRoomTip() = 0;
  // The game's temple state: 0 the land, 1 the temple, 2 the falling sequence.
  virtual int32_t TempleState() = 0;
  // A script takes this machine's view into the temple at a room (with the
  // entering's second value) or out again; none: nothing happens.
  virtual void ScriptEnterTemple(int32_t /*room*/, int32_t /*value*/) {}
  virtual void ScriptLeaveTemple() {}
  // This machine's player clicked its own temple's door: its view enters
  // the temple at the hub (room 0, the entering's second value 0).
  virtual void EnterByDoor() { ScriptEnterTemple(0, 0); }
};
