// The tool tip beside the pointer: once a frame the tool-tip system asks the
// local controller (ShowPointerToolTip); the row of its pointer state either
// names a fixed tip or one of the functions here, which look at what is
// under the pointer, what the hand holds, the leash and the camera and pick
// the text, kind, flags and extra value of the tip to show.
// Contract: main (game) thread, the LOCAL controller only. Everything here is
// display: it reads the local camera, the local player and the world, and
// changes nothing shared. What it asks of the subsystems around it (the
// help's texts and the tip's display, the camera, the land's water and fish,
// the leash, the creature, the seed's spell, the temple rooms) comes from
// their providers in the game's context; their stand-ins answer "none".
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/help.h"

class InterfaceController;
class GInterfaceStatus;
class GPlayer;
class Object;

// The pointer state's tip of the controller (once a frame).
void ShowPointerToolTip(InterfaceController& face);

// The tip functions of the pointer-state table.
void NormalTip(InterfaceController& face);
void MagicTip(InterfaceController& face);
void PickUpTip(InterfaceController& face);
void HeldTip(InterfaceController& face);
void ObjectTip(InterfaceController& face);
void LockTip(InterfaceController& face);
void FightTip(InterfaceController& face);
// True when it showed a tip (the others then stop).
bool LeashTip(InterfaceController& face);
