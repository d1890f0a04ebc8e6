// The living side of reactions: whether a living can react, joining and
// leaving a reaction, how interested it is in each kind, how strongly it
// responds, the standard responses (join in a state, watch or back off, go
// to a point, flee) and the points it flees to.
//
// Contract: main (game) thread. GAME STATE: interests and strengths are
// computed alike on every machine; the flee point's jitter draws from the
// synchronized generator. The reaction records and the kinds' table belong
// to the reactions: a record is any game thing that also implements
// ReactionRecord (the living's current reaction is found through it; the
// game's own records are the reactions', game/world/magic/reaction.h). The
// kinds' response choices are fixed here; their balance values come from
// ReactionKindRowOf, whose rows are zero until LoadReactionKindRows copies
// them from the balance tables' reaction records.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class MultiMapFixed;
class GameThing;
class Living;
class Object;

// A reaction as a living joins it.
class ReactionRecord {
 public:
  virtual ~ReactionRecord() = default;
  virtual int32_t ReactionKind() = 0;
  // The thing the reaction is about (null: none).
  virtual GameThing* ReactionObject() = 0;
  virtual float NearDistance() = 0;
  virtual float Range() = 0;
  // 0 once the reaction is over (its participants leave it).
  virtual int IsActive() = 0;
  // Participants: pushed at the head; removed by identity.
  virtual void AddParticipant(Living* living) = 0;
  virtual void RemoveParticipant(Living* living) = 0;
};

// One kind's row: its priority (the low byte is the interest), the two
// response bases, the near distance and range, the response radius and
// falloff, the minimum distance, and the response slot it answers with
// (-1: none; every kind starts with the slot of its own response).
struct ReactionKindRow {
  int32_t priority = 0;
  int32_t baseA1 = 0;
  int32_t baseA2 = 0;
  float nearDistance = 0.0f;
  float range = 0.0f;
  float radius = 0.0f;
  float falloff = 0.0f;
  float minimumDistance = 0.0f;
  int32_t responseSlot = -1;
};
inline constexpr int32_t kReactionKindCount = 41;
// The kinds' table; a kind outside 0..40 reads an empty row.
ReactionKindRow& ReactionKindRowOf(int32_t kind);
// Every row back to zero values and its kind's own response slot.
void ResetReactionKindRows();
// Every row's values from its kind's reaction record of the balance tables
// (ReactionInfo, loaded by LoadInfoTables); the response slots stay.
void LoadReactionKindRows();

// Responses in their slot order: 34 slots, slot k being kind k's own
// response (kinds 34..40 have none).
inline constexpr int32_t kReactionResponseSlots = 34;

// Reaction kinds with rules of their own.
inline constexpr int32_t kReactKindCreatureNear = 3;
inline constexpr int32_t kReactKindFlyingThing = 9;

namespace livingreaction {

// 1 unless the living cannot react now (not alive, held, back to a state
// that forbids it, dead, on a ground object).
int CanReact(Living* living, int32_t kind);
void Join(Living* living, GameThing* reaction, int32_t state);
// As Join, walking to the position in the state instead of entering it; it
// leaves its group only when asked.
void JoinAndMove(Living* living, GameThing* reaction, const MapCoords& to, int32_t state, bool leaveGroup);
// As JoinAndMove, walking to a position at a building (Living::MoveToAbode).
void JoinAndMoveToAbode(Living* living, GameThing* reaction, MultiMapFixed* abode, const MapCoords& to,
                        int32_t state, bool leaveGroup);
// Leaving and ending are the living's own (Living::LeaveReaction,
// Living::EndReaction).
// The response of a slot (0..33) to a thing in a reaction; the kind's own
// response for RespondByKind.
void Respond(Living* living, int32_t slot, GameThing* thing, GameThing* reaction);
void RespondByKind(Living* living, int32_t kind, GameThing* thing, GameThing* reaction);
// The interest (0..255) the living has in the reaction.
int32_t Interest(Living* living, GameThing* reaction);
// The response strengths with the kind's row: first (A1), second (A2),
// towards and away from a creature.
int32_t FirstStrength(GameThing* object, int32_t kind, float distance);
int32_t SecondStrength(GameThing* object, int32_t kind, float distance);
// The filters in front of the first two strengths for animals (0 for any
// other thing): no pull towards a big animal facing a watching living; no
// push from a big one or from one nearer than the kind's minimum distance.
int32_t AnimalFirstStrength(Living* living, Object* animal, int32_t kind, float distance);
int32_t AnimalSecondStrength(Living* living, Object* animal, int32_t kind, float distance);
int32_t TowardsCreatureStrength(Living* living, GameThing* object, int32_t kind, float distance);
int32_t AwayFromCreatureStrength(Living* living, GameThing* object, int32_t kind, float distance);
// The five kinds whose own strengths are the plain ones: the repeat of wood,
// the duration and repeat of a shield and of a burning thing in the hand.
int32_t WoodRepeat(GameThing* object, int32_t kind, float distance);
int32_t ShieldDuration(GameThing* object, int32_t kind, float distance);
int32_t ShieldRepeat(GameThing* object, int32_t kind, float distance);
int32_t BurningInHandDuration(GameThing* object, int32_t kind, float distance);
int32_t BurningInHandRepeat(GameThing* object, int32_t kind, float distance);
// A kind's strengths as its reactions use them: how many turns a living
// keeps reacting to the object at a distance (the first strength, or the
// kind's own), and how many must pass before it takes the kind up again
// (the second, or the kind's own).
int32_t Duration(Living* living, GameThing* object, int32_t kind, float distance);
int32_t Repeat(Living* living, GameThing* object, int32_t kind, float distance);
// The point at a distance beyond the living on the line from the object.
MapCoords PointAway(Living* living, Object* object, float distance);
// Where the living flees from a moving object (sideways off its path, with
// a little synchronized jitter), or straight away from a still one.
MapCoords FleePoint(Living* living, Object* object, float distance);
// Watching from beyond the near distance when the object does not face it
// (state a, turned towards it), else backing off to the flee point (state b).
void WatchOrBackOff(Living* living, Object* object, GameThing* reaction, int32_t stateA, int32_t stateB);

}  // namespace livingreaction
