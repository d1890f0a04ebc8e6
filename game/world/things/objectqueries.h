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

// The interface status whose held object is the thing; null when no hand holds it.
GInterfaceStatus* FindHandHoldingObject(Object* thing);
// The interface status whose top held entry is the thing; null when none. A
// status holds one thing at a time, so its top entry is its held object.
GInterfaceStatus* FindHolderStatus(Object* thing);

// Fire drawing classes of a thing: 7 for things whose radius or display
// height reaches 3, else 2.
inline constexpr int32_t kFireSizeLarge = 7;
inline constexpr int32_t kFireSizeSmall = 2;
