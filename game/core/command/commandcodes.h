// The command codes (byte 1 of a command record) that the game's own code
// names: senders, the dispatcher's checks and handlers. The codes the reader
// ignores and the debug tools a session may refuse are listed in
// commanddispatch.cpp.
// Contract: constants only. GAME STATE: every machine reads the same code
// the same way.
#pragma once

#include <cstdint>

enum CommandCode : uint8_t {
  kCmdAdoptCreature = 6,         // GPlayer::AdoptCreature of the referenced creature
  kCmdCreateCreature = 7,        // a creature of a kind for the sender at a map cell
  kCmdCreateOtherCreature = 8,   // the same for the other one of players 0 and 1 than the SENDER (never
                                 // this machine's player: every machine must pick the same one)
  kCmdCreateCitadel = 9,         // a citadel at a map cell
  kCmdCreateLiving = 11,         // a living thing of a kind at a map cell
  kCmdInterfaceAction = 29,      // an interface handler without arguments
  kCmdInterfaceThingMove = 34,   // an interface handler with the thing and a fight move
  kCmdChooseSpell = 37,          // an interface handler with a spell
  kCmdCreateSpotVisual = 43,     // a spot visual of a kind at the vector
  kCmdCreateTree = 46,           // a tree at a map cell
  kCmdCreatureFeedback = 57,     // the creature of a player receives feedback
  kCmdSpinThing = 64,            // a flying thing's spin changes by the floats at 28 and 36
  kCmdLearningNext = 66,         // a player's learning-list selection forward
  kCmdLearningPrevious = 67,     // and back
  kCmdVillagerLog = 68,          // debug switches: the villager log on
  kCmdCreatureLog = 69,          //   the creature log on
  kCmdSpareSwitch = 70,          //   the spare switch on (nothing reads it)
  kCmdMemoryLog = 71,            //   the memory log on
  kCmdRandomLog = 74,            //   the random-number log on
  kCmdSessionCreature = 78,      // session start: the sender's creature at a map cell
  kCmdQueueFightMove = 90,       // the referenced creature queues a fight move
  kCmdLeashToObject = 92,        // the sender's leash ties its creature to the thing (null: lets it go)
  kCmdReleaseCreature = 95,      // the sender's creature leaves the leash
  kCmdPlayerDebug = 96,          // a debug handler of the player at 20
  kCmdSaveQuickSlot = 97,        // saves the game into the quick slot (low memory, quick save)
  kCmdLoadQuickSlot = 98,        // loads the quick slot again
  kCmdLeashMode = 101,           // the sender's leash mode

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
