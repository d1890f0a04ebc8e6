// The game state's creatures provider (CreatureSystem, game/core/kernel/
// systems/creatures.h): the game's creatures (Creature, Creatures in
// game/world/creature) answer what the creature object owns: the creature
// list, which thing is a creature and whose, the players' creatures, a
// creature's route planner state and budget, the deliberation switch, a
// creature's speed levels, whether a creature is the local player's and
// the removal of a player's creature, its values for the statistics, the chat lines a player's creature
// hears, the deeds its mimicry notices, the scripted hand's feedback, and
// the fight's moves, queue, zones, markers and spell gestures the interface sends. Every
// other answer is the stand-in's (CreatureStandIn).
// Contract: main (game) thread. GAME STATE: every answer is read from the
// game's bound creature record and its creatures alike on every machine.
// Made and installed by its game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/creaturestandin.h"
#include "game/world/things/creaturenotices.h"

class GameState;

class StateCreatures final : public CreatureStandIn {
 public:
  explicit StateCreatures(GameState& game) : game_(game) {}

  // What the world's things tell the creatures' minds: a player's deed goes
  // to that player's creature's mimicry; the obstacle notices are heard by
  // nobody yet. The game state installs it (SetCreatureNotices).
  class Notices final : public CreatureNotices {
   public:
    void NoticeAction(GPlayer* player, Object* doer, int32_t kind, Object* thing, int32_t value) override;
  };
  CreatureNotices* WorldNotices() { return &notices_; }

  int32_t CreatureCount() override;
  Object* CreatureAt(int32_t index) override;
  // The body's route planner state (0 not placed .. 6 blocked) and its budget of search steps.
  int32_t CreaturePlannerState(Object* creature) override;
  void SetCreaturePlannerBudget(Object* creature, int32_t steps) override;
  int CreatureMindSwitch() override;
  bool IsCreature(GameThing* thing) override;
  // A player's deed with a thing, reported to that player's creature's
  // mimicry (CreatureMimicNoticeAction); the scripted hand's stroke or slap
  // on a creature (its learning from the player's feedback).
  void NoticeAction(GPlayer* player, PhysicsThrower* thrower, int32_t action, Object* thing) override;
  void CreatureFeedback(GameThing* creature, float value) override;
  // The computer hand's orders: the action forced on the creature about the
  // object (its only desire given up first), whether the mind is still held
  // to a forced plan, and a desire made the creature's only one.
  bool ForceCreatureAction(GameThing* creature, int32_t action, GameThing* object) override;
  bool CreatureStillForced(GameThing* creature) override;
  void ForceDominantDesire(GameThing* creature, int32_t desire, float strength) override;
  GPlayer* CreaturePlayer(GameThing* creature) override;
  // The default and alternate speed levels; the level handed to the body.
  bool CreatureLevels(GameThing* creature, float* first, float* second) override;
  void SetCreatureBodyLevel(GameThing* creature, float level) override;
  Object* PlayerCreature(int32_t player) override;
  // The player's creature's values for the statistics: its body's size, alignment,
  // age and counters, its energy as its nourishment, its life and its
  // exhaustion as its tiredness (none without a creature).
  StatCreatureValues CreatureOf(const GPlayer* player) override;
  void RecordCreatureStartSize(GPlayer& owner, float size) override;
  bool HasCreature(int32_t player) override;
  // The player's creature by its heap offset (0: none), and who commands it
  // (its owner; -1 for none).
  int32_t CreatureThing(int32_t player) override;
  int32_t CreatureOwner(int32_t player) override;
  // Whether the creature is this machine's player's (local only: never game state).
  bool CreatureIsLocalPlayers(GameThing* creature) override;
  // Any creature miracle acts on it.
  bool CreatureAffectedBySpells(GameThing* creature) override;
  bool CreatureInvisible(GameThing* creature) override;
  // The player's creature leaves the game (its mind files written as its removal writes them).
  void RemoveCreature(GPlayer& player) override;
  // The player's creature hears the line (Creature::ReceiveChat).
  void CreatureHearsChat(GPlayer& player, const char16_t* text, int32_t phrase, const char16_t* speaker,
                         int32_t flags) override;
  // LOCAL answers for this machine's hand: the creature's drawn body (the
  // display's, null when nothing draws it), whether the hand may rest on it
  // (the interface's interaction flag set and the creature done turning to
  // the camera) and
  // whether its body is ready for the hand to go (the creature's own test).
  HandCreatureBody* CreatureBody(GameThing* thing) override;
  bool CreatureAllowsHand(GameThing* creature) override;
  bool CreatureBodySettled(GameThing* creature) override;
  // The fight: a move queued on the creature's body (hand 1: the queue cut
  // to it first), a step towards a land point, the hold time of the move
  // waiting for it; whether the player's creature fights and how many
  // moves it has queued.
  void QueueFightMove(Object* creature, int32_t zone, int32_t hand) override;
  bool CanFightMoveTo(Object* creature, GInterfaceStatus& status, const MapCoords& point, int32_t hand) override;
  int FightMoveTo(Object* creature, GInterfaceStatus& status, const MapCoords& point, int32_t hand) override;
  void EndFightMove(Object* creature, int32_t duration) override;
  bool CreatureFighting(int32_t player) override;
  int32_t CreatureCurrentAction(int32_t player) override;
  int32_t CreatureQueuedFightMoves(int32_t player) override;
  bool CreatureHasOpponent(int32_t player) override;
  // The sending side of a move: the zone of a pointer's hit on the own
  // fighting creature (3) or on its opponent (the band of the hit's height,
  // CreatureBody::FightZoneOfHit), and the sender's LOCAL markers of the
  // moves it sends (the turn queues the moves themselves).
  int32_t FightZone(int32_t player, Object* thing, const TW3DVector& point) override;
  void MarkFightMoveAt(int32_t player, const TW3DVector& point, bool own) override;
  bool MarkLandFightMove(int32_t player, const MapCoords& point) override;
  // The spell gestures of the player's fighting creature: the spell-seed
  // rows it can cast and knows (CreatureFightSpellRows), and the aim of a
  // gesture's move at the opponent (LOCAL: a line of the gesture list the
  // controlling player sees; the move itself is the command every machine
  // runs). No rows and no aim while the creature is not fighting.
  int32_t CreatureSpellRows(int32_t player, int32_t* rows, int32_t* gestures, int32_t* spells, int32_t room) override;
  bool AimFightMove(int32_t player, int32_t row) override;
  // Every creature that can catch the flying thing plans to.
  void TellCreaturesFlying(Object* thing) override;
  // A hand's gift: its player and what it holds.
  GPlayer* HandStatusPlayer(GInterfaceStatus* status) override;
  Object* HandStatusHeld(GInterfaceStatus* status) override;

 private:
  Notices notices_;
  GameState& game_;
};
