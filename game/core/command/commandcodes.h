// The command codes (byte 1 of a command record), one name per code. What
// each code carries and how every machine checks it is its row of the
// command table (commandtable.h); senders, handlers and tests use these
// names, never the numbers. Codes 12, 13, 20, 24, 25, 42, 45, 47-49,
// 52, 53, 59 and 60 have no action: only 20 is sent (its row says it is
// ignored), the others are unnamed.
// Contract: constants only. GAME STATE: every machine reads the same code
// the same way.
#pragma once

#include <cstdint>

enum CommandCode : uint8_t {
  // Creatures, citadels and livings made or taken by the sender.
  kCmdAdoptCreature = 6,         // GPlayer::AdoptCreature of the referenced creature (debug)
  kCmdCreateCreature = 7,        // a creature of a kind for the sender at a map cell (-1 removes)
  kCmdCreateOtherCreature = 8,   // the same for the other one of players 0 and 1 than the SENDER (never
                                 // this machine's player: every machine must pick the same one)
  kCmdCreateCitadel = 9,         // a citadel at a map cell (debug)
  kCmdLeashPull = 10,            // the sender's leash pulls its creature toward the referenced thing (none: the leash's end)
  kCmdCreateLiving = 11,         // a living thing of an animal kind at a map cell (debug)
  kCmdCreateBalls = 14,          // balls at the sender's hand (debug)

  // The interface: the hand's actions on the sender's interface.
  kCmdFightAtLandGrab = 15,      // a fight move at a land point, grab button
  kCmdFightAtLand = 16,          // the same, action button
  kCmdApplyHeldTo = 17,          // the held thing used on the referenced thing
  kCmdApplyHeldAt = 18,          // the held thing used at a place
  kCmdPickUp = 19,               // the referenced thing into the sender's hand
  kCmdDropAtPoint = 20,          // the held thing dropped at a point: sent, and ignored by every reader
  kCmdHandAndCamera = 21,        // the sender's hand and camera as others see them
  kCmdHandPosition = 22,         // the hand alone
  kCmdCameraPosition = 23,       // the camera alone
  kCmdEndLockedApply = 26,       // a locked use of the held thing ends
  kCmdLock = 27,                 // the referenced thing is locked to the hand
  kCmdUnlock = 28,               // and unlocked
  kCmdInterfaceAction = 29,      // the held thing's release (dropped or thrown)
  kCmdStopCharging = 30,         // the sender's player stops the icon charging most for the hand
  kCmdGive = 31,                 // the held thing given to the referenced thing
  kCmdInteract = 32,             // the referenced thing's action
  kCmdInteractOther = 33,        // its second action (debug)
  kCmdInterfaceThingMove = 34,   // a fight move at the referenced thing, action button
  kCmdInterfaceThingMoveGrab = 35,  // the same, grab button
  kCmdEndFightMove = 36,         // the waiting fight move's hold time
  kCmdChooseSpell = 37,          // an icon spell of a spell-seed kind
  kCmdCastGestureSpell = 38,     // the hand's gesture spell
  kCmdHandMotion = 77,           // the hand's motion record into the sender's status

