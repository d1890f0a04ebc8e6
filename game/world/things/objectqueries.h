// What a placed thing asks of the subsystems around it when it answers the
// info, reaction and fire queries of `Object` (objectqueries.cpp): the
// reactions' priorities, fall-offs and weights, the hand that holds a thing,
// a player's influence and factor table, and the fires near a thing.
//
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// answer feeds game decisions, so an installed set must answer alike on every
// machine (never from this machine's player, camera or clock). The owner
// installs its set and keeps it alive; null puts back the do-nothing set,
// which answers as a world with no reactions, no hand holding anything and
// no fire to spread.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThing;
class GameThingWithPos;
class GInterfaceStatus;
class GPlayer;
class Living;
class Object;

class ObjectNeighbours {
 public:
  virtual ~ObjectNeighbours() = default;

  // ---- reactions ----
  // The game-wide factor every reaction scale is multiplied by.
  virtual float ReactionScaleFactor() { return 1.0f; }
  // The reaction's priority for the thing (0: the thing ignores it).
  virtual float ReactionPriority(GameThing* /*reaction*/, GameThingWithPos* /*thing*/) { return 0.0f; }
  // The reaction's fall-off over a map distance (its info's parameter).
  virtual float ReactionFalloff(GameThing* /*reaction*/, float /*distance*/) { return 1.0f; }
  // The thing's weight for the reaction.
  virtual float ReactionWeight(GameThingWithPos* /*thing*/, GameThing* /*reaction*/) { return 1.0f; }
  // 1, or 1 + a value of the thing while its group record is active.
  virtual float ReactionBonus(GameThingWithPos* /*thing*/) { return 1.0f; }

  // ---- players and the hand ----
  // The player whose hand holds the thing (top of a status's held stack); null when none.
  virtual GPlayer* HolderPlayerOf(Object* /*thing*/) { return nullptr; }
  // The first interface status (every player in order, each player's
  // interface slots in order) whose held entry is the thing; null when none.
  virtual GInterfaceStatus* HandStatusHolding(Object* /*thing*/) { return nullptr; }
  // The first interface status (of every player, in order) whose hand record
  // links the thing has that link cleared.
  virtual void ClearHandRecordLink(Object* /*thing*/) {}
  virtual int HasInfluenceAt(GPlayer* /*player*/, const MapCoords& /*at*/) { return 0; }
  // The first player counts the second as an ally.
  virtual int PlayersAllied(GPlayer* /*a*/, GPlayer* /*b*/) { return 0; }
  // The float at the index of the player's factor table.
  virtual float PlayerFactor(GPlayer* /*player*/, int32_t /*index*/) { return 1.0f; }

  // ---- fire ----
  // The fires attached to things near the position are offered the thing to spread to.
  virtual void OfferToNearbyFires(Object* /*thing*/, const MapCoords& /*at*/) {}
  // The attached fire refreshes its place and size on its thing.
  virtual void RefreshFire(GameThing* /*fire*/) {}

  // ---- the creature ----
  // The creature body's size factor (the kind's factor by the body's scale).
  virtual float CreatureSizeFactor(Object* /*creature*/) { return 1.0f; }

  // ---- flocks (a living's flock keeping) ----
  // The flock drops the living from its members.
  virtual void FlockRemoveMember(GameThing* /*flock*/, Living* /*living*/) {}
  virtual MapCoords FlockPosition(GameThing* /*flock*/) { return MapCoords(); }
  virtual Living* FlockLeader(GameThing* /*flock*/) { return nullptr; }
  // The flock's two radii (defaults 80 and 30).
  virtual uint16_t FlockRadius(GameThing* /*flock*/, int32_t which) { return which == 0 ? 80 : 30; }
  // A free spot within the radius of the centre for the living: the
  // living's own free spot search (Living::FindFreeSpot from 0 to the radius).
  virtual MapCoords FlockFreeSpot(GameThing* flock, Living* living, const MapCoords& centre, float radius);

  // ---- the creature's standing place ----
  // The game's creature-mind switch: when set, the mind decides which
  // objects a creature treats as obstacles.
  virtual int CreatureMindSwitch() { return 0; }
  // The mind accepts the object near the creature (not an obstacle).
  virtual int MindAcceptsObject(Object* /*creature*/, Object* /*object*/) { return 1; }
  // The creature no-go grid's byte at the cell (0: free).
  virtual uint8_t CreatureNoGo(int32_t /*row*/, int32_t /*column*/) { return 0; }

  // ---- the creatures told of a new obstacle ----
  // The game's creature list, in its own order (none until creatures exist).
  virtual int32_t CreatureCount() { return 0; }
  virtual Object* CreatureAt(int32_t /*index*/) { return nullptr; }
  // The planning stage of the creature's mind (0: not planning).
  virtual int32_t CreaturePlanningStage(Object* /*creature*/) { return 0; }
  // The creature's mind hears of the obstacle (the object's creature
  // notification with the mind, the creature, 1 and 0).
  virtual void TellCreatureOfObstacle(Object* /*creature*/, Object* /*obstacle*/) {}
};

ObjectNeighbours& TheObjectNeighbours();
void SetObjectNeighbours(ObjectNeighbours* neighbours);

// The interface status whose held object is the thing; null when no hand holds it.
GInterfaceStatus* FindHandHoldingObject(Object* thing);
// The interface status whose top held entry is the thing; null when none. A
// status holds one thing at a time, so its top entry is its held object.
GInterfaceStatus* FindHolderStatus(Object* thing);

// Fire drawing classes of a thing: 7 for things whose radius or display
// height reaches 3, else 2.
inline constexpr int32_t kFireSizeLarge = 7;
inline constexpr int32_t kFireSizeSmall = 2;
