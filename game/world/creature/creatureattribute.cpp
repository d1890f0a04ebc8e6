#include "game/world/creature/creatureattribute.h"

#include "game/core/kernel/gamearchive.h"

// Stand-in: no object type carries an attribute (every list is empty, so every tree rates a thing neutral).
// Replaced by: the attribute kinds and the per-type templates.
void CreatureAttributeList::MakeForType(int32_t /*objectType*/) { count_ = 0; }

void CreatureAttributeList::Evaluate(const GameThing& /*thing*/, int32_t /*player*/, bool /*dynamicOnly*/) {}

int32_t CreatureAttributeList::ValueOf(int32_t kind) const {
  for (int32_t i = 0; i < count_; ++i)
    if (kinds_[i] == kind) return values_[i];
  return -1;
}

void CreatureAttributeList::Archive(GameArchive& ar) {
  ar.Field(count_);
  if (count_ < 0 || count_ > kAttributeKinds) {
    ar.Fail("attribute list count out of range");
    count_ = 0;
    return;
  }
  for (int32_t i = 0; i < count_; ++i) {
    ar.Field(kinds_[i]);
    ar.Field(values_[i]);
  }
}
