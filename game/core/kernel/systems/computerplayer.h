// The computer player: the rival gods' minds that think for a player, made,
// reset and removed with the player's record.
// Contract: main (game) thread. GAME STATE, but for the marker flag, which is
// local. The game state installs its computer players (ComputerPlayers,
// game/player/computer); the stand-in (ComputerPlayerStandIn) answers where
// no game state runs: no player has a computer player.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tw3dlib/maths/vector.h"

class GameThing;
class GPlayer;

class ComputerPlayerSystem {
 public:
  virtual ~ComputerPlayerSystem() = default;

  virtual void ComputerPlayerThink(GPlayer& player) = 0;

  virtual bool ComputerPlayerActive(const GPlayer& player) = 0;

  virtual void SwitchOffComputerPlayer(GPlayer& player) = 0;

  // The player's computer player: asked for by `GPlayer::Init` (the game's
  // computer players make one when the player is first handed to it, with
  // hand speed 90, sight 30 and a seen-list limit of 50), reset for a new
  // land, removed with the record's owned parts.
  virtual void CreateComputerPlayer(GPlayer& player) = 0;

  virtual void ResetComputerPlayer(GPlayer& player) = 0;

  virtual void RemoveComputerPlayer(GPlayer& player) = 0;

  // Stores the computer player's active flag; false when the player has no
  // computer player (none yet).
  virtual bool SetComputerPlayerActive(GPlayer& player, bool active) = 0;

  virtual TW3DVector ComputerPlayerHand(const GPlayer& player) = 0;

  virtual void WriteComputerPlayerSetupText(const GPlayer& player, std::FILE* file) = 0;

  // LOCAL: the computer player's marker flag (its hand's marker is drawn).
  virtual bool ComputerPlayerShowsMarker(const GPlayer& player) = 0;

  // The player's hand cast the spell (the hand-action table's casting rows):
  // the spell it held readied is spent.
  virtual void NoteComputerSpellCast(GPlayer& /*player*/, GameThing* /*spell*/) {}

  // The player's computer player readies the spell of the magic type in its
  // hand before a cast, or closes down the one it holds (type 0); false when
  // it readied none (no computer player, or no icon of the spell charged).
  virtual bool PrepareComputerSpell(GPlayer& /*player*/, int32_t /*type*/) { return false; }

  // The magic type its hand holds readied (0: none).
  virtual int32_t ComputerReadiedSpell(const GPlayer& /*player*/) { return 0; }
};
