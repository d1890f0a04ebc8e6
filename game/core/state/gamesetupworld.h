// The world a new game's map set-up files act on: everything the commands
// ask is recorded (until the towns, villagers and the rest exist to take it),
// and the lines that set the game object's own values (land number,
// landscape, camera start, fly-by file, influence multipliers) and the land
// file that was read are carried into the game object, which writes them
// back at the head of a saved land.
// Contract: main thread; installed for the session by SetupSession and
// removed by EndSession. GAME STATE: the values come from the set-up files in
// file order, the same on every machine.
#pragma once

#include "game/core/setup/mapsetupstandin.h"

class GameState;

class GameSetupWorld : public RecordingSetupWorld {
 public:
  explicit GameSetupWorld(GameState& game) : game_(game) {}
  void Apply(const SetupRequest& request) override;
  void AfterLandFile() override;

 private:
  GameState& game_;
};
