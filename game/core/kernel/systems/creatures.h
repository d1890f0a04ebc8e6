// The creatures (each player's learning creature and its mind): desires and
// the actions it sees, its planner and no-go grid, its fights and commands,
// its body's levels and its chat; and the creature module's balance steps.
// Contract: main (game) thread. GAME STATE: every answer is alike on every
// machine. The game state answers them with its creatures (StateCreatures,
// over the stand-in CreatureStandIn, which has no creature).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Creature;
class HandCreatureBody;
class GInterfaceStatus;
class GPlayer;
class GameThing;
class GameThingWithPos;
class Object;
class PhysicsThrower;
struct StatCreatureValues;
struct TW3DVector;

class CreatureSystem {
 public:
  virtual ~CreatureSystem() = default;

  // The thrower's creature wants more of a kind (1 or 2) at a place.
  virtual void CreatureDesire(GPlayer* player, int32_t kind, float amount, const MapCoords& at) = 0;

  // The player's creature is told its hand did an action to a thing.
  virtual void CreatureSeesAction(GPlayer* player, int32_t action, Object* thing) = 0;

  // Before the livings' turn the creatures' route planners share a step
  // budget: a creature's planner state (2 or 4: busy; none exists yet, 0)
  // and the budget handed to its planner for the turn.
  virtual int32_t CreaturePlannerState(Object* creature) = 0;

  virtual void SetCreaturePlannerBudget(Object* creature, int32_t steps) = 0;

  // ---- the creature ----
  // The creature body's size factor (the kind's factor by the body's scale).
  virtual float CreatureSizeFactor(Object* creature) = 0;

  // ---- the creature's standing place ----
  // The game's creature-mind switch: when set, the mind decides which
  // objects a creature treats as obstacles.
  virtual int CreatureMindSwitch() = 0;

  // The mind accepts the object near the creature (not an obstacle).
  virtual int MindAcceptsObject(Object* creature, Object* object) = 0;

  // The creature no-go grid's byte at the cell (0: free).
  virtual uint8_t CreatureNoGo(int32_t row, int32_t column) = 0;

  // ---- the creatures told of a new obstacle ----
  // The game's creature list, in its own order (none until creatures exist).
  virtual int32_t CreatureCount() = 0;

  virtual Object* CreatureAt(int32_t index) = 0;

  // ---- the villagers that follow a creature (its leading enlists them) ----
  virtual void AddFollower(Object* creature, GameThing* villager) = 0;
  // From the first creature of the game's list whose followers hold the
  // villager, every entry of it goes; how many went (0: it followed none).
  virtual int32_t RemoveFollower(GameThing* villager) = 0;
  virtual int32_t FollowerCount(Object* creature) = 0;
  // The creature's follower number `index` in enlisting order (null past the last).
  virtual GameThing* FollowerAt(Object* creature, int32_t index) = 0;

  // The planning stage of the creature's mind (0: not planning).
  virtual int32_t CreaturePlanningStage(Object* creature) = 0;

  // The creature's mind hears of the obstacle (the object's creature
  // notification with the mind, the creature, 1 and 0).
  virtual void TellCreatureOfObstacle(Object* creature, Object* obstacle) = 0;

  // ---- who is told ----
  // A creature that caused a death counts one more kill.
  virtual void CountKill(GameThing* creature) = 0;

  // The creature's mimicry: a thrower's action with a thing.
  virtual void NoticeAction(GPlayer* player, PhysicsThrower* thrower, int32_t action,
                            Object* thing) = 0;

  // The creatures are told a thing flies (one heavier may plan to catch it).
  virtual void TellCreaturesFlying(Object* thing) = 0;

  // A hand's gift to a creature: the hand status's player and the thing it
  // holds (null: none).
  virtual GPlayer* HandStatusPlayer(GInterfaceStatus* status) = 0;
  virtual Object* HandStatusHeld(GInterfaceStatus* status) = 0;

  // A creature's kind code (25, 26 ...); 0 for any other thing.
  virtual int32_t CreatureKindCode(GameThing* thing) = 0;

  // Whether the creature's current action lets livings back away (an action
  // of 328 or more, or one whose row kind is 24).
  virtual bool CreatureActionRepels(GameThing* creature) = 0;

  // ---- the creature ----
  virtual void RemoveCreature(GPlayer& player) = 0;

  // The totem-statue mesh of the creature's kind.
  virtual int32_t CreatureTotemMesh(Creature* creature) = 0;

  // The creature hears a chat line from a speaker; its chat display time
  // gains 3 seconds. Flags 4: the line is the speaker's own. A typed line
  // comes as its text (phrase -1); a canned phrase as its number 0..50 and no
  // text: its words are each machine's language text, so what the creature
  // keeps is the number and only its display reads the words.
  virtual void CreatureHearsChat(GPlayer& player, const char16_t* text, int32_t phrase,
                                 const char16_t* speaker, int32_t flags) = 0;

  // ---- creatures ----
  virtual bool IsCreature(GameThing* thing) = 0;

  virtual GPlayer* CreaturePlayer(GameThing* creature) = 0;

  virtual void CreatureFeedback(GameThing* creature, float value) = 0;

  virtual bool ForceCreatureAction(GameThing* creature, int32_t action, GameThing* object) = 0;

  virtual bool CreatureStillForced(GameThing* creature) = 0;

  virtual void ForceDominantDesire(GameThing* creature, int32_t desire, float strength) = 0;

  virtual bool CreatureAffectedBySpells(GameThing* creature) = 0;
  // An invisibility spell acts on the creature: villagers take no interest in it.
  virtual bool CreatureInvisible(GameThing* creature) = 0;

