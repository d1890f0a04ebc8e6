// The game state's own answers to the code below it (GameWorld,
// game/core/kernel/systems/gameworld.h): the neutral player, the player whose
// hand holds a thing and that player's influence, alliances, the reset flag,
// a town's adoption by a player,
// the harm one player's things take from another's, the players' hand
// points, a villager's status
// as the camera shows it and the hand taking what a thing hands it. Every other answer
// is the stand-in's (GameWorldStandIn): those questions belong to parts of the
// game not built yet.
// Contract: main (game) thread. GAME STATE: every answer is read from the
// game state alone, alike on every machine. Made and installed by its game
// state, which it must not outlive.
#pragma once

#include "game/core/state/standins/gameworldstandin.h"

class GameState;

class StateWorld final : public GameWorldStandIn {
 public:
  explicit StateWorld(GameState& game) : game_(game) {}

  GPlayer* NeutralPlayer() override;
  void SendCreatureCommandData(int32_t creature, const uint8_t* data20) override;
  // The player whose hand holds the thing (top of a status's held stack).
  GPlayer* HolderPlayerOf(Object* thing) override;
  GInterfaceStatus* HandStatusHolding(Object* thing) override;
  // The status's hand takes the thing (a pot a field or pile hands out).
  void HandPicksUp(GInterfaceStatus* status, Object* pile) override;
  int HasInfluenceAt(GPlayer* player, const MapCoords& at) override;
  int PlayersAllied(GPlayer* a, GPlayer* b) override;
  // The reset and a load's reset set the flag: a building then leaves its
  // town without checks.
  bool GameResetting() override;
  void AddHarmReceived(GPlayer* victim, GPlayer* by, float amount) override;
  // A living thing's life; its status record's two values do not exist yet
  // (1 and 0).
  bool VillagerStatus(GameThingWithPos* thing, float* life, float* first, float* second) override;
  GameThing* PlayerThing(int32_t number) override;
  int32_t PlayerPopulation(int32_t player) override;
  // The hand point of the player's active interface status (the point the
  // hand commands set, so alike on every machine); false without one.
  bool PlayerHandPoint(int32_t player, MapCoords* out) override;
  Object* PlayerHandHeld(int32_t player) override;
  // The towns join and leave their owners' lists and change the owners' spell sources.
  void PlayerAddsTown(GameThing* player, Town* town) override;
  void PlayerRemovesTown(GameThing* player, Town* town) override;
  void ChangeSpellCount(GameThing* player, int32_t spell, int32_t delta) override;
  // The player's own take-over (GPlayer::TakeOverTown): the worship level,
  // the change of owner, the statistics, reaction 31, the visuals and rings.
  void AdoptTown(int32_t player, Town* town) override;
  void NoteSpellCast(GPlayer* player, int32_t type, const MapCoords& at) override;
  // The player's statuses with the eye, focus and hand their commands set.
  int32_t PlayerViews(int32_t player, PlayerView* out, int32_t max) override;
  void SetStatusFlags(GInterfaceStatus* status, uint16_t bits, bool on) override;
  // No interface keeps a creature of its own yet: none.
  bool InterfaceSelects(int32_t /*player*/, GameThing* /*creature*/) override { return false; }
  // A charging hand takes its icon's seed when it can interact (empty, not busy).
  bool ChargerCanCollect(GameThing* charger) override;

 private:
  GameState& game_;
};
