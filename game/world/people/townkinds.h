// The abode record behind a town's building or plan, and its kind code (the
// bit mask the town's building rules read), for the town's own files.
// Contract: main (game) thread. GAME STATE: reads the things' records only.
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords_town.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedmultimapfixed.h"

namespace townkinds {

// The abode record of a plan or a building; null for any other thing.
inline GAbodeInfo* AbodeKindOf(GameThing* thing) {
  if (auto* plan = dynamic_cast<PlannedMultiMapFixed*>(thing)) return dynamic_cast<GAbodeInfo*>(plan->info);
  if (auto* building = dynamic_cast<MultiMapFixed*>(thing)) return dynamic_cast<GAbodeInfo*>(building->info);
  return nullptr;
}

// Its record's abode kind; -1 for a thing of no abode record.
inline int32_t KindCode(GameThing* thing) {
  GAbodeInfo* kind = AbodeKindOf(thing);
  return kind != nullptr ? kind->AbodeKind() : -1;
}

}  // namespace townkinds
