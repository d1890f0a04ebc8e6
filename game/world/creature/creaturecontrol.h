// The player's direct control of the creature: the leash's pull, the
// commands that send it to a place or at a thing, and the leash's standing
// effects once a turn (the anchor, the leash's length, the only desire a
// leash mode imposes, the attitude of two creatures leashed together).
// Contract: main (game) thread. GAME STATE: the commands arrive as game
// commands run alike on every machine; nothing here reads the local player.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;
class GInterfaceStatus;
class Object;

// The creature's words of its direct control (saved from format 236).
struct CreatureControlState {
  // 0 none, 1 being pulled, 2 under a direct command.
  int32_t leashControl = 0;
  MapCoords anchorPosition;
  float leashLength = 0.0f;
  // The last place the player pointed at and whether its marker shows.
  TW3DVector directedPosition{};
  int32_t markerShown = 0;
  // Set by direct commands: while set, leash pulls do nothing.
  int32_t directed = 0;
  int32_t redirected = 0;
  int32_t leashTouched = 0;
  int32_t pullLock = 0;
  // Where the last object the creature was directed at stood.
  TW3DVector rememberedPosition{};
  // The game turn of the last leash attitude change (0: never).
  int32_t attitudeTurn = 0;
  // The last advice offered (row, argument; -1: none), for the help system.
  int32_t lastHelpRow = -1;
  int32_t lastHelpArgument = 0;
  void Archive(GameArchive& ar);
};

// The owner's status whose leash holds the creature (null: none), the thing
// it is anchored to (null: none) and where the leash's end is (the anchor's
// place, else the holding hand): false when there is no leash.
GInterfaceStatus* CreatureLeashHolder(Creature& c);
Object* CreatureLeashAnchor(Creature& c);
bool CreatureLeashEnd(Creature& c, TW3DVector* at);

// Once a turn while the creature is on a leash.
void CreatureUpdateLeash(Creature& c);
void CreatureOnLeashModeChanged(Creature& c, int32_t mode);
// A pull of the leash, towards a thing or (null) the leash's end.
void CreatureLeashPull(Creature& c, Object* target);
// A forced walk to a point (world units).
void CreatureLeashMoveTo(Creature& c, const TW3DVector& at);
// The player's command to act on a thing / to go to a point (world units);
// 1 when the command was taken.
int32_t CreatureDirectAtObject(Creature& c, GameThing* object);
int32_t CreatureDirectAtPosition(Creature& c, const TW3DVector& at);
// While fighting: the fight move towards the point handed to the body (the
// queued form adds to the body's queue); 0 when not fighting.
int32_t CreatureFightMoveTowards(Creature& c, const TW3DVector& at, bool queue);

// Advice offered to the player (row, argument). Stand-in: the creature's help
// rows are not built; the offer is remembered in the control state only.
// Replaced by: the creature's help (GiveHelp).
void CreatureOfferHelp(Creature& c, int32_t row, int32_t argument);
