#include "game/world/things/plannedfeature.h"

#include "game/core/kernel/gamearchive.h"

// Stand-in: a feature's plan builds nothing (null; its site keeps no building). Replaced by: the features
// (Feature and its placement test).
MultiMapFixed* PlannedFeature::TryBuild(float /*builtFraction*/) { return nullptr; }

// Stand-in: an upgrade's plan builds nothing (null). Replaced by: the worship site upgrades
// (WorshipSiteUpgrade::Create at the plan's place for its worship site).
MultiMapFixed* PlannedWorshipSiteUpgrade::TryBuild(float /*builtFraction*/) { return nullptr; }

void PlannedWorshipSiteUpgrade::Archive(GameArchive& ar) {
  PlannedFeature::Archive(ar);
  ar.Thing(worshipSite);
}
