// ComputerPlayers: the game's computer players, one for each player record
// handed to one (made then, reset with the record, removed with its owned
// parts), answering the game's computer-player provider. A player whose
// computer player is switched on (its land's TOGGLE_COMPUTER_PLAYER line or
// a script) is played by it from the player's turn.
// Contract: main (game) thread. GAME STATE: every machine runs every
// computer player alike from the turn, so no command of theirs travels in
// the packet; saved with the game (after the puzzles). The computer players
// live in the game heap and belong to this record, which the game state
// owns; the marker flag is local.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/computerplayer.h"

class GameArchive;
class GameThing;
class GComputerPlayer;

class ComputerPlayers final : public ComputerPlayerSystem {
 public:
  ComputerPlayers() = default;
  ~ComputerPlayers() override;
  ComputerPlayers(const ComputerPlayers&) = delete;
  ComputerPlayers& operator=(const ComputerPlayers&) = delete;

  void ComputerPlayerThink(GPlayer& player) override;
  bool ComputerPlayerActive(const GPlayer& player) override;
  void SwitchOffComputerPlayer(GPlayer& player) override;
  void CreateComputerPlayer(GPlayer& player) override;
  void ResetComputerPlayer(GPlayer& player) override;
  void RemoveComputerPlayer(GPlayer& player) override;
  bool SetComputerPlayerActive(GPlayer& player, bool active) override;
  TW3DVector ComputerPlayerHand(const GPlayer& player) override;
  void WriteComputerPlayerSetupText(const GPlayer& player, std::FILE* file) override;
  bool ComputerPlayerShowsMarker(const GPlayer& /*player*/) override { return false; }
  void NoteComputerSpellCast(GPlayer& player, GameThing* spell) override;
  bool PrepareComputerSpell(GPlayer& player, int32_t type) override;
  int32_t ComputerReadiedSpell(const GPlayer& player) override;

  // The player's computer player (null when it has none).
  GComputerPlayer* Of(const GPlayer& player) const;
  // The player's computer player, made (switched off) when it has none.
  GComputerPlayer* Make(GPlayer& player);
  // Every computer player whose hand actions name a thing removed since its
  // turn drops them all (its action state's own check), at the turn's end.
  void DropHandActionsOnRemovedThings();
  // Every computer player goes (the game's reset: the heap goes with it).
  void Forget();
  // The eight slots in player order (none for a player without one); a read
  // refuses a computer player that names another player than its slot's.
  void Archive(GameArchive& ar);

 private:
  GComputerPlayer* players_[8] = {};
};
