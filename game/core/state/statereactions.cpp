/*
 * Looks up a reaction's priority and its weight for the viewer's town, falling back to 0 and 1.
 */
#include "game/core/state/statereactions.h"

#include "game/core/kernel/gamething.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/town.h"

float StateReactions::ReactionPriority(GameThing* reaction, GameThingWithPos* thing) {
  auto* record = dynamic_cast<Reaction*>(reaction);
  return record != nullptr && thing != nullptr ? record->GetPriority(thing) : 0.0f;
}

float StateReactions::ReactionWeight(GameThingWithPos* thing, GameThing* reaction) {
  auto* record = dynamic_cast<Reaction*>(reaction);
  Town* town = thing != nullptr ? thing->GetTown() : nullptr;
  if (record == nullptr || town == nullptr) return 1.0f;
  const int32_t kind = record->ReactionKind();
  // The range test keeps an unknown kind from indexing outside the array.
  return kind >= 0 && kind < TownBelief::kReactionKinds ? town->belief.reactionWeight[kind] : 1.0f;
}
