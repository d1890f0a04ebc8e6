// ComputerPlayerStandIn: the stand-in of ComputerPlayerSystem (game/core/kernel/systems/computerplayer.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/computerplayer.h"

// Stand-in: no player has a computer player. Replaced by: the computer player.
class ComputerPlayerStandIn : public ComputerPlayerSystem {
 public:
  void ComputerPlayerThink(GPlayer& /*player*/) override {}
  bool ComputerPlayerActive(const GPlayer& /*player*/) override { return false; }
  void SwitchOffComputerPlayer(GPlayer& /*player*/) override {}
  void CreateComputerPlayer(GPlayer& /*player*/) override {}
  void ResetComputerPlayer(GPlayer& /*player*/) override {}
  void RemoveComputerPlayer(GPlayer& /*player*/) override {}
  bool SetComputerPlayerActive(GPlayer& /*player*/, bool /*active*/) override { return false; }
  TW3DVector ComputerPlayerHand(const GPlayer& /*player*/) override { return {}; }
  void WriteComputerPlayerSetupText(const GPlayer& /*player*/, std::FILE* /*file*/) override {}
  bool ComputerPlayerShowsMarker(const GPlayer& /*player*/) override { return false; }
};
