#include "game/world/creature/creatures.h"

#include <algorithm>

#include "game/core/kernel/gameworldstate.h"

namespace {
struct CreaturesBinding {
  Creatures* creatures = nullptr;
};
const PerGame<CreaturesBinding> kBound;
}  // namespace

namespace {
// LOCAL: the display's drawn bodies (a drawing side, kept per process).
CreatureHandBodySource g_handBodySource = nullptr;
}  // namespace

void BindCreatures(Creatures* creatures) { kBound->creatures = creatures; }
Creatures* BoundCreatures() { return kBound->creatures; }

void Creatures::Push(Creature* creature) {
  list_.insert(list_.begin(), creature);
  if (debug_ == nullptr) debug_ = creature;
}

void Creatures::Append(Creature* creature) {
  list_.push_back(creature);
  if (debug_ == nullptr) debug_ = creature;
}

void Creatures::Unlist(Creature* creature) {
  list_.erase(std::remove(list_.begin(), list_.end(), creature), list_.end());
  // The debug creature never names a creature that left (the next one made
  // takes its place).
  if (list_.empty() || debug_ == creature) debug_ = nullptr;
}

bool Creatures::Contains(const Creature* creature) const {
  return std::find(list_.begin(), list_.end(), creature) != list_.end();
}

void Creatures::Clear() {
  list_.clear();
  debug_ = nullptr;
}

void SetCreatureHandBodySource(CreatureHandBodySource source) { g_handBodySource = source; }
HandCreatureBody* CreatureHandBodyOf(Creature* creature) {
  return creature != nullptr && g_handBodySource != nullptr ? g_handBodySource(creature) : nullptr;
}
