// The interface's command handlers in the dispatcher: each command runs on
// the interface of the player that sent it (its active interface status),
// on every machine, in the turn that carries it.
// Contract: main (game) thread. GAME STATE: a handler refuses by the same
// rules everywhere (the dispatcher's checks, then the interface's own
// re-checks of the things named); none reads which player is local.
#pragma once

#include <cstdint>

class CommandDispatcher;
class GInterface;
class GInterfaceStatus;
class Object;
struct MapCoords;

// What the creature, spell and leash commands act on. The defaults are the
// stand-ins until the player's spells, the worship spell icons, the creature
// and the leash exist (docs/ARCHITECTURE.md): no player may cast, no icon
// accepts, no player has a creature, nothing is leashed.
// GAME STATE: every answer is a rule every machine applies alike.
class InterfaceCommandNeighbours {
 public:
  virtual ~InterfaceCommandNeighbours() = default;
  // The player's spells; a seed kind of -1 (none) is never cast.
  virtual bool CanCastIconSpell(GInterfaceStatus& /*status*/, int32_t /*seedKind*/) { return false; }
  virtual void CastIconSpell(GInterfaceStatus& /*status*/, int32_t /*seedKind*/) {}
  virtual bool CanCastGestureSpell(GInterfaceStatus& /*status*/) { return false; }
  virtual void CastGestureSpell(GInterfaceStatus& /*status*/) {}
  // A worship spell icon and one of its slots.
  virtual bool WorshipIconCanCast(Object* /*icon*/, GInterfaceStatus& /*status*/, int32_t /*slot*/) { return false; }
  virtual void WorshipIconCast(Object* /*icon*/, GInterfaceStatus& /*status*/, int32_t /*slot*/) {}
  // The player's creature (null: none), whether a thing is a creature.
  virtual Object* PlayerCreature(int32_t /*player*/) { return nullptr; }
  virtual bool IsCreature(Object* /*thing*/) { return false; }
  // The fight: a move (zone, hand 0 action / 1 grab) queued on the
  // player's creature body; a move at a land point; the end of a move.
  virtual void QueueFightMove(Object* /*creature*/, int32_t /*zone*/, int32_t /*hand*/) {}
  virtual bool CanFightMoveTo(Object* /*creature*/, GInterfaceStatus& /*status*/, const MapCoords& /*point*/,
                              int32_t /*hand*/) {
    return false;
  }
  virtual int FightMoveTo(Object* /*creature*/, GInterfaceStatus& /*status*/, const MapCoords& /*point*/,
                          int32_t /*hand*/) {
    return 0;
  }
  virtual void EndFightMove(Object* /*creature*/, int32_t /*duration*/) {}
  // A spot visual of the kind at the point (the refused fight move's 11).
  virtual void ShowSpotVisual(const MapCoords& /*point*/, int32_t /*kind*/) {}
  // The leash: the status that holds the creature (null: none) and its
  // release.
  virtual GInterfaceStatus* LeashHolder(Object* /*creature*/) { return nullptr; }
  virtual void DetachCreature(Object* /*creature*/) {}
};

// Never null: the defaults when none is installed.
InterfaceCommandNeighbours& TheInterfaceCommandNeighbours();
void SetInterfaceCommandNeighbours(InterfaceCommandNeighbours* neighbours);

// Installs the interface's handlers (the hand's actions, the fights, the
// spells, the leash release: each runs on the sender's interface) and the
// player record's all-powers switch. The player records come from
// ThePlayerWorld() at each command.
void InstallInterfaceCommands(CommandDispatcher* dispatcher);

// The interface a sender's commands act on (its active interface); null when
// the sender has none.
GInterface* SenderInterface(int32_t sender);

// Every status of every player in use, once a turn (every machine).
void UpdateAllStatuses();

// Before the world's things are deleted (a reset): every held thing leaves
// its hand and goes back into the map, so the deletion of the map's things
// takes it too.
void DropAllHeldThings();