  // Creatures, totems and things acted on by reference.
  kCmdCreatureReaction = 39,     // the referenced creature's body starts a physical action
  kCmdMoveTotem = 40,            // the referenced totem takes a position
  kCmdTotemHeight = 41,          // the referenced totem statue's height
  kCmdCreateSpotVisual = 43,     // a spot visual of a kind at the vector
  kCmdCreateTree = 46,           // a tree at a map cell (debug)
  kCmdPuzzleClick = 47,          // the point a player clicked on the land, for the puzzle games
  kCmdScriptClick = 44,          // what the sender's action button clicked, for the scripts: the
                                 // referenced thing, or with none the land point at 16
  kCmdEmptyOperation = 50,       // game operations with no effect (debug)
  kCmdEmptyOperationOther = 51,
  kCmdMindDisplay = 54,          // the creature mind's display on or off (debug)
  kCmdLessonChooser = 55,        // the lesson chooser of the referenced creature (debug)
  kCmdMindControl = 56,          // the referenced creature's mind takes control
  kCmdCreatureFeedback = 57,     // the creature of a player receives feedback
  kCmdSetPowers = 58,            // the sender's all-powers switch (debug)
  kCmdLeashLength = 62,          // the sender's leash length
  kCmdCreatureToHand = 63,       // the sender's creature moves to the hand (debug)
  kCmdSpinThing = 64,            // a flying thing's spin changes by the floats at 28 and 36
  kCmdLearningNext = 66,         // a player's learning-list selection forward
  kCmdLearningPrevious = 67,     // and back
  kCmdVillagerLog = 68,          // debug switches: the villager log on
  kCmdCreatureLog = 69,          //   the creature log on
  kCmdSpareSwitch = 70,          //   the spare switch on (nothing reads it)
  kCmdMemoryLog = 71,            //   the memory log on
  kCmdRandomLog = 74,            //   the random-number log on
  kCmdSessionCreature = 78,      // session start: the sender's creature at a map cell
  kCmdToggleFight = 80,          // the sender's creature's fight starts or ends
  kCmdDebugThing = 81,           // the debug menu's value for the referenced thing (debug)
  kCmdCreatureGiveFar = 82,      // the referenced creature stops taking from the hand
  kCmdReviveCreatures = 83,      // every creature's life restored (debug)
  kCmdFightQueueLonger = 84,     // the fight queue's length up (debug)
  kCmdFightQueueShorter = 85,    // and down (debug)
  kCmdAlignmentNudge = 86,       // the referenced thing's alignment, or the fight speed (debug)
  kCmdCreatureAttend = 87,       // a creature attends to the referenced creature
  kCmdCreatureCommandData = 88,  // the referenced creature takes a command's data (the player's mood)
  kCmdCreatureStroked = 89,      // the referenced creature receives feedback
  kCmdQueueFightMove = 90,       // the referenced creature queues a spell move
  kCmdLeashLetGo = 91,           // the sender's leash lets its creature go
  kCmdLeashToObject = 92,        // the sender's leash ties its creature to the thing (null: lets it go)
  kCmdCreatureToObject = 93,     // the sender's creature is sent toward the referenced thing
  kCmdCreatureToPoint = 94,      // or to a point
  kCmdReleaseCreature = 95,      // the sender's creature leaves the leash
  kCmdPlayerDebug = 96,          // the player at 20's creature swaps minds with the referenced one
  kCmdSaveQuickSlot = 97,        // saves the game into the quick slot (low memory, quick save)
  kCmdLoadQuickSlot = 98,        // loads the quick slot again
  kCmdCreatureSlapped = 99,      // the sender's creature's body records a slap
  kCmdHandSide = 100,            // the sender's hand takes a side
  kCmdLeashMode = 101,           // the sender's leash mode
  kCmdAlwaysCatch = 102,         // the referenced thing's always-catch flag (debug)
  kCmdCreateSpellSeed = 103,     // a one-off spell seed of a kind at a point (debug)
  kCmdDirectToObject = 104,      // the sender's creature directed at the referenced thing (debug)
  kCmdDirectToPoint = 105,       // or at a point (debug)
  kCmdWorshipIcon = 106,         // the referenced worship icon's choice

  // The network's own commands (the network turn installs their handlers).
  kCmdScreenMessage = 61,        // a screen message from the sender (text at 17, its length at 16)
  kCmdQuitGame = 65,             // single player: the program quits
  kCmdChatText = 72,             // a raw chat packet: wide text
  kCmdChatPhrase = 73,           // a raw chat packet: a phrase index
  kCmdNetDebugSaveRequest = 75,  // periodic network debug saves on (interval, first turn) or off
  kCmdNetDebugSave = 76,         // loads a network debug save on every machine
  kCmdSetTimeOfDay = 79,         // the hour of the day (float at 16)
  kCmdComputerControl = 107,     // the sender's player is handed to the computer (word at 17 is 0)
};
