// The game's creatures as a whole: the creature list (newest first, as
// creatures are made; a load keeps the saved order), the debug creature
// (the first made, cleared when it or the last creature goes), the creatures'
// deliberation switch and the folder the owners' mind files go to.
// Contract: main (game) thread only. GAME STATE: the record is the game's
// own (the game state holds it and binds it in its world; a test binds its
// own), so a new game starts with no creature. The list names creatures
// that live in the game heap; each creature joins it in Init and leaves it
// in Remove or its destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Creature;

class Creatures {
 public:
  Creatures() = default;
  Creatures(const Creatures&) = delete;
  Creatures& operator=(const Creatures&) = delete;

  const std::vector<Creature*>& List() const { return list_; }
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  Creature* At(int32_t index) const {
    return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)] : nullptr;
  }
  // A new creature goes to the head; a loaded one to the tail (the saved
  // order). The first creature listed becomes the debug creature.
  void Push(Creature* creature);
  void Append(Creature* creature);
  // Takes every node of the creature out; the debug creature is cleared
  // when no creature is left or when it is the one leaving.
  void Unlist(Creature* creature);
  bool Contains(const Creature* creature) const;
  Creature* DebugCreature() const { return debug_; }
  // Forgets the list (the creatures go with the world's things).
  void Clear();

  // On once a creature was made for a player; never off again in a game.
  bool deliberation = false;
  // The game's fixed creature switches: the creatures' update (growth,
  // exploration and beliefs), their growth, their vision, the
  // randomising of a new creature's mind and the physique's display.
  int32_t updateSwitch = 1;
  int32_t growthSwitch = 1;
  int32_t visionSwitch = 1;
  int32_t randomising = 1;
  int32_t physiqueDisplay = 1;
  // Where the owners' mind and physique files go ("Scripts/CreatureMind"
  // under the working folder unless the game names another).
  std::string mindFolder = "Scripts/CreatureMind";
  // Set whenever a fight or action between creatures is forced (a script,
  // the leash, the developer's fight); cleared when a game is set up.
  int32_t forcedFight = 0;

 private:
  std::vector<Creature*> list_;
  Creature* debug_ = nullptr;
};

// The record the creatures join: the game binds its own (null unbinds).
// Without one a creature joins no list.
void BindCreatures(Creatures* creatures);
Creatures* BoundCreatures();

// The drawn body of a creature as this machine's hand meets it: the display
// installs its source (LOCAL: the drawing's; null: no body is drawn, so the
// hand meets none). Kept per process like the other drawing sides.
class HandCreatureBody;
using CreatureHandBodySource = HandCreatureBody* (*)(Creature* creature);
void SetCreatureHandBodySource(CreatureHandBodySource source);
HandCreatureBody* CreatureHandBodyOf(Creature* creature);
