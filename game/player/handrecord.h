// The local hand's record in a saved game: the hand's state, what it holds
// and how, its place, and its effect. The hand (`CHand`) writes and reads it;
// a game that has no hand reads past it with the same reader, so a saved
// game loads alike with or without a hand on screen.
// Contract: main (game) thread. LOCAL values carried in the game's record;
// the held thing is a shared thing's reference.
#pragma once

#include <cstdint>

class GameArchive;
class GameThing;

struct HandSaveRecord {
  int32_t state = 1;
  GameThing* held = nullptr;
  int32_t holdKind = 0;
  // The held display's two overridden settings.
  int32_t displaySettings[2] = {1, 0};
  float heldRadius = 0.0f;
  float position[3] = {};
  GameThing* effect = nullptr;
  GameThing* effectOwner = nullptr;
  uint8_t onBone = 0;

  // False once the stream failed; a read fails it when a field is damaged:
  // a state outside 0..10 or a held thing that is not an object.
  bool Archive(GameArchive& ar);
};

// The game's hook for the local hand's record (item of the game's record):
// installed by the program that shows a hand, absent in a headless game.
class LocalHandRecord {
 public:
  virtual ~LocalHandRecord() = default;
  // False when this machine's local interface has no hand now.
  virtual bool HasHand() = 0;
  // The hand's record, written, read or hashed (it is never hashed: the
  // hand is this machine's); false once the stream failed.
  virtual bool Archive(GameArchive& ar) = 0;
  virtual void AfterLoad() = 0;
};
