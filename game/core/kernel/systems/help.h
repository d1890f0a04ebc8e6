// Help and the advisers: the help system's turn and input, the help events
// and profile counters, the guidance lines and spoken phrases.
// Contract: main (game) thread. LOCAL: nothing it does feeds game state
// (the help's script task is HelpScripts, game state). Headless the game
// state installs NoHelp (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

class GPlayer;
class GameThing;
class Living;
class Object;
class PhysicsThrower;

class HelpSystem {
 public:
  virtual ~HelpSystem() = default;

  // LOCAL: a villager the local hand put down to rest whose kind value
  // differs from its stored one: the local player's guidance line.
  virtual void VillagerRestGuidance(Living* villager, PhysicsThrower* thrower) = 0;

  virtual void DeliveryGuidance(Object* store, GameThing* giver) = 0;

  // LOCAL: the hand of a player let a thing go; the help profile counts
  // interface event 4 when that player is the local one.
  virtual void CountHandRelease(GPlayer* player) = 0;

  virtual void NotePlayerToGuidance(const GPlayer& player) = 0;

  // A language text line spoken as a multiplayer phrase by the local
  // status's guidance.
  virtual void SpeakMultiplayerPhrase(int32_t text) = 0;

  // The first 32-bit value of a help-profile entry.
  virtual uint32_t HelpProfileCounter(int32_t entry) = 0;

  // Local shows.
  virtual void HelpEvent(int32_t event) = 0;

  virtual void Start() = 0;

  virtual void Stop() = 0;

  virtual bool Exists() const = 0;

  virtual void ProcessTurn() = 0;

  // The help holds the input (dialogs and keys go to it).
  virtual bool HoldsInput() const = 0;

  // A thing drawn on screen this frame, at its view distance.
  virtual void ConsiderObjectInView(GameThing* thing, float distance) = 0;
};
