// The creature's physique: age, strength, fatness, energy and the other
// bodily levels, the thing in its hand, its turns lived, its scale and its
// two speed levels; and the physique file its owner keeps.
// Contract: main (game) thread; the creature embeds its physique. GAME
// STATE: saved with the creature.
#pragma once

#include <cstdint>
#include <string>

class GameThing;

// Stand-in: the physique is a plain record set at creation (levels 0.5, age 0) and changed only by the
// creature object; its file holds these values. Replaced by: the creature physique (CreaturePhysical).
class CreaturePhysique {
 public:
  // Written and read as the mind file is (magic word, version, fields; a
  // temporary name renamed over the old file).
  bool SavePhysique(const std::string& path) const;
  bool LoadPhysique(const std::string& path);

  int32_t age = 0;
  float strength = 0.5f;
  float fatness = 0.5f;
  float displayedFatness = 0.5f;
  float energy = 1.0f;
  float poo = 0.0f;
  float exhaustion = 0.0f;
  float dehydration = 0.0f;
  int32_t avoidingObject = 0;
  GameThing* held = nullptr;
  int32_t turnsUpdated = 0;
  float scale = 1.0f;
  float defaultSpeed = 0.0f;
  float alternateSpeed = 0.0f;
};

// Stand-in: the alignment is its value in [-1, 1] and a pending change. Replaced by: the creature alignment
// (GAlignment).
struct CreatureAlignment {
  float value = 0.0f;
  float pending = 0.0f;
};