  // The two level values of the creature's info record.
  virtual bool CreatureLevels(GameThing* creature, float* first, float* second) = 0;

  virtual void SetCreatureBodyLevel(GameThing* creature, float level) = 0;

  // ---- what the towns and villagers ask of a creature ----
  // Held by a hand or otherwise not free (either of its hold markers set).
  virtual bool CreatureHeld(GameThing* creature) = 0;
  // The arena its fight marker names (null: not fighting).
  virtual GameThing* CreatureFightArena(GameThing* creature) = 0;
  // Whether its mind has an action in hand.
  virtual bool CreatureHasActionInHand(GameThing* creature) = 0;
  // The attitude code (0..4) its current deed impresses on a town that
  // watches it: its action's impression of the plan's object, 3 for a plan
  // of kind 4 on a thing of its own owner in state 6; 1 (no change) without
  // a valid plan.
  virtual int32_t CreatureDeedAttitude(GameThing* creature) = 0;
  // Offers the creature's owner a piece of advice with a value.
  virtual void CreatureAdvise(GameThing* creature, int32_t advice, int32_t value) = 0;

  // The player's creature (null: none), whether a thing is a creature.
  virtual Object* PlayerCreature(int32_t player) = 0;
  // The creature's growth stage; whether the player is its opponent.
  virtual int32_t CreatureGrowthStage(Object* creature) = 0;
  virtual bool IsOpponentOfCreature(int32_t player, Object* creature) = 0;

  // The fight: a move (zone, hand 0 action / 1 grab) queued on the
  // player's creature body; a move at a land point; the end of a move.
  virtual void QueueFightMove(Object* creature, int32_t zone, int32_t hand) = 0;

  virtual bool CanFightMoveTo(Object* creature, GInterfaceStatus& status, const MapCoords& point,
                              int32_t hand) = 0;

  virtual int FightMoveTo(Object* creature, GInterfaceStatus& status, const MapCoords& point,
                          int32_t hand) = 0;

  virtual void EndFightMove(Object* creature, int32_t duration) = 0;

  // A spot visual of the kind at the point (the refused fight move's 11).
  virtual void ShowRefusedFightMove(const MapCoords& point, int32_t kind) = 0;

  virtual StatCreatureValues CreatureOf(const GPlayer* player) = 0;
  // The owner's statistics keep the size as its creature's start size when
  // they have none yet (0).
  virtual void RecordCreatureStartSize(GPlayer& owner, float size) = 0;

  // The player's creature.
  virtual bool HasCreature(int32_t player) = 0;

  virtual int32_t CreatureThing(int32_t player) = 0;

  virtual bool CreatureFighting(int32_t player) = 0;

  // The action the player's creature is carrying out (its number in the
  // creature action table; 0 without a creature).
  virtual int32_t CreatureCurrentAction(int32_t player) = 0;

  // The owning player of the creature's command (-1 nobody).
  virtual int32_t CreatureOwner(int32_t player) = 0;

  virtual int32_t CreatureCommandCount(int32_t player) = 0;

  virtual int32_t CreatureQueuedFightMoves(int32_t player) = 0;

  virtual bool CreatureHasOpponent(int32_t player) = 0;

  // A fight move at a thing under the pointer, `point` the pointer's world
  // point on it: the zone of the hit (3 on the own creature; 0, 1, 2 from
  // the top down on its opponent); -1 when the player's creature is not
  // fighting or the thing is neither.
  virtual int32_t FightZone(int32_t player, Object* thing, const TW3DVector& point) = 0;

  // LOCAL: the sender's marker of a move it sends (a point on the own
  // creature or on its opponent, in the gesture list the controlling player
  // sees). The move itself is the command's, queued on every machine alike
  // when the turn runs it: the sender queuing it too would hold it twice.
  virtual void MarkFightMoveAt(int32_t player, const TW3DVector& point, bool own) = 0;

  // LOCAL: the same for a step towards a land point (a line from the
  // creature to the point in its own frame); false when the point is beyond
  // its reach.
  virtual bool MarkLandFightMove(int32_t player, const MapCoords& point) = 0;

  // The creature's attention: whether the thing takes it.
  // The thing's own answer (Object::AcceptsCreatureAttention).
  virtual bool AcceptsCreatureAttention(Object* thing) = 0;

  // The spell-seed rows a creature can cast and this one knows (count).
  virtual int32_t CreatureSpellRows(int32_t player, int32_t* rows, int32_t* gestures, int32_t* spells,
                                    int32_t room) = 0;

  // Aims and queues the fight move on the own creature; false when the aim
  // cannot be computed.
  virtual bool AimFightMove(int32_t player, int32_t row) = 0;

  // A creature's life and the two values of its physical status record.
  virtual void CreatureStatus(GameThingWithPos* creature, float* life, float* first, float* second) = 0;



  // ---- what the local hand meets (LOCAL: answers of this machine's
  // bodies; game state never asks them) ----
  // The 3-D body of a creature thing; null for a thing that is no creature.
  virtual HandCreatureBody* CreatureBody(GameThing* thing) = 0;
  // The creature lets the hand touch it (not posed); its body is settled.
  virtual bool CreatureAllowsHand(GameThing* creature) = 0;
  virtual bool CreatureBodySettled(GameThing* creature) = 0;
  virtual bool CreatureIsLocalPlayers(GameThing* creature) = 0;
  // The creature would take the held thing from the hand.
  virtual bool CreatureAccepts(GameThing* creature, Object* held) = 0;
  // The game's setting of two more body updates after a reaction.
  virtual bool ExtraBodyUpdates() = 0;
};
