// Reactions: the records that make things react to what happens near them
// (a thing flies, a fire burns near), their weights and the kinds' choices.
// Contract: main (game) thread. GAME STATE. The reaction records are the
// game's (game/world/magic/reaction.h); the game state installs its own
// (StateReactions), which weighs a reaction by its kind's balance record and
// the viewer's town, over the stand-in (ReactionRecordsStandIn), which keeps
// the records and alone weighs every reaction alike.
#pragma once

#include <cstdint>

class GPlayer;
class GameThing;
class GameThingWithPos;
class Object;

class ReactionSystem {
 public:
  virtual ~ReactionSystem() = default;

  // ---- reactions ----
  // The game-wide factor every reaction scale is multiplied by.
  virtual float ReactionScaleFactor() = 0;

  // The reaction's priority for the thing (0: the thing ignores it).
  virtual float ReactionPriority(GameThing* reaction, GameThingWithPos* thing) = 0;

  // The reaction's fall-off over a map distance (its info's parameter).
  virtual float ReactionFalloff(GameThing* reaction, float distance) = 0;

  // The thing's weight for the reaction.
  virtual float ReactionWeight(GameThingWithPos* thing, GameThing* reaction) = 0;

  // 1, or 1 + a value of the thing while its group record is active.
  virtual float ReactionBonus(GameThingWithPos* thing) = 0;

  // ---- reactions ----
  // By default the game's reactions (game/world/magic/reaction.h).
  // The newest reaction at a thing; null when none.
  virtual GameThing* FindReaction(GameThing* thing) = 0;

  virtual GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer* player) = 0;

  // The fire reaction a thing keeps (kind 34, the one made at it); storing
  // null clears it.
  virtual GameThing* FireReactionOf(GameThingWithPos* thing) = 0;

  virtual void SetFireReaction(GameThingWithPos* thing, GameThing* reaction) = 0;

  virtual void RemoveReactions(Object* thing, int32_t kind) = 0;

  // The kinds' own acceptance query of a reaction's object (kinds 7, 12).
  virtual bool KindAccepts(int32_t kind, GameThing* object) = 0;

  virtual void RemoveReactionsAt(GameThing* at) = 0;
};
