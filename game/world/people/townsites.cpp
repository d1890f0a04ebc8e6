// The town's building sites and plans as the town reads them.
#include <algorithm>

#include "game/world/people/town.h"
#include "game/world/things/buildingsite.h"

float Town::WoodAtBuildingSites() {
  float wood = 0.0f;
  for (GameThing* g : buildingSites)
    if (auto* site = dynamic_cast<BuildingSite*>(g); site != nullptr && site->IsActive() != 0)
      wood += site->GetWoodOnSite();
  return wood;
}


